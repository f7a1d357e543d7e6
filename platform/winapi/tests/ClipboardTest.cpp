// Tests of the clipboard: opening, global blocks, delayed rendering, registered formats and
// metafile pictures.
#include "platform/winapi/tests/support/WindowRecorder.h"

#include <cstring>
#include <string>

namespace ClipboardTestFile {

namespace {

using namespace windowtest;

// Makes a movable block with the text and its closing zero. The caller owns it until
// SetClipboardData succeeds; from then on it belongs to the clipboard and must not be freed here.
HGLOBAL TextBlock(const char* text) {
    size_t size = std::strlen(text) + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
    std::memcpy(GlobalLock(block), text, size);
    GlobalUnlock(block);
    return block;
}

std::string BlockText(HANDLE block) {
    if (!block) return "<none>";
    auto* p = static_cast<const char*>(GlobalLock(block));
    // The length is bounded by the block's size, so a block without a closing zero is not read
    // past its end. The block is unlocked but not freed, as it still belongs to the clipboard.
    std::string text(p, strnlen(p, GlobalSize(block)));
    GlobalUnlock(block);
    return text;
}

// Two windows; the clipboard starts closed, empty and without owner.
class ClipboardTest : public WindowTest {
protected:
    // An earlier holder would make OpenClipboard fail, hence the close in front. Emptying it while
    // opened for no window leaves it without an owner. The log is cleared last, so the messages of
    // making the two windows do not count.
    void SetUp() override {
        WindowTest::SetUp();
        CloseClipboard();
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        CloseClipboard();
        fOwner = Popup(0, 0, 50, 50);
        fOther = Popup(60, 0, 50, 50);
        Log().clear();
    }
    // Several tests end with the clipboard still open. It is closed first so that the open for
    // emptying can succeed.
    void TearDown() override {
        CloseClipboard();
        // What is left on the clipboard is freed.
        OpenClipboard(nullptr);
        EmptyClipboard();
        CloseClipboard();
        WindowTest::TearDown();
    }
    // Announces the formats for delayed rendering, as `fOwner`.
    void Announce(std::initializer_list<UINT> formats) {
        // EmptyClipboard is what makes `fOwner` the owner, so it has to come before the formats
        // are set. A failing ASSERT leaves just this helper; the calling test goes on.
        ASSERT_TRUE(OpenClipboard(fOwner));
        ASSERT_TRUE(EmptyClipboard());
        // A null handle promises the format: it counts as available, and the owner is asked for
        // the data when somebody wants it.
        for (UINT f : formats) SetClipboardData(f, nullptr);
        ASSERT_TRUE(CloseClipboard());
    }
    size_t Count(HWND w, UINT message) {
        size_t n = 0;
        // Adds 1 for a record when both the window and the message match.
        for (const Record& r : Log()) n += r.window == w && r.message == message;
        return n;
    }
    HWND fOwner = nullptr, fOther = nullptr;
};

TEST_F(ClipboardTest, DelayedFormatIsRenderedByItsOwnerWhenAskedFor) {
    Announce({CF_TEXT});
    EXPECT_EQ(fOwner, GetClipboardOwner());
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    WPARAM asked = 0;
    Answer() = [&](HWND w, UINT m, WPARAM wp, LPARAM, LRESULT& r) {
        if (w != fOwner || m != WM_RENDERFORMAT) return false;
        asked = wp;
        // Put without opening the clipboard: the window that asked holds it open while the owner
        // renders.
        SetClipboardData(UINT(wp), TextBlock("rendered"));
        r = 0;
        return true;
    };
    ASSERT_TRUE(OpenClipboard(fOther));
    EXPECT_EQ("rendered", BlockText(GetClipboardData(CF_TEXT)));
    EXPECT_EQ(WPARAM(CF_TEXT), asked);
    // Rendered once: asking again takes the stored data.
    EXPECT_EQ("rendered", BlockText(GetClipboardData(CF_TEXT)));
    // The second GetClipboardData must not send the message again.
    EXPECT_EQ(1u, Count(fOwner, WM_RENDERFORMAT));
    EXPECT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, DestroyedOwnerRendersWhatIsStillDelayed) {
    Announce({CF_TEXT});
    Answer() = [&](HWND w, UINT m, WPARAM, LPARAM, LRESULT& r) {
        if (w != fOwner || m != WM_RENDERALLFORMATS) return false;
        // Here nobody holds the clipboard, so unlike in WM_RENDERFORMAT the owner has to open and
        // close it itself.
        EXPECT_TRUE(OpenClipboard(w));
        SetClipboardData(CF_TEXT, TextBlock("at the end"));
        EXPECT_TRUE(CloseClipboard());
        r = 0;
        return true;
    };
    DestroyWindow(fOwner);
    std::vector<UINT> seen = Messages(fOwner, {WM_RENDERALLFORMATS, WM_DESTROY});
    // The request has to come before WM_DESTROY, while the owner can still render.
    EXPECT_EQ((std::vector<UINT>{WM_RENDERALLFORMATS, WM_DESTROY}), seen);
    // The data outlives its owner: the window is forgotten, and the text can still be read.
    EXPECT_EQ(nullptr, GetClipboardOwner());
    ASSERT_TRUE(OpenClipboard(fOther));
    EXPECT_EQ("at the end", BlockText(GetClipboardData(CF_TEXT)));
}

TEST_F(ClipboardTest, DestroyedOwnerWithNothingDelayedIsNotAsked) {
    ASSERT_TRUE(OpenClipboard(fOwner));
    EmptyClipboard();
    // Real data instead of a null handle, so nothing is left to render when the window goes.
    SetClipboardData(CF_TEXT, TextBlock("kept"));
    CloseClipboard();
    DestroyWindow(fOwner);
    EXPECT_EQ(0u, Count(fOwner, WM_RENDERALLFORMATS));
    ASSERT_TRUE(OpenClipboard(fOther));
    EXPECT_EQ("kept", BlockText(GetClipboardData(CF_TEXT)));
}

// The owner renders by emptying the clipboard and then putting its data, opening and closing
// for each: inside WM_RENDERFORMAT those openings fail and change nothing.
TEST_F(ClipboardTest, OwnerThatOpensAndEmptiesWhileRenderingStillHandsOverTheData) {
    UINT privateFormat = RegisterClipboardFormat("Tessera Objects");
    Announce({privateFormat, CF_TEXT});
    std::vector<BOOL> clearSteps, putSteps;
    Answer() = [&](HWND w, UINT m, WPARAM wp, LPARAM, LRESULT& r) {
        if (w != fOwner || m != WM_RENDERFORMAT) return false;
        // A braced list is evaluated from left to right, so the steps run in the order open,
        // empty, close.
        clearSteps = {OpenClipboard(w), EmptyClipboard(), CloseClipboard()};
        BOOL opened = OpenClipboard(w);
        // Setting the requested format works although this window's own open failed.
        BOOL set = SetClipboardData(UINT(wp), TextBlock("from the frame")) != nullptr;
        putSteps = {opened, set, CloseClipboard()};
        r = 0;
        return true;
    };
    ASSERT_TRUE(OpenClipboard(fOther));
    EXPECT_EQ("from the frame", BlockText(GetClipboardData(CF_TEXT)));
    EXPECT_EQ((std::vector<BOOL>{FALSE, FALSE, FALSE}), clearSteps);
    EXPECT_EQ((std::vector<BOOL>{FALSE, TRUE, FALSE}), putSteps);
    // Had the emptying taken effect, the other promised format would be gone as well.
    EXPECT_TRUE(IsClipboardFormatAvailable(privateFormat));
    EXPECT_EQ(fOwner, GetClipboardOwner());
    EXPECT_FALSE(OpenClipboard(fOwner)); // the requester still holds it
    EXPECT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, OpenClipboardFailsWhileAnotherWindowHoldsIt) {
    ASSERT_TRUE(OpenClipboard(fOwner));
    EXPECT_FALSE(OpenClipboard(fOther));
    // Opening again for the same window succeeds, and a single close then suffices: the other
    // window can open right after it.
    EXPECT_TRUE(OpenClipboard(fOwner));
    EXPECT_TRUE(CloseClipboard());
    EXPECT_TRUE(OpenClipboard(fOther));
}

TEST_F(ClipboardTest, CallsNeedTheClipboardOpen) {
    HGLOBAL block = TextBlock("x");
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_EQ(nullptr, SetClipboardData(CF_TEXT, block));
    EXPECT_FALSE(CloseClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    // The refused SetClipboardData did not take the block, so the test still has to free it.
    GlobalFree(block);
}

TEST_F(ClipboardTest, EmptyingTellsThePreviousOwner) {
    Announce({CF_TEXT});
    ASSERT_TRUE(OpenClipboard(fOther));
    ASSERT_TRUE(EmptyClipboard());
    // The former owner hears once that its contents are gone. The promised text is dropped without
    // being asked for, and the ownership passes to the window that emptied the clipboard.
    EXPECT_EQ(1u, Count(fOwner, WM_DESTROYCLIPBOARD));
    EXPECT_EQ(fOther, GetClipboardOwner());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(0u, Count(fOwner, WM_RENDERFORMAT));
}

TEST_F(ClipboardTest, RegisteringANameTwiceAnswersOneNumber) {
    UINT first = RegisterClipboardFormat("Tessera Scene");
    // Registered formats start at 0xC000, clear of the predefined ones. Names are compared without
    // regard to case, and an empty name is refused with 0.
    EXPECT_GE(first, 0xC000u);
    EXPECT_EQ(first, RegisterClipboardFormat("Tessera Scene"));
    EXPECT_EQ(first, RegisterClipboardFormat("TESSERA SCENE"));
    EXPECT_NE(first, RegisterClipboardFormat("Tessera Paint"));
    EXPECT_EQ(0u, RegisterClipboardFormat(""));
}

TEST_F(ClipboardTest, MetafilePictureKeepsItsBits) {
    for (UINT n : {0u, 1u, 37u, 4096u}) {
        std::vector<BYTE> bits(n);
        // A pattern that differs from byte to byte: 3, 10, 17 and so on, cut to 8 bits, so that i
        // = 37 gives 262 - 256 = 6. Shifted or repeated bytes would be noticed.
        for (UINT i = 0; i < n; ++i) bits[i] = BYTE(i * 7 + 3);
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
        auto* pict = static_cast<METAFILEPICT*>(GlobalLock(block));
        *pict = {8, 100, 200, SetMetaFileBitsEx(n, bits.data())};
        GlobalUnlock(block);
        ASSERT_TRUE(OpenClipboard(fOwner));
        EmptyClipboard();
        // From here both the block and the metafile inside it belong to the clipboard.
        ASSERT_EQ(block, SetClipboardData(CF_METAFILEPICT, block));
        CloseClipboard();

        ASSERT_TRUE(OpenClipboard(fOther));
        HANDLE got = GetClipboardData(CF_METAFILEPICT);
        ASSERT_EQ(sizeof(METAFILEPICT), GlobalSize(got));
        auto* read = static_cast<METAFILEPICT*>(GlobalLock(got));
        EXPECT_EQ(100, read->xExt);
        // Without a buffer the call answers the size needed.
        EXPECT_EQ(n, GetMetaFileBitsEx(read->hMF, 0, nullptr)) << n;
        // One byte more than needed: the buffer is never empty, even for n = 0, and the call must
        // answer the true size, not the buffer's.
        std::vector<BYTE> back(n + 1, 0xEE);
        EXPECT_EQ(n, GetMetaFileBitsEx(read->hMF, n + 1, back.data()));
        back.resize(n);
        EXPECT_EQ(bits, back) << n;
        // For n = 0 the unsigned n - 1 would wrap round to a huge size.
        if (n > 0) {
            EXPECT_EQ(0u, GetMetaFileBitsEx(read->hMF, n - 1, back.data())) << "too small a buffer";
        }
        GlobalUnlock(got);
        CloseClipboard();
    }
}

} // namespace

}  // namespace ClipboardTestFile
