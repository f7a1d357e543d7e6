// framework/KView.cpp - the view's tree, coordinates, layout and stream record; its drawing,
// hilite, clicks, context menus, keys and cursor.
#include "framework/KView.h"

#include "foundation/Failure.h"
#include "foundation/KBehavior.h"
#include "foundation/ObjectStream.h"
#include "foundation/ResourceFile.h"
#include "foundation/TStream.h"
#include "framework/KApplication.h"
#include "framework/KDocument.h"
#include "framework/KDrawers.h"
#include "framework/KMenu.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"
#include "framework/KRegion.h"
#include "framework/KWindow.h"
#include "framework/KWindowPeer.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_set>

namespace {

TRegisteredClass<KView> gViewClass("KView");
TRegisteredClass<KGDState> gGDStateClass("KGDState");
// Both registered names lead to the same KGDState, whose reading only skips a fixed run of bytes,
// so a stream may use either name for the placeholder.
TRegisteredClass<KGDState> gDrawingEnvironmentClass("TDrawingEnvironment");

// The bytes of the graphics-state placeholder.
constexpr int32_t kGDStateBytes = 26;
// Port coordinates reach +-32767 around the remainder.
constexpr int32_t kPortReach = 32767;

// The views that exist now, by address. Made once and never freed, so that views destroyed
// while the program's statics go away still find it.
struct TLiveViews {
    // Held for each insert, erase and lookup in the set, so that `IsLiveView` never reads it in
    // the middle of a change.
    std::mutex mutex;
    // Stored as untyped addresses that are compared and not followed, which lets a caller ask
    // about a pointer that may already dangle.
    std::unordered_set<const void*> views;
};

TLiveViews& LiveViews() {
    static TLiveViews* live = new TLiveViews;
    return *live;
}

// The application's target, when it is a view.
KView* TargetView() {
    KApplicationServices* application = GetApplicationServices();
    return application ? dynamic_cast<KView*>(application->GetTarget()) : nullptr;
}

// Makes `handler` the application's target (null: the application).
void MakeTarget(KEventHandler* handler) {
    if (KApplicationServices* application = GetApplicationServices())
        application->SetTarget(handler ? handler : application->GetApplicationObject());
}

// Deletes an object a stream reader made, unless a back reference shares it.
void DeleteReadObject(KObject* object) {
    // An object in the current object table may still be reached through another reference in the
    // stream. Deleting it here would leave that reference dangling.
    if (object && !IsInCurrentObjectTable(object)) delete object;
}

bool IsEmptyPortRect(const Rect16& rect) {
    return rect.bottom <= rect.top || rect.right <= rect.left;
}

bool WithinRemainderLimit(const Rect32& extent) {
    // All four edges have to lie within the limit. `ComputeOrigin` uses the answer to decide
    // whether the view can do without a remainder.
    auto within = [](int32_t n) { return n >= -kOriginRemainderLimit && n <= kOriginRemainderLimit; };
    return within(extent.top) && within(extent.left) && within(extent.bottom) && within(extent.right);
}

bool WithinStreamLimit(Point32 point) {
    auto within = [](int32_t n) { return n >= -kMaxStreamCoordinate && n <= kMaxStreamCoordinate; };
    return within(point.v) && within(point.h);
}

// Every drawer of the view's tree, depth first, invalidates what it drew (`DrawerRemoved`).
void TellDrawersOfTree(KView& view) {
    if (KDrawerList* drawers = view.GetDrawers())
        for (int32_t i = 1; i <= drawers->Count(); ++i) drawers->GetDrawer(i)->DrawerRemoved(view);
    for (int32_t i = 1; i <= view.CountSubViews(); ++i) TellDrawersOfTree(*view.GetSubView(i));
}

// Clears the cached background drawer of the view and every view below it: all of them when
// `drawer` is null, else those that cached that drawer.
void ForgetBackgroundDrawers(KView& view, const KDrawer* drawer) {
    if (!drawer || view.GetCachedBackgroundDrawer() == drawer) view.ClearBackgroundDrawer();
    // The walk goes on below views that did not match: `FindBackgroundDrawer` stores its find only
    // in the view that asked, so a subview may hold the drawer while its superview holds none.
    for (int32_t i = 1; i <= view.CountSubViews(); ++i) ForgetBackgroundDrawers(*view.GetSubView(i), drawer);
}

// 1 gives the I-beam (3), 4 the wait cursor (2), anything else the arrow (-1).
int16_t CursorFromStreamCode(int16_t code) {
    if (code == 1) return 3;
    if (code == 4) return 2;
    return -1;
}

} // namespace

// KViewReference Definition

void KViewReference::Release() {
    // The reference has two holders, the counted users and the view, and goes only when both are
    // done. With the view alive it stays even at count 0, because the view still points to it.
    // Example: a command holds count 1 and the view dies, so `ViewDestroyed` clears the view and
    // keeps the object; the command's release then brings the count to 0 and deletes it.
    if (--fCount <= 0 && !fView) delete this;
}

void KViewReference::ViewDestroyed() {
    // Cleared before the count is looked at, so that users who still hold the reference see null
    // from now on. The object may be gone after this call, so the view drops its own pointer right
    // after it.
    fView = nullptr;
    if (fCount <= 0) delete this;
}

bool KViewReference::FocusView() {
    return fView && fView->Focus(true, nullptr);
}

// KGDState Definition

void KGDState::ReadFrom(TStream& stream) {
    uint8_t skipped[kGDStateBytes];
    // The bytes are read only to bring the stream to the next field. A short read means the record
    // is cut off and fails as a damaged file.
    if (stream.Read(skipped, kGDStateBytes) != kGDStateBytes) stream.Fail(kResourceFileDamaged);
}

// KView Definition

bool IsLiveView(const void* pointer) {
    if (!pointer) return false;
    TLiveViews& live = LiveViews();
    std::lock_guard<std::mutex> hold(live.mutex);
    // True means that some view lives at this address now. A new view may have been given the
    // address of a dead one, so the answer doesn't prove that it is the same view.
    return live.views.count(pointer) != 0;
}

KView::KView() {
    TLiveViews& live = LiveViews();
    std::lock_guard<std::mutex> hold(live.mutex);
    // The stored address is that of the KView part of the object. A derived class with several
    // bases must be looked up by its KView pointer to be found.
    live.views.insert(this);
}

KView::~KView() {
    {
        TLiveViews& live = LiveViews();
        std::lock_guard<std::mutex> hold(live.mutex);
        // Done first, so that whatever the rest of the destruction calls already gets false from
        // `IsLiveView` for this view.
        live.views.erase(this);
    }
    // FIXME: the running mouse tracker forgets the view once trackers exist.
    fBeingDestroyed = true;
    // Each subview leaves this list as it goes.
    while (KView* last = GetSubView(CountSubViews())) delete last;
    // The window is found through the superview, so its focus and clip caches have to be cleared
    // before the view is detached below. Otherwise the window would keep a pointer to a dead view.
    InvalidateFocus();
    if (fViewReference) {
        fViewReference->ViewDestroyed();
        fViewReference = nullptr;
    }
    // A window's own part is gone by now, so a window finds no window here and hands the
    // target to the application.
    if (IsTarget()) MakeTarget(GetWindow());
    // This takes the view out of its superview's list, which is also what lets the deletion loop
    // of a dying superview end. It comes before the drawers are deleted, because detaching tells
    // the drawers of the whole tree.
    if (fSuperView) fSuperView->RemoveSubView(this);
    if (fDrawers) {
        while (KDrawer* drawer = fDrawers->GetDrawer(1)) fDrawers->RemoveDrawer(*this, drawer, true);
        delete fDrawers;
        fDrawers = nullptr;
    }
    if (auto* document = dynamic_cast<KDocument*>(fOwner)) document->RemoveView(this);
    // Writes null through each registered pointer. A holder must therefore call
    // `RemoveWeakReference` before its pointer variable goes away, or this writes into memory that
    // is no longer its own.
    for (int32_t i = 1; i <= fWeakReferences.Count(); ++i)
        *static_cast<KView**>(fWeakReferences.At(i)) = nullptr;
}

void KView::InitView(KContentHandler* document, KView* superview, Point32 location, Point32 size,
                     int32_t horizontalDeterminer, int32_t verticalDeterminer) {
    SetNextHandler(superview);
    fLocation = location;
    fSize = size;
    fHorizontalDeterminer = horizontalDeterminer;
    fVerticalDeterminer = verticalDeterminer;
    // Location and size must be final before the view is attached, since attaching computes origin
    // and visible rectangle from them.
    ConvertFromDialogUnits();
    TFailureFrame frame;
    try {
        if (superview) superview->AddSubView(this);
        SetDocument(document);
        frame.Remove();
    } catch (const TFailure& failure) { // the half-made view is not handed back to anyone
        // The view deletes itself, so it must have been made with new. Its destructor takes it out
        // of the superview if it got that far, and the failure is then raised again for the
        // caller.
        delete this;
        Failure(failure.Number(), failure.Message());
    }
}

void KView::PostCreate(KContentHandler* document) {
    // An owner set earlier, for example by `InitView`, wins over the document given here.
    if (!fOwner) SetDocument(document);
    // `DoPostCreate` of a subview may add views: the count is read at every step.
    for (int32_t i = 1; i <= CountSubViews(); ++i) GetSubView(i)->PostCreate(document);
    // Runs after the subviews, so a view's `DoPostCreate` finds them already set up.
    DoPostCreate(document);
}

// Stream record -------------------------------------------------------------------------------------

void KView::ReadFrom(TStream& stream) {
    KEventHandler::ReadFrom(stream);
    ReadFields(stream);
    int16_t count = 0;
    ReadShort(stream, count);
    // The count is signed in the stream. A negative one is damage and must not pass as an empty
    // list.
    if (count < 0) {
        stream.Fail(kStreamOutOfRange);
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        KObject* object = nullptr;
        ReadObjectRef(stream, object);
        if (!object) continue;
        auto* view = dynamic_cast<KView*>(object);
        // Damage: only new views belong here (a shared or attached one is not ours to adopt).
        if (!view || IsInCurrentObjectTable(view) || view->fSuperView) {
            // A rejected object has no owner yet, so it is deleted here unless the object table
            // shares it. Subviews adopted in earlier rounds stay with this view and go with it.
            DeleteReadObject(object);
            stream.Fail(kStreamOutOfRange);
            return;
        }
        AddSubView(view);
    }
}

void KView::ReadFields(TStream& stream) {
    int16_t version = 0;
    ReadShort(stream, version);
    ReadPoint32(stream, fLocation);
    ReadPoint32(stream, fSize);
    // Checked before the values are used, because `ConvertFromDialogUnits` below adds location and
    // size.
    if (!WithinStreamLimit(fLocation) || !WithinStreamLimit(fSize)) {
        stream.Fail(kStreamOutOfRange);
        return;
    }
    uint8_t vertical = 0, horizontal = 0;
    // The vertical code comes first in the stream, although `InitView` takes the horizontal one
    // first. Swapping the two reads would exchange the resizing rules of the axes.
    ReadByte(stream, vertical);
    ReadByte(stream, horizontal);
    fVerticalDeterminer = vertical;
    fHorizontalDeterminer = horizontal;
    ReadBoolean(stream, fShown);
    ReadBoolean(stream, fCanBeTarget);
    ReadBoolean(stream, fWantsCursor);
    ReadBoolean(stream, fSubViewsWantCursor);
    int16_t cursorCode = 0;
    ReadShort(stream, cursorCode);
    fCursorId = CursorFromStreamCode(cursorCode);
    ReadBoolean(stream, fWantsHover);
    ReadBoolean(stream, fSubViewsWantHover);
    ReadShort(stream, fHelpId);
    ReadShort(stream, fStreamContextMenuId);

    // The view keeps no graphics state. The object is read to move the stream past it and then
    // dropped.
    KObject* state = nullptr;
    ReadObjectRef(stream, state);
    DeleteReadObject(state);

    KObject* object = nullptr;
    ReadObjectRef(stream, object);
    if (object) {
        auto* drawers = dynamic_cast<KDrawerList*>(object);
        // The view deletes its drawer list when it dies, so it takes only a list that nobody else
        // can reach, and only when it has none yet.
        if (!drawers || IsInCurrentObjectTable(drawers) || fDrawers) {
            DeleteReadObject(object);
            stream.Fail(kStreamOutOfRange);
            return;
        }
        fDrawers = drawers;
    }
    ReadLong(stream, fReferenceValue);
    OSType ignored = 0;
    ReadOSType(stream, ignored);

    ConvertFromDialogUnits();
    // Stream value 1 stands for no menu of its own and becomes -1, the value on which
    // `DoContextMenu` passes the request to the superview. The raw value stays in
    // `fStreamContextMenuId`.
    fContextMenuId = fStreamContextMenuId == 1 ? -1 : fStreamContextMenuId;
}

void KView::ConvertFromDialogUnits() {
    if (!UseDialogUnits()) return;
    const bool size = SizeInDialogUnits();
    const bool location = LocationInDialogUnits();
    if (size && location) {
        // Scaling the corners keeps adjacent views adjacent.
        Point32 topLeft = fLocation;
        // Scaling both corners gives a shared edge the same rounding in both views. Say the scale
        // is 1.5, rounded down: a view from 1 to 2 becomes 1 to 3 and meets a neighbour whose edge
        // moved from 2 to 3. Scaling its size of 1 by itself would give 1 to 2 and leave a gap.
        Point32 bottomRight = fLocation + fSize;
        ScaleToDialogFont(topLeft.h, topLeft.v);
        ScaleToDialogFont(bottomRight.h, bottomRight.v);
        fLocation = topLeft;
        fSize = bottomRight - topLeft;
        return;
    }
    if (location) ScaleToDialogFont(fLocation.h, fLocation.v);
    if (size) ScaleToDialogFont(fSize.h, fSize.v);
}

bool KView::SizeInDialogUnits() {
    return true;
}
bool KView::LocationInDialogUnits() {
    return true;
}

// Handler slots -------------------------------------------------------------------------------------

bool KView::IsEnabled() {
    return KEventHandler::IsEnabled() && !fDimmed;
}

bool KView::CanBeTarget() {
    return fCanBeTarget;
}

void KView::BecameTarget() {
    HandleEvent(fBecameTargetSelector ? kViewBecameTargetSelectorEvent : kViewBecameTargetEvent, this,
                nullptr);
    KEventHandler::BecameTarget();
}

void KView::ResignedTarget() {
    // While the view is being destroyed the target is moved away from it, and the usual handling
    // must not run on a half-gone object.
    if (fBeingDestroyed) return;
    KEventHandler::ResignedTarget();
}

void KView::RevealTarget(intptr_t value) {
    RevealExtent(value != 0);
}

KWindow* KView::GetHandlerWindow() {
    return GetWindow();
}

KCommandHandler* KView::GetCommandHandler() {
    // The owner comes before the window, so the commands of a view with a document go to the
    // document.
    if (fOwner) return fOwner;
    return GetWindow();
}

OSType KView::GetTypeKey() {
    return kViewTypeKey;
}

void KView::DoPostCreate(KContentHandler*) {}

// Tree ----------------------------------------------------------------------------------------------

void KView::AddSubView(KView* view) {
    // Null and a view that is already here are ignored; `IndexOf` answers 0 for a missing entry. A
    // view that sits elsewhere leaves its old superview first, so it is never in two lists.
    if (!view || fSubViews.IndexOf(view) != 0) return;
    if (view->fSuperView) view->fSuperView->RemoveSubView(view);
    fSubViews.Append(view);
    view->SetSuperView(this);
}

void KView::RemoveSubView(KView* view) {
    if (!FailIfNull(view) || fSubViews.IndexOf(view) == 0) return;
    fSubViews.Remove(view);
    // A target inside the removed tree would go on receiving events although it is no longer in
    // the window, so the target moves to this view's window, or to the application when there is
    // none. The view itself is not deleted: the caller has it now.
    if (KView* target = TargetView(); target && view->IsInTree(target)) MakeTarget(GetWindow());
    view->SetSuperView(nullptr);
    SubViewRemoved(view);
}

void KView::SubViewRemoved(KView* view) {
    if (fSuperView) fSuperView->SubViewRemoved(view);
}

void KView::SetSuperView(KView* superview) {
    if (superview == fSuperView) return;
    KView* old = fSuperView;
    // Both windows' caches: the old one must not keep a view it no longer holds.
    InvalidateFocus();
    // What the subtree cached above it belongs to the old superviews and may die with them;
    // with no old superview every cached drawer is the subtree's own and stays the nearest.
    if (old) ForgetBackgroundDrawers(*this, nullptr);
    fSuperView = superview;
    InvalidateFocus();
    if (superview) {
        // The superview becomes the next handler only where none was set, and on detaching it is
        // cleared only when it is the old superview. A next handler chosen by someone else
        // survives both.
        if (!fNextHandler) fNextHandler = superview;
        WindowChanged(GetWindow());
        return;
    }
    if (fNextHandler == old) fNextHandler = nullptr;
    WindowChanged(nullptr);
    TellDrawersOfTree(*this);
}

// Searches depth first, starting with this view. When several views share an id, the first one in
// that order is the answer.
KView* KView::FindSubView(OSType id) {
    if (fId == id) return this;
    for (int32_t i = 1; i <= CountSubViews(); ++i) {
        KView* subview = GetSubView(i);
        if (subview->fId == id) return subview;
        if (KView* found = subview->FindSubView(id)) return found;
    }
    return nullptr;
}

bool KView::IsInTree(const KView* view) const {
    if (view == this) return true;
    for (int32_t i = 1; i <= CountSubViews(); ++i)
        if (GetSubView(i)->IsInTree(view)) return true;
    return false;
}

KView* KView::FindFirstTargetCandidate() {
    if (CanBeTarget()) return this;
    for (int32_t i = 1; i <= CountSubViews(); ++i)
        if (KView* candidate = GetSubView(i)->FindFirstTargetCandidate()) return candidate;
    return nullptr;
}

void KView::Open() {
    for (int32_t i = 1; i <= CountSubViews(); ++i) GetSubView(i)->Open();
}

void KView::NotifyMoved() {
    Changed(kViewMovedChange, this);
    for (int32_t i = 1; i <= CountSubViews(); ++i) GetSubView(i)->NotifyMoved();
}

void KView::SetDocument(KContentHandler* owner) {
    if (owner == fOwner) return;
    // The old document forgets the view, so that it never keeps a view that went.
    auto* old = dynamic_cast<KDocument*>(fOwner);
    // Set before either document is told, so both already see the new owner. An owner that is no
    // KDocument is accepted too; it merely has no view list to update.
    fOwner = owner;
    if (old) old->RemoveView(this);
    if (auto* document = dynamic_cast<KDocument*>(owner)) document->AddView(this);
}

void KView::WindowChanged(KWindow* window) {
    for (int32_t i = 1; i <= CountSubViews(); ++i) GetSubView(i)->WindowChanged(window);
    // The subviews were visited first and computed from this view's old values. If the values
    // change here, `ComputeOrigin` goes down again and brings the subviews up to date.
    ComputeOrigin();
    if (window) return;
    // Without a window the view can't stay the target, so the application itself takes over.
    if (IsTarget()) MakeTarget(nullptr);
    if (KWindow* own = GetWindow(); own && own->GetTarget() == this) own->SetTarget(nullptr);
}

void KView::PassToOwner(KObject* value) {
    // Climbs to the root before looking for a document, so the owners of views on the way are not
    // asked.
    if (fSuperView) {
        fSuperView->PassToOwner(value);
        return;
    }
    if (auto* document = dynamic_cast<KDocument*>(fOwner))
        document->OwnerValueHook(reinterpret_cast<intptr_t>(value));
}

void KView::SelectionChanged(KView* view) {
    PassToOwner(view);
}

KView* KView::GetScroller(bool directOnly) {
    if (!fSuperView) return nullptr;
    // A plain view passes the question up and a root without an override answers null. The result
    // is thus the nearest superview that names a scroller, and `directOnly` accepts it only when
    // it is the immediate superview.
    KView* scroller = fSuperView->GetScroller(false);
    if (directOnly && scroller != fSuperView) return nullptr;
    return scroller;
}

KView* KView::GetRootView() {
    KView* view = this;
    while (view->fSuperView) view = view->fSuperView;
    return view;
}

KWindow* KView::GetWindow() {
    // The plain view can only ask upwards. A tree whose root does not override this has no window,
    // and focusing or invalidating in it does nothing.
    return fSuperView ? fSuperView->GetWindow() : nullptr;
}

KWindowPeer* KView::GetWindowPeer() {
    return fSuperView ? fSuperView->GetWindowPeer() : nullptr;
}

void KView::AddWeakReference(KView** pointer) {
    if (pointer && fWeakReferences.IndexOf(pointer) == 0) fWeakReferences.Append(pointer);
}

void KView::RemoveWeakReference(KView** pointer) {
    fWeakReferences.Remove(pointer);
}

KViewReference* KView::GetViewReference() {
    // Made on first use and then handed to each caller. The count is not raised here: whoever
    // keeps the reference calls `AddRef` and later `Release`.
    if (!fViewReference) fViewReference = new KViewReference(this);
    return fViewReference;
}

// Geometry ------------------------------------------------------------------------------------------

Point32 KView::GetLocalOrigin() {
    // A view point plus this origin is a superview point. With location 10 and translation 30 the
    // origin is -20, so view coordinate 30, where the extent begins, lands at 10, the edge of the
    // frame.
    return fLocation - fTranslation;
}

Rect32 KView::GetFrame() {
    return {fLocation.v, fLocation.h, fLocation.v + fSize.v, fLocation.h + fSize.h};
}

Rect32 KView::GetCurrentFrame() {
    return GetFrame();
}

Rect32 KView::GetExtent() {
    return {fTranslation.v, fTranslation.h, fTranslation.v + fSize.v, fTranslation.h + fSize.h};
}

Point16 KView::GetSize16() {
    return fSize.ToPoint16();
}

Point16 KView::GetSize16(int16_t, Point16, bool) {
    return GetSize16();
}

Point32 KView::LocalToSuperPoint(Point32 point) {
    return point + GetLocalOrigin();
}
Rect32 KView::LocalToSuperRect(const Rect32& rect) {
    return rect.Moved(GetLocalOrigin());
}
Point32 KView::SuperToLocalPoint(Point32 point) {
    return point - GetLocalOrigin();
}
Rect32 KView::SuperToLocalRect(const Rect32& rect) {
    return rect.MovedBack(GetLocalOrigin());
}

Point32 KView::ViewToWindowPoint(Point32 point) {
    // The loop stops at the root, whose own location and translation are not applied: the root's
    // coordinates are the window's. `WindowToViewPoint` stops at the same place, which makes the
    // two exact inverses.
    for (KView* view = this; view->fSuperView; view = view->fSuperView)
        point = view->LocalToSuperPoint(point);
    return point;
}

Point32 KView::WindowToViewPoint(Point32 point) {
    return fSuperView ? SuperToLocalPoint(fSuperView->WindowToViewPoint(point)) : point;
}

Point32 KView::WindowToLocal(Point32 point) {
    return fSuperView ? SuperToLocalPoint(fSuperView->WindowToLocal(point)) : point;
}

Point16 KView::ViewToPortPoint(Point32 point) const {
    // The remainder comes off while the numbers still have 32 bits. Narrowing first would lose the
    // high part of a coordinate in a very large view.
    return (point - fRemainder).ToPoint16();
}
Rect16 KView::ViewToPortRect(const Rect32& rect) const {
    return rect.MovedBack(fRemainder).ToRect16();
}
Point32 KView::PortToViewPoint(Point16 point) const {
    return Point32{point.v, point.h} + fRemainder;
}
Rect16 KView::GetPortExtent() {
    return ViewToPortRect(GetExtent());
}

Rect16 KView::GetPortVisibleRect() const {
    return fVisibleRect.IsEmpty() ? Rect16{} : ViewToPortRect(fVisibleRect);
}

Rect32 KView::GetDrawableRect() const {
    const Rect32 addressable{fRemainder.v - kPortReach, fRemainder.h - kPortReach, fRemainder.v + kPortReach,
                             fRemainder.h + kPortReach};
    // Limits the visible part to what 16-bit port coordinates can express once the remainder is
    // taken off, so that `ViewToPortRect` of the result fits.
    return fVisibleRect.Intersect(addressable);
}

void KView::SetFrame(const Rect32& frame, bool invalidate, bool propagate) {
    const Rect32 old = GetFrame();
    if (frame == old) return;
    // The new frame is in place before the others are told, so the superview and the subviews see
    // it when they ask. With `propagate` off neither hears of the change.
    TakeFrame(old, frame, invalidate);
    if (!propagate) return;
    if (fSuperView) fSuperView->SubViewChangedFrame(this, old, frame, invalidate);
    ResizeSubViews(old, frame, invalidate);
}

void KView::TakeFrame(const Rect32& oldFrame, const Rect32& frame, bool invalidate) {
    fLocation = frame.Corner(0);
    fSize = frame.Size();
    // `Focus` returns early for the view that is already focused, so without this the port would
    // keep the origin of the old frame.
    InvalidateFocus();
    ComputeOrigin();
    if (invalidate) InvalidateFrameChange(oldFrame, frame);
    if (fDrawers && Focus(false, nullptr))
        for (int32_t i = 1; i <= fDrawers->Count(); ++i)
            fDrawers->GetDrawer(i)->FrameChanged(*this, oldFrame, frame, fFrameChangeMode);
}

void KView::SetSize(Point32 size, bool invalidate) {
    SetFrame({fLocation.v, fLocation.h, fLocation.v + size.v, fLocation.h + size.h}, invalidate, true);
}

void KView::SetLocation(Point32 location, bool invalidate) {
    SetFrame({location.v, location.h, location.v + fSize.v, location.h + fSize.h}, invalidate, true);
}

void KView::SetTranslation(Point32 offset, bool redraw) {
    // The sign is turned: an offset of -40 gives a translation of 40, and the extent then begins
    // at 40, which shows the content from there on.
    const Point32 translation = offset.Negated();
    if (translation == fTranslation) return;
    fTranslation = translation;
    InvalidateFocus();
    ComputeOrigin();
    if (redraw) InvalidateAll();
}

void KView::CalcFrame(Rect32& frame) {
    const Rect32 current = GetCurrentFrame();
    Point32 length = frame.Size();
    // Each axis follows its own code and changes only its length; the top left corner of the given
    // frame stays. The centred case is the exception and settles the whole frame at once.
    for (int which = 0; which < 2; ++which) { // 0 vertical, 1 horizontal
        const int32_t code = which == 0 ? fVerticalDeterminer : fHorizontalDeterminer;
        int32_t& axisLength = which == 0 ? length.v : length.h;
        switch (code) {
        case kSizeFillSuperView:
            axisLength =
                fSuperView ? (which == 0 ? fSuperView->fSize.v : fSuperView->fSize.h) : current.Length(which);
            break;
        // `SuperViewResized` has already added the superview's growth to the frame, so nothing is
        // left to compute here.
        case kSizeFollowSuperView:
            break; // the given frame's length
        case kSizeCentred: {
            if (!fSuperView) {
                frame = current;
                return;
            }
            const Point32 size = current.Size();
            // One centred axis centres both. A view of 100 in a superview of 300 gets room 200 and
            // starts at 100; a view larger than its superview has negative room and starts at 0,
            // so its beginning stays in sight.
            const Point32 room = fSuperView->fSize - size;
            const Point32 topLeft{room.v > 0 ? room.v / 2 : 0, room.h > 0 ? room.h / 2 : 0};
            frame = {topLeft.v, topLeft.h, topLeft.v + size.v, topLeft.h + size.h};
            return;
        }
        case kSizeStored:
            axisLength = which == 0 ? fSize.v : fSize.h;
            break;
        default:
            axisLength = current.Length(which);
            break;
        }
    }
    frame.bottom = frame.top + length.v;
    frame.right = frame.left + length.h;
}

void KView::AdjustFrames() {
    // The rules start from the current frame (a table's is its cells' size) and the result is
    // taken when it differs from the frame the view has.
    Rect32 frame = GetCurrentFrame();
    CalcFrame(frame);
    if (frame != GetFrame()) {
        // A changed frame reaches the subviews through `SuperViewResized`, so the walk below is
        // needed only when this view's own frame stayed as it was.
        SetFrame(frame, true, true);
        return;
    }
    for (int32_t i = 1; i <= CountSubViews(); ++i) GetSubView(i)->AdjustFrames();
}

void KView::AdjustAndInvalidateTree() {
    AdjustFrames();
    InvalidateAll();
    for (int32_t i = 1; i <= CountSubViews(); ++i) GetSubView(i)->AdjustAndInvalidateTree();
}

void KView::SuperViewResized(const Rect32& oldFrame, const Rect32& newFrame, bool invalidate) {
    if (oldFrame == newFrame) return;
    Rect32 frame = GetCurrentFrame();
    // The far edge moves by as much as the superview grew or shrank. When the superview goes from
    // 200 to 250 high, a bottom of 80 becomes 130 and the top stays.
    if (fVerticalDeterminer == kSizeFollowSuperView) frame.bottom += newFrame.Length(0) - oldFrame.Length(0);
    if (fHorizontalDeterminer == kSizeFollowSuperView) frame.right += newFrame.Length(1) - oldFrame.Length(1);
    CalcFrame(frame);
    if (frame != GetFrame()) SetFrame(frame, invalidate, true);
}

void KView::SubViewChangedFrame(KView*, const Rect32&, const Rect32&, bool) {}

void KView::ResizeSubViews(const Rect32& oldFrame, const Rect32& newFrame, bool invalidate) {
    for (int32_t i = 1; i <= CountSubViews(); ++i)
        GetSubView(i)->SuperViewResized(oldFrame, newFrame, invalidate);
}

void KView::RevealRect(const Rect32& rect, Point32 minimum, bool redraw) {
    if (fSuperView) fSuperView->RevealRect(LocalToSuperRect(rect), minimum, redraw);
}

void KView::RevealExtent(bool redraw) {
    RevealRect(GetExtent(), fSize, redraw);
}

// Origin and focus ----------------------------------------------------------------------------------

void KView::ComputeOrigin() {
    const Point16 oldOrigin = fOrigin16;
    const Point32 oldRemainder = fRemainder;
    const Rect32 oldVisible = fVisibleRect;
    if (!fSuperView) {
        fRemainder = {};
        fOrigin16 = {};
        fVisibleRect = GetExtent();
    } else {
        // The full origin is the 16-bit origin plus the remainder, and a view point minus it is a
        // window point. Taking the local origin from the superview's full origin keeps 32 bits
        // through any depth of nesting.
        const Point32 full = Point32{fSuperView->fOrigin16.v, fSuperView->fOrigin16.h} +
                             fSuperView->fRemainder - GetLocalOrigin();
        if (WithinRemainderLimit(GetExtent())) {
            fOrigin16 = full.ToPoint16();
            fRemainder = {};
        } else {
            // The low 10 bits, sign kept, stay in the port; the rest (multiples of 1024) is R.
            const Point32 low{full.v % 1024, full.h % 1024};
            // Example: a full origin of 5000 splits into 904 for the port and a remainder of 4096;
            // -5000 splits into -904 and -4096. The port only sees the small part, and the two
            // always add up to the full origin.
            fOrigin16 = low.ToPoint16();
            fRemainder = full - low;
        }
        // The frame is cut by what is visible of the superview, so each level can only narrow the
        // rectangle, and it is then kept in this view's own coordinates.
        fVisibleRect = SuperToLocalRect(GetFrame().Intersect(fSuperView->fVisibleRect));
    }
    // Subviews derive their values from these three and their own location, so when none of them
    // changed the walk can stop here.
    if (fOrigin16 == oldOrigin && fRemainder == oldRemainder && fVisibleRect == oldVisible) return;
    for (int32_t i = 1; i <= CountSubViews(); ++i) GetSubView(i)->ComputeOrigin();
}

bool KView::Focus(bool setClip, KPort* port) {
    KWindowPeer* peer = GetWindowPeer();
    // A hidden view or one without a window can't be focused. Callers take false as a reason not
    // to draw or invalidate.
    if (!peer || !IsVisible()) return false;
    KWindow* window = GetWindow();
    if (window->GetFocusedView() == this) {
        // Focused earlier without its clip (`CanDrawNow` focuses so), the view still gets the
        // clip it asks for now, not the one the last clipped view left.
        if (setClip) FocusClip(port ? port : peer->GetPort());
        return true;
    }
    if (!port) port = peer->GetPort();
    if (!FailIfNull(port)) return false;
    // The origin has to be set before the clip, because `FocusClip` reads it back from the port to
    // place its rectangle.
    port->SetOrigin(fOrigin16.h, fOrigin16.v);
    window->SetFocusedView(this);
    if (setClip) FocusClip(port);
    port->SetOffset(fRemainder);
    return true;
}

void KView::FocusClip(KPort* port) {
    KWindow* window = GetWindow();
    if (!window || !port || window->GetClipView() == this) return;
    KView* outer = fSuperView;
    while (outer && !outer->fClips && outer->fSuperView) outer = outer->fSuperView;
    // The nearest clipping superview, or the root, sets its clip first, so the clips are laid down
    // from the outside in and this view's comes last.
    if (outer) outer->FocusClip(port);
    if (fClips) {
        int16_t h = 0, v = 0;
        port->GetOrigin(h, v);
        const Rect16 visible = GetPortVisibleRect();
        // During that recursion the port already has the inner view's origin, while an outer
        // view's rectangle is measured from its own. With port origin 50 and view origin 20, a
        // left edge of 25 moves to 55: both are 5 from the window's edge.
        port->ClipRect(
            visible.Moved({static_cast<int16_t>(h - fOrigin16.h), static_cast<int16_t>(v - fOrigin16.v)}));
    }
    window->SetClipView(this);
}

bool KView::FocusSuperView() {
    return fSuperView && fSuperView->Focus(true, nullptr);
}

void KView::InvalidateFocus() {
    if (KWindow* window = GetWindow()) {
        // Any change to origin, visibility or tree has to come through here, because `Focus` and
        // `FocusClip` trust these two entries and skip their work on a match.
        window->SetFocusedView(nullptr);
        window->SetClipView(nullptr);
    }
}

bool KView::IsFocused() {
    KWindow* window = GetWindow();
    return window && window->GetFocusedView() == this;
}

// The port of views outside any window: the platform owns it and may free it when it frees its
// ports, so the port forgets itself here as it goes.
KPort* gDefaultViewPort = nullptr;

KPort* KView::GetPort() {
    // The view's own port comes first, then the window's. A view outside any window shares one
    // default port, made on first need and made anew after `ForgetDefaultViewPort`.
    if (fPort) return fPort;
    if (KWindowPeer* peer = GetWindowPeer(); peer && peer->GetPort()) return peer->GetPort();
    if (!gDefaultViewPort) gDefaultViewPort = NewPort();
    return gDefaultViewPort;
}

void ForgetDefaultViewPort(const KPort* port) {
    if (port == gDefaultViewPort) gDefaultViewPort = nullptr;
}

bool KView::CanDrawNow() {
    return IsVisible() && Focus(false, nullptr) && !IsEmptyPortRect(GetPortVisibleRect());
}

// Invalidation --------------------------------------------------------------------------------------

void KView::InvalidateAll() {
    if (!IsVisible()) return;
    const bool empty = IsFocused() ? IsEmptyPortRect(GetPortVisibleRect()) : fVisibleRect.IsEmpty();
    if (!empty) InvalidateViewRect(GetExtent());
}

void KView::InvalidateViewRect(const Rect32& rect) {
    // Cut to the visible part first: a part that nobody sees needs no redraw, and the conversion
    // to port coordinates isn't given the hidden rest.
    const Rect32 visible = rect.Intersect(fVisibleRect);
    if (!visible.IsEmpty()) InvalidatePortRect(ViewToPortRect(visible));
}

void KView::InvalidatePortRect(const Rect16& rect) {
    // Without a focus there is nothing on screen to refresh, so this just returns. A successful
    // focus also proves that the window peer used below exists.
    if (!Focus(true, nullptr)) return;
    GetWindowPeer()->InvalidateRect(rect);
}

void KView::ValidateViewRect(const Rect32& rect) {
    const Rect32 visible = rect.Intersect(fVisibleRect);
    if (!visible.IsEmpty()) ValidatePortRect(ViewToPortRect(visible));
}

void KView::ValidatePortRect(const Rect16& rect) {
    // Here a missing window goes through `FailIfNull`, unlike in `InvalidatePortRect`, which
    // leaves quietly.
    KWindowPeer* peer = FailIfNull(GetWindowPeer());
    if (!peer) return;
    Focus(true, nullptr);
    peer->ValidateRect(rect);
}

void KView::InvalidateFrameChange(const Rect32& oldFrame, const Rect32& newFrame) {
    // The area a view leaves belongs to the superview, so everything here is done in the
    // superview's port coordinates and focus.
    if (!fSuperView || !fSuperView->Focus(true, nullptr)) return;
    const Rect16 oldPlain = fSuperView->ViewToPortRect(oldFrame);
    const Rect16 newPlain = fSuperView->ViewToPortRect(newFrame);
    Rect16 oldGrown = oldPlain, newGrown = newPlain;
    if (fDrawers)
        for (int32_t i = 1; i <= fDrawers->Count(); ++i) {
            KDrawer* drawer = fDrawers->GetDrawer(i);
            if (drawer->GetPhase() != 0) continue;
            // Drawers of phase 0 draw outside the frame, so both rectangles are widened by what
            // each of them covers. Without this their old traces would stay on screen.
            drawer->AdjustDrawRect(oldGrown);
            drawer->AdjustDrawRect(newGrown);
        }
    if (oldFrame.Corner(0) != newFrame.Corner(0)) {
        // A moved view affects both places. In mode 0 old and new area are redrawn; in the other
        // modes only the part of the new area that the old one did not cover.
        KRegion area;
        area.AddRect(newGrown);
        if (fFrameChangeMode == 0)
            area.AddRect(oldGrown);
        else
            area.SubtractRect(oldGrown);
        for (int32_t i = 1; i <= area.CountRects(); ++i) fSuperView->InvalidatePortRect(area.GetRect(i));
        return;
    }
    // Only the size changed: the strips gained or lost at the right and at the bottom.
    const int16_t grownBottom = std::max(oldGrown.bottom, newGrown.bottom);
    const int16_t grownRight = std::max(oldGrown.right, newGrown.right);
    // Runs from the smaller plain edge to the larger grown one. When the right edge goes from 100
    // to 120 and a drawer reaches 2 further, the strip is 100 to 122, which also repaints where
    // the drawer stood at the old edge.
    const Rect16 right{newGrown.top, std::min(oldPlain.right, newPlain.right), grownBottom, grownRight};
    const Rect16 bottom{std::min(oldPlain.bottom, newPlain.bottom), newGrown.left, grownBottom, grownRight};
    if (!IsEmptyPortRect(right)) fSuperView->InvalidatePortRect(right);
    if (!IsEmptyPortRect(bottom)) fSuperView->InvalidatePortRect(bottom);
}

bool KView::HasUpdateRegion() {
    return fSuperView && fSuperView->HasUpdateRegion();
}

void KView::UpdateNow() {
    if (fSuperView) fSuperView->UpdateNow();
}

// Visibility and state ------------------------------------------------------------------------------

bool KView::IsVisible() {
    return fShown && (!fSuperView || fSuperView->IsVisible());
}

bool KView::IsActive() {
    return fSuperView && fSuperView->IsActive();
}

void KView::SetShown(bool shown, bool redraw) {
    if (shown == fShown) return;
    // Has to come before the flag changes: when the view is being hidden, `InvalidateAll` would do
    // nothing for it afterwards.
    if (redraw) InvalidateAll();
    InvalidateFocus();
    fShown = shown;
    if (!redraw) return;
    TellDrawersOfTree(*this);
}

void KView::SetDimmed(bool dimmed, bool redraw, bool recurse) {
    fDimmed = dimmed;
    // The subviews are dimmed without redraw, since invalidating this view's extent once at the
    // end covers them.
    if (recurse)
        for (int32_t i = 1; i <= CountSubViews(); ++i) GetSubView(i)->SetDimmed(dimmed, false, true);
    if (redraw) InvalidateAll();
}

void KView::SetEnabled(bool enabled, bool redraw) {
    KEventHandler::SetEnabled(enabled);
    if (redraw) InvalidateAll();
}

KView* KView::FindHelpView() {
    for (KView* view = this; view; view = view->fSuperView)
        if (view->fHelpId != -1) return view;
    return nullptr;
}

bool KView::TabsIntoSubViews() {
    return fTabsIntoSubViews;
}

int16_t KView::GetValidationError() {
    return 0;
}

bool KView::Validate() {
    const int16_t error = GetValidationError();
    if (error == 0) return true;
    ReportResignError(error);
    return false;
}

bool KView::ValidateTree() {
    // Stops at the first view that fails, so a single error is reported even when several views
    // are wrong.
    if (!Validate()) return false;
    for (int32_t i = 1; i <= CountSubViews(); ++i)
        if (!GetSubView(i)->ValidateTree()) return false;
    return true;
}

int32_t KView::GetClickMessage() {
    return 0;
}

int32_t KView::GetContextMenuID() {
    return fContextMenuId;
}

void KView::ExtraViewHookA(intptr_t, intptr_t) {}

bool KView::ExtraViewHookC(intptr_t, intptr_t, intptr_t) {
    return true;
}

// Drawing -------------------------------------------------------------------------------------------

namespace {

bool IsHiliteState(uint8_t state) {
    return state == kHiliteNone || state == kHiliteInactive || state == kHiliteActive;
}

} // namespace

void KView::Draw(KPort&, const Rect32&) {}

void KView::DrawHilite(KPort&, const Rect32&) {}

void KView::HandleDraw(KPort* port, const Rect32& area) {
    // Focused without the clip, because the drawers of the first phase draw outside the view. The
    // clip follows only after them.
    if (!IsVisible() || !Focus(false, port)) return;
    const Rect32 drawable = GetDrawableRect();
    // An area that does not even touch what can be drawn leaves only the drawing outside the
    // view (phase 0), which may still show around it.
    const bool meets = area.Touches(drawable);
    const Rect32 drawArea = meets ? area.Intersect(drawable) : Rect32{};
    if (!FailIfNull(port)) return;

    DrawDrawers(*port, drawArea, kPhaseBeforeClip);
    FocusClip(port);
    // Stays false when the area misses the view or its clip, and then the hilite at the end is
    // left out.
    bool drew = false;
    if (meets) {
        Rect16 clip;
        port->GetClipRect(clip);
        const Rect16 portArea = ViewToPortRect(drawArea);
        if (portArea.Touches(clip)) {
            if (fDrawers)
                DrawDrawers(*port, drawArea, kPhaseInsideClip);
            else
                Draw(*port, drawArea);
            // Comes after the view's own content and before the subviews, so a behavior draws over
            // the one and under the others. It gets the area in port coordinates.
            if (KBehavior* behavior = GetFirstEnabledBehavior()) behavior->DoDraw(port, portArea);
            drew = true;
        }
        // The subviews, each where its extent, widened by what it draws outside itself, meets
        // the area.
        for (int32_t i = 1; i <= CountSubViews(); ++i) {
            KView* subview = GetSubView(i);
            Rect16 reach = subview->GetPortExtent();
            if (KDrawerList* drawers = subview->fDrawers)
                for (int32_t j = 1; j <= drawers->Count(); ++j)
                    if (KDrawer* drawer = drawers->GetDrawer(j); drawer->GetPhase() == kPhaseBeforeClip)
                        drawer->AdjustDrawRect(reach);
            // The reach is in the subview's port coordinates, so adding the subview's remainder
            // brings it to view coordinates, where it can be cut with the area. A subview left
            // with nothing is skipped.
            const Rect32 subArea = Rect32::FromRect16(reach)
                                       .Moved(subview->fRemainder)
                                       .Intersect(subview->SuperToLocalRect(drawArea));
            if (!subArea.IsEmpty()) subview->HandleDraw(port, subArea);
        }
    }
    // The hilite goes on top of everything the view and its subviews drew.
    if (drew && fDrawers && Focus(true, port)) DrawHiliteChange(drawArea, kHiliteNone, GetHiliteState());
}

void KView::DrawDrawers(KPort& port, const Rect32& area, uint8_t phase) {
    if (!fDrawers) return;
    for (int32_t i = 1; i <= fDrawers->Count(); ++i)
        if (KDrawer* drawer = fDrawers->GetDrawer(i); drawer->GetPhase() == phase)
            drawer->Draw(port, *this, area);
}

void KView::DrawNow() {
    if (GetWindow()) HandleDraw(GetPort(), GetExtent());
}

uint8_t KView::GetHiliteState() {
    return IsActive() ? fActiveHilite : fInactiveHilite;
}

void KView::DrawHiliteChange(const Rect32& area, uint8_t oldState, uint8_t newState) {
    // Needs two different known states and a drawer list; a view without drawers shows no hilite
    // at all.
    if (!fDrawers || !IsHiliteState(oldState) || !IsHiliteState(newState) || oldState == newState) return;
    // Raising builds the hilite up from the lowest layer; lowering takes it down from the top.
    KDrawerIterator drawers(fDrawers, newState > oldState ? KDrawerIterator::Direction::Forward
                                                          : KDrawerIterator::Direction::Backward);
    for (KDrawer* drawer = drawers.First(); drawers.More(); drawer = drawers.Next())
        drawer->HiliteChanged(*this, area, oldState, newState);
}

void KView::DoActivate(bool active) {
    if (fDrawers && CanDrawNow()) {
        // The hilite state isn't stored but follows from `IsActive`, so both states are named from
        // the direction of the change. A view that can't draw now is skipped, though its subviews
        // are still told.
        const uint8_t from = active ? fInactiveHilite : fActiveHilite;
        const uint8_t to = active ? fActiveHilite : fInactiveHilite;
        DrawHiliteChange(GetDrawableRect(), from, to);
    }
    for (int32_t i = 1; i <= CountSubViews(); ++i) GetSubView(i)->DoActivate(active);
}

void KView::DimExtent(KPort& port) {
    port.DimRect(GetPortExtent());
}

void KView::EraseRect(KPort& port, const Rect16& rect) {
    // Draws nothing when no view up the tree has a background, whereas `EraseBackground` then
    // falls back to the standard erase drawer. Adding the remainder turns the port rectangle back
    // into view coordinates.
    if (KDrawer* background = FindBackgroundDrawer())
        background->Draw(port, *this, Rect32::FromRect16(rect).Moved(fRemainder));
}

void KView::EraseBackground(KPort& port, const Rect16& rect) {
    KDrawer* background = FindBackgroundDrawer();
    if (!background) background = GetStandardDrawer(StandardDrawer::Erase);
    background->Draw(port, *this, Rect32::FromRect16(rect).Moved(fRemainder));
}

KDrawer* KView::FindBackgroundDrawer() {
    // The nearest background up the tree is remembered in this view alone. Whatever changes the
    // drawers or the tree must call `ForgetBackgroundDrawers`, or the pointer may outlive its
    // drawer. A search that finds nothing is repeated on the next call.
    if (fBackgroundDrawer) return fBackgroundDrawer;
    for (KView* view = this; view && !fBackgroundDrawer; view = view->fSuperView)
        fBackgroundDrawer = view->FindDrawer(kEraseDrawerId);
    return fBackgroundDrawer;
}

void KView::GetBackgroundColor(RGBColor16& color) {
    if (auto* background = dynamic_cast<KEraseDrawerBase*>(FindBackgroundDrawer())) {
        background->GetColor(color);
        return;
    }
    color = {0xFFFF, 0xFFFF, 0xFFFF}; // (-1, -1, -1): none
}

// Drawers -------------------------------------------------------------------------------------------

KDrawerList* KView::GetDrawerList() {
    if (!fDrawers) {
        // Held by the unique pointer until the main drawer is in, so a failure in `AddDrawer`
        // frees the list and leaves the view without one.
        auto list = std::make_unique<KDrawerList>();
        list->AddDrawer(GetStandardDrawer(StandardDrawer::Main), kMainDrawerPriority);
        fDrawers = list.release();
    }
    return fDrawers;
}

void KView::AddDrawer(KDrawer* drawer, uint8_t priority, bool redraw) {
    if (!drawer) return;
    GetDrawerList()->AddDrawer(drawer, priority);
    // A new background may be nearer than what the views below cached.
    if (drawer->GetId() == kEraseDrawerId) ForgetBackgroundDrawers(*this, nullptr);
    // Called for an added drawer as well: it is the call that invalidates the area the drawer
    // covers.
    if (redraw) drawer->DrawerRemoved(*this);
}

void KView::RemoveDrawer(KDrawer* drawer, bool notify) {
    if (!fDrawers || !drawer) return;
    // The views below must not keep a drawer that may be deleted now.
    ForgetBackgroundDrawers(*this, drawer);
    fDrawers->RemoveDrawer(*this, drawer, notify);
    // A list with just the main drawer adds nothing, so it is deleted and the view goes back to
    // calling `Draw` directly. A list pointer obtained earlier from `GetDrawerList` is dead after
    // that.
    if (fDrawers->Count() == 1 && fDrawers->GetDrawer(1) == GetStandardDrawer(StandardDrawer::Main)) {
        delete fDrawers;
        fDrawers = nullptr;
    }
}

void KView::SetDrawerList(KDrawerList* list) {
    if (list == fDrawers) return;
    if (fDrawers) {
        // The views below must not keep a drawer that may be deleted now.
        ForgetBackgroundDrawers(*this, nullptr);
        while (KDrawer* drawer = fDrawers->GetDrawer(1)) fDrawers->RemoveDrawer(*this, drawer, true);
        delete fDrawers;
    }
    // The view owns the list from here on and deletes it later. Null is allowed and leaves the
    // view without drawers.
    fDrawers = list;
    // A background of the new list may be nearer than what the views below cached.
    ForgetBackgroundDrawers(*this, nullptr);
}

KDrawer* KView::FindDrawer(OSType id) {
    if (!fDrawers) return nullptr;
    for (int32_t i = 1; i <= fDrawers->Count(); ++i)
        if (KDrawer* drawer = fDrawers->GetDrawer(i); drawer->GetId() == id) return drawer;
    return nullptr;
}

KDrawer* KView::GetDrawer(int32_t index) {
    return fDrawers ? fDrawers->GetDrawer(index) : nullptr;
}

// Mouse and menus -----------------------------------------------------------------------------------

bool KView::ContainsPoint(Point32 point) {
    return IsVisible() && GetExtent().ContainsPoint(point);
}

bool KView::TakeTargetForClick() {
    // True means that the click may go on. A view that can't be the target doesn't hinder it;
    // false comes only from a target change that was refused.
    if (!IsEnabled() || !IsVisible() || !CanBeTarget()) return true;
    return BecomeTarget();
}

bool KView::HandleMouseDown(Point32 point, KEvent& event, void* data) {
    if (!fTargetAfterSubViews && !TakeTargetForClick()) return false;
    // The subviews are asked first, in list order and each in its own coordinates. One that
    // declines the click lets the next one under the point try.
    for (int32_t i = 1; i <= CountSubViews(); ++i) {
        KView* subview = GetSubView(i);
        const Point32 local = subview->SuperToLocalPoint(point);
        if (subview->ContainsPoint(local) && subview->HandleMouseDown(local, event, data)) return true;
    }
    // With this flag the view becomes the target only after no subview took the click.
    if (fTargetAfterSubViews && !TakeTargetForClick()) return false;
    if (!Focus(true, nullptr)) return false;
    if (KBehavior* behavior = GetFirstEnabledBehavior();
        behavior && behavior->DoMouseDown(ViewToPortPoint(point), event, data))
        return true;
    // Tested after the subviews and the behavior, so a disabled view still passes clicks on to
    // them.
    if (!IsEnabled() || !IsVisible()) return false;
    if (event.fRightButton) return DoMouseCommand(point, event, data);
    // A click with the extra modifier opens the context menu, unless the view started tracking
    // the mouse with it.
    KApplication* application = GetApplication();
    // A tracker started by `DoMouseDown` shows as a higher count of mouse commands. Comparing the
    // counts tells a drag from a plain click, and no menu opens over a running drag.
    const int32_t trackersBefore = application ? application->GetMouseCommandCount() : 0;
    const bool taken = DoMouseDown(point, event, data);
    application = GetApplication();
    const int32_t trackersAfter = application ? application->GetMouseCommandCount() : 0;
    if (event.IsExtraModifierDown() && trackersAfter == trackersBefore) DoContextMenu(point, event, data);
    return taken;
}

bool KView::DoMouseCommand(Point32 point, KEvent& event, void* data) {
    // The click is handled first and its answer ignored, so the menu finds the state the click
    // produced. The menu is posted as a command and opens later, after this event is done.
    DoMouseDown(point, event, data);
    PostCommand(new KContextMenuCommand(this, point));
    return true;
}

bool KView::DoMouseDown(Point32, KEvent&, void*) {
    return false;
}

void KView::DoContextMenu(Point32 point, KEvent& event, void* data) {
    if (const int32_t id = GetContextMenuID(); id != -1) {
        Focus(true, nullptr);
        const int32_t command = PopUpMenuFromCMNU(static_cast<int16_t>(id), GetWindow(),
                                                  ViewToPortPoint(point), 0, 0, nullptr, nullptr);
        if (command != 0) HandleMenuCommand(command);
        return;
    }
    // Without a menu of its own the view passes the request up with the point converted, so the
    // nearest superview that has a menu shows it.
    if (fSuperView) fSuperView->DoContextMenu(LocalToSuperPoint(point), event, data);
}

KView* KView::FindViewAt(OSType kind, Point32 point, void* data) {
    for (int32_t i = 1; i <= CountSubViews(); ++i) {
        KView* subview = GetSubView(i);
        const Point32 local = subview->SuperToLocalPoint(point);
        if (!subview->ContainsPoint(local)) continue;
        // A plain view never answers itself: the result comes from an override somewhere below. A
        // null from one subview lets the next one under the point try.
        if (KView* found = subview->FindViewAt(kind, local, data)) return found;
    }
    return nullptr;
}

KObject* KView::FindDropTarget(Point32 point, KObject* current, const TPointerList& flavors, OSType& out) {
    // A view that fails this test keeps its whole subtree from being a drop target. Otherwise the
    // deepest view under the point is asked first and this one last.
    if (!AllowsCommand(0)) return nullptr;
    for (int32_t i = 1; i <= CountSubViews(); ++i) {
        KView* subview = GetSubView(i);
        const Point32 local = subview->SuperToLocalPoint(point);
        if (!subview->ContainsPoint(local)) continue;
        if (KObject* target = subview->FindDropTarget(local, current, flavors, out)) return target;
    }
    return MakeDropTarget(point, flavors, out);
}

KObject* KView::MakeDropTarget(Point32, const TPointerList&, OSType&) {
    return nullptr;
}

bool KView::OfferPointerEvent(Point32 point, const TPointerList& flavors) {
    for (int32_t i = 1; i <= CountSubViews(); ++i) {
        KView* subview = GetSubView(i);
        const Point32 local = subview->SuperToLocalPoint(point);
        if (subview->ContainsPoint(local) && subview->OfferPointerEvent(local, flavors)) return true;
    }
    return false;
}

// Keys ----------------------------------------------------------------------------------------------

bool KView::DoKeyEvent(KEvent& event) {
    if (event.fCharacter == kHelpKey && fHelpId != -1) {
        ShowHelp(kHelpTopicCommand, fHelpId);
        return true;
    }
    if (event.fCharacter == kContextMenuKey) {
        // A key has no mouse point, so the menu opens at the top left corner of the visible part,
        // which is in sight even when the view is scrolled.
        DoContextMenu(fVisibleRect.Corner(0), event, nullptr);
        return true;
    }
    return KContentHandler::DoKeyEvent(event);
}

bool KView::OfferKey(KEvent& event) {
    for (int32_t i = 1; i <= CountSubViews(); ++i)
        if (KView* subview = GetSubView(i); subview->IsVisible() && subview->OfferKey(event)) return true;
    return false;
}

// Cursor --------------------------------------------------------------------------------------------

bool KView::WantsCursor() {
    // Being disabled silences only the view's own wish; its subviews can still set the cursor.
    // Hovering doesn't depend on being enabled.
    return (fWantsCursor && IsEnabled()) || SubViewsWantCursor();
}

bool KView::SubViewsWantCursor() {
    return fSubViewsWantCursor && CountSubViews() > 0;
}

bool KView::WantsHover() {
    return fWantsHover || SubViewsWantHover();
}

bool KView::SubViewsWantHover() {
    return fSubViewsWantHover && CountSubViews() > 0;
}

void KView::MouseEnterLeave(bool entered) {
    for (int32_t i = 1; i <= CountSubViews(); ++i) GetSubView(i)->MouseEnterLeave(entered);
}

bool KView::HandleCursor(Point32 point) {
    if (SubViewsWantCursor()) {
        for (int32_t i = 1; i <= CountSubViews(); ++i) {
            KView* subview = GetSubView(i);
            const Point32 local = subview->SuperToLocalPoint(point);
            if (!subview->ContainsPoint(local) || !subview->WantsCursor()) continue;
            if (subview->HandleCursor(local)) return true;
            break; // that subview decided: no other is asked
        }
    }
    // Reached when no subview was responsible or the responsible one declined, so this view then
    // decides. The clip isn't needed, as nothing is drawn.
    if (!Focus(false, nullptr)) return false;
    if (KBehavior* behavior = GetFirstEnabledBehavior();
        behavior && behavior->DoSetCursor(ViewToPortPoint(point)))
        return true;
    return DoSetCursor(point);
}

bool KView::DoSetCursor(Point32) {
    const int16_t id = GetCursorID();
    SetCursorById(id == -1 ? kArrowCursor : id);
    return true;
}

int16_t KView::GetCursorID() {
    return fCursorId;
}

// KContextMenuCommand Definition

KContextMenuCommand::KContextMenuCommand(KView* view, Point32 point)
    : KCommand(kContextMenuCommandNumber, nullptr, false, false, nullptr), fView(view->GetViewReference()),
      fPoint(point) {
    // The command keeps the counted reference and no view pointer, because the view may be
    // destroyed between posting and performing.
    fView->AddRef();
}

KContextMenuCommand::~KContextMenuCommand() {
    fView->Release();
}

KView* KContextMenuCommand::GetView() const {
    return fView->GetView();
}

void KContextMenuCommand::DoIt() {
    // Waits until the mouse button is up, so the click that asked for the menu is over before the
    // menu opens.
    while (StillDown()) {
    }
    KView* view = fView->GetView();
    // The view died while the command was waiting, so there is nothing to open a menu for.
    if (!view) return;
    // Focus and origin are rebuilt from scratch, since the port or the layout may have changed
    // since the click. `DoContextMenu` converts the point with these values.
    view->InvalidateFocus();
    view->ComputeOrigin();
    if (!view->Focus(true, nullptr)) return;
    // FIXME: the menu opens where the cursor is once the window peer converts screen points to
    // port points (`GlobalToLocal`, with the window work); until then at the click point.
    std::unique_ptr<KEvent> event(new KEvent(nullptr));
    view->DoContextMenu(fPoint, *event, nullptr);
}
