// image_module/TAADialog.h - the enhance dialog of one image (window 6003): the image's own size,
// depth and resolution, and what an enhancement makes of them.
//
// The dialog starts with the easy parameters of the image. 'IDPI' resamples to the target
// resolution (sizes and resolution become editable), 'ADDC' deepens the colours, 'PRDE' chooses
// the depth of the result; the sizes show in the units of 'UNIT' (pixels, inches, centimetres),
// with the memory each image takes, and 'HELP' explains the chosen conversion. Main thread only.
#pragma once

#include "framework/KWindow.h"

#include <cstdint>

class KCheckBox;
class TImageDocument;

/// The dialog's window.
constexpr int16_t kEnhanceDialogViewId = 6003;
/// 'UNIT' 1000: the first big-endian 16-bit value is the dialog's units at start.
constexpr OSType kUnitsResourceType = 'UNIT';
constexpr int16_t kEnhanceUnitsId = 1000;
/// 'HELP' 6200: 144 big-endian 16-bit indices into the help texts of 'STR#' 6006.
constexpr OSType kHelpResourceType = 'HELP';
constexpr int16_t kEnhanceHelpId = 6200;
constexpr int16_t kEnhanceHelpStrings = 6006;
/// 'STR#' 6503: the texts before and after a size in kilobytes.
constexpr int16_t kSizeStrings = 6503;

/// The enhance dialog. Registered as "TAADialog".
class TAADialog : public KWindow {
public:
    /// Units: pixels, inches, centimetres.
    static constexpr int16_t kPixels = 1, kInches = 2, kCentimetres = 3;

    /// The window's set-up; with an image document (`document`) the source values are read,
    /// the controls filled from its easy parameters, the units read and everything shown.
    void DoPostCreate(KContentHandler* document) override;
    /// 'IDPI' and 'ADDC' set their flags and recompute; 'PRDE' sets the processed depth; 'UNIT'
    /// the units; committed edits (1500) of 'PRWI', 'PRHE' and 'PRDP' change the processed size
    /// and resolution (a width or height below 1 is refused: the field shows the previous value).
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;

    /// Takes the source values of the document and fills the controls.
    void SetUp(TImageDocument& document);
    /// The processed values from the flags: with IDPI the enhance target of the source, otherwise
    /// the source's; the depth from ADDC; then the enabling, the palette choices, sizes and help.
    void Recompute();
    /// Every size and resolution in the current units, and the memory texts.
    void ShowSizes();
    /// 'DITH', 'SYPL' and 'ADPL' enabled when, with ADDC, the processed depth is 8 or less, and,
    /// without it, below the source's and 8 or less.
    void UpdatePaletteChoices();
    /// The help text of the conversion into 'HELP'.
    void UpdateHelp();
    /// The help entry of the conversion: 6 b + p + 72 ADDC + 36 IDPI (b and p: the base-2
    /// logarithms of the source and processed depths).
    int16_t GetHelpEntry() const;
    void SetUnits(int16_t units);

    int16_t GetProcessedWidth() const { return fWidth; }
    int16_t GetProcessedHeight() const { return fHeight; }
    int16_t GetProcessedDepth() const { return fDepth; }
    float GetProcessedResolution() const { return fResolution; }
    bool GetChangeResolution() const { return fChangeResolution != 0; }
    bool GetDeepenColors() const { return fDeepenColors != 0; }
    int16_t GetUnits() const { return fUnits; }

private:
    KCheckBox* CheckBox(OSType id);
    /// `pixels` in the current units as text (whole pixels, else two decimals).
    void FormatInUnits(double pixels, float resolution, TString& text) const;
    /// A value in the current units as pixels at the processed resolution.
    double ToPixels(double value) const;
    /// Reads the committed value of a number field; false when its text is no number.
    bool ReadField(OSType id, double& value);
    void EditSize(bool width);

    int16_t fSourceWidth = 0, fSourceHeight = 0, fSourceDepth = 32;
    float fSourceResolution = 72.0f;
    int16_t fWidth = 0, fHeight = 0, fDepth = 32;
    float fResolution = 72.0f;
    int16_t fUnits = kPixels;
    uint8_t fChangeResolution = 0;
    uint8_t fDeepenColors = 0;
};

/// Registers the dialog (idempotent).
void RegisterAADialogClass();
