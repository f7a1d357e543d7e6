// shading/TImageOpenEvent.h - opens files as image or movie documents on behalf of another part of
// the program (a map panel, the paint palette) and hands over the result instead of keeping the
// document: a movie map on the movie of a movie document, or the image of a map document.
//
// The files are opened while the image module application is not interactive (a movie document
// opens no window) and opens every file anew; both flags are back afterwards whatever happened.
// Main thread only.
#pragma once

#include "foundation/KCommand.h"

#include <cstdint>

class TPaletteImage;
class TTessikApplication;

/// 'STR#' 9699 item 5: the message for a movie too deep to become a movie map.
constexpr int16_t kMapStrings = 9699, kMovieTooDeepItem = 5;

class TImageOpenEvent : public KOpenFilesCommand {
public:
    /// As the open-files command: `files` (`KFileSpec`s, owned from here on) opened as
    /// `documentKind` (a file type: 'imag', 'movi', '****').
    TImageOpenEvent(int32_t command, const TPointerList& files, int32_t documentKind);

    /// Opens the files, then takes the most recent document of the application: a movie document
    /// gives a movie map on its movie (a movie deeper than 32 bits shows item 5 of 'STR#' 9699
    /// and fails with -1), a map document its image (none: it stays as it is); either is then
    /// delivered and the document closed and freed. Any other kind fails with -1. A file no
    /// movie kind opens (35527) is reported through the application; every failure ends here.
    void DoIt() override;
    /// Receives the result (a `TMovieMap` or an image), owned from here on; the base frees it.
    virtual void DeliverResult(TPaletteImage* result);

private:
    /// Step 2 of `DoIt`: the most recent document becomes the result.
    void TakeMostRecentDocument(TTessikApplication& application);
};
