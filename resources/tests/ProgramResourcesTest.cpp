// The program-file resources, registered with the platform's resource table before main.
#include "platform/winapi/Kernel.h"
#include "platform/winapi/ResourceTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <strings.h>
#include <vector>

namespace ProgramResourcesTestFile {

namespace {

TEST(ProgramResources, VersionRecordAnswersTheProductVersion) {
    char path[4096];
    // A null module means the running program itself, so the version is read from the test
    // executable.
    ASSERT_GT(GetModuleFileName(nullptr, path, sizeof path), 0u);
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSize(path, &handle);
    ASSERT_GT(size, 0u);
    std::vector<uint8_t> block(size);
    ASSERT_TRUE(GetFileVersionInfo(path, handle, size, block.data()));
    void* value = nullptr;
    UINT length = 0;
    // The block name holds the language and code page in hexadecimal, 0409 and 04E4, and must
    // match the resource's string table exactly. The returned pointer points into the block, which
    // must therefore outlive its use.
    ASSERT_TRUE(VerQueryValue(block.data(), "\\StringFileInfo\\040904E4\\ProductVersion", &value, &length));
    EXPECT_STREQ("1.0", static_cast<const char*>(value));
    // The root block yields the fixed record. Its high version word holds the major number and its
    // low word the minor, so 1.0 is 0x00010000, in step with the text above.
    ASSERT_TRUE(VerQueryValue(block.data(), "\\", &value, &length));
    EXPECT_EQ(0x00010000u, static_cast<VS_FIXEDFILEINFO*>(value)->dwProductVersionMS);
}

TEST(ProgramResources, StringTableHoldsTheTextsAroundAMissingFileName) {
    char before[64], after[256];
    // LoadString returns the length without the terminating null: the text has 22 characters,
    // including the opening quote at its end.
    EXPECT_EQ(22, LoadString(winapi::ProgramInstance(), 1, before, sizeof before));
    EXPECT_STREQ("Cannot find the file '", before);
    ASSERT_GT(LoadString(winapi::ProgramInstance(), 2, after, sizeof after), 0);
    // The second text begins with the closing quote, so a file name placed between the two strings
    // ends up quoted.
    EXPECT_EQ('\'', after[0]);
    EXPECT_NE(nullptr, std::strstr(after, ".DTA"));
}

TEST(ProgramResources, StringTableHoldsTheWarningOfTooOldWin32s) {
    char text[256];
    EXPECT_GT(LoadString(winapi::ProgramInstance(), 3, text, sizeof text), 0);
    // Only the version phrase is compared, so the rest of the warning can be reworded without
    // breaking the test.
    EXPECT_NE(nullptr, std::strstr(text, "Win32s 1.3"));
}

TEST(ProgramResources, AppIconHasLargeAndSmallImages) {
    HICON icon = LoadIcon(winapi::ProgramInstance(), "AppIcon");
    ASSERT_NE(nullptr, icon);
    winapi::IconImage large, small;
    // Both sizes are requested from the same icon handle, so the icon group must hold an image for
    // each.
    ASSERT_TRUE(winapi::GetIconImage(icon, winapi::IconSize::Large, large));
    ASSERT_TRUE(winapi::GetIconImage(icon, winapi::IconSize::Small, small));
    EXPECT_EQ(32, large.width);
    EXPECT_EQ(32, large.height);
    EXPECT_EQ(16, small.width);
    EXPECT_EQ(16, small.height);
    EXPECT_EQ(1, large.andMask[0]); // the corner is transparent
    EXPECT_EQ(0u, large.pixels[0] >> 24);
    // The mask and the pixels have one entry per pixel, row by row: 4 * 32 + 16 is row 4, column
    // 16. A mask value of 0 means the pixel is drawn, and the top byte of its colour, 0xFF, is
    // full opacity.
    EXPECT_EQ(0, large.andMask[4 * 32 + 16]); // a tile of the cube's top face is opaque
    EXPECT_EQ(0xFFFFFF99u, large.pixels[4 * 32 + 16]);
}

// Dialog procedure shared by the tests that create dialogs. It returns true only for
// WM_INITDIALOG, which lets the system set the initial focus; for other messages false leaves the
// default handling in place. It changes no control, so the tests see the state the template gives.
INT_PTR PanelProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG;
}

TEST(ProgramResources, PrintPanelHoldsTheRasteriseBoxTheResolutionsAndTheirUnit) {
    // The panel is a child window and cannot be created without a parent. This one is created
    // without WS_VISIBLE, so nothing appears on screen.
    HWND owner = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, owner);
    HWND panel = CreateDialogParam(winapi::ProgramInstance(), "VTPRINT95", owner, PanelProc, 0);
    ASSERT_NE(nullptr, panel);
    EXPECT_TRUE(GetWindowLong(panel, GWL_STYLE) & WS_CHILD);
    EXPECT_EQ(owner, GetParent(panel));
    struct Case {
        int id;
        const char* className;
        const char* text;
    };
    const Case kCases[] = {{1040, "Button", "Rasterize Before Printing"}, {1041, "ComboBox", ""}, {1050, "Static", "dpi"}};
    for (const Case& c : kCases) {
        HWND item = GetDlgItem(panel, c.id);
        ASSERT_NE(nullptr, item) << c.id;
        char name[32] = {}, text[64] = {};
        GetClassName(item, name, sizeof name);
        GetWindowText(item, text, sizeof text);
        // Window class names are not case-sensitive, so the comparison ignores case.
        EXPECT_EQ(0, strcasecmp(c.className, name)) << c.id << " " << name;
        // The combo box is left out of the text check; its empty string in the table is only a
        // placeholder.
        if (c.id != 1041) EXPECT_STREQ(c.text, text) << c.id;
    }
    // The low four bits of a button's style hold its type as a number, not as separate flags, so
    // they are masked out and compared as a whole.
    EXPECT_EQ(BS_AUTOCHECKBOX, GetWindowLong(GetDlgItem(panel, 1040), GWL_STYLE) & 0xF);
    // The two low bits tell the combo box kinds apart. CBS_DROPDOWN has an edit field, so a
    // resolution can be typed as well as picked.
    EXPECT_EQ(CBS_DROPDOWN, GetWindowLong(GetDlgItem(panel, 1041), GWL_STYLE) & 0x3);
    // Destroying the parent destroys the panel and its controls with it.
    DestroyWindow(owner);
}

/// The class, text and visibility of a dialog's item.
struct TItem {
    int id;
    const char* className;
    const char* text; ///< null: not checked
    bool visible;
};

// Checks each listed control of an open dialog; controls that are not listed are not reported. A
// missing control ends this function only, and the calling test carries on with its next step.
void ExpectItems(HWND dialog, const std::vector<TItem>& items) {
    for (const TItem& c : items) {
        HWND item = GetDlgItem(dialog, c.id);
        ASSERT_NE(nullptr, item) << c.id;
        char name[32] = {}, text[64] = {};
        GetClassName(item, name, sizeof name);
        GetWindowText(item, text, sizeof text);
        EXPECT_EQ(0, strcasecmp(c.className, name)) << c.id << " " << name;
        if (c.text) EXPECT_STREQ(c.text, text) << c.id;
        // Reads the control's own style bit. IsWindowVisible would also depend on the parent
        // windows, which these tests do not show, and would be false for each control.
        EXPECT_EQ(c.visible, (GetWindowLong(item, GWL_STYLE) & WS_VISIBLE) != 0) << c.id;
    }
}

TEST(ProgramResources, FileDialogTemplatesHoldTheirControls) {
    struct Case {
        const char* name;
        bool popup;
        const char* title;
        std::vector<TItem> items;
    };
    // A false popup flag marks a template without WS_POPUP, and those listed have an empty title.
    // A null text skips the comparison. The directory templates still contain controls such as the
    // edit field 1152, but hidden, so they must exist with the visible bit clear.
    const std::vector<Case> kCases = {
        {"VTOPEN", true, "Open",
         {{1152, "Edit", "", true}, {1120, "ListBox", nullptr, true}, {1121, "ListBox", nullptr, true},
          {1136, "ComboBox", nullptr, true}, {1137, "ComboBox", nullptr, true}, {1, "Button", "OK", true},
          {2, "Button", "Cancel", true}, {1038, "Button", "&Help", true}, {1999, "Button", "&Options...", true},
          {2000, "Button", "&FTP...", true}, {1040, "Button", "&Read Only", true},
          {1089, "Static", "List Files of &Type:", true}}},
        {"VTSAVE", true, "Save", {{1089, "Static", "Save File as &Type:", true}, {1999, "Button", nullptr, true}}},
        {"VTOPEN95", false, "", {{1119, "Static", "", true}, {1999, "Button", "&Options...", true},
                                 {2000, "Button", "&FTP...", true}}},
        {"VTSAVE95", false, "", {{1119, "Static", "", true}, {1999, "Button", "&Options...", true}}},
        {"VTMULTIGET", true, "File Selector",
         {{1, "Button", "Close", true}, {1901, "Static", "Selected &Files:", true}, {1902, "ListBox", nullptr, true},
          {1903, "Button", "&Add", true}, {1904, "Button", "Add A&ll", true}, {1905, "Button", "R&emove", true}}},
        {"VTMULTIGET95", false, "", {{1119, "Static", "", true}, {1902, "ListBox", nullptr, true}}},
        {"VTGETFOLDER", true, "Directory Selection",
         {{1, "Button", "Select", true}, {1121, "ListBox", nullptr, true}, {1152, "Edit", nullptr, false},
          {1120, "ListBox", nullptr, false}, {1136, "ComboBox", nullptr, false}, {1040, "Button", nullptr, false}}},
        {"VTGETFOLDER95", true, "Directory Selection", {{1, "Button", "Select", true}, {1152, "Edit", nullptr, false}}},
        {"VTFINDFILE", true, "Open",
         {{1138, "Static", "", true}, {1906, "Button", "&Skip", true}, {1907, "Button", "Skip &All", true}}},
        {"VTFINDFILE95", false, "",
         {{1119, "Static", "", true}, {1138, "Static", "", true}, {1906, "Button", "&Skip", true}}},
    };
    HWND owner = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 600, 500, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, owner);
    for (const Case& c : kCases) {
        // Adds the template's name to failures reported inside ExpectItems, which knows only
        // control ids.
        SCOPED_TRACE(c.name);
        HWND dialog = CreateDialogParam(winapi::ProgramInstance(), c.name, owner, PanelProc, 0);
        ASSERT_NE(nullptr, dialog);
        EXPECT_EQ(c.popup, (GetWindowLong(dialog, GWL_STYLE) & WS_POPUP) != 0);
        char title[64] = {};
        GetWindowText(dialog, title, sizeof title);
        EXPECT_STREQ(c.title, title);
        ExpectItems(dialog, c.items);
        // Each dialog is destroyed before the next is created, while the owner serves all the
        // cases.
        DestroyWindow(dialog);
    }
    DestroyWindow(owner);
}

TEST(ProgramResources, TheMultipleFileChoosersButtonsStartDisabledAndItsListSelectsSeveral) {
    HWND owner = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 600, 500, nullptr, nullptr, nullptr, nullptr);
    HWND dialog = CreateDialogParam(winapi::ProgramInstance(), "VTMULTIGET", owner, PanelProc, 0);
    ASSERT_NE(nullptr, dialog);
    // The disabled state comes from the template, since PanelProc enables or disables nothing.
    for (int id : {1903, 1904, 1905}) EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, id))) << id;
    // Extended selection lets the user pick ranges and single entries with the Shift and Ctrl
    // keys.
    EXPECT_TRUE(GetWindowLong(GetDlgItem(dialog, 1902), GWL_STYLE) & LBS_EXTENDEDSEL);
    // The default push button is the one that the Enter key presses.
    EXPECT_EQ(BS_DEFPUSHBUTTON, GetWindowLong(GetDlgItem(dialog, 1), GWL_STYLE) & 0xF);
    // The dialog is owned by this window, so it is destroyed along with it.
    DestroyWindow(owner);
}

TEST(ProgramResources, ToggleFloatMenuHoldsTheTwoWindowMenus) {
    HMENU menu = LoadMenu(winapi::ProgramInstance(), "ToggleFloatMenu");
    ASSERT_NE(nullptr, menu);
    ASSERT_EQ(2, GetMenuItemCount(menu));
    struct Case {
        int popup;
        std::vector<std::pair<std::string, UINT>> items; // text and command
    };
    // The two popups differ in the float command and the separator, which only the first has.
    // 0xF060 is the system's own close command, SC_CLOSE.
    const Case kCases[] = {{0, {{"Do Not &Float", 0xE000}, {"", 0}, {"&Close", 0xF060}}}, {1, {{"&Close", 0xF060}}}};
    for (const Case& c : kCases) {
        HMENU popup = GetSubMenu(menu, c.popup);
        ASSERT_NE(nullptr, popup);
        std::vector<std::pair<std::string, UINT>> items;
        for (int i = 0; i < GetMenuItemCount(popup); ++i) {
            char text[64] = {};
            // Items are addressed by position, because a separator has no command of its own to
            // look it up by.
            GetMenuString(popup, UINT(i), text, sizeof text, MF_BYPOSITION);
            const bool separator = GetMenuState(popup, UINT(i), MF_BYPOSITION) & MF_SEPARATOR;
            // A separator is recorded as command 0 with an empty text, which matches the {"", 0}
            // entry in the table.
            items.emplace_back(text, separator ? 0u : GetMenuItemID(popup, i));
        }
        EXPECT_EQ(c.items, items) << c.popup;
    }
    // The menu is not attached to a window, so it must be destroyed here; its popups go with it.
    DestroyMenu(menu);
}

TEST(ProgramResources, OtherInstancesFindNothing) {
    int otherModule = 0;
    // The address of a local variable serves as a handle that differs from the program's instance.
    // It is only compared, not used as a real module.
    HINSTANCE other = reinterpret_cast<HINSTANCE>(&otherModule);
    EXPECT_EQ(nullptr, FindResource(other, "AppIcon", RT_GROUP_ICON));
    EXPECT_EQ(nullptr, LoadIcon(other, "AppIcon"));
    // The same name is found under the program's instance, which shows that the null results above
    // come from the instance and not from a missing icon.
    EXPECT_NE(nullptr, FindResource(winapi::ProgramInstance(), "AppIcon", RT_GROUP_ICON));
    EXPECT_NE(nullptr, FindResource(winapi::ProgramInstance(), MAKEINTRESOURCE(1), RT_VERSION));
}

} // namespace

}  // namespace ProgramResourcesTestFile
