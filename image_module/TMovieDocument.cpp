// image_module/TMovieDocument.cpp
#include "image_module/TMovieDocument.h"

#include "controls/TProgressTask.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "framework/Alerts.h"
#include "framework/KApplication.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "image_module/TMovieControllerView.h"
#include "image_module/TMoviePlayerView.h"
#include "image_module/TMovieView.h"
#include "image_module/TPlugInImageDocument.h"
#include "image_module/TTessikApplication.h"
#include "imaging/TMovieRef.h"
#include "imaging/TMovieWriter.h"
#include "imaging/TPaletteImage.h"

#include <memory>

namespace {

// Opens, shows and saves a document backed by one shared movie, with an optional writer for saving
// in another format. The save dialog's callbacks choose fWriter: with one, WriteFile passes the
// movie to it frame by frame; without one, the movie saves itself. The document deletes fWriter
// and gives up its hold on fMovie, while fPlayer only points into the open window and must be
// nulled when that window closes. Whenever the movie is exchanged, the player has to let go of the
// old one before it is released.
constexpr OSType kPlayerId = 'MOPL';
constexpr OSType kMagnificationId = 'MAGN';

/// The movie's own (first) file type; 0 without one.
OSType OwnFileType(const TMovieRef& movie) {
    KFileType record;
    movie.GetFileType(record, true);
    return record.GetType(1);
}

/// Whether a writer takes `type`: one of its file types, or its key.
bool WriterTakes(const TMovieWriter& writer, OSType type) {
    KFileType record;
    writer.GetFileType(record, false);
    return record.HasType(type) || record.GetKey() == type;
}

/// The depth a writer is opened with: 16 and 24 bits go as 32.
int16_t WriteDepth(int16_t depth) {
    return depth == 16 || depth == 24 ? int16_t(32) : depth;
}

/// The frames a writer receives for the movie's span: (end - start) x rate / time scale.
int32_t FrameCount(const TMovieRef& movie) {
    if (movie.GetTimeScale() <= 0) return 0;
    // Widened before the multiplication, since span times rate can exceed 32 bits. A span of 6000
    // at rate 10 and time scale 600 gives 6000 x 10 / 600 = 100 frames.
    const int64_t span = int64_t(movie.GetEndTime()) - movie.GetStartTime();
    return int32_t(span * movie.GetRate() / movie.GetTimeScale());
}

} // namespace

TMovieDocument::TMovieDocument(KFileSpec* file, TMovieRef* movie) : TImageDocument(file), fMovie(movie) {}

TMovieDocument::~TMovieDocument() {
    ReplaceWriter(nullptr);
    if (fMovie) fMovie->DeleteShared();
    fMovie = nullptr;
}

OSType TMovieDocument::GetTypeKey() {
    return kMovieDocumentKey;
}

bool TMovieDocument::AddsToRecentFiles(int32_t command, OSType type) {
    if (command != 20 && command != kSaveCommand && command != kSaveAsCommand) return false;
    TTessikApplication* application = GetTessikApplication();
    return application && application->FindMovieKind(type);
}

bool TMovieDocument::ReadsAsImport(OSType) {
    return fRenderOutputMark != 0;
}

void TMovieDocument::MarkAsRenderOutput() {
    fRenderOutputMark = 1;
}

void TMovieDocument::ReadFile(KFileSpec& file, OSType) {
    TString1023 path;
    file.GetPathString(path);
    TFailureFrame frame;
    try {
        if (fMovie) fMovie->SetPath(path);
        frame.Remove();
    } catch (const TFailure& failure) { // raised again naming the file
        FailOpening(failure, file);
    }
}

KWindow* TMovieDocument::MakeMovieWindow() {
    KWindow* window = GetViewServer().MakeWindow(kMovieWindowView, this);
    if (!window) Failure(-5);
    TFailureFrame frame;
    try {
        if (fMovie) FillMovieInfo(*fMovie, *window);
        auto* player = dynamic_cast<TMoviePlayerView*>(window->FindSubView(kPlayerId));
        if (!player) Failure(-5);
        if (auto* movieView = dynamic_cast<TMovieView*>(player->GetMovieView()))
            movieView->SetMagnificationText(window->FindSubView(kMagnificationId), false);
        player->SetMovie(fMovie, true, false);
        // Set only when the steps before it worked, so after a failure fPlayer does not point into
        // the closed window.
        fPlayer = player;
        frame.Remove();
    } catch (const TFailure& failure) { // a window without its player goes again
        window->Close();
        Failure(failure.Number(), failure.Message());
    }
    return window;
}

void TMovieDocument::OpenWindows() {
    TTessikApplication* application = GetTessikApplication();
    if (application && !application->IsInteractive()) return;
    // An existing player means the window is there already, so a second call makes no second
    // window.
    if (fPlayer) return;
    KWindow* window = MakeMovieWindow();
    window->Open();
    window->Select();
}

void TMovieDocument::OpenDocument(bool reopening) {
    TImageDocument::OpenDocument(reopening);
    // Notifying starts after the base has opened the document; without a window, as when the
    // application is not interactive, there is no player to tell.
    if (fPlayer) fPlayer->SetNotify(true);
}

void TMovieDocument::Close() {
    TImageDocument::Close();
    fPlayer = nullptr;
}

void TMovieDocument::GetFileTypes(int32_t command, TPointerList& types) {
    FreeSaveTypeRecords();
    TPointerList made;
    if (TTessikApplication* application = GetTessikApplication()) application->AddMovieTypes(command, made);
    for (int32_t i = 1; i <= made.Count(); ++i)
        AppendSaveTypeRecord(types, static_cast<KFileType*>(made.At(i)));
}

// Save dialog ------------------------------------------------------------------------------------------

void TMovieDocument::StopController() {
    if (!fPlayer) return;
    if (TMovieControllerView* controller = fPlayer->GetController()) {
        TFailureFrame frame;
        try {
            controller->Stop();
            frame.Remove();
        } catch (const TFailure&) { // a controller kind that cannot play has nothing to stop
        }
    }
}

void TMovieDocument::ReplaceWriter(TMovieWriter* writer) {
    // Passing the current writer again must not delete it; a different one, or null, takes its
    // place, and the document owns it from here on.
    if (writer == fWriter) return;
    delete fWriter;
    fWriter = writer;
}

void TMovieDocument::SaveTypeChanged(int32_t command, OSType type) {
    StopController();
    if (KFileHandler* handler = GetFileHandler()) handler->SetSaveMode(command == kSaveCommand ? 0 : 2);
    // The movie's own type needs no writer, since the movie saves itself; a writer already chosen
    // is kept.
    if (!fMovie || type == OwnFileType(*fMovie) || fWriter) return;
    TTessikApplication* application = GetTessikApplication();
    if (TMovieWriter* prototype = application ? application->FindMovieWriter(type) : nullptr)
        ReplaceWriter(prototype->Clone());
}

int16_t TMovieDocument::SaveDialogHook(int16_t item, intptr_t a, intptr_t, intptr_t) {
    return SaveDialogCallback(item, OSType(a));
}

// Code 1 shows the options of the writer, or of the movie when there is no writer; code 2 picks
// the writer for the type. The result is 0 when something was done and 1 otherwise, including
// after the alert.
int16_t TMovieDocument::SaveDialogCallback(int16_t code, OSType type) {
    if (code == 1) {
        if (fWriter) {
            if (fWriter->HasOptions()) {
                fWriter->DoOptions(MovieDepthCode(fMovie ? fMovie->GetDepth() : 0), 8);
                return 0;
            }
        } else if (fMovie && fMovie->HasOptions()) {
            fMovie->DoOptions();
            return 0;
        }
        AlertByIDNoParams(kNoFormatOptionsAlert);
        return 1;
    }
    if (code != 2 || type == kAnyFileType) return 1;
    if (fMovie && type == OwnFileType(*fMovie)) {
        ReplaceWriter(nullptr);
        return 0;
    }
    TTessikApplication* application = GetTessikApplication();
    if (!application) return 1;
    bool found = false;
    const TPointerList& writers = application->GetMovieWriters();
    for (int32_t i = 1; i <= writers.Count(); ++i) {
        auto* writer = static_cast<TMovieWriter*>(writers.At(i));
        if (!WriterTakes(*writer, type)) continue;
        ReplaceWriter(writer->Clone());
        if (fMovie) fWriter->SetFrameCount(FrameCount(*fMovie));
        found = true;
    }
    return found ? 0 : 1;
}

bool TMovieDocument::FileQuery(int16_t code, const TString& path) {
    if (fWriter) return fWriter->FileQuery(code, path);
    return fMovie && fMovie->FileQuery(code, path);
}

// Writing -----------------------------------------------------------------------------------------------

void TMovieDocument::WriteFile(KFileSpec& file, OSType type) {
    if (!fMovie) Failure(-5);
    TString1023 destination;
    file.GetPathString(destination);
    if (KApplication* application = GetApplication()) application->UpdateAllWindows(true);
    // A rate from the file divides the time scale: 0 would divide by zero, above 1000 the step
    // would be 0 and the frame loop would never end.
    if (fWriter && (fMovie->GetRate() < kLeastWriteRate || fMovie->GetRate() > kMostWriteRate)) Failure(-1);

    // Progress counts time units with a writer, matching the t - start reported for each frame,
    // and the movie's own save steps without one.
    const int32_t total = fWriter ? fMovie->GetEndTime() - fMovie->GetStartTime() : fMovie->GetSaveSteps();
    TString255 text;
    GetIndexedString(text, kMovieStrings, kSavingMovieItem);
    TProgressTask progress(total, text, true); // ends itself on every way out
    progress.Begin();
    if (fWriter)
        WriteThroughWriter(file, destination, type, progress);
    else
        fMovie->SaveAs(file, &progress, true);
    progress.End();
}

void TMovieDocument::WriteThroughWriter(KFileSpec& file, const TString& destination, OSType type,
                                        TProgressTask& progress) {
    TMovieRef& movie = *fMovie;
    const int32_t start = movie.GetStartTime(), end = movie.GetEndTime();
    // Integer division gives the time units per frame: scale 600 at rate 10 gives 60, so frames
    // are taken at start, start + 60, start + 120 and so on. A rate above the scale gives 0, which
    // is refused because the loop would not advance.
    const int32_t step = movie.GetTimeScale() / movie.GetRate();
    if (step < 1) Failure(-1);
    fWriter->SetFrameCount(FrameCount(movie));
    fWriter->Open(destination, int16_t(movie.GetWidth()), int16_t(movie.GetHeight()), WriteDepth(movie.GetDepth()),
                  movie.GetRate(), false);
    int32_t frame = 1;
    // The time has 64 bits so that the last addition cannot overflow when end lies near the
    // int32_t limit. The frame at end itself is not written, and frame numbers start at 1.
    for (int64_t t = start; t < end; t += step, ++frame) {
        std::unique_ptr<TPaletteImage> image(new TPaletteImage);
        movie.GetFrame(*image, int32_t(t), true);
        fWriter->WriteFrame(*image, frame);
        progress.SetStep(int32_t(t - start));
    }
    fWriter->Close(true);
    fWriter->Finish();
    TString1023 written;
    // The path comes from the writer rather than from destination, and file is changed to it so
    // that the caller goes on with the name the writer reports.
    fWriter->GetPath(written, 1);
    file.SetPath(written.GetText(), false);

    // A written format the module reads becomes the document's movie.
    TTessikApplication* application = GetTessikApplication();
    TMovieRef* kind = application ? application->FindMovieKind(type) : nullptr;
    // A format without a movie kind can be written but not read back, so the document keeps its
    // old movie and window.
    if (!kind) return;
    const bool hadWindow = fPlayer != nullptr;
    SetChangeCount(0);
    CloseWindows();
    // OpenWindows returns at once while fPlayer is set, so it must be null for the new window to
    // be made.
    fPlayer = nullptr;
    fMovie->DeleteShared();
    // Nulled before NewInstance, so that a failure there leaves no released pointer for the
    // destructor to release again.
    fMovie = nullptr;
    fMovie = kind->NewInstance();
    fMovie->SetPath(written);
    if (hadWindow) OpenWindows();
}

// Files ---------------------------------------------------------------------------------------------------

void TMovieDocument::SavedAs(const TString& name) {
    KFileSpec* file = GetFileHandler() ? GetFileHandler()->GetFileSpec() : nullptr;
    if (file && fMovie) {
        TString1023 path;
        file->GetPathString(path);
        // Equal paths mean the movie already reads the saved file, as it can after
        // WriteThroughWriter has exchanged it, so it is not opened again.
        if (!path.Equals(fMovie->GetPath())) ReopenMovie(*file);
    }
    TImageDocument::SavedAs(name);
}

void TMovieDocument::ReopenMovie(KFileSpec& file) {
    TTessikApplication* application = GetTessikApplication();
    // The kind is looked up before the old movie is given up, so finding none leaves the document
    // and its player as they were.
    TMovieRef* kind = application ? application->FindMovieKindForFile(file) : nullptr;
    if (!kind) Failure(-5);
    TString1023 path;
    file.GetPathString(path);
    if (TMovieRef* old = ForgetMovie()) old->DeleteShared();
    fMovie = kind->NewInstance();
    fMovie->SetPath(path);
    if (fPlayer) {
        fPlayer->SetMovie(fMovie, false, false);
        fPlayer->SetNotify(true);
    }
}

// Detaches the movie from the document and its player and hands it to the caller, who must then
// release it.
TMovieRef* TMovieDocument::ForgetMovie() {
    TMovieRef* movie = fMovie;
    fMovie = nullptr;
    if (fPlayer) fPlayer->ForgetMovie();
    return movie;
}

void TMovieDocument::DeleteRenderFile() {
    // Deletion goes through the movie object, so without one no file is removed.
    if (!fMovie) return;
    TString1023 path;
    GetImageScratchFolder(path);
    path.Append(GetRenderOutputName());
    fMovie->DeleteFiles(path);
}
