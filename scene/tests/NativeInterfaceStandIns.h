// scene/tests/NativeInterfaceStandIns.h - interface makers for scene tests: the scene's own
// tests run without the extension interfaces, so these make small stand-ins that answer
// IUnknown only and remember their native object and kind, and record the links made.
#pragma once

#include "interfaces/NativeWrappers.h"

#include <utility>
#include <vector>

namespace native_test {

/// An interface object of a scene object: IUnknown only; AddRef and Release do not count (the
/// native owns it).
class TStandInInterface final : public IUnknown {
public:
    TStandInInterface(NativeWrapperKind kind, void* native) : fKind(kind), fNative(native) {}
    HRESULT QueryInterface(const IID& iid, void** object) override {
        *object = IsEqualGUID(iid, IID_IUnknown) ? this : nullptr;
        return *object ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    NativeWrapperKind Kind() const { return fKind; }
    void* Native() const { return fNative; }
    /// The less specific object linked inside this one, or null.
    TStandInInterface* inner = nullptr;

private:
    NativeWrapperKind fKind;
    void* fNative;
};

/// What the stand-in makers saw, program-wide while they are installed.
struct TStandInLog {
    int made = 0;
    int destroyed = 0;
};
inline TStandInLog gStandInLog;

/// Installs stand-in makers for every kind for its lifetime; the previous hooks come back at the
/// end. Objects made while it is installed must be gone before it ends.
class TStandInMakers {
public:
    TStandInMakers() : fPrevious(gNativeWrapperHooks) {
        gStandInLog = {};
        TNativeWrapperHooks hooks;
        for (int32_t kind = 0; kind < static_cast<int32_t>(NativeWrapperKind::Count); ++kind)
            hooks.makers[kind] = MakerOf(kind);
        hooks.link = [](IUnknown* wrapper, IUnknown* inner) {
            static_cast<TStandInInterface*>(wrapper)->inner = static_cast<TStandInInterface*>(inner);
        };
        hooks.destroy = [](IUnknown* object) {
            ++gStandInLog.destroyed;
            delete static_cast<TStandInInterface*>(object);
        };
        gNativeWrapperHooks = hooks;
    }
    ~TStandInMakers() { gNativeWrapperHooks = fPrevious; }
    TStandInMakers(const TStandInMakers&) = delete;
    TStandInMakers& operator=(const TStandInMakers&) = delete;

private:
    template <int32_t Kind>
    static IUnknown* Make(void* native) {
        ++gStandInLog.made;
        return new TStandInInterface(static_cast<NativeWrapperKind>(Kind), native);
    }
    template <int32_t... Kinds>
    static NativeWrapperMaker MakerOf(int32_t kind, std::integer_sequence<int32_t, Kinds...>) {
        static constexpr NativeWrapperMaker kMakers[] = {&Make<Kinds>...};
        return kMakers[kind];
    }
    static NativeWrapperMaker MakerOf(int32_t kind) {
        return MakerOf(kind,
                       std::make_integer_sequence<int32_t, static_cast<int32_t>(NativeWrapperKind::Count)>{});
    }

    TNativeWrapperHooks fPrevious;
};

} // namespace native_test
