// Tests of a module's Win32 resources: LoadLibrary registers the block a shared object exports
// under its handle and the last FreeLibrary forgets it; damaged blocks are refused whole.
#include "platform/winapi/Kernel.h"
#include "platform/winapi/ModuleResourceBlock.h"
#include "platform/winapi/ResourceTable.h"
#include "platform/winapi/tests/support/WindowRecorder.h"

#include <cstring>
#include <string>
#include <vector>

namespace ModuleResourcesTestFile {

namespace {

using namespace windowtest;

constexpr uint32_t Key(const char (&k)[5]) {
    return uint32_t(uint8_t(k[0])) << 24 | uint32_t(uint8_t(k[1])) << 16 | uint32_t(uint8_t(k[2])) << 8 |
           uint8_t(k[3]);
}

INT_PTR QuietProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG;
}

std::string ClassOf(HWND window) {
    char name[32] = {};
    GetClassName(window, name, int(sizeof name));
    return name;
}

class ModuleResourcesTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        fParent = Popup(0, 0, 320, 240);
        // The program's colour swatch class, visible to the module's dialogs as a global class.
        WNDCLASS wc{};
        wc.style = CS_GLOBALCLASS;
        wc.lpfnWndProc = DefWindowProc;
        wc.hInstance = winapi::ProgramInstance();
        wc.lpszClassName = "colorbutton";
        RegisterClass(&wc);
    }
    void TearDown() override {
        UnregisterClass("colorbutton", winapi::ProgramInstance());
        WindowTest::TearDown();
    }
    HWND MakePanel(HINSTANCE instance) {
        return CreateDialogParam(instance, MAKEINTRESOURCE(300), fParent, QuietProc, 0);
    }
    HWND fParent = nullptr;
};

TEST_F(ModuleResourcesTest, LoadedModulesTemplateOpensUnderItsHandleUntilTheLastFree) {
    HMODULE module = LoadLibrary(TESSERA_TEST_MODULE);
    ASSERT_NE(nullptr, module);
    HWND panel = MakePanel(module);
    ASSERT_NE(nullptr, panel);
    struct Item {
        uint32_t id;
        const char* cls;
    };
    const Item kItems[] = {{Key("trak"), "msctls_trackbar32"}, {Key("spin"), "msctls_updown32"},
                           {Key("edit"), "Edit"},              {Key("chek"), "Button"},
                           {Key("colr"), "colorbutton"},       {Key("labl"), "Static"}};
    for (const Item& item : kItems) {
        HWND control = GetDlgItem(panel, int(item.id));
        ASSERT_NE(nullptr, control) << item.cls;
        EXPECT_EQ(item.cls, ClassOf(control));
        EXPECT_EQ(int(item.id), GetDlgCtrlID(control));
    }
    char text[16] = {};
    GetDlgItemText(panel, int(Key("chek")), text, int(sizeof text));
    EXPECT_STREQ("Enabled", text);
    EXPECT_EQ(WS_CHILD, DWORD(GetWindowLongPtr(panel, GWL_STYLE)) & (WS_CHILD | WS_POPUP));
    DestroyWindow(panel);

    // The program's own resources do not hold it.
    EXPECT_EQ(nullptr, MakePanel(winapi::ProgramInstance()));

    // A second load keeps the resources until both are freed.
    HMODULE again = LoadLibrary(TESSERA_TEST_MODULE);
    ASSERT_EQ(module, again);
    EXPECT_TRUE(FreeLibrary(again));
    panel = MakePanel(module);
    EXPECT_NE(nullptr, panel);
    DestroyWindow(panel);
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(nullptr, FindResource(module, MAKEINTRESOURCE(300), RT_DIALOG));
    EXPECT_EQ(nullptr, MakePanel(module));
}

// A block written field by field: a dialog template 7 named "PANEL" and the string 12.
class Block {
public:
    Block() {
        Word(winapi::kModuleBlockMagic);
        Word(winapi::kModuleBlockVersion);
        Word(2);
        // An empty extended template: version, signature, help, ex-style, style, no items,
        // position and size, no menu, the dialog class, an empty title.
        const uint16_t dialog[] = {1, 0xFFFF, 0, 0, 0, 0, 0, 0x4000, 0, 0, 0, 40, 20, 0, 0, 0};
        Entry(5, 0, "PANEL", dialog, sizeof dialog);
        Entry(winapi::kModuleStringType, 12, "", "twelve", 6);
    }
    void Word(uint32_t v) {
        for (int i = 0; i < 4; ++i) fBytes.push_back(uint8_t(v >> (8 * i)));
    }
    void Pad() {
        while (fBytes.size() % 4) fBytes.push_back(0);
    }
    void Entry(uint32_t type, uint32_t id, const char* name, const void* data, size_t size) {
        Word(type);
        Word(id);
        Word(uint32_t(std::strlen(name)));
        Word(uint32_t(size));
        fBytes.insert(fBytes.end(), name, name + std::strlen(name));
        Pad();
        const auto* b = static_cast<const uint8_t*>(data);
        fBytes.insert(fBytes.end(), b, b + size);
        Pad();
    }
    std::vector<uint8_t> fBytes;
};

void Put(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(v >> (8 * i));
}

TEST_F(ModuleResourcesTest, BlockWhoseSizeDisagreesWithItsContentsIsRefusedWhole) {
    HINSTANCE instance = Instance(40);
    const std::vector<uint8_t> good = Block().fBytes;
    // The dialog entry starts at 12, its name at 28, its data at 36 (32 bytes); the string
    // entry at 68.
    struct Case {
        const char* what;
        size_t size;         // bytes handed over (copied into a block of exactly that size)
        size_t patchAt;      // 0: none
        uint32_t patch;
    };
    const Case kCases[] = {
        {"one byte short", good.size() - 1, 0, 0},
        {"cut inside the first entry's header", 20, 0, 0},
        {"trailing bytes", good.size() + 4, 0, 0},
        {"count beyond the entries", good.size(), 8, 3},
        {"huge count", good.size(), 8, 0xFFFFFFFF},
        {"data size past the end", good.size(), 24, 0x7FFFFFF0},
        {"data size wrapping round", good.size(), 24, 0xFFFFFFFF},
        {"name length past the end", good.size(), 20, 0x1000},
        {"other magic", good.size(), 0, 0}, // patched below
        {"id beyond 16 bits", good.size(), 16, 0x10000},
    };
    for (const Case& c : kCases) {
        std::vector<uint8_t> bytes(c.size, 0);
        std::memcpy(bytes.data(), good.data(), std::min(c.size, good.size()));
        if (c.patchAt) Put(bytes, c.patchAt, c.patch);
        if (std::strcmp(c.what, "other magic") == 0) Put(bytes, 0, 0x52323358);
        EXPECT_FALSE(winapi::RegisterModuleResources(instance, bytes.data(), bytes.size())) << c.what;
        EXPECT_EQ(nullptr, FindResource(instance, "PANEL", RT_DIALOG)) << c.what;
        char text[16] = {};
        EXPECT_EQ(0, LoadString(instance, 12, text, int(sizeof text))) << c.what;
    }
    EXPECT_FALSE(winapi::RegisterModuleResources(instance, nullptr, 0));

    std::vector<uint8_t> exact = good;
    ASSERT_TRUE(winapi::RegisterModuleResources(instance, exact.data(), exact.size()));
    HRSRC found = FindResource(instance, "panel", RT_DIALOG);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(32u, SizeofResource(instance, found));
    char text[16] = {};
    EXPECT_EQ(6, LoadString(instance, 12, text, int(sizeof text)));
    EXPECT_STREQ("twelve", text);
    HWND dialog = CreateDialogParam(instance, "PANEL", fParent, QuietProc, 0);
    EXPECT_NE(nullptr, dialog);
    DestroyWindow(dialog);
    winapi::UnregisterResources(instance);
}

} // namespace

}  // namespace ModuleResourcesTestFile
