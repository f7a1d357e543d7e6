// extension_api/TImageInterfaces.cpp
#include "extension_api/TImageInterfaces.h"

#include "extension_api/THostServices.h"
#include "foundation/Failure.h"
#include "foundation/Threads.h"
#include "imaging/ImageFormatPlugIns.h"
#include "imaging/PlugInCalls.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPixelAccessor.h"
#include "imaging/TPlugInRecord.h"
#include "imaging/TTile.h"
#include "imaging/TTiledImage.h"
#include "interfaces/IHostServices.h"
#include "rendering/TRenderSession.h"

#include <cstring>
#include <new>

// Rectangles handed across the interfaces keep their 8 bytes.
static_assert(sizeof(Rect16) == 8);

#include <sys/stat.h>

namespace {

/// The failure of `ReadFile` for a file no format plug-in reads.
constexpr int16_t kNoReadingPlugIn = 1102;
/// The failure of `ReadFile` for a missing file.
constexpr int16_t kMissingImageFile = -43;

/// `value` as a 16-bit depth or channel count; `outside` (which the image's layout refuses) when
/// it does not fit.
int16_t ShortOr(int32_t value, int16_t outside) {
    // Without the range check the cast would wrap: a depth of 65544 would become 8 and pass for a
    // valid one. With it, the value reaches the layout as `outside`.
    return value >= INT16_MIN && value <= INT16_MAX ? static_cast<int16_t>(value) : outside;
}
constexpr int16_t kRefusedDepth = 0;
constexpr int16_t kRefusedChannels = 17;

/// The first format plug-in that writes files of `fileType`; null when none does.
TPlugInRecord* FindWritingPlugIn(uint32_t fileType) {
    // The list may be null, which ends the loop before its first pass, and it counts from 1. When
    // several plug-ins write the same type, the one earliest in the list is taken.
    TPointerList* plugIns = GetImageFormatPlugIns();
    for (int32_t i = 1; plugIns && i <= plugIns->Count(); ++i) {
        auto* record = static_cast<TPlugInRecord*>(plugIns->At(i));
        if (record && record->CanWrite() && record->HandlesFileType(fileType)) return record;
    }
    return nullptr;
}

/// Writes the outputs that are not null.
template <class T>
void Put(T* out, T value) {
    if (out) *out = value;
}

} // namespace

// Colours -----------------------------------------------------------------------------------------

RGBColor ColorFromPacked(uint32_t packed) {
    // Each 8-bit part goes to the high byte of its 16-bit channel, with a low byte of 0:
    // 0x00FF8040 gives red 0xFF00, green 0x8000 and blue 0x4000. The top byte of `packed` is
    // ignored.
    return {static_cast<uint16_t>((packed >> 16 & 0xFF) << 8),
            static_cast<uint16_t>((packed >> 8 & 0xFF) << 8), static_cast<uint16_t>((packed & 0xFF) << 8)};
}

// The inverse of `ColorFromPacked` for its lower 24 bits. The low byte of each channel is dropped,
// so red 0x12FF comes back from a round trip as 0x1200.
uint32_t PackedFromColor(const RGBColor& color) {
    return uint32_t(color.red >> 8) << 16 | uint32_t(color.green >> 8) << 8 | uint32_t(color.blue >> 8);
}

// TInterlockedCount -------------------------------------------------------------------------------

int32_t TInterlockedCount::Up() {
    return AtomicIncrement(&fCount);
}

int32_t TInterlockedCount::Down() {
    const int32_t count = AtomicDecrement(&fCount);
    // Below 0 means one release more than there were references. The decrement is undone before
    // the failure is raised, so a count of 0 that went to -1 stands at 0 again.
    if (count >= 0) return count;
    AtomicIncrement(&fCount);
    Failure(-1);
    return 0;
}

// TTileEnumeratorList -----------------------------------------------------------------------------

TTileEnumeratorList::TTileEnumeratorList() : fLock(NewCriticalSection()) {}

// Enumerators have counts of their own and may outlive the list. They are detached first so that
// their destructors do not call `Remove` on a list that is gone; the lock goes last because
// `DetachAll` takes it.
TTileEnumeratorList::~TTileEnumeratorList() {
    DetachAll();
    DisposeCriticalSection(fLock);
}

// Called at the end of the enumerator's constructor. The list keeps a plain pointer and takes no
// reference, so being listed does not keep an enumerator alive.
void TTileEnumeratorList::Add(TTileEnumInterface* enumerator) {
    TLockGuard guard(fLock);
    fEnumerators.Append(enumerator);
}

void TTileEnumeratorList::Remove(TTileEnumInterface* enumerator) {
    TLockGuard guard(fLock);
    fEnumerators.Remove(enumerator);
}

void TTileEnumeratorList::DetachAll() {
    TLockGuard guard(fLock);
    // `Detach` clears the enumerator's pointers without calling `Remove`, so the list does not
    // change while it is walked. It is emptied in one go afterwards.
    for (int32_t i = 1; i <= fEnumerators.Count(); ++i)
        static_cast<TTileEnumInterface*>(fEnumerators.At(i))->Detach();
    fEnumerators.RemoveAll();
}

void TTileEnumeratorList::RestartAll() {
    // Called once an image has been laid out or read anew: iterators made for the former tiles are
    // replaced, and each enumerator starts again at the first tile of its own rectangle.
    TLockGuard guard(fLock);
    for (int32_t i = 1; i <= fEnumerators.Count(); ++i)
        static_cast<TTileEnumInterface*>(fEnumerators.At(i))->Restart();
}

int32_t TTileEnumeratorList::Count() const {
    TLockGuard guard(fLock);
    return fEnumerators.Count();
}

// TPixelCursorOps ---------------------------------------------------------------------------------

template <class Interface>
HRESULT TPixelCursorOps<Interface>::MoveTo(int16_t x, int16_t y) {
    // For the two image interfaces, `Cursor()` is the accessor that belongs to the image, so all
    // users of that image share one position, and a move by one is seen by the others.
    // `NewPixelAccessor` makes an object with a separate accessor.
    return RunForModule([&] {
        Cursor().MoveTo(x, y);
        return S_OK;
    });
}

template <class Interface>
HRESULT TPixelCursorOps<Interface>::NextColumn() {
    return RunForModule([&] {
        Cursor().NextColumn();
        return S_OK;
    });
}

template <class Interface>
HRESULT TPixelCursorOps<Interface>::PreviousColumn() {
    return RunForModule([&] {
        Cursor().PreviousColumn();
        return S_OK;
    });
}

template <class Interface>
HRESULT TPixelCursorOps<Interface>::NextRow() {
    return RunForModule([&] {
        Cursor().NextRow();
        return S_OK;
    });
}

template <class Interface>
HRESULT TPixelCursorOps<Interface>::PreviousRow() {
    return RunForModule([&] {
        Cursor().PreviousRow();
        return S_OK;
    });
}

template <class Interface>
HRESULT TPixelCursorOps<Interface>::SetPixel(const void* pixel) {
    return RunForModule([&] {
        // Null is the only thing that can be checked. The buffer comes without a size, so its
        // contents must have the form the accessor expects for this image.
        if (!pixel) return E_INVALIDARG;
        Cursor().SetPixel(pixel);
        return S_OK;
    });
}

template <class Interface>
HRESULT TPixelCursorOps<Interface>::GetPixel(void* pixel) {
    return RunForModule([&] {
        if (!pixel) return E_INVALIDARG;
        Cursor().GetPixel(pixel);
        return S_OK;
    });
}

template <class Interface>
uint32_t TPixelCursorOps<Interface>::GetPixel32() {
    return RunForModule([&] { return Cursor().GetPixel32(); });
}

template <class Interface>
HRESULT TPixelCursorOps<Interface>::SetPixel32(uint32_t pixel) {
    return RunForModule([&] {
        Cursor().SetPixel32(pixel);
        return S_OK;
    });
}

// The member templates are defined in this source file, so each interface that uses them has to be
// instantiated here; a further one without its line would fail at link time.
template class TPixelCursorOps<IImage>;
template class TPixelCursorOps<IImageData>;
template class TPixelCursorOps<IPixelAccessor>;

// TImageObject ------------------------------------------------------------------------------------

template <class Interface>
TImageObject<Interface>::TImageObject(void* native, TTiledImage* image, const IID* identity)
    : TInterfaceWrapper(static_cast<Interface*>(this), native, nullptr, identity), fImage(image) {}

template <class Interface>
HRESULT TImageObject<Interface>::GetTileInfo(int32_t* tileWidth, int32_t* tileHeight, int32_t* rowBytes,
                                             int32_t* bitsPerPixel) {
    return RunForModule([&] {
        Put(tileWidth, Image().GetTileWidth());
        Put(tileHeight, Image().GetTileHeight());
        Put(rowBytes, Image().GetRowBytes());
        Put(bitsPerPixel, int32_t{Image().GetBitsPerPixel()});
        return S_OK;
    });
}

template <class Interface>
ITileEnumerator* TImageObject<Interface>::NewTileEnumerator(const Rect16* rectangle) {
    return RunForModule([&]() -> ITileEnumerator* {
        // A null rectangle gives a null enumerator; it does not stand for the whole image.
        if (!rectangle) return nullptr;
        // The constructor enters the new enumerator in the shared list, so a later layout restarts
        // it and the end of the image detaches it. If there is no memory for the object, the
        // answer is null.
        return new (std::nothrow) TTileEnumInterface(Image(), Enumerators(), *rectangle);
    });
}

template <class Interface>
HRESULT TImageObject<Interface>::LockTile(TTile* tile) {
    return RunForModule([&] {
        // The tile pointer comes from the caller, so the image is asked whether it holds that tile
        // before anything is reached through it.
        if (!Image().HoldsTile(tile)) return E_INVALIDARG;
        // No record of the lock is kept here, so the caller has to match it with `UnlockTile`.
        tile->Lock();
        return S_OK;
    });
}

template <class Interface>
HRESULT TImageObject<Interface>::UnlockTile(TTile* tile) {
    return RunForModule([&] {
        if (!Image().HoldsTile(tile)) return E_INVALIDARG;
        tile->Unlock();
        return S_OK;
    });
}

template <class Interface>
void* TImageObject<Interface>::GetTileDataForWriting(TTile* tile) {
    return RunForModule([&]() -> void* {
        if (!Image().HoldsTile(tile)) return nullptr;
        // The address is fetched only after the tile has been prepared, so the caller gets the one
        // that holds after that step. No lock is taken here; a caller who needs one calls
        // `LockTile`.
        tile->PrepareForWriting();
        return tile->GetData();
    });
}

template <class Interface>
HRESULT TImageObject<Interface>::GetTileRect(TTile* tile, Rect16* rectangle) {
    return RunForModule([&] {
        if (!Image().HoldsTile(tile)) return E_INVALIDARG;
        // The tile is checked even when `rectangle` is null, so such a call only tells whether the
        // tile belongs to the image. The result is narrowed to 16-bit coordinates for the
        // interface.
        if (rectangle) *rectangle = Image().GetTileRect(tile).ToRect16();
        return S_OK;
    });
}

template <class Interface>
TPixelAccessor& TImageObject<Interface>::Cursor() {
    return Image().GetAccessor();
}

template <class Interface>
int16_t TImageObject<Interface>::GetDepth() {
    return Image().GetDepth();
}

template <class Interface>
HRESULT TImageObject<Interface>::DiscardTiles() {
    return RunForModule([&] {
        Image().DiscardTiles();
        return S_OK;
    });
}

template class TImageObject<IImage>;
template class TImageObject<IImageData>;

// TImageInterface ---------------------------------------------------------------------------------

TImageInterface::TImageInterface(TTiledImage* image, Ownership ownership)
    : TImageObject(image, image, &IID_IImage), fOwnership(ownership),
      fEnumerators(std::make_unique<TTileEnumeratorList>()) {}

// The form used inside a data object. It makes no enumerator list, and it passes its counting and
// its list to `data`, which holds it by plain pointer and deletes it.
TImageInterface::TImageInterface(TTiledImage* image, TImageDataInterface* data)
    : TImageObject(image, image, &IID_IImage), fData(data) {}

TImageInterface::~TImageInterface() {
    if (!StandsAlone()) return; // the data object owns the image
    // Enumerators that outlive the image must let go of it before it is deleted; from then on they
    // answer as if no tiles were left.
    fEnumerators->DetachAll();
    // A borrowed image stays with its owner, who has to keep it alive for as long as this
    // interface is in use.
    if (fOwnership == Ownership::Owns) delete &Image();
}

TTileEnumeratorList& TImageInterface::Enumerators() {
    // Both interfaces of a data object use one list, so a layout made through `IImage` also
    // restarts the enumerators handed out through `IImageData`.
    return fData ? fData->Enumerators() : *fEnumerators;
}

HRESULT TImageInterface::QueryInterface(const IID& iid, void** object) {
    return RunForModule([&] {
        if (!object) return E_POINTER;
        *object = nullptr;
        // The native image is handed out without a reference, so the pointer must not be released
        // and is good only while the image lives.
        if (IsEqualGUID(iid, IID_NativeObject)) {
            *object = GetNative();
            return S_OK;
        }
        if (IsEqualGUID(iid, IID_IImageData)) {
            // Only an image that belongs to a data object has this second interface; one that
            // stands alone refuses it.
            if (!fData) return E_NOINTERFACE;
            fData->AddRef();
            *object = static_cast<IImageData*>(fData);
            return S_OK;
        }
        if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IImage)) return E_NOINTERFACE;
        AddRef();
        *object = static_cast<IImage*>(this);
        return S_OK;
    });
}

ULONG TImageInterface::AddRef() {
    // Inside a data object both interfaces share one count: a reference on each makes 2, and the
    // last release through either frees the pair.
    return RunForModule([&]() -> ULONG { return fData ? fData->AddRef() : static_cast<ULONG>(fCount.Up()); });
}

ULONG TImageInterface::Release() {
    return RunForModule([&]() -> ULONG {
        // This call may delete the data object and, with it, this object, so no member is touched
        // after it.
        if (fData) return fData->Release();
        // The count is kept in a local because `fCount` is gone once the object has deleted
        // itself.
        const int32_t count = fCount.Down();
        if (count == 0) delete this;
        return static_cast<ULONG>(count);
    });
}

HRESULT TImageInterface::LayOutTiles(int32_t width, int32_t height, int32_t depth, uint32_t fill,
                                     int32_t channels) {
    return RunForModule([&] {
        // A depth or channel count beyond 16 bits is replaced by a value that the layout refuses,
        // so it is turned down there and not cut to some other number.
        Image().LayOutTiles(nullptr, width, height, fill, ShortOr(depth, kRefusedDepth),
                            ShortOr(channels, kRefusedChannels));
        // This has to follow the layout, since the new iterators are built from the tiles the
        // image has at that moment.
        Enumerators().RestartAll();
        return S_OK;
    });
}

HRESULT TImageInterface::GetInfo(int32_t* width, int32_t* height, int32_t* depth, int32_t* channels,
                                 void* fillPixel) {
    return RunForModule([&] {
        Put(width, Image().GetWidth());
        Put(height, Image().GetHeight());
        Put(depth, int32_t{Image().GetDepth()});
        Put(channels, int32_t{Image().GetChannelCount()});
        // The fill is written as a raw pixel with no size passed along, so the caller's buffer
        // must have room for one pixel of this image.
        if (fillPixel) Image().GetFillPixel(fillPixel);
        return S_OK;
    });
}

HRESULT TImageInterface::Reserved12(void*) {
    return kImageNotImplemented;
}

IPixelAccessor* TImageInterface::NewPixelAccessor() {
    // The accessor refers straight to the image. It takes no reference on this object and is not
    // in the enumerator list, so nothing detaches it: it must not be used after the image is gone.
    return RunForModule([&]() -> IPixelAccessor* { return new TPixelAccessorInterface(Image()); });
}

IImage* NewImageInterface(TTiledImage* image) {
    return NewInterfaceWrapper<TImageInterface>(image);
}

IImage* NewBorrowedImageInterface(TTiledImage* image) {
    return NewInterfaceWrapper<TImageInterface>(image, TImageInterface::Ownership::Borrows);
}

IUnknown* NewTiledImageObject() {
    auto image = std::make_unique<TTiledImage>();
    IImage* object = NewImageInterface(image.get());
    // The image is given up only once the wrapper exists. If making the wrapper throws, `image`
    // still owns it and frees it.
    image.release();
    return object;
}

// TImageDataInterface -----------------------------------------------------------------------------

TImageDataInterface::TImageDataInterface(TPaletteImage* image, Storage storage)
    : TImageObject(image, image, &IID_IImageData), fStorage(storage) {
    // The `IImage` side wraps the same image and points back to this object for its count and its
    // enumerator list.
    fImageInterface = NewInterfaceWrapper<TImageInterface>(image, this);
}

TImageDataInterface::~TImageDataInterface() {
    // The order matters: enumerators let go of the image first, then the `IImage` side goes, and
    // the image both wrappers refer to is deleted last. The `IImage` side does not delete the
    // image itself, since it does not stand alone.
    fEnumerators.DetachAll();
    delete fImageInterface;
    delete &Palette();
}

HRESULT TImageDataInterface::QueryInterface(const IID& iid, void** object) {
    return RunForModule([&] {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (IsEqualGUID(iid, IID_NativeObject)) {
            *object = GetNative();
            return S_OK;
        }
        if (IsEqualGUID(iid, IID_IImage)) {
            // The reference is taken on this object, because the `IImage` side has no count of its
            // own in use.
            AddRef();
            *object = static_cast<IImage*>(fImageInterface);
            return S_OK;
        }
        if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IImageData)) return E_NOINTERFACE;
        AddRef();
        *object = static_cast<IImageData*>(this);
        return S_OK;
    });
}

ULONG TImageDataInterface::AddRef() {
    return RunForModule([&]() -> ULONG { return static_cast<ULONG>(fCount.Up()); });
}

ULONG TImageDataInterface::Release() {
    return RunForModule([&]() -> ULONG {
        // The references taken through the `IImage` side are counted here too, so 0 means that
        // neither interface is held any longer.
        const int32_t count = fCount.Down();
        if (count == 0) delete this;
        return static_cast<ULONG>(count);
    });
}

HRESULT TImageDataInterface::Allocate(int32_t width, int32_t height, int32_t depth, int32_t channels,
                                      uint32_t fill) {
    return RunForModule([&] {
        Palette().Allocate(nullptr, width, height, ColorFromPacked(fill), ShortOr(depth, kRefusedDepth),
                           ShortOr(channels, kRefusedChannels));
        fEnumerators.RestartAll();
        return S_OK;
    });
}

HRESULT TImageDataInterface::GetInfo(int32_t* width, int32_t* height, int32_t* depth, int32_t* channels,
                                     uint32_t* fill) {
    return RunForModule([&] {
        Put(width, Image().GetWidth());
        Put(height, Image().GetHeight());
        Put(depth, int32_t{Image().GetDepth()});
        Put(channels, int32_t{Image().GetChannelCount()});
        // The fill goes out as 8 bits a channel; what the image's fill colour holds in the low
        // bytes is lost.
        Put(fill, PackedFromColor(Palette().GetFillColor()));
        return S_OK;
    });
}

HRESULT TImageDataInterface::AllocateSimple(int32_t width, int32_t height, int32_t depth) {
    return RunForModule([&] {
        const int16_t shortDepth = ShortOr(depth, kRefusedDepth);
        // The storage chosen when the object was made is looked at here, while the full `Allocate`
        // lays out tiles whatever it is. Both branches use a black fill and one channel.
        if (fStorage == Storage::OneBlock)
            Palette().AllocateInOneBlock(nullptr, width, height, RGBColor{}, shortDepth, 1);
        else
            Palette().Allocate(nullptr, width, height, RGBColor{}, shortDepth, 1);
        fEnumerators.RestartAll();
        return S_OK;
    });
}

HRESULT TImageDataInterface::Reserved13(void*, void*, void*) {
    return kImageNotImplemented;
}

HRESULT TImageDataInterface::SetFillColor(const uint32_t* fill) {
    return RunForModule([&] {
        if (!fill) return E_INVALIDARG;
        Palette().SetFillValue(ColorFromPacked(*fill));
        return S_OK;
    });
}

HRESULT TImageDataInterface::WriteFile(const char* path, uint32_t fileType) {
    return RunForModule([&] {
        // The plug-in is looked for before the path is checked, so a type nobody writes is
        // reported as such even when the path is null.
        TPlugInRecord* record = FindWritingPlugIn(fileType);
        if (!record) return kNoWritingPlugIn;
        if (!path) return E_INVALIDARG;
        WriteImageWithFormatPlugIn(record, Palette(), path, TPlugInCallbacks{});
        return S_OK;
    });
}

HRESULT TImageDataInterface::ReadFile(const char* path, uint8_t) {
    return RunForModule([&] {
        if (!path) return E_INVALIDARG;
        // NOTE: the path would name the image here, but a palette image keeps no name.
        struct stat status;
        // Looking for the file first tells the two failures apart: a missing file fails with -43,
        // and 1102 is left for a file that exists but has no plug-in to read it.
        if (stat(path, &status) != 0) Failure(kMissingImageFile);
        TPlugInRecord* record = FindFormatPlugIn(path);
        if (!record) Failure(kNoReadingPlugIn);
        if (!record) return E_FAIL;
        ReadImageFileWithPlugIn(record, Palette(), nullptr, path, TPlugInCallbacks{});
        // The file may have brought another size and other tiles, so the enumerators are rebuilt
        // once it has been read.
        fEnumerators.RestartAll();
        return S_OK;
    });
}

HRESULT TImageDataInterface::SetColorTable(const uint32_t* entries, int32_t count) {
    return RunForModule([&] {
        // A count of 0 may come with null entries. The upper limit keeps the cast below exact:
        // 40000 would turn into -25536.
        if (count < 0 || count > INT16_MAX || (count > 0 && !entries)) return E_INVALIDARG;
        Palette().SetColorTable(entries, static_cast<int16_t>(count));
        return S_OK;
    });
}

HRESULT TImageDataInterface::GetColorTable(uint32_t* entries, int16_t* count) {
    return RunForModule([&] {
        if (!count) return E_INVALIDARG;
        const int16_t size = Palette().GetColorCount();
        // With null `entries` the call is a question about the size, and what `count` held before
        // is not read. A caller can ask first, then come back with a large enough buffer.
        if (!entries) {
            *count = size;
            return S_OK;
        }
        if (*count < 0) return E_INVALIDARG;
        HRESULT result = S_OK;
        // With 256 colours, room for 300 sets `count` to 256 and copies them all. Room for 16
        // leaves `count` at 16 and copies the first 16 entries, 64 bytes, but the result still
        // says that the buffer is too small.
        if (*count >= size)
            *count = size;
        else
            result = TYPE_E_BUFFERTOOSMALL;
        if (*count > 0)
            std::memcpy(entries, Palette().GetColorTable(), static_cast<size_t>(*count) * sizeof(uint32_t));
        return result;
    });
}

IUnknown* NewPaletteImageObject() {
    auto image = std::make_unique<TPaletteImage>();
    auto* object = NewInterfaceWrapper<TImageDataInterface>(image.get(), TImageDataInterface::Storage::Tiles);
    image.release();
    // The cast goes through `IImageData` so that this is the same pointer `QueryInterface` answers
    // for `IUnknown`.
    return static_cast<IImageData*>(object);
}

IUnknown* NewOneBlockPaletteImageObject() {
    auto image = std::make_unique<TPaletteImage>();
    // Differs from the object of `NewPaletteImageObject` only in its storage, which takes effect
    // in `AllocateSimple`.
    auto* object =
        NewInterfaceWrapper<TImageDataInterface>(image.get(), TImageDataInterface::Storage::OneBlock);
    image.release();
    return static_cast<IImageData*>(object);
}

// TTileEnumInterface ------------------------------------------------------------------------------

TTileEnumInterface::TTileEnumInterface(TTiledImage& image, TTileEnumeratorList& list, const Rect16& rectangle)
    : fImage(&image), fList(&list), fRectangle(rectangle) {
    // The iterator is made before the enumerator is listed, so if making it throws, no pointer to
    // a half-built object stays in the list.
    Restart();
    list.Add(this);
}

TTileEnumInterface::~TTileEnumInterface() {
    // The list is null once the enumerator has been detached, and the list may then no longer
    // exist.
    if (fList) fList->Remove(this);
}

HRESULT TTileEnumInterface::QueryInterface(const IID& iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_ITileEnumerator)) return E_NOINTERFACE;
    AddRef();
    *object = static_cast<ITileEnumerator*>(this);
    return S_OK;
}

ULONG TTileEnumInterface::AddRef() {
    return RunForModule([&]() -> ULONG { return static_cast<ULONG>(fCount.Up()); });
}

ULONG TTileEnumInterface::Release() {
    return RunForModule([&]() -> ULONG {
        const int32_t count = fCount.Down();
        if (count == 0) delete this;
        return static_cast<ULONG>(count);
    });
}

TTile* TTileEnumInterface::Current() const {
    // Null stands both for the end of the rectangle and for a detached enumerator, so callers need
    // no separate test before they use `fIterator`.
    return fIterator ? fIterator->Current() : nullptr;
}

HRESULT TTileEnumInterface::Next(uint32_t count, TTile** tile, uint32_t* fetched) {
    return RunForModule([&] {
        // Tiles are handed out one at a time, and any other count, 0 included, is refused without
        // moving.
        if (count != 1) return kTileCountNotSupported;
        TTile* current = Current();
        if (!current) return kNoMoreTiles;
        // The tile is handed out without a lock or a reference. A null `tile` still moves on by
        // one, and at the end neither output is written.
        Put(tile, current);
        Put(fetched, uint32_t{1});
        fIterator->Next();
        return S_OK;
    });
}

HRESULT TTileEnumInterface::Skip(uint32_t count) {
    return RunForModule([&] {
        for (uint32_t i = 0; i < count; ++i) {
            // With 3 tiles left, `Skip(3)` succeeds and leaves none, while `Skip(5)` passes the 3
            // and then answers `kNoMoreTiles`. The steps already made are not taken back.
            if (!Current()) return kNoMoreTiles;
            fIterator->Next();
        }
        return S_OK;
    });
}

HRESULT TTileEnumInterface::Reset() {
    return RunForModule([&] {
        // On a detached enumerator this does nothing and still succeeds; the next `Next` then
        // answers `kNoMoreTiles`.
        Restart();
        return S_OK;
    });
}

HRESULT TTileEnumInterface::Clone(ITileEnumerator** copy) {
    // Copies are not made: the caller's pointer must not be left as it was, since it would be
    // taken for one.
    if (copy) *copy = nullptr;
    return E_NOTIMPL;
}

void TTileEnumInterface::Restart() {
    if (!fImage) return;
    // A new iterator is made, not the old one rewound, because the image may have been laid out
    // with other tiles since. The rectangle stays the one given at the start.
    fIterator = std::make_unique<TTileRectIterator>(*fImage, Rect32::FromRect16(fRectangle));
    fIterator->First();
}

void TTileEnumInterface::Detach() {
    // Called by `DetachAll` with the list's lock held. The object itself lives on until its last
    // release, with no tiles to give.
    fImage = nullptr;
    fList = nullptr;
    fIterator.reset();
}

// TPixelAccessorInterface -------------------------------------------------------------------------

TPixelAccessorInterface::TPixelAccessorInterface(TTiledImage& image)
    : fAccessor(std::make_unique<TPixelAccessor>(image)) {}

TPixelAccessorInterface::~TPixelAccessorInterface() = default;

HRESULT TPixelAccessorInterface::QueryInterface(const IID& iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (IsEqualGUID(iid, IID_NativeObject)) {
        *object = fAccessor.get();
        // The accessor stays the property of this object and no reference is added, so the pointer
        // lasts only as long as this object does.
        return S_OK;
    }
    if (!IsEqualGUID(iid, IID_IPixelAccessor)) return E_NOINTERFACE;
    AddRef();
    *object = static_cast<IPixelAccessor*>(this);
    return S_OK;
}

ULONG TPixelAccessorInterface::AddRef() {
    return RunForModule([&]() -> ULONG { return static_cast<ULONG>(fCount.Up()); });
}

ULONG TPixelAccessorInterface::Release() {
    return RunForModule([&]() -> ULONG {
        const int32_t count = fCount.Down();
        if (count == 0) delete this;
        return static_cast<ULONG>(count);
    });
}

HRESULT TPixelAccessorInterface::SetExtraChannel(int16_t index, uint8_t value) {
    return RunForModule([&] {
        // The two orders differ: the interface takes the index first, the accessor takes the value
        // first.
        fAccessor->SetExtraChannel(value, index);
        return S_OK;
    });
}

uint8_t TPixelAccessorInterface::GetExtraChannel(int16_t index) {
    return RunForModule([&] { return fAccessor->GetExtraChannel(index); });
}

// Installation ------------------------------------------------------------------------------------

void InstallImageInterfaces() {
    // Until this has run, `CreateInstance` does not know these classes as the host's own and goes
    // on to its later sources.
    RegisterHostClass(CLSID_PaletteImage, &NewPaletteImageObject);
    RegisterHostClass(CLSID_PaletteImageInOneBlock, &NewOneBlockPaletteImageObject);
    RegisterHostClass(CLSID_TiledImage, &NewTiledImageObject);
    // Renderers reach a session's output image and G-buffers through these.
    SetOutputInterfaceMaker([](TTiledImage* image) -> IUnknown* { return NewBorrowedImageInterface(image); });
}
