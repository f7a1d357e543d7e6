// draw2d/TRecordingSink.cpp - recording and replaying outlines.
#include "draw2d/TRecordingSink.h"

#include "draw2d/TDrawFillMode.h"
#include "draw2d/TDrawStyle.h"

#include <algorithm>

namespace {

// Turns drawing calls into a list of small command objects, each holding copies of one call's
// arguments, and repeats them in order on another sink. Points are stored as given, in the
// coordinates of their group; only the bounds use the transform composed from the open groups.
// Begin and end calls must pair up, because the depth they count tells the caller when the outline
// is complete. A replay changes nothing in the recorder, so one recording can be drawn many times.
class TGroupBeginCommand final : public TRecordingSink::Command {
public:
    explicit TGroupBeginCommand(const TDrawFillMode& mode) : fMode(mode) {}
    void Replay(TDrawingSink& sink) const override { sink.BeginGroup(fMode); }

private:
    TDrawFillMode fMode;
};

class TPathBeginCommand final : public TRecordingSink::Command {
public:
    TPathBeginCommand(const Vector2& start, const TDrawStyle& style) : fStart(start), fStyle(style) {}
    void Replay(TDrawingSink& sink) const override { sink.BeginPath(fStart, fStyle); }

private:
    Vector2 fStart;
    TDrawStyle fStyle;
};

class TLineCommand final : public TRecordingSink::Command {
public:
    explicit TLineCommand(const Vector2& end) : fEnd(end) {}
    void Replay(TDrawingSink& sink) const override { sink.LineTo(fEnd); }

private:
    Vector2 fEnd;
};

class TQuadCommand final : public TRecordingSink::Command {
public:
    TQuadCommand(const Vector2& control, const Vector2& end) : fControl(control), fEnd(end) {}
    void Replay(TDrawingSink& sink) const override { sink.QuadTo(fControl, fEnd); }

private:
    Vector2 fControl, fEnd;
};

class TCurveCommand final : public TRecordingSink::Command {
public:
    TCurveCommand(const Vector2& control1, const Vector2& control2, const Vector2& end)
        : fControl1(control1), fControl2(control2), fEnd(end) {}
    void Replay(TDrawingSink& sink) const override { sink.CurveTo(fControl1, fControl2, fEnd); }

private:
    Vector2 fControl1, fControl2, fEnd;
};

class TPathEndCommand final : public TRecordingSink::Command {
public:
    void Replay(TDrawingSink& sink) const override { sink.EndPath(); }
};

class TGroupEndCommand final : public TRecordingSink::Command {
public:
    void Replay(TDrawingSink& sink) const override { sink.EndGroup(); }
};

} // namespace

TRecordingSink::TRecordingSink() = default;
TRecordingSink::~TRecordingSink() = default;

// Control points are passed in too, so a curve's bounds may be larger than the curve, not smaller:
// a quadratic from (0, 0) over (5, 10) to (10, 0) peaks at y = 5 but raises `fMax.y` to 10. A NaN
// coordinate leaves the bounds as they are, since `std::min` and `std::max` return their first
// argument when the comparison fails.
void TRecordingSink::Include(const Vector2& point) {
    const Vector2 mapped = fTransform.ApplyCopy(point);
    fMin.x = std::min(fMin.x, mapped.x);
    fMin.y = std::min(fMin.y, mapped.y);
    fMax.x = std::max(fMax.x, mapped.x);
    fMax.y = std::max(fMax.y, mapped.y);
}

void TRecordingSink::BeginGroup(const TDrawFillMode& mode) {
    fCommands.push_back(std::make_unique<TGroupBeginCommand>(mode));
    ++fDepth;
    fTransformStack.push_back(fTransform);
    // Has to follow the push: the stack must hold the enclosing group's transform for `EndGroup`
    // to bring back.
    fTransform = ComposeTransforms(fTransform, mode.transform);
}

void TRecordingSink::BeginPath(const Vector2& start, const TDrawStyle& style) {
    fCommands.push_back(std::make_unique<TPathBeginCommand>(start, style));
    ++fDepth;
    Include(start);
}

void TRecordingSink::LineTo(const Vector2& end) {
    fCommands.push_back(std::make_unique<TLineCommand>(end));
    Include(end);
}

void TRecordingSink::QuadTo(const Vector2& control, const Vector2& end) {
    fCommands.push_back(std::make_unique<TQuadCommand>(control, end));
    Include(control);
    Include(end);
}

void TRecordingSink::CurveTo(const Vector2& control1, const Vector2& control2, const Vector2& end) {
    fCommands.push_back(std::make_unique<TCurveCommand>(control1, control2, end));
    Include(control1);
    Include(control2);
    Include(end);
}

void TRecordingSink::EndPath() {
    fCommands.push_back(std::make_unique<TPathEndCommand>());
    --fDepth;
}

void TRecordingSink::EndGroup() {
    fCommands.push_back(std::make_unique<TGroupEndCommand>());
    --fDepth;
    // An end without its begin finds the stack empty and keeps the current transform.
    if (!fTransformStack.empty()) {
        fTransform = fTransformStack.back();
        fTransformStack.pop_back();
    }
}

void TRecordingSink::Replay(TDrawingSink& sink) const {
    for (const std::unique_ptr<Command>& command : fCommands) command->Replay(sink);
}

// The placement lies in the wrapping group alone; the recorded points go out unchanged, so one
// recording serves every tile position.
void TRecordingSink::DrawTile(TDrawingSink& sink, const TDrawTransform& transform) const {
    TDrawFillMode tile;
    tile.type = kDrawPatternTile;
    tile.transform = transform;
    sink.BeginGroup(tile);
    Replay(sink);
    sink.EndGroup();
}
