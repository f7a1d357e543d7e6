// extensions/testmodule/TestObject.h: the interface of the test extension module's component.
#pragma once

#include "platform/com/ComTypes.h"

/// {6E3A61C0-1F2B-4C7D-9A10-5C0F00D1E501}
constexpr CLSID CLSID_TestComponent = {
    0x6E3A61C0, 0x1F2B, 0x4C7D, {0x9A, 0x10, 0x5C, 0x0F, 0x00, 0xD1, 0xE5, 0x01}};
/// {6E3A61C0-1F2B-4C7D-9A10-5C0F00D1E502}
constexpr IID IID_ITestComponent = {
    0x6E3A61C0, 0x1F2B, 0x4C7D, {0x9A, 0x10, 0x5C, 0x0F, 0x00, 0xD1, 0xE5, 0x02}};

/// The test component: answers a fixed value so that a caller can tell it was really made.
class ITestComponent : public IUnknown {
public:
    /// 4242.
    virtual int32_t GetAnswer() = 0;

protected:
    ~ITestComponent() = default;
};

/// What the module's C-linkage "TestModuleLiveObjects" entry answers: objects (components and
/// class objects) alive in the module.
using TestModuleLiveObjectsFunction = int32_t (*)();
/// "TestModuleInitCalls": how often "DllInitVTCom" and "DllInitVTComWin" ran, added up.
using TestModuleInitCallsFunction = int32_t (*)();
/// "TestModuleHostAPIVersion": the host API version asked of the host service object that
/// "DllInitVTCom" received; -1 when it received none.
using TestModuleHostAPIVersionFunction = int32_t (*)();
