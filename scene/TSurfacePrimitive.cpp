// scene/TSurfacePrimitive.cpp - poly, patch and independent-patch surfaces.
#include "scene/TSurfacePrimitive.h"

#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "foundation/NumberText.h"
#include "foundation/TStream.h"
#include "interfaces/NativeWrappers.h"
#include "scene/FacetSmoothing.h"
#include "scene/TIndexedMesh.h"
#include "scene/TMeshPrimitive.h"
#include "scene/UVSpaceList.h"
#include "scene/detail/TBlockHolder.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

/// Bytes of each segment of the control points and of the pab patches.
constexpr int32_t kSurfaceSegmentBytes = 32768;

/// The token reader's error for a malformed value.
constexpr int16_t kSurfaceReadFailure = -36;

/// The most bytes of control points one surface holds.
constexpr int64_t kSurfaceGridBytesLimit = INT32_MAX;

/// The fewest bytes one 'mv  ' element takes in text ("mv 0,0,0"): a grid the rest of the
/// stream could not fill is refused before anything is allocated.
constexpr int64_t kLeastControlPointText = 8;

/// The depth limit of patch subdivision.
constexpr int kSurfacePatchDepth = 16;

/// The cursor of a 'mesh' block being read.
struct SurfaceMeshCursor {
    // The next element to fill. Columns run fastest, so `row` moves on only when a row is full,
    // and `row == fRows` means that the grid is full.
    int32_t column = 0;
    int32_t row = 0;
};

/// Reads exactly `count` floats as one value: fewer fail in the array reader, more would leave
/// the rest to be read as keys.
void ReadSurfaceFloats(TStream& stream, int32_t count, float* values) {
    // A value with `count` = 3 and the text "1,2,3,4" leaves ",4" in the stream after this call.
    // The character read next is then the comma, which is refused below.
    ReadFloatArray(stream, count, values);
    char next = 0;
    if (stream.Read(&next, 1) == 1) {
        if (next == ',') Failure(kSurfaceReadFailure);
        // The character belongs to whatever follows the value, so it goes back for the next
        // reader. At the end of the stream nothing was read and nothing goes back.
        stream.Unread(next);
    }
}

/// Feeds the facets of a subdivision to an indexed mesh.
void BufferSurfaceFacet(const FacetRecord& facet, void* data) {
    // `data` is the `TIndexedMesh` that the tessellators pass to `SubdividePatch` together with
    // this function; the two must stay paired for the cast to hold.
    static_cast<TIndexedMesh*>(data)->BufferFacet(facet);
}

/// A UV space index as the 16 bits a facet carries.
int16_t SurfaceFacetUVSpace(int32_t index) {
    // Clamped before the cast so that a large index stays large: 40000 becomes 32767, where a bare
    // cast would wrap it to -25536.
    return static_cast<int16_t>(std::clamp<int32_t>(index, INT16_MIN, INT16_MAX));
}

/// The interval k of the knots 0..last with knot k <= value < knot k + 1, by bisection; the last
/// interval for the maximum, 0 when there is none.
template <class KnotAt>
int32_t FindKnotInterval(KnotAt knot, int32_t last, float value) {
    // The knots must not decrease. With knots 0, 2, 5, 9 (`last` = 3) and value 5, the middle goes
    // 1, then 2, and the answer is 2. Value 9 takes the same path, because knot `last` itself is
    // never examined; that is how the maximum lands in the last interval.
    int32_t low = 0, high = last;
    while (high - low > 1) {
        const int32_t middle = low + (high - low) / 2;
        if (knot(middle) <= value)
            low = middle;
        else
            high = middle;
    }
    // With `last` 0 or 1 the loop does not run and the answer is 0, so a caller must still check
    // that knot k + 1 exists.
    return low;
}

/// The local parameter of `value` in [from, to]; 0 for an interval of zero width.
float SurfaceLocalParameter(float value, float from, float to) {
    // Equal knots occur when neighbouring control points coincide or when knots were never set;
    // the test avoids dividing by zero there.
    return to == from ? 0.0f : (value - from) / (to - from);
}

/// Reads the entries of one 'pp  ' block; missing keys leave zeros.
class PabPatchReader final : public TTokenObject {
public:
    bool ReadToken(OSType key, TStream& stream) override {
        switch (key) {
        case 'p3  ':
            // 16 points of 3 coordinates, read as one run of 48 floats; this relies on `points`
            // lying in memory without gaps.
            ReadSurfaceFloats(stream, 48, &patch.points[0].x);
            return true;
        case 'ubox':
            ReadVector2Value(stream, patch.uRange);
            return true;
        case 'vbox':
            ReadVector2Value(stream, patch.vRange);
            return true;
        case 'uvid': {
            const int32_t id = ReadIntToken(stream);
            // Checked while still 32 bits wide, so a bad index is refused and not narrowed into
            // another one.
            if (id < 0 || id > kMaximumUVSpaceIndex) Failure(kSurfaceReadFailure);
            patch.uvSpace = static_cast<int16_t>(id);
            return true;
        }
        default:
            return TTokenObject::ReadToken(key, stream);
        }
    }

    // `AddPatch` copies this record after the block is read, so the reader can live on the stack.
    PabPatchRecord patch;
};

} // namespace

// TSurfacePrimitive ==========================================================================

TSurfacePrimitive::TSurfacePrimitive(int32_t degreeU, int32_t degreeV, int32_t pointSize)
    : fPointSize(pointSize), fDegreeU(degreeU), fDegreeV(degreeV) {}

TSurfacePrimitive::~TSurfacePrimitive() = default;

// Reading and writing ------------------------------------------------------------------------

bool TSurfacePrimitive::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case 'nelu':
        ReadSizeToken(stream, fPatchesU, 0);
        return true;
    case 'nelv':
        ReadSizeToken(stream, fPatchesV, 0);
        return true;
    case 'natu':
        ReadSizeToken(stream, fDegreeU, 1);
        return true;
    case 'natv':
        ReadSizeToken(stream, fDegreeV, 1);
        return true;
    case 'cldu':
        fClosedU = ReadBoolToken(stream) ? 1 : 0;
        return true;
    case 'cldv':
        fClosedV = ReadBoolToken(stream) ? 1 : 0;
        return true;
    case 'nroo':
        fNormalsComputed = ReadBoolToken(stream) ? 1 : 0;
        return true;
    case 'mesh':
        ReadMesh(stream);
        return true;
    case 'uvoo':
        fKnotsComputed = ReadBoolToken(stream) ? 1 : 0;
        // The knots are measured on the control points present now, so this key has its effect
        // after 'mesh'. Before it, only the flag is set.
        if (fKnotsComputed) ComputeKnots();
        return true;
    case 'kntu':
        ReadKnots(stream, fUKnots);
        return true;
    case 'kntv':
        ReadKnots(stream, fVKnots);
        return true;
    default:
        return TPrimitive::ReadToken(key, stream);
    }
}

// A size below `least`, or one that would no longer describe the grid already read, is refused.
void TSurfacePrimitive::ReadSizeToken(TStream& stream, int32_t& field, int32_t least) {
    const int32_t value = ReadIntToken(stream);
    if (value < least) Failure(kSurfaceReadFailure);
    // Repeating the same size after 'mesh' is accepted: with 4 patches read, a second 'nelu' of 4
    // passes and a 5 fails.
    if (fControlPoints && value != field) Failure(kSurfaceReadFailure);
    field = value;
}

// Checks the sizes against the limits and the rest of the stream before `SetSize` allocates, so a
// bad file fails with the read error and costs no memory. The grid starts zeroed: a block with
// fewer elements than points leaves the remaining points at zero.
void TSurfacePrimitive::ReadMesh(TStream& stream) {
    // Sizes are at least 0 and 1 here, so neither side nor the product can wrap in 64 bits.
    const int64_t columns = int64_t(fPatchesU) * fDegreeU + 1;
    // Neighbouring patches share their border points, hence one extra point per direction. 3 by 2
    // patches of degree 3 give 10 columns and 7 rows, 70 points.
    const int64_t rows = int64_t(fPatchesV) * fDegreeV + 1;
    if (columns > INT32_MAX || rows > INT32_MAX) Failure(kSurfaceReadFailure);
    const int64_t points = columns * rows;
    // Dividing the limit avoids multiplying `points` by the point size, which could exceed 64
    // bits. With 24-byte points the limit is 89478485 points.
    if (points > kSurfaceGridBytesLimit / fPointSize) Failure(kSurfaceReadFailure);
    const int64_t left = int64_t(stream.GetLength()) - stream.GetPosition();
    // With 80 bytes left, at most 10 points are accepted.
    if (points > left / kLeastControlPointText) Failure(kSurfaceReadFailure);
    // Replaces a grid read earlier, so a second 'mesh' block starts afresh.
    SetSize(fPatchesU, fPatchesV, fDegreeU, fDegreeV, fPointSize);
    SurfaceMeshCursor cursor;
    // Hands the cursor to `ReadFilteredToken` as its context, once per 'mv  ' element; it lives
    // only for this call.
    ReadFilteredBlock('mv  ', stream, &cursor);
}

void TSurfacePrimitive::ReadFilteredToken(OSType key, TStream& stream, void* context) {
    // Without a cursor there is no block being filled, so the element is left to the base.
    if (key != 'mv  ' || !context) {
        TPrimitive::ReadFilteredToken(key, stream, context);
        return;
    }
    auto& cursor = *static_cast<SurfaceMeshCursor*>(context);
    // More elements than control points: nothing is written past the last one.
    if (cursor.row >= fRows) Failure(kSurfaceReadFailure);
    // The subclass decides how many floats an element has; this class only keeps the position. The
    // element is stored before the cursor moves, so a failed read does not advance it.
    ReadControlPoint(stream, cursor.column, cursor.row);
    if (++cursor.column == fColumns) {
        cursor.column = 0;
        ++cursor.row;
    }
}

void TSurfacePrimitive::ReadKnots(TStream& stream, TDynamicArray& knots) {
    // `SetSize` fixes the number of knots at patches + 1, and the stream must supply exactly that
    // many. The array is never resized here.
    if (knots.Count() == 0) Failure(kSurfaceReadFailure); // no grid to hold them
    ReadSurfaceFloats(stream, knots.Count(), reinterpret_cast<float*>(knots.Data()));
}

void TSurfacePrimitive::WriteTokens(TStream& stream) {
    // Split from `WriteSurfaceTokens` so that a subclass can put its own keys between the
    // primitive's and the surface's, as the poly surface does with 'nrsm'.
    TPrimitive::WriteTokens(stream);
    WriteSurfaceTokens(stream);
}

// The sizes and 'nroo' go before 'mesh' because the reader allocates and sizes its elements from
// them. The knot keys go last, because reading 'mesh' zeroes the knots.
void TSurfacePrimitive::WriteSurfaceTokens(TStream& stream) {
    WriteIntToken(stream, 'nelu', fPatchesU);
    WriteIntToken(stream, 'nelv', fPatchesV);
    WriteIntToken(stream, 'natu', fDegreeU);
    WriteIntToken(stream, 'natv', fDegreeV);
    WriteBoolToken(stream, 'cldu', fClosedU != 0);
    WriteBoolToken(stream, 'cldv', fClosedV != 0);
    WriteBoolToken(stream, 'nroo', fNormalsComputed != 0);
    // A surface without control points writes neither points nor knots, and reads back so.
    if (HasGrid()) {
        BeginTokenBlock(stream, 'mesh');
        // Row by row, with the column running fastest, exactly as the reader's cursor advances.
        // Swapping the loops would transpose the grid on reading.
        for (int32_t row = 0; row < fRows; ++row)
            for (int32_t column = 0; column < fColumns; ++column) WriteControlPoint(stream, column, row);
        EndTokenBlock(stream);
    }
    WriteBoolToken(stream, 'uvoo', fKnotsComputed != 0);
    // Computed knots are not stored: the reader derives them again from the points when it meets a
    // true 'uvoo'.
    if (!fKnotsComputed && HasGrid()) {
        WriteFloatArrayToken(stream, 'kntu', fUKnots.Count(), reinterpret_cast<const float*>(fUKnots.Data()));
        WriteFloatArrayToken(stream, 'kntv', fVKnots.Count(), reinterpret_cast<const float*>(fVKnots.Data()));
    }
}

// Master and primitive -----------------------------------------------------------------------

void TSurfacePrimitive::CopyTo(int16_t mode, TMaster* target) {
    // `target` must be a different surface of the same kind. Its grid is freed before this one is
    // copied, so copying a surface onto itself would lose the points.
    auto* surface = static_cast<TSurfacePrimitive*>(target);
    CopyPrimitiveTo(mode, surface);
    surface->FreeGrid();
    surface->fPointSize = fPointSize;
    surface->fPatchesU = fPatchesU;
    surface->fPatchesV = fPatchesV;
    surface->fDegreeU = fDegreeU;
    surface->fDegreeV = fDegreeV;
    surface->fClosedU = fClosedU;
    surface->fClosedV = fClosedV;
    surface->fNormalsComputed = fNormalsComputed;
    surface->fKnotsComputed = fKnotsComputed;
    // A source without points has already produced a complete copy: sizes and flags set, grid and
    // knots empty.
    if (!fControlPoints) return;
    // Built aside and handed over at the end, so the target never shows a partly copied grid.
    auto grid = std::make_unique<TSegmentedArray>(fControlPoints->ElementSize(), kSurfaceSegmentBytes);
    fControlPoints->CopyTo(*grid);
    surface->fUKnots.Assign(fUKnots);
    surface->fVKnots.Assign(fVKnots);
    // A copy that ran short shows up as a differing count. The target is then emptied before the
    // failure is raised, so that points and knots cannot disagree.
    if (grid->Count() != fControlPoints->Count() || surface->fUKnots.Count() != fUKnots.Count() ||
        surface->fVKnots.Count() != fVKnots.Count()) {
        surface->FreeGrid();
        Failure(kSurfaceSizeFailure);
    }
    surface->fControlPoints = std::move(grid);
    surface->fColumns = fColumns;
    surface->fRows = fRows;
}

void TSurfacePrimitive::GetBoundingBox(BBox3& box) {
    // Runs first so that the box covers the seam points where they end up. This means that asking
    // for the box can change control points.
    CloseSeams();
    box.SetEmpty();
    if (fControlPoints) {
        TSegmentedIterator points(*fControlPoints);
        // Each element begins with its position, whatever follows it, so the cast works for both
        // 12-byte and 24-byte points.
        for (uint8_t* point = points.First(); point; point = points.Next())
            box.AddPoint(*reinterpret_cast<const Vector3*>(point));
    }
    box.ClearInvertedAxes();
}

// The surface has a single UV space, so the index is ignored. Its range runs from the first knot
// to the last; without a grid the knot getters answer 0 and the range is empty at the origin.
void TSurfacePrimitive::GetUVSpace(int32_t, UVSpaceRecord& space) {
    space.minimum = {GetUKnot(0), GetVKnot(0)};
    space.maximum = {GetUKnot(fPatchesU), GetVKnot(fPatchesV)};
    space.wrapU = fClosedU;
    space.wrapV = fClosedV;
}

// Surface operations -------------------------------------------------------------------------

void TSurfacePrimitive::CloseSeams() {
    if (!fControlPoints) return;
    // Render workers reach this through the box: a seam already closed is not written again.
    auto close = [](Vector3& seam, const Vector3& partner) {
        if (seam != partner) seam = partner;
    };
    if (fClosedU) {
        // One seam point per patch border: with degree 3 and 2 patches in v, rows 0, 3 and 6.
        for (int32_t b = 0; b <= fPatchesV; ++b) {
            const int32_t row = b * fDegreeV;
            close(PositionAt(fColumns - 1, row), PositionAt(0, row));
        }
    }
    if (fClosedV) {
        for (int32_t a = 0; a <= fPatchesU; ++a) {
            const int32_t column = a * fDegreeU;
            close(PositionAt(column, fRows - 1), PositionAt(column, 0));
        }
    }
}

void TSurfacePrimitive::ComputeKnots() {
    // Set even without points, so the choice is kept and written.
    fKnotsComputed = 1;
    if (!fControlPoints) return;
    // Segment k (1-based) of a row (along u) or of a column (along v) of the control points.
    auto segment = [this](bool alongRow, int32_t line, int32_t k) -> double {
        const Vector3 p = alongRow ? PositionAt(k - 1, line) : PositionAt(line, k - 1);
        const Vector3 q = alongRow ? PositionAt(k, line) : PositionAt(line, k);
        return SubtractVector3(q, p).Length();
    };
    // The knots walk the longest of `lines` polylines of `count` points, one every `degree`.
    auto makeKnots = [&](bool alongRow, int32_t lines, int32_t count, int32_t degree, TDynamicArray& knots) {
        int32_t longest = 0;
        double longestLength = -1;
        for (int32_t line = 0; line < lines; ++line) {
            double length = 0;
            for (int32_t k = 1; k < count; ++k) length += segment(alongRow, line, k);
            if (length > longestLength) { // the first on ties
                longestLength = length;
                longest = line;
            }
        }
        auto* knot = reinterpret_cast<float*>(knots.Data());
        // Summed in double and rounded only when stored, so that rounding errors do not pile up
        // along a long line.
        double walked = 0;
        knot[0] = 0;
        for (int32_t k = 1; k < count; ++k) {
            walked += segment(alongRow, longest, k);
            // `count` - 1 is patches times `degree`, so the last point fills the last knot. With
            // degree 1 and segments of length 1, 2 and 3, the knots are 0, 1, 3 and 6. With degree
            // 3 and 7 points, only points 3 and 6 set knots, at indices 1 and 2.
            if (k % degree == 0) knot[k / degree] = static_cast<float>(walked);
        }
    };
    // Rows give the u knots and columns the v knots. The count and degree passed must belong to
    // the direction walked, or the knot index would run past the array.
    makeKnots(true, fRows, fColumns, fDegreeU, fUKnots);
    makeKnots(false, fColumns, fRows, fDegreeV, fVKnots);
}

// Surface ------------------------------------------------------------------------------------

void TSurfacePrimitive::FreeGrid() {
    fControlPoints.reset();
    fColumns = 0;
    fRows = 0;
    fUKnots.RemoveAll();
    fVKnots.RemoveAll();
}

void TSurfacePrimitive::SetSize(int32_t patchesU, int32_t patchesV, int32_t degreeU, int32_t degreeV,
                                int32_t pointSize) {
    // The old grid goes before the arguments are checked, so a refused size also leaves the
    // surface without points.
    FreeGrid();
    if (patchesU < 0 || patchesV < 0 || degreeU < 1 || degreeV < 1 || pointSize < int32_t(sizeof(Vector3)) ||
        pointSize > INT16_MAX)
        Failure(kSurfaceSizeFailure);
    // Each side fits 63 bits, so the sides are checked before their product is taken.
    const int64_t columns = int64_t(patchesU) * degreeU + 1;
    const int64_t rows = int64_t(patchesV) * degreeV + 1;
    if (columns > INT32_MAX || rows > INT32_MAX) Failure(kSurfaceSizeFailure);
    const int64_t points = columns * rows;
    // The point size is at least 12 here, so the division is defined. A bound on the bytes also
    // bounds the point count to 32 bits, which the cast below needs.
    if (points > kSurfaceGridBytesLimit / pointSize) Failure(kSurfaceSizeFailure);
    fPatchesU = patchesU;
    fPatchesV = patchesV;
    fDegreeU = degreeU;
    fDegreeV = degreeV;
    fPointSize = pointSize;

    TFailureFrame frame;
    try {
        auto grid = std::make_unique<TSegmentedArray>(static_cast<int16_t>(pointSize), kSurfaceSegmentBytes);
        // Compared with the request afterwards, because a short allocation must not pass as a full
        // grid.
        grid->SetCount(static_cast<int32_t>(points), TDynamicArray::SetCount::Yes);
        if (grid->Count() != points) Failure(kSurfaceSizeFailure);
        // The points lie in separate segments, so each one is cleared by itself; a single fill
        // would run past the first. Segments are numbered from 1.
        for (int32_t s = 1; s <= grid->Segments().Count(); ++s) {
            auto* segment = static_cast<TDynamicArray*>(grid->Segments().At(s));
            FillBytes(0, segment->Data(), long(segment->Count()) * segment->Stride());
        }
        // One knot per patch border, patches + 1 in each direction. They stay zero until
        // `ComputeKnots`, 'kntu' and 'kntv' or the setters fill them.
        for (auto [knots, count] : {std::pair{&fUKnots, patchesU + 1}, std::pair{&fVKnots, patchesV + 1}}) {
            knots->Reserve(count, TDynamicArray::SetCount::Yes);
            if (knots->Count() != count) Failure(kSurfaceSizeFailure);
            FillBytes(0, knots->Data(), long(count) * knots->Stride());
        }
        frame.Remove();
        // Taken over only when both the points and the knots are complete. `HasGrid` tests this
        // pointer, so a surface with a grid has all its knots too.
        fControlPoints = std::move(grid);
        fColumns = static_cast<int32_t>(columns);
        fRows = static_cast<int32_t>(rows);
    } catch (const TFailure&) { // whatever ran out, the surface is left without points
        FreeGrid();
        // Replaces the original error, so callers meet one code for every size that cannot be had.
        Failure(kSurfaceSizeFailure);
    }
}

float* TSurfacePrimitive::GetPointAt(int32_t column, int32_t row) const {
    if (!fControlPoints || column < 0 || column >= fColumns || row < 0 || row >= fRows) return nullptr;
    // Points are stored row by row and the array counts from 1. In a grid of 10 columns, column 2
    // of row 1 is element 13.
    return reinterpret_cast<float*>(
        fControlPoints->At(static_cast<int32_t>(int64_t(row) * fColumns + column + 1)));
}

// Point (i, j) of patch (a, b), with i and j counted from the patch's first corner. With degree 3,
// (0, b, 3, j) and (1, b, 0, j) name the same point, because patches share their borders. Worked
// out in 64 bits so that large arguments give null and do not wrap into the grid.
float* TSurfacePrimitive::GetControlPoint(int32_t a, int32_t b, int32_t i, int32_t j) const {
    const int64_t column = int64_t(a) * fDegreeU + i;
    const int64_t row = int64_t(b) * fDegreeV + j;
    if (column < 0 || column > INT32_MAX || row < 0 || row > INT32_MAX) return nullptr;
    return GetPointAt(static_cast<int32_t>(column), static_cast<int32_t>(row));
}

Vector3& TSurfacePrimitive::PositionAt(int32_t column, int32_t row) const {
    // No null check: the caller must have tested for a grid and kept the indices inside it.
    return *reinterpret_cast<Vector3*>(GetPointAt(column, row));
}

bool TSurfacePrimitive::HasGrid() const {
    return fControlPoints != nullptr;
}

void TSurfacePrimitive::SetUKnot(int32_t index, float value) {
    // An index outside the knots is ignored, which covers a surface without a grid.
    if (index >= 0 && index < fUKnots.Count()) reinterpret_cast<float*>(fUKnots.Data())[index] = value;
}

void TSurfacePrimitive::SetVKnot(int32_t index, float value) {
    if (index >= 0 && index < fVKnots.Count()) reinterpret_cast<float*>(fVKnots.Data())[index] = value;
}

float TSurfacePrimitive::GetUKnot(int32_t index) const {
    return index >= 0 && index < fUKnots.Count() ? reinterpret_cast<const float*>(fUKnots.Data())[index]
                                                 : 0.0f;
}

float TSurfacePrimitive::GetVKnot(int32_t index) const {
    return index >= 0 && index < fVKnots.Count() ? reinterpret_cast<const float*>(fVKnots.Data())[index]
                                                 : 0.0f;
}

// Fills the grid with pointers into the surface, not copies, so writing through them changes the
// control points. A full 4 by 4 net is asked for whatever the degrees; positions outside the
// surface become null, which `IsComplete` lets callers test.
void TSurfacePrimitive::GetPatch(PatchGrid& grid, int32_t a, int32_t b) const {
    ClearPatchGrid(grid);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            grid.points[PatchIndex(i, j)] = reinterpret_cast<Vector3*>(GetControlPoint(a, b, i, j));
    // In the order u from, u to, v from, v to, as `PatchCell` receives it.
    grid.range = {GetUKnot(a), GetUKnot(a + 1), GetVKnot(b), GetVKnot(b + 1)};
}

// TPolySurfacePrimitive ======================================================================

TPolySurfacePrimitive::TPolySurfacePrimitive() : TSurfacePrimitive(1, 1, 6 * sizeof(float)) {}

bool TPolySurfacePrimitive::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case 'nrsm':
        fSmoothNormals = ReadBoolToken(stream) ? 1 : 0;
        return true;
    case 'mesh':
        TSurfacePrimitive::ReadToken(key, stream);
        // Computed normals are not in the stream, so they are rebuilt once all positions are in.
        // Both 'nroo' and 'nrsm' must have been read by now.
        if (fNormalsComputed) ComputeNormals(fSmoothNormals != 0);
        return true;
    default:
        return TSurfacePrimitive::ReadToken(key, stream);
    }
}

void TPolySurfacePrimitive::WriteTokens(TStream& stream) {
    // Does not call the surface's `WriteTokens`, because 'nrsm' has to come before 'mesh': the
    // normals are computed as soon as the mesh is read.
    TPrimitive::WriteTokens(stream);
    WriteBoolToken(stream, 'nrsm', fSmoothNormals != 0);
    WriteSurfaceTokens(stream);
}

TMaster* TPolySurfacePrimitive::Clone(int16_t mode) {
    return FinishClone(new TPolySurfacePrimitive, mode);
}

void TPolySurfacePrimitive::CopyTo(int16_t mode, TMaster* target) {
    TSurfacePrimitive::CopyTo(mode, target);
    static_cast<TPolySurfacePrimitive*>(target)->fSmoothNormals = fSmoothNormals;
}

void TPolySurfacePrimitive::ReadControlPoint(TStream& stream, int32_t column, int32_t row) {
    const int32_t count = fNormalsComputed ? 3 : 6;
    float* point = GetPointAt(column, row);
    // The element must have room for what is read; six floats into a 12-byte point would overwrite
    // its neighbour.
    if (!point || count * int32_t(sizeof(float)) > GetPointSize()) Failure(kSurfaceReadFailure);
    // Three floats are the position alone, six are position and normal. The count follows 'nroo',
    // so a point with the wrong number of floats is refused.
    ReadSurfaceFloats(stream, count, point);
}

void TPolySurfacePrimitive::WriteControlPoint(TStream& stream, int32_t column, int32_t row) {
    const float* point = GetPointAt(column, row);
    if (!point) return;
    // Matches what `ReadControlPoint` expects: normals that will be recomputed are left out.
    const int32_t count = fNormalsComputed || GetPointSize() < 6 * int32_t(sizeof(float)) ? 3 : 6;
    WriteFloatArrayToken(stream, 'mv  ', count, point);
}

void TPolySurfacePrimitive::SetSize(int32_t patchesU, int32_t patchesV) {
    TSurfacePrimitive::SetSize(patchesU, patchesV, GetDegreeU(), GetDegreeV(), 6 * sizeof(float));
}

Vector3& TPolySurfacePrimitive::NormalAt(int32_t i, int32_t j) const {
    // The normal follows the three floats of the position. Here i and j count patch corners, not
    // columns and rows, and the caller must have checked that points have six floats.
    return *reinterpret_cast<Vector3*>(GetPointAt(i * GetDegreeU(), j * GetDegreeV()) + 3);
}

void TPolySurfacePrimitive::ComputeNormals(bool smooth) {
    // Both flags are set before the grid is tested, so the choice holds for a surface that gets
    // its points later from a stream.
    fSmoothNormals = smooth ? 1 : 0;
    fNormalsComputed = 1;
    if (!HasGrid() || GetPointSize() < 6 * int32_t(sizeof(float))) return;
    const int32_t n = GetPatchCountU(), m = GetPatchCountV();
    const int32_t du = GetDegreeU(), dv = GetDegreeV();
    auto p = [&](int32_t i, int32_t j) { return PositionAt(i * du, j * dv); };
    auto normal = [](Vector3 alongU, Vector3 alongV) {
        return NormalizeVector(CrossProduct(ScaleVectorIntoRange(alongU), ScaleVectorIntoRange(alongV)));
    };
    if (smooth) {
        // The neighbours across a point: the point itself at an open border; across the seam
        // (index last - 1 before 0, index 1 after last) when closed.
        auto before = [](int32_t k, int32_t last, bool closed) {
            return k > 0 ? k - 1 : closed && last > 0 ? last - 1 : k;
        };
        auto after = [](int32_t k, int32_t last, bool closed) {
            return k < last ? k + 1 : closed && last > 0 ? 1 : k;
        };
        for (int32_t i = 0; i <= n; ++i) {
            for (int32_t j = 0; j <= m; ++j) {
                // Both differences are taken backwards, before minus after. The two signs cancel
                // in the cross product, so the normal points the same way as in the flat case
                // below.
                const Vector3 alongU =
                    SubtractVector3(p(before(i, n, IsClosedU()), j), p(after(i, n, IsClosedU()), j));
                const Vector3 alongV =
                    SubtractVector3(p(i, before(j, m, IsClosedV())), p(i, after(j, m, IsClosedV())));
                NormalAt(i, j) = normal(alongU, alongV);
            }
        }
    } else {
        // Each patch stores its normal at its first corner (i, j). Points with i = n or j = m
        // start no patch and keep the normal they had.
        for (int32_t i = 0; i < n; ++i)
            for (int32_t j = 0; j < m; ++j)
                NormalAt(i, j) =
                    normal(SubtractVector3(p(i + 1, j), p(i, j)), SubtractVector3(p(i, j + 1), p(i, j)));
    }
}

bool TPolySurfacePrimitive::UV2XYZ(Vector2 uv, int32_t index, Vector3& position, Vector3*) {
    if (!HasGrid()) return false;
    UVSpaceRecord space;
    GetUVSpace(index, space);
    // Written as a negated "inside" test so that a NaN coordinate, for which every comparison is
    // false, is refused too. `position` is left untouched on failure.
    if (!(space.minimum.x <= uv.x && uv.x <= space.maximum.x && space.minimum.y <= uv.y &&
          uv.y <= space.maximum.y))
        return false;
    const int32_t n = GetPatchCountU(), m = GetPatchCountV();
    const int32_t k = FindKnotInterval([this](int32_t i) { return GetUKnot(i); }, n, uv.x);
    const int32_t l = FindKnotInterval([this](int32_t j) { return GetVKnot(j); }, m, uv.y);
    // Without an interval in a direction (no patches there) the border points stand alone.
    const int32_t k1 = std::min(k + 1, n), l1 = std::min(l + 1, m);
    // When k1 equals k both knots are the same and the parameter is 0, so the position comes from
    // the existing border point.
    const float s = SurfaceLocalParameter(uv.x, GetUKnot(k), GetUKnot(k1));
    const float t = SurfaceLocalParameter(uv.y, GetVKnot(l), GetVKnot(l1));
    const int32_t du = GetDegreeU(), dv = GetDegreeV();
    const Vector3 p00 = PositionAt(k * du, l * dv), p10 = PositionAt(k1 * du, l * dv);
    const Vector3 p01 = PositionAt(k * du, l1 * dv), p11 = PositionAt(k1 * du, l1 * dv);
    // Bilinear blend of the four corners, with weights that sum to 1. For s = 0.25 and t = 0.5
    // they are 0.375 for p00, 0.125 for p10, 0.375 for p01 and 0.125 for p11.
    position = AddVector3(AddVector3(p00.Scaled((1 - s) * (1 - t)), p10.Scaled(s * (1 - t))),
                          AddVector3(p01.Scaled((1 - s) * t), p11.Scaled(s * t)));
    return true;
}

// The facets are flat, so the tolerance plays no part: each patch becomes two triangles over
// shared vertices. `mesh` is cleared first and filled last, so it is empty when there is nothing
// to draw or something fails.
void TPolySurfacePrimitive::TessellateAtTolerance(float, MeshRecord& mesh) {
    CloseSeams();
    mesh = MeshRecord{};
    const int32_t n = GetPatchCountU(), m = GetPatchCountV();
    if (!HasGrid() || n == 0 || m == 0) return;
    const int32_t du = GetDegreeU(), dv = GetDegreeV();
    const bool normals = GetPointSize() >= 6 * int32_t(sizeof(float));
    // The grid holds at least (n + 1)(m + 1) points, fewer than 2^31 / 24: no count can wrap.
    const int32_t vertexCount = (n + 1) * (m + 1);
    const int32_t triangleCount = 2 * n * m;
    // Held until the end, so the block has an owner while the triangles and the facet stream are
    // being made.
    detail::TBlockHolder vertices(NewZeroedBlock(static_cast<size_t>(vertexCount), sizeof(FacetVertex)));
    auto* vertex = static_cast<FacetVertex*>(vertices.Get());
    for (int32_t i = 0; i <= n; ++i) {
        for (int32_t j = 0; j <= m; ++j) {
            const float* point = GetPointAt(i * du, j * dv);
            // Vertices are laid out with j running fastest, the opposite of the control points.
            // The corner indices below depend on this layout.
            FacetVertex& v = vertex[i * (m + 1) + j];
            v.position = {point[0], point[1], point[2]};
            if (normals) v.normal = {point[3], point[4], point[5]};
            v.uv = {GetUKnot(i), GetVKnot(j)};
        }
    }
    TDynamicArray triangles(sizeof(IndexedTriangle));
    triangles.Reserve(triangleCount, TDynamicArray::SetCount::Yes);
    if (triangles.Count() != triangleCount) Failure(-108);
    auto* triangle = reinterpret_cast<IndexedTriangle*>(triangles.Data());
    for (int32_t i = 0; i < n; ++i) {
        for (int32_t j = 0; j < m; ++j) {
            // With m = 2, patch (1, 0) has `corner` 3 and `next` 6, giving the triangles 3, 6, 7
            // and 3, 7, 4. Both use the diagonal from 3 to 7 and turn the same way.
            const int32_t corner = i * (m + 1) + j, next = (i + 1) * (m + 1) + j;
            *triangle++ = IndexedTriangle{{corner, next, next + 1}, 0, 0};
            *triangle++ = IndexedTriangle{{corner, next + 1, corner + 1}, 0, 0};
        }
    }
    int32_t streamSize = 0;
    uint8_t* stream = MakeFacetStream(triangles, streamSize);
    // `Release` gives the vertex block to the mesh record; from here on the holder no longer owns
    // it.
    mesh = MeshRecord{triangleCount, vertexCount, streamSize, stream,
                      static_cast<FacetVertex*>(vertices.Release())};
}

// TPatchSurfacePrimitive =====================================================================

TPatchSurfacePrimitive::TPatchSurfacePrimitive() : TSurfacePrimitive(3, 3, sizeof(Vector3)) {}

bool TPatchSurfacePrimitive::ReadToken(OSType key, TStream& stream) {
    if (key != 'nrmp') return TSurfacePrimitive::ReadToken(key, stream);
    fInteriorFromBorder = ReadBoolToken(stream) ? 1 : 0;
    // Recomputes interior points from the border, overwriting those read from 'mesh'.
    if (fInteriorFromBorder) FillInteriors();
    return true;
}

void TPatchSurfacePrimitive::WriteTokens(TStream& stream) {
    TSurfacePrimitive::WriteTokens(stream);
    // Written last, because reading it works on the points of the 'mesh' block.
    WriteBoolToken(stream, 'nrmp', fInteriorFromBorder != 0);
}

TMaster* TPatchSurfacePrimitive::Clone(int16_t mode) {
    return FinishClone(new TPatchSurfacePrimitive, mode);
}

void TPatchSurfacePrimitive::CopyTo(int16_t mode, TMaster* target) {
    TSurfacePrimitive::CopyTo(mode, target);
    static_cast<TPatchSurfacePrimitive*>(target)->fInteriorFromBorder = fInteriorFromBorder;
}

void TPatchSurfacePrimitive::TessellateAtTolerance(float tolerance, MeshRecord& mesh) {
    // One builder collects the facets of all patches, and `GetMesh` makes the result once at the
    // end. Without a grid or patches it is asked for the mesh of no facets.
    TIndexedMesh builder;
    for (int32_t a = 0; a < GetPatchCountU() && HasGrid(); ++a) {
        for (int32_t b = 0; b < GetPatchCountV(); ++b) {
            PatchGrid grid;
            GetPatch(grid, a, b);
            if (!grid.IsComplete()) continue; // degrees below 3 leave patches without points
            Vector3 net[16];
            // Copied out of the surface by value, so the subdivision works on its own points.
            for (int k = 0; k < 16; ++k) net[k] = *grid.points[k];
            PatchCell cell;
            cell.Set(net, grid.range, SurfaceFacetUVSpace(fUVSpaceIndex));
            SubdividePatch(cell, BufferSurfaceFacet, &builder, tolerance, kSurfacePatchDepth);
        }
    }
    builder.GetMesh(mesh);
}

void TPatchSurfacePrimitive::ReadControlPoint(TStream& stream, int32_t column, int32_t row) {
    float* point = GetPointAt(column, row);
    if (!point) Failure(kSurfaceReadFailure);
    ReadSurfaceFloats(stream, 3, point);
}

void TPatchSurfacePrimitive::WriteControlPoint(TStream& stream, int32_t column, int32_t row) {
    if (const float* point = GetPointAt(column, row)) WriteFloatArrayToken(stream, 'mv  ', 3, point);
}

void TPatchSurfacePrimitive::SetSize(int32_t patchesU, int32_t patchesV) {
    TSurfacePrimitive::SetSize(patchesU, patchesV, 3, 3, sizeof(Vector3));
}

void TPatchSurfacePrimitive::FillInteriors() {
    for (int32_t a = 0; a < GetPatchCountU() && HasGrid(); ++a) {
        for (int32_t b = 0; b < GetPatchCountV(); ++b) {
            PatchGrid grid;
            // The pointers lead into the surface, so what `FillInterior` writes is stored at once
            // and nothing has to be copied back.
            GetPatch(grid, a, b);
            grid.FillInterior();
        }
    }
}

// TPabSurfacePrimitive =======================================================================

TPabSurfacePrimitive::TPabSurfacePrimitive() : fPatches(sizeof(PabPatchRecord), kSurfaceSegmentBytes) {}

bool TPabSurfacePrimitive::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case 'uvls':
        ReadFilteredBlock('uvif', stream, nullptr);
        return true;
    case 'pl  ':
        // Patches are appended as they are read, so a second 'pl  ' block adds to the first.
        ReadFilteredBlock('pp  ', stream, nullptr);
        return true;
    default:
        return TPrimitive::ReadToken(key, stream);
    }
}

void TPabSurfacePrimitive::ReadFilteredToken(OSType key, TStream& stream, void* context) {
    switch (key) {
    case 'uvif': {
        SetUVSpaceInfo(ReadUVSpaceElement(stream, kSurfaceReadFailure));
        return;
    }
    case 'pp  ': {
        // A new reader for each block, so that keys missing from one patch become zeros and not
        // values of the patch before.
        PabPatchReader reader;
        reader.ReadBlock(stream);
        AddPatch(reader.patch);
        return;
    }
    default:
        TPrimitive::ReadFilteredToken(key, stream, context);
    }
}

void TPabSurfacePrimitive::WriteTokens(TStream& stream) {
    // The bounding box is not written: `AddPatch` builds it again as the patches are read.
    TPrimitive::WriteTokens(stream);
    WriteUVSpaceList(stream, fUVSpaces);
    BeginTokenBlock(stream, 'pl  ');
    TSegmentedIterator patches(fPatches);
    for (uint8_t* element = patches.First(); element; element = patches.Next()) {
        const auto* patch = reinterpret_cast<const PabPatchRecord*>(element);
        BeginTokenBlock(stream, 'pp  ');
        WriteFloatArrayToken(stream, 'p3  ', 48, &patch->points[0].x);
        WriteVector2Token(stream, 'ubox', patch->uRange);
        WriteVector2Token(stream, 'vbox', patch->vRange);
        WriteIntToken(stream, 'uvid', patch->uvSpace);
        EndTokenBlock(stream);
    }
    EndTokenBlock(stream);
}

TMaster* TPabSurfacePrimitive::Clone(int16_t mode) {
    return FinishClone(new TPabSurfacePrimitive, mode);
}

void TPabSurfacePrimitive::CopyTo(int16_t mode, TMaster* target) {
    auto* pab = static_cast<TPabSurfacePrimitive*>(target);
    CopyPrimitiveTo(mode, pab);
    pab->fUVSpaces.Assign(fUVSpaces);
    // Empties the target first, so `target` must not be this surface.
    pab->fPatches.RemoveAll();
    TSegmentedIterator patches(fPatches);
    for (uint8_t* element = patches.First(); element; element = patches.Next())
        pab->AddPatch(*reinterpret_cast<const PabPatchRecord*>(element));
    // Has to follow the loop. `AddPatch` widened whatever box the target already had, and this
    // assignment replaces it with the box of the copied patches alone.
    pab->fBox = fBox;
}

void TPabSurfacePrimitive::GetBoundingBox(BBox3& box) {
    // Kept up to date by `AddPatch`, so no patch is visited here. The axes are cleared on the
    // copy; `fBox` itself must stay able to grow from empty.
    box = fBox;
    box.ClearInvertedAxes();
}

void TPabSurfacePrimitive::GetUVSpace(int32_t index, UVSpaceRecord& space) {
    // The index counts from 0 and the array from 1. For an index outside the list `space` keeps
    // what the caller put in it.
    if (index >= 0 && index < fUVSpaces.Count())
        space = *reinterpret_cast<const UVSpaceRecord*>(fUVSpaces.Get(index + 1));
}

void TPabSurfacePrimitive::TessellateAtTolerance(float tolerance, MeshRecord& mesh) {
    TIndexedMesh builder;
    TSegmentedIterator patches(fPatches);
    for (uint8_t* element = patches.First(); element; element = patches.Next()) {
        const auto* patch = reinterpret_cast<const PabPatchRecord*>(element);
        PatchCell cell;
        // Each range holds its start in x and its end in y; they are regrouped into the order that
        // `GetPatch` uses.
        cell.Set(patch->points, {patch->uRange.x, patch->uRange.y, patch->vRange.x, patch->vRange.y},
                 patch->uvSpace);
        SubdividePatch(cell, BufferSurfaceFacet, &builder, tolerance, kSurfacePatchDepth);
    }
    builder.GetMesh(mesh);
}

void TPabSurfacePrimitive::AddPatch(const PabPatchRecord& patch) {
    PabPatchRecord copy = patch;
    // The field is cleared on a copy, so stored records hold 0 there whatever the caller passed.
    copy.reserved = 0;
    fPatches.Append(&copy);
    // The only place where the box grows; a patch stored by another path would be missing from
    // `GetBoundingBox`.
    for (const Vector3& point : patch.points) fBox.AddPoint(point);
}

const PabPatchRecord& TPabSurfacePrimitive::GetPatchRecord(int32_t index) const {
    // Counts from 1, unlike the index of `GetUVSpace`. The reference points into the stored
    // patches, so it must not be used after they are removed.
    if (index < 1 || index > fPatches.Count()) Failure(-8);
    return *reinterpret_cast<const PabPatchRecord*>(fPatches.At(index));
}

void TPabSurfacePrimitive::SetUseUVSpace(bool use) {
    SetUVSpaceUse(fUVSpaces, use);
}

void TPabSurfacePrimitive::SetUVSpaceRange(Vector2 minimum, Vector2 maximum) {
    SetUVSpaceRangeOf(fUVSpaces, minimum, maximum);
}

void TPabSurfacePrimitive::SetUVSpaceInfo(const UVSpaceRecord& space) {
    StoreUVSpace(fUVSpaces, space);
}

// Interface objects ----------------------------------------------------------------------------

IUnknown* TPolySurfacePrimitive::MakeKindInterface() {
    return MakeNativeWrapper(NativeWrapperKind::PolySurface, this);
}

IUnknown* TPatchSurfacePrimitive::MakeKindInterface() {
    return MakeNativeWrapper(NativeWrapperKind::PatchSurface, this);
}

IUnknown* TPabSurfacePrimitive::MakeKindInterface() {
    return MakeNativeWrapper(NativeWrapperKind::PabSurface, this);
}
