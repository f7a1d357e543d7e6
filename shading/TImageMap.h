// shading/TImageMap.h: the shared image map of shaders and parameter blocks: an image stretched
// over the placement rectangle of a shading element and sampled at a point's u, v as a colour or
// as a value.
//
// A map is shared by every user that refers to it (map nodes, parameter blocks, paint shapes)
// and keeps their list; the last user to let go deletes it. Scene streams hold maps inline (in
// parameter blocks and old map nodes) or once per stream through the shared-object registry as
// "IMAP" (and "MMAP" for movie maps, TMovieMap.h).
//
// A map holds its own texture-mapping record (the default parameters, "DefM") and points at the
// active one (its own unless a user sets another). Samples take the record to use as an
// argument, so that render threads may sample one map with different records at the same time;
// sampling allocates nothing.
//
// FIXME: the map stands on the map image, but its stored-image tokens (pixels, or a reference to
// an image file), its file reference and its grey conversion are still its own copies; they give
// way to the stored image's (image_store/TStoredImage.h). A referenced file that cannot be
// found or read leaves the map empty and keeps the reference as it was read.
#pragma once

#include "foundation/TString.h"
#include "foundation/TTokenObject.h"
#include "image_store/TMapImage.h"
#include "interfaces/TextureMapInterface.h"
#include "scene/TAnimatableComponent.h"
#include "shading/TTextureMapParams.h"

#include <cstdint>
#include <memory>

class TPixelAccessor;
class TTileStore;

/// Where a point falls in the image: the pixel (0-based) and the fractions towards the next
/// column and row.
struct TMapPixel {
    int32_t x = 0, y = 0;
    float fx = 0, fy = 0;
};

/// Whether `SampleValue` maps the point and moves the accessor, or reads where it stands.
enum class MapPoint { No, Yes };
/// Whether a colour sample interpolates as its record says, or reads the one pixel the point
/// falls on whatever the record says (a transparent key colour compares single texels; the
/// record is shared by threads sampling at once, so it is not changed for that).
enum class Sampling { AsRecord, Exact };

class TImageMap : public TMapImage, public TAnimatableComponent {
public:
    /// An empty map (no pixels) with default parameters, storing its pixels in the stream.
    TImageMap();
    ~TImageMap() override;

    // Shared-object face --------------------------------------------------------------------------

    /// `Duplicate`: a new map of the same kind and content, without users.
    void* CloneForUser() override;
    /// The map's token face (as the shared-object registry knows it).
    void* GetSharedObject() override { return static_cast<TTokenObject*>(this); }

    // Map operations, in slot order ------------------------------------------------------------------

    /// Lays the image out (white background) at the size and depth; with `channels` planes.
    /// Laid out on `store`, or in a private store when null. Counted while counting is on and
    /// the caller is not the program thread.
    virtual void AllocateMap(int32_t width, int32_t height, int16_t depth, int16_t channels = 1,
                             TTileStore* store = nullptr);
    /// A new map of this kind allocated like this one on `store` (its own private store when
    /// null), with its pixels, parameters and storage.
    TImageMap* Clone(TTileStore* store) override;
    /// A new, empty map of this one's kind.
    virtual TImageMap* NewEmpty() const;
    /// A new map of this kind holding the image in grey: 8 bits with the grey ramp, each pixel
    /// ((red + 2 green + blue) >> 10) XOR 255 of its 16-bit colour; its parameters and storage
    /// are this map's. The map itself when its image is 1-bit or grey already.
    virtual TImageMap* MakeGreyCopy();
    /// Opens the image file at `path` through the image module and takes its size, depth,
    /// colour table and pixels. True when the map then has at least one pixel.
    virtual bool LoadFromFile(const TString& path);
    /// The map's extension interface object, made on first request and owned by the map.
    virtual ITextureMap* GetExtensionInterface();
    /// A new map of this kind with this one's pixels, parameters and storage.
    virtual TImageMap* Duplicate();
    /// Takes `other`'s image (allocated like it, its pixels) and its parameters (`Assign`).
    virtual void AssignMap(TImageMap& other);
    /// The colour at `point` of the image stretched over `placement` in a UV space whose bounds
    /// are `bounds`, sampled with `params` (the map's own record when null). Answers false,
    /// writing nothing, when the point finds no pixel data (no image, a placement of zero
    /// width or height, a pixel outside the image).
    virtual bool SampleTextureMap(const UVRect& placement, const UVRect& bounds, Vector2 point, TColor& color,
                                  TTextureMapParams* params, Sampling sampling = Sampling::AsRecord);
    /// The value at `point` (1 − luminance, or the bit of a 1-bit image), without
    /// interpolation, read through `accessor` (an accessor of this map): at the mapped point
    /// when `map` says so, else where the accessor stands. Parameters as for the colour sample.
    /// Answers whether the accessor found pixel data.
    virtual bool SampleValue(const UVRect& placement, const UVRect& bounds, Vector2 point, float& value,
                             TPixelAccessor& accessor, TTextureMapParams* params, MapPoint map);
    /// "IMAP".
    virtual OSType GetKind() const { return 'IMAP'; }
    virtual void GetSize(int32_t& width, int32_t& height, int16_t& depth) const;
    /// The pixel of `point` (see the file comment) with `params` (the active record when null).
    /// False when the placement has zero width or height or the point is not a number.
    virtual bool MapUV(const UVRect& placement, const UVRect& bounds, Vector2 point, TMapPixel& pixel,
                       TTextureMapParams* params = nullptr);

    // Parameters ----------------------------------------------------------------------------------

    /// Makes `params` (not owned) the active record; null makes the own record active again.
    void SetActiveParams(TTextureMapParams* params);
    TTextureMapParams* GetActiveParams() { return fActive ? fActive : &fOwnParams; }
    TTextureMapParams& GetOwnParams() { return fOwnParams; }

    /// Red, green and blue (0..255) of the pixel under `accessor`: 32 bits from bytes 2, 1, 0;
    /// 16 bits from the 5-bit fields widened; 2, 4 and 8 bits through the colour table; 1 bit
    /// black for a set bit, white for a clear one; other depths black.
    void PixelToRGB8(const TPixelAccessor& accessor, int32_t rgb[3]) const;
    /// The pixel's 16-bit colour (the image's pixel-to-colour conversion).
    RGBColor PixelToRGB16(const TPixelAccessor& accessor) const;
    /// Allocates like `source` (on `store`, or a private store) and copies its pixels and
    /// colour table; an empty source leaves the map as it is.
    void CopyImageFrom(TPaletteImage& source, TTileStore* store = nullptr);

    // Storage (FIXME: the stored image's; see the file comment) -----------------------------------

    /// Storage kinds.
    static constexpr int16_t kStorePixels = 0;
    static constexpr int16_t kStoreReference = 1;
    /// Sets how the map is stored; for a reference, the referenced file's path.
    void SetStorage(int16_t kind, const TString& path);
    int16_t GetStorageKind() const { return fStorageKind; }
    /// The referenced file as read ('Rpth') or set, and the absolute path as read ('Apth').
    const TString255& GetReferencePath() const { return fReferencePath; }
    const TString255& GetAbsolutePath() const { return fAbsolutePath; }
    /// Whether the referenced file was found and loaded.
    bool IsReferenceLocated() const { return fLocated; }
    /// The index into the grey ramp of a 16-bit colour: ((red + 2 green + blue) >> 10) XOR 255.
    static uint8_t GreyIndexOf(RGBColor color) {
        return static_cast<uint8_t>(((color.red + 2 * color.green + color.blue) >> 10) ^ 255);
    }

    // Token face ----------------------------------------------------------------------------------

    /// Reads the block, then loads the referenced file (when the map stores a reference) and
    /// counts the map.
    void ReadBlock(TStream& stream) override;
    /// "DefM" reads the own record; "AMIn", "brit", "cnth", "cntv", "flph", "flpv", "intp",
    /// "invC", "rotc", "seam", "tile" go to the active record; the rest to the stored image.
    bool ReadToken(OSType key, TStream& stream) override;
    /// The stored image, "DefM", and for files of version 3 and below the active record's
    /// keys inline.
    void WriteTokens(TStream& stream) override;
    OSType GetTokenKey() override { return GetKind(); }

    void DeletingDestructor(uint32_t flags) override;

protected:
    /// Copies what a new map of this kind takes from this one besides the image: the storage,
    /// the own record (in copy mode `mode`).
    virtual void CopyMapSettingsTo(TImageMap& other, int16_t mode);
    /// The image's stored-image tokens (pixels, or the reference).
    void WriteStoredImage(TStream& stream);
    /// One stored-image key; false when it is none.
    bool ReadStoredImageToken(OSType key, TStream& stream);

private:
    class Interface;
    void ResolveReference();
    void ReadPackedTiles(TStream& stream, bool hex);
    void ReadColorTable(TStream& stream, bool hex);

    TTextureMapParams fOwnParams;
    TTextureMapParams* fActive = nullptr;
    std::unique_ptr<Interface> fInterface;
    // Stored image.
    int16_t fStorageKind = kStorePixels;
    TString255 fReferencePath;
    TString255 fAbsolutePath;
    bool fHasReference = false;
    bool fLocated = false;
    /// Read but not yet allocated: 'w   ', 'h   ', 'dpth', 'npln', 'tils'.
    struct PendingImage {
        int32_t width = 0, height = 0;
        int16_t depth = 0, planes = 1;
        int16_t tileWidth = 0, tileHeight = 0;
        int16_t tableCount = 0;
        uint32_t table[256] = {};
    };
    std::unique_ptr<PendingImage> fPending;
    bool fReading = false;
};

// Counting ----------------------------------------------------------------------------------------

/// Switches texture counting on (both totals reset) or off. Only a cooperative thread other than
/// the program thread switches it; on the program thread the call does nothing. While it is on,
/// every map read adds width × height pixels and width × height × depth / 8 bytes to the totals,
/// and so does every map allocated by a thread other than the program thread.
void SetImageMapCounting(bool on);
bool IsImageMapCounting();
int64_t GetCountedMapPixels();
int64_t GetCountedMapBytes();

// Start-up ------------------------------------------------------------------------------------------

/// Registers the shared-object factories "IMAP" (image maps) and "MMAP" (movie maps) with the
/// scene's shared-object registry.
void RegisterMapFactories();
/// The objects behind 'minf', 'mptr' and 'mvtr' parameters, as their token faces; null for other
/// types.
TTokenObject* NewParamObject(OSType type);
/// Makes the parameter blocks of the component host use `NewParamObject`. Start-up calls it.
void InstallParamObjectMaker();
