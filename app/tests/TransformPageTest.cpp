// Tests of the transform page of the properties palette, made from the program's template and
// shown in the palette's window: loading and applying in the four coordinate systems over a node
// whose parent is rotated and scaled, the lock, anchor and proportional rules, units, the compact
// layout and the questions asked for nodes with behaviours or a link.
#include "app/TransformPage.h"

#include "app/ShellRegistrations.h"
#include "app/TPropertiesPalette.h"
#include "app/tests/PageComponentFamilies.h"
#include "app/tests/SceneApplicationSupport.h"
#include "controls/KButton.h"
#include "controls/KPopupView.h"
#include "controls/SmallControls.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "scene/TBoxNode.h"
#include "scene/TCameraNode.h"
#include "scene/TGroupNode.h"
#include "scene/TLightNode.h"
#include "scene/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace TransformPageTestFile {

namespace {

std::string Text(TFixedNumberText* field) {
    TString255 shown;
    field->GetText(shown);
    return shown.GetText();
}

bool SameBits(const Matrix3& a, const Matrix3& b) {
    return std::memcmp(a.m, b.m, sizeof a.m) == 0;
}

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
    TransformPage() : SceneApplicationWindows({'test'}) {
        page_test::RegisterPageComponentFamilies(*GetComponentRegistry());
        RegisterTransformPage();
        MakePropertyPageCache();
        GetPropPalPrefs() = {};
        fPalette = fManager->MakeFloatingWindow(kPropertiesPaletteCommand);
        EXPECT_NE(nullptr, fPalette);
        fPage = dynamic_cast<TTransformPage*>(GetPropertyPage(kTransformPageView));
        EXPECT_NE(nullptr, fPage);
        if (fPage) fPalette->AddSubView(fPage);
        fParent = new TGroupNode;
        TTransform parent;
        parent.SetMatrix(node_test::RotationZ(0.7f));
        parent.SetScale(2.0f);
        parent.SetPosition({10, -4, 3});
        fParent->SetTransform(parent);
        fNode = new node_test::BoxObject({{1, 2, 3}, {3, 6, 9}});
        TTreeItem::InsertChild(fParent, fNode);
    }
    ~TransformPage() override {
        FreePropertyPageCache();
        TTreeItem::DisposeSubtree(fParent, nullptr);
    }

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
        field->SetValue(value, false);
        field->DoEvent(1500, field, nullptr);
    }
    void SetSystem(TransformSystem system) {
        dynamic_cast<KPopupView*>(fPage->FindSubView('CSYS'))->SetCurrentItem(int32_t(system), false);
    }
    template <class Control>
    Control* Find(OSType holder, OSType id) {
        auto* control = dynamic_cast<Control*>(fPage->FindSubView(holder)->FindSubView(id));
        EXPECT_NE(nullptr, control) << std::hex << id;
        return control;
    }
    void Place(TSceneNode* node, Vector3 position, Matrix3 matrix, float scale, Vector3 hotPoint) {
        TTransform placement;
        placement.SetMatrix(matrix);
        placement.SetPosition(position);
        placement.SetScale(scale);
        placement.SetHotPoint(hotPoint);
        node->SetTransform(placement);
    }
    Vector3 WorldCentre() {
        TTransform global;
        fNode->GetGlobalTransform(global);
        return global.TransformPoint(fNode->fBox.GetCenter());
    }

    KWindow* fPalette = nullptr;
    TTransformPage* fPage = nullptr;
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
        EXPECT_EQ(2, Value('POS ', 'XCEN')) << which;
        EXPECT_EQ(4, Value('POS ', 'YCEN')) << which;
        EXPECT_EQ(6, Value('POS ', 'ZCEN')) << which;
        for (OSType id : {'XHP ', 'YHP ', 'ZHP '}) EXPECT_EQ(1, Value('POS ', id)) << which;
        for (OSType id : {'PHY ', 'THET', 'PSY '}) EXPECT_EQ(0, Value('ROT ', id)) << which;
        EXPECT_FALSE(Find<KCheckBox>('ROT ', 'MIRR')->IsChecked()) << which;
        EXPECT_FALSE(fPage->IsChanged());
    }
}

} // namespace TransformPageTestFile
