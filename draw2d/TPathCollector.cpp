// draw2d/TPathCollector.cpp - paint capture, definitions and the emulated fills.
#include "draw2d/TPathCollector.h"

#include "draw2d/PaintEmulation.h"
#include "draw2d/TDrawFillMode.h"
#include "draw2d/TDrawGradient.h"
#include "draw2d/TDrawPattern.h"
#include "draw2d/TRecordingSink.h"

#include "foundation/Failure.h"

namespace {

// An empty stack leaves the current value alone, so an end without a matching begin does no harm
// to it.
template <class T>
void PopInto(std::vector<T>& stack, T& current) {
    if (stack.empty()) return;
    current = stack.back();
    stack.pop_back();
}

/// The last definition named `name`, or null.
template <class Definition>
Definition* FindLast(const std::vector<std::unique_ptr<Definition>>& defined, const TString& name) {
    // Searched from the back, so a later definition replaces an earlier one of the same name. The
    // pointer stays valid when the vector grows, because the elements are owned through
    // unique_ptr.
    for (auto it = defined.rbegin(); it != defined.rend(); ++it)
        if ((*it)->name.Equals(name)) return it->get();
    return nullptr;
}

/// Puts a default paint style back when the fill ends, also when it fails.
class TPaintStyleReset {
public:
    explicit TPaintStyleReset(TDrawStyle& style) : fStyle(style) {}
    ~TPaintStyleReset() { fStyle = TDrawStyle{}; }
    TPaintStyleReset(const TPaintStyleReset&) = delete;
    TPaintStyleReset& operator=(const TPaintStyleReset&) = delete;

private:
    TDrawStyle& fStyle;
};

} // namespace

TPathCollector::TPathCollector() = default;
TPathCollector::~TPathCollector() = default;

void TPathCollector::BeginGroup(const TDrawFillMode& mode) {
    // Runs before the recorder is tested, so that the group which starts a capture is itself the
    // first thing recorded.
    StartPaintCapture(mode.style);
    if (fRecorder) fRecorder->BeginGroup(mode);
    fStyleStack.push_back(fStyle);
    fStyle = mode.style;
    fTransformStack.push_back(fTransform);
    // Composed with the parent's transform, so fTransform holds the whole chain of open groups;
    // EndGroup pops back to the parent's.
    fTransform = ComposeTransforms(fTransform, mode.transform);
}

void TPathCollector::BeginPath(const Vector2& start, const TDrawStyle& style) {
    fStyleStack.push_back(fStyle);
    fStyle = style;
    StartPaintCapture(style);
    if (fRecorder) fRecorder->BeginPath(start, style);
}

void TPathCollector::LineTo(const Vector2& end) {
    if (fRecorder) fRecorder->LineTo(end);
}

void TPathCollector::QuadTo(const Vector2& control, const Vector2& end) {
    if (fRecorder) fRecorder->QuadTo(control, end);
}

void TPathCollector::CurveTo(const Vector2& control1, const Vector2& control2, const Vector2& end) {
    if (fRecorder) fRecorder->CurveTo(control1, control2, end);
}

// The style is popped first because EndRecordedElement may run a fill, which opens and closes
// groups on the same stacks. The fill then starts from the parent's state.
void TPathCollector::EndPath() {
    PopInto(fStyleStack, fStyle);
    EndRecordedElement(false);
}

void TPathCollector::EndGroup() {
    PopInto(fStyleStack, fStyle);
    PopInto(fTransformStack, fTransform);
    EndRecordedElement(true);
}

void TPathCollector::EndRecordedElement(bool group) {
    if (!fRecorder) return;
    if (group)
        fRecorder->EndGroup();
    else
        fRecorder->EndPath();
    // While the recorded element still has open groups or paths the capture goes on; the fill
    // starts once the recording is complete.
    if (fRecorder->IsComplete()) FillWithPaint();
}

void TPathCollector::BeginGradient(const TDrawGradient& gradient) {
    if (!fGradients) fGradients = std::make_unique<Holder<TDrawGradientDef>>();
    // One gradient can be open at a time, and it cannot be found by name until EndGradient moves
    // it to the defined list.
    if (fGradients->open) Failure(-1);
    auto definition = std::make_unique<TDrawGradientDef>();
    definition->type = gradient.type;
    definition->origin = gradient.origin;
    definition->angle = gradient.angle;
    definition->length = gradient.length;
    definition->name = gradient.name;
    definition->transform.CopyFrom(gradient.transform);
    fGradients->open = std::move(definition);
}

void TPathCollector::AddGradientStop(const TDrawGradientStop& stop) {
    if (!fGradients || !fGradients->open) Failure(-1);
    fGradients->open->AddStop(stop);
}

void TPathCollector::EndGradient() {
    if (!fGradients || !fGradients->open) Failure(-1);
    // The move leaves open null, which is what lets the next BeginGradient pass its check.
    fGradients->defined.push_back(std::move(fGradients->open));
}

void TPathCollector::BeginPattern(const TDrawPattern& pattern) {
    if (!fPatterns) fPatterns = std::make_unique<Holder<TDrawPatternDef>>();
    if (fPatterns->open) Failure(-1);
    // A tile and a paint capture share the single fRecorder, so a pattern cannot be started while
    // an outline is being captured.
    if (fRecorder) Failure(-1);
    auto definition = std::make_unique<TDrawPatternDef>();
    definition->name = pattern.name;
    definition->min = pattern.min;
    definition->max = pattern.max;
    definition->transform.CopyFrom(pattern.transform);
    fPatterns->open = std::move(definition);
    // From here until EndPattern the group and path calls are also recorded, as the content of the
    // tile.
    fRecorder = std::make_unique<TRecordingSink>();
}

void TPathCollector::EndPattern() {
    if (!fRecorder || !fPatterns || !fPatterns->open) Failure(-1);
    // Moving the recorder out ends the recording, so later drawing no longer goes into the tile.
    fPatterns->open->tile = std::move(fRecorder);
    fPatterns->defined.push_back(std::move(fPatterns->open));
}

// Starts recording an element whose gradient or pattern this sink cannot paint itself. Paint the
// sink supports needs no capture and passes through.
void TPathCollector::StartPaintCapture(const TDrawStyle& style) {
    // A paint style is already set during a capture and during its fill, so the outermost captured
    // element decides the paint and paints nested in it start nothing.
    if (fPaintStyle.NamesGradient() || fPaintStyle.NamesPattern()) return;
    const bool gradient = style.NamesGradient() && !SupportsPaint(kDrawGradientPaint);
    const bool pattern = style.NamesPattern() && !SupportsPaint(kDrawPatternPaint);
    if (!gradient && !pattern) return;
    // A recorder without a paint style belongs to an open pattern, so a paint that needs emulation
    // fails inside a tile.
    if (fRecorder) Failure(-1);
    fPaintStyle = style;
    fRecorder = std::make_unique<TRecordingSink>();
}

void TPathCollector::FillWithPaint() {
    // While a pattern is being defined the recording is its tile.
    if (fPatterns && fPatterns->open) return;
    if (!fRecorder || !fRecorder->IsComplete()) return;
    // Moved into a local so that fRecorder is null during the fill; otherwise the replay into this
    // object would be recorded again.
    const std::unique_ptr<TRecordingSink> outline = std::move(fRecorder);
    // The paint style keeps naming the paint until the fill is done, so that the replayed outline
    // and the bands or tiles start no capture of their own.
    const TPaintStyleReset reset(fPaintStyle);
    TDrawFillMode clip;
    clip.type = kDrawClipGroup;
    // One clip group holds the outline first and the paint after it. The gradient and pattern
    // fills work from the outline's bounds, which can reach beyond its shape.
    BeginGroup(clip);
    outline->Replay(*this);
    if (fPaintStyle.NamesGradient())
        FillWithGradient(*outline);
    else if (fPaintStyle.NamesPattern())
        FillWithPattern(*outline);
    EndGroup();
}

void TPathCollector::FillWithGradient(const TRecordingSink& outline) {
    if (!fGradients || fGradients->defined.empty()) Failure(-1);
    // An undefined name leaves the working definition without stops, which the bands refuse.
    TDrawGradientDef working;
    if (const TDrawGradientDef* defined = FindLast(fGradients->defined, fPaintStyle.gradient.name))
        working.CopyFrom(*defined);
    // Applied to the local copy, so overrides in one element's style do not leak into the shared
    // definition.
    working.MergeOverride(fPaintStyle.gradient);
    DrawGradientFill(*this, working, outline.GetMin(), outline.GetMax());
}

void TPathCollector::FillWithPattern(const TRecordingSink& outline) {
    if (!fPatterns || fPatterns->defined.empty()) Failure(-1);
    TDrawPatternDef* pattern = FindLast(fPatterns->defined, fPaintStyle.pattern.name);
    // Unlike a gradient, an unknown pattern name fails at once, even when other patterns are
    // defined.
    if (!pattern) Failure(-1);
    TDrawTransform currentInverse, referenceInverse;
    // A transform without an inverse, such as a scale of 0, paints no tiles; FillWithPaint still
    // closes its clip group.
    if (!fTransform.Invert(currentInverse) || !fPaintStyle.pattern.transform.Invert(referenceInverse)) return;
    // The inverse cancels the transform in force: under a scale of 2 it contributes 0.5, so a
    // group opened with the result composes back to the pattern's own transform. It is written
    // into the shared definition but computed anew for each fill.
    pattern->transform = ComposeTransforms(currentInverse, fPaintStyle.pattern.transform);
    // The outline's bounds in tile space (all four corners, so that a rotating or mirroring
    // transform still covers the outline).
    Vector2 a, b;
    MapRectangleBounds(referenceInverse, outline.GetMin(), outline.GetMax(), a, b);
    TilePattern(*this, *pattern, a, b);
}
