// paint_view/PaintBrushKinds.h - the three brush kinds that work through a 3D view.
//
// The screen brush ('brsc') has its size in view pixels: its outline is laid around the mouse
// point and carried onto the surface point by point. The surface brush ('brsf') has its size in
// the surface's UV space: its outline is laid around the UV point under the mouse and carried
// into the view through the outline projector. The soft brush ('brgs') is a surface brush whose
// stamp blends a falloff image into 8-bit masks. Main thread or the paint thread, one at a time.
#pragma once

#include "paint/shapes/TPaintBrush.h"

class TScreenPaintBrush final : public TPaintBrush {
public:
    TScreenPaintBrush() : TPaintBrush('brsc') {}

    /// The base's copy and the screen offsets.
    void CopyTo(TPaintBrush& other) const override;
    TPaintBrush* Clone() const override;
    void Stamp(TTiledImage& image, TPaintShapeBase* shape, bool project, bool useOpacity) override;
    /// The screen outline is the point plus the screen offsets; the UV outline is picked from it
    /// on the surface, kept continuous across the seams of a wrapping space.
    void SetPosition(Point16 screen, Vector2 uv) override;
    /// `SetSize`(size): the screen brush's size is in pixels whatever the surface.
    void Refit() override;
    /// The outline and the screen offsets (each point truncated to whole pixels).
    void SetSize(float radius) override;
    /// The screen outline, centred in `rect`, filled with the stamp's colour.
    void DrawPreview(const Rect16& rect, KPort& port) override;

    /// Screen offset `i` (0-based).
    Point16 GetScreenOffset(int32_t i) const { return fScreenOffsets[i]; }

private:
    Point16 fScreenOffsets[kOutlinePoints];
};

class TSurfacePaintBrush : public TPaintBrush {
public:
    TSurfacePaintBrush() : TPaintBrush('brsf') {}

    TPaintBrush* Clone() const override;
    void Stamp(TTiledImage& image, TPaintShapeBase* shape, bool project, bool useOpacity) override;
    /// The UV outline is the UV point plus the outline; each of its points is projected into
    /// the view, one off the surface taking the previous screen point.
    void SetPosition(Point16 screen, Vector2 uv) override;
    /// Radius from the surface's UV extent: `SetSize`(size x extent / mask size, the ratio at
    /// most 0.1), so the brush covers `size` mask pixels.
    void Refit() override;
    /// The outline at half scale, centred in `rect`, filled with the stamp's colour.
    void DrawPreview(const Rect16& rect, KPort& port) override;

protected:
    explicit TSurfacePaintBrush(OSType kind) : TPaintBrush(kind) {}
};

class TSoftPaintBrush final : public TSurfacePaintBrush {
public:
    TSoftPaintBrush() : TSurfacePaintBrush('brgs') {}

    /// The base's copy, a clone of the stamp image, the stamp bytes and the stamp target.
    void CopyTo(TPaintBrush& other) const override;
    TPaintBrush* Clone() const override;
    /// The soft stamp into 8-bit images when `useOpacity`; the polygon stamp otherwise.
    void Stamp(TTiledImage& image, TPaintShapeBase* shape, bool project, bool useOpacity) override;
    /// The stamp image of the brush's size, centred in `rect`, with white around it.
    void DrawPreview(const Rect16& rect, KPort& port) override;
};
