// image_module/TSharedMovieRef.cpp
#include "image_module/TSharedMovieRef.h"

#include "foundation/Failure.h"
#include "framework/KFileSpec.h"
#include "framework/KPlatform.h"
#include "image_module/TTessikApplication.h"

// Forwards movie calls to an inner movie whose class is picked from the file behind the path.
// SetPath does the picking; until it succeeds, and again after a failed open, the forwarding
// methods use the base class or do nothing. The base class keeps its own copy of the format, so
// TakeFormat copies it from the inner movie after an open, after the options dialog and after a
// colour table request.
TTokenObject* NewSharedMovieRef() {
    return new TSharedMovieRef;
}

TSharedMovieRef::TSharedMovieRef() = default;

TSharedMovieRef::~TSharedMovieRef() = default;

void TSharedMovieRef::SetPath(const TString& path) {
    TMovieRef::SetPath(path);
    // The old movie goes before the new one is looked for, and TakeFormat then clears the format,
    // so each early exit below leaves a consistent empty movie instead of the previous file's
    // size.
    if (fMovie) fMovie->Close();
    fMovie.reset();
    TakeFormat();
    TTessikApplication* application = GetTessikApplication();
    if (!application) return;
    std::unique_ptr<TMovieRef> movie;
    TFailureFrame frame;
    try {
        FileSpecHolder file(FailIfNull(NewFileSpec()));
        file->SetPath(path.GetText(), false);
        if (TMovieRef* kind = application->FindMovieKindForFile(*file)) {
            // The new movie stays in a local until its own SetPath succeeds; on a failure the
            // local frees it and fMovie remains null.
            movie.reset(kind->NewInstance());
            movie->SetPath(path);
        }
        frame.Remove();
    } catch (const TFailure&) {
        // A file that is gone or that the kind cannot read: the movie stays empty and keeps its
        // path, so that whatever holds it still opens and is saved unchanged.
        return;
    }
    // Null when no kind matched the file; TakeFormat then simply clears the format again.
    fMovie = std::move(movie);
    TakeFormat();
}

void TSharedMovieRef::TakeFormat() {
    if (fMovie) {
        CopyFormatFrom(*fMovie);
        return;
    }
    SetFormat(0, 0, 0, 0, 0, 0);
    SetFileType(KFileType());
    SetColorTable(nullptr, -1);
}

TMovieRef* TSharedMovieRef::NewInstance() {
    return new TSharedMovieRef;
}

void TSharedMovieRef::SaveAs(KFileSpec& destination, TProgressTask* progress, bool flag) {
    if (fMovie) return fMovie->SaveAs(destination, progress, flag);
    TMovieRef::SaveAs(destination, progress, flag);
}

int32_t TSharedMovieRef::GetSaveSteps() {
    return fMovie ? fMovie->GetSaveSteps() : TMovieRef::GetSaveSteps();
}

bool TSharedMovieRef::CanSaveAs() {
    return fMovie ? fMovie->CanSaveAs() : TMovieRef::CanSaveAs();
}

bool TSharedMovieRef::HasOptions() {
    return fMovie ? fMovie->HasOptions() : TMovieRef::HasOptions();
}

bool TSharedMovieRef::DoOptions() {
    if (!fMovie) return TMovieRef::DoOptions();
    const bool chosen = fMovie->DoOptions();
    // The copied format is refreshed whatever the dialog answered.
    TakeFormat();
    return chosen;
}

void TSharedMovieRef::GetFrame(TTiledImage& image, int32_t time, bool allocate) {
    if (fMovie) fMovie->GetFrame(image, time, allocate);
}

int32_t TSharedMovieRef::TimeToFrame(int32_t time) {
    return fMovie ? fMovie->TimeToFrame(time) : TMovieRef::TimeToFrame(time);
}

int32_t TSharedMovieRef::FrameToTime(int32_t frame) {
    return fMovie ? fMovie->FrameToTime(frame) : TMovieRef::FrameToTime(frame);
}

int16_t TSharedMovieRef::GetColorTable(uint32_t*& table, int16_t& count) {
    if (!fMovie) return TMovieRef::GetColorTable(table, count);
    const int16_t answer = fMovie->GetColorTable(table, count);
    // A kind may learn its table only now.
    TakeFormat();
    return answer;
}

int16_t TSharedMovieRef::GetControllerViewID() {
    return fMovie ? fMovie->GetControllerViewID() : TMovieRef::GetControllerViewID();
}

void TSharedMovieRef::DrawFrame(KView& view, int32_t time) {
    if (fMovie) fMovie->DrawFrame(view, time);
}

void TSharedMovieRef::DeleteFiles(const TString& path) {
    if (fMovie) return fMovie->DeleteFiles(path);
    TMovieRef::DeleteFiles(path);
}

void TSharedMovieRef::Close() {
    // The inner movie is closed but kept, so GetMovie still answers it and the copied format
    // stays.
    if (fMovie) fMovie->Close();
}

bool TSharedMovieRef::FileQuery(int16_t code, const TString& path) {
    return fMovie ? fMovie->FileQuery(code, path) : TMovieRef::FileQuery(code, path);
}
