// The 3D window's preferences with the shipped modules: the z-buffer renderer's presets read from
// its own resources, the motion path page with the animation module, and the display colours the
// light and camera nodes answer through their extension interfaces.
#include "app/TDocumentManager.h"
#include "extension_api/tests/ExtensionHostFixture.h"
#include "extension_api/tests/SceneBuilders.h"
#include "extensions/tests/RayTracerScenes.h"
#include "foundation/AppContext.h"
#include "foundation/ResourceFile.h"
#include "foundation/TPointerList.h"
#include "foundation/tests/support/OSThreadingScope.h"
#include "interfaces/IObjectNode.h"
#include "scene/TCameraNode.h"
#include "scene/TLightNode.h"
#include "scene/TTimeManager.h"
#include "scene/ViewPreferenceValues.h"
#include "scene_view/InteractivePreviewPrefs.h"
#include "scene_view/ViewPreferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace ViewPreferencesModulesTestFile {

namespace {

using extension_test::ExtensionHost;
using extension_test::TInterfacesFirst;
using raytracer_test::At;

/// The shipped modules and a document manager; the presets, the blocks and what the scene reads
/// of them are put back afterwards.
class ViewPreferencesModules : private OSThreadingScope, private TInterfacesFirst, public ExtensionHost {
protected:
    // The bases are complete before this body runs, so an answer about animation remembered from
    // an earlier test is dropped here and asked for anew with this fixture's modules.
    ViewPreferencesModules() { ForgetAnimationAvailability(); }
    ~ViewPreferencesModules() override {
        // The manager goes first, while the preference blocks and presets it may refer to still
        // hold their values. Left to the member's own destruction it would outlive the resets
        // below, which restore state shared by the whole process.
        fManager.reset();
        FreeInteractivePresets();
        SetViewPreferenceFields({});
        GetInteractivePreviewPrefs() = {};
        GetMotionPathPrefs() = {};
        GetViewColorPrefs() = {};
        ForgetAnimationAvailability();
    }

    std::unique_ptr<TDocumentManager> fManager = std::make_unique<TDocumentManager>();
};

/// The first colour a node's object interface answers to `GetDisplayColors`, as 8-bit RGB; the
/// second must be the same.
uint32_t DisplayColorOf(TObjectNode& node) {
    // A successful query hands over a reference, given back right after the colours are read. The
    // failure value 0xFFFFFFFF can't be mistaken for a colour, because a packed colour leaves the
    // top byte zero.
    IObjectNode* object = nullptr;
    IUnknown* outer = node.GetExtensionInterface();
    if (!outer || outer->QueryInterface(IID_IObjectNode, reinterpret_cast<void**>(&object)) != S_OK)
        return 0xFFFFFFFF;
    TColor first, second;
    const HRESULT result = object->GetDisplayColors(&first, &second);
    object->Release();
    EXPECT_EQ(S_OK, result);
    EXPECT_EQ(0, std::memcmp(&first, &second, sizeof first)) << "both records";
    float r, g, b;
    first.GetRGB(r, g, b);
    // Rounding keeps a product just under a whole number from losing a level: 0.4 gives 102 (0x66)
    // and 0.6 gives 153 (0x99).
    return uint32_t(std::lround(r * 255)) << 16 | uint32_t(std::lround(g * 255)) << 8 |
           uint32_t(std::lround(b * 255));
}

} // namespace

TEST_F(ViewPreferencesModules, TheZBufferRendererNamesThreePresetsAndItsResourcesAreLeftAfterwards) {
    ASSERT_NE(nullptr, Find('rend', 'zbuf'));
    // Reading the presets means going to the module's own resource file, so the current chain is
    // noted first and must be the same one afterwards.
    KResourceFile* const before = GetAppContext()->GetCurrentChain();
    LoadInteractiveRenderOptions();
    EXPECT_EQ(before, GetAppContext()->GetCurrentChain());
    std::vector<std::string> names;
    const TPointerList& presets = GetInteractivePresets();
    // The list counts from 1, so the last index is Count() itself.
    for (int32_t n = 1; n <= presets.Count(); ++n)
        names.emplace_back(static_cast<TString255*>(presets.At(n))->GetText());
    EXPECT_EQ((std::vector<std::string>{"Every pixel", "Every 2nd pixel", "Every 3rd pixel"}), names);
}

TEST_F(ViewPreferencesModules, WithTheAnimationModuleTheMotionPathPageIsRegistered) {
    ASSERT_TRUE(IsAnimationAvailable());
    RegisterViewPreferences(*fManager);
    TPreferenceEntry* motion = fManager->FindPreferenceEntry(kMotionPathPrefsKey);
    ASSERT_NE(nullptr, motion);
    EXPECT_STREQ("Motion Paths", motion->GetTitle().GetText());
    // The entry must point at the live block, not at a copy, or values set through the entry would
    // not reach readers of GetMotionPathPrefs.
    EXPECT_EQ(static_cast<void*>(&GetMotionPathPrefs()), motion->GetParamBlock());
}

TEST_F(ViewPreferencesModules, LightAndCameraNodesAnswerTheColoursOfThePreferencesAsDisplayColours) {
    std::unique_ptr<TScene> scene = extension_test::NewSceneWithRoot();
    TLightNode* light = raytracer_test::AddPointLight(*scene, At(0, 5, -5), {1, 1, 1});
    TCameraNode* camera = raytracer_test::AddCamera(*scene, At(0, 0, -10), At(0, 0, 0), 30, 64, 64);
    ASSERT_TRUE(light && camera);
    // Both nodes are asked before registration to fix their fallback colours; the later checks
    // then show that the answers changed because of the preferences.
    EXPECT_EQ(0xFFFFFFu, DisplayColorOf(*light)) << "white before the preferences";
    EXPECT_EQ(0x000000u, DisplayColorOf(*camera)) << "black before the preferences";

    RegisterViewPreferences(*fManager);
    fManager->SetDefaultPrefs();
    EXPECT_EQ(0x009900u, DisplayColorOf(*camera)) << "the camera colour read from the defaults";
    // The block is written directly, with no call to the manager or the nodes, so a node that had
    // stored its colour earlier would fail here. (1, 0.4, 0) packs to 0xFF6600.
    GetViewColorPrefs().lightNodeColor.SetRGB(1, 0.4f, 0);
    GetViewColorPrefs().cameraColor.SetRGB(0, 0, 0.4f);
    EXPECT_EQ(0xFF6600u, DisplayColorOf(*light)) << "a changed block is seen at once";
    EXPECT_EQ(0x000066u, DisplayColorOf(*camera));
}

} // namespace ViewPreferencesModulesTestFile
