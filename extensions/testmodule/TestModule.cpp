// extensions/testmodule/TestModule.cpp: an extension module with one COM component.
//
// It includes only the COM interface headers and the C++ run time: every object is counted so
// that the host's tests can tell the module was freed with nothing left alive.
#include "extension_api/IHostServices.h"
#include "extensions/testmodule/TestObject.h"

#include <atomic>
#include <cstring>

#define MODULE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::atomic<int32_t> gLiveObjects{0};
std::atomic<int32_t> gInitCalls{0};
// Valid from "DllInitVTCom" until the host shuts its extension interfaces down.
IHostServices* gHost = nullptr;

class TTestComponent final : public ITestComponent {
public:
    TTestComponent() { ++gLiveObjects; }
    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (!object) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_ITestComponent) {
            *object = static_cast<ITestComponent*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++fCount; }
    ULONG Release() override {
        ULONG left = --fCount;
        if (left == 0) {
            --gLiveObjects;
            delete this;
        }
        return left;
    }
    int32_t GetAnswer() override { return 4242; }

private:
    std::atomic<ULONG> fCount{1};
};

class TTestFactory final : public IClassFactory {
public:
    TTestFactory() { ++gLiveObjects; }
    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (!object) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *object = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++fCount; }
    ULONG Release() override {
        ULONG left = --fCount;
        if (left == 0) {
            --gLiveObjects;
            delete this;
        }
        return left;
    }
    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        TTestComponent* component = new TTestComponent;
        HRESULT result = component->QueryInterface(iid, object);
        component->Release();
        return result;
    }
    HRESULT LockServer(int) override { return S_OK; }

private:
    std::atomic<ULONG> fCount{1};
};

} // namespace

MODULE_EXPORT HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!(clsid == CLSID_TestComponent)) return CLASS_E_CLASSNOTAVAILABLE;
    TTestFactory* factory = new TTestFactory;
    HRESULT result = factory->QueryInterface(iid, object);
    factory->Release();
    return result;
}

MODULE_EXPORT void DllInitVTCom(IUnknown* host) {
    ++gInitCalls;
    gHost = nullptr;
    if (host) {
        void* services = nullptr;
        if (SUCCEEDED(host->QueryInterface(IID_IHostServices, &services))) {
            gHost = static_cast<IHostServices*>(services);
            gHost->Release(); // the host keeps the object alive while the module is loaded
        }
    }
}

MODULE_EXPORT void DllInitVTComWin(void*, void*) {
    ++gInitCalls;
}

MODULE_EXPORT int32_t TestModuleLiveObjects() {
    return gLiveObjects;
}

MODULE_EXPORT int32_t TestModuleInitCalls() {
    return gInitCalls;
}

MODULE_EXPORT int32_t TestModuleHostAPIVersion() {
    return gHost ? gHost->GetAPIVersion() : -1;
}

// The module's resources: a resource file image in the classic layout (header, data area at
// 256, map), read by the host when no ".DTA" file lies beside the module. It describes one COM
// component: 'COMP' 300 (the description record, API level 2) and 'GUID' 300.
namespace {

constexpr uint32_t kRecordSize = 432;
constexpr uint32_t kDataStart = 256;
constexpr uint32_t kDataSize = (4 + kRecordSize) + (4 + 32);
constexpr uint32_t kMapSize = 28 + 2 + 2 * 8 + 2 * 12;
constexpr uint32_t kImageSize = kDataStart + kDataSize + kMapSize;

void PutLong(uint8_t* p, uint32_t value) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(value >> (24 - 8 * i));
}
void PutShort(uint8_t* p, uint16_t value) {
    p[0] = uint8_t(value >> 8);
    p[1] = uint8_t(value);
}
void PutPString(uint8_t* p, const char* text) {
    size_t length = std::strlen(text);
    p[0] = uint8_t(length);
    std::memcpy(p + 1, text, length);
}
void PutGuid(uint8_t* p, const GUID& guid) {
    PutLong(p, guid.Data1);
    PutShort(p + 4, guid.Data2);
    PutShort(p + 6, guid.Data3);
    std::memcpy(p + 8, guid.Data4, 8);
}

} // namespace

extern "C" {
// Definitions (inside the block, not "extern"): the image and its size in bytes.
__attribute__((visibility("default"))) uint8_t TesseraModuleResources[kImageSize];
__attribute__((visibility("default"))) extern const uint32_t TesseraModuleResourcesSize;
const uint32_t TesseraModuleResourcesSize = kImageSize;
}

namespace {

__attribute__((constructor)) void BuildResourceImage() {
    uint8_t* image = TesseraModuleResources;
    const uint32_t mapStart = kDataStart + kDataSize;
    PutLong(image, kDataStart);
    PutLong(image + 4, mapStart);
    PutLong(image + 8, kDataSize);
    PutLong(image + 12, kMapSize);

    // Data: the description record, then the GUIDs.
    uint8_t* data = image + kDataStart;
    PutLong(data, kRecordSize);
    uint8_t* record = data + 4;
    PutLong(record, 'lite');
    PutLong(record + 4, 'test');
    PutPString(record + 8, "Test light");
    PutPString(record + 72, "");
    PutLong(record + 136, 0x42);
    PutPString(record + 140, "1.0");
    PutPString(record + 172, "A light of the test module");
    PutLong(record + 428, 2);
    uint8_t* guids = data + 4 + kRecordSize;
    PutLong(guids, 32);
    PutGuid(guids + 4, IID_ITestComponent);
    PutGuid(guids + 20, CLSID_TestComponent);

    // Map: header copy, handle, file ref, attributes, type list and name list offsets.
    uint8_t* map = image + mapStart;
    std::memcpy(map, image, 16);
    PutShort(map + 24, 28);
    PutShort(map + 26, uint16_t(kMapSize));
    uint8_t* types = map + 28;
    PutShort(types, 1); // two types
    const uint32_t typeCodes[2] = {'COMP', 'GUID'};
    const uint32_t dataOffsets[2] = {0, 4 + kRecordSize};
    for (int i = 0; i < 2; ++i) {
        uint8_t* type = types + 2 + 8 * i;
        PutLong(type, typeCodes[i]);
        PutShort(type + 4, 0); // one resource
        PutShort(type + 6, uint16_t(2 + 2 * 8 + 12 * i));
        uint8_t* ref = types + 2 + 2 * 8 + 12 * i;
        PutShort(ref, 300);
        PutShort(ref + 2, 0xFFFF); // no name
        ref[4] = 0;
        ref[5] = uint8_t(dataOffsets[i] >> 16);
        ref[6] = uint8_t(dataOffsets[i] >> 8);
        ref[7] = uint8_t(dataOffsets[i]);
    }
}

} // namespace
