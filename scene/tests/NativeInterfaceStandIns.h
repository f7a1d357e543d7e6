// scene/tests/NativeInterfaceStandIns.h - interface makers for scene tests: the scene's own
// tests run without the extension interfaces, so these make small stand-ins that answer
// IUnknown only and remember their native object.
#pragma once

#include "scene/NativeInterfaces.h"

namespace native_test {

/// An interface object of a scene object: IUnknown only; AddRef and Release do not count (the
/// native owns it).
class TStandInInterface final : public IUnknown {
public:
    explicit TStandInInterface(void* native) : fNative(native) {}
    HRESULT QueryInterface(const IID& iid, void** object) override {
        *object = IsEqualGUID(iid, IID_IUnknown) ? this : nullptr;
        return *object ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    void* Native() const { return fNative; }

private:
    void* fNative;
};

/// Installs stand-in makers for its lifetime; the previous makers come back at the end.
class TStandInMakers {
public:
    TStandInMakers() {
        TNativeInterfaceMakers makers;
        makers.sceneNode = [](TSceneNode* node) -> IUnknown* { return new TStandInInterface(node); };
        makers.groupNode = [](TGroupNode* node, IUnknown*) -> IUnknown* {
            return new TStandInInterface(node);
        };
        makers.objectNode = [](TObjectNode* node, IUnknown*) -> IUnknown* {
            return new TStandInInterface(node);
        };
        makers.lightNode = [](TLightNode* node, IUnknown*) -> IUnknown* {
            return new TStandInInterface(node);
        };
        makers.cameraNode = [](TCameraNode* node, IUnknown*) -> IUnknown* {
            return new TStandInInterface(node);
        };
        makers.master = [](TMaster* master) -> IUnknown* { return new TStandInInterface(master); };
        makers.scene = [](TScene* scene, IUnknown*) -> IUnknown* { return new TStandInInterface(scene); };
        makers.component = [](TPluginDataComponent* component) -> IUnknown* {
            return new TStandInInterface(component);
        };
        makers.destroy = [](IUnknown* object) { delete static_cast<TStandInInterface*>(object); };
        fPrevious = SetNativeInterfaceMakers(makers);
    }
    ~TStandInMakers() { SetNativeInterfaceMakers(fPrevious); }
    TStandInMakers(const TStandInMakers&) = delete;
    TStandInMakers& operator=(const TStandInMakers&) = delete;

private:
    TNativeInterfaceMakers fPrevious;
};

} // namespace native_test
