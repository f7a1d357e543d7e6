// The render features' preference page: its registration, the popups it fills from the component
// families (aliases resolved, choices not installed replaced), the choices its popups make, the
// preferred renderer kept with the preferences; and a screen dump of the page in a window
// (RenderFeaturePrefs.png beside the test's temporary files). On the Win32 platform over the
// virtual screen with the program's resource file.
#include "app/TRFeaturePrefsView.h"

#include "app/PreferencesDialog.h"
#include "app/TDocumentManager.h"
#include "app/tests/ProgramScreen.h"
#include "components/TComponentRegistry.h"
#include "controls/KPopupView.h"
#include "foundation/KObject.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TokenText.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KWindow.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "rendering/RenderFeaturePrefs.h"
#include "scene/TPluginDataComponent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace TRFeaturePrefsViewTestFile {

namespace {

constexpr OSType kFeatureFamilies[] = {'shdF', 'fleF', 'fraF'};

/// The four choices as they were, put back at the end of the scope; no feature chosen meanwhile.
class TSavedChoices {
public:
    TSavedChoices() : fRenderer(GetPreferredRendererID()) {
        for (int i = 0; i < 3; ++i) {
            fFeatures[i] = GetFeatureComponentID(kFeatureFamilies[i]);
            SetFeatureComponentID(kFeatureFamilies[i], 0);
        }
    }
    ~TSavedChoices() {
        SetPreferredRendererID(fRenderer);
        for (int i = 0; i < 3; ++i) SetFeatureComponentID(kFeatureFamilies[i], fFeatures[i]);
    }
    TSavedChoices(const TSavedChoices&) = delete;
    TSavedChoices& operator=(const TSavedChoices&) = delete;

private:
    OSType fRenderer;
    OSType fFeatures[3] = {};
};

/// The program's screen and resources, a registry with the renderer and feature families and a
/// few components of each (the ray tracer also under its old id 'rayt', one hidden renderer), a
/// document manager with the page registered, and a dialog window to show the page in.
class RenderFeaturePage : public ::testing::Test {
protected:
    RenderFeaturePage() {
        TComponentRegistry& registry = *CreateComponentRegistry();
        registry.RegisterFamily("Renderers", 'rend', nullptr, nullptr, 'zbuf', nullptr, 1);
        RegisterFeatureFamilies(registry);
        struct Component {
            OSType family, id;
            const char* name;
            const char* secondName;
        };
        const Component kComponents[] = {
            {'rend', 'zbuf', "Z-buffer", nullptr},
            {'rend', 'abRT', "Ray tracer", nullptr},
            {'rend', 'hidn', "Preview", "Hidden"},
            {'shdF', 'RayT', "Ray-traced shadows", nullptr},
            {'shdF', 'soft', "Soft shadows", nullptr},
            {'fleF', 'RayT', "Ray-traced reflections", nullptr},
            {'fleF', 'blur', "Blurred reflections", nullptr},
            {'fraF', 'RayT', "Ray-traced refractions", nullptr},
        };
        for (const Component& c : kComponents)
            registry.AddBuiltInComponent(c.family, c.name, c.id, nullptr, c.secondName, nullptr, 0);
        registry.AddAlias('rend', 'rayt', 'abRT');

        fManager = std::make_unique<TDocumentManager>();
        RegisterRenderFeaturePreferences(*fManager);
        fEntry = fManager->FindPreferenceEntry(kRenderFeaturePrefsKey);

        KWindowAttributes attributes;
        attributes.kind = kDialogBoxKind;
        attributes.windowRect = {80, 100, 380, 640};
        attributes.title.SetText("Preferences");
        fWindow = window_test::NewListedWindow<KWindow>(Rect32{80, 100, 380, 640}, "");
        fWindow->GetAttributes() = attributes;
        NewWindowPeer(fWindow->GetAttributes(), *fWindow);
        fWindow->SetShown(true, true);
        winapi::testing::RunUntilIdle();
    }
    ~RenderFeaturePage() override {
        if (fEntry) fEntry->ClosePrefsView(false);
        fWindow.reset();
        fManager.reset();
        DeleteComponentRegistry();
    }

    /// The page built into the window as the preferences dialog builds it.
    TRFeaturePrefsView& OpenPage() {
        KView* pane = fEntry->BuildPrefsView(fWindow.get());
        auto* page = dynamic_cast<TRFeaturePrefsView*>(pane);
        EXPECT_NE(nullptr, page);
        return *page;
    }
    static KPopupView& PopupOf(TRFeaturePrefsView& page, OSType id) {
        auto* popup = dynamic_cast<KPopupView*>(page.FindSubView(id));
        EXPECT_NE(nullptr, popup);
        return *popup;
    }
    static std::string CurrentText(KPopupView& popup) {
        TString255 text;
        popup.GetItemText(int16_t(popup.GetCurrentItem()), text);
        return text.GetText();
    }
    static std::string Items(KPopupView& popup) {
        std::string items;
        for (int16_t i = 1; i <= popup.CountItems(); ++i) {
            TString255 text;
            popup.GetItemText(i, text);
            items += (i > 1 ? ", " : "") + std::string(text.GetText());
        }
        return items;
    }
    static OSType Chosen(OSType family) {
        return family == 'rend' ? GetPreferredRendererID() : GetFeatureComponentID(family);
    }
    static void Choose(OSType family, OSType id) {
        if (family == 'rend')
            SetPreferredRendererID(id);
        else
            SetFeatureComponentID(family, id);
    }

    app_test::TProgramScreen fScreen;
    TSavedChoices fSavedChoices;
    std::unique_ptr<TDocumentManager> fManager;
    TPreferenceEntry* fEntry = nullptr; // the manager's
    std::unique_ptr<KWindow> fWindow;
};

TEST_F(RenderFeaturePage, IsRegisteredOnceWithItsViewMapDefaultsTitleAndTheRendererBlock) {
    ASSERT_NE(nullptr, fEntry);
    RegisterRenderFeaturePreferences(*fManager);
    EXPECT_EQ(fEntry, fManager->AddPreference(kRenderFeaturePrefsKey, 1, 1, 1, nullptr, "again")) << "once";
    EXPECT_EQ(9024, fEntry->GetViewId());
    EXPECT_EQ(9024, fEntry->GetMapId());
    EXPECT_EQ(9024, fEntry->GetPrefsId());
    EXPECT_STREQ("Render Features", fEntry->GetTitle().GetText());
    EXPECT_EQ(GetPreferredRendererBlock(), static_cast<void*>(fEntry->GetParamBlock()));
    EXPECT_NE(nullptr, NewObjectByClassName("TRFeaturePrefsView")) << "the view's class is registered";
    // The defaults make the ray tracer the preferred renderer.
    SetPreferredRendererID('zbuf');
    fEntry->ReadDefaultPrefs();
    EXPECT_EQ(OSType('abRT'), GetPreferredRendererID());
}

TEST_F(RenderFeaturePage, EachPopupListsItsFamilyByNameWithTheComponentInEffectCurrent) {
    struct Case {
        const char* what;
        OSType family, popup, chosen;
        const char* items;
        const char* current;
        OSType stored; ///< the choice after opening
    };
    const Case kCases[] = {
        {"a listed renderer", 'rend', 'Rend', 'zbuf', "Ray tracer, Z-buffer", "Z-buffer", 'zbuf'},
        {"an old id shows the component that replaced it", 'rend', 'Rend', 'rayt', "Ray tracer, Z-buffer",
         "Ray tracer", 'rayt'},
        {"a renderer not installed: the first listed, stored", 'rend', 'Rend', 'gone', "Ray tracer, Z-buffer",
         "Ray tracer", 'abRT'},
        {"a hidden renderer is not listed", 'rend', 'Rend', 'hidn', "Ray tracer, Z-buffer", "Ray tracer", 'abRT'},
        {"a shadow component not installed: the first listed, stored", 'shdF', 'Shdw', 'gone',
         "Ray-traced shadows, Soft shadows", "Ray-traced shadows", 'RayT'},
        {"a chosen reflection", 'fleF', 'Flec', 'blur', "Blurred reflections, Ray-traced reflections",
         "Blurred reflections", 'blur'},
        {"no reflection chosen: 'RayT' makes them, and no choice is made", 'fleF', 'Flec', 0,
         "Blurred reflections, Ray-traced reflections", "Ray-traced reflections", 0},
        {"no refraction chosen", 'fraF', 'Frac', 0, "Ray-traced refractions", "Ray-traced refractions", 0},
    };
    for (const Case& c : kCases) {
        Choose(c.family, c.chosen);
        KPopupView& popup = PopupOf(OpenPage(), c.popup);
        EXPECT_EQ(c.items, Items(popup)) << c.what;
        EXPECT_EQ(c.current, CurrentText(popup)) << c.what;
        EXPECT_EQ(c.stored, Chosen(c.family)) << c.what;
        fEntry->ClosePrefsView(false);
        Choose(c.family, 0);
    }
}

TEST_F(RenderFeaturePage, AChangedFeaturePopupChoosesItsComponentAndTheRendererWaitsForOK) {
    SetPreferredRendererID('abRT');
    TRFeaturePrefsView& page = OpenPage();
    struct Case {
        OSType family, popup;
        int32_t item;
        OSType chosen;
    };
    const Case kCases[] = {{'rend', 'Rend', 2, 'abRT'}, // the preference: taken when the pane is read back
                           {'shdF', 'Shdw', 2, 'soft'},
                           {'fleF', 'Flec', 1, 'blur'},
                           {'rend', 'Rend', 1, 'abRT'}};
    for (const Case& c : kCases) {
        KPopupView& popup = PopupOf(page, c.popup);
        popup.SetCurrentItem(c.item, false);
        // As the popup reports a choice: event 11 from itself, up its handler chain.
        popup.HandleEvent(11, &popup, nullptr);
        EXPECT_EQ(c.chosen, Chosen(c.family)) << std::hex << c.family;
    }
    EXPECT_EQ(OSType('soft'), GetFeatureComponentID('shdF')) << "the other choices stay";
    EXPECT_EQ(0u, GetFeatureComponentID('fraF'));
    // Another event from a popup chooses nothing.
    KPopupView& shadows = PopupOf(page, 'Shdw');
    shadows.SetCurrentItem(1, false);
    page.DoEvent(12, &shadows, nullptr);
    EXPECT_EQ(OSType('soft'), GetFeatureComponentID('shdF'));
}

TEST_F(RenderFeaturePage, TheRendererPopupIsExchangedAsTheRendererIdAndOnlyOKTakesAChange) {
    // The popup shares the key 'Rend' with the preferred renderer: its value is a component id,
    // never its item number (Ray tracer is item 1, Z-buffer item 2).
    struct Case {
        const char* what;
        OSType before;
        const char* shown;
        int32_t picked; ///< the item the user picks; 0 none
        bool confirm;
        OSType after;
    };
    const Case kCases[] = {
        {"untouched, OK", 'zbuf', "Z-buffer", 0, true, 'zbuf'},
        {"an old id untouched keeps its id", 'rayt', "Ray tracer", 0, true, 'rayt'},
        {"another renderer, OK", 'zbuf', "Z-buffer", 1, true, 'abRT'},
        {"another renderer, Cancel", 'zbuf', "Z-buffer", 1, false, 'zbuf'},
        {"picked and picked back, OK", 'abRT', "Ray tracer", 1, true, 'abRT'},
    };
    for (const Case& c : kCases) {
        SetPreferredRendererID(c.before);
        // As the preferences dialog builds and closes the page.
        auto* page =
            dynamic_cast<TRFeaturePrefsView*>(fEntry->BuildPane(fWindow.get(), GetPrefsPaneExchange()));
        ASSERT_NE(nullptr, page) << c.what;
        KPopupView& popup = PopupOf(*page, kRendererPopupId);
        EXPECT_EQ(c.shown, CurrentText(popup)) << c.what;
        if (c.picked) {
            popup.SetCurrentItem(c.picked == 1 ? 2 : 1, false);
            popup.HandleEvent(11, &popup, nullptr);
            popup.SetCurrentItem(c.picked, false);
            popup.HandleEvent(11, &popup, nullptr);
        }
        EXPECT_EQ(c.before, GetPreferredRendererID())
            << c.what << ": nothing is taken before the pane closes";
        fEntry->ClosePane(c.confirm);
        EXPECT_EQ(c.after, GetPreferredRendererID())
            << c.what << std::hex << ": " << GetPreferredRendererID();
        EXPECT_EQ(nullptr, fEntry->GetPrefsView()) << c.what;
    }
}

TEST_F(RenderFeaturePage, AMissingPopupOrAnEmptyFamilyFailsThePage) {
    TRFeaturePrefsView& page = OpenPage();
    KView* refractions = page.FindSubView('Frac');
    ASSERT_NE(nullptr, refractions);
    page.RemoveSubView(refractions);
    delete refractions;
    EXPECT_FAILURE(page.DoPostCreate(nullptr), -5);
    fEntry->ClosePrefsView(false);

    // A family that lists nothing (its only renderer hidden) leaves nothing to choose.
    TComponentFamily* renderers = GetComponentRegistry()->FindFamily('rend');
    ASSERT_NE(nullptr, renderers);
    renderers->DeleteDescriptors();
    GetComponentRegistry()->AddBuiltInComponent('rend', "Preview", 'hidn', nullptr, "Hidden", nullptr, 0);
    EXPECT_FAILURE(fEntry->BuildPrefsView(fWindow.get()), -1);
}

TEST_F(RenderFeaturePage, ThePreferredRendererSurvivesAWriteAndReadOfThePreferences) {
    const bool native = IsNativeTokenText(); // the block's 'asci' sets it
    SetPreferredRendererID('zbuf');
    TMemoryStream out(TMemoryStream::Growing::Yes, 0);
    fManager->WritePrefsBlock(out);
    const std::string text(reinterpret_cast<const char*>(out.GetStart()), size_t(out.Offset()));
    EXPECT_NE(std::string::npos, text.find("RFPn")) << "the page's block is in the preferences:\n" << text;
    SetPreferredRendererID('abRT');
    TMemoryStream in(out.GetStart(), static_cast<int32_t>(out.Offset()), kStreamReadable);
    fManager->ReadPrefsBlock(in);
    EXPECT_EQ(OSType('zbuf'), GetPreferredRendererID());
    SetNativeTokenText(native);
}

TEST_F(RenderFeaturePage, ScreenShowsThePageInAWindow) {
    SetPreferredRendererID('abRT');
    SetFeatureComponentID('shdF', 'soft');
    OpenPage();
    fWindow->InvalidateAll();
    winapi::testing::RunUntilIdle();
    fWindow->DrawNow();
    winapi::testing::RunUntilIdle();
    const winapi::testing::Image image = winapi::testing::CaptureScreen();
    const std::string path = (std::filesystem::path(::testing::TempDir()) / "RenderFeaturePrefs.png").string();
    std::string error;
    EXPECT_TRUE(winapi::testing::WritePng(path, image, &error)) << error;
}

} // namespace

}  // namespace TRFeaturePrefsViewTestFile
