// scene_view/ViewModule.h - the window module of every window that shows the scene through a 3D
// view (`EVView`): the perspective module, the 3D paint module and the modeler modules derive
// from it. It owns the window's view pane (`TViewPane`, made from 'View' 9400), installs it in
// the window's client view, hands the shared planes window its pane's planes view while active,
// keeps a linked hierarchy window in step on activation, forwards scene notices to its view,
// answers the view's messages and handles the view's commands (render modes, preview flag,
// interactive presets, zoom) and keys. The view calls it for mouse, cursor, overlay and drop
// handling. Main thread only.
#pragma once

#include "components/ModuleBase.h"
#include "foundation/Rect16.h"
#include "foundation/Rect32.h"

#include <cstdint>

class EVView;
class ILineDrawer;
class KPort;
class TSceneNode;
class TViewPane;

/// Virtual operations in slot order: those of `ModuleBase`, then `TrackCursor` ...
/// `GetSelectionRegions` as declared below.
class ViewModule : public ModuleBase {
public:
    explicit ViewModule(int16_t number = 0) : ModuleBase(number) {}
    /// Stops the view's redraw thread hard and unlinks the view from the module. The pane stays
    /// for the window's next module (see `SetViewPane`) unless a window deleted its view tree.
    ~ViewModule() override;

    // Overridden, in slot order -----------------------------------------------------------------

    /// Keeps `object` (null fails with -5), takes its scene's settings scene as the module's
    /// scene, shows the pane's Apply button for an object with a parent and its Restore button
    /// for a non-instance object node with a parent whose master has 'hjmp' set or when the
    /// module does not answer 'dimr'; links the view to the module.
    void AttachObject(TSceneNode* object) override;
    /// Stops the view's redraw thread hard, then the base's; the view forgets the module when
    /// linked to it, and the module forgets the view.
    void DetachFromWindow() override;
    /// The window's minimum size becomes 100 x 100 (width 315 with bit 0 of the UI defaults'
    /// look flags); the pane's root joins `clientView` one pixel larger than it each way, and the
    /// view becomes the window's target (and the application's while the window is active).
    void InstallViews(KView* clientView) override;
    /// The pane's root leaves `clientView` (when given); the view's drawing port lets go of its
    /// port and the application target goes back to the application when the view held it.
    void RemoveViews(KView* clientView) override;
    /// Command 9429's text (9453 item 1, item 2 with 'afca'), the zoom commands, menu 93's
    /// presets, command 9462 and tool 9439; then the base's.
    void SetupMenus() override;
    /// Enter runs command 9428; Ctrl with '=', '-' and '+' zoom (handled also when the view can
    /// zoom no further); any other key brings the zoom cursor up to date and goes to the base.
    bool DoKeyEvent(KEvent* event) override;
    /// Menu 93 item n (chosen preset n, mode 4 forced), zoom 6711, 9712 and 9472, the render
    /// modes 9411, 9412, 9415, 9413, 9463, 9414 and the preview flag 9462; others the base's.
    bool DoCommand(int32_t command) override;
    /// Activating: the shared planes window shows the pane's planes view, and a partner window
    /// whose selection differs opens the hierarchy module (failures other than 1638 set the
    /// view's status 5 for -108, else 6, and pass on only the first time for the view).
    /// Deactivating: the planes window gets its default view back and the pane keeps the display
    /// flag. Then the base's.
    bool Activate(bool active) override;
    /// The view's `Notify`, then the base's.
    void Notify(TScene* scene, int32_t notice, intptr_t data) override;
    /// 'ClsW' `OnWindowClosing`; 'CstS' the planes view's size into the `Point16` at `data`;
    /// 'GSTA' raises the 16-bit status at `data` to the view's; 'GetC' answers the view's
    /// camera; 'PrCh' forces mode 4 again in mode 4, then the base's; 'WKCa' whether the camera
    /// `data` is the view's or one the pane's history names; others the base's.
    intptr_t HandleMessage(OSType message, intptr_t data) override;
    /// A pane from 'View' 9400; its 3D view becomes the module's.
    void CreateViewPane() override;
    /// Stops the view's redraw thread hard, forgets the view and frees the pane.
    void DestroyViewPane() override;
    /// The pane's handle: its root view (null without a pane).
    KView* GetViewPane() override;
    /// Adopts the pane whose root view is `pane` and its view (the module that held it lets
    /// go); anything else clears both.
    void SetViewPane(KView* pane) override;
    /// Lets go of the pane another module adopted: a pane is held by one module at a time.
    void ForgetPane();
    /// Whether fewer than two document views of the module's document are open.
    bool IsOnlyWindow() override;
    bool IsDocumentView() override;
    /// None: the modules above make their own targets.
    KObject* MakeDropTarget(Point32 point, const TPointerList& flavors, OSType& out) override;
    /// Dropping `node` onto `target`: false (no answer) onto itself; otherwise `allowed` tells
    /// whether `node` lies off `target`'s parent chain (target included), and the answer is
    /// true.
    bool CheckNodeDrop(TSceneNode* target, TSceneNode* node, bool& allowed) override;

    // New operations, in slot order --------------------------------------------------------------

    /// Whether the module set the cursor for `point`; false here.
    virtual bool TrackCursor(Point32 point);
    /// Nothing here.
    virtual void MouseEnteredView(bool entered);
    /// A given region becomes the view's page rectangle (its own coordinates).
    virtual void AddViewRegion(TSceneNode* node, Rect32* region, const Rect32& area);
    /// The module's overlay on the view's feedback drawer; nothing here.
    virtual void DrawOverlay(const Rect32& area, ILineDrawer* drawer);
    /// Drawing of the module straight onto the view's port; nothing here.
    virtual void DrawOnPort(KPort* port, const Rect32& area);
    /// The selection's two screen regions (view coordinates); the view's page for both here.
    virtual void GetSelectionRegions(Rect16& first, Rect16& second);

    // Non-virtual ---------------------------------------------------------------------------------

    /// The module's view; null once the view is gone.
    EVView* GetView() const;
    TViewPane* GetPane() const { return fPane; }
    /// 'ClsW': unless the module's window is a main window, the first other open module that
    /// posts its commands where this one does and whose window is a main window makes this
    /// module run its command 9428.
    void OnWindowClosing();
    /// The module's view, forgotten when the view is destroyed (a weak reference).
    void SetView(EVView* view);
    TSceneNode* GetAttachedObject() const { return fAttachedObject; }
    bool GetDisplayFlag() const { return fDisplayFlag != 0; }
    void SetDisplayFlag(bool flag) { fDisplayFlag = flag ? 1 : 0; }

    /// Whether the render session of `node`'s scene plays its animation; with `stop` the playback
    /// is stopped first. False for a null node or a scene without a session.
    static bool IsScenePlaying(TSceneNode* node, bool stop);

private:
    /// Shows or hides the status line's Apply and Restore buttons, the bottom-left view and the
    /// scroller's bar inset following their widths.
    void LayOutStatusButtons(bool apply, bool restore, bool redraw);
    /// Commands 6711 and 9712.
    void ZoomIn();
    void ZoomOut();
    /// Activation's step for the window of the module that shares the selection.
    void OpenPartnerHierarchy();

    /// Weak: the view's destructor clears it (a failed open frees the window before the module).
    KView* fView = nullptr;
    TViewPane* fPane = nullptr;
    TSceneNode* fAttachedObject = nullptr;
    uint8_t fDisplayFlag = 0;
};

/// Fills the scene wizard's entry that stops a module's background redraw (hard): a module that
/// is a `ViewModule` with a view stops its view's redraw thread; any other does nothing. The
/// table's other entries are kept. Called at start-up.
void InstallViewRedrawHook();
