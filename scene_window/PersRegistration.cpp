// scene_window/PersRegistration.cpp - the perspective module's registration at start-up, the
// creation tools it puts into a tool bar, the 3D window's colours as application colour
// settings, and the perspective preference record by field.
#include "app/ProgramCommandNames.h"
#include "app/TDocumentManager.h"
#include "app/TSceneApplication.h"
#include "app/TSceneDocument.h"
#include "components/ModuleHost.h"
#include "components/ModuleInfo.h"
#include "components/TComponentRegistry.h"
#include "controls/Toolbars.h"
#include "extension_api/ApplicationColors.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"
#include "framework/KApplication.h"
#include "framework/KDockableWindow.h"
#include "framework/KUIDefaults.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "modelers/ObjectCatalog.h"
#include "scene/TCameraNode.h"
#include "scene/TMaster.h"
#include "scene_view/TPlanesWindow.h"
#include "scene_view/ViewPreferences.h"
#include "scene_window/PersModule.h"
#include "scene_window/PersPrefs.h"
#include "scene_window/SceneWindowCommandNames.h"
#include "scene_window/SceneWindowRegistrations.h"
#include "scene_window/TNewObjectDragSource.h"

namespace {

/// The scene model's tag (what a scene master answers) and the library kind of a scene.
constexpr OSType kSceneTag = 'sc  ';
constexpr OSType kSceneLibraryKind = 'scn ';
/// NOTE: no Part names the UI defaults' bit that asks for a separate object palette; the look
/// flags of shared menus and floating palettes (2 and 4) stand for it.
constexpr uint8_t kObjectPaletteLookFlags = 2 | 4;

/// The descriptor's block, when there are preferences to read or write.
TPreferencePane* PrefsBlock(TModuleInfo* info) {
    if (!info) info = GetPersModuleInfo();
    return info && info->HasPreferences() ? &info->GetPreferences() : nullptr;
}

/// The name with its leading blanks removed.
TString255 WithoutLeadingBlanks(const TString& name) {
    const char* text = name.GetText();
    int32_t skip = 0;
    while (skip < name.GetByteLength() && text[skip] == ' ') ++skip;
    TString255 result;
    result.SetBytes(text + skip, name.GetByteLength() - skip);
    return result;
}

/// Window 9412 with its tool bar 'tool' filled with the creation tools, docked at the top.
void MakeObjectPalette() {
    KWindow* window = GetViewServer().MakeWindow(kObjectPaletteWindow, nullptr);
    auto* toolbar = window ? dynamic_cast<TToolbarView*>(window->FindSubView('tool')) : nullptr;
    if (!toolbar) return;
    TString255 title;
    window->GetTitle(title);
    toolbar->SetName(title);
    toolbar->Clear();
    FillCreationToolbar(*toolbar, -1);
    toolbar->SetOrientation(4);
    toolbar->SetId(kObjectPaletteToolbar);
    if (auto* dockable = dynamic_cast<KDockableWindow*>(window))
        dockable->DockWindow(kPlanesWindowDockSide, true);
    window->Open();
    window->SetShown(ArePalettesVisible(), true);
}

} // namespace

// Registration ---------------------------------------------------------------------------------------

void RegisterPersComponent() {
    // The Undo and Redo items name the window's commands by their class.
    AddProgramCommandNamer(&NameOfSceneWindowCommand);
    TComponentRegistry* registry = GetComponentRegistry();
    if (!registry) return;
    // 1. The family and its module.
    TString255 name;
    GetIndexedString(name, kPersStrings, 1);
    registry->RegisterFamily(name.GetText(), kPerspectiveModule, nullptr, nullptr, 'void', nullptr, 1);
    TModuleInfo* info = registry->AddModule(&NewPersModule, kPersModuleRecord);
    TDocumentManager* manager = GetDocumentManager();
    if (info && manager) manager->AddModuleFamily(info);

    // 2. The modeler of scenes: a scene master answers the scene model's tag, the library
    // names the kind; the registry keys on the tag, so both are entered.
    ObjectCatalog* catalog = GetObjectCatalog();
    if (catalog) {
        catalog->RegisterModeler(kPerspectiveModule, kSceneTag, name, ModelerEntry::kNative);
        catalog->RegisterModeler(kPerspectiveModule, kSceneLibraryKind, name, ModelerEntry::kNative);
    }

    // 3. The creation tools.
    if (GetUIDefaults().nativeLook & kObjectPaletteLookFlags)
        MakeObjectPalette();
    else if (TToolbarView* main = FindToolbar(kStandardToolbar))
        FillCreationToolbar(*main, kCreationToolsBefore);

    // 4. The planes window (dimmed, docked on side 2) and the 3D view preferences.
    TPlanesWindow& planes = MakeSharedPlanesWindow();
    if (manager) RegisterViewPreferences(*manager);
    planes.SetShown(ArePalettesVisible(), true);

    // The cameras' standard views tell the modules they are bound to.
    SetCameraViewMessageHook(&SendCameraViewMessage);
    // The creation tools' buttons are dragged out of their tool bars as new objects.
    SetNewObjectDragSourceMaker(&MakeNewObjectDragSource);

    // 5. The popup menu.
    if (KApplication* application = GetApplication()) application->AddPopupMenu(kPersPopupMenu);
}

void SendCameraViewMessage(ModuleBase* module, OSType message, TCameraNode* camera) {
    if (module) module->HandleMessage(message, reinterpret_cast<intptr_t>(camera));
}

void FillCreationToolbar(TToolbarView& toolbar, int16_t position) {
    const TString255 none;
    toolbar.AddTool(kEndGroupMarker, 0, none, 0, 0, nullptr, position);
    ObjectCatalog* catalog = GetObjectCatalog();
    if (!catalog) return;
    for (int32_t g = 1; g <= catalog->CountGroups(); ++g) {
        const TString31& group = catalog->GetGroup(g);
        const bool several = catalog->CountEntriesInGroup(group) > 1;
        if (several) toolbar.AddTool(kBeginAlternativesMarker, 0, none, 0, 0, nullptr, position);
        for (int32_t i = 1; i <= catalog->CountEntries(); ++i) {
            if (!catalog->GetEntryGroup(i).Equals(group)) continue;
            TMaster* item = catalog->GetEntry(i);
            TString255 itemName;
            item->GetName(itemName);
            // A family the resources lack would fail every drawing of the button: such a tool
            // shows no icon.
            const int16_t icon = int16_t(kCreationIconBase + item->GetIconId());
            toolbar.AddTool(int16_t(kFirstCreationTool + i), 0, WithoutLeadingBlanks(itemName), kToolCommand,
                            GetResource('cicn', icon) ? icon : int16_t(0), nullptr, position);
        }
        if (several) toolbar.AddTool(kEndAlternativesMarker, 0, none, 0, 0, nullptr, position);
    }
}

// Colours -------------------------------------------------------------------------------------------

void PublishViewColors(const TViewColorPrefs& colors) {
    const struct {
        int32_t kind;
        const TColor* color;
    } kinds[] = {
        {12, &colors.displayRecord}, {13, &colors.borderColor}, {14, &colors.gridColor},
        {15, &colors.shadowColor},   {16, &colors.gizmoColor},  {17, &colors.lightColor},
        {18, &colors.boxColor},
    };
    for (const auto& k : kinds)
        if (TColorSetting* setting = GetApplicationColorSetting(k.kind)) setting->color = *k.color;
}

// Preference record ------------------------------------------------------------------------------------

TModuleInfo* GetPersModuleInfo() {
    TComponentRegistry* registry = GetComponentRegistry();
    return registry
               ? dynamic_cast<TModuleInfo*>(registry->FindComponent(kWindowModuleFamily, kPerspectiveModule))
               : nullptr;
}

bool ReadPersPrefs(TModuleInfo* info, TPersPrefs& prefs) {
    TPreferencePane* block = PrefsBlock(info);
    if (!block) return false;
    using namespace PersPrefKey;
    block->GetParam(kRotationStep, &prefs.rotationStep);
    block->GetParam(kLinesPerStep, &prefs.linesPerStep);
    block->GetParam(kGridSpacing, &prefs.gridSpacing);
    block->GetParam(kWorkingBoxSize, &prefs.workingBoxSize);
    block->GetParam(kPlanesFlags, &prefs.planesFlags);
    block->GetParam(kZoomCentring, &prefs.zoomCentring);
    block->GetParam(kSkipAlert9329, &prefs.skipAlert9329);
    block->GetParam(kShowAxes, &prefs.showAxes);
    block->GetParam(kSkipAlert9367, &prefs.skipAlert9367);
    block->GetParam(kLockHotPoint, &prefs.lockHotPoint);
    block->GetParam(kLockCentre, &prefs.lockCentre);
    block->GetParam(kInnerFrameInset, &prefs.innerFrameInset);
    block->GetParam(kInnerFrameMarks, &prefs.innerFrameMarks);
    block->GetParam(kCollisionMode, &prefs.collisionMode);
    return true;
}

void WritePersPrefs(TModuleInfo* info, const TPersPrefs& prefs) {
    TPreferencePane* block = PrefsBlock(info);
    if (!block) return;
    using namespace PersPrefKey;
    block->SetParam(kRotationStep, &prefs.rotationStep);
    block->SetParam(kLinesPerStep, &prefs.linesPerStep);
    block->SetParam(kGridSpacing, &prefs.gridSpacing);
    block->SetParam(kWorkingBoxSize, &prefs.workingBoxSize);
    block->SetParam(kPlanesFlags, &prefs.planesFlags);
    block->SetParam(kZoomCentring, &prefs.zoomCentring);
    block->SetParam(kSkipAlert9329, &prefs.skipAlert9329);
    block->SetParam(kShowAxes, &prefs.showAxes);
    block->SetParam(kSkipAlert9367, &prefs.skipAlert9367);
    block->SetParam(kLockHotPoint, &prefs.lockHotPoint);
    block->SetParam(kLockCentre, &prefs.lockCentre);
    block->SetParam(kInnerFrameInset, &prefs.innerFrameInset);
    block->SetParam(kInnerFrameMarks, &prefs.innerFrameMarks);
    block->SetParam(kCollisionMode, &prefs.collisionMode);
}
