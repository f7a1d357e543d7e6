// shapes2d/TShape2D.cpp - shape tree nodes and groups.
#include "shapes2d/TShape2D.h"

#include "draw2d/TDrawingSink.h"
#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "framework/KMenu.h"
#include "framework/KMenuDef.h"
#include "framework/KPlatform.h"
#include "framework/KView.h"
#include "shapes2d/TControlPoint.h"
#include "shapes2d/TPathShape.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Background cooperative threads may run this long before each child a group draws.
constexpr int32_t kDrawYieldTicks = 15;

// Null until SetShapeStyleSelector installs a function. While it is null, SelectShapeStyle gives
// the default stroke whatever selector number the options carry.
ShapeStyleSelector gStyleSelector = nullptr;

/// The default style of drawing with options: a stroke of width 0.
TDrawStyle DefaultOptionsStyle() {
    TDrawStyle style;
    style.hasStroke = 1;
    style.width = 0;
    return style;
}

/// (x, y) with the link value through the mapper; unchanged without one.
Vector2 MapCorner(float x, float y, float link, TPointMapper* mapper) {
    TControlPoint point;
    point.x = x;
    point.y = y;
    point.link = link;
    point.mapper = mapper;
    point.ApplyMapper();
    return {point.mappedX, point.mappedY};
}

} // namespace

ShapeStyleSelector SetShapeStyleSelector(ShapeStyleSelector selector) {
    // Read before the overwrite, so that the caller gets the old function and can put it back
    // later.
    const ShapeStyleSelector previous = gStyleSelector;
    gStyleSelector = selector;
    return previous;
}

void SelectShapeStyle(const TShapeDrawOptions& options, const TDrawStyle& pathStyle, TDrawStyle& style) {
    // Both conditions count: selector 3 with no function installed ends in the default style, just
    // as selector 0 does, and the path's own style is then ignored.
    if (options.styleSelector != 0 && gStyleSelector) {
        // Filled in before the call, so the fields the installed function leaves alone keep the
        // path's own values.
        style = pathStyle;
        gStyleSelector(options.styleSelector, pathStyle, style);
        return;
    }
    style = DefaultOptionsStyle();
}

// The empty bounds need no special case for coordinates within -32767..32767: adding (3, 4) to
// them gives x from 3 to 3 and y from 4 to 4, because any such value beats the start values.
void TShapeBounds::AddPoint(float x, float y) {
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
}

void TShapeBounds::AddBounds(const TShapeBounds& other) {
    // Without this test the two AddPoint calls would feed in 32767 and -32767 and blow the result
    // up to the full range.
    if (other.IsEmpty()) return;
    AddPoint(other.minX, other.minY);
    AddPoint(other.maxX, other.maxY);
}

float TShapeBounds::LargerSide() const {
    // Bounds 10 wide and 40 high give 40. Empty bounds give -32767 - 32767 = -65534, which
    // HitTest's search for the smallest child ranks before any real size.
    return std::max(maxX - minX, maxY - minY);
}

void TShapeHitRequest::Set(TDrawingSink& sink, int16_t h, int16_t v, TPointMapper* newMapper) {
    device = {h, v};
    sink.DevicePointToUser(user, h, v);
    // The copy stands when there is no mapper; with one it is replaced by the result of Unmap
    // below.
    unmapped = user;
    mapper = newMapper;
    if (mapper) {
        const float source[3] = {user.x, user.y, 0};
        float result[2] = {0, 0};
        mapper->Unmap(source, result, 0);
        unmapped = {result[0], result[1]};
    }
}

// TShape2D ===================================================================================

void TShape2D::InvalidateBounds() {
    fBoundsValid = 0;
    // The walk upwards stops at the first parent already marked invalid. This works because a
    // group's ComputeBounds asks the children it depends on for GetBounds, which makes them valid:
    // a valid group therefore does not rest on an invalid child.
    if (fParent && fParent->fBoundsValid) fParent->InvalidateBounds();
}

void TShape2D::SetTransform(const TDrawTransform& transform) {
    fTransform.CopyFrom(transform);
    InvalidateBounds();
}

bool TShape2D::HasGlyphs() {
    return false;
}

bool TShape2D::ResizeTexts(float) {
    return false;
}

TShape2D* TShape2D::RebuildAtSize(float) {
    // Null tells the ResizeTexts of the enclosing group to keep the present child.
    return nullptr;
}

const TShapeBounds& TShape2D::GetBounds() {
    if (!fBoundsValid) {
        // The flag is set after the computation, so a failure that leaves ComputeBounds keeps the
        // cache marked invalid. The reference returned is to the member itself: its values change
        // at the next recomputation, so copy them if they must outlive a change of the shape.
        ComputeBounds();
        fBoundsValid = 1;
    }
    return fBounds;
}

int32_t TShape2D::CountPaths() {
    int32_t count = 0;
    // The lambda captures nothing, as it must to convert to a plain function pointer; the counter
    // travels through the data pointer instead.
    ForEachPath([](TPathShape*, void* data) { ++*static_cast<int32_t*>(data); }, &count);
    return count;
}

TPathShape* TShape2D::GetNthPath(int32_t n) {
    struct Search {
        int32_t left;
        TPathShape* found = nullptr;
    } search{n};
    ForEachPath(
        [](TPathShape* path, void* data) {
            auto& s = *static_cast<Search*>(data);
            // Counts down to the wanted path: for n = 2 the first path leaves 1 and the second
            // leaves 0 and is kept. Later paths make the counter negative and cannot match again,
            // and an n of 0 or less is negative from the first path on, so the result stays null.
            // The walk does not stop early.
            if (--s.left == 0) s.found = path;
        },
        &search);
    return search.found;
}

// TShapeGroup: copies and comparison ==========================================================

TShapeGroup::~TShapeGroup() {
    // This ends in InvalidateBounds, which looks at the parent, so a group that still has a parent
    // must be deleted while that parent exists. RemoveAllChildren of the parent meets this, since
    // it deletes the children while the parent is still alive.
    RemoveAllChildren(Delete::Yes);
}

TShape2D* TShapeGroup::Clone() const {
    // Held until the copy is complete, so that a failure halfway frees the new group together with
    // the children it already owns.
    auto copy = std::make_unique<TShapeGroup>();
    CopyGroupTo(*copy, false, false);
    return copy.release();
}

TShape2D* TShapeGroup::CloneAsCubic(bool convertLines) const {
    auto copy = std::make_unique<TShapeGroup>();
    CopyGroupTo(*copy, true, convertLines);
    return copy.release();
}

// Shared by Clone and CloneAsCubic; convertLines matters only with cubic. The group's stored
// transform is not copied: AddChild composes the transform of the new group with that of each
// cloned child.
void TShapeGroup::CopyGroupTo(TShapeGroup& copy, bool cubic, bool convertLines) const {
    // The link first: the children take the copy's link as they are added.
    copy.fMapper = fMapper;
    copy.fLinkValue = fLinkValue;
    for (int32_t i = 1; i <= fChildren.Count(); ++i) {
        // Held until the group owns it, so that a failure on the way frees it.
        std::unique_ptr<TShape2D> child(cubic ? GetChild(i)->CloneAsCubic(convertLines) : GetChild(i)->Clone());
        copy.AddChild(child.get());
        child.release();
    }
    copy.fSelected = fSelected;
    copy.fFillMode = fFillMode;
}

// Appends behind whatever children the target has and, unlike CopyGroupTo, leaves its link, fill
// mode and selected flag alone; the clones take the target's transform and link through AddChild.
// The target must not be this group, because the loop reads the count afresh and would chase its
// own additions without end.
void TShapeGroup::CloneChildrenInto(TShapeGroup& copy) const {
    for (int32_t i = 1; i <= fChildren.Count(); ++i) {
        std::unique_ptr<TShape2D> child(GetChild(i)->Clone());
        copy.AddChild(child.get());
        child.release();
    }
}

// Walks both child lists in step, so the same children in another order do not match. Fill mode,
// link value and selection play no part; a caller that cares for more adds its own test, as
// IsSameStructure does for the mapper.
template <class Compare>
bool TShapeGroup::CompareChildren(const TShape2D* other, Compare compare) const {
    if (!other || other->GetKind() != GetKind()) return false;
    const auto* group = dynamic_cast<const TShapeGroup*>(other);
    if (!group || group->CountChildren() != CountChildren()) return false;
    for (int32_t i = 1; i <= CountChildren(); ++i)
        if (!compare(*GetChild(i), group->GetChild(i))) return false;
    return true;
}

bool TShapeGroup::IsEqual(const TShape2D* other) const {
    return CompareChildren(other, [](const TShape2D& a, const TShape2D* b) { return a.IsEqual(b); });
}

bool TShapeGroup::IsSameStructure(const TShape2D* other) const {
    if (!CompareChildren(other, [](const TShape2D& a, const TShape2D* b) { return a.IsSameStructure(b); }))
        return false;
    // The cast needs no check here, since CompareChildren has already found the other shape to be
    // a group. Two different mappers still match; only having one against having none makes a
    // difference.
    return (fMapper == nullptr) == (static_cast<const TShapeGroup*>(other)->fMapper == nullptr);
}

void TShapeGroup::AssignTo(TShape2D& other) const {
    auto* group = dynamic_cast<TShapeGroup*>(&other);
    if (!group) return;
    // With 5 children here and 3 there, the first 3 are assigned and the target keeps its count.
    // The target's mapper and selected flag also stay as they are.
    const int32_t count = std::min(CountChildren(), group->CountChildren());
    for (int32_t i = 1; i <= count; ++i) GetChild(i)->AssignTo(*group->GetChild(i));
    group->fFillMode = fFillMode;
    group->fLinkValue = fLinkValue;
    group->InvalidateBounds();
}

// TShapeGroup: drawing and hit testing ========================================================

void TShapeGroup::Draw(TDrawingSink& sink) {
    // An empty group leaves no BeginGroup and EndGroup pair in the sink.
    if (fChildren.Count() == 0) return;
    sink.BeginGroup(fFillMode);
    for (int32_t i = 1; i <= fChildren.Count(); ++i) GetChild(i)->Draw(sink);
    sink.EndGroup();
}

void TShapeGroup::DrawMapped(TDrawingSink& sink) {
    if (fChildren.Count() == 0) return;
    sink.BeginGroup(fFillMode);
    for (int32_t i = 1; i <= fChildren.Count(); ++i) {
        // Other cooperative threads run here while the group is still open in the sink. The wait
        // is per child, so 10 children may yield up to 150 ticks, and nested groups add their own.
        CoYieldBackground(kDrawYieldTicks);
        GetChild(i)->DrawMapped(sink);
    }
    sink.EndGroup();
}

void TShapeGroup::DrawWithOptions(TDrawingSink& sink, const TShapeDrawOptions& options) {
    if (fChildren.Count() == 0) return;
    sink.BeginGroup(fFillMode);
    for (int32_t i = 1; i <= fChildren.Count(); ++i) {
        CoYieldBackground(kDrawYieldTicks);
        GetChild(i)->DrawWithOptions(sink, options);
    }
    sink.EndGroup();
}

void TShapeGroup::DrawSelection(TDrawingSink& sink, bool boundsBox, TPointMapper* mapper) {
    if (!boundsBox) {
        // Without the box the call goes down to the leaves, and the group's own flag is not
        // consulted. With the box it stays at this group and does not look for selected groups
        // further down.
        for (int32_t i = 1; i <= fChildren.Count(); ++i) GetChild(i)->DrawSelection(sink, false, mapper);
    } else if (fSelected) {
        DrawBoundsBox(sink, mapper);
    }
}

void TShapeGroup::DrawBoundsBox(TDrawingSink& sink, TPointMapper* mapper) {
    // The mapper passed in goes before the group's own here; HitTest chooses the other way round.
    if (!mapper) mapper = fMapper;
    const TShapeBounds& b = GetBounds();
    // Clockwise from the top left, as y points up. Neighbours in the array must be neighbours on
    // the box, because the loop below joins each corner to the next and the last to the first
    // through (i + 1) % 4.
    const Vector2 corners[4] = {MapCorner(b.minX, b.maxY, fLinkValue, mapper),
                                MapCorner(b.maxX, b.maxY, fLinkValue, mapper),
                                MapCorner(b.maxX, b.minY, fLinkValue, mapper),
                                MapCorner(b.minX, b.minY, fLinkValue, mapper)};
    for (int i = 0; i < 4; ++i) sink.DrawFeedbackLine(corners[i], corners[(i + 1) % 4]);
    for (const Vector2& corner : corners) sink.DrawHandle(corner, kDrawFilledSquare);
}

// With choose the group looks among its direct children; without it the group itself is the thing
// hit. The outputs are cleared first, so a miss leaves a null shape and zeros. The request is
// handed on unchanged: the mapper picked here serves the corner test alone.
bool TShapeGroup::HitTest(TDrawingSink& sink, const TShapeHitRequest& request, bool choose, uint32_t flags,
                          TShape2D*& shape, int16_t& part, intptr_t& detail1, intptr_t& detail2, KView* view) {
    shape = nullptr;
    part = 0;
    detail1 = detail2 = 0;
    TPointMapper* mapper = fMapper ? fMapper : request.mapper;

    if (choose) {
        // The view is tested first, so without one there is no wait for a long press and the
        // search by size runs at once.
        if (view && WaitForLongPress()) {
            KMenuDef menu(-1);
            for (int32_t i = 1; i <= fChildren.Count(); ++i)
                menu.AppendItem(TString31(std::to_string(i).c_str()), i, GetChild(i)->IsSelected(), true);
            // The items carry the child indices 1 to count, so the answer serves directly as an
            // index; anything outside that range means nothing was chosen.
            const int32_t chosen = PopUpMenuFromDef(menu, view->GetWindow(), request.device);
            if (chosen < 1 || chosen > fChildren.Count()) {
                Failure(0, kSilentFailureMessage);
                return false; // no failure frame
            }
            shape = GetChild(chosen);
            part = kShapePartWhole;
            return true;
        }
        // The smallest of the children hit wins; the first of equals stays.
        float threshold = 32767;
        for (int32_t i = 1; i <= fChildren.Count(); ++i) {
            TShape2D* child = GetChild(i);
            TShape2D* hit = nullptr;
            int16_t hitPart = 0;
            intptr_t hit1 = 0, hit2 = 0;
            // Asked with choose off, so a nested group answers for itself as a whole. The answers
            // go into locals, because a child that is hit but larger must not disturb the best one
            // found so far.
            if (!child->HitTest(sink, request, false, flags, hit, hitPart, hit1, hit2, view)) continue;
            const float side = child->GetBounds().LargerSide();
            // Strictly smaller: of hit children with sides 40, 25 and 25 the second wins. A child
            // whose larger side is 32767 or more is not picked.
            if (side < threshold) {
                threshold = side;
                shape = hit;
                part = hitPart;
                detail1 = hit1;
                detail2 = hit2;
            }
        }
        return shape != nullptr;
    }

    const TShapeBounds& bounds = GetBounds();
    // Tested before the corners, so a point inside the bounds but close to a corner gives the
    // whole group when both flags are set. The comparison uses the user point, not the unmapped
    // one.
    if ((flags & kShapePartWhole) && bounds.Contains(request.user)) {
        shape = this;
        part = kShapePartWhole;
        return true;
    }
    if ((flags & kShapePartBoundsCorner) && mapper) {
        struct Corner {
            float x, y;
            int32_t d1, d2;
        };
        const Corner corners[4] = {{bounds.minX, bounds.minY, 0, 0},
                                   {bounds.maxX, bounds.minY, 1, 0},
                                   {bounds.maxX, bounds.maxY, 1, 1},
                                   {bounds.minX, bounds.maxY, 0, 1}};
        for (const Corner& corner : corners) {
            int16_t h = 0, v = 0;
            // The corner is mapped and taken to device pixels, so the tolerance does not depend on
            // the scale: a corner at pixel 100 is hit from 98 to 102 on each axis.
            sink.UserPointToDevice(h, v, MapCorner(corner.x, corner.y, fLinkValue, mapper));
            if (std::abs(h - request.device.h) <= 2 && std::abs(v - request.device.v) <= 2) {
                shape = this;
                part = kShapePartBoundsCorner;
                detail1 = corner.d1;
                detail2 = corner.d2;
                return true;
            }
        }
    }
    return false;
}

// TShapeGroup: selection =====================================================================

namespace {

/// The filter handed to the children: count-all once the group is selected.
TShapeSelectFilter ChildFilter(const TShapeSelectFilter& filter, bool selected) {
    TShapeSelectFilter copy = filter;
    // Whatever lies below a selected group counts as selected, even if its own flag is clear.
    if (selected) copy.countAll = 1;
    return copy;
}

} // namespace

void TShapeGroup::ClickSelect(int16_t, void*, void*, const TShapeSelectFilter& filter) {
    fSelected = filter.compoundOnly ? uint8_t(!fSelected) : uint8_t(1);
}

void TShapeGroup::SetSelected(bool value, bool descend, TShape2D* except) {
    if (descend) {
        // Goes one level down: the direct children get the call with descend off and set their own
        // flags, while this group's flag stays. The exception is passed along because a child
        // compares itself with it.
        for (int32_t i = 1; i <= fChildren.Count(); ++i) GetChild(i)->SetSelected(value, false, except);
    } else if (except != this) {
        fSelected = value ? 1 : 0;
    }
}

int32_t TShapeGroup::CountSelected(bool inside, const TShapeSelectFilter& filter) {
    // Here the group counts as one unit. Asked from inside, a selected plain group holding two
    // plain groups gives 2, since ChildFilter sets countAll for them; asked from outside without
    // descend it gives 1.
    if (!inside && !filter.descend)
        return (fSelected || filter.countAll) && (!filter.compoundOnly || fFillMode.type == kDrawCompoundPath) ? 1 : 0;
    const TShapeSelectFilter childFilter = ChildFilter(filter, fSelected != 0);
    int32_t count = 0;
    // The children are asked with inside off, but the filter keeps its descend byte, so with
    // descend nested groups pass the question on down to the leaves.
    for (int32_t i = 1; i <= fChildren.Count(); ++i) count += GetChild(i)->CountSelected(false, childFilter);
    return count;
}

void TShapeGroup::CollectSelected(bool inside, const TShapeSelectFilter& filter, TPointerList& list) {
    // The same choices as in CountSelected, so that for groups the number of entries agrees with
    // the count; change both together.
    if (inside || filter.descend) {
        const TShapeSelectFilter childFilter = ChildFilter(filter, fSelected != 0);
        for (int32_t i = 1; i <= fChildren.Count(); ++i) GetChild(i)->CollectSelected(false, childFilter, list);
    } else if ((fSelected || filter.countAll) && (!filter.compoundOnly || fFillMode.type == kDrawCompoundPath)) {
        list.Append(this);
    }
}

void TShapeGroup::CollectCubicCopies(TPointerList& list) {
    // The paths of a compound or clip group take their meaning from the group, so it is copied
    // whole rather than child by child.
    if (fFillMode.type != kDrawPlainGroup) {
        std::unique_ptr<TShape2D> copy(CloneAsCubic(false));
        list.Append(copy.get());
        // Released after the append has succeeded; a failure in Append still frees the copy.
        copy.release();
        return;
    }
    for (int32_t i = 1; i <= fChildren.Count(); ++i) GetChild(i)->CollectCubicCopies(list);
}

void TShapeGroup::MoveSelected(Vector2 offset, bool descend, bool all) {
    if (descend || fSelected || all) {
        // A selected group moves with its entire content, so its children are told to move
        // whatever their own flags say. With descend alone, the direct children decide by their
        // own selection.
        const bool childAll = fSelected || all;
        for (int32_t i = 1; i <= fChildren.Count(); ++i) GetChild(i)->MoveSelected(offset, false, childAll);
    }
    InvalidateBounds();
}

// TShapeGroup: passed to the children =========================================================

void TShapeGroup::ForEachPath(ShapePathFunction function, void* data) {
    for (int32_t i = 1; i <= fChildren.Count(); ++i) GetChild(i)->ForEachPath(function, data);
}

void TShapeGroup::ForEachOuterPath(ShapePathFunction function, void* data) {
    // The minimum covers a clip group without children, where the count is 0 and there is no first
    // child to visit.
    const int32_t count = fFillMode.type == kDrawClipGroup ? std::min(fChildren.Count(), 1) : fChildren.Count();
    for (int32_t i = 1; i <= count; ++i) GetChild(i)->ForEachOuterPath(function, data);
}

void TShapeGroup::ForEachPoint(ShapePointFunction function, void* data) {
    for (int32_t i = 1; i <= fChildren.Count(); ++i) GetChild(i)->ForEachPoint(function, data);
}

void TShapeGroup::SetLink(TPointMapper* mapper, float value) {
    // Kept as well as passed on, because Adopt and ReplaceChild give these values to children that
    // join later.
    fMapper = mapper;
    fLinkValue = value;
    for (int32_t i = 1; i <= fChildren.Count(); ++i) GetChild(i)->SetLink(mapper, value);
}

void TShapeGroup::GetStyle(TDrawStyle& style) const {
    if (fChildren.Count() > 0) {
        GetChild(1)->GetStyle(style);
        return;
    }
    style = TDrawStyle();
    style.hasStroke = 1;
}

void TShapeGroup::SetStyle(const TDrawStyle& style) {
    for (int32_t i = 1; i <= fChildren.Count(); ++i) GetChild(i)->SetStyle(style);
}

int32_t TShapeGroup::CountSegments() const {
    int32_t count = 0;
    for (int32_t i = 1; i <= fChildren.Count(); ++i) count += GetChild(i)->CountSegments();
    return count;
}

void TShapeGroup::OffsetOutline(float distance) {
    for (int32_t i = 1; i <= fChildren.Count(); ++i) GetChild(i)->OffsetOutline(distance);
    // The group's own cache is cleared here as well, since the union it holds depends on the
    // children's new outlines.
    InvalidateBounds();
}

void TShapeGroup::GetCurveBounds(TShapeBounds& bounds) {
    // Cleared first, so the caller's old contents do not matter. Nothing is cached, and a clip
    // group includes its clipped children too, which ComputeBounds leaves out.
    bounds = TShapeBounds{};
    for (int32_t i = 1; i <= fChildren.Count(); ++i) {
        TShapeBounds child;
        GetChild(i)->GetCurveBounds(child);
        bounds.AddBounds(child);
    }
}

void TShapeGroup::ApplyTransform(const TDrawTransform& transform, bool flag) {
    for (int32_t i = 1; i <= fChildren.Count(); ++i) GetChild(i)->ApplyTransform(transform, flag);
    InvalidateBounds();
}

void TShapeGroup::SetOrientation(uint8_t direction, bool reverseNow) {
    for (int32_t i = 1; i <= fChildren.Count(); ++i) GetChild(i)->SetOrientation(direction, reverseNow);
    // The children have just been given one common direction. In a compound path nested outlines
    // need alternating ones, so this second pass must come after the loop, or the loop would undo
    // it.
    if (fFillMode.type == kDrawCompoundPath) {
        TPointerList used;
        OrientNested(nullptr, fChildren, direction == 0, reverseNow, used);
    }
}

void TShapeGroup::SplitAtInflections() {
    for (int32_t i = 1; i <= fChildren.Count(); ++i) GetChild(i)->SplitAtInflections();
}

void TShapeGroup::RemoveTinySegments(float fraction) {
    for (int32_t i = 1; i <= fChildren.Count(); ++i) GetChild(i)->RemoveTinySegments(fraction);
}

bool TShapeGroup::HasGlyphs() {
    for (int32_t i = 1; i <= fChildren.Count(); ++i)
        if (GetChild(i)->HasGlyphs()) return true;
    return false;
}

bool TShapeGroup::ResizeTexts(float value) {
    // Rebuilt texts go to the end: the children present at the start are visited by identity.
    std::vector<TShape2D*> present;
    for (int32_t i = 1; i <= fChildren.Count(); ++i) present.push_back(GetChild(i));
    bool changed = false;
    for (TShape2D* child : present) {
        if (child->GetKind() != kShapeText) {
            // The call stands on the left of the || on purpose of order: the other way round, one
            // changed child would keep the later ones from being asked.
            changed = child->ResizeTexts(value) || changed;
            continue;
        }
        std::unique_ptr<TShape2D> rebuilt(child->RebuildAtSize(value));
        if (!rebuilt) continue;
        // The child leaves the list before the unique pointer takes it, so the group does not hold
        // a pointer to a deleted shape. Without a rebuilt shape this point is not reached and the
        // old text keeps its place.
        RemoveChild(child);
        std::unique_ptr<TShape2D> old(child);
        AddChild(rebuilt.get());
        rebuilt.release();
        changed = true;
    }
    return changed;
}

void TShapeGroup::ComputeBounds() {
    fBounds = TShapeBounds{};
    if (fFillMode.type == kDrawClipGroup) {
        // The first child clips the others, so nothing shows beyond it, however far the rest
        // extends.
        if (fChildren.Count() > 0) fBounds = GetChild(1)->GetBounds();
        return;
    }
    for (int32_t i = 1; i <= fChildren.Count(); ++i) fBounds.AddBounds(GetChild(i)->GetBounds());
}

// TShapeGroup: children ======================================================================

void TShapeGroup::Adopt(TShape2D* child, int32_t position, Compose compose) {
    if (compose == Compose::Yes) child->SetTransform(ComposeTransforms(fTransform, child->GetTransform()));
    fChildren.InsertAt(position, child);
    child->SetParent(this);
    child->SetLink(fMapper, fLinkValue);
    InvalidateBounds();
}

void TShapeGroup::AddChild(TShape2D* child) {
    AddChild(child, Compose::Yes);
}

void TShapeGroup::AddChild(TShape2D* child, Compose compose) {
    Adopt(child, fChildren.Count() + 1, compose);
}

void TShapeGroup::InsertFirst(TShape2D* child) {
    Adopt(child, 1, Compose::Yes);
}

void TShapeGroup::InsertAfter(int32_t index, TShape2D* child) {
    // Out-of-range indices are pulled in: with 4 children, index 99 inserts at position 5 and
    // index -3 at position 1.
    Adopt(child, std::clamp(index, 0, fChildren.Count()) + 1, Compose::Yes);
}

void TShapeGroup::RemoveChild(TShape2D* child) {
    // IndexOf answers 0 for a shape that is not in the list, as positions start at 1.
    if (!child || fChildren.IndexOf(child) == 0) {
        Failure(kShapeMissingFailure);
        return; // no failure frame
    }
    fChildren.Remove(child);
    // Ownership goes back to the caller. The child keeps its composed transform and the mapper it
    // was linked to.
    child->SetParent(nullptr);
    InvalidateBounds();
}

void TShapeGroup::ReplaceChild(TShape2D* oldChild, TShape2D* newChild) {
    const int32_t index = oldChild ? fChildren.IndexOf(oldChild) : 0;
    if (index == 0 || !newChild) {
        Failure(kShapeMissingFailure);
        return; // no failure frame
    }
    // Takes over the slot, so the drawing order stays. The caller now has to delete or place the
    // old child.
    fChildren.SetAt(index, newChild);
    oldChild->SetParent(nullptr);
    newChild->SetParent(this);
    newChild->SetLink(fMapper, fLinkValue);
    InvalidateBounds();
}

void TShapeGroup::RemoveAllChildren(Delete deleteChildren) {
    if (deleteChildren == Delete::Yes) {
        while (fChildren.Count() > 0) {
            auto* child = static_cast<TShape2D*>(fChildren.At(1));
            // Taken off the list before the delete, so the list holds no dangling pointer while
            // the child's destructor runs.
            fChildren.DeleteAt(1);
            delete child;
        }
    } else {
        for (int32_t i = 1; i <= fChildren.Count(); ++i) GetChild(i)->SetParent(nullptr);
        fChildren.RemoveAll();
    }
    InvalidateBounds();
}

void TShapeGroup::ForEachChild(ShapeFunction function, void* data) {
    // The function must not add or remove children: removing child 2 during its visit would move
    // child 3 into its place and the loop would skip it.
    for (int32_t i = 1; i <= fChildren.Count(); ++i) function(GetChild(i), data);
}

// Nested orientation =========================================================================

void TShapeGroup::OrientNested(TShape2D* parent, const TPointerList& children, bool flag, bool reverseNow,
                               TPointerList& used) {
    TShapeBounds container;
    if (parent) parent->GetCurveBounds(container);
    auto strictlyInside = [&container](const TShapeBounds& b) {
        return b.minX > container.minX && b.maxX < container.maxX && b.minY > container.minY &&
               b.maxY < container.maxY;
    };
    for (;;) {
        TShape2D* winner = nullptr;
        float winnerArea = -1;
        for (int32_t i = 1; i <= children.Count(); ++i) {
            auto* candidate = static_cast<TShape2D*>(children.At(i));
            // The list of used outlines is shared by all levels of the recursion, so an outline
            // oriented deeper down is not taken again higher up; it also ends the loop, since each
            // round adds one entry.
            if (candidate == parent || used.IndexOf(candidate) != 0) continue;
            TShapeBounds bounds;
            candidate->GetCurveBounds(bounds);
            // Touching an edge of the container is not enough: an outline sharing its left edge is
            // left for an outer level.
            if (parent && !strictlyInside(bounds)) continue;
            const float area = bounds.IsEmpty() ? 0 : (bounds.maxX - bounds.minX) * (bounds.maxY - bounds.minY);
            // Starting from -1 lets an outline of area 0 win when nothing larger is left. Among
            // equal areas the later one in the list wins.
            if (area >= winnerArea) {
                winner = candidate;
                winnerArea = area;
            }
        }
        if (!winner) return;
        winner->SetOrientation(flag ? 0 : 1, reverseNow);
        used.Append(winner);
        OrientNested(winner, children, !flag, reverseNow, used);
    }
}
