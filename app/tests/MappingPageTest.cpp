// Tests of the mapping page of the properties palette, made from the program's templates in the
// palette's window beside a stand-in shading page 'SHAD' that records the events it is given:
// the popup's own-UV-space item, the mode views' direction flags and angles, and that every edit
// is reported to the shading page while the mapping page itself stays unchanged.
#include "app/MappingPage.h"

#include "app/TPropertiesPalette.h"
#include "app/tests/SceneApplicationSupport.h"
#include "controls/KButton.h"
#include "controls/KCollapsibleView.h"
#include "controls/KPopupView.h"
#include "controls/TFixedNumberText.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "paint/shapes/TPaintShapeList.h"
#include "scene/TPrimitive.h"
#include "scene/TTransform.h"
#include "scene/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace MappingPageTestFile {

namespace {

/// The shading page's stand-in: records the events the mapping page hands it.
class TRecordingShadingPage final : public TPropPalPage {
public:
    // Takes the shading page's id and is later placed beside the mapping page in the same holder,
    // so that the mapping page's reports arrive here.
    TRecordingShadingPage() { SetId(kShadingPageId); }
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override {
        events.push_back(eventNumber);
        TPropPalPage::DoEvent(eventNumber, source, data);
    }
    int Count(int32_t eventNumber) const {
        int n = 0;
        for (int32_t event : events) n += event == eventNumber;
        return n;
    }
    std::vector<int32_t> events;
};

/// A primitive with `uvSpaces` UV spaces that may ask for a projected mapping.
class TUVPrimitive final : public TPrimitive {
public:
    // The two arguments are the answers the mapping page depends on when it decides whether to
    // offer the own-UV-space item.
    TUVPrimitive(int32_t uvSpaces, bool projected) : fUVSpaces(uvSpaces), fProjected(projected) {}
    OSType GetTokenKey() override { return 'uvpr'; }
    // Leaves the mesh as it is: these tests look at mapping settings and need no geometry.
    void TessellateAtTolerance(float, MeshRecord&) override {}
    int32_t GetNbrUVSpace() override { return fUVSpaces; }
    bool NeedsProjectedMapping() override { return fProjected; }

private:
    int32_t fUVSpaces;
    bool fProjected;
};

// Items are numbered from 1, so item 1 is the first one in the popup.
std::string ItemText(KPopupView* popup, int16_t item) {
    TString255 text;
    popup->GetItemText(item, text);
    return text.GetText();
}

class MappingPage : public app_test::SceneApplicationWindows {
protected:
    MappingPage() : SceneApplicationWindows({'test'}) {
        RegisterMappingPage();
        MakePropertyPageCache();
        fPalette = fManager->MakeFloatingWindow(kPropertiesPaletteCommand);
        EXPECT_NE(nullptr, fPalette);
        fHolder = new KView;
        fHolder->InitView(nullptr, fPalette, {0, 0}, {260, 220}, kSizeKeepCurrent, kSizeKeepCurrent);
        fShading = new TRecordingShadingPage;
        fShading->InitView(nullptr, fHolder, {0, 0}, {10, 10}, kSizeKeepCurrent, kSizeKeepCurrent);
        fPage = dynamic_cast<TMappingModePage*>(GetPropertyPage(8620));
        EXPECT_NE(nullptr, fPage);
        if (fPage) fHolder->AddSubView(fPage);
    }
    // Pages go first, then the nodes, and the masters last, because the nodes still refer to their
    // masters until they are disposed of.
    ~MappingPage() override {
        FreePropertyPageCache();
        for (TSceneNode* node : fNodes) node->Dispose(nullptr);
        for (TMaster* master : fMasters) master->Release();
    }

    /// An object of a master with `uvSpaces` UV spaces whose shading element has mapping `kind`
    /// and direction `flags`.
    node_test::BoxObject* NewObject(int32_t uvSpaces, bool projected, int32_t kind, int16_t flags) {
        // Each call makes a new master, and the fixture keeps it and the node for its destructor.
        auto* master = new TUVPrimitive(uvSpaces, projected);
        fMasters.push_back(master);
        auto* node = new node_test::BoxObject;
        node->SetMaster(master);
        fNodes.push_back(node);
        auto* list = new TPaintShapeList;
        list->SetMappingKind(kind);
        list->SetMappingDirection(flags);
        node->SetShading(list);
        // Gives up the reference from the creation; the node holds the element from SetShading on,
        // and a test reads it back through GetShadingElement.
        list->Release();
        return node;
    }
    // Selects the item and then hands the page the popup's message directly, in that order, since
    // the page reads the current item when the message arrives.
    void Choose(int32_t item) {
        fPage->GetModePopup()->SetCurrentItem(item, false);
        fPage->DoEvent(kPopupMessage, fPage->GetModePopup(), nullptr);
    }
    static void Click(KView* view, OSType id) {
        auto* radio = dynamic_cast<KRadio*>(view->FindSubView(id));
        ASSERT_NE(nullptr, radio) << std::hex << id;
        // The message enters at the radio button itself and travels on from there to the mode
        // view, so the button's own handling is tested too.
        radio->HandleEvent(kRadioButtonMessage, radio, nullptr);
    }
    // Reads the page's working copy of the shading, not the object's element, which stays as it
    // was while the page is edited.
    int16_t Flags() const { return fPage->GetShading()->GetMappingDirection(); }

    KWindow* fPalette = nullptr;
    KView* fHolder = nullptr;
    TRecordingShadingPage* fShading = nullptr;
    TMappingModePage* fPage = nullptr;
    std::vector<TSceneNode*> fNodes;
    std::vector<TMaster*> fMasters;
};

} // namespace

TEST_F(MappingPage, TheOwnUVSpaceItemIsOfferedOnlyByAMasterWithUVSpacesThatNeedsNoProjection) {
    struct Case {
        int32_t uvSpaces;
        bool projected;
        int16_t items;
        const char* first;
    };
    // One page loads the rows in turn, so the extra item has to come and go: it is added for the
    // second row, removed for the third, added again and removed at the end.
    const Case cases[] = {{0, false, 3, "Box"},
                          {2, false, 4, "Own UV space"},
                          {2, true, 3, "Box"},
                          {1, false, 4, "Own UV space"},
                          {0, false, 3, "Box"}};
    ASSERT_NE(nullptr, fPage);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.uvSpaces << c.projected);
        fPage->Load(NewObject(c.uvSpaces, c.projected, 1, 4));
        KPopupView* popup = fPage->GetModePopup();
        EXPECT_EQ(c.items, popup->CountItems());
        EXPECT_EQ(c.first, ItemText(popup, 1));
        // Box stands third from the end in either form: item 4 - 2 = 2 after the own UV space, or
        // item 3 - 2 = 1 without it.
        EXPECT_EQ("Box", ItemText(popup, c.items - 2));
        EXPECT_EQ(c.items - 2, popup->GetCurrentItem()) << "box mapping chosen";
        EXPECT_EQ(fPage->GetModeView(1), fPage->GetShownModeView());
    }
}

TEST_F(MappingPage, EveryItemOfTheModePopupCanBeMeasuredWithTheProgramsIcons) {
    // The native popup measures its items when the palette shows the page: the own-UV-space
    // item's icon must be in the program's resource file.
    ASSERT_NE(nullptr, fPage);
    // Zero UV spaces gives the popup without the extra item, one gives it with that item, so both
    // forms are measured.
    for (int32_t uvSpaces : {0, 1}) {
        SCOPED_TRACE(uvSpaces);
        fPage->Load(NewObject(uvSpaces, false, 1, 4));
        KPopupView* popup = fPage->GetModePopup();
        for (int16_t item = 1; item <= popup->CountItems(); ++item) {
            SCOPED_TRACE(item);
            // Starts at 0 so that a measurement that fails cannot satisfy the minimum of 15 below.
            int16_t height = 0;
            EXPECT_NO_FAILURE(height = popup->GetItemHeight(item));
            EXPECT_GE(height, 15);
        }
    }
}

TEST_F(MappingPage, ChoosingAModeShowsItsViewAndReportsToTheShadingPageOnly) {
    ASSERT_NE(nullptr, fPage);
    // With one UV space the popup has its extra first item, so the mapping kind is the item number
    // less one: item 1 gives kind 0 and item 3 gives kind 2.
    node_test::BoxObject* node = NewObject(1, false, 1, 4);
    fPage->Load(node);
    EXPECT_TRUE(fShading->events.empty()) << "loading edits nothing";

    Choose(1);
    EXPECT_EQ(nullptr, fPage->GetShownModeView()) << "the own UV space has no mode view";
    EXPECT_EQ(0, fPage->GetShading()->GetMappingKind());
    EXPECT_EQ(1, fShading->Count(kShadingChangedEvent));
    EXPECT_TRUE(fShading->IsChanged());
    EXPECT_FALSE(fPage->IsChanged());

    Choose(3);
    EXPECT_EQ(fPage->GetModeView(2), fPage->GetShownModeView());
    EXPECT_EQ(2, fPage->GetShading()->GetMappingKind());
    // Chooses the item that is already current: the count must stay at the two reports of the real
    // changes.
    Choose(3);
    EXPECT_EQ(2, fShading->Count(kShadingChangedEvent)) << "the same mode again changes nothing";

    // The object was made with kind 1 and still has it, although the page's own shading now says
    // 2.
    auto* element = static_cast<TPaintShapeList*>(node->GetShadingElement());
    EXPECT_EQ(1, element->GetMappingKind()) << "the page never writes to the object";
}

TEST_F(MappingPage, TheBoxViewsButtonsSetTheDirectionFlags) {
    ASSERT_NE(nullptr, fPage);
    fPage->Load(NewObject(0, false, 1, kAllFacesFlags));
    KView* box = fPage->GetShownModeView();
    ASSERT_EQ(fPage->GetModeView(1), box);
    struct Step {
        OSType button;
        int16_t flags;
    };
    // The low six bits are the faces and 64 is the custom bit. 'CUST' turns 63 into 127 and 'ALGN'
    // takes it back to 63; a face button replaces the faces but keeps the custom bit, so 'XY- '
    // gives 64 + 16 = 80 and 'XZ+ ' gives 64 + 1 = 65. After 'ALGN', 'YZ- ' gives plain 32.
    const Step steps[] = {{'CUST', 127}, {'FULL', 127}, {'ALGN', 63}, {'CUST', 127}, {'XY- ', 80},
                          {'XZ+ ', 65},  {'ALGN', 1},   {'YZ- ', 32}, {'FULL', 63}};
    int sent = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << std::hex << step.button);
        Click(box, step.button);
        EXPECT_EQ(step.flags, Flags());
        // A click is reported even when the flags stay the same, as in the second step, where
        // 'FULL' leaves 127 at 127.
        EXPECT_EQ(++sent, fShading->Count(kShadingChangedEvent));
        EXPECT_EQ((step.flags & kCustomMappingFlag) == 0, box->FindSubView('CUSV')->IsDimmed());
    }
    EXPECT_FALSE(fPage->IsChanged());
}

TEST_F(MappingPage, LoadingTheBoxViewSelectsTheFaceAndOrientationOfTheFlags) {
    ASSERT_NE(nullptr, fPage);
    // The face is chosen without regard to the custom bit: 80 is 64 + 16 and selects 'XY- '. The
    // value 3 has two face bits, which no single face button can show, so 'FULL' is selected while
    // the flags must remain 3.
    const struct {
        int16_t flags;
        OSType face;
    } cases[] = {{2, 'XY+ '}, {80, 'XY- '}, {96, 'YZ- '}, {127, 'FULL'}, {3, 'FULL'}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        fPage->Load(NewObject(0, false, 1, c.flags));
        KView* box = fPage->GetShownModeView();
        ASSERT_EQ(fPage->GetModeView(1), box);
        EXPECT_TRUE(dynamic_cast<KRadio*>(box->FindSubView(c.face))->IsOn());
        const bool custom = (c.flags & kCustomMappingFlag) != 0;
        EXPECT_EQ(custom, dynamic_cast<KRadio*>(box->FindSubView('CUST'))->IsOn());
        EXPECT_EQ(!custom, dynamic_cast<KRadio*>(box->FindSubView('ALGN'))->IsOn());
        EXPECT_EQ(!custom, box->FindSubView('CUSV')->IsDimmed());
        EXPECT_EQ(c.flags, Flags()) << "loading keeps the flags";
    }
}

TEST_F(MappingPage, TheCylindricalViewKeepsOneAxisOrTheCustomOrientation) {
    ASSERT_NE(nullptr, fPage);
    fPage->Load(NewObject(0, false, 2, 4));
    KView* cylinder = fPage->GetShownModeView();
    ASSERT_EQ(fPage->GetModeView(2), cylinder);
    EXPECT_TRUE(dynamic_cast<KRadio*>(cylinder->FindSubView('Z   '))->IsOn());
    // Starting from 4, the Z axis, the custom orientation replaces the axis: the result is 64
    // alone, not 68. This differs from the box view, where the faces stay next to the custom bit.
    Click(cylinder, 'CUST');
    EXPECT_EQ(kCustomMappingFlag, Flags());
    EXPECT_FALSE(cylinder->FindSubView('CUSV')->IsDimmed());
    Click(cylinder, 'X   ');
    EXPECT_EQ(1, Flags()) << "the custom bit is not kept";
    EXPECT_TRUE(cylinder->FindSubView('CUSV')->IsDimmed());
    Click(cylinder, 'Y   ');
    EXPECT_EQ(2, Flags());
    EXPECT_EQ(3, fShading->Count(kShadingChangedEvent));
}

TEST_F(MappingPage, TypedAnglesBuildAMirroredMatrixThatLoadsBackAsTheSameAngles) {
    ASSERT_NE(nullptr, fPage);
    fPage->Load(NewObject(0, false, 3, kCustomMappingFlag));
    KView* sphere = fPage->GetShownModeView();
    ASSERT_EQ(fPage->GetModeView(3), sphere);
    const OSType ids[3] = {'PHY ', 'THET', 'PSY '};
    // Three different angles, so that two fields mixed up on the way into or out of the matrix
    // would show.
    const float typed[3] = {30, 45, 60};
    for (int i = 0; i < 3; ++i) {
        auto* field = dynamic_cast<TFixedNumberText*>(sphere->FindSubView(ids[i]));
        ASSERT_NE(nullptr, field);
        field->SetValue(typed[i], false);
        // The comparison counts as 0 or 1, so the first field sends event 1500 and the other two
        // send 1501.
        field->HandleEvent(1500 + (i > 0), field, nullptr);
    }
    EXPECT_EQ(3, fShading->Count(kShadingChangedEvent));
    Matrix3 matrix;
    fPage->GetShading()->GetMappingMatrix(matrix);
    float yaw = 0, pitch = 0, roll = 0;
    // Starts as true, so the false expected below must have been set by MatrixToEulerAngles.
    bool rightHanded = true;
    MatrixToEulerAngles(matrix, yaw, pitch, roll, rightHanded);
    EXPECT_FALSE(rightHanded) << "the mirrored form";

    // Clears the fields first; otherwise the typed numbers would still stand there and the
    // comparison would prove nothing.
    for (int i = 0; i < 3; ++i)
        dynamic_cast<TFixedNumberText*>(sphere->FindSubView(ids[i]))->SetValue(0, false);
    // Loads the mode view straight from the page's edited shading. Loading the page from the
    // object again would bring back the unedited matrix. The angles pass through a matrix on the
    // way, hence the tolerance of 0.01.
    fPage->GetModeView(3)->LoadShading(fPage->GetShading());
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(typed[i], dynamic_cast<TFixedNumberText*>(sphere->FindSubView(ids[i]))->GetValue(), 0.01f)
            << i;
}

TEST_F(MappingPage, AModeViewWithoutItsControlsFailsItsCreation) {
    const auto make = [](KView* view) {
        // Built without a template, the view has no subviews, so DoPostCreate cannot find its
        // controls and must fail with -5.
        view->InitView(nullptr, nullptr, {0, 0}, {100, 100}, kSizeKeepCurrent, kSizeKeepCurrent);
        EXPECT_FAILURE(view->DoPostCreate(nullptr), -5);
        delete view;
    };
    make(new TBoxMappingModeView);
    make(new TSphCylMappingModeView);
    make(new TMappingModePage);
}

} // namespace MappingPageTestFile
