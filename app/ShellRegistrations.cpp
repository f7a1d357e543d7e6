// app/ShellRegistrations.cpp
#include "app/ShellRegistrations.h"

#include "app/ComponentPages.h"
#include "app/GeneralPages.h"
#include "app/MappingPage.h"
#include "app/SceneOps.h"
#include "app/ShadingPage.h"
#include "app/TDocumentManager.h"
#include "app/TPropPalPage.h"
#include "app/TPropertiesPalette.h"
#include "app/WizardLauncher.h"
#include "controls/KPopupView.h"
#include "controls/SmallControls.h"
#include "controls/TFixedNumberText.h"
#include "framework/KWindow.h"

#include <algorithm>
#include <iterator>

void RegisterWizardList() {
    InitWizards();
}

void RegisterSceneOpHost() {
    (void)GetSceneOpMenu();
}

void FreeSceneOpMenu() {
    DeleteSceneOpMenu();
}

void RegisterPropertiesPalette() {
    RegisterPropertiesPaletteClasses();
    // The pages, in this order: the transform page, the general pages, the mapping and shading
    // pages, then the component pages and the URL, distance and extra-data pages.
    // FIXME(Application 6): the transform page registers here, before the general pages.
    RegisterGeneralPages();
    RegisterMappingPage();
    RegisterShadingPage();
    RegisterComponentPages();
    // FIXME(Application 6): the URL, distance and extra-data pages register here.
    MakePropertyPageCache();
    if (TDocumentManager* manager = GetDocumentManager()) AddPropertiesPalettePreference(*manager);
}

namespace {

/// The transform page's length fields, in the full and in the compact layout.
constexpr OSType kTransformLengthFields[] = {'XCEN', 'YCEN', 'ZCEN', 'XHP ', 'YHP ', 'ZHP ', 'XSIZ', 'YSIZ', 'ZSIZ'};

void SetLengthFactor(KView& view, float factor) {
    for (int32_t index = 1; index <= view.CountSubViews(); ++index) {
        KView* sub = view.GetSubView(index);
        OSType id = 0;
        sub->GetId(id);
        if (auto* field = dynamic_cast<TFixedNumberText*>(sub);
            field && std::find(std::begin(kTransformLengthFields), std::end(kTransformLengthFields), id) !=
                         std::end(kTransformLengthFields))
            field->SetUnitFactor(factor);
        SetLengthFactor(*sub, factor);
    }
}

} // namespace

void ShowTransformPageUnits(KWindow& palette) {
    KView* page = palette.FindSubView(kTransformPageId);
    auto* unit = page ? dynamic_cast<KPopupView*>(page->FindSubView(kTransformUnitPopupId)) : nullptr;
    if (!unit) return;
    unit->SetCurrentItem(GetDefaultUnit3D(), true);
    double factor = 1.0;
    TString63 name;
    Get3DUnit(int16_t(unit->GetCurrentItem()), factor, name);
    SetLengthFactor(*page, float(factor));
}
