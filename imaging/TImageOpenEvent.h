// imaging/TImageOpenEvent.h - opens a file as an image (or a movie) on behalf of another part of
// the program, which takes the result instead of a document.
//
// FIXME: least form until the image module's application and documents are built: the event
// reads an image file through the first format plug-in that reads the file's extension and
// hands the image over; there are no movie kinds yet, so a movie file opens nothing. The list
// of format plug-ins stands in for the application's own list, which start-up hands over.
#pragma once

#include "foundation/TString.h"
#include "foundation/TokenText.h"

#include <cstdint>

class TPaletteImage;
class TPlugInRecord;
class TPointerList;

/// The open-documents command that opens files for a map (document kind 22).
constexpr int16_t kOpenForMapCommand = 22;
/// File types of the event: an image, a movie.
constexpr OSType kImageFileType = 'imag';
constexpr OSType kMovieFileType = 'movi';

class TImageOpenEvent {
public:
    /// An event that opens the file at `path` as a file of `fileType`.
    TImageOpenEvent(int16_t command, const TString& path, OSType fileType);
    virtual ~TImageOpenEvent() = default;
    TImageOpenEvent(const TImageOpenEvent&) = delete;
    TImageOpenEvent& operator=(const TImageOpenEvent&) = delete;

    /// Opens the file and delivers what it holds. A file that cannot be opened ends the event
    /// without a report (nothing is delivered); no failure leaves it.
    void DoIt();
    /// Receives the opened image, owned by the receiver from here on; the base deletes it.
    virtual void DeliverResult(TPaletteImage* image);

    int16_t GetCommand() const { return fCommand; }
    const TString255& GetPath() const { return fPath; }
    OSType GetFileType() const { return fFileType; }

private:
    int16_t fCommand;
    TString255 fPath;
    OSType fFileType;
};

/// The format plug-ins (`TPlugInRecord`s, not owned) that open image files; null for none.
void SetImageFormatPlugIns(TPointerList* list);
TPointerList* GetImageFormatPlugIns();
/// The first format plug-in of the list that can read and has an extension whose first three
/// characters equal the file's extension (the text after its last '.') ignoring case; null
/// when none does.
TPlugInRecord* FindFormatPlugIn(const char* path);
/// The first format plug-in of `list` (null: none) that can read and either has a (type,
/// creator) pair whose type is `fileType` (not 0) and whose creator is '    ' or `creator`, or
/// an extension matching the file's as above; null when none does.
TPlugInRecord* FindFormatPlugInIn(const TPointerList* list, const char* path, OSType fileType, OSType creator);
