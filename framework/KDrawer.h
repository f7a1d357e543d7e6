// framework/KDrawer.h - drawers, the small objects that each paint one layer of a view, and the
// view's list of them ordered by priority.
//
// A drawer of phase 0 draws before the view's clip is set and may reach outside the view (frames
// and edges); its `AdjustDrawRect` grows a port rectangle by what it touches outside. A drawer
// of phase 1 draws inside the view. Owned drawers belong to the view and are deleted when they
// leave it; shared ones (owned byte 0) stay. Main thread only.
//
// FIXME: least form for the views' frame and tree changes: drawing (`Draw`, `HiliteChanged`,
// `DrawLine`), the list's stream record and registration, the iterator and the standard drawers
// come with the drawer work.
#pragma once

#include "foundation/KEventHandler.h"
#include "foundation/Rect16.h"
#include "foundation/Rect32.h"
#include "foundation/TPointerList.h"

#include <cstdint>

class KView;
class TStream;

/// A drawer.
class KDrawer : public KObject {
public:
    /// Id '    ', owned, phase 1.
    KDrawer() = default;

    /// The id (4CC) and the owned byte (big-endian); the phase is not stored.
    void ReadFrom(TStream& stream) override;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// The drawer leaves `view`: deleted when owned.
    virtual void Release(KView& view);
    /// The drawer was removed from the view, or the view's tree must be invalidated (leaving a
    /// superview, showing or hiding). Nothing here.
    virtual void DrawerRemoved(KView& view);
    /// The view's frame changed (frames in superview coordinates; `mode` is the view's
    /// frame-change mode). Nothing here.
    virtual void FrameChanged(KView& view, const Rect32& oldFrame, const Rect32& newFrame, int32_t mode);
    /// The drawer's id.
    virtual OSType GetId();
    /// Grows a port rectangle by what the drawer draws outside the view. Nothing here.
    virtual void AdjustDrawRect(Rect16& rect);

    // Fields -------------------------------------------------------------------------------------

    bool IsOwned() const { return fOwned != 0; }
    void SetOwned(bool owned) { fOwned = owned ? 1 : 0; }
    uint8_t GetPhase() const { return fPhase; }
    void SetPhase(uint8_t phase) { fPhase = phase; }
    void SetId(OSType id) { fId = id; }

protected:
    OSType fId = kBlankId;
    uint8_t fOwned = 1;
    uint8_t fPhase = 1;
};

/// A view's drawers with their priorities (0..255), lower priorities first. Owns its entries,
/// not the drawers: removing a drawer releases it (`KDrawer::Release`).
class KDrawerList : public KObject {
public:
    KDrawerList() = default;
    /// Frees the entries, not the drawers.
    ~KDrawerList() override;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// Nothing when the drawer is listed with that priority already; otherwise inserted before
    /// the first entry of a greater priority (equal priorities keep their order).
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
    struct Entry {
        uint8_t priority;
        KDrawer* drawer;
    };
    Entry* EntryAt(int32_t index) const { return static_cast<Entry*>(fEntries.At(index)); }

    TPointerList fEntries;
};
