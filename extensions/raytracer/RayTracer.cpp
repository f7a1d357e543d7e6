// extensions/raytracer/RayTracer.cpp: the "RayTracer" extension module: the ray tracer 'abRT'
// (family 'rend'), its shadow, reflection and refraction features 'RayT' and the plain-colour
// background 'colo'. README.md gives the lighting model.
//
// Links no program library: the host is reached through the interfaces it hands over and the
// shading service asked for when the module is loaded; Embree does the ray traversal.
#include "extensions/raytracer/RayTracer.h"
#include "extensions/common/ModuleClassFactory.h"
#include "extensions/common/ModulePlugInObject.h"
#include "extensions/raytracer/SceneBuild.h"

#include "foundation/Rect16.h"
#include "interfaces/ICameraNode.h"
#include "interfaces/IHostServices.h"
#include "interfaces/IImage.h"
#include "interfaces/IShadingServices.h"
#include "interfaces/RenderEffectInterfaces.h"
#include "interfaces/RendererInterface.h"
#include "interfaces/ShadingRecord.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <type_traits>
#include <vector>

namespace raytracer {
namespace {

// The shading service, asked for once when the module is loaded (on the main thread) and kept
// while it is loaded; its count is the host services' own, so it is neither held nor released
// by the render threads.
IShadingServices* gShading = nullptr;

template <class Interface>
Interface* Query(IUnknown* object, const IID& iid) {
    void* answer = nullptr;
    if (!object || object->QueryInterface(iid, &answer) != S_OK) return nullptr;
    return static_cast<Interface*>(answer);
}

/// Asks `object` for `iid` and keeps the pointer without a reference: for host objects whose
/// owners keep them alive for as long as the renderer uses them.
template <class Interface>
Interface* Borrow(IUnknown* object, const IID& iid) {
    Interface* answer = Query<Interface>(object, iid);
    if (answer) answer->Release();
    return answer;
}

// Small vector and colour arithmetic ------------------------------------------------------------

Vector3 Add(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector3 Sub(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector3 Scale(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
/// `v` at unit length; `fallback` when `v` has none.
Vector3 Unit(Vector3 v, Vector3 fallback = {0, 0, 1}) {
    const float length = std::sqrt(Dot(v, v));
    return length > 0 && std::isfinite(length) ? Scale(v, 1 / length) : fallback;
}

struct Rgb {
    float r = 0, g = 0, b = 0;
};
Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
Rgb operator*(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }
bool IsBlack(Rgb c) { return !(c.r > 0 || c.g > 0 || c.b > 0); }
float Mean(Rgb c) { return (c.r + c.g + c.b) / 3; }
float Difference(Rgb a, Rgb b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}
Rgb RgbOf(const TColor& colour) {
    Rgb c;
    colour.GetRGB(c.r, c.g, c.b);
    return c;
}
TColor ColourOf(Rgb c) {
    TColor colour;
    colour.SetRGB(c.r, c.g, c.b);
    return colour;
}

/// One component (0..1) as a byte: × 255, halves rounded up.
uint32_t ByteOf(float value) {
    if (!(value > 0)) return 0;
    if (value >= 1) return 255;
    return static_cast<uint32_t>(value * 255 + 0.5f);
}
/// Packed as the extension interfaces pack colours: 0x00RRGGBB.
uint32_t Packed(Rgb c) {
    return ByteOf(c.r) << 16 | ByteOf(c.g) << 8 | ByteOf(c.b);
}

/// 16.16 fixed point, kept off the "nothing" value of the G-buffers.
int32_t Fixed(float value) {
    const double scaled = std::floor(double(value) * 65536.0 + 0.5);
    if (!(scaled > -2147483647.0)) return -2147483647;
    if (scaled > 2147483646.0) return 2147483646;
    return static_cast<int32_t>(scaled);
}

/// A well-mixed hash of a few numbers (the jitter of anti-aliasing).
uint32_t Hash(uint32_t a, uint32_t b, uint32_t c) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x2545F491u) * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}
float UnitFloat(uint32_t h) { return float(h >> 8) * (1.0f / 16777216.0f); }

constexpr int32_t kNothing = 2147483647;

// Output ----------------------------------------------------------------------------------------

/// Keeps a tile of an image locked for writing; unlocks it on every way out.
class TLockedTile {
public:
    TLockedTile(IImage* image, TTile* tile) : fImage(image), fTile(tile) { fImage->LockTile(fTile); }
    ~TLockedTile() { fImage->UnlockTile(fTile); }
    TLockedTile(const TLockedTile&) = delete;
    TLockedTile& operator=(const TLockedTile&) = delete;

private:
    IImage* fImage;
    TTile* fTile;
};

/// Releases a COM object on every way out.
template <class Interface>
class THeld {
public:
    explicit THeld(Interface* object) : fObject(object) {}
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

/// Writes the 32-bit words of `rect` (row by row, `pixels`) straight into the tiles of a 32-bit
/// image.
void WriteTiles(IImage* image, const Rect16& rect, const uint32_t* pixels) {
    int32_t tileWidth = 0, tileHeight = 0, rowBytes = 0, bits = 0;
    image->GetTileInfo(&tileWidth, &tileHeight, &rowBytes, &bits);
    if (bits != 32 || rowBytes <= 0) return;
    THeld<ITileEnumerator> tiles(image->NewTileEnumerator(&rect));
    if (!tiles.Get()) throw std::bad_alloc();
    const int32_t width = rect.right - rect.left;
    TTile* tile = nullptr;
    uint32_t fetched = 0;
    while (tiles->Next(1, &tile, &fetched) == S_OK && fetched == 1) {
        Rect16 area;
        image->GetTileRect(tile, &area);
        TLockedTile locked(image, tile);
        auto* data = static_cast<uint8_t*>(image->GetTileDataForWriting(tile));
        if (!data) continue;
        const int32_t top = std::max(area.top, rect.top), bottom = std::min(area.bottom, rect.bottom);
        const int32_t left = std::max(area.left, rect.left), right = std::min(area.right, rect.right);
        for (int32_t y = top; y < bottom; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(data + size_t(y - area.top) * size_t(rowBytes));
            for (int32_t x = left; x < right; ++x)
                row[x - area.left] = pixels[size_t(y - rect.top) * size_t(width) + size_t(x - rect.left)];
        }
    }
}

// The renderer ------------------------------------------------------------------------------------

/// The facet blocks that every renderer of the module hands on: a new renderer's first frame
/// reuses the memory of the last one's instead of faulting in fresh pages.
std::shared_ptr<TFacetBlockPool> ModuleFacetBlocks() {
    static const std::shared_ptr<TFacetBlockPool> pool = std::make_shared<TFacetBlockPool>();
    return pool;
}

/// What the renderer and its clones share: the frame's scene build, the work of a build under
/// way, and the rays counted since the renderer was made.
struct TSharedFrame {
    std::mutex lock;
    std::weak_ptr<TSceneBuild> build;
    std::shared_ptr<TBuildWork> work; ///< of the build under way, or null
    ISceneNode* workRoot = nullptr;   ///< the root of the build under way (not held)
    std::condition_variable built;    ///< the build under way has ended (made or failed)
    /// The facet blocks of the module's last builds, for the next (of any renderer).
    std::shared_ptr<TFacetBlockPool> facetBlocks = ModuleFacetBlocks();
    /// The rays of every clone, added as each reports progress: counters, not under `lock`.
    std::atomic<uint64_t> camera{0}, reflected{0}, refracted{0}, shadow{0};
};

/// What a camera sample gives the G-buffers.
struct TSampleRecord {
    bool hit = false;
    float distance = 0;
    Vector3 position;
    Vector3 normal;
    int32_t objectNumber = 0;
    float u = 0, v = 0;
};

enum class RayKind { Camera, Reflected, Refracted };

/// Room for one shading record, made only when a hit is shaded into it: most hits take a kept
/// record, and making one (128 bytes cleared) per hit costs.
class TShadingScratch {
public:
    /// A record made now (`ShadingRecord()`), in this room.
    ShadingRecord& Make() { return *new (fBytes) ShadingRecord(); }

private:
    alignas(ShadingRecord) unsigned char fBytes[sizeof(ShadingRecord)];
};
static_assert(std::is_trivially_destructible_v<ShadingRecord>);

/// A camera ray made before it is traced.
struct TCameraRay {
    Vector2 film; ///< the film point of the sample
    Vector3 origin, direction;
    bool made = false; ///< false: the camera gives no ray there (the backdrop shows)
};

/// The G-buffer slots the renderer fills: the first eleven of the session's list.
constexpr int kFilledBufferSlots = 11;

class TRayTracer final : public module_support::TPlugInObject<IRendererMain, TRayTracerParams, TRayTracer>,
                         public IRendererGBuffers,
                         public IRayTracerStatistics {
    using Base = module_support::TPlugInObject<IRendererMain, TRayTracerParams, TRayTracer>;

public:
    TRayTracer() : fShared(std::make_shared<TSharedFrame>()) {}
    /// A clone renders on its own thread: it shares the frame's build, not the per-thread state.
    TRayTracer(const TRayTracer& other)
        : Base(other), IRendererGBuffers(), IRayTracerStatistics(), fShared(other.fShared), fRoot(other.fRoot),
          fCamera(other.fCamera), fList(other.fList), fAmbient(other.fAmbient), fOutput(other.fOutput) {
        std::copy(std::begin(other.fBuffers), std::end(other.fBuffers), fBuffers);
    }
    ~TRayTracer() override { DropThreadState(); }

    // IUnknown (one count for all the object's interfaces) ------------------------------------
    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (iid == IID_IRendererGBuffers)
            *object = static_cast<IRendererGBuffers*>(this);
        else if (iid == IID_IRayTracerStatistics)
            *object = static_cast<IRayTracerStatistics*>(this);
        else
            return Base::QueryInterface(iid, object);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return Base::AddRef(); }
    ULONG Release() override { return Base::Release(); }

    // Renderer operations ----------------------------------------------------------------------
    HRESULT SetScene(IUnknown* root) override {
        fRoot = root;
        return S_OK;
    }
    HRESULT SetCamera(IUnknown* camera) override {
        fCamera = Borrow<ICameraNode>(camera, IID_ICameraNode);
        return S_OK;
    }
    HRESULT SetRenderList(IRenderList* list) override {
        fList = list;
        return S_OK;
    }
    HRESULT SetAmbientLight(const TColor* light) override {
        fAmbient = light ? RgbOf(*light) : Rgb{};
        return S_OK;
    }
    HRESULT Reset(int32_t) override {
        DropThreadState();
        return S_OK;
    }
    uint32_t GetIdleTicks() override { return static_cast<uint32_t>(fIdleMilliseconds / 16); }
    HRESULT SetOutput(IUnknown* pixels) override {
        if (fAccessor) fAccessor->Release();
        fAccessor = nullptr;
        fOutput = Borrow<IImage>(pixels, IID_IImage);
        return S_OK;
    }
    HRESULT SetOptions(uint8_t, int16_t) override { return S_OK; }
    IUnknown* GetJobInterface() override { return nullptr; }
    HRESULT PrepareRender(const Rect16* frame, const Vector2* origin, float scale, RenderProgressProc progress,
                          void* context) override;
    HRESULT RenderRect(int16_t mode, const Rect16* rect) override;
    uint8_t SupportsThreads() override { return 1; }
    HRESULT GetTileSize(const Rect16*, int16_t*, int16_t*) override { return S_FALSE; }
    HRESULT EndRender() override {
        fBuild.reset();
        fLightCaches.clear();
        fKeptShading.clear();
        return S_OK;
    }

    // G-buffers ----------------------------------------------------------------------------------
    HRESULT SetGBuffers(const TGBufferList* list) override {
        for (IImage*& buffer : fBuffers) buffer = nullptr;
        if (!list) return S_OK;
        for (int slot = 0; slot < kFilledBufferSlots; ++slot)
            fBuffers[slot] = Borrow<IImage>(list->images[slot], IID_IImage);
        return S_OK;
    }

    // Statistics ---------------------------------------------------------------------------------
    HRESULT GetRayCounts(TRayCounts* counts) override {
        if (!counts) return E_POINTER;
        const TSharedFrame& shared = *fShared;
        *counts = {
            shared.camera.load(std::memory_order_relaxed), shared.reflected.load(std::memory_order_relaxed),
            shared.refracted.load(std::memory_order_relaxed), shared.shadow.load(std::memory_order_relaxed)};
        return S_OK;
    }

private:
    void DropThreadState() {
        fBuild.reset();
        if (fAccessor) fAccessor->Release();
        fAccessor = nullptr;
    }
    /// The frame's build, shared with the other clones of the frame or made now.
    void ShareBuild();
    void AddCounts();

    bool AntiAliasing() const { return fParams.preview != 0 || fParams.antiAliasing != 0; }
    int32_t AntiAliasDepth() const { return fParams.preview != 0 ? 1 : std::clamp(fParams.antiAliasDepth, 1, 6); }

    /// The camera rays of the pixel positions `positions` (`count` of them), all made before
    /// any is traced: each ray's making waits on its square root and divisions, and rays made
    /// one after another overlap that wait.
    void MakeCameraRays(const Vector2* positions, int32_t count, TCameraRay* rays);
    /// The camera rays of the pixel centres of row `y` from `left` to `right` (excluded), in
    /// this clone's `fRowRays`.
    void MakeRowRays(int32_t y, int32_t left, int32_t right);
    Rgb TraceCameraRay(const TCameraRay& ray, TSampleRecord* record);
    Rgb Trace(Vector3 origin, Vector3 direction, int32_t depth, RayKind kind, TSampleRecord* record);
    Rgb Background(Vector3 direction, bool camera, Vector2 filmPoint);
    /// The shading of `hit` for `channels` (more channels may be filled): this clone's kept
    /// record for an object whose shading is the same at every point, else `scratch` made and
    /// filled.
    const ShadingRecord& Shade(const TSurfaceHit& hit, uint32_t channels, TShadingScratch& scratch);
    /// Has the host shade `hit` into `record`, which the caller hands over as made
    /// (`ShadingRecord()`).
    void ShadeAt(const TPlacedObject& object, const TSurfaceHit& hit, uint32_t channels,
                 ShadingRecord& record) const;
    Rgb ShadowPass(Vector3 origin, Vector3 towardsLight, float distance, float epsilon);
    Rgb SampleCell(float x, float y, float size, int32_t level, uint32_t seed);
    void WriteOutput(const Rect16& rect, const std::vector<uint32_t>& pixels);
    void WriteBuffers(const Rect16& rect, const std::vector<TSampleRecord>& records);
    bool HasBuffers() const {
        return std::any_of(std::begin(fBuffers), std::end(fBuffers),
                           [](IImage* buffer) { return buffer != nullptr; });
    }

    std::shared_ptr<TSharedFrame> fShared;
    std::shared_ptr<TSceneBuild> fBuild;
    IUnknown* fRoot = nullptr;
    ICameraNode* fCamera = nullptr;
    IRenderList* fList = nullptr;
    Rgb fAmbient;
    IImage* fOutput = nullptr;
    IPixelAccessor* fAccessor = nullptr; ///< this clone's own, for outputs not of 32 bits
    IImage* fBuffers[kFilledBufferSlots] = {};
    Rect16 fFrame;
    Vector2 fOrigin;
    float fScale = 1;
    BBox2 fFilmBox;
    Vector2 fFilmPoint; ///< of the camera sample being traced
    RenderProgressProc fProgress = nullptr;
    void* fProgressContext = nullptr;
    bool fHasBackground = false, fHasBackdrop = false, fHasAtmosphere = false;
    uint64_t fIdleMilliseconds = 0;
    TRayCounts fCounts; ///< this thread's, not yet added to the shared counts
    std::vector<LightCacheRecord> fLightCaches; ///< one per light of the build, for this frame
    /// What this clone knows of the shading of each object of the build with `uniformShading`:
    /// after its first hit, either the record kept for all its hits of the frame, or that the
    /// record follows the point's normal (a bump, even a flat one, does) and each hit is shaded.
    struct TKeptShading {
        enum class State : uint8_t { Unknown, Kept, PerHit } state = State::Unknown;
        ShadingRecord record;
    };
    std::vector<TKeptShading> fKeptShading;
    // A tile's pixels, G-buffer samples and anti-aliasing centres, kept from tile to tile so
    // that no tile allocates (and faults in) fresh memory.
    std::vector<uint32_t> fPixels;
    std::vector<TSampleRecord> fRecords;
    std::vector<Rgb> fCentres;
    std::vector<Vector2> fRowPositions;
    std::vector<TCameraRay> fRowRays;
};

HRESULT TRayTracer::PrepareRender(const Rect16* frame, const Vector2* origin, float scale,
                                  RenderProgressProc progress, void* context) {
    if (!frame || !origin || !(scale > 0)) return E_INVALIDARG;
    fFrame = *frame;
    fOrigin = *origin;
    fScale = scale;
    fProgress = progress;
    fProgressContext = context;
    // The film box of the frame, for the backdrop.
    const float width = float(frame->right - frame->left), height = float(frame->bottom - frame->top);
    fFilmBox.minimum = {-fOrigin.x / fScale, -(height - fOrigin.y) / fScale};
    fFilmBox.maximum = {(width - fOrigin.x) / fScale, fOrigin.y / fScale};
    fHasBackground = fList && fList->HasBackground();
    fHasBackdrop = fList && fList->HasBackdrop();
    fHasAtmosphere = fList && fList->HasAtmosphere();
    fCounts = {};
    ShareBuild();
    // The lights' cache records of this clone, filled by the first call of the frame.
    fLightCaches.assign(fBuild->Lights().size(), LightCacheRecord());
    fKeptShading.assign(fBuild->Objects().size(), TKeptShading());
    return S_OK;
}

void TRayTracer::ShareBuild() {
    fBuild.reset();
    ISceneNode* root = Query<ISceneNode>(fRoot, IID_ISceneNode);
    THeld<ISceneNode> held(root);
    TSharedFrame& shared = *fShared;
    std::unique_lock<std::mutex> hold(shared.lock);
    for (;;) {
        std::shared_ptr<TSceneBuild> build = shared.build.lock();
        if (build && build->GetRoot() == root) {
            fBuild = std::move(build);
            return;
        }
        if (shared.work && shared.workRoot == root) {
            // Another clone is building this frame: build parts with it, then wait for the end
            // (after a failed build, the next clone to look builds again).
            const std::shared_ptr<TBuildWork> work = shared.work;
            hold.unlock();
            work->Help();
            hold.lock();
            const auto asked = std::chrono::steady_clock::now();
            shared.built.wait(hold, [&] { return shared.work != work; });
            fIdleMilliseconds += uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now() - asked)
                                              .count());
            continue;
        }
        const auto work = std::make_shared<TBuildWork>();
        shared.work = work;
        shared.workRoot = root;
        hold.unlock();
        try {
            build = std::make_shared<TSceneBuild>(root, *work, shared.facetBlocks);
        } catch (...) {
            work->Drop(); // the helpers stop waiting for parts
            hold.lock();
            if (shared.work == work) shared.work.reset();
            shared.built.notify_all();
            throw;
        }
        hold.lock();
        shared.build = build;
        if (shared.work == work) shared.work.reset();
        shared.built.notify_all();
        fBuild = std::move(build);
        return;
    }
}

void TRayTracer::AddCounts() {
    // Called for every row when the caller follows progress: no lock for the clones to meet on.
    TSharedFrame& shared = *fShared;
    shared.camera.fetch_add(fCounts.camera, std::memory_order_relaxed);
    shared.reflected.fetch_add(fCounts.reflected, std::memory_order_relaxed);
    shared.refracted.fetch_add(fCounts.refracted, std::memory_order_relaxed);
    shared.shadow.fetch_add(fCounts.shadow, std::memory_order_relaxed);
    fCounts = {};
}

Rgb TRayTracer::Background(Vector3 direction, bool camera, Vector2 filmPoint) {
    TColor colour;
    if (fHasBackground) {
        uint8_t found = 0;
        fList->GetBackgroundColor(&direction, &colour, &found);
        if (!found) colour = TColor();
    }
    if (camera && fHasBackdrop) fList->GetBackdropColor(&filmPoint, &fFilmBox, &colour);
    return RgbOf(colour);
}

const ShadingRecord& TRayTracer::Shade(const TSurfaceHit& hit, uint32_t channels, TShadingScratch& scratch) {
    const TPlacedObject& object = fBuild->Objects()[hit.object];
    TKeptShading* kept = object.uniformShading && gShading ? &fKeptShading[hit.object] : nullptr;
    if (kept && kept->state == TKeptShading::State::Kept) return kept->record;
    if (kept && kept->state == TKeptShading::State::Unknown) {
        // The first hit: all channels at this point, and again with the normal turned round.
        // The same record both times is kept; a record that follows the normal is not.
        ShadeAt(object, hit, kAllChannels, kept->record);
        TSurfaceHit turned = hit;
        turned.normal = Scale(hit.normal, -1);
        turned.geometricNormal = Scale(hit.geometricNormal, -1);
        ShadingRecord probe;
        ShadeAt(object, turned, kAllChannels, probe);
        const bool same = std::memcmp(&probe, &kept->record, sizeof probe) == 0;
        kept->state = same ? TKeptShading::State::Kept : TKeptShading::State::PerHit;
        if (same) return kept->record;
    }
    ShadingRecord& record = scratch.Make();
    ShadeAt(object, hit, channels, record);
    return record;
}

void TRayTracer::ShadeAt(const TPlacedObject& object, const TSurfaceHit& hit, uint32_t channels,
                         ShadingRecord& record) const {
    SurfacePoint point;
    point.normal = Unit(hit.normal, Unit(hit.geometricNormal));
    point.dPdu = hit.dPdu;
    point.dPdv = hit.dPdv;
    point.u = hit.u;
    point.v = hit.v;
    point.callerWord = hit.uvSpace;
    point.position = hit.position;
    record.normal = point.normal;
    if (!gShading) {
        // No shading service: a plain grey surface.
        record.color.SetRGB(0.8f, 0.8f, 0.8f);
        record.diffuse = 1;
        return;
    }
    ShadeRequest request;
    request.point = &point;
    request.record = &record;
    // The master's space of the hit, read with the frame: the host need not look it up per hit.
    request.uvSpace = fBuild->UVSpaceOf(object, hit.uvSpace);
    request.channels = channels;
    gShading->ShadeSurfacePoint(object.node, &request);
}

Rgb TRayTracer::ShadowPass(Vector3 origin, Vector3 towardsLight, float distance, float epsilon) {
    ++fCounts.shadow;
    Rgb pass{1, 1, 1};
    // Each blocker met is passed (when it casts no shadow) or filters the light through its
    // transparency; the walk goes on behind it.
    for (int blockers = 0; blockers < 64 && distance > epsilon; ++blockers) {
        TSurfaceHit hit;
        if (!fBuild->Intersect(origin, towardsLight, 0, distance - epsilon, hit, THitMapping::ForShading))
            return pass;
        const TPlacedObject& object = fBuild->Objects()[hit.object];
        if (object.castsShadows) {
            TShadingScratch scratch;
            const ShadingRecord& record = Shade(hit, kTransparencyChannel, scratch);
            pass = pass * RgbOf(record.transparency);
            if (IsBlack(pass)) return {};
        }
        const float step = hit.t + epsilon;
        origin = Add(origin, Scale(towardsLight, step));
        distance -= step;
    }
    return pass;
}

Rgb TRayTracer::Trace(Vector3 origin, Vector3 direction, int32_t depth, RayKind kind, TSampleRecord* record) {
    TSurfaceHit hit;
    // The G-buffers (kept only for camera samples) take the texture coordinates of every hit.
    const THitMapping mapping = record ? THitMapping::Always : THitMapping::ForShading;
    if (!fBuild ||
        !fBuild->Intersect(origin, direction, 0, std::numeric_limits<float>::infinity(), hit, mapping)) {
        Rgb colour = fBuild ? Background(direction, kind == RayKind::Camera, fFilmPoint) : Rgb{};
        if (fHasAtmosphere) {
            TColor atmosphere = ColourOf(colour);
            fList->AtmosphereAlongRay(&origin, &direction, &atmosphere);
            colour = RgbOf(atmosphere);
        }
        return colour;
    }
    const TPlacedObject& object = fBuild->Objects()[hit.object];
    TShadingScratch scratch;
    const ShadingRecord& shading = Shade(hit, kAllChannels, scratch);

    // The hit in the world: the point, the geometric and the shading normal, the viewer.
    const Vector3 point = object.toWorld.TransformPoint(hit.position);
    Vector3 geometric = Unit(object.toObject.TransformTransposed(hit.geometricNormal));
    Vector3 normal = Unit(object.toObject.TransformTransposed(shading.normal), geometric);
    const Vector3 unitDirection = Unit(direction);
    const bool entering = Dot(geometric, unitDirection) < 0;
    if (!entering) { // both normals face the incoming ray
        geometric = Scale(geometric, -1);
        normal = Scale(normal, -1);
    }
    if (Dot(normal, unitDirection) > 0) normal = geometric;
    const Vector3 viewer = Scale(unitDirection, -1);
    const float epsilon = 1e-4f * std::max({1.0f, std::fabs(point.x), std::fabs(point.y), std::fabs(point.z)});
    const Vector3 above = Add(point, Scale(geometric, epsilon));
    const Vector3 below = Sub(point, Scale(geometric, epsilon));

    if (record) {
        record->hit = true;
        record->distance = hit.t * std::sqrt(Dot(direction, direction));
        record->position = point;
        record->normal = normal;
        record->objectNumber = object.objectNumber;
        record->u = hit.u;
        record->v = hit.v;
    }

    // The local light.
    const Rgb colour = RgbOf(shading.color), specular = RgbOf(shading.specular);
    const float exponent = shading.extraValue;
    Rgb local = fAmbient * colour;
    const std::vector<TSceneLight>& lights = fBuild->Lights();
    for (size_t i = 0; i < lights.size(); ++i) {
        const TSceneLight& light = lights[i];
        // With this clone's cache record of the light the node gives the direction, the distance
        // and the colour (with its fall-off and gel) in one call, and answers false for a light
        // that is off or behind the surface.
        Vector3 towardsLight, lightNormal = normal, at = point;
        float distance = 0, facing = 0;
        TColor arriving;
        if (!light.node->Illuminate(&at, &towardsLight, &distance, &lightNormal, &facing, &arriving, 0,
                                    &fLightCaches[i]))
            continue;
        towardsLight = Unit(towardsLight);
        const float cosine = Dot(normal, towardsLight);
        if (!(cosine > 0)) continue; // the light is behind the surface
        Rgb light_ = RgbOf(arriving);
        if (fParams.shadows && light.shadowStrength > 0) {
            const Rgb pass = ShadowPass(above, towardsLight, distance, epsilon);
            const float s = light.shadowStrength;
            light_ = light_ * Rgb{1 - s * (1 - pass.r), 1 - s * (1 - pass.g), 1 - s * (1 - pass.b)};
            if (IsBlack(light_)) continue;
        }
        Rgb reflected = colour * (shading.diffuse * cosine);
        if (exponent > 0 && !IsBlack(specular)) {
            const Vector3 mirror = Sub(Scale(normal, 2 * cosine), towardsLight);
            const float highlight = Dot(mirror, viewer);
            if (highlight > 0) reflected = reflected + specular * std::pow(highlight, exponent);
        }
        local = local + light_ * reflected;
    }
    local = local + RgbOf(shading.extraColor);

    // Reflection and refraction.
    const Rgb reflection = RgbOf(shading.reflection), transparency = RgbOf(shading.transparency);
    Rgb result = local * (1 - Mean(transparency));
    if (depth < fParams.rayDepth) {
        if (!IsBlack(reflection)) {
            ++fCounts.reflected;
            const Vector3 mirrored = Sub(unitDirection, Scale(normal, 2 * Dot(unitDirection, normal)));
            result = result + reflection * Trace(above, mirrored, depth + 1, RayKind::Reflected, nullptr);
        }
        if (!IsBlack(transparency)) {
            ++fCounts.refracted;
            const float index = object.refractionIndex > 0 ? object.refractionIndex : 1;
            const float eta = entering ? 1 / index : index;
            const float cosine = -Dot(unitDirection, normal);
            const float k = 1 - eta * eta * (1 - cosine * cosine);
            Rgb through;
            if (k < 0) { // total internal reflection
                const Vector3 mirrored = Add(unitDirection, Scale(normal, 2 * cosine));
                through = Trace(above, mirrored, depth + 1, RayKind::Refracted, nullptr);
            } else {
                const Vector3 bent = Unit(Add(Scale(unitDirection, eta), Scale(normal, eta * cosine - std::sqrt(k))));
                through = Trace(below, bent, depth + 1, RayKind::Refracted, nullptr);
            }
            result = result + transparency * through;
        }
    }
    if (fHasAtmosphere) {
        TColor atmosphere = ColourOf(result);
        Vector3 start = point, end = origin;
        fList->AtmosphereBetween(&start, &end, &atmosphere);
        result = RgbOf(atmosphere);
    }
    return result;
}

void TRayTracer::MakeCameraRays(const Vector2* positions, int32_t count, TCameraRay* rays) {
    for (int32_t i = 0; i < count; ++i) {
        // The film point of the pixel position.
        TCameraRay& ray = rays[i];
        ray.film = {(positions[i].x - fOrigin.x) / fScale, (fOrigin.y - positions[i].y) / fScale};
        ray.made = fCamera && fCamera->UVToRay(&ray.film, &ray.origin, &ray.direction);
    }
}

void TRayTracer::MakeRowRays(int32_t y, int32_t left, int32_t right) {
    const size_t count = size_t(std::max(0, right - left));
    fRowPositions.resize(count);
    fRowRays.resize(count);
    for (int32_t x = left; x < right; ++x) fRowPositions[size_t(x - left)] = {float(x) + 0.5f, float(y) + 0.5f};
    MakeCameraRays(fRowPositions.data(), int32_t(count), fRowRays.data());
}

Rgb TRayTracer::TraceCameraRay(const TCameraRay& ray, TSampleRecord* record) {
    ++fCounts.camera;
    if (!ray.made) return Background({0, 0, 1}, true, ray.film);
    fFilmPoint = ray.film;
    return Trace(ray.origin, ray.direction, 1, RayKind::Camera, record);
}

Rgb TRayTracer::SampleCell(float x, float y, float size, int32_t level, uint32_t seed) {
    const float step = size / 3;
    Vector2 positions[9];
    for (int k = 0; k < 9; ++k) {
        const uint32_t h = Hash(seed, uint32_t(level), uint32_t(k));
        const float jx = UnitFloat(h), jy = UnitFloat(Hash(h, 7, 11));
        positions[k] = {x + (float(k % 3) + jx) * step, y + (float(k / 3) + jy) * step};
    }
    TCameraRay rays[9];
    MakeCameraRays(positions, 9, rays);
    Rgb samples[9];
    Rgb sum;
    for (int k = 0; k < 9; ++k) {
        samples[k] = TraceCameraRay(rays[k], nullptr);
        sum = sum + samples[k];
    }
    Rgb mean = sum * (1.0f / 9);
    if (level >= AntiAliasDepth()) return mean;
    // Sub-cells that differ from the cell's mean are refined again.
    bool refined = false;
    for (int k = 0; k < 9; ++k) {
        if (Difference(samples[k], mean) <= fParams.threshold) continue;
        samples[k] = SampleCell(x + float(k % 3) * step, y + float(k / 3) * step, step, level + 1,
                                Hash(seed, uint32_t(level) + 101, uint32_t(k)));
        refined = true;
    }
    if (!refined) return mean;
    sum = {};
    for (const Rgb& sample : samples) sum = sum + sample;
    return sum * (1.0f / 9);
}

HRESULT TRayTracer::RenderRect(int16_t, const Rect16* rectangle) {
    if (!rectangle) return E_INVALIDARG;
    const Rect16 rect = *rectangle;
    const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) return S_OK;
    std::vector<uint32_t>& pixels = fPixels;
    pixels.resize(size_t(width) * size_t(height));
    // The samples' records are only kept for the G-buffers.
    const bool keepRecords = HasBuffers();
    std::vector<TSampleRecord>& records = fRecords;
    if (keepRecords) records.assign(pixels.size(), TSampleRecord());
    const int32_t rows = std::max(1, fFrame.bottom - fFrame.top);
    auto reportRow = [&](int32_t y) {
        if (fProgress) {
            AddCounts();
            fProgress(int16_t(std::clamp((y + 1 - fFrame.top) * 100 / rows, 0, 100)), fProgressContext);
        }
    };
    if (!AntiAliasing()) {
        for (int32_t y = rect.top; y < rect.bottom; ++y) {
            MakeRowRays(y, rect.left, rect.right);
            for (int32_t x = rect.left; x < rect.right; ++x) {
                const size_t i = size_t(y - rect.top) * size_t(width) + size_t(x - rect.left);
                pixels[i] = Packed(TraceCameraRay(fRowRays[size_t(x - rect.left)], keepRecords ? &records[i] : nullptr));
            }
            reportRow(y);
        }
    } else {
        // The centres of the rectangle and of its ring of neighbours in the frame, computed here
        // so that no tile reads another's.
        const int32_t top = std::max<int32_t>(rect.top - 1, fFrame.top), bottom = std::min<int32_t>(rect.bottom + 1, fFrame.bottom);
        const int32_t left = std::max<int32_t>(rect.left - 1, fFrame.left), right = std::min<int32_t>(rect.right + 1, fFrame.right);
        const int32_t ringWidth = right - left;
        std::vector<Rgb>& centres = fCentres;
        centres.resize(size_t(ringWidth) * size_t(bottom - top));
        auto centre = [&](int32_t x, int32_t y) -> Rgb& { return centres[size_t(y - top) * size_t(ringWidth) + size_t(x - left)]; };
        for (int32_t y = top; y < bottom; ++y) {
            MakeRowRays(y, left, right);
            for (int32_t x = left; x < right; ++x) {
                const bool inside =
                    keepRecords && y >= rect.top && y < rect.bottom && x >= rect.left && x < rect.right;
                TSampleRecord* record =
                    inside ? &records[size_t(y - rect.top) * size_t(width) + size_t(x - rect.left)] : nullptr;
                centre(x, y) = TraceCameraRay(fRowRays[size_t(x - left)], record);
            }
        }
        for (int32_t y = rect.top; y < rect.bottom; ++y) {
            for (int32_t x = rect.left; x < rect.right; ++x) {
                Rgb colour = centre(x, y);
                bool differs = false;
                const int32_t dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, -1, 1};
                for (int n = 0; n < 4 && !differs; ++n) {
                    const int32_t nx = x + dx[n], ny = y + dy[n];
                    if (nx < left || nx >= right || ny < top || ny >= bottom) continue;
                    differs = Difference(colour, centre(nx, ny)) > fParams.threshold;
                }
                if (differs) colour = SampleCell(float(x), float(y), 1, 1, Hash(uint32_t(x), uint32_t(y), 0x5EED));
                pixels[size_t(y - rect.top) * size_t(width) + size_t(x - rect.left)] = Packed(colour);
            }
            reportRow(y);
        }
    }
    AddCounts();
    WriteOutput(rect, pixels);
    if (keepRecords) WriteBuffers(rect, records);
    return S_OK;
}

void TRayTracer::WriteOutput(const Rect16& rect, const std::vector<uint32_t>& pixels) {
    if (!fOutput) return;
    if (fOutput->GetDepth() == 32) {
        WriteTiles(fOutput, rect, pixels.data());
        return;
    }
    if (!fAccessor) fAccessor = fOutput->NewPixelAccessor();
    if (!fAccessor) throw std::bad_alloc();
    const int32_t width = rect.right - rect.left;
    for (int32_t y = rect.top; y < rect.bottom; ++y)
        for (int32_t x = rect.left; x < rect.right; ++x) {
            fAccessor->MoveTo(int16_t(x), int16_t(y));
            fAccessor->SetPixel32(pixels[size_t(y - rect.top) * size_t(width) + size_t(x - rect.left)]);
        }
}

void TRayTracer::WriteBuffers(const Rect16& rect, const std::vector<TSampleRecord>& records) {
    std::vector<uint32_t> values(records.size());
    for (int slot = 0; slot < kFilledBufferSlots; ++slot) {
        IImage* buffer = fBuffers[slot];
        if (!buffer) continue;
        for (size_t i = 0; i < records.size(); ++i) {
            const TSampleRecord& r = records[i];
            int32_t value = 0;
            switch (slot) {
            case 0: value = r.hit ? Fixed(r.distance) : kNothing; break;
            case 1: value = r.hit ? Fixed(r.position.x) : kNothing; break;
            case 2: value = r.hit ? Fixed(r.position.y) : kNothing; break;
            case 3: value = r.hit ? Fixed(r.position.z) : kNothing; break;
            case 4: value = r.hit ? Fixed(r.normal.x) : kNothing; break;
            case 5: value = r.hit ? Fixed(r.normal.y) : kNothing; break;
            case 6: value = r.hit ? Fixed(r.normal.z) : kNothing; break;
            case 7: value = r.hit ? 65535 : 0; break;
            case 8: value = r.hit ? r.objectNumber : 0; break;
            case 9: value = r.hit ? Fixed(r.u) : 0; break;
            case 10: value = r.hit ? Fixed(r.v) : 0; break;
            default: break;
            }
            values[i] = static_cast<uint32_t>(value);
        }
        WriteTiles(buffer, rect, values.data());
    }
}

// The features and the background -------------------------------------------------------------

/// A feature without parameters.
struct TNoParams {
    uint8_t unused = 0;
};

/// The shadow and reflection features: their presence is what the renderer needs.
template <int Kind>
class TPlainFeature final : public module_support::TPlugInObject<IComponentMain, TNoParams, TPlainFeature<Kind>> {};

/// The refraction feature: the index of refraction of the object's inside.
class TRefractionFeature final : public module_support::TPlugInObject<IComponentMain, TRefractionParams, TRefractionFeature>,
                                 public IRefractionIndex {
    using Base = module_support::TPlugInObject<IComponentMain, TRefractionParams, TRefractionFeature>;

public:
    TRefractionFeature() = default;
    TRefractionFeature(const TRefractionFeature& other) : Base(other), IRefractionIndex() {}

    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (!object) return E_POINTER;
        if (!(iid == IID_IRefractionIndex)) return Base::QueryInterface(iid, object);
        *object = static_cast<IRefractionIndex*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return Base::AddRef(); }
    ULONG Release() override { return Base::Release(); }
    float GetRefractionIndex() override { return fParams.index; }
};

/// The plain-colour background.
class TColourBackground final
    : public module_support::TPlugInObject<IBackgroundMain, TColourBackgroundParams, TColourBackground> {
public:
    HRESULT GetDirectionColor(const Vector3*, TColor* colour) override {
        if (!colour) return E_POINTER;
        *colour = fParams.colour;
        return S_OK;
    }
};

/// The class ids: {3E1C7A60-8B0D-4F27-9C61-5A2E4D8B7F2n}, n from 0 in this order.
constexpr CLSID ClassId(uint8_t n) {
    return {0x3E1C7A60, 0x8B0D, 0x4F27, {0x9C, 0x61, 0x5A, 0x2E, 0x4D, 0x8B, 0x7F, uint8_t(0x20 + n)}};
}

} // namespace
} // namespace raytracer

MODULE_EXPORT HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object) {
    using namespace raytracer;
    using module_support::HandOutClassFactory;
    if (!object) return E_POINTER;
    *object = nullptr;
    if (clsid == ClassId(0)) return HandOutClassFactory<TRayTracer>(iid, object);
    if (clsid == ClassId(1)) return HandOutClassFactory<TPlainFeature<'shdF'>>(iid, object);
    if (clsid == ClassId(2)) return HandOutClassFactory<TPlainFeature<'fleF'>>(iid, object);
    if (clsid == ClassId(3)) return HandOutClassFactory<TRefractionFeature>(iid, object);
    if (clsid == ClassId(4)) return HandOutClassFactory<TColourBackground>(iid, object);
    return CLASS_E_CLASSNOTAVAILABLE;
}

MODULE_EXPORT void DllInitVTCom(IUnknown* host) {
    raytracer::gShading = nullptr;
    // The ray-tracing library is set up with the module, not in the first frame.
    try {
        raytracer::SharedRayTracingDevice();
    } catch (const std::bad_alloc&) { // the first build tries again
    }
    if (!host) return;
    // The host keeps the service alive while the module is loaded; its count is the host
    // services' plain one, so the reference asked for is given back at once.
    raytracer::gShading = raytracer::Query<IShadingServices>(host, IID_IShadingServices);
    if (raytracer::gShading) raytracer::gShading->Release();
}
MODULE_EXPORT void DllInitVTComWin(void*, void*) {}
