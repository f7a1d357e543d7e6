// Tests of the free-form modeler's numeric views: which view 'NumV' answers and that each is
// made once, the point view (handles, the corner button, an open end, applying), the bounds view
// (proportions, the origin offset, applying), that unchanged values post nothing and that a path
// editor only shows values; and a screen dump of the properties palette showing the point view.
#include "modeler_windows/TmdlrNumView.h"
#include "modeler_windows/tests/FreeFormTestSupport.h"

#include "app/ComponentPages.h"
#include "app/GeneralPages.h"
#include "app/MappingPage.h"
#include "app/NodeDataPages.h"
#include "app/ShadingPage.h"
#include "app/TDocumentManager.h"
#include "app/TPropPalPage.h"
#include "app/TPropertiesPalette.h"
#include "app/TransformPage.h"
#include "controls/KButton.h"
#include "controls/TFixedNumberText.h"
#include "draw2d/TDrawBounds.h"
#include "draw2d/TDrawFillMode.h"
#include "draw2d/TDrawStyle.h"
#include "extension_views/TComponentListView.h"
#include "extension_views/TSingleComponentChooser.h"
#include "foundation/KCommand.h"
#include "foundation/KObject.h"
#include "framework/KDocument.h"
#include "modeler_windows/FreeFormModelerModule.h"
#include "modeler_windows/TPathPlaneEditor.h"
#include "modeler_windows/TPlaneEditor.h"
#include "modelers/freeform/TExtrusionSection.h"
#include "platform/win32/tests/WinTestSupport.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"
#include "scene/TSelection.h"
#include "shape_editor/TShapeListCommands.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TShape2D.h"
#include "shapes2d/TShapeDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

namespace ModelerNumViewsTestFile {

namespace {

using namespace freeform_test;

/// A drawing of one top-level path: closed, of four cubic edges around the square from (1, 1)
/// to (3, 3), with controls at the thirds; or open, of two cubics from (0, 0) over (2, 0) to
/// (4, 0), built point by point and so without end handles.
TShapeDrawing* OnePath(bool closed) {
    auto* drawing = new TShapeDrawing;
    drawing->BeginPicture(TDrawBounds());
    if (closed) {
        const Vector2 corners[5] = {{1, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 1}};
        drawing->BeginPath(corners[0], TDrawStyle());
        for (int c = 1; c < 5; ++c) {
            const Vector2 a = corners[c - 1], b = corners[c];
            drawing->CurveTo({a.x + (b.x - a.x) / 3, a.y + (b.y - a.y) / 3},
                             {a.x + 2 * (b.x - a.x) / 3, a.y + 2 * (b.y - a.y) / 3}, b);
        }
        drawing->EndPath();
    }
    drawing->EndPicture();
    if (!closed) {
        auto* path = new TPathShape;
        path->BeginAt({0, 0});
        path->CurveTo({0.5f, 1}, {1.5f, 1}, {2, 0});
        path->CurveTo({2.5f, -1}, {3.5f, -1}, {4, 0});
        drawing->GetRoot().AddChild(path);
    }
    return drawing;
}

/// A drawing of one top-level group holding the rectangle from (left, bottom), `width` x
/// `height`.
TShapeDrawing* OneGroup(float left, float bottom, float width, float height) {
    auto* drawing = new TShapeDrawing;
    drawing->BeginPicture(TDrawBounds());
    drawing->BeginGroup(TDrawFillMode());
    drawing->BeginPath({left, bottom}, TDrawStyle());
    drawing->LineTo({left + width, bottom});
    drawing->LineTo({left + width, bottom + height});
    drawing->LineTo({left, bottom + height});
    drawing->LineTo({left, bottom});
    drawing->EndPath();
    drawing->EndGroup();
    drawing->EndPicture();
    return drawing;
}

/// A modeler whose current section shows the drawing a test gives it, with its numeric views
/// asked for as the properties palette asks ('NumV', then 4002 to show).
class NumViews : public FreeFormWindow {
protected:
    NumViews() : fModeler(Open(AddSolidObject())), fEditor(*fModeler.GetSectionEditor()) {}

    /// The current section takes `drawing` (owned) and the section editor shows it.
    void UseDrawing(TShapeDrawing* drawing) {
        TExtrusionSection* section = fModeler.GetCurrentSection();
        section->ReplaceDrawing(drawing);
        fModeler.SelectSection(section);
    }
    TShapeDrawing& Drawing() { return *fModeler.GetSectionEditor()->GetDrawing(); }
    TShape2D* FirstShape() { return Drawing().GetRoot().GetChild(1); }
    TPathShape* FirstPath() { return dynamic_cast<TPathShape*>(FirstShape()); }
    /// Only point `index` of the first path is selected (as a click on it selects it).
    void SelectPoint(int32_t index) {
        Drawing().SetSelected(false, nullptr);
        FirstPath()->SelectAll(false, false);
        FirstPath()->GetPoint(index)->selected = 1;
        FirstPath()->SetPathSelected(true);
    }
    void SelectFirstShape() {
        Drawing().SetSelected(false, nullptr);
        FirstShape()->SetSelected(true, false, nullptr);
    }

    KView* Ask() { return reinterpret_cast<KView*>(fModeler.HandleMessage('NumV', 0)); }
    /// The view 'NumV' answers, after 4002.
    template <class T>
    T& Shown() {
        auto* view = dynamic_cast<T*>(Ask());
        EXPECT_NE(nullptr, view);
        if (view) view->DoEvent(kNumViewShowEvent, nullptr, nullptr);
        return *view;
    }
    static TFixedNumberText& Field(KView& view, OSType id) {
        auto* field = dynamic_cast<TFixedNumberText*>(view.FindSubView(id));
        EXPECT_NE(nullptr, field) << std::string(reinterpret_cast<const char*>(&id), 4);
        return *field;
    }
    static float Value(KView& view, OSType id) { return Field(view, id).GetValue(); }
    /// The field typed in and committed, as the user does it (event 1500 from the field).
    static void Type(KView& view, OSType id, float value) {
        Field(view, id).SetValue(value, false);
        view.DoEvent(kNumViewFieldChanged, &Field(view, id), nullptr);
    }
    static void Press(KView& view, OSType id) {
        KView* button = view.FindSubView(id);
        ASSERT_NE(nullptr, button);
        view.DoEvent(kNumViewButtonEvent, button, nullptr);
    }
    static bool IsDimmed(KView& view, OSType id) {
        KView* sub = view.FindSubView(id);
        EXPECT_NE(nullptr, sub);
        return sub && sub->IsDimmed();
    }
    /// Applies as the palette's Apply button does and runs what it posted; answers the number
    /// of commands it added.
    int32_t Apply(KView& view) {
        const int32_t before = fModeler.GetCommandHandler()->CountCommands();
        view.DoEvent(kNumViewApplyEvent, nullptr, nullptr);
        fWorld.Application().ProcessQueuedEvents();
        return fModeler.GetCommandHandler()->CountCommands() - before;
    }
    void ExpectLastCommandIsTheReplacement() {
        KCommand* command = fModeler.GetCommandHandler()->GetLastCommand();
        ASSERT_NE(nullptr, dynamic_cast<TReplaceShapesCommand*>(command));
        EXPECT_EQ(kNumViewReplaceCommand, command->GetCommandNumber());
    }

    FreeFormModelerModule& fModeler;
    TPlaneEditor& fEditor;
};

// Choosing the view ----------------------------------------------------------------------------------

TEST_F(NumViews, NumVAnswersTheViewOfTheEditorAndSelectionKindEachMadeOnceWithTheModuleAsOwner) {
    UseDrawing(OnePath(false));
    // The classes are registered by name once the first modeler attached its object.
    for (const char* name : {"TMDLRNUMVIEW", "tmdlrnumpathview", "TmdlrNumGroupView"})
        EXPECT_NE(nullptr, NewObjectByName(name)) << name;

    SelectPoint(2);
    KView* sectionPoint = Ask();
    Drawing().SetSelected(false, nullptr);
    FirstPath()->SelectAll(false, false);
    FirstPath()->SetPathSelected(false);
    KView* other = Ask();
    UseDrawing(OneGroup(0, 0, 1, 1));
    SelectFirstShape();
    KView* group = Ask();
    // A point of the path projection in a path editor.
    TPathPlaneEditor* yz = fModeler.GetYZEditor();
    fModeler.SetCurrentEditor(yz, FreeFormModelerModule::Force::No);
    ASSERT_EQ(yz, fModeler.GetCurrentEditor());
    auto* projection = dynamic_cast<TPathShape*>(yz->GetDrawing()->GetRoot().GetChild(1));
    ASSERT_NE(nullptr, projection);
    yz->GetDrawing()->SetSelected(false, nullptr);
    projection->GetPoint(1)->selected = 1;
    projection->SetPathSelected(true);
    ASSERT_EQ(kSinglePointSelection, yz->GetSelectionKind());
    KView* pathPoint = Ask();

    struct Case {
        const char* what;
        KView* view;
        bool isPathView, isGroupView, hasCorner;
    };
    const Case kCases[] = {{"9517 section point", sectionPoint, true, false, true},
                           {"9519 path point", pathPoint, true, false, false},
                           {"9518 group", group, false, true, false},
                           {"9521 other", other, false, false, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        auto* numeric = dynamic_cast<TmdlrNumView*>(c.view);
        ASSERT_NE(nullptr, numeric);
        EXPECT_EQ(&fModeler, numeric->GetOwner());
        EXPECT_EQ(c.isPathView, dynamic_cast<TmdlrNumPathView*>(c.view) != nullptr);
        EXPECT_EQ(c.isGroupView, dynamic_cast<TmdlrNumGroupView*>(c.view) != nullptr);
        EXPECT_EQ(c.hasCorner, c.view->FindSubView(kNumViewCornerButton) != nullptr);
        for (const Case& d : kCases)
            if (&d != &c) EXPECT_NE(c.view, d.view) << d.what;
    }
    // Asked again, the kept view comes back.
    EXPECT_EQ(pathPoint, Ask());
    fModeler.SetCurrentEditor(fModeler.GetSectionEditor(), FreeFormModelerModule::Force::No);
    EXPECT_EQ(group, Ask());
}

TEST_F(NumViews, TheNumericViewsAreTheModulesAloneAndNoViewsOfTheDocumentThatClosingItDeletes) {
    // The window shows a document, as a scene's windows do. A closing document deletes its views,
    // while the module may live on in the commands that keep it (and deletes its numeric views
    // when it goes).
    KDocument document;
    KWindow* window = fModeler.GetWindow();
    ASSERT_NE(nullptr, window);
    window->SetDocument(&document);
    UseDrawing(OnePath(false));
    SelectPoint(2);
    KView* point = Ask();
    UseDrawing(OneGroup(0, 0, 1, 1));
    SelectFirstShape();
    KView* group = Ask();
    for (KView* view : {point, group}) {
        ASSERT_NE(nullptr, view);
        EXPECT_EQ(nullptr, view->GetDocument());
        EXPECT_EQ(0, document.GetViews().IndexOf(view));
    }
    // The window and its module go while the document is there.
    fModeler.GetCommandHandler()->FreeUndoList();
    fWindows.erase(std::find(fWindows.begin(), fWindows.end(), window));
    delete window;
}

// The point view -------------------------------------------------------------------------------------

TEST_F(NumViews, CornerThenApplyPutsBothHandlesOnThePointAndUndoBringsThemBack) {
    UseDrawing(OnePath(true));
    SelectPoint(2); // (3, 1): the handles (2.33, 1) before and (3, 1.67) after
    auto& view = Shown<TmdlrNumPathView>();
    EXPECT_FLOAT_EQ(3, Value(view, kNumViewPointXField));
    EXPECT_FLOAT_EQ(1, Value(view, kNumViewPointYField));
    EXPECT_NEAR(-2.0f / 3, Value(view, kNumViewPreviousXField), 1e-5f);
    EXPECT_FLOAT_EQ(0, Value(view, kNumViewPreviousYField));
    EXPECT_FLOAT_EQ(0, Value(view, kNumViewNextXField));
    EXPECT_NEAR(2.0f / 3, Value(view, kNumViewNextYField), 1e-5f);
    EXPECT_FALSE(IsDimmed(view, kNumViewPreviousHandleGroup));
    EXPECT_FALSE(IsDimmed(view, kNumViewNextHandleGroup));

    Press(view, kNumViewCornerButton);
    for (OSType id : {kNumViewPreviousXField, kNumViewPreviousYField, kNumViewNextXField, kNumViewNextYField})
        EXPECT_EQ(0, Value(view, id));
    ASSERT_EQ(1, Apply(view));
    ExpectLastCommandIsTheReplacement();
    TPathShape* path = FirstPath();
    ASSERT_NE(nullptr, path);
    TControlPoint* point = path->GetPoint(2);
    TControlPoint* previous = nullptr;
    TControlPoint* next = nullptr;
    path->FindSegmentsAtPoint(point, previous, next);
    ASSERT_TRUE(previous && next);
    for (const TControlPoint* handle : {previous, next}) {
        EXPECT_FLOAT_EQ(3, handle->x);
        EXPECT_FLOAT_EQ(1, handle->y);
    }
    // The other points stay; the clone keeps the point selection, so the view shows it again.
    EXPECT_FLOAT_EQ(1, path->GetPoint(1)->x);
    EXPECT_EQ(point, path->GetFirstSelectedPoint());

    fModeler.GetCommandHandler()->UndoRedo(kUndoCommand);
    FirstPath()->FindSegmentsAtPoint(FirstPath()->GetPoint(2), previous, next);
    ASSERT_TRUE(previous && next);
    EXPECT_NEAR(3 - 2.0f / 3, previous->x, 1e-5f);
    EXPECT_NEAR(1 + 2.0f / 3, next->y, 1e-5f);
}

TEST_F(NumViews, RetractingOneHandleZeroesOnlyItsFields) {
    UseDrawing(OnePath(true));
    SelectPoint(2);
    struct Case {
        OSType button;
        bool previousZero, nextZero;
    };
    for (const Case& c :
         {Case{kNumViewRetractPreviousButton, true, false}, Case{kNumViewRetractNextButton, false, true}}) {
        auto& view = Shown<TmdlrNumPathView>();
        Press(view, c.button);
        EXPECT_EQ(c.previousZero, Value(view, kNumViewPreviousXField) == 0);
        EXPECT_EQ(c.nextZero, Value(view, kNumViewNextYField) == 0);
    }
}

TEST_F(NumViews, AtTheOpenEndTheNextHandleIsDimmedReadsZeroAndApplyingLeavesThatSideAlone) {
    UseDrawing(OnePath(false));
    ASSERT_EQ(nullptr, FirstPath()->GetLastEndHandle());
    SelectPoint(3); // (4, 0), the incoming control at (3.5, -1)
    auto& view = Shown<TmdlrNumPathView>();
    EXPECT_TRUE(IsDimmed(view, kNumViewNextHandleGroup));
    EXPECT_FALSE(IsDimmed(view, kNumViewPreviousHandleGroup));
    EXPECT_EQ(0, Value(view, kNumViewNextXField));
    EXPECT_EQ(0, Value(view, kNumViewNextYField));
    EXPECT_FLOAT_EQ(-0.5f, Value(view, kNumViewPreviousXField));
    EXPECT_FLOAT_EQ(-1, Value(view, kNumViewPreviousYField));

    // Typed values for the missing handle change nothing; the point moves with its handle.
    Field(view, kNumViewPointXField).SetValue(5, false);
    Field(view, kNumViewNextXField).SetValue(7, false);
    Field(view, kNumViewNextYField).SetValue(7, false);
    ASSERT_EQ(1, Apply(view));
    TPathShape* path = FirstPath();
    EXPECT_FLOAT_EQ(5, path->GetPoint(3)->x);
    TControlPoint* previous = nullptr;
    TControlPoint* next = nullptr;
    path->FindSegmentsAtPoint(path->GetPoint(3), previous, next);
    ASSERT_NE(nullptr, previous);
    EXPECT_FLOAT_EQ(4.5f, previous->x);
    EXPECT_FLOAT_EQ(-1, previous->y);
    EXPECT_EQ(nullptr, next);
    EXPECT_EQ(nullptr, path->GetLastEndHandle());
    EXPECT_EQ(3, path->CountPoints());
}

TEST_F(NumViews, WithoutASelectedPointTheHandlesReadZeroAndBothGroupsAreDimmed) {
    UseDrawing(OnePath(true));
    SelectPoint(2);
    auto& view = Shown<TmdlrNumPathView>();
    FirstPath()->SelectAll(false, false);
    view.DoEvent(kNumViewShowEvent, nullptr, nullptr);
    EXPECT_FLOAT_EQ(3, Value(view, kNumViewPointXField)); // kept
    for (OSType id : {kNumViewPreviousXField, kNumViewPreviousYField, kNumViewNextXField, kNumViewNextYField})
        EXPECT_EQ(0, Value(view, id));
    EXPECT_TRUE(IsDimmed(view, kNumViewPreviousHandleGroup));
    EXPECT_TRUE(IsDimmed(view, kNumViewNextHandleGroup));
    EXPECT_EQ(0, Apply(view));
}

// The bounds view ------------------------------------------------------------------------------------

TEST_F(NumViews, KeepProportionsMakesTheOtherSizeFollowOnlyWhileChecked) {
    UseDrawing(OneGroup(0, 0, 10, 5));
    SelectFirstShape();
    struct Case {
        bool keep;
        OSType typed;
        float value;
        float width, height;
    };
    const Case kCases[] = {{true, kNumViewWidthField, 20, 20, 10},
                           {true, kNumViewHeightField, 1, 2, 1},
                           {false, kNumViewWidthField, 20, 20, 5}};
    for (const Case& c : kCases) {
        auto& view = Shown<TmdlrNumGroupView>();
        auto* keep = dynamic_cast<KCheckBox*>(view.FindSubView(kNumViewKeepProportionsBox));
        ASSERT_NE(nullptr, keep);
        keep->SetChecked(c.keep, false);
        view.DoEvent(kNumViewCheckBoxEvent, keep, nullptr);
        EXPECT_EQ(c.keep, view.FindSubView(kNumViewProportionsLock)->IsShown());
        Type(view, c.typed, c.value);
        EXPECT_FLOAT_EQ(c.width, Value(view, kNumViewWidthField));
        EXPECT_FLOAT_EQ(c.height, Value(view, kNumViewHeightField));
    }
}

TEST_F(NumViews, BoundsCountFromTheOriginOffsetAndApplyingAWidthKeepsTheShownCorner) {
    UseDrawing(OneGroup(3, 0, 2, 1));
    SelectFirstShape();
    // The modeling box 2 to the left of the section: the section editor's origin offset (2, 0).
    const Vector3 centre = fModeler.GetCentre();
    fModeler.GetGrid()->fSpaceCentre = {centre.x - 2, centre.y, centre.z};
    fModeler.SetCentre(fModeler.GetGrid()->fSpaceCentre);
    fModeler.CentreSectionPlane();
    ASSERT_FLOAT_EQ(2, fEditor.GetGridOrigin().x);
    ASSERT_FLOAT_EQ(0, fEditor.GetGridOrigin().y);
    auto& view = Shown<TmdlrNumGroupView>();
    EXPECT_FLOAT_EQ(1, Value(view, kNumViewLeftField));
    EXPECT_FLOAT_EQ(1, Value(view, kNumViewTopField));
    EXPECT_FLOAT_EQ(2, Value(view, kNumViewWidthField));
    EXPECT_FLOAT_EQ(1, Value(view, kNumViewHeightField));

    Field(view, kNumViewWidthField).SetValue(4, false);
    ASSERT_EQ(1, Apply(view));
    ExpectLastCommandIsTheReplacement();
    const TShapeBounds bounds = FirstShape()->GetBounds();
    EXPECT_FLOAT_EQ(3, bounds.minX);
    EXPECT_FLOAT_EQ(7, bounds.maxX);
    EXPECT_FLOAT_EQ(0, bounds.minY);
    EXPECT_FLOAT_EQ(1, bounds.maxY);
    ASSERT_EQ(FirstShape(), Drawing().GetSelectedGroup());
    ASSERT_FLOAT_EQ(2, fEditor.GetGridOrigin().x);
    view.DoEvent(kNumViewShowEvent, nullptr, nullptr);
    EXPECT_FLOAT_EQ(1, Value(view, kNumViewLeftField));
    EXPECT_FLOAT_EQ(4, Value(view, kNumViewWidthField));

    fModeler.GetCommandHandler()->UndoRedo(kUndoCommand);
    EXPECT_FLOAT_EQ(5, FirstShape()->GetBounds().maxX);
}

TEST_F(NumViews, ApplyingUnchangedValuesPostsNoCommand) {
    // Origins and corners that floats do not hold exactly: the shown values, added back to the
    // origin, may differ from the shape's by a rounding.
    struct Case {
        bool group;
        Vector2 origin;
    };
    for (const Case& c :
         {Case{true, {0.3f, 0.3f}}, Case{true, {2, 0}}, Case{false, {0.1f, 0.7f}}, Case{false, {0, 0}}}) {
        SCOPED_TRACE(std::string(c.group ? "group" : "point") + " at " + std::to_string(c.origin.x));
        if (c.group) {
            UseDrawing(OneGroup(1.6f, 0.9f, 1.3f, 0.7f));
            SelectFirstShape();
        } else {
            UseDrawing(OnePath(true));
            SelectPoint(3);
        }
        fEditor.SetGridOrigin(c.origin);
        KView* view = Ask();
        ASSERT_NE(nullptr, view);
        view->DoEvent(kNumViewShowEvent, nullptr, nullptr);
        EXPECT_EQ(0, Apply(*view));
    }
}

TEST_F(NumViews, InAPathEditorTheViewsOnlyShowValues) {
    TPathPlaneEditor* yz = fModeler.GetYZEditor();
    fModeler.SetCurrentEditor(yz, FreeFormModelerModule::Force::No);
    auto* projection = dynamic_cast<TPathShape*>(yz->GetDrawing()->GetRoot().GetChild(1));
    ASSERT_NE(nullptr, projection);
    yz->GetDrawing()->SetSelected(false, nullptr);
    projection->GetPoint(1)->selected = 1;
    projection->SetPathSelected(true);
    auto& view = Shown<TmdlrNumPathView>();
    EXPECT_FLOAT_EQ(projection->GetPoint(1)->x, Value(view, kNumViewPointXField));
    Field(view, kNumViewPointXField).SetValue(projection->GetPoint(1)->x + 1, false);
    EXPECT_EQ(0, Apply(view));
}

TEST_F(NumViews, AnyOtherSelectionShowsItsBoundsReadOnly) {
    UseDrawing(OnePath(true)); // the square from (1, 1) to (3, 3)
    SelectPoint(1);
    FirstPath()->GetPoint(2)->selected = 1;
    fEditor.SetGridOrigin({0.5f, 0});
    ASSERT_EQ(kOtherSelection, fEditor.GetSelectionKind());
    auto* view = Ask();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(nullptr, dynamic_cast<TmdlrNumPathView*>(view));
    EXPECT_EQ(nullptr, dynamic_cast<TmdlrNumGroupView*>(view));
    view->DoEvent(kNumViewShowEvent, nullptr, nullptr);
    EXPECT_FLOAT_EQ(0.5f, Value(*view, kNumViewLeftField));
    EXPECT_FLOAT_EQ(3, Value(*view, kNumViewTopField));
    EXPECT_FLOAT_EQ(2, Value(*view, kNumViewWidthField));
    EXPECT_FLOAT_EQ(2, Value(*view, kNumViewHeightField));
    for (OSType id : {kNumViewLeftField, kNumViewTopField, kNumViewWidthField, kNumViewHeightField})
        EXPECT_TRUE(IsDimmed(*view, id));
    EXPECT_EQ(0, Apply(*view));
}

// The palette ------------------------------------------------------------------------------------------

/// The properties palette of the program's resources showing View 9517 for the selected point
/// of the section's outline, as the user sees it (NumViewPoint.png in the test's temporary
/// folder): "Point" with X 3.00 and Y 1.00, the previous handle -0.67, 0.00 and the next handle
/// 0.00, 0.67 with their Retract buttons, Corner below, and the palette's Auto apply, Revert and
/// Apply at the bottom.
TEST_F(NumViews, ThePropertiesPaletteShowsThePointViewOnTheScreen) {
    UseDrawing(OnePath(true));
    SelectPoint(2);
    // The palette's classes and its pages', as the program's start-up registers them.
    RegisterPropertiesPaletteClasses();
    RegisterTransformPage();
    RegisterGeneralPages();
    RegisterMappingPage();
    RegisterShadingPage();
    RegisterComponentPages();
    RegisterNodeDataPages();
    RegisterSingleChooserClasses();
    RegisterMultipleChooserClasses();
    MakePropertyPageCache();
    TSelection selection;
    selection.SetViewModule(&fModeler);
    fWorld.Manager().SetCurrentSelection(&selection);
    auto* palette =
        dynamic_cast<TPropertiesPalette*>(fWorld.Manager().MakeFloatingWindow(kPropertiesPaletteCommand));
    ASSERT_NE(nullptr, palette);
    palette->Notify(nullptr, 0, 0);
    for (int i = 0; i < 4; ++i) fWorld.Application().ProcessQueuedEvents();
    EXPECT_EQ(TPropertiesPalette::Case::ModuleView, palette->GetCase());
    KView* view = Ask();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(view, palette->GetContent());
    EXPECT_FLOAT_EQ(3, Value(*view, kNumViewPointXField));

    palette->Open();
    harness::RunUntilIdle();
    const harness::Image image = modeler_test::CaptureWindow(*palette, "NumViewPoint.png");

    // The palette's Apply reaches the view: the point moves by one undoable replacement.
    Field(*view, kNumViewPointXField).SetValue(4, false);
    const int32_t before = fModeler.GetCommandHandler()->CountCommands();
    palette->Apply();
    fWorld.Application().ProcessQueuedEvents();
    EXPECT_EQ(before + 1, fModeler.GetCommandHandler()->CountCommands());
    EXPECT_FLOAT_EQ(4, FirstPath()->GetPoint(2)->x);

    // The view is the module's: it leaves the palette before the palette goes.
    palette->RemoveModuleView(view);
    delete palette;
    fWorld.Manager().SetCurrentSelection(nullptr);
    selection.SetViewModule(nullptr);
    FreePropertyPageCache();
}

} // namespace

} // namespace ModelerNumViewsTestFile
