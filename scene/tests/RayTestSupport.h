// scene/tests/RayTestSupport.h - geometry that the ray tests and the ray benchmark share: a
// tessellated sphere and a plain ray/box slab test to check the grids against.
#pragma once

#include "interfaces/BBox.h"
#include "interfaces/RayHit.h"
#include "scene/TIndexedMesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

/// A unit sphere of `bands` latitude bands and `segments` longitude segments (one triangle
/// per segment at each pole band, two elsewhere), normals outwards, texture coordinates by
/// segment and band. The caller frees the record.
inline MeshRecord MakeSphereMesh(int bands, int segments) {
    auto vertexAt = [&](int band, int segment) {
        const float theta = std::numbers::pi_v<float> * static_cast<float>(band) / static_cast<float>(bands);
        const float phi =
            2 * std::numbers::pi_v<float> * static_cast<float>(segment) / static_cast<float>(segments);
        const Vector3 p{std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
        return FacetVertex{p,
                           p,
                           {static_cast<float>(segment) / static_cast<float>(segments),
                            static_cast<float>(band) / static_cast<float>(bands)}};
    };
    TIndexedMesh builder;
    for (int band = 0; band < bands; ++band)
        for (int segment = 0; segment < segments; ++segment) {
            const FacetVertex a = vertexAt(band, segment), b = vertexAt(band + 1, segment),
                              c = vertexAt(band + 1, segment + 1), d = vertexAt(band, segment + 1);
            if (band != bands - 1) builder.BufferFacet(FacetRecord{{a, b, c}});
            if (band != 0) builder.BufferFacet(FacetRecord{{a, c, d}});
        }
    MeshRecord mesh;
    builder.GetMesh(mesh);
    return mesh;
}

/// Narrows [entry, exit] (ray parameters) to the part of the ray inside `box`; false when
/// nothing of it is inside.
inline bool ClipRayToBox(const RayQuery& ray, const BBox3& box, float& entry, float& exit) {
    const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const float d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    const float lo[3] = {box.minimum.x, box.minimum.y, box.minimum.z};
    const float hi[3] = {box.maximum.x, box.maximum.y, box.maximum.z};
    for (int a = 0; a < 3; ++a) {
        if (d[a] == 0) {
            if (o[a] < lo[a] || o[a] > hi[a]) return false;
            continue;
        }
        float n = (lo[a] - o[a]) / d[a], f = (hi[a] - o[a]) / d[a];
        if (n > f) std::swap(n, f);
        entry = std::max(entry, n);
        exit = std::min(exit, f);
    }
    return entry <= exit;
}
