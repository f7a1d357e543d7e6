// Tests of the section plane's editor in a free-form modeler window: its dialogs (scale, rotation
// and the section's twist), the scrap shared by the plane editors, new text, the tool modes, and
// a screen dump of an outline imported into the section.
#include "modeler_windows/TPlaneEditor.h"
#include "modeler_windows/tests/FreeFormTestSupport.h"

#include "controls/KButton.h"
#include "controls/TFixedNumberText.h"
#include "draw2d/TDrawFillMode.h"
#include "foundation/KCommand.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KEditPeer.h"
#include "framework/KFileType.h"
#include "framework/KPlatform.h"
#include "modeler_windows/FreeFormModelerModule.h"
#include "modelers/freeform/TExtrusionObject.h"
#include "modelers/freeform/TExtrusionSection.h"
#include "platform/win32/KWinSystem.h"
#include "platform/win32/tests/WinTestSupport.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TShapeDrawing.h"
#include "shapes2d/TTextShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace TPlaneEditorTestFile {

namespace {

using namespace freeform_test;

/// The number field `id` of a posed dialog.
TFixedNumberText& Number(KWindow& dialog, OSType id) {
    auto* field = dynamic_cast<TFixedNumberText*>(dialog.FindSubView(id));
    EXPECT_NE(nullptr, field);
    return *field;
}

KRadio& Radio(KWindow& dialog, OSType id) {
    auto* radio = dynamic_cast<KRadio*>(dialog.FindSubView(id));
    EXPECT_NE(nullptr, radio);
    return *radio;
}

/// The section editor of a modeler whose current section holds one selected square.
class SectionPlane : public FreeFormWindow {
protected:
    SectionPlane() : fModeler(Open(AddSolidObject())), fEditor(*fModeler.GetSectionEditor()) {
        fEditor.GetDrawing()->SetSelected(true, nullptr);
    }
    ~SectionPlane() override { TPlaneEditor::FreeScrap(); }

    FreeFormModelerModule& fModeler;
    TPlaneEditor& fEditor;
};

/// An Illustrator drawing of `count` filled squares of side 10 points, 20 points apart in a row.
std::string SquaresArtwork(int count) {
    std::string text = "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 400 200\n%%BeginSetup\n%%EndSetup\n";
    for (int i = 0; i < count; ++i) {
        const int left = 20 * i;
        text += std::to_string(left) + " 0 m\n" + std::to_string(left + 10) + " 0 l\n" +
                std::to_string(left + 10) + " 10 l\n" + std::to_string(left) + " 10 l\nf\n";
    }
    return text + "%%Trailer\n";
}

/// Chooses a file in the next open dialog: its name typed in and OK pressed, from the dialog's
/// own loop.
class TOpenChoice {
public:
    explicit TOpenChoice(const std::string& path) {
        Path() = path;
        fHook = SetWindowsHookEx(WH_MSGFILTER, Choose, nullptr, 0);
    }
    ~TOpenChoice() { UnhookWindowsHookEx(fHook); }
    TOpenChoice(const TOpenChoice&) = delete;
    TOpenChoice& operator=(const TOpenChoice&) = delete;

private:
    static std::string& Path() {
        static std::string path;
        return path;
    }
    static LRESULT Choose(int code, WPARAM, LPARAM) {
        HWND dialog = GetActiveWindow();
        HWND name = dialog ? GetDlgItem(dialog, edt1) : nullptr;
        if (code != MSGF_DIALOGBOX || !name || Path().empty()) return 0;
        SetWindowText(name, Path().c_str());
        Path().clear();
        PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
        return 0;
    }
    HHOOK fHook;
};

/// The program file in the test's temporary folder and the file-type table of the test's application while it
/// lives (the import's filter registry looks for its filters beside the program).
class TProgramFile {
public:
    TProgramFile() {
        ReadFileTypes(1000, InitPointerList());
        fSaved = WinState().programFileSpec;
        fFile.reset(NewFileSpec());
        fFile->SetPath((std::filesystem::path(::testing::TempDir()) / "tessera").string().c_str(), false);
        WinState().programFileSpec = fFile.get();
    }
    ~TProgramFile() {
        WinState().programFileSpec = fSaved;
        FreeFileTypeList();
    }
    TProgramFile(const TProgramFile&) = delete;
    TProgramFile& operator=(const TProgramFile&) = delete;

private:
    std::unique_ptr<KFileSpec> fFile;
    KFileSpec* fSaved = nullptr;
};

} // namespace

// Dialogs ----------------------------------------------------------------------------------------

TEST_F(SectionPlane, TheScaleDialogShowsPercentsAndAnswersFactors) {
    bool posed = false;
    WhenPosed([&](KWindow& dialog) {
        posed = true;
        EXPECT_EQ(kScaleDialogView, dialog.GetWindowID());
        EXPECT_FLOAT_EQ(100, Number(dialog, 'hori').GetValue());
        EXPECT_FLOAT_EQ(100, Number(dialog, 'vert').GetValue());
        Number(dialog, 'hori').SetValue(50, false);
        Number(dialog, 'vert').SetValue(200, false);
        dialog.DismissDialog('ok  ', false);
    });
    // The scale command asks from 1.0 and 1.0.
    Vector2 factors{1.0f, 1.0f};
    EXPECT_TRUE(fEditor.AskScale(factors));
    EXPECT_TRUE(posed);
    EXPECT_FLOAT_EQ(0.5f, factors.x);
    EXPECT_FLOAT_EQ(2.0f, factors.y);

    // Cancel answers false and leaves the factors.
    WhenPosed([](KWindow& dialog) {
        Number(dialog, 'hori').SetValue(10, false);
        dialog.DismissDialog('cncl', false);
    });
    EXPECT_FALSE(fEditor.AskScale(factors));
    EXPECT_FLOAT_EQ(0.5f, factors.x);
}

TEST_F(SectionPlane, TheSizeDialogShowsAndAnswersBothValues) {
    WhenPosed([](KWindow& dialog) {
        EXPECT_EQ(kSizeDialogView, dialog.GetWindowID());
        EXPECT_FLOAT_EQ(3, Number(dialog, 'wdth').GetValue());
        EXPECT_FLOAT_EQ(4, Number(dialog, 'hght').GetValue());
        Number(dialog, 'hght').SetValue(7, false);
        dialog.DismissDialog('ok  ', false);
    });
    Vector2 size{3, 4};
    EXPECT_TRUE(fEditor.AskSize(size));
    EXPECT_FLOAT_EQ(3, size.x);
    EXPECT_FLOAT_EQ(7, size.y);
}

TEST_F(SectionPlane, TheRotationDialogAnswersRadiansAndTwistsTheSectionWithTheCommand) {
    WhenPosed([](KWindow& dialog) {
        EXPECT_EQ(kRotateDialogView, dialog.GetWindowID());
        // The rotate command opens at 0, clockwise, about the shapes' centre, without twist.
        EXPECT_FLOAT_EQ(0, Number(dialog, 'angl').GetValue());
        EXPECT_TRUE(Radio(dialog, 'rcw ').IsOn());
        EXPECT_FALSE(Radio(dialog, 'rccw').IsOn());
        EXPECT_TRUE(Radio(dialog, 'cmrp').IsOn());
        auto* twist = dynamic_cast<KCheckBox*>(dialog.FindSubView('Twst'));
        ASSERT_NE(nullptr, twist);
        EXPECT_FALSE(twist->IsChecked());
        Number(dialog, 'angl').SetValue(30, false);
        Radio(dialog, 'rcw ').SetOn(false, false);
        Radio(dialog, 'rccw').SetOn(true, false);
        twist->SetChecked(true, false);
        dialog.DismissDialog('ok  ', false);
    });
    float angle = 1;
    bool aboutCentre = false;
    ASSERT_TRUE(fEditor.AskRotation(angle, aboutCentre));
    EXPECT_NEAR(-30 * 0.017453292f, angle, 1e-6f);
    EXPECT_TRUE(aboutCentre);
    EXPECT_TRUE(fEditor.GetTwistOption());
    EXPECT_FLOAT_EQ(-30, fEditor.GetLastRotation());

    // With the twist option the rotation command turns the current section by +30 degrees, and
    // undo turns it back.
    TExtrusionSection* section = fModeler.GetCurrentSection();
    ASSERT_NE(nullptr, section);
    const float twist = section->GetTwist();
    KCommandHandler* handler = fEditor.GetCommandHandler();
    ASSERT_NE(nullptr, handler);
    KCommand* command = fEditor.NewRotateCommand(kRotateCommand, handler, angle, aboutCentre);
    ASSERT_NE(nullptr, command);
    handler->PerformCommand(command);
    EXPECT_NEAR(twist + 30, fModeler.GetCurrentSection()->GetTwist(), 1e-4f);
    handler->UndoRedo(kUndoCommand);
    EXPECT_NEAR(twist, fModeler.GetCurrentSection()->GetTwist(), 1e-4f);
    handler->UndoRedo(kRedoCommand);
    EXPECT_NEAR(twist + 30, fModeler.GetCurrentSection()->GetTwist(), 1e-4f);
}

TEST_F(SectionPlane, WithoutTheTwistOptionTheRotationLeavesTheTwist) {
    TExtrusionSection* section = fModeler.GetCurrentSection();
    ASSERT_NE(nullptr, section);
    const float twist = section->GetTwist();
    KCommandHandler* handler = fEditor.GetCommandHandler();
    handler->PerformCommand(fEditor.NewRotateCommand(kRotateCommand, handler, 0.5f, true));
    EXPECT_FLOAT_EQ(twist, fModeler.GetCurrentSection()->GetTwist());
}

// Scrap, new text, tool modes ------------------------------------------------------------------------

TEST_F(SectionPlane, PasteAfterCopyGivesClonesThatLeaveTheScrapAlone) {
    TShapeDrawing& drawing = *fEditor.GetDrawing();
    auto copied = drawing.CollectSelected(TShapeSelectFilter{});
    ASSERT_GT(copied->Count(), 0);
    const TShapeBounds original = static_cast<TShape2D*>(copied->At(1))->GetBounds();
    fEditor.CopyToClipboard(kEditCopyCommand, *copied);
    TShapeDrawing* scrap = TPlaneEditor::GetScrap();
    ASSERT_NE(nullptr, scrap);
    ASSERT_EQ(copied->Count(), scrap->GetRoot().CountChildren());

    std::unique_ptr<TPointerList> pasted = fEditor.GetClipboardShapes();
    ASSERT_NE(nullptr, pasted);
    ASSERT_EQ(copied->Count(), pasted->Count());
    auto* shape = static_cast<TShape2D*>(pasted->At(1));
    EXPECT_NE(scrap->GetRoot().GetChild(1), shape) << "a clone, not the scrap's shape";
    EXPECT_NE(copied->At(1), shape);
    TDrawTransform move;
    move.SetMatrix(2, 0, 0, 2, {5, 5});
    shape->ApplyTransform(move, false);
    const TShapeBounds kept = scrap->GetRoot().GetChild(1)->GetBounds();
    EXPECT_FLOAT_EQ(original.minX, kept.minX);
    EXPECT_FLOAT_EQ(original.maxY, kept.maxY);
    for (int32_t i = 1; i <= pasted->Count(); ++i) delete static_cast<TShape2D*>(pasted->At(i));

    // A second copy replaces the scrap's shapes.
    fEditor.CopyToClipboard(kEditCopyCommand, TPointerList());
    EXPECT_EQ(0, scrap->GetRoot().CountChildren());
    EXPECT_EQ(0, fEditor.GetClipboardShapes()->Count());
}

TEST_F(SectionPlane, TheScrapIsSharedByThePathPlanes) {
    auto copied = fEditor.GetDrawing()->CollectSelected(TShapeSelectFilter{});
    fEditor.CopyToClipboard(kEditCopyCommand, *copied);
    std::unique_ptr<TPointerList> pasted = fModeler.GetYZEditor()->GetClipboardShapes();
    EXPECT_EQ(copied->Count(), pasted->Count());
    for (int32_t i = 1; i <= pasted->Count(); ++i) delete static_cast<TShape2D*>(pasted->At(i));
}

TEST_F(SectionPlane, NewTextIsScaledFromPointsToModelerUnits) {
    TTextShape text;
    fEditor.PrepareNewText(&text);
    const TDrawTransform& transform = text.GetFillMode().transform;
    EXPECT_FLOAT_EQ(0.034722224f, transform.a);
    EXPECT_FLOAT_EQ(0.034722224f, transform.d);
    EXPECT_FLOAT_EQ(0, transform.b);
    EXPECT_FLOAT_EQ(0, transform.tx);
}

TEST_F(SectionPlane, ToolsMapToToolModesAndBack) {
    const struct {
        int16_t tool, mode;
    } kCases[] = {{9400, 1}, {9500, 2}, {9508, 3}, {9501, 4},  {9503, 5},  {9502, 6},
                  {9504, 7}, {9505, 8}, {9506, 9}, {9507, 10}, {9405, 11}, {9402, 0}};
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.tool);
        gTool = k.tool;
        EXPECT_EQ(k.mode, fEditor.GetToolMode());
        if (k.mode != 0) EXPECT_EQ(k.tool, TPlaneEditor::ToolOfMode(k.mode));
    }
    EXPECT_EQ(0, TPlaneEditor::ToolOfMode(0));
}

TEST_F(SectionPlane, NewShapesTakeTheEditorsStrokedStyle) {
    TDrawStyle style;
    fEditor.GetPathStyle(style);
    EXPECT_EQ(1, style.hasStroke);
    style.width = 3;
    style.hasFill = 1;
    fEditor.SetPathStyle(style);
    TDrawStyle again;
    fEditor.GetPathStyle(again);
    EXPECT_TRUE(again.IsEqual(style));
}

TEST_F(SectionPlane, TheSelectionKindTellsTheNumericViews) {
    TShapeDrawing& drawing = *fEditor.GetDrawing();
    // Every shape selected: one group of squares (AddSolidObject draws one square in a group).
    EXPECT_EQ(kSingleShapeSelection, fEditor.GetSelectionKind());
    drawing.SetSelected(false, nullptr);
    EXPECT_EQ(kOtherSelection, fEditor.GetSelectionKind());
}

// The import into the section --------------------------------------------------------------------

TEST_F(SectionPlane, ImportedShapesAreInsertedAndUndoTakesThemOut) {
    TShapeDrawing& drawing = *fModeler.GetCurrentSection()->GetDrawing();
    const int32_t before = drawing.GetRoot().CountChildren();
    std::unique_ptr<TShapeDrawing> squares(Squares(3));
    auto shapes = std::make_unique<TPointerList>();
    for (int32_t i = 1; i <= squares->GetRoot().CountChildren(); ++i)
        shapes->Append(squares->GetRoot().GetChild(i)->Clone());
    const int32_t commands = fModeler.GetCommandHandler()->CountCommands();
    fEditor.InsertImportedShapes(std::move(shapes), kImportDrawingCommand);
    fWorld.Application().ProcessQueuedEvents();
    EXPECT_EQ(commands + 1, fModeler.GetCommandHandler()->CountCommands());
    EXPECT_EQ(before + 3, fModeler.GetCurrentSection()->GetDrawing()->GetRoot().CountChildren());
    fModeler.GetCommandHandler()->UndoRedo(kUndoCommand);
    EXPECT_EQ(before, fModeler.GetCurrentSection()->GetDrawing()->GetRoot().CountChildren());
}

// The screen -------------------------------------------------------------------------------------

/// An outline of ten squares imported into the section plane, as the user sees it rendered by the
/// z-buffer renderer (PlaneEditorImport.png in the test's temporary folder): the ten outlines in
/// the section plane and on the object's cap.
TEST_F(FreeFormScreen, AnOutlineImportedIntoTheSectionShowsInThePlaneAndOnTheObject) {
    // A default object (its second section automatic) whose first section is empty: the skin
    // follows the imported outlines alone.
    auto* master = new TExtrusionObject;
    master->ResetToDefault();
    master->FirstSection()->ReplaceDrawing(new TShapeDrawing);
    master->MakeGrid()->fSpaceSize = 2.5f;
    FreeFormModelerModule& modeler = Open(modeler_test::AddInstance(fWorld.Scene(), master));
    EVView& view = *modeler.GetView();
    modeler.Activate(true);
    modeler.ResetView();
    // The test's application offers only its text type (its 'FTYP' 1000) in the open dialog: the
    // drawing is a text file, which the import knows by its first line.
    const std::string path = (std::filesystem::path(::testing::TempDir()) / "squares.txt").string();
    std::ofstream(path, std::ios::binary) << SquaresArtwork(10);
    TShapeDrawing* drawing = modeler.GetCurrentSection()->GetDrawing();
    const int32_t before = drawing->GetRoot().CountChildren();
    {
        TProgramFile program;
        TOpenChoice choice(path);
        EXPECT_TRUE(modeler.GetSectionEditor()->DoMenuCommand(kImportDrawingCommand));
    }
    GetApplication()->ProcessQueuedEvents();
    drawing = modeler.GetCurrentSection()->GetDrawing();
    ASSERT_EQ(before + 10, drawing->GetRoot().CountChildren()) << "ten outlines inserted, no question asked";
    EXPECT_EQ(10, master->GetSection(2)->GetDrawing()->CountPaths()) << "the automatic section follows";
    // 400 points wide at most: about 14 units, centred on the origin.
    const TShapeBounds& bounds = drawing->GetRoot().GetChild(before + 1)->GetBounds();
    EXPECT_NEAR(10 * 0.034722224f, bounds.maxX - bounds.minX, 1e-3f);

    view.SetPreviewFlag(true);
    view.SetRenderMode(3, true);
    view.UpdateArea(view.GetExtent(), 60000);
    harness::RunUntilIdle();
    modeler_test::CaptureWindow(*fWindow, "PlaneEditorImport.png");
}

} // namespace TPlaneEditorTestFile
