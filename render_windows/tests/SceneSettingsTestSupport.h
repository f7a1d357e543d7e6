// render_windows/tests/SceneSettingsTestSupport.h - what the scene settings window's tests share: a
// scene document with a render session, two cameras and the rendering families with test
// renderers, and its scene settings window.
#pragma once

#include "app/TSceneDocument.h"
#include "components/TParamBlock.h"
#include "components/tests/TestPlugInObject.h"
#include "controls/KEditText.h"
#include "controls/KStaticText.h"
#include "controls/TFixedNumberText.h"
#include "foundation/KCommand.h"
#include "framework/KIconCache.h"
#include "framework/KViewServer.h"
#include "framework/tests/PixelTestPlatform.h"
#include "render_windows/SceneSettingsWindow.h"
#include "render_windows/tests/RenderWindowsTestSupport.h"
#include "rendering/RenderEffectFamilies.h"
#include "rendering/RenderFeaturePrefs.h"
#include "rendering/SceneRenderSessions.h"
#include "rendering/TRenderSession.h"
#include "rendering/tests/RenderTestSupport.h"
#include "scene/TAnimatableComponent.h"
#include "scene/TGroupNode.h"
#include "scene/TObjectNode.h"
#include "scene/TPluginDataComponent.h"
#include "scene/TScene.h"
#include "scene/TTimeManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace scene_settings_test {

using namespace render_windows_test;

/// The renderer ids of the test registry: one with every interface, one without the G-buffer
/// interface.
constexpr OSType kFullRenderer = 'zbuf';
constexpr OSType kPlainRenderer = 'plnR';

/// The plug-in object of the test effects: a parameter buffer and nothing else.
class TEffectObject final : public component_test::TTestPlugInObject<TEffectObject, IComponentMain, 16> {};

/// An effect of the family's own class holding a new `TEffectObject`.
inline TExternalComponent* NewEffect(TComponentInfo* info) {
    TComponentRegistry* registry = GetComponentRegistry();
    TComponentFamily* family = registry ? registry->FindFamily(info->GetFamily()) : nullptr;
    TExternalComponent* effect = family && family->instanceFactory ? family->instanceFactory() : nullptr;
    if (effect) effect->SetPlugInObject(static_cast<IComponentMain*>(new TEffectObject));
    return effect;
}

/// The data family of the tests, the parameter every test effect has (a long) and the view the
/// test effects show.
constexpr OSType kDataFamily = 'tdat';
constexpr OSType kLevelKey = 'levl';
constexpr int16_t kEffectView = 6101;

/// Adds the effect components: "Colour" 'cobr' (ambient light), "Fog" 'fog ' (atmosphere), "Sky"
/// 'sky ' (background), "Picture" 'pict' (backdrop), "Glow" 'glow' and "Blur" 'blur' (post-render
/// filters), and the data family 'tdat' with "Wind" 'wind', "Rain" 'rain' and "Snow" 'snow'. Each
/// shows 'View' 6101 and has one parameter, `kLevelKey`. The registry has the rendering families.
inline void AddTestEffects(TComponentRegistry& registry) {
    registry.RegisterFamily(
        "Data", kDataFamily, nullptr, +[]() -> TExternalComponent* { return new TPluginDataComponent; },
        'void', nullptr, 0);
    const struct {
        OSType family, id;
        const char* name;
    } effects[] = {
        {'ambi', 'cobr', "Colour"},    {'atmo', 'fog ', "Fog"},       {'back', 'sky ', "Sky"},
        {'drop', 'pict', "Picture"},   {'post', 'glow', "Glow"},      {'post', 'blur', "Blur"},
        {kDataFamily, 'wind', "Wind"}, {kDataFamily, 'rain', "Rain"}, {kDataFamily, 'snow', "Snow"}};
    for (const auto& e : effects) {
        registry.AddBuiltInComponent(e.family, e.name, e.id, &NewEffect, nullptr, nullptr, 0);
        TComponentInfo* info = registry.FindComponent(e.family, e.id);
        info->SetResourceID(kEffectView);
        AppendParamEntry(*info->GetParamMap(), kLevelKey, 'long');
    }
}

/// A component registry with the rendering families and the test effects; 'rend' holds the test
/// renderers "Z-buffer" (`kFullRenderer`, every interface) and "Plain" (`kPlainRenderer`, neither
/// the G-buffer nor the scene settings interface).
class TRenderingFamilies {
public:
    TRenderingFamilies() {
        render_test::gRendererLog.clear();
        fRegistry = CreateComponentRegistry();
        RegisterRenderEffectFamilies(*fRegistry);
        RegisterAnimFamily(*fRegistry);
        AddTestEffects(*fRegistry);
        fRegistry->AddBuiltInComponent(
            kRendererFamily, "Z-buffer", kFullRenderer,
            +[](TComponentInfo*) -> TExternalComponent* { return render_test::NewTestRendererComponent({}); },
            nullptr, nullptr, 0);
        fRegistry->AddBuiltInComponent(
            kRendererFamily, "Plain", kPlainRenderer,
            +[](TComponentInfo*) -> TExternalComponent* {
                render_test::TRendererOptions options;
                options.gbuffers = false;
                options.sceneSettings = false;
                return render_test::NewTestRendererComponent(options);
            },
            nullptr, nullptr, 0);
        for (OSType id : {kFullRenderer, kPlainRenderer})
            fRegistry->FindComponent(kRendererFamily, id)->SetResourceID(kEffectView);
    }
    ~TRenderingFamilies() { DeleteComponentRegistry(); }

    /// A new instance of (`family`, `id`) with `level`; the caller's reference.
    TPluginDataComponent* NewEffectOf(OSType family, OSType id, int32_t level = 0) {
        auto* effect = dynamic_cast<TPluginDataComponent*>(fRegistry->NewComponent(family, id));
        EXPECT_NE(nullptr, effect);
        if (effect) effect->GetParams().SetParam(kLevelKey, &level);
        return effect;
    }
    static int32_t LevelOf(TExternalComponent* effect) {
        int32_t level = 0;
        effect->GetParams().GetParam(kLevelKey, &level);
        return level;
    }

    TRenderingFamilies(const TRenderingFamilies&) = delete;
    TRenderingFamilies& operator=(const TRenderingFamilies&) = delete;

    TComponentRegistry& Registry() { return *fRegistry; }

private:
    TComponentRegistry* fRegistry = nullptr;
};

/// A camera as the scene lists it.
class TTestCamera : public TObjectNode {
public:
    explicit TTestCamera(const char* name) { SetName(TString255(name)); }
    int32_t GetSubtype() override { return kCameraSubtype; }
};

/// A scene document that notes the changes it is told.
class TRecordingDocument final : public TSceneDocument {
public:
    TRecordingDocument() : TSceneDocument(nullptr, 'CODE') {}
    void Changed(int32_t change, KObject* source) override {
        fChanges.push_back(change);
        TSceneDocument::Changed(change, source);
    }
    /// How often `change` was told.
    size_t Count(int32_t change) const {
        return size_t(std::count(fChanges.begin(), fChanges.end(), change));
    }
    std::vector<int32_t> fChanges;
};

/// A scene document whose scene has a render session and the cameras "Front" and "Top", and its
/// scene settings window. NOTE: the choosers of the pages measure their popups' texts with the
/// program's measuring port, which the headless platform cannot make; the screen tests, which run
/// first in this program, make it.
class SceneSettingsWindowTest : public RenderWindowsTest {
protected:
    /// Whether the constructor makes the window (else `MakeWindow` does).
    enum class MakeNow { Yes, No };

    explicit SceneSettingsWindowTest(MakeNow make = MakeNow::Yes) : SceneSettingsWindowTest(nullptr, make) {}
    /// With the application `makeApplication` makes (null: the framework's).
    SceneSettingsWindowTest(KApplication* (*makeApplication)(), MakeNow make)
        : RenderWindowsTest(makeApplication ? makeApplication
                                            : +[]() -> KApplication* { return new KApplication; }) {
        ForgetAnimationAvailability();
        SetPreferredRendererID(kFullRenderer);
        // The tab strip's arrows need the icon cache's pixel maps, which the headless platform
        // does not make: it is made while the pixel platform stands in front, which then steps back.
        GetIconCache();
        SetPlatform(&fPlatform);
        InstallRenderSessionHooks();
        RegisterSceneSettingsClasses();
        SetUndoDepth(5);
        fDocument = std::make_unique<TRecordingDocument>();
        TScene* scene = fDocument->GetScene();
        TGroupNode* root = NewGroupNode();
        root->SetScene(scene);
        scene->SetTreeRoot(root);
        for (const char* name : {"Front", "Top"}) TTreeItem::InsertChild(root, new TTestCamera(name));
        Settings().SetSize(640, 480);
        Settings().SetCameraName(TString255("Top"));
        if (make == MakeNow::Yes) MakeWindow();
    }
    void MakeWindow() {
        fWindow = dynamic_cast<TSceneSettingsWindow*>(
            GetViewServer().MakeWindow(kSceneSettingsView, fDocument.get()));
    }
    ~SceneSettingsWindowTest() override {
        if (fWindow) fWindow->Close();
        fDocument.reset();
        SetJobSettingsEditor(nullptr);
        RemoveRenderSessionHooks();
        SetUndoDepth(fUndoDepth);
        FreeIconCache();
        ForgetAnimationAvailability();
        SetPreferredRendererID(fPreferredRenderer);
    }

    TRenderSettings& Settings() { return fDocument->GetScene()->GetRenderSession()->GetDocumentSettings(); }
    template <class T>
    T& Control(OSType id) {
        auto* control = dynamic_cast<T*>(fWindow->FindSubView(id));
        EXPECT_NE(nullptr, control) << std::string(reinterpret_cast<const char*>(&id), 4);
        return *control;
    }
    float Value(OSType id) { return Control<TFixedNumberText>(id).GetValue(); }
    std::string Text(OSType id) {
        TString255 text;
        Control<KStaticText>(id).GetText(text);
        return text.GetText();
    }
    /// Types `value` into the fixed number field `id`, as a commit reports it (to the image size
    /// view, and from it up the handler chain).
    void Type(OSType id, float value) {
        auto& field = Control<TFixedNumberText>(id);
        field.SetValue(value, false);
        fWindow->FindSubView('ImSz')->DoEvent(kStepFinishedEvent, &field, nullptr);
    }
    /// An edit: `id` typed; the change goes up to the window, which applies it. Then the posted
    /// command runs.
    void Edit(OSType id, float value) {
        Type(id, value);
        fApplication->ProcessQueuedEvents();
    }
    KCommandHandler& Handler() { return *fDocument; }

    int32_t fUndoDepth = GetUndoDepth();
    OSType fPreferredRenderer = GetPreferredRendererID();
    pixel_test::TPixelTestPlatform fPixels; // outlives the icon cache's pixel maps
    TRenderingFamilies fFamilies;           // outlives the document's renderers
    std::unique_ptr<TRecordingDocument> fDocument;
    TSceneSettingsWindow* fWindow = nullptr;
};

} // namespace scene_settings_test
