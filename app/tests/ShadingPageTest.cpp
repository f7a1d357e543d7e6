// Tests of the shading page of the properties palette with its mapping page, both made from the
// program's templates in the palette's window: the primer buttons, the list of shape elements
// (refill in place, kind changes, ranges), applying to objects and masters, dragging shapes and
// dropping shaders, and the preview threads that share one rendering slot.
#include "app/ShadingPage.h"

#include "app/MappingPage.h"
#include "app/ShaderEditorAccess.h"
#include "app/TPropertiesPalette.h"
#include "app/tests/SceneApplicationSupport.h"
#include "controls/KButton.h"
#include "controls/KDragTracker.h"
#include "controls/KPopupView.h"
#include "controls/KScrollView.h"
#include "controls/KStaticText.h"
#include "controls/TFixedNumberText.h"
#include "extension_views/tests/DragScreenSupport.h"
#include "foundation/CoThreads.h"
#include "foundation/TPointerList.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TokenStreams.h"
#include "paint/shapes/InitPaint.h"
#include "paint/shapes/TPaintShape.h"
#include "paint/shapes/TPaintShapeList.h"
#include "platform/win32/KWinEvent.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "scene/TGroupNode.h"
#include "scene/TPrimitive.h"
#include "scene/TSelection.h"
#include "scene/tests/NodeTestSupport.h"
#include "shading/ShaderComponents.h"
#include "shading/TShaderNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace ShadingPageTestFile {

namespace {

// A master without geometry: tessellation leaves the mesh record as it was, so nodes and masters
// can carry shading elements here without a real primitive behind them.
class TPlainPrimitive final : public TPrimitive {
public:
    OSType GetTokenKey() override { return 'plpr'; }
    void TessellateAtTolerance(float, MeshRecord&) override {}
};

/// A shader editor that records what the shell asks of it.
class TTestShaderEditor final : public ModuleBase, public ShaderEditorFace {
public:
    // The module number comes from the document manager, so an application with its manager has to
    // be up before an editor is made.
    TTestShaderEditor() : ModuleBase(GetDocumentManager()->NewModuleNumber(true)) {}
    void AttachObject(TSceneNode*) override {}
    void InstallViews(KView*) override {}
    void FollowShader(ModuleBase*) override { ++followed; }
    // The kind is read during the call and stored by value, since no reference to the shader is
    // taken here. Afterwards a test may compare the recorded pointer but should read the kind from
    // previewedKind, not through the pointer.
    void SetPreviewObject(ModuleBase*, TShaderNode* shader, TSceneNode* object) override {
        previewed = shader;
        previewedKind = shader ? shader->GetKind() : 0;
        previewObject = object;
    }
    int followed = 0;
    TShaderNode* previewed = nullptr;
    OSType previewedKind = 0;
    TSceneNode* previewObject = nullptr;
};

/// A drag source that offers one shader; a copy hands over a reference, as the program's
/// 'shdr' sources do.
class TShaderSource final : public KDragSource {
public:
    // The pointer is borrowed: the source takes no reference of its own, so whoever makes it has
    // to keep the shader alive for as long as the source is in use.
    explicit TShaderSource(TShaderNode* shader) : fShader(shader) { AddFlavor(kShadingShaderFlavor); }
    // Only a copy adds a reference, which then belongs to the receiver of the data. With any other
    // action the caller gets the bare pointer and must not release it.
    void* GetData(OSType, int32_t action) override {
        if (action == kDropCopy) fShader->AddRef();
        return fShader;
    }
    KView* GetSourceView() override { return nullptr; }

private:
    TShaderNode* fShader;
};

/// A shader whose preview takes several turns of the cooperative threads and records how many
/// previews render at once and which preview holds the slot meanwhile.
struct PreviewLog {
    int running = 0, mostAtOnce = 0, finished = 0, slotMismatches = 0;
};
// All slow shaders write to this one log, whichever thread draws them. The constructor of
// ShadingPagePreviews clears it, so counts do not run over from one test to the next.
PreviewLog gPreviewLog;

class TSlowPreviewShader final : public TShaderNode {
public:
    explicit TSlowPreviewShader(int turns = 3) : TShaderNode('tslo', 1, 0), fTurns(turns) {}
    // The running count goes up before the first yield and comes down after the last one. Two
    // previews that overlapped at any turn would therefore push mostAtOnce to 2, even if both
    // finished properly later.
    void DrawPreview(const Rect16&, TPreviewRenderService*, KPort*, bool) override {
        ++gPreviewLog.running;
        gPreviewLog.mostAtOnce = std::max(gPreviewLog.mostAtOnce, gPreviewLog.running);
        // The holder is taken once, before the first yield, and compared again on every turn. An
        // empty slot counts as a mismatch too, so a preview drawn without holding the slot is
        // recorded even if nobody else takes it.
        TShadingPagePreview* holder = TShadingPagePreview::GetRenderingPreview();
        // Each turn is a point where another preview could get in between. With three turns a
        // preview gives way three times before it finishes, and with a large number it is still
        // drawing when a test stops it.
        for (int i = 0; i < fTurns; ++i) {
            if (TShadingPagePreview::GetRenderingPreview() != holder || !holder) ++gPreviewLog.slotMismatches;
            // Back to the program thread for a turn (the test clock stands still).
            GetCoThreadManager()->RunNext(nullptr);
            GetCoThreadManager()->CurrentWorkThread()->Block();
        }
        // A preview whose thread is taken away inside the loop does not get here: it leaves
        // running raised and adds nothing to finished. Tests that stop threads should not rely on
        // these two counts.
        --gPreviewLog.running;
        ++gPreviewLog.finished;
    }

protected:
    // The number of turns goes along to the new shader, so a clone takes as long to draw as the
    // shader it came from.
    TShaderNode* NewSameKind() override { return new TSlowPreviewShader(fTurns); }

private:
    int fTurns;
};

/// A shader whose preview is a flat swatch of one colour (16-bit channels), drawn at once.
class TSwatchShader final : public TShaderNode {
public:
    TSwatchShader(uint16_t red, uint16_t green, uint16_t blue)
        : TShaderNode('tswa', 1, 0), fRed(red), fGreen(green), fBlue(blue) {}
    // With no port there is nothing to fill and the call does nothing. It never yields, so a
    // swatch is complete when the call returns.
    void DrawPreview(const Rect16& rect, TPreviewRenderService*, KPort* port, bool) override {
        if (port) port->FillRectRGB(rect, fRed, fGreen, fBlue);
    }

protected:
    TShaderNode* NewSameKind() override { return new TSwatchShader(fRed, fGreen, fBlue); }

private:
    uint16_t fRed, fGreen, fBlue;
};

std::string Text(KStaticText* text) {
    TString255 shown;
    text->GetText(shown);
    return shown.GetText();
}

// Writes the element through a token stream and returns the result as a string. Two states of an
// element can then be compared with one equality test, which notices a change in anything the
// element writes.
std::string Stored(TShadingElement* element) {
    return Written([&](TStream& stream) { element->WriteBlock(stream, 'sh  '); });
}

// Both pages come from the page cache and sit in one holder view inside the palette window. The
// fixture keeps plain pointers to the pages, while the nodes, masters and shaders made through its
// helpers are freed by its destructor.
class ShadingPage : public app_test::SceneApplicationWindows {
protected:
    // The components, the paint shapes and the two pages are registered before the cache is made,
    // and the pages are asked for by number only after that. The checks here do not stop the test,
    // because a fatal googletest assertion cannot be used in a constructor; the tests therefore
    // begin by asserting that fPage exists.
    ShadingPage() : SceneApplicationWindows({'test'}) {
        RegisterShaderComponents(*GetComponentRegistry());
        InitPaint();
        RegisterMappingPage();
        RegisterShadingPage();
        MakePropertyPageCache();
        fPalette = fManager->MakeFloatingWindow(kPropertiesPaletteCommand);
        EXPECT_NE(nullptr, fPalette);
        fHolder = new KView;
        // Sizes and points are written vertical first, so the holder is 260 high and 220 wide.
        fHolder->InitView(nullptr, fPalette, {0, 0}, {260, 220}, kSizeKeepCurrent, kSizeKeepCurrent);
        fMapping = dynamic_cast<TMappingModePage*>(GetPropertyPage(8620));
        fPage = dynamic_cast<TShadingPage*>(GetPropertyPage(8621));
        EXPECT_NE(nullptr, fMapping);
        EXPECT_NE(nullptr, fPage);
        if (fMapping) fHolder->AddSubView(fMapping);
        if (fPage) fHolder->AddSubView(fPage);
    }
    ~ShadingPage() override {
        // The pages go first, while the objects, masters and shaders they were loaded from still
        // exist. Nodes follow before the masters they point to, then the shaders, and the paint
        // system is shut down last.
        FreePropertyPageCache();
        for (TSceneNode* node : fNodes) node->Dispose(nullptr);
        for (TMaster* master : fMasters) master->Release();
        for (TShaderNode* shader : fShaders) shader->Release();
        DisposePaint();
    }

    // The creation reference stays in fShaders until the destructor releases it. A test can hand
    // the shader to a view or a shape and must not release it itself.
    TShaderNode* NewSwatch(uint16_t red, uint16_t green, uint16_t blue) {
        auto* shader = new TSwatchShader(red, green, blue);
        fShaders.push_back(shader);
        return shader;
    }
    TShaderNode* NewShader() {
        TShaderNode* shader = NewShaderNode('sclr');
        fShaders.push_back(shader);
        return shader;
    }
    /// A shading element with a primer (or none) and `shapes` rectangles (index -1, box
    /// (0.25, 0.125)-(0.75, 0.5)); the caller holds its reference.
    TPaintShapeList* NewElement(bool primer, int shapes) {
        auto* list = new TPaintShapeList;
        list->SetMappingKind(1);
        if (primer) list->SetBaseShader(NewShader());
        for (int i = 0; i < shapes; ++i) {
            auto* shape = new TRectPaintShape;
            // The order is top, left, bottom, right. The horizontal position is therefore 0.25 and
            // the width 0.75 - 0.25 = 0.5, the values the element's fields are checked against.
            shape->SetBoundsRect({0.125f, 0.25f, 0.5f, 0.75f});
            shape->SetUVSpace(-1);
            shape->SetShader(NewShader());
            shape->SetOpacity(0.5f);
            shape->SetIsEx(true);
            // The shape is handed over with its creation reference and is not released here,
            // unlike the shaders, which the fixture also keeps in fShaders.
            list->AddShape(shape);
        }
        return list;
    }
    // Every object gets a master of its own, so shading applied to one object's master cannot show
    // up on another object of the same test.
    node_test::BoxObject* NewObject(bool primer, int shapes) {
        auto* master = new TPlainPrimitive;
        fMasters.push_back(master);
        auto* node = new node_test::BoxObject;
        node->SetMaster(master);
        fNodes.push_back(node);
        TPaintShapeList* list = NewElement(primer, shapes);
        node->SetShading(list);
        // The node holds its own reference by now, so giving up the local one leaves the node's
        // element alive.
        list->Release();
        return node;
    }
    TMaster* NewMaster(bool primer, int shapes) {
        auto* master = new TPlainPrimitive;
        fMasters.push_back(master);
        TPaintShapeList* list = NewElement(primer, shapes);
        master->SetShading(list);
        list->Release();
        return master;
    }
    KControl* Button(OSType id) { return dynamic_cast<KControl*>(fPage->FindSubView(id)); }
    // Delivers the button's event straight to the button, without the mouse. Whether the button is
    // dimmed is not looked at, so a test that cares has to check that separately.
    void Press(OSType id) { Button(id)->HandleEvent(kShadingButtonEvent, Button(id), nullptr); }
    TPaintShapeListView* List() { return fPage->GetList(); }
    /// The user chooses kind item `item` of element `index`; an alert that comes is answered with
    /// `answer`. Whether it came.
    bool ChooseKind(int32_t index, int32_t item, OSType answer) {
        KApplication& application = Application();
        bool asked = false;
        application.PostEvent(new window_test::TTestEvent([&application, answer, &asked] {
            if (KWindow* dialog = application.GetFrontModalWindow()) {
                asked = true;
                dialog->DismissDialog(answer, false);
            }
        }));
        auto* popup = dynamic_cast<KPopupView*>(List()->GetElementAt(index)->FindSubView('SHAP'));
        popup->SetCurrentItem(item, false);
        List()->GetElementAt(index)->DoEvent(kPopupMessage, popup, nullptr);
        application.ProcessQueuedEvents();
        return asked;
    }
    // Replaces the selection instead of adding to it: everything is deselected first. Indices
    // count from 1, and each must name an existing element, since the view is used without a
    // check.
    void Select(std::initializer_list<int32_t> indices) {
        List()->DeselectAll();
        for (int32_t index : indices)
            static_cast<KSelectableCollapsibleView*>(List()->GetViewAt(index))->SetSelected(true);
    }

    KWindow* fPalette = nullptr;
    KView* fHolder = nullptr;
    TMappingModePage* fMapping = nullptr;
    TShadingPage* fPage = nullptr;
    // Each entry in these three lists stands for one object the destructor has to let go of: nodes
    // by Dispose, masters and shaders by Release. An object that is released elsewhere must not be
    // listed.
    std::vector<TSceneNode*> fNodes;
    std::vector<TMaster*> fMasters;
    std::vector<TShaderNode*> fShaders;
};

} // namespace

// Adding is possible only without a primer and editing only with one, whatever was loaded.
// Removing needs a primer too, but is also refused for a master: in the second case the primer is
// there and the button is dimmed all the same.
TEST_F(ShadingPage, ThePrimerButtonsFollowThePrimerAndWhereThePageWasLoadedFrom) {
    ASSERT_NE(nullptr, fPage);
    struct Case {
        bool master, primer;
        bool addDimmed, removeDimmed, editDimmed;
    };
    const Case cases[] = {{false, true, true, false, false},
                          {true, true, true, true, false},
                          {false, false, false, true, true},
                          {true, false, false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.master << c.primer);
        if (c.master)
            fPage->LoadMaster(NewMaster(c.primer, 0));
        else
            fPage->Load(NewObject(c.primer, 0));
        EXPECT_EQ(c.addDimmed, Button('ADDP')->IsDimmed());
        EXPECT_EQ(c.removeDimmed, Button('REMP')->IsDimmed());
        EXPECT_EQ(c.editDimmed, Button('EDIT')->IsDimmed());
        // The pointers must be equal, not just the contents: both pages edit one and the same
        // copy, so a change made on one is there when the other applies.
        EXPECT_EQ(fPage->GetCopy(), fMapping->GetShading()) << "the mapping page's copy";
    }
}

TEST_F(ShadingPage, AddingAPrimerGivesTheCopyAClonedDefaultShaderAndRemovingItTakesItAway) {
    ASSERT_NE(nullptr, fPage);
    ASSERT_NE(nullptr, GetDefaultPaintShader());
    fPage->Load(NewObject(false, 0));
    Press('ADDP');
    TShaderNode* primer = fPage->GetCopy()->GetBaseShader();
    ASSERT_NE(nullptr, primer);
    EXPECT_NE(GetDefaultPaintShader(), primer) << "a clone";
    EXPECT_EQ(GetDefaultPaintShader()->GetKind(), primer->GetKind());
    EXPECT_EQ(primer, fPage->GetPrimerPreview()->GetShader());
    EXPECT_TRUE(fPage->IsChanged());
    EXPECT_FALSE(Button('REMP')->IsDimmed());

    // The mark left by adding is cleared first. Otherwise the check after the removal would pass
    // even if removing did not mark the page as changed.
    fPage->SetChanged(false);
    Press('REMP');
    EXPECT_EQ(nullptr, fPage->GetCopy()->GetBaseShader());
    EXPECT_EQ(nullptr, fPage->GetPrimerPreview()->GetShader());
    EXPECT_TRUE(fPage->IsChanged());
    EXPECT_FALSE(Button('ADDP')->IsDimmed());
}

// Comparing the view pointers before and after shows that equal counts refill the existing
// elements, which is what keeps a collapsed one collapsed. The shapes behind them are nevertheless
// replaced, and a load with another count changes the number of elements.
TEST_F(ShadingPage, ReloadingAsManyShapesKeepsTheElementsAndTheirStates) {
    ASSERT_NE(nullptr, fPage);
    node_test::BoxObject* node = NewObject(true, 2);
    fPage->Load(node);
    ASSERT_EQ(2, List()->CountItems());
    KCollapsibleView* first = List()->GetViewAt(1);
    KCollapsibleView* second = List()->GetViewAt(2);
    second->SetState(kCollapsibleCollapsed, true);
    TPaintShapeBase* oldShape = List()->GetShapeAt(1);
    // This extra reference keeps the old shape in memory. Without it the new clone could be placed
    // at the same address, and the comparison of pointers below would mean nothing.
    oldShape->AddRef();

    fPage->Load(node);
    EXPECT_EQ(first, List()->GetViewAt(1));
    EXPECT_EQ(second, List()->GetViewAt(2));
    EXPECT_EQ(kCollapsibleCollapsed, second->GetState());
    EXPECT_NE(oldShape, List()->GetShapeAt(1)) << "a fresh clone of the copy's shape";
    EXPECT_EQ(List()->GetShapeAt(1), List()->GetElementAt(1)->GetShape());
    // Release returns the count that is left, so adding one and releasing it again reads the count
    // without changing it. From 1 it goes to 2 and back to 1; if the list still held the shape,
    // the result would be 2.
    oldShape->AddRef();
    EXPECT_EQ(1u, oldShape->Release()) << "the list let go of it: only this test holds it";
    oldShape->Release();

    fPage->Load(NewObject(false, 3));
    EXPECT_EQ(3, List()->CountItems());
    EXPECT_EQ(3, List()->CountShapes());
}

TEST_F(ShadingPage, ReloadingAsManyShapesKeepsTheScrollPosition) {
    ASSERT_NE(nullptr, fPage);
    node_test::BoxObject* node = NewObject(false, 4);
    fPage->Load(node);
    auto* scroller = dynamic_cast<KScrollView*>(fPage->FindSubView('SCRL'));
    ASSERT_NE(nullptr, scroller);
    // The distance is vertical first: 60 down and nothing sideways.
    scroller->ScrollBy({60, 0}, false, false);
    const Point32 scrolled = scroller->GetTranslation();
    // Makes sure that the list really moved. If the elements fitted the page, the position would
    // stay 0 and the comparison after the second load would prove nothing.
    ASSERT_NE(0, scrolled.v) << "four open elements are taller than the page";

    fPage->Load(node);
    EXPECT_EQ(scrolled, scroller->GetTranslation());
}

TEST_F(ShadingPage, AShapeWithoutUVSpaceRangesOverTheUnitSquare) {
    ASSERT_NE(nullptr, fPage);
    fPage->Load(NewObject(false, 1));
    TShadingElementView* element = List()->GetElementAt(1);
    ASSERT_NE(nullptr, element);
    auto* h = dynamic_cast<TFixedNumberText*>(element->FindSubView('H   '));
    auto* width = dynamic_cast<TFixedNumberText*>(element->FindSubView('WDTH'));
    // The limit is 1 + 1/16384, a little beyond the unit square, and the labels round it to 1.00.
    // A position may be negative down to the same distance, while a width starts at 0.
    EXPECT_FLOAT_EQ(-1.00006103515625f, h->GetMinimumValue());
    EXPECT_FLOAT_EQ(1.00006103515625f, h->GetMaximumValue());
    EXPECT_FLOAT_EQ(0, width->GetMinimumValue());
    EXPECT_FLOAT_EQ(1.00006103515625f, width->GetMaximumValue());
    EXPECT_EQ("-1.00 to 1.00", Text(dynamic_cast<KStaticText*>(element->FindSubView('LH  '))));
    EXPECT_EQ("0.00 to 1.00", Text(dynamic_cast<KStaticText*>(element->FindSubView('LWD '))));
    EXPECT_FLOAT_EQ(0.25f, h->GetValue());
    EXPECT_FLOAT_EQ(0.5f, width->GetValue());
}

TEST_F(ShadingPage, ARectangleBecomesAPolygonOfItsBoxAndAPolygonAsksBeforeItBecomesAnOval) {
    ASSERT_NE(nullptr, fPage);
    fPage->Load(NewObject(false, 1));
    TShaderNode* shader = List()->GetShapeAt(1)->GetShader();
    // The kind is kept by value, since the rectangle is about to be replaced and its shader should
    // not be read through the old pointer afterwards.
    const OSType shaderKind = shader->GetKind();
    EXPECT_FALSE(ChooseKind(1, 3, 'ok  ')) << "no alert for a rectangle";
    auto* polygon = dynamic_cast<TPolygonPaintShape*>(List()->GetShapeAt(1));
    ASSERT_NE(nullptr, polygon);
    EXPECT_EQ(polygon, List()->GetElementAt(1)->GetShape());
    EXPECT_EQ(5, polygon->CountVertices());
    EXPECT_TRUE((UVRect{0.125f, 0.25f, 0.5f, 0.75f}) == polygon->GetBounds());
    ASSERT_NE(nullptr, polygon->GetShader());
    EXPECT_EQ(shaderKind, polygon->GetShader()->GetKind());
    EXPECT_TRUE(fPage->IsChanged());

    // Item 2 is the oval and item 3 the polygon. The helper has already put the popup on 2 when
    // the alert is cancelled, so finding 3 there afterwards shows that the element sets the popup
    // back to the shape it kept.
    EXPECT_TRUE(ChooseKind(1, 2, 'cncl'));
    EXPECT_EQ(polygon, List()->GetShapeAt(1)) << "refused: the polygon stays";
    auto* popup = dynamic_cast<KPopupView*>(List()->GetElementAt(1)->FindSubView('SHAP'));
    EXPECT_EQ(3, popup->GetCurrentItem());
    EXPECT_TRUE(ChooseKind(1, 2, 'ok  '));
    EXPECT_NE(nullptr, dynamic_cast<TOvalPaintShape*>(List()->GetShapeAt(1)));
}

TEST_F(ShadingPage, ApplyingAnUnchangedObjectLeavesItsElementAsItWas) {
    ASSERT_NE(nullptr, fPage);
    node_test::BoxObject* node = NewObject(true, 2);
    // The text is taken before either page loads the object, so it also catches a change made by
    // loading, not only one made by applying.
    const std::string before = Stored(node->GetShadingElement());
    fMapping->Load(node);
    fPage->Load(node);
    fPage->ApplyToObject(node);
    EXPECT_EQ(before, Stored(node->GetShadingElement()));
}

TEST_F(ShadingPage, ANewShapeAppliedToAnObjectGoesOnTop) {
    ASSERT_NE(nullptr, fPage);
    node_test::BoxObject* node = NewObject(false, 1);
    fPage->Load(node);
    fPage->DoMenuCommand(kNewShapeCommand);
    EXPECT_TRUE(fPage->IsChanged());
    ASSERT_EQ(2, List()->CountShapes());
    fPage->ApplyToObject(node);
    auto* element = static_cast<TPaintShapeList*>(node->GetShadingElement());
    ASSERT_EQ(2, element->CountShapes());
    // Index 1 is the top of the list. The new shape takes that place and the shape that was there
    // moves to 2.
    EXPECT_EQ(OSType('srct'), element->GetShape(1)->GetTokenKey());
    EXPECT_NE(List()->GetShapeAt(1), element->GetShape(1)) << "the node has its own copies";

    // Deleting works on the selected elements of the list, so one has to be selected first.
    // Nothing is applied after this, and the count goes from 2 back to 1 in the page only.
    Select({1});
    fPage->DoMenuCommand(kDeleteShapesCommand);
    EXPECT_EQ(1, List()->CountShapes());
}

TEST_F(ShadingPage, ApplyingToAMasterGivesItTheListsShapes) {
    ASSERT_NE(nullptr, fPage);
    TMaster* master = NewMaster(true, 2);
    fPage->LoadMaster(master);
    auto* field = dynamic_cast<TFixedNumberText*>(List()->GetElementAt(2)->FindSubView('H   '));
    field->SetValue(0.375f, false);
    // The value was set by code, so the field's event is sent by hand to make the element take it
    // into its shape.
    field->HandleEvent(1500, field, nullptr);
    fPage->ApplyToMaster(master);
    auto* element = static_cast<TPaintShapeList*>(master->GetShading());
    ASSERT_EQ(2, element->CountShapes());
    EXPECT_FLOAT_EQ(0.375f, element->GetShape(2)->GetBounds().left);
    // Only the second shape was edited; the first must still have the left edge it was made with.
    EXPECT_FLOAT_EQ(0.25f, element->GetShape(1)->GetBounds().left);
    EXPECT_EQ(2, fPage->GetCopy()->CountShapes());
    // Pointer equality again: after applying to a master, the page's copy and its list share the
    // same shapes.
    EXPECT_EQ(List()->GetShapeAt(1), fPage->GetCopy()->GetShape(1)) << "the copy took the list's shapes";
}

// The drop position counts elements as they stand before the move. Shapes 1 and 2 dropped after
// element 3 leave 3 and 4 behind, then go in after 3, which gives 3, 1, 2, 4. A copy removes
// nothing: two selected shapes dropped after element 4 become elements 5 and 6.
TEST_F(ShadingPage, DraggingTwoElementsBelowThemselvesReordersThemAndACopyAddsTwo) {
    ASSERT_NE(nullptr, fPage);
    fPage->Load(NewObject(false, 4));
    std::vector<TPaintShapeBase*> shapes;
    for (int32_t i = 1; i <= 4; ++i) shapes.push_back(List()->GetShapeAt(i));
    Select({1, 2});

    std::unique_ptr<KDragSource> move(List()->GetDragSource());
    TPaintShapeDropTarget below(List(), 3, 0);
    OSType flavor = kShapeFlavor;
    below.Drop(move.get(), flavor, move->GetData(kShapeFlavor, kDropMove), kDropMove, {0, 0});
    std::vector<TPaintShapeBase*> after;
    for (int32_t i = 1; i <= List()->CountShapes(); ++i) after.push_back(List()->GetShapeAt(i));
    EXPECT_EQ((std::vector<TPaintShapeBase*>{shapes[2], shapes[0], shapes[1], shapes[3]}), after);
    EXPECT_EQ(4, List()->CountItems());

    Select({2, 3});
    std::unique_ptr<KDragSource> copy(List()->GetDragSource());
    TPaintShapeDropTarget atEnd(List(), 4, 0);
    atEnd.Drop(copy.get(), flavor, copy->GetData(kShapeFlavor, kDropCopy), kDropCopy, {0, 0});
    ASSERT_EQ(6, List()->CountShapes());
    EXPECT_EQ(6, List()->CountItems());
    // Shapes and element views are kept in step by index, so each added view has to show the shape
    // at its own position.
    for (int32_t i = 5; i <= 6; ++i) EXPECT_EQ(List()->GetShapeAt(i), List()->GetElementAt(i)->GetShape());
}

TEST_F(ShadingPage, AShaderDroppedOnAnElementsPreviewBecomesItsShapesShader) {
    ASSERT_NE(nullptr, fPage);
    fPage->Load(NewObject(false, 1));
    TShadingPageElementPreview* preview = List()->GetElementAt(1)->GetPreview();
    TShaderNode* dropped = NewShader();
    TShaderSource source(dropped);
    OSType flavor = 0;
    // The flavor starts at 0 and is filled in by the preview with the one it accepts. The target
    // belongs to the caller, here through the unique pointer.
    std::unique_ptr<KObject> target(preview->MakeDropTarget({1, 1}, source.GetFlavors(), flavor));
    ASSERT_NE(nullptr, target);
    EXPECT_EQ(kShadingShaderFlavor, flavor);
    auto* drop = dynamic_cast<KDropTarget*>(target.get());
    ASSERT_NE(nullptr, drop);
    // GetData runs with the copy action, so the reference it adds goes to the drop. The preview
    // then shows the dropped shader itself, while the shape behind it gets a shader of its own.
    drop->Drop(&source, flavor, source.GetData(flavor, kDropCopy), kDropCopy, {1, 1});
    EXPECT_EQ(dropped, preview->GetShader());
    EXPECT_TRUE(fPage->IsChanged());
    EXPECT_NE(nullptr, List()->GetShapeAt(1)->GetShader()) << "the shape took a copy";
}

TEST_F(ShadingPage, DraggingThePrimerOntoAnElementsPreviewGivesTheShapeAClone) {
    ASSERT_NE(nullptr, fPage);
    fPage->Load(NewObject(true, 1));
    fPage->SetShown(true, false); // a page of the cache may have been left hidden by a tab set
    TShadingPagePreview* primer = fPage->GetPrimerPreview();
    TShadingPagePreview* element = List()->GetElementAt(1)->GetPreview();
    TShaderNode* shader = NewSwatch(0xFFFF, 0, 0);
    TShaderNode* elementShader = NewSwatch(0, 0, 0xFFFF);
    primer->SetShader(shader);
    element->SetShader(elementShader);
    fPalette->Open();
    winapi::testing::RunUntilIdle();
    // Read only after the window has settled, so that references taken for the first drawing are
    // not mistaken for ones the drag failed to give back.
    const int32_t references = shader->GetRefCount();
    fPage->SetChanged(false);

    // The user presses on the primer's preview and lets go over the element's.
    const auto onScreen = [&](KView& view) {
        const Rect32 extent = view.GetExtent();
        const Point32 middle{(extent.top + extent.bottom) / 2, (extent.left + extent.right) / 2};
        view.Focus(true, nullptr);
        Point16 global = view.ViewToPortPoint(middle);
        fPalette->GetWindowPeer()->LocalToGlobal(global);
        return std::pair<Point32, POINT>{middle, POINT{global.h, global.v}};
    };
    const auto [start, at] = onScreen(*primer);
    const POINT end = onScreen(*element).second;
    // The mouse's path is laid down before the press, since the tracking further down follows it
    // to the end without returning to the test.
    drag_screen::ScriptDrag(at, end);
    KEvent press(nullptr);
    press.fClickCount = 1;
    ASSERT_TRUE(primer->DoMouseDown(start, press, nullptr));
    KDragTracker* tracker = nullptr;
    // The press does not track the mouse itself but posts a tracker. The loop takes it out of the
    // queue so that the test can run it; other events are dropped unhandled, and deleted only if
    // they are the queue's to free.
    while (KPostedEvent* posted = Application().NextQueuedEvent()) {
        if (auto* drag = dynamic_cast<KDragTracker*>(posted))
            tracker = drag;
        else if (posted->IsFreedWhenDone())
            delete posted;
    }
    ASSERT_NE(nullptr, tracker) << "the press starts a drag";
    delete Application().TrackMouse(start, {1, 1}, tracker);
    drag_screen::EndDrag();

    TShaderNode* dropped = element->GetShader();
    ASSERT_NE(nullptr, dropped);
    EXPECT_NE(elementShader, dropped) << "the element shows the dragged shader";
    EXPECT_NE(shader, dropped) << "a copy drag hands over a clone";
    EXPECT_EQ(shader->GetKind(), dropped->GetKind());
    EXPECT_EQ(1, dropped->GetRefCount()) << "the preview holds the clone's only reference";
    EXPECT_EQ(shader, primer->GetShader());
    // The drag may hold the primer's shader while it runs, but the count has to be back at its
    // earlier value once the tracker is deleted.
    EXPECT_EQ(references, shader->GetRefCount()) << "the drag let go of the primer's shader";
    EXPECT_TRUE(fPage->IsChanged());
}

/// The page of a primitive with a primer and two shapes, the first collapsed, as the user sees
/// it (ShadingPage.png beside the tests' sources). The previews show flat swatches.
TEST_F(ShadingPage, ThePageOnTheScreen) {
    ASSERT_NE(nullptr, fPage);
    fPage->Load(NewObject(true, 2));
    fPage->SetShown(true, false); // a page of the cache may have been left hidden by a tab set
    fPage->GetPrimerPreview()->SetShader(NewSwatch(0xFFFF, 0x8000, 0));
    List()->GetElementAt(1)->GetPreview()->SetShader(NewSwatch(0, 0x8000, 0xFFFF));
    List()->GetElementAt(2)->GetPreview()->SetShader(NewSwatch(0, 0xC000, 0));
    List()->GetViewAt(1)->SetState(kCollapsibleCollapsed, true);
    fPalette->Open();
    // Opening the window leaves painting to be done, so the screen is compared only when nothing
    // is waiting any more.
    winapi::testing::RunUntilIdle();
    EXPECT_TRUE(winapi::testing::ScreenMatchesGolden(TESSERA_APP_GOLDEN_DIR "/ShadingPage.png",
                                                     app_test::ScreenRectOf(*fPage, *fPalette)));
}

TEST_F(ShadingPage, ADoubleClickOnAPreviewOpensTheShaderEditorOnAClone) {
    ASSERT_NE(nullptr, fPage);
    auto* editor = new TTestShaderEditor;
    SetShaderEditorModule(editor);
    fPage->Load(NewObject(true, 0));
    TShadingPagePrimerPreview* preview = fPage->GetPrimerPreview();
    KEvent click(nullptr);
    click.fClickCount = 2;
    EXPECT_TRUE(preview->DoMouseDown({2, 2}, click, nullptr));
    EXPECT_EQ(1, editor->followed);
    EXPECT_NE(nullptr, editor->previewed);
    EXPECT_NE(preview->GetShader(), editor->previewed) << "a clone";
    // Compared with the recorded kind, because the test holds no reference to the clone the editor
    // was given.
    EXPECT_EQ(preview->GetShader()->GetKind(), editor->previewedKind);
    EXPECT_EQ(nullptr, editor->previewObject);
    // The program's pointer to the editor is cleared before the editor is deleted, so it is never
    // left pointing at freed memory.
    SetShaderEditorModule(nullptr);
    delete editor;
}

TEST_F(ShadingPage, AMissingControlFailsThePagesCreation) {
    // The view is set up without its template, so it has none of the subviews it looks for, and
    // its creation fails with -5. It must still be possible to delete it after that failure.
    const auto make = [](KView* view) {
        view->InitView(nullptr, nullptr, {0, 0}, {100, 100}, kSizeKeepCurrent, kSizeKeepCurrent);
        EXPECT_FAILURE(view->DoPostCreate(nullptr), -5);
        delete view;
    };
    make(new TShadingPage);
    make(new TShadingElementView);
}

/// The page with the cooperative threads running: previews draw on threads of their own.
class ShadingPagePreviews : public ShadingPage {
protected:
    // Runs after the base constructor, so the pages already exist when the threads start. Tests of
    // the base fixture run without them.
    ShadingPagePreviews() {
        fPalette->Open(); // previews draw only in a visible window
        InitCoThreads();
        SetCoTimeSlice(1);
        gPreviewLog = {};
    }
    ~ShadingPagePreviews() override {
        // The pages are freed while the thread manager still exists, because a preview that is
        // drawing needs it to stop its thread. This destructor runs before the base one, which
        // releases the shaders only after the threads are gone.
        FreePropertyPageCache();
        DisposeCoThreads();
    }
    TShaderNode* NewSlowShader(int turns) {
        auto* shader = new TSlowPreviewShader(turns);
        fShaders.push_back(shader);
        return shader;
    }
    // Draws directly instead of waiting for a window update, so a test knows exactly when the
    // preview asks for its thread.
    static void Draw(TShadingPagePreview* preview) {
        preview->Draw(*preview->GetPort(), preview->GetExtent());
    }
    /// The program thread gives way until no preview thread is left or `turns` have passed.
    static void RunThreads(int turns) {
        for (int i = 0; i < turns && GetCoThreadManager()->HasReadyThreads(); ++i)
            GetCoThreadManager()->CurrentWorkThread()->Block();
        GetCoThreadManager()->DeleteFinished();
    }
    // Number 0 means that a preview has no thread, so it is ruled out before the manager is asked.
    static bool Listed(int32_t id) { return id != 0 && GetCoThreadManager()->FindById(id) != nullptr; }
};

TEST_F(ShadingPagePreviews, SixPreviewsRenderOneAtATimeAndEveryOneFinishes) {
    std::vector<TShadingPageElementPreview*> previews;
    for (int i = 0; i < 6; ++i) {
        auto* preview = new TShadingPageElementPreview;
        // Each preview is 32 high and starts 36 below the one before, so the last begins at 180
        // and ends at 212, within the holder's height of 260.
        preview->InitView(nullptr, fHolder, {0, 36 * i}, {32, 32}, kSizeKeepCurrent, kSizeKeepCurrent);
        preview->SetShader(NewSlowShader(3));
        previews.push_back(preview);
    }
    // All six ask for a thread before any of them is given a turn, so they really compete for the
    // slot. Six previews of three turns need 18 turns of drawing, well below the limit of 200.
    for (TShadingPageElementPreview* preview : previews) Draw(preview);
    for (TShadingPageElementPreview* preview : previews) EXPECT_NE(0, preview->GetThreadId());
    RunThreads(200);
    EXPECT_EQ(6, gPreviewLog.finished);
    EXPECT_EQ(1, gPreviewLog.mostAtOnce) << "one slot for the whole program";
    EXPECT_EQ(0, gPreviewLog.slotMismatches);
    EXPECT_EQ(nullptr, TShadingPagePreview::GetRenderingPreview());
    for (TShadingPageElementPreview* preview : previews) EXPECT_EQ(0, preview->GetThreadId());
}

TEST_F(ShadingPagePreviews, HidingCollapsingAndLeavingTheTabStopTheThreads) {
    ASSERT_NE(nullptr, fPage);
    fPage->Load(NewObject(false, 1));
    fPage->SetShown(true, false); // a page of the cache may have been left hidden by a tab set
    TShadingPagePreview* primer = fPage->GetPrimerPreview();
    TShadingPagePreview* element = List()->GetElementAt(1)->GetPreview();
    primer->SetShader(NewSlowShader(1000));
    element->SetShader(NewSlowShader(1000));

    // Two turns are enough to get the thread into its drawing but far from its 1000 turns, so it
    // is in the middle of a preview when the case stops it.
    const auto started = [&](TShadingPagePreview* preview) {
        Draw(preview);
        RunThreads(2);
        return preview->GetThreadId();
    };
    struct Case {
        const char* what;
        TShadingPagePreview* preview;
        std::function<void()> stop;
    };
    // The order matters. Collapsing is not undone, so no later case uses the element's preview,
    // and removing the page from its holder comes last because the other cases need it in the
    // window.
    const Case cases[] = {
        {"hidden", element, [&] { element->SetShown(false, false); }},
        {"collapsed", element, [&] { List()->GetViewAt(1)->SetState(kCollapsibleCollapsed, false); }},
        {"tab left", primer, [&] { fPage->PageHidden(); }},
        {"window left", primer, [&] { fHolder->RemoveSubView(fPage); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Brings back the preview that the first case hid; without this the second case would
        // start from a hidden view.
        c.preview->SetShown(true, false);
        const int32_t id = started(c.preview);
        ASSERT_TRUE(Listed(id));
        EXPECT_EQ(c.preview, TShadingPagePreview::GetRenderingPreview());
        c.stop();
        // A stopped thread may stay listed until the finished ones are deleted, so this has to
        // come before the search for its number.
        GetCoThreadManager()->DeleteFinished();
        EXPECT_EQ(0, c.preview->GetThreadId());
        EXPECT_FALSE(Listed(id)) << "no preview thread is left in the manager's lists";
        EXPECT_EQ(nullptr, TShadingPagePreview::GetRenderingPreview()) << "the slot is free again";
    }
    // Puts the page back where the constructor had it, so the fixture is taken down from its usual
    // state.
    fHolder->AddSubView(fPage);
}

/// The shading page in the palette of a selection whose 3D view module is a 'pers' module; the
/// pages other than mapping and shading are plain stand-ins.
class ShadingPageInThePalette : public app_test::SceneApplicationWindows {
protected:
    // The selection is given its module and made current before the palette is created, and the
    // ball gets its master and an element with one shape afterwards. The tests therefore count
    // from one shape.
    ShadingPageInThePalette() : SceneApplicationWindows({'pers'}) {
        RegisterShaderComponents(*GetComponentRegistry());
        InitPaint();
        MakePropertyPageCache();
        GetPropPalPrefs() = {};
        // Numbers 8620, 8621 and 8622 are left to the cache; all others in the list get an empty
        // page, adopted before the palette is made.
        for (int16_t id : kPropertyPageIds)
            if (id != 8620 && id != 8621 && id != 8622) {
                auto* page = new TPropPalPage;
                // Adding the offset changes the last character of the code, so an id of 8605 would
                // give 'pg05'.
                page->SetId('pg00' + uint32_t(id - 8600));
                AdoptPropertyPage(id, page);
            }
        fModule = fManager->NewModule('pers');
        fModule->AddRef();
        fSelection.SetViewModule(fModule);
        fManager->SetCurrentSelection(&fSelection);
        fPalette = dynamic_cast<TPropertiesPalette*>(fManager->MakeFloatingWindow(kPropertiesPaletteCommand));
        EXPECT_NE(nullptr, fPalette);
        TTreeItem::InsertChild(fRoot, fBall);
        fBall->SetMaster(fMaster);
        auto* list = new TPaintShapeList;
        list->SetMappingKind(1);
        list->AddShape(new TRectPaintShape);
        fBall->SetShading(list);
        list->Release();
        Settle();
    }
    ~ShadingPageInThePalette() override {
        Settle();
        fSelection.DeselectAll(false, false, false);
        // The selection is a member of the fixture, so the manager has to forget it before it is
        // destroyed. The palette is deleted before the module is released and before the page
        // cache is freed, since its tab sets hold pages from that cache.
        fManager->SetCurrentSelection(nullptr);
        fSelection.SetViewModule(nullptr);
        delete fPalette;
        fModule->Release();
        node_test::DisposeTree(fRoot);
        fMaster->Release();
        FreePropertyPageCache();
        DisposePaint();
    }
    // Handling an event can post another one, so the queue is gone through several times.
    void Settle() {
        for (int i = 0; i < 4; ++i) Application().ProcessQueuedEvents();
    }
    // The element is fetched anew on every call. Applying, undo and redo can each put another
    // element on the ball, so a pointer kept from before could be out of date.
    int32_t ShapesOfBall() {
        return static_cast<TPaintShapeList*>(fBall->GetShadingElement())->CountShapes();
    }

    ModuleBase* fModule = nullptr;
    TSelection fSelection;
    TPropertiesPalette* fPalette = nullptr;
    TSceneNode* fRoot = new TGroupNode;
    node_test::BoxObject* fBall = new node_test::BoxObject;
    TMaster* fMaster = new TPlainPrimitive;
};

TEST_F(ShadingPageInThePalette, AnAppliedNewShapeIsUndoneAndRedoneByThePalettesCommand) {
    fSelection.Select(fBall, false, false, false);
    fPalette->Notify(nullptr, 0, 0);
    Settle();
    auto* page = dynamic_cast<TShadingPage*>(FindPropertyPage(8621));
    ASSERT_NE(nullptr, page);
    ASSERT_EQ(TPropertiesPalette::Case::Node, fPalette->GetCase());
    // Checks that the page sits in the tab set being shown, so that the palette's Apply reaches
    // the page the test has edited.
    ASSERT_EQ(fPalette->GetShownTabView()->GetHostView(), page->GetSuperView())
        << "the shown tab set has the page";
    page->Load(fBall);
    page->DoMenuCommand(kNewShapeCommand);
    ASSERT_TRUE(page->IsChanged());
    fPalette->Apply();
    Settle();
    EXPECT_EQ(2, ShapesOfBall());
    KCommandHandler* handler = fModule->GetCommandHandler();
    ASSERT_NE(nullptr, handler);
    // Apply took the ball from one shape to two. Undo must give one again and redo two, through
    // the command handler of the selection's view module, which is where the palette's command is
    // kept.
    handler->UndoRedo(kUndoCommand);
    EXPECT_EQ(1, ShapesOfBall()) << "undo brings the previous element back";
    handler->UndoRedo(kRedoCommand);
    EXPECT_EQ(2, ShapesOfBall()) << "redo the new one";
}

} // namespace ShadingPageTestFile
