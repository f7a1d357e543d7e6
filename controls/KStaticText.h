// controls/KStaticText.h - static text in dialogs, the base of the text fields; and the four
// program-wide parameter texts that every static text shows in place of "^0" to "^3".
//
// 'View' stream fields after the control's (big-endian): multi-line flag (8); erase flag (8);
// justification code (16: 0 or -2 left, 1 centred, -1 right; any other raises -1); the title
// fields ('STR#' id and index, 16 each), whose string becomes the text. A view style value (the
// 'View' reference value) of 1 truncates the text to the width. Main thread only.
#pragma once

#include "controls/KControl.h"
#include "foundation/TString.h"

#include <cstdint>

/// The stream key and the message of `KStaticText`.
constexpr OSType kStaticTextTypeKey = 'stat';
constexpr int32_t kStaticTextMessage = 13;
/// Justifications; `kJustifyTruncate` may be added to any of them.
constexpr int16_t kJustifyLeft = 0;
constexpr int16_t kJustifyCentre = 1;
constexpr int16_t kJustifyRight = 2;
constexpr int16_t kJustifyTruncate = 8;
/// Raised for a justification code the stream may not hold.
constexpr int16_t kBadJustification = -1;

/// Stores the four parameter texts, each cut to 31 characters.
void SetParamText(const TString& text0, const TString& text1, const TString& text2, const TString& text3);
/// Parameter text `index` (0 to 3).
const TString& GetParamText(int32_t index);

/// The static text. Registered as "KStaticText", stream key 'stat'.
class KStaticText : public KControl {
public:
    /// Message 13; multi-line, no erasing, '&' marks the mnemonic, left-justified, no text.
    KStaticText();

    // Virtual operations added, in slot order ----------------------------------------------------

    /// `KControl::InitView`; a text id other than -1 loads that string as the text (a failure
    /// deletes the view and passes on); the view is disabled as an event handler.
    virtual void InitWith(KView* superview, Point32 location, Point32 size, int32_t horizontalDeterminer,
                          int32_t verticalDeterminer, int16_t textListId, int16_t textIndex);
    /// Replaces "^0", then "^1", "^2" and "^3" by the parameter texts; each marker in the text is
    /// replaced once, from left to right, so a parameter text holding a marker is not expanded
    /// again by its own pass.
    virtual void SubstituteParams(TString& text);
    virtual void GetText(TString& text);
    virtual void SetMultiLine(bool multiLine, bool redraw);
    virtual void SetErase(bool erase, bool redraw);
    /// Called before the text changes; nothing here.
    virtual void TextChanging();
    /// 0 left, 1 centred, 2 right, plus 8 to truncate.
    virtual void SetJustification(int16_t justification, bool redraw);
    /// Nothing when the text is equal (case-sensitive). Otherwise `TextChanging`, the copy, and
    /// with `redraw` (when the view can draw now) the content erased and drawn at once.
    virtual void SetText(const TString& text, bool redraw);
    /// `TextChanging`; stores the id and index and, for an id other than -1, sets the loaded
    /// string without redrawing; with `redraw` the view is invalidated.
    virtual void SetTextFromList(int16_t listId, int16_t index, bool redraw);

    // Overrides ----------------------------------------------------------------------------------

    /// 'stat'.
    OSType GetTypeKey() override;
    /// The text with its parameters, in the content rectangle, in the dimmed-text colour when
    /// dimmed; one line centred vertically unless multi-line (then word-wrapped); then the view's.
    /// The content rectangle is erased first: white with the erase flag, else with the
    /// background (`KView::EraseBackground`), except on a picture or icon drawn before it, which
    /// then shows through.
    void Draw(KPort& port, const Rect32& area) override;
    /// See the file comment; a bad justification raises -1.
    void ReadFields(TStream& stream) override;
    /// The mnemonic hands the key to the first subview (a label's field): an enabled one takes
    /// its message and becomes the target (true). False otherwise; keys go no further.
    bool OfferKey(KEvent& event) override;

    int16_t GetJustification() const { return fJustification; }
    bool IsMultiLine() const { return fMultiLine != 0; }
    bool Erases() const { return fErase != 0; }
    int16_t GetTextListId() const { return fTextListId; }
    int16_t GetTextIndex() const { return fTextIndex; }

protected:
    int16_t fTextListId = -1;
    int16_t fTextIndex = 0;
    THeapString fText;
    int16_t fJustification = kJustifyLeft;
    uint8_t fMultiLine = 1;
    uint8_t fErase = 0;
    uint8_t fMnemonicPrefix = 1;
};
