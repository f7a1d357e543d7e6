/*
 * Checks loading a module, fetching its class object and making an instance, then the failure
 * answers and the per-thread initialisation. The module tests follow one path: load by absolute
 * path, look up an entry or class object, use it, release what was obtained and unload last, since
 * the code behind those interfaces lives in the module. The other tests load no module and check
 * the id comparison and the calls that find no registered class.
 */
#include "platform/com/ComLibrary.h"

#include "extensions/testmodule/TestObject.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

template <class F>
F Entry(HINSTANCE module, const char* name) {
    return reinterpret_cast<F>(GetProcAddress(module, name));
}

TEST(ComLibrary, LoadsOnlyByAbsolutePathWithAutoFreeOff) {
    EXPECT_EQ(nullptr, CoLoadLibrary(nullptr, FALSE));
    EXPECT_EQ(nullptr, CoLoadLibrary("", FALSE));
    EXPECT_EQ(nullptr, CoLoadLibrary("TestModule.so", FALSE));
    EXPECT_EQ(nullptr, CoLoadLibrary(TESSERA_TEST_MODULE, TRUE));
    // This path passes the '/' check, so the null comes from the loader itself.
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
    // The two live objects are the factory and the component; both must be gone before the module
    // is unloaded.
    EXPECT_EQ(2, live());
    factory->Release();
    component->Release();
    EXPECT_EQ(0, live());
    CoFreeLibrary(module);
}

TEST(ComLibrary, UnknownClassAndMissingEntryAreFailures) {
    HINSTANCE module = CoLoadLibrary(TESSERA_TEST_MODULE, FALSE);
    ASSERT_NE(nullptr, module);
    // Starting from a non-null value shows that a failing call really clears the result.
    void* object = reinterpret_cast<void*>(1);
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
    // Flips one bit of the last byte, so a comparison that stopped early would still call the ids
    // equal.
    a.Data4[7] ^= 1;
    EXPECT_FALSE(IsEqualGUID(a, CLSID_TestComponent));
    EXPECT_FALSE(IsEqualGUID(IID_IUnknown, IID_IClassFactory));
}

} // namespace

namespace {

TEST(ComLibrary, InitializeCountsPerThread) {
    // A fresh thread gives a clear flag whatever earlier tests did on the main thread.
    std::thread([] {
        int reserved = 0;
        EXPECT_EQ(E_INVALIDARG, CoInitialize(&reserved));
        EXPECT_EQ(S_OK, CoInitialize(nullptr));
        EXPECT_EQ(S_FALSE, CoInitialize(nullptr));
        std::thread([] { EXPECT_EQ(S_OK, CoInitialize(nullptr)); }).join();
    }).join();
}

TEST(ComLibrary, CreateInstanceFindsNoSystemClassAndClearsTheResult) {
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(REGDB_E_CLASSNOTREG, CoCreateInstance(CLSID_TestComponent, nullptr, 1, IID_IUnknown, &object));
    EXPECT_EQ(nullptr, object);
    EXPECT_EQ(E_POINTER, CoCreateInstance(CLSID_TestComponent, nullptr, 1, IID_IUnknown, nullptr));
}

} // namespace
