// image_module/TMovieDocument.h - the document of a movie file: it owns one movie reference, shows it
// in the movie window (view 6004: the movie's information texts, the player 'MOPL' with its movie
// view and controller, the magnification 'MAGN') and saves it in its own format (the movie's
// `SaveAs`) or converted through a movie writer chosen in the save dialog.
//
// The movie is opened when the document reads its file. No window opens while the image module
// application's interactive flag is clear (files opened on behalf of another part of the
// program). Saving through a writer hands it one frame per 1/rate second from the movie's start
// to its end; a movie whose rate is below 1 or above 1000 frames per second cannot be written so
// and fails with -1 before the writer is told anything. Main thread only.
#pragma once

#include "image_module/TImageDocument.h"

#include <cstdint>

class KFileSpec;
class KWindow;
class TMovieRef;
class TMovieWriter;
class TMoviePlayerView;

/// The document kind of movie documents.
constexpr OSType kMovieDocumentKey = 0x4D4F5644; // 'MOVD'
/// The movie window.
constexpr int16_t kMovieWindowView = 6004;
/// 'STR#' 6502 item 11: the progress text of a movie save.
constexpr int16_t kMovieStrings = 6502, kSavingMovieItem = 11;
/// The lowest and highest frame rates a writer is handed frames at.
constexpr int32_t kLeastWriteRate = 1, kMostWriteRate = 1000;

class TMovieDocument : public TImageDocument {
public:
    /// A document for `file` (taken over; null: a new file spec) on `movie` (owned, not opened
    /// yet: `ReadFile` opens it). No writer, no player, not a render output.
    TMovieDocument(KFileSpec* file, TMovieRef* movie);
    /// Destroys the writer and the movie before the image document goes.
    ~TMovieDocument() override;

    // Document slots ---------------------------------------------------------------------------

    /// 'MOVD'.
    OSType GetTypeKey() override;
    /// True for the commands 20, 30 and 32 when the application has a movie kind for `type`.
    bool AddsToRecentFiles(int32_t command, OSType type) override;
    /// While marked as a render output every type reads as an import (an untitled, changed
    /// document).
    bool ReadsAsImport(OSType type) override;
    /// Opens the movie: its `SetPath` with the file's full path.
    void ReadFile(KFileSpec& file, OSType type) override;
    /// Only while the application is interactive: window 6004 made for the document when there
    /// is no player yet (`MakeMovieWindow`), then opened and selected.
    void OpenWindows() override;
    /// The image document's opening, then the player's notify flag is set.
    void OpenDocument(bool reopening) override;
    /// The image document's close, then the player is forgotten.
    void Close() override;
    /// The application's movie reader types for the open kinds 20 to 22, else its writer types.
    void GetFileTypes(int32_t command, TPointerList& types) override;
    /// `SaveDialogCallback` with `item` as the code and `a` as the type.
    int16_t SaveDialogHook(int16_t item, intptr_t a, intptr_t b, intptr_t c) override;
    /// Writes the movie to `file`: through the writer when one is set, else by the movie's
    /// `SaveAs`; a cancellable progress task runs meanwhile. After a writer the file names the
    /// writer's first file and, when the application has a movie kind for `type`, the written
    /// movie becomes the document's (unchanged; its window, when it had one, opens again).
    void WriteFile(KFileSpec& file, OSType type) override;
    /// When the document's file names another path than the movie's, the movie is reopened from
    /// that file (`ReopenMovie`); then the file document's behaviour.
    void SavedAs(const TString& name) override;
    /// Every file of the movie at the render-output name in the image scratch folder goes.
    void DeleteRenderFile() override;

    // Operations added -------------------------------------------------------------------------

    /// Marks the document as the output of a render (its file reads as an import from now on).
    virtual void MarkAsRenderOutput();

    /// The save dialog's type change: the controller stops; the handler saves through a
    /// temporary file for command 30 (mode 0), else over the old file (mode 2); a type other than
    /// the movie's own takes a clone of the application's writer of that type when no writer is
    /// set.
    void SaveTypeChanged(int32_t command, OSType type);
    /// The save dialog's callback. Code 1 (options): the writer's options (depth code of the
    /// movie, 8 bits a channel), else the movie's; 0, or alert 6009 and 1 when there are none.
    /// Code 2 with a type other than '****': the movie's own first type drops the writer (0);
    /// else every application writer that takes the type replaces the writer by its clone, so the
    /// last one is kept (0); none: 1. Other codes: 1.
    int16_t SaveDialogCallback(int16_t code, OSType type);
    /// The writer's `FileQuery` when one is set, else the movie's.
    bool FileQuery(int16_t code, const TString& path);
    /// Opens the movie anew from `file`: the application's movie kind of the file (-5 when none),
    /// the old movie destroyed and forgotten by the player, a new one opened on the path and
    /// shown by the player, which then notifies.
    void ReopenMovie(KFileSpec& file);
    /// Gives up the movie (the caller owns it from here on); the player forgets it.
    TMovieRef* ForgetMovie();

    TMovieRef* GetMovie() const { return fMovie; }
    /// The writer of the next save (a clone the document owns); null for the movie's own format.
    TMovieWriter* GetWriter() const { return fWriter; }
    /// The movie window's player; null while there is no window.
    TMoviePlayerView* GetPlayer() const { return fPlayer; }
    bool IsMarkedAsRenderOutput() const { return fRenderOutputMark != 0; }

protected:
    /// Window 6004 for the document (-5 when it cannot be made): the movie information, the
    /// player 'MOPL' (-5 when missing) showing the movie with window fitting and without
    /// notification.
    KWindow* MakeMovieWindow();

private:
    /// Replaces the writer (the old one freed); null drops it.
    void ReplaceWriter(TMovieWriter* writer);
    void WriteThroughWriter(KFileSpec& file, const TString& destination, OSType type, class TProgressTask& progress);
    /// Stops the controller of the player, when there is one.
    void StopController();

    TMovieRef* fMovie = nullptr;        // owned
    TMovieWriter* fWriter = nullptr;    // owned clone
    TMoviePlayerView* fPlayer = nullptr; // the window's
    uint8_t fRenderOutputMark = 0;
};
