// modelers/freeform/ExtrusionPathEditing.cpp - editing operations on an extrusion object's path:
// adding, inserting and deleting vertices, the generated paths (default, circle, helix, from a 2D
// path, straightened), scaling, the envelope and sweep flags and the envelope snapshots.
#include "modelers/freeform/TExtrusionObject.h"

#include "modelers/freeform/TExtrusionPath.h"
#include "modelers/freeform/TExtrusionSection.h"
#include "modelers/freeform/TPathPoint.h"
#include "modelers/freeform/TPathPointRecord.h"

#include "draw2d/TDrawTransform.h"
#include "foundation/Failure.h"
#include "foundation/Matrix.h"
#include "scene/TTransform.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TShapeDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>

namespace {

/// Handles of a quarter circle of radius 1 (the circle generator's figure).
constexpr float kCircleHandle = 0.55229187f;
/// The same figure as the helix generator uses it.
constexpr float kHelixHandle = 0.5522919f;
/// A handle this close to its vertex on every axis counts as lying on it.
constexpr float kHandleOnVertex = 1.0f / 8192.0f;
/// The helix ends at its total angle when within this of it.
constexpr double kHelixAngleTolerance = 1.0 / 16384.0;

Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    return AddVector3(a, SubtractVector3(b, a).Scaled(t));
}

Vector3 Multiply(Vector3 a, Vector3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

bool NearlyEqual(Vector3 a, Vector3 b, float tolerance) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

/// A cubic p0 p1 p2 p3 split at t: the first half is p0 q0 r0 s, the second s r1 q2 p3.
struct CubicSplit {
    Vector3 q0, r0, s, r1, q2;
};

CubicSplit SplitCubic(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    const Vector3 q0 = Lerp(p0, p1, t), q1 = Lerp(p1, p2, t), q2 = Lerp(p2, p3, t);
    const Vector3 r0 = Lerp(q0, q1, t), r1 = Lerp(q1, q2, t);
    return {q0, r0, Lerp(r0, r1, t), r1, q2};
}

/// A new vertex of `owner` with the three points, every envelope value (1, 0) and `section`.
std::unique_ptr<TPathVertex> NewVertex(TExtrusionObject* owner, Vector3 in, Vector3 centre, Vector3 out,
                                       std::unique_ptr<TExtrusionSection> section) {
    auto vertex = std::make_unique<TPathVertex>(owner);
    vertex->SetPoint(kPathPointInHandle, in);
    vertex->SetPoint(kPathPointCentre, centre);
    vertex->SetPoint(kPathPointOutHandle, out);
    vertex->SetAllEnvelopes({1, 0});
    vertex->SetSection(section.release());
    return vertex;
}

/// True when the section's drawing holds at least one shape.
bool HasShapes(TExtrusionSection* section) {
    const TShapeDrawing* drawing = section->GetDrawing();
    return drawing && drawing->GetRoot().CountChildren() > 0;
}

/// Puts a run of vertices back as it was unless the edit that changed it is committed: the
/// vertices inserted into the run since are deleted with their sections and the vertices of the
/// run get their points and envelope values back.
class TPathRunGuard {
public:
    /// The run of vertices `first`..`last` of `object`'s path.
    TPathRunGuard(TExtrusionObject& object, int32_t first, int32_t last) : fObject(object) {
        TExtrusionPath* path = object.GetPath();
        for (int32_t k = std::max(first, 1); k <= std::min(last, path->GetVertexCount()); ++k) {
            Saved saved;
            saved.vertex = path->GetVertex(k);
            for (int32_t role = 0; role < 3; ++role) {
                saved.points[role] = saved.vertex->GetPoint(role);
                for (int32_t side = 0; side < 4; ++side) saved.envelope[side][role] = saved.vertex->GetEnvelope(side, role);
            }
            fSaved.push_back(saved);
        }
    }
    ~TPathRunGuard() {
        if (!fCommitted) Restore();
    }
    TPathRunGuard(const TPathRunGuard&) = delete;
    TPathRunGuard& operator=(const TPathRunGuard&) = delete;

    void Commit() { fCommitted = true; }

private:
    struct Saved {
        TPathVertex* vertex = nullptr;
        Vector3 points[3];
        Vector2 envelope[4][3];
    };

    void Restore() noexcept {
        if (fSaved.empty()) return;
        TExtrusionPath* path = fObject.GetPath();
        int32_t index = path->IndexOfVertex(fSaved.front().vertex);
        if (index == 0) return;
        for (const Saved& saved : fSaved) {
            // Whatever stands before the next saved vertex was inserted by the edit.
            while (index <= path->GetVertexCount() && path->GetVertex(index) != saved.vertex)
                std::unique_ptr<TPathVertex>(path->RemoveVertex(index)).reset();
            if (index > path->GetVertexCount()) break;
            for (int32_t role = 0; role < 3; ++role) {
                saved.vertex->SetPoint(role, saved.points[role]);
                for (int32_t side = 0; side < 4; ++side) saved.vertex->SetEnvelope(side, role, saved.envelope[side][role]);
            }
            ++index;
        }
        fObject.ResetEnvelopeCaches();
    }

    TExtrusionObject& fObject;
    std::vector<Saved> fSaved;
    bool fCommitted = false;
};

} // namespace

// Finishing an edit ------------------------------------------------------------------------------

void TExtrusionObject::FinishPathEdit(bool structure, bool refresh) {
    if (structure) {
        fPath->ClearParameters();
        fPath->DeclareParameters();
    }
    ResetEnvelopeCaches();
    if (refresh) RefreshPath();
    DropFacets();
}

// Vertices ---------------------------------------------------------------------------------------

void TExtrusionObject::AppendVertex(const TPathPointRecord& lastOutHandle, const TPathPointRecord& inHandle,
                                    const TPathPointRecord& centre) {
    if (TPathVertex* last = fPath->GetVertex(fPath->GetVertexCount()))
        lastOutHandle.ApplyTo(last->GetPathPoint(kPathPointOutHandle));
    auto vertex = std::make_unique<TPathVertex>(this);
    vertex->SetAllEnvelopes({1, 0});
    TPathVertex* added = vertex.get();
    fPath->AppendVertex(vertex.release());
    inHandle.ApplyTo(added->GetPathPoint(kPathPointInHandle));
    centre.ApplyTo(added->GetPathPoint(kPathPointCentre));
    centre.ApplyTo(added->GetPathPoint(kPathPointOutHandle));
    FinishPathEdit(true, true);
}

void TExtrusionObject::PrependVertex(const TPathPointRecord& centre, const TPathPointRecord& outHandle,
                                     const TPathPointRecord& firstInHandle) {
    if (TPathVertex* first = fPath->GetVertex(1)) firstInHandle.ApplyTo(first->GetPathPoint(kPathPointInHandle));
    auto vertex = std::make_unique<TPathVertex>(this);
    vertex->SetAllEnvelopes({1, 0});
    TPathVertex* added = vertex.get();
    fPath->InsertVertex(1, vertex.release());
    centre.ApplyTo(added->GetPathPoint(kPathPointInHandle));
    centre.ApplyTo(added->GetPathPoint(kPathPointCentre));
    outHandle.ApplyTo(added->GetPathPoint(kPathPointOutHandle));
    FinishPathEdit(true, false);
}

void TExtrusionObject::InsertVertexRecord(int32_t item, const TPathPointRecord& centre,
                                          const TPathPointRecord& inHandle, const TPathPointRecord& outHandle) {
    const int32_t after = item / 3;
    if (item < 0 || after > fPath->GetVertexCount()) {
        Failure(-1);
        return;
    }
    auto vertex = std::make_unique<TPathVertex>(this);
    vertex->SetAllEnvelopes({1, 0});
    TPathVertex* added = vertex.get();
    fPath->InsertVertex(after + 1, vertex.release());
    inHandle.ApplyTo(added->GetPathPoint(kPathPointInHandle));
    centre.ApplyTo(added->GetPathPoint(kPathPointCentre));
    outHandle.ApplyTo(added->GetPathPoint(kPathPointOutHandle));
    FinishPathEdit(true, true);
}

void TExtrusionObject::DeleteVertex(int32_t item, bool deleteSection, TPathPointRecord& inHandle,
                                    TPathPointRecord& outHandle) {
    if (item < 1 || item % 3 != 1 || item > GetItemCount()) {
        Failure(-1);
        return;
    }
    const int32_t index = item / 3 + 1;
    TPathVertex* vertex = fPath->GetVertex(index);
    inHandle.FromPoint(vertex->GetPathPoint(kPathPointInHandle));
    outHandle.FromPoint(vertex->GetPathPoint(kPathPointOutHandle));
    // A kept section belongs to whoever recorded it (undo puts it back).
    if (!deleteSection) vertex->DetachSection();
    std::unique_ptr<TPathVertex>(fPath->RemoveVertex(index)).reset();
    FinishPathEdit(true, true);
}

void TExtrusionObject::SplitSegment(int32_t index, float t, bool keepManual) {
    TPathVertex* previous = fPath->GetVertex(index - 1);
    TPathVertex* next = fPath->GetVertex(index);
    const Vector3 p0 = previous->GetPoint(kPathPointCentre), p1 = previous->GetPoint(kPathPointOutHandle);
    const Vector3 p2 = next->GetPoint(kPathPointInHandle), p3 = next->GetPoint(kPathPointCentre);
    // A straight segment (handles on their vertices) stays straight: the new point and its handles
    // lie on the chord.
    const bool straight = NearlyEqual(p0, p1, kHandleOnVertex) && NearlyEqual(p2, p3, kHandleOnVertex);
    auto split = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
        if (!straight) return SplitCubic(a, b, c, d, t);
        const Vector3 s = Lerp(a, d, t);
        return CubicSplit{b, s, s, s, c};
    };
    const CubicSplit path = split(p0, p1, p2, p3);

    // The envelope curves of the segment, split the same way, before anything moves.
    CubicSplit envelope[4];
    const int32_t item = 3 * index - 2;
    if (IsEnvelopeOn()) {
        for (int32_t side = 0; side < 4; ++side)
            envelope[side] = split(GetItemEnvelopePoint(item - 3, side), GetItemEnvelopePoint(item - 2, side),
                                   GetItemEnvelopePoint(item - 1, side), GetItemEnvelopePoint(item, side));
    }

    // The new section: a copy of the previous one, blended with the next one at t where both have
    // shapes (a neighbour without any would leave it empty), the twist interpolated.
    TExtrusionSection* before = previous->GetSection();
    TExtrusionSection* after = next->GetSection();
    std::unique_ptr<TExtrusionSection> section(before ? before->CloneFor(0, this) : new TExtrusionSection(this));
    if (before && after) section->fTwist = (1 - t) * before->fTwist + t * after->fTwist;
    TExtrusionSection* made = section.get();

    previous->SetPoint(kPathPointOutHandle, path.q0);
    next->SetPoint(kPathPointInHandle, path.q2);
    fPath->InsertVertex(index, NewVertex(this, path.r0, path.s, path.r1, std::move(section)).release());
    if (before && after && HasShapes(before) && HasShapes(after)) BlendSections(before, after, made, t);
    made->SetAutomatic(true);
    ResetEnvelopeCaches();
    // An automatic section is what the refresh makes of it: set it now so that the envelope
    // points below are placed against its final outline.
    if (!keepManual) RecomputeAutomaticSection(item);

    if (IsEnvelopeOn()) {
        // The five points around the new vertex take the split envelope curves.
        for (int32_t side = 0; side < 4; ++side) {
            const Vector3 points[5] = {envelope[side].q0, envelope[side].r0, envelope[side].s, envelope[side].r1,
                                       envelope[side].q2};
            for (int32_t i = 0; i < 5; ++i) GetItem(item - 2 + i)->SetEnvelopePoint(side, points[i]);
        }
        if (keepManual) {
            std::vector<TEnvelopePointRecord> saved;
            SaveEnvelopePoints(saved);
            made->SetAutomatic(false);
            RestoreEnvelopePoints(saved, 0);
        }
    } else if (keepManual) {
        made->SetAutomatic(false);
    }
}

void TExtrusionObject::InsertVertex(int32_t item, float t, bool keepManual) {
    const int32_t index = item / 3 + 1;
    if (item % 3 != 1 || index < 2 || index > fPath->GetVertexCount()) {
        Failure(1004);
        return;
    }
    TPathRunGuard guard(*this, index - 1, index);
    SplitSegment(index, t, keepManual);
    guard.Commit();
    FinishPathEdit(true, true);
}

void TExtrusionObject::InsertIntoSegment(int32_t index, int32_t count, bool makeManual) {
    // Each vertex goes into what is left of the segment, at the parameter that spreads the rest
    // evenly over the segment as it was.
    for (int32_t i = 0; i < count; ++i)
        SplitSegment(index + i, 1.0f / static_cast<float>(count - i + 1), makeManual);
}

void TExtrusionObject::InsertSections(TExtrusionSection* a, TExtrusionSection* b, int32_t count, bool makeManual) {
    int32_t first = GetVertexIndex(a), last = GetVertexIndex(b);
    if (first == 0 || last == 0) {
        Failure(1004);
        return;
    }
    if (first > last) std::swap(first, last);
    if (first == last) return;
    const int32_t between = last - first - 1;
    if (makeManual)
        for (int32_t k = first + 1; k < last; ++k)
            if (TExtrusionSection* section = GetSection(k)) section->SetAutomatic(false);
    const int32_t extra = count - between;
    if (extra <= 0) {
        if (makeManual) FinishPathEdit(false, true);
        return;
    }
    TPathRunGuard guard(*this, first, last);
    if (between == 0) {
        InsertIntoSegment(last, extra, makeManual);
    } else {
        // The steps i / (extra + 1) walked along the run, each segment covering 1 / (between + 1)
        // of it; each segment gets the vertices of the steps that fall on it. From the last
        // segment back, so that the earlier vertices keep their numbers.
        const int32_t segments = between + 1;
        std::vector<int32_t> perSegment(static_cast<size_t>(segments), 0);
        for (int32_t i = 1; i <= extra; ++i) ++perSegment[static_cast<size_t>(i * segments / (extra + 1))];
        for (int32_t j = segments - 1; j >= 0; --j)
            if (perSegment[static_cast<size_t>(j)] > 0)
                InsertIntoSegment(first + j + 1, perSegment[static_cast<size_t>(j)], makeManual);
    }
    guard.Commit();
    FinishPathEdit(true, true);
}

void TExtrusionObject::ClearPath() {
    fPath->DeleteAllVertices();
    FinishPathEdit(true, true);
}

// Generators -------------------------------------------------------------------------------------

void TExtrusionObject::ResetToDefault() {
    TExtrusionSection* model = FirstSection();
    std::unique_ptr<TExtrusionSection> first(model ? model->CloneFor(0, this) : new TExtrusionSection(this));
    first->fFilled = 1;
    first->fTwist = 0;
    first->fSkinToNext = 1;
    std::unique_ptr<TExtrusionSection> second(first->CloneFor(0, this));

    fPath->DeleteAllVertices();
    SetSweep(false, false);
    fEnvelopeOn = 0;
    fClosed = 0;
    const Vector3 start{0, -2, 0}, end{0, 2, 0};
    fPath->AppendVertex(NewVertex(this, start, start, start, std::move(first)).release());
    fPath->AppendVertex(NewVertex(this, end, end, end, std::move(second)).release());
    GetSection(2)->SetAutomatic(true);
    FinishPathEdit(true, true);
}

void TExtrusionObject::MakeCircle(float radius) {
    TExtrusionSection* model = FirstSection();
    if (!model) {
        Failure(1004);
        return;
    }
    std::unique_ptr<TExtrusionSection> first(model->CloneFor(0, this));
    first->fFilled = 0;

    fPath->DeleteAllVertices();
    SetSweep(true, false);
    fEnvelopeOn = 0;
    fClosed = 0;
    // Quarter turns about the X axis from (0, 0, R) towards +Y: sine and cosine exactly.
    constexpr float kSine[5] = {0, 1, 0, -1, 0};
    constexpr float kCosine[5] = {1, 0, -1, 0, 1};
    const float handle = kCircleHandle * radius;
    for (int k = 0; k < 5; ++k) {
        const Vector3 centre{0, radius * kSine[k], radius * kCosine[k]};
        const Vector3 tangent{0, kCosine[k] * handle, -kSine[k] * handle};
        std::unique_ptr<TExtrusionSection> section(k == 0 ? first.release() : new TExtrusionSection(this));
        fPath->AppendVertex(
            NewVertex(this, SubtractVector3(centre, tangent), centre, AddVector3(centre, tangent), std::move(section))
                .release());
        if (k > 0) GetSection(k + 1)->SetAutomatic(true);
    }
    GetSection(1)->CentreOutline();
    fClosed = 1;
    FinishPathEdit(true, true);
}

void TExtrusionObject::MakeHelix(float turns, float height, float radius, float endScale, float endRadiusFactor) {
    TExtrusionSection* model = FirstSection();
    if (!model) {
        Failure(1004);
        return;
    }
    if (turns == 0) turns = 1;
    std::unique_ptr<TExtrusionSection> first(model->CloneFor(0, this));
    std::unique_ptr<TExtrusionSection> last(model->CloneFor(0, this));

    const double quarter = std::numbers::pi / 2;
    const double totalAngle = std::fabs(turns) * 2 * std::numbers::pi;
    const float direction = turns > 0 ? 1.0f : -1.0f;
    const float quarters = 4 * std::fabs(turns);
    // Whole quarters up to the total angle; a last partial quarter when the rest is not nothing.
    const int32_t whole = static_cast<int32_t>(std::floor((totalAngle + kHelixAngleTolerance) / quarter));
    const double rest = totalAngle - whole * quarter;
    const bool partial = rest > kHelixAngleTolerance;
    const int32_t vertices = whole + (partial ? 2 : 1);

    // The vertex k quarter turns on: the angle, the radius at it and the handle along the helix.
    constexpr float kSine[4] = {0, 1, 0, -1};
    constexpr float kCosine[4] = {1, 0, -1, 0};
    auto vertexAt = [&](int32_t k, std::unique_ptr<TExtrusionSection> section) {
        const float fraction = static_cast<float>(k) / quarters; // angle / total angle
        const float sine = direction * kSine[k % 4], cosine = kCosine[k % 4];
        float r = radius;
        if (endRadiusFactor != 1) r = std::fabs(((endRadiusFactor - 1) * fraction + 1) * radius);
        const Vector3 centre{-sine * r, (fraction - 0.5f) * height, r * cosine};
        const float h = kHelixHandle * r;
        const Vector3 handle{-direction * cosine * h, height / (12 * std::fabs(turns)), -direction * sine * h};
        return NewVertex(this, SubtractVector3(centre, handle), centre, AddVector3(centre, handle), std::move(section));
    };

    fPath->DeleteAllVertices();
    SetSweep(true, false);
    fEnvelopeOn = 0;
    fClosed = 0;
    for (int32_t k = 0; k < vertices; ++k) {
        std::unique_ptr<TExtrusionSection> section;
        if (k == 0)
            section = std::move(first);
        else if (k == vertices - 1)
            section = std::move(last);
        else
            section.reset(new TExtrusionSection(this));
        fPath->AppendVertex(vertexAt(k, std::move(section)).release());
        if (k > 0 && k < vertices - 1) GetSection(k + 1)->SetAutomatic(true);
    }
    if (partial) {
        // The last quarter is cut where the total angle ends.
        TPathVertex* previous = fPath->GetVertex(vertices - 1);
        TPathVertex* end = fPath->GetVertex(vertices);
        const CubicSplit cut = SplitCubic(previous->GetPoint(kPathPointCentre), previous->GetPoint(kPathPointOutHandle),
                                          end->GetPoint(kPathPointInHandle), end->GetPoint(kPathPointCentre),
                                          static_cast<float>(rest / quarter));
        previous->SetPoint(kPathPointOutHandle, cut.q0);
        end->SetPoint(kPathPointInHandle, cut.r0);
        end->SetPoint(kPathPointCentre, cut.s);
        end->SetPoint(kPathPointOutHandle, cut.r1);
    }
    GetSection(1)->CentreOutline();
    TExtrusionSection* lastSection = GetSection(vertices);
    lastSection->CentreOutline();
    if (endScale != 1) {
        TDrawTransform scale;
        scale.SetMatrix(endScale, 0, 0, endScale, {0, 0});
        lastSection->ApplyTransform(scale);
    }
    FinishPathEdit(true, true);
}

void TExtrusionObject::BuildFromPath2D(const TPathShape& path, bool asPath, bool vertical) {
    if (path.CountPoints() < 2 || path.CountSegments() < 1) return;
    // Every segment must be a cubic: its points are the path's handles.
    const int32_t segments = path.CountSegments();
    for (int32_t i = 1; i <= segments; ++i) {
        if (!dynamic_cast<const TCubicSegment*>(path.GetSegment(i))) {
            Failure(1004);
            return;
        }
    }
    TExtrusionSection* model = FirstSection();
    if (!model) {
        Failure(1004);
        return;
    }
    float half = 1;
    if (TShapeDrawing* drawing = model->GetDrawing(); drawing && !drawing->GetBounds().IsEmpty()) {
        const TShapeBounds& bounds = drawing->GetBounds();
        half = (vertical ? bounds.maxY - bounds.minY : bounds.maxX - bounds.minX) / 2;
    }
    if (half <= 0) half = 1;
    std::unique_ptr<TExtrusionSection> first(model->CloneFor(0, this));

    // The 2D points of vertex k: in-handle, point, out-handle (a handle on its point at the ends).
    auto pointsOf = [&](int32_t k, Vector2 points[3]) {
        const auto* out = static_cast<const TCubicSegment*>(path.GetSegment(k + 1));
        const auto* in = static_cast<const TCubicSegment*>(path.GetSegment(k));
        points[1] = out ? out->GetStart()->Position() : in->GetEnd()->Position();
        points[0] = in ? in->GetControl2()->Position() : points[1];
        points[2] = out ? out->GetControl1()->Position() : points[1];
    };
    float minX = 32767, maxX = -32767;
    for (int32_t k = 0; k <= segments; ++k) {
        Vector2 points[3];
        pointsOf(k, points);
        for (const Vector2& p : points) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
        }
    }
    const float centreX = (minX + maxX) / 2;
    const float startY = path.GetFirstPoint()->y;

    fPath->DeleteAllVertices();
    fEnvelopeOn = asPath ? 0 : 1;
    fEnvelopeSymmetric = asPath ? 0 : 1;
    fEnvelopeVerticalSymmetric = 0;
    fEnvelopeHorizontalSymmetric = 0;
    SetSweep(false, false);
    fClosed = path.IsClosed() ? 1 : 0;
    for (int32_t k = 0; k <= segments; ++k) {
        Vector2 points[3];
        pointsOf(k, points);
        Vector3 placed[3];
        for (int32_t role = 0; role < 3; ++role) {
            const float x = points[role].x - centreX;
            const float y = points[role].y - startY;
            if (!asPath)
                placed[role] = {0, x, 0};
            else
                placed[role] = vertical ? Vector3{0, x, y} : Vector3{y, x, 0};
        }
        std::unique_ptr<TExtrusionSection> section(k == 0 ? first.release() : new TExtrusionSection(this));
        // Made automatic before it is placed: on a vertex that would set the scales below to 1.
        if (k > 0) section->SetAutomatic(true);
        auto vertex = NewVertex(this, placed[0], placed[1], placed[2], std::move(section));
        if (!asPath) {
            // The profile's height over the path is the scale of all four sides; a handle's offset
            // is its distance along the path from its vertex.
            for (int32_t role = 0; role < 3; ++role) {
                const float scale = (points[role].y - startY + half) / half;
                const float offset = role == kPathPointCentre ? 0 : std::fabs(points[role].x - points[1].x);
                for (int32_t side = 0; side < 4; ++side) vertex->SetEnvelope(side, role, {scale, offset});
            }
        }
        fPath->AppendVertex(vertex.release());
    }
    GetSection(1)->CentreOutline();
    FinishPathEdit(true, true);
}

void TExtrusionObject::StraightenPath(Vector3 point) {
    if (IsLoop()) {
        ResetToDefault();
        return;
    }
    for (int32_t k = 1; k <= fPath->GetVertexCount(); ++k) {
        TPathVertex* vertex = fPath->GetVertex(k);
        for (int32_t role = 0; role < 3; ++role)
            vertex->GetPathPoint(role).SetPosition({point.x, vertex->GetPoint(role).y, point.z});
    }
    FinishPathEdit(false, true);
}

void TExtrusionObject::ScaleBy(Vector3 scale) {
    // The outline transforms come from the frames as they stand before anything moves.
    const bool uniform = scale.x == scale.y && scale.y == scale.z;
    const int32_t count = fPath->GetVertexCount();
    std::vector<TDrawTransform> outlines(static_cast<size_t>(count));
    for (int32_t k = 1; k <= count; ++k) {
        TExtrusionSection* section = GetSection(k);
        if (!section) continue;
        TDrawTransform& outline = outlines[static_cast<size_t>(k - 1)];
        if (uniform) {
            outline.SetMatrix(scale.x, 0, 0, scale.x, {0, 0});
            continue;
        }
        // The in-plane part of frame^-1 . diag(scale) . frame.
        TTransform frame;
        GetSectionFrame(section, frame);
        Matrix3 inverse;
        frame.GetMatrix().Inverse(inverse);
        const Vector3 x = inverse.Transform(Multiply(frame.GetMatrix().GetXAxis(), scale));
        const Vector3 y = inverse.Transform(Multiply(frame.GetMatrix().GetYAxis(), scale));
        outline.SetMatrix(x.x, y.x, x.y, y.y, {0, 0});
    }

    for (int32_t k = 1; k <= count; ++k) {
        TPathVertex* vertex = fPath->GetVertex(k);
        for (int32_t role = 0; role < 3; ++role) {
            TPathPoint& point = vertex->GetPathPoint(role);
            point.SetPosition(Multiply(vertex->GetPoint(role), scale));
            if (!IsEnvelopeOn()) continue;
            // All four values are read first: a symmetric envelope passes each one set on to the
            // linked sides, which would otherwise be scaled again when their turn comes.
            Vector2 values[4];
            for (int32_t side = 0; side < 4; ++side) values[side] = point.GetEnvelopeValue(side);
            for (int32_t side = 0; side < 4; ++side) {
                values[side].y *= scale.y;
                point.SetSymmetricValue(side, values[side]);
            }
        }
    }
    for (int32_t k = 1; k <= count; ++k)
        if (TExtrusionSection* section = GetSection(k)) section->ApplyTransform(outlines[static_cast<size_t>(k - 1)]);
    FinishPathEdit(false, true);
}

// Flags ------------------------------------------------------------------------------------------

void TExtrusionObject::ResetEnvelopeValues() {
    for (int32_t k = 1; k <= fPath->GetVertexCount(); ++k) {
        TPathVertex* vertex = fPath->GetVertex(k);
        const Vector3 centre = vertex->GetPoint(kPathPointCentre);
        for (int32_t role = 0; role < 3; ++role) {
            const float distance = SubtractVector3(vertex->GetPoint(role), centre).Length();
            for (int32_t side = 0; side < 4; ++side) vertex->SetEnvelope(side, role, {1, distance});
        }
    }
}

void TExtrusionObject::SetEnvelopeOn(bool on) {
    if (on == IsEnvelopeOn()) return;
    fEnvelopeOn = on ? 1 : 0;
    if (on) ResetEnvelopeValues();
    FinishPathEdit(false, true);
}

void TExtrusionObject::SetSweep(bool sweep, bool recompute) {
    if (sweep == IsSweep()) return;
    fSweep = sweep ? 1 : 0;
    // Without `recompute` the caller (a copy, a generator) sees to the rest.
    if (!recompute) return;
    if (IsEnvelopeOn()) ResetEnvelopeValues();
    FinishPathEdit(false, true);
}

namespace {

/// Sets `side`'s value of every point again (the ends' outer handles too, which keep values
/// though they are no items), so that the sides linked to it follow.
void ReapplySide(TExtrusionPath& path, int32_t side) {
    for (int32_t k = 1; k <= path.GetVertexCount(); ++k) {
        for (int32_t role = 0; role < 3; ++role) {
            TPathPoint& point = path.GetVertex(k)->GetPathPoint(role);
            point.SetSymmetricValue(side, point.GetEnvelopeValue(side));
        }
    }
}

} // namespace

void TExtrusionObject::SetSymmetryFlag(uint8_t& flag, bool on, int32_t side) {
    if ((flag != 0) == on) return;
    flag = on ? 1 : 0;
    if (on) {
        // All sides together and the two pairs exclude each other.
        if (&flag == &fEnvelopeSymmetric)
            fEnvelopeVerticalSymmetric = fEnvelopeHorizontalSymmetric = 0;
        else
            fEnvelopeSymmetric = 0;
        ReapplySide(*fPath, side);
    }
    FinishPathEdit(false, true);
}

void TExtrusionObject::SetEnvelopeSymmetric(bool on, int32_t side) {
    SetSymmetryFlag(fEnvelopeSymmetric, on, side);
}

void TExtrusionObject::SetVerticalSymmetric(bool on, int32_t side) {
    SetSymmetryFlag(fEnvelopeVerticalSymmetric, on, side);
}

void TExtrusionObject::SetHorizontalSymmetric(bool on, int32_t side) {
    SetSymmetryFlag(fEnvelopeHorizontalSymmetric, on, side);
}

// Sections and envelope snapshots ----------------------------------------------------------------

void TExtrusionObject::MakeSectionsAutomatic() {
    std::vector<TEnvelopePointRecord> saved;
    SaveEnvelopePoints(saved);
    TExtrusionSection* first = FirstSection();
    for (int32_t k = 1; k <= fPath->GetVertexCount(); ++k) {
        TExtrusionSection* section = GetSection(k);
        if (!section || section == first) continue;
        section->SetAutomatic(true);
        section->fFilled = 0;
    }
    // The envelope points follow the new outlines, then go back where they were.
    RefreshPath();
    RestoreEnvelopePoints(saved, 0);
    FinishPathEdit(false, true);
}

void TExtrusionObject::RecentreAutomaticEnvelopes() {
    if (!IsEnvelopeOn() || IsEnvelopeSymmetric()) return;
    // Each pair of opposite sides that is not linked: its mean scale, the vertex in the middle.
    struct Pair {
        int32_t a, b;
        bool linked;
    };
    const Pair pairs[2] = {{kEnvelopeTop, kEnvelopeBottom, IsVerticalSymmetric()},
                           {kEnvelopeRight, kEnvelopeLeft, IsHorizontalSymmetric()}};
    for (int32_t k = 1; k <= fPath->GetVertexCount(); ++k) {
        TPathVertex* vertex = fPath->GetVertex(k);
        TExtrusionSection* section = vertex->GetSection();
        if (!section || !section->IsAutomatic()) continue;
        TPathPoint& centre = vertex->GetPathPoint(kPathPointCentre);
        for (const Pair& pair : pairs) {
            if (pair.linked) continue;
            const Vector2 a = centre.GetEnvelopeValue(pair.a), b = centre.GetEnvelopeValue(pair.b);
            if (a.x == b.x) continue;
            const Vector3 middle = Lerp(centre.GetEnvelopePoint(pair.a), centre.GetEnvelopePoint(pair.b), 0.5f);
            const Vector3 move = SubtractVector3(middle, centre.GetPosition());
            for (int32_t role = 0; role < 3; ++role)
                vertex->GetPathPoint(role).SetPosition(AddVector3(vertex->GetPoint(role), move));
            const float mean = (a.x + b.x) / 2;
            centre.SetEnvelopeValue(pair.a, {mean, a.y});
            centre.SetEnvelopeValue(pair.b, {mean, b.y});
            ResetEnvelopeCaches();
        }
    }
    FinishPathEdit(false, true);
}

void TExtrusionObject::SaveEnvelopePoints(std::vector<TEnvelopePointRecord>& records) {
    records.clear();
    const int32_t items = GetItemCount();
    records.resize(static_cast<size_t>(items));
    for (int32_t i = 1; i <= items; ++i) records[static_cast<size_t>(i - 1)].FromPoint(*GetItem(i));
}

void TExtrusionObject::RestoreEnvelopePoints(const std::vector<TEnvelopePointRecord>& records, int32_t skip) {
    const int32_t items = std::min(GetItemCount(), static_cast<int32_t>(records.size()));
    auto skipped = [&](int32_t i) { return skip != 0 && std::abs(i - skip) <= 1; };
    for (int32_t i = 1; i <= items; ++i)
        if (!skipped(i)) GetItem(i)->SetPosition(records[static_cast<size_t>(i - 1)].position);
    if (IsEnvelopeOn()) {
        ResetEnvelopeCaches();
        for (int32_t i = 1; i <= items; ++i)
            if (!skipped(i)) records[static_cast<size_t>(i - 1)].ApplyTo(*GetItem(i));
    }
    ResetEnvelopeCaches();
    DropFacets();
}
