// image_module/TSelectionTracker.cpp
#include "image_module/TSelectionTracker.h"

#include "foundation/CoThreads.h"
#include "framework/KPort.h"
#include "framework/ModifierKeys.h"
#include "image_module/TImageSelection.h"
#include "image_module/TPlugInImageDocument.h"
#include "image_module/TTessikView.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TTiledImagePort.h"

#include <cstring>

namespace {

// Turns mouse drags in an image view into selection shapes, or into scrolling. The base selection
// tracker sets the combining mode when constructed, and its `DoIt` runs the fixed sequence of
// making, painting, measuring and disposing of the shape, which the rectangle and free-hand
// trackers fill in through virtual methods. Both convert view points to image coordinates with
// `ToImage`. The free-hand tracker also records the path during the drag and rebuilds its outline
// from it at the end. The view holds a pointer to the current selection tracker, which the
// destructor clears.
KView* ScrollerOf(TTessikView* view) {
    return view ? view->GetScroller(false) : nullptr;
}

} // namespace

// TSelectionTracker Definition

TSelectionTracker::TSelectionTracker(int32_t number, TPlugInImageDocument* document, Point32 start)
    : KTracker(number, document, false, false, nullptr, document ? document->GetImageView() : nullptr,
               ScrollerOf(document ? document->GetImageView() : nullptr), start),
      fDocument(document) {
    TImageSelection* selection = document ? document->GetSelection() : nullptr;
    // The keys are sampled once, here, so pressing or releasing them later in the drag does not
    // change how the stroke combines.
    const bool shift = IsShiftKeyDown(), ctrl = IsCtrlKeyDown();
    if (selection) selection->SetMode(shift, ctrl);
    // Without a modifier the stroke replaces the selection, which `SetMode` cleared.
    fSelectionKept = shift || ctrl ? 1 : 0;
    // `GetImageView` reads `fDocument`, which the initializer list has already set by this point.
    if (TTessikView* view = GetImageView()) view->SetTracker(this);
}

// The check leaves the view alone when another tracker has since attached itself. The document is
// used here, so it must still exist when the tracker is destroyed.
TSelectionTracker::~TSelectionTracker() {
    if (TTessikView* view = GetImageView())
        if (view->GetTracker() == this) view->SetTracker(nullptr);
}

TTessikView* TSelectionTracker::GetImageView() const {
    return fDocument ? fDocument->GetImageView() : nullptr;
}

// The vertical coordinate comes first, as in the other points here. Without a view the point is
// returned unconverted.
Point32 TSelectionTracker::ToImage(Point32 viewPoint) const {
    TTessikView* view = GetImageView();
    if (!view) return viewPoint;
    return {view->ViewToImage(viewPoint.v), view->ViewToImage(viewPoint.h)};
}

KCommand* TSelectionTracker::TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                                        bool moved) {
    // The yield comes before the inherited tracking step, so other cooperative threads get their
    // turn during a long drag.
    CoYield(kTrackerYieldTicks);
    return KTracker::TrackMouse(phase, anchor, previous, current, moved);
}

void TSelectionTracker::DoIt() {
    TImageSelection* selection = fDocument ? fDocument->GetSelection() : nullptr;
    if (!selection) return;
    // Made even when the mouse did not move, because the bounds taken further down are read from
    // the shape in either case.
    MakeShape();
    if (HasMoved()) {
        // The block ends the edit's lifetime before the outline is drawn, so drawing starts only
        // after `Finish` and the edit's destructor have run.
        TImageSelectionEdit edit(*selection);
        PaintShape(edit.GetPort());
        edit.Finish();
    }
    // The selection's outline is shown again over the visible part of the view.
    if (TTessikView* view = GetImageView()) {
        Rect16 visible = view->ViewToPortRect(view->CalcExtent());
        selection->DrawOutline(visible, view->GetZoom());
    }
    Rect16 bounds;
    // The bounds must be fetched before `DisposeShape`, which empties the free-hand outline they
    // are computed from.
    GetShapeBounds(bounds);
    selection->UpdateBounds(bounds);
    DisposeShape();
}

// The empty defaults let `DoIt` call every step without knowing the kind of shape; a subclass
// overrides just the steps it needs.
void TSelectionTracker::ClipShape(const Rect16&) {}
void TSelectionTracker::MakeShape() {}
void TSelectionTracker::PaintShape(TTiledImagePort&) {}

void TSelectionTracker::GetShapeBounds(Rect16& bounds) {
    bounds = Rect16{};
}

void TSelectionTracker::DisposeShape() {}

// TRectSelectionTracker Definition

TRectSelectionTracker::TRectSelectionTracker(int32_t number, TPlugInImageDocument* document, Point32 start)
    : TSelectionTracker(number, document, start) {}

void TRectSelectionTracker::MakeShape() {
    const Point32 start = GetStartPoint(), current = GetCurrent();
    Rect32 rectangle{start.v, start.h, current.v, current.h};
    // A drag may go in any direction, so the edges are put in order first: from v 50, h 80 to v
    // 20, h 10 gives top 20, left 10, bottom 50, right 80.
    rectangle.Normalize();
    // Both corner pixels belong to the rectangle.
    const Point32 topLeft = ToImage({rectangle.top, rectangle.left});
    // One is added in view coordinates, before the conversion, so the example above converts 51
    // and 81.
    const Point32 bottomRight = ToImage({rectangle.bottom + 1, rectangle.right + 1});
    // Image coordinates are 32 bits wide but the rectangle holds 16, so larger values are limited
    // instead of wrapping.
    fRectangle = Rect16{ClampToShort(topLeft.v), ClampToShort(topLeft.h), ClampToShort(bottomRight.v),
                        ClampToShort(bottomRight.h)};
}

void TRectSelectionTracker::PaintShape(TTiledImagePort& port) {
    port.PaintRect(fRectangle);
}

void TRectSelectionTracker::GetShapeBounds(Rect16& bounds) {
    bounds = fRectangle;
}

// TFreeHandSelectionTracker Definition

TFreeHandSelectionTracker::TFreeHandSelectionTracker(int32_t number, TPlugInImageDocument* document,
                                                     Point32 start)
    : TSelectionTracker(number, document, start) {}

TFreeHandSelectionTracker::~TFreeHandSelectionTracker() = default;

Point32 TFreeHandSelectionTracker::GetRecordedPoint(int32_t index) const {
    Point32 point;
    // Elements are stored as raw bytes and copied out whole. An index for which the array returns
    // null leaves `point` as it was constructed.
    if (const uint8_t* element = fPoints.Get(index)) std::memcpy(&point, element, sizeof point);
    return point;
}

KCommand* TFreeHandSelectionTracker::TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                                                bool moved) {
    // The inherited step runs first and its answer is returned unchanged; the recording only
    // observes the points.
    KCommand* answer = TSelectionTracker::TrackMouse(phase, anchor, previous, current, moved);
    if (phase == kTrackBegin) {
        fLastPoint = ToImage(previous).ToPoint16();
        fOutline.MoveTo(fLastPoint.h, fLastPoint.v);
        // Inserting at count + 1 appends, as positions start at 1. The point is stored in view
        // coordinates and converted again in `ClipShape`.
        fPoints.InsertAt(fPoints.Count() + 1, &previous);
    } else if (moved) {
        const Point16 point = ToImage(current).ToPoint16();
        // Points are compared after conversion, so several view points that fall on the same image
        // pixel add only one vertex.
        if (point != fLastPoint) {
            fLastPoint = point;
            fOutline.LineTo(point.h, point.v);
            fPoints.InsertAt(fPoints.Count() + 1, &current);
        }
    }
    return answer;
}

void TFreeHandSelectionTracker::TrackFeedback(int32_t phase, Point32, Point32 previous, Point32 current, bool changed,
                                              bool show) {
    // Nothing is drawn at the begin phase, when the feedback is to be hidden, or for a segment
    // without length.
    if (!changed || phase == kTrackBegin || !show || previous == current) return;
    TTessikView* view = GetImageView();
    KPort* port = view ? view->GetPort() : nullptr;
    if (!port) return;
    const Point16 from = view->ViewToPortPoint(previous), to = view->ViewToPortPoint(current);
    port->DrawLine(from.h, from.v, to.h, to.v);
    port->DrawLine(to.h, to.v, to.h, to.v);
}

// The four flags start true and each point can only clear them; one that survives means the whole
// path lies beyond that edge. With bottom at 100, points at v 100 and 130 leave `below` true,
// while one more at v 99 clears it.
void TFreeHandSelectionTracker::ClipShape(const Rect16& rectangle) {
    // The outline keeps every recorded point: the fill takes only the pixels inside the image
    // itself, and cutting the outline at the rectangle would move its edges. An outline wholly
    // beyond one edge of the rectangle covers none of it and is left empty.
    bool above = true, leftOf = true, below = true, rightOf = true;
    // Discards the outline built during tracking, so the points are not added to it a second time.
    fOutline.InitWithCapacity(fPoints.Count());
    for (int32_t i = 1; i <= fPoints.Count(); ++i) {
        const Point32 point = ToImage(GetRecordedPoint(i));
        above = above && point.v < rectangle.top;
        leftOf = leftOf && point.h < rectangle.left;
        below = below && point.v >= rectangle.bottom;
        rightOf = rightOf && point.h >= rectangle.right;
        if (i == 1) fOutline.MoveTo(point.h, point.v);
        else fOutline.LineTo(point.h, point.v);
    }
    // With no recorded points all four flags are still true, so the outline ends up empty in that
    // case too.
    if (above || leftOf || below || rightOf) fOutline.InitWithCapacity(0);
    // Kept for `GetShapeBounds`, because the outline itself may extend past the rectangle.
    fClipRect = rectangle;
}

void TFreeHandSelectionTracker::MakeShape() {
    TPaletteImage* image = fDocument ? fDocument->GetImage() : nullptr;
    // The rectangle lists top, left, bottom, right, hence height before width. Without an image it
    // is empty, and so are the bounds cut to it.
    const Rect16 imageRect = image ? Rect16{0, 0, ClampToShort(image->GetHeight()), ClampToShort(image->GetWidth())}
                                   : Rect16{};
    ClipShape(imageRect);
}

void TFreeHandSelectionTracker::PaintShape(TTiledImagePort& port) {
    port.FramePolygon(fOutline);
}

void TFreeHandSelectionTracker::GetShapeBounds(Rect16& bounds) {
    // An outline without points is answered directly with the empty rectangle instead of asking it
    // for bounds.
    bounds = fOutline.CountPoints() > 0 ? fOutline.GetBounds().Intersect(fClipRect) : Rect16{};
}

void TFreeHandSelectionTracker::DisposeShape() {
    fPoints.RemoveAll();
    fOutline.Free();
}

// TImageScrollTracker Definition

TImageScrollTracker::TImageScrollTracker(int32_t number, TPlugInImageDocument* document, KView* view,
                                         KView* scroller, Point32 start)
    : KAutoScrollTracker(number, document, view, scroller, start) {}

KCommand* TImageScrollTracker::TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                                          bool moved) {
    // The same yield as in the selection trackers, repeated here because this class does not
    // derive from them.
    CoYield(kTrackerYieldTicks);
    return KAutoScrollTracker::TrackMouse(phase, anchor, previous, current, moved);
}
