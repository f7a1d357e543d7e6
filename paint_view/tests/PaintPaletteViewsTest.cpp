// Tests of the paint palette's views, made from the program's templates beside a paint module in
// its window: the brush panel and its preview, the mapping panels and their icon controls, the
// shading panel's layers (new, kind changes, apply, delete, forward and back, the list choice)
// and the drawer that draws through an 8-bit buffer. Screen dumps of the panels go to the test's
// temporary folder.
#include "controls/AlertWithSkip.h"
#include "controls/KButton.h"
#include "controls/KGroupView.h"
#include "controls/KPopupView.h"
#include "controls/KStaticText.h"
#include "controls/TFixedNumberText.h"
#include "controls/TSlider.h"
#include "controls/Toolbars.h"
#include "draw2d/TDrawTransform.h"
#include "framework/KDialogBehavior.h"
#include "framework/KDrawers.h"
#include "framework/KPixMap.h"
#include "framework/KPort.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "framework/tests/WindowTestSupport.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "paint/shapes/InitPaint.h"
#include "paint/shapes/TPaintShape.h"
#include "paint_view/BufferedDrawAdorner.h"
#include "paint_view/PaintBrushKinds.h"
#include "paint_view/PaintEditCommands.h"
#include "paint_view/TShBrushSetupView.h"
#include "paint_view/TShMappingViews.h"
#include "paint_view/TShadingInfoView.h"
#include "paint_view/tests/PaintModuleWindow.h"
#include "paint_view/tests/PaintViewTestSupport.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "shading/ShaderComponents.h"
#include "shading/TShaderNode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace PaintPaletteViewsTestFile {

namespace harness = winapi::testing;

/// The shading panel's window.
constexpr int16_t kShadingPanelWindow = 9848;

/// Counts the draws of the view it is attached to.
class TDrawCounter final : public KDrawer {
public:
    // Nothing is painted here, so attaching the counter leaves the view's picture as it was.
    void Draw(KPort&, KView&, const Rect32&) override { ++draws; }
    int draws = 0;
};

/// A view that paints three grey bands, greys the inverted 8-bit ramp holds exactly.
class TGreyBands final : public KView {
public:
    void Draw(KPort& port, const Rect32&) override {
        // The bands are whole thirds of the width: 60 wide gives bands at 0, 20 and 40. A width
        // that three does not divide would leave a strip unpainted on the right.
        const Rect16 extent = GetExtent().ToRect16();
        const int16_t third = int16_t((extent.right - extent.left) / 3);
        // These are multiples of 257 (0, 128 * 257, 255 * 257), so the 8-bit ramp, whose entries
        // step by 257, has an exact entry for them and no rounding can change a pixel.
        const uint16_t greys[3] = {0x0000, 0x8080, 0xFFFF};
        for (int16_t i = 0; i < 3; ++i) {
            const auto left = int16_t(extent.left + i * third);
            port.FillRectRGB({extent.top, left, extent.bottom, int16_t(left + third)}, greys[i], greys[i],
                             greys[i]);
        }
    }
};

/// Answers the next alert (a window with a message) with `item` and counts it.
void AnswerNextAlert(OSType item, int& alerts, KWindow* own) {
    // The answer is queued before the alert exists and runs when the alert's own loop takes
    // events, so call this before the step that opens the alert. `alerts` is captured by reference
    // and must outlive the event.
    GetApplication()->PostEvent(new window_test::TTestEvent([item, &alerts, own] {
        // The window list counts from 1, so the last index is Count() itself.
        for (int32_t i = 1; i <= GetWindowList().Count(); ++i) {
            auto* window = static_cast<KWindow*>(GetWindowList().At(i));
            // `own` is passed over so that the panel under test is never dismissed in place of the
            // alert. When no window matches, the event is used up and the count stays as it was,
            // which the test then sees.
            if (window != own && window->IsVisible() && window->FindSubView(kAlertMessageId)) {
                ++alerts;
                window->DismissDialog(item, false);
                return;
            }
        }
    }));
}

std::string Text(KView* view) {
    TString255 shown;
    // A missing view or one of another class fails the cast, so a wrong id shows up as a failed
    // comparison and not as a crash.
    if (auto* text = dynamic_cast<KStaticText*>(view)) text->GetText(shown);
    return shown.GetText();
}

using winapi::testing::DumpScreen;

// The common ground of the palette tests: it sets up the shaders and the paint types before a
// template is made into views, and takes things down in the reverse order while the module window
// of the base class still stands.
class PaintPalette : public paint_view_test::PaintModuleWindow {
protected:
    /// What waits in the message loop and the application's queue, and what that posts.
    static void RunEvents() {
        // An event handled in one round may post more, which the next round picks up. The fixed
        // number of rounds keeps events that go on posting others from hanging the test.
        for (int round = 0; round < 4; ++round) {
            harness::RunUntilIdle();
            GetApplication()->ProcessQueuedEvents();
        }
    }

    PaintPalette() {
        // The soft brush's preview builds an 8-bit stamp image.
        SetSystemColorTableReader(imaging_test::GreyRamps);
        RegisterShaderComponents(*GetComponentRegistry());
        InitPaint();
    }
    ~PaintPalette() override {
        // The base destructor frees the undo list too, but it runs after DisposePaint. The
        // commands hold paint shapes, so they have to go here, while the paint types are still set
        // up.
        Handler().FreeUndoList();
        for (KWindow* window : fWindows) {
            window->Close();
            if (!window->IsFreedOnClose()) delete window;
        }
        // What closing the windows has posted is run before the paint types are disposed of.
        RunEvents();
        DisposePaint();
    }

    KWindow* MakeWindow(int16_t id) {
        KWindow* window = GetViewServer().MakeWindow(id, nullptr);
        EXPECT_NE(nullptr, window);
        // Noted here for the destructor, which closes the windows; the tests do not close them.
        fWindows.push_back(window);
        return window;
    }
    template <class T>
    static T& Sub(KView& view, OSType id) {
        return *FindRequiredSubView<T>(view, id);
    }

    std::vector<KWindow*> fWindows;
};

// The brush panel -----------------------------------------------------------------------------------

class BrushPanel : public PaintPalette {
protected:
    // The panel is found but gets no module here. The tests call SetModule themselves, so they
    // decide what brush the module holds when the panel first reads it.
    BrushPanel() {
        fWindow9850 = MakeWindow(kBrushWindowView);
        fPanel = dynamic_cast<TShBrushSetupView*>(fWindow9850->FindSubView(kBrushWindowSubview));
        EXPECT_NE(nullptr, fPanel);
    }
    TSlider& Slider(OSType id) { return Sub<TSlider>(*fPanel, id); }
    TToolbarView& Kinds() { return Sub<TToolbarView>(*fPanel, 'KIND'); }

    KWindow* fWindow9850 = nullptr;
    TShBrushSetupView* fPanel = nullptr;
};

// Puts a brush in the module and reads the controls back, the opposite way to the next test, which
// sets the controls and reads the brush.
TEST_F(BrushPanel, ShowsTheSizeOfEachBrushKindInItsOwnScale) {
    struct Case {
        OSType kind;
        float size;
        double shown;
        int16_t tool;
    };
    // The slider does not show the size itself. A screen brush of 24 shows 2.0, which is 12 to a
    // slider unit, and a soft brush of 25 shows 1.0, which is 25 to a unit.
    for (const Case& c : {Case{'brsc', 24, 2.0, kScreenBrushTool}, Case{'brgs', 25, 1.0, kSoftBrushTool}}) {
        TPaintBrush* brush = c.kind == 'brsc' ? static_cast<TPaintBrush*>(new TScreenPaintBrush)
                                              : static_cast<TPaintBrush*>(new TSoftPaintBrush);
        brush->SetBrushSize(c.size);
        brush->SetHardness(0.25f);
        // The brush is handed over to the module; the test does not free it.
        Module().SetBrush(brush);
        // The module is taken away and given again so that the panel has to read the new brush,
        // whatever it does when it is handed the module it already has.
        fPanel->SetModule(nullptr);
        fPanel->SetModule(&Module());
        EXPECT_NEAR(c.shown, Slider('SIZE').GetFloatValue(), 1e-4) << c.kind;
        EXPECT_NEAR(0.25, Slider('HARD').GetFloatValue(), 1e-4) << c.kind;
        EXPECT_EQ(c.tool, Kinds().GetSelectedTool()) << c.kind;
        // The panel must pass its module on to the preview inside it.
        EXPECT_EQ(&Module(), Sub<TShBrushPreview>(*fPanel, 'PRVW').GetModule());
    }
    EXPECT_EQ(kNoBrushTool, TShBrushSetupView::KindToolOf(nullptr));
}

TEST_F(BrushPanel, MakesTheBrushOfTheChosenToolFromTheSliders) {
    fPanel->SetModule(&Module());
    struct Case {
        int16_t tool;
        OSType kind;
        float size;
        int32_t mode;
    };
    // The two sliders are set once and serve the three tools, so the differing sizes below come
    // from the tool's scale alone.
    Slider('SIZE').SetFloatValue(2.0, false);
    Slider('HARD').SetFloatValue(1.0, false);
    // A slider at 2.0 gives 2 * 12 = 24 for the screen brush and 2 * 25 = 50 for the soft one. The
    // eraser is a soft brush too, with the same kind and size, and differs by its mode.
    for (const Case& c : {Case{kScreenBrushTool, 'brsc', 24, 0}, Case{kSoftBrushTool, 'brgs', 50, 0},
                          Case{kEraseBrushTool, 'brgs', 50, kEraseBrushMode}}) {
        Kinds().SetSelectedTool(c.tool, false);
        fPanel->ApplyBrush(BrushInstall::Yes);
        TPaintBrush* brush = Module().GetBrush();
        ASSERT_NE(nullptr, brush) << c.tool;
        EXPECT_EQ(c.kind, brush->GetKind()) << c.tool;
        EXPECT_FLOAT_EQ(c.size, brush->GetSize()) << c.tool;
        EXPECT_FLOAT_EQ(0.9f, brush->GetHardness()) << "hardness is kept below 1: " << c.tool;
        EXPECT_EQ(c.mode, brush->GetMode()) << c.tool;
        // The tool is found again from the brush. Soft and erase brushes share the kind 'brgs', so
        // the kind alone would not tell them apart.
        EXPECT_EQ(c.tool, TShBrushSetupView::KindToolOf(brush));
    }
}

// The two groups are dimmed on separate conditions: 'slid' when there is no brush, 'NOSC' when the
// brush is a screen brush. With no brush 'NOSC' keeps its own flag clear.
TEST_F(BrushPanel, NoBrushRemovesTheModulesBrushAndDimsTheSliders) {
    fPanel->SetModule(&Module());
    KView& sliders = Sub<KView>(*fPanel, 'slid');
    KView& noScreen = Sub<KView>(*fPanel, 'NOSC');
    Kinds().SetSelectedTool(kNoBrushTool, false);
    // The event is given to the panel directly, so its effect can be checked without running the
    // queue.
    fPanel->DoEvent(kPaletteSettingsEvent, &Kinds(), nullptr);
    EXPECT_EQ(nullptr, Module().GetBrush());
    EXPECT_TRUE(sliders.IsDimmed());
    EXPECT_FALSE(noScreen.IsDimmed());
    Kinds().SetSelectedTool(kScreenBrushTool, false);
    fPanel->DoEvent(kPaletteSettingsEvent, &Kinds(), nullptr);
    EXPECT_FALSE(sliders.IsDimmed());
    EXPECT_TRUE(noScreen.IsDimmed()) << "the screen brush has no hardness";
    EXPECT_EQ(kScreenBrushTool, fPanel->GetLastTool());
}

TEST_F(BrushPanel, ThePreviewRedrawsWhileASliderMovesAndTheTargetViewIsKept) {
    // The window is opened and its first events are run before the counter is attached, so the
    // opening draws are not counted.
    fWindow9850->Open();
    RunEvents();
    fPanel->SetModule(&Module());
    KView& preview = Sub<KView>(*fPanel, 'PRVW');
    auto* counter = new TDrawCounter;
    preview.AddDrawer(counter, 200, false);
    KView& size = Slider('SIZE');
    size.Focus(true, nullptr);
    // Without this the later focus check would prove nothing, since the slider might never have
    // had the focus.
    ASSERT_EQ(&size, fWindow9850->GetFocusedView());
    Slider('SIZE').SetFloatValue(1.0, false);
    const int before = counter->draws;
    // No events are run between this call and the check, so a higher count means the preview was
    // drawn inside DoEvent and not by a later update.
    fPanel->DoEvent(kPalettePreviewEvent, &size, nullptr);
    EXPECT_GT(counter->draws, before) << "drawn at once";
    // Drawing the preview in the middle of a slider's drag must not leave the window focused on
    // another view.
    EXPECT_EQ(&size, fWindow9850->GetFocusedView());
    ASSERT_NE(nullptr, Module().GetBrush());
    // The preview event also puts the brush into the module. A slider at 1.0 giving 25 is the soft
    // brush's scale, though this test has chosen no tool.
    EXPECT_FLOAT_EQ(25.0f, Module().GetBrush()->GetSize());
    DumpScreen("brush-panel.png");
}

TEST_F(BrushPanel, AToolChangePostsTheSettingsEventToThePanel) {
    fPanel->SetModule(&Module());
    EXPECT_TRUE(Kinds().IsColumnLayout());
    // Unlike SetSelectedTool followed by a direct DoEvent, ChooseTool has to get the event to the
    // panel by itself, and the brush is looked at after the queue has run.
    EXPECT_TRUE(Kinds().ChooseTool(kScreenBrushTool));
    RunEvents();
    ASSERT_NE(nullptr, Module().GetBrush());
    EXPECT_EQ('brsc', Module().GetBrush()->GetKind());
}

// The mapping panels ---------------------------------------------------------------------------------

class MappingPanels : public PaintPalette {
protected:
    MappingPanels() {
        // The shading window serves just as a place to put the mapping panels in; its own panel is
        // not used by these tests.
        fHolder = MakeWindow(kShadingPanelWindow);
        fList = new TPaintShapeList;
    }
    ~MappingPanels() override { fList->Release(); }

    template <class T>
    T& Panel(int16_t id) {
        // The tree is made inside the holder window. A failed cast is reported with EXPECT because
        // ASSERT cannot be used in a function that returns a value.
        KView* view = GetViewServer().MakeViewTree(nullptr, fHolder, id, {0, 0}, true);
        auto* panel = dynamic_cast<T*>(view);
        EXPECT_NE(nullptr, panel);
        return *panel;
    }
    bool On(KView& panel, OSType id) { return Sub<TIconToggle>(panel, id).IsOn(); }
    /// The faces that are on, as a string of the flags' bits.
    int16_t FacesOn(KView& panel) {
        // With 'YZ+ ' (4) and 'XZ- ' (8) on, the answer is 12. The custom face is left out, so the
        // result can be compared with a mapping direction.
        int16_t on = 0;
        for (const BoxFaceControl& face : kBoxFaceControls)
            if (face.flag != kFaceCustom && On(panel, face.id)) on = int16_t(on | face.flag);
        return on;
    }
    // The control gets the event with itself as the sender, so the panel can tell which icon was
    // chosen without a mouse click being played.
    static void Choose(KView& control) { control.HandleEvent(kIconChooseEvent, &control, nullptr); }

    KWindow* fHolder = nullptr;
    TPaintShapeList* fList = nullptr;
};

TEST_F(MappingPanels, TheBoxPanelShowsTheListsFacesAndModes) {
    auto& box = Panel<TBoxMappingView>(9842);
    struct Case {
        int16_t direction;
        OSType mode;
        int16_t facesOn;
        bool custom;
    };
    // Kind 1 is the box mapping, the one the box tool sets in the shading panel.
    fList->SetMappingKind(1);
    // The direction alone decides the mode: the full set of faces means box mode, and a single
    // face such as 8 means face mode with that face on and the custom controls shown.
    for (const Case& c : {Case{kAllBoxFaces, 'box ', kAllBoxFaces, false}, Case{8, 'face', 8, true}}) {
        fList->SetMappingDirection(c.direction);
        // The list is handed over again after each change, since the panel is expected to read the
        // direction at that moment.
        box.SetList(fList);
        EXPECT_EQ(c.mode, Sub<KGroupView>(box, 'BOXM').GetSelectedId()) << c.direction;
        EXPECT_EQ(c.mode == 'box ', box.IsBoxMode());
        EXPECT_EQ(c.facesOn, FacesOn(box)) << c.direction;
        EXPECT_EQ(c.custom, Sub<KView>(box, 'OTHR').IsShown()) << c.direction;
        EXPECT_EQ(c.custom, Sub<KView>(box, 'CUST').IsShown()) << c.direction;
    }
    // A quarter turn about Z: X goes to Y and Y to -X. It is not the identity, so a panel that
    // looked at the matrix alone would show the custom controls.
    Matrix3 turned;
    turned.SetXAxis({0, 1, 0});
    turned.SetYAxis({-1, 0, 0});
    fList->SetMappingMatrix(turned);
    fList->SetMappingDirection(kAllBoxFaces);
    box.SetList(fList);
    EXPECT_FALSE(Sub<KView>(box, 'CUST').IsShown()) << "hidden in box mode whatever the matrix";
}

TEST_F(MappingPanels, ChoosingBoxOrFaceSetsTheDirectionAndTheFaces) {
    auto& box = Panel<TBoxMappingView>(9842);
    fList->SetMappingKind(1);
    // The start is face mode, so that choosing 'box ' is a real change.
    fList->SetMappingDirection(8);
    box.SetList(fList);
    Choose(Sub<KView>(box, 'box '));
    EXPECT_EQ(kAllBoxFaces, fList->GetMappingDirection());
    EXPECT_EQ(kAllBoxFaces, FacesOn(box));
    // In box mode the face icons send the toggle event, because several faces can be on together.
    EXPECT_EQ(kIconToggleEvent, Sub<TIconToggle>(box, 'XY+ ').GetEventNumber());

    // Box mode: a face toggled off clears its bit.
    TIconToggle& top = Sub<TIconToggle>(box, 'XY+ ');
    // The event goes to the icon, not to the panel: the icon must change itself and the panel must
    // then bring the list into line.
    top.HandleEvent(kIconToggleEvent, &top, nullptr);
    EXPECT_FALSE(top.IsOn());
    // 'XY+ ' is bit 2; the other faces must stay as they were.
    EXPECT_EQ(kAllBoxFaces & ~2, fList->GetMappingDirection());

    Choose(Sub<KView>(box, 'face'));
    // Returning to face mode starts at 4 and does not bring back the 8 that the list had before
    // box mode.
    EXPECT_EQ(4, fList->GetMappingDirection());
    EXPECT_EQ(4, FacesOn(box)) << "only 'YZ+ '";
    // Face mode: choosing a face makes it the direction, alone.
    Choose(Sub<KView>(box, 'XZ- '));
    EXPECT_EQ(8, fList->GetMappingDirection());
    EXPECT_EQ(8, FacesOn(box));

    KCheckBox& noNormal = Sub<KCheckBox>(box, 'NONM');
    // The old value is read first and then reversed, so the check works whichever way the list
    // starts.
    const bool before = fList->GetMapn();
    noNormal.SetChecked(!before, false);
    box.DoEvent(kIconToggleEvent, &noNormal, nullptr);
    EXPECT_EQ(!before, fList->GetMapn());
}

// Two templates share one class and the same control ids, so the same steps are run on both.
TEST_F(MappingPanels, TheAxisPanelsShowAndSetTheDirection) {
    for (int16_t id : {int16_t(9843), int16_t(9844)}) {
        auto& panel = Panel<TMappingParamsView>(id);
        struct Case {
            int16_t direction;
            OSType chosen;
        };
        // The list is shared by the two passes and the first one leaves the turned matrix in it,
        // so the identity has to be put back before the second.
        fList->SetMappingMatrix(Matrix3{});
        // Directions 4 and 1 have icons of their own, while 64 falls to 'OTHR'. The last case
        // leaves the direction at 1, so the checks after the loop see the effect of the matrix
        // alone.
        for (const Case& c : {Case{4, 'Z   '}, Case{64, 'OTHR'}, Case{1, 'X   '}}) {
            fList->SetMappingDirection(c.direction);
            panel.SetList(fList);
            EXPECT_EQ(c.chosen, Sub<KGroupView>(panel, 'DIR ').GetSelectedId()) << id << " " << c.direction;
        }
        EXPECT_FALSE(Sub<KView>(panel, 'OTHR').IsShown()) << "the identity matrix";
        Matrix3 turned;
        turned.SetXAxis({0, 1, 0});
        turned.SetYAxis({-1, 0, 0});
        fList->SetMappingMatrix(turned);
        panel.SetList(fList);
        EXPECT_TRUE(Sub<KView>(panel, 'OTHR').IsShown());
        EXPECT_TRUE(Sub<KView>(panel, 'CUST').IsShown());
        Choose(Sub<KView>(panel, 'Y   '));
        EXPECT_EQ(2, fList->GetMappingDirection());
    }
}

TEST_F(MappingPanels, IconControlsToggleAndChoose) {
    auto* check = new TIconCheckBox;
    check->InitWith(fHolder, {0, 0}, {20, 20}, kSizeKeepCurrent, kSizeKeepCurrent, kRectRowIcon);
    // The highlight is checked together with the state, both after an event and after a direct
    // Toggle, because the two ways must keep them in step.
    check->HandleEvent(kIconToggleEvent, check, nullptr);
    EXPECT_TRUE(check->IsOn());
    EXPECT_TRUE(check->GetHilite());
    check->Toggle();
    EXPECT_FALSE(check->IsOn());
    EXPECT_FALSE(check->GetHilite());

    auto* radio = new TIconRadio;
    radio->InitWith(fHolder, {0, 30}, {20, 20}, kSizeKeepCurrent, kSizeKeepCurrent, kRectRowIcon);
    // The radio is not made from a template, so the step that follows creation is called by hand.
    radio->DoPostCreate(nullptr);
    EXPECT_EQ(kIconChooseEvent, radio->GetEventNumber());
    radio->HandleEvent(kIconChooseEvent, radio, nullptr);
    // A control that toggled would be off after the second event. A radio is turned off from
    // outside, by the off event sent below.
    radio->HandleEvent(kIconChooseEvent, radio, nullptr);
    EXPECT_TRUE(radio->IsOn()) << "choosing again keeps it on";
    radio->HandleEvent(kIconOffEvent, nullptr, nullptr);
    EXPECT_FALSE(radio->IsOn());
    radio->HandleEvent(kIconOnEvent, nullptr, nullptr);
    EXPECT_TRUE(radio->IsOn());
}

// The shading panel ----------------------------------------------------------------------------------

class ShadingPanel : public PaintPalette {
protected:
    // The panel gets its object and the module that takes its commands, but no list yet. Tests
    // fill the list first and then call ShowNodeList.
    ShadingPanel() {
        fPanelWindow = MakeWindow(kShadingPanelWindow);
        fPanel = dynamic_cast<TShadingInfoView*>(fPanelWindow->FindSubView('SHAD'));
        EXPECT_NE(nullptr, fPanel);
        fNode = std::make_unique<paint_view_test::PlaneObject>(10.0f);
        // UV space 0 runs from 0 to 2 in both directions; the bounds expected of a new shape are
        // worked out from this.
        fNode->SetSpace({0, {0, 0}, {2, 2}, 0, 0});
        fList = new TPaintShapeList;
        // Kind 3 is the spherical mapping, so the panel starts with the spherical controls in its
        // host view.
        fList->SetMappingKind(3);
        fPanel->SetProviders(fNode.get(), nullptr);
        fPanel->SetCommandContext(&Module());
    }
    ~ShadingPanel() override {
        // Commands kept for undo hold shapes of the list, so they are freed before the fixture
        // gives up its references to the lists.
        Handler().FreeUndoList();
        fList->Release();
        if (fMasterList) fMasterList->Release();
    }

    /// A shape of `kind` at (0.25, 0.25)-(0.75, 0.75) on top of the list (the list holds it).
    TPaintShapeBase* AddShape(OSType kind) {
        // Kinds other than 'sovl' and 'sply' give a rectangle.
        TPaintShapeBase* shape = kind == 'sovl'   ? static_cast<TPaintShapeBase*>(new TOvalPaintShape)
                                 : kind == 'sply' ? static_cast<TPaintShapeBase*>(new TPolygonPaintShape)
                                                  : static_cast<TPaintShapeBase*>(new TRectPaintShape);
        shape->SetBounds(0.25f, 0.25f, 0.75f, 0.75f, false);
        // The newest shape is number 1 and the others move down: after 'srct' and then 'sovl', the
        // rectangle is shape 2.
        fList->AddShape(shape);
        return shape;
    }
    void ShowNodeList() {
        // The lists must be set before one is chosen, since SelectList throws when the chosen list
        // is missing.
        fPanel->SetLists(fList, fMasterList);
        fPanel->SelectList(kNodeListChoice);
    }
    TShShapeListView& Rows() { return Sub<TShShapeListView>(*fPanel, 'LIST'); }
    KPopupView& Kind() { return Sub<KPopupView>(*fPanel, 'SHAP'); }
    bool Enabled(OSType id) { return !Sub<KView>(*fPanel, id).IsDimmed(); }
    // Setting a value does not tell the panel by itself; tests follow it with event 1500, after
    // which Apply has something to take.
    void Field(OSType id, float value) { Sub<TFixedNumberText>(*fPanel, id).SetValue(value, false); }

    KWindow* fPanelWindow = nullptr;
    TShadingInfoView* fPanel = nullptr;
    std::unique_ptr<paint_view_test::PlaneObject> fNode;
    TPaintShapeList* fList = nullptr;
    TPaintShapeList* fMasterList = nullptr;
};

TEST_F(ShadingPanel, ANewShapeTakesTheMiddleOfTheUVSpaceAndTheNewShapeShader) {
    ShowNodeList();
    fPanel->NewShape();
    ASSERT_EQ(1, fList->CountShapes());
    TPaintShapeBase* shape = fList->GetShape(1);
    const UVRect bounds = shape->GetBounds();
    // The shape is set in by a quarter of the space on each side: 0 + 2 / 4 = 0.5 and 2 - 2 / 4 =
    // 1.5.
    EXPECT_FLOAT_EQ(0.5f, bounds.top);
    EXPECT_FLOAT_EQ(0.5f, bounds.left);
    EXPECT_FLOAT_EQ(1.5f, bounds.bottom);
    EXPECT_FLOAT_EQ(1.5f, bounds.right);
    ASSERT_NE(nullptr, shape->GetShader());
    // The shaders are compared by content, so the shape may have a copy.
    EXPECT_TRUE(shape->GetShader()->IsEqual(GetNewShapeShader()));
    EXPECT_EQ(1, Rows().GetSelectedRow());
    EXPECT_EQ(shape, fPanel->GetCurrentShape());
    // Item 1 of the popup is the rectangle, 2 the oval and 3 the polygon.
    EXPECT_EQ(1, Kind().GetCurrentItem());
    EXPECT_TRUE(Enabled('ELEM'));

    // A second one goes on top and becomes row 1.
    fPanel->NewShape();
    EXPECT_EQ(2, fList->CountShapes());
    EXPECT_EQ(fList->GetShape(1), fPanel->GetCurrentShape());
}

TEST_F(ShadingPanel, AKindChangeThatDropsTheOutlineAsksAndARefusalLeavesEverything) {
    TPaintShapeBase* oval = AddShape('sovl');
    ShowNodeList();
    fPanel->SetCurrentShape(oval);
    Kind().SetCurrentItem(3, false);
    fPanel->DoEvent(1500, nullptr, nullptr);
    EXPECT_TRUE(Enabled('APLY'));
    int alerts = 0;
    // Apply does not return until the alert is answered, so the answer has to be waiting
    // beforehand.
    AnswerNextAlert(kCancelItem, alerts, fPanelWindow);
    fPanel->Apply();
    EXPECT_EQ(1, alerts);
    // A refusal must leave the very same shape object in the list, not an equal one.
    EXPECT_EQ(oval, fList->GetShape(1));
    EXPECT_EQ(oval, fPanel->GetCurrentShape());
    EXPECT_EQ(2, Kind().GetCurrentItem()) << "back to the oval's item";
    EXPECT_TRUE(Enabled('APLY'));

    // Accepted, the oval becomes a polygon with the corners of its bounds in its place.
    AnswerNextAlert(kOKItem, alerts, fPanelWindow);
    // The refusal put the popup back to the oval, so the polygon has to be chosen again.
    Kind().SetCurrentItem(3, false);
    fPanel->Apply();
    EXPECT_EQ(2, alerts);
    // The new kind is a new object, so the shape is fetched from the list again and `oval` is not
    // used any more.
    TPaintShapeBase* polygon = fList->GetShape(1);
    EXPECT_EQ('sply', polygon->GetTokenKey());
    EXPECT_EQ(polygon, fPanel->GetCurrentShape());
    EXPECT_EQ(1, fList->CountShapes());

    // A polygon into a rectangle asks nothing.
    Kind().SetCurrentItem(1, false);
    fPanel->Apply();
    // No answer is queued for this Apply, and the count staying at 2 shows that no alert was
    // answered.
    EXPECT_EQ(2, alerts);
    EXPECT_EQ('srct', fList->GetShape(1)->GetTokenKey());
}

TEST_F(ShadingPanel, ApplyTakesTheBoxOpacityAndAngle) {
    TPaintShapeBase* shape = AddShape('srct');
    ShowNodeList();
    fPanel->SetCurrentShape(shape);
    // The fields give a corner and a size while the shape keeps edges: right is 0.1 + 0.3 = 0.4
    // and bottom is 0.2 + 0.4 = 0.6.
    Field('H   ', 0.1f);
    Field('V   ', 0.2f);
    Field('WDTH', 0.3f);
    Field('HGTH', 0.4f);
    Field('OPAC', 0.5f);
    Field('ANGL', 90);
    fPanel->DoEvent(1500, nullptr, nullptr);
    fPanel->Apply();
    const UVRect bounds = shape->GetBounds();
    EXPECT_NEAR(0.2f, bounds.top, 1e-4);
    EXPECT_NEAR(0.1f, bounds.left, 1e-4);
    EXPECT_NEAR(0.6f, bounds.bottom, 1e-4);
    EXPECT_NEAR(0.4f, bounds.right, 1e-4);
    EXPECT_NEAR(0.5f, shape->GetOpacity(), 1e-4);
    const TDrawTransform* transform = shape->GetTransform();
    ASSERT_NE(nullptr, transform);
    // For 90 degrees the cosine is 0 and the sine 1, so the matrix is a = 0, b = 1, c = -1, d = 0.
    EXPECT_NEAR(0, transform->a, 1e-5);
    EXPECT_NEAR(1, transform->b, 1e-5);
    EXPECT_NEAR(-1, transform->c, 1e-5);
    EXPECT_NEAR(0, transform->d, 1e-5);
    EXPECT_FALSE(Enabled('APLY'));
    EXPECT_FALSE(fPanel->IsModified());

    // Shown again, the fields read the same.
    fPanel->SetCurrentShape(nullptr);
    fPanel->SetCurrentShape(shape);
    EXPECT_NEAR(90, Sub<TFixedNumberText>(*fPanel, 'ANGL').GetValue(), 1e-3);
    EXPECT_NEAR(0.3f, Sub<TFixedNumberText>(*fPanel, 'WDTH').GetValue(), 1e-3);
}

TEST_F(ShadingPanel, TheRangeLabelsShowTheUVSpaceWithTheSeparator) {
    // The fixture's space of 2 is narrowed to 1 before the panel reads it, which gives positions
    // from -1 to 1 and sizes from 0 to 1.
    fNode->SetSpace({0, {0, 0}, {1, 1}, 0, 0});
    TPaintShapeBase* shape = AddShape('srct');
    shape->SetUVSpace(0);
    ShowNodeList();
    fPanel->SetCurrentShape(shape);
    TString255 separator;
    // The separator is read from the program's own texts, so the test does not depend on its
    // wording.
    GetIndexedString(separator, kPaletteRangeTexts, 1);
    const std::string to = separator.GetText();
    EXPECT_EQ("-1.00" + to + "1.00", Text(fPanel->FindSubView('LH  ')));
    EXPECT_EQ("-1.00" + to + "1.00", Text(fPanel->FindSubView('LV  ')));
    EXPECT_EQ("0.00" + to + "1.00", Text(fPanel->FindSubView('LWD ')));
    EXPECT_EQ("0.00" + to + "1.00", Text(fPanel->FindSubView('LHG ')));
    // The fields' limits: a value past the margin is held at the end of the range.
    Field('WDTH', 3.0f);
    EXPECT_NEAR(1.0f, Sub<TFixedNumberText>(*fPanel, 'WDTH').GetValue(), 1e-3);
    // The window is opened for the screen dump; the checks above do not need it.
    fPanelWindow->Open();
    RunEvents();
    DumpScreen("shading-panel.png");
}

TEST_F(ShadingPanel, DeleteReleasesTheListsReferenceAndAnUndoCommandKeepsItsOwn) {
    AddShape('srct');
    // Taken while the rectangle is the one shape, so the pointer stays with it when the oval
    // pushes it down to row 2.
    TPaintShapeBase* lower = fList->GetShape(1);
    AddShape('sovl');
    ShowNodeList();
    // Row 2 forward: command 9891 posted with the shape, the selection follows it up.
    Rows().SelectRow(2);
    fPanel->SetCurrentShape(lower);
    fPanel->MoveShape(TShadingInfoView::Direction::Forward);
    // The row moves at once, before the queue is run. The order in the list is checked after
    // RunEvents, when the posted command has been performed.
    EXPECT_EQ(1, Rows().GetSelectedRow());
    RunEvents();
    ASSERT_EQ(1, Handler().CountCommands());
    EXPECT_EQ(kShapeForwardCommand, Handler().GetLastCommand()->GetCommandNumber());
    EXPECT_EQ(lower, fList->GetShape(1));

    // Counted after the forward command has taken its reference, so the drop of one below is due
    // to the deletion alone.
    const ULONG held = RefCount(lower);
    fPanel->DeleteShape();
    EXPECT_EQ(held - 1, RefCount(lower)) << "the list's reference went";
    EXPECT_FALSE(fList->ContainsShape(lower));
    // The oval that is left moves up to row 1 and becomes current, so there is still something to
    // delete.
    EXPECT_EQ(1, Rows().GetSelectedRow());
    EXPECT_EQ(fList->GetShape(1), fPanel->GetCurrentShape());
    EXPECT_TRUE(Enabled('DEL '));
    // The forward command still holds the deleted shape: undoing it finds it alive.
    EXPECT_NE(nullptr, Handler().UndoRedo(101));

    // Undoing may have changed the list, so a current shape is chosen afresh. Each deletion passes
    // the selection to a remaining shape, and the loop ends when none is left.
    fPanel->SetCurrentShape(fList->GetShape(1));
    while (fPanel->GetCurrentShape()) fPanel->DeleteShape();
    EXPECT_EQ(0, fList->CountShapes());
    EXPECT_EQ(nullptr, fPanel->GetCurrentShape());
    EXPECT_FALSE(Enabled('DEL '));
    EXPECT_FALSE(Enabled('ELEM'));
}

TEST_F(ShadingPanel, BackPostsTheBackwardCommandAndMovesTheRowDown) {
    AddShape('srct');
    TPaintShapeBase* top = AddShape('sovl');
    ShowNodeList();
    Rows().SelectRow(1);
    fPanel->SetCurrentShape(top);
    // The shape is already on top, so it can go back but not forward. With two shapes, one step
    // down reverses both buttons.
    EXPECT_FALSE(Enabled('FWD '));
    EXPECT_TRUE(Enabled('BACK'));
    fPanel->MoveShape(TShadingInfoView::Direction::Back);
    EXPECT_EQ(2, Rows().GetSelectedRow());
    RunEvents();
    ASSERT_EQ(1, Handler().CountCommands());
    EXPECT_EQ(kShapeBackwardCommand, Handler().GetLastCommand()->GetCommandNumber());
    EXPECT_EQ(top, fList->GetShape(2));
    EXPECT_TRUE(Enabled('FWD '));
    EXPECT_FALSE(Enabled('BACK'));
}

TEST_F(ShadingPanel, ChoosingTheObjectsOwnListWithoutOneShowsAlert9851AndKeepsTheMaster) {
    fMasterList = new TPaintShapeList;
    // The object has no list of its own, which is the case under test; the master list is chosen
    // first so there is something to return to.
    fPanel->SetLists(nullptr, fMasterList);
    fPanel->SelectList(kMasterListChoice);
    KPopupView& layers = Sub<KPopupView>(*fPanel, 'LAYR');
    layers.SetCurrentItem(1, false);
    int alerts = 0;
    AnswerNextAlert(kOKItem, alerts, fPanelWindow);
    // The popup is passed as the sender, as it would be after a choice by the user.
    fPanel->DoEvent(11, &layers, nullptr);
    EXPECT_EQ(1, alerts);
    // The popup was moved to item 1 by hand, so the panel has to set it back to 2 to agree with
    // the list it still shows.
    EXPECT_EQ(2, layers.GetCurrentItem());
    EXPECT_EQ(fMasterList, fPanel->GetList());
    EXPECT_EQ(kMasterListChoice, fPanel->GetListChoice());
    // The master's list has no mapping kind yet: its panel is the empty one.
    EXPECT_NE(nullptr, Sub<KView>(*fPanel, 'HOST').FindSubView('EDIT'));
    EXPECT_EQ(kSphericalMappingTool, Sub<TToolbarView>(*fPanel, 'KIND').GetSelectedTool());
    // Asked for through the popup, the missing list gives an alert; asked for directly, it throws.
    EXPECT_THROW(fPanel->SelectList(kNodeListChoice), TFailure);
}

TEST_F(ShadingPanel, AMappingKindToolSetsTheListsKindAndShowsItsPanel) {
    ShowNodeList();
    KView& host = Sub<KView>(*fPanel, 'HOST');
    EXPECT_NE(nullptr, dynamic_cast<TSphericalMappingView*>(host.FindSubView('EDIT')));
    auto& kinds = Sub<TShMappingKindView>(*fPanel, 'KIND');
    EXPECT_EQ(kSphericalMappingTool, kinds.GetSelectedTool());
    // While the object's own UV is marked unavailable its tool must be refused. AskToolChange puts
    // the question without choosing the tool.
    kinds.SetOwnUVUnavailable(true);
    EXPECT_FALSE(kinds.AskToolChange(kOwnUVTool));
    kinds.SetOwnUVUnavailable(false);
    EXPECT_TRUE(kinds.ChooseTool(kBoxMappingTool));
    RunEvents();
    EXPECT_EQ(1, fList->GetMappingKind());
    // The host keeps one panel under the id 'EDIT', so the same search now finds the box panel in
    // place of the spherical one.
    EXPECT_NE(nullptr, dynamic_cast<TBoxMappingView*>(host.FindSubView('EDIT')));
    EXPECT_EQ(nullptr, host.FindSubView('DIR ')) << "the old panel went";
    fPanelWindow->Open();
    RunEvents();
    DumpScreen("box-panel.png");
}

TEST_F(ShadingPanel, ADoubleClickOnAShaderPictureShowsAlert9865AndAClickChoosesTheRow) {
    AddShape('srct');
    TPaintShapeBase* top = AddShape('sovl');
    ShowNodeList();
    // The skip setting is shared and outlives a panel, so it is cleared here to make sure the
    // alert is shown.
    TShadingInfoView::PictureAlertSkip() = 0;
    KEvent click(nullptr);
    click.fClickCount = 2;
    int alerts = 0;
    AnswerNextAlert(kOKItem, alerts, fPanelWindow);
    // Points are given as (v, h), so this one is 40 down and 10 inside the shader picture.
    Rows().DoMouseDown({40, kShaderPictureLeft + 10}, click, nullptr);
    EXPECT_EQ(1, alerts);
    EXPECT_EQ(1, Rows().GetSelectedRow()) << "a double click on the picture selects nothing";
    // A single click on row 2 makes its shape current.
    click.fClickCount = 1;
    // One row height plus 10 falls inside the second row, where the rectangle is, as the oval was
    // added last.
    Rows().DoMouseDown({kShapeRowHeight + 10, 20}, click, nullptr);
    EXPECT_EQ(2, Rows().GetSelectedRow());
    EXPECT_EQ(fList->GetShape(2), fPanel->GetCurrentShape());
    EXPECT_NE(top, fPanel->GetCurrentShape());
}

TEST_F(ShadingPanel, RemoveBaseTakesTheNodeListsBaseShaderAway) {
    // The base shader is set before the list is shown, so the remove button has something to act
    // on.
    fList->SetBaseShader(GetNewShapeShader());
    ShowNodeList();
    fPanel->UpdateButtons();
    KView& remove = Sub<KView>(*fPanel, 'PRIM');
    EXPECT_TRUE(Enabled('PRIM'));
    fPanel->DoEvent(3, &remove, nullptr);
    // The base shape goes together with its shader, and the button is dimmed as nothing is left to
    // remove.
    EXPECT_EQ(nullptr, fList->GetBaseShape());
    EXPECT_FALSE(Enabled('PRIM'));
}

// The buffered drawer --------------------------------------------------------------------------------

TEST_F(PaintPalette, TheBufferedDrawerUsesTheInvertedGreyRampAndDrawsAsTheViewDoes) {
    BufferedDrawAdorner adorner;
    adorner.MakeBuffer({60, 30});
    // The platform's table keeps 8 bits of each 16-bit entry.
    for (int16_t i = 0; i < 256; ++i) {
        RGBColor16 color;
        adorner.GetPixMap()->GetColorEntry(color, i);
        // The ramp runs downwards: entry 0 is white (255 after the shift), entry 127 is 0x80 and
        // entry 255 is black.
        ASSERT_EQ((65535 - 257 * i) >> 8, color.red >> 8) << i;
        ASSERT_EQ(color.red, color.blue) << i;
    }

    // The same bands drawn directly and through the drawer show the same pixels.
    KWindow* window = MakeWindow(kShadingPanelWindow);
    // The window's own panel is hidden so that it does not paint over the bands.
    window->FindSubView('SHAD')->SetShown(false, false);
    auto* direct = new TGreyBands;
    // Sizes are (height, width), so the view is 60 wide and 30 high. It ends at 40 down and the
    // second view begins at 50, so neither draws into the other.
    direct->InitView(nullptr, window, {10, 10}, {30, 60}, kSizeKeepCurrent, kSizeKeepCurrent);
    auto* buffered = new TGreyBands;
    buffered->InitView(nullptr, window, {50, 10}, {30, 60}, kSizeKeepCurrent, kSizeKeepCurrent);
    auto* drawer = new BufferedDrawAdorner;
    drawer->MakeBuffer({60, 30});
    buffered->AddDrawer(drawer, 64, false);
    // Only the buffered drawer draws the view.
    buffered->RemoveDrawer(GetStandardDrawer(StandardDrawer::Main), false);
    window->Open();
    RunEvents();
    direct->DrawNow();
    buffered->DrawNow();
    harness::RunUntilIdle();
    // Shows that the drawer has really drawn this view, so the equal pixels below say something
    // about the buffer.
    EXPECT_EQ(buffered, drawer->GetLastView());
    auto capture = [&](KView& view) {
        // The view is focused before its corner is turned into a point of the port and then of the
        // screen, where the capture is taken.
        view.Focus(true, nullptr);
        Point16 corner = view.ViewToPortPoint({0, 0});
        window->GetWindowPeer()->LocalToGlobal(corner);
        return harness::CaptureScreen({corner.h, corner.v, corner.h + 60, corner.v + 30});
    };
    const harness::Image a = capture(*direct), b = capture(*buffered);
    ASSERT_EQ(a.pixels.size(), b.pixels.size());
    EXPECT_EQ(a.pixels, b.pixels);
    // Column 5 lies in the first band (0 to 19) and column 55 in the last (40 to 59). Two blank
    // captures would be equal as well, and these fixed colours rule that out.
    EXPECT_EQ(0x000000u, b.At(5, 5));
    EXPECT_EQ(0xFFFFFFu, b.At(55, 5));
}

} // namespace PaintPaletteViewsTestFile
