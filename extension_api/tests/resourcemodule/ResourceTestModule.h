// extension_api/tests/resourcemodule/ResourceTestModule.h: what the tests and the resource test
// module share: the recording view's identities and the answers the tests set.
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
