// draw2d/PaintEmulation.h - gradient and pattern fills drawn as plain paths: gradient bands and
// discs, and pattern tiles, emitted on a sink inside the clip group the path collector opens
// (TPathCollector.h).
//
// Fills through a singular transform (determinant 0, as a file may give) draw nothing: the
// element keeps its outline, and no infinite coordinate reaches a sink. Main thread only.
#pragma once

#include "foundation/Vector.h"

class TDrawGradient;
class TDrawTransform;
class TDrawGradientDef;
class TDrawPatternDef;
class TDrawingSink;

/// The coordinates of a linear gradient: u runs along the gradient (0 at the origin, 1 at its
/// length), v across it.
struct GradientFrame {
    Vector2 origin;
    float cosine = 1, sine = 0, length = 1;

    /// The frame of `gradient`'s origin, angle and length.
    static GradientFrame Of(const TDrawGradient& gradient);
    /// The user point at (u, v).
    Vector2 Map(float u, float v) const;
    /// The (u, v) of a user point; the length must not be 0.
    void Unmap(const Vector2& point, float& u, float& v) const;
};

/// The bounding box (min, max) of the four corners of the rectangle a-b mapped by `transform`.
void MapRectangleBounds(const TDrawTransform& transform, const Vector2& a, const Vector2& b, Vector2& min,
                        Vector2& max);

/// Fills the rectangle a-b (widened by a sixteenth of its size on every side) with the
/// definition's gradient: a group carrying the definition's transform, holding linear bands
/// (type 1) or radial discs (type 2); other types draw nothing. A singular transform draws
/// nothing. Raises -1 when the definition has no stops.
void DrawGradientFill(TDrawingSink& sink, const TDrawGradientDef& gradient, const Vector2& a,
                      const Vector2& b);

/// Paints the area areaMin-areaMax (gradient space) in bands across the gradient: the part
/// before u = 0 in the first colour, 16 bands per stop across 0..1, the part after 1 in the last
/// colour; each band a closed filled path. A length of 0 or not finite paints the area as one
/// band in the last colour. Raises -1 without stops.
void DrawLinearBands(TDrawingSink& sink, const TDrawGradientDef& gradient, const Vector2& areaMin,
                     const Vector2& areaMax);

/// Paints the area in the last colour, then n = 16 per stop discs around the origin from the
/// outside in: disc i (0..n-1) in the colour at (R - i step)/R with radius R - (i + 1) step,
/// step = R/n, R the length. A length not above 0, or not finite, paints only the area. Raises
/// -1 without stops.
void DrawRadialBands(TDrawingSink& sink, const TDrawGradientDef& gradient, const Vector2& areaMin,
                     const Vector2& areaMax);

/// Covers the rectangle a-b with the pattern's tile: tiles at multiples of the tile size from one
/// tile before a to one after b on each axis, each drawn by `TRecordingSink::DrawTile` with the
/// pattern's transform after the move of the tile into place. A tile whose width or height is not
/// above 0, or a cover that would take more than `kMaxPatternTiles` tiles, draws none. Raises -1
/// when the definition has no tile recording.
void TilePattern(TDrawingSink& sink, const TDrawPatternDef& pattern, const Vector2& a, const Vector2& b);

/// The most tiles `TilePattern` draws for one fill (a tiny tile from a file over a large area
/// draws nothing rather than millions of tiles).
inline constexpr double kMaxPatternTiles = 1 << 20;
