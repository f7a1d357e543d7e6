// components/ExtensionInterfaces.cpp
#include "components/ExtensionInterfaces.h"

#include "foundation/KEvent.h"
#include "foundation/TStream.h"
#include "interfaces/ComponentInterfaces.h"

#include <cstring>

namespace {

TExtensionInterfaceHooks gHooks;

} // namespace

void SetExtensionInterfaceHooks(const TExtensionInterfaceHooks& hooks) {
    // The whole set is replaced, so a hook left null in `hooks` is switched off even if it was
    // installed before.
    gHooks = hooks;
}

const TExtensionInterfaceHooks& GetExtensionInterfaceHooks() {
    return gHooks;
}

IUnknown* GetStreamExtension(TStream& stream) {
    void* object = nullptr;
    // The stream's own interface comes first; the lending hook is asked only when the stream has
    // none.
    if (stream.QueryInterface(IID_ITokenStream, &object) == S_OK) return static_cast<IUnknown*>(object);
    return gHooks.lendTokenStream ? gHooks.lendTokenStream(stream) : nullptr;
}

void MakeExtensionEvent(const KEvent& event, TExtensionEvent& record) {
    uint8_t* at = record.bytes;
    // Writes the low byte first, whatever the machine's byte order: put(0x0102, 2) stores 02, then
    // 01. The cursor moves on without a bounds check, so the sizes passed below must add up to the
    // record: 16 + 10 + 8 + 6 + 4 = 44. A new or wider field needs a larger record.
    auto put = [&at](uint32_t value, int size) {
        for (int i = 0; i < size; ++i) *at++ = uint8_t(value >> (8 * i));
    };
    put(uint32_t(event.GetEventNumber()), 4);
    put(uint32_t(event.GetPriority()), 4);
    put(uint32_t(event.fType), 4);
    put(event.fTime, 4);
    put(uint16_t(event.fWhere.h), 2);
    put(uint16_t(event.fWhere.v), 2);
    put(uint16_t(event.fSecondPoint.h), 2);
    put(uint16_t(event.fSecondPoint.v), 2);
    put(uint16_t(event.fPressure), 2);
    for (const bool flag : {event.fLeftButton, event.fRightButton, event.fCommandModifier, event.fShift,
                            event.fCapsLock, event.fOptionModifier, event.fExtraModifier, event.fAutoRepeat})
        put(flag ? 1 : 0, 1);
    put(event.fCharacter, 2);
    put(event.fKeyCode, 2);
    put(event.fClickCount, 2);
    put(uint32_t(event.fMenuCommand), 4);
}
