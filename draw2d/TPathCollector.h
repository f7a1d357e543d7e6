// draw2d/TPathCollector.h - the sink base that emulates gradient and pattern fills.
//
// No sink of the system draws gradient or pattern fills itself, so the collector does it with
// plain paths: it keeps the current style and transform (with their stacks), collects the
// picture's gradient and pattern definitions, and records the outline of an element whose style
// names a gradient or a pattern. When that element ends it emits, on its own sink interface, a
// clip group made of the recorded outline followed by gradient bands or pattern tiles
// (PaintEmulation.h). Derived sinks (ports) call the collector's operations from their own, so
// the emulated fill reaches them as ordinary groups and paths.
//
// Definitions live as long as the collector; `BeginPicture` does not clear them. A gradient or
// pattern reached through a singular transform is no fill: the outline stays, nothing is painted
// inside it. The grammar's faults the collector detects raise -1: a second open definition, a
// stop or gradient end with no open gradient, a pattern end without its begin, a paint style
// inside a pattern definition, a fill naming a gradient when none was defined or a pattern that
// was not defined, and a gradient fill without stops. Main thread only.
#pragma once

#include "draw2d/TDrawStyle.h"
#include "draw2d/TDrawTransform.h"
#include "draw2d/TDrawingSink.h"

#include <memory>
#include <vector>

class TDrawGradientDef;
class TDrawPatternDef;
class TRecordingSink;

class TPathCollector : public TDrawingSink {
public:
    TPathCollector();
    ~TPathCollector() override;

    /// Starts a capture for the group's style, records the call while capturing, and pushes the
    /// style and transform (the group's style and transform composed onto the current become
    /// current).
    void BeginGroup(const TDrawFillMode& mode) override;
    /// Pushes the style, makes it current, starts a capture for it and records the call while
    /// capturing.
    void BeginPath(const Vector2& start, const TDrawStyle& style) override;
    /// Recorded while capturing.
    void LineTo(const Vector2& end) override;
    void QuadTo(const Vector2& control, const Vector2& end) override;
    void CurveTo(const Vector2& control1, const Vector2& control2, const Vector2& end) override;
    /// Pops the style; records the call while capturing and fills a completed capture.
    void EndPath() override;
    /// Pops the style and the transform; records and fills as `EndPath`.
    void EndGroup() override;
    /// Opens a gradient definition taking the gradient's parameters, name and transform.
    void BeginGradient(const TDrawGradient& gradient) override;
    /// Appends the stop to the open gradient definition.
    void AddGradientStop(const TDrawGradientStop& stop) override;
    /// Closes the open gradient definition and keeps it.
    void EndGradient() override;
    /// Opens a pattern definition; everything drawn until `EndPattern` is recorded as its tile.
    void BeginPattern(const TDrawPattern& pattern) override;
    /// Closes the pattern definition with its tile and keeps it.
    void EndPattern() override;

    /// Starts recording when `style` names a gradient or pattern this sink does not render
    /// itself and no capture is pending (nested paints are drawn as part of the outer one).
    void StartPaintCapture(const TDrawStyle& style);
    /// When the capture is complete (and no pattern definition is open): a clip group of the
    /// recorded outline, then the gradient fill or the pattern tiles over the outline's bounds;
    /// the capture ends.
    void FillWithPaint();

    /// The style of the innermost open group or path.
    const TDrawStyle& GetCurrentStyle() const { return fStyle; }
    /// The composed transform of the open groups.
    const TDrawTransform& GetCurrentTransform() const { return fTransform; }
    /// Whether an outline or a pattern tile is being recorded.
    bool HasRecorder() const { return fRecorder != nullptr; }

private:
    template <class Definition>
    struct Holder {
        /// The definition being built, or null.
        std::unique_ptr<Definition> open;
        /// The finished definitions, in the order defined.
        std::vector<std::unique_ptr<Definition>> defined;
    };

    void FillWithGradient(const TRecordingSink& outline);
    void FillWithPattern(const TRecordingSink& outline);
    /// Hands the end of a group or path to the recorder and fills a completed capture.
    void EndRecordedElement(bool group);

    std::unique_ptr<Holder<TDrawGradientDef>> fGradients;
    std::unique_ptr<Holder<TDrawPatternDef>> fPatterns;
    std::unique_ptr<TRecordingSink> fRecorder;
    /// The style whose paint is being emulated (a default style when none).
    TDrawStyle fPaintStyle;
    TDrawTransform fTransform;
    TDrawStyle fStyle;
    std::vector<TDrawTransform> fTransformStack;
    std::vector<TDrawStyle> fStyleStack;
};
