// modelers/tests/ExtrusionTestObjects.h - small extrusion objects for the tests: vertices at given
// positions with their sections.
#pragma once

#include "modelers/freeform/TExtrusionObject.h"
#include "modelers/freeform/TExtrusionPath.h"
#include "modelers/freeform/TExtrusionSection.h"

#include <memory>
#include <vector>

namespace ExtrusionTestObjects {

struct Released {
    void operator()(TMaster* master) const { master->Release(); }
};
using MasterPtr = std::unique_ptr<TExtrusionObject, Released>;

struct VertexSpec {
    Vector3 position;
    TShapeDrawing* outline = nullptr; ///< owned by the section; null: an automatic section
};

/// An object whose vertices stand at the given positions, each handle `handleFraction` of the way
/// toward its neighbour (a third: straight, evenly parametrised segments; 0: handles on the
/// vertices), envelope values (1, 0), with the given sections; the path refreshed.
inline MasterPtr ObjectWith(const std::vector<VertexSpec>& specs, float handleFraction = 1.0f / 3) {
    MasterPtr object(new TExtrusionObject);
    TExtrusionPath* path = object->GetPath();
    const size_t n = specs.size();
    for (size_t k = 0; k < n; ++k) {
        auto* vertex = new TPathVertex(object.get());
        const Vector3 p = specs[k].position;
        const Vector3 previous = k > 0 ? specs[k - 1].position : p;
        const Vector3 next = k + 1 < n ? specs[k + 1].position : p;
        vertex->SetPoint(kPathPointInHandle, AddVector3(p, SubtractVector3(previous, p).Scaled(handleFraction)));
        vertex->SetPoint(kPathPointCentre, p);
        vertex->SetPoint(kPathPointOutHandle, AddVector3(p, SubtractVector3(next, p).Scaled(handleFraction)));
        vertex->SetAllEnvelopes({1, 0});
        auto* section = new TExtrusionSection(object.get());
        if (specs[k].outline)
            section->SetDrawing(specs[k].outline, true);
        else
            section->SetAutomatic(true);
        vertex->SetSection(section);
        path->AppendVertex(vertex);
    }
    object->RefreshPath();
    return object;
}

} // namespace ExtrusionTestObjects
