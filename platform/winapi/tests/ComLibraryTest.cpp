/*
 * Checks the small part of COM that loads a module from a path and makes objects from it, along
 * with per-thread initialisation and the parsing of class ids. The path runs from CoLoadLibrary
 * over the module's class object to a component, whose code lives in the module. References
 * therefore have to be released before CoFreeLibrary. The failure cases start with a filled
 * result, so that a call which forgets to clear it is noticed.
 */
#include "platform/winapi/ComLibrary.h"

#include "extensions/testmodule/TestObject.h"

#include <gtest/gtest.h>

#include <thread>

namespace ComLibraryTestFile {

namespace {

// Looks up an exported function and casts it to the type the caller names. Nothing checks that
// type, and a missing name gives null, so test the result before calling it.
template <class F>
F Entry(HINSTANCE module, const char* name) {
    return reinterpret_cast<F>(GetProcAddress(module, name));
}

TEST(ComLibrary, LoadsOnlyByAbsolutePathWithAutoFreeOff) {
    EXPECT_EQ(nullptr, CoLoadLibrary(nullptr, FALSE));
    EXPECT_EQ(nullptr, CoLoadLibrary("", FALSE));
    EXPECT_EQ(nullptr, CoLoadLibrary("TestModule.so", FALSE));
    // The path is the valid one used below; the TRUE for automatic freeing is what gets it
    // refused.
    EXPECT_EQ(nullptr, CoLoadLibrary(TESSERA_TEST_MODULE, TRUE));
    EXPECT_EQ(nullptr, CoLoadLibrary("/nonexistent/TestModule.so", FALSE));
    HINSTANCE module = CoLoadLibrary(TESSERA_TEST_MODULE, FALSE);
    ASSERT_NE(nullptr, module);
    CoFreeLibrary(module);
}

TEST(ComLibrary, ClassObjectMakesInstancesAndReleasesThem) {
    HINSTANCE module = CoLoadLibrary(TESSERA_TEST_MODULE, FALSE);
    ASSERT_NE(nullptr, module);
    auto live = Entry<TestModuleLiveObjectsFunction>(module, "TestModuleLiveObjects");
    ASSERT_NE(nullptr, live);

    IClassFactory* factory = nullptr;
    ASSERT_EQ(S_OK, CoGetClassObjectFromModule(module, CLSID_TestComponent, IID_IClassFactory,
                                               reinterpret_cast<void**>(&factory)));
    ITestComponent* component = nullptr;
    EXPECT_EQ(S_OK,
              factory->CreateInstance(nullptr, IID_ITestComponent, reinterpret_cast<void**>(&component)));
    ASSERT_NE(nullptr, component);
    EXPECT_EQ(4242, component->GetAnswer());
    // The factory and the component each count as one living object. Releasing both brings the
    // module's count to 0, after which it can be unloaded.
    EXPECT_EQ(2, live());
    factory->Release();
    component->Release();
    EXPECT_EQ(0, live());
    CoFreeLibrary(module);
}

TEST(ComLibrary, UnknownClassAndMissingEntryAreFailures) {
    HINSTANCE module = CoLoadLibrary(TESSERA_TEST_MODULE, FALSE);
    ASSERT_NE(nullptr, module);
    void* object = reinterpret_cast<void*>(1);
    // IID_IUnknown is a valid GUID but names no class of the module.
    EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE,
              CoGetClassObjectFromModule(module, IID_IUnknown, IID_IClassFactory, &object));
    EXPECT_EQ(nullptr, object);
    EXPECT_EQ(E_POINTER, CoGetClassObjectFromModule(module, CLSID_TestComponent, IID_IClassFactory, nullptr));
    CoFreeLibrary(module);
    EXPECT_EQ(CO_E_ERRORINDLL,
              CoGetClassObjectFromModule(nullptr, CLSID_TestComponent, IID_IClassFactory, &object));
}

TEST(ComTypes, GuidsCompareAllSixteenBytes) {
    GUID a = CLSID_TestComponent;
    EXPECT_TRUE(IsEqualGUID(a, CLSID_TestComponent));
    // Changes one bit of the last byte, which a comparison that stopped early would miss.
    a.Data4[7] ^= 1;
    EXPECT_FALSE(IsEqualGUID(a, CLSID_TestComponent));
    EXPECT_FALSE(IsEqualGUID(IID_IUnknown, IID_IClassFactory));
}

} // namespace

namespace {

TEST(ComLibrary, InitializeCountsPerThread) {
    // A thread of its own starts with a count of zero, whatever the test's main thread has done.
    // The refused call does not count, so the next one still answers S_OK and the one after it
    // S_FALSE. The inner thread gets S_OK while the outer one is still initialised.
    std::thread([] {
        int reserved = 0;
        EXPECT_EQ(E_INVALIDARG, CoInitialize(&reserved));
        EXPECT_EQ(S_OK, CoInitialize(nullptr));
        EXPECT_EQ(S_FALSE, CoInitialize(nullptr));
        std::thread([] { EXPECT_EQ(S_OK, CoInitialize(nullptr)); }).join();
    }).join();
}

// The class exists in the test module, but nothing registers it for creation by id alone.
TEST(ComLibrary, CreateInstanceFindsNoSystemClassAndClearsTheResult) {
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(REGDB_E_CLASSNOTREG, CoCreateInstance(CLSID_TestComponent, nullptr, 1, IID_IUnknown, &object));
    EXPECT_EQ(nullptr, object);
    EXPECT_EQ(E_POINTER, CoCreateInstance(CLSID_TestComponent, nullptr, 1, IID_IUnknown, nullptr));
}

} // namespace

namespace {

TEST(ComLibrary, ClassIdsAreReadFromTheirBracedText) {
    struct Case {
        const char16_t* text;
        HRESULT result;
        CLSID id;
    };
    constexpr CLSID kAviFile = {0x00020000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    // The first three groups are read as numbers, the last two as bytes in written order: "89AB"
    // becomes 0x89, 0xAB. The mixed digits would reveal a swapped byte, and the text above mixes
    // upper and lower case.
    constexpr CLSID kMixed = {0x89ABCDEF, 0x0123, 0x4567, {0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67}};
    const Case kCases[] = {
        {u"{00020000-0000-0000-C000-000000000046}", S_OK, kAviFile},
        {u"{89abcdef-0123-4567-89AB-cdef01234567}", S_OK, kMixed},
        {nullptr, S_OK, CLSID{}},
        {u"00020000-0000-0000-C000-000000000046", CO_E_CLASSSTRING, CLSID{}},   // no braces
        {u"{00020000-0000-0000-C000-00000000004}", CO_E_CLASSSTRING, CLSID{}},  // short
        {u"{00020000-0000-0000-C000-0000000000460}", CO_E_CLASSSTRING, CLSID{}}, // long
        {u"{00020000-0000-0000-C000-00000000004G}", CO_E_CLASSSTRING, CLSID{}},  // not a digit
        {u"{000200000-000-0000-C000-000000000046}", CO_E_CLASSSTRING, CLSID{}},  // a dash moved
        {u"{00020000-0000-0000-C000-000000000046}x", CO_E_CLASSSTRING, CLSID{}},
        {u"", CO_E_CLASSSTRING, CLSID{}},
    };
    for (const Case& c : kCases) {
        // Starts out filled, so that the cases expecting zeros prove that the result is cleared.
        // Null text counts as success with a zero id, while empty text is an error.
        CLSID id = kMixed;
        EXPECT_EQ(c.result, CLSIDFromString(c.text, &id));
        EXPECT_TRUE(id == c.id);
    }
    EXPECT_EQ(E_INVALIDARG, CLSIDFromString(u"{00020000-0000-0000-C000-000000000046}", nullptr));
}

} // namespace

}  // namespace ComLibraryTestFile
