// extensions/zbuffer/ZBuffer.cpp: the "ZBuffer" extension module: the z-buffer renderer 'zbuf'
// (family 'rend') that previews every 3D window, and renders stills at the quality of its
// smooth mode. README.md gives the modes and what the renderer keeps.
//
// Links no program library: the host is reached through the interfaces it hands over, the host
// services (to raise a stop) and the shading service (for the colour of objects whose display
// colour the host leaves open).
#include "extensions/zbuffer/ZBuffer.h"
#include "extensions/common/ModuleClassFactory.h"
#include "extensions/common/ModulePlugInObject.h"
#include "extensions/zbuffer/Raster.h"
#include "extensions/zbuffer/RasterPool.h"

#include "foundation/Matrix.h"
#include "foundation/Rect16.h"
#include "foundation/TColor.h"
#include "interfaces/FacetRecord.h"
#include "interfaces/ICameraNode.h"
#include "interfaces/IHostServices.h"
#include "interfaces/IImage.h"
#include "interfaces/ILightNode.h"
#include "interfaces/IMaster.h"
#include "interfaces/IObjectNode.h"
#include "interfaces/IPrimitive.h"
#include "interfaces/IScene.h"
#include "interfaces/ISceneNode.h"
#include "interfaces/IServiceObjects.h"
#include "interfaces/IShadingServices.h"
#include "interfaces/LineDrawerInterface.h"
#include "interfaces/RendererInterface.h"
#include "interfaces/ShadingRecord.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

namespace zbuffer {
namespace {

// Valid from "DllInitVTCom" while the module is loaded; their counts are the host services'.
IHostServices* gHost = nullptr;
IShadingServices* gShading = nullptr;
/// 1: the raster work stays on the drawing thread (ZBufferSetRasterThreads).
std::atomic<int32_t> gRasterThreads{0};

template <class Interface>
Interface* Query(IUnknown* object, const IID& iid) {
    void* answer = nullptr;
    if (!object || object->QueryInterface(iid, &answer) != S_OK) return nullptr;
    return static_cast<Interface*>(answer);
}

/// Releases a COM object on every way out.
template <class Interface>
class THeld {
public:
    explicit THeld(Interface* object = nullptr) : fObject(object) {}
    ~THeld() {
        if (fObject) fObject->Release();
    }
    THeld(const THeld&) = delete;
    THeld& operator=(const THeld&) = delete;
    Interface* operator->() const { return fObject; }
    Interface* Get() const { return fObject; }

private:
    Interface* fObject;
};

/// Stops a draw the way the host expects: failure 1638 through the host's failure frames.
struct TStopped {};
[[noreturn]] void RaiseStop() {
    if (gHost) gHost->RaiseFailure(kStoppedFailure, 0);
    throw TStopped{};
}

// Small vector and colour arithmetic --------------------------------------------------------------

Vector3 Add(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector3 Sub(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector3 Scale(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 Cross(Vector3 a, Vector3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vector3 Unit(Vector3 v) {
    const float length = std::sqrt(Dot(v, v));
    return length > 0 && std::isfinite(length) ? Scale(v, 1 / length) : Vector3{0, 0, 0};
}
Vector3 Lerp(Vector3 a, Vector3 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t}; }

struct Rgb {
    float r = 0, g = 0, b = 0;
};
Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
Rgb operator*(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }
Rgb Lerp(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb RgbOf(const TColor& colour) {
    Rgb c;
    colour.GetRGB(c.r, c.g, c.b);
    return c;
}
uint32_t PackedOf(Rgb c) { return Packed(c.r, c.g, c.b); }

Rect16 Intersection(const Rect16& a, const Rect16& b) {
    Rect16 r{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom), std::min(a.right, b.right)};
    if (r.top >= r.bottom || r.left >= r.right) return {};
    return r;
}
bool IsEmpty(const Rect16& r) { return r.top >= r.bottom || r.left >= r.right; }

int32_t FloorDiv(int32_t a, int32_t n) { return a >= 0 ? a / n : -((-a + n - 1) / n); }

// Tessellation --------------------------------------------------------------------------------------

struct TMeshVertex {
    Vector3 position, normal;
};

/// One render master tessellated at one level: distinct vertices, their triangles, and each
/// triangle's outward normal. Holds a reference to the master (so the key stays its own).
struct TMesh {
    IMaster* master = nullptr;
    int32_t level = 1;
    std::vector<TMeshVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<Vector3> facetNormals;
    Vector3 sample, sampleNormal; ///< a point of the surface for its colour
    Vector2 sampleUV;
    int16_t sampleSpace = 0;
};

struct TVertexKey {
    float v[6];
    bool operator==(const TVertexKey& o) const { return std::memcmp(v, o.v, sizeof v) == 0; }
};
struct TVertexKeyHash {
    size_t operator()(const TVertexKey& k) const {
        uint32_t bits[6];
        std::memcpy(bits, k.v, sizeof bits);
        size_t h = 1469598103934665603ull;
        for (uint32_t b : bits) h = (h ^ b) * 1099511628211ull;
        return h;
    }
};

struct TMeshBuilder {
    TMesh* mesh;
    std::unordered_map<TVertexKey, uint32_t, TVertexKeyHash> seen;
    std::unordered_map<TVertexKey, Vector3, TVertexKeyHash> averaged; ///< facet normals by position
    bool anyMissingNormal = false;
};

void AddFacet(const FacetRecord* facet, void* data) {
    if (!facet) return;
    auto& builder = *static_cast<TMeshBuilder*>(data);
    TMesh& mesh = *builder.mesh;
    const Vector3 p0 = facet->vertex[0].position, p1 = facet->vertex[1].position, p2 = facet->vertex[2].position;
    Vector3 normal = Cross(Sub(p1, p0), Sub(p2, p0));
    if (!(Dot(normal, normal) > 0)) return; // no area: never drawn
    // The facet normal takes the side of the vertex normals when they are given.
    const Vector3 given = Add(Add(facet->vertex[0].normal, facet->vertex[1].normal), facet->vertex[2].normal);
    if (Dot(given, normal) < 0) normal = Scale(normal, -1);
    normal = Unit(normal);
    if (mesh.indices.empty()) {
        mesh.sample = Scale(Add(Add(p0, p1), p2), 1.0f / 3);
        mesh.sampleNormal = normal;
        mesh.sampleUV = {(facet->vertex[0].uv.x + facet->vertex[1].uv.x + facet->vertex[2].uv.x) / 3,
                         (facet->vertex[0].uv.y + facet->vertex[1].uv.y + facet->vertex[2].uv.y) / 3};
        mesh.sampleSpace = facet->uvSpace;
    }
    for (const FacetVertex& v : facet->vertex) {
        const TVertexKey key{{v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z}};
        auto [it, added] = builder.seen.try_emplace(key, uint32_t(mesh.vertices.size()));
        if (added) mesh.vertices.push_back({v.position, v.normal});
        mesh.indices.push_back(it->second);
        if (v.normal.x == 0 && v.normal.y == 0 && v.normal.z == 0) {
            builder.anyMissingNormal = true;
            Vector3& sum = builder.averaged[TVertexKey{{v.position.x, v.position.y, v.position.z, 0, 0, 0}}];
            sum = Add(sum, normal);
        }
    }
    mesh.facetNormals.push_back(normal);
}

/// Tessellates `master` at `level` (1 the finest).
void Tessellate(IMaster* master, int32_t level, TMesh& mesh) {
    IPrimitive* primitive = Query<IPrimitive>(master, IID_IPrimitive);
    if (!primitive) return;
    THeld<IPrimitive> held(primitive);
    TMeshBuilder builder{&mesh, {}, {}, false};
    if (level <= 1)
        primitive->ForEachFacet(&AddFacet, &builder);
    else
        primitive->ForEachFacetEx(&AddFacet, &builder, nullptr, level);
    // Vertices without a normal take the average of their facets' normals.
    if (builder.anyMissingNormal)
        for (TMeshVertex& v : mesh.vertices)
            if (v.normal.x == 0 && v.normal.y == 0 && v.normal.z == 0)
                v.normal = Unit(builder.averaged[TVertexKey{{v.position.x, v.position.y, v.position.z, 0, 0, 0}}]);
}

// The renderer --------------------------------------------------------------------------------------

/// One instance kept between draws: the object (one reference) and its global matrix.
struct TKeptInstance {
    IObjectNode* node = nullptr;
    AffineMatrix global;
};

/// What the host hands out as instance entries.
struct TEntry {
    IUnknown* object;
    AffineMatrix global;
};
static_assert(sizeof(TEntry) == sizeof(void*) + 48);

/// A vertex on its way to the screen: world and camera position, depth in front of the camera,
/// colour.
struct TClipVertex {
    Vector3 world, camera;
    float depth = 0;
    Rgb colour;
};

/// How one draw shades: which lights, smooth or flat, the detail level, the raster step.
struct TQuality {
    int16_t mode = kModeFlat;
    bool smooth = false;
    bool wireframe = false;
    bool headLight = false;
    bool sceneLights = false;
    int32_t level = 1;
    int32_t step = 1;
    bool icons = false; ///< lights and cameras show their icons ('DRLC' of an interactive draw)
};

/// The icons' colours: a light's bulb, a camera's body.
constexpr Rgb kLightIconColour{1.0f, 0.85f, 0.25f}, kCameraIconColour{0.3f, 0.3f, 0.3f};
/// A camera icon this near the eye is the camera looked through; drawn, it would fill the view.
constexpr float kEyeCameraDistance = 1e-3f;

constexpr float kNearPlane = 1e-3f;

/// A light as it arrives at an object: the direction towards it and its colour there.
struct TSampledLight {
    Vector3 towards;
    Rgb colour;
};

/// A triangle (or, in wireframe, a line from `corner[0]` to `corner[1]`) waiting for the pixel
/// work: its corners in the frame's projected vertices, and its flat colour.
struct TQueued {
    uint32_t corner[3];
    uint32_t colour;
};

/// Rows of samples per band (at least): a band is the unit a raster thread takes.
constexpr int32_t kLeastBandRows = 8;
/// Queued triangles drawn at the end of the instance that reaches this many.
constexpr size_t kQueueLimit = size_t(1) << 16;

/// The pixel work of the queued triangles: drawn in order, band by band; each thread takes the
/// next band not taken and owns its rows, so the picture is the one a single thread draws.
/// First the queue is sorted into bands, slice by slice (slices of the queue in order, also
/// shared by the threads), so that a band's items keep the queue's order.
struct TRasterWork {
    TTarget target;
    const TScreenVertex* vertices = nullptr;
    const TQueued* queue = nullptr;
    size_t queued = 0;
    std::vector<uint32_t>* lists = nullptr; ///< per slice, per band: the slice's items touching it
    int32_t bandRows = 0, bandCount = 0, sliceCount = 0;
    bool smooth = false, wireframe = false;
    std::atomic<int32_t> nextSlice{0}, nextBand{0};
    std::atomic<bool> outOfMemory{false};

    void Draw(const TQueued& item, const TTarget& into) const {
        const TScreenVertex& a = vertices[item.corner[0]];
        const TScreenVertex& b = vertices[item.corner[1]];
        if (wireframe)
            DrawLine(into, a.x, a.y, b.x, b.y, item.colour, 1);
        else
            FillTriangle(into, a, b, vertices[item.corner[2]], smooth, item.colour, {});
    }
    void SortSlice(int32_t slice) const {
        std::vector<uint32_t>* bands = lists + size_t(slice) * size_t(bandCount);
        for (int32_t band = 0; band < bandCount; ++band) bands[band].clear();
        const size_t begin = queued * size_t(slice) / size_t(sliceCount);
        const size_t end = queued * size_t(slice + 1) / size_t(sliceCount);
        const int corners = wireframe ? 2 : 3;
        const float top = float(target.clipTop), bottom = float(target.clipBottom);
        for (size_t i = begin; i < end; ++i) {
            float low = bottom, high = top;
            for (int k = 0; k < corners; ++k) {
                const float y = vertices[queue[i].corner[k]].y;
                low = std::min(low, y);
                high = std::max(high, y);
            }
            // Rows the item may touch, with a margin for the rounding of its corners.
            low = std::clamp(low, top, bottom);
            high = std::clamp(high, top, bottom);
            const int32_t first = std::max(0, (int32_t(std::floor(low)) - 2 - target.clipTop) / bandRows);
            const int32_t last =
                std::min(bandCount - 1, (int32_t(std::floor(high)) + 2 - target.clipTop) / bandRows);
            for (int32_t band = first; band <= last; ++band) bands[band].push_back(uint32_t(i));
        }
    }
    static void SortSlices(void* self) {
        auto& work = *static_cast<TRasterWork*>(self);
        try {
            for (int32_t slice;
                 (slice = work.nextSlice.fetch_add(1, std::memory_order_relaxed)) < work.sliceCount;)
                work.SortSlice(slice);
        } catch (const std::bad_alloc&) {
            // A band's list could not grow: nothing may leave a raster thread, so the drawing
            // thread draws the queue alone instead.
            work.outOfMemory.store(true);
        }
    }
    static void DrawBands(void* self) {
        auto& work = *static_cast<TRasterWork*>(self);
        for (int32_t band; (band = work.nextBand.fetch_add(1, std::memory_order_relaxed)) < work.bandCount;) {
            TTarget into = work.target;
            into.bandTop = work.target.clipTop + band * work.bandRows;
            into.bandBottom = into.bandTop + work.bandRows;
            for (int32_t slice = 0; slice < work.sliceCount; ++slice)
                for (uint32_t item : work.lists[size_t(slice) * size_t(work.bandCount) + size_t(band)])
                    work.Draw(work.queue[item], into);
        }
    }
};

class TZBuffer;

/// The overlay target and the line drawer: lines and markers straight into the renderer's
/// colour buffer (view coordinates), leaving the depth buffer alone.
class TCacheDrawer final : public ILineDrawer {
public:
    TCacheDrawer(TZBuffer& owner, const TLineDrawerPlacement& placement);
    ~TCacheDrawer();
    TCacheDrawer(const TCacheDrawer&) = delete;
    TCacheDrawer& operator=(const TCacheDrawer&) = delete;

    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (!(iid == IID_IUnknown)) return E_NOINTERFACE;
        *object = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++fCount; }
    ULONG Release() override {
        const ULONG left = --fCount;
        if (left == 0) delete this;
        return left;
    }
    HRESULT SetPenWidth(float width) override {
        fWidth = std::clamp(int32_t(width), 1, 16);
        return S_OK;
    }
    HRESULT SetColor(int32_t, float red, float green, float blue, float) override {
        fColour = Packed(red, green, blue);
        return S_OK;
    }
    HRESULT SetTransform(const Vector2* offset, const Vector2* scale) override {
        if (offset) fPlacement.offset = *offset;
        if (scale) fPlacement.scale = *scale;
        return S_OK;
    }
    HRESULT MoveTo(const Vector3* point) override {
        if (point) fCurrent = PixelOf(*point);
        return S_OK;
    }
    HRESULT LineTo(const Vector3* point) override;
    HRESULT DrawMarker(uint32_t mask) override;

private:
    Vector2 PixelOf(const Vector3& p) const {
        return {fPlacement.scale.x * p.x + fPlacement.offset.x, fPlacement.scale.y * p.y + fPlacement.offset.y};
    }

    TZBuffer& fOwner;
    TLineDrawerPlacement fPlacement;
    Vector2 fCurrent;
    uint32_t fColour = 0;
    int32_t fWidth = 1;
    ULONG fCount = 1;
};

class TZBuffer final : public module_support::TPlugInObject<IRendererMain, TZBufferParams, TZBuffer>,
                       public IRendererInteractive,
                       public IRendererLock {
    using Base = module_support::TPlugInObject<IRendererMain, TZBufferParams, TZBuffer>;

public:
    TZBuffer() { fBackground.SetRGB(0.6f, 0.6f, 0.6f); }
    /// An independent copy: the parameters and what the renderer was told, no caches.
    TZBuffer(const TZBuffer& other)
        : Base(other), IRendererInteractive(), IRendererLock(), fRoot(other.fRoot), fCamera(other.fCamera),
          fAmbient(other.fAmbient), fBackground(other.fBackground) {
        if (fRoot) fRoot->AddRef();
        if (fCamera) fCamera->AddRef();
    }
    ~TZBuffer() override {
        DropInstances();
        DropMeshes();
        DropLights();
        if (fCamera) fCamera->Release();
        if (fRoot) fRoot->Release();
        if (fAccessor) fAccessor->Release();
    }

    // IUnknown (one count for all the object's interfaces) -------------------------------------
    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (iid == IID_IRendererInteractive)
            *object = static_cast<IRendererInteractive*>(this);
        else if (iid == IID_IRendererLock)
            *object = static_cast<IRendererLock*>(this);
        else
            return Base::QueryInterface(iid, object);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return Base::AddRef(); }
    ULONG Release() override { return Base::Release(); }

    // Renderer operations --------------------------------------------------------------------------
    HRESULT SetScene(IUnknown* root) override {
        ISceneNode* node = Query<ISceneNode>(root, IID_ISceneNode);
        if (fRoot) fRoot->Release();
        fRoot = node;
        DropInstances();
        DropMeshes();
        fLightsChanged = true;
        return S_OK;
    }
    HRESULT SetCamera(IUnknown* camera) override {
        ICameraNode* node = Query<ICameraNode>(camera, IID_ICameraNode);
        if (fCamera) fCamera->Release();
        fCamera = node;
        return S_OK;
    }
    HRESULT SetRenderList(IRenderList*) override { return S_OK; }
    HRESULT SetAmbientLight(const TColor* light) override {
        fAmbient = light ? RgbOf(*light) : Rgb{};
        return S_OK;
    }
    HRESULT Reset(int32_t) override {
        fLightsChanged = true;
        return S_OK;
    }
    uint32_t GetIdleTicks() override { return 0; }
    HRESULT SetOutput(IUnknown* pixels) override {
        if (fAccessor) fAccessor->Release();
        fAccessor = nullptr;
        fOutput = Query<IImage>(pixels, IID_IImage);
        if (fOutput) fOutput->Release(); // the session keeps the image while it renders
        return S_OK;
    }
    HRESULT SetOptions(uint8_t, int16_t) override { return S_OK; }
    IUnknown* GetJobInterface() override { return nullptr; }
    HRESULT PrepareRender(const Rect16* frame, const Vector2* origin, float scale, RenderProgressProc progress,
                          void* context) override {
        if (!frame || !origin || !(scale > 0)) return E_INVALIDARG;
        fFrame = *frame;
        fOrigin = *origin;
        fScale = scale;
        fProgress = progress;
        fProgressContext = context;
        fCacheReady = false; // sized at the first draw: a still render never needs it
        fLocked = false;
        return S_OK;
    }
    HRESULT RenderRect(int16_t mode, const Rect16* rect) override;
    uint8_t SupportsThreads() override { return 0; }
    HRESULT GetTileSize(const Rect16*, int16_t*, int16_t*) override { return S_FALSE; }
    HRESULT EndRender() override {
        if (fAccessor) fAccessor->Release();
        fAccessor = nullptr;
        std::vector<uint32_t>().swap(fStillColour);
        std::vector<float>().swap(fStillDepth);
        return S_OK;
    }

    // Interactive operations -------------------------------------------------------------------------
    HRESULT LightAdded(IUnknown*) override { return MarkLights(); }
    HRESULT LightRemoved(IUnknown*) override { return MarkLights(); }
    HRESULT LightChanged(IUnknown*) override { return MarkLights(); }
    HRESULT NodeAdded(IUnknown*) override { return S_OK; }
    HRESULT NodeRemoved(IUnknown* object) override {
        ForgetGeometryOf(object);
        return S_OK;
    }
    HRESULT ObjectChanged(IUnknown* object, const AffineMatrix*, int16_t flags) override {
        if (flags == -1 || flags == 2) ForgetGeometryOf(object);
        return S_OK;
    }
    HRESULT SetLightsChanged(int32_t) override { return MarkLights(); }
    HRESULT BeginDraw(void* port, const Rect16* area, Point16 offset, int16_t mode) override;
    HRESULT DrawInstances(int32_t count, const TInstanceEntry* entries) override;
    HRESULT EndDraw() override { return S_OK; }
    HRESULT CopyImage(void* port, const Rect16* area) override;
    HRESULT GetOverlayTarget(void** target) override {
        if (!target) return E_POINTER;
        *target = static_cast<ILineDrawer*>(new TCacheDrawer(*this, {}));
        return S_OK;
    }
    HRESULT ReleaseOverlayTarget(void* target) override {
        if (target) static_cast<ILineDrawer*>(target)->Release();
        return S_OK;
    }
    HRESULT GetLineDrawer(const void* placement, void** drawer) override {
        if (!drawer) return E_POINTER;
        const TLineDrawerPlacement place = placement ? *static_cast<const TLineDrawerPlacement*>(placement)
                                                     : TLineDrawerPlacement{};
        *drawer = static_cast<ILineDrawer*>(new TCacheDrawer(*this, place));
        return S_OK;
    }
    HRESULT ReleaseLineDrawer(void* drawer) override { return ReleaseOverlayTarget(drawer); }
    HRESULT SetDisplayRecord(const TDisplayRecord* display) override {
        if (!display) return E_POINTER;
        // A colour: its model, then four components (the fourth not used). A record that does
        // not read as one (the pixel format of the display: depth and channel masks) leaves
        // the background as it was.
        float c[4];
        std::memcpy(c, &display->values[1], sizeof c);
        const int32_t model = display->values[0];
        if (model != int32_t(TColor::Model::RGB) && model != int32_t(TColor::Model::CMYK)) return S_OK;
        for (float component : c)
            if (!(component >= 0 && component <= 1) || (component != 0 && std::fabs(component) < 1e-30f)) return S_OK;
        if (model == int32_t(TColor::Model::CMYK))
            fBackground.SetCMYK(c[0], c[1], c[2], c[3]);
        else
            fBackground.SetRGB(c[0], c[1], c[2]);
        return S_OK;
    }

    // Lock ---------------------------------------------------------------------------------------------
    HRESULT Lock(const Rect16* area) override {
        if (!area) return E_POINTER;
        EnsureCache();
        fLockArea = Intersection(*area, fFrame);
        fLocked = true;
        fLockSaved.clear();
        for (int32_t y = fLockArea.top; y < fLockArea.bottom; ++y) {
            const uint32_t* row = &fCacheColour[CacheIndex(fLockArea.left, y)];
            fLockSaved.insert(fLockSaved.end(), row, row + (fLockArea.right - fLockArea.left));
        }
        return S_OK;
    }
    HRESULT Unlock() override {
        if (!fLocked) return S_OK;
        fLocked = false;
        const int32_t width = fLockArea.right - fLockArea.left;
        if (!fCacheReady || width <= 0) return S_OK;
        for (int32_t y = fLockArea.top; y < fLockArea.bottom; ++y)
            std::copy_n(&fLockSaved[size_t(y - fLockArea.top) * size_t(width)], width,
                        &fCacheColour[CacheIndex(fLockArea.left, y)]);
        return S_OK;
    }

    /// The colour buffer as a target in view pixels, clipped to the frame (for the drawers).
    TTarget CacheTarget() {
        EnsureCache();
        TTarget t;
        t.colour = fCacheColour.data();
        t.depth = fCacheDepth.data();
        t.stride = fFrame.right - fFrame.left;
        t.left = fFrame.left;
        t.top = fFrame.top;
        t.clipLeft = fFrame.left;
        t.clipTop = fFrame.top;
        t.clipRight = fFrame.right;
        t.clipBottom = fFrame.bottom;
        return t;
    }

private:
    HRESULT MarkLights() {
        fLightsChanged = true;
        return S_OK;
    }
    size_t CacheIndex(int32_t x, int32_t y) const {
        return size_t(y - fFrame.top) * size_t(fFrame.right - fFrame.left) + size_t(x - fFrame.left);
    }
    void EnsureCache() {
        if (fCacheReady) return;
        const size_t size = size_t(std::max(0, fFrame.right - fFrame.left)) * size_t(std::max(0, fFrame.bottom - fFrame.top));
        fCacheColour.assign(size, PackedOf(RgbOf(fBackground)));
        fCacheDepth.assign(size, 0.0f);
        fCacheReady = true;
    }
    void DropInstances() {
        for (TKeptInstance& kept : fInstances) kept.node->Release();
        fInstances.clear();
    }
    void DropMeshes() {
        for (TMesh& mesh : fMeshes) mesh.master->Release();
        fMeshes.clear();
    }
    void DropLights() {
        for (ILightNode* light : fLights) light->Release();
        fLights.clear();
    }
    void ForgetGeometryOf(IUnknown* object);
    const TMesh& MeshOf(IMaster* master, int32_t level);
    void TakeLights();
    /// Appends to `own`, held, the lights in `node`'s subtree that `fLights` does not hold.
    void TakeBranchLights(ISceneNode* node, std::vector<ILightNode*>& own) const;
    Rgb DisplayColourOf(IObjectNode* node, const TMesh& mesh);
    Rgb Light(const TQuality& quality, Vector3 point, Vector3 normal, Rgb colour) const;
    void SampleLights(const TQuality& quality, Vector3 point);
    TQuality QualityOf(int16_t mode);
    void Keep(int32_t count, const TEntry* entries, std::vector<TKeptInstance>& into);
    void Render(const std::vector<TKeptInstance>& instances, const Rect16& area, const TQuality& quality,
                const TTarget& full);
    void DrawInstance(const TKeptInstance& instance, const TQuality& quality, const TTarget& target,
                      const AffineMatrix& toCamera, int32_t step, int32_t index, int32_t count);
    void CountTriangle(int32_t index, int32_t count);
    void Flush(const TQuality& quality, const TTarget& target);
    void Ask(int16_t percent) {
        if (fProgress && fProgress(percent, fProgressContext)) RaiseStop();
    }

    ISceneNode* fRoot = nullptr;
    ICameraNode* fCamera = nullptr;
    Rgb fAmbient;
    TColor fBackground;
    bool fLightsChanged = true;
    std::vector<ILightNode*> fLights;
    std::vector<TSampledLight> fSampled; ///< the lights at the object being drawn flat
    Vector3 fEye;

    // The frame and its cache.
    Rect16 fFrame;
    Vector2 fOrigin;
    float fScale = 1;
    RenderProgressProc fProgress = nullptr;
    void* fProgressContext = nullptr;
    bool fCacheReady = false;
    std::vector<uint32_t> fCacheColour;
    std::vector<float> fCacheDepth;

    // The draw under way.
    IDrawPort* fPort = nullptr;
    Rect16 fArea;
    Point16 fOffset;
    int16_t fMode = kModeFlat;
    std::vector<TKeptInstance> fInstances;
    uint32_t fTriangles = 0;

    // Lock.
    bool fLocked = false;
    Rect16 fLockArea;
    std::vector<uint32_t> fLockSaved;

    // Kept tessellations and scratch space (no allocation per draw once grown).
    std::vector<TMesh> fMeshes;
    std::vector<TClipVertex> fVertices;
    std::vector<uint8_t> fInFront;
    std::vector<TScreenVertex> fScreen; ///< projected vertices of the queued triangles
    std::vector<TQueued> fQueue;        ///< triangles set up, not drawn yet
    std::vector<uint8_t> fStates;       ///< per triangle of an instance: how it was set up
    std::vector<std::vector<TQueued>> fChunks; ///< per chunk of an instance's triangles: its items
    std::vector<std::vector<uint32_t>> fBands; ///< per slice of the queue, per band: its items
    std::vector<uint32_t> fLowColour;
    std::vector<float> fLowDepth;

    // Still renders.
    IImage* fOutput = nullptr;
    IPixelAccessor* fAccessor = nullptr;
    std::vector<uint32_t> fStillColour;
    std::vector<float> fStillDepth;
};

TCacheDrawer::TCacheDrawer(TZBuffer& owner, const TLineDrawerPlacement& placement)
    : fOwner(owner), fPlacement(placement) {
    static_cast<IRendererMain&>(fOwner).AddRef();
}
TCacheDrawer::~TCacheDrawer() {
    static_cast<IRendererMain&>(fOwner).Release();
}

HRESULT TCacheDrawer::LineTo(const Vector3* point) {
    if (!point) return E_POINTER;
    const Vector2 to = PixelOf(*point);
    DrawLine(fOwner.CacheTarget(), fCurrent.x, fCurrent.y, to.x, to.y, fColour, fWidth);
    fCurrent = to;
    return S_OK;
}

HRESULT TCacheDrawer::DrawMarker(uint32_t mask) {
    if (!(std::fabs(fCurrent.x) < 1e6f && std::fabs(fCurrent.y) < 1e6f)) return S_OK; // far off the picture
    const TTarget target = fOwner.CacheTarget();
    const int32_t h = int32_t(std::floor(fCurrent.x)), v = int32_t(std::floor(fCurrent.y));
    for (int bit = 24; bit >= 0; --bit) {
        if (!(mask >> bit & 1)) continue;
        const int index = 24 - bit;
        PutSample(target, h + index % 5 - 2, v + index / 5 - 2, fColour);
    }
    return S_OK;
}

void TZBuffer::ForgetGeometryOf(IUnknown* object) {
    IObjectNode* node = Query<IObjectNode>(object, IID_IObjectNode);
    if (!node) return;
    THeld<IObjectNode> held(node);
    THeld<IMaster> master(node->GetMaster()), render(node->GetRenderMaster());
    std::erase_if(fMeshes, [&](TMesh& mesh) {
        if (mesh.master != master.Get() && mesh.master != render.Get()) return false;
        mesh.master->Release();
        return true;
    });
}

const TMesh& TZBuffer::MeshOf(IMaster* master, int32_t level) {
    for (const TMesh& mesh : fMeshes)
        if (mesh.master == master && mesh.level == level) return mesh;
    TMesh mesh;
    mesh.master = master;
    mesh.level = level;
    Tessellate(master, level, mesh);
    master->AddRef();
    fMeshes.push_back(std::move(mesh));
    return fMeshes.back();
}

void TZBuffer::TakeLights() {
    if (!fLightsChanged) return;
    DropLights();
    fLightsChanged = false;
    if (!fRoot) return;
    THeld<IScene> scene(fRoot->GetScene());
    if (!scene.Get()) return;
    const int32_t count = scene->GetLightCount();
    for (int32_t i = 1; i <= count; ++i)
        if (ILightNode* light = scene->GetLight(i)) fLights.push_back(light);
    // A branch that is not part of the scene's lists (a modeler's own object with its own light)
    // is lit by the lights it holds itself, alone.
    std::vector<ILightNode*> own;
    try {
        TakeBranchLights(fRoot, own);
    } catch (...) {
        for (ILightNode* light : own) light->Release();
        throw;
    }
    if (own.empty()) return;
    DropLights();
    fLights = std::move(own);
}

void TZBuffer::TakeBranchLights(ISceneNode* node, std::vector<ILightNode*>& own) const {
    if (ILightNode* light = Query<ILightNode>(node, IID_ILightNode)) {
        if (std::find(fLights.begin(), fLights.end(), light) == fLights.end())
            own.push_back(light);
        else
            light->Release();
    }
    for (ISceneNode* child = node->GetFirstChild(); child;) {
        THeld<ISceneNode> held(child);
        TakeBranchLights(child, own);
        child = child->GetNextSibling();
    }
}

Rgb TZBuffer::DisplayColourOf(IObjectNode* node, const TMesh& mesh) {
    // The node's display colour; a node that leaves it open is shaded once at a point of its
    // surface.
    constexpr int32_t kUnset = -12345;
    alignas(TColor) uint8_t first[sizeof(TColor)] = {}, second[sizeof(TColor)] = {};
    static_assert(sizeof(TColor) == 20);
    std::memcpy(first, &kUnset, sizeof kUnset);
    node->GetDisplayColors(first, second);
    int32_t model = 0;
    std::memcpy(&model, first, sizeof model);
    if (model != kUnset) return RgbOf(*reinterpret_cast<const TColor*>(first));
    if (!gShading || mesh.indices.empty()) return {0.8f, 0.8f, 0.8f};
    SurfacePoint point;
    point.normal = mesh.sampleNormal;
    point.position = mesh.sample;
    point.u = mesh.sampleUV.x;
    point.v = mesh.sampleUV.y;
    point.callerWord = mesh.sampleSpace;
    ShadingRecord record;
    record.normal = point.normal;
    ShadeRequest request;
    request.point = &point;
    request.record = &record;
    request.channels = kColorChannel;
    gShading->ShadeSurfacePoint(node, &request);
    return RgbOf(record.color);
}

TQuality TZBuffer::QualityOf(int16_t mode) {
    TakeLights();
    TQuality q;
    q.mode = mode;
    q.level = fParams.detail >= 1 ? 1 : 2;
    switch (mode) {
    case kModeWireframe: q.wireframe = true; break;
    case kModeFlat: break;
    case kModeSmoothPreview:
        q.smooth = true;
        q.step = std::clamp<int32_t>(fParams.rasterStep, 1, 16);
        q.headLight = fParams.headLight != 0;
        q.sceneLights = fParams.sceneLights != 0;
        return q;
    default: // 5, 6 and stills: smooth at full detail
        q.smooth = true;
        q.level = 1;
        break;
    }
    q.sceneLights = !fLights.empty();
    q.headLight = fLights.empty();
    return q;
}

Rgb TZBuffer::Light(const TQuality& quality, Vector3 point, Vector3 normal, Rgb colour) const {
    Rgb sum = fAmbient;
    if (quality.headLight) {
        const float facing = Dot(normal, Unit(Sub(fEye, point)));
        if (facing > 0) sum = sum + Rgb{facing, facing, facing};
    }
    if (quality.sceneLights)
        for (ILightNode* light : fLights) {
            Vector3 towards, at = point, n = normal;
            float distance = 0, facing = 0;
            if (!light->GetDirection(&at, &towards, &distance)) continue;
            towards = Unit(towards);
            const float cosine = Dot(normal, towards);
            if (!(cosine > 0)) continue;
            TColor arriving;
            if (!light->Illuminate(&at, &towards, &distance, &n, &facing, &arriving, 0, nullptr)) continue;
            sum = sum + RgbOf(arriving) * cosine;
        }
    return colour * sum;
}

void TZBuffer::SampleLights(const TQuality& quality, Vector3 point) {
    // Flat facets take the light that arrives at their object's origin: the facets of one plane
    // of an object are then one colour.
    fSampled.clear();
    if (quality.headLight) fSampled.push_back({Unit(Sub(fEye, point)), {1, 1, 1}});
    if (!quality.sceneLights) return;
    for (ILightNode* light : fLights) {
        Vector3 towards, at = point;
        float distance = 0, facing = 0;
        if (!light->GetDirection(&at, &towards, &distance)) continue;
        towards = Unit(towards);
        Vector3 normal = towards;
        TColor arriving;
        if (!light->Illuminate(&at, &towards, &distance, &normal, &facing, &arriving, 0, nullptr)) continue;
        fSampled.push_back({towards, RgbOf(arriving)});
    }
}

void TZBuffer::Keep(int32_t count, const TEntry* entries, std::vector<TKeptInstance>& into) {
    std::vector<TKeptInstance> kept;
    kept.reserve(size_t(std::max(0, count)));
    try {
        for (int32_t i = 0; i < count && entries; ++i) {
            IObjectNode* node = Query<IObjectNode>(entries[i].object, IID_IObjectNode);
            if (!node) continue;
            kept.push_back({node, entries[i].global});
        }
    } catch (...) {
        for (TKeptInstance& k : kept) k.node->Release();
        throw;
    }
    for (TKeptInstance& old : into) old.node->Release();
    into = std::move(kept);
}

void TZBuffer::CountTriangle(int32_t index, int32_t count) {
    if ((++fTriangles & 255) == 0) Ask(int16_t(count > 0 ? index * 100 / count : 0));
}

void TZBuffer::DrawInstance(const TKeptInstance& instance, const TQuality& quality, const TTarget& target,
                            const AffineMatrix& toCamera, int32_t step, int32_t index, int32_t count) {
    IObjectNode* node = instance.node;
    // Primitive instances, and with icons the icon primitives of lights and cameras, placed by
    // their global matrix as the program's boxes and hit tests place them.
    const int16_t subtype = node->GetSubtype();
    const bool icon = subtype == kObjectSubtypeLight || subtype == kObjectSubtypeCamera;
    if (!node->IsShown() || (icon ? !quality.icons : subtype != kObjectSubtypePrimitiveInstance)) return;
    if (instance.global.Determinant() == 0) return;
    if (subtype == kObjectSubtypeCamera) {
        const Vector3 fromEye = Sub(instance.global.translation, fEye);
        if (Dot(fromEye, fromEye) < kEyeCameraDistance * kEyeCameraDistance) return;
    }
    THeld<IMaster> master(node->GetRenderMaster());
    if (!master.Get()) return;
    const TMesh& mesh = MeshOf(master.Get(), quality.level);
    if (mesh.indices.empty()) return;
    const Rgb colour = !icon                               ? DisplayColourOf(node, mesh)
                       : subtype == kObjectSubtypeLight ? kLightIconColour
                                                        : kCameraIconColour;
    AffineMatrix toObject;
    toObject.Invert(instance.global);

    // Vertices: world position, depth, projection, and (smooth) their lit colour. The projected
    // ones join the frame's list after those of the instances queued before.
    const size_t n = mesh.vertices.size();
    const size_t base = fScreen.size();
    fVertices.resize(n);
    fScreen.resize(base + n);
    fInFront.resize(n);
    const float inverseStep = 1.0f / float(step);
    auto project = [&](const TClipVertex& v, TScreenVertex& s) {
        Vector2 uv;
        float depth = 0;
        Vector3 world = v.world; // the camera takes scene points into its own frame
        if (!fCamera->XYZToUV(&world, &uv, &depth) || !(depth > 0)) return false;
        s.x = (fOrigin.x + fScale * uv.x) * inverseStep;
        s.y = (fOrigin.y - fScale * uv.y) * inverseStep;
        s.w = 1 / depth;
        s.r = v.colour.r;
        s.g = v.colour.g;
        s.b = v.colour.b;
        return std::isfinite(s.x) && std::isfinite(s.y);
    };
    for (size_t i = 0; i < n; ++i) {
        TClipVertex& v = fVertices[i];
        v.world = instance.global.TransformPoint(mesh.vertices[i].position);
        v.camera = toCamera.TransformPoint(v.world);
        v.depth = -v.camera.z;
        // Icons keep their own colour: a light inside its bulb would leave it dark.
        if (quality.smooth)
            v.colour = icon ? colour : Light(quality, v.world, Unit(toObject.TransformTransposed(mesh.vertices[i].normal)), colour);
        fInFront[i] = v.depth > kNearPlane && project(v, fScreen[base + i]) ? 1 : 0;
    }

    if (!quality.smooth && !quality.wireframe) SampleLights(quality, instance.global.translation);
    const uint32_t unlit = PackedOf(colour);
    const size_t triangles = mesh.indices.size() / 3;
    const bool lit = !icon && !quality.smooth && !quality.wireframe;
    // The flat colour of triangle t (lit ones: Lambert at the facet, both sides lit).
    auto flatOf = [&](size_t t, uint32_t i0, uint32_t i1, uint32_t i2) {
        if (!lit) return unlit;
        const Vector3 centre =
            Scale(Add(Add(fVertices[i0].world, fVertices[i1].world), fVertices[i2].world), 1.0f / 3);
        Vector3 normal = Unit(toObject.TransformTransposed(mesh.facetNormals[t]));
        if (Dot(normal, Sub(fEye, centre)) < 0) normal = Scale(normal, -1); // both sides lit
        Rgb sum = fAmbient;
        for (const TSampledLight& light : fSampled) {
            const float cosine = Dot(normal, light.towards);
            if (cosine > 0) sum = sum + light.colour * cosine;
        }
        return PackedOf(colour * sum);
    };
    // The polygon's items: its edges (wireframe) or a fan of triangles.
    auto emit = [&](const uint32_t* polygon, int corners, uint32_t flat, std::vector<TQueued>& out) {
        if (quality.wireframe) {
            for (int k = 0; k < corners; ++k)
                out.push_back({{polygon[k], polygon[(k + 1) % corners], 0}, unlit});
            return;
        }
        for (int k = 1; k + 1 < corners; ++k) out.push_back({{polygon[0], polygon[k], polygon[k + 1]}, flat});
    };
    // Triangle t when wholly in front of the near plane (plain arithmetic, safe on any thread):
    // kSkipped, kQueued (its items in `out`: three edges or one triangle), or kToCut when the
    // near plane cuts it, which asks the camera again (the drawing thread's `cut`).
    enum : uint8_t { kSkipped, kQueued, kToCut };
    auto plain = [&](size_t t, std::vector<TQueued>& out) -> uint8_t {
        const uint32_t i0 = mesh.indices[3 * t], i1 = mesh.indices[3 * t + 1], i2 = mesh.indices[3 * t + 2];
        const int inFront = fInFront[i0] + fInFront[i1] + fInFront[i2];
        const bool behind0 = fVertices[i0].depth <= kNearPlane, behind1 = fVertices[i1].depth <= kNearPlane,
                   behind2 = fVertices[i2].depth <= kNearPlane;
        const bool anyBehind = behind0 || behind1 || behind2;
        if (inFront == 0 && behind0 && behind1 && behind2) return kSkipped; // wholly behind the near plane
        if (inFront != 3) return anyBehind ? kToCut : kSkipped; // else: in front, yet not projected
        const uint32_t polygon[3] = {uint32_t(base) + i0, uint32_t(base) + i1, uint32_t(base) + i2};
        emit(polygon, 3, flatOf(t, i0, i1, i2), out);
        return kQueued;
    };
    // The part of triangle t in front of the near plane, cut on the drawing thread.
    auto cut = [&](size_t t) {
        const uint32_t ids[3] = {mesh.indices[3 * t], mesh.indices[3 * t + 1], mesh.indices[3 * t + 2]};
        const uint32_t flat = flatOf(t, ids[0], ids[1], ids[2]);
        uint32_t polygon[4];
        int corners = 0;
        const size_t cuts = fScreen.size();
        bool failed = false;
        for (int k = 0; k < 3 && !failed; ++k) {
            const TClipVertex& a = fVertices[ids[k]];
            const TClipVertex& b = fVertices[ids[(k + 1) % 3]];
            const bool aIn = a.depth > kNearPlane, bIn = b.depth > kNearPlane;
            if (aIn) {
                if (!fInFront[ids[k]])
                    failed = true;
                else
                    polygon[corners++] = uint32_t(base) + ids[k];
            }
            if (aIn != bIn && !failed) {
                // Cut from the edge's lower-numbered vertex, so that the neighbouring triangle
                // cuts the shared edge at the very same point.
                const bool forward = ids[k] < ids[(k + 1) % 3];
                const TClipVertex& p = forward ? a : b;
                const TClipVertex& q = forward ? b : a;
                const float s = (kNearPlane * 1.0001f - p.depth) / (q.depth - p.depth);
                const TClipVertex point{Lerp(p.world, q.world, s), Lerp(p.camera, q.camera, s), 0,
                                        Lerp(p.colour, q.colour, s)};
                TScreenVertex projected;
                if (!project(point, projected)) failed = true;
                polygon[corners++] = uint32_t(fScreen.size());
                fScreen.push_back(projected);
            }
        }
        if (failed || corners < 3) {
            fScreen.resize(cuts);
            return;
        }
        emit(polygon, corners, flat, fQueue);
    };

    TRasterPool* pool = gRasterThreads.load() == 1 ? nullptr : &TRasterPool::Shared();
    constexpr size_t kChunk = 2048;
    if (!pool || pool->Threads() < 2 || triangles < 2 * kChunk) {
        for (size_t t = 0; t < triangles; ++t) {
            CountTriangle(index, count);
            if (plain(t, fQueue) == kToCut) cut(t);
        }
    } else {
        // The raster threads set the plain triangles up chunk by chunk; the drawing thread
        // then takes them in order, cutting the others and asking the abort callback.
        const size_t chunks = (triangles + kChunk - 1) / kChunk;
        fStates.resize(triangles);
        if (fChunks.size() < chunks) fChunks.resize(chunks);
        for (size_t c = 0; c < chunks; ++c) {
            fChunks[c].clear();
            fChunks[c].reserve(3 * kChunk); // never grown on a raster thread
        }
        std::atomic<size_t> next{0};
        auto setUp = [&] {
            for (size_t c; (c = next.fetch_add(1, std::memory_order_relaxed)) < chunks;)
                for (size_t t = c * kChunk; t < std::min(triangles, (c + 1) * kChunk); ++t)
                    fStates[t] = plain(t, fChunks[c]);
        };
        pool->Run([](void* job) { (*static_cast<decltype(setUp)*>(job))(); }, &setUp);
        const size_t items = quality.wireframe ? 3 : 1;
        for (size_t c = 0; c < chunks; ++c) {
            const TQueued* made = fChunks[c].data();
            const size_t first = c * kChunk, end = std::min(triangles, (c + 1) * kChunk);
            if (std::find(&fStates[first], &fStates[end], uint8_t(kToCut)) == &fStates[end]) {
                // Nothing to cut: the chunk's items as they are.
                for (size_t t = first; t < end; ++t) CountTriangle(index, count);
                fQueue.insert(fQueue.end(), fChunks[c].begin(), fChunks[c].end());
                continue;
            }
            for (size_t t = first; t < end; ++t) {
                CountTriangle(index, count);
                if (fStates[t] == kQueued) {
                    fQueue.insert(fQueue.end(), made, made + items);
                    made += items;
                } else if (fStates[t] == kToCut) {
                    cut(t);
                }
            }
        }
    }
    if (fQueue.size() >= kQueueLimit) Flush(quality, target);
}

void TZBuffer::Flush(const TQuality& quality, const TTarget& target) {
    // Drawn by the pool's threads in bands of rows; each thread owns its rows, so the picture
    // is the single thread's. The host is not called meanwhile: every call it needs (lights,
    // projection, the abort callback) was made while the triangles were set up.
    TRasterWork work;
    work.target = target;
    work.vertices = fScreen.data();
    work.queue = fQueue.data();
    work.smooth = quality.smooth;
    work.wireframe = quality.wireframe;
    const int32_t rows = target.clipBottom - target.clipTop;
    TRasterPool* pool = gRasterThreads.load() == 1 ? nullptr : &TRasterPool::Shared();
    const int32_t threads = pool ? pool->Threads() : 1;
    if (threads > 1 && rows >= 2 * kLeastBandRows && !fQueue.empty()) {
        // A few bands per thread, so that threads that drew quiet bands take more.
        work.bandRows = std::max(kLeastBandRows, (rows + 4 * threads - 1) / (4 * threads));
        work.bandCount = (rows + work.bandRows - 1) / work.bandRows;
        work.sliceCount = 4 * threads;
        work.queued = fQueue.size();
        const size_t lists = size_t(work.sliceCount) * size_t(work.bandCount);
        if (fBands.size() < lists) fBands.resize(lists);
        work.lists = fBands.data();
        pool->Run(&TRasterWork::SortSlices, &work);
        if (!work.outOfMemory.load())
            pool->Run(&TRasterWork::DrawBands, &work);
        else
            for (const TQueued& item : fQueue) work.Draw(item, target);
    } else {
        for (const TQueued& item : fQueue) work.Draw(item, target);
    }
    fQueue.clear();
    fScreen.clear();
}

void TZBuffer::Render(const std::vector<TKeptInstance>& instances, const Rect16& area, const TQuality& quality,
                      const TTarget& full) {
    if (IsEmpty(area) || quality.mode < kModeWireframe || !fCamera) return;
    // The camera: world to camera rows, and the eye for head lights and two-sided facets.
    float view[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    fCamera->GetViewTransform(view);
    AffineMatrix toCamera;
    std::memcpy(toCamera.matrix.m, view, 9 * sizeof(float));
    toCamera.translation = {view[9], view[10], view[11]};
    AffineMatrix toWorld;
    toWorld.Invert(toCamera);
    fEye = toWorld.translation;
    fTriangles = 0;

    const int32_t step = quality.step;
    TTarget target = full;
    target.clipLeft = area.left;
    target.clipTop = area.top;
    target.clipRight = area.right;
    target.clipBottom = area.bottom;
    if (step > 1) {
        // Blocks of step x step view pixels, aligned to the view's origin: one sample each.
        const int32_t bx0 = FloorDiv(area.left, step), by0 = FloorDiv(area.top, step);
        const int32_t bx1 = FloorDiv(area.right - 1, step) + 1, by1 = FloorDiv(area.bottom - 1, step) + 1;
        const size_t size = size_t(bx1 - bx0) * size_t(by1 - by0);
        fLowColour.assign(size, 0);
        fLowDepth.assign(size, 0.0f);
        target = TTarget{fLowColour.data(), fLowDepth.data(), bx1 - bx0, bx0, by0, bx0, by0, bx1, by1};
    }
    const int32_t count = int32_t(instances.size());
    fQueue.clear(); // what a stopped draw left
    fScreen.clear();
    for (int32_t i = 0; i < count; ++i) DrawInstance(instances[size_t(i)], quality, target, toCamera, step, i, count);
    Flush(quality, target);
    if (step > 1) {
        // Each sample that met an object fills its block; elsewhere the background and the
        // overlay lines stay.
        for (int32_t by = target.top; by < target.clipBottom; ++by)
            for (int32_t bx = target.left; bx < target.clipRight; ++bx) {
                const size_t i = size_t(by - target.top) * size_t(target.stride) + size_t(bx - target.left);
                if (!(fLowDepth[i] > 0)) continue;
                const int32_t y0 = std::max<int32_t>(by * step, area.top), y1 = std::min<int32_t>(by * step + step, area.bottom);
                const int32_t x0 = std::max<int32_t>(bx * step, area.left), x1 = std::min<int32_t>(bx * step + step, area.right);
                for (int32_t y = y0; y < y1; ++y)
                    for (int32_t x = x0; x < x1; ++x) {
                        const size_t j = size_t(y - full.top) * size_t(full.stride) + size_t(x - full.left);
                        full.colour[j] = fLowColour[i];
                        full.depth[j] = fLowDepth[i];
                    }
            }
    }
}

HRESULT TZBuffer::BeginDraw(void* port, const Rect16* area, Point16 offset, int16_t mode) {
    if (!area) return E_POINTER;
    EnsureCache();
    fPort = static_cast<IDrawPort*>(port);
    fOffset = offset;
    fMode = mode;
    fArea = Intersection(*area, fFrame);
    // The area starts as background, at the far depth.
    const uint32_t background = PackedOf(RgbOf(fBackground));
    for (int32_t y = fArea.top; y < fArea.bottom; ++y) {
        const size_t i = CacheIndex(fArea.left, y);
        std::fill_n(&fCacheColour[i], fArea.right - fArea.left, background);
        std::fill_n(&fCacheDepth[i], fArea.right - fArea.left, 0.0f);
    }
    return S_OK;
}

HRESULT TZBuffer::DrawInstances(int32_t count, const TInstanceEntry* entries) {
    EnsureCache();
    const TTarget cache = CacheTarget();
    if (fMode == kModePixel) {
        // The pixel again, at the quality of mode 5, from the instances of the last draw.
        Render(fInstances, fArea, QualityOf(kModePixel), cache);
        if (fPort) CopyImage(fPort, &fArea);
        return S_OK;
    }
    Keep(count, reinterpret_cast<const TEntry*>(entries), fInstances);
    TQuality quality = QualityOf(fMode);
    quality.icons = fParams.drawLightCones != 0;
    Render(fInstances, fArea, quality, cache);
    return S_OK;
}

HRESULT TZBuffer::CopyImage(void* port, const Rect16* area) {
    if (!area) return E_POINTER;
    if (!port) return S_OK; // the probe: this renderer keeps an image
    if (!fCacheReady) return S_OK;
    const Rect16 r = Intersection(*area, fFrame);
    if (IsEmpty(r)) return S_OK;
    const int32_t stride = fFrame.right - fFrame.left;
    static_cast<IDrawPort*>(port)->DrawPixels(r.top + fOffset.v, r.left + fOffset.h, &fCacheColour[CacheIndex(r.left, r.top)],
                                              r.right - r.left, r.bottom - r.top, stride * int32_t(sizeof(uint32_t)));
    return S_OK;
}

HRESULT TZBuffer::RenderRect(int16_t, const Rect16* rectangle) {
    if (!rectangle) return E_INVALIDARG;
    const Rect16 rect = Intersection(*rectangle, fFrame);
    if (IsEmpty(rect)) return S_OK;
    const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
    fStillColour.assign(size_t(width) * size_t(height), PackedOf(RgbOf(fBackground)));
    fStillDepth.assign(fStillColour.size(), 0.0f);
    const TTarget target{fStillColour.data(), fStillDepth.data(), width, rect.left, rect.top, rect.left, rect.top,
                         rect.right, rect.bottom};
    // The scene's instances, held for the rectangle.
    std::vector<TKeptInstance> instances;
    if (fRoot) {
        int32_t count = 0;
        void* list = nullptr;
        fRoot->GetInstanceMatrices(&count, &list);
        try {
            Keep(count, static_cast<const TEntry*>(list), instances);
            Render(instances, rect, QualityOf(kModeSmooth), target);
        } catch (...) {
            for (TKeptInstance& k : instances) k.node->Release();
            fRoot->ReleaseInstanceCache();
            throw;
        }
        for (TKeptInstance& k : instances) k.node->Release();
        fRoot->ReleaseInstanceCache();
    }
    if (!fOutput) return S_OK;
    if (!fAccessor) fAccessor = fOutput->NewPixelAccessor();
    if (!fAccessor) throw std::bad_alloc();
    for (int32_t y = rect.top; y < rect.bottom; ++y) {
        fAccessor->MoveTo(int16_t(rect.left), int16_t(y));
        for (int32_t x = rect.left; x < rect.right; ++x) {
            fAccessor->SetPixel32(fStillColour[size_t(y - rect.top) * size_t(width) + size_t(x - rect.left)]);
            fAccessor->NextColumn();
        }
    }
    return S_OK;
}

} // namespace
} // namespace zbuffer

MODULE_EXPORT HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object) {
    using namespace zbuffer;
    if (!object) return E_POINTER;
    *object = nullptr;
    if (clsid == CLSID_ZBufferRenderer) return module_support::HandOutClassFactory<TZBuffer>(iid, object);
    return CLASS_E_CLASSNOTAVAILABLE;
}

MODULE_EXPORT void DllInitVTCom(IUnknown* host) {
    zbuffer::gHost = nullptr;
    zbuffer::gShading = nullptr;
    if (!host) return;
    // The host keeps its services alive while the module is loaded; their count is the host
    // services' plain one, so the references asked for are given back at once.
    zbuffer::gHost = zbuffer::Query<IHostServices>(host, IID_IHostServices);
    if (zbuffer::gHost) zbuffer::gHost->Release();
    zbuffer::gShading = zbuffer::Query<IShadingServices>(host, IID_IShadingServices);
    if (zbuffer::gShading) zbuffer::gShading->Release();
}
MODULE_EXPORT void DllInitVTComWin(void*, void*) {}

/// How many threads share the pixel work of the draws that start from now on: 1 the drawing
/// thread alone, any other count every raster thread of the module (the default). The picture is
/// the same either way; tests compare the two.
MODULE_EXPORT void ZBufferSetRasterThreads(int32_t count) {
    zbuffer::gRasterThreads.store(count == 1 ? 1 : 0);
}
