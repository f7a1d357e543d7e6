// shader_editor/ShaderEditorModule.h - the window module that edits one shader tree: the edited
// root, the history of the nodes the user went into, the destination module that automatic
// applying sends the shader to, the component menu and the undoable replacement of nodes.
//
// References: the module holds one reference to its root; the history and the current node are
// nodes of the root's tree and hold none. Modules are reached through module messages only
// ("AUTO", "ESCh", "SGSS", "DOCU" of the destination). Main thread only.
#pragma once

#include "app/ShaderEditorAccess.h"
#include "components/ModuleBase.h"
#include "foundation/TPointerList.h"

#include <cstdint>
#include <string>
#include <vector>

class KCommand;
class KMenu;
class TShEditWindow;
class TShaderNode;

/// Views of the editor's window: the main preview.
constexpr OSType kPreviewViewId = 'PRVW';
/// The apply button, the use button and the destination text.
constexpr OSType kApplyViewId = 'APLY';
constexpr OSType kUseViewId = 'USE ';
constexpr OSType kDestinationViewId = 'DEST';
/// The destination text's item when the editor applies to the active paint module.
constexpr int16_t kPaintDestinationItem = 2;
/// The priority of the pause message over the main preview.
constexpr uint8_t kPauseAdornerPriority = 127;

/// Family ids and resources of the editor.
constexpr OSType kShaderEditorFamily = 'shed';
constexpr OSType kShaderDocEditorFamily = 'shdd';
constexpr int16_t kShaderEditorModuleRecord = 9700;
constexpr int16_t kShaderDocEditorModuleRecord = 9701;
/// Window > Shader Editor and the node menus' item: opens the program's shader editor on the
/// shader of the object the front scene window has selected.
constexpr int32_t kOpenShaderEditorCommand = 9716;
constexpr int16_t kShaderEditorStrings = 9750;
constexpr int16_t kShaderEditorDestinationStrings = 9751;
constexpr int16_t kShaderEditorPopupMenu = 9706;
/// The component menu and the socket popup that lists the components too.
constexpr int16_t kComponentMenu = 10;
constexpr int16_t kSocketMenu = 12;
/// A submenu of the component menu could not be made.
constexpr int16_t kComponentSubmenuFailure = 1035;

/// The mode of the channel overview of a complex shader.
constexpr int32_t kChannelOverviewMode = 99;

/// Commands of the editor.
constexpr int32_t kClearNodeCommand = 106;
constexpr int32_t kRootModeCommand = 9701;
constexpr int32_t kOverviewModeCommand = 9702;
constexpr int32_t kFlatPreviewCommand = 9703;
constexpr int32_t kRenderedPreviewCommand = 9704;
constexpr int32_t kGoBackCommand = 9705;
constexpr int32_t kGoIntoCommand = 9706;
constexpr int32_t kShowParametersCommand = 9707;
constexpr int32_t kNoDestinationCommand = 9711;
constexpr int32_t kPaintDestinationCommand = 9713;
constexpr int32_t kFollowCommand = 9714;
constexpr int32_t kAutoApplyCommand = 9715;

/// The notice a module sends when it goes (data: the module).
constexpr int32_t kModuleGoingNotice = int32_t(0x80000029);

/// The family's preference record.
struct ShaderEditorPrefs {
    int32_t applyMode = 1;         ///< "APLM": how the apply button applies
    int32_t systemColorDialog = 0; ///< "CCPr": the colour buttons use the system colour dialog
    int32_t textureMapMode = 0;    ///< "tmap"
    int32_t keepPreviewRunning = 0;
    /// The node views' don't-ask-again answers.
    int16_t dontAskReplace = 0;
    int16_t dontAskDelete = 0;
};

/// One entry of the component menu: which component an item makes.
struct ShaderMenuEntry {
    OSType componentId = 0;
    int16_t menuId = 0;
    int16_t item = 0; ///< 1-based
};

/// The menu command of item `item` of a menu filled by code (bit 15, menu id in bits 8-14, the
/// item in bits 0-7).
constexpr int32_t ComponentCommand(int16_t menuId, int16_t item) {
    return 0x8000 | (menuId & 0x7F) << 8 | (item & 0xFF);
}

class ShaderEditorModule : public ModuleBase, public ShaderEditorFace {
public:
    ShaderEditorModule();
    /// Releases the root; the program's editor reference is cleared when it is this module.
    ~ShaderEditorModule() override;

    // Module slots --------------------------------------------------------------------------

    /// Stores the object, reloads the preferences and forgets the preview object.
    void AttachObject(TSceneNode* object) override;
    /// Takes the window and titles it with the editor's name ('STR#' 9750 item 1).
    void InstallViews(KView* clientView) override;
    /// The editor's commands, the component menu and the two commands of the apply button's menu.
    void SetupMenus() override;
    bool DoKeyEvent(KEvent* event) override;
    bool DoCommand(int32_t command) override;
    /// 0x80000029 from the destination clears it.
    void Notify(TScene* scene, int32_t notice, intptr_t data) override;
    /// "APLM", "CCPr", "CUSH", "PrCh", "busy", "tmap"; other keys go to the base.
    intptr_t HandleMessage(OSType message, intptr_t data) override;
    void SelectionChanged() override;
    /// "shad" and "shdb": the view under the pointer that offered itself through `SelectSocket`;
    /// other kinds go to the base.
    KView* FindDropTarget(OSType kind, Point32 point, OSType& accepted) override;
    /// "shad" and "shdb" (`items`: the dropped shader, the caller's): the replace command is
    /// posted with it; other kinds go to the base.
    void DropItems(OSType kind, Point32 point, void* items) override;
    /// Menu 10 rebuilt with the module's menus.
    bool BuildMenus(KMenu* menuBar) override;
    void UpdateMenuBar() override;

    // Operations used by other modules --------------------------------------------------------

    /// SetDestination(module) when following.
    void FollowShader(ModuleBase* module) override;
    /// The module that receives applied shaders (null: none), named in the window's "DEST" text
    /// ('STR#' 9751 item 2 for the active paint module, else item 1). Not referenced.
    void SetDestination(ModuleBase* module);
    ModuleBase* GetDestination() const { return fDestination; }
    /// With a module FollowShader, else with a shader OpenShader; the preview object and its
    /// scene's time are stored.
    void ShowFor(ModuleBase* module, TShaderNode* shader, TSceneNode* previewObject);
    /// From the destination only: a new object or scene time is stored and `shader` opened.
    void SetPreviewObject(ModuleBase* module, TShaderNode* shader, TSceneNode* object) override;
    /// Edits `shader` (the caller keeps its reference) unless the current scene plays.
    void OpenShader(TShaderNode* shader);
    /// A copy of the root (simplified or cloned); the caller holds it; null without a root.
    TShaderNode* GetEditedShader(bool simplified);
    /// The family's preference record (or the one `UseEditorPrefs` gave); null when none.
    ShaderEditorPrefs* GetEditorPrefs();
    /// Reads `prefs` instead of the family's record (null: the family's again). Not owned.
    void UseEditorPrefs(ShaderEditorPrefs* prefs);

    /// Makes `shader` the root (a node that is not a whole shader is wrapped in a new complex
    /// shader). The module takes its own reference and releases its reference to the old root.
    /// Without `resetHistory` the history keeps its length only when the root stays.
    void SetEditedShader(TShaderNode* shader, bool resetHistory);

    /// Lays `view` (null: the tree editor) out again with the relayout flag set; then the editor
    /// window's minimum size follows the view's size limits and "VAR " (failure -5 without it).
    void RelayoutEditor(KView* view);
    bool IsRelayingOut() const { return fRelayout; }
    /// Offers `view` (null: none) as the selected node view: taken with `force`, or while
    /// tracking a drag before another view was chosen. Answers whether tracking is on.
    bool SelectSocket(KView* view, bool force);
    /// The drag flags: a shader drag is tracked; a socket took it as its target.
    bool IsTrackingDrag() const { return fTracking; }
    bool HasChosenTarget() const { return fTargetChosen; }
    /// Clears target chosen and selection changed before a click goes to the sockets.
    void ClearSocketChoice() {
        fTargetChosen = false;
        fSelectionChanged = false;
    }

    // History -------------------------------------------------------------------------------

    /// Level 0: one level up (with one level, only the tree editor shows the current node
    /// again). A level not below the history length does nothing.
    void GoBack(int32_t level);
    /// The entry holding `old` becomes `replacement`; the current node follows.
    void ReplaceInHistory(TShaderNode* old, TShaderNode* replacement);
    /// Goes into the node of the socket `view` (null: the selected node view) when it shows a
    /// preview: the node is pushed and the tree editor shows it; nothing in mode 99.
    void GoInto(KView* view);
    /// Appends `node` and makes it current; the preview kind becomes the node's.
    void PushHistory(TShaderNode* node);
    int32_t CountHistory() const { return static_cast<int32_t>(fHistory.size()); }
    /// History entry `index` (1-based, the root first); null outside.
    TShaderNode* GetHistoryAt(int32_t index) const;

    // Edits ---------------------------------------------------------------------------------

    /// Posts the replace command with `component` (null clears the selected node); the
    /// command takes its own reference.
    void PostReplace(TShaderNode* component);
    /// After every edit: the history's nodes are invalidated and their previews marked stale,
    /// following drops the destination, automatic applying runs.
    void AfterEdit();
    /// When the destination answers "AUTO" true, it is sent "ESCh" with a simplified copy
    /// (the destination takes its own reference; the copy is released after the message).
    void AutoApply();

    // Component menu ------------------------------------------------------------------------

    /// Rebuilds menu `menuId` of `menuSet` keeping its first `keptItems` items: the "Global"
    /// components above a separator, one submenu per other category, then the components
    /// without category; each item is recorded in the component table.
    void BuildComponentMenu(KMenu* menuSet, int16_t menuId, int16_t keptItems);
    const std::vector<ShaderMenuEntry>& GetComponentTable() const { return fComponentTable; }
    /// The component of an item in the table; 0 when the item is not listed.
    OSType FindMenuComponent(int16_t menuId, int16_t item) const;
    /// Makes the component of a listed item and replaces the root or the selected node with it
    /// when their kinds differ; false when the item is not a component item.
    bool ChooseComponent(int16_t menuId, int16_t item);

    // Preview pause -------------------------------------------------------------------------

    /// Counted: the first pause suspends the drawing thread of the main preview ("PRVW") and
    /// shows the pause message over it ("shpa"); the last end resumes the thread and removes the
    /// message. Nothing without preferences or when they keep the preview running.
    void BeginPreviewPause();
    void EndPreviewPause();
    bool IsPreviewPaused() const { return fPauseCount > 0; }

    // Fields --------------------------------------------------------------------------------

    TShaderNode* GetRoot() const { return fRoot; }
    TShaderNode* GetCurrentNode() const { return fCurrent; }
    int32_t GetMode() const { return fMode; }
    bool IsBusy() const { return fBusy; }
    void SetBusy(bool busy) { fBusy = busy; }
    bool IsAutoApplying() const { return fAutoApply; }
    void SetAutoApplying(bool on) { fAutoApply = on; }
    bool IsShowingParameters() const { return fShowParameters; }
    bool IsFollowing() const { return fFollow; }
    int16_t GetPreviewKind() const { return fPreviewKind; }
    /// The object whose shading the previews show (not owned; null for none) and its scene's
    /// time when it was given.
    TSceneNode* GetPreviewObject() const { return fPreviewObject; }
    int32_t GetPreviewTime() const { return fPreviewTime; }
    /// A changed kind restarts the window's preview.
    void SetPreviewKind(int16_t kind);
    /// The module's window as the editor window it is; null without one or for another kind.
    TShEditWindow* GetEditWindow() const;
    /// The selected node view; null until the tree editor's views exist.
    KView* GetSelectedNodeView() const { return fSelectedView; }

protected:
    /// Posts an edit of the module to its command handler (the window's document, else the
    /// window, else the application); freed when there is none.
    virtual void PostEditCommand(KCommand* command);

private:
    void SetMode(int32_t mode) { fMode = mode; }
    /// The window shows `node` (its parameter panel and preview).
    void ShowInWindow(TShaderNode* node);
    /// The tree editor (the window's "EDIT" view) shows `node` in its "HOST" and is relaid out.
    void ShowInTreeEditor(TShaderNode* node);
    void ReleaseSubmenus(int16_t menuId);

    KWindow* fEditWindow = nullptr;
    ModuleBase* fDestination = nullptr;
    TSceneNode* fAttachedObject = nullptr;
    bool fTargetChosen = false;
    bool fSelectionChanged = false;
    bool fTracking = false;
    KView* fSelectedView = nullptr;
    int32_t fMode = 3;
    ShaderEditorPrefs* fPrefs = nullptr;
    bool fPrefsLooked = false;
    ShaderEditorPrefs* fPrefsOverride = nullptr;
    bool fBusy = false;
    TShaderNode* fCurrent = nullptr;
    TShaderNode* fRoot = nullptr;
    std::vector<TShaderNode*> fHistory;
    bool fAutoApply = false;
    bool fShowParameters = true;
    bool fFollow = true;
    int16_t fPreviewKind = 1;
    bool fRelayout = false;
    std::vector<ShaderMenuEntry> fComponentTable;
    /// The category submenus made by `BuildComponentMenu`, their ids reserved while they live.
    struct ShaderSubmenu {
        int16_t parent;
        int16_t id;
        std::string category;
    };
    std::vector<ShaderSubmenu> fSubmenus;
    TSceneNode* fPreviewObject = nullptr;
    int32_t fPreviewTime = 0;
    int32_t fPauseCount = 0;
};

/// Whether the render session of the front document's scene plays its animation.
bool IsCurrentScenePlaying();
