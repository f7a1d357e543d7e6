// The clipboard window on the Win32 platform, dumped as ClipboardScreen.png, and the program's
// contents rendered for another program only when it asks, through the frame window.
#include "controls/KClipboardBehavior.h"
#include "controls/StandardControls.h"
#include "controls/tests/FieldScreenSupport.h"
#include "platform/win32/KWinClipboard.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace ClipboardScreenTestFile {

using namespace field_screen;

namespace harness = winapi::testing;

namespace {

/// Text contents: announced as the text type, rendered as their text.
class TTextContents final : public KClipboardData {
public:
    explicit TTextContents(const char* text) : KClipboardData('TEXT'), fText(text) {}
    void Announce() override { GetClipboardBehavior()->GetSystemClipboard()->PutData('TEXT', nullptr, 0); }
    void Render(bool flag) override {
        fRendered.push_back(flag);
        GetClipboardBehavior()->GetSystemClipboard()->PutData('TEXT', fText.c_str(), int32_t(fText.size() + 1));
    }
    std::vector<bool> fRendered;

private:
    std::string fText;
};

/// Another program's paste: the text on the system clipboard, read through a window of its own.
std::string PasteElsewhere() {
    HWND other = CreateWindowEx(0, "Static", "other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    std::string text;
    if (OpenClipboard(other)) {
        if (HANDLE data = GetClipboardData(CF_TEXT)) {
            if (const auto* bytes = static_cast<const char*>(GlobalLock(data))) text = bytes;
            GlobalUnlock(data);
        }
        CloseClipboard();
    }
    DestroyWindow(other);
    return text;
}

/// The program's frame on the virtual screen with the Win32 platform and the program's
/// resources, the look of the new shell, the clipboard installed as start-up installs it.
class ClipboardScreen : public ::testing::Test {
protected:
    ClipboardScreen() {
        WinState().instance = procedure_test::TProcedureWorld::Instance();
        UseSystemColors();
        fChain.File()->SetNextFile(OpenResourceFile(TESSERA_DTA_PATH));
        RegisterStandardControls();
        InstallClipboard();
        world.Application().SetActive(true, false);
        harness::RunUntilIdle();
    }
    ~ClipboardScreen() override {
        SetClipboardServices({});
        KWinClipboard().Clear(); // nothing the test put stays behind
    }
    KClipboardBehavior& Clipboard() { return *GetClipboardBehavior(); }

    TSavedUIDefaults fSavedDefaults;
    procedure_test::TProcedureWorld world;
    KWinPlatform fPlatform;
    TResourceChain fChain{{}};
};

TEST_F(ClipboardScreen, TheWindowShowsTheEmptyClipboardAndItsCommandOpensIt) {
    ASSERT_NE(nullptr, GetClipboardBehavior());
    Clipboard().ApplicationActivated(true, true); // the empty contents stand for the system's
    ASSERT_TRUE(Clipboard().DoMenuCommand(kShowClipboardCommand));
    KWindow* window = Clipboard().GetWindow();
    ASSERT_TRUE(window->IsVisible());
    harness::RunUntilIdle();
    EXPECT_TRUE(harness::WritePng("ClipboardScreen.png", harness::CaptureScreen()));
    KView* empty = Clipboard().GetEmptyContents().GetView();
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(window->FindSubView('SCLR'), empty->GetSuperView());
    EXPECT_TRUE(empty->CanDrawNow());
}

TEST_F(ClipboardScreen, AnnouncedContentsAreRenderedWhenAnotherProgramPastesAndNotAgainOnQuitting) {
    auto* contents = new TTextContents("Tessera");
    Clipboard().SetContents(contents, 0, false);
    EXPECT_TRUE(contents->fRendered.empty()) << "nothing goes to the system clipboard at a copy";
    world.Application().SetActive(false, true);
    EXPECT_TRUE(Clipboard().IsAnnounced());
    EXPECT_TRUE(contents->fRendered.empty()) << "announced only";

    EXPECT_EQ("Tessera", PasteElsewhere());
    EXPECT_EQ(std::vector<bool>{true}, contents->fRendered);
    EXPECT_EQ("Tessera", PasteElsewhere()) << "the rendered data stays";
    Clipboard().ExportContents(false); // as quitting does
    EXPECT_EQ(std::vector<bool>{true}, contents->fRendered);
}

} // namespace

} // namespace ClipboardScreenTestFile
