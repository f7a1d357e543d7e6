// imaging/TPlugInRecord.h - what the host keeps about each image plug-in entry found in the
// plug-in folder, the folder scan, entry loading and the one call of an entry point.
//
// A plug-in library is a shared object that exports its resources as a resource image (the
// symbols "TesseraModuleResources" and "TesseraModuleResourcesSize", as extension modules do);
// entry n is described by its 'PIMI' n resource and exported as "ENTRYPOINTn".
#pragma once

#include "foundation/TString.h"
#include "interfaces/PlugInInterface.h"
#include "platform/winapi/WinApi.h"

#include <cstdint>

class TPointerList;

/// Resource id of the program's file-type table whose entries for the four plug-in kinds list
/// the extensions of plug-in library files.
constexpr int16_t kFileTypeTableId = 2000;

class TPlugInRecord {
public:
    /// An empty record (no information block).
    TPlugInRecord() = default;
    /// `FreeContents`.
    ~TPlugInRecord();
    TPlugInRecord(const TPlugInRecord&) = delete;
    TPlugInRecord& operator=(const TPlugInRecord&) = delete;

    /// Sets the record up for entry `entryNumber` of the library at `path`, with a copy of the
    /// 'PIMI' bytes, and parses them. The marker flags are set separately.
    void Init(const char* path, const char* name, PlugInCode kind, int16_t entryNumber, const uint8_t* info,
              int32_t infoSize);
    /// Frees the information block and disposes the options handle.
    void FreeContents();

    // Loading and calling ----------------------------------------------------------------------

    /// Frees the library of a release-after-use record and clears its loaded flag; nothing for
    /// a shared record.
    void Unload(HMODULE library);
    /// One call of the entry point: (selector, parameter block, data cell, result cell). A null
    /// entry point fails with -4 before anything is called. A failure raised during the call is
    /// raised again with its code and message.
    void CallEntry(HMODULE library, PlugInEntryProc entry, int16_t selector, void* parameterBlock,
                   intptr_t* data, PlugInResult* result);
    /// The record for one call sequence: itself for a shared record, else a fresh copy (same
    /// flags, path, name, kind, entry and information; a duplicate of the options; data 0).
    TPlugInRecord* Clone();
    /// Replaces the options handle (disposing the old one unless it is the same handle).
    void SetOptions(PlugInHandle options);
    /// For a shared record: yields the cooperative thread a tick at a time while it is busy.
    void WaitUntilIdle();

    // Information ------------------------------------------------------------------------------

    /// The 16-bit word at the start of the information record; 0 when there is none.
    int16_t GetInterfaceVersion() const;
    bool CanRead() const;
    bool CanWrite() const;
    bool WritesGrayscale() const;
    bool WritesIndexedColor() const;
    bool WritesRGB() const;
    bool WritesRGBWithAlpha() const;
    bool WritesMultiChannelRGB() const;
    /// (type, creator) pairs in the type list (as many as the block holds).
    int16_t CountTypes() const;
    /// Code `i` of the type list counted in 4-byte codes from 0 (file types are 0, 2, 4 ...);
    /// 0 past the end.
    PlugInCode GetTypeCode(int32_t i) const;
    /// Extensions in the extension list (as many as the block holds).
    int16_t CountExtensions() const;
    /// Extension `i` (from 1) as text of up to 4 characters; empty past the end.
    void GetExtension(int32_t i, TString& extension) const;
    /// The code of the first extension upper-cased with its fourth byte cleared ("tif" gives
    /// 'TIF' and a zero byte); 0 without extensions.
    PlugInCode GetFirstFileType() const;
    bool HandlesFileType(PlugInCode type) const { return type != 0 && type == GetFirstFileType(); }
    /// The plug-in can save and its interface version is above 2.
    bool HasNewInterface() const { return CanWrite() && GetInterfaceVersion() > 2; }
    /// The plug-in can save and its interface version is above 3 (it writes coverage).
    bool HasInterfaceVersion4() const { return CanWrite() && GetInterfaceVersion() > 3; }
    /// The plug-in can save and its interface version is above 15 (it writes every channel).
    bool HasInterfaceAbove15() const { return CanWrite() && GetInterfaceVersion() > 15; }

    // Fields -----------------------------------------------------------------------------------

    const TString255& GetPath() const { return fPath; }
    const TString31& GetName() const { return fName; }
    const TString31& GetFormatName() const { return fFormatName; }
    PlugInCode GetKind() const { return fKind; }
    int16_t GetEntryNumber() const { return fEntryNumber; }
    int32_t GetInfoSize() const { return fInfoSize; }
    /// The plug-in's own cell (`data` of every entry call on this record).
    intptr_t* GetDataCell() { return &fPlugInData; }
    PlugInHandle GetOptions() const { return fOptions; }
    bool HasOptions() const { return fHasOptions != 0; }
    bool IsHostPlugIn() const { return fHostPlugIn != 0; }
    bool IsAnimationFormat() const { return fAnimationFormat != 0; }
    bool IsReleasedAfterUse() const { return fReleaseAfterUse != 0; }
    bool IsBusy() const { return fBusy != 0; }
    void SetBusy(bool busy) { fBusy = busy; }
    bool IsLoaded() const { return fLoaded != 0; }
    void SetMarkers(bool hostPlugIn, bool animationFormat, bool releaseAfterUse) {
        fHostPlugIn = hostPlugIn, fAnimationFormat = animationFormat, fReleaseAfterUse = releaseAfterUse;
    }
    /// A filter's menu category; empty: none.
    /// FIXME: set by its owner until the plug-in's description supplies it.
    const TString31& GetCategory() const { return fCategory; }
    void SetCategory(const TString& category) { fCategory.Assign(category); }
    /// The menu command of the plug-in's item in the plug-in menus; 0 while it has none.
    int32_t GetMenuCommand() const { return fMenuCommand; }
    void SetMenuCommand(int32_t command) { fMenuCommand = command; }

private:
    friend void LoadPlugInEntry(TPlugInRecord& record, HMODULE& library, PlugInEntryProc& entry);

    void ParseInformation();
    /// The information record's bytes from `offset` on, or null when fewer than `bytes` remain.
    const uint8_t* InfoAt(size_t offset, size_t bytes) const;
    int16_t InfoShort(size_t offset) const;
    int16_t ChannelCount(int16_t mode) const;

    TString255 fPath;
    TString31 fName;
    TString31 fFormatName;
    intptr_t fPlugInData = 0;
    PlugInCode fKind = 0;
    int16_t fEntryNumber = 0;
    int32_t fInfoSize = 0;
    uint8_t* fInfo = nullptr;
    const uint8_t* fInfoRecord = nullptr;
    PlugInHandle fOptions = nullptr;
    uint8_t fHasOptions = 0;
    uint8_t fHostPlugIn = 0;
    uint8_t fAnimationFormat = 0;
    uint8_t fReleaseAfterUse = 1;
    HMODULE fLibrary = nullptr;
    PlugInEntryProc fEntry = nullptr;
    uint8_t fBusy = 0;
    uint8_t fLoaded = 0;
    TString31 fCategory;
    int32_t fMenuCommand = 0;
};

/// Gives back a record that `TPlugInRecord::Clone` made; nothing for a shared record.
void ReleasePlugInCopy(TPlugInRecord* record);

/// Loads the record's library when needed and finds its entry "ENTRYPOINTn". A library that
/// does not load raises -108; a missing entry point is answered as null (the call fails with
/// -4). A shared record keeps the library and entry from its first use on.
void LoadPlugInEntry(TPlugInRecord& record, HMODULE& library, PlugInEntryProc& entry);

/// "ENTRYPOINT" followed by `entryNumber` in decimal; `name` must hold 24 bytes.
void MakePlugInEntryName(int16_t entryNumber, char* name);

/// Appends to `list` a record for every plug-in entry of kind `kind` found under `folder` (an
/// absolute path), walking subfolders depth first. Only files whose extension the file-type
/// table lists for the kind are loaded; names beginning with "." and links leading out of the
/// folder are skipped; a file that does not load or describes no entry is skipped silently.
/// `creator` is not used.
void ScanPlugInFolder(TPointerList& list, const char* folder, PlugInCode creator, PlugInCode kind);

/// Frees every record of the list and empties it.
void FreePlugInList(TPointerList& list);

/// True for the image document kinds 21, 22, 23 and 1600.
bool IsImageDocumentKind(int32_t kind);
