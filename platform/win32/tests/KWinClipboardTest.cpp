// The system clipboard: metafile pictures from the 16-byte header of 32-bit Windows, registered
// types, plain text, and the clipboard held open between GetData and ReleaseData.
#include "platform/win32/KWinClipboard.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "platform/win32/tests/WinTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace KWinClipboardTestFile {

namespace {

class KWinClipboardTest : public ::testing::Test {
protected:
    KWinClipboardTest() { wintest::ResetPlatform(); }
    ~KWinClipboardTest() override {
        // Clears the system clipboard, which outlives the test, before the platform state is
        // reset.
        KWinClipboard().Clear(); // nothing the tests put stays behind
        wintest::ResetPlatform();
    }
};

void PutLittleLong(std::vector<uint8_t>& bytes, uint32_t value) {
    // Lowest byte first: 2540, or 0x09EC, becomes EC 09 00 00.
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
}

TEST_F(KWinClipboardTest, AMetafilePictureCarriesTheHeaderAndTheMetafileBits) {
    KWinClipboard clipboard;
    std::vector<uint8_t> data;
    PutLittleLong(data, 8);                 // MM_ANISOTROPIC
    PutLittleLong(data, 2540);              // x extent
    // The negative extent is stored as its two's complement bits and must come back as -1270.
    PutLittleLong(data, uint32_t(-1270));   // y extent
    PutLittleLong(data, 0xDEADBEEF);        // the 32-bit handle field, replaced
    // Thirteen bytes behind the 16 of the header, so PutData gets 29. The odd length would show
    // any rounding.
    const std::vector<uint8_t> bits = {1, 0, 9, 0, 0, 3, 42, 0, 0, 0, 7, 7, 7};
    data.insert(data.end(), bits.begin(), bits.end());
    clipboard.PutData('WMF ', data.data(), int32_t(data.size()));
    EXPECT_TRUE(clipboard.HasType('WMF '));

    void* address = nullptr;
    int32_t size = 0;
    clipboard.GetData('WMF ', address, size);
    ASSERT_NE(nullptr, address);
    // In a 64-bit program METAFILEPICT takes three 4-byte numbers, 4 bytes of padding and an
    // 8-byte handle, 24 in all. The 16-byte header therefore cannot simply be copied over it.
    EXPECT_EQ(24, size);
    const auto* picture = static_cast<const METAFILEPICT*>(address);
    EXPECT_EQ(8, picture->mm);
    EXPECT_EQ(2540, picture->xExt);
    EXPECT_EQ(-1270, picture->yExt);
    // Without a buffer the call answers the number of bytes needed.
    ASSERT_EQ(bits.size(), GetMetaFileBitsEx(picture->hMF, 0, nullptr));
    std::vector<uint8_t> back(bits.size());
    GetMetaFileBitsEx(picture->hMF, UINT(back.size()), back.data());
    EXPECT_EQ(bits, back);
    // The picture lies in clipboard data, so it is read completely before the release.
    clipboard.ReleaseData();
}

TEST_F(KWinClipboardTest, MetafileDataShorterThanItsHeaderIsRefused) {
    KWinClipboard clipboard;
    // Empties the clipboard first, so that the missing type below is due to the refusal alone.
    clipboard.Clear();
    // One byte short of the header, the largest size that must be refused.
    const uint8_t data[15] = {};
    EXPECT_FAILURE(clipboard.PutData('WMF ', data, 15), -1);
    EXPECT_FALSE(clipboard.HasType('WMF '));
    // The clipboard was left closed.
    ASSERT_TRUE(OpenClipboard(nullptr));
    CloseClipboard();
}

TEST_F(KWinClipboardTest, ARegisteredTypeAndPlainTextRoundTripTheirBytes) {
    KWinClipboard clipboard;
    clipboard.RegisterType('TSCN', "Tessera Scene");
    // Registering the same name again yields the same number, which lets the test learn the format
    // independently.
    EXPECT_EQ(RegisterClipboardFormat("Tessera Scene"), clipboard.FormatOf('TSCN'));
    EXPECT_EQ(CF_TEXT, clipboard.FormatOf('TEXT'));
    EXPECT_EQ(UINT(CF_METAFILEPICT), clipboard.FormatOf('WMF '));
    struct Case {
        OSType type;
        std::vector<uint8_t> bytes;
    };
    // The zeros inside the first entry would cut it short if it were handled as a string. The text
    // brings its own terminator.
    const Case kCases[] = {{'TSCN', {0, 1, 2, 250, 251, 252, 0}}, {'TEXT', {'a', 'b', 'c', 0}}};
    for (const Case& c : kCases) {
        clipboard.Clear();
        clipboard.PutData(c.type, c.bytes.data(), int32_t(c.bytes.size()));
        EXPECT_TRUE(clipboard.HasType(c.type));
        void* address = nullptr;
        int32_t size = 0;
        clipboard.GetData(c.type, address, size);
        ASSERT_NE(nullptr, address);
        // The size may be larger than what was put, because a global memory block can be rounded
        // up. Only the bytes that were put are compared.
        ASSERT_GE(size, int32_t(c.bytes.size()));
        EXPECT_EQ(0, std::memcmp(address, c.bytes.data(), c.bytes.size()));
        clipboard.ReleaseData();
    }
    clipboard.Clear();
    EXPECT_FALSE(clipboard.HasType('TSCN'));
}

TEST_F(KWinClipboardTest, GetDataHoldsTheClipboardOpenUntilReleaseData) {
    KWinClipboard clipboard;
    const char text[] = "held";
    clipboard.PutData('TEXT', text, int32_t(sizeof text));
    void* address = nullptr;
    int32_t size = 0;
    clipboard.GetData('TEXT', address, size);
    ASSERT_NE(nullptr, address);
    EXPECT_TRUE(clipboard.IsHoldingData());
    // Another window cannot open it meanwhile.
    HWND other = CreateWindowEx(0, "STATIC", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(OpenClipboard(other));
    clipboard.ReleaseData();
    EXPECT_FALSE(clipboard.IsHoldingData());
    EXPECT_TRUE(OpenClipboard(other));
    // Closed while its window still exists, and so that the fixture can clear the clipboard
    // afterwards.
    CloseClipboard();
    DestroyWindow(other);
}

TEST_F(KWinClipboardTest, MissingDataAnswersNothingAndTheNativeTypeIsTheMetafile) {
    KWinClipboard clipboard;
    clipboard.Clear();
    // Both results start with values that are not empty, so GetData must set them to null and 0
    // itself.
    void* address = reinterpret_cast<void*>(1);
    int32_t size = 5;
    clipboard.GetData('TEXT', address, size);
    EXPECT_EQ(nullptr, address);
    EXPECT_EQ(0, size);
    // Releasing is allowed even when GetData found nothing, so callers can pair the two without a
    // check.
    clipboard.ReleaseData();
    OSType type = 0;
    clipboard.GetNativeType(type);
    EXPECT_EQ(OSType('WMF '), type);
    EXPECT_TRUE(clipboard.CanExport());
}

} // namespace

}  // namespace KWinClipboardTestFile
