// The 3D window's preferences: the presets read from the renderer's resources and shown in the
// context menu's preview menu, the registration of the pages, their maps against the blocks,
// their defaults, what the scene reads from them, and the pages in the preferences dialog
// (ViewPrefs-<key>.png beside the test's temporary files).
#include "scene_view/ViewPreferences.h"

#include "app/PreferencesDialog.h"
#include "app/TDocumentManager.h"
#include "app/TRFeaturePrefsView.h"
#include "app/tests/SceneApplicationSupport.h"
#include "components/TComponentRegistry.h"
#include "components/TParamBlock.h"
#include "controls/KButton.h"
#include "controls/KPopupView.h"
#include "controls/TColorChooser.h"
#include "foundation/KBehavior.h"
#include "foundation/TDynamicArray.h"
#include "foundation/TPointerList.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KApplication.h"
#include "framework/KDialogBehavior.h"
#include "framework/KMenu.h"
#include "framework/KWindowPeer.h"
#include "framework/tests/MenuTestSupport.h"
#include "interfaces/RendererInterface.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"
#include "scene/TCameraNode.h"
#include "scene/TLightNode.h"
#include "scene/TTimeManager.h"
#include "scene/ViewPreferenceValues.h"
#include "scene_view/InteractivePreviewPrefs.h"
#include "scene_view/TPlanesWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ViewPreferencesTestFile {

namespace {

using resource_test::Bytes;

/// The length-prefixed strings of an 'IROp' resource, as given (add "" to end the list).
Bytes PresetBytes(const std::vector<std::string>& names) {
    // Each name becomes one length byte and then its characters, so {"One", ""} gives 3, 'O', 'n',
    // 'e', 0. The zero length is what ends a list. The length is cast to one byte, so a name may
    // have at most 255 characters.
    Bytes bytes;
    for (const std::string& name : names) {
        bytes.push_back(uint8_t(name.size()));
        bytes.insert(bytes.end(), name.begin(), name.end());
    }
    return bytes;
}

// TPointerList counts from 1, hence the loop runs up to and including Count(). The texts are
// copied into std::string, so the answer stays valid after the presets are loaded again or freed.
std::vector<std::string> PresetNames() {
    std::vector<std::string> names;
    const TPointerList& presets = GetInteractivePresets();
    for (int32_t n = 1; n <= presets.Count(); ++n)
        names.emplace_back(static_cast<TString255*>(presets.At(n))->GetText());
    return names;
}

/// Resources in front of the current chain while it lives.
class TResourceOverlay {
public:
    // The chain is remembered before anything is opened. The serial number gives each overlay of
    // the run its own file, so overlays that live at the same time do not overwrite each other.
    explicit TResourceOverlay(const std::vector<resource_test::Resource>& resources)
        : fBelow(GetAppContext()->GetCurrentChain()) {
        static int serial = 0;
        fPath = resource_test::WriteTempFile(resource_test::BuildResourceFile(resources),
                                             "viewprefs" + std::to_string(++serial) + ".OVR");
        fOverlay = OpenResourceFile(fPath.c_str());
        // If the file cannot be opened the chain is left as it was, and the destructor then only
        // removes the file.
        if (!fOverlay) return;
        // Linked to the old chain before it becomes current, so the resources below stay reachable
        // at every moment.
        fOverlay->SetNextFile(fBelow);
        GetAppContext()->SetCurrentChain(fOverlay);
    }
    // Undoes the constructor in reverse: the old chain is current again before the overlay is
    // unlinked and closed, so the chain never starts at a closed file. It puts back exactly the
    // chain it found, so nested overlays must end in the opposite order to their making.
    ~TResourceOverlay() {
        if (fOverlay) {
            GetAppContext()->SetCurrentChain(fBelow);
            fOverlay->SetNextFile(nullptr);
            CloseResourceFile(fOverlay);
        }
        std::remove(fPath.c_str());
    }
    // A copy would put the chain back and close the same file a second time.
    TResourceOverlay(const TResourceOverlay&) = delete;
    TResourceOverlay& operator=(const TResourceOverlay&) = delete;

private:
    // Only remembered, not owned: the destructor makes it current again but does not close it.
    KResourceFile* fBelow;
    KResourceFile* fOverlay = nullptr;
    std::string fPath;
};

} // namespace

// Registration, maps and defaults ---------------------------------------------------------------------

/// The program's screen, resources and document manager, with the presets of the z-buffer
/// renderer; the blocks and what the scene reads are put back afterwards.
class ViewPreferencePages : public app_test::SceneApplicationWindows {
protected:
    // The presets are put straight into the list, without a renderer or an 'IROp' resource, so the
    // menu and dialog tests need neither. Tests that load presets start with these three already
    // in the list.
    ViewPreferencePages() {
        ForgetAnimationAvailability();
        const char* const names[] = {"Every pixel", "Every 2nd pixel", "Every 3rd pixel"};
        for (const char* name : names) GetInteractivePresets().InsertLast(new TString255(name));
    }
    // Runs after every test because the presets and the blocks are global. The empty fields make
    // the scene fall back on its own defaults, so the next test does not read this one's blocks.
    // The presets may already have been freed by the test itself.
    ~ViewPreferencePages() override {
        FreeInteractivePresets();
        SetViewPreferenceFields({});
        GetInteractivePreviewPrefs() = {};
        GetMotionPathPrefs() = {};
        GetViewColorPrefs() = {};
        ForgetAnimationAvailability();
    }

    // Null when nothing is registered for the key; the registration test relies on that for the
    // motion paths.
    TPreferenceEntry* Entry(OSType key) const { return fManager->FindPreferenceEntry(key); }
    /// The built-in 'zbuf' renderer, whose resources are the current chain.
    static void AddRenderer() {
        // Family and component are added only when missing, so a second call changes nothing. The
        // component has no creator: it is there to be found, not to be made.
        TComponentRegistry& registry = *GetComponentRegistry();
        if (!registry.FindFamily('rend'))
            registry.RegisterFamily("Renderers", 'rend', nullptr, nullptr, 'zbuf', nullptr, 1);
        if (!registry.FindComponent('rend', 'zbuf'))
            registry.AddBuiltInComponent('rend', "Z-buffer", 'zbuf', nullptr, nullptr, nullptr, 0);
    }

    /// Runs the preferences command with `body` acting in the dialog; the body ends it.
    void WithTheDialog(std::function<void(KWindow& dialog)> body) {
        // The body is handed over before the command starts, since DoPreferences returns only once
        // the dialog has ended. For the same reason the body may capture the caller's locals by
        // reference. The flag turns a dialog that never came up into a failure, as the checks in
        // the body would otherwise be skipped silently.
        bool ran = false;
        WhenTheDialogIsUp([&](KWindow& dialog) {
            ran = true;
            // Pending messages are handled first, so the body meets a dialog that has finished
            // coming up.
            winapi::testing::RunUntilIdle();
            body(dialog);
        });
        Application().DoPreferences();
        EXPECT_TRUE(ran) << "the dialog was not shown";
    }
};

TEST_F(ViewPreferencePages,
       RegisteringTwiceKeepsOneEntryPerKeyAttachesThePlanesBehaviourAndWithoutAnimationHasNoMotionPaths) {
    // The entries of the first registration are kept by address and compared after the second one,
    // so a replaced entry is noticed as well as a lost one.
    RegisterViewPreferences(*fManager);
    const OSType kKeys[] = {kInteractivePreviewPrefsKey, kViewColorPrefsKey, kRenderFeaturePrefsKey};
    std::vector<TPreferenceEntry*> first;
    for (OSType key : kKeys) first.push_back(Entry(key));
    RegisterViewPreferences(*fManager);
    for (size_t i = 0; i < std::size(kKeys); ++i) {
        // Checked before the comparison, because two missing entries would be equal too.
        ASSERT_NE(nullptr, first[i]) << i;
        EXPECT_EQ(first[i], Entry(kKeys[i])) << "no second entry for key " << i;
    }
    EXPECT_EQ(nullptr, Entry(kMotionPathPrefsKey)) << "no animation component";
    EXPECT_NE(nullptr,
              dynamic_cast<TPlanesPaletteBehavior*>(Application().FindBehavior(kPlanesPaletteBehaviorId)))
        << "the planes window follows the palettes";
    EXPECT_STREQ("3D Preview", Entry(kInteractivePreviewPrefsKey)->GetTitle().GetText());
    EXPECT_STREQ("3D Colours", Entry(kViewColorPrefsKey)->GetTitle().GetText());
    // The entry must hold the global block itself and not a copy, since the scene and the views
    // read that same object.
    EXPECT_EQ(static_cast<void*>(&GetInteractivePreviewPrefs()),
              Entry(kInteractivePreviewPrefsKey)->GetParamBlock());
    EXPECT_EQ(static_cast<void*>(&GetViewColorPrefs()), Entry(kViewColorPrefsKey)->GetParamBlock());
}

TEST_F(ViewPreferencePages, EachMapPlacesItsFieldsWhereTheBlockHasThem) {
    // A key of the map and the byte offset its value must have in the block.
    struct Field {
        OSType key;
        size_t offset;
    };
    struct Case {
        int16_t mapId;
        size_t size;
        std::vector<Field> fields;
    };
    using P = TInteractivePreviewPrefs;
    using C = TViewColorPrefs;
    // The fields stand in the order of the map's records, because the loop compares them by
    // position. Adding, removing or moving a field in a block or a map means changing its row
    // here.
    const Case kCases[] = {
        {kInteractivePreviewPrefsId,
         sizeof(P),
         {{'Geom', offsetof(P, geometryValue)},
          {'TxtM', offsetof(P, textureMode)},
          {'DLit', offsetof(P, diffuseLights)},
          {'SLit', offsetof(P, specularLights)},
          {'FLit', offsetof(P, fastLights)},
          {'Rast', offsetof(P, chosenPreset)},
          {'PrF3', offsetof(P, previewFlagMode3)},
          {'PrF4', offsetof(P, previewFlagMode4)},
          {'PrF5', offsetof(P, previewFlagMode5)},
          {'Ambi', offsetof(P, sceneAmbientMode4)},
          {'LCnC', offsetof(P, lightCones)},
          {'Coll', offsetof(P, collisionOption)},
          {'GdiL', offsetof(P, gdiLights)}}},
        {kMotionPathPrefsId,
         sizeof(TMotionPathPrefs),
         {{'MpSt', offsetof(TMotionPathPrefs, style)}, {'MpSm', offsetof(TMotionPathPrefs, sampleMode)}}},
        {kViewColorPrefsId,
         sizeof(C),
         {{'LigC', offsetof(C, lightColor)},
          {'CamC', offsetof(C, cameraColor)},
          {'LiNC', offsetof(C, lightNodeColor)},
          {'Grid', offsetof(C, gridColor)},
          {'CGrd', offsetof(C, currentGridColor)},
          {'Bord', offsetof(C, borderColor)},
          {'Fram', offsetof(C, productionFrameColor)},
          {'Back', offsetof(C, displayRecord)},
          {'Tick', offsetof(C, tickColor)},
          {'Gizm', offsetof(C, gizmoColor)},
          {'PthM', offsetof(C, pathColorMode)},
          {'PthC', offsetof(C, pathColor)},
          {'BoxM', offsetof(C, boxColorMode)},
          {'BoxC', offsetof(C, boxColor)},
          {'ShdM', offsetof(C, shadowColorMode)},
          {'ShdC', offsetof(C, shadowColor)}}},
    };
    for (const Case& c : kCases) {
        // The iterator works on the map through a plain pointer, so the map is held here until the
        // loop is over.
        std::unique_ptr<TDynamicArray> map = LoadParamMap(c.mapId);
        ASSERT_NE(nullptr, map) << c.mapId;
        TParamIterator it(map.get());
        size_t index = 0, end = 0;
        for (it.First(); it.More(); it.Next(), ++index) {
            // A map with more records than the table stops here, before the table is read past its
            // end.
            ASSERT_LT(index, c.fields.size()) << c.mapId;
            EXPECT_EQ(c.fields[index].key, it.GetKey()) << c.mapId << " field " << index;
            EXPECT_EQ(c.fields[index].offset, size_t(it.GetOffset())) << c.mapId << " field " << index;
            // After the loop this is the first byte behind the last record visited. The offset
            // alone would not show that a last field is too wide for its block.
            end = size_t(it.GetOffset() + it.GetSize());
        }
        // The other direction of the check in the loop: a map with too few records ends early and
        // leaves the index short.
        EXPECT_EQ(c.fields.size(), index) << c.mapId;
        EXPECT_LE(end, c.size) << c.mapId << ": the map stays inside the block";
    }
}

namespace {
// The colour must be stored in the RGB model, so one of another model fails even when it converts
// to the same three values. The components are compared with a small tolerance.
void ExpectRGB(const TColor& color, float r, float g, float b, const char* what) {
    float cr, cg, cb;
    color.GetRGB(cr, cg, cb);
    EXPECT_TRUE(color.IsRGB()) << what;
    EXPECT_NEAR(r, cr, 1e-4f) << what;
    EXPECT_NEAR(g, cg, 1e-4f) << what;
    EXPECT_NEAR(b, cb, 1e-4f) << what;
}
} // namespace

TEST_F(ViewPreferencePages, TheDefaultsAreReadIntoTheBlocksAndTheSceneReadsThemInPlace) {
    RegisterViewPreferences(*fManager);
    // The defaults go into the blocks of registered entries, so the registration has to come
    // first.
    fManager->SetDefaultPrefs();

    const TInteractivePreviewPrefs& preview = GetInteractivePreviewPrefs();
    EXPECT_EQ(2, preview.geometryValue);
    EXPECT_EQ(1, preview.chosenPreset);
    EXPECT_EQ(0, preview.collisionOption);
    EXPECT_EQ(0, preview.previewFlagMode3) << "new views show their preview";
    const TViewColorPrefs& colors = GetViewColorPrefs();
    const struct {
        const char* what;
        const TColor& color;
        float r, g, b;
    } kColors[] = {
        {"grid", colors.gridColor, 0.75f, 0.75f, 0.75f},
        {"current plane's grid", colors.currentGridColor, 0, 0, 1},
        {"border", colors.borderColor, 0.25f, 0.25f, 0.25f},
        {"production frame", colors.productionFrameColor, 1, 0, 0},
        {"background", colors.displayRecord, 0.6f, 0.6f, 0.6f},
    };
    for (const auto& c : kColors) ExpectRGB(c.color, c.r, c.g, c.b, c.what);

    // Light and camera nodes answer the block's colours, and follow its changes.
    GetViewColorPrefs().lightNodeColor.SetRGB(0.1f, 0.2f, 0.3f);
    // The two colours differ in every component and neither is white, so a node that reads the
    // other's field or the scene's own default is caught.
    GetViewColorPrefs().cameraColor.SetRGB(0.4f, 0.5f, 0.6f);
    TLightNode light;
    TCameraNode camera;
    TColor first, second;
    // Both outputs receive the node's one colour.
    light.ApplyShadingOperation(&first, &second);
    ExpectRGB(first, 0.1f, 0.2f, 0.3f, "light, first");
    ExpectRGB(second, 0.1f, 0.2f, 0.3f, "light, second");
    camera.ApplyShadingOperation(&first, &second);
    ExpectRGB(first, 0.4f, 0.5f, 0.6f, "camera, first");
    ExpectRGB(second, 0.4f, 0.5f, 0.6f, "camera, second");
    EXPECT_EQ(2, GetPreparedTextureQuality());
    // Written straight into the block with no call to announce it; the next line sees 1 because
    // the scene reads the field in place.
    GetInteractivePreviewPrefs().geometryValue = 1;
    EXPECT_EQ(1, GetPreparedTextureQuality());

    // Without the preferences the scene's own defaults hold.
    SetViewPreferenceFields({});
    // The same light, made while the preferences were installed, now answers white, so the source
    // is looked up at each call and not when the node is made. The second output may be null.
    light.ApplyShadingOperation(&first, nullptr);
    ExpectRGB(first, 1, 1, 1, "light without preferences");
    // The block still holds 1 from above, so this 2 can only be the scene's own default.
    EXPECT_EQ(2, GetPreparedTextureQuality());
}

// CMYK is used because it fills all four component slots; with an RGB colour the last one would
// prove nothing.
TEST_F(ViewPreferencePages, TheDisplayRecordIsTheColoursModelAndComponents) {
    TColor color;
    color.SetCMYK(0.1f, 0.2f, 0.3f, 0.4f);
    const TDisplayRecord record = DisplayRecordOf(color);
    EXPECT_EQ(int32_t(TColor::Model::CMYK), record.values[0]);
    float components[4];
    // The record keeps the floats bit for bit in its integer values, so they are copied out as
    // bytes. A numeric conversion would not give back 0.1. As nothing is calculated on the way,
    // the comparisons below can be exact.
    std::memcpy(components, &record.values[1], sizeof components);
    EXPECT_EQ(0.1f, components[0]);
    EXPECT_EQ(0.4f, components[3]);
}

// Presets -----------------------------------------------------------------------------------------

TEST_F(ViewPreferencePages, WithoutTheRendererThePresetsFailAndTheChainStays) {
    // The resource is present and well formed, so the failure can come only from the renderer that
    // was not registered.
    TResourceOverlay overlay({{'IROp', 1000, PresetBytes({"Every pixel", ""})}});
    KResourceFile* const before = GetAppContext()->GetCurrentChain();
    EXPECT_FAILURE(LoadInteractiveRenderOptions(), -5);
    EXPECT_EQ(before, GetAppContext()->GetCurrentChain());
    // The fixture had put three presets in the list: a load that fails has already dropped the old
    // ones.
    EXPECT_EQ(0, CountInteractivePresets());
}

TEST_F(ViewPreferencePages, ThePresetsAreTheRenderersStringsUpToTheFirstEmptyOne) {
    AddRenderer();
    struct Case {
        const char* what;
        // No value means the file has no 'IROp' at all, which is a different failure from a
        // resource with bad contents.
        std::optional<Bytes> resource; // 'IROp' 1000
        int16_t failure;               // 0: none
        std::vector<std::string> names;
    };
    // In the second case the bytes are 3 "One" 0 3 "Two" 0, and reading stops at the first 0. In
    // the sixth the length 5 has only two bytes behind it, so no name is taken. In the last "One"
    // is complete, but the data ends where the next length should be: the load fails and keeps the
    // name already read.
    const Case kCases[] = {
        {"three names",
         PresetBytes({"Every pixel", "Every 2nd pixel", "Every 3rd pixel", ""}),
         0,
         {"Every pixel", "Every 2nd pixel", "Every 3rd pixel"}},
        {"what follows the empty string is not read", PresetBytes({"One", "", "Two", ""}), 0, {"One"}},
        {"an empty first string gives none", PresetBytes({"", "Never"}), 0, {}},
        {"the platform variant of a name", PresetBytes({"@MFast@WQuick@", ""}), 0, {"Quick"}},
        {"no resource", std::nullopt, -5, {}},
        {"a length past the end", Bytes{5, 'a', 'b'}, kResourceFileDamaged, {}},
        {"no empty string at the end", PresetBytes({"One"}), kResourceFileDamaged, {"One"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::vector<resource_test::Resource> resources{{'TEXT', 1, {1}}}; // never an empty file
        if (c.resource) resources.push_back({'IROp', 1000, *c.resource});
        // Made anew in each round and gone at its end, so no case sees the resource of the one
        // before.
        TResourceOverlay overlay(resources);
        KResourceFile* const before = GetAppContext()->GetCurrentChain();
        if (c.failure != 0)
            EXPECT_FAILURE(LoadInteractiveRenderOptions(), c.failure);
        else
            LoadInteractiveRenderOptions();
        EXPECT_EQ(before, GetAppContext()->GetCurrentChain());
        // Compared after failures too, since names read before the damage stay. Each round starts
        // with the names of the previous one, so the equality also shows that loading replaces the
        // list and does not add to it.
        EXPECT_EQ(c.names, PresetNames());
        EXPECT_EQ(int32_t(c.names.size()), CountInteractivePresets());
    }
}

namespace {

/// On the application object while it lives: at each menu setup, the texts of menu 93 of the
/// active menus (the popup's, while one is up).
class TPreviewMenuWatcher final : public KBehavior {
public:
    // The application gets a plain pointer to this object, so the destructor must take it off
    // again, and the application has to outlive it.
    explicit TPreviewMenuWatcher(KApplication& application) : fApplication(application) {
        application.AddBehavior(this);
    }
    ~TPreviewMenuWatcher() override { fApplication.RemoveBehavior(this); }

    // Items count from 1, and their texts are fetched through the command made from menu and item
    // number. One list is recorded at each setup, even when the menu has no items.
    void DoSetupMenus() override {
        std::vector<std::string> texts;
        for (int16_t item = 1; item <= CountMenuItems(kPresetMenuId); ++item) {
            TString255 text;
            GetCommandText(MenuItemToCommand(kPresetMenuId, item), text);
            texts.emplace_back(text.GetText());
        }
        fSeen.push_back(texts);
        KBehavior::DoSetupMenus();
    }

    // One list of item texts for each menu setup, in the order the setups happened.
    std::vector<std::vector<std::string>> fSeen;

private:
    KApplication& fApplication;
};

} // namespace

TEST_F(ViewPreferencePages, ThePreviewMenuOfAPoppedContextMenuEndsWithThePresetsEachTime) {
    // A context menu whose second item opens the program's preview menu 93, with one item of
    // its own here; Escape closes each popup.
    const menu_test::ItemBytes preview{"Preview", 0, 0, 27, uint8_t(kPresetMenuId), 0};
    // The overlay's menu 93 hides the program's own, so the expected list is just "Flat" and the
    // presets, whatever the program's menu contains.
    TResourceOverlay overlay(
        {{'CMNU', 300, menu_test::CMNU(300, "View", {{"Fit", 41}, preview})},
         {'CMNU', kPresetMenuId, menu_test::CMNU(kPresetMenuId, "Preview", {{"Flat", 42}})}});
    TPreviewMenuWatcher watcher(Application());
    KView view;
    // Two rounds, because presets added again to a menu that was kept would show only the second
    // time, as seven items instead of four.
    for (int time = 1; time <= 2; ++time) {
        // The key is queued before the popup opens, since PopUpViewContextMenu does not return
        // until the popup is closed. Zero is its answer when nothing was chosen.
        winapi::testing::KeyDown(VK_ESCAPE);
        winapi::testing::KeyUp(VK_ESCAPE);
        EXPECT_EQ(0, PopUpViewContextMenu(view, 300, {5, 5}));
        winapi::testing::RunUntilIdle();
    }
    const std::vector<std::string> shown{"Flat", "Every pixel", "Every 2nd pixel", "Every 3rd pixel"};
    // Without this an empty record would pass, as the loop below would have nothing to compare.
    ASSERT_GE(watcher.fSeen.size(), 2u) << "menu setup while each popup is up";
    for (const std::vector<std::string>& seen : watcher.fSeen)
        EXPECT_EQ(shown, seen) << "each popup is made anew";
}

namespace {

/// On the application object while it lives: enables every item of menu 93 at menu setup, as
/// a 3D view module does.
class TPresetEnabler final : public KBehavior {
public:
    explicit TPresetEnabler(KApplication& application) : fApplication(application) {
        application.AddBehavior(this);
    }
    ~TPresetEnabler() override { fApplication.RemoveBehavior(this); }

    // The items are counted at each setup, when the presets already stand behind the menu's own
    // item, so those are enabled as well.
    void DoSetupMenus() override {
        for (int16_t item = 1; item <= CountMenuItems(kPresetMenuId); ++item)
            EnableCheckCommand(MenuItemToCommand(kPresetMenuId, item), true, false);
        KBehavior::DoSetupMenus();
    }

private:
    KApplication& fApplication;
};

} // namespace

TEST_F(ViewPreferencePages, APresetIsChosenFromThePreviewSubmenuOfAPoppedContextMenu) {
    const menu_test::ItemBytes preview{"Preview", 0, 0, 27, uint8_t(kPresetMenuId), 0};
    TResourceOverlay overlay(
        {{'CMNU', 300, menu_test::CMNU(300, "View", {{"Fit", 41}, preview})},
         {'CMNU', kPresetMenuId, menu_test::CMNU(kPresetMenuId, "Preview", {{"Flat", 42}})}});
    // Has to be in place before the popup opens, so that the presets are enabled when Enter
    // arrives.
    TPresetEnabler enabler(Application());
    KView view;
    // Down to "Preview", right into it (on "Flat"), up round to the last preset, Enter.
    for (uint8_t key : {VK_DOWN, VK_DOWN, VK_RIGHT, VK_UP, VK_RETURN}) {
        // All five keys wait in the queue before the popup is up. The first two go to "Fit" and
        // "Preview", the third opens the submenu on its item 1, the fourth wraps from there to
        // item 4 and the last one chooses it.
        winapi::testing::KeyDown(key);
        winapi::testing::KeyUp(key);
    }
    // Item 4 is the third preset: "Flat" is item 1 and the presets follow as 2 to 4.
    EXPECT_EQ(MenuItemToCommand(kPresetMenuId, 4), PopUpViewContextMenu(view, 300, {5, 5}));
    winapi::testing::RunUntilIdle();
}

// The pages in the preferences dialog ---------------------------------------------------------------

namespace {

// The popup counts its items from 1 and the vector from 0, so item n is found at n - 1.
std::vector<std::string> Items(KPopupView& popup) {
    std::vector<std::string> items;
    for (int16_t i = 1; i <= popup.CountItems(); ++i) {
        TString255 text;
        popup.GetItemText(i, text);
        items.emplace_back(text.GetText());
    }
    return items;
}

KPopupView& PopupOf(KWindow& dialog, OSType id) {
    auto* popup = dynamic_cast<KPopupView*>(dialog.FindSubView(id));
    // The id is printed in hexadecimal, which shows its four characters as bytes: 'Rast' appears
    // as 52617374.
    EXPECT_NE(nullptr, popup) << std::hex << id;
    return *popup;
}

/// Shows the pane named `name`, writes the dialog to ViewPrefs-<file>.png and answers whether
/// the pane is shown.
bool ShowPane(KWindow& dialog, const std::string& name, const char* file) {
    KPopupView& panes = PopupOf(dialog, kPanePopupId);
    const std::vector<std::string> names = Items(panes);
    const auto at = std::find(names.begin(), names.end(), name);
    // An unknown name leaves the dialog as it is and writes no picture; the callers assert on the
    // answer.
    if (at == names.end()) return false;
    // The position in the vector plus one is the popup's item. The popup's own message is then
    // delivered by hand, so that the dialog changes its pane as it does after a user's choice.
    panes.SetCurrentItem(int32_t(at - names.begin()) + 1, true);
    panes.HandleEvent(panes.GetMessage(), &panes, nullptr);
    winapi::testing::RunUntilIdle();
    // The whole dialog is marked for drawing and painted at once, so the picture shows the new
    // pane and no remains of the previous one.
    dialog.InvalidateAll();
    HWND native = static_cast<HWND>(dialog.GetWindowPeer()->GetNativeWindowData());
    UpdateWindow(native);
    winapi::testing::RunUntilIdle();
    RECT rect{};
    // The rectangle is in screen coordinates and includes the window's frame, which is what the
    // capture of the virtual screen expects.
    GetWindowRect(native, &rect);
    const winapi::testing::Image image =
        winapi::testing::CaptureScreen({int(rect.left), int(rect.top), int(rect.right), int(rect.bottom)});
    std::string error;
    const std::string path =
        (std::filesystem::path(::testing::TempDir()) / (std::string("ViewPrefs-") + file + ".png")).string();
    // A picture that cannot be written fails the test but does not change the answer, which is
    // about the pane alone.
    EXPECT_TRUE(winapi::testing::WritePng(path, image, &error)) << error;
    return true;
}

} // namespace

TEST_F(ViewPreferencePages, ThePagesShowTheBlocksAndOKAloneWritesTheirChangesBack) {
    RegisterViewPreferences(*fManager);
    fManager->SetDefaultPrefs();
    // Preset 2 is not the default, which is 1, so the popup must have taken it from the block.
    GetInteractivePreviewPrefs().chosenPreset = 2;
    GetViewColorPrefs().boxColorMode = 2;
    // Cancel comes first: it must leave the blocks unchanged, so the round with OK starts from the
    // same values and the checks on opening hold for both.
    for (bool confirm : {false, true}) {
        WithTheDialog([&](KWindow& dialog) {
            ASSERT_TRUE(ShowPane(dialog, "3D Preview", "3DAc"));
            KPopupView& presets = PopupOf(dialog, 'Rast');
            EXPECT_EQ((std::vector<std::string>{"Every pixel", "Every 2nd pixel", "Every 3rd pixel"}),
                      Items(presets));
            EXPECT_EQ(2, presets.GetCurrentItem()) << "item n is preset n";
            KPopupView& quality = PopupOf(dialog, 'Geom');
            // The choices of 'Geom' stand for values counted from 0, so value n is item n + 1,
            // while 'Rast' holds the preset's number itself. Hence the items 1 and 3 set below
            // come back as the values 0 and 3.
            EXPECT_EQ(3, quality.GetCurrentItem()) << "value 2 is the third choice";
            quality.SetCurrentItem(1, true);
            presets.SetCurrentItem(3, true);

            // The pane is changed with the edits of the first one still pending, so OK has to
            // write back a pane that is no longer shown.
            ASSERT_TRUE(ShowPane(dialog, "3D Colours", "CPPn"));
            EXPECT_EQ(3, PopupOf(dialog, 'BoxM').GetCurrentItem());
            auto* frame = dynamic_cast<TColorButton*>(dialog.FindSubView('Fram'));
            ASSERT_NE(nullptr, frame);
            TColor shown;
            frame->GetColor(shown);
            ExpectRGB(shown, 1, 0, 0, "the frame's button");
            PopupOf(dialog, 'BoxM').SetCurrentItem(1, true);
            TColor blue;
            blue.SetRGB(0, 0, 1);
            // Only the button changes here; the block keeps its red until the dialog is confirmed.
            frame->SetColor(blue, true, false);
            ClickOn(dialog, confirm ? kOKItem : kCancelItem);
        });
        const TInteractivePreviewPrefs& preview = GetInteractivePreviewPrefs();
        EXPECT_EQ(confirm ? 0 : 2, preview.geometryValue) << confirm;
        EXPECT_EQ(confirm ? 3 : 2, preview.chosenPreset) << confirm;
        EXPECT_EQ(confirm ? 0 : 2, GetViewColorPrefs().boxColorMode) << confirm;
        // Red (1, 0, 0) after Cancel, blue (0, 0, 1) after OK.
        ExpectRGB(GetViewColorPrefs().productionFrameColor, confirm ? 0 : 1, 0, confirm ? 1 : 0, "frame");
    }
}

TEST_F(ViewPreferencePages, TheMotionPathPageShowsTheChoicesCountedFromZero) {
    // As with the animation component: the entry registered first stays.
    TPreferenceEntry* entry =
        fManager->AddPreference(kMotionPathPrefsKey, kMotionPathPrefsId, kMotionPathPrefsId,
                                kMotionPathPrefsId, &GetMotionPathPrefs(), "Motion Paths");
    // Registering finds the key taken and leaves the entry as it is, so the page works here
    // although there is no animation component.
    RegisterViewPreferences(*fManager);
    EXPECT_EQ(entry, Entry(kMotionPathPrefsKey));
    // Style 1 and sample mode 2 are two different values, so swapped fields would show. Counted
    // from 0, they are the items 2 and 3 of their popups.
    GetMotionPathPrefs() = {1, 2};
    WithTheDialog([&](KWindow& dialog) {
        ASSERT_TRUE(ShowPane(dialog, "Motion Paths", "MPPn"));
        EXPECT_EQ(2, PopupOf(dialog, 'MpSt').GetCurrentItem());
        EXPECT_EQ(3, PopupOf(dialog, 'MpSm').GetCurrentItem());
        PopupOf(dialog, 'MpSm').SetCurrentItem(1, true);
        ClickOn(dialog, kOKItem);
    });
    // The style was not touched in the dialog and must survive OK; item 1 of 'MpSm' comes back as
    // 0.
    EXPECT_EQ(1, GetMotionPathPrefs().style);
    EXPECT_EQ(0, GetMotionPathPrefs().sampleMode);
}

TEST_F(ViewPreferencePages, WithoutPresetsThePreviewPopupIsEmpty) {
    // Takes away the fixture's three presets before the dialog is made, as its popup is filled
    // from this list.
    FreeInteractivePresets();
    RegisterViewPreferences(*fManager);
    WithTheDialog([&](KWindow& dialog) {
        ASSERT_TRUE(ShowPane(dialog, "3D Preview", "3DAc-empty"));
        EXPECT_TRUE(Items(PopupOf(dialog, 'Rast')).empty());
        ClickOn(dialog, kCancelItem);
    });
}

} // namespace ViewPreferencesTestFile
