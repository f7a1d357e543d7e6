// image_module/TAADialog.cpp
#include "image_module/TAADialog.h"

#include "controls/KButton.h"
#include "controls/KPopupView.h"
#include "controls/KStaticText.h"
#include "controls/TFixedNumberText.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "image_module/TImageDocument.h"
#include "image_module/TRuzSettingsDlg.h"
#include "image_module/TTessikApplication.h"
#include "imaging/EnhanceTarget.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {


// ToPixels turns typed centimetres into pixels with this factor; FormatInUnits goes the other way
// with the next one.
constexpr double kInchesPerCentimetre = 0.39370078;
constexpr double kCentimetresPerInch = 2.54;
// Six source depths by six processed depths, doubled for ADDC and doubled again for IDPI. The
// highest value GetHelpEntry builds from these is 6 * 5 + 5 + 72 + 36 = 143.
constexpr int32_t kHelpEntries = 144;

/// The base-2 logarithm of a depth, 0 to 5 (a depth between two powers counts as the higher).
int16_t DepthLog(int16_t depth) {
    // The depth is rounded up to a power of two before the lookup: 3 is looked up as 4 and 24 as
    // 32. Depths below 1 count as 1.
    return int16_t(DepthItemOfDepth(depth <= 1 ? 1 : depth <= 2 ? 2 : depth <= 4 ? 4 : depth <= 8 ? 8 : depth <= 16 ? 16 : 32) - 1);
}

/// Sets the text of a static text or text field; nothing for another view or none.
void SetViewText(KView* view, const TString& text) {
    // A dynamic_cast of null gives null, so callers pass the result of FindSubView untested and a
    // control absent from the window is skipped.
    if (auto* field = dynamic_cast<KEditText*>(view)) return field->SetText(text, true);
    if (auto* label = dynamic_cast<KStaticText*>(view)) label->SetText(text, true);
}

/// String 1 of 'STR#' 6503, the size in kilobytes, string 2.
void MemoryText(int16_t depth, int32_t width, int32_t height, TString& text) {
    TString255 before, after;
    GetIndexedString(before, kSizeStrings, 1);
    GetIndexedString(after, kSizeStrings, 2);
    const std::string joined = std::string(before.GetText()) + std::to_string(ImageSizeInKB(depth, width, height)) +
                               after.GetText();
    text.SetText(joined.c_str());
}

/// Shows or hides a view and enables it with it (nothing for none).
void ShowAndEnable(KView* view, bool on) {
    if (!view) return;
    EnableView(view, on);
    view->SetShown(on, true);
}

} // namespace

// With a null document, or one of another class, SetUp does not run and the members keep their
// defaults (72 dpi, depth 32, pixels).
void TAADialog::DoPostCreate(KContentHandler* document) {
    KWindow::DoPostCreate(document);
    if (auto* image = dynamic_cast<TImageDocument*>(document)) SetUp(*image);
}

// Null when the window has no such view or the view is no check box, so callers test the result.
KCheckBox* TAADialog::CheckBox(OSType id) {
    return dynamic_cast<KCheckBox*>(FindSubView(id));
}

// The source values must be stored first, since the easy parameters, the original's texts and
// Recompute are derived from them.
void TAADialog::SetUp(TImageDocument& document) {
    fSourceWidth = document.GetWidth();
    fSourceHeight = document.GetHeight();
    fSourceDepth = document.GetDepth();
    fSourceResolution = document.GetResolution();

    TEnhanceParameters easy;
    // These are starting values: Recompute, at the end, derives the depth, size and resolution
    // again from the two flags taken here.
    ComputeEasyEnhance(fSourceWidth, fSourceHeight, fSourceDepth, fSourceResolution, easy);
    fWidth = easy.width;
    fHeight = easy.height;
    fResolution = easy.resolution;
    fDepth = easy.depth;
    fChangeResolution = easy.changeResolution;
    fDeepenColors = easy.deepenColors;
    const struct {
        OSType id;
        bool on;
    } boxes[] = {{'RMLP', easy.rmlp != 0}, {'NTSC', easy.ntsc != 0},          {'SYPL', easy.systemPalette != 0},
                 {'ADPL', easy.systemPalette == 0}, {'DITH', easy.dither != 0}, {'IDPI', easy.changeResolution != 0},
                 {'ADDC', easy.deepenColors != 0}};
    // 'SYPL' and 'ADPL' are filled from the same field with opposite tests, so one of the two
    // starts checked and the other clear.
    for (const auto& box : boxes)
        if (KCheckBox* check = CheckBox(box.id)) check->SetChecked(box.on, false);
    if (auto* threshold = dynamic_cast<KEditNumber*>(FindSubView('TRSH')))
        threshold->SetNumber(easy.threshold, false);

    // The source's depth shows as the depth popup's item of it.
    auto* depth = dynamic_cast<KPopupView*>(FindSubView('PRDE'));
    TString255 text;
    if (depth) depth->GetItemText(DepthItemOfDepth(fSourceDepth), text);
    SetViewText(FindSubView('ORDE'), text);
    // The resolution is cut to a whole number for display, so 72.9 shows as 72; fSourceResolution
    // keeps its fraction for the calculations.
    text.SetText(std::to_string(int32_t(fSourceResolution)).c_str());
    SetViewText(FindSubView('ORDP'), text);

    int16_t units = kPixels;
    // A missing resource, or one too short for a 16-bit value, leaves the units at pixels.
    if (KResourceRef unit = GetResource(kUnitsResourceType, kEnhanceUnitsId); unit && unit->GetSize() >= 2)
        units = int16_t(unit->GetData()[0] << 8 | unit->GetData()[1]);
    // A stored value outside 1 to 3 is moved to the nearest unit: 0 gives pixels and 7 gives
    // centimetres.
    fUnits = std::clamp<int16_t>(units, kPixels, kCentimetres);
    if (auto* popup = dynamic_cast<KPopupView*>(FindSubView('UNIT'))) popup->SetCurrentItem(fUnits, false);
    // This comes last because the size texts it writes depend on fUnits.
    Recompute();
}

// Everything is derived afresh from the source values, so a depth picked in 'PRDE' is replaced
// whenever 'IDPI' or 'ADDC' is clicked.
void TAADialog::Recompute() {
    const bool resample = fChangeResolution != 0;
    const bool deepen = fDeepenColors != 0;
    if (resample) {
        ComputeEnhanceTarget(fSourceWidth, fSourceHeight, fSourceResolution, fWidth, fHeight, fResolution);
    } else {
        fWidth = fSourceWidth;
        fHeight = fSourceHeight;
        fResolution = fSourceResolution;
    }
    // Without resampling the result keeps the source's size, so its size fields are hidden as well
    // as disabled. The next group stays visible and is enabled by either flag.
    for (OSType id : {'PRWI', 'PRHE', 'PRDP'}) ShowAndEnable(FindSubView(id), resample);
    for (OSType id : {'RMLP', 'TRST', 'TRSH'}) EnableView(FindSubView(id), resample || deepen);
    // Deepening takes a depth of 1 to 8, leaves 16 at 16 and takes the others to 32, so a source
    // of 4 or 8 becomes 32.
    if (deepen)
        fDepth = fSourceDepth == 1 ? 8 : fSourceDepth == 16 ? 16 : 32;
    else
        fDepth = fSourceDepth;
    if (auto* depth = dynamic_cast<KPopupView*>(FindSubView('PRDE')))
        depth->SetCurrentItem(DepthItemOfDepth(fDepth), true);
    // fDepth and the size must be final here: the palette choices, the memory text and the help
    // entry are worked out from them.
    UpdatePaletteChoices();
    ShowSizes();
    UpdateHelp();
}

void TAADialog::FormatInUnits(double pixels, float resolution, TString& text) const {
    char buffer[32];
    // Without a positive resolution there is no physical size to divide out, so the text falls
    // back to pixels even when inches or centimetres are chosen.
    if (fUnits == kPixels || resolution <= 0.0f) {
        std::snprintf(buffer, sizeof buffer, "%d", int32_t(pixels));
    } else {
        // For example, 600 pixels at 300 dpi show as 2.00 inches or 5.08 centimetres.
        double inches = pixels / double(resolution);
        std::snprintf(buffer, sizeof buffer, "%.2f", fUnits == kCentimetres ? inches * kCentimetresPerInch : inches);
    }
    text.SetText(buffer);
}

void TAADialog::ShowSizes() {
    TString255 text;
    // The result is measured at its own resolution and the source, below, at the source's. Equal
    // pixel counts can therefore show different inches.
    FormatInUnits(fWidth, fResolution, text);
    SetViewText(FindSubView('PRWI'), text);
    FormatInUnits(fHeight, fResolution, text);
    SetViewText(FindSubView('PRHE'), text);
    text.SetText(std::to_string(int32_t(fResolution)).c_str());
    SetViewText(FindSubView('PRDP'), text);
    FormatInUnits(fSourceWidth, fSourceResolution, text);
    SetViewText(FindSubView('ORWI'), text);
    FormatInUnits(fSourceHeight, fSourceResolution, text);
    SetViewText(FindSubView('ORHE'), text);

    const bool resample = fChangeResolution != 0;
    // Without resampling the memory text counts the source's width and height, whatever the
    // processed size fields hold, but at the processed depth.
    MemoryText(fDepth, resample ? fWidth : fSourceWidth, resample ? fHeight : fSourceHeight, text);
    SetViewText(FindSubView('PRSZ'), text);
    MemoryText(fSourceDepth, fSourceWidth, fSourceHeight, text);
    SetViewText(FindSubView('ORSZ'), text);
}

void TAADialog::UpdatePaletteChoices() {
    // With ADDC, a source of 1 deepened to 8 enables the choices. Without it, 32 to 8 enables
    // them, while 8 to 8 does not because no colours are reduced.
    const bool on = fDeepenColors ? fDepth <= 8 : fDepth < fSourceDepth && fDepth <= 8;
    for (OSType id : {'DITH', 'SYPL', 'ADPL'}) EnableView(FindSubView(id), on);
}

int16_t TAADialog::GetHelpEntry() const {
    // For example, source depth 8 (3) to 32 (5) with ADDC and without IDPI gives 18 + 5 + 72 = 95;
    // with IDPI as well it is 131.
    return int16_t(6 * DepthLog(fSourceDepth) + DepthLog(fDepth) + (fDeepenColors ? 72 : 0) +
                   (fChangeResolution ? 36 : 0));
}

void TAADialog::UpdateHelp() {
    const int32_t entry = GetHelpEntry();
    TString255 help;
    KResourceRef table = GetResource(kHelpResourceType, kEnhanceHelpId);
    // Entry n occupies bytes 2n and 2n + 1, so entry 95 needs a table of at least 192 bytes. When
    // a test fails, no conversion text is looked up.
    if (table && entry >= 0 && entry < kHelpEntries && table->GetSize() >= (entry + 1) * 2) {
        const uint8_t* data = table->GetData() + entry * 2;
        GetIndexedString(help, kEnhanceHelpStrings, int16_t(data[0] << 8 | data[1]));
    }
    // One side smaller than the source is enough to add the note about a smaller image after the
    // conversion text.
    if (fWidth < fSourceWidth || fHeight < fSourceHeight) {
        TString255 smaller;
        GetIndexedString(smaller, kRuzSettingsStrings, kSmallerImageHelpItem);
        const std::string joined = std::string(help.GetText()) + smaller.GetText();
        // The joined text is cut to 255 characters before it goes back into the TString255.
        help.SetText(joined.substr(0, 255).c_str());
    }
    SetViewText(FindSubView('HELP'), help);
}

// A change of units rewrites the texts from the stored pixel sizes; the sizes themselves stay as
// they are.
void TAADialog::SetUnits(int16_t units) {
    fUnits = std::clamp<int16_t>(units, kPixels, kCentimetres);
    ShowSizes();
}

double TAADialog::ToPixels(double value) const {
    // The processed resolution is used, so 2 inches at 300 dpi are 600 pixels. Pixels, the default
    // case, pass through unchanged.
    switch (fUnits) {
    case kInches:
        return value * double(fResolution);
    case kCentimetres:
        return value * double(fResolution) * kInchesPerCentimetre;
    default:
        return value;
    }
}

bool TAADialog::ReadField(OSType id, double& value) {
    auto* field = dynamic_cast<TFixedNumberText*>(FindSubView(id));
    if (!field) return false;
    TFailureFrame frame;
    try {
        TString255 text;
        field->GetText(text);
        // `value` is assigned after parsing has succeeded, so a failure leaves the caller's value
        // as it was.
        value = field->ParseValue(text) / double(field->GetUnitFactor());
        frame.Remove();
    } catch (const TFailure&) {
        return false;
    }
    return true;
}

void TAADialog::EditSize(bool width) {
    double typed = 0.0;
    // A field that cannot be read gives 0 pixels, which the test below refuses like any size under
    // one pixel.
    const double pixels = ReadField(width ? 'PRWI' : 'PRHE', typed) ? ToPixels(typed) : 0.0;
    const int16_t own = width ? fWidth : fHeight;
    const int16_t other = width ? fHeight : fWidth;
    // A size below one pixel would make an empty image (and the other side divides by it).
    if (pixels >= 1.0 && own >= 1) {
        // Both sides are limited to 32767, the highest value of the int16_t members.
        const double changed = std::min(std::trunc(pixels), 32767.0);
        // The other side follows the current proportions, not the source's: 640 x 480 with a typed
        // width of 320 gives a height of 240. The lower limit of 1 keeps a very thin image from
        // losing a side.
        const auto scaled = int16_t(std::clamp(std::trunc(double(other) / double(own) * changed), 1.0, 32767.0));
        (width ? fWidth : fHeight) = int16_t(changed);
        (width ? fHeight : fWidth) = scaled;
    }
    // This also runs after a refused entry, and so puts the previous size back in the field.
    ShowSizes();
    UpdateHelp();
}

void TAADialog::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    KWindow::DoEvent(eventNumber, source, data);
    const OSType id = ViewIdOf(source);
    // These two flags decide the whole result, so they go through Recompute; the branches below
    // refresh just what their control affects.
    if (eventNumber == kCheckBoxMessage && (id == 'IDPI' || id == 'ADDC')) {
        KCheckBox* box = CheckBox(id);
        const uint8_t on = box && box->IsChecked() ? 1 : 0;
        (id == 'IDPI' ? fChangeResolution : fDeepenColors) = on;
        Recompute();
    } else if (eventNumber == kPopupMessage && id == 'PRDE') {
        auto* depth = dynamic_cast<KPopupView*>(source);
        // Without a popup the depth falls back to item 6, which is 32 bits.
        fDepth = DepthOfDepthItem(int16_t(depth ? depth->GetCurrentItem() : 6));
        UpdatePaletteChoices();
        ShowSizes();
        UpdateHelp();
    } else if (eventNumber == kPopupMessage && id == 'UNIT') {
        auto* units = dynamic_cast<KPopupView*>(source);
        SetUnits(int16_t(units ? units->GetCurrentItem() : kPixels));
    } else if (eventNumber == kStepFinishedEvent && (id == 'PRWI' || id == 'PRHE')) {
        EditSize(id == 'PRWI');
    } else if (eventNumber == kStepFinishedEvent && id == 'PRDP') {
        double resolution = 0.0;
        // An unreadable resolution, or one below 1, is not stored, and ShowSizes restores the old
        // text. An accepted one re-enters DoEvent through 'PRWI': 2.00 inches going from 300 to
        // 150 dpi become 300 pixels, and the height follows in proportion.
        if (ReadField('PRDP', resolution) && resolution >= 1.0) {
            fResolution = float(resolution);
            // The width field keeps its text in its units: at the new resolution it means
            // another size in pixels.
            if (KView* width = FindSubView('PRWI')) DoEvent(kStepFinishedEvent, width, nullptr);
        } else {
            ShowSizes();
        }
    }
}

void RegisterAADialogClass() {
    // The function-local static is constructed on the first call, so later calls do not register
    // the class again.
    static TRegisteredClass<TAADialog> dialogClass("TAADialog");
}
