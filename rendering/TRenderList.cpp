// rendering/TRenderList.cpp
#include "rendering/TRenderList.h"

#include "foundation/Failure.h"
#include "interfaces/RenderEffectInterfaces.h"
#include "rendering/RenderEffectComponents.h"
#include "scene/TObjectNode.h"
#include "scene/TPluginPrimitive.h"
#include "scene/TScene.h"

#include <cmath>

namespace {

/// How far an open ray reaches when the volumes along it are applied.
constexpr float kRayReach = 10000;

/// The value rounded to 1/65536, as the volume clipping takes offsets and directions.
float RoundToFixed(float value) {
    return static_cast<float>(std::round(static_cast<double>(value) * 65536.0) / 65536.0);
}

float AxisOf(const Vector3& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

/// The scene's component as the effect kind, with a reference for the list; null when the scene
/// has none or one of another kind.
template <class Effect>
Effect* TakeEffect(TPluginDataComponent* component) {
    auto* effect = dynamic_cast<Effect*>(component);
    if (effect) effect->AddRef();
    return effect;
}

template <class Effect>
void ReleaseEffect(Effect* effect) {
    if (effect) effect->Release();
}

/// The volume interface of `primitive`'s plug-in object, with a reference, when the primitive
/// says it is volumetric; else null.
IVolumePrimitive* VolumeOf(TPluginPrimitive* primitive) {
    TPluginDataComponent* component = primitive->GetComponent();
    IUnknown* object = component ? component->GetPlugInObject() : nullptr;
    void* found = nullptr;
    if (!object || object->QueryInterface(IID_IVolumePrimitive, &found) != S_OK || !found) return nullptr;
    auto* volume = static_cast<IVolumePrimitive*>(found);
    if (volume->IsVolumetric()) return volume;
    volume->Release();
    return nullptr;
}

} // namespace

// Making and counting ---------------------------------------------------------------------------

TRenderList::TRenderList(TScene* scene, ReportsBackdrop reports)
    : fScene(scene), fReportsBackdrop(reports == ReportsBackdrop::Yes ? 1 : 0) {
    fAtmosphere = TakeEffect<TAtmosphereComponent>(scene->GetAtmosphere());
    fBackdrop = TakeEffect<TBackdropComponent>(scene->GetBackdrop());
    fBackground = TakeEffect<TBackgroundComponent>(scene->GetBackground());
    try {
        CollectVolumetricObjects();
    } catch (...) {
        // No destructor runs for a list that was never made: give back what it holds.
        ReleaseHeld();
        throw;
    }
}

TRenderList::~TRenderList() {
    ReleaseHeld();
}

void TRenderList::ReleaseHeld() {
    ReleaseEffect(fAtmosphere);
    ReleaseEffect(fBackdrop);
    ReleaseEffect(fBackground);
    if (fVolumetricObjects) {
        for (const TVolumetricObject& object : *fVolumetricObjects) object.volume->Release();
    }
}

void TRenderList::CollectVolumetricObjects() {
    for (int32_t i = 1; i <= fScene->GetObjectCount(); ++i) {
        TObjectNode* node = fScene->GetObject(i);
        // A scene instance is no primitive of its own; a hidden node (or one in a hidden group)
        // is not rendered.
        if (node->GetSubtype() == kSceneInstanceSubtype || !node->IsVisibleInTree()) continue;
        auto* primitive = dynamic_cast<TPluginPrimitive*>(node->GetMaster());
        IVolumePrimitive* volume = primitive ? VolumeOf(primitive) : nullptr;
        if (!volume) continue;
        TVolumetricObject object{node, volume, {}, node->GetExtensionInterface(), primitive->GetInterface()};
        primitive->GetBoundingBox(object.box);
        if (!fVolumetricObjects) fVolumetricObjects = std::make_unique<std::vector<TVolumetricObject>>();
        fVolumetricObjects->push_back(object);
    }
}

HRESULT TRenderList::QueryInterface(const IID&, void** object) {
    if (object) *object = nullptr;
    Failure(-1);
    return E_NOINTERFACE;
}

ULONG TRenderList::AddRef() {
    return static_cast<ULONG>(++fRefCount);
}

ULONG TRenderList::Release() {
    const int32_t left = --fRefCount;
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

int32_t TRenderList::CountVolumetricObjects() const {
    return fVolumetricObjects ? static_cast<int32_t>(fVolumetricObjects->size()) : 0;
}

// Atmosphere and volumes ------------------------------------------------------------------------

HRESULT TRenderList::AtmosphereBetween(const Vector3* start, const Vector3* end, TColor* colour) {
    return AtmosphereBetweenWithShadow(start, end, colour, 0);
}

HRESULT TRenderList::AtmosphereAlongRay(const Vector3* origin, const Vector3* direction, TColor* colour) {
    if (fAtmosphere) fAtmosphere->ApplyGlobal(*origin, *direction, *colour);
    ApplyVolumes(*origin, AddVector3(*origin, direction->Scaled(kRayReach)), *colour, false);
    return S_OK;
}

HRESULT TRenderList::AtmosphereBetweenWithShadow(const Vector3* start, const Vector3* end, TColor* colour,
                                                 uint8_t shadow) {
    if (fAtmosphere) fAtmosphere->ApplyLocal(*start, *end, *colour);
    ApplyVolumes(*start, *end, *colour, shadow != 0);
    return S_OK;
}

uint8_t TRenderList::HasAtmosphere() {
    return fAtmosphere || CountVolumetricObjects() > 0 ? 1 : 0;
}

void TRenderList::ApplyVolumes(const Vector3& start, const Vector3& end, TColor& colour, bool shadow) const {
    if (!fVolumetricObjects) return;
    // 1. The stretch of the segment inside each volume, kept farthest first: a new hit goes
    // before the first hit whose key is not larger than its own.
    struct TOwnedHit {
        TVolumeHit hit;
        const TVolumetricObject* object;
    };
    std::vector<TOwnedHit> hits;
    hits.reserve(fVolumetricObjects->size());
    for (const TVolumetricObject& object : *fVolumetricObjects) {
        TOwnedHit found{{}, &object};
        if (!ClipToVolume(object, start, end, found.hit)) continue;
        auto at = hits.begin();
        while (at != hits.end() && at->hit.key > found.hit.key) ++at;
        hits.insert(at, found);
    }
    // 2. Each volume changes the light in that order.
    for (const TOwnedHit& found : hits) {
        if (shadow && !found.object->node->CastsShadows()) continue;
        found.object->volume->ApplyVolume(&found.hit, &colour);
    }
}

bool TRenderList::ClipToVolume(const TVolumetricObject& object, const Vector3& start, const Vector3& end,
                               TVolumeHit& hit) {
    // The segment in the primitive's own space, where its box lies. The node's inverse global
    // matrix undoes the node's scales as well, so the direction needs no scaling of its own.
    const AffineMatrix& inverse = object.node->GetInverseGlobalMatrix();
    const Vector3 from = inverse.TransformPoint(start);
    const Vector3 direction = SubtractVector3(inverse.TransformPoint(end), from);
    // Slabs, one per axis, with the offsets and the direction rounded to 1/65536.
    float entry = 0;
    float exit = 1;
    for (int axis = 0; axis < 3; ++axis) {
        const float minimum = AxisOf(object.box.minimum, axis);
        const float maximum = AxisOf(object.box.maximum, axis);
        if (minimum > maximum) return false; // an empty box holds nothing
        const float low = RoundToFixed(minimum - AxisOf(from, axis));
        const float high = RoundToFixed(maximum - AxisOf(from, axis));
        const float step = RoundToFixed(AxisOf(direction, axis));
        if (step == 0) {
            if (low > 0 || high < 0) return false; // parallel to the slab and outside it
            continue;
        }
        float near = low / step;
        float far = high / step;
        if (near > far) std::swap(near, far);
        if (near > entry) entry = near;
        if (far < exit) exit = far;
    }
    if (!(entry < exit)) return false;
    hit.entry = AddVector3(from, direction.Scaled(entry));
    hit.exit = AddVector3(from, direction.Scaled(exit));
    hit.key = entry + exit;
    hit.node = object.nodeInterface;
    hit.primitive = object.primitiveInterface;
    return true;
}

// Backdrop and background -----------------------------------------------------------------------

HRESULT TRenderList::GetBackdropColor(const Vector2* point, const BBox2* frame, TColor* colour) {
    if (fFixedBackdropSet) {
        *colour = fFixedBackdropColor;
        return S_OK;
    }
    if (!fBackdrop) return S_OK;
    const bool inside = point->x >= frame->minimum.x && point->x <= frame->maximum.x &&
                        point->y >= frame->minimum.y && point->y <= frame->maximum.y;
    if (inside) fBackdrop->GetUVColor(*point, *frame, *colour);
    return S_OK;
}

HRESULT TRenderList::GetBackgroundColor(const Vector3* direction, TColor* colour, uint8_t* found) {
    if (!fBackground) {
        *found = 0;
        return S_OK;
    }
    fBackground->GetDirectionColor(*direction, *colour);
    *found = 1;
    return S_OK;
}

uint8_t TRenderList::HasBackdrop() {
    return fBackdrop || fReportsBackdrop ? 1 : 0;
}

uint8_t TRenderList::HasBackground() {
    return fBackground ? 1 : 0;
}

void TRenderList::SetFixedBackdropColor(const TColor& colour) {
    fFixedBackdropColor = colour;
    fFixedBackdropSet = 1;
}

// The scene's maker -----------------------------------------------------------------------------

TRenderList* NewRenderList(TScene* scene) {
    return new TRenderList(scene, ReportsBackdrop::No);
}

void InstallRenderListMaker() {
    SetRenderListHooks({&NewRenderList, [](TRenderList* list) { list->Release(); }});
}
