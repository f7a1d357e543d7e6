// interfaces/DeformerInterface.h - the interface a deformer plug-in object offers the host.
//
// Header-only, so that extension modules may include it: it needs only the COM types and the
// plain geometry and mesh records. The host takes the interface when a deformer component
// receives its plug-in object and calls it for every point, box and mesh it deforms.
#pragma once

#include "foundation/Vector.h"
#include "interfaces/BBox.h"
#include "interfaces/FacetRecord.h"
#include "platform/com/ComTypes.h"

/// {1EC15EF0-C1A1-11D0-8547-00A0C90C1BF1}: the deformer interface.
constexpr IID IID_DeformerInterface = {
    0x1EC15EF0, 0xC1A1, 0x11D0, {0x85, 0x47, 0x00, 0xA0, 0xC9, 0x0C, 0x1B, 0xF1}};

/// Operations numbered from 1, IUnknown's three first. Slots after operation 7 belong to the
/// plug-ins; the host never calls them.
class IDeformerInterface : public IUnknown {
public:
    /// 4: the bounding box of the undeformed geometry of the node the deformer sits on.
    virtual HRESULT SetBox(const Vector3* minimum, const Vector3* maximum) = 0;
    /// 5: `point` from undeformed into deformed space. `out` holds `point` when called.
    virtual HRESULT DeformPoint(const Vector3* point, Vector3* out) = 0;
    /// 6: the whole mesh deformed at `tolerance`. S_OK when done: `out` (empty when called) then
    /// holds blocks from the program's allocator that the host takes over. Any other answer
    /// leaves the job to the host, which refines the facets itself.
    virtual HRESULT DeformFacets(float tolerance, const MeshRecord* in, MeshRecord* out) = 0;
    /// 7: the box that holds the deformed `box`. `out` holds `box` when called.
    virtual HRESULT DeformBox(const BBox3* box, BBox3* out) = 0;

protected:
    ~IDeformerInterface() = default;
};
