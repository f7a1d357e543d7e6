// shape_editor/TextCommands.cpp - the text commands and the text dialogs.
#include "shape_editor/TextCommands.h"

#include "controls/KPopupView.h"
#include "controls/KStaticText.h"
#include "controls/TFixedNumberText.h"
#include "draw2d/TDrawStyle.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "framework/Alerts.h"
#include "framework/KDialogBehavior.h"
#include "framework/KMenu.h"
#include "framework/KModalDialog.h"
#include "framework/KWindow.h"
#include "shape_editor/TTextDialogViews.h"
#include "shapes2d/TTextShape.h"
#include "shapes2d/TTextStyle.h"

#include <algorithm>
#include <bit>
#include <memory>

namespace {

/// The number dialogs' field and unit text; the font chooser's list.
constexpr OSType kValueFieldId = 'Valu';
constexpr OSType kUnitTextId = 'Unit';
constexpr OSType kFontListId = 'List';
constexpr OSType kTextCancelItem = 'cncl';

/// The leading of command 1534: 1.2 as a float.
constexpr float kLeading12 = std::bit_cast<float>(uint32_t(0x3f99999a));
/// The ranges of the leading (percent) and size (points) dialogs.
constexpr float kMinLeadingPercent = 1, kMaxLeadingPercent = 10000;
constexpr float kMinSize = 1, kMaxSize = 2000;
/// The items of 'STR#' 1511.
constexpr int16_t kSizePrompt = 1, kSizeUnit = 2, kLeadingPrompt = 3, kLeadingUnit = 4;
/// Answer 1 of alert 1550 cancels.
constexpr int16_t kSeveralRunsCancel = 1;

/// The 1-based position of `font` in the font list; 0 when not listed.
int32_t FontIndex(const TTextStyle* font) {
    // Compares addresses, not names, so `font` must be the list's own entry, as `FindFont` returns
    // it; a copy of a style would give 0.
    TFontList& fonts = GetFontList();
    for (int32_t i = 1; i <= fonts.GetCount(); ++i)
        if (fonts.GetFont(i) == font) return i;
    return 0;
}

/// The text's runs.
int32_t CountRuns(const TTextShape& text) {
    int32_t runs = 0;
    // The comparison counts as 1 or 0, so children of another kind add nothing.
    for (int32_t i = 1; i <= text.CountChildren(); ++i) runs += text.GetChild(i)->GetKind() == kShapeTextLine;
    return runs;
}

} // namespace

bool IsTextCommand(int32_t command) {
    // The text dialog's command, 1526, lies just below the second range and answers false here.
    if ((command >= kFirstSizeCommand && command <= kLastSizeCommand) ||
        (command >= kAlignLeftCommand && command <= kOtherSizeCommand))
        return true;
    if (!IsMenuItemCommand(command)) return false;
    int16_t menu = 0, item = 0;
    // Example: item 3 of menu 112 is command 0xF003 (0x8000 + 0x7000 + 3) and comes apart into
    // menu 112 and item 3.
    CommandToMenuItem(command, menu, item);
    return menu == kFontMenuId;
}

bool ApplyTextCommand(int32_t command, TDrawParagraph& paragraph, TTextStyle& style, TTextChange& change,
                      const TTextShape* text) {
    if (command >= kFirstSizeCommand && command <= kLastSizeCommand) {
        // The size is the distance from 800: command 812 sets 12 points.
        style.fSize = float(command - kFirstSizeCommand);
        change.flags[kSizeChange] = 1;
        return true;
    }
    switch (command) {
    case kAlignLeftCommand:
    case kAlignRightCommand:
    case kAlignCentreCommand:
        // The commands run left, right, centre while the alignments run left, centre, right, so
        // 1528 gives 2 and 1529 gives 1; a plain subtraction would swap them.
        paragraph.alignment = command == kAlignLeftCommand ? 0 : command == kAlignRightCommand ? 2 : 1;
        change.flags[kJustificationChange] = 1;
        return true;
    case kLeading12Command:
    case kLeading10Command:
        style.fLeading = command == kLeading12Command ? kLeading12 : 1.0f;
        change.flags[kLeadingChange] = 1;
        return true;
    case kOtherLeadingCommand: {
        // Leading is stored as a factor and asked for as a percentage: 1.2 is offered as 120, and
        // the answer is multiplied by 0.01. The selected text's first run takes precedence over
        // `style`.
        float percent = (text ? text->GetFirstLeading() : style.fLeading) * 100;
        if (!AskNumberDialog(kLeadingDialogId, kLeadingPrompt, kLeadingUnit, percent, kMinLeadingPercent,
                             kMaxLeadingPercent))
            FailSilently();
        style.fLeading = percent * 0.01f;
        change.flags[kLeadingChange] = 1;
        return true;
    }
    case kOtherSizeCommand: {
        float size = text ? text->GetFirstSize() : style.fSize;
        // Cancelling leaves through the failure before anything is written, so `style` and
        // `change` are as they were.
        if (!AskNumberDialog(kSizeDialogId, kSizePrompt, kSizeUnit, size, kMinSize, kMaxSize)) FailSilently();
        style.fSize = size;
        change.flags[kSizeChange] = 1;
        return true;
    }
    default:
        break;
    }
    if (command >= kPlainCommand && command <= kBoldItalicCommand) {
        // Stored as asked: the font's offered styles are not looked at.
        style.SetStyleBits(int16_t(command - kPlainCommand));
        change.flags[kStyleChange] = 1;
        return true;
    }
    // A command that matches nothing answers true with no flag set, so the flags, not the result,
    // tell whether anything changed.
    if (!IsMenuItemCommand(command)) return true;
    int16_t menu = 0, item = 0;
    CommandToMenuItem(command, menu, item);
    if (menu != kFontMenuId) return true;

    // A font: item 17 of a long list opens the chooser, the others are named by their text.
    TFontList& fonts = GetFontList();
    TString255 name;
    // With 40 fonts, items 1 to 16 are fonts and item 17 is the chooser. With 16 or fewer, every
    // item goes by its text.
    if (fonts.GetCount() > kFontMenuFonts && item == kFontMenuFonts + 1) {
        TTextStyle current;
        // The chooser opens on the selected text's first font, or on the font of `style` when
        // there is no text or it has no first style.
        if (!text || !text->GetFirstStyle(current)) style.CopyFontTo(current);
        if (!ChooseFontDialog(name, current)) FailSilently();
    } else {
        GetCommandText(command, name);
    }
    const TTextStyle* font = fonts.FindFont(name);
    // Checked before the copy, so an unknown name leaves `style` and `change` untouched.
    if (!font) return false;
    font->CopyFontTo(style);
    change.flags[kFontChange] = 1;
    return true;
}

bool AskNumberDialog(int16_t viewId, int16_t promptItem, int16_t unitItem, float& value, float minimum,
                     float maximum) {
    KModalDialog dialog(viewId);
    auto* field = dialog.Find<TFixedNumberText>(kValueFieldId);
    if (field) {
        constexpr float kFixedOne = 65536;
        // The limits are passed as 16.16 fixed-point numbers, while `SetValue` takes the plain
        // float. The largest limit used here, 10000, becomes 655360000 and fits in 32 bits; 32768
        // and above would not.
        field->SetMinimum(int32_t(minimum * kFixedOne));
        field->SetMaximum(int32_t(maximum * kFixedOne));
        field->SetValue(value, false);
    }
    TString255 text;
    GetIndexedString(text, kTextPromptsList, promptItem);
    dialog.GetWindow().SetTitle(text);
    if (auto* unit = dialog.Find<KStaticText>(kUnitTextId)) {
        GetIndexedString(text, kTextPromptsList, unitItem);
        unit->SetText(text, false);
    }
    const bool confirmed = dialog.Pose() == kOKItem;
    // `value` is written only after OK, so a cancelled dialog leaves the caller's number alone.
    if (confirmed && field) value = field->GetValue();
    return confirmed;
}

bool ChooseFontDialog(TString& name, const TTextStyle& current) {
    KModalDialog dialog(kFontChooserId);
    auto* list = FailIfNull(dialog.Find<TFontListView>(kFontListId));
    TFontList& fonts = GetFontList();
    // Row numbers are 16-bit, so the list stops at 32767 rows.
    list->AppendListRows(int16_t(std::min<int32_t>(fonts.GetCount(), INT16_MAX)));
    // A font that is not listed gives row 0, and the dialog opens without a selected row.
    if (const int32_t row = FontIndex(fonts.FindFont(current.fFontName)); row > 0)
        list->SelectRow(int16_t(row), false, false, true);
    const OSType item = dialog.Pose();
    // A double click ends the dialog with the list's own id and counts as OK.
    if (item != kOKItem && item != kFontListId) return false;
    const int16_t row = list->GetFirstSelectedRow();
    // OK with no row selected is treated like a cancel, and `name` keeps its text.
    if (row < 1) return false;
    list->GetRowText(row, name);
    return true;
}

bool RunTextDialog(const TTextShape* text, TTextShape*& newShape, const TTextStyle& style, Vector2 position) {
    // Cleared first, so every way of answering false leaves the caller with null.
    newShape = nullptr;
    // 1. Several runs all take the first one's style: asked first.
    if (text && CountRuns(*text) > 1 && AlertByIDNoParams(kSeveralRunsAlert) == kSeveralRunsCancel)
        return false;
    // 2. The dialog, closed on every way out.
    KModalDialog dialog(kTextDialogId);
    auto* popup = FailIfNull(dialog.Find<KPopupView>(kFontPopupId));
    // Must come before `SetUp`, which looks for the font's name among the popup's items.
    FillFontPopup(*popup);
    auto* main = FailIfNull(dialog.Find<TTextDlogSuperView>(kTextMainViewId));
    // `SetUp` fills this style and `BuildText` reads it after the dialog ends, so it has to
    // outlive both calls.
    TDrawStyle drawStyle;
    main->SetUp(text, style, drawStyle);
    if (KDialogBehavior* behavior = dialog.GetWindow().GetDialogBehavior())
        behavior->SetItems(kOKItem, kTextCancelItem);
    // 3. Confirmed: the new text.
    if (dialog.Pose() == kOKItem) newShape = main->BuildText(text, position, drawStyle, kMaxDialogTextLength);
    // A confirmed dialog whose text is empty or has no known font also answers false, just as a
    // cancel does.
    return newShape != nullptr;
}

void FillFontPopup(KPopupView& popup) {
    // A popup that is already filled is left alone, which also keeps an extra item 130 added by
    // the main view.
    if (popup.CountItems() > 1) return;
    popup.RemoveAllItems(false);
    TFontList& fonts = GetFontList();
    // With 200 fonts this gives 128 names, and the item added below becomes number 129, the
    // position `TakeFontChoice` tests for.
    const int32_t shown = std::min(fonts.GetCount(), kFontPopupFonts);
    for (int32_t i = 1; i <= shown; ++i) popup.AppendItem(fonts.GetFont(i)->fFontName, false);
    if (fonts.GetCount() > kFontPopupFonts) {
        TString255 other;
        GetIndexedString(other, kOtherFontList, 1);
        popup.AppendItem(other, false);
    }
}
