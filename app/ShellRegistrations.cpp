// app/ShellRegistrations.cpp
#include "app/ShellRegistrations.h"

#include "app/ComponentPages.h"
#include "app/GeneralPages.h"
#include "app/MappingPage.h"
#include "app/NodeDataPages.h"
#include "app/SceneOps.h"
#include "app/ShadingPage.h"
#include "app/TDocumentManager.h"
#include "app/TPropPalPage.h"
#include "app/TPropertiesPalette.h"
#include "app/TransformPage.h"
#include "app/WizardLauncher.h"
#include "controls/KPopupView.h"
#include "controls/SmallControls.h"
#include "framework/KWindow.h"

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
    RegisterTransformPage();
    RegisterGeneralPages();
    RegisterMappingPage();
    RegisterShadingPage();
    RegisterComponentPages();
    RegisterNodeDataPages();
    MakePropertyPageCache();
    if (TDocumentManager* manager = GetDocumentManager()) AddPropertiesPalettePreference(*manager);
}

void ShowTransformPageUnits(KWindow& palette) {
    auto* page = dynamic_cast<TTransformPage*>(palette.FindSubView(kTransformPageId));
    if (!page) page = dynamic_cast<TTransformPage*>(FindPropertyPage(kTransformPageView));
    if (!page) return;
    page->GetUnitPopup()->SetCurrentItem(GetDefaultUnit3D(), true);
    page->ApplyUnit();
}
