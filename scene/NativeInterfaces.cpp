// scene/NativeInterfaces.cpp
#include "scene/NativeInterfaces.h"

namespace {

// Keeps one program-wide set of makers, all null until installed, which the getter exposes by
// reference.
TNativeInterfaceMakers gMakers;

} // namespace

TNativeInterfaceMakers SetNativeInterfaceMakers(const TNativeInterfaceMakers& makers) noexcept {
    const TNativeInterfaceMakers previous = gMakers;
    gMakers = makers;
    return previous;
}

const TNativeInterfaceMakers& GetNativeInterfaceMakers() noexcept {
    return gMakers;
}

void DestroyNativeInterface(IUnknown* object) {
    // With no destroy function installed, the object stays as it is.
    if (object && gMakers.destroy) gMakers.destroy(object);
}
