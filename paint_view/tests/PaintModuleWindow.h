// paint_view/tests/PaintModuleWindow.h - a paint view module in a window of its own on the virtual
// screen, over a scene seen from (0, 0, 100) by an orthographic camera looking down, and a
// driver that runs a paint tracker along view points as the tracking loop would.
#pragma once

#include "app/TShellWindow.h"
#include "foundation/KCommand.h"
#include "framework/KApplication.h"
#include "framework/KTracker.h"
#include "paint/shapes/TPaintShapeList.h"
#include "paint_view/PaintViewModule.h"
#include "paint_view/tests/PaintedPlanes.h"
#include "platform/winapi/testing/TestHarness.h"
#include "scene/TCameraNode.h"
#include "scene_view/tests/ViewModuleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace paint_view_test {

/// The paint module of the window.
class TWindowPaintModule final : public PaintViewModule {
public:
    TWindowPaintModule()
        : PaintViewModule(GetDocumentManager() ? GetDocumentManager()->NewModuleNumber(false) : 0) {}
};

inline TExternalComponent* NewWindowPaintModule(TComponentInfo*) {
    return new TWindowPaintModule;
}

/// The module's window (480 x 400) over the world's scene.
class PaintModuleWindow : public ::testing::Test {
protected:
    static constexpr OSType kFamily = 'ptws';

    PaintModuleWindow() {
        InstallPaintShapeLists();
        fWorld.Manager().AddModuleFamily(view_module_test::AddTestFamily(kFamily, &NewWindowPaintModule));
        fCamera = fWorld.AddCamera();
        fCamera->SetPosition({0, 0, 100});
        TModuleRequest request;
        request.family = kFamily;
        request.object = fWorld.Scene().GetTreeRoot();
        request.size = {480, 400};
        fWindow = dynamic_cast<TShellWindow*>(fWorld.Manager().OpenModuleWindow(request));
        EXPECT_NE(nullptr, fWindow);
        fModule = static_cast<TWindowPaintModule*>(fWindow->GetOwner());
        View().SetScene(fWorld.Scene().GetTreeRoot());
        View().SetCamera(fCamera);
        fWindow->Open();
        RunPosted();
    }
    ~PaintModuleWindow() override {
        fModule->GetCommandHandler()->FreeUndoList();
        delete fWindow;
        winapi::testing::RunUntilIdle();
    }

    EVView& View() { return *fModule->GetView(); }
    PaintViewModule& Module() { return *fModule; }
    KCommandHandler& Handler() { return *fModule->GetCommandHandler(); }

    /// A plane of `size` units in the scene (the scene owns it), the module's fixed target.
    PaintedPlane* AddTargetPlane(float size) {
        auto* plane = new PaintedPlane(size);
        TTreeItem::InsertChild(fWorld.Scene().GetTreeRoot(), plane);
        Module().GetTarget().SetFollowsSelection(false);
        Module().GetTarget().SetNode(plane, 0, false);
        return plane;
    }
    /// A plane that rays hit in the scene (the scene owns it).
    PickablePlane* AddPickablePlane() {
        auto* plane = new PickablePlane(fWorld.Scene());
        TTreeItem::InsertChild(fWorld.Scene().GetTreeRoot(), plane);
        Module().GetTarget().SetFollowsSelection(false);
        return plane;
    }
    /// The view point (v, h) of the pickable plane's UV point (u, v): x = 20 - v, y = u - 20.
    Point32 PointOfUV(float u, float v) {
        const float x = 20 - v, y = u - 20;
        const float s = View().GetScale();
        return {int32_t(std::floor(View().GetPageHeight() / 2 - s * y)),
                int32_t(std::floor(View().GetPageWidth() / 2 + s * x))};
    }

    /// Runs what waits in the message loop and in the application's queue.
    static void RunPosted() {
        winapi::testing::RunUntilIdle();
        while (KPostedEvent* event = GetApplication()->NextQueuedEvent()) event->Process();
    }

    /// Runs `tracker` along `points` as the tracking loop does: phase 0 at the first point, 1 at
    /// every point after it (moved when it differs from the previous), feedback after each step,
    /// 2 at the last. A tracker answered in place of another takes over (the other is freed).
    /// Answers the command the drag ended with (the caller owns it; null when none).
    static KTracker* Drag(KTracker* tracker, const std::vector<Point32>& points) {
        Point32 anchor = points.front(), previous = anchor, current = anchor;
        auto step = [&](int32_t phase, bool moved) {
            KCommand* next = tracker->TrackMouse(phase, anchor, previous, current, moved);
            if (next != tracker) {
                auto* other = dynamic_cast<KTracker*>(next);
                if (other) other->CopyTrackState(tracker);
                delete tracker;
                tracker = other;
            }
            if (tracker) tracker->TrackFeedback(phase, anchor, previous, current, moved, true);
        };
        step(kTrackBegin, false);
        for (size_t i = 1; tracker && i < points.size(); ++i) {
            previous = current;
            current = points[i];
            step(kTrackContinue, !(current == previous));
        }
        if (tracker) step(kTrackEnd, false);
        return tracker;
    }
    /// `Drag`, then the command performed by the module's handler; answers it when the handler
    /// kept it for undo, else null.
    KTracker* DragAndPerform(KTracker* tracker, const std::vector<Point32>& points) {
        KTracker* done = Drag(tracker, points);
        if (!done) return nullptr;
        const int32_t before = Handler().CountCommands();
        Handler().PerformCommand(done); // frees a command it does not keep
        return Handler().CountCommands() > before ? dynamic_cast<KTracker*>(Handler().GetLastCommand())
                                                  : nullptr;
    }

    /// The count `object` holds now (an extra reference taken and given back).
    template <class Object>
    static ULONG RefCount(Object* object) {
        object->AddRef();
        return object->Release();
    }

    view_module_test::TModuleWorld fWorld;
    TCameraNode* fCamera = nullptr;
    TShellWindow* fWindow = nullptr;
    TWindowPaintModule* fModule = nullptr;
};

} // namespace paint_view_test
