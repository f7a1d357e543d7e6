// extension_api/ApplicationColors.cpp
#include "extension_api/ApplicationColors.h"

namespace {

constexpr int32_t kFirstKind = 12;
constexpr int32_t kLastKind = 25;
constexpr int32_t kKindCount = kLastKind - kFirstKind + 1;

/// The starting setting of each kind from 12 to 25 (23 and 24 are derived and stay unused).
struct TStartingSetting {
    uint32_t value;
    float red, green, blue;
};
constexpr TStartingSetting kStartingSettings[kKindCount] = {
    {0, 0.5f, 0.5f, 0.5f},       // 12 3D window background
    {0, 0.0f, 0.0f, 0.0f},       // 13 working box lines
    {0, 0.75f, 0.75f, 0.75f},    // 14 working box grid
    {0, 0.25f, 0.25f, 0.25f},    // 15 working box shadow
    {0, 1.0f, 0.0f, 0.0f},       // 16 selected objects
    {0, 0.0f, 0.0f, 0.5f},       // 17 unselected wireframes
    {0, 0.0f, 0.5f, 0.0f},       // 18 bounding boxes
    {0, 1.0f, 1.0f, 0.0f},       // 19 brush outline
    {0xF0F0, 0.0f, 0.0f, 0.0f},  // 20 selection marquee
    {8, 0.8f, 0.8f, 0.8f},       // 21 renderer preview background
    {1, 0.6f, 0.6f, 0.6f},       // 22 render component background
    {0, 0, 0, 0},                // 23
    {0, 0, 0, 0},                // 24
    {0x8000, 0.0f, 0.0f, 0.0f}}; // 25 alpha preview

TColorSetting gSettings[kKindCount];
bool gStarted = false;

bool IsSettingKind(int32_t kind) {
    return kind >= kFirstKind && kind <= kLastKind && kind != 23 && kind != 24;
}

} // namespace

void ResetApplicationColorSettings() {
    for (int32_t i = 0; i < kKindCount; ++i) {
        gSettings[i].value = kStartingSettings[i].value;
        gSettings[i].color.SetRGB(kStartingSettings[i].red, kStartingSettings[i].green, kStartingSettings[i].blue);
    }
    gStarted = true;
}

TColorSetting* GetApplicationColorSetting(int32_t kind) {
    if (!IsSettingKind(kind)) return nullptr;
    if (!gStarted) ResetApplicationColorSettings();
    return &gSettings[kind - kFirstKind];
}
