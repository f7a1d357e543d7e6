// paint/shapes/TPaintBrush.h - the brushes that lay paint into the masks of region shapes and
// hand their strokes to the shader of the shape being painted.
//
// A brush has an outline of 32 points: an ellipse of the brush's radius, flattened across its
// x axis by `flatness` and turned by `angle` degrees. Surface brushes keep the outline in UV
// units, the screen brush in view pixels. The stamp fills the UV outline, laid into an image over
// a shape's map box, in the image's port; the soft stamp blends a falloff image (`StampValue`)
// into 8-bit masks. The view kinds (screen, surface and soft brushes) derive from this base in
// the paint view; this base needs no view. Main thread or the paint thread, one at a time.
#pragma once

#include "foundation/Rect16.h"
#include "foundation/Vector.h"
#include "interfaces/FacetRecord.h"

#include <cstdint>
#include <memory>

class KPolygon;
class KPort;
class PaintViewModule;
class TBoundedNode;
class TPaintShapeBase;
class TShapeOutlineProjector;
class TStoredImage;
class TTiledImage;

using OSType = uint32_t;

class TPaintBrush {
public:
    /// Points of the outline.
    static constexpr int32_t kOutlinePoints = 32;
    /// Modes.
    enum : int32_t { kPaint = 0, kErase = 2 };

    TPaintBrush(const TPaintBrush&) = delete;
    TPaintBrush& operator=(const TPaintBrush&) = delete;
    virtual ~TPaintBrush();

    /// Copies the parameters, positions, context and the three outline tables into `other`;
    /// the scratch polygon stays each brush's own.
    virtual void CopyTo(TPaintBrush& other) const;
    /// A new brush of this kind with this one's settings (owned by the caller).
    virtual TPaintBrush* Clone() const = 0;
    /// Stamps the brush once into `image`, laid over `shape`'s map box: projected onto the
    /// surface when `project`, weighed by the brush's opacity when `useOpacity`. This base fills
    /// the UV outline as a polygon (see `StampPolygon`).
    virtual void Stamp(TTiledImage& image, TPaintShapeBase* shape, bool project, bool useOpacity);
    /// Stores the brush centre in view pixels and in UV space.
    virtual void SetPosition(Point16 screen, Vector2 uv);
    /// Fits the radius to the surface under the brush.
    virtual void Refit() = 0;
    /// Stores `radius` and builds the outline around the centre.
    virtual void SetSize(float radius);
    /// Draws the brush's look into `rect` of `port`.
    virtual void DrawPreview(const Rect16& rect, KPort& port) = 0;

    void SetBrushSize(float value) { fSize = value; }
    void SetBrushOpacity(float value) { fOpacity = value; }
    /// The projector and the paint view module the brush works through (neither owned).
    void SetContext(TShapeOutlineProjector* projector, PaintViewModule* module) {
        fProjector = projector;
        fModule = module;
    }
    /// The UV-space record of the projector's target: its extent and which directions wrap.
    /// The stamps read it for the seam copies; it is unset until the first call.
    void SetStampSpace(const UVSpaceRecord& space) {
        fStampSpace = space;
        fHasStampSpace = true;
    }
    /// The surface under the brush and its UV space (the node not owned; null: none).
    void SetSurface(TBoundedNode* node, int32_t uvSpace) {
        fSurfaceNode = node;
        fUVSpace = uvSpace;
    }
    TBoundedNode* GetSurfaceNode() const { return fSurfaceNode; }
    int32_t GetUVSpace() const { return fUVSpace; }
    void SetFlatness(float value) { fFlatness = value; }
    void SetHardness(float value) { fHardness = value; }
    void SetAngle(float degrees) { fAngle = degrees; }
    void SetAdvance(float value) { fAdvance = value; }
    void SetMode(int32_t mode) { fMode = mode; }

    /// The falloff at `rho` (distance from the centre in outline radii, 0 <= rho < 1): 255
    /// inside the hardness at full opacity, else the opacity (and beyond the hardness the linear
    /// fall to 0 at the rim) in 1/256 steps, less one.
    uint8_t StampValue(float rho) const;
    /// Replaces the stamp image by a new 8-bit one (in the preview tile store, grey ramp
    /// inverted) holding the falloff inside the ellipse and 0 outside, and copies its bytes.
    /// Sized by the stamp target's pixels in `image` for the brush's diameter; without a target
    /// or an image, the brush size each way.
    void BuildStampImage(TTiledImage* image);
    /// The scratch polygon made from the screen outline (32 points and the first again).
    KPolygon* ScreenPolygon();

    OSType GetKind() const { return fKind; }
    float GetSize() const { return fSize; }
    float GetOpacity() const { return fOpacity; }
    float GetAdvance() const { return fAdvance; }
    float GetHardness() const { return fHardness; }
    float GetFlatness() const { return fFlatness; }
    float GetAngle() const { return fAngle; }
    float GetRadius() const { return fRadius; }
    int32_t GetMode() const { return fMode; }
    /// Outline point `i` (0-based, below `kOutlinePoints`) as an offset from the centre.
    Vector2 GetOutlinePoint(int32_t i) const { return fOutline[i]; }
    Vector2 GetUVOutlinePoint(int32_t i) const { return fUVOutline[i]; }
    void SetUVOutlinePoint(int32_t i, Vector2 uv) { fUVOutline[i] = uv; }
    Point16 GetScreenOutlinePoint(int32_t i) const { return fScreenOutline[i]; }
    Vector2 GetUVPosition() const { return fUVPosition; }
    Point16 GetScreenPosition() const { return fScreenPosition; }
    TShapeOutlineProjector* GetProjector() const { return fProjector; }
    PaintViewModule* GetModule() const { return fModule; }
    TStoredImage* GetStampImage() const { return fStampImage.get(); }
    int32_t GetStampWidth() const { return fStampWidth; }
    int32_t GetStampHeight() const { return fStampHeight; }

protected:
    explicit TPaintBrush(OSType kind);

    /// The polygon stamp: the UV outline filled in the image's port, black (erase: white; with
    /// `useOpacity` below full opacity the grey whose mask value is the opacity), again moved by
    /// the image's width or height where it crosses the seam of a wrapping space. Raises -5
    /// with neither a projector nor a stamp space.
    void StampPolygon(TTiledImage& image, TPaintShapeBase* shape, bool project, bool useOpacity);
    /// The soft stamp into an 8-bit image when `useOpacity`; the polygon stamp otherwise.
    void StampSoftly(TTiledImage& image, TPaintShapeBase* shape, bool project, bool useOpacity);
    /// The grey (each 16-bit component) a polygon is filled with: white when erasing; with
    /// `useOpacity` below full opacity the grey whose inverted-ramp mask value is the opacity;
    /// otherwise black.
    uint16_t FillGrey(bool useOpacity) const;
    /// The pixel of `image` at `uv`, through `shape`'s mapping.
    static Point16 UVToImagePixel(Vector2 uv, TTiledImage& image, TPaintShapeBase* shape);

    OSType fKind;
    float fSize = 10.0f;
    float fOpacity = 1.0f;
    float fAdvance = 1.0f / 16384.0f;
    float fFlatness = 0.0f;
    float fHardness = 1.0f;
    float fAngle = 0.0f;
    int32_t fMode = kPaint;
    float fRadius = 10.0f;
    Vector2 fUVPosition;
    Point16 fScreenPosition;
    Vector2 fOutline[kOutlinePoints];
    Point16 fScreenOutline[kOutlinePoints];
    Vector2 fUVOutline[kOutlinePoints];
    TShapeOutlineProjector* fProjector = nullptr;
    PaintViewModule* fModule = nullptr;
    TBoundedNode* fSurfaceNode = nullptr;
    int32_t fUVSpace = -1;
    std::unique_ptr<KPolygon> fPolygon;
    UVSpaceRecord fStampSpace;
    bool fHasStampSpace = false;
    // The soft stamp: its image and bytes, rebuilt when the target shape changes.
    std::unique_ptr<TStoredImage> fStampImage;
    std::unique_ptr<uint8_t[]> fStampBytes;
    int32_t fStampWidth = 0, fStampHeight = 0;
    TPaintShapeBase* fStampTarget = nullptr;
};
