// Tests of ChooseColor: the initial colour, the red, green and blue fields, the custom colours,
// the hook, cancelling and the refused requests.
#include "platform/winapi/tests/support/WindowRecorder.h"

#include <string>
#include <vector>

namespace ColorDialogTestFile {

namespace {

using namespace windowtest;
using namespace winapi::testing;

// What the hook saw. The record's address is kept for comparison alone and is not followed.
struct HookSeen {
    const CHOOSECOLOR* record = nullptr;
    std::string fields; // "red green blue" at initialisation
};

// The hook is a plain function without access to the fixture, so its findings go through this one
// static object. Tests reset it before use, because `fields` is appended to.
HookSeen& Seen() {
    static HookSeen seen;
    return seen;
}

// At WM_INITDIALOG, lParam is the caller's CHOOSECOLOR and the fields are already filled, so their
// text shows the initial colour. Returning 0 for other messages leaves them to the dialog.
uintptr_t RecordingColorHook(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        Seen().record = reinterpret_cast<const CHOOSECOLOR*>(lParam);
        for (int id : {COLOR_RED, COLOR_GREEN, COLOR_BLUE}) {
            char text[8] = {};
            GetDlgItemText(dialog, id, text, 8);
            Seen().fields += (Seen().fields.empty() ? "" : " ") + std::string(text);
        }
        return TRUE;
    }
    return 0;
}

// ChooseColor returns only when the dialog is closed, so each test queues its keys before the call
// and the dialog's own message loop consumes them. Keys queued afterwards would come too late.
class ColorDialogTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        winapi::InitScreen(640, 480);
        Seen() = HookSeen{};
        fOwner = Popup(0, 0, 320, 240);
        for (int i = 0; i < 16; ++i) fCustom[i] = RGB(0, 0, i * 0x10); // steps of blue
        fRequest.lStructSize = sizeof(CHOOSECOLOR);
        fRequest.hwndOwner = fOwner;
        fRequest.lpCustColors = fCustom;
    }
    std::vector<COLORREF> Custom() const { return std::vector<COLORREF>(fCustom, fCustom + 16); }
    static std::vector<COLORREF> BlueSteps() {
        std::vector<COLORREF> steps;
        for (int i = 0; i < 16; ++i) steps.push_back(RGB(0, 0, i * 0x10));
        return steps;
    }
    static void Key(uint8_t vk) {
        KeyDown(vk);
        KeyUp(vk);
    }
    HWND fOwner = nullptr;
    COLORREF fCustom[16] = {};
    CHOOSECOLOR fRequest{};
};

TEST_F(ColorDialogTest, ConfirmedAtOnceAnswersTheInitialColourAndKeepsTheCustomColours) {
    struct Case {
        DWORD flags;
        COLORREF given, answered;
        const char* fields;
    };
    // A COLORREF holds blue, green and red from high to low: 0x0080FF is red 0xFF = 255, green
    // 0x80 = 128 and blue 0. Without CC_RGBINIT the given colour is ignored and the dialog starts
    // at black.
    const Case kCases[] = {{CC_RGBINIT, 0x0080FF, 0x0080FF, "255 128 0"}, {0, 0x0080FF, 0x000000, "0 0 0"}};
    for (const Case& c : kCases) {
        Seen() = HookSeen{};
        fRequest.Flags = c.flags | CC_ENABLEHOOK;
        fRequest.lpfnHook = RecordingColorHook;
        fRequest.lCustData = 0x77;
        fRequest.rgbResult = c.given;
        Key(VK_RETURN);
        EXPECT_TRUE(ChooseColor(&fRequest)) << c.flags;
        EXPECT_EQ(c.answered, fRequest.rgbResult);
        EXPECT_EQ(0u, CommDlgExtendedError());
        EXPECT_EQ(BlueSteps(), Custom());
        EXPECT_EQ(&fRequest, Seen().record);
        EXPECT_EQ(c.fields, Seen().fields);
        // The owner is disabled while the dialog runs and must be usable again afterwards.
        EXPECT_TRUE(IsWindowEnabled(fOwner));
        RunUntilIdle();
    }
}

TEST_F(ColorDialogTest, TypedComponentsMakeTheColourAndAddPutsItIntoTheCustomColours) {
    // The red field has the focus with its text selected; each Tab selects the next field.
    TypeText("12");
    Key(VK_TAB);
    TypeText("34");
    Key(VK_TAB);
    TypeText("300"); // more than 255 counts as 255
    Key(VK_TAB);     // on "Add to Custom Colors"
    Key(VK_SPACE);
    Key(VK_TAB); // on OK
    Key(VK_RETURN);
    EXPECT_TRUE(ChooseColor(&fRequest));
    EXPECT_EQ(RGB(12, 34, 255), fRequest.rgbResult);
    std::vector<COLORREF> expected = BlueSteps();
    // The added colour takes the first of the 16 places; the other 15 keep their steps of blue.
    expected[0] = RGB(12, 34, 255);
    EXPECT_EQ(expected, Custom());
}

TEST_F(ColorDialogTest, CancelLeavesTheRequestAsItWas) {
    fRequest.Flags = CC_RGBINIT;
    fRequest.rgbResult = 0x123456;
    TypeText("99");
    Key(VK_TAB);
    // Three Tabs in all lead from red over green and blue to the add button, which Space then
    // presses.
    Key(VK_TAB);
    Key(VK_TAB);
    Key(VK_SPACE); // added to the custom colours, then cancelled
    Key(VK_ESCAPE);
    EXPECT_FALSE(ChooseColor(&fRequest));
    EXPECT_EQ(0u, CommDlgExtendedError());
    EXPECT_EQ(COLORREF(0x123456), fRequest.rgbResult);
    // A colour added in the dialog reaches the caller's array on OK and not before, so cancelling
    // loses it. The typed 99 does not reach the result either.
    EXPECT_EQ(BlueSteps(), Custom());
}

TEST_F(ColorDialogTest, MalformedRequestsAreRefusedWithTheirErrors) {
    struct Case {
        DWORD size;
        bool custom;
        DWORD flags;
        DWORD error;
    };
    // A size that is zero or 36 bytes short is refused, and so are a missing array of custom
    // colours and a template flag without a template.
    const Case kCases[] = {{0, true, 0, CDERR_STRUCTSIZE},
                           {sizeof(CHOOSECOLOR) - 36, true, 0, CDERR_STRUCTSIZE},
                           {sizeof(CHOOSECOLOR), false, 0, CDERR_INITIALIZATION},
                           {sizeof(CHOOSECOLOR), true, CC_ENABLETEMPLATE, CDERR_NOTEMPLATE}};
    for (const Case& c : kCases) {
        CHOOSECOLOR r{};
        r.lStructSize = c.size;
        r.lpCustColors = c.custom ? fCustom : nullptr;
        r.Flags = c.flags;
        EXPECT_FALSE(ChooseColor(&r)) << c.size;
        EXPECT_EQ(c.error, CommDlgExtendedError()) << c.size;
    }
    EXPECT_FALSE(ChooseColor(nullptr));
    // The last case of the loop left CDERR_NOTEMPLATE, so this error can only come from the call
    // with the null pointer.
    EXPECT_EQ(CDERR_STRUCTSIZE, CommDlgExtendedError());
}

} // namespace

}  // namespace ColorDialogTestFile
