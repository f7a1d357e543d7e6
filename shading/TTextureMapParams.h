// shading/TTextureMapParams.h: how an image is laid over the placement rectangle of a shading
// element: tiling with its seams and repetitions, flips, quarter-turn rotation, interpolation,
// inversion and brightness.
//
// A record has three faces: a small COM face for extension modules (`ITextureMapParams`), the
// token face (block 'minf' in parameter blocks, "DefM" in maps, "MInf" in map nodes) and an
// animatable face whose group "MINF" holds the two repetition counts.
//
// The scale factors (pixels per UV unit) are cached per record and keyed on the placement size
// and the image size. Render threads share records: the cache may be filled by any thread and is
// read consistently without a lock; every other field changes on the main thread only.
#pragma once

#include "foundation/TTokenObject.h"
#include "interfaces/TextureMapInterface.h"
#include "scene/TAnimatableComponent.h"

#include <atomic>
#include <cstdint>

/// Pixels per UV unit along u and v.
struct TMapScale {
    float u = 0, v = 0;
};

class TTextureMapParams : public TTokenObject, public TAnimatableComponent {
public:
    /// The defaults: no tiling, no seam, one repetition each way, no flips, no rotation,
    /// interpolation on, no inversion, brightness 1.
    TTextureMapParams();
    ~TTextureMapParams() override;
    TTextureMapParams(const TTextureMapParams&) = delete;
    TTextureMapParams& operator=(const TTextureMapParams&) = delete;

    // Copies -------------------------------------------------------------------------------------

    /// A new record (owned by the caller) made equal with `CopyTo` (mode 1: keys included).
    TTextureMapParams* Clone();
    /// The animation in copy mode `mode`, then every field, the scale cache included.
    void CopyTo(int16_t mode, TTextureMapParams& other);
    /// Every field but the animation and the cache; the repetitions through their setters, so
    /// that changes are announced.
    void Assign(const TTextureMapParams& other);

    // Fields (every setter clears the scale cache) ------------------------------------------------

    bool IsTiled() const { return fTile; }
    void SetTiled(bool on);
    bool HasSeam() const { return fSeam; }
    void SetSeam(bool on);
    /// Repetitions along u; the animation may refresh the value first.
    int16_t GetRepeatAcross();
    /// Stores the count, clears the cache and announces "tilH".
    void SetRepeatAcross(int16_t count);
    int16_t GetRepeatDown();
    void SetRepeatDown(int16_t count);
    bool IsFlippedHorizontally() const { return fFlipH; }
    void SetFlipHorizontal(bool on);
    bool IsFlippedVertically() const { return fFlipV; }
    void SetFlipVertical(bool on);
    /// Quarter turns, 0 to 3 (other values are kept as read and turn nothing).
    int16_t GetRotation() const { return fRotation; }
    void SetRotation(int16_t quarterTurns);
    bool Interpolates() const { return fInterpolate; }
    void SetInterpolate(bool on);
    bool Inverts() const { return fInvert; }
    void SetInvert(bool on);
    float GetBrightness() const { return fBrightness; }
    void SetBrightness(float brightness);

    // Scale factors -------------------------------------------------------------------------------

    /// The pixels per UV unit of an image of `width` × `height` stretched over a placement of
    /// `placementU` × `placementV`: width over the placement's size along u (along v when the
    /// rotation is odd), height likewise, times the repetitions when tiled. Taken from the cache
    /// when it was filled for the same sizes; any thread may call it.
    TMapScale GetScale(int32_t width, int32_t height, float placementU, float placementV);
    /// The next `GetScale` computes afresh.
    void ClearScaleCache();

    // Faces ---------------------------------------------------------------------------------------

    /// The COM face (no reference added).
    ITextureMapParams* GetInterface() { return &fFace; }
    /// The record behind a face this program handed out; null for null.
    static TTextureMapParams* FromInterface(ITextureMapParams* face);

    /// "AMIn" (the animation), "tile", "seam", "cnth", "cntv", "flph", "flpv", "rotc", "intp",
    /// "invC", "brit" in that order.
    void WriteTokens(TStream& stream) override;
    /// The keys above in any order; others go to the base (skipped). "cnth" and "cntv" go
    /// through the setters.
    bool ReadToken(OSType key, TStream& stream) override;
    OSType GetTokenKey() override { return 'minf'; }

    /// Group "MINF": "tilH" and "tilV" ('shrt', parameter names 58 and 59).
    void DeclareParameters() override;
    void DeletingDestructor(uint32_t flags) override;

private:
    class Face final : public ITextureMapParams {
    public:
        explicit Face(TTextureMapParams& owner) : fOwner(owner) {}
        HRESULT QueryInterface(const IID& iid, void** object) override;
        ULONG AddRef() override;
        ULONG Release() override;
        ITextureMapParams* Clone() override;
        TTextureMapParams& Owner() const { return fOwner; }

    private:
        TTextureMapParams& fOwner;
    };

    /// A scale computed for one placement and image size. Written under an odd sequence number
    /// so that a reader on another thread never takes half of one fill and half of another.
    struct ScaleCache {
        std::atomic<uint32_t> sequence{0};
        std::atomic<bool> valid{false};
        std::atomic<float> placementU{0}, placementV{0};
        std::atomic<int32_t> width{0}, height{0};
        std::atomic<float> scaleU{0}, scaleV{0};
    };

    TMapScale ComputeScale(int32_t width, int32_t height, float placementU, float placementV) const;
    void CopyScaleCacheTo(TTextureMapParams& other) const;

    Face fFace{*this};
    bool fTile = false;
    bool fSeam = false;
    int16_t fRepeatH = 1;
    int16_t fRepeatV = 1;
    bool fFlipH = false;
    bool fFlipV = false;
    int16_t fRotation = 0;
    ScaleCache fScale;
    bool fInterpolate = true;
    bool fInvert = false;
    float fBrightness = 1.0f;
    std::atomic<int32_t> fReferences{0};
    /// Made by the face's `Clone`: its references own it.
    bool fOwnedByReferences = false;
};
