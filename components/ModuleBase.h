// components/ModuleBase.h - the base of window modules: components that drive an editing window.
//
// A window module is attached to a shell window and to the scene node it shows; it installs its
// views into the window's client view ('CliV'), answers the window's menus, keys, commands and
// tools, hears the document manager's change notices and takes part in drag and drop. Every hook
// has a neutral default here, so a module overrides only what it handles. Its descriptor is a
// `TModuleInfo` (ModuleInfo.h). What the module asks of the shell and the tool bars goes through
// ModuleHost.h. Main thread only.
#pragma once

#include "components/TExternalComponent.h"
#include "foundation/Rect32.h"

#include <cstdint>

class KCommandHandler;
class KEvent;
class KFileSpec;
class KMenu;
class KObject;
class KView;
class KWindow;
class TModuleInfo;
class TScene;
class TSceneNode;
class TSelection;
class KDragSource;
class TPointerList;

/// Virtual operations in slot order: those of `TExternalComponent` (`AddRef` and `Release`
/// overridden), then `DeleteClientData` ... `PropertiesViewDone` as declared below.
class ModuleBase : public TExternalComponent {
public:
    /// Reference count 0: whoever keeps the module takes the first reference.
    explicit ModuleBase(int16_t number = 0);

    ULONG AddRef() override;
    ULONG Release() override;
    /// Leaves the document manager's module list, then releases the kept object.
    ~ModuleBase() override;

    /// Frees a client record this module made; nothing here.
    virtual void DeleteClientData(void* record);
    /// A client record for `node`; null here.
    virtual void* NewClientData(TSceneNode* node);
    /// Shows `object`; raises -3 here (every module overrides it).
    virtual void AttachObject(TSceneNode* object);
    /// Converts the object just opened from `geometry` (the deformed geometry or the old
    /// master) with the fidelity at `fidelity`; nothing here.
    virtual void ConvertObject(IUnknown* geometry, intptr_t fidelity);
    /// Releases the kept object; keeps `node` (when given) with a reference to it and to its
    /// scene component (the module host's `useObject`).
    virtual void SetObject(TSceneNode* node);
    /// Releases the kept node and the scene component it was kept with, and clears them;
    /// nothing without one.
    virtual void ReleaseObject();
    virtual TSceneNode* GetObject();
    /// `RemoveViews` with the window's 'CliV' view when it has one, then `SaveViewState`.
    virtual void DetachFromWindow();
    virtual void InstallViews(KView* clientView);
    virtual void RemoveViews(KView* clientView);
    virtual void SaveViewState();
    /// Whether the descriptor's tool list holds `tool`; false without list.
    virtual bool HandlesTool(int16_t tool);
    /// Enables each tool of the descriptor's tool list in the tool bars (with a list).
    virtual void SetupMenus();
    virtual bool DoKeyEvent(KEvent* event);
    virtual bool DoCommand(int32_t command);
    virtual void ToolChanged(int16_t oldTool, int16_t newTool);
    /// Activates tool bar 5000.
    virtual void ShowToolbar();
    /// Only when `active`: `ShowToolbar`, then posts to the application an undo-less command
    /// that has the document manager send the current selection's notice to the windows again.
    /// Answers `active`.
    virtual bool Activate(bool active);
    virtual void Notify(TScene* scene, int32_t notice, intptr_t data);
    /// A message to the module: a four-character code and one pointer-sized value. Answers
    /// what the message asks for (a node, a token, non-zero for handled); 0 here.
    virtual intptr_t HandleMessage(OSType message, intptr_t data);
    virtual void CreateViewPane();
    virtual void DestroyViewPane();
    virtual void SetViewPane(KView* pane);
    virtual KView* GetViewPane();
    virtual bool IsOnlyWindow();
    virtual bool IsDocumentView();
    virtual void SetSelection(TSelection* selection);
    /// The selection the module shares with its partner windows; null here.
    virtual TSelection* GetSelection();
    virtual void SelectionChanged();
    virtual KView* FindDropTarget(OSType kind, Point32 point, OSType& accepted);
    virtual void DropItems(OSType kind, Point32 point, void* items);
    /// The drop target (a `KDropTarget`, owned by the caller) of the module's view at `point`
    /// (the view's coordinates) for the offered `flavors`, with the flavour it chose in `out`;
    /// null here.
    virtual KObject* MakeDropTarget(Point32 point, const TPointerList& flavors, OSType& out);
    /// A drag item for `value`; null here.
    virtual KDragSource* NewDragItem(intptr_t value);
    virtual void RedrawRect(intptr_t value, const Rect32& rect);
    virtual void SetClientStateBelow(intptr_t value, intptr_t token);
    /// Sets `allowed` and answers false (not answered).
    virtual bool CheckNodeDrop(TSceneNode* node, TSceneNode* target, bool& allowed);
    virtual bool DoContextMenu();
    /// A mouse down at `point` (the view's coordinates) in the module's view; true (handled) here.
    virtual bool DoMouseDown(Point32 point, KEvent& event);
    virtual void* GetSelectionData();
    /// With an 'MBAR' id in the descriptor: builds those menus into `menuBar` inside the
    /// module's resources, the first numbered 10000; answers whether it built any. A failure
    /// restores the resources and is passed on.
    virtual bool BuildMenus(KMenu* menuBar);
    virtual void UpdateMenuBar();
    virtual void DocumentEvent(KCommandHandler* document, intptr_t a, intptr_t b, intptr_t c);
    /// Clears `flag` and answers `HandleMessage`('NumV', the module).
    virtual intptr_t QueryNumericalView(bool& flag);
    virtual bool HasPropertiesView();
    /// The pane description of the properties palette: all 0 here.
    virtual void GetPropertiesViewInfo(int16_t& id, void*& description, int32_t& size, int32_t& flag,
                                       void*& callback);
    virtual void PropertiesViewChanged(KView* view, intptr_t value);
    virtual void PropertiesViewDone(KView* view, intptr_t value);
    /// Called before the scene document that shows the module's scene is saved, with the save's
    /// file, command, copy flag and file type: a module applies its pending edits to the scene
    /// here. Nothing here.
    virtual void PrepareForSave(KFileSpec& file, int32_t command, bool copy, OSType type);

    /// Where the module posts its commands: its window's document, else the window, else the
    /// application (null without one).
    KCommandHandler* GetCommandHandler();
    /// 9400 while the right mouse button is held, else the window's current tool; 0 without
    /// window.
    int16_t GetCurrentTool();

    /// The module's descriptor (null when it was made without one).
    TModuleInfo* GetModuleInfo() const;
    /// The module's number: 1 and up for numbered modules, negative for the others.
    int16_t GetModuleNumber() const { return fNumber; }
    void SetModuleNumber(int16_t number) { fNumber = number; }
    KWindow* GetWindow() const { return fWindow; }
    void SetWindow(KWindow* window) { fWindow = window; }
    void* GetShellData() const { return fShellData; }
    void SetShellData(void* data) { fShellData = data; }
    /// The scene whose notices the module hears; null for every scene.
    TScene* GetDocumentScene() const { return fDocumentScene; }
    void SetDocumentScene(TScene* scene) { fDocumentScene = scene; }

private:
    int16_t fNumber;
    KWindow* fWindow = nullptr;
    void* fShellData = nullptr;
    TScene* fDocumentScene = nullptr;
    TSceneNode* fObject = nullptr;
    /// The scene whose reference was taken with `fObject` (the node may move to another later),
    /// and whether `useObject` took references at all.
    TScene* fObjectScene = nullptr;
    bool fObjectHeld = false;
};

/// The first menu number of a module's menus.
constexpr int16_t kModuleFirstMenu = 10000;
