// rendering/TRenderList.h - the render list of a scene: what a renderer asks of the scene while
// it renders besides the geometry, through `IRenderList` (interfaces/RendererInterface.h): the
// scene's atmosphere, background and backdrop, and its volumetric objects.
//
// A list is made from the scene as it stands and then only read, so the render threads call it
// at once; its reference count is not interlocked (its owners keep one reference each for the
// whole render). The scene makes one on demand and drops it when its time or its effects change
// (`TScene::GetRenderList`); the 3D views make their own, which report a backdrop even without
// one.
//
// Volumetric objects are the visible object nodes (scene instances aside) whose primitive is a
// plug-in primitive whose object answers `IVolumePrimitive` and says it is volumetric. Between
// two points, each volume whose bounding box the segment crosses changes the colour, the
// farthest stretch first.
#pragma once

#include "foundation/TColor.h"
#include "interfaces/BBox.h"
#include "interfaces/RendererInterface.h"

#include <cstdint>
#include <memory>
#include <vector>

class IVolumePrimitive;
class TAtmosphereComponent;
class TBackdropComponent;
class TBackgroundComponent;
class TObjectNode;
class TScene;
struct TVolumeHit;

/// Whether a render list reports a backdrop when the scene has none.
enum class ReportsBackdrop { No, Yes };

class TRenderList final : public IRenderList {
public:
    /// Takes the scene's atmosphere, backdrop and background (a reference to each) and its
    /// volumetric objects, in the scene's object order. Count 1, no fixed backdrop colour.
    TRenderList(TScene* scene, ReportsBackdrop reports);
    TRenderList(const TRenderList&) = delete;
    TRenderList& operator=(const TRenderList&) = delete;

    // IRenderList, in slot order -----------------------------------------------------------------
    /// Raises failure -1.
    HRESULT QueryInterface(const IID& iid, void** object) override;
    /// Count + 1; answers the new count.
    ULONG AddRef() override;
    /// Count - 1; at 0 the list is destroyed. Answers the new count.
    ULONG Release() override;
    HRESULT AtmosphereBetween(const Vector3* start, const Vector3* end, TColor* colour) override;
    HRESULT AtmosphereAlongRay(const Vector3* origin, const Vector3* direction, TColor* colour) override;
    HRESULT GetBackdropColor(const Vector2* point, const BBox2* frame, TColor* colour) override;
    HRESULT GetBackgroundColor(const Vector3* direction, TColor* colour, uint8_t* found) override;
    uint8_t HasAtmosphere() override;
    uint8_t HasBackdrop() override;
    uint8_t HasBackground() override;
    HRESULT AtmosphereBetweenWithShadow(const Vector3* start, const Vector3* end, TColor* colour,
                                        uint8_t shadow) override;

    /// From now on every backdrop colour asked for is `colour`. Set by the list's owner before
    /// the render starts.
    void SetFixedBackdropColor(const TColor& colour);
    TScene* GetScene() const { return fScene; }
    /// The number of volumetric objects.
    int32_t CountVolumetricObjects() const;

private:
    /// A volumetric object: its node, its volume interface (a reference held) and what is
    /// handed to the volume with each hit.
    struct TVolumetricObject {
        TObjectNode* node;
        IVolumePrimitive* volume;
        /// The primitive's bounding box, in its own space.
        BBox3 box;
        IUnknown* nodeInterface;
        IUnknown* primitiveInterface;
    };

    /// `ReleaseHeld`.
    ~TRenderList();
    /// Releases the effects and the volumes.
    void ReleaseHeld();
    void CollectVolumetricObjects();
    /// Applies each volume that the segment from `start` to `end` crosses, the farthest
    /// first; with `shadow` only those of nodes that cast shadows.
    void ApplyVolumes(const Vector3& start, const Vector3& end, TColor& colour, bool shadow) const;
    /// Whether the segment crosses `object`'s box; `hit` then holds the stretch.
    static bool ClipToVolume(const TVolumetricObject& object, const Vector3& start, const Vector3& end,
                             TVolumeHit& hit);

    TAtmosphereComponent* fAtmosphere = nullptr;
    std::unique_ptr<std::vector<TVolumetricObject>> fVolumetricObjects;
    TScene* fScene;
    int32_t fRefCount = 1;
    TBackdropComponent* fBackdrop = nullptr;
    TBackgroundComponent* fBackground = nullptr;
    uint8_t fFixedBackdropSet = 0;
    uint8_t fReportsBackdrop;
    TColor fFixedBackdropColor;
};

/// A new render list of `scene` that reports no backdrop of its own, with one reference for the
/// caller.
TRenderList* NewRenderList(TScene* scene);
/// Lets every scene make its render list with `NewRenderList` and drop it with `Release`. Main
/// thread, while no scene renders.
void InstallRenderListMaker();
