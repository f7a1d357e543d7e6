// Tests of the message box: its caption, text, icon and button, the owner disabled while it
// runs, and IDOK however it is closed.
#include "platform/winapi/tests/support/WindowRecorder.h"

#include <string>
#include <vector>

namespace MessageBoxTestFile {

namespace {

using namespace windowtest;
using namespace winapi::testing;

// What the message filter found of the box the first time it ran.
struct BoxFacts {
    // Set once the box has been inspected, so that later messages of the same box leave the facts
    // alone. A test that opens another box must reset them.
    bool seen = false;
    std::string caption, text, button;
    HICON icon = nullptr;
    // Starts as true, so that a test passes only if the hook really found the owner disabled.
    bool ownerEnabled = true;
    RECT buttonRect{};
};

// A hook procedure gets no argument for the test's data, so hook and tests share the facts through
// this one static object.
BoxFacts& Facts() {
    static BoxFacts facts;
    return facts;
}
HWND& Owner() {
    static HWND owner;
    return owner;
}

// Runs for the messages that the box's own loop reads, while MessageBox has not yet returned to
// the test. It answers 0 on every path, so the box still receives the key or click that closes it.
LRESULT InspectBox(int code, WPARAM, LPARAM) {
    BoxFacts& f = Facts();
    if (f.seen || code != MSGF_DIALOGBOX) return 0;
    HWND box = GetActiveWindow();
    // With no active window yet, or still the owner, the inspection waits for a later message,
    // because seen is not set until below.
    if (!box || box == Owner()) return 0;
    f.seen = true;
    char text[128] = {};
    GetWindowText(box, text, 128);
    f.caption = text;
    GetDlgItemText(box, 0xFFFF, text, 128);
    f.text = text;
    GetDlgItemText(box, IDOK, text, 128);
    f.button = text;
    f.icon = reinterpret_cast<HICON>(SendDlgItemMessage(box, 20, STM_GETICON, 0, 0));
    f.ownerEnabled = IsWindowEnabled(Owner()) != FALSE;
    // Screen coordinates, as the harness expects them for a click.
    GetWindowRect(GetDlgItem(box, IDOK), &f.buttonRect);
    return 0;
}

class MessageBoxTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        winapi::InitScreen(640, 480);
        // Facts and owner are in place before the hook goes in, as the hook reads both.
        Facts() = BoxFacts{};
        Owner() = Popup(0, 0, 320, 240);
        fHook = SetWindowsHookEx(WH_MSGFILTER, InspectBox, nullptr, 0);
    }
    void TearDown() override {
        // The hook is taken out before the windows it asks about are torn down.
        UnhookWindowsHookEx(fHook);
        WindowTest::TearDown();
    }
    HHOOK fHook = nullptr;
};

TEST_F(MessageBoxTest, ShowsCaptionTextAndTheTypesIconAndAnswersOk) {
    struct Case {
        UINT type;
        LPCSTR icon; // null: none
    };
    const Case kCases[] = {{MB_OK, nullptr},
                           {MB_OK | MB_ICONHAND, IDI_HAND},
                           {MB_OK | MB_ICONQUESTION, IDI_QUESTION},
                           {MB_OK | MB_ICONEXCLAMATION, IDI_EXCLAMATION},
                           {MB_OK | MB_ICONASTERISK, IDI_ASTERISK}};
    for (const Case& c : kCases) {
        Facts() = BoxFacts{};
        // Queued ahead, because MessageBox does not return until the box is closed; its loop then
        // reads the key.
        KeyDown(VK_RETURN);
        KeyUp(VK_RETURN);
        EXPECT_EQ(IDOK, MessageBox(Owner(), "Could not find the file.\nTry again.", "Tessera", c.type));
        const BoxFacts& f = Facts();
        ASSERT_TRUE(f.seen) << c.type;
        EXPECT_EQ("Tessera", f.caption);
        EXPECT_EQ("Could not find the file.\nTry again.", f.text);
        EXPECT_EQ("OK", f.button);
        // The system icon is loaded again to get the handle to compare with. A type without an
        // icon must leave the control with none.
        EXPECT_EQ(c.icon ? LoadIcon(nullptr, c.icon) : nullptr, f.icon) << c.type;
        EXPECT_FALSE(f.ownerEnabled);
        // The owner was disabled while the box ran and must be usable again as soon as the call
        // returns.
        EXPECT_TRUE(IsWindowEnabled(Owner()));
        RunUntilIdle(); // the key's release
    }
}

TEST_F(MessageBoxTest, EscapeAndTheButtonAnswerOkToo) {
    KeyDown(VK_ESCAPE);
    KeyUp(VK_ESCAPE);
    EXPECT_EQ(IDOK, MessageBox(Owner(), "Escape", "Box", MB_OK));
    RunUntilIdle();

    // A first box tells where the button is; a second is closed by a click there.
    Facts() = BoxFacts{};
    KeyDown(VK_RETURN);
    KeyUp(VK_RETURN);
    MessageBox(Owner(), "Click", "Box", MB_OK);
    RunUntilIdle();
    RECT b = Facts().buttonRect;
    // An empty rectangle would mean that the first box was never inspected, and the click would
    // land nowhere useful.
    ASSERT_GT(b.right, b.left);
    // Queued before the second box opens. It hits the button because text, caption and owner are
    // the same, which puts the box in the same place.
    Click((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    EXPECT_EQ(IDOK, MessageBox(Owner(), "Click", "Box", MB_OK));
}

TEST_F(MessageBoxTest, WithoutOwnerOrCaptionTheBoxStillRuns) {
    KeyDown(VK_RETURN);
    KeyUp(VK_RETURN);
    Owner() = nullptr;
    EXPECT_EQ(IDOK, MessageBox(nullptr, "No owner", nullptr, MB_ICONEXCLAMATION));
    // A null caption is replaced by "Error".
    EXPECT_EQ("Error", Facts().caption);
}

} // namespace

}  // namespace MessageBoxTestFile
