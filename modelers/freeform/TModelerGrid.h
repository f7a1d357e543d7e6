// modelers/freeform/TModelerGrid.h - the snapping grid an extrusion object keeps for its modeler
// windows ('grid' block). The windows give the values their meaning.
#pragma once

#include "foundation/TTokenObject.h"
#include "foundation/Vector.h"

#include <cstdint>

class TModelerGrid final : public TTokenObject {
public:
    /// 'valu' 1, 'incr' 1, 'show' on, 'snap' off, 'spct' (0, 0, 0), 'spsz' 0.
    TModelerGrid() = default;

    /// The step used for a step read from outside (a file, the preferences): one that is not
    /// above 0, or not a number, is taken as the default 1.0, since the windows divide by it.
    static float UsableStep(float step) { return step > 0 ? step : 1.0f; }

    /// 'valu' (through `UsableStep`), 'incr', 'show', 'snap', 'spct', 'spsz'; other keys are
    /// skipped.
    bool ReadToken(OSType key, TStream& stream) override;
    /// The six values in that order.
    void WriteTokens(TStream& stream) override;
    OSType GetTokenKey() override { return 'grid'; }

    friend bool operator==(const TModelerGrid& a, const TModelerGrid& b) {
        return a.fValue == b.fValue && a.fIncrement == b.fIncrement && a.fShow == b.fShow && a.fSnap == b.fSnap &&
               a.fSpaceCentre == b.fSpaceCentre && a.fSpaceSize == b.fSpaceSize;
    }

    float fValue = 1.0f;
    int32_t fIncrement = 1;
    uint8_t fShow = 1;
    uint8_t fSnap = 0;
    Vector3 fSpaceCentre;
    float fSpaceSize = 0;
};
