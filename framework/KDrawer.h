// framework/KDrawer.h - drawers, the small objects that each paint one layer of a view, and the
// view's list of them ordered by priority.
//
// A view does not paint itself in one piece: its drawers paint the background, the frame, edge
// lines, the view's own contents (the shared main drawer at priority 64 calls `KView::Draw`), the
// hilite and a dimming veil, lower priorities first. A drawer of phase 0 draws before the view's
// clip is set and may reach outside the view (frames and edges); its `AdjustDrawRect` grows a
// port rectangle by what it touches outside. A drawer of phase 1 draws inside the view. Owned
// drawers belong to the view and are deleted when they leave it; shared ones (owned byte 0) stay.
// The concrete drawers and the shared standard ones are in framework/KDrawers.h.
//
// Drawer list record in a 'View' stream (big-endian): two 16-bit values and a 32-bit value
// (ignored), a 32-bit count, then that many entries {priority (8), tagged object reference}.
// While it is read the current object table is the shared drawer table, so that back references
// 1 to 7 name the standard drawers. A drawer record is its id (4CC) and its owned byte; the phase
// is not stored. A short stream raises -39; a negative count or an object that is no drawer
// raises 17002 (the drawers read before are released). Main thread only.
#pragma once

#include "foundation/KEventHandler.h"
#include "foundation/Rect16.h"
#include "foundation/Rect32.h"
#include "foundation/TPointerList.h"

#include <cstdint>

class KPort;
class KView;
class TStream;

/// Drawing phases.
constexpr uint8_t kPhaseBeforeClip = 0;
constexpr uint8_t kPhaseInsideClip = 1;

/// Orientations of `KDrawer::DrawLine`.
constexpr int16_t kHorizontalLine = 1;
constexpr int16_t kVerticalLine = 2;

/// A drawer. Registered as nothing: only its subclasses are made by name.
class KDrawer : public KObject {
public:
    /// Id '    ', owned, phase 1.
    KDrawer() = default;

    /// The id (4CC) and the owned byte (big-endian); the phase is not stored.
    void ReadFrom(TStream& stream) override;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// The drawer leaves `view`: deleted when owned.
    virtual void Release(KView& view);
    /// Paints the drawer's layer of `view` for `area` (view coordinates) into the port, which is
    /// focused on the view. Nothing here.
    virtual void Draw(KPort& port, KView& view, const Rect32& area);
    /// The view's hilite changes from `oldState` to `newState` (4 active, 2 inactive, 1 none)
    /// over `area` (view coordinates). Nothing here.
    virtual void HiliteChanged(KView& view, const Rect32& area, uint8_t oldState, uint8_t newState);
    /// The drawer was removed from the view, or the view's tree must be invalidated (leaving a
    /// superview, showing or hiding). Nothing here.
    virtual void DrawerRemoved(KView& view);
    /// The view's frame changed (frames in superview coordinates; `mode` is the view's
    /// frame-change mode). Nothing here.
    virtual void FrameChanged(KView& view, const Rect32& oldFrame, const Rect32& newFrame, int32_t mode);
    /// The drawer's id: the id field here; most drawer classes answer an id of their own.
    virtual OSType GetId();
    /// Grows a port rectangle by what the drawer draws outside the view. Nothing here.
    virtual void AdjustDrawRect(Rect16& rect);
    /// With `kHorizontalLine` the port line (a, b)-(c, b); with any other orientation (a, b)-(a, c).
    virtual void DrawLine(KPort& port, KView& view, int16_t orientation, int16_t a, int16_t b, int16_t c);

    // Fields -------------------------------------------------------------------------------------

    bool IsOwned() const { return fOwned != 0; }
    void SetOwned(bool owned) { fOwned = owned ? 1 : 0; }
    uint8_t GetPhase() const { return fPhase; }
    void SetPhase(uint8_t phase) { fPhase = phase; }
    /// The id field (which `GetId` may not answer).
    OSType GetIdField() const { return fId; }
    void SetId(OSType id) { fId = id; }

protected:
    OSType fId = kBlankId;
    uint8_t fOwned = 1;
    uint8_t fPhase = kPhaseInsideClip;
};

/// A view's drawers with their priorities (0..255), lower priorities first. Owns its entries,
/// not the drawers: removing a drawer releases it (`KDrawer::Release`). Registered as
/// "KDrawerList" and "TAdornerList".
class KDrawerList : public KObject {
public:
    /// One entry of the list.
    struct Entry {
        uint8_t priority;
        KDrawer* drawer;
    };

    KDrawerList() = default;
    /// Frees the entries, not the drawers.
    ~KDrawerList() override;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// The record of the file comment; each drawer is added with `AddDrawer`, null ones skipped.
    void ReadFrom(TStream& stream) override;
    /// 1 when `a`'s priority is lower than `b`'s, -1 when higher, 0 when equal.
    virtual int32_t ComparePriority(const Entry& a, const Entry& b);
    /// Nothing for null or when the drawer is listed with that priority already; otherwise
    /// inserted before the first entry of a greater priority (equal priorities keep their
    /// order).
    virtual void AddDrawer(KDrawer* drawer, uint8_t priority);
    /// Drawer `index` (1-based); null outside.
    virtual KDrawer* GetDrawer(int32_t index);
    /// The priority of entry `index` (1-based); 0 outside.
    virtual uint8_t GetPriority(int32_t index);

    /// Frees every entry of the drawer; then, when it was listed, with `notify` its
    /// `DrawerRemoved`, then its `Release` (once, however many entries it had).
    void RemoveDrawer(KView& view, KDrawer* drawer, bool notify);
    int32_t Count() const { return fEntries.Count(); }

private:
    Entry* EntryAt(int32_t index) const { return static_cast<Entry*>(fEntries.At(index)); }
    /// Deletes the owned drawers and frees every entry (a record that failed half way).
    void DropAll();

    TPointerList fEntries;
};

/// Walks the drawers of a list, forward or backward. The list must not change meanwhile.
class KDrawerIterator {
public:
    enum class Direction { Forward, Backward };

    /// Null walks nothing.
    KDrawerIterator(KDrawerList* list, Direction direction) : fList(list), fDirection(direction) {}

    /// The first drawer of the walk; null for an empty list.
    KDrawer* First();
    /// Whether the walk has a current drawer.
    bool More() const;
    /// Steps on and answers the drawer there; null past the end.
    KDrawer* Next();

private:
    KDrawer* Current() const;

    KDrawerList* fList;
    Direction fDirection;
    int32_t fIndex = 0;
};
