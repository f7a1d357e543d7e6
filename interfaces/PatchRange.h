// interfaces/PatchRange.h - the parameter range of a bicubic patch, as primitives hand their
// patches over (PrimitiveInterface.h) and the scene subdivides them (scene/PatchSubdivision.h).
#pragma once

/// The parameter range of a patch: u runs along the control net's rows (row 0 at ua, row 3 at ub)
/// and v along its columns (column 0 at va, column 3 at vb).
struct PatchRange {
    float ua = 0, ub = 0, va = 0, vb = 0;
};
