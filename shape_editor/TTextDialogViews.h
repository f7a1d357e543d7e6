// shape_editor/TTextDialogViews.h - the views of the text dialog ('View' 1512) and the font
// chooser ('View' 1515), made by name from the view resources once `RegisterShapeEditorViews`
// ran: the font list, a white background drawer, the containers, the font popup that shows a
// sample of the highlighted font, the text field and the dialog's main view, which keeps the
// fields in step (the style popup follows the font, the text field shows the chosen font, size
// and style) and builds the new text. Main thread.
#pragma once

#include "controls/KEditText.h"
#include "controls/KPopupView.h"
#include "controls/KTextListView.h"
#include "foundation/TString.h"
#include "foundation/Vector.h"
#include "framework/KDrawer.h"
#include "framework/KFontSpec.h"
#include "framework/KView.h"

#include <cstdint>

class TDrawStyle;
class TTextShape;
class TTextStyle;

/// The text of the font popup's sample tip, and its size in points.
constexpr const char* kFontSampleText = "AaBbYyZz";
constexpr int16_t kFontSampleSize = 28;

/// The text dialog's fields ('FONT' in the window, the others in its main view 'Main').
constexpr OSType kFontPopupId = 'FONT';
constexpr OSType kTextMainViewId = 'Main';
constexpr OSType kStylePopupId = 'STYL';
constexpr OSType kTextFieldId = 'TEXT';
constexpr OSType kSizeFieldId = 'EFSz';
constexpr OSType kScaleFieldId = 'EScl';
constexpr OSType kIndentFieldId = 'EInd';
constexpr OSType kAlignmentClusterId = 'ACls';
constexpr OSType kShiftFieldId = 'ESft';
constexpr OSType kLeadingFieldId = 'ELea';
constexpr OSType kWordSpacingFieldId = 'EWSp';
constexpr OSType kCharSpacingFieldId = 'ELSp';
/// The alignment radios in alignment order (0 left, 1 centre, 2 right, 3 justified).
constexpr OSType kAlignmentRadios[] = {'ALft', 'ACtr', 'ARgt', 'AJst'};

/// Registers the view classes of this file by name (program start-up).
void RegisterShapeEditorViews();

/// Row n shows the name of font n of the font list.
class TFontListView : public KTextListView {
public:
    /// The name of font `row` of the font list; empty outside the list.
    void GetRowText(int16_t row, TString& text) override;
};

/// Erases the rectangle it is asked to draw: a white background.
class TWhiteDrawer : public KDrawer {
public:
    void Draw(KPort& port, KView& view, const Rect32& area) override;
};

/// A container.
class TTextDialogSuperView : public KView {};

/// A popup of fonts that shows a sample of the highlighted font in a tip while its menu is open.
class KFontPopupView : public KPopupView {
public:
    /// Sets the sample flag, tracks as the popup does, then hides the tip and clears the flag,
    /// also when tracking failed (the failure passes on).
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;
    /// The popup's drawing; an item drawn selected is the highlighted one (`HighlightItem`).
    void DrawItem(int16_t item, KPort& port, const Rect16& rect, bool selected) override;
    /// While the sample flag is set, a highlighted item shows the tip "AaBbYyZz" right of the
    /// popup, in the item's font at 28 points, plain.
    virtual void HighlightItem(int16_t item, bool highlighted);

    bool IsShowingSample() const { return fSampleFlag != 0; }
    /// The font of the last sample shown.
    const KFontSpec& GetSampleFont() const { return fSampleFont; }

private:
    uint8_t fSampleFlag = 0;
    KFontSpec fSampleFont;
};

/// The text field: it clips to itself.
class TTextTEView : public KEditText {
public:
    TTextTEView();
};

/// The text dialog's main view.
class TTextDlogSuperView : public KView {
public:
    /// Fills the fields from `text` (null: new text in `style`) and sets `drawStyle` (the text's
    /// own, or filled black for new text); then the sample. Failure -5 when a field is missing,
    /// -1 when a child of the text is no run.
    void SetUp(const TTextShape* text, const TTextStyle& style, TDrawStyle& drawStyle);
    /// The view's handling, then the sample follows a choice in the font or style popup (11) or a
    /// committed size (1500).
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// When the font may have changed, `TakeFontChoice` decides; with any change the text field
    /// takes the font, the size and the style (the style popup refilled after a font change).
    void UpdateSample(bool fontChanged, bool styleChanged, bool sizeChanged);
    /// Takes the font popup's choice as the current name (item 129 opens the font chooser);
    /// answers whether the name changed.
    bool TakeFontChoice();
    /// Chooses the popup item of the current name; a name not listed becomes item 130 (more than
    /// 128 fonts) or gives way to item 1.
    void SelectFontItem();
    /// The styles the current font offers (all four when it is not found), item 1 chosen.
    void FillStylePopup();
    /// Chooses the item of style `style` among the offered ones (item 1 when it is not offered).
    void SelectStyleItem(int16_t style);
    /// The style of the chosen item.
    int16_t GetSelectedStyle();
    /// The current name becomes `name` and its popup item is chosen.
    void SetFontName(const TString& name);
    /// A new text (owned by the caller) of the fields at `position` (new text) or with `text`'s
    /// paragraph, in `drawStyle`; at most `maxLength` characters (alert 1551 when cut). Null
    /// without a font, with an empty text or with empty bounds.
    TTextShape* BuildText(const TTextShape* text, Vector2 position, const TDrawStyle& drawStyle,
                          int32_t maxLength);

    const TString255& GetFontName() const { return fFontName; }

private:
    /// The offered styles of the current font as a bit mask (all four when it is not found).
    uint32_t OfferedStyles();

    [[maybe_unused]] uint8_t fFlag = 0;
    KFontPopupView* fFontPopup = nullptr;
    TString255 fFontName;
    KPopupView* fStylePopup = nullptr;
    KEditNumber* fSizeField = nullptr;
    TTextTEView* fTextField = nullptr;
};
