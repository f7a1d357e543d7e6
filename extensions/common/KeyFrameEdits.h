// extensions/common/KeyFrameEdits.h: a contract between our own modules, not a host interface:
// what the key-frame engine of the "Animation" module answers to the time line component of the
// "TimeLine" module about its values' names and the editing of their keys.
//
// An animation (`IAnimation`) made by the engine answers `IID_IKeyFrameEdits` from its
// QueryInterface. Indices are the animation's parameter indices (1-based, values only); times are
// ticks. Values and tweeners are the host's objects (`TAnimValue`, the tweener plug-in), handed
// as IUnknown. Every operation takes the engine's lock.
#pragma once

#include "platform/com/ComTypes.h"

#include <cstdint>

/// {0E7B5A91-3C64-4D2B-A8F0-61C9E2D4B357}
constexpr IID IID_IKeyFrameEdits = {
    0x0E7B5A91, 0x3C64, 0x4D2B, {0xA8, 0xF0, 0x61, 0xC9, 0xE2, 0xD4, 0xB3, 0x57}};

class IKeyFrameEdits : public IUnknown {
public:
    /// 3: the display name the value at `index` was declared with into `name` (256 bytes);
    /// E_INVALIDARG for no value there.
    virtual HRESULT GetValueName(int16_t index, char* name) = 0;
    /// 4: moves the key at `from` of the value at `index` to `to`, keeping its value and tweener.
    /// A key already at `to` is taken out and handed back in `replacedValue` and
    /// `replacedTweener` (the caller's references; null when there was none or no tweener).
    /// E_INVALIDARG when there is no key at `from`.
    virtual HRESULT MoveKey(int16_t index, int32_t from, int32_t to, IUnknown** replacedValue,
                            IUnknown** replacedTweener) = 0;
    /// 5: takes the key at `time` out; its value and tweener are handed back (the caller's
    /// references; the tweener may be null). E_INVALIDARG when there is no key at `time`.
    virtual HRESULT TakeKey(int16_t index, int32_t time, IUnknown** value, IUnknown** tweener) = 0;
    /// 6: puts a key at `time` holding copies of `value` and `tweener` (the linear tweener when
    /// null), replacing a key at that time; the caller keeps its references.
    virtual HRESULT RestoreKey(int16_t index, int32_t time, IUnknown* value, IUnknown* tweener) = 0;

protected:
    ~IKeyFrameEdits() = default;
};
