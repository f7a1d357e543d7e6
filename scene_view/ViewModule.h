// scene_view/ViewModule.h - the window module of every window that shows the scene through a 3D
// view (`EVView`): the perspective module, the 3D paint module and the modeler modules derive
// from it. It forwards scene notices to its view and answers the view's messages ('GSTA',
// 'GetC'); the view calls it for mouse, cursor, overlay and drop handling.
//
// FIXME(3D views 3): the view pane, its history, activation, menus, keys and commands; until
// then those slots keep `ModuleBase`'s behaviour.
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
    /// Stops the view's redraw thread hard and unlinks the view from the module.
    ~ViewModule() override;

    // Overridden, in slot order -----------------------------------------------------------------

    void AttachObject(TSceneNode* object) override;
    /// Stops the view's redraw thread hard, then the base's, then forgets the view.
    void DetachFromWindow() override;
    void InstallViews(KView* clientView) override;
    void RemoveViews(KView* clientView) override;
    void SetupMenus() override;
    bool DoKeyEvent(KEvent* event) override;
    bool DoCommand(int32_t command) override;
    bool Activate(bool active) override;
    /// The view's `Notify`, then the base's.
    void Notify(TScene* scene, int32_t notice, intptr_t data) override;
    /// 'GSTA' raises the 16-bit status at `data` to the view's; 'GetC' answers the view's
    /// camera; others the base's.
    intptr_t HandleMessage(OSType message, intptr_t data) override;
    void CreateViewPane() override;
    void DestroyViewPane() override;
    KView* GetViewPane() override;
    void SetViewPane(KView* pane) override;
    bool IsOnlyWindow() override;
    bool IsDocumentView() override;
    KView* MakeDropTarget() override;
    bool CheckNodeDrop(TSceneNode* node, TSceneNode* target, bool& allowed) override;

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

    EVView* GetView() const { return fView; }
    void SetView(EVView* view) { fView = view; }
    TSceneNode* GetAttachedObject() const { return fAttachedObject; }
    bool GetDisplayFlag() const { return fDisplayFlag != 0; }
    void SetDisplayFlag(bool flag) { fDisplayFlag = flag ? 1 : 0; }

    /// Whether the render session of `node`'s scene plays its animation; with `stop` the playback
    /// is stopped first. False for a null node or a scene without a session.
    static bool IsScenePlaying(TSceneNode* node, bool stop);

private:
    EVView* fView = nullptr;
    TViewPane* fPane = nullptr;
    TSceneNode* fAttachedObject = nullptr;
    uint8_t fDisplayFlag = 0;
};

/// Fills the scene wizard's entry that stops a module's background redraw (hard): a module that
/// is a `ViewModule` with a view stops its view's redraw thread; any other does nothing. The
/// table's other entries are kept. Called at start-up.
void InstallViewRedrawHook();
