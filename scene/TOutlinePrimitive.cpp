// scene/TOutlinePrimitive.cpp - flat outlines cut into patches and triangulated by ear clipping.
#include "scene/TOutlinePrimitive.h"

#include "scene/DrawingTokenHooks.h"
#include "shapes2d/TShapeDrawing.h"

#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/TChunkedArray.h"
#include "foundation/TokenText.h"
#include "interfaces/NativeWrappers.h"
#include "scene/PatchSubdivision.h"
#include "scene/TIndexedMesh.h"
#include "shapes2d/KeyholeOutlines.h"
#include "shapes2d/SegmentIntersection.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TShapeDocument.h"
#include "shapes2d/TTextShape.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

namespace {

/// Cross products below this count as parallel.
constexpr float kOutlineParallelLimit = 1.0f / 16384.0f;
/// Border cubics are halved at most this many levels deep.
constexpr int kOutlineFlattenDepth = 64;
/// The least flattening tolerance as a fraction of a patch's size: a tolerance of 0 would
/// otherwise halve curves until the depth limit, 2^64 pieces.
constexpr float kOutlineLeastTolerance = 1.0f / 1048576.0f;
/// The ticks given to background threads between cutting attempts.
constexpr int32_t kOutlineYieldTicks = 15;

/// The twelve border points of a patch net as a closed loop.
constexpr int kOutlineBorderLoop[12] = {PatchIndex(0, 0), PatchIndex(1, 0), PatchIndex(2, 0),
                                        PatchIndex(3, 0), PatchIndex(3, 1), PatchIndex(3, 2),
                                        PatchIndex(3, 3), PatchIndex(2, 3), PatchIndex(1, 3),
                                        PatchIndex(0, 3), PatchIndex(0, 2), PatchIndex(0, 1)};

Vector3 OutlineUnitRange(Vector3 v) {
    ScaleVectorToUnitRange(v);
    return v;
}

float OutlineCross(Vector3 x, Vector3 y) {
    return x.x * y.y - x.y * y.x;
}

bool OutlineLeft(Vector3 x, Vector3 y) {
    return OutlineCross(x, y) > 0;
}

/// Whether direction d leaving a vertex with incoming direction a and outgoing direction b
/// points into the interior of a counter-clockwise outline (interior on the left).
bool OutlinePointsInside(Vector3 a, Vector3 b, Vector3 d) {
    if (OutlineLeft(a, b)) return OutlineLeft(a, d) && OutlineLeft(b, d);
    if (std::fabs(OutlineCross(a, b)) < kOutlineParallelLimit && a.x * b.x + a.y * b.y < 0) return false;
    return OutlineLeft(a, d) || OutlineLeft(b, d);
}

/// Cuts the closed paths of one outline into patch records.
class OutlinePathCutter {
public:
    OutlinePathCutter(const TTransform& transform, bool flipped, TChunkedArray& patches)
        : fTransform(transform), fFlipped(flipped), fPatches(patches) {}

    void Cut(TPathShape& path) {
        if (path.IsReversed()) path.Reverse();
        fList.clear();
        for (int32_t i = 1; i <= path.CountSegments(); ++i) fList.push_back(path.GetSegment(i));
        const size_t startCount = fList.size();
        size_t limit = 2 * startCount;
        size_t counter = 0;
        size_t splits = 0;
        bool secondPhase = false;
        while (!fList.empty()) {
            const bool cut = TryCut(4) || TryCut(3) || (secondPhase && TryCut(2));
            RotateFirstToEnd();
            if (cut) {
                counter = 0;
                limit = 2 * fList.size();
                secondPhase = false;
            } else {
                if (++counter >= limit) {
                    if (!secondPhase) {
                        secondPhase = true;
                        counter = 0;
                    } else if (splits < 4 * startCount) {
                        for (size_t index = 4; index >= 1; --index)
                            if (index <= fList.size()) SplitAt(index);
                        splits += 4;
                        secondPhase = false;
                        counter = 0;
                    } else {
                        fList.clear(); // what could not be cut is dropped
                    }
                }
            }
            CoYieldBackground(kOutlineYieldTicks);
        }
        // The patches are made: the closing lines and split pieces of this path go.
        fOwnedSegments.clear();
        fOwnedPoints.clear();
    }

private:
    void RotateFirstToEnd() {
        if (fList.empty()) return;
        fList.push_back(fList.front());
        fList.pop_front();
    }

    /// Cuts a piece of k segments off the front of the list when it can.
    bool TryCut(size_t k) {
        const size_t n = fList.size();
        if (n < k) return false;
        if (n == k) {
            MakePatch(std::vector<TSegment*>(fList.begin(), fList.end()));
            fList.clear();
            return true;
        }
        TLineSegment closing(fList[k - 2]->GetEnd(), fList[0]->GetStart());
        // The closing line must leave both of its ends into the interior ...
        if (!OutlinePointsInside(OutlineUnitRange(fList[k - 2]->EndTangent()),
                                 OutlineUnitRange(fList[k - 1]->StartTangent()),
                                 OutlineUnitRange(closing.StartTangent())))
            return false;
        if (!OutlinePointsInside(OutlineUnitRange(fList[n - 1]->EndTangent()),
                                 OutlineUnitRange(fList[0]->StartTangent()),
                                 OutlineUnitRange(closing.EndTangent().Negated())))
            return false;
        // ... and cross no segment; those sharing an end point with it may touch it there.
        for (size_t i = 0; i < n; ++i) {
            const bool adjacent = i == 0 || i == n - 1 || i == k - 2 || i == k - 1;
            if (SegmentsIntersect(closing, *fList[i], adjacent)) return false;
        }
        auto line = std::make_unique<TLineSegment>(fList[k - 2]->GetEnd(), fList[0]->GetStart());
        std::vector<TSegment*> piece(fList.begin(), fList.begin() + static_cast<std::ptrdiff_t>(k - 1));
        piece.push_back(line.get());
        MakePatch(piece);
        line->Reverse();
        fList.erase(fList.begin(), fList.begin() + static_cast<std::ptrdiff_t>(k - 1));
        fList.push_front(line.get());
        fOwnedSegments.push_back(std::move(line));
        return true;
    }

    /// Replaces segment `index` (1-based) by its two halves at 0.5.
    void SplitAt(size_t index) {
        // Room first, so that nothing the split makes can be left without an owner.
        fOwnedSegments.reserve(fOwnedSegments.size() + 2);
        fOwnedPoints.reserve(fOwnedPoints.size() + 5);
        TSegment* first = nullptr;
        TSegment* second = nullptr;
        SplitSegment(*fList[index - 1], 0.5f, false, first, second);
        fOwnedSegments.emplace_back(first);
        fOwnedSegments.emplace_back(second);
        // The halves' new points: the shared middle and the handles.
        fOwnedPoints.emplace_back(first->GetEnd());
        for (TSegment* half : {first, second}) {
            TControlPoint *h1, *h2;
            const int32_t handles = half->GetHandles(h1, h2);
            if (handles >= 1) fOwnedPoints.emplace_back(h1);
            if (handles >= 2) fOwnedPoints.emplace_back(h2);
        }
        fList[index - 1] = first;
        fList.insert(fList.begin() + static_cast<std::ptrdiff_t>(index), second);
    }

    Vector3 Place(const TControlPoint& point) const {
        return fTransform.TransformPoint({point.x, point.y, 0});
    }

    /// The four Bezier points of a boundary segment, placed in 3D.
    void BorderPoints(const TSegment& segment, Vector3 out[4]) const {
        const TControlPoint& p = *segment.GetStart();
        const TControlPoint& q = *segment.GetEnd();
        TControlPoint *h1, *h2;
        switch (segment.GetHandles(h1, h2)) {
        case 0: {
            const float dx = q.x - p.x, dy = q.y - p.y;
            out[1] = fTransform.TransformPoint({p.x + dx / 3, p.y + dy / 3, 0});
            out[2] = fTransform.TransformPoint({p.x + 2 * dx / 3, p.y + 2 * dy / 3, 0});
            break;
        }
        case 1:
            Failure(kOutlineQuadraticFailure);
            return;
        default:
            out[1] = Place(*h1);
            out[2] = Place(*h2);
            break;
        }
        out[0] = Place(p);
        out[3] = Place(q);
    }

    void MakePatch(const std::vector<TSegment*>& segments) {
        const size_t k = segments.size();
        Vector3 net[16];
        Vector3 points[4];
        auto fill = [&](const int indices[4]) {
            for (int m = 0; m < 4; ++m) net[indices[m]] = points[m];
        };
        auto collapse = [&](const int indices[4], Vector3 point) {
            for (int m = 0; m < 4; ++m) net[indices[m]] = point;
        };
        static constexpr int kBorder1[4] = {PatchIndex(0, 0), PatchIndex(1, 0), PatchIndex(2, 0),
                                            PatchIndex(3, 0)};
        static constexpr int kBorder2[4] = {PatchIndex(3, 0), PatchIndex(3, 1), PatchIndex(3, 2),
                                            PatchIndex(3, 3)};
        static constexpr int kBorder3[4] = {PatchIndex(3, 3), PatchIndex(2, 3), PatchIndex(1, 3),
                                            PatchIndex(0, 3)};
        static constexpr int kBorder4[4] = {PatchIndex(0, 3), PatchIndex(0, 2), PatchIndex(0, 1),
                                            PatchIndex(0, 0)};
        BorderPoints(*segments[0], points);
        fill(kBorder1);
        if (k == 2) {
            collapse(kBorder2, points[3]);
            BorderPoints(*segments[1], points);
            fill(kBorder3);
            collapse(kBorder4, points[3]);
        } else {
            BorderPoints(*segments[1], points);
            fill(kBorder2);
            BorderPoints(*segments[2], points);
            fill(kBorder3);
            if (k == 3) {
                collapse(kBorder4, points[3]);
            } else {
                BorderPoints(*segments[3], points);
                fill(kBorder4);
            }
        }
        PatchGrid grid;
        grid.Set(net, PatchRange{});
        grid.FillInterior();
        PabPatchRecord record;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                record.points[PatchIndex(r, c)] = net[PatchIndex(r, fFlipped ? 3 - c : c)];
        fPatches.Add(&record);
    }

    const TTransform& fTransform;
    bool fFlipped;
    TChunkedArray& fPatches;
    /// The segments still to cut, in path order (not owned).
    std::deque<TSegment*> fList;
    /// Closing lines and split halves made while cutting, and the points the splits made.
    std::vector<std::unique_ptr<TSegment>> fOwnedSegments;
    std::vector<std::unique_ptr<TControlPoint>> fOwnedPoints;
};

/// Visits every shape of a drawing and cuts its closed paths.
void CollectOutlineShape(TShape2D& shape, OutlinePathCutter& cutter) {
    switch (shape.GetKind()) {
    case kShapePath: {
        auto& path = static_cast<TPathShape&>(shape);
        if (path.IsClosed() && path.CountSegments() >= 2) cutter.Cut(path);
        return;
    }
    case kShapeText: {
        // The converted paths are the visit's own and go when it ends, also on a failure.
        TPointerList paths;
        struct PathsHolder {
            TPointerList& list;
            ~PathsHolder() {
                for (int32_t i = 1; i <= list.Count(); ++i) delete static_cast<TShape2D*>(list.At(i));
            }
        } holder{paths};
        ConvertTextToPaths(static_cast<TShapeGroup&>(shape), paths, false);
        for (int32_t i = 1; i <= paths.Count(); ++i)
            CollectOutlineShape(*static_cast<TShape2D*>(paths.At(i)), cutter);
        return;
    }
    default:
        if (auto* group = dynamic_cast<TShapeGroup*>(&shape))
            for (int32_t i = 1; i <= group->CountChildren(); ++i)
                CollectOutlineShape(*group->GetChild(i), cutter);
        return;
    }
}

/// The normal of a flat patch from its border loop visited with `step` (3: corners, 1: all).
Vector3 OutlinePatchNormal(const PabPatchRecord& patch, int step) {
    std::vector<Vector3> directions;
    const int count = 12 / step;
    for (int j = 0; j < count; ++j) {
        const Vector3 from = patch.points[kOutlineBorderLoop[j * step]];
        const Vector3 to = patch.points[kOutlineBorderLoop[((j + 1) * step) % 12]];
        const Vector3 d = OutlineUnitRange(SubtractVector3(to, from));
        if (d.x != 0 || d.y != 0 || d.z != 0) directions.push_back(d);
    }
    Vector3 sum;
    const size_t n = directions.size();
    // The first pair starts with the direction that ends at P(0,0).
    for (size_t j = 0; j < n; ++j) {
        Vector3 cross = CrossProduct(directions[(j + n - 1) % n], directions[j]);
        cross.Normalize();
        sum += cross;
    }
    sum.Normalize();
    return sum;
}

/// One point of the border polygon: its position and its coordinates in the projection plane.
struct OutlinePolygonPoint {
    Vector3 position;
    Vector3 plane;
};

/// The border polygon of a flat patch and its ear clipping.
class OutlinePatchTriangulator {
public:
    OutlinePatchTriangulator(const OutlineUVProjection& projection, TIndexedMesh& mesh)
        : fProjection(projection), fMesh(mesh) {}

    void Triangulate(const PabPatchRecord& patch, float tolerance) {
        Vector3 normal = OutlinePatchNormal(patch, 3);
        if (normal == Vector3{}) normal = OutlinePatchNormal(patch, 1);
        if (normal == Vector3{}) return;
        fNormal = normal;
        BuildBorder(patch, tolerance);
        Project();
        ClipEars();
    }

private:
    void BuildBorder(const PabPatchRecord& patch, float tolerance) {
        BBox3 extent;
        for (int index : kOutlineBorderLoop) extent.AddPoint(patch.points[index]);
        const Vector3 size = SubtractVector3(extent.maximum, extent.minimum);
        fTolerance = std::max(tolerance, std::max({size.x, size.y, size.z}) * kOutlineLeastTolerance);
        fPoints.clear();
        fPoints.push_back({patch.points[PatchIndex(0, 0)], {}});
        for (int border = 0; border < 4; ++border) {
            const Vector3 p = patch.points[kOutlineBorderLoop[3 * border]];
            const Vector3 c1 = patch.points[kOutlineBorderLoop[3 * border + 1]];
            const Vector3 c2 = patch.points[kOutlineBorderLoop[3 * border + 2]];
            const Vector3 q = patch.points[kOutlineBorderLoop[(3 * border + 3) % 12]];
            Flatten(p, c1, c2, q, 0);
        }
        if (fPoints.size() > 1 && fPoints.back().position == fPoints.front().position) fPoints.pop_back();
    }

    void Flatten(Vector3 p, Vector3 c1, Vector3 c2, Vector3 q, int level) {
        if (c1 == p && c2 == q) {
            const Vector3 chord = SubtractVector3(q, p);
            c1 = AddVector3(p, chord / 3);
            c2 = AddVector3(p, chord.Scaled(2.0f / 3));
        }
        const Vector3 e1 = SubtractVector3(SubtractVector3(c1.Scaled(3), p.Scaled(2)), q);
        const Vector3 e2 = SubtractVector3(SubtractVector3(c2.Scaled(3), p), q.Scaled(2));
        const float deviation = std::max({std::fabs(e1.x), std::fabs(e1.y), std::fabs(e1.z), std::fabs(e2.x),
                                          std::fabs(e2.y), std::fabs(e2.z)});
        if (deviation < 2 * fTolerance || level >= kOutlineFlattenDepth) {
            // A piece collapsed onto one point adds nothing, nor may it repeat the last point.
            if (q != c1 && q != fPoints.back().position) fPoints.push_back({q, {}});
            return;
        }
        const Vector3 pc = MidPoint3(p, c1), cc = MidPoint3(c1, c2), cq = MidPoint3(c2, q);
        const Vector3 left = MidPoint3(pc, cc), right = MidPoint3(cc, cq);
        const Vector3 middle = MidPoint3(left, right);
        Flatten(p, pc, left, middle, level + 1);
        Flatten(middle, right, cq, q, level + 1);
    }

    /// Drops the axis the normal leans on most; the other two keep their order, the second
    /// negated where that keeps the polygon counter-clockwise.
    void Project() {
        const float ax = std::fabs(fNormal.x), ay = std::fabs(fNormal.y), az = std::fabs(fNormal.z);
        int dropped = 2;
        if (ax >= ay && ax >= az)
            dropped = 0;
        else if (ay >= az)
            dropped = 1;
        const bool negate = (dropped == 0 && fNormal.x < 0) || (dropped == 1 && fNormal.y > 0) ||
                            (dropped == 2 && fNormal.z < 0);
        for (OutlinePolygonPoint& point : fPoints) {
            const Vector3& p = point.position;
            float first = dropped == 0 ? p.y : p.x;
            float second = dropped == 2 ? p.y : p.z;
            point.plane = {first, negate ? -second : second, 0};
        }
    }

    /// A direction in the projection plane, rescaled into range.
    static Vector3 PlaneEdge(const OutlinePolygonPoint& from, const OutlinePolygonPoint& to) {
        return OutlineUnitRange(SubtractVector3(to.plane, from.plane));
    }

    /// Whether polygon point `i` is reflex: the direction from its predecessor to its
    /// successor, taken at the point, points into the interior.
    bool IsReflex(size_t i) const {
        const size_t n = fPolygon.size();
        const OutlinePolygonPoint& previous = fPolygon[(i + n - 1) % n];
        const OutlinePolygonPoint& point = fPolygon[i];
        const OutlinePolygonPoint& next = fPolygon[(i + 1) % n];
        return OutlinePointsInside(PlaneEdge(previous, point), PlaneEdge(point, next),
                                   PlaneEdge(previous, next));
    }

    /// Whether the ear at the second point may be cut.
    bool EarAccepted() const {
        const size_t n = fPolygon.size();
        if (n == 3) return true;
        const OutlinePolygonPoint& first = fPolygon[0];
        const OutlinePolygonPoint& third = fPolygon[2];
        if (!OutlinePointsInside(PlaneEdge(fPolygon[n - 1], first), PlaneEdge(first, fPolygon[1]),
                                 PlaneEdge(first, third)))
            return false;
        const float minX = std::min(first.plane.x, third.plane.x),
                    maxX = std::max(first.plane.x, third.plane.x);
        const float minY = std::min(first.plane.y, third.plane.y),
                    maxY = std::max(first.plane.y, third.plane.y);
        // The edges from the fourth point on, except the one that ends at the first point.
        for (size_t i = 3; i + 1 < n; ++i) {
            const Vector3 a = fPolygon[i].plane, b = fPolygon[i + 1].plane;
            if (std::max(a.x, b.x) < minX || std::min(a.x, b.x) > maxX || std::max(a.y, b.y) < minY ||
                std::min(a.y, b.y) > maxY)
                continue;
            SegmentPair pair{first.plane, third.plane, a, b};
            if (SegmentsCross2D(pair)) return false;
        }
        return true;
    }

    /// Emits the ear at the second point and removes that point.
    void CutEar() {
        Emit(fPolygon[0].position, fPolygon[1].position, fPolygon[2].position);
        fPolygon.erase(fPolygon.begin() + 1);
    }

    void RotateFirstToEnd() {
        fPolygon.push_back(fPolygon.front());
        fPolygon.pop_front();
    }

    void ClipEars() {
        fPolygon.assign(fPoints.begin(), fPoints.end());
        size_t counter = 0;
        size_t limit = fPolygon.size() + 3;
        bool forced = false;
        while (fPolygon.size() > 2) {
            if (!forced) {
                if (IsReflex(0) && !IsReflex(1)) {
                    if (EarAccepted()) {
                        CutEar();
                        counter = 0;
                        limit = fPolygon.size() + 3;
                    } else {
                        ++counter;
                    }
                } else {
                    ++counter;
                    RotateFirstToEnd();
                }
                if (counter >= limit) {
                    forced = true;
                    counter = 0;
                }
            } else {
                if (counter >= limit) return; // the patch stays unfinished
                if (EarAccepted()) {
                    CutEar();
                    counter = 0;
                    limit = fPolygon.size() + 3;
                } else {
                    ++counter;
                }
                RotateFirstToEnd();
            }
        }
    }

    void Emit(Vector3 a, Vector3 b, Vector3 c) {
        if (a == b || b == c || a == c) return;
        FacetRecord facet;
        const Vector3 corners[3] = {a, b, c};
        for (int k = 0; k < 3; ++k) {
            const Vector3 p = corners[k];
            facet.vertex[k].position = p;
            facet.vertex[k].normal = fNormal;
            facet.vertex[k].uv = {DotProduct3(fProjection.u, p) + fProjection.uo,
                                  DotProduct3(fProjection.v, p) + fProjection.vo};
        }
        fMesh.BufferFacet(facet);
    }

    const OutlineUVProjection& fProjection;
    TIndexedMesh& fMesh;
    Vector3 fNormal;
    float fTolerance = 0;
    std::vector<OutlinePolygonPoint> fPoints;
    std::deque<OutlinePolygonPoint> fPolygon;
};

} // namespace

TOutlinePrimitive::TOutlinePrimitive() = default;

TOutlinePrimitive::~TOutlinePrimitive() {
    delete fOutline;
}

// Token object -------------------------------------------------------------------------------

bool TOutlinePrimitive::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case 'ma  ':
        fTransform.ReadBlock(stream);
        return true;
    case 'pv  ': {
        // Without the drawing reader the block's tokens are kept and written back unchanged.
        const TDrawingTokenHooks& hooks = GetDrawingTokenHooks();
        if (!hooks.read) {
            fStoredOutline.Read(stream);
            return true;
        }
        bool inRange = true;
        std::unique_ptr<TShapeDocument> drawing(hooks.read(stream, inRange));
        SetOutline(drawing.release(), true);
        return true;
    }
    default:
        return TPrimitive::ReadToken(key, stream);
    }
}

void TOutlinePrimitive::WriteTokens(TStream& stream) {
    TPrimitive::WriteTokens(stream);
    fTransform.WriteBlock(stream, 'ma  ');
    const TDrawingTokenHooks& hooks = GetDrawingTokenHooks();
    if (hooks.write && fOutline) {
        hooks.write(stream, fOutline);
    } else {
        fStoredOutline.WriteBlock(stream, 'pv  ');
    }
}

// Master and primitive -----------------------------------------------------------------------

TMaster* TOutlinePrimitive::Clone(int16_t mode) {
    return FinishClone(new TOutlinePrimitive, mode);
}

void TOutlinePrimitive::CopyTo(int16_t mode, TMaster* target) {
    auto* outline = static_cast<TOutlinePrimitive*>(target);
    CopyPrimitiveTo(mode, outline);
    outline->fTransform.Assign(fTransform);
    outline->fFlipped = fFlipped;
    outline->fUVSpaceIndex = fUVSpaceIndex;
    outline->SetOutline(fOutline ? fOutline->Clone() : nullptr, true);
    outline->fStoredOutline.CopyFrom(fStoredOutline);
}

void TOutlinePrimitive::GetBoundingBox(BBox3& box) {
    box.SetEmpty();
    if (!fOutline || fBounds[0] > fBounds[2] || fBounds[1] > fBounds[3]) return;
    for (float x : {fBounds[0], fBounds[2]})
        for (float y : {fBounds[1], fBounds[3]}) box.AddPoint(fTransform.TransformPoint({x, y, 0}));
    box.ClearInvertedAxes();
}

void TOutlinePrimitive::GetUVSpace(int32_t, UVSpaceRecord& space) {
    space = fUVSpace;
}

void TOutlinePrimitive::TessellateAtTolerance(float tolerance, MeshRecord& mesh) {
    mesh = MeshRecord{};
    if (!fOutline) return;
    TChunkedArray patches(sizeof(PabPatchRecord));
    CollectPatches(patches);
    TIndexedMesh builder;
    const std::unique_ptr<TDynamicArray> records = patches.ToDynamicArray();
    for (int32_t i = 1; i <= records->Count(); ++i)
        TriangulatePatch(*reinterpret_cast<const PabPatchRecord*>(records->Get(i)), tolerance, builder);
    builder.GetMesh(mesh);
}

// Outline ------------------------------------------------------------------------------------

void TOutlinePrimitive::SetOutline(TShapeDocument* document, bool deleteOld) {
    if (deleteOld && fOutline != document) delete fOutline;
    fOutline = document;
    fStoredOutline.Clear();
    if (!document) {
        // No drawing: the bounds, offset, projection and UV space of a new primitive.
        fBounds[0] = fBounds[1] = kEmptyBoxMinimum;
        fBounds[2] = fBounds[3] = -kEmptyBoxMinimum;
        fOriginOffset = {};
        fProjection = {};
        fUVSpace = {};
        fUVSpace.id = fUVSpaceIndex;
        return;
    }
    document->SetStyle(TDrawStyle());
    // Segments too small to cut go; the outlines turn counter-clockwise at once, as the cutting
    // expects.
    document->RemoveTinySegments(1.0f / 128);
    document->OrientPaths(true);
    const TShapeBounds& bounds = document->GetBounds();
    fBounds[0] = bounds.minX;
    fBounds[1] = bounds.minY;
    fBounds[2] = bounds.maxX;
    fBounds[3] = bounds.maxY;
    fOriginOffset = {-bounds.minX, -bounds.minY};
    ComputeUVProjection();
}

void TOutlinePrimitive::ComputeUVProjection() {
    const Matrix3& matrix = fTransform.GetMatrix();
    fProjection.u = matrix.GetXAxis();
    fProjection.v = matrix.GetYAxis();
    const Vector3 w = fTransform.InverseTransformVector(fTransform.GetPosition());
    fProjection.uo = fOriginOffset.x - w.x;
    fProjection.vo = fOriginOffset.y - w.y;
    fUVSpace.id = fUVSpaceIndex;
    fUVSpace.minimum = {fBounds[0] + fOriginOffset.x, fBounds[1] + fOriginOffset.y};
    fUVSpace.maximum = {fBounds[2] + fOriginOffset.x, fBounds[3] + fOriginOffset.y};
    fUVSpace.wrapU = 0;
    fUVSpace.wrapV = 0;
}

void TOutlinePrimitive::CollectPatches(TChunkedArray& patches) {
    if (!fOutline) return;
    OutlinePathCutter cutter(fTransform, fFlipped != 0, patches);
    CollectOutlineShape(fOutline->GetRoot(), cutter);
}

void TOutlinePrimitive::TriangulatePatch(const PabPatchRecord& patch, float tolerance, TIndexedMesh& mesh) {
    OutlinePatchTriangulator triangulator(fProjection, mesh);
    triangulator.Triangulate(patch, tolerance);
}

// Interface object -----------------------------------------------------------------------------

IUnknown* TOutlinePrimitive::MakeKindInterface() {
    return MakeNativeWrapper(NativeWrapperKind::OutlinePrimitive, this);
}
