// A view of the 3D window's planes-view kind (type key 'PlnV'), for the tests of what sets and
// reads its flag word: the planes view itself belongs to the 3D window, above these libraries.
#pragma once

#include "framework/KView.h"
#include "interfaces/PlanesViewFlags.h"

#include <cstdint>

namespace param_test {

/// Keeps its flag word as it is set (the planes view's own bit masks are the 3D window's).
class TPlanesViewStandIn : public KView, public TPlanesViewFlags {
public:
    OSType GetTypeKey() override { return kPlanesViewTypeKey; }
    void SetFlags(int32_t flags, bool) override { fFlags = flags; }
    int32_t GetFlags() const override { return fFlags; }

private:
    int32_t fFlags = 16;
};

} // namespace param_test
