// draw2d/TRecordingSink.h - a sink that records groups and paths as commands to replay.
//
// Only the structure of outlines is recorded: group begin (a copy of the fill mode), path begin
// (start point and a copy of the style), lines, quadratic and cubic segments, path end and group
// end. Every other operation is ignored. While recording it keeps the depth (open groups plus
// open paths) and the bounds of every recorded point mapped by the transforms of the groups it
// lies in. The paint emulation (TPathCollector.h) records the outline of a painted element and
// each pattern's tile with it. Main thread only.
#pragma once

#include "draw2d/TDrawTransform.h"
#include "draw2d/TDrawingSink.h"

#include "foundation/Vector.h"

#include <cstdint>
#include <memory>
#include <vector>

class TRecordingSink : public TDrawingSink {
public:
    TRecordingSink();
    ~TRecordingSink() override;

    /// Recorded; the depth grows by one and the group's transform is composed onto the current.
    void BeginGroup(const TDrawFillMode& mode) override;
    /// Recorded; the depth grows by one and the mapped point enters the bounds.
    void BeginPath(const Vector2& start, const TDrawStyle& style) override;
    /// Recorded; every mapped point enters the bounds.
    void LineTo(const Vector2& end) override;
    void QuadTo(const Vector2& control, const Vector2& end) override;
    void CurveTo(const Vector2& control1, const Vector2& control2, const Vector2& end) override;
    /// Recorded; the depth drops by one.
    void EndPath() override;
    /// Recorded; the depth drops by one and the transform of the enclosing group comes back.
    void EndGroup() override;

    /// Calls the matching operation of `sink` for each command in recorded order.
    void Replay(TDrawingSink& sink) const;
    /// Whether every group and path opened has been closed (depth 0 or below).
    bool IsComplete() const { return fDepth <= 0; }
    /// The lower-left corner of the recorded points' bounds; (32767, 32767) when none.
    Vector2 GetMin() const { return fMin; }
    /// The upper-right corner; (-32767, -32767) when none.
    Vector2 GetMax() const { return fMax; }
    /// A group of type `kDrawPatternTile` carrying `transform` around a replay into `sink`.
    void DrawTile(TDrawingSink& sink, const TDrawTransform& transform) const;

    /// One recorded call.
    class Command {
    public:
        virtual ~Command() = default;
        virtual void Replay(TDrawingSink& sink) const = 0;
    };

private:
    void Include(const Vector2& point);

    std::vector<std::unique_ptr<Command>> fCommands;
    int32_t fDepth = 0;
    Vector2 fMin{32767, 32767};
    Vector2 fMax{-32767, -32767};
    TDrawTransform fTransform;
    std::vector<TDrawTransform> fTransformStack;
};
