// extension_api/TImageInterfaces.h - the objects behind `IImageData`, `IImage`,
// `ITileEnumerator` and `IPixelAccessor`.
//
// Ownership. The object that stands for an image owns it: a palette image's data object (which
// makes the image's `IImage` with it, counting through it), or an `IImage` that stands alone.
// Its last Release deletes the image, the image's other object and itself, and detaches the
// image's live tile enumerators, which from then on enumerate nothing. A pixel accessor object
// owns its accessor and must not outlive its image. Every count is interlocked; a count that
// would fall below 0 raises -1.
//
// The image objects are host-made wrappers (TInterfaceWrapper.h): their second word is the
// image, so host operations that accept only the host's image interfaces reach the image.
// Tile pointers handed back are looked up among the image's tiles before use.
#pragma once

#include "extension_api/TInterfaceWrapper.h"
#include "foundation/Rect16.h"
#include "foundation/TPointerList.h"
#include "interfaces/IImage.h"

#include <cstdint>
#include <memory>

class TCriticalSection;
class TPaletteImage;
struct RGBColor;
class TPixelAccessor;
class TTileEnumInterface;
class TTileRectIterator;
class TTiledImage;

/// A 32-bit count changed with interlocked operations, 1 when made.
class TInterlockedCount {
public:
    /// One more; answers the new count.
    int32_t Up();
    /// One less; answers the new count. Raises -1 (and answers 0) when it would fall below 0.
    int32_t Down();

private:
    int32_t fCount = 1;
};

/// The live tile enumerators of one image. Enumerators enter when made and leave when destroyed,
/// from any thread; when the image goes, the list detaches those still alive.
class TTileEnumeratorList {
public:
    TTileEnumeratorList();
    /// `DetachAll`.
    ~TTileEnumeratorList();
    TTileEnumeratorList(const TTileEnumeratorList&) = delete;
    TTileEnumeratorList& operator=(const TTileEnumeratorList&) = delete;

    void Add(TTileEnumInterface* enumerator);
    void Remove(TTileEnumInterface* enumerator);
    /// Every enumerator forgets the image and the list.
    void DetachAll();
    /// Every enumerator starts again at its first tile (the image was laid out anew: its old
    /// tiles are gone).
    void RestartAll();
    int32_t Count() const;

private:
    TCriticalSection* fLock;
    TPointerList fEnumerators;
};

/// The pixel-cursor operations, which `IImage`, `IImageData` and `IPixelAccessor` name alike,
/// over the cursor the object uses.
template <class Interface>
class TPixelCursorOps : public Interface {
public:
    HRESULT MoveTo(int16_t x, int16_t y) override;
    HRESULT NextColumn() override;
    HRESULT PreviousColumn() override;
    HRESULT NextRow() override;
    HRESULT PreviousRow() override;
    /// A null pixel: E_INVALIDARG.
    HRESULT SetPixel(const void* pixel) override;
    HRESULT GetPixel(void* pixel) override;
    uint32_t GetPixel32() override;
    HRESULT SetPixel32(uint32_t pixel) override;

protected:
    TPixelCursorOps() = default;
    ~TPixelCursorOps() = default;

    virtual TPixelAccessor& Cursor() = 0;
};

/// What `IImage` and `IImageData` share, operation by operation (their names and arguments are
/// the same in both): tile layout, enumerators, tiles, depth and the image's own pixel cursor.
template <class Interface>
class TImageObject : public TPixelCursorOps<Interface>, public TInterfaceWrapper {
public:
    HRESULT GetTileInfo(int32_t* tileWidth, int32_t* tileHeight, int32_t* rowBytes,
                        int32_t* bitsPerPixel) override;
    ITileEnumerator* NewTileEnumerator(const Rect16* rectangle) override;
    /// A tile that is not one of the image's: E_INVALIDARG.
    HRESULT LockTile(TTile* tile) override;
    HRESULT UnlockTile(TTile* tile) override;
    /// Null for a tile that is not one of the image's.
    void* GetTileDataForWriting(TTile* tile) override;
    HRESULT GetTileRect(TTile* tile, Rect16* rectangle) override;
    int16_t GetDepth() override;
    HRESULT DiscardTiles() override;

protected:
    /// `image` (not null) is the native, kept as a pointer to `TTiledImage` or `TPaletteImage`
    /// as the kind says.
    TImageObject(void* native, TTiledImage* image, const IID* identity);
    ~TImageObject() = default;

    TTiledImage& Image() const { return *fImage; }
    /// The image's own cursor.
    TPixelAccessor& Cursor() override;
    /// The image's enumerator list (kept by the object that owns the image).
    virtual TTileEnumeratorList& Enumerators() = 0;

private:
    TTiledImage* fImage;
};

class TImageDataInterface;

class TImageInterface final : public TImageObject<IImage> {
public:
    /// Whether a stand-alone object deletes its image with itself.
    enum class Ownership { Owns, Borrows };

    /// Stands alone over `image`, which it owns from now on unless it `Borrows` it; count 1.
    explicit TImageInterface(TTiledImage* image, Ownership ownership = Ownership::Owns);
    /// The `IImage` of the palette image `data` owns; it counts through `data`.
    TImageInterface(TTiledImage* image, TImageDataInterface* data);

    HRESULT QueryInterface(const IID& iid, void** object) override;
    ULONG AddRef() override;
    /// Alone, the last Release deletes the image and this object.
    ULONG Release() override;

    HRESULT LayOutTiles(int32_t width, int32_t height, int32_t depth, uint32_t fill,
                        int32_t channels) override;
    HRESULT GetInfo(int32_t* width, int32_t* height, int32_t* depth, int32_t* channels,
                    void* fillPixel) override;
    HRESULT Reserved12(void* a) override;
    IPixelAccessor* NewPixelAccessor() override;

    /// Whether the object stands alone (it has no data object).
    bool StandsAlone() const { return fData == nullptr; }

protected:
    TTileEnumeratorList& Enumerators() override;

private:
    friend class TImageDataInterface;
    ~TImageInterface();

    TImageDataInterface* fData = nullptr;
    Ownership fOwnership = Ownership::Owns;
    TInterlockedCount fCount;
    /// Alone: the image's list.
    std::unique_ptr<TTileEnumeratorList> fEnumerators;
};

class TImageDataInterface final : public TImageObject<IImageData> {
public:
    /// How `AllocateSimple` lays the image out: tiles, or one block of memory.
    enum class Storage { Tiles, OneBlock };

    /// Over `image`, which it owns from now on, with the image's `IImage` inside; count 1.
    TImageDataInterface(TPaletteImage* image, Storage storage);

    HRESULT QueryInterface(const IID& iid, void** object) override;
    ULONG AddRef() override;
    /// The last Release deletes the image, its `IImage` and this object.
    ULONG Release() override;

    HRESULT Allocate(int32_t width, int32_t height, int32_t depth, int32_t channels, uint32_t fill) override;
    HRESULT GetInfo(int32_t* width, int32_t* height, int32_t* depth, int32_t* channels,
                    uint32_t* fill) override;
    HRESULT AllocateSimple(int32_t width, int32_t height, int32_t depth) override;
    HRESULT Reserved13(void* a, void* b, void* c) override;
    HRESULT SetFillColor(const uint32_t* fill) override;
    HRESULT WriteFile(const char* path, uint32_t fileType) override;
    HRESULT ReadFile(const char* path, uint8_t rename) override;
    HRESULT SetColorTable(const uint32_t* entries, int32_t count) override;
    HRESULT GetColorTable(uint32_t* entries, int16_t* count) override;

    /// The image's `IImage` object (not counted).
    TImageInterface* GetImageInterface() const { return fImageInterface; }

protected:
    TTileEnumeratorList& Enumerators() override { return fEnumerators; }

private:
    friend class TImageInterface;
    ~TImageDataInterface();
    TPaletteImage& Palette() const { return *static_cast<TPaletteImage*>(GetNative()); }

    Storage fStorage;
    TInterlockedCount fCount;
    TTileEnumeratorList fEnumerators;
    TImageInterface* fImageInterface = nullptr;
};

class TTileEnumInterface final : public ITileEnumerator {
public:
    /// Over the tiles of `image` that meet `rectangle`, at the first of them; enters `list`;
    /// count 1.
    TTileEnumInterface(TTiledImage& image, TTileEnumeratorList& list, const Rect16& rectangle);
    TTileEnumInterface(const TTileEnumInterface&) = delete;
    TTileEnumInterface& operator=(const TTileEnumInterface&) = delete;

    /// `IUnknown` and `ITileEnumerator`.
    HRESULT QueryInterface(const IID& iid, void** object) override;
    ULONG AddRef() override;
    /// The last Release leaves the image's list and deletes the enumerator.
    ULONG Release() override;

    HRESULT Next(uint32_t count, TTile** tile, uint32_t* fetched) override;
    HRESULT Skip(uint32_t count) override;
    HRESULT Reset() override;
    HRESULT Clone(ITileEnumerator** copy) override;

    /// Back to the first tile of the rectangle in the image's present layout; nothing once
    /// detached.
    void Restart();
    /// The image is gone: no image, no list, no current tile. Called by the list.
    void Detach();
    /// The current tile, or null.
    TTile* Current() const;

private:
    ~TTileEnumInterface();

    TInterlockedCount fCount;
    TTiledImage* fImage;
    TTileEnumeratorList* fList;
    Rect16 fRectangle;
    std::unique_ptr<TTileRectIterator> fIterator;
};

class TPixelAccessorInterface final : public TPixelCursorOps<IPixelAccessor> {
public:
    /// A new cursor of its own over `image`; count 1.
    explicit TPixelAccessorInterface(TTiledImage& image);
    TPixelAccessorInterface(const TPixelAccessorInterface&) = delete;
    TPixelAccessorInterface& operator=(const TPixelAccessorInterface&) = delete;

    /// `IID_NativeObject` (the cursor) and `IPixelAccessor` only.
    HRESULT QueryInterface(const IID& iid, void** object) override;
    ULONG AddRef() override;
    /// The last Release deletes the cursor with this object.
    ULONG Release() override;

    HRESULT SetExtraChannel(int16_t index, uint8_t value) override;
    uint8_t GetExtraChannel(int16_t index) override;

protected:
    TPixelAccessor& Cursor() override { return *fAccessor; }

private:
    ~TPixelAccessorInterface();

    TInterlockedCount fCount;
    std::unique_ptr<TPixelAccessor> fAccessor;
};

/// A new palette image (not laid out) with its data object, one reference: the palette image
/// class of CreateInstance.
IUnknown* NewPaletteImageObject();
/// The same for the palette image class whose pixels lie in one block.
IUnknown* NewOneBlockPaletteImageObject();
/// A new tiled image (not laid out) with its stand-alone `IImage`, one reference: the tiled
/// image class of CreateInstance.
IUnknown* NewTiledImageObject();
/// A stand-alone `IImage` (one reference) over `image`, which it owns from now on: its last
/// Release deletes the image. An image has at most one such object: the caller hands each
/// image over once and deletes it no more.
IImage* NewImageInterface(TTiledImage* image);
/// A stand-alone `IImage` (one reference) over `image`, which stays its owner's: the object must
/// not outlive it. What a render session hands its renderer for the output image and the
/// G-buffers (installed with the image interfaces).
IImage* NewBorrowedImageInterface(TTiledImage* image);

/// A 0x00RRGGBB colour as 16-bit components (each byte shifted left by 8), and back (the high
/// byte of each component).
RGBColor ColorFromPacked(uint32_t packed);
uint32_t PackedFromColor(const RGBColor& color);

/// Registers the image classes with the host services' CreateInstance.
void InstallImageInterfaces();
