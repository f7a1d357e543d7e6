// framework/KUIDefaults.h - the UI defaults record: the metrics, system colours and look flags
// that views and controls draw with. The framework fills it with neutral values; the platform's
// `KSystem::GetUIMetrics` overwrites them at start-up.
#pragma once

#include "framework/KFontSpec.h"

#include <cstdint>

using OSType = uint32_t;

/// A colour of three 16-bit components.
struct RGBColor16 {
    uint16_t red = 0, green = 0, blue = 0;
    friend constexpr bool operator==(const RGBColor16&, const RGBColor16&) = default;
};

constexpr RGBColor16 kWhiteRGB{0xFFFF, 0xFFFF, 0xFFFF};
constexpr RGBColor16 kBlackRGB{0, 0, 0};

/// The process-wide UI defaults, fields in their record order with the framework's values.
struct KUIDefaults {
    uint8_t nativeLook = 0;
    uint8_t look3D = 0;    ///< entry fields and frames are drawn bevelled
    int16_t style = 2;     ///< button placement of the standard dialog
    int16_t metric0 = 510; ///< base 'View' id of the standard button trees
    int16_t metricA = 64;
    int16_t metricB = 20;
    int16_t metricC = 60;
    int16_t metricD = 23;
    int16_t metricE = 80;
    int16_t metricF = 16;
    KFontSpec defaultFont; ///< default text font of controls: the platform's default ("A", 12)
    int16_t lineMetric = 16;
    RGBColor16 faceColor, buttonFace, highlight, shadow, darkShadow, light, selection, selectionText, shadow2,
        greyText, buttonText;
    RGBColor16 menu{0xFFFF, 0xFFFF, 0xFFFF};
    int16_t value1 = 0;
    uint8_t newShell = 0;
    int16_t value2 = 131; ///< the alert that asks whether to save a changed document
    uint8_t flag1 = 0;
    uint8_t flag2 = 0; ///< the preferences are kept in an "ini" text file
    uint8_t flag3 = 1;
    int16_t value3 = 600;
    uint8_t flag4 = 0, flag5 = 0;
    int16_t value4 = 4;
    uint8_t flag6 = 0; ///< the tool window is made at start-up
    uint8_t flag7 = 0, flag8 = 0, flag9 = 0;
    uint8_t flag10 = 1;
    uint8_t flag11 = 0;
    OSType platformCode = 0;
    uint8_t flag12 = 0, flag13 = 0;
    uint8_t clickPreference = 0; ///< the application's 'FClk' preference, kept and edited only
};

/// The process-wide record (main thread).
KUIDefaults& GetUIDefaults();
