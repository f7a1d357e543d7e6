// extension_api/tests/resourcemodule/ParamTestComponent.cpp: a component plug-in object with a
// real parameter buffer for the component view tests. It records every event and parameter change
// it hears of, answers events as the test sets it up and lets the test act inside an event (on
// its buffer), so that a test sees what the host did before and after the call. It serves any
// parameter map that fits its buffer.
#include "extension_api/tests/resourcemodule/ParamTestComponent.h"

#include "extension_api/tests/resourcemodule/ResourceTestModule.h"
#include "extensions/common/ModuleClassFactory.h"
#include "interfaces/ComponentInterfaces.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace {

std::string gCalls;
TParamTestAnswers gAnswers;
ParamTestEventHook gEventHook = nullptr;
void* gEventHookContext = nullptr;
std::atomic<int32_t> gLiveObjects{0};

/// "'abcd'" for a four-character code.
std::string Code(uint32_t code) {
    const char text[] = {'\'', char(code >> 24), char(code >> 16), char(code >> 8), char(code), '\'', 0};
    return text;
}

void Record(const std::string& call) {
    gCalls += call;
    gCalls += ';';
}

class TParamTestComponent final : public IComponentMain, public IComponentEvents {
public:
    TParamTestComponent() { ++gLiveObjects; }

    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (iid == IID_IUnknown || iid == IID_IComponentMain)
            *object = static_cast<IComponentMain*>(this);
        else if (iid == IID_IComponentEvents)
            *object = static_cast<IComponentEvents*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++fCount; }
    ULONG Release() override {
        const ULONG left = --fCount;
        if (left == 0) {
            --gLiveObjects;
            delete this;
        }
        return left;
    }

    // IComponentMain and IComponentEvents share the three reserved slots' answers.
    HRESULT Reserved1() override { return S_OK; }
    HRESULT Reserved2() override { return S_OK; }
    HRESULT Reserved3() override { return S_OK; }
    HRESULT Reserved4() override { return S_OK; }
    HRESULT Reserved5() override { return S_OK; }

    void* GetParameterBuffer() override { return fBuffer; }
    void ParametersChanged() override { Record("ParametersChanged"); }
    int32_t HandleEvent(uint32_t senderID) override {
        Record("MainEvent(" + Code(senderID) + ")");
        return gAnswers.eventHandled;
    }
    int16_t GetViewResourceID() override { return 0; }

    int32_t HandleEvent(uint32_t senderID, void* sender, int32_t message) override {
        Record("HandleEvent(" + Code(senderID) + " " + std::to_string(message) + ")");
        if (gEventHook) gEventHook(gEventHookContext, senderID, sender, message, fBuffer);
        return gAnswers.eventHandled;
    }

private:
    ~TParamTestComponent() = default;

    std::atomic<ULONG> fCount{1};
    alignas(8) uint8_t fBuffer[kParamTestBufferSize] = {};
};

} // namespace

HRESULT GetParamTestClassObject(const IID& iid, void** object) {
    return module_support::HandOutClassFactory<TParamTestComponent>(iid, object);
}

MODULE_EXPORT const char* ParamTestComponentCalls() {
    return gCalls.c_str();
}

MODULE_EXPORT void ParamTestComponentReset(const TParamTestAnswers* answers, ParamTestEventHook hook, void* context) {
    gCalls.clear();
    gAnswers = *answers;
    gEventHook = hook;
    gEventHookContext = context;
}

MODULE_EXPORT int32_t ParamTestComponentLiveObjects() {
    return gLiveObjects;
}
