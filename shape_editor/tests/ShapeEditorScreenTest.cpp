// The text dialog over a text in DejaVu Sans and an editing pane with a selected path and a
// selected group, drawn by the Win32 platform on the virtual screen and compared with their golden
// images (golden/, TESSERA_UPDATE_GOLDENS=1 rewrites them).
#include "shape_editor/TextCommands.h"

#include "controls/KGroupView.h"
#include "controls/StandardControls.h"
#include "foundation/AppContext.h"
#include "foundation/ResourceFile.h"
#include "framework/KApplication.h"
#include "framework/KDialogBehavior.h"
#include "framework/KPlatform.h"
#include "framework/KUIDefaults.h"
#include "framework/KWindow.h"
#include "framework/KWindowPeer.h"
#include "framework/tests/SavedUIDefaults.h"
#include "framework/tests/WindowTestSupport.h"
#include "platform/win32/FontList.h"
#include "platform/win32/KWinPlatform.h"
#include "platform/win32/NativeControlHosting.h"
#include "platform/win32/NativeControls.h"
#include "platform/win32/tests/ProcedureWorld.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"
#include "shape_editor/TShapeTracker.h"
#include "shape_editor/TTextDialogViews.h"
#include "shape_editor/tests/ShapeEditorScene.h"
#include "shapes2d/TSegment.h"
#include "shapes2d/TShapeDrawing.h"
#include "shapes2d/TTextShape.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ShapeEditorScreenTestFile {

/// Polls the window system while the modal dialog is up (the modal loop only processes what is
/// queued).
class TModalPoll final : public KPostedEvent {
public:
    // The application is held by reference, so it must outlive each queued poll.
    explicit TModalPoll(KApplication& application)
        : KPostedEvent(1001, nullptr, nullptr), fApplication(application) {}
    // The chain keeps itself alive: each run polls once and queues a successor, and the first run
    // that finds no modal window queues none, which ends it. The first poll therefore has to be
    // processed while the dialog is already up.
    void Process() override {
        if (!fApplication.GetFrontModalWindow()) return;
        fApplication.PollSystemEvent();
        // A new event is queued instead of this one, which still belongs to the queue that is
        // processing it.
        fApplication.PostEvent(new TModalPoll(fApplication));
    }

private:
    KApplication& fApplication;
};

class ShapeEditorScreenTest : public ::testing::Test {
protected:
    // The members exist before this body runs, so fWorld can supply the instance and the
    // application. The instance is stored before the control classes are registered, and the
    // context is made before the resource chain is set on it.
    ShapeEditorScreenTest() {
        RegisterStandardControls();
        RegisterShapeEditorViews();
        WinState().instance = procedure_test::TProcedureWorld::Instance();
        fWorld.Application().GetSystem()->GetUIMetrics(GetUIDefaults()); // as start-up does
        RegisterControlClasses();
        InitAppContext(new KAppContext);
        GetAppContext()->SetCurrentChain(OpenResourceFile(TESSERA_DTA_PATH));
        fWorld.Application().SetActive(true, false);
        winapi::testing::RunUntilIdle();
        InstallPlatformFontServices();
        ResetFontList();
    }
    // This body runs before the members are destroyed, so the application is still there to have
    // its target cleared. The target goes first, while the context and the control classes still
    // exist.
    ~ShapeEditorScreenTest() override {
        ResetFontList();
        fWorld.Application().SetTarget(nullptr);
        FreeAppContext();
        UnregisterControlClasses();
        ResetNativeControlHosting();
    }

    // Declared first, so it is constructed before fWorld and destroyed after it, and its lifetime
    // spans the constructor's write to GetUIDefaults().
    TSavedUIDefaults fSavedDefaults;
    // The local platform lives just long enough for the KApplication constructor and is gone when
    // the lambda returns. fPlatform, declared next, is the one that stays for the whole test.
    procedure_test::TProcedureWorld fWorld{[] {
        KWinPlatform system; // the application's system object is made by the current platform
        return new KApplication;
    }};
    KWinPlatform fPlatform;
};

/// The screen rectangle of the window's content.
winapi::ScreenRect ContentOnScreen(KWindow& window) {
    // Points are written vertical first, as in {top, left}, while the ScreenRect at the end takes
    // horizontal first. Swapping a pair would transpose the captured area. The corners go from
    // view to port to screen coordinates.
    const Rect32 extent = window.CalcExtent();
    window.Focus(true, nullptr);
    Point16 topLeft = window.ViewToPortPoint({extent.top, extent.left});
    Point16 bottomRight = window.ViewToPortPoint({extent.bottom, extent.right});
    window.GetWindowPeer()->LocalToGlobal(topLeft);
    window.GetWindowPeer()->LocalToGlobal(bottomRight);
    return {topLeft.h, topLeft.v, bottomRight.h, bottomRight.v};
}

// RunTextDialog is modal, so the checks run from an event queued before the call. That event
// inspects the dialog, compares the picture and cancels, after which the call must answer false
// and leave `made` null.
TEST_F(ShapeEditorScreenTest, OverADejaVuTextTheDialogShowsItsFieldsItsSampleAndItsAlignment) {
    TTextStyle style;
    GetFontList().FindFontByText("DejaVu Sans")->CopyFontTo(style);
    style.fSize = 18;
    style.fLeading = 1.5f;
    style.fCharSpacingH = 1;
    style.fWordSpacingH = 2;
    style.fBaselineShift = 3;
    TDrawParagraph paragraph;
    // This value is what the dialog has to show as the selected 'ARgt' button of its alignment
    // cluster, which the event checks below.
    paragraph.alignment = 2;
    paragraph.scale = 1.25f;
    paragraph.indent = 4;
    TTextShape text;
    text.BeginText(TDrawFillMode(), paragraph);
    text.BeginRun(style, TDrawStyle());
    // The calls nest as text, run, character: each of the seven letters is added and ended inside
    // the one open run. The cast to uint8_t keeps a char above 127 from becoming negative.
    for (char c : std::string("Tessera")) {
        text.AddCharacter(TDrawCharacter(uint8_t(c)));
        text.EndCharacter();
    }
    text.EndRun();
    text.EndText();

    bool shown = false;
    // A failing ASSERT leaves just this lambda and not the test body. `shown` is set once the
    // dialog is found, so the body can tell afterwards that the event really ran against a dialog.
    fWorld.Application().PostEvent(new window_test::TTestEvent([this, &shown] {
        KWindow* dialog = fWorld.Application().GetFrontModalWindow();
        ASSERT_NE(nullptr, dialog);
        shown = true;
        auto* sample = dynamic_cast<KEditText*>(dialog->FindSubView(kTextFieldId));
        ASSERT_NE(nullptr, sample);
        EXPECT_STREQ("DejaVu Sans", sample->GetFontSpec().GetName()) << "the sample in the text's font";
        EXPECT_EQ(18, sample->GetFontSpec().GetSize());
        auto* alignment = dynamic_cast<KGroupView*>(dialog->FindSubView(kAlignmentClusterId));
        ASSERT_NE(nullptr, alignment);
        EXPECT_EQ(OSType('ARgt'), alignment->GetSelectedId());
        // The screen itself is compared, so pending window messages are run both before and after
        // the forced drawing. Without that the capture could hold stale or half-painted content.
        dialog->InvalidateAll();
        winapi::testing::RunUntilIdle();
        dialog->DrawNow();
        winapi::testing::RunUntilIdle();
        EXPECT_TRUE(winapi::testing::ScreenMatchesGolden(
            std::string(TESSERA_SHAPE_EDITOR_GOLDEN_DIR) + "/TextDialog.png", ContentOnScreen(*dialog)));
        dialog->DismissDialog(kCancelItem, false);
    }));
    fWorld.Application().PostEvent(new TModalPoll(fWorld.Application()));
    TTextShape* made = nullptr;
    EXPECT_FALSE(RunTextDialog(&text, made, style, {}));
    EXPECT_TRUE(shown);
    EXPECT_EQ(nullptr, made);
}

/// A pane that shows the editor's drawing with its selection on white.
class TEditorPane final : public KView {
public:
    // The area arrives in view coordinates and is converted for the port. White goes down first,
    // since the editor draws on top of it; while no editor is set the pane is plain white.
    void Draw(KPort& port, const Rect32& area) override {
        constexpr uint16_t kWhite = 0xFFFF;
        port.FillRectRGB(ViewToPortRect(area), kWhite, kWhite, kWhite);
        if (editor) editor->Draw(true);
    }
    // Not owned. It stays null until the scene is complete and must be cleared before the editor
    // is destroyed, because the pane can still be asked to draw.
    TShapeEditor* editor = nullptr;
};

/// Leaves every point where it is.
class TIdentityLink final : public TPointMapper {
public:
    // Just the first two of the three source values are used. Map and Unmap are the same copy, so
    // they are exact inverses: (100, 50) gives (100, 50) both ways.
    void Map(const float source[3], float result[2], int32_t) override {
        result[0] = source[0];
        result[1] = source[1];
    }
    void Unmap(const float source[3], float result[2], int32_t) override {
        result[0] = source[0];
        result[1] = source[1];
    }
};

// The pane is compared with the golden image, then a move is dragged and performed, and after Undo
// the screen must equal both the first capture and the golden image again.
TEST_F(ShapeEditorScreenTest, APaneShowsASelectedPathAndGroupAndUndoingAMoveShowsThemAgain) {
    using namespace shape_editor_test;
    constexpr int32_t kWidth = 240, kHeight = 160;
    // Given as top, left, bottom, right: {80, 80, 300, 360}. The window is thus 220 high and 280
    // wide, which leaves 60 and 40 beyond the pane's 160 by 240.
    const Rect32 frame{80, 80, 80 + kHeight + 60, 80 + kWidth + 40};
    auto window = window_test::NewListedWindow(frame, "pane");
    KWindowAttributes& attributes = window->GetAttributes();
    attributes.windowRect = frame.ToRect16();
    NewWindowPeer(attributes, *window);
    window->SetShown(true, true);
    auto* pane = new TEditorPane;
    pane->InitView(nullptr, window.get(), {0, 0}, {kHeight, kWidth}, kSizeKeepCurrent, kSizeKeepCurrent);
    winapi::testing::RunUntilIdle();
    ASSERT_TRUE(pane->Focus(true, nullptr));

    // The setting is global and is switched off just around the port's construction, then restored
    // so that later tests find it unchanged.
    const bool doubleBuffering = GetDrawingPortDoubleBuffering();
    SetDrawingPortDoubleBuffering(false);
    TDrawingPort port(float(kHeight), pane->GetPort());
    SetDrawingPortDoubleBuffering(doubleBuffering);
    CallLog log;
    TCountingHandler handler;
    TIdentityLink link;
    TShapeDrawing drawing;
    TRecordingEditor editor(pane, &port, &handler, log, TRecordingEditor::Host::No);
    // A path of a curve and a line, its middle point selected: handles and feedback lines.
    auto* path = new TPathShape;
    path->BeginAt({20, 30});
    path->CurveTo({30, 120}, {90, 120}, {100, 50});
    path->LineTo({130, 30});
    path->UpdateEnds();
    drawing.GetRoot().AddChild(path);
    path->SetPathSelected(true);
    // Points count from 1, so this is (100, 50), where the curve ends and the line begins.
    // control2 is the curve's second handle, (90, 120), the one that belongs to this point.
    path->GetPoint(2)->selected = 1;
    TControlPoint *control1 = nullptr, *control2 = nullptr;
    path->GetSegment(1)->GetHandles(control1, control2);
    control2->selected = 1;
    // A group of a square: its bounds box.
    auto* square = new TPathShape;
    // The last LineTo returns to the start (160, 40); without it the ends would not meet and
    // CloseIfEndsMeet would have nothing to close.
    square->BeginAt({160, 40});
    for (Vector2 p : {Vector2{220, 40}, Vector2{220, 100}, Vector2{160, 100}, Vector2{160, 40}})
        square->LineTo(p);
    square->CloseIfEndsMeet();
    auto* group = new TShapeGroup;
    group->AddChild(square);
    drawing.GetRoot().AddChild(group);
    group->SetSelected(true, false, nullptr);
    TDrawStyle stroked;
    editor.GetPathStyle(stroked); // stroked black, filled grey
    path->SetStyle(stroked);
    square->SetStyle(stroked);
    editor.SetDocument(&drawing, &link);
    pane->editor = &editor;

    // Redraws the pane and answers its screen rectangle, 240 wide and 160 high. Calling it right
    // before each capture makes sure the pixels show the current state of the drawing.
    const auto shown = [&] {
        pane->InvalidateAll();
        winapi::testing::RunUntilIdle();
        pane->DrawNow();
        winapi::testing::RunUntilIdle();
        pane->Focus(true, nullptr);
        Point16 topLeft = pane->ViewToPortPoint({0, 0}),
                bottomRight = pane->ViewToPortPoint({kHeight, kWidth});
        window->GetWindowPeer()->LocalToGlobal(topLeft);
        window->GetWindowPeer()->LocalToGlobal(bottomRight);
        return winapi::ScreenRect{topLeft.h, topLeft.v, bottomRight.h, bottomRight.v};
    };
    const std::string golden = std::string(TESSERA_SHAPE_EDITOR_GOLDEN_DIR) + "/EditorPane.png";
    const winapi::ScreenRect rect = shown();
    EXPECT_TRUE(winapi::testing::ScreenMatchesGolden(golden, rect));
    const winapi::testing::Image before = winapi::testing::CaptureScreen(rect);

    // A move drag of both by (20, -10), then Undo.
    auto shapes = std::make_unique<TPointerList>();
    shapes->Append(path);
    shapes->Append(group);
    // The drag starts on the selected point, and (120, 40) minus (100, 50) is the move of (20,
    // -10). Both are converted to device points because the tracker works in those.
    const Point32 from = TShapeTracker::ToDevice(editor, {100, 50}),
                  to = TShapeTracker::ToDevice(editor, {120, 40});
    const auto global = [&](Point32 device) {
        pane->Focus(true, nullptr);
        Point16 point = pane->ViewToPortPoint(device);
        window->GetWindowPeer()->LocalToGlobal(point);
        return point;
    };
    // The tracker takes over the list, and the shapes in it stay with the drawing. The tracker is
    // itself the command, which is why TrackEnd is later expected to answer the same object.
    auto* tracker =
        static_cast<KTracker*>(editor.NewMoveTracker(1550, &handler, from, std::move(shapes), nullptr));
    // The tracking loop is played by hand: press, TrackBegin, move, TrackContinue, release,
    // TrackEnd. Each mouse change is followed by an idle run so that it has been processed before
    // the tracker is called.
    winapi::testing::Press(global(from).h, global(from).v);
    winapi::testing::RunUntilIdle();
    KTracker* current = tracker->TrackBegin(tracker->GetStartPoint(), {1, 1});
    ASSERT_EQ(tracker, current);
    winapi::testing::MoveTo(global(to).h, global(to).v);
    winapi::testing::RunUntilIdle();
    current = current->TrackContinue();
    ASSERT_EQ(tracker, current);
    winapi::testing::Release(global(to).h, global(to).v);
    winapi::testing::RunUntilIdle();
    KCommand* done = current->TrackEnd();
    ASSERT_EQ(tracker, done);
    handler.PerformCommand(done);
    // The picture has to change here, otherwise the equality after Undo would also hold for a move
    // that did nothing.
    EXPECT_FALSE(winapi::testing::ImagesEqual(before, winapi::testing::CaptureScreen(shown())));
    handler.PerformCommand(new KUndoRedoCommand(kUndoCommand, &handler));
    EXPECT_TRUE(winapi::testing::ImagesEqual(before, winapi::testing::CaptureScreen(shown())));
    EXPECT_TRUE(winapi::testing::ScreenMatchesGolden(golden, rect));

    // The order matters: the pane lets go of the editor first, then the commands are freed while
    // the drawing whose shapes they refer to still exists, and last the editor is detached from
    // the drawing and the link, which are locals too.
    pane->editor = nullptr;
    handler.FreeUndoList();
    editor.SetDocument(nullptr, nullptr);
}

} // namespace ShapeEditorScreenTestFile
