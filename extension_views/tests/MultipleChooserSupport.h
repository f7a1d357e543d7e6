// Test helper for the multiple chooser: the resource test module's family 'tfam' with three
// components of its parameter test class, "Alpha" 'aaaa', "Beta" 'bbbb' and "Gamma" 'cccc' (map
// 'PMAP' 420: 'trak' is a "long"), whose instances show the component view 'View' 7704 of
// ParameterDialogs.r; choosers made in code in the recording pane of a dialog window on the
// Win32 platform, which counts the change events (1600).
#pragma once

#include "components/ExtensionInterfaces.h"
#include "components/ExtensionScan.h"
#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "components/TPlugInModule.h"
#include "controls/tests/FieldScreenSupport.h"
#include "extension_api/ExtensionAPI.h"
#include "extension_api/tests/resourcemodule/ResourceTestModule.h"
#include "extension_views/ExtensionViews.h"
#include "extension_views/TComponentListView.h"
#include "extension_views/TComponentView.h"
#include "extension_views/TMultipleComponentChooser.h"
#include "foundation/AppContext.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/support/AlertRecorder.h"
#include "interfaces/ComponentInterfaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace multiple_chooser_test {

constexpr OSType kFamily = kParamTestFamily;
constexpr OSType kLevelKey = 'trak';
constexpr int16_t kComponentViewTree = 7704;

/// Instances of the family: they show 'View' 7704, and their clones are of the same class.
class TTestComponent : public TExternalComponent {
public:
    int16_t GetViewResourceID() override { return kComponentViewTree; }
    TExternalObject* Clone() override {
        auto* copy = new TTestComponent;
        CopyComponentTo(copy, true);
        return copy;
    }
};

inline int32_t LevelOf(TExternalComponent* instance) {
    int32_t level = 0;
    instance->GetParams().GetParam(kLevelKey, &level);
    return level;
}

inline std::string Ids(const TPointerList& list) {
    std::string ids;
    for (int32_t i = 1; i <= list.Count(); ++i) {
        const OSType id = static_cast<TExternalComponent*>(list.At(i))->GetComponentID();
        ids += char(id >> 24);
    }
    return ids;
}

/// The family 'tfam' registered from the resource module plus 'aaaa', 'bbbb' and 'cccc'; the
/// test trees behind the program's resources, in the frame with a dialog window.
class TMultipleChooserFixture : public testing::Test {
protected:
    void SetUp() override {
        InstallExtensionAPI();
        InstallExtensionViews(); // registers the chooser classes too
        RegisterComponentViewClass();
        KResourceFile* last = GetAppContext()->GetCurrentChain();
        while (last->GetNextFile()) last = last->GetNextFile();
        last->SetNextFile(OpenResourceFile(TESSERA_PARAMETER_DIALOGS_PATH));

        fRegistry = CreateComponentRegistry();
        fRegistry->RegisterFamily("Test", kFamily, nullptr,
                                  +[]() -> TExternalComponent* { return new TTestComponent; }, 'void', nullptr);
        fModule = new TPlugInModule(TESSERA_RESOURCE_TEST_MODULE);
        fRegistry->AdoptModule(fModule);
        const TApiLevel levels[] = {{kFamily, 2}, {'view', 1}};
        TScanContext context;
        context.registry = fRegistry;
        context.levels = levels;
        context.hostVersion = 5;
        LoadModuleComponentsFromFile(fModule, context);
        for (const auto& [name, id] : {std::pair{"Alpha", OSType('aaaa')}, {"Beta", 'bbbb'}, {"Gamma", 'cccc'}}) {
            fRegistry->AddPlugInComponent(kFamily, name, id, fModule, &IID_IComponentMain, &CLSID_ParamTestComponent,
                                          nullptr, nullptr, 0);
            fRegistry->FindComponent(kFamily, id)->SetResourceID(kParamTestResourceID);
        }
    }
    void TearDown() override {
        for (KView* view : fViews) delete view;
        for (TExternalComponent* instance : fHeld) instance->Release();
        DeleteComponentRegistry();
        SetExtensionInterfaceHooks({});
    }

    /// A chooser with its list "LIST" in the pane at `location`, of family 'tfam', post-created.
    template <class Chooser = TMultipleComponentChooser>
    Chooser& MakeChooser(Point32 location = {0, 0}) {
        auto* chooser = new Chooser;
        chooser->InitView(nullptr, &fScreen.Pane(), location, {150, 140}, kSizeKeepCurrent, kSizeKeepCurrent);
        auto* list = new TComponentListView;
        list->InitView(nullptr, chooser, {0, 0}, {10, 10}, kSizeKeepCurrent, kSizeKeepCurrent);
        list->SetId('LIST');
        chooser->DoPostCreate(nullptr);
        chooser->SetComponents(kFamily, nullptr);
        fViews.push_back(chooser);
        return *chooser;
    }
    /// A new instance of `id` with `level`; the caller's reference.
    TExternalComponent* New(OSType id, int32_t level = 0) {
        TExternalComponent* instance = fRegistry->NewComponent(kFamily, id);
        EXPECT_NE(nullptr, instance);
        instance->GetParams().SetParam(kLevelKey, &level);
        return instance;
    }
    /// Shows instances of `ids` (levels 1, 2, 3 ...) in the chooser: clones of them, so that the
    /// given ones are released here.
    void Show(TMultipleComponentChooser& chooser, const std::string& ids) {
        TPointerList list;
        for (size_t i = 0; i < ids.size(); ++i)
            list.Append(New(OSType(ids[i]) * 0x01010101u, int32_t(i + 1)));
        chooser.SetComponents(kFamily, &list);
        for (int32_t i = 1; i <= list.Count(); ++i) static_cast<TExternalComponent*>(list.At(i))->Release();
    }
    /// Holds one more reference to the chooser's instance `index`, released at the end.
    TExternalComponent* Hold(TMultipleComponentChooser& chooser, int32_t index) {
        TExternalComponent* instance = chooser.GetInstanceAt(index);
        instance->AddRef();
        fHeld.push_back(instance);
        return instance;
    }
    static void Select(TMultipleComponentChooser& chooser, std::initializer_list<int32_t> indices) {
        chooser.GetListView()->DeselectAll();
        for (int32_t index : indices)
            static_cast<KSelectableCollapsibleView*>(chooser.GetListView()->GetViewAt(index))->SetSelected(true);
    }
    int32_t ChangeEvents() const {
        return int32_t(std::count_if(fScreen.fEvents.begin(), fScreen.fEvents.end(),
                                     [](const auto& entry) { return entry.first == kChooserChangeEvent; }));
    }
    static std::string Shown(TMultipleComponentChooser& chooser) { return Ids(chooser.GetInstances()); }

    TAlertRecorder fAlerts; // the module's deliberately refused records
    field_screen::TFieldScreen fScreen{0, {}, field_screen::WithProgramResources::Yes};
    TComponentRegistry* fRegistry = nullptr;
    TPlugInModule* fModule = nullptr; // the registry's
    std::vector<KView*> fViews;       // deleted before the registry
    std::vector<TExternalComponent*> fHeld;
};

} // namespace multiple_chooser_test
