// organizer/hierarchy/HierNodeData.h - the hierarchy's display record on each node it shows: the
// node's cell, icon and name boxes in the tree view's coordinates, how the node is drawn, how its
// highlight changes, what a point hits and what a click on it does.
//
// The record is made by `HierModule::NewClientData` on the first `TSceneNode::GetClientData` for
// the module and freed by `HierModule::DeleteClientData`. Rectangles are {top, left, bottom,
// right} and points {v, h}; the open/close marks are icons numbered from the UI defaults' mark
// base (`value3`). Main thread only.
#pragma once

#include "foundation/Rect32.h"
#include "scene/TNodeClientData.h"

#include <cstdint>

class HierModule;
class KEvent;
class KPort;
class TSceneNode;

/// Offsets of the mark icons from the UI defaults' mark base.
namespace HierMark {
constexpr int16_t kOpenGroup = 0;
constexpr int16_t kClosedGroup = 1;
constexpr int16_t kEmptyGroup = 2;
constexpr int16_t kTracksOpen = 3;
constexpr int16_t kTracksFolded = 4;
constexpr int16_t kSmallIcon = 5;
constexpr int16_t kObjectWithChildren = 6;
} // namespace HierMark

/// The kinds of `HierNodeData::Click`.
namespace HierClick {
constexpr int32_t kPlain = 9300;      ///< select, then drag the node
constexpr int32_t kOpen = 9310;       ///< open the object in the same window
constexpr int32_t kProperties = 9311; ///< show the properties palette
} // namespace HierClick

/// Virtual operations in slot order: `ChangeState` in the base's first slot (`ApplyMark`, called
/// with the old and the new state), the base's other slots (`ReadMark` answers the selected
/// state, `StateChange` redraws a record that lost its highlight), then `Layout` and `Draw`.
class HierNodeData : public TNodeClientData {
public:
    /// Selected when `node` is in the module's selection.
    HierNodeData(HierModule& module, TSceneNode& node);

    /// `ChangeState`(`value`, `extra`).
    void ApplyMark(int32_t value, intptr_t extra) override;
    /// The selected state 4, which the selection hands back as the new state when it sets the
    /// highlight and as the old one when it clears it.
    int32_t ReadMark(int32_t flag) override;
    /// Nothing: records take no part in the selection's second operation.
    void Reserved() override;
    /// A record no longer selected (8) has its boxes redrawn in the tree view.
    void StateChange(int32_t code, intptr_t token) override;
    ~HierNodeData() override = default;

    /// Sets the icon box and the name box from the location (the name measured in the tree
    /// view's port; 56 wide without a port or for an empty name).
    virtual void Layout();
    /// Draws the icon (modes 0 and 1), the name and the marks of the node into `port`, whose
    /// coordinates are the tree view's port coordinates.
    virtual void Draw(KPort& port, const Rect32& area);

    /// States 1 plain, 2 marked, 4 selected: with the selected flag set, the node in its scene and
    /// the tree view focused, redraws the icon (modes 0 and 1) and inverts the name box as the
    /// change asks (1<->4 the box, 2<->4 the box grown by one, 1<->2 both: a one-pixel frame).
    void ChangeState(int32_t oldState, int32_t newState);
    /// The module's shown root.
    TSceneNode* GetRoot() const;
    /// The tree view's `IsActive`; true without a tree view.
    bool IsPaneActive() const;

    // Hit tests (points in the tree view's coordinates) ----------------------------------------
    bool HitsIcon(Point32 point) const;
    bool HitsName(Point32 point) const;
    bool HitsOpenMark(Point32 point) const;
    bool HitsTracksMark(Point32 point) const;
    bool HitsTracks(Point32 point) const;
    /// Icon, name, open mark or tracks mark in modes 0 and 1; name, open mark, tracks mark or
    /// track area in modes 2 and 3.
    bool HitTest(Point32 point) const;
    /// The name, or the icon outside modes 2 and 3.
    bool HitsIconOrName(Point32 point) const;
    /// The name box, or the icon box outside modes 2 and 3, meets `area`.
    bool MeetsIconOrName(const Rect32& area) const;

    /// The rubber band's three selection states of the node: the current one, the one at the
    /// start of the drag, and the result at its end.
    enum class MarqueeState : uint8_t { Current, Start, Result };
    bool GetMarqueeState(MarqueeState which) const { return fMarquee[uint8_t(which)] != 0; }
    void SetMarqueeState(MarqueeState which, bool selected) { fMarquee[uint8_t(which)] = selected ? 1 : 0; }

    /// Selects as the click asks (Shift adds or removes, Ctrl with a counted single selection
    /// sends menu command 4006 to the application's target), then by `kind`: 9300 drags a
    /// selected node, 9311 shows the properties palette, 9310 opens the node in the same window.
    void Click(int32_t kind, Point32 point, KEvent& event);
    /// The rename dialog for the node (`RenameNodeDialog`); true when the name changed.
    bool Rename();

    /// The open/close mark's box; false when the node shows none (the shown root in modes 0 and
    /// 1; in modes 2 and 3 with the look word's bits 1 or 2 set, a node without children).
    bool GetMarkBox(Rect32& box) const;
    /// The mark icon's offset from the mark base; -1 for none.
    int16_t GetMarkOffset() const;

    TSceneNode* GetNode() const { return fNode; }
    HierModule& GetModule() const { return fModule; }
    Point32 GetLocation() const { return fLocation; }
    /// Takes the location and lays the record out again.
    void SetLocation(Point32 location);
    /// The insertion boxes before and after the node for a drop between nodes ({0, 0, 0, 0}
    /// outside the display modes 0-3).
    Rect32 GetBeforeBox() const;
    Rect32 GetAfterBox() const;
    const Rect32& GetIconBox() const { return fIconBox; }
    const Rect32& GetNameBox() const { return fNameBox; }
    int8_t GetStagger() const { return fStagger; }
    void SetStagger(int8_t stagger) { fStagger = stagger; }
    int32_t GetRows() const { return fRows; }
    void SetRows(int32_t rows) { fRows = rows; }
    int32_t GetTrackWidth() const { return fTrackWidth; }
    void SetTrackWidth(int32_t width) { fTrackWidth = width; }

private:
    HierModule& fModule;
    TSceneNode* fNode;
    Point32 fLocation;
    Rect32 fIconBox;
    Rect32 fNameBox;
    int8_t fStagger = 0;
    int32_t fRows = 0;
    int32_t fTrackWidth = 0;
    uint8_t fMarquee[3] = {0, 0, 0};
};

/// Whether the look word of the UI defaults hides the marks of nodes without children (bits 1
/// or 2), which also selects window template 9301.
bool IsCompactHierLook();
/// The UI defaults' flag that draws the connector lines of the list modes.
bool AreHierOutlineLinesShown();
/// Whether the user may rename `node` in place: any node with a parent.
bool IsNodeNameEditable(TSceneNode* node);
