// framework/KRegion.cpp - the rectangle-list region.
#include "framework/KRegion.h"

#include "framework/KPort.h"

namespace {

// Keeps an area as a list of rectangles, numbered from 1, and edits it by cutting them up.
// SubtractRect16 splits one rectangle around another, and SubtractRect replaces each list entry by
// the pieces. AddRect subtracts the new rectangle before appending it, so it overlaps nothing
// already listed. The region-wide versions repeat these steps over a copy of the other region.
bool IsEmptyRect(const Rect16& r) {
    return r.bottom <= r.top || r.right <= r.left;
}

} // namespace

int SubtractRect16(const Rect16& a, const Rect16& b, Rect16 pieces[4]) {
    const Rect16 common = a.Intersect(b);
    if (common == a) return 0;
    if (IsEmptyRect(common)) {
        pieces[0] = a;
        return 1;
    }
    // The side pieces only span b's height inside a.
    const Rect16 middle{b.top, a.left, b.bottom, a.right};
    // For a = {0, 0, 10, 10} and b = {3, 3, 6, 6} the pieces are {0, 0, 3, 10}, {6, 0, 10, 10},
    // {3, 0, 6, 3} and {3, 6, 6, 10}. Where b reaches past an edge of a, the candidate on that
    // side comes out empty or inverted and is dropped below.
    const Rect16 candidates[4] = {
        {a.top, a.left, b.top, a.right},
        {b.bottom, a.left, a.bottom, a.right},
        Rect16{a.top, a.left, a.bottom, b.left}.Intersect(middle),
        Rect16{a.top, b.right, a.bottom, a.right}.Intersect(middle),
    };
    int count = 0;
    for (const Rect16& piece : candidates)
        if (!IsEmptyRect(piece)) pieces[count++] = piece;
    return count;
}

// KRegion Definition

KRegion::KRegion() = default;

KRegion::KRegion(const KRegion& other) {
    fRects.Assign(other.fRects);
}

KRegion::~KRegion() = default;

void KRegion::MakeEmpty() {
    fRects.RemoveAll();
}

void KRegion::RemoveEmptyRects() {
    // Walks backwards so that a deletion does not shift the entries still to be checked.
    for (int32_t i = fRects.Count(); i >= 1; --i)
        if (IsEmptyRect(*RectAt(i))) fRects.DeleteAt(i);
}

void KRegion::ClipToRect(const Rect16& clip) {
    for (int32_t i = 1; i <= fRects.Count(); ++i) {
        Rect16* r = RectAt(i);
        *r = r->Intersect(clip);
    }
    RemoveEmptyRects();
}

void KRegion::FrameRects(KPort& port) const {
    for (int32_t i = 1; i <= fRects.Count(); ++i) port.FrameRect(*RectAt(i));
}

void KRegion::PaintRects(KPort& port) const {
    for (int32_t i = 1; i <= fRects.Count(); ++i) port.PaintRect(*RectAt(i));
}

void KRegion::InvertRects(KPort& port) const {
    for (int32_t i = 1; i <= fRects.Count(); ++i) port.InvertRect(*RectAt(i));
}

void KRegion::GetBounds(Rect16& bounds) const {
    // A region without rectangles answers this zero rectangle.
    bounds = {};
    for (int32_t i = 1; i <= fRects.Count(); ++i) bounds = bounds.Union(*RectAt(i));
}

bool KRegion::ContainsPoint(Point16 point) const {
    for (int32_t i = 1; i <= fRects.Count(); ++i)
        if (RectAt(i)->ContainsPoint(point)) return true;
    return false;
}

void KRegion::Inset(int16_t h, int16_t v) {
    for (int32_t i = 1; i <= fRects.Count(); ++i) RectAt(i)->Inset({h, v});
}

// Positive amounts move the edges inwards, for each rectangle and not for the outline of the
// region: neighbours that share an edge at 10 end up at 9 and 11 with amounts of 1. Rectangles
// that become empty stay listed until RemoveEmptyRects.
void KRegion::InsetEdges(int16_t leftAmount, int16_t topAmount, int16_t rightAmount, int16_t bottomAmount) {
    for (int32_t i = 1; i <= fRects.Count(); ++i) {
        Rect16* r = RectAt(i);
        r->left = static_cast<int16_t>(r->left + leftAmount);
        r->top = static_cast<int16_t>(r->top + topAmount);
        r->right = static_cast<int16_t>(r->right - rightAmount);
        r->bottom = static_cast<int16_t>(r->bottom - bottomAmount);
    }
}

void KRegion::Assign(const KRegion& other) {
    if (&other != this) fRects.Assign(other.fRects);
}

void KRegion::AddRect(const Rect16& rect) {
    if (IsEmptyRect(rect)) return;
    // Without this step InvertRects would invert a shared area twice.
    SubtractRect(rect);
    fRects.InsertAt(fRects.Count() + 1, &rect);
}

void KRegion::AddRegion(const KRegion& other) {
    const KRegion copy(other); // adding a region to itself walks a list that changes
    for (int32_t i = 1; i <= copy.fRects.Count(); ++i) AddRect(*copy.RectAt(i));
}

void KRegion::SubtractRect(const Rect16& rect) {
    // Each rectangle is replaced in place by its pieces; the walk steps over the pieces.
    for (int32_t i = 1; i <= fRects.Count();) {
        Rect16 pieces[4];
        const int count = SubtractRect16(*RectAt(i), rect, pieces);
        fRects.DeleteAt(i);
        for (int k = 0; k < count; ++k) fRects.InsertAt(i + k, &pieces[k]);
        // With no pieces the index stays, because the next rectangle has moved into this place.
        i += count;
    }
}

void KRegion::SubtractRegion(const KRegion& other) {
    const KRegion copy(other); // subtracting a region from itself empties the list it walks
    for (int32_t i = 1; i <= copy.fRects.Count(); ++i) SubtractRect(*copy.RectAt(i));
}

void KRegion::GetTopLeft(Point16& point) const {
    Rect16 bounds;
    GetBounds(bounds);
    // Points are horizontal first, unlike rectangles.
    point = {bounds.left, bounds.top};
}

void KRegion::GetBottomRight(Point16& point) const {
    Rect16 bounds;
    GetBounds(bounds);
    point = {bounds.right, bounds.bottom};
}

Rect16 KRegion::GetRect(int32_t index) const {
    const Rect16* r = RectAt(index);
    // A null from RectAt becomes a zero rectangle.
    return r ? *r : Rect16{};
}
