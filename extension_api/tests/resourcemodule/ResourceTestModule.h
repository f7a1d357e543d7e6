// extension_api/tests/resourcemodule/ResourceTestModule.h: what the tests and the resource test
// module share: the identities of its two classes (the recording view and the parameter test
// component), the answers the tests set and the module's exported accessors.
#pragma once

#include "platform/com/ComTypes.h"

#include <cstdint>

/// {01020304-0506-0708-1011-121314151617}: the recording view's class ('GUID' 410).
constexpr CLSID CLSID_RecordingView = {0x04030201, 0x0605, 0x0807, {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17}};
/// The interface the host asks it for ('GUID' 410).
constexpr IID IID_IRecordingView = {0x24232221, 0x2625, 0x2827, {0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37}};

/// How the recording view answers.
struct TRecordingViewAnswers {
    int32_t menuCommandTaken = 0;
    HRESULT setCursorResult = 0;
    int32_t cursorID = -1;
    uint32_t acceptedFlavor = 0;
};

/// The module's exports: the calls recorded since the last reset ("Name(args);" each), the reset
/// with new answers, and the number of live plug-in objects.
using RecordingViewCallsFunction = const char* (*)();
using RecordingViewResetFunction = void (*)(const TRecordingViewAnswers* answers);
using RecordingViewLiveObjectsFunction = int32_t (*)();

/// {A0A1A2A3-B0B1-C0C1-D0D1-D2D3D4D5D6D7}: the parameter test component's class ('GUID' 420). Its
/// objects answer `IComponentMain` and `IComponentEvents`.
constexpr CLSID CLSID_ParamTestComponent = {0xA0A1A2A3, 0xB0B1, 0xC0C1, {0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7}};
/// The module's component of that class: family 'tfam', id 'parm', resource id 420 ('COMP',
/// 'GUID', 'PMAP' and the native dialog template 420; no 'XPVW'). Its map: 'trak' 'long' 0..100
/// (track bar), 'spin' 'long' 1..20 (up-down), 'edit' 'c255' (edit), 'chek' 'bool' (check box),
/// 'colr' 'colo' (colour button).
constexpr uint32_t kParamTestFamily = 'tfam';
constexpr uint32_t kParamTestComponentID = 'parm';
constexpr int16_t kParamTestResourceID = 420;
/// 'PMAP' 421, for a component of the same class the tests register themselves: 'trak' 'long',
/// then 'xvw1' 'view' (the plug-in object of an external view).
constexpr int16_t kParamTestViewMapID = 421;
/// Every object's parameter buffer: zeroed when made, 8-byte aligned, large enough for any of
/// the tests' maps.
constexpr int32_t kParamTestBufferSize = 512;

/// How the parameter test component answers.
struct TParamTestAnswers {
    /// What `IComponentEvents::HandleEvent` and `IComponentMain::HandleEvent` answer (nonzero:
    /// handled).
    int32_t eventHandled = 1;
};

/// Runs inside `IComponentEvents::HandleEvent`, before it answers, with the object's buffer.
using ParamTestEventHook = void (*)(void* context, uint32_t senderID, void* sender, int32_t message,
                                    uint8_t* buffer);

/// The module's exports for it: the calls recorded since the last reset, one "Name(args);" each
/// ("HandleEvent('sndr' 11)", "MainEvent('sndr')", "ParametersChanged"), the reset with new
/// answers and an event hook (null for none), and the number of live objects.
using ParamTestCallsFunction = const char* (*)();
using ParamTestResetFunction = void (*)(const TParamTestAnswers* answers, ParamTestEventHook hook, void* context);
using ParamTestLiveObjectsFunction = int32_t (*)();
