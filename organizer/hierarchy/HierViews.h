// organizer/hierarchy/HierViews.h - the hierarchy window's views: the window, the pane views
// (tree, masters, rendering effects) that ask the owning `HierModule` for everything, and the
// master pane's marquee and drag trackers. Registered by class name. Main thread only.
#pragma once

#include "app/TShellWindow.h"
#include "controls/KTabsView.h"
#include "foundation/Rect32.h"
#include "framework/KFontSpec.h"
#include "framework/KTracker.h"
#include "framework/KView.h"

#include <cstdint>
#include <vector>

class HierModule;
class KDropTarget;
class TMaster;
class TScene;

/// The master pane's commands the module performs: rename, open in this window, open in a new
/// window, replace with the clipboard's copy.
constexpr int32_t kRenameMasterCommand = 9104, kOpenMasterCommand = 9105, kOpenMasterNewCommand = 9106,
                  kOpenMasterWithModelerCommand = 9107;
/// The drag flavour of the master pane.
constexpr OSType kMasterDragKind = 'scn ';
/// The effects pane's icon and its label (item 7 of 'STR#' 8001).
constexpr int16_t kEffectsIcon = 5001;
constexpr int16_t kSceneNamesStrings = 8001, kEffectsLabelItem = 7;
/// The preferences view's texts: 'STR#' 9460 item 1 without the key-frame engine, 2 with it.
constexpr int16_t kHierPrefsStrings = 9460;

/// The hierarchy's module of the window `view` lies in; null outside a hierarchy window.
HierModule* FindOwningHierModule(KView* view);
/// The master pane's cell size: 31 + 13, the 13 scaled to the dialog font; computed once.
int32_t GetMasterCellSize();

/// The panes' base: the font of text style 3800.
class THierBaseView : public KView {
public:
    THierBaseView();
    const KFontSpec& GetFontSpec() const { return fFontSpec; }
    /// The module of the window; null outside a hierarchy window.
    HierModule* GetModule();

protected:
    /// The view's font and the UI text colour in `port`.
    void PrepareText(KPort& port);
    /// Frames of the list modes: the extent grown to the content + (10, 25); false in modes 0, 1.
    bool CalcListFrame(HierModule& module, Rect32& frame);

private:
    KFontSpec fFontSpec;
};

/// The tree pane: draws and clicks through the module.
class THView : public THierBaseView {
public:
    void Open() override;
    KView* FindViewAt(OSType kind, Point32 point, void* data) override;
    int32_t GetContextMenuID() override;
    void Draw(KPort& port, const Rect32& area) override;
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;
    void CalcFrame(Rect32& frame) override;
    void SuperViewResized(const Rect32& oldFrame, const Rect32& newFrame, bool invalidate) override;
    /// The candidate of `FindDropCandidate`, kept when it accepts one of `flavors`.
    KObject* MakeDropTarget(Point32 point, const TPointerList& flavors, OSType& out) override;
    /// The drop target at `point` before it is asked about the flavours (the caller owns it):
    /// the node under the point on its name; else the end of a last child's parent or the place
    /// before a node whose insertion box holds the point; else the shown root, components
    /// refused. Null without a module or a shown root.
    KDropTarget* FindDropCandidate(Point32 point);
};

/// The master pane: the scene's masters as icons with names (modes 0 and 1) or a list.
class THCIconView : public THierBaseView {
public:
    KView* FindViewAt(OSType kind, Point32 point, void* data) override;
    void SuperViewResized(const Rect32& oldFrame, const Rect32& newFrame, bool invalidate) override;
    void CalcFrame(Rect32& frame) override;
    void Draw(KPort& port, const Rect32& area) override;
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;
    int32_t GetContextMenuID() override;
    /// A `HierPaneDropTarget` for the module, kept when it accepts one of `flavors`.
    KObject* MakeDropTarget(Point32 point, const TPointerList& flavors, OSType& out) override;

    /// Takes the scene and module to show and lays the masters out (the module's content extent
    /// follows).
    void SetScene(TScene* scene, HierModule* module);
    TScene* GetScene() const { return fScene; }
    /// Stores one point per master and one past the last; sets the module's content extent.
    void Layout();
    /// The stored point of master `index` (1-based; count + 1 is the one past the last).
    Point32 GetItemPoint(int32_t index) const;
    int32_t CountItems() const;
    /// Icon box (empty in the list modes) and name box of master `index`.
    Rect32 GetIconBox(int32_t index) const;
    Rect32 GetNameBox(int32_t index) const;
    /// The master whose icon box, else name box, holds `point`; 0 for none.
    int32_t FindMasterAt(Point32 point) const;
    /// Draws master `index` again after its selected byte changed.
    void RedrawMaster(int32_t index);
    /// Redraws the masters whose selected byte differs from what the pane last drew.
    void RedrawChangedMasters();
    /// The selected byte master `index` was last drawn with.
    bool IsDrawnSelected(int32_t index) const {
        return index >= 1 && index <= int32_t(fDrawnSelected.size()) &&
               fDrawnSelected[size_t(index - 1)] != 0;
    }
    /// Draws master `index` into `port`.
    void DrawMaster(KPort& port, int32_t index);
    /// Selects or deselects master `index` through the module's selection, then redraws it.
    void SetMasterSelected(int32_t index, bool selected);
    /// Deselects every selected master.
    void DeselectAllMasters();

private:
    TScene* fScene = nullptr;
    HierModule* fModule = nullptr;
    std::vector<Point32> fPoints;
    std::vector<uint8_t> fDrawnSelected; ///< the selected byte each master was last drawn with
};

/// The rendering-effects pane: one item for the scene's effects.
class THEView : public THierBaseView {
public:
    void Draw(KPort& port, const Rect32& area) override;
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;
    void CalcFrame(Rect32& frame) override;
    bool IsItemSelected() const { return fSelected != 0; }
    /// The item rectangle the last layout gave (icon and label).
    const Rect32& GetItemRect() const { return fItemRect; }
    /// Lays the item out for the module's mode: the item rectangle and the label box.
    void LayoutItem(KPort* port);

private:
    uint8_t fSelected = 0;
    Rect32 fItemRect;
    Rect32 fLabelBox;
    Rect32 fIconBox;
};

/// The hierarchy window: a shell window whose title is the module's name with the hierarchy's
/// title text.
class HierWindow : public TShellWindow {
public:
    /// The shell window's; then the window's title range is forgotten.
    void DoPostCreate(KContentHandler* document) override;
    /// The owning module's name followed by item 2 of 'STR#' 9350 becomes the title (peer or
    /// stored) with its "<<<" ... ">>>" range remembered; then `name` goes into that range.
    void SetTitleName(const TString& name) override;
};

/// The preferences view: its subview 2 names the key-frame engine's presence.
class THierPrefsView : public KView {
public:
    void DoPostCreate(KContentHandler* document) override;

private:
    void* fUnused = nullptr;
};

/// The tab view 'TABV' of the window: tab 1 shows the tree pane 'hier', 2 the master pane 'Objs',
/// 3 the effects pane 'efct'. The shown pane is handed to the module (which forgets it when its
/// tab is left); the partner's view pane remembers the tab; menus are set up again and the windows
/// of the module's selection are told, forced.
class THierarchyTabView : public KTabsView {
public:
    /// Pages on, no scroll arrows, the selected tab's title bold.
    THierarchyTabView();
    /// The module the pages go to; without one, the module of the window.
    void SetModule(HierModule* module) { fModule = module; }
    /// The pane id of tab `number` (1-3); 0 outside.
    static OSType PaneIdOfTab(int32_t number);
    /// The tab (1-3) that shows the pane `id`; 0 for none.
    static int32_t TabOfPaneId(OSType id);

protected:
    void PageShown(int32_t number, KView* page) override;
    void PageHiding(int32_t number, KView* page) override;

private:
    HierModule* Module();

    HierModule* fModule = nullptr;
};

/// The rubber band of the master pane: masters met by the rectangle take the opposite of their
/// state at the start.
class TMasterMarqueeTracker : public KTracker {
public:
    TMasterMarqueeTracker(THCIconView& view, Point32 start);
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;
    void TrackFeedback(int32_t phase, Point32 anchor, Point32 previous, Point32 current, bool changed,
                       bool show) override;

private:
    THCIconView& fPane;
    std::vector<uint8_t> fStartState;
};

/// Drags the selected masters across windows onto the module under the mouse; performed as a
/// command that drops instances of them there.
class TMasterDragTracker : public KTracker {
public:
    /// `source` is the dragging module, `rect` the dragged master's box in screen coordinates.
    TMasterDragTracker(HierModule& source, TScene* scene, const Rect32& rect, Point32 start);
    ~TMasterDragTracker() override;
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;
    void TrackFeedback(int32_t phase, Point32 anchor, Point32 previous, Point32 current, bool changed,
                       bool show) override;
    /// Instances of every selected master of the scene, in master order, dropped on the target.
    void DoIt() override;

    ModuleBase* GetTargetModule() const { return fTarget; }
    KView* GetDropData() const { return fDropData; }

private:
    void LeaveTarget();

    HierModule& fSource;
    TScene* fScene;
    KView* fDropData = nullptr;
    OSType fAccepted = 0;
    ModuleBase* fTarget = nullptr; ///< referenced while remembered
    Point32 fDropPoint;
    Rect32 fRect;
};

/// Registers the view classes by name ("THEView", "THCIconView", "THView", "THierPrefsView",
/// "HierWindow", "THierarchyTabView"); answers the number registered.
int32_t RegisterHierViewClasses();
