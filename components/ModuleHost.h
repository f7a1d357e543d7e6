// components/ModuleHost.h: what window modules ask of the application shell and the tool bars.
//
// The document manager, the shell windows and the properties palette (app/) and the tool bars
// (controls/) sit above the component host, so the host does not call them by name: they hand
// it these hooks once at start-up, as the extension interfaces do (ExtensionInterfaces.h).
// Without them a module shows no tool bar, enables no tool, reaches no document manager, holds
// no reference to what it shows and hands a plug-in module no interface of its node or scene.
// The document manager and the tool bars install theirs when they are made; the scene's side
// (`useObject`, `releaseObject`, the two interfaces) comes with the extension interfaces at
// start-up (extension_api/ModuleSceneHooks.h); the properties palette installs
// `refreshPropertiesPalette` while it exists.
#pragma once

#include <cstdint>

class IUnknown;
class KDragSource;
class KWindow;
class ModuleBase;
class TScene;
class TSceneNode;
class TModuleInfo;

struct TModuleHostHooks {
    /// `ActivateToolbar`: shows the tool bar `id` in place of the shown one of its group.
    void (*activateToolbar)(int16_t id) = nullptr;
    /// `EnableTool`: enables or disables `tool` in every tool bar that holds it.
    void (*enableTool)(int16_t tool, bool enable) = nullptr;
    /// The document manager forgets `module` (its module list).
    void (*removeModule)(ModuleBase* module) = nullptr;
    /// `TDocumentManager::NotifyWindows`, forced: the current selection's notice 0x80000054
    /// goes to the windows again.
    void (*notifySelection)() = nullptr;
    /// The current tool of the shell window `window` (`TShellWindow`).
    int16_t (*currentTool)(KWindow* window) = nullptr;
    /// `TDocumentManager::AddModuleFamily`: a module family registered by the extension scan.
    void (*addModuleFamily)(TModuleInfo* info) = nullptr;
    /// Takes one reference to `node` and one to its scene component, for a module that shows
    /// the node; answers that scene (null when the node is in none), which the module hands
    /// back to `releaseObject`. `node` must be a scene node: a module shown something else
    /// keeps it in its own `ModuleBase::SetObject`.
    TScene* (*useObject)(TSceneNode* node) = nullptr;
    /// Gives back what `useObject` took: the reference to `node`, then the one to `scene`
    /// (null: none), so that a scene the module kept alive goes last.
    void (*releaseObject)(TSceneNode* node, TScene* scene) = nullptr;
    /// The extension interface a plug-in module receives for a node and for a scene (not
    /// counted; null for none).
    IUnknown* (*nodeInterface)(TSceneNode* node) = nullptr;
    IUnknown* (*sceneInterface)(TScene* scene) = nullptr;
    /// Asks the properties palette, when it exists and is shown, to rebuild its pane.
    void (*refreshPropertiesPalette)() = nullptr;
    /// The open module whose window is `window` (`TDocumentManager::FindModuleOfWindow`); null
    /// for none.
    ModuleBase* (*moduleOfWindow)(KWindow* window) = nullptr;
};

/// Installs the hooks (an empty set removes them).
void SetModuleHostHooks(const TModuleHostHooks& hooks);
const TModuleHostHooks& GetModuleHostHooks();

/// Installs the maker of a module's drag item: a drag source offering the flavour 'mtdr' only,
/// whose data is the module. The drag source is the controls' (KDragTracker.h), which the host
/// may not include; the program installs their maker at start-up. Null removes it.
void SetModuleDragItemMaker(KDragSource* (*maker)(ModuleBase* module));
/// A new drag item for `module` from the installed maker, owned by the caller; null without one.
KDragSource* NewModuleDragItem(ModuleBase* module);

/// The right mouse button, held down, turns the current tool into this one.
constexpr int16_t kRightButtonTool = 9400;
/// The tool bar every module shows unless it has its own.
constexpr int16_t kStandardToolbar = 5000;
/// The selection notice the windows are sent again when a module activates.
constexpr int32_t kSelectionNotice = int32_t(0x80000054);
