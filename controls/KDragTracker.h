// controls/KDragTracker.h - drag and drop inside the program: a drag source offers data in
// flavours (four-character codes), the view under the mouse hands out a drop target for them,
// and the drag tracker follows the mouse across the program's windows, shows the target's
// feedback and the dragged outline, and hands the data to the target on release.
//
// Views start a drag from their mouse-down handler by posting a `KDragTracker` for their own
// `KDragSource`; views that accept drops answer a `KDropTarget` from `KView::MakeDropTarget`.
// A drag released where it began (inside the source rectangle) is a click on the source.
//
// Coordinates: the tracker starts in the source view's coordinates; as soon as the drag goes
// on it works on the screen (the tracked points are converted through the view's window peer
// and, once the mouse rests, the tracker lets go of the view), so that it can cross windows.
// With Alt held at the start (and allowed) a drag inside the source view's scroll view stays in
// that view's coordinates until Alt is released ("local drag").
//
// Cursors: the arrow (1) over a target or over the source's own target, the no-drop cursor
// ('CURS' 10) elsewhere. Main thread only.
#pragma once

#include "foundation/KObject.h"
#include "foundation/Rect16.h"
#include "foundation/Rect32.h"
#include "foundation/TPointerList.h"
#include "framework/KTracker.h"

#include <cstdint>

class KPort;
class KView;

/// What a drop does with the data (`KDragSource::GetData`, `KDropTarget::Drop`): 1 copies it
/// (the target's view is not the source's), 2 moves it within the source view.
constexpr int32_t kDropCopy = 1;
constexpr int32_t kDropMove = 2;

/// The cursor shown where nothing can be dropped ('CURS' resource).
constexpr int16_t kNoDropCursor = 10;

/// The flavour a drag has chosen before any target chose one.
constexpr OSType kAnyFlavor = '****';

/// The data of a drag and the flavours it can be delivered in.
class KDragSource {
public:
    /// No flavours offered.
    KDragSource() = default;
    virtual ~KDragSource();
    KDragSource(const KDragSource&) = delete;
    KDragSource& operator=(const KDragSource&) = delete;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// The data to deliver in `flavor` for the drop action (`kDropCopy`, `kDropMove`); its
    /// ownership is the subclass's contract with its targets. Null here.
    virtual void* GetData(OSType flavor, int32_t action);
    /// The view the drag comes from.
    virtual KView* GetSourceView() = 0;

    /// Appends an offered flavour.
    void AddFlavor(OSType flavor);
    /// The offered flavours, 1-based, in the order offered; each item is a four-character code
    /// (read it with `FlavorAt`).
    const TPointerList& GetFlavors() const { return fFlavors; }
    /// Flavour `index` (1-based) of a flavour list; 0 outside.
    static OSType FlavorAt(const TPointerList& flavors, int32_t index);
    /// Whether the flavour list holds `flavor`.
    static bool HasFlavor(const TPointerList& flavors, OSType flavor);

protected:
    TPointerList fFlavors; ///< of four-character codes
};

/// A place to drop onto, made new by a view's `MakeDropTarget` for one position of the mouse and
/// owned by the drag from then on. It keeps a weak pointer
/// to its view: when the view goes, the target's view becomes null and it draws nothing.
/// A `KObject`, because views hand targets out through `KView::MakeDropTarget`.
class KDropTarget : public KObject {
public:
    /// Registers with the view (`KView::AddWeakReference`); null is allowed.
    explicit KDropTarget(KView* view);
    /// Unregisters from the view when it still exists.
    ~KDropTarget() override;
    KDropTarget(const KDropTarget&) = delete;
    KDropTarget& operator=(const KDropTarget&) = delete;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// Chooses one of the offered flavours into `flavor`; whether one was accepted. Accepts
    /// nothing here.
    virtual bool ChooseFlavor(const TPointerList& offered, OSType& flavor);
    /// Shows (or, called again, removes) the target's feedback in the port, which is focused on
    /// the view: here a frame of the view's visible rectangle drawn with a 2-pixel inverting pen.
    virtual void DrawFeedback(KPort& port, bool show);
    /// Whether both targets are the same place: here, whether they serve the same view.
    virtual bool IsEqual(KDropTarget* other);
    /// Takes the drop: the source, its chosen flavour (the target may change it), the data in
    /// that flavour, the action and the point in the view's coordinates. Nothing here.
    virtual void Drop(KDragSource* source, OSType& flavor, void* data, int32_t action, Point32 point);
    /// The view served; null once it is gone.
    virtual KView* GetView();

protected:
    KView* fView; ///< weak: the view clears it when it goes
};

/// The drag. Holds the current drop target and the source's own target at the start (both
/// owned); the source is not owned and must outlive the tracker.
class KDragTracker : public KTracker {
public:
    /// A drag of `source` from `sourceView`, starting at `start` (view coordinates), showing
    /// `outline` (view coordinates) as it moves; while the mouse stays inside `sourceRect` (port
    /// coordinates) the gesture is a click (unless `startsOutside`). Unless `skipStartTarget`,
    /// the target under the start point in the source view's window becomes the source's own
    /// target: dragging over it shows no target and dropping there does nothing. With
    /// `allowLocalDrag` and Alt held, a drag in a view that has a scroller stays local.
    /// Autoscrolls the source view's scroller. Raises -5 for a null source or source view.
    KDragTracker(KDragSource* source, KView* sourceView, Point32 start, const Rect32& outline,
                 const Rect16& sourceRect, bool startsOutside, bool skipStartTarget, bool allowLocalDrag);
    /// Deletes the current and the start target.
    ~KDragTracker() override;

    /// Draws the outline at the current point (from the fifth feedback step of a drag on, once it
    /// left the source) and removes it again; at the end of a drag that found no target, zooms the
    /// outline back to where it was first shown. After the first resting step the tracker lets
    /// go of its view (`ResetFeedback`) and follows the mouse on the screen.
    void TrackFeedback(int32_t phase, Point32 anchor, Point32 previous, Point32 current, bool changed,
                       bool show) override;
    /// Going on: finds the target under the mouse, sets the cursor and moves the target feedback.
    /// At the end: a drag that never left the source is a click (`ClickOnSource`) and drops
    /// nothing; otherwise the current target gets the drop (action 2 when its view is the source
    /// view, else 1) and the tracker is answered; without a target, null.
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// The drag ended inside the source rectangle, at `point` (the source view's coordinates).
    /// Nothing here.
    virtual void ClickOnSource(Point32 point);

    KDropTarget* GetCurrentTarget() const { return fCurrentTarget; }
    KDropTarget* GetStartTarget() const { return fStartTarget; }
    OSType GetChosenFlavor() const { return fFlavor; }
    bool HasLeftSource() const { return fLeftSource; }
    bool IsLocalDrag() const { return fLocalDrag; }

private:
    /// The candidate under the mouse (owned by the caller); null when none.
    KDropTarget* FindCandidate(Point32 current, OSType& flavor);
    /// `KView::FindDropTarget` of `view` at `point`; only drop targets count.
    KDropTarget* FindTargetIn(KView* view, Point32 point, OSType& flavor);
    /// Draws or removes the target's feedback (only once the drag left the source; nothing for a
    /// target whose view is gone or cannot be focused).
    void ShowTargetFeedback(KDropTarget* target, bool show);
    /// Replaces the current target (null allowed), removing the old one's feedback.
    void ReplaceCurrentTarget(KDropTarget* target, OSType flavor);
    /// `point` (the tracker's current point: screen coordinates, or the tracked view's while
    /// the drag is local or has not moved yet) in `view`'s coordinates.
    Point32 ToViewPoint(KView* view, Point32 point);

    Rect16 fSourceRect;
    bool fLeftSource;
    bool fOutlineShown = false;
    Rect16 fOutline;      ///< port coordinates
    Rect16 fOutlineStart; ///< where the outline was first shown; empty until then
    KDropTarget* fCurrentTarget = nullptr; ///< owned
    KDragSource* fSource;                  ///< not owned
    OSType fFlavor = kAnyFlavor;
    KDropTarget* fStartTarget = nullptr; ///< owned
    KView* fSourceView;
    bool fLocalDrag = false;
    bool fOnScreen = false;              ///< the current point is in screen coordinates
    bool fTargetFeedbackShown = false;   ///< the current target's feedback is drawn
};
