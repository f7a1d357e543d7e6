// interfaces/RayHit.h - the ray-hit protocol between geometry, picking and renderers: the ray, the
// range of ray parameters wanted, and the record a hit fills.
#pragma once

#include "foundation/Matrix.h"
#include "foundation/Vector.h"
#include "interfaces/FacetRecord.h"

#include <cstddef>
#include <cstdint>

class IUnknown;
class TSceneNode;
struct RayHitRecord;

/// A ray: origin, direction (any length; ray parameters are in units of it) and how the detail
/// wanted grows along it. 36 bytes.
struct RayQuery {
    Vector3 origin;
    Vector3 direction;
    float detailOffset = 0;
    float detailScale = 0;
    float detailBase = 0;

    /// max(0, (t - detail offset) * detail scale + detail base).
    float DetailAt(float t) const {
        const float detail = (t - detailOffset) * detailScale + detailBase;
        return detail > 0 ? detail : 0;
    }
};
static_assert(sizeof(RayQuery) == 36);
static_assert(offsetof(RayQuery, direction) == 12 && offsetof(RayQuery, detailOffset) == 24);

/// Answers 0 for a node that rays are to pass through.
using RayNodeFilter = uint8_t (*)(TSceneNode* node);

/// The parameters a query accepts and how node grids treat their items. The filter is
/// pointer-sized; the fields before it keep their offsets.
struct RayRange {
    float minimum = 0;
    /// Narrowed to each closer hit.
    float maximum = 0;
    uint8_t unused[3] = {};
    /// Items are tested in order without the grid.
    uint8_t testEveryItem = 0;
    /// None = no filter.
    RayNodeFilter nodeFilter = nullptr;
    /// Node grids: items whose master has its own shading are kept apart and tested first; the
    /// node-box pre-test is skipped.
    uint8_t separateList = 0;
};
static_assert(offsetof(RayRange, maximum) == 4 && offsetof(RayRange, testEveryItem) == 11);
static_assert(offsetof(RayRange, nodeFilter) == (sizeof(void*) == 8 ? 16 : 12));

/// Fills the normal, and the texture coordinates and derivatives when asked, of a hit.
using RayHitFinisher = void (*)(RayHitRecord& hit);

/// What a hit leaves: the parameter, the triangle and its weights, and for node hits the point,
/// the node's interface object and its matrices. Pointer fields are pointer-sized.
struct RayHitRecord {
    /// World hit point (node hits).
    Vector3 point;
    /// Filled by the finisher.
    Vector3 normal;
    /// Filled by the finisher when asked.
    Vector2 uv;
    float t = 0;
    /// Derivatives of the position by u and v (finisher, when asked).
    Vector3 dPdu;
    Vector3 dPdv;
    /// The hit node's interface object (node hits; not owned).
    IUnknown* nodeInterface = nullptr;
    /// Set by the caller before the query: the finisher fills the texture coordinates (and the
    /// derivatives) when asked.
    uint8_t wantUV = 0;
    uint8_t wantDerivatives = 0;
    /// Set by a caller that reads neither the texture coordinates nor the derivatives (and asks
    /// for neither): the hit may leave both out, where working them out costs (a sphere's take
    /// several calls of the maths library). The parameter, the point and the normal do not
    /// depend on it.
    uint8_t noMapping = 0;
    uint8_t unused = 0;
    FacetRecord facet;
    /// Barycentric weights of the three vertices.
    float weight[3] = {};
    RayHitFinisher finisher = nullptr;
    /// Node hits.
    AffineMatrix objectToWorld;
    AffineMatrix worldToObject;
};
static_assert(offsetof(RayHitRecord, t) == 32 && offsetof(RayHitRecord, dPdv) == 48);
static_assert(offsetof(RayHitRecord, nodeInterface) == (sizeof(void*) == 8 ? 64 : 60));
static_assert(sizeof(AffineMatrix) == 48);
