// shape_editor/TTextDialogViews.cpp - the text dialog's views.
#include "shape_editor/TTextDialogViews.h"

#include "controls/KGroupView.h"
#include "controls/TFixedNumberText.h"
#include "draw2d/TDrawStyle.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "foundation/ResourceFile.h"
#include "framework/Alerts.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"
#include "framework/KWindow.h"
#include "framework/KWindowPeer.h"
#include "shape_editor/TextCommands.h"
#include "shapes2d/TTextShape.h"
#include "shapes2d/TTextStyle.h"

#include <algorithm>
#include <memory>

namespace {

// Each object registers its class under the quoted name while the program's static objects are
// constructed. The name must match the one the view resources use, or the view cannot be made from
// them.
TRegisteredClass<TFontListView> gFontListViewClass("TFontListView");
TRegisteredClass<TWhiteDrawer> gWhiteDrawerClass("TWhiteDrawer");
TRegisteredClass<TTextDialogSuperView> gTextDialogSuperViewClass("TTextDialogSuperView");
TRegisteredClass<KFontPopupView> gFontPopupViewClass("KFontPopupView");
TRegisteredClass<TTextTEView> gTextTEViewClass("TTextTEView");
TRegisteredClass<TTextDlogSuperView> gTextDlogSuperViewClass("TTextDlogSuperView");

/// The event of a popup's choice and that of a committed number field.
constexpr int32_t kPopupChoiceEvent = 11;
constexpr int32_t kNumberCommittedEvent = 1500;
/// Pixels between the popup's right edge and the sample tip.
constexpr int16_t kSampleTipGap = 4;

/// The view `id` below the dialog's window (or below `view` without one) as `View`; -5 when it
/// is missing or of another class.
template <class View>
View* FindField(KView& view, OSType id) {
    // The search starts at the window because the font popup sits in the window itself, outside
    // the main view from which the lookup is made.
    KView* root = view.GetWindow() ? static_cast<KView*>(view.GetWindow()) : &view;
    // The cast turns a view of the wrong class into null, so one check covers both a missing and a
    // mistyped field.
    return FailIfNull(dynamic_cast<View*>(root->FindSubView(id)));
}

} // namespace

void RegisterShapeEditorViews() {
    // The classes register themselves by name when this file is linked; the call links it.
}

// TFontListView ---------------------------------------------------------------------------------

void TFontListView::GetRowText(int16_t row, TString& text) {
    // List rows and font positions both count from 1, so the row serves as the font's position
    // without conversion.
    if (const TTextStyle* font = GetFontList().GetFont(row)) text.Assign(font->fFontName);
}

// TWhiteDrawer ----------------------------------------------------------------------------------

void TWhiteDrawer::Draw(KPort& port, KView& view, const Rect32& area) {
    constexpr uint16_t kWhite = 0xFFFF;
    // `area` is in view coordinates while the port fills in its own, hence the conversion.
    port.FillRectRGB(view.ViewToPortRect(area), kWhite, kWhite, kWhite);
}

// KFontPopupView --------------------------------------------------------------------------------

bool KFontPopupView::DoMouseDown(Point32 point, KEvent& event, void* data) {
    // Set before tracking starts, because `HighlightItem` ignores every call while the flag is 0.
    // A selected item drawn outside tracking therefore brings up no tip.
    fSampleFlag = 1;
    // The tip goes with the menu, whichever way tracking ends.
    struct TSampleEnd {
        KFontPopupView& popup;
        // Runs on a normal return and while a failure unwinds, so the flag cannot stay set after
        // tracking.
        ~TSampleEnd() {
            HideToolTip();
            popup.fSampleFlag = 0;
        }
    } end{*this};
    // The base call finishes before `end` is destroyed, so the flag holds for the whole of
    // tracking.
    return KPopupView::DoMouseDown(point, event, data);
}

void KFontPopupView::DrawItem(int16_t item, KPort& port, const Rect16& rect, bool selected) {
    KPopupView::DrawItem(item, port, rect, selected);
    // Only selected draws are passed on. Drawing an item unselected does not hide the tip; that is
    // left to the end of `DoMouseDown`.
    if (selected) HighlightItem(item, true);
}

void KFontPopupView::HighlightItem(int16_t item, bool highlighted) {
    if (!highlighted || fSampleFlag == 0) return;
    TString255 name;
    GetItemText(item, name);
    fSampleFont.Set(name.GetText(), kFontSampleSize, 0);
    // Right of the popup's frame, at its top.
    const Rect32 extent = GetExtent();
    // `Point32` takes the vertical coordinate first: a popup with top 0 and right edge 120 gives
    // the point 0 down, 124 across.
    Point16 where = ViewToPortPoint(Point32{extent.top, extent.right + kSampleTipGap});
    // The tip is placed in global coordinates, so the window's peer converts the port point;
    // without a peer the port point is used as it is.
    if (KWindowPeer* peer = GetWindowPeer()) peer->LocalToGlobal(where);
    TString255 sample;
    sample.SetText(kFontSampleText);
    ShowToolTip(where, sample, 0);
}

// TTextTEView -----------------------------------------------------------------------------------

TTextTEView::TTextTEView() {
    SetClips(true);
}

// TTextDlogSuperView ----------------------------------------------------------------------------

void TTextDlogSuperView::SetUp(const TTextShape* text, const TTextStyle& style, TDrawStyle& drawStyle) {
    // 1. The fields.
    fFontPopup = FindField<KFontPopupView>(*this, kFontPopupId);
    fStylePopup = FindField<KPopupView>(*this, kStylePopupId);
    fTextField = FindField<TTextTEView>(*this, kTextFieldId);
    fSizeField = FindField<KEditNumber>(*this, kSizeFieldId);
    // Only the two popups, the text field and the size field are kept as members. These fields are
    // local here, and `BuildText` finds them again by id.
    auto* scale = FindField<TFixedNumberText>(*this, kScaleFieldId);
    auto* indent = FindField<TFixedNumberText>(*this, kIndentFieldId);
    auto* alignment = FindField<KGroupView>(*this, kAlignmentClusterId);
    auto* shift = FindField<TFixedNumberText>(*this, kShiftFieldId);
    auto* leading = FindField<TFixedNumberText>(*this, kLeadingFieldId);
    auto* wordSpacing = FindField<TFixedNumberText>(*this, kWordSpacingFieldId);
    auto* charSpacing = FindField<TFixedNumberText>(*this, kCharSpacingFieldId);
    // Centre is the starting choice. It stays for new text and for an existing paragraph whose
    // alignment lies outside 0 to 3.
    alignment->SelectById(kAlignmentRadios[1]);

    if (text) {
        // 2. An existing text: its own styles and values.
        text->GetStyle(drawStyle);
        const TDrawParagraph& paragraph = text->GetParagraph();
        TTextStyle first;
        // The fields can show one style only, so the first run's stands for the whole text, and
        // `BuildText` later gives it to every character.
        text->GetFirstStyle(first);
        // The order of these three calls matters: the offered styles depend on the current font
        // name, and filling the popup chooses item 1, so the text's own style has to be selected
        // last.
        SetFontName(first.fFontName);
        FillStylePopup();
        SelectStyleItem(first.fStyle);
        // The cast drops any fraction: a size of 12.5 appears as 12.
        fSizeField->SetNumber(int32_t(first.fSize), false);
        // The paragraph holds a factor and the field a percentage: 1.25 is shown as 125, and
        // `BuildText` multiplies by 0.01 to get back.
        scale->SetValue(paragraph.scale * 100, false);
        // The check keeps the index inside the table of four radios.
        if (paragraph.alignment >= 0 && paragraph.alignment <= 3)
            alignment->SelectById(kAlignmentRadios[paragraph.alignment]);
        indent->SetValue(paragraph.indent, false);
        shift->SetValue(first.fBaselineShift, false);
        leading->SetValue(first.fLeading * 100, false);
        wordSpacing->SetValue(first.fWordSpacingH, false);
        charSpacing->SetValue(first.fCharSpacingH, false);
        // Gathers the characters of all runs in order, with nothing inserted between one run and
        // the next.
        THeapString characters;
        for (int32_t i = 1; i <= text->CountChildren(); ++i) {
            const TShape2D* run = text->GetChild(i);
            // The kind must be checked first, since the `static_cast` below does not verify it.
            if (run->GetKind() != kShapeTextLine) Failure(-1, 0);
            const auto* line = static_cast<const TShapeGroup*>(run);
            for (int32_t j = 1; j <= line->CountChildren(); ++j) {
                const TShape2D* glyph = line->GetChild(j);
                // Children of a run that are not glyphs carry no character and are passed over.
                if (glyph->GetKind() != kShapeGlyph) continue;
                // A double-byte code goes in as its lead byte and its trail byte.
                characters.AppendChar(static_cast<const TGlyphShape*>(glyph)->GetCharacter().code);
            }
        }
        fTextField->SetText(characters, false);
    } else {
        // 3. New text: filled black, in the style's font.
        drawStyle.hasFill = 1;
        drawStyle.fillColor.SetPreset(0);
        // A style whose font is not in the list leaves the popup on the item it already shows.
        if (const TTextStyle* font = GetFontList().FindFont(style.fFontName)) SetFontName(font->fFontName);
        fSizeField->SetNumber(int32_t(style.fSize), false);
        scale->SetValue(100, false);
        indent->SetValue(0, false);
        shift->SetValue(style.fBaselineShift, false);
        leading->SetValue(style.fLeading * 100, false);
        wordSpacing->SetValue(style.fWordSpacingH, false);
        charSpacing->SetValue(style.fCharSpacingH, false);
        // The first sample reads the popup.
        fFontName.SetText("");
    }
    // 4. The sample: new text reads the popup's font; an existing text shows its own font.
    UpdateSample(text == nullptr, text != nullptr, false);
}

void TTextDlogSuperView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    KView::DoEvent(eventNumber, source, data);
    // Both the source and the number must match. Any other event gives three false flags, and
    // `UpdateSample` returns without touching the field.
    UpdateSample(source == fFontPopup && eventNumber == kPopupChoiceEvent,
                 source == fStylePopup && eventNumber == kPopupChoiceEvent,
                 source == fSizeField && eventNumber == kNumberCommittedEvent);
}

void TTextDlogSuperView::UpdateSample(bool fontChanged, bool styleChanged, bool sizeChanged) {
    // The pointers are null until `SetUp` has found the fields, so an event that arrives earlier
    // does nothing.
    if (!fFontPopup || !fTextField) return;
    // Choosing the font that is already current is no change. Without this test the style popup
    // would be refilled and the chosen style would fall back to item 1.
    if (fontChanged) fontChanged = TakeFontChoice();
    if (!fontChanged && !styleChanged && !sizeChanged) return;
    // Must precede `GetSelectedStyle` below, which translates the popup's item through the styles
    // of the new font. After a font change the sample thus uses the first style that font offers.
    if (fontChanged) FillStylePopup();
    KFontSpec font;
    font.Set(fFontName.GetText(), int16_t(fSizeField->GetNumber()), uint8_t(GetSelectedStyle()));
    fTextField->SetFontSpec(font);
    fTextField->InvalidateAll();
}

bool TTextDlogSuperView::TakeFontChoice() {
    const int32_t item = fFontPopup->GetCurrentItem();
    // With 200 fonts, items 1 to 128 are fonts, 129 opens the chooser and 130, once present, holds
    // the font chosen there. Item 130 takes the ordinary path below, by its text.
    if (GetFontList().GetCount() > kFontPopupFonts && item == kFontPopupFonts + 1) {
        bool changed = false;
        TString255 name;
        TTextStyle current;
        if (const TTextStyle* font = GetFontList().FindFont(fFontName)) current.CopyFrom(*font);
        // Cancelling the chooser and picking the current font again both count as no change.
        if (ChooseFontDialog(name, current) && !name.Equals(fFontName)) {
            fFontName.Assign(name);
            changed = true;
        }
        // Needed after a cancel too: the popup still stands on item 129, which is no font, and
        // must return to the item of the current name.
        SelectFontItem();
        return changed;
    }
    TString255 text;
    fFontPopup->GetItemText(int16_t(item), text);
    if (text.Equals(fFontName)) return false;
    fFontName.Assign(text);
    return true;
}

void TTextDlogSuperView::SelectFontItem() {
    const int16_t count = fFontPopup->CountItems();
    TString255 text;
    // The count includes item 130 when it exists, so a name chosen earlier through the chooser is
    // found again without rebuilding the item.
    for (int16_t item = 1; item <= count; ++item) {
        fFontPopup->GetItemText(item, text);
        if (text.Equals(fFontName)) {
            fFontPopup->SetCurrentItem(item, true);
            return;
        }
    }
    if (GetFontList().GetCount() > kFontPopupFonts) {
        // The extra item after "Other…" holds the name chosen through it.
        constexpr int16_t kExtraItem = kFontPopupFonts + 2;
        // Drops the previously chosen name, so there is at most one extra item. The new one lands
        // at position 130 only if the popup already holds 129 items, which is what `FillFontPopup`
        // makes with more than 128 fonts.
        if (count >= kExtraItem) fFontPopup->DeleteItem(kExtraItem, false);
        fFontPopup->AppendItem(fFontName, false);
        fFontPopup->SetCurrentItem(kExtraItem, true);
        return;
    }
    fFontPopup->SetCurrentItem(1, true);
    // The name follows the popup here, so the two agree even though the requested font was not
    // listed.
    fFontPopup->GetItemText(1, fFontName);
}

uint32_t TTextDlogSuperView::OfferedStyles() {
    constexpr uint32_t kAllStyles = 0xF;
    TTextStyle* font = GetFontList().FindFont(fFontName);
    if (!font) return kAllStyles;
    // Bit n stands for style n: a font with styles 0 and 2 gives binary 0101, that is 5.
    uint32_t offered = 0;
    for (int style = 0; style <= 3; ++style)
        if (font->HasStyle(style)) offered |= 1u << style;
    return offered;
}

// Only offered styles get an item, so item numbers are not style numbers. With mask 5 the popup
// has item 1 for style 0 and item 2 for style 2.
void TTextDlogSuperView::FillStylePopup() {
    const uint32_t offered = OfferedStyles();
    fStylePopup->RemoveAllItems(false);
    TString255 name;
    for (int16_t style = 0; style <= 3; ++style) {
        if ((offered & (1u << style)) == 0) continue;
        // The names in the string list count from 1, the styles from 0.
        GetIndexedString(name, kStyleNamesList, int16_t(style + 1));
        fStylePopup->AppendItem(name, false);
    }
    fStylePopup->SetCurrentItem(1, true);
}

// Counts the offered styles up to the wanted one. With mask 5, style 2 gives item 2, while style 1
// is not offered and ends at item 1.
void TTextDlogSuperView::SelectStyleItem(int16_t style) {
    const uint32_t offered = OfferedStyles();
    int32_t item = 0;
    for (int16_t s = 0; s <= 3; ++s) {
        if ((offered & (1u << s)) == 0) continue;
        ++item;
        if (s == style) {
            fStylePopup->SetCurrentItem(item, true);
            return;
        }
    }
    fStylePopup->SetCurrentItem(1, true);
}

int16_t TTextDlogSuperView::GetSelectedStyle() {
    // The mask is worked out afresh from the current font name, so the popup must have been filled
    // for that same font; otherwise an item number would map to another style.
    const uint32_t offered = OfferedStyles();
    const int32_t chosen = fStylePopup->GetCurrentItem();
    int32_t item = 0;
    // `item` advances only for offered styles, because the mask test comes first. With mask 5,
    // chosen item 2 skips style 1 and answers 2.
    for (int16_t style = 0; style <= 3; ++style)
        if ((offered & (1u << style)) != 0 && ++item == chosen) return style;
    return 0;
}

// Does not refill the style popup; a caller that needs the new font's styles calls
// `FillStylePopup` next. `SelectFontItem` may replace the name when it is not listed.
void TTextDlogSuperView::SetFontName(const TString& name) {
    fFontName.Assign(name);
    SelectFontItem();
}

TTextShape* TTextDlogSuperView::BuildText(const TTextShape* text, Vector2 position,
                                          const TDrawStyle& drawStyle, int32_t maxLength) {
    // 1. The paragraph.
    TDrawParagraph paragraph;
    TDrawFillMode fillMode;
    if (text) {
        // An existing text keeps its place and fill mode, and `position` is not used. Indent,
        // scale and alignment are then overwritten from the fields.
        paragraph = text->GetParagraph();
        fillMode = text->GetFillMode();
    } else {
        paragraph.left = position.x;
        paragraph.top = position.y;
    }
    paragraph.indent = FindField<TFixedNumberText>(*this, kIndentFieldId)->GetValue();
    paragraph.scale = FindField<TFixedNumberText>(*this, kScaleFieldId)->GetValue() * 0.01f;
    const OSType chosen = FindField<KGroupView>(*this, kAlignmentClusterId)->GetSelectedId();
    // If no radio matches the selected id, the paragraph keeps the alignment it had.
    for (int16_t alignment = 0; alignment <= 3; ++alignment)
        if (chosen == kAlignmentRadios[alignment]) paragraph.alignment = alignment;

    // 2. The font and the characters.
    const TTextStyle* font = GetFontList().FindFont(fFontName);
    THeapString characters;
    fTextField->GetText(characters);
    if (!font || characters.GetCharCount() == 0) return nullptr;

    // 3. Too long: cut after the alert.
    if (characters.GetCharCount() > maxLength) {
        TString15 kept;
        kept.SetInteger(maxLength);
        AlertByIDOneParam(kTextTooLongAlert, kept);
    }
    const int32_t count = std::min(characters.GetCharCount(), maxLength);

    // 4. One run of the characters.
    TTextStyle runStyle;
    // Starts from the listed font's entry, then the fields override it, so the copy has to come
    // first.
    runStyle.CopyFrom(*font);
    runStyle.fSize = float(fSizeField->GetNumber());
    runStyle.SetStyle(GetSelectedStyle());
    runStyle.fBaselineShift = FindField<TFixedNumberText>(*this, kShiftFieldId)->GetValue();
    runStyle.fLeading = FindField<TFixedNumberText>(*this, kLeadingFieldId)->GetValue() * 0.01f;
    runStyle.fCharSpacingH = FindField<TFixedNumberText>(*this, kCharSpacingFieldId)->GetValue();
    runStyle.fWordSpacingH = FindField<TFixedNumberText>(*this, kWordSpacingFieldId)->GetValue();
    runStyle.fPenX = 0;
    runStyle.fPenY = 0;
    // The pointer owns the shape until the end: a failure in a step below, or empty bounds, frees
    // it, and `release` hands it to the caller.
    auto shape = std::make_unique<TTextShape>();
    // The calls nest as text, run, character, and each level is closed before the one around it.
    shape->BeginText(fillMode, paragraph);
    shape->BeginRun(runStyle, drawStyle);
    for (int32_t i = 0; i < count; ++i) {
        shape->AddCharacter(TDrawCharacter(characters.CharAt(i)));
        shape->EndCharacter();
    }
    shape->EndRun();
    shape->EndText();

    // 5. Nothing to show: no text.
    if (shape->GetBounds().IsEmpty()) return nullptr;
    return shape.release();
}
