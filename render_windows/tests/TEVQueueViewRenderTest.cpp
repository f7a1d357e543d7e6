// The render queue window while its queue renders: the job refreshes the renderer pane and fills
// the details through the window's `TRenderQueueDetails`, on the program thread only; afterwards
// the started job shows its renderer's status view (view and parameter map 16000 of the program)
// with the renderer's status data in the controls named by the parameter keys.
#include "render_windows/TEVQueueView.h"

#include "controls/KButton.h"
#include "controls/KCollapsibleView.h"
#include "controls/KPopupView.h"
#include "controls/StandardControls.h"
#include "foundation/KEvent.h"
#include "foundation/Threads.h"
#include "foundation/TokenText.h"
#include "framework/KApplication.h"
#include "framework/KDocument.h"
#include "framework/KWindow.h"
#include "framework/THeadlessSystem.h"
#include "image_module/TQueueRunner.h"
#include "render_windows/RenderWindowsRegistrations.h"
#include "rendering/SceneRenderSessions.h"
#include "rendering/TRenderJob.h"
#include "rendering/tests/SessionTestSupport.h"
#include "scene/TScene.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace TEVQueueViewRenderTestFile {

namespace {

using namespace session_test;

/// What the renderer's job interface was asked, from which threads.
struct TStatusLog {
    // Atomic because GetStatusData may be entered from a worker thread while the program thread
    // uses the same counters.
    std::atomic<int> dataAsked{0};
    std::atomic<int> offThread{0};
};
TStatusLog gStatus;

/// The skip flags of the 'Drag' preference: the layout of parameter map 16000.
int16_t gStatusData[3] = {1, 0, 1};

// Reference-counted COM-style object that starts with a count of one, owned by whoever called
// GetRendererJob. The last Release deletes it, and the private destructor rules out stack objects
// and direct deletes.
class TStatusJob final : public IRendererJob {
public:
    HRESULT QueryInterface(const IID&, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ULONG(++fCount); }
    ULONG Release() override {
        // The result is kept in a local because fCount no longer exists once the object has
        // deleted itself.
        const int32_t count = --fCount;
        if (count == 0) delete this;
        return ULONG(count);
    }
    HRESULT SetThreadRenderers(IRendererJob**, int32_t) override { return S_OK; }
    // Hands out a pointer to the static flags, so nothing is allocated and the caller has nothing
    // to free. Calls from outside the main OS thread are counted separately, so one stray call is
    // still visible after the run.
    HRESULT GetStatusData(void** block) override {
        ++gStatus.dataAsked;
        if (!IsMainOSThread()) ++gStatus.offThread;
        *block = gStatusData;
        return S_OK;
    }
    int16_t GetStatusViewId() override { return 16000; }

private:
    ~TStatusJob() = default;
    std::atomic<int32_t> fCount{1};
};

class TStatusJobSource final : public IRendererJobSource {
public:
    HRESULT QueryInterface(const IID&, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ULONG(++fCount); }
    ULONG Release() override {
        const int32_t count = --fCount;
        if (count == 0) delete this;
        return ULONG(count);
    }
    // Each call makes a separate job whose first reference passes to the caller. The source keeps
    // no pointer to it, so either object may be released first.
    IRendererJob* GetRendererJob() override { return new TStatusJob; }

private:
    ~TStatusJobSource() = default;
    std::atomic<int32_t> fCount{1};
};

/// The session tests' pixel renderer with a job interface.
class TStatusRenderer final : public render_test::TQuietRenderer<TStatusRenderer> {
public:
    TStatusRenderer() : fPixels(new TPixelRenderer) {}
    // The pixel renderer is copied rather than shared: each destructor releases its own fPixels,
    // so a shared pointer would be released twice.
    TStatusRenderer(const TStatusRenderer& other)
        : TQuietRenderer(other), fPixels(new TPixelRenderer(*other.fPixels)) {}
    // Returns a new source with a count of one, which the caller must release.
    IUnknown* GetJobInterface() override { return new TStatusJobSource; }
    // This and the drawing calls below go straight to fPixels, so a job renders real pixels and
    // differs only in having a job interface.
    HRESULT SetOutput(IUnknown* pixels) override { return fPixels->SetOutput(pixels); }
    HRESULT PrepareRender(const Rect16* frame, const Vector2* origin, float scale,
                          RenderProgressProc progress, void* context) override {
        return fPixels->PrepareRender(frame, origin, scale, progress, context);
    }
    HRESULT RenderRect(int16_t mode, const Rect16* rect) override { return fPixels->RenderRect(mode, rect); }
    uint8_t SupportsThreads() override { return fPixels->SupportsThreads(); }
    HRESULT EndRender() override { return fPixels->EndRender(); }

private:
    ~TStatusRenderer() override { static_cast<IRendererMain*>(fPixels)->Release(); }
    TPixelRenderer* fPixels;
};

constexpr OSType kStatusRendererType = 'stsr';

// Factory for the component registry. The explicit cast selects the IRendererMain base, so the
// component receives that interface's address and not the address of another base.
TExternalComponent* CreateStatusRenderer(TComponentInfo*) {
    auto* renderer = new TRendererComponent;
    renderer->SetPlugInObject(static_cast<IRendererMain*>(new TStatusRenderer));
    return renderer;
}

/// Scene documents whose whole file is a default scene with its camera.
class TDefaultSceneDocuments final : public TJobSceneDocuments {
public:
    // Each document owns its scene, so deleting the document frees both. The casts below rely on
    // documents coming from MakeSceneDocument only.
    struct TDocument : KDocument {
        std::unique_ptr<TScene> scene = std::make_unique<TScene>();
    };
    KDocument* MakeSceneDocument(KFileSpec&) override { return new TDocument; }
    TScene* GetScene(KDocument& document) override { return static_cast<TDocument&>(document).scene.get(); }
    // The file is not read at all; the scene just gets its defaults. That is why the test can
    // write a nearly empty scene file.
    void ReadWholeFile(KDocument& document) override {
        static_cast<TDocument&>(document).scene->SetDefaults();
    }
    // The value must still be consumed, or the next read would start in the middle of the
    // settings.
    void ReadDocumentSettings(TScene&, TStream& stream) override { SkipTokenValue(stream); }
    void DiscardDocument(KDocument* document) override { delete document; }
    // Deletes at once, exactly like DiscardDocument, so the document must not be used after the
    // call.
    void PostDiscardDocument(KDocument* document) override { delete document; }
};

/// An output spec that keeps the file type it is given.
class TTypedSpec final : public THeadlessFileSpec {
public:
    void SetFileType(OSType type) override { fType = type; }
    void GetFileType(OSType& type) override {
        // Zero means that no type has been set yet; the base class answers until then.
        if (fType != 0)
            type = fType;
        else
            THeadlessFileSpec::GetFileType(type);
    }

private:
    OSType fType = 0;
};

// Processes events until the queue is empty, including those posted by the events it handles.
// Without an application it does nothing.
void DrainPosted() {
    if (KApplication* application = GetApplication())
        while (KPostedEvent* event = application->NextQueuedEvent()) event->Process();
}

/// Time passes on the virtual clock while the scope lasts, as it does in the program.
class TickingClock {
public:
    TickingClock() = default;
    ~TickingClock() {
        // The flag has to be set before the join; otherwise the loop would never end and the join
        // would wait forever.
        fStop = true;
        fThread.join();
    }
    TickingClock(const TickingClock&) = delete;
    TickingClock& operator=(const TickingClock&) = delete;

private:
    // Declared before fThread because members are initialised in that order and the thread reads
    // the flag as soon as it starts.
    std::atomic<bool> fStop{false};
    std::thread fThread{[this] {
        while (!fStop) {
            // Each round adds 16 to the virtual clock and then sleeps for at least one real
            // millisecond, so virtual time moves on without a busy loop.
            winapi::AdvanceClock(16);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }};
};

} // namespace

TEST(TEVQueueViewRender, ARenderingJobFillsTheDetailsAndItsStartedPaneShowsTheRenderersStatus) {
    THeadlessPlatform platform("/nowhere/tessera");
    platform.SetPortMaker([] { return new THeadlessPort; });
    CooperativeThreads threads;
    TSessionEnvironment environment;
    InitWindowClasses();
    RegisterStandardControls();
    RegisterBatchQueueClasses();
    RegisterRenderWindows();
    InstallRenderSessionHooks();
    TDefaultSceneDocuments documents;
    // The earlier provider is put back at the end, because `documents` is a local and the global
    // setting would otherwise outlive it.
    TJobSceneDocuments* previous = SetJobSceneDocuments(&documents);
    GetComponentRegistry()->AddBuiltInComponent(kRendererFamily, "Status pixels", kStatusRendererType,
                                                &CreateStatusRenderer, nullptr, nullptr, 0);
    SetPreferredRendererID(kStatusRendererType);
    // The log is global, so counts left by an earlier run in the same process are cleared first.
    gStatus.dataAsked = 0;
    gStatus.offThread = 0;
    {
        const std::string scene = environment.File("status.3dc");
        std::ofstream(scene, std::ios::binary) << "3DC { }\r\n";
        // Lives in the inner block so that it is destroyed before the document provider and the
        // session hooks are taken away.
        TEVQueueBehavior behavior;
        KFileSpec* source = NewFileSpec();
        source->SetPath(scene.c_str(), false);
        auto* job = new TRenderJob(TString255("status"), source, &behavior.GetRunner());
        TSessionEnvironment::StillSettings(job->GetSettings(), 130, 70, 0x504E4700,
                                           environment.File("status.png"));
        job->SetFileSpec(new TTypedSpec);
        behavior.GetRunner().GetJobs().Append(static_cast<KFileItem*>(job));
        // The job is already queued, so the window makes its row while it is built; row 1 can be
        // selected below without appending one.
        behavior.MakeWindow();
        auto* view = dynamic_cast<TEVQueueView*>(behavior.GetQueueView());
        ASSERT_NE(nullptr, view);
        view->GetListView()->SelectRow(1, false, false, true);
        {
            TickingClock clock;
            DrainPosted();
            behavior.GetRunner().Start();
            // This loop takes the place of the program's event loop: the cooperative threads get
            // their turns, and the condition handles posted events each time before asking whether
            // the runner is idle.
            CooperativeThreads::YieldUntil([&] {
                DrainPosted();
                return behavior.GetRunner().IsIdle();
            });
            // Handles events that arrived after the last drain inside the condition, while the
            // clock still runs.
            DrainPosted();
        }
        // The number of refreshes depends on timing, so only at least one is required.
        EXPECT_GT(gStatus.dataAsked.load(), 0)
            << "the running job filled the details: " << job->GetStatus().GetText();
        EXPECT_EQ(0, gStatus.offThread.load()) << "no worker thread touches a view";

        // The started job, selected: the renderer's status view with its data.
        dynamic_cast<KPopupView*>(view->FindSubView('pop_'))->SetCurrentItem(2, false);
        // With the popup on item 2 the details follow the selected row, so the row is selected
        // before the pane and the details are refreshed.
        view->GetListView()->SelectRow(1, false, false, true);
        view->ShowRendererPane();
        view->ShowDetails();
        KView* status = view->GetStatusView();
        ASSERT_NE(nullptr, status);
        OSType id = 0;
        status->GetId(id);
        EXPECT_EQ(OSType('Drag'), id);
        // The flags {1, 0, 1} arrive in order: 'skgr' gets 1 and is checked, 'skdl' gets 0 and is
        // not, 'skrp' gets 1 and is checked. The mixed values rule out that all boxes are simply
        // set alike.
        EXPECT_TRUE(dynamic_cast<KCheckBox*>(status->FindSubView('skgr'))->IsChecked());
        EXPECT_FALSE(dynamic_cast<KCheckBox*>(status->FindSubView('skdl'))->IsChecked());
        EXPECT_TRUE(dynamic_cast<KCheckBox*>(status->FindSubView('skrp'))->IsChecked());
    }
    SetJobSceneDocuments(previous);
    RemoveRenderSessionHooks();
}

} // namespace TEVQueueViewRenderTestFile
