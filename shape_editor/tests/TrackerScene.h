// shape_editor/tests/TrackerScene.h - a pane in a window on the headless screen with a port
// mapping one user unit to one pixel, a drawing shifted by a link, a recording editor over them,
// and drags run through the application's tracking loop with a scripted mouse.
#pragma once

#include "framework/KApplication.h"
#include "framework/KTracker.h"
#include "framework/KWindow.h"
#include "framework/KWindowPeer.h"
#include "framework/THeadlessSystem.h"
#include "framework/tests/WindowTestSupport.h"
#include "shape_editor/tests/ShapeEditorScene.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace shape_editor_test {

using window_test::NewListedWindow;
using window_test::TWindowWorld;

constexpr float kTolerance = 1e-4f;

/// Drawing (0, 0) lies at (100, 100) of the port, so negative drawing points are in the pane.
class TShiftLink final : public TPointMapper {
public:
    static constexpr float kShift = 100;
    void Map(const float source[3], float result[2], int32_t) override {
        result[0] = source[0] + kShift;
        result[1] = source[1] + kShift;
    }
    void Unmap(const float source[3], float result[2], int32_t) override {
        result[0] = source[0] - kShift;
        result[1] = source[1] - kShift;
    }
};

/// A tracker whose "is tracking done?" moves the mouse to the next screen point of its path and
/// answers no; after the last point the button goes up.
template <class Tracker>
class TScripted final : public Tracker {
public:
    template <class... Args>
    TScripted(THeadlessPlatform& platform, std::vector<Point16> path, Args&&... args)
        : Tracker(std::forward<Args>(args)...), fPlatform(platform), fPath(std::move(path)) {}
    bool IsTrackingDone() override {
        if (fNext >= fPath.size()) return true;
        fPlatform.SetMouse(fPath[fNext++]);
        return false;
    }

private:
    THeadlessPlatform& fPlatform;
    std::vector<Point16> fPath;
    size_t fNext = 0;
};

class TTrackerTest : public ::testing::Test {
protected:
    TTrackerTest() {
        fWindow->Open();
        fPane = new KView;
        fPane->InitView(nullptr, fWindow.get(), {0, 0}, {300, 300}, kSizeKeepCurrent, kSizeKeepCurrent);
        const bool doubleBuffering = GetDrawingPortDoubleBuffering();
        SetDrawingPortDoubleBuffering(false);
        fPort = std::make_unique<TDrawingPort>(300.0f, nullptr);
        SetDrawingPortDoubleBuffering(doubleBuffering);
        fEditor = std::make_unique<TRecordingEditor>(fPane, fPort.get(), &fHandler, fLog,
                                                     TRecordingEditor::Host::No);
        fEditor->SetDocument(fDrawing.get(), &fLink);
    }
    ~TTrackerTest() override {
        fWorld.Platform().SetModifierKeys(0);
        fHandler.posted.clear();
        fHandler.FreeUndoList();
    }

    /// From now on a host editor edits the drawing.
    void UseHostEditor() {
        fEditor = std::make_unique<TRecordingEditor>(fPane, fPort.get(), &fHandler, fLog,
                                                     TRecordingEditor::Host::Yes);
        fEditor->SetDocument(fDrawing.get(), &fLink);
    }
    /// The pane point of a drawing point.
    Point32 Device(Vector2 p) {
        int16_t h = 0, v = 0;
        fPort->UserPointToDevice(h, v, {p.x + TShiftLink::kShift, p.y + TShiftLink::kShift});
        return Point32{v, h};
    }
    /// Where the mouse is on the screen over a drawing point.
    Point16 Screen(Vector2 p) {
        fPane->InvalidateFocus();
        EXPECT_TRUE(fPane->Focus(true, nullptr));
        Point16 where = fPane->ViewToPortPoint(Device(p));
        fPane->GetWindowPeer()->LocalToGlobal(where);
        return where;
    }
    std::vector<Point16> Path(std::initializer_list<Vector2> points) {
        std::vector<Point16> path;
        for (Vector2 p : points) path.push_back(Screen(p));
        return path;
    }
    /// A tracker that drags from drawing point `from` along `path` with the keys held.
    template <class Tracker, class... Args>
    Tracker* Make(Vector2 from, std::initializer_list<Vector2> path, Args&&... args) {
        return new TScripted<Tracker>(fWorld.Platform(), Path(path), 1550, &fHandler, Device(from),
                                      fEditor.get(), std::forward<Args>(args)...);
    }
    /// Runs the drag through the tracking loop with `keys` held; the command it ends with is
    /// performed by the handler. Answers that command (null when none).
    KCommand* Run(KTracker* tracker, Vector2 from, uint32_t keys = 0) {
        fWorld.Platform().SetModifierKeys(keys);
        fWorld.Platform().SetMouse(Screen(from));
        fWorld.Platform().SetButtonsDown(true, false);
        KTracker* result = fWorld.Application().TrackMouse(tracker->GetStartPoint(), {1, 1}, tracker);
        fWorld.Platform().SetButtonsDown(false, false);
        fWorld.Platform().SetModifierKeys(0);
        fHandler.PerformCommand(result);
        return result;
    }
    /// The same for a tracker made by a factory: the loop's steps with the mouse at each point
    /// of `path` in turn, then released.
    KCommand* RunSteps(KTracker* tracker, std::initializer_list<Vector2> path, uint32_t keys = 0) {
        fWorld.Platform().SetModifierKeys(keys);
        fWorld.Platform().SetMouse(fPane->GetWindowPeer() ? ScreenOf(tracker->GetStartPoint()) : Point16{});
        fWorld.Platform().SetButtonsDown(true, false);
        KTracker* current = tracker->TrackBegin(tracker->GetStartPoint(), {1, 1});
        for (Vector2 p : path) {
            if (!current) break;
            fWorld.Platform().SetMouse(Screen(p));
            current = current->TrackContinue();
        }
        fWorld.Platform().SetButtonsDown(false, false);
        if (current) current = current->TrackEnd();
        fWorld.Platform().SetModifierKeys(0);
        if (!current) {
            delete tracker;
            return nullptr;
        }
        fHandler.PerformCommand(current);
        return current;
    }
    /// Where the mouse is on the screen over a pane point.
    Point16 ScreenOf(Point32 device) {
        fPane->InvalidateFocus();
        EXPECT_TRUE(fPane->Focus(true, nullptr));
        Point16 where = fPane->ViewToPortPoint(device);
        fPane->GetWindowPeer()->LocalToGlobal(where);
        return where;
    }
    void Undo() { fHandler.PerformCommand(new KUndoRedoCommand(kUndoCommand, &fHandler)); }
    void Redo() { fHandler.PerformCommand(new KUndoRedoCommand(kRedoCommand, &fHandler)); }
    TPathShape* AddPath(std::initializer_list<Vector2> points) {
        TPathShape* path = NewPolyline(points);
        fDrawing->GetRoot().AddChild(path);
        path->SetLink(&fLink, 0);
        return path;
    }
    /// A closed outline through the points.
    TPathShape* AddClosedPath(std::initializer_list<Vector2> points) {
        TPathShape* path = new TPathShape;
        bool first = true;
        for (Vector2 p : points) {
            if (first) {
                path->BeginAt(p);
            } else {
                path->LineTo(p);
            }
            first = false;
        }
        path->LineTo(*points.begin());
        path->CloseIfEndsMeet();
        fDrawing->GetRoot().AddChild(path);
        path->SetLink(&fLink, 0);
        return path;
    }

    TWindowWorld fWorld;
    std::unique_ptr<KWindow> fWindow = NewListedWindow({100, 100, 500, 500}, "pane");
    KView* fPane = nullptr;
    CallLog fLog;
    TCountingHandler fHandler;
    TShiftLink fLink;
    std::unique_ptr<TShapeDrawing> fDrawing = std::make_unique<TShapeDrawing>();
    std::unique_ptr<TDrawingPort> fPort;
    std::unique_ptr<TRecordingEditor> fEditor;
};

inline void ExpectNear(Vector2 expected, Vector2 actual) {
    EXPECT_NEAR(expected.x, actual.x, kTolerance);
    EXPECT_NEAR(expected.y, actual.y, kTolerance);
}

} // namespace shape_editor_test
