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
#include "controls/KPopupView.h"
#include "controls/KStaticText.h"
#include "controls/TFixedNumberText.h"
#include "foundation/CoThreads.h"
#include "foundation/TPointerList.h"
#include "foundation/tests/support/TokenStreams.h"
#include "paint/shapes/InitPaint.h"
#include "paint/shapes/TPaintShape.h"
#include "paint/shapes/TPaintShapeList.h"
#include "scene/TPrimitive.h"
#include "scene/tests/NodeTestSupport.h"
#include "shading/ShaderComponents.h"
#include "shading/TShaderNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ShadingPageTestFile {

namespace {

class TPlainPrimitive final : public TPrimitive {
public:
    OSType GetTokenKey() override { return 'plpr'; }
    void TessellateAtTolerance(float, MeshRecord&) override {}
};

/// A shader editor that records what the shell asks of it.
class TTestShaderEditor final : public ModuleBase, public ShaderEditorFace {
public:
    TTestShaderEditor() : ModuleBase(GetDocumentManager()->NewModuleNumber(true)) {}
    void AttachObject(TSceneNode*) override {}
    void InstallViews(KView*) override {}
    void FollowShader(ModuleBase*) override { ++followed; }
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

/// A drag source that offers one shader.
class TShaderSource final : public KDragSource {
public:
    explicit TShaderSource(TShaderNode* shader) : fShader(shader) { AddFlavor(kShaderFlavor); }
    void* GetData(OSType, int32_t) override { return fShader; }
    KView* GetSourceView() override { return nullptr; }

private:
    TShaderNode* fShader;
};

std::string Text(KStaticText* text) {
    TString255 shown;
    text->GetText(shown);
    return shown.GetText();
}

std::string Stored(TShadingElement* element) {
    return Written([&](TStream& stream) { element->WriteBlock(stream, 'sh  '); });
}

class ShadingPage : public app_test::SceneApplicationWindows {
protected:
    ShadingPage() : SceneApplicationWindows({'test'}) {
        RegisterShaderComponents(*GetComponentRegistry());
        InitPaint();
        RegisterMappingPage();
        RegisterShadingPage();
        MakePropertyPageCache();
        fPalette = fManager->MakeFloatingWindow(kPropertiesPaletteCommand);
        EXPECT_NE(nullptr, fPalette);
        fHolder = new KView;
        fHolder->InitView(nullptr, fPalette, {0, 0}, {260, 220}, kSizeKeepCurrent, kSizeKeepCurrent);
        fMapping = dynamic_cast<TMappingModePage*>(GetPropertyPage(8620));
        fPage = dynamic_cast<TShadingPage*>(GetPropertyPage(8621));
        EXPECT_NE(nullptr, fMapping);
        EXPECT_NE(nullptr, fPage);
        if (fMapping) fHolder->AddSubView(fMapping);
        if (fPage) fHolder->AddSubView(fPage);
    }
    ~ShadingPage() override {
        FreePropertyPageCache();
        for (TSceneNode* node : fNodes) node->Dispose(nullptr);
        for (TMaster* master : fMasters) master->Release();
        for (TShaderNode* shader : fShaders) shader->Release();
        DisposePaint();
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
            shape->SetBoundsRect({0.125f, 0.25f, 0.5f, 0.75f});
            shape->SetUVSpace(-1);
            shape->SetShader(NewShader());
            shape->SetOpacity(0.5f);
            shape->SetIsEx(true);
            list->AddShape(shape);
        }
        return list;
    }
    node_test::BoxObject* NewObject(bool primer, int shapes) {
        auto* master = new TPlainPrimitive;
        fMasters.push_back(master);
        auto* node = new node_test::BoxObject;
        node->SetMaster(master);
        fNodes.push_back(node);
        TPaintShapeList* list = NewElement(primer, shapes);
        node->SetShading(list);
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
    void Select(std::initializer_list<int32_t> indices) {
        List()->DeselectAll();
        for (int32_t index : indices)
            static_cast<KSelectableCollapsibleView*>(List()->GetViewAt(index))->SetSelected(true);
    }

    KWindow* fPalette = nullptr;
    KView* fHolder = nullptr;
    TMappingModePage* fMapping = nullptr;
    TShadingPage* fPage = nullptr;
    std::vector<TSceneNode*> fNodes;
    std::vector<TMaster*> fMasters;
    std::vector<TShaderNode*> fShaders;
};

} // namespace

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

    fPage->SetChanged(false);
    Press('REMP');
    EXPECT_EQ(nullptr, fPage->GetCopy()->GetBaseShader());
    EXPECT_EQ(nullptr, fPage->GetPrimerPreview()->GetShader());
    EXPECT_TRUE(fPage->IsChanged());
    EXPECT_FALSE(Button('ADDP')->IsDimmed());
}

TEST_F(ShadingPage, ReloadingAsManyShapesKeepsTheElementsAndTheirStates) {
    ASSERT_NE(nullptr, fPage);
    node_test::BoxObject* node = NewObject(true, 2);
    fPage->Load(node);
    ASSERT_EQ(2, List()->CountItems());
    KCollapsibleView* first = List()->GetViewAt(1);
    KCollapsibleView* second = List()->GetViewAt(2);
    second->SetState(kCollapsibleCollapsed, true);
    TPaintShapeBase* oldShape = List()->GetShapeAt(1);
    oldShape->AddRef();

    fPage->Load(node);
    EXPECT_EQ(first, List()->GetViewAt(1));
    EXPECT_EQ(second, List()->GetViewAt(2));
    EXPECT_EQ(kCollapsibleCollapsed, second->GetState());
    EXPECT_NE(oldShape, List()->GetShapeAt(1)) << "a fresh clone of the copy's shape";
    EXPECT_EQ(List()->GetShapeAt(1), List()->GetElementAt(1)->GetShape());
    oldShape->AddRef();
    EXPECT_EQ(1u, oldShape->Release()) << "the list let go of it: only this test holds it";
    oldShape->Release();

    fPage->Load(NewObject(false, 3));
    EXPECT_EQ(3, List()->CountItems());
    EXPECT_EQ(3, List()->CountShapes());
}

TEST_F(ShadingPage, AShapeWithoutUVSpaceRangesOverTheUnitSquare) {
    ASSERT_NE(nullptr, fPage);
    fPage->Load(NewObject(false, 1));
    TShadingElementView* element = List()->GetElementAt(1);
    ASSERT_NE(nullptr, element);
    auto* h = dynamic_cast<TFixedNumberText*>(element->FindSubView('H   '));
    auto* width = dynamic_cast<TFixedNumberText*>(element->FindSubView('WDTH'));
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
    EXPECT_EQ(OSType('srct'), element->GetShape(1)->GetTokenKey());
    EXPECT_NE(List()->GetShapeAt(1), element->GetShape(1)) << "the node has its own copies";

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
    field->HandleEvent(1500, field, nullptr);
    fPage->ApplyToMaster(master);
    auto* element = static_cast<TPaintShapeList*>(master->GetShading());
    ASSERT_EQ(2, element->CountShapes());
    EXPECT_FLOAT_EQ(0.375f, element->GetShape(2)->GetBounds().left);
    EXPECT_FLOAT_EQ(0.25f, element->GetShape(1)->GetBounds().left);
    EXPECT_EQ(2, fPage->GetCopy()->CountShapes());
    EXPECT_EQ(List()->GetShapeAt(1), fPage->GetCopy()->GetShape(1)) << "the copy took the list's shapes";
}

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
    for (int32_t i = 5; i <= 6; ++i) EXPECT_EQ(List()->GetShapeAt(i), List()->GetElementAt(i)->GetShape());
}

TEST_F(ShadingPage, AShaderDroppedOnAnElementsPreviewBecomesItsShapesShader) {
    ASSERT_NE(nullptr, fPage);
    fPage->Load(NewObject(false, 1));
    TShadingPageElementPreview* preview = List()->GetElementAt(1)->GetPreview();
    TShaderNode* dropped = NewShader();
    TShaderSource source(dropped);
    OSType flavor = 0;
    std::unique_ptr<KObject> target(preview->MakeDropTarget({1, 1}, source.GetFlavors(), flavor));
    ASSERT_NE(nullptr, target);
    EXPECT_EQ(kShaderFlavor, flavor);
    auto* drop = dynamic_cast<KDropTarget*>(target.get());
    ASSERT_NE(nullptr, drop);
    drop->Drop(&source, flavor, source.GetData(flavor, kDropCopy), kDropCopy, {1, 1});
    EXPECT_EQ(dropped, preview->GetShader());
    EXPECT_TRUE(fPage->IsChanged());
    EXPECT_NE(nullptr, List()->GetShapeAt(1)->GetShader()) << "the shape took a copy";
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
    EXPECT_EQ(preview->GetShader()->GetKind(), editor->previewedKind);
    EXPECT_EQ(nullptr, editor->previewObject);
    SetShaderEditorModule(nullptr);
    delete editor;
}

TEST_F(ShadingPage, AMissingControlFailsThePagesCreation) {
    const auto make = [](KView* view) {
        view->InitView(nullptr, nullptr, {0, 0}, {100, 100}, kSizeKeepCurrent, kSizeKeepCurrent);
        EXPECT_FAILURE(view->DoPostCreate(nullptr), -5);
        delete view;
    };
    make(new TShadingPage);
    make(new TShadingElementView);
}

} // namespace ShadingPageTestFile
