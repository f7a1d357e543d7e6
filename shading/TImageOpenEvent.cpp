// shading/TImageOpenEvent.cpp
#include "shading/TImageOpenEvent.h"

#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "framework/Alerts.h"
#include "framework/KFileSpec.h"
#include "image_module/TMovieDocument.h"
#include "image_module/TTessikApplication.h"
#include "imaging/TMovieRef.h"
#include "shading/TMapDocument.h"
#include "shading/TMovieMap.h"

#include <memory>

namespace {

/// The deepest movie a movie map takes.
constexpr int16_t kDeepestMapMovie = 32;

/// Opening files for another part of the program: not interactive, every file anew.
void SetOpeningForOthers(TTessikApplication& application, bool on) {
    application.SetInteractive(!on);
    application.SetOpenAnew(on);
}

} // namespace

TImageOpenEvent::TImageOpenEvent(int32_t command, const TPointerList& files, int32_t documentKind)
    : KOpenFilesCommand(command, files, documentKind, DeleteFileSpec) {}

void TImageOpenEvent::DoIt() {
    TTessikApplication* application = GetTessikApplication();
    if (!application) return;
    TFailureFrame frame;
    try {
        SetOpeningForOthers(*application, true);
        KOpenFilesCommand::DoIt();
        CoYield(0); // background threads finish what the opening started
        SetOpeningForOthers(*application, false);
        TakeMostRecentDocument(*application);
        frame.Remove();
    } catch (const TFailure& failure) {
        SetOpeningForOthers(*application, false);
        // The requester asked for one file: it hears only that no kind opens it; any other
        // failure was shown where it happened.
        if (failure.Number() == kNoMovieKind) application->ReportFailure(failure.Number(), failure.Message());
    }
}

void TImageOpenEvent::TakeMostRecentDocument(TTessikApplication& application) {
    KDocument* document = application.GetMostRecentDocument();
    const OSType key = document ? document->GetTypeKey() : 0;
    if (auto* movies = key == kMovieDocumentKey ? dynamic_cast<TMovieDocument*>(document) : nullptr) {
        TMovieRef* movie = movies->GetMovie();
        if (movie && movie->GetDepth() > kDeepestMapMovie) {
            TString255 message;
            GetIndexedString(message, kMapStrings, kMovieTooDeepItem);
            AlertMessage(message);
            Failure(-1);
        }
        auto map = std::make_unique<TMovieMap>();
        map->SetMovie(movie); // the map is the movie's user now
        movies->ForgetMovie();
        if (!movie)
            map->AllocateMap(kNoMovieSide, kNoMovieSide, 1);
        else if (movie->GetWidth() > 0 && movie->GetHeight() > 0)
            map->AllocateMap(movie->GetWidth(), movie->GetHeight(), movie->GetDepth());
        DeliverResult(map.release());
        movies->SetChangeCount(0);
        movies->CloseAndFree();
    } else if (auto* maps = key == kMapDocumentKey ? dynamic_cast<TMapDocument*>(document) : nullptr) {
        if (maps->GetImage()) {
            TPaletteImage* image = maps->ForgetImage();
            DeliverResult(image);
            maps->SetChangeCount(0);
            maps->CloseAndFree();
        }
    } else {
        Failure(-1);
    }
    application.SetMostRecentDocument(nullptr);
}

void TImageOpenEvent::DeliverResult(TPaletteImage* result) {
    delete result;
}
