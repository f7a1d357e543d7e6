// platform/win32/PaletteManager.h - the palette manager: the screen's device context, the
// program's palette on palette displays and the five fill patterns.
//
// On an 8-bit palette display with at least 216 free entries the program keeps a logical
// palette of 246 entries: the 20 static system colours, a 6 x 6 x 6 colour cube at
// 20 + (r * 6 + g) * 6 + b (component values 51 x level) and ten greys between the cube's
// levels. A 16-colour display gets the 16 system colours and a table that maps the cube and the
// greys to the nearest of them. Any other display, or a palette display with too few free
// entries, gets no palette. One manager per process, made by `InitPlatformUtilities`. Main
// thread only.
#pragma once

#include "framework/KUIDefaults.h"
#include "platform/winapi/WinApi.h"

#include <cstdint>

/// The palette manager.
class KPaletteManager {
public:
    static constexpr int kPatternCount = 5;
    static constexpr int kPaletteSize = 246;
    static constexpr int kCubeStart = 20;
    static constexpr int kCubeLevels = 6;
    static constexpr int kCubeStep = 51;
    /// The fewest free palette entries that a palette display needs to get the program palette.
    static constexpr int kFewestFreeEntries = 216;

    /// Takes the screen's device context, builds the patterns and, by the display, the palette.
    KPaletteManager();
    /// Deletes the palette and releases the screen's device context.
    ~KPaletteManager();
    KPaletteManager(const KPaletteManager&) = delete;
    KPaletteManager& operator=(const KPaletteManager&) = delete;

    /// The program palette; null when the display gets none.
    HPALETTE GetPalette() const { return fPalette; }
    /// Whether the display counts as a palette display (one with too few free entries does not).
    bool IsPaletteDevice() const { return fPaletteDevice; }
    int GetFreeEntries() const { return fFreeEntries; }
    /// The index of the button-face colour among the static entries; -1 when none.
    int GetButtonFaceIndex() const { return fButtonFaceIndex; }
    /// The index a program palette index shows as (the identity but on 16-colour displays).
    uint8_t Translate(uint8_t index) const { return fTranslation[index]; }
    /// The screen's device context (the whole screen), with the palette selected.
    HDC GetScreenDC() const { return fScreenDC; }
    /// Pattern 0..4, rows top to bottom (the first pixel in the high bit of each 8-bit row).
    const uint16_t* GetPatternRows(int pattern) const { return fPatterns[pattern]; }
    /// Pattern 0..4 as 64 bytes of 0 and 1, rows top to bottom.
    const uint8_t* GetPatternPixels(int pattern) const { return fPixels[pattern]; }

    /// Releases the screen's device context, takes a new one and selects (in the foreground) and
    /// realises the program palette in it.
    void ReselectPalette();
    /// WM_QUERYNEWPALETTE and WM_PALETTECHANGED (not caused by `window` itself): the palette is
    /// realised in the window's device context and the whole window invalidated with erasing.
    /// Answers 0.
    LRESULT HandlePaletteMessage(HWND window, UINT message, WPARAM wParam);

private:
    void MakePatterns();
    void MakeCubePalette();
    void MakeSixteenColorPalette();
    void SelectAndRealise(HDC dc) const;

    HDC fScreenDC = nullptr;
    bool fPaletteDevice = false;
    int fFreeEntries = 0;
    HPALETTE fPalette = nullptr;
    int fButtonFaceIndex = -1;
    uint16_t fPatterns[kPatternCount][8] = {};
    uint8_t fPixels[kPatternCount][64] = {};
    uint8_t fTranslation[256] = {};
};

/// The process's palette manager; null outside `InitPlatformUtilities` .. `FreePlatformUtilities`.
KPaletteManager* GetPaletteManager();
/// Makes the manager (once) and disposes of it.
void InitPaletteManager();
void FreePaletteManager();

/// `KPaletteManager::ReselectPalette` of the process's manager (nothing without one).
void ReselectPalette();
/// An 8 x 8 24-bit pattern brush of pattern 0..4 (clamped) whose set pixels take `foreground`
/// and whose clear pixels `background` (the high byte of each component). The caller deletes
/// it; null when it cannot be made.
HBRUSH MakePatternBrush(int pattern, const RGBColor16& foreground, const RGBColor16& background);
/// An 8 x 8 one-bit bitmap brush of the pattern rows (0..4, clamped); the caller deletes it.
HBRUSH MakeMonoPatternBrush(int pattern);
/// `KPaletteManager::HandlePaletteMessage` of the process's manager; 0 without one.
LRESULT HandlePaletteMessage(HWND window, UINT message, WPARAM wParam);
