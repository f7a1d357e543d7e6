// shape_editor/TextCommands.h - the text commands of the 2D shape editor's Font, Size, Style,
// Justification and Leading menus, the number dialogs and the font chooser they open, and the
// text dialog in which the user types a text and sets all its attributes at once.
//
// The font menu (112) is filled by the editor; its items carry the framework's item commands
// (0x8000 | 112 x 256 | item), whose texts are the font names. A cancelled number or font dialog
// raises the silent failure (0, message 0x820000): the menu command ends without change. The
// dialogs are read from the program's resource file (`resources/program/shapeeditor.r`). Main
// thread.
#pragma once

#include "foundation/Vector.h"

#include <cstdint>

class KPopupView;
class TDrawParagraph;
class TString;
class TTextShape;
class TTextStyle;
struct TTextChange;

/// The font menu.
constexpr int16_t kFontMenuId = 112;
/// The font menu's fonts; with more fonts in the list, item 17 opens the font chooser.
constexpr int32_t kFontMenuFonts = 16;
/// The font popup's fonts; with more fonts in the list, item 129 opens the font chooser.
constexpr int32_t kFontPopupFonts = 128;

/// Text commands: 800 + k sets size k; the alignments; the styles 0 to 3; the leadings; the
/// dialogs of the other size and the other leading; the text dialog.
constexpr int32_t kFirstSizeCommand = 800;
constexpr int32_t kLastSizeCommand = 899;
constexpr int32_t kAlignLeftCommand = 1527;
constexpr int32_t kAlignRightCommand = 1528;
constexpr int32_t kAlignCentreCommand = 1529;
constexpr int32_t kPlainCommand = 1530;
constexpr int32_t kBoldItalicCommand = 1533;
constexpr int32_t kLeading12Command = 1534;
constexpr int32_t kLeading10Command = 1535;
constexpr int32_t kOtherLeadingCommand = 1536;
constexpr int32_t kOtherSizeCommand = 1537;
constexpr int32_t kTextDialogCommand = 1526;

/// The change flags `ApplyTextCommand` sets (`TTextChange`).
constexpr int kFontChange = 0;
constexpr int kStyleChange = 1;
constexpr int kSizeChange = 2;
constexpr int kLeadingChange = 9;
constexpr int kJustificationChange = 10;

/// The dialogs: the text dialog, the size and leading dialogs, the font chooser.
constexpr int16_t kTextDialogId = 1512;
constexpr int16_t kSizeDialogId = 1514;
constexpr int16_t kFontChooserId = 1515;
constexpr int16_t kLeadingDialogId = 1516;
/// 'STR#' 1511: prompt and unit of the size (items 1, 2) and of the leading (3, 4); 'STR#' 1513
/// item 1: the popup's "Other…" item; 'STR#' 1515: the names of styles 0 to 3.
constexpr int16_t kTextPromptsList = 1511;
constexpr int16_t kOtherFontList = 1513;
constexpr int16_t kStyleNamesList = 1515;
/// The alerts: a text of several runs takes the first run's style (1 Cancel, 2 Continue); a
/// text too long is cut ("^0" the length kept).
constexpr int16_t kSeveralRunsAlert = 1550;
constexpr int16_t kTextTooLongAlert = 1551;
/// The characters a text made in the dialog keeps.
constexpr int32_t kMaxDialogTextLength = 255;

/// True for every item of the font menu (its menu found with `CommandToMenuItem`), for 800 to
/// 899 and for 1527 to 1537.
bool IsTextCommand(int32_t command);

/// Changes `paragraph` and `style` for one text command and sets the matching flags of
/// `change` (font 0, style 1, size 2, leading 9, justification 10). `text` (may be null) is the
/// selected text whose first run the dialogs start from. Answers true when something was
/// applied (true for a command that is no text command); false for a font item whose name no
/// font answers. A cancelled dialog raises the silent failure.
bool ApplyTextCommand(int32_t command, TDrawParagraph& paragraph, TTextStyle& style, TTextChange& change,
                      const TTextShape* text);

/// Number dialog `viewId` (1514 or 1516): the field "Valu" gets the range and `value`, the
/// window title 'STR#' 1511 item `promptItem` and the text "Unit" item `unitItem`. Answers true
/// with the field's value in `value` when the dialog ends with "ok  ". The dialog is closed in
/// every case; failure -5 when it cannot be made.
bool AskNumberDialog(int16_t viewId, int16_t promptItem, int16_t unitItem, float& value, float minimum,
                     float maximum);

/// The font chooser (1515): one row per font of the font list, the row of `current`'s font
/// selected. Answers true with the selected row's font name in `name` when the dialog ends with
/// "ok  " or a double click in the list. The dialog is closed in every case.
bool ChooseFontDialog(TString& name, const TTextStyle& current);

/// The text dialog (1512) for `text` (null: new text at `position`, drawing coordinates) in
/// `style`. Answers true with a new text (owned by the caller) in `newShape` when the user
/// confirmed and the text is not empty. A text of several runs asks alert 1550 first (its item
/// 1 answers false). A text with a child that is no run raises -1; the dialog is closed on every
/// failure.
bool RunTextDialog(const TTextShape* text, TTextShape*& newShape, const TTextStyle& style, Vector2 position);

/// Only while the popup holds at most one item: its items become the names of the first 128
/// fonts, and with more fonts 'STR#' 1513 item 1 as item 129.
void FillFontPopup(KPopupView& popup);
