// Tests of the transform page of the properties palette, made from the program's template and
// shown in the palette's window: loading and applying in the four coordinate systems over a node
// whose parent is rotated and scaled, the lock, anchor and proportional rules, units, the compact
// layout and the questions asked for nodes with behaviours or a link.
#include "app/TransformPage.h"

#include "app/NodeDataPages.h"
#include "app/ShellRegistrations.h"
#include "app/TPropertiesPalette.h"
#include "app/tests/PageComponentFamilies.h"
#include "app/tests/SceneApplicationSupport.h"
#include "controls/KButton.h"
#include "controls/KPopupView.h"
#include "controls/KScrollView.h"
#include "controls/SmallControls.h"
#include "foundation/AppContext.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "scene/TBehaviorComponent.h"
#include "scene/TBoxNode.h"
#include "scene/TCameraNode.h"
#include "scene/TGroupNode.h"
#include "scene/TLightNode.h"
#include "scene/TSelection.h"
#include "scene/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace TransformPageTestFile {

namespace {

// Copies the field's displayed text into a std::string, so two readings can be compared with each
// other after the field has changed.
std::string Text(TFixedNumberText* field) {
    TString255 shown;
    field->GetText(shown);
    return shown.GetText();
}

// Compares bytes, which is stricter than comparing floats: 0.0 and -0.0 count as different here.
// The tests use it to show that a matrix was kept as it was, because one rebuilt from its angles
// could pass a tolerance check.
bool SameBits(const Matrix3& a, const Matrix3& b) {
    return std::memcmp(a.m, b.m, sizeof a.m) == 0;
}

// Positions get ten times the tolerance of the matrix entries and the scale, because they are
// larger numbers that carry more rounding error through the rotated and scaled parent.
void ExpectTransformNear(TTransform& expected, TTransform& actual, const std::string& what) {
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(expected.GetMatrix().m[i], actual.GetMatrix().m[i], 1e-5f) << what;
    node_test::ExpectVectorNear(expected.GetPosition(), actual.GetPosition(), 1e-4f);
    EXPECT_NEAR(expected.GetScale(), actual.GetScale(), 1e-5f) << what;
}

/// The page of the program's template in the palette's window, over a box object (box from
/// (1, 2, 3) to (3, 6, 9)) below a rotated, scaled and moved group.
class TransformPage : public app_test::SceneApplicationWindows {
protected:
    // The order matters: the component families and pages are registered before the page cache is
    // made, and the page is fetched from that cache before it is put into the palette. The checks
    // here are EXPECT because gtest's ASSERT macros return from the function and cannot be used in
    // a constructor; so each test asserts fPage, or fShown, again before using it.
    TransformPage() : SceneApplicationWindows({'test'}) {
        // The 'pers' family, whose descriptor keeps the skip flag of alert 9367.
        std::vector<uint8_t> record = component_test::MakeModuleRecord('modu', 'pers', '****', 0, 0, 9400);
        record[140] = record[141] = 0; // no tool bar
        fManager->AddModuleFamily(AddModuleFromRecord(record, &app_test::NewListeningModule, nullptr, 300,
                                                      nullptr, nullptr, nullptr, 0));
        page_test::RegisterPageComponentFamilies(*GetComponentRegistry());
        RegisterTransformPage();
        RegisterNodeDataPages();
        MakePropertyPageCache();
        // The preferences live outside the fixture, so they are reset to their defaults here;
        // otherwise the settings left by one test would reach the next.
        GetPropPalPrefs() = {};
        fPalette = fManager->MakeFloatingWindow(kPropertiesPaletteCommand);
        EXPECT_NE(nullptr, fPalette);
        fPage = dynamic_cast<TTransformPage*>(GetPropertyPage(kTransformPageView));
        EXPECT_NE(nullptr, fPage);
        if (fPage) fPalette->AddSubView(fPage);
        fParent = new TGroupNode;
        TTransform parent;
        // With a parent that is turned, scaled by 2 and moved, the world, parent and own-axes
        // systems give different numbers for the same node, so a mix-up between them shows in the
        // tests.
        parent.SetMatrix(node_test::RotationZ(0.7f));
        parent.SetScale(2.0f);
        parent.SetPosition({10, -4, 3});
        fParent->SetTransform(parent);
        // The centre of this box is ((1+3)/2, (2+6)/2, (3+9)/2) = (2, 4, 6), and its size is also
        // (2, 4, 6). The numbers expected in the tests below come from these.
        fNode = new node_test::BoxObject({{1, 2, 3}, {3, 6, 9}});
        TTreeItem::InsertChild(fParent, fNode);
    }
    ~TransformPage() override {
        // The pages go first, while the node they last loaded still exists. Disposing of the
        // parent's subtree then takes fNode with it, and any node a test has inserted below
        // fParent, so none of them is deleted separately.
        FreePropertyPageCache();
        TTreeItem::DisposeSubtree(fParent, nullptr);
    }

    // The lookup takes two steps because an id is not unique on the page: 'XCEN' is found in 'POS
    // ' and again in 'CPVW', and 'LOCK' is a toggle button in 'POS ' but a popup in 'SZSC'. A miss
    // is recorded as a test failure and gives null.
    TFixedNumberText* Field(OSType holder, OSType id) {
        KView* view = fPage->FindSubView(holder);
        auto* field = view ? dynamic_cast<TFixedNumberText*>(view->FindSubView(id)) : nullptr;
        EXPECT_NE(nullptr, field) << std::hex << holder << " " << id;
        return field;
    }
    float Value(OSType holder, OSType id) { return Field(holder, id)->GetValue(); }
    /// The user types `value` into the field (full layout unless `holder` says otherwise).
    void Type(OSType holder, OSType id, float value) {
        TFixedNumberText* field = Field(holder, id);
        // The value has to be in the field before the event goes out, since the page's rules run
        // on the event and read the field. Setting the value alone would not stand for a user's
        // edit.
        field->SetValue(value, false);
        field->DoEvent(1500, field, nullptr);
    }
    // The enumerator's number serves as the popup's item number, so the two orders must agree. No
    // event is sent, so callers follow this with Load to have the fields filled in the new system.
    void SetSystem(TransformSystem system) {
        dynamic_cast<KPopupView*>(fPage->FindSubView('CSYS'))->SetCurrentItem(int32_t(system), false);
    }
    template <class Control>
    Control* Find(OSType holder, OSType id) {
        auto* control = dynamic_cast<Control*>(fPage->FindSubView(holder)->FindSubView(id));
        EXPECT_NE(nullptr, control) << std::hex << id;
        return control;
    }
    // Starts from a fresh TTransform, so the node's whole placement is replaced and nothing is
    // carried over from an earlier round or case.
    void Place(TSceneNode* node, Vector3 position, Matrix3 matrix, float scale, Vector3 hotPoint) {
        TTransform placement;
        placement.SetMatrix(matrix);
        placement.SetPosition(position);
        placement.SetScale(scale);
        placement.SetHotPoint(hotPoint);
        node->SetTransform(placement);
    }
    // Works from the node's own transform and box without asking the page, which makes it an
    // independent check of what the page shows and applies.
    Vector3 WorldCentre() {
        TTransform global;
        fNode->GetGlobalTransform(global);
        return global.TransformPoint(fNode->fBox.GetCenter());
    }

    /// Applies the page to `node`, answering the modal window that comes (if any) with `item`,
    /// first ticking its 'SKIP' box when `skip`; answers whether one came.
    bool ApplyAnswering(TSceneNode* node, OSType item, bool skip = false) {
        KApplication& application = Application();
        bool asked = false;
        // The answer is posted before ApplyToObject is called, because a modal question keeps that
        // call from returning until it is dismissed. The event then runs while the question is
        // open and finds it as the front modal window.
        application.PostEvent(new window_test::TTestEvent([&application, item, skip, &asked] {
            if (KWindow* dialog = application.GetFrontModalWindow()) {
                asked = true;
                if (auto* box = dynamic_cast<KCheckBox*>(dialog->FindSubView('SKIP')); box && skip)
                    box->SetChecked(true, false);
                dialog->DismissDialog(item, false);
            }
        }));
        fPage->ApplyToObject(node);
        // If no question came, the posted event is still waiting. It must run before this method
        // returns because it refers to the local variable asked; it then finds no modal window and
        // leaves asked false.
        Application().ProcessQueuedEvents();
        return asked;
    }

    KWindow* fPalette = nullptr;
    TTransformPage* fPage = nullptr;
    // Owns the test's nodes through the tree: fNode is its child and is disposed of with it.
    TGroupNode* fParent = nullptr;
    node_test::BoxObject* fNode = nullptr;
};

} // namespace

TEST_F(TransformPage, OwnAxesShowTheLocalBoxCentreAndHotPointAndAWorkingBoxSystemWithoutABoxDoesTheSame) {
    ASSERT_NE(nullptr, fPage);
    Place(fNode, {4, 5, 6}, node_test::RotationX(0.4f), 1.5f, {1, 1, 1});
    for (TransformSystem system : {TransformSystem::kOwnAxes, TransformSystem::kWorkingBox}) {
        SetSystem(system);
        fPage->Load(fNode);
        const std::string which = std::to_string(int(system));
        // The box centre (2, 4, 6) appears unchanged, although the node is moved, turned and
        // scaled by 1.5, because in its own axes the node's placement does not count.
        EXPECT_EQ(2, Value('POS ', 'XCEN')) << which;
        EXPECT_EQ(4, Value('POS ', 'YCEN')) << which;
        EXPECT_EQ(6, Value('POS ', 'ZCEN')) << which;
        for (OSType id : {'XHP ', 'YHP ', 'ZHP '}) EXPECT_EQ(1, Value('POS ', id)) << which;
        // For the same reason the angles read 0 although the node is turned by 0.4: a node is
        // never rotated relative to itself.
        for (OSType id : {'PHY ', 'THET', 'PSY '}) EXPECT_EQ(0, Value('ROT ', id)) << which;
        EXPECT_FALSE(Find<KCheckBox>('ROT ', 'MIRR')->IsChecked()) << which;
        EXPECT_FALSE(fPage->IsChanged());
    }
}

TEST_F(TransformPage, LoadingAndApplyingWithoutAnEditLeavesTheNodeInPlaceInEverySystem) {
    ASSERT_NE(nullptr, fPage);
    // The fixed seed makes the placements repeat from run to run, so a failure can be reproduced.
    // The scales stay between 0.5 and 2, well away from zero, where a transform could not be
    // inverted.
    std::mt19937 random(140);
    std::uniform_real_distribution<float> spread(-5, 5), angle(-3, 3), scale(0.5f, 2);
    for (TransformSystem system : {TransformSystem::kWorld, TransformSystem::kWorkingBox,
                                   TransformSystem::kOwnAxes, TransformSystem::kParent})
        for (int round = 0; round < 4; ++round) {
            const std::string which = std::to_string(int(system)) + "/" + std::to_string(round);
            Matrix3 rotation =
                MultiplyMatrix3(node_test::RotationZ(angle(random)), node_test::RotationX(angle(random)));
            Place(fNode, {spread(random), spread(random), spread(random)}, rotation, scale(random),
                  {spread(random), spread(random), spread(random)});
            TTransform before;
            fNode->GetGlobalTransform(before);
            // The local matrix is kept apart from the global transform because it is held to a
            // stricter rule: the global placement may differ by rounding, the local matrix not by
            // a single bit.
            const Matrix3 localMatrix = fNode->GetMatrix();
            const Vector3 hotPoint = fNode->GetHotPoint();
            SetSystem(system);
            fPage->Load(fNode);
            fPage->ApplyToObject(fNode);
            TTransform after;
            fNode->GetGlobalTransform(after);
            ExpectTransformNear(before, after, which);
            node_test::ExpectVectorNear(hotPoint, fNode->GetHotPoint(), 1e-4f);
            EXPECT_TRUE(SameBits(localMatrix, fNode->GetMatrix()))
                << which << ": the rotation keeps its matrix";

            // An angle edited and typed back keeps the matrix as well.
            fPage->Load(fNode);
            // phi is the very float the field showed, so the second edit brings back exactly the
            // loaded value. The page must then treat the rotation as unedited, even though an edit
            // came in between.
            const float phi = Value('ROT ', 'PHY ');
            Type('ROT ', 'PHY ', phi + 10);
            Type('ROT ', 'PHY ', phi);
            fPage->ApplyToObject(fNode);
            EXPECT_TRUE(SameBits(localMatrix, fNode->GetMatrix())) << which << ": typed back";
        }
}

TEST_F(TransformPage, AHotPointEditMovesTheCentreUnderTheLockAndOnlyTheHotPointWithoutIt) {
    ASSERT_NE(nullptr, fPage);
    Place(fNode, {1, 2, 3}, node_test::RotationZ(0.3f), 1, {2, 4, 6});
    SetSystem(TransformSystem::kWorld);
    auto* lock = Find<TIconToggleButton>('POS ', 'LOCK');
    ASSERT_TRUE(lock->IsOn()) << "on when the page is made";
    // The node is not placed again between the rounds, so the unlocked round starts where the
    // locked one left it. That is why the reference values are read inside the loop.
    for (bool locked : {true, false}) {
        lock->SetOn(locked, false);
        fPage->Load(fNode);
        const Vector3 centre{Value('POS ', 'XCEN'), Value('POS ', 'YCEN'), Value('POS ', 'ZCEN')};
        const float hotX = Value('POS ', 'XHP ');
        const Vector3 worldCentre = WorldCentre();
        Type('POS ', 'XHP ', hotX + 5);
        // Under the lock the centre follows the hot point by the same 5 units, on the edited axis
        // alone; without it the centre field stays as it was.
        EXPECT_NEAR(centre.x + (locked ? 5 : 0), Value('POS ', 'XCEN'), 1e-4f) << locked;
        EXPECT_EQ(centre.y, Value('POS ', 'YCEN')) << locked;
        EXPECT_EQ(centre.z, Value('POS ', 'ZCEN')) << locked;
        EXPECT_TRUE(fPage->IsChanged());
        const Vector3 localHot = fNode->GetHotPoint();
        fPage->ApplyToObject(fNode);
        if (locked) {
            node_test::ExpectVectorNear({worldCentre.x + 5, worldCentre.y, worldCentre.z}, WorldCentre(),
                                        1e-3f);
        } else {
            node_test::ExpectVectorNear(worldCentre, WorldCentre(), 1e-3f);
            // Five world units are 5 / (2 * 1) = 2.5 in the node's own space, given the parent's
            // scale of 2 and the node's of 1. The turns are about z, so the shift stays in x and
            // y, and the sum of its two parts is at least 2.5 however it is split. The limit of 1
            // is therefore far from rounding noise.
            EXPECT_GT(std::fabs(fNode->GetHotPoint().x - localHot.x) +
                          std::fabs(fNode->GetHotPoint().y - localHot.y),
                      1.0f)
                << "the hot point moved inside the object";
        }
        fPage->Load(fNode);
        EXPECT_NEAR(hotX + 5, Value('POS ', 'XHP '), 1e-3f) << locked;
    }
}

TEST_F(TransformPage, SizeEditsFollowTheRatioFloorProportionalModeAndAnchorRules) {
    ASSERT_NE(nullptr, fPage);
    Place(fNode, {0, 0, 0}, {}, 1, {0, 0, 0});
    SetSystem(TransformSystem::kOwnAxes);
    fPage->Load(fNode);
    // The shown size typed back changes nothing.
    Type('SZSC', 'XSIZ', Value('SZSC', 'XSIZ'));
    EXPECT_FALSE(fPage->IsChanged());
    EXPECT_EQ(100, Value('SZSC', 'XSCL'));
    // A tiny size is raised to 2^-14.
    Type('SZSC', 'XSIZ', 0.00001f);
    EXPECT_EQ(kSmallestTransformSize, Value('SZSC', 'XSIZ'));
    EXPECT_TRUE(fPage->IsChanged());

    struct Case {
        bool proportional;
        int32_t anchor;
        // The scale field that must read 200 once the x size is doubled: the common scale in
        // proportional mode, otherwise the scale of the x axis.
        OSType doubled;
    };
    const Case kCases[] = {{true, 1, 'SCAL'}, {false, 1, 'XSCL'}, {false, 2, 'XSCL'}, {false, 3, 'XSCL'}};
    auto* prop = Find<KCheckBox>('SZSC', 'PROP');
    auto* anchor = Find<KPopupView>('SZSC', 'LOCK');
    for (const Case& c : kCases) {
        const std::string which = std::to_string(c.proportional) + "/" + std::to_string(c.anchor);
        prop->SetChecked(c.proportional, false);
        // Setting the box does not by itself tell the page, so the event is sent by hand to let
        // the page take up the proportional mode.
        fPage->FindSubView('SZSC')->DoEvent(4, prop, nullptr);
        anchor->SetCurrentItem(c.anchor, false);
        // Nothing is applied in this test, so loading again drops the edits of the previous case,
        // and each case starts from a size of 2 and a scale of 100.
        fPage->Load(fNode);
        const float centreX = Value('POS ', 'XCEN'), hotX = Value('POS ', 'XHP ');
        Type('SZSC', 'XSIZ', 2 * Value('SZSC', 'XSIZ'));
        EXPECT_NEAR(200, Value('SZSC', c.doubled), 1e-3f) << which;
        EXPECT_NEAR(4, Value('SZSC', 'XSIZ'), 1e-4f) << which;
        if (c.anchor == 2) {
            EXPECT_EQ(hotX, Value('POS ', 'XHP ')) << which;
            // The hot point is the fixed point of the growth. It lies at 0 and the centre at 2, so
            // doubling puts the centre at 0 + 2 * (2 - 0) = 4.
            EXPECT_NEAR(2 * centreX, Value('POS ', 'XCEN'), 1e-4f)
                << which << ": grown away from the hot point";
        }
        if (c.anchor == 3) {
            EXPECT_EQ(centreX, Value('POS ', 'XCEN')) << which;
            // Here the centre at 2 is fixed and the hot point at 0 moves away from it: 2 + 2 * (0
            // - 2) = -2, which is hotX - centreX. The short formula holds only because the hot
            // point starts at 0.
            EXPECT_NEAR(hotX - centreX, Value('POS ', 'XHP '), 1e-4f) << which;
        }
    }
}

TEST_F(TransformPage, ASizeEditOnAnAxisWithoutExtentIsRefused) {
    ASSERT_NE(nullptr, fPage);
    fNode->fBox = {{1, 2, 3}, {1, 6, 9}};
    // The box was changed directly in the node, so whatever the node has cached from the old box
    // has to be dropped by hand before the page loads it.
    fNode->FreeCachedData();
    fPage->Load(fNode);
    // The x extent is 0, so no scale could turn it into 3; the ratio 3 / 0 does not exist. The
    // page puts the old value back and leaves the scale alone.
    Type('SZSC', 'XSIZ', 3);
    EXPECT_EQ(0, Value('SZSC', 'XSIZ')) << "the previous value again";
    EXPECT_EQ(100, Value('SZSC', 'XSCL'));
    EXPECT_FALSE(fPage->IsChanged());
}

TEST_F(TransformPage, NodesThatScaleOnlyUniformlyKeepThePerAxisScalesDisabled) {
    ASSERT_NE(nullptr, fPage);
    std::vector<TSceneNode*> nodes = {new TCameraNode, new TLightNode, new TGroupNode, new TBoxNode,
                                      new TSceneInstance};
    for (TSceneNode* node : nodes) {
        // Once inserted, the node belongs to the parent's tree, and the fixture's destructor
        // disposes of it.
        TTreeItem::InsertChild(fParent, node);
        fPage->Load(node);
        for (OSType holder : {OSType('SZSC'), OSType('CPVW')})
            for (OSType id : {'XSCL', 'YSCL', 'ZSCL'})
                EXPECT_FALSE(Field(holder, id)->IsEnabled()) << std::hex << id;
        EXPECT_TRUE(Find<KCheckBox>('SZSC', 'PROP')->IsDimmed());
    }
    // Loading an ordinary object afterwards shows that the dimming is decided anew on each load
    // and does not stick from the nodes before.
    fPage->Load(fNode);
    EXPECT_FALSE(Find<KCheckBox>('SZSC', 'PROP')->IsDimmed()) << "an object scales per axis";
}

TEST_F(TransformPage, AnotherUnitChangesTheTextOfTheEighteenLengthFieldsButNotTheirValues) {
    ASSERT_NE(nullptr, fPage);
    Place(fNode, {5, 0, 0}, {}, 1, {0, 0, 0});
    SetSystem(TransformSystem::kOwnAxes);
    fPage->Load(fNode);
    auto* unit = fPage->GetUnitPopup();
    EXPECT_EQ(GetDefaultUnit3D(), unit->GetCurrentItem());
    std::vector<std::string> before;
    std::vector<float> values;
    for (TFixedNumberText* field : fPage->GetLengthFields()) {
        before.push_back(Text(field));
        values.push_back(field->GetValue());
    }
    const std::string scale = Text(Field('SZSC', 'XSCL'));
    // Picks item 3 if item 1 is current and item 1 otherwise, so the unit really changes whatever
    // the default is.
    unit->SetCurrentItem(unit->GetCurrentItem() == 1 ? 3 : 1, false);
    fPage->DoEvent(11, unit, nullptr);
    EXPECT_FALSE(fPage->IsChanged());
    for (size_t i = 0; i < values.size(); ++i) {
        TFixedNumberText* field = fPage->GetLengthFields()[i];
        EXPECT_EQ(values[i], field->GetValue()) << i;
        // Zero is left out because it may read the same in both units; the hot point's fields are
        // zero here.
        if (values[i] != 0) EXPECT_NE(before[i], Text(field)) << i;
    }
    EXPECT_EQ(scale, Text(Field('SZSC', 'XSCL'))) << "scales are no lengths";
}

TEST_F(TransformPage, AUnitWithoutItsFactorFailsAndLeavesTheFieldsAsTheyWere) {
    ASSERT_NE(nullptr, fPage);
    Place(fNode, {5, 0, 0}, {}, 1, {0, 0, 0});
    SetSystem(TransformSystem::kOwnAxes);
    fPage->Load(fNode);
    const std::string shown = Text(Field('POS ', 'XCEN'));
    // A resource chain without the units' factors.
    struct TChainSwap {
        // The initialiser runs before the constructor's body, so the current chain is saved before
        // it is cleared. The destructor puts it back at the end of the inner block, before the
        // field's text is read again.
        KResourceFile* kept = GetAppContext()->GetCurrentChain();
        TChainSwap() { GetAppContext()->SetCurrentChain(nullptr); }
        ~TChainSwap() { GetAppContext()->SetCurrentChain(kept); }
    };
    {
        TChainSwap swap;
        EXPECT_FAILURE(fPage->ApplyUnit(), -5);
    }
    // The text is unchanged, so the failure must come before any field has been given a new
    // format.
    EXPECT_EQ(shown, Text(Field('POS ', 'XCEN')));
}

TEST_F(TransformPage, TheCompactLayoutShowsTheSameValuesAndTypingThereRunsTheFullLayoutsRules) {
    ASSERT_NE(nullptr, fPage);
    Place(fNode, {1, 2, 3}, node_test::RotationX(0.2f), 1, {1, 1, 1});
    SetSystem(TransformSystem::kWorld);
    fPage->Load(fNode);
    auto* toolbar = dynamic_cast<TTransPageToolbarView*>(fPage->FindSubView('TBAR'));
    ASSERT_NE(nullptr, toolbar);
    auto* scroller = dynamic_cast<KScrollView*>(fPage->FindSubView('CPCT')->FindSubView('SCRL'));
    ASSERT_NE(nullptr, scroller);
    EXPECT_EQ(142, scroller->GetBarInsets().left) << "made room for the palette's tabs once";
    EXPECT_TRUE(toolbar->ChooseTool(kCompactLayoutCommand));
    EXPECT_TRUE(fPage->FindSubView('CPCT')->IsShown());
    EXPECT_FALSE(fPage->FindSubView('FULL')->IsShown());
    const struct {
        OSType holder, id;
    } kFields[] = {{'POS ', 'XCEN'}, {'POS ', 'ZHP '}, {'ROT ', 'THET'}, {'SZSC', 'YSIZ'}, {'SZSC', 'SCAL'}};
    // The compact layout keeps its fields in the single holder 'CPVW' under the same ids, so one
    // id compares a field with its counterpart from the full layout's three holders.
    for (const auto& f : kFields) EXPECT_EQ(Value(f.holder, f.id), Value('CPVW', f.id)) << std::hex << f.id;
    const float centreX = Value('POS ', 'XCEN');
    // The lock is on from the start, so moving the hot point by 5 must carry the centre along.
    // Both layouts are checked, because the edit made in one has to reach the fields of the other.
    Type('CPVW', 'XHP ', Value('CPVW', 'XHP ') + 5);
    EXPECT_NEAR(centreX + 5, Value('POS ', 'XCEN'), 1e-4f) << "the lock rule ran";
    EXPECT_NEAR(centreX + 5, Value('CPVW', 'XCEN'), 1e-4f);
    EXPECT_TRUE(fPage->IsChanged());
    EXPECT_TRUE(toolbar->ChooseTool(kFullLayoutCommand));
    EXPECT_TRUE(fPage->FindSubView('FULL')->IsShown());
    EXPECT_FALSE(fPage->FindSubView('CPCT')->IsShown());
    EXPECT_TRUE(toolbar->ChooseTool(42)) << "every tool counts as handled";
}

TEST_F(TransformPage, ANodeWithBehavioursIsWarnedOfEachTimeUntilTheSkipBoxIsTicked) {
    ASSERT_NE(nullptr, fPage);
    fNode->AddBehavior(
        static_cast<TPluginDataComponent*>(GetComponentRegistry()->NewComponent(kBehaviorFamily, 'beh1')));
    fPage->Load(fNode);
    EXPECT_TRUE(ApplyAnswering(fNode, 'ok  '));
    EXPECT_TRUE(ApplyAnswering(fNode, 'ok  ')) << "again while not skipped";
    // The box is ticked in a question that still appears, so this call answers true as well; the
    // tick takes effect from the next apply on.
    EXPECT_TRUE(ApplyAnswering(fNode, 'ok  ', true));
    EXPECT_FALSE(ApplyAnswering(fNode, 'ok  ')) << "never after the skip box";
    EXPECT_FALSE(ApplyAnswering(fNode, 'ok  '));
}

TEST_F(TransformPage, ALinkedNodeAnsweredOverIsMovedWithItsLinkOffAndTheLinkPutBack) {
    ASSERT_NE(nullptr, fPage);
    fNode->SetLink(new node_test::FixedLink(1, node_test::RotationX(0.5f), {0, 1, 0}));
    SetSystem(TransformSystem::kWorld);
    // Measured after the link is set, since the link may itself affect where the node is.
    const Vector3 centre = WorldCentre();
    fPage->Load(fNode);
    Type('POS ', 'XCEN', Value('POS ', 'XCEN') + 5);
    EXPECT_TRUE(ApplyAnswering(fNode, kOverrideLinkItem));
    ASSERT_NE(nullptr, fNode->GetLink()) << "the link is back";
    // The link is active again when the centre is measured, so this also shows that putting it
    // back does not undo the move.
    node_test::ExpectVectorNear({centre.x + 5, centre.y, centre.z}, WorldCentre(), 1e-3f);
}

/// The page as the user sees it in the full and the compact layout (TransformPageFull.png and
/// TransformPageCompact.png beside the tests' sources); the switch to the compact layout leaves
/// nothing of the full one on the screen.
TEST_F(TransformPage, BothLayoutsOnTheScreen) {
    ASSERT_NE(nullptr, fPage);
    Place(fNode, {1, 2, 3}, node_test::RotationX(0.5f), 1.5f, {1, 1, 1});
    SetSystem(TransformSystem::kWorld);
    fPage->Load(fNode);
    fPage->SetShown(true, false); // a page of the cache may have been left hidden by a tab set
    fPalette->Open();
    auto* toolbar = dynamic_cast<TTransPageToolbarView*>(fPage->FindSubView('TBAR'));
    ASSERT_NE(nullptr, toolbar);
    const struct {
        int32_t command;
        const char* golden;
    } layouts[] = {{kFullLayoutCommand, TESSERA_APP_GOLDEN_DIR "/TransformPageFull.png"},
                   {kCompactLayoutCommand, TESSERA_APP_GOLDEN_DIR "/TransformPageCompact.png"}};
    // The full layout comes first, so anything of it left on the screen after the switch would
    // show up in the compact layout's comparison.
    for (const auto& layout : layouts) {
        toolbar->ChooseTool(layout.command);
        fPalette->UpdateNow();
        // The picture is taken from the screen, so pending window work has to finish before the
        // comparison.
        winapi::testing::RunUntilIdle();
        EXPECT_TRUE(
            winapi::testing::ScreenMatchesGolden(layout.golden, app_test::ScreenRectOf(*fPage, *fPalette)));
    }
}

/// The page in the palette that follows a selection, with auto-apply off.
class TransformPageInThePalette : public TransformPage {
protected:
    TransformPageInThePalette() {
        fModule = fManager->NewModule('pers');
        // The fixture holds its own reference to the module while the selection uses it; the
        // destructor gives it back last.
        fModule->AddRef();
        fSelection.SetViewModule(fModule);
        fManager->SetCurrentSelection(&fSelection);
        // The palette's tab sets take the page from here on.
        if (fPage) fPalette->RemoveSubView(fPage);
        fShown = dynamic_cast<TPropertiesPalette*>(fPalette);
        EXPECT_NE(nullptr, fShown);
        Settle();
    }
    ~TransformPageInThePalette() override {
        // Queued events may still refer to the selection, so they are run first. The manager must
        // then let go of fSelection, which is a member of this class and is destroyed before the
        // base destructor disposes of the nodes.
        Settle();
        fSelection.DeselectAll(false, false, false);
        fManager->SetCurrentSelection(nullptr);
        fSelection.SetViewModule(nullptr);
        fModule->Release();
    }
    // Handling one event may post further ones, so the queue is run several times rather than
    // once.
    void Settle() {
        for (int i = 0; i < 4; ++i) Application().ProcessQueuedEvents();
    }
    Vector3 Fields(OSType x, OSType y, OSType z) {
        return {Value('POS ', x), Value('POS ', y), Value('POS ', z)};
    }

    ModuleBase* fModule = nullptr;
    TSelection fSelection;
    TPropertiesPalette* fShown = nullptr;
};

TEST_F(TransformPageInThePalette, TheHotPointAndCentreButtonsApplyAtOnceWithAutoApplyOff) {
    ASSERT_NE(nullptr, fShown);
    ASSERT_FALSE(fShown->IsAutoApply());
    const struct {
        const char* name;
        OSType button;
        // True when the button brings the object's centre to the hot point, false when it brings
        // the hot point to the centre. Either way the two end up together, and this tells which of
        // the old positions they share.
        bool objectMoves;
    } cases[] = {{"to the hot point", 'HPCN', true}, {"to the centre", 'CNHP', false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first button has moved the node, so each case places it afresh with the centre and
        // the hot point apart.
        Place(fNode, {1, 2, 3}, node_test::RotationZ(0.3f), 1, {1, 1, 1});
        fSelection.DeselectAll(false, false, false);
        fSelection.Select(fNode, false, false, false);
        fShown->Notify(nullptr, 0, 0);
        Settle();
        auto* page = dynamic_cast<TTransformPage*>(FindPropertyPage(kTransformPageView));
        ASSERT_EQ(fPage, page);
        ASSERT_EQ(fShown, page->GetWindow()) << "the shown tab set has the page";
        SetSystem(TransformSystem::kWorld);
        page->Load(fNode);
        const Vector3 hot = Fields('XHP ', 'YHP ', 'ZHP '), centre = Fields('XCEN', 'YCEN', 'ZCEN');
        // Guards against a test that passes for nothing: if the two points already coincided, a
        // button that did nothing would meet the checks below. They differ by (1, 3, 5) in the
        // box's coordinates, doubled by the parent's scale.
        ASSERT_GT(std::fabs(hot.x - centre.x) + std::fabs(hot.y - centre.y), 1.0f);
        auto* button = Find<TIconButton>('POS ', c.button);
        button->HandleEvent(3, button, nullptr);
        Settle();
        // Auto-apply is off, so an ordinary edit would leave the page changed; an unchanged page
        // here means the button applied the edit itself.
        EXPECT_FALSE(page->IsChanged()) << "applied";
        const Vector3 world = WorldCentre();
        node_test::ExpectVectorNear(c.objectMoves ? hot : centre, world, 1e-3f);
        // Loading again reads the positions back from the node, so the checks below do not rest on
        // what the button left in the fields.
        page->Load(fNode);
        node_test::ExpectVectorNear(c.objectMoves ? hot : centre, Fields('XCEN', 'YCEN', 'ZCEN'), 1e-3f);
        node_test::ExpectVectorNear(c.objectMoves ? hot : centre, Fields('XHP ', 'YHP ', 'ZHP '), 1e-3f);
    }
}

} // namespace TransformPageTestFile
