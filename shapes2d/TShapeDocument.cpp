// shapes2d/TShapeDocument.cpp - the shape document, the shapes it builds from drawing calls and
// the shape editor's queries on its top-level shapes.
#include "shapes2d/TShapeDocument.h"

#include "foundation/Failure.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TTextShape.h"

// The root group exists from the start, and the other methods use fRoot without a null test. There
// is no current group yet, so a building call before the first BeginPicture raises the failure.
TShapeDocument::TShapeDocument() : fRoot(std::make_unique<TShapeGroup>()) {}

TShapeDocument::~TShapeDocument() = default;

void TShapeDocument::ReplaceRoot(std::unique_ptr<TShapeGroup> root) {
    // The current pointers point into the old tree without owning anything, so they are cleared
    // before the assignment to fRoot deletes that tree. Building can go on only after a new
    // BeginPicture, and `root` must not be null.
    fCurrentGroup = nullptr;
    fCurrentPath = nullptr;
    fCurrentText = nullptr;
    fRoot = std::move(root);
}

// Building from drawing calls ---------------------------------------------------------------------

TShapeGroup* TShapeDocument::CurrentGroup() const {
    // Failure may return; the null that follows is why the building methods test the result again
    // before they use it.
    if (!fCurrentGroup) Failure(kShapeMissingFailure);
    return fCurrentGroup;
}

TPathShape* TShapeDocument::CurrentPath() const {
    if (!fCurrentPath) Failure(kShapeMissingFailure);
    return fCurrentPath;
}

TTextShape* TShapeDocument::CurrentText() const {
    if (!fCurrentText) Failure(kShapeMissingFailure);
    return fCurrentText;
}

void TShapeDocument::BeginPicture(const TDrawBounds& bounds) {
    // Only the transform of `bounds` is taken; the rest of the bounds record keeps its values.
    SetTransform(bounds.transform);
    fCurrentGroup = fRoot.get();
}

void TShapeDocument::BeginGroup(const TDrawFillMode& mode) {
    if (IsSuppressed()) return;
    TShapeGroup* parent = CurrentGroup();
    if (!parent) return;
    auto group = std::make_unique<TShapeGroup>();
    group->SetFillMode(mode);
    // release() hands the group to its parent, so this plain pointer is what remains for the steps
    // after AddChild. BeginText and BeginPath do the same.
    TShapeGroup* added = group.get();
    parent->AddChild(group.release());
    // Only now: appending composes the parent's transform, which the parent applies itself at
    // its EndGroup; the group applies its own, relative to the parent, at its EndGroup.
    added->SetTransform(mode.transform);
    fCurrentGroup = added;
}

void TShapeDocument::BeginText(const TDrawFillMode& mode, const TDrawParagraph& paragraph) {
    if (IsSuppressed()) return;
    TShapeGroup* parent = CurrentGroup();
    if (!parent) return;
    auto text = std::make_unique<TTextShape>();
    TTextShape* added = text.get();
    parent->AddChild(text.release());
    fCurrentText = added;
    // The text is already in the tree and current when its fill mode and paragraph arrive, so it
    // is still without content while it is appended.
    added->BeginText(mode, paragraph);
}

void TShapeDocument::BeginPath(const Vector2& start, const TDrawStyle& style) {
    if (IsSuppressed()) return;
    fCurrentStyle = style;
    TShapeGroup* parent = CurrentGroup();
    if (!parent) return;
    auto path = std::make_unique<TPathShape>();
    TPathShape* added = path.get();
    // Appended while empty, so that the group's transform reaches its points once, at EndGroup.
    parent->AddChild(path.release());
    added->SetStyle(fCurrentStyle);
    added->BeginAt(start);
    // The path becomes current only after it has its style and start point, so segments are never
    // added to a path that has not been started.
    fCurrentPath = added;
}

void TShapeDocument::LineTo(const Vector2& end) {
    // Tested before CurrentPath, because inside a pattern BeginPath was ignored too: with no
    // current path, the first LineTo of a tile would otherwise raise the failure.
    if (IsSuppressed()) return;
    if (TPathShape* path = CurrentPath()) path->LineTo(end);
}

void TShapeDocument::QuadTo(const Vector2& control, const Vector2& end) {
    if (IsSuppressed()) return;
    if (TPathShape* path = CurrentPath()) path->QuadTo(control, end);
}

void TShapeDocument::CurveTo(const Vector2& control1, const Vector2& control2, const Vector2& end) {
    if (IsSuppressed()) return;
    if (TPathShape* path = CurrentPath()) path->CurveTo(control1, control2, end);
}

void TShapeDocument::EndPath() {
    if (IsSuppressed()) return;
    TPathShape* path = CurrentPath();
    if (!path) return;
    path->CloseIfEndsMeet();
    fCurrentPath = nullptr;
    // Its bounds and those of every group around it follow the new segments.
    path->InvalidateBounds();
}

void TShapeDocument::BeginTextRun(const TTextStyle& textStyle, const TDrawStyle& style) {
    if (IsSuppressed()) return;
    if (TTextShape* text = CurrentText()) text->BeginRun(textStyle, style);
}

void TShapeDocument::AddCharacter(const TDrawCharacter& character) {
    if (IsSuppressed()) return;
    if (TTextShape* text = CurrentText()) text->AddCharacter(character);
}

void TShapeDocument::EndCharacter() {
    if (IsSuppressed()) return;
    if (TTextShape* text = CurrentText()) text->EndCharacter();
}

void TShapeDocument::EndTextRun() {
    if (IsSuppressed()) return;
    if (TTextShape* text = CurrentText()) text->EndRun();
}

void TShapeDocument::EndText() {
    if (IsSuppressed()) return;
    TTextShape* text = CurrentText();
    if (!text) return;
    // Cleared first, so no later text call can reach this text, however its own EndText finishes.
    fCurrentText = nullptr;
    text->EndText();
}

void TShapeDocument::EndGroup() {
    if (IsSuppressed()) return;
    TShapeGroup* group = CurrentGroup();
    if (!group) return;
    // Inner groups end before outer ones, so transforms reach the points from the inside out. With
    // an inner shift of 10 and an outer scale of 2, a point at x = 1 becomes 11 at the inner
    // EndGroup and 22 at the outer one.
    if (!group->GetTransform().IsIdentity()) {
        // Held by value, so the mapping does not depend on the group's own transform while
        // ApplyTransform runs.
        const TDrawTransform transform = group->GetTransform();
        group->ApplyTransform(transform, false);
        // The content carries the transform now; drawing the group again must not repeat it.
        TDrawFillMode mode = group->GetFillMode();
        mode.transform = TDrawTransform();
        group->SetFillMode(mode);
        group->SetTransform(TDrawTransform());
    }
    group->InvalidateBounds();
    fCurrentGroup = static_cast<TShapeGroup*>(group->GetParent());
}

void TShapeDocument::BeginPattern(const TDrawPattern&) {
    // A count rather than a flag, so patterns may nest: after two begins and one end it is 1 and
    // calls are still ignored. The current group, path and text stay as they are, and building
    // resumes with them afterwards.
    ++fSuppression;
}

void TShapeDocument::EndPattern() {
    // Must pair with a BeginPattern, since the count has no lower limit.
    --fSuppression;
}

// Document ----------------------------------------------------------------------------------------

TShapeDocument* TShapeDocument::Clone() const {
    // The copy is rebuilt through the sink interface, so it holds what the drawing calls carry.
    // Its own BeginPicture makes its root current before the first shape arrives.
    auto copy = std::make_unique<TShapeDocument>();
    Draw(*copy);
    return copy.release();
}

void TShapeDocument::DrawShapes(TDrawingSink& sink) {
    // A sink that needs BeginPicture first must get it from the caller.
    fRoot->DrawMapped(sink);
}

void TShapeDocument::Draw(TDrawingSink& sink) const {
    sink.BeginPicture(fBoundsRecord);
    // The children are drawn, not the root itself, so a receiving document puts them directly
    // under its own root instead of inside an extra group. Child indexes start at 1.
    for (int32_t i = 1; i <= fRoot->CountChildren(); ++i) fRoot->GetChild(i)->Draw(sink);
    sink.EndPicture();
}

bool TShapeDocument::IsEqual(const TShapeDocument* other) const {
    // Only the shape trees are compared; documents whose bounds records differ can still be equal.
    return other && fRoot->IsEqual(other->fRoot.get());
}

bool TShapeDocument::IsEqualWithLinks(const TShapeDocument* other) const {
    return other && fRoot->IsSameStructure(other->fRoot.get());
}

void TShapeDocument::CopyTo(TShapeDocument& other) const {
    other.fBoundsRecord = fBoundsRecord;
    fRoot->AssignTo(*other.fRoot);
}

int32_t TShapeDocument::CountSelected(const TShapeSelectFilter& filter) const {
    return fRoot->CountSelected(true, filter);
}

std::unique_ptr<TPointerList> TShapeDocument::CollectSelected(const TShapeSelectFilter& filter) const {
    auto list = std::make_unique<TPointerList>();
    // The list points at shapes the tree owns, so its entries are good only while those shapes
    // exist.
    fRoot->CollectSelected(true, filter, *list);
    return list;
}

// Queries of the shape editor -----------------------------------------------------------------------

namespace {

/// The first child of `root` of `kind` for which `accept` answers true; null when none.
template <class Accept>
TShape2D* FindChild(const TShapeGroup& root, int16_t kind, Accept accept) {
    for (int32_t i = 1; i <= root.CountChildren(); ++i) {
        TShape2D* child = root.GetChild(i);
        // The kind is tested before `accept` runs, which lets `accept` and the callers cast the
        // child to the class of that kind. Shapes inside groups are not searched.
        if (child->GetKind() == kind && accept(*child)) return child;
    }
    return nullptr;
}

} // namespace

TTextShape* TShapeDocument::GetSelectedText() const {
    return static_cast<TTextShape*>(
        FindChild(*fRoot, kShapeText, [](const TShape2D& shape) { return shape.IsSelected(); }));
}

TPathShape* TShapeDocument::GetSelectedPath(bool onlyPoints) const {
    return static_cast<TPathShape*>(FindChild(*fRoot, kShapePath, [onlyPoints](const TShape2D& shape) {
        const auto& path = static_cast<const TPathShape&>(shape);
        // One selected point is enough in either mode; a path selected as a whole but with no
        // selected point passes only when `onlyPoints` is false.
        return path.CountSelectedPoints() > 0 || (!onlyPoints && path.IsPathSelected());
    }));
}

TShapeGroup* TShapeDocument::GetSelectedGroup() const {
    return static_cast<TShapeGroup*>(
        FindChild(*fRoot, kShapeGroup, [](const TShape2D& shape) { return shape.IsSelected(); }));
}

TTextShape* TShapeDocument::GetSingleSelectedText(uint8_t& single) const {
    single = 0;
    TShapeSelectFilter filter;
    const int32_t selected = fRoot->CountSelected(true, filter);
    if (selected == 0) {
        single = 1;
        return nullptr;
    }
    if (selected > 1) return nullptr;
    // The one selected shape must be no path and no compound group.
    filter.excludePaths = 1;
    // The counts for one selected shape decide the case: a text gives 1 here and 0 compound, and
    // passes; a path gives 0 here, and a compound group gives 1 compound, and both answer null
    // with `single` 0.
    const int32_t withoutPaths = fRoot->CountSelected(true, filter);
    filter.compoundOnly = 1;
    const int32_t compound = fRoot->CountSelected(true, filter);
    if (withoutPaths != 1 || compound != 0) return nullptr;
    single = 1;
    // A plain group also gets this far; no text is found then, so the answer is null with `single`
    // 1.
    return GetSelectedText();
}

TPathShape* TShapeDocument::GetPathToExtend(uint8_t& atEnd) const {
    atEnd = 1;
    TPathShape* candidate = nullptr;
    int32_t selectedPaths = 0;
    for (int32_t i = 1; i <= fRoot->CountChildren(); ++i) {
        TShape2D* child = fRoot->GetChild(i);
        if (child->GetKind() != kShapePath || !child->IsSelected()) continue;
        // Further selected paths are only counted, so the candidate stays the first one's until
        // the count rejects it at the end. Closed paths count as well: one closed and one open
        // path selected give null.
        if (++selectedPaths > 1) continue;
        auto* path = static_cast<TPathShape*>(child);
        if (path->IsClosed()) continue;
        const TControlPoint* first = path->GetFirstPoint();
        const TControlPoint* last = path->GetLastPoint();
        // The last point is tested first, so with both ends selected the path is extended at its
        // end.
        if (last && last->selected) {
            candidate = path;
            atEnd = 1;
        } else if (first && first->selected) {
            candidate = path;
            atEnd = 0;
        }
    }
    // `atEnd` has a meaning only with a path: a rejected candidate may have left it at 0.
    return selectedPaths < 2 ? candidate : nullptr;
}

void TShapeDocument::DrawExcept(TDrawingSink& sink, const TPointerList* except, bool withSelection) const {
    if (!except || except->Count() == 0) {
        fRoot->DrawMapped(sink);
        if (withSelection) fRoot->DrawSelection(sink, true, nullptr);
        return;
    }
    // The root's own DrawMapped takes no list of exceptions, so its group is opened here and the
    // children are drawn one by one.
    sink.BeginGroup(fRoot->GetFillMode());
    for (int32_t i = 1; i <= fRoot->CountChildren(); ++i) {
        TShape2D* child = fRoot->GetChild(i);
        // IndexOf gives 0 for a shape not in the list. Only top-level shapes are looked up, so a
        // listed shape inside a group is still drawn with that group.
        if (except->IndexOf(child) == 0) child->DrawMapped(sink);
    }
    sink.EndGroup();
    if (!withSelection) return;
    // A second pass after EndGroup keeps the feedback outside the group and on top of all the
    // shapes drawn.
    for (int32_t i = 1; i <= fRoot->CountChildren(); ++i) {
        TShape2D* child = fRoot->GetChild(i);
        if (except->IndexOf(child) == 0) child->DrawSelection(sink, false, nullptr);
    }
}

bool TShapeDocument::HitTest(TDrawingSink& sink, const TShapeHitRequest& request, uint32_t flags,
                             TShape2D*& shape, int16_t& part, intptr_t& detail1, intptr_t& detail2,
                             KView* view) const {
    // The results are filled in by the root group alone; this method gives them no default values.
    return fRoot->HitTest(sink, request, true, flags, shape, part, detail1, detail2, view);
}

std::unique_ptr<TPointerList> TShapeDocument::CollectCubicCopies(TShape2D& shape) {
    auto list = std::make_unique<TPointerList>();
    // Works on the given shape alone, so it needs no document and the shape may belong to any
    // tree.
    shape.CollectCubicCopies(*list);
    return list;
}
