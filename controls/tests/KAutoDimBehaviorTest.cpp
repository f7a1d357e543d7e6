// Automatic dimming: the 'DPND' table, and the views it dims and enables as check boxes and
// radio buttons are used.
#include "controls/KAutoDimBehavior.h"

#include "controls/KButton.h"
#include "controls/tests/ControlTestSupport.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/tests/ResourceChain.h"

#include <gtest/gtest.h>

namespace KAutoDimBehaviorTestFile {

using namespace control_test;
using resource_test::Bytes;

namespace {

// Builds dependency tables as resource bytes, attaches the behavior that reads them to a view, and
// sends click messages to a check box or radio button to see which other views change. A record is
// three 32-bit values, in the order source, target and mode. The resource chain has to exist
// before the behavior is added, because the table is looked up by the behavior's id. The clicks go
// to the source control itself, and the behavior sits on the pane above it.
Bytes DPND(const std::vector<TDependency>& records, int extraBytes = 0) {
    Bytes bytes;
    for (const TDependency& record : records) {
        resource_test::Put32(bytes, record.source);
        resource_test::Put32(bytes, record.target);
        resource_test::Put32(bytes, uint32_t(record.mode));
    }
    bytes.insert(bytes.end(), extraBytes, 0x41);
    return bytes;
}

/// A pane with check box 'chk1' (checked), radio button 'rad1', and the views 'fld1' (with a
/// subview) and 'fld2'.
struct TDimScene : TControlScene {
    KCheckBox* box = new KCheckBox;
    KRadio* radio = new KRadio;
    KView* field = nullptr;
    KView* fieldChild = nullptr;
    KView* other = nullptr;

    TDimScene() {
        box->SetId('chk1');
        box->InitWith(pane, {0, 0}, {16, 80}, kSizeKeepCurrent, kSizeKeepCurrent, TString255("Box"), true);
        radio->SetId('rad1');
        radio->InitWith(pane, {20, 0}, {16, 80}, kSizeKeepCurrent, kSizeKeepCurrent, TString255("Radio"), false);
        field = view_test::NewView(pane, {40, 0, 60, 80});
        field->SetId('fld1');
        fieldChild = view_test::NewView(field, {0, 0, 10, 10});
        other = view_test::NewView(pane, {70, 0, 90, 80});
        other->SetId('fld2');
    }
};

TEST(KAutoDimBehavior, ReadsWholeRecordsOfTheDPNDOfItsId) {
    // Two records of 12 bytes and 11 spare bytes make 35, one byte short of a third record, so the
    // count must round down to 2.
    TResourceChain chain({{'DPND', 7, DPND({{'chk1', 'fld1', 3}, {'rad1', 'fld2', 1}}, 11)}});
    KView owner;
    // Only the low 16 bits select the resource: 0x12340007 finds table 7.
    auto* behavior = new KAutoDimBehavior(0x12340007);
    owner.AddBehavior(behavior);
    ASSERT_EQ(2, behavior->CountDependencies()) << "a partial record is not read";
    // Dependencies are numbered from 1, so 2 is the last of the two.
    EXPECT_EQ(OSType('rad1'), behavior->GetDependency(2).source);
    EXPECT_EQ(OSType('fld2'), behavior->GetDependency(2).target);
    EXPECT_EQ(1, behavior->GetDependency(2).mode);

    KView bare;
    // No table 8 is in the chain; that gives an empty list, not a failure.
    auto* none = new KAutoDimBehavior(8);
    bare.AddBehavior(none);
    EXPECT_EQ(0, none->CountDependencies());
}

TEST(KAutoDimBehavior, UncheckingTheSourceDimsTheTargetAndItsSubviewsAtOnce) {
    // The third record names a target that the scene does not have; the clicks below must pass
    // over it and still serve the other two.
    TResourceChain chain({{'DPND', 7, DPND({{'chk1', 'fld1', 3}, {'chk1', 'fld2', 4}, {'chk1', 'none', 1}})}});
    TDimScene scene;
    scene.pane->AddBehavior(new KAutoDimBehavior(7));

    scene.box->HandleEvent(kCheckBoxMessage, scene.box, nullptr); // a click unchecks it
    EXPECT_FALSE(scene.box->IsChecked());
    EXPECT_TRUE(scene.field->IsDimmed());
    EXPECT_TRUE(scene.fieldChild->IsDimmed());
    EXPECT_FALSE(scene.other->IsDimmed()) << "mode 4 enables while unchecked";

    scene.box->HandleEvent(kCheckBoxMessage, scene.box, nullptr);
    EXPECT_FALSE(scene.field->IsDimmed());
    EXPECT_FALSE(scene.fieldChild->IsDimmed());
    EXPECT_TRUE(scene.other->IsDimmed());
}

TEST(KAutoDimBehavior, RadioButtonsDimAndEnable) {
    TResourceChain chain({{'DPND', 7, DPND({{'rad1', 'fld1', 1}, {'rad1', 'fld2', 2}, {'rad1', 'fld2', 9}})}});
    TDimScene scene;
    // The target of mode 2 starts dimmed, otherwise enabling it would show no change. The record
    // with mode 9 comes last and must not undo that.
    scene.other->SetDimmed(true, false, true);
    scene.pane->AddBehavior(new KAutoDimBehavior(7));
    scene.radio->HandleEvent(kRadioButtonMessage, scene.radio, nullptr);
    EXPECT_TRUE(scene.field->IsDimmed());
    EXPECT_FALSE(scene.other->IsDimmed());
}

TEST(KAutoDimBehavior, ACheckedModeOnASourceThatIsNoCheckBoxFails) {
    TResourceChain chain({{'DPND', 7, DPND({{'rad1', 'fld1', 3}})}});
    TDimScene scene;
    // Adding the behavior succeeds even with this record; the mismatch between mode and source
    // only fails when the click is handled.
    scene.pane->AddBehavior(new KAutoDimBehavior(7));
    EXPECT_FAILURE(scene.radio->HandleEvent(kRadioButtonMessage, scene.radio, nullptr), -1);
}

} // namespace

}  // namespace KAutoDimBehaviorTestFile
