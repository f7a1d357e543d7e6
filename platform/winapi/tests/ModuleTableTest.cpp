// Tests of the built-in modules: the DirectDraw probe as the program runs it, unknown names,
// and shared objects by path.
#include "platform/winapi/ModuleTable.h"

#include "platform/winapi/DirectDraw.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>

namespace ModuleTableTestFile {

namespace {

// Loads modules through LoadLibrary and checks what GetProcAddress, GetModuleFileName and
// FreeLibrary answer for built-in modules and for one real shared object. The DirectDraw probe
// hands its create function to the enumeration callback through ProbeState, because the callback
// receives just an untyped context, and reads the counts once enumeration has returned. The tests
// share one module table with its use counts, so a module loaded by a test is freed at its end; an
// exact count such as 1 depends on that balance.
struct ProbeState {
    DirectDrawCreateProc create = nullptr;
    int drivers = 0;
    int with3D = 0;
    DWORD capsSize = 0;
};

// The driver is counted before it is opened, so one that cannot be created still shows in the
// total. Returning TRUE on that path keeps the enumeration going.
BOOL CountDriver(GUID* driver, LPSTR, LPSTR, LPVOID context) {
    auto* state = static_cast<ProbeState*>(context);
    ++state->drivers;
    IDirectDraw* object = nullptr;
    if (state->create(driver, &object, nullptr) != DD_OK) return TRUE;
    DDCAPS driverCaps{}, emulationCaps{};
    // Both records must state their size before the call, because GetCaps refuses a size it does
    // not accept, as the test with 300 shows.
    driverCaps.dwSize = emulationCaps.dwSize = 316;
    EXPECT_EQ(DD_OK, object->GetCaps(&driverCaps, &emulationCaps));
    // Read after the call, so the later check for 316 also proves that GetCaps left the size as it
    // was given.
    state->capsSize = driverCaps.dwSize;
    if (driverCaps.dwCaps & DDCAPS_3D) ++state->with3D;
    object->Release();
    return TRUE;
}

TEST(ModuleTable, DirectDrawProbeFindsOneDriverWithout3D) {
    HMODULE ddraw = LoadLibrary("DDRAW.DLL");
    ASSERT_NE(nullptr, ddraw);
    auto create = reinterpret_cast<DirectDrawCreateProc>(GetProcAddress(ddraw, "DirectDrawCreate"));
    auto enumerate = reinterpret_cast<DirectDrawEnumerateProc>(GetProcAddress(ddraw, "DirectDrawEnumerateA"));
    ASSERT_NE(nullptr, create);
    ASSERT_NE(nullptr, enumerate);
    EXPECT_EQ(nullptr, GetProcAddress(ddraw, "DirectDrawCreateEx"));

    ProbeState state;
    state.create = create;
    EXPECT_EQ(DD_OK, enumerate(&CountDriver, &state));
    EXPECT_EQ(1, state.drivers);
    EXPECT_EQ(0, state.with3D);
    EXPECT_EQ(316u, state.capsSize);

    IDirectDraw* primary = nullptr;
    ASSERT_EQ(DD_OK, create(nullptr, &primary, nullptr));
    // One live object means that those created inside CountDriver are already gone; a missing
    // Release there would raise this count.
    EXPECT_EQ(1u, winapi::LiveDirectDrawObjects());
    EXPECT_EQ(0u, primary->Release());
    EXPECT_EQ(0u, winapi::LiveDirectDrawObjects());
    EXPECT_TRUE(FreeLibrary(ddraw));
}

TEST(ModuleTable, CapsRecordOfAnotherSizeIsRefused) {
    HMODULE ddraw = LoadLibrary("ddraw");
    ASSERT_NE(nullptr, ddraw) << "case and the implied .DLL";
    auto create = reinterpret_cast<DirectDrawCreateProc>(GetProcAddress(ddraw, "DirectDrawCreate"));
    IDirectDraw* object = nullptr;
    ASSERT_EQ(DD_OK, create(nullptr, &object, nullptr));
    DDCAPS caps{};
    caps.dwSize = 300;
    EXPECT_EQ(DDERR_INVALIDPARAMS, object->GetCaps(&caps, nullptr));
    object->Release();
    FreeLibrary(ddraw);
}

TEST(ModuleTable, NamesOutsideTheTableAnswerNull) {
    for (const char* name :
         {"CTL3D32.DLL", "Wintab32", "VT32S32.DLL", "nothing.dll"})
        EXPECT_EQ(nullptr, LoadLibrary(name)) << name;
}

TEST(ModuleTable, RegisteredModulesJoinTheTable) {
    // The array is static and so outlives the test, which leaves the module registered. The unary
    // plus turns the captureless lambda into a plain function pointer.
    static const winapi::ModuleExport kExports[] = {{"Answer", winapi::AsEntry(+[]() -> int { return 42; })}};
    winapi::RegisterBuiltinModule("TESTMOD.DLL", kExports, 1);
    HMODULE module = LoadLibrary("testmod.dll");
    ASSERT_NE(nullptr, module);
    // Registered as TESTMOD.DLL, loaded in lower case and counted without the extension: all three
    // spellings reach the same entry.
    EXPECT_EQ(1u, winapi::BuiltinModuleUseCount("TESTMOD"));
    auto answer = reinterpret_cast<int (*)()>(GetProcAddress(module, "Answer"));
    ASSERT_NE(nullptr, answer);
    EXPECT_EQ(42, answer());
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_FALSE(FreeLibrary(module)) << "freed more often than loaded";
}

TEST(ModuleTable, BuiltinModulesAreFoundInTheSystemFolderInAnyCase) {
    char folder[4096];
    ASSERT_GT(GetSystemDirectory(folder, sizeof folder), 0u);
    std::string system = folder;
    struct Case {
        std::string path;
        bool found;
    };
    // A doubled slash still names the system folder, while a subfolder does not. A file in the
    // root is found just when the system folder is itself the root.
    const Case kCases[] = {{system + "/winspool.DRV", true},   {system + "/WINSPOOL.drv", true},
                           {system + "/ddraw.dll", true},      {system + "//WinSpool.Drv", true},
                           {system + "/nothing.drv", false},   {"/winspool.DRV", system == "/"},
                           {system + "/sub/winspool.DRV", false}};
    for (const Case& c : kCases) {
        HMODULE module = LoadLibrary(c.path.c_str());
        EXPECT_EQ(c.found, module != nullptr) << c.path;
        if (module) {
            EXPECT_TRUE(FreeLibrary(module));
        }
    }
    HMODULE driver = LoadLibrary((system + "/winspool.DRV").c_str());
    ASSERT_NE(nullptr, driver);
    // The loop freed every module it loaded, so this load alone is counted.
    EXPECT_EQ(1u, winapi::BuiltinModuleUseCount("WINSPOOL.DRV"));
    EXPECT_NE(nullptr, GetProcAddress(driver, "ExtDeviceMode"));
    char path[4096];
    ASSERT_GT(GetModuleFileName(driver, path, sizeof path), 0u);
    // The reported path carries the table's upper-case spelling, not the one passed to
    // LoadLibrary.
    EXPECT_EQ(system + "/WINSPOOL.DRV", path);
    EXPECT_TRUE(FreeLibrary(driver));
}

TEST(ModuleTable, AnAbsolutePathIsOpenedWithDlopen) {
    // The shared library that defines dlopen: the next definition after the program's own (a
    // sanitizer linked into the program may define one there).
    Dl_info info{};
    ASSERT_NE(0, dladdr(dlsym(RTLD_NEXT, "dlopen"), &info));
    // LoadLibrary is to be given an absolute path here, so a relative name from dladdr ends the
    // test.
    ASSERT_EQ('/', info.dli_fname[0]) << info.dli_fname;
    HMODULE library = LoadLibrary(info.dli_fname);
    ASSERT_NE(nullptr, library);
    EXPECT_NE(nullptr, GetProcAddress(library, "dlopen"));
    char path[1024];
    EXPECT_GT(GetModuleFileName(library, path, sizeof path), 0u);
    EXPECT_TRUE(FreeLibrary(library));
    EXPECT_EQ(nullptr, LoadLibrary("/no/such/module.so"));
}

} // namespace

}  // namespace ModuleTableTestFile
