// rendering/RenderAnimation.cpp - the session's animations: the frames of the time settings'
// range rendered one after another (or as two interlaced fields each) into a movie writer of the
// image module, resumed after the last frame a stopped queue job added, and the finished movie
// opened in the image module.
#include "rendering/TRenderSession.h"

#include "foundation/Failure.h"
#include "framework/Alerts.h"
#include "framework/KFileSpec.h"
#include "framework/KPlatform.h"
#include "framework/KWindow.h"
#include "image_module/TPlugInImageDocument.h"
#include "image_module/TTessikApplication.h"
#include "image_module/TTessikView.h"
#include "imaging/TMovieWriter.h"
#include "imaging/TPaletteImage.h"
#include "platform/win32/base/SystemServices.h"
#include "rendering/TMovieOpenCommand.h"
#include "rendering/TRenderProgress.h"
#include "rendering/TRendererComponent.h"
#include "scene/TScene.h"
#include "scene/TTimeSettings.h"

#include <memory>

namespace {

/// Change flags of `TScene::SetTime`: a plain move, and the return to the time before a render.
constexpr TTimeOptions kFrameTimeMove{0};
constexpr TTimeOptions kRenderTimeRestore{7};

/// The deepest pixels whose rows `InterleaveFields` copies.
constexpr int16_t kMaxFieldDepth = 32;

/// The window of a shown result document; null for a hidden one.
KWindow* ResultWindow(TPlugInImageDocument* document) {
    TTessikView* view = document ? document->GetImageView() : nullptr;
    return view ? view->GetWindow() : nullptr;
}

} // namespace

void TRenderSession::RenderAnimation() {
    if (!fRenderSettings.GetAnimation()) return Failure(-1);
    TTimeSettings* time = fRenderSettings.GetTimeSettings();
    if (!time || time->GetFrameRate() < 1) return Failure(-1);
    const bool fields = fRenderSettings.GetFields();
    const int16_t frameRate = time->GetFrameRate();
    const int32_t keptTime = fScene->GetTime();
    TMovieWriter* writer = nullptr;
    bool wasInteractive = true;
    bool opened = false;
    int32_t index = 0;
    std::unique_ptr<TPaletteImage> firstField;
    TString255 moviePath;
    OSType movieType = 0;
    TFailureFrame frame;
    try {
        // 1. The writer: the time settings', else the image module's default one.
        writer = time->GetMovieWriter();
        if (!writer)
            if (TTessikApplication* application = GetTessikApplication()) writer = application->GetDefaultMovieWriter();
        FailIfNull(writer);
        wasInteractive = writer->IsInteractive();
        writer->SetInteractive(!fQueueMode);
        // 2. The movie's type (the key the image module finds its movie kinds by) and file.
        KFileType type;
        GetMovieFormatFileType(*writer, type, true);
        movieType = type.GetKey();
        GetMovieFilePath(type, moviePath);
        // 3.
        TString255 baseTitle;
        if (KWindow* window = ResultWindow(fResultDocument)) window->GetTitle(baseTitle);
        int32_t count = time->FrameCount();
        writer->SetFrameCount(count);
        // 4. A stopped queue job continues after the last frame that reached the movie.
        int32_t firstFrame = 1;
        const bool resume = fProgress && fProgress->GetFrame() >= 0;
        if (resume) firstFrame = fProgress->GetFrame() + 1;
        int32_t firstIndex = fields ? 2 * firstFrame - 1 : firstFrame;
        // 5.
        fSaveTick.store(TickCount(), std::memory_order_relaxed);
        writer->Open(moviePath, fPixelWidth, fPixelHeight, fOutputImage->GetDepth(), frameRate, resume);
        opened = true;
        // 6. With fields the loop counts fields, at twice the rate.
        if (fields) {
            time->SetFrameRate(int16_t(2 * frameRate));
            count *= 2;
        }
        // 7.
        for (index = firstIndex; index <= count; ++index) {
            // a.
            fScene->SetTime(time->FrameTime(index), &kFrameTimeMove);
            if (fProgress) fProgress->ClearRects();
            fRenderSettings.GetRenderer()->SetScene(fScene->GetTreeRoot());
            // b. "base i/n"
            if (KWindow* window = ResultWindow(fResultDocument)) {
                TString255 title, number;
                title.Assign(baseTitle);
                title.AppendChar(' ');
                number.SetInteger(index);
                title.Append(number);
                title.AppendChar('/');
                number.SetInteger(count);
                title.Append(number);
                window->SetTitle(title);
            }
            // c.
            RenderFrame(Rect16{0, 0, fPixelHeight, fPixelWidth});
            int32_t added = 0;
            if (!fields) {
                // d.
                added = index;
            } else if (firstField) {
                // e. The second field's render takes the even rows of the first.
                InterleaveFields(*firstField);
                firstField.reset();
                added = index / 2;
            } else {
                // f.
                firstField.reset(fOutputImage->Clone(nullptr));
                continue;
            }
            writer->WriteFrame(*fOutputImage, added);
            writer->FinishFrame();
            if (fProgress) fProgress->SetFrame(added);
            if (fResultDocument) fResultDocument->DrawImageRect(Rect16{0, 0, fPixelHeight, fPixelWidth});
        }
        // 8.
        firstField.reset();
        time->SetFrameRate(frameRate);
        opened = false;
        writer->Close(false);
        // The movie is complete: a writer that assembles its file (the animated one) does it now.
        writer->Finish();
        writer->SetInteractive(wasInteractive);
        // 9. The result document goes back to the image module.
        ReleaseResultDocument();
        // 10. The finished movie is opened, or the user learns that it cannot be.
        if (!fQueueMode && !OpenMovie(moviePath, movieType, writer)) {
            TString31 name;
            type.GetName(name);
            AlertByIDOneParam(kNoMovieReaderAlert, name);
        }
        // 11.
        fRenderSettings.GetRenderer()->Reset(0);
        fScene->SetTime(keptTime, &kRenderTimeRestore);
        frame.Remove();
    } catch (const TFailure& failure) {
        firstField.reset();
        time->SetFrameRate(frameRate);
        // A queue job stopped by the user or for a retry keeps its record, so that it resumes.
        const bool queueAborted = IsAbortFailure(failure) && failure.Message() == kQueueAbortedJob;
        if (fProgress && (queueAborted || !fQueueMode)) fProgress->Reset();
        ReleaseResultDocument();
        if (writer) {
            if (opened) writer->Close(false);
            writer->SetInteractive(wasInteractive);
        }
        // What was written before the failure is opened when it holds a whole frame.
        if (!fQueueMode && opened && index >= 2) OpenMovie(moviePath, movieType, writer);
        fScene->SetTime(keptTime, &kRenderTimeRestore);
        Failure(failure.Number(), failure.Message());
    }
}

void TRenderSession::InterleaveFields(TTiledImage& firstField) {
    if (firstField.GetDepth() > kMaxFieldDepth || fOutputImage->GetDepth() > kMaxFieldDepth) return Failure(-1);
    fRenderSettings.SetFieldSelector(0);
    const int32_t width = fOutputImage->GetWidth();
    const int32_t height = fOutputImage->GetHeight();
    for (int32_t row = 0; row < height; row += 2) {
        const Rect32 line{row, 0, row + 1, width};
        TTiledImage::CopyScaled(firstField, *fOutputImage, line, line);
    }
}

bool TRenderSession::OpenMovie(const TString& path, OSType type, TMovieWriter* writer) {
    TTessikApplication* application = GetTessikApplication();
    if (!application || !application->FindMovieKind(type)) return false;
    FileSpecHolder file(FailIfNull(NewFileSpec()));
    file->SetPath(path.GetText(), false);
    PostMovieOpenCommand(new TMovieOpenCommand(std::move(file), type, writer,
                                               fRenderSettings.GetOutputOption() == kOutputNamedAfterDocument));
    return true;
}
