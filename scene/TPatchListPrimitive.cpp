// scene/TPatchListPrimitive.cpp - the compound primitive of patch surfaces.
#include "scene/TPatchListPrimitive.h"

#include "foundation/Failure.h"
#include "scene/TSurfacePrimitive.h"

#include <algorithm>

TPatchListPrimitive::TPatchListPrimitive(int32_t first, int32_t second) : fFirst(first), fSecond(second) {}

TPatchListPrimitive::~TPatchListPrimitive() {
    ReleasePatches();
}

void TPatchListPrimitive::ReleasePatches() {
    for (int32_t i = 1; i <= fPatches.Count(); ++i)
        static_cast<TPatchSurfacePrimitive*>(fPatches.At(i))->Release();
    // CopyTo goes on using the emptied list, so no released pointer may stay in it.
    fPatches.RemoveAll();
}

TMaster* TPatchListPrimitive::Clone(int16_t mode) {
    // The two values go in through the constructor because CopyTo does not carry them over.
    return FinishClone(new TPatchListPrimitive(fFirst, fSecond), mode);
}

void TPatchListPrimitive::CopyTo(int16_t mode, TMaster* target) {
    auto* list = static_cast<TPatchListPrimitive*>(target);
    CopyPrimitiveTo(mode, list);
    list->fWrapU = fWrapU;
    list->fWrapV = fWrapV;
    list->fUVSpaceIndex = fUVSpaceIndex;
    list->fUVMinimum = fUVMinimum;
    list->fUVMaximum = fUVMaximum;
    list->fUVWrapU = fUVWrapU;
    list->fUVWrapV = fUVWrapV;
    // The target's old patches go before the clones come in, so `target` must be a different list:
    // copying onto itself would empty it before the loop reads it.
    list->ReleasePatches();
    for (int32_t i = 1; i <= fPatches.Count(); ++i) {
        TMaster* patch = static_cast<TPatchSurfacePrimitive*>(fPatches.At(i))->Clone(mode);
        list->fPatches.Append(patch);
    }
}

void TPatchListPrimitive::GetBoundingBox(BBox3& box) {
    box.SetEmpty();
    for (int32_t i = 1; i <= fPatches.Count(); ++i) {
        BBox3 patchBox;
        static_cast<TPatchSurfacePrimitive*>(fPatches.At(i))->GetBoundingBox(patchBox);
        box.Include(patchBox);
    }
    // Without patches the box is still the inverted empty one here, and this turns it into zeros.
    box.ClearInvertedAxes();
}

void TPatchListPrimitive::GetUVSpace(int32_t, UVSpaceRecord& space) {
    space.minimum = fUVMinimum;
    space.maximum = fUVMaximum;
    space.wrapU = fUVWrapU;
    space.wrapV = fUVWrapV;
}

void TPatchListPrimitive::TessellateAtTolerance(float tolerance, MeshRecord& mesh) {
    MeshRecord result{};
    TFailureFrame frame;
    try {
        for (int32_t i = 1; i <= fPatches.Count(); ++i) {
            auto* patch = static_cast<TPatchSurfacePrimitive*>(fPatches.At(i));
            // SetUVSpaceIndex only stores the index in the list, so it is handed to each patch
            // just before that patch is tessellated.
            patch->SetUVSpaceIndex(fUVSpaceIndex);
            MeshRecord part{};
            patch->TessellateAtTolerance(tolerance, part);
            TFailureFrame mergeFrame;
            try {
                // `result` is both input and output, growing by one patch per pass; `part` is
                // still ours afterwards and is freed on either path.
                MergeMeshRecords(result, part, result);
                mergeFrame.Remove();
            } catch (const TFailure& failure) {
                FreeMeshRecord(part);
                // Raises the failure again so that the outer handler frees what was merged so far.
                Failure(failure.Number(), failure.Message());
            }
            FreeMeshRecord(part);
        }
        frame.Remove();
    } catch (const TFailure& failure) { // nothing half-made is handed out
        FreeMeshRecord(result);
        Failure(failure.Number(), failure.Message());
    }
    // Reached only when every patch succeeded, so a failure leaves the caller's `mesh` untouched.
    mesh = result;
}

void TPatchListPrimitive::AddPatch(int32_t patchesU, int32_t patchesV, bool closedV) {
    auto* patch = new TPatchSurfacePrimitive;
    TFailureFrame frame;
    try {
        patch->SetSize(patchesU, patchesV);
        patch->SetClosedV(closedV);
        // From here the list holds the new patch's reference; the handler below releases it if a
        // step up to this one fails. The stored UV range does not change until ComputeUVRange
        // runs.
        fPatches.Append(patch);
        frame.Remove();
    } catch (const TFailure& failure) {
        patch->Release();
        Failure(failure.Number(), failure.Message());
    }
}

void TPatchListPrimitive::SetWrap(bool u, bool v) {
    fWrapU = u ? 1 : 0;
    // Once false, wrap in v stays false: after SetWrap(true, false), SetWrap(true, true) still
    // leaves it 0.
    if (fWrapV) fWrapV = v ? 1 : 0;
}

void TPatchListPrimitive::ComputeUVRange() {
    if (fPatches.Count() == 0) {
        fUVMinimum = {0, 0};
        fUVMaximum = {0, 0};
    } else {
        // Starts inverted so that the first patch sets both ends; patches spanning x 0 to 1 and 1
        // to 3 then give 0 to 3.
        fUVMinimum = {kEmptyBoxMinimum, kEmptyBoxMinimum};
        fUVMaximum = {-kEmptyBoxMinimum, -kEmptyBoxMinimum};
        for (int32_t i = 1; i <= fPatches.Count(); ++i) {
            UVSpaceRecord space;
            static_cast<TPatchSurfacePrimitive*>(fPatches.At(i))->GetUVSpace(0, space);
            fUVMinimum.x = std::min(fUVMinimum.x, space.minimum.x);
            fUVMinimum.y = std::min(fUVMinimum.y, space.minimum.y);
            fUVMaximum.x = std::max(fUVMaximum.x, space.maximum.x);
            fUVMaximum.y = std::max(fUVMaximum.y, space.maximum.y);
        }
    }
    // GetUVSpace reports these copies, so a later SetWrap shows there only after another call of
    // this method.
    fUVWrapU = fWrapU;
    fUVWrapV = fWrapV;
}
