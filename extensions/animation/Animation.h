// extensions/animation/Animation.h: the components of the "Animation" extension module: the
// key-frame engine ('anim' 'ver1'), the time manager ('TMgr' 'ver1') and the tweeners (family
// 'twee'): their ids, class ids and the interfaces the registry asks them for.
//
// The engine keeps the keys of every value its owner declares as value objects of the host
// (`IHostServices` position 27), in time order, each with a tweener; evaluation at the time
// manager's current time writes the value into the declared address. Key records hand the
// tweeners key times in ticks. Tweeners:
//   'line' linear: the fraction of the way, time over the gap between the keys;
//   'hold' the key's value until the next key;
//   'ease' ease in and out: the fraction shaped by 3u² - 2u³;
//   'smoo' smooth: a curve through the previous, this, the next and the one after the next key,
//          built from the values' own blends (a Catmull-Rom curve parameterised by the key times);
//          where a neighbour is missing the key itself stands in for it.
// New keys get the linear tweener.
#pragma once

#include "platform/com/ComTypes.h"

#include <cstdint>

using OSType = uint32_t;

namespace animation {

constexpr OSType kEngineFamily = 'anim';
constexpr OSType kEngineID = 'ver1';
constexpr OSType kTimeManagerFamily = 'TMgr';
constexpr OSType kTimeManagerID = 'ver1';
constexpr OSType kTweenerFamily = 'twee';
constexpr OSType kLinearTweener = 'line';
constexpr OSType kHoldTweener = 'hold';
constexpr OSType kEaseTweener = 'ease';
constexpr OSType kSmoothTweener = 'smoo';

/// Ticks per second of every time the module stores.
constexpr int32_t kTicksPerSecond = 1800;

/// {E633BCDD-9C08-4B01-847C-52B648885FC5}: the engine's animation interface (what the registry
/// asks the engine for; the object answers it with itself).
constexpr IID IID_KeyFrameEngine = {0xE633BCDD, 0x9C08, 0x4B01, {0x84, 0x7C, 0x52, 0xB6, 0x48, 0x88, 0x5F, 0xC5}};
/// {2F61C153-9C2F-43D9-B956-9BD376B44E61}
constexpr CLSID CLSID_KeyFrameEngine = {
    0x2F61C153, 0x9C2F, 0x43D9, {0xB9, 0x56, 0x9B, 0xD3, 0x76, 0xB4, 0x4E, 0x61}};
/// {D4131D63-BE54-4279-A9E1-D3135653748E}: the time manager's interface.
constexpr IID IID_TimeManagerObject = {
    0xD4131D63, 0xBE54, 0x4279, {0xA9, 0xE1, 0xD3, 0x13, 0x56, 0x53, 0x74, 0x8E}};
/// {BE1B2201-0C2D-4C2F-837E-CB4EA1578D6E}
constexpr CLSID CLSID_TimeManager = {0xBE1B2201, 0x0C2D, 0x4C2F, {0x83, 0x7E, 0xCB, 0x4E, 0xA1, 0x57, 0x8D, 0x6E}};
/// {698DF983-10B1-446E-8342-E61A2128CF1B}: the time manager's mode, which the engine reads to
/// decide whether a change records a key.
constexpr IID IID_TimeManagerMode = {0x698DF983, 0x10B1, 0x446E, {0x83, 0x42, 0xE6, 0x1A, 0x21, 0x28, 0xCF, 0x1B}};
/// {3B6EE40F-7851-40D5-83D2-7DFDB5963912}
constexpr CLSID CLSID_LinearTweener = {
    0x3B6EE40F, 0x7851, 0x40D5, {0x83, 0xD2, 0x7D, 0xFD, 0xB5, 0x96, 0x39, 0x12}};
/// {DB9265D8-683A-4C21-846A-72B04537CDF9}
constexpr CLSID CLSID_HoldTweener = {0xDB9265D8, 0x683A, 0x4C21, {0x84, 0x6A, 0x72, 0xB0, 0x45, 0x37, 0xCD, 0xF9}};
/// {8EF82087-B22A-4037-907E-31D362B05F90}
constexpr CLSID CLSID_EaseTweener = {0x8EF82087, 0xB22A, 0x4037, {0x90, 0x7E, 0x31, 0xD3, 0x62, 0xB0, 0x5F, 0x90}};
/// {31F285C9-DBC2-4C5D-B509-A985EB78BF50}
constexpr CLSID CLSID_SmoothTweener = {
    0x31F285C9, 0xDBC2, 0x4C5D, {0xB5, 0x09, 0xA9, 0x85, 0xEB, 0x78, 0xBF, 0x50}};

/// The mode of the module's time manager (on: a change of a value records a key).
class ITimeManagerMode : public IUnknown {
public:
    virtual uint8_t GetMode() = 0;

protected:
    ~ITimeManagerMode() = default;
};

/// The fraction of the way from a key at `keyTime` to the next at `nextKeyTime` at `time`,
/// within 0..1 (1 when the keys share one time).
inline float LinearFraction(int32_t time, int32_t keyTime, int32_t nextKeyTime) {
    if (nextKeyTime <= keyTime) return 1;
    const double u = (double(time) - keyTime) / (double(nextKeyTime) - keyTime);
    return float(u < 0 ? 0 : u > 1 ? 1 : u);
}

/// The ease-in-and-out shape of a linear fraction.
inline float EaseFraction(float u) {
    return u * u * (3 - 2 * u);
}

} // namespace animation
