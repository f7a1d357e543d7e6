// The image, tile enumerator and pixel accessor interfaces offered to extensions.
#include "extension_api/TImageInterfaces.h"

#include "extension_api/THostServices.h"
#include "foundation/AppContext.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/OSThreadingScope.h"
#include "imaging/ImageFormatPlugIns.h"
#include "imaging/PlugInCalls.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPixelAccessor.h"
#include "imaging/TPlugInRecord.h"
#include "imaging/TTile.h"
#include "imaging/TTileStore.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "interfaces/IHostServices.h"
#include "platform/com/ComHeld.h"
#include "rendering/TRenderSession.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace TImageInterfacesTestFile {

namespace {

using imaging_test::ImagingTest;

// The cast picks the IImageData face of the new object, and the holder takes over the reference
// the factory returns. Letting the holder go therefore ends the image, which the test of an
// outliving enumerator relies on.
TComHeld<IImageData> NewData() {
    return TComHeld<IImageData>(static_cast<IImageData*>(NewPaletteImageObject()));
}

/// The palette image behind a data object.
TPaletteImage* NativeOf(IImageData* data) {
    // The cast is unchecked, so `data` must really wrap a palette image. Callers use the result as
    // a plain pointer and release nothing.
    return static_cast<TPaletteImage*>(QueryNativeObject(data));
}

/// The `IImage` of a palette image's data object, with a reference.
TComHeld<IImage> ImageOf(IImageData* data) {
    return TComHeld<IImage>(QueryComInterface<IImage>(data, IID_IImage));
}

/// The count of an object, read without changing it.
ULONG CountOf(IUnknown* object) {
    // Release returns the count that is left, and the AddRef before it cancels its effect. The
    // order matters: releasing first would destroy an object that has a single reference.
    object->AddRef();
    return object->Release();
}

/// Every tile an enumerator yields, in order.
std::vector<TTile*> AllTiles(ITileEnumerator* tiles) {
    std::vector<TTile*> all;
    // One tile is asked for per call because Next refuses other counts. The walk starts where the
    // enumerator stands, so after Skip(4) over six tiles it yields two.
    TTile* tile = nullptr;
    while (tiles->Next(1, &tile, nullptr) == S_OK) all.push_back(tile);
    return all;
}

/// The pixel written at (x, y) by the tile tests.
uint32_t Pattern(int32_t x, int32_t y) {
    // The unsigned products wrap, which is well defined. Both multipliers are odd, so different x
    // within a row, and different y within a column, give different values, and a pixel shifted
    // along either one shows up. Pattern(0, 1) is 40503, for example.
    return uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u;
}

/// Writes `Pattern` into every pixel of `tile` that lies inside the image, through the tile.
void WriteTileThroughItsData(IImage* image, TTile* tile, int32_t width, int32_t height) {
    int32_t tileWidth = 0, tileHeight = 0, rowBytes = 0, bits = 0;
    image->GetTileInfo(&tileWidth, &tileHeight, &rowBytes, &bits);
    // The lock is taken before the data pointer is fetched and held until the last row is written,
    // so it covers the whole time that `data` is in use.
    ASSERT_EQ(S_OK, image->LockTile(tile));
    auto* data = static_cast<uint8_t*>(image->GetTileDataForWriting(tile));
    Rect16 rect;
    ASSERT_EQ(S_OK, image->GetTileRect(tile, &rect));
    ASSERT_NE(nullptr, data);
    // The rectangle is in image coordinates. The extra bounds stop the writing at the image's edge
    // should a tile's rectangle reach past it.
    for (int32_t y = rect.top; y < rect.bottom && y < height; ++y) {
        // Rows are stepped by the reported row size in bytes, not by the tile width. With 256
        // bytes a row, y = 70 in a tile whose top is 64 starts at byte 6 * 256 = 1536.
        auto* row = reinterpret_cast<uint32_t*>(data + int64_t(y - rect.top) * rowBytes);
        for (int32_t x = rect.left; x < rect.right && x < width; ++x) row[x - rect.left] = Pattern(x, y);
    }
    ASSERT_EQ(S_OK, image->UnlockTile(tile));
}

/// Every pixel of an image, row by row, read through a cursor of its own.
std::vector<uint32_t> PixelsOf(IImage* image, int32_t width, int32_t height) {
    // A separate cursor leaves the image's own position where the caller put it.
    TComHeld<IPixelAccessor> cursor(image->NewPixelAccessor());
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < height; ++y) {
        // Going back to column 0 is needed for each row, since the inner loop leaves the cursor
        // one column past the last one. MoveTo gets 16-bit coordinates, so the height must fit in
        // an int16_t.
        cursor->MoveTo(0, int16_t(y));
        // Pixels are appended row after row, so callers find (x, y) at index y * width + x.
        for (int32_t x = 0; x < width; ++x, cursor->NextColumn()) pixels.push_back(cursor->GetPixel32());
    }
    return pixels;
}

// Palette images and their data object -------------------------------------------------------

class ImageInterfaces : public ImagingTest {};

// The packed colour is 0x00RRGGBB, and a colour set later replaces the one given to Allocate.
TEST_F(ImageInterfaces, GetInfoReportsTheSizeDepthChannelsAndTheFillColourGiven) {
    TComHeld<IImageData> data = NewData();
    ASSERT_EQ(S_OK, data->Allocate(6, 4, 32, 1, 0x00FF8000)); // orange: red 255, green 128, blue 0
    int32_t width = 0, height = 0, depth = 0, channels = 0;
    uint32_t fill = 0;
    ASSERT_EQ(S_OK, data->GetInfo(&width, &height, &depth, &channels, &fill));
    EXPECT_EQ(6, width);
    EXPECT_EQ(4, height);
    EXPECT_EQ(32, depth);
    EXPECT_EQ(1, channels);
    EXPECT_EQ(0x00FF8000u, fill);
    EXPECT_EQ(32, data->GetDepth());
    // The colour is widened to 16 bits a component.
    const RGBColor wide = NativeOf(data.Get())->GetFillColor();
    // A byte goes into the high half of its component and the low half stays zero: 255 becomes
    // 0xFF00 rather than 0xFFFF, and 128 becomes 0x8000.
    EXPECT_EQ((RGBColor{0xFF00, 0x8000, 0}), wide);

    const uint32_t blue = 0x000000FF;
    ASSERT_EQ(S_OK, data->SetFillColor(&blue));
    // Outputs that the caller does not want may be null; the fill is still reported.
    ASSERT_EQ(S_OK, data->GetInfo(nullptr, nullptr, nullptr, nullptr, &fill));
    EXPECT_EQ(blue, fill);
    EXPECT_EQ(E_INVALIDARG, data->SetFillColor(nullptr));
}

// The count passed to GetColorTable is the room in the buffer on the way in and the number of
// entries on the way out. Without a buffer it simply reports the table's size.
TEST_F(ImageInterfaces, TheColourTableIsHandedOutByTheCountsRules) {
    TComHeld<IImageData> data = NewData();
    ASSERT_EQ(S_OK, data->AllocateSimple(4, 4, 8)); // the system table: 256 greys
    // A value that no grey of the system table has, so an entry that was not written can be told
    // from one that was.
    const uint32_t mark = 0xDEADBEEF;
    struct Case {
        const char* name;
        bool buffer;
        int16_t given;
        HRESULT result;
        int16_t count;
        int copied;
    };
    // When the room is too small, the entries that fit are still copied and the count stays as
    // given: room for 10 yields greys 0 to 9, a count of 10 and an error result.
    const Case cases[] = {
        {"no buffer", false, 3, S_OK, 256, 0},
        {"room for more", true, 300, S_OK, 256, 256},
        {"room for all", true, 256, S_OK, 256, 256},
        {"too small", true, 10, TYPE_E_BUFFERTOOSMALL, 10, 10},
        {"no room", true, 0, TYPE_E_BUFFERTOOSMALL, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The largest room claimed is 300 entries, so the buffer really has that many, with one
        // spare.
        std::vector<uint32_t> buffer(301, mark);
        int16_t count = c.given;
        EXPECT_EQ(c.result, data->GetColorTable(c.buffer ? buffer.data() : nullptr, &count));
        EXPECT_EQ(c.count, count);
        // Grey i has the same byte in all three components, so entry 10 is 0x0A0A0A.
        for (int i = 0; i < c.copied; ++i) ASSERT_EQ(uint32_t(i) * 0x010101u, buffer[i]) << i;
        // The entry just after the copied ones must still hold the mark, which catches a copy that
        // runs one too far.
        EXPECT_EQ(mark, buffer[size_t(c.copied)]);
    }

    const uint32_t three[] = {0x00FF0000, 0x0000FF00, 0x000000FF};
    ASSERT_EQ(S_OK, data->SetColorTable(three, 3));
    uint32_t back[3] = {};
    int16_t count = 3;
    ASSERT_EQ(S_OK, data->GetColorTable(back, &count));
    EXPECT_EQ(0, std::memcmp(three, back, sizeof back));
    // 32768 is one more than an int16_t holds, the type in which GetColorTable reports its count.
    for (int32_t bad : {-1, 32768}) EXPECT_EQ(E_INVALIDARG, data->SetColorTable(three, bad)) << bad;
    EXPECT_EQ(E_INVALIDARG, data->SetColorTable(nullptr, 2));
    EXPECT_EQ(E_INVALIDARG, data->GetColorTable(back, nullptr));
    // The refused calls left the three colours of the last good call in place.
    EXPECT_EQ(3, NativeOf(data.Get())->GetColorCount());
}

TEST_F(ImageInterfaces, TheDataObjectAndItsImageAnswerEachOtherAndCountTogether) {
    TComHeld<IImageData> data = NewData();
    TComHeld<IImage> image = ImageOf(data.Get());
    ASSERT_TRUE(image);
    // Both faces report 2 because they share one count: `data` holds one reference and `image` the
    // other.
    EXPECT_EQ(2u, CountOf(data.Get()));
    EXPECT_EQ(2u, CountOf(image.Get()));
    TComHeld<IImageData> back(QueryComInterface<IImageData>(image.Get(), IID_IImageData));
    EXPECT_EQ(data.Get(), back.Get());
    TComHeld<IUnknown> unknown(QueryComInterface<IUnknown>(image.Get(), IID_IUnknown));
    // Asking the image for IUnknown answers with the image's own pointer, not with that of the
    // data object.
    EXPECT_EQ(static_cast<IUnknown*>(image.Get()), unknown.Get());
    EXPECT_EQ(QueryNativeObject(data.Get()), QueryNativeObject(image.Get()));
    // Both are host-made: host operations read the image from them.
    EXPECT_EQ(QueryNativeObject(image.Get()), GetHostWrapperNative(image.Get()));
    EXPECT_EQ(QueryNativeObject(data.Get()), GetHostWrapperNative(data.Get()));
    EXPECT_EQ(kImageNotImplemented, data->Reserved13(nullptr, nullptr, nullptr));
    EXPECT_EQ(kImageNotImplemented, image->Reserved12(nullptr));
}

TEST_F(ImageInterfaces, AStandAloneImageHasNoDataObjectAndAPixelAccessorNoIUnknown) {
    TComHeld<IImage> image(static_cast<IImage*>(NewTiledImageObject()));
    // The argument order differs from Allocate: here the fill colour comes before the channel
    // count.
    ASSERT_EQ(S_OK, image->LayOutTiles(8, 8, 32, 0x11223344, 1));
    // Starting from a pointer that is not null shows that a refused query clears the caller's
    // variable.
    void* answer = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, image->QueryInterface(IID_IImageData, &answer));
    EXPECT_EQ(nullptr, answer);
    uint32_t fill = 0;
    int32_t depth = 0;
    ASSERT_EQ(S_OK, image->GetInfo(nullptr, nullptr, &depth, nullptr, &fill));
    EXPECT_EQ(32, depth);
    EXPECT_EQ(0x11223344u, fill);

    TComHeld<IPixelAccessor> cursor(image->NewPixelAccessor());
    ASSERT_TRUE(cursor);
    answer = reinterpret_cast<void*>(1);
    // An accessor refuses even IID_IUnknown, so it has to be asked for by its own interface id, as
    // the query further down does.
    EXPECT_EQ(E_NOINTERFACE, cursor->QueryInterface(IID_IUnknown, &answer));
    EXPECT_EQ(nullptr, answer);
    TComHeld<IPixelAccessor> same(QueryComInterface<IPixelAccessor>(cursor.Get(), IID_IPixelAccessor));
    EXPECT_EQ(cursor.Get(), same.Get());
    EXPECT_EQ(2u, CountOf(cursor.Get()));
    EXPECT_NE(nullptr, QueryNativeObject(cursor.Get()));
}

TEST_F(ImageInterfaces, ARenderSessionsImageIsLentToRenderersAndOutlivesTheirInterface) {
    InstallImageInterfaces();
    // The image lives on the stack, so an interface that deleted it on its last Release would
    // break this test.
    TTiledImage image;
    image.LayOutTiles(nullptr, 8, 8, 0, 32, 1);
    IUnknown* lent = MakeOutputInterface(&image);
    ASSERT_NE(nullptr, lent);
    // The query takes a reference of its own, so the lent one can be released straight afterwards
    // while `face` stays valid.
    TComHeld<IImage> face(QueryComInterface<IImage>(lent, IID_IImage));
    lent->Release();
    ASSERT_TRUE(face);
    face->MoveTo(3, 4);
    face->SetPixel32(0x00ABCDEF);
    face.Reset(); // the last reference: the image stays, as its session owns it
    EXPECT_EQ(8, image.GetWidth());
    // A second interface over the same image finds the pixel written through the first, so the
    // pixels belong to the image and not to the wrapper.
    TComHeld<IImage> again(NewBorrowedImageInterface(&image));
    again->MoveTo(3, 4);
    // The mask drops the top byte and compares just the three colour components.
    EXPECT_EQ(0x00ABCDEFu, again->GetPixel32() & 0xFFFFFF);
}

TEST_F(ImageInterfaces, CursorsWriteAndReadPixelsWhereverTheyMove) {
    TComHeld<IImageData> data = NewData();
    ASSERT_EQ(S_OK, data->Allocate(5, 3, 32, 1, 0x00102030));
    TComHeld<IImage> image = ImageOf(data.Get());
    TComHeld<IPixelAccessor> cursor(image->NewPixelAccessor());
    // The image's own cursor and a cursor of its own see one image.
    ASSERT_EQ(S_OK, data->MoveTo(4, 2));
    ASSERT_EQ(S_OK, data->SetPixel32(0x00ABCDEF));
    ASSERT_EQ(S_OK, cursor->MoveTo(3, 2));
    ASSERT_EQ(S_OK, cursor->NextColumn());
    EXPECT_EQ(0x00ABCDEFu, cursor->GetPixel32());
    ASSERT_EQ(S_OK, cursor->PreviousRow());
    EXPECT_EQ(0x00102030u, cursor->GetPixel32()); // the fill
    const uint32_t pixel = 0x00445566;
    ASSERT_EQ(S_OK, cursor->SetPixel(&pixel));
    // This goes to (4, 1) by another path, four steps from column 0, and must find the pixel that
    // the separate cursor set there.
    ASSERT_EQ(S_OK, image->MoveTo(0, 1));
    for (int i = 0; i < 4; ++i) ASSERT_EQ(S_OK, image->NextColumn());
    uint32_t read = 0;
    ASSERT_EQ(S_OK, image->GetPixel(&read));
    EXPECT_EQ(pixel, read);
    // One row down is (4, 2) again, so a row step keeps the column.
    ASSERT_EQ(S_OK, image->NextRow());
    EXPECT_EQ(0x00ABCDEFu, image->GetPixel32());
    // Outside the image a cursor writes nothing and reads the fill.
    ASSERT_EQ(S_OK, cursor->MoveTo(9, 9));
    ASSERT_EQ(S_OK, cursor->SetPixel32(0x00FFFFFF));
    EXPECT_EQ(0x00102030u, cursor->GetPixel32());
    EXPECT_EQ(0, cursor->GetExtraChannel(0)); // one channel: no extra ones
    EXPECT_EQ(E_INVALIDARG, cursor->SetPixel(nullptr));
}

// Tiles -------------------------------------------------------------------------------------------

TEST_F(ImageInterfaces, AnEnumeratorYieldsTheTilesMeetingItsRectangleOneAtATime) {
    TComHeld<IImageData> data = NewData();
    ASSERT_EQ(S_OK, data->Allocate(20, 10, 32, 1, 0));
    // A Rect16 lists top, left, bottom, right, so an image 20 wide and 10 high is {0, 0, 10, 20}.
    const Rect16 all{0, 0, 10, 20};
    TComHeld<ITileEnumerator> tiles(data->NewTileEnumerator(&all));
    ASSERT_TRUE(tiles);

    // Both outputs start with odd values, so a refused call that touched them would be noticed.
    TTile* tile = reinterpret_cast<TTile*>(1);
    uint32_t fetched = 7;
    EXPECT_EQ(kTileCountNotSupported, tiles->Next(2, &tile, &fetched));
    EXPECT_EQ(reinterpret_cast<TTile*>(1), tile); // nothing fetched
    EXPECT_EQ(7u, fetched);
    EXPECT_EQ(kTileCountNotSupported, tiles->Next(0, &tile, &fetched));

    ASSERT_EQ(S_OK, tiles->Next(1, &tile, &fetched)); // allocated without a store: one tile
    EXPECT_EQ(1u, fetched);
    Rect16 rect;
    ASSERT_EQ(S_OK, data->GetTileRect(tile, &rect));
    EXPECT_EQ(all, rect);
    EXPECT_EQ(kNoMoreTiles, tiles->Next(1, &tile, &fetched));
    EXPECT_EQ(kNoMoreTiles, tiles->Skip(1));
    ASSERT_EQ(S_OK, tiles->Reset());
    // Skipping the single tile succeeds and leaves the enumerator at its end. The Next that
    // follows shows that null outputs are accepted there.
    EXPECT_EQ(S_OK, tiles->Skip(1));
    EXPECT_EQ(kNoMoreTiles, tiles->Next(1, nullptr, nullptr));

    // The variable starts at a real object, so the null it holds after the refused Clone must have
    // been written by the call.
    ITileEnumerator* copy = tiles.Get();
    EXPECT_EQ(E_NOTIMPL, tiles->Clone(&copy));
    EXPECT_EQ(nullptr, copy); // not left pointing at anything
    EXPECT_EQ(E_NOTIMPL, tiles->Clone(nullptr));
    EXPECT_EQ(nullptr, data->NewTileEnumerator(nullptr));
}

TEST_F(ImageInterfaces, TilesOfAStoreImageAreEnumeratedRowByRowWithinTheRectangle) {
    TString255 folder;
    // The store is handed to the image as a plain pointer and deleted by the test itself, which
    // must happen after the image is gone. The inner block ends the interface, and the image with
    // it, in time.
    auto* store = new TTileStore(nullptr, folder, 4, 64, 16 * 1024);
    auto* native = new TPaletteImage;
    native->Allocate(store, 300, 200, RGBColor{}, 32, 1); // 64 x 64 tiles: 5 x 4
    {
        TComHeld<IImage> image(NewImageInterface(native));
        int32_t tileWidth = 0, tileHeight = 0, rowBytes = 0, bits = 0;
        ASSERT_EQ(S_OK, image->GetTileInfo(&tileWidth, &tileHeight, &rowBytes, &bits));
        EXPECT_EQ(64, tileWidth);
        EXPECT_EQ(64, tileHeight);
        // 64 pixels of 4 bytes make 256 bytes a row, and 64 such rows fill the 16 * 1024 bytes
        // given to the store.
        EXPECT_EQ(256, rowBytes);
        EXPECT_EQ(32, bits);
        // The bottom and right edges are exclusive. Rows 70 to 129 fall in tile rows 70 / 64 = 1
        // to 129 / 64 = 2, and columns 100 to 199 in tile columns 1 to 3.
        const Rect16 band{70, 100, 130, 200}; // tile rows 1 and 2, tile columns 1 to 3
        TComHeld<ITileEnumerator> tiles(image->NewTileEnumerator(&band));
        std::vector<Rect16> rects;
        for (TTile* tile : AllTiles(tiles.Get())) {
            Rect16 rect;
            ASSERT_EQ(S_OK, image->GetTileRect(tile, &rect));
            rects.push_back(rect);
        }
        // The order is across a tile row first, then down. The rectangles are those of whole
        // tiles, not cut to the band.
        const std::vector<Rect16> expected = {{64, 64, 128, 128},   {64, 128, 128, 192},
                                              {64, 192, 128, 256},  {128, 64, 192, 128},
                                              {128, 128, 192, 192}, {128, 192, 192, 256}};
        EXPECT_EQ(expected, rects);
        ASSERT_EQ(S_OK, tiles->Reset());
        // Six tiles meet the band, so skipping four leaves two, and skipping seven from the start
        // runs out.
        ASSERT_EQ(S_OK, tiles->Skip(4));
        EXPECT_EQ(2u, AllTiles(tiles.Get()).size());
        EXPECT_EQ(S_OK, tiles->Reset());
        EXPECT_EQ(kNoMoreTiles, tiles->Skip(7));
    }
    delete store; // the image went with its interface
}

TEST_F(ImageInterfaces, ATilePointerThatIsNotATileOfTheImageIsRefused) {
    TComHeld<IImageData> data = NewData();
    TComHeld<IImageData> other = NewData();
    ASSERT_EQ(S_OK, data->Allocate(8, 8, 32, 1, 0));
    ASSERT_EQ(S_OK, other->Allocate(8, 8, 32, 1, 0));
    const Rect16 all{0, 0, 8, 8};
    // The tile comes from `other`, an image of the same size and depth, so nothing but its owner
    // sets it apart from a tile of `data`.
    TComHeld<ITileEnumerator> tiles(other->NewTileEnumerator(&all));
    TTile* foreign = nullptr;
    ASSERT_EQ(S_OK, tiles->Next(1, &foreign, nullptr));
    // A plain integer posing as a tile. It must still be 0 at the end, so a refused call may not
    // write through the pointer.
    int32_t local = 0;
    TComHeld<IImage> image = ImageOf(data.Get());
    for (TTile* tile : {foreign, static_cast<TTile*>(nullptr), reinterpret_cast<TTile*>(&local)}) {
        SCOPED_TRACE(tile == foreign ? "another image's tile" : tile ? "no tile at all" : "null");
        // Unusual values in the rectangle show that a refused GetTileRect leaves it alone.
        Rect16 rect{1, 2, 3, 4};
        EXPECT_EQ(E_INVALIDARG, data->LockTile(tile));
        EXPECT_EQ(E_INVALIDARG, data->UnlockTile(tile));
        EXPECT_EQ(nullptr, data->GetTileDataForWriting(tile));
        EXPECT_EQ(E_INVALIDARG, data->GetTileRect(tile, &rect));
        EXPECT_EQ(E_INVALIDARG, image->LockTile(tile));
        EXPECT_EQ(nullptr, image->GetTileDataForWriting(tile));
        EXPECT_EQ((Rect16{1, 2, 3, 4}), rect);
    }
    // The refused LockTile calls must not have raised the lock count of the other image's tile
    // either.
    EXPECT_EQ(0, foreign->GetLockCount());
    EXPECT_EQ(0, local);
}

TEST_F(ImageInterfaces, TileLocksAreCountedAndAnUnlockedTileCannotBeUnlocked) {
    TComHeld<IImageData> data = NewData();
    ASSERT_EQ(S_OK, data->Allocate(8, 8, 32, 1, 0));
    const Rect16 all{0, 0, 8, 8};
    TComHeld<ITileEnumerator> tiles(data->NewTileEnumerator(&all));
    TTile* tile = nullptr;
    ASSERT_EQ(S_OK, tiles->Next(1, &tile, nullptr));
    // Unlocking below zero raises failure -1 instead of returning a result, unlike a bad tile
    // pointer, which is answered with E_INVALIDARG.
    EXPECT_FAILURE(data->UnlockTile(tile), -1);
    ASSERT_EQ(S_OK, data->LockTile(tile));
    ASSERT_EQ(S_OK, data->LockTile(tile));
    // Locks nest: two calls give a count of 2, and the locked flag is gone once two unlocks have
    // matched them.
    EXPECT_EQ(2, tile->GetLockCount());
    ASSERT_EQ(S_OK, data->UnlockTile(tile));
    ASSERT_EQ(S_OK, data->UnlockTile(tile));
    EXPECT_FALSE(tile->Has(TTile::kLocked));
}

TEST_F(ImageInterfaces, AnEnumeratorThatOutlivesItsImageEnumeratesNothing) {
    TComHeld<IImageData> data = NewData();
    ASSERT_EQ(S_OK, data->Allocate(8, 8, 32, 1, 0));
    const Rect16 all{0, 0, 8, 8};
    // An enumerator does not keep its image alive, so it must notice when the image goes. After
    // that Next and Skip report the end, while Reset still succeeds.
    TComHeld<ITileEnumerator> tiles(data->NewTileEnumerator(&all));
    data.Reset(); // the last reference: the image goes
    TTile* tile = nullptr;
    EXPECT_EQ(kNoMoreTiles, tiles->Next(1, &tile, nullptr));
    EXPECT_EQ(nullptr, tile);
    EXPECT_EQ(S_OK, tiles->Reset());
    EXPECT_EQ(kNoMoreTiles, tiles->Skip(1));
}

TEST_F(ImageInterfaces, AnImageLaidOutAgainRestartsItsEnumeratorsOverItsNewTiles) {
    TComHeld<IImageData> data = NewData();
    ASSERT_EQ(S_OK, data->Allocate(8, 8, 32, 1, 0));
    const Rect16 all{0, 0, 8, 8};
    TComHeld<ITileEnumerator> tiles(data->NewTileEnumerator(&all));
    // This moves past the image's one tile. Without a restart by the new layout, the Next below
    // would report the end instead of a tile.
    ASSERT_EQ(S_OK, tiles->Skip(1));
    ASSERT_EQ(S_OK, data->AllocateSimple(8, 8, 8));
    TTile* tile = nullptr;
    ASSERT_EQ(S_OK, tiles->Next(1, &tile, nullptr));
    EXPECT_EQ(S_OK, data->LockTile(tile)); // one of the new tiles
    EXPECT_EQ(S_OK, data->UnlockTile(tile));
}

TEST(TInterlockedCount, ACountThatWouldFallBelowZeroRaisesMinusOne) {
    TInterlockedCount count;
    // Up and Down return the count after the change.
    EXPECT_EQ(2, count.Up());
    EXPECT_EQ(1, count.Down());
    EXPECT_EQ(0, count.Down());
    EXPECT_FAILURE(count.Down(), -1);
    EXPECT_EQ(1, count.Up()); // it stayed at 0
}

// Threads -----------------------------------------------------------------------------------------

/// A 1024 x 768 image of 32 bits in a store of 16 KB pages (64 x 64 tiles) with a buffer for
/// each of its 192 tiles, handed to an `IImage`.
struct StoreImage {
    // At 64 x 64 a tile this gives 16 tile columns and 12 tile rows, which is where 192 comes
    // from.
    static constexpr int32_t kWidth = 1024, kHeight = 768;
    // Members are initialised in the order they are declared, so `folder` has to stand before
    // `store`, whose initialiser uses it.
    TString255 folder;
    TTileStore* store = new TTileStore(nullptr, folder, 192, 192, 16 * 1024);
    TComHeld<IImage> image;
    StoreImage() {
        auto* native = new TPaletteImage;
        native->Allocate(store, kWidth, kHeight, RGBColor{}, 32, 1);
        // From here on the interface owns the native image, so nothing else in this struct deletes
        // it.
        image.Reset(NewImageInterface(native));
    }
    ~StoreImage() {
        // The image must be let go before its store is deleted. Left to the member's own
        // destructor, that would happen after this body, with the store already gone.
        image.Reset();
        delete store;
    }
};

TEST_F(ImageInterfaces, EightThreadsWritingDisjointTilesGiveTheSingleThreadImage) {
    // Declared first, so it is destroyed last, after both images and after the threads have been
    // joined.
    OSThreadingScope threading;
    StoreImage alone, shared;
    constexpr int32_t kRows = StoreImage::kHeight / 64;
    // One thread, every tile row in turn.
    for (int32_t row = 0; row < kRows; ++row) {
        const Rect16 band{int16_t(row * 64), 0, int16_t(row * 64 + 64), StoreImage::kWidth};
        TComHeld<ITileEnumerator> tiles(alone.image->NewTileEnumerator(&band));
        for (TTile* tile : AllTiles(tiles.Get()))
            WriteTileThroughItsData(alone.image.Get(), tile, StoreImage::kWidth, StoreImage::kHeight);
    }
    // Eight threads, each with its own enumerators over every eighth tile row.
    std::vector<std::thread> threads;
    // `t` is captured by value because the loop changes it while threads run. The stride of 8 over
    // 12 tile rows gives threads 0 to 3 two rows each (thread 0 gets rows 0 and 8) and threads 4
    // to 7 one, so no tile has two writers.
    for (int32_t t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int32_t row = t; row < kRows; row += 8) {
                const Rect16 band{int16_t(row * 64), 0, int16_t(row * 64 + 64), StoreImage::kWidth};
                TComHeld<ITileEnumerator> tiles(shared.image->NewTileEnumerator(&band));
                for (TTile* tile : AllTiles(tiles.Get()))
                    WriteTileThroughItsData(shared.image.Get(), tile, StoreImage::kWidth,
                                            StoreImage::kHeight);
            }
        });
    // The threads use `shared` by reference, so they must have finished before it is read or
    // destroyed.
    for (std::thread& thread : threads) thread.join();

    const std::vector<uint32_t> expected =
        PixelsOf(alone.image.Get(), StoreImage::kWidth, StoreImage::kHeight);
    // The reference image is itself checked at one pixel; otherwise two images that were wrong in
    // the same way would pass.
    EXPECT_EQ(Pattern(1000, 700), expected[700 * StoreImage::kWidth + 1000]);
    // Comparing inside EXPECT_TRUE keeps a failure from printing vectors of 786432 pixels.
    EXPECT_TRUE(expected == PixelsOf(shared.image.Get(), StoreImage::kWidth, StoreImage::kHeight));
}

TEST_F(ImageInterfaces, EightThreadsWithAPixelAccessorEachWriteTheRowsOfTheirTiles) {
    OSThreadingScope threading;
    StoreImage shared;
    std::vector<std::thread> threads;
    for (int32_t t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            // A cursor carries a position, so each thread makes its own rather than sharing the
            // image's.
            TComHeld<IPixelAccessor> cursor(shared.image->NewPixelAccessor());
            // Every eighth row of tiles: no two threads load or write one tile.
            for (int32_t y = 0; y < StoreImage::kHeight; ++y) {
                // For y = 600 the tile row is 600 / 64 = 9, and 9 % 8 = 1, so thread 1 writes it.
                if ((y / 64) % 8 != t) continue;
                cursor->MoveTo(0, int16_t(y));
                for (int32_t x = 0; x < StoreImage::kWidth; ++x, cursor->NextColumn())
                    cursor->SetPixel32(Pattern(x, y));
            }
        });
    for (std::thread& thread : threads) thread.join();
    const std::vector<uint32_t> pixels =
        PixelsOf(shared.image.Get(), StoreImage::kWidth, StoreImage::kHeight);
    // ASSERT stops at the first wrong pixel and prints its position, instead of reporting a great
    // many.
    for (int32_t y = 0; y < StoreImage::kHeight; ++y)
        for (int32_t x = 0; x < StoreImage::kWidth; ++x)
            ASSERT_EQ(Pattern(x, y), pixels[size_t(y) * StoreImage::kWidth + x]) << x << ", " << y;
}

// Files -------------------------------------------------------------------------------------------

/// The program's resources (for its file-type table) and its format plug-ins as the
/// application's list.
class ImageFiles : public ImagingTest {
protected:
    void SetUp() override {
        ImagingTest::SetUp();
        InitAppContext(new KAppContext);
        fResources = OpenResourceFile(TESSERA_DTA_PATH);
        ASSERT_NE(nullptr, fResources);
        // The resource file is made current before the plug-in folder is scanned, and stays so
        // until TearDown.
        fScope.Switch(fResources);
        ScanPlugInFolder(fPlugIns, TESSERA_PLUGIN_FOLDER, kPlugInCreator, kFormatKind);
        // The list is passed by address, so `fPlugIns` must stay valid until TearDown sets the
        // pointer back to null.
        SetImageFormatPlugIns(&fPlugIns);
    }
    void TearDown() override {
        // Steps are undone in reverse: the application lets go of the list before it is freed, and
        // the resource scope is restored before its file is closed.
        SetImageFormatPlugIns(nullptr);
        FreePlugInList(fPlugIns);
        fScope.Restore();
        CloseResourceFile(fResources);
        FreeAppContext();
        ImagingTest::TearDown();
    }

    TPointerList fPlugIns;
    KResourceFile* fResources = nullptr;
    KResourceFileScope fScope;
};

constexpr uint32_t kPngType = 0x504E4700; // 'PNG' and a zero byte

TEST_F(ImageFiles, A32BitImageWrittenAsPngReadsBackWithTheSamePixels) {
    TComHeld<IImageData> written = NewData();
    ASSERT_EQ(S_OK, written->Allocate(7, 5, 32, 1, 0));
    for (int16_t y = 0; y < 5; ++y) {
        ASSERT_EQ(S_OK, written->MoveTo(0, y));
        // The top byte is masked off on writing and again on the pixels read back, so the
        // comparison covers the colour alone.
        for (int32_t x = 0; x < 7; ++x, written->NextColumn())
            written->SetPixel32(Pattern(x, y) & 0x00FFFFFF);
    }
    const std::string path = fFolderPath + "written.png";
    ASSERT_EQ(S_OK, written->WriteFile(path.c_str(), kPngType));

    TComHeld<IImageData> read = NewData();
    ASSERT_EQ(S_OK, read->ReadFile(path.c_str(), 1));
    int32_t width = 0, height = 0;
    ASSERT_EQ(S_OK, read->GetInfo(&width, &height, nullptr, nullptr, nullptr));
    ASSERT_EQ(7, width);
    ASSERT_EQ(5, height);
    // The temporary holder returned by ImageOf lives until the end of the full statement, so the
    // pointer from Get is valid throughout PixelsOf.
    const std::vector<uint32_t> a = PixelsOf(ImageOf(written.Get()).Get(), 7, 5);
    std::vector<uint32_t> b = PixelsOf(ImageOf(read.Get()).Get(), 7, 5);
    for (uint32_t& pixel : b) pixel &= 0x00FFFFFF; // the colour, not the spare byte
    EXPECT_EQ(a, b);
}

TEST_F(ImageFiles, ATypeNoFormatPlugInWritesAnswersOneAndWritesNothing) {
    TComHeld<IImageData> data = NewData();
    ASSERT_EQ(S_OK, data->Allocate(2, 2, 32, 1, 0));
    const std::string path = fFolderPath + "none.xyz";
    EXPECT_EQ(kNoWritingPlugIn, data->WriteFile(path.c_str(), 0x58595A00)); // 'XYZ'
    EXPECT_EQ(kNoWritingPlugIn, data->WriteFile(path.c_str(), 0));
    // The refusal must come before a file is created: not even an empty one may be left in the
    // folder.
    EXPECT_EQ(0, CountScratchFiles());
}

TEST_F(ImageFiles, ReadingAMissingFileFailsMinus43AndAnUnknownKind1102) {
    TComHeld<IImageData> data = NewData();
    EXPECT_FAILURE(data->ReadFile((fFolderPath + "missing.png").c_str(), 0), -43);
    const std::string unknown = fFolderPath + "picture.xyz";
    // An empty file is created so that the next failure is about the unknown kind and not about a
    // missing file.
    if (FILE* file = std::fopen(unknown.c_str(), "wb")) std::fclose(file);
    EXPECT_FAILURE(data->ReadFile(unknown.c_str(), 0), 1102);
    EXPECT_EQ(E_INVALIDARG, data->ReadFile(nullptr, 0));
}

TEST_F(ImageFiles, CreateInstanceMakesTheThreeImageClasses) {
    // Installing comes first, as CreateInstance is then asked for these classes by their ids.
    InstallImageInterfaces();
    THostServices services;
    struct Case {
        const CLSID* classId;
        const IID* iid;
    };
    const Case cases[] = {{&CLSID_PaletteImage, &IID_IImageData},
                          {&CLSID_PaletteImageInOneBlock, &IID_IImageData},
                          {&CLSID_TiledImage, &IID_IImage}};
    for (const Case& c : cases) {
        void* object = nullptr;
        ASSERT_EQ(S_OK, services.CreateInstance(*c.classId, nullptr, 1, *c.iid, &object));
        // Release returning 0 proves that CreateInstance kept no reference for itself. The cast
        // from void* works because a COM interface begins with the IUnknown methods.
        EXPECT_EQ(0u, static_cast<IUnknown*>(object)->Release()); // the caller held the only one
    }
    for (const Case& c : cases) RegisterHostClass(*c.classId, nullptr);
}

TEST_F(ImageInterfaces, TheOneBlockImageLaysItsPixelsOutInOneBlock) {
    // Both objects go through the same AllocateSimple call, so the difference in layout comes from
    // which factory made them.
    TComHeld<IImageData> tiles(static_cast<IImageData*>(NewPaletteImageObject()));
    TComHeld<IImageData> block(static_cast<IImageData*>(NewOneBlockPaletteImageObject()));
    for (IImageData* data : {tiles.Get(), block.Get()}) ASSERT_EQ(S_OK, data->AllocateSimple(16, 16, 32));
    EXPECT_FALSE(NativeOf(tiles.Get())->IsSingleBlock());
    EXPECT_TRUE(NativeOf(block.Get())->IsSingleBlock());
    // Starting at 1 shows that the 0 checked below was written by GetInfo.
    uint32_t fill = 1;
    ASSERT_EQ(S_OK, block->GetInfo(nullptr, nullptr, nullptr, nullptr, &fill));
    EXPECT_EQ(0u, fill); // black
}

} // namespace

}  // namespace TImageInterfacesTestFile
