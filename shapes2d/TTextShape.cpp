// shapes2d/TTextShape.cpp - text shapes: building, layout, glyph outlines and the shape-level
// behaviour of texts, runs and glyphs.
#include "shapes2d/TTextShape.h"

#include "draw2d/TDrawingSink.h"
#include "foundation/Failure.h"
#include "foundation/TString.h"
#include "shapes2d/TFontSource.h"
#include "shapes2d/TPathShape.h"

#include <vector>

namespace {

// A carriage return is stored as a glyph like any other character, so it marks the end of a line
// for `Advance`, `EndText` and `MoveLineBack`.
constexpr int32_t kCarriageReturn = 13;

/// Control characters that have no outline.
bool HasNoOutline(int32_t code) {
    // Tab (9) and carriage return (13) fall in the range 8 to 13, so they never reach the font
    // source and keep the glyph's initial advance. Space (32) is not listed: it goes through the
    // font source, which supplies its advance.
    return code == 1 || (code >= 3 && code <= 5) || (code >= 8 && code <= 13) || code == 16 ||
           (code >= 27 && code <= 31) || code == 127;
}

/// The glyph being built and its open contour (owned until it is appended).
struct OutlineContext {
    TGlyphShape& glyph;
    // Null between contours; the segment callbacks then do nothing.
    std::unique_ptr<TPathShape> path;
};

OutlineContext& Context(void* context) {
    return *static_cast<OutlineContext*>(context);
}

// The callbacks, in order: start a contour, line, quadratic curve, cubic curve, end of contour.
// The state between calls lives in the `OutlineContext` that `BuildOutline` passes as `context`.
// Starting a contour while another is open deletes the open one, since only the end callback hands
// a path to the glyph.
constexpr TOutlineSink kGlyphSink{
    [](Vector2 point, int16_t flag, void* context) {
        auto path = std::make_unique<TPathShape>();
        path->BeginAt(point);
        path->SetReversed(flag == 0);
        Context(context).path = std::move(path);
    },
    [](Vector2 point, void* context) {
        if (auto& path = Context(context).path) path->LineTo(point);
    },
    [](Vector2 control, Vector2 end, void* context) {
        if (auto& path = Context(context).path) path->QuadTo(control, end);
    },
    [](Vector2 control1, Vector2 control2, Vector2 end, void* context) {
        if (auto& path = Context(context).path) path->CurveTo(control1, control2, end);
    },
    [](void* context) {
        OutlineContext& c = Context(context);
        if (!c.path) return;
        c.path->CloseIfEndsMeet();
        // The path is released only after `AddChild` has returned, so a failure inside it still
        // leaves an owner to delete the path. `PlaceCharacter` and `BeginRun` use the same order.
        c.glyph.AddChild(c.path.get());
        c.path.release();
    },
};

// Children are numbered from 1, so the count is also the last child's index. For a run without
// glyphs the index is 0, and the users of the result test it for null.
TGlyphShape* LastGlyph(const TShapeGroup& run) {
    return static_cast<TGlyphShape*>(run.GetChild(run.CountChildren()));
}

// Answers the 1-based index, or 0 when `child` is not in the group. The search runs backwards
// because the layout code asks about children at or near the end.
int32_t ChildIndex(const TShapeGroup& group, const TShape2D* child) {
    for (int32_t i = group.CountChildren(); i >= 1; --i)
        if (group.GetChild(i) == child) return i;
    return 0;
}

} // namespace

// The spacing values sit at an offset of 3 in the flags: `SpacingValue(1)` belongs to flag 4, the
// one `RebuildAtSize` sets. Attributes whose flag is 0 keep the target's value.
void ApplyStyleChanges(TTextStyle& target, const TTextStyle& source, const TTextChange& change) {
    if (change.flags[0]) source.CopyFontTo(target);
    if (change.flags[1]) target.SetStyle(source.fStyle);
    if (change.flags[2]) target.fSize = source.fSize;
    for (int i = 0; i < TTextStyle::kSpacingValueCount; ++i)
        if (change.flags[3 + i]) target.SpacingValue(i) = source.SpacingValue(i);
}

// TGlyphShape ================================================================================

TGlyphShape::TGlyphShape(TTextLineShape* owner, const TDrawCharacter& character)
    : fOwner(owner), fCharacter(character) {}

// The copy has no owner until `TTextLineShape::Clone` sets one. It doesn't need one for its paths,
// which are cloned rather than built again.
TShape2D* TGlyphShape::Clone() const {
    auto copy = std::make_unique<TGlyphShape>(nullptr, fCharacter);
    CopyGroupTo(*copy, false, false);
    copy->fAdvance = fAdvance;
    return copy.release();
}

void TGlyphShape::AssignTo(TShape2D& other) const {
    TShapeGroup::AssignTo(other);
    // A shape of another class takes just the group's part. The target glyph keeps its own owner,
    // because it stays in its own run.
    if (auto* glyph = dynamic_cast<TGlyphShape*>(&other)) {
        glyph->fCharacter = fCharacter;
        glyph->fAdvance = fAdvance;
    }
}

void TGlyphShape::Draw(TDrawingSink& sink) {
    sink.AddCharacter(fCharacter);
    sink.EndCharacter();
}

void TGlyphShape::BuildOutline() {
    // This test comes before the owner check, so a control character without an owner is no
    // failure.
    if (HasNoOutline(fCharacter.code)) return;
    if (!fOwner) Failure(-1);
    OutlineContext context{*this, nullptr};
    fOwner->GetTextStyle().GetGlyphOutline(fCharacter, kGlyphSink, fAdvance, &context);
    // One fill over all contours lets inner ones cut holes: an "O" with two contours must be
    // filled as a ring, not as two separate discs.
    if (CountChildren() > 1) {
        TDrawFillMode mode = GetFillMode();
        mode.type = kDrawCompoundPath;
        SetFillMode(mode);
    }
}

// TTextLineShape =============================================================================

TTextLineShape::~TTextLineShape() = default;

TShape2D* TTextLineShape::Clone() const {
    auto copy = std::make_unique<TTextLineShape>();
    CopyGroupTo(*copy, false, false);
    // Each cloned glyph arrives without an owner and must point to the new run, not the source
    // run, since `BuildOutline` reads the text style through it.
    for (int32_t i = 1; i <= copy->CountChildren(); ++i) static_cast<TGlyphShape*>(copy->GetChild(i))->SetOwner(copy.get());
    copy->fPenX = fPenX;
    copy->fPenY = fPenY;
    copy->fLineY = fLineY;
    copy->fTextStyle = fTextStyle;
    copy->fDrawStyle = fDrawStyle;
    return copy.release();
}

void TTextLineShape::AssignTo(TShape2D& other) const {
    TShapeGroup::AssignTo(other);
    if (auto* run = dynamic_cast<TTextLineShape*>(&other)) {
        run->fPenX = fPenX;
        run->fPenY = fPenY;
        run->fLineY = fLineY;
        run->fTextStyle = fTextStyle;
        run->fDrawStyle = fDrawStyle;
    }
}

void TTextLineShape::Draw(TDrawingSink& sink) {
    sink.BeginTextRun(fTextStyle, fDrawStyle);
    for (int32_t i = 1; i <= CountChildren(); ++i) GetChild(i)->Draw(sink);
    sink.EndTextRun();
}

void TTextLineShape::Begin(const TTextStyle& textStyle, const TDrawStyle& drawStyle) {
    fDrawStyle = drawStyle;
    fTextStyle = textStyle;
    fPenX = textStyle.fPenX;
    // `fLineY` remembers the height at which the line started, while `fPenY` can drift with glyph
    // advances and vertical word spacing. The next line is measured from `fLineY`, so that drift
    // does not add up from line to line.
    fPenY = fLineY = textStyle.fPenY;
    InvalidateBounds();
}

void TTextLineShape::AddCharacter(const TDrawCharacter& character) {
    auto glyph = std::make_unique<TGlyphShape>(this, character);
    // The outline is built before the glyph becomes current, so a failure here leaves the previous
    // current glyph in place. A second `AddCharacter` without `PlaceCharacter` between them
    // deletes the first glyph.
    glyph->BuildOutline();
    fCurrentGlyph = std::move(glyph);
    InvalidateBounds();
}

void TTextLineShape::PlaceCharacter() {
    if (fCurrentGlyph) {
        TGlyphShape* glyph = fCurrentGlyph.get();
        glyph->MoveSelected({fPenX, fPenY + fTextStyle.fBaselineShift}, true, true);
        // The glyph must be in the run before `Advance`: for a carriage return `Advance` takes the
        // run's last glyph as the end of the line to justify.
        AddChild(glyph);
        fCurrentGlyph.release();
        fPenX += glyph->GetAdvance().x;
        fPenY += glyph->GetAdvance().y;
        Advance(glyph->GetCharacter().code);
        glyph->SetStyle(fDrawStyle);
    }
    InvalidateBounds();
}

void TTextLineShape::Advance(int32_t code) {
    const TTextStyle& s = fTextStyle;
    // The line is justified first, while `fPenX` still holds its end; only then does the pen go
    // back to the margin. With size 10, leading 1.2 and no vertical character spacing, a line that
    // started at height 100 is followed by one at 100 - 12 = 88.
    if (code == kCarriageReturn) {
        if (GetParent() && GetParent()->GetKind() == kShapeText)
            static_cast<TTextShape*>(GetParent())->JustifyLine(*this, LastGlyph(*this), fPenX);
        fPenX = s.fLeftMargin + s.fIndent;
        fLineY = fLineY - s.fLeading * s.fSize - s.fCharSpacingV;
        fPenY = fLineY;
        return;
    }
    // Both character spacings widen the line; the pen's height stays.
    fPenX += s.fCharSpacingH + s.fCharSpacingV;
    // Kerning is relative to the size: 0.05 at size 20 adds 1 to the pen.
    fPenX += s.fSize * s.fKerning;
    // A tab is spaced like a space; there are no tab stops.
    if (code == ' ' || code == '\t') {
        fPenX += s.fWordSpacingH;
        fPenY += s.fWordSpacingV;
    }
}

// TTextShape: shape behaviour ================================================================

TShape2D* TTextShape::Clone() const {
    // The copy has no current run, so more characters can be added to it only after a new
    // `BeginRun`.
    auto copy = std::make_unique<TTextShape>();
    CopyGroupTo(*copy, false, false);
    copy->fParagraph = fParagraph;
    copy->fPenX = fPenX;
    copy->fPenY = fPenY;
    return copy.release();
}

void TTextShape::AssignTo(TShape2D& other) const {
    TShapeGroup::AssignTo(other);
    if (auto* text = dynamic_cast<TTextShape*>(&other)) text->fParagraph = fParagraph;
}

void TTextShape::Draw(TDrawingSink& sink) {
    sink.BeginText(GetFillMode(), fParagraph);
    for (int32_t i = 1; i <= CountChildren(); ++i) GetChild(i)->Draw(sink);
    sink.EndText();
}

void TTextShape::CollectSelected(bool inside, const TShapeSelectFilter& filter, TPointerList& list) {
    if (filter.noPathCollect) {
        list.Append(this);
        return;
    }
    TShapeGroup::CollectSelected(inside, filter, list);
}

// A text moves as a whole: the selection of single runs or glyphs is not looked at. Going through
// `ApplyTransform` also records the offset in the fill-mode transform, so a later `Rebuild` puts
// the new glyphs at the moved place.
void TTextShape::MoveSelected(Vector2 offset, bool descend, bool all) {
    if (!descend && !all && !IsSelected()) return;
    TDrawTransform translation;
    translation.SetOffset(offset);
    ApplyTransform(translation, false);
}

void TTextShape::ApplyTransform(const TDrawTransform& transform, bool rebuild) {
    TShapeGroup::ApplyTransform(transform, false);
    TDrawFillMode mode = GetFillMode();
    // The collected transform must be stored before the rebuild below, because `Rebuild` hands the
    // fill mode to the new text and its `EndText` applies that transform to the fresh glyphs.
    mode.transform = ComposeTransforms(transform, mode.transform);
    SetFillMode(mode);
    if (!rebuild) return;
    // Fresh glyphs at their layout positions, through the transform collected so far.
    std::unique_ptr<TTextShape> fresh(Rebuild(fParagraph, TTextStyle(), TTextChange{}));
    std::vector<TShape2D*> runs;
    for (int32_t i = 1; i <= fresh->CountChildren(); ++i) runs.push_back(fresh->GetChild(i));
    // The runs are detached without deletion, so that deleting `fresh` doesn't take them along.
    // The old runs go only after the new ones exist: a failure in `Rebuild` leaves the old runs in
    // place. Pointers to the old runs and glyphs are invalid from here on.
    fresh->RemoveAllChildren(Delete::No);
    RemoveAllChildren(Delete::Yes);
    for (size_t i = 0; i < runs.size(); ++i) {
        try {
            AddChild(runs[i]);
        } catch (...) {
            // The runs from `i` on have no owner yet; those before it already belong to this text.
            for (size_t j = i; j < runs.size(); ++j) delete runs[j];
            throw;
        }
    }
}

void TTextShape::SetOrientation(uint8_t, bool reverseNow) {
    if (!reverseNow) return;
    ForEachPath(
        [](TPathShape* path, void*) {
            if (path->IsReversed()) path->Reverse();
        },
        nullptr);
}

bool TTextShape::HasGlyphs() {
    return CountChildren() > 0;
}

TShape2D* TTextShape::RebuildAtSize(float value) {
    // The comparison is exact and looks at the first run, while the new value goes to every run of
    // the result. This text itself is not changed.
    if (CountChildren() == 0 || GetRun(1)->GetTextStyle().fCharSpacingV == value) return nullptr;
    TTextChange change;
    change.flags[4] = 1;
    TTextStyle style;
    style.fCharSpacingV = value;
    return Rebuild(fParagraph, style, change);
}

// TTextShape: building =======================================================================

TTextLineShape& TTextShape::CurrentRun() const {
    // The dereference below relies on `Failure` not returning.
    if (!fCurrentRun) Failure(kTextNoRunFailure);
    return *fCurrentRun;
}

// Existing runs are not removed here; `SetString` clears them before it calls this.
void TTextShape::BeginText(const TDrawFillMode& fillMode, const TDrawParagraph& paragraph) {
    SetFillMode(fillMode);
    fParagraph = paragraph;
    fPenX = paragraph.left + paragraph.indent;
    fPenY = paragraph.top;
}

void TTextShape::BeginRun(const TTextStyle& textStyle, const TDrawStyle& drawStyle) {
    TTextStyle style(textStyle);
    style.fLeftMargin = fParagraph.left;
    style.fPenX = fPenX;
    style.fPenY = fPenY;
    style.fIndent = fParagraph.indent;
    style.fFactor = fParagraph.scale;
    auto run = std::make_unique<TTextLineShape>();
    // The run joins the text before it gets characters, because `Advance` reaches `JustifyLine`
    // through the run's parent. From then on the text owns the run and `fCurrentRun` only refers
    // to it.
    AddChild(run.get());
    fCurrentRun = run.release();
    fCurrentRun->Begin(style, drawStyle);
}

void TTextShape::AddCharacter(const TDrawCharacter& character) {
    CurrentRun().AddCharacter(character);
}

void TTextShape::EndCharacter() {
    CurrentRun().PlaceCharacter();
}

void TTextShape::EndRun() {
    TTextLineShape& run = CurrentRun();
    run.InvalidateBounds();
    // Handing the pen on lets the next run continue on the same line, so one line can span several
    // runs.
    fPenX = run.GetPen().x;
    fPenY = run.GetPen().y;
    fCurrentRun = nullptr;
}

void TTextShape::EndText() {
    if (CountChildren() > 0) {
        TTextLineShape& run = *GetRun(CountChildren());
        TGlyphShape* last = LastGlyph(run);
        // A line that ended with a carriage return was already justified in `Advance`; doing it
        // again would move it twice. The line's end is taken from the text's pen, so `EndRun` must
        // have come first.
        if (last && last->GetCharacter().code != kCarriageReturn) JustifyLine(run, last, fPenX);
    }
    if (!GetFillMode().transform.IsIdentity()) {
        const TDrawTransform old = GetFillMode().transform;
        // The group's version is called on purpose: the text's own `ApplyTransform` would also
        // compose the transform into the fill mode, which already holds it.
        TShapeGroup::ApplyTransform(old, false);
    }
    InvalidateBounds();
}

// With left 10, indent 0 and endX 110 at scale 1, centring shifts by (10 - 110) / 2 = -50, so the
// line covers -40 to 60, and right alignment shifts by -100, so it covers -90 to 10. At scale 2
// right alignment maps x to 2x - 210, which still puts the end at 10. Only x is scaled; heights
// stay.
void TTextShape::JustifyLine(TTextLineShape& run, TGlyphShape* lastGlyph, float endX) {
    const float s = fParagraph.scale;
    const float left = fParagraph.left;
    const float indent = fParagraph.indent;
    TDrawTransform transform;
    switch (fParagraph.alignment) {
    case 0:
        if (s == 1) return;
        // The offset keeps the line's start fixed: with left + indent = 20 and scale 2 it is -20,
        // and 20 maps to 40 - 20 = 20.
        transform.SetMatrix(s, 0, 0, 1, {(left + indent) * (1 - s), 0});
        break;
    case 1:
        if (s == 1)
            transform.SetOffset({(left - endX) / 2, 0});
        else
            transform.SetMatrix(s, 0, 0, 1, {left - s * (left + endX) / 2, 0});
        break;
    case 2:
        if (s == 1)
            transform.SetOffset({left - endX, 0});
        else
            transform.SetMatrix(s, 0, 0, 1, {left - s * endX, 0});
        break;
    default:
        return;
    }
    MoveLineBack(run, lastGlyph, transform);
}

void TTextShape::MoveLineBack(TTextLineShape& run, TGlyphShape* lastGlyph, const TDrawTransform& transform) {
    if (!lastGlyph) return;
    // The last glyph is moved outside the loop because it may itself be the carriage return that
    // ends this line, and the loop stops at the first one it meets.
    lastGlyph->ApplyTransform(transform, false);
    int32_t runIndex = ChildIndex(*this, &run);
    TShapeGroup* current = &run;
    int32_t glyphIndex = ChildIndex(run, lastGlyph) - 1;
    // For runs "ab", return, "cd" and then "ef", settling the last line moves f and e, crosses
    // into the first run, moves d and c, and stops at the return, so "ab" stays. A run without
    // glyphs is simply passed over.
    for (;;) {
        for (; glyphIndex >= 1; --glyphIndex) {
            auto* glyph = static_cast<TGlyphShape*>(current->GetChild(glyphIndex));
            if (glyph->GetCharacter().code == kCarriageReturn) return;
            glyph->ApplyTransform(transform, false);
        }
        if (--runIndex < 1) return;
        current = GetRun(runIndex);
        glyphIndex = current->CountChildren();
    }
}

// TTextShape: content ========================================================================

void TTextShape::SetString(const TString& text) {
    // Styles, fill mode and paragraph are read before the runs are deleted, since the text style
    // comes from the first run. Without runs `style` keeps its default values.
    TTextStyle style;
    GetFirstStyle(style);
    TDrawStyle drawStyle;
    GetStyle(drawStyle);
    const TDrawFillMode fillMode = GetFillMode();
    const TDrawParagraph paragraph = fParagraph;
    RemoveAllChildren(Delete::Yes);
    // The run it may have pointed to has just been deleted.
    fCurrentRun = nullptr;

    BeginText(fillMode, paragraph);
    // The run is made even for an empty string, so the text style is kept for the next
    // `SetString`.
    BeginRun(style, drawStyle);
    for (int32_t i = 0; i < text.GetCharCount(); ++i) {
        AddCharacter(TDrawCharacter(text.CharAt(i)));
        EndCharacter();
    }
    EndRun();
    EndText();
    InvalidateBounds();
}

// The codes are added to what `text` already holds, carriage returns included.
void TTextShape::GetString(TString& text) const {
    for (int32_t r = 1; r <= CountChildren(); ++r) {
        const TTextLineShape& run = *GetRun(r);
        for (int32_t g = 1; g <= run.CountChildren(); ++g)
            text.AppendChar(static_cast<TGlyphShape*>(run.GetChild(g))->GetCharacter().code);
    }
}

float TTextShape::GetFirstSize() const {
    return CountChildren() > 0 ? GetRun(1)->GetTextStyle().fSize : 72.0f;
}

float TTextShape::GetFirstLeading() const {
    return CountChildren() > 0 ? GetRun(1)->GetTextStyle().fLeading : 1.2f;
}

bool TTextShape::GetFirstStyle(TTextStyle& style) const {
    // `style` is left untouched here, which `SetString` relies on for its defaults.
    if (CountChildren() == 0) return false;
    style.CopyFrom(GetRun(1)->GetTextStyle());
    return true;
}

TTextShape* TTextShape::Rebuild(const TDrawParagraph& paragraph, const TTextStyle& style,
                                const TTextChange& change) const {
    // Owned here until it is answered: a failure on the way deletes it.
    auto text = std::make_unique<TTextShape>();
    text->SetSelected(IsSelected(), false, nullptr);
    text->SetLink(GetLink(), GetLinkValue());

    // Margins, top and bottom always come from this text; just alignment, scale and indent can be
    // replaced.
    TDrawParagraph newParagraph = fParagraph;
    if (change.flags[10]) newParagraph.alignment = paragraph.alignment;
    if (change.flags[11]) newParagraph.scale = paragraph.scale;
    if (change.flags[12]) newParagraph.indent = paragraph.indent;
    text->BeginText(GetFillMode(), newParagraph);

    for (int32_t r = 1; r <= CountChildren(); ++r) {
        const TTextLineShape& run = *GetRun(r);
        TTextStyle runStyle(run.GetTextStyle());
        // The changes go into a copy of the run's style. `BeginRun` then overwrites its margin,
        // indent, scale and start pen, so changed widths in earlier runs push the later ones
        // along.
        ApplyStyleChanges(runStyle, style, change);
        text->BeginRun(runStyle, run.GetDrawStyle());
        for (int32_t g = 1; g <= run.CountChildren(); ++g) {
            text->AddCharacter(static_cast<TGlyphShape*>(run.GetChild(g))->GetCharacter());
            text->EndCharacter();
        }
        text->EndRun();
    }
    text->EndText();
    return text.release();
}

void TTextShape::CommonStyle(TDrawParagraph& paragraph, TTextStyle& style, TTextChange& change) const {
    paragraph.alignment = fParagraph.alignment;
    paragraph.top = fParagraph.top;
    paragraph.bottom = fParagraph.bottom;
    paragraph.left = fParagraph.left;
    paragraph.right = fParagraph.right;
    paragraph.scale = fParagraph.scale;
    paragraph.indent = fParagraph.indent;
    for (int flag = 10; flag <= 12; ++flag) change.flags[flag] = 1;
    TFontList& fonts = GetFontList();
    if (const TTextStyle* font = fonts.GetDefaultFont()) style.CopyFrom(*font);
    // Flags 0 to 9 are left as the caller passed them when there are no runs.
    if (CountChildren() == 0) return;

    // Every flag starts set and a differing run clears it, so a single run leaves all of them set.
    // With sizes 12 and 18 flag 2 ends as 0, yet `style` still reports the first run's 12: callers
    // must look at the flag before using a value.
    for (int flag = 0; flag <= 9; ++flag) change.flags[flag] = 1;
    const TTextStyle& reference = GetRun(1)->GetTextStyle();
    for (int32_t r = 2; r <= CountChildren(); ++r) {
        const TTextStyle& other = GetRun(r)->GetTextStyle();
        if (other.fFontNumber != reference.fFontNumber) change.flags[0] = 0;
        if (other.fStyle != reference.fStyle) change.flags[1] = 0;
        if (other.fSize != reference.fSize) change.flags[2] = 0;
        for (int i = 0; i < TTextStyle::kSpacingValueCount; ++i)
            if (other.SpacingValue(i) != reference.SpacingValue(i)) change.flags[3 + i] = 0;
    }
    // When the list has no entry for the number, `style` keeps what the default font gave it
    // above.
    if (const TTextStyle* font = fonts.FindFontByNumber(reference.fFontNumber)) style.CopyFrom(*font);
    style.fSize = reference.fSize;
    style.SetStyleBits(reference.fStyle);
    for (int i = 0; i < TTextStyle::kSpacingValueCount; ++i) style.SpacingValue(i) = reference.SpacingValue(i);
}

void ConvertTextToPaths(TShapeGroup& text, TPointerList& paths, bool) {
    text.CollectCubicCopies(paths);
}
