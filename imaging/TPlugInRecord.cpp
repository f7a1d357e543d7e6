// imaging/TPlugInRecord.cpp - plug-in records, their information blocks, entry loading and calls.
#include "imaging/TPlugInRecord.h"

#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "foundation/TPointerList.h"
#include "imaging/PlugInSuites.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// The bytes are copied rather than read through a cast pointer because the address may be odd:
// after a format name of two letters the information record starts at byte 5 of the block.
int16_t LoadShort(const uint8_t* p) {
    int16_t value;
    std::memcpy(&value, p, sizeof value); // machine byte order, as the interface says
    return value;
}

uint32_t LoadCode(const uint8_t* p) {
    uint32_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

} // namespace

// Records -----------------------------------------------------------------------------------------

TPlugInRecord::~TPlugInRecord() {
    FreeContents();
}

// A record can be set up again: the old block and options are freed first. Markers, category, menu
// command and the loaded library are left as they were.
void TPlugInRecord::Init(const char* path, const char* name, PlugInCode kind, int16_t entryNumber,
                         const uint8_t* info, int32_t infoSize) {
    FreeContents();
    fPath.SetBytes(path, int32_t(std::min<size_t>(std::strlen(path), 255)));
    fName.SetBytes(name, int32_t(std::min<size_t>(std::strlen(name), 31)));
    // Cleared here because ParseInformation sets the format name for version-3 blocks only.
    fFormatName.SetText("");
    fKind = kind;
    fEntryNumber = entryNumber;
    fPlugInData = 0;
    fInfoSize = infoSize > 0 ? infoSize : 0;
    // Without information bytes fInfo stays null, and every query on the record then answers 0 or
    // false.
    if (fInfoSize > 0) {
        fInfo = static_cast<uint8_t*>(AllocBlock(size_t(fInfoSize)));
        std::memcpy(fInfo, info, size_t(fInfoSize));
    }
    ParseInformation();
}

// Each pointer is nulled after it is freed, so a second call, such as the destructor's after Init,
// finds nothing left to free.
void TPlugInRecord::FreeContents() {
    FreeBlock(fInfo);
    fInfo = nullptr;
    fInfoRecord = nullptr;
    fInfoSize = 0;
    DisposePlugInHandle(fOptions);
    fOptions = nullptr;
    fHasOptions = 0;
}

// In other blocks the information record starts at the first byte. In a version-3 block named
// "ABC" it starts at byte 6: two for the version, three letters and the NUL.
void TPlugInRecord::ParseInformation() {
    fInfoRecord = fInfo;
    if (!fInfo || fInfoSize < 2 || LoadShort(fInfo) != 3) return;
    // A version-3 block: the format name, then the information record after its NUL.
    const uint8_t* text = fInfo + 2;
    const void* nul = std::memchr(text, 0, size_t(fInfoSize - 2));
    if (!nul) { // an unterminated name leaves no information record
        // Pointing at the end of the block leaves 0 bytes available, so InfoAt answers null for
        // any read of one byte or more.
        fInfoRecord = fInfo + fInfoSize;
        return;
    }
    size_t length = static_cast<const uint8_t*>(nul) - text;
    fFormatName.SetBytes(text, int32_t(std::min<size_t>(length, 31)));
    fInfoRecord = static_cast<const uint8_t*>(nul) + 1;
}

const uint8_t* TPlugInRecord::InfoAt(size_t offset, size_t bytes) const {
    if (!fInfoRecord) return nullptr;
    size_t available = size_t(fInfo + fInfoSize - fInfoRecord);
    // The offset is checked first so that the unsigned subtraction cannot wrap. With 10 bytes
    // available, offset 8 allows 2 bytes but not 4.
    return offset <= available && bytes <= available - offset ? fInfoRecord + offset : nullptr;
}

int16_t TPlugInRecord::InfoShort(size_t offset) const {
    const uint8_t* p = InfoAt(offset, 2);
    return p ? LoadShort(p) : 0;
}

int16_t TPlugInRecord::GetInterfaceVersion() const {
    return InfoShort(kInfoVersionOffset);
}

bool TPlugInRecord::CanRead() const {
    const uint8_t* p = InfoAt(kInfoCanReadOffset, 1);
    return p && *p != 0;
}

bool TPlugInRecord::CanWrite() const {
    const uint8_t* p = InfoAt(kInfoCanWriteOffset, 1);
    return p && *p != 0;
}

// The counts are 16-bit words indexed by mode, so mode 3 is read 6 bytes into the table. A count
// beyond the block reads as 0, which makes the Writes tests false.
int16_t TPlugInRecord::ChannelCount(int16_t mode) const {
    return InfoShort(kInfoChannelCountsOffset + 2 * size_t(mode));
}

bool TPlugInRecord::WritesGrayscale() const {
    return CanWrite() && ChannelCount(kModeGrayscale) > 0;
}

bool TPlugInRecord::WritesIndexedColor() const {
    return CanWrite() && ChannelCount(kModeIndexedColor) > 0;
}

bool TPlugInRecord::WritesRGB() const {
    return CanWrite() && ChannelCount(kModeRGB) >= 3;
}

// The RGB tests are steps on one count: 4 channels pass this one and WritesRGB, but not
// WritesMultiChannelRGB.
bool TPlugInRecord::WritesRGBWithAlpha() const {
    return CanWrite() && ChannelCount(kModeRGB) >= 4;
}

bool TPlugInRecord::WritesMultiChannelRGB() const {
    return CanWrite() && ChannelCount(kModeRGB) >= 16;
}

int16_t TPlugInRecord::CountTypes() const {
    int16_t count = InfoShort(kInfoTypeCountOffset);
    // Asking InfoAt for 0 bytes checks that the list's start lies within the block, which keeps
    // the subtraction below from wrapping.
    if (count <= 0 || !InfoAt(kInfoTypeListOffset, 0)) return 0;
    size_t room = size_t(fInfo + fInfoSize - fInfoRecord) - kInfoTypeListOffset;
    // A pair takes 8 bytes, so a declared count of 5 with 20 bytes left gives 2.
    return int16_t(std::min<size_t>(size_t(count), room / 8));
}

PlugInCode TPlugInRecord::GetTypeCode(int32_t i) const {
    // Each pair holds two codes, hence the doubled limit. It also ensures that InfoAt does not
    // answer null below.
    if (i < 0 || i >= 2 * int32_t(CountTypes())) return 0;
    return LoadCode(InfoAt(kInfoTypeListOffset + 4 * size_t(i), 4));
}

int16_t TPlugInRecord::CountExtensions() const {
    int16_t count = InfoShort(kInfoExtensionCountOffset);
    // The extension list follows the whole declared type list; a block that cannot hold that
    // list holds no extensions either.
    int16_t types = InfoShort(kInfoTypeCountOffset);
    // The declared type count is used here, not the clamped one from CountTypes, because it fixes
    // where the extensions start: 2 types put them 16 bytes after the start of the type list.
    size_t start = kInfoTypeListOffset + 8 * size_t(types > 0 ? types : 0);
    if (count <= 0 || !InfoAt(start, 0)) return 0;
    size_t room = size_t(fInfo + fInfoSize - fInfoRecord) - start;
    return int16_t(std::min<size_t>(size_t(count), room / kInfoExtensionSize));
}

void TPlugInRecord::GetExtension(int32_t i, TString& extension) const {
    extension.SetText("");
    if (i < 1 || i > CountExtensions()) return;
    int16_t types = InfoShort(kInfoTypeCountOffset);
    const uint8_t* p =
        InfoAt(kInfoTypeListOffset + 8 * size_t(types > 0 ? types : 0) + kInfoExtensionSize * size_t(i - 1),
               kInfoExtensionSize);
    // An extension that fills its slot has no NUL, so the slot size ends the scan as well.
    size_t length = 0;
    while (length < kInfoExtensionSize && p[length] != 0) ++length;
    extension.SetBytes(p, int32_t(length));
}

PlugInCode TPlugInRecord::GetFirstFileType() const {
    if (CountExtensions() < 1) return 0;
    TString15 extension;
    GetExtension(1, extension);
    PlugInCode code = 0;
    for (int32_t i = 0; i < 3; ++i) {
        uint8_t c = i < extension.GetByteLength() ? uint8_t(extension.GetText()[i]) : 0;
        // The characters go in from the top byte down: "tif" gives 0x54494600. A shorter extension
        // is padded with zero bytes, and a fourth character is ignored, so "tiff" gives the same
        // code.
        code |= uint32_t(std::toupper(c)) << (24 - 8 * i);
    }
    return code;
}

// Loading and calling -----------------------------------------------------------------------------

void MakePlugInEntryName(int16_t entryNumber, char* name) {
    std::snprintf(name, 24, "%s%d", kPlugInEntryPrefix, int(entryNumber));
}

// A release-after-use record loads its library on every call and does not keep the handle, so the
// caller must hand `library` to Unload afterwards.
void LoadPlugInEntry(TPlugInRecord& record, HMODULE& library, PlugInEntryProc& entry) {
    if (record.fReleaseAfterUse || !record.fLoaded) {
        record.fLoaded = 1;
        library = LoadLibrary(record.fPath.GetText());
        if (!library) Failure(-108);
        char name[24];
        MakePlugInEntryName(record.fEntryNumber, name);
        entry = reinterpret_cast<PlugInEntryProc>(GetProcAddress(library, name));
        if (!record.fReleaseAfterUse) {
            record.fLibrary = library;
            record.fEntry = entry;
        }
        return;
    }
    library = record.fLibrary;
    entry = record.fEntry;
}

// A shared record keeps its library loaded, since later calls reuse the stored handle and entry.
void TPlugInRecord::Unload(HMODULE library) {
    if (!fReleaseAfterUse) return;
    if (library) FreeLibrary(library);
    fLoaded = 0;
}

void TPlugInRecord::CallEntry(HMODULE, PlugInEntryProc entry, int16_t selector, void* parameterBlock,
                              intptr_t* data, PlugInResult* result) {
    // A library without the entry (or a shared record whose library never loaded) fails here
    // instead of calling through a null pointer.
    if (!entry) Failure(-4);
    // FIXME: the framework's inside-a-component flag and the frame window's application-active
    // flag are set and cleared around the call once the window peers exist.
    TFailureFrame frame;
    try {
        entry(selector, parameterBlock, data, result);
        frame.Remove();
    } catch (const TFailure& failure) { // raised again after the flags are put back
        Failure(failure.Number(), failure.Message());
    }
}

// The caller gives the result back through ReleasePlugInCopy, which does nothing when the record
// itself was returned.
TPlugInRecord* TPlugInRecord::Clone() {
    if (!fReleaseAfterUse) return this;
    auto* copy = new TPlugInRecord;
    TFailureFrame frame;
    try {
        copy->Init(fPath.GetText(), fName.GetText(), fKind, fEntryNumber, fInfo, fInfoSize);
        copy->SetMarkers(fHostPlugIn, fAnimationFormat, fReleaseAfterUse);
        if (fOptions) {
            PlugInHandle options = fOptions;
            // The copy needs its own handle because each record disposes its options; sharing one
            // would dispose it twice.
            DuplicatePlugInHandle(options);
            copy->SetOptions(options);
        }
        frame.Remove();
    } catch (const TFailure& failure) {
        delete copy;
        Failure(failure.Number(), failure.Message());
    }
    return copy;
}

// The flag alone decides, and a release-after-use original carries it too, so pass only what Clone
// returned.
void ReleasePlugInCopy(TPlugInRecord* record) {
    if (record && record->IsReleasedAfterUse()) delete record;
}

// The record owns the handle from here on and disposes it in FreeContents. Null drops the current
// options.
void TPlugInRecord::SetOptions(PlugInHandle options) {
    if (fOptions && fOptions != options) DisposePlugInHandle(fOptions);
    fOptions = options;
    fHasOptions = options != nullptr;
}

// Release-after-use records need no wait because each call sequence works on its own clone. For a
// shared record, other code must clear the busy flag during the yields, or this does not return.
void TPlugInRecord::WaitUntilIdle() {
    if (fReleaseAfterUse) return;
    while (fBusy) CoYield(1);
}

void FreePlugInList(TPointerList& list) {
    // The list holds plain pointers counted from 1, so the records are deleted before it is
    // emptied.
    for (int32_t i = list.Count(); i >= 1; --i) delete static_cast<TPlugInRecord*>(list.At(i));
    list.RemoveAll();
}

bool IsImageDocumentKind(int32_t kind) {
    return kind == 21 || kind == 22 || kind == 23 || kind == 1600;
}
