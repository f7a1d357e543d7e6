// shading/TImageMap.cpp - the map's copies, grey conversion, loading, sampling, parameters,
// counting and its extension interface object. The stored-image tokens are TImageMapStorage.cpp.
#include "shading/TImageMap.h"

#include "components/TParamBlock.h"
#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "imaging/ImageFormatPlugIns.h"
#include "imaging/TPixelAccessor.h"
#include "imaging/TTiledImage.h"
#include "scene/SceneFileVersion.h"
#include "scene/TSharedObjectRegistry.h"
#include "shading/TMovieMap.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// Counting ----------------------------------------------------------------------------------------

std::atomic<bool> gCounting{false};
std::atomic<int64_t> gCountedPixels{0};
std::atomic<int64_t> gCountedBytes{0};

// Adds the map's size to the running totals while counting is on. AllocateMap calls it for new
// maps and ReadBlock for maps read from a stream.
void CountMap(const TImageMap& map) {
    if (!gCounting.load(std::memory_order_relaxed)) return;
    // Widened before multiplying, so the product of two large 32-bit sides cannot overflow. A 640
    // by 480 map adds 307200 pixels, and at 32 bits 1228800 bytes.
    const int64_t pixels = int64_t{map.GetWidth()} * map.GetHeight();
    gCountedPixels.fetch_add(pixels, std::memory_order_relaxed);
    gCountedBytes.fetch_add(pixels * (map.GetDepth() / 8), std::memory_order_relaxed);
}

// Pixels ------------------------------------------------------------------------------------------

/// Keeps a pixel coordinate inside what 32-bit arithmetic holds: far points land far outside
/// the image either way. False for a coordinate that is not a number.
constexpr float kFarPixel = 1073741824.0f; // 2^30

bool TruncatePixel(float value, int32_t& pixel) {
    if (std::isnan(value)) return false;
    // Converting a float beyond the int32_t range is undefined, hence the limit first. The cast
    // cuts toward zero, so 3.7 becomes pixel 3 and MapUV keeps the remaining 0.7 as the fraction.
    pixel = static_cast<int32_t>(std::clamp(value, -kFarPixel, kFarPixel));
    return true;
}

/// A component after inversion and brightness, limited to 0..255.
int32_t FinishComponent(int32_t c, bool invert, float brightness) {
    // Inversion comes before brightness, and the order matters: 55 inverted is 200, and at
    // brightness 0.5 gives 100, whereas scaling first would give 228.
    if (invert) c = 255 - c;
    if (brightness != 1.0f) {
        const float scaled = brightness * static_cast<float>(c);
        // The limits are tested on the float, so a huge product is never cast to an integer. A
        // brightness that is not a number fails both tests and gives 0.
        c = scaled >= 255.0f ? 255 : scaled > 0.0f ? static_cast<int32_t>(scaled) : 0;
    }
    return std::clamp(c, 0, 255);
}

} // namespace

// Extension interface object ------------------------------------------------------------------------

class TImageMap::Interface final : public ITextureMap {
public:
    explicit Interface(TImageMap& map) : fMap(map) {}

    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        // Both ids get the same pointer, as COM expects one identity for IUnknown.
        if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_TextureMap)) {
            *object = static_cast<ITextureMap*>(this);
            return S_OK;
        }
        // FIXME: IID_ImageData and IID_Image go to the image's own interface object once the image
        // interfaces exist.
        return E_NOINTERFACE;
    }
    // References are not counted: the map owns this object through fInterface, so a client's
    // pointer is valid only as long as the map lives, and Release never frees anything.
    ULONG AddRef() override { return 0; }
    ULONG Release() override { return 0; }
    int32_t SampleColor(const UVRect* placement, const UVRect* bounds, const Vector2* point,
                        TColor* color) override {
        if (!placement || !bounds || !point || !color) return 0;
        // The null record makes the sampler use the map's own parameters, not the active ones;
        // SampleColorWithParams is the way to sample with another record.
        return fMap.SampleTextureMap(*placement, *bounds, *point, *color, nullptr) ? 1 : 0;
    }
    int32_t Reserved() override { return 0; }
    int32_t GetFrame() override {
        auto* movie = dynamic_cast<TMovieMap*>(&fMap);
        return movie ? movie->GetFrame() : 0;
    }
    HRESULT SetFrame(int32_t frame) override {
        auto* movie = dynamic_cast<TMovieMap*>(&fMap);
        // Only a movie map has frames to set. A still image refuses here, while GetFrame answers 0
        // for it.
        if (!movie) return E_NOTIMPL;
        movie->SetFrame(frame, nullptr);
        return S_OK;
    }
    int32_t SampleColorWithParams(const UVRect* placement, const UVRect* bounds, const Vector2* point,
                                  TColor* color, ITextureMapParams* params) override {
        if (!placement || !bounds || !point || !color) return 0;
        TTextureMapParams* record = TTextureMapParams::FromInterface(params);
        // A params pointer that yields no record is a failure here, rather than a quiet switch to
        // the map's own parameters.
        return fMap.SampleTextureMap(*placement, *bounds, *point, *color, FailIfNull(record)) ? 1 : 0;
    }
    // Clones the active record, which may belong to someone other than the map.
    ITextureMapParams* CloneParams() override { return fMap.GetActiveParams()->GetInterface()->Clone(); }

private:
    TImageMap& fMap;
};

// Construction and shared-object face ---------------------------------------------------------------

TImageMap::TImageMap() = default;

TImageMap::~TImageMap() = default;

void* TImageMap::CloneForUser() {
    return Duplicate();
}

void TImageMap::DeletingDestructor(uint32_t flags) {
    // Bit 0 decides whether the memory is freed too. Without it the object is only destroyed in
    // place, and the storage stays with the caller.
    if (flags & 1)
        delete this;
    else
        this->~TImageMap();
}

// Allocation and copies -------------------------------------------------------------------------------

void TImageMap::AllocateMap(int32_t width, int32_t height, int16_t depth, int16_t channels, TTileStore* store) {
    Allocate(store, width, height, RGBColor{0xFFFF, 0xFFFF, 0xFFFF}, depth, channels);
    // A map being read is left out here because ReadBlock counts it at its end; counting in both
    // places would add it twice.
    if (!fReading && !IsProgramThread()) CountMap(*this);
}

void TImageMap::CopyImageFrom(TPaletteImage& source, TTileStore* store) {
    const int32_t width = source.GetWidth(), height = source.GetHeight();
    // An empty source leaves this map as it was, including any image it already holds.
    if (width <= 0 || height <= 0) return;
    AllocateMap(width, height, source.GetDepth(), source.GetChannelCount(), store);
    // Only images of 8 bits and below index a colour table. It is set after the allocation and
    // before the pixels are copied.
    if (source.GetDepth() <= 8 && source.GetColorTable()) SetColorTable(source.GetColorTable(), source.GetColorCount());
    // Rectangles are in top, left, bottom, right order. Source and target are the same size, so
    // the pixels are copied one to one.
    TTiledImage::CopyScaled(source, *this, {0, 0, height, width}, {0, 0, height, width});
}

// Clone and MakeGreyCopy get their blank target here.
TImageMap* TImageMap::NewEmpty() const {
    return new TImageMap;
}

void TImageMap::CopyMapSettingsTo(TImageMap& other, int16_t mode) {
    // Copies the map's own record and the details of where its image is stored, but not the choice
    // of active record: a copy does not point at a record that someone else set on the original.
    fOwnParams.CopyTo(mode, other.fOwnParams);
    other.fStorageKind = fStorageKind;
    other.fReferencePath = fReferencePath;
    other.fAbsolutePath = fAbsolutePath;
    other.fHasReference = fHasReference;
    other.fLocated = fLocated;
}

TImageMap* TImageMap::Clone(TTileStore* store) {
    // Held by a unique_ptr until the end, so a failure during the copy does not leak the new map.
    // The caller owns the result.
    std::unique_ptr<TImageMap> copy(NewEmpty());
    copy->CopyImageFrom(*this, store);
    CopyMapSettingsTo(*copy, 0);
    return copy.release();
}

TImageMap* TImageMap::Duplicate() {
    return Clone(nullptr);
}

void TImageMap::AssignMap(TImageMap& other) {
    // Without this test, self-assignment would allocate the map anew and then copy from the pixels
    // it had just replaced.
    if (&other == this) return;
    if (other.GetWidth() > 0 && other.GetHeight() > 0) CopyImageFrom(other);
    // Only the pixels and the own parameters are taken over; the storage kind, paths and reference
    // flags stay those of this map, unlike in Clone.
    fOwnParams.Assign(other.fOwnParams);
}

void TImageMap::GetSize(int32_t& width, int32_t& height, int16_t& depth) const {
    width = GetWidth();
    height = GetHeight();
    depth = GetDepth();
}

// Grey ------------------------------------------------------------------------------------------------

TImageMap* TImageMap::MakeGreyCopy() {
    // Returns this map itself when it is empty or already grey, and a new map otherwise. A caller
    // must compare the result with the map before deleting it.
    if (GetWidth() <= 0 || GetHeight() <= 0 || IsGrey()) return this;
    std::unique_ptr<TImageMap> grey(NewEmpty());
    grey->AllocateMap(GetWidth(), GetHeight(), 8);
    // The ramp gives the 8-bit indices written below their grey levels, so it belongs to the
    // copy's format just as much as the depth does.
    grey->SetGreyRamp();
    TPixelAccessor from(*this), to(*grey);
    for (int32_t y = 0; y < GetHeight(); ++y) {
        // The source is moved with the reading calls and the target with the plain ones, as only
        // the target is written. Both accessors step together, so they stay on the same pixel.
        from.MoveToForReading(0, y);
        to.MoveTo(0, y);
        for (int32_t x = 0; x < GetWidth(); ++x) {
            const uint8_t index = GreyIndexOf(PixelToRGB16(from));
            to.SetPixel(&index);
            from.NextColumnForReading();
            to.NextColumn();
        }
    }
    CopyMapSettingsTo(*grey, 0);
    return grey.release();
}

// Loading -----------------------------------------------------------------------------------------------

bool TImageMap::LoadFromFile(const TString& path) {
    // The opened image is owned here and freed after the copy. If none can be opened the map is
    // not touched, and the result reports whether the map holds any pixels.
    if (std::unique_ptr<TPaletteImage> image{OpenImageFile(path)}) CopyImageFrom(*image);
    return GetWidth() >= 1 && GetHeight() >= 1;
}

ITextureMap* TImageMap::GetExtensionInterface() {
    // Made on the first request and kept, so later requests get the same pointer.
    if (!fInterface) fInterface = std::make_unique<Interface>(*this);
    return fInterface.get();
}

// Parameters -------------------------------------------------------------------------------------------

void TImageMap::SetActiveParams(TTextureMapParams* params) {
    // The map's own record is stored as null, so fActive only ever points at a record from
    // outside. That record is not owned and must outlive its use here.
    fActive = params == &fOwnParams ? nullptr : params;
}

// Sampling -----------------------------------------------------------------------------------------------

bool TImageMap::MapUV(const UVRect& placement, const UVRect& bounds, Vector2 point, TMapPixel& pixel,
                      TTextureMapParams* params) {
    TTextureMapParams& use = params ? *params : *GetActiveParams();
    const int32_t w = GetWidth(), h = GetHeight();
    // 1. The placement's size and the scale factors. A placement of zero width or height holds
    //    no pixel (its scale would be infinite).
    const float su = placement.right - placement.left, sv = placement.bottom - placement.top;
    // Rejected before GetScale, which is given these sizes. Negative sizes pass.
    if (!(su != 0.0f && sv != 0.0f)) return false;
    const TMapScale scale = use.GetScale(w, h, su, sv);
    // 2. The point relative to the placement.
    float lu = point.x - placement.left, lv = point.y - placement.top;
    // 3. Bounds that start inside the placement wrap what lies beyond their far edge.
    if (!(placement == bounds)) {
        if (bounds.left > placement.left && lu > bounds.right) lu -= bounds.right;
        if (bounds.top > placement.top && lv > bounds.bottom) lv -= bounds.bottom;
    }
    // 4. Clamp to the bounds' size.
    lu = std::clamp(lu, 0.0f, std::max(0.0f, bounds.right - bounds.left));
    // The inner max keeps the upper limit at 0 or more, because std::clamp requires its low limit
    // not to exceed the high one. Bounds turned inside out thus pin the point to 0.
    lv = std::clamp(lv, 0.0f, std::max(0.0f, bounds.bottom - bounds.top));
    // 5. Flips.
    if (use.IsFlippedHorizontally()) lu = su - lu;
    // Mirrored within the placement's size, not the bounds': with sv = 50, an lv of 10 becomes 40.
    // The flips come before the turn, so they act on the placement's axes rather than the image's.
    if (use.IsFlippedVertically()) lv = sv - lv;
    // 6. Quarter turns.
    float u = lu, v = lv;
    // With su = 100, sv = 50 and the point at (30, 10), one turn gives (10, 70), two give (70, 40)
    // and three give (40, 30). After an odd number of turns u runs along the placement's height
    // and v along its width. Other values leave the point unturned.
    switch (use.GetRotation()) {
    case 1:
        u = lv, v = su - lu;
        break;
    case 2:
        u = su - lu, v = sv - lv;
        break;
    case 3:
        u = sv - lv, v = lu;
        break;
    default:
        break;
    }
    // 7. Pixels and fractions.
    const float x = u * scale.u, y = v * scale.v;
    int32_t ix = 0, iy = 0;
    // A coordinate that is not a number has no pixel, so the whole mapping fails instead of
    // reading an arbitrary place.
    if (!TruncatePixel(x, ix) || !TruncatePixel(y, iy)) return false;
    float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
    // 8. Repetitions, every other one mirrored with seams.
    if (use.IsTiled() && w > 0 && h > 0) {
        // The repetition numbers are needed to tell odd copies from even ones, so they are taken
        // before the remainder overwrites ix and iy. The size test above keeps both divisions from
        // dividing by zero.
        const int32_t qx = ix / w, qy = iy / h;
        ix %= w, iy %= h;
        if (use.HasSeam()) {
            // Odd copies run backwards, so pixels match where copies meet. With w = 100, column 99
            // stays 99 and column 100 (copy 1, remainder 0) becomes 99 as well; column 130 becomes
            // 69, and a fraction of 0.25 becomes 0.75.
            if (qx & 1) ix = w - ix - 1, fx = 1.0f - fx;
            if (qy & 1) iy = h - iy - 1, fy = 1.0f - fy;
        }
    }
    // 9. The last column and row hold what lies beyond.
    pixel.x = std::min(ix, w - 1);
    // Matters for untiled maps: a point exactly on the far edge scales to h, one past the last
    // row. The fraction is passed on unchanged, and SampleTextureMap drops it at the last column
    // and row.
    pixel.y = std::min(iy, h - 1);
    pixel.fx = fx;
    pixel.fy = fy;
    return true;
}

RGBColor TImageMap::PixelToRGB16(const TPixelAccessor& accessor) const {
    const int16_t depth = GetDepth();
    switch (depth) {
    case 32:
        return PixelToColor(accessor.GetPixel32());
    case 16:
        // The 16-bit pixel is handed over in the upper half of the word.
        return PixelToColor(uint32_t{accessor.GetPixel16()} << 16);
    case 1:
    case 2:
    case 4:
    case 8:
        // Small pixels sit at the top of the byte, so the shift brings the index down: at depth 2
        // the byte 0xC0 gives index 3. At depth 8 the shift is 0.
        return PixelToColor(accessor.GetPixel8() >> (8 - depth));
    default:
        return {};
    }
}

void TImageMap::PixelToRGB8(const TPixelAccessor& accessor, int32_t rgb[3]) const {
    switch (GetDepth()) {
    case 32: {
        const uint32_t p = accessor.GetPixel32();
        rgb[0] = static_cast<int32_t>(p >> 16 & 0xFF), rgb[1] = static_cast<int32_t>(p >> 8 & 0xFF),
        rgb[2] = static_cast<int32_t>(p & 0xFF);
        return;
    }
    case 16: {
        const uint32_t p = accessor.GetPixel16();
        // Spreads 5 bits over the full 8-bit range by repeating the top bits at the bottom: 31
        // gives 248 + 7 = 255 and 16 gives 128 + 4 = 132. A plain multiplication by 8 would stop
        // at 248.
        const auto widen = [](uint32_t c) { return static_cast<int32_t>(c * 8 + c / 4); };
        rgb[0] = widen(p >> 10 & 31), rgb[1] = widen(p >> 5 & 31), rgb[2] = widen(p & 31);
        return;
    }
    case 2:
    case 4:
    case 8: {
        const RGBColor c = PixelToRGB16(accessor);
        // The table's colours have 16 bits per component; the high byte is kept.
        rgb[0] = c.red >> 8, rgb[1] = c.green >> 8, rgb[2] = c.blue >> 8;
        return;
    }
    case 1: {
        // A set bit is black and a clear one white, without consulting a colour table. SampleValue
        // reads bits the same way round.
        const int32_t level = accessor.GetBit() ? 0 : 255;
        rgb[0] = rgb[1] = rgb[2] = level;
        return;
    }
    default:
        rgb[0] = rgb[1] = rgb[2] = 0;
    }
}

bool TImageMap::SampleTextureMap(const UVRect& placement, const UVRect& bounds, Vector2 point, TColor& color,
                                 TTextureMapParams* params, Sampling sampling) {
    // Null means the map's own record here, whereas MapUV takes the active one for null. The
    // chosen record is therefore passed on explicitly, so that position and colour come from the
    // same parameters.
    TTextureMapParams& use = *FailIfNull(params ? params : &fOwnParams);
    const int32_t w = GetWidth(), h = GetHeight();
    if (w <= 0 || h <= 0) return false;
    TMapPixel at;
    if (!MapUV(placement, bounds, point, at, &use)) return false;
    TPixelAccessor accessor(*this);
    accessor.MoveToForReading(at.x, at.y);
    // Without a tile under the accessor there are no pixels to read; color is left unchanged, as
    // on every other failing path.
    if (!accessor.GetTile()) return false;
    int32_t c[3];
    PixelToRGB8(accessor, c);
    if (sampling == Sampling::AsRecord && use.Interpolates()) {
        // The missing neighbours at the last column and row weigh nothing. The accessor steps to
        // the neighbours (right, diagonal, below), moving to another tile only at a tile's edge.
        const float fx = at.x < w - 1 ? at.fx : 0.0f, fy = at.y < h - 1 ? at.fy : 0.0f;
        int32_t right[3] = {}, down[3] = {}, diagonal[3] = {};
        // A zero weight skips the step altogether, which also keeps the accessor from leaving the
        // image at its last column.
        if (fx != 0.0f) {
            accessor.NextColumnForReading();
            PixelToRGB8(accessor, right);
        }
        if (fy != 0.0f) {
            accessor.NextRowForReading();
            if (fx != 0.0f) {
                PixelToRGB8(accessor, diagonal);
                // Returns from the diagonal neighbour to the starting column, so that the next
                // read is the pixel directly below.
                accessor.PreviousColumnForReading();
            }
            PixelToRGB8(accessor, down);
        }
        // The four weights add up to 1: for fx = 0.25 and fy = 0.5 they are 0.375 here, 0.125
        // right, 0.375 below and 0.125 diagonal. With fy = 0, components 100 and 200 at fx = 0.25
        // blend to 125.
        for (int k = 0; k < 3; ++k)
            c[k] = static_cast<int32_t>((1 - fx) * (1 - fy) * static_cast<float>(c[k]) +
                                        fx * (1 - fy) * static_cast<float>(right[k]) +
                                        (1 - fx) * fy * static_cast<float>(down[k]) +
                                        fx * fy * static_cast<float>(diagonal[k]));
    }
    const bool invert = use.Inverts();
    const float brightness = use.GetBrightness();
    // Applied after blending, so the neighbours are mixed as stored and the limit to 0..255 acts
    // once, on the final component.
    for (int32_t& component : c) component = FinishComponent(component, invert, brightness);
    // Moves each component into the high byte, so 255 becomes 65280 and the product fits in 16
    // bits.
    color.SetRGB16(static_cast<uint16_t>(c[0] * 256), static_cast<uint16_t>(c[1] * 256),
                   static_cast<uint16_t>(c[2] * 256));
    return true;
}

bool TImageMap::SampleValue(const UVRect& placement, const UVRect& bounds, Vector2 point, float& value,
                            TPixelAccessor& accessor, TTextureMapParams* params, MapPoint map) {
    // The result rises with darkness: black gives 1 and white nearly 0. The caller supplies the
    // accessor, and without MapPoint::Yes the pixel it already stands on is read, with placement,
    // bounds and point ignored; it must then have been positioned on this map beforehand.
    TTextureMapParams& use = *FailIfNull(params ? params : &fOwnParams);
    if (map == MapPoint::Yes) {
        if (GetWidth() <= 0 || GetHeight() <= 0) return false;
        TMapPixel at;
        if (!MapUV(placement, bounds, point, at, &use)) return false;
        accessor.MoveToForReading(at.x, at.y);
    }
    if (!accessor.GetTile()) return false;
    float v;
    if (GetDepth() == 1) {
        v = accessor.GetBit() ? 1.0f : 0.0f;
    } else {
        const RGBColor c = PixelToRGB16(accessor);
        // Green counts double. The sum is at most 4 * 65535, well within 32 bits. A grey of 32768
        // in all three components gives luminance 32768 and so a value of 0.5.
        const int32_t luminance = (c.red + 2 * c.green + c.blue) / 4;
        v = 1.0f - static_cast<float>(luminance) / 65536.0f;
    }
    if (use.Inverts()) v = 1.0f - v;
    // The value is not limited afterwards: 0.75 at brightness 2 gives 1.5, which the caller must
    // be ready for.
    if (use.GetBrightness() != 1.0f) v *= use.GetBrightness();
    value = v;
    return true;
}

// Token face ---------------------------------------------------------------------------------------------

void TImageMap::ReadBlock(TStream& stream) {
    // While reading, the map is counted once at the end rather than when it is allocated.
    struct ReadingScope {
        TImageMap& map;
        explicit ReadingScope(TImageMap& m) : map(m) { map.fReading = true; }
        // Runs on an exception too, so a failed read does not leave the map marked as reading,
        // which would keep its later allocations from being counted.
        ~ReadingScope() {
            map.fReading = false;
            map.fPending.reset();
        }
    } reading(*this);
    TTokenObject::ReadBlock(stream);
    // Comes after all tokens are read and while the scope still holds, so fPending is still
    // available and an image allocated here is not counted separately.
    ResolveReference();
    CountMap(*this);
}

bool TImageMap::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case 'DefM':
        fOwnParams.ReadBlock(stream);
        return true;
    // The active record's keys, written inline in files of version 3 and below (all of them,
    // so that none is lost on a save and open).
    case 'AMIn':
    case 'brit':
    case 'cnth':
    case 'cntv':
    case 'flph':
    case 'flpv':
    case 'intp':
    case 'invC':
    case 'rotc':
    case 'seam':
    case 'tile':
        // Goes to the active record, the same one WriteTokens writes inline for these versions,
        // while 'DefM' always fills the map's own.
        return GetActiveParams()->ReadToken(key, stream);
    default:
        // The stored-image keys are tried before the base class, which gets only what nothing here
        // has recognised.
        if (ReadStoredImageToken(key, stream)) return true;
        return TTokenObject::ReadToken(key, stream);
    }
}

void TImageMap::WriteTokens(TStream& stream) {
    WriteStoredImage(stream);
    fOwnParams.WriteBlock(stream, 'DefM');
    // Older files carry the active record's keys inline besides the 'DefM' block, matching the
    // inline keys that ReadToken accepts.
    if (GetSceneFileVersion() <= 3) GetActiveParams()->WriteTokens(stream);
}

// Counting -------------------------------------------------------------------------------------------------

void SetImageMapCounting(bool on) {
    if (IsProgramThread()) return;
    // Switching on starts from zero, and the totals are cleared before the flag is set. Switching
    // off leaves them in place, so they can be read after the counted work is done.
    if (on) {
        gCountedPixels.store(0, std::memory_order_relaxed);
        gCountedBytes.store(0, std::memory_order_relaxed);
    }
    gCounting.store(on, std::memory_order_relaxed);
}

bool IsImageMapCounting() {
    return gCounting.load(std::memory_order_relaxed);
}

int64_t GetCountedMapPixels() {
    // Relaxed order is enough for a plain total, but pixels and bytes are separate counters, so a
    // reader during counting may see one updated before the other.
    return gCountedPixels.load(std::memory_order_relaxed);
}

int64_t GetCountedMapBytes() {
    return gCountedBytes.load(std::memory_order_relaxed);
}

// Start-up -------------------------------------------------------------------------------------------------

void RegisterMapFactories() {
    TSharedObjectRegistry& registry = GetSharedObjectRegistry();
    // The cast makes the factory return the base pointer the registry works with, rather than a
    // TImageMap pointer.
    registry.RegisterFactory('IMAP', [] { return static_cast<TTokenObject*>(new TImageMap); });
    registry.RegisterFactory('MMAP', [] { return static_cast<TTokenObject*>(new TMovieMap); });
}

// Makes the object for a parameter type code; the caller owns it. The codes differ from the
// registry's: 'mptr' and 'mvtr' here make the same classes as 'IMAP' and 'MMAP' there. An unknown
// type gives null.
TTokenObject* NewParamObject(OSType type) {
    switch (type) {
    case 'minf':
        return new TTextureMapParams;
    case 'mptr':
        return new TImageMap;
    case 'mvtr':
        return new TMovieMap;
    default:
        return nullptr;
    }
}

void InstallParamObjectMaker() {
    // Until this has run, parameter blocks cannot reach NewParamObject, so it belongs to start-up,
    // before any block needs a map or map parameters.
    SetParamObjectMaker(&NewParamObject);
}
