// Dialogs built from classic item lists: the item classes, the template's order of entries,
// buttons at the default size, hidden buttons of modeless dialogs, the program's name as the
// title of an untitled alert, static texts on their item colours; and a screen dump of an alert.
#include "platform/win32/NativeDialogs.h"

#include "framework/KClassicDialog.h"
#include "framework/tests/DialogResources.h"
#include "framework/tests/SavedUIDefaults.h"
#include "platform/win32/KWinPlatform.h"
#include "platform/win32/tests/ProcedureWorld.h"
#include "platform/winapi/testing/ScreenImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace NativeDialogsTestFile {

namespace {

using namespace dialog_test;
using namespace procedure_test;

constexpr const char* kProgramName = "Tessera Test";
constexpr COLORREF kItemBackground = RGB(0xCC, 0xEE, 0xCC);

uint32_t PixelOf(COLORREF color) {
    return (uint32_t(GetRValue(color)) << 16) | (uint32_t(GetGValue(color)) << 8) | GetBValue(color);
}

/// 'STR ' 128: the program's name.
Bytes ProgramName() {
    Bytes b;
    PutCounted(b, kProgramName);
    return b;
}

/// A 1-bit 'ICON': a black diamond on white.
Bytes DiamondIcon() {
    Bytes b(128, 0);
    for (int row = 0; row < 32; ++row)
        for (int column = 0; column < 32; ++column)
            if (std::abs(row - 16) + std::abs(column - 16) < 14) b[size_t(row * 4 + column / 8)] |= uint8_t(0x80 >> (column % 8));
    return b;
}

/// 'ictb' giving item `coloured` of `count` items a background colour.
Bytes BackgroundColorTable(int count, int coloured, RGBColor16 color) {
    Bytes b;
    for (int i = 1; i <= count; ++i) {
        Put16(b, i == coloured ? 0x2000 : 0);
        Put16(b, i == coloured ? uint32_t(4 * count) : 0);
    }
    for (uint32_t v : {0u, 0u, 12u, 0u, 0u, 0u, uint32_t(color.red), uint32_t(color.green), uint32_t(color.blue), 0u})
        Put16(b, v);
    return b;
}

/// The alert of the screen dump, untitled: the system's stop icon, a message on a coloured ground,
/// a note on the dialog's colour, two buttons and an icon of the resource file.
std::vector<Resource> AlertResources() {
    const Bytes items = ItemList({IdItem(kIconItem, {10, 14, 42, 46}, 0),
                                  TextItem(kStaticTextItem, {10, 60, 42, 330}, "The scene could not be saved."),
                                  TextItem(kStaticTextItem, {50, 60, 70, 330}, "Its folder is read-only."),
                                  TextItem(kButtonItem, {90, 250, 110, 330}, "OK"),
                                  TextItem(kButtonItem, {95, 160, 105, 170}, "Cancel"),
                                  IdItem(kIconItem, {80, 14, 112, 46}, 300)});
    return {{'ALRT', 200, Alert({0, 0, 130, 350}, 200)},
            {'DITL', 200, items},
            {'ictb', 200, BackgroundColorTable(6, 2, {0xCCCC, 0xEEEE, 0xCCCC})},
            {'ICON', 300, DiamondIcon()},
            {'STR ', 128, ProgramName()}};
}

/// What the first key of a modal dialog found: its window, title and a screen dump.
struct TDialogSnapshot {
    static TDialogSnapshot& Get() {
        static TDialogSnapshot snapshot;
        return snapshot;
    }
    HWND dialog = nullptr;
    std::string title;
    winapi::testing::Image screen;
    RECT iconRect{}; ///< the resource icon's item on the screen
};

LRESULT SnapshotAtFirstKey(int code, WPARAM, LPARAM lParam) {
    const auto* message = reinterpret_cast<const MSG*>(lParam);
    TDialogSnapshot& snapshot = TDialogSnapshot::Get();
    if (code != MSGF_DIALOGBOX || !message || message->message != WM_KEYDOWN || snapshot.dialog) return 0;
    snapshot.dialog = GetActiveWindow();
    // The dialog first, then its items over it.
    constexpr UINT kRedrawNow = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;
    RedrawWindow(snapshot.dialog, nullptr, nullptr, kRedrawNow);
    for (HWND item = GetWindow(snapshot.dialog, GW_CHILD); item; item = GetWindow(item, GW_HWNDNEXT))
        RedrawWindow(item, nullptr, nullptr, kRedrawNow);
    snapshot.title = TextOf(snapshot.dialog);
    GetWindowRect(GetDlgItem(snapshot.dialog, 6), &snapshot.iconRect);
    snapshot.screen = winapi::testing::CaptureScreen();
    return 0;
}

class NativeDialogsTest : public ::testing::Test {
protected:
    NativeDialogsTest() {
        RegisterDialogItemClasses();
        WinState().frameBrush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
        GetUIDefaults().metricA = 80; // the default button: 80 × 23
        GetUIDefaults().metricB = 23;
    }
    ~NativeDialogsTest() override {
        DeleteObject(WinState().frameBrush);
        if (WinState().controlBrush) DeleteObject(WinState().controlBrush);
        WinState().frameBrush = WinState().controlBrush = nullptr;
        UnregisterDialogItemClasses();
    }

    /// The client rectangle of a dialog's item, in the dialog's client coordinates.
    static RECT ItemRect(HWND dialog, int item) {
        RECT rect{};
        HWND control = GetDlgItem(dialog, item);
        GetWindowRect(control, &rect);
        POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
        ScreenToClient(dialog, &corners[0]);
        ScreenToClient(dialog, &corners[1]);
        return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }

    TSavedUIDefaults savedDefaults;
    TProcedureWorld world;
    KWinPlatform platform;
};

TEST_F(NativeDialogsTest, ItemKindsMapToTheirWin32ClassesAndStyles) {
    struct Case {
        const char* className;
        DWORD style;
        bool usesText;
    };
    TDialogResourceChain chain({{'DITL', 128,
                           ItemList({TextItem(kButtonItem, {}, "b"), TextItem(kCheckBoxItem, {}, "c"),
                                     TextItem(kRadioButtonItem, {}, "r"), IdItem(kControlItem, {}, 5),
                                     TextItem(kStaticTextItem, {}, "s"), TextItem(kEditTextItem, {}, "e"),
                                     IdItem(kIconItem, {}, 0), IdItem(kIconItem, {}, 2), IdItem(kIconItem, {}, 3),
                                     IdItem(kPictureItem, {}, 9), UserItem({})})}});
    const Case kCases[] = {{"button", 0x10000, true}, {"button", 0x10003, true}, {"button", 4, true},
                           {"button", 0x10000, true}, {"WVTSTATIC", 0, true},  {"edit", 0x10000, false},
                           {"static", 3, false},      {"static", 3, false},    {"VTWinBmp", 0, false},
                           {"VTWinBmp", 0, false},    {"WVTSTATIC", 0, true}};
    KClassicDialog dialog;
    dialog.ReadDITL(128);
    ASSERT_EQ(int32_t(std::size(kCases)), dialog.CountItems());
    for (int32_t i = 1; i <= dialog.CountItems(); ++i) {
        const TDialogItemClass mapped = MapDialogItemClass(*dialog.GetItem(i));
        const Case& c = kCases[i - 1];
        EXPECT_STREQ(c.className, mapped.className) << i;
        EXPECT_EQ(c.style, mapped.style) << i;
        EXPECT_EQ(c.usesText, mapped.usesText) << i;
    }
}

TEST_F(NativeDialogsTest, APictureLastInTheListIsTheTemplatesFirstEntry) {
    TDialogResourceChain chain({{'DITL', 128,
                           ItemList({TextItem(kButtonItem, {60, 10, 80, 90}, "OK"),
                                     TextItem(kStaticTextItem, {10, 10, 30, 200}, "Text"),
                                     IdItem(kPictureItem, {10, 210, 42, 242}, 300)})}});
    KClassicDialog dialog;
    dialog.ReadDITL(128);
    KWinClassicDialogPeer peer(dialog);
    peer.BuildTemplate(true);
    const uint8_t* bytes = peer.GetTemplate();
    ASSERT_NE(nullptr, bytes);
    auto word = [&](int32_t at) { return uint16_t(bytes[at] | bytes[at + 1] << 8); };
    auto text = [&](int32_t& at) {
        std::string out;
        for (; word(at) != 0; at += 2) out += char(word(at));
        at += 2;
        return out;
    };
    EXPECT_EQ(3, word(8)) << "item count";
    int32_t at = 22; // after style, extended style, count, rectangle, menu and class
    text(at); // the title
    std::vector<std::pair<std::string, int>> entries;
    for (int entry = 0; entry < 3; ++entry) {
        at = (at + 3) / 4 * 4;
        ASSERT_LT(at + 18, peer.GetTemplateSize());
        const int id = word(at + 16);
        at += 18;
        std::string className = text(at);
        text(at); // the item text
        EXPECT_EQ(0, word(at)) << "no creation data";
        at += 2;
        entries.emplace_back(className, id);
    }
    EXPECT_EQ(peer.GetTemplateSize(), (at + 3) / 4 * 4) << "the entries fill the template";
    const std::vector<std::pair<std::string, int>> expected = {{"VTWinBmp", 3}, {"button", 1}, {"WVTSTATIC", 2}};
    EXPECT_EQ(expected, entries);
    peer.FreeTemplate();
    EXPECT_EQ(nullptr, peer.GetTemplate());
}

TEST_F(NativeDialogsTest, AModelessDialogIsMadeOnceWithItsButtonsHidden) {
    TDialogResourceChain chain({{'DLOG', 210, DialogTemplate({0, 0, 120, 300}, 210, "Rendering")},
                          {'DITL', 210,
                           ItemList({TextItem(kButtonItem, {80, 200, 100, 280}, "Stop"),
                                     TextItem(kStaticTextItem, {10, 10, 30, 280}, "Frame 1 of 10")})}});
    KClassicDialog dialog;
    dialog.ReadDLOG(210);
    dialog.ShowModeless();
    winapi::testing::RunUntilIdle();
    HWND native = FindWindow(nullptr, "Rendering");
    ASSERT_NE(nullptr, native);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(native, 1))) << "the button is hidden";
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(native, 2)));
    EXPECT_EQ("WVTSTATIC", ClassOf(GetDlgItem(native, 2)));
    RECT client{};
    GetClientRect(native, &client);
    EXPECT_EQ(300, client.right);
    EXPECT_EQ(120, client.bottom);
    RECT frame{};
    GetWindowRect(native, &frame);
    EXPECT_EQ((GetSystemMetrics(SM_CXSCREEN) - 300) >> 1, frame.left + 1) << "centred, inside its border";

    dialog.ShowModeless(); // made once
    EXPECT_EQ(native, FindWindow(nullptr, "Rendering"));
    dialog.SetItemText(2, TString255("Frame 2 of 10"));
    EXPECT_EQ("Frame 2 of 10", TextOf(GetDlgItem(native, 2)));
    dialog.Close();
    EXPECT_FALSE(IsWindow(native));
    dialog.SetItemText(2, TString255("gone")); // goes nowhere
    dialog.Close();                            // nothing to close
}

TEST_F(NativeDialogsTest, AnUntitledAlertShowsTheProgramNameAndButtonsAtTheDefaultSize) {
    TDialogResourceChain chain(AlertResources());
    KClassicDialog alert;
    alert.ReadALRT(200);
    TDialogSnapshot::Get() = {};
    HHOOK hook = SetWindowsHookEx(WH_MSGFILTER, SnapshotAtFirstKey, nullptr, 0);
    winapi::testing::KeyDown(VK_RETURN);
    const int16_t hit = alert.RunModal();
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(4, hit) << "Enter presses the focused button, the first that takes the focus";
    EXPECT_FALSE(WinState().componentEvent) << "the component event flag is put back";
    const TDialogSnapshot& snapshot = TDialogSnapshot::Get();
    ASSERT_NE(nullptr, snapshot.dialog);
    EXPECT_EQ(kProgramName, snapshot.title);
    EXPECT_TRUE(winapi::testing::WritePng("ClassicAlertScreen.png", snapshot.screen));
    // The icon of the resource file is drawn in its item: the diamond's middle is black.
    const RECT& icon = snapshot.iconRect;
    EXPECT_EQ(32, icon.right - icon.left);
    EXPECT_EQ(0u, snapshot.screen.At((icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2));
    EXPECT_FALSE(IsWindow(snapshot.dialog)) << "a modal dialog lives inside the run";
}

TEST_F(NativeDialogsTest, TypingInAnEditItemDoesNotEndTheDialog) {
    TDialogResourceChain chain({{'ALRT', 220, Alert({0, 0, 100, 260}, 220)},
                          {'DITL', 220,
                           ItemList({TextItem(kEditTextItem, {10, 10, 30, 250}, ""),
                                     TextItem(kButtonItem, {60, 170, 80, 250}, "Cancel")})}});
    KClassicDialog alert;
    alert.ReadALRT(220);
    winapi::testing::TypeText("name");
    winapi::testing::KeyDown(VK_ESCAPE);
    // The edit item takes the focus first and says so, then changes with every key: only Escape
    // (the cancel command, 2) ends the dialog.
    EXPECT_EQ(2, alert.RunModal());
}

TEST_F(NativeDialogsTest, ButtonsTakeTheDefaultSizeCentredWhereTheirItemsWereAndStaticsTheirColours) {
    TDialogResourceChain chain(AlertResources());
    KClassicDialog alert;
    alert.ReadALRT(200);
    alert.ShowModeless(); // the same items, left open to be looked at
    winapi::testing::RunUntilIdle();
    HWND native = FindWindow(nullptr, kProgramName);
    ASSERT_NE(nullptr, native);
    // Pixels go through dialog units and back (2 pixels a vertical unit here).
    auto throughUnitsH = [](int x) { return MulDiv(MulDiv(x, 4, 8), 8, 4); };
    auto throughUnitsV = [](int y) { return MulDiv(MulDiv(y, 8, 16), 16, 8); };
    struct Case {
        int item;
        RECT itemRect; // in the list
    };
    for (const Case& c : {Case{4, {250, 90, 330, 110}}, Case{5, {160, 95, 170, 105}}}) {
        // 80 x 23 centred in the item's rectangle, the offsets halved with truncation.
        const int left = c.itemRect.left + (c.itemRect.right - c.itemRect.left - 80) / 2;
        const int top = c.itemRect.top + (c.itemRect.bottom - c.itemRect.top - 23) / 2;
        const RECT rect = ItemRect(native, c.item);
        EXPECT_EQ(throughUnitsH(left), rect.left) << c.item;
        EXPECT_EQ(throughUnitsV(top), rect.top) << c.item;
        EXPECT_EQ(throughUnitsH(80), rect.right - rect.left) << c.item;
        EXPECT_EQ(throughUnitsV(23), rect.bottom - rect.top) << c.item;
    }
    // The coloured message lies on its colour, the note on the dialog's.
    const winapi::testing::Image screen = winapi::testing::CaptureScreen();
    auto pixelIn = [&](int item) {
        const RECT rect = ItemRect(native, item);
        POINT at{rect.right - 2, rect.bottom - 2}; // past the text's end
        ClientToScreen(native, &at);
        return screen.At(at.x, at.y);
    };
    EXPECT_EQ(PixelOf(kItemBackground), pixelIn(2));
    EXPECT_EQ(PixelOf(GetSysColor(COLOR_BTNFACE)), pixelIn(3));
    alert.Close();
}

} // namespace

}  // namespace NativeDialogsTestFile
