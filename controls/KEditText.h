// controls/KEditText.h - the editable text field and the number field. A text field is a static
// text that owns a native edit peer (framework/KEditPeer.h) for typing, selection, the caret and
// the clipboard; it draws its text itself while it is not the target. A number field holds an
// integer between a minimum and a maximum and normally carries spin arrows (`KSpinArrows`) at its
// right edge.
//
// 'View' stream fields after the static text's (big-endian): text field: maximum length (16; less
// than 1 means 32767), flags (32; 0x2000 is the multi-line flag, the other bits are ignored);
// number field: value, minimum, maximum (32 each). A number field whose view user value is 0 gets
// arrows. A failure while a field is read or made deletes it and passes on.
//
// Validation errors answer the index of the message in 'STR#' 300, which alert 300 shows as "^0":
// 1 any other error, 2 below the minimum, 3 above the maximum or unreadable, 4 empty or not a
// number, 5 longer than the maximum length. Every peer call that draws or reads the caret runs
// while the peer is placed in the window. Main thread only.
#pragma once

#include "controls/KStaticText.h"

#include <cstdint>
#include <limits>

class KEditPeer;
class KSpinArrows;

/// Stream keys.
constexpr OSType kEditTextTypeKey = 'edit';
constexpr OSType kEditNumberTypeKey = 'nmbr';
/// Events of the fields and their arrows.
constexpr int32_t kSpinUpEvent = 42;
constexpr int32_t kSpinDownEvent = 43;
constexpr int32_t kStepFinishedEvent = 1500;
constexpr int32_t kTextChangedByUserEvent = 1503;
/// The 'STR#' list of the validation messages and the alert that shows them.
constexpr int16_t kValidationMessagesId = 300;
constexpr int16_t kValidationAlertId = 300;
/// Validation errors.
constexpr int16_t kOtherValidationError = 1;
constexpr int16_t kBelowMinimumError = 2;
constexpr int16_t kAboveMaximumError = 3;
constexpr int16_t kNotANumberError = 4;
constexpr int16_t kTooLongError = 5;
/// The width of a number field's arrows.
constexpr int32_t kSpinArrowsWidth = 12;
/// The I-beam cursor of text fields.
constexpr int16_t kIBeamCursor = 3;

/// The text field. Class name "KEditText", stream key 'edit'.
class KEditText : public KStaticText {
public:
    /// Maximum length 255, single line, framed; accepts the keyboard focus.
    KEditText();
    /// Deletes the peer.
    ~KEditText() override;

    // Virtual operations added, in slot order -----------------------------------------------------

    /// `KStaticText::InitWith` (determiners 5, no text list), then the peer with the font, the
    /// text and the enabled state, and the frame drawer of a framed single-line field; margins
    /// moved by (2, 2); enabled as an event handler. A failure deletes the field and passes on.
    virtual void InitWith(KView* superview, Point32 location, Point32 size, int16_t maxLength, bool multiLine);
    /// The peer's selection; (0, 0) without a peer.
    virtual void GetSelection(int16_t& start, int16_t& end);
    /// With a peer, visible and focusable: the peer redraws (an inactive one hides its caret) and
    /// the whole text is selected.
    virtual void ActivateText(bool active);
    /// A start below 1 becomes 0, others are masked to 15 bits; the end is limited to the length
    /// of the peer's text (typing changes it after the text was last set). With `redraw` the field is focused and the peer placed while it is set.
    virtual void SetSelection(int16_t start, int16_t end, bool redraw);
    virtual void SetMaxLength(int16_t maxLength);
    /// Takes the peer's text as the field's text and clears the modified flag.
    virtual void CommitText();
    virtual int16_t GetMaxLength();
    /// Set by typing and by cut, paste and clear; cleared when the text is committed.
    virtual bool IsModified();
    virtual void SetModified(bool modified);

    // Overrides -----------------------------------------------------------------------------------

    /// Phase 1: an enabled, drawable, focused field turns its caret. False.
    bool DoIdle(int32_t phase) override;
    /// Enter, Help, Tab, Escape (and Return in a single-line field) and Alt keys (when Alt opens
    /// the menu) go to the view. Any other key goes to the peer, unless a printable key would
    /// make the text longer than the maximum (error 5 is reported); the first change sends 1503
    /// and marks the field modified. True.
    bool DoKeyEvent(KEvent& event) override;
    /// Cut, paste and clear mark the field modified; undo and redo of a modified field, copy,
    /// cut, paste and clear are the peer's; select all (110) selects the whole text.
    bool DoMenuCommand(int32_t command) override;
    /// Enables copy, cut, paste, select all and clear, and undo and redo with the texts of
    /// 'STR#' index 120 while modified.
    void DoSetupMenus() override;
    /// The view's error when not 0; else 5 when the peer's text is longer than the maximum.
    int16_t GetValidationError() override;
    /// `PrepareForChange` of the field, then `GetValidationError`.
    int16_t GetResignError() override;
    /// Errors 1 to 5 post alert 300 with their message ('STR#' 300), any other but 0 and -1 with
    /// message 1; the stored text goes back into the peer and the field stays the target.
    void ReportResignError(int16_t error) override;
    /// Everything selected, then the view's.
    void BecameTarget() override;
    /// Deselected and committed, then the view's.
    void ResignedTarget() override;
    OSType GetTypeKey() override;
    /// The I-beam cursor, idling at half the caret blink time, and the Return-key behaviour of a
    /// single-line field.
    void DoPostCreate(KContentHandler* document) override;
    void Open() override;
    void NotifyMoved() override;
    /// The target hides its caret before the origin moves.
    void ComputeOrigin() override;
    /// The peer is enabled when the field is not dimmed.
    void SetDimmed(bool dimmed, bool redraw, bool recurse) override;
    /// Erases the extent; a single-line field that is not the target and whose text is shorter
    /// than 256 characters draws as static text, any other through the peer.
    void Draw(KPort& port, const Rect32& area) override;
    /// A click with the right button down is taken without action; any other goes to the peer.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;
    void ReadFields(TStream& stream) override;
    void SetFontSpec(const KFontSpec& font) override;
    /// The peer's text; `text` is left as it is without a peer.
    void GetText(TString& text) override;
    /// Stores the text; the peer gets it, and with `redraw` the field is drawn at once.
    void SetText(const TString& text, bool redraw) override;

    // Fields --------------------------------------------------------------------------------------

    /// The field's own multi-line flag (not the static text's).
    bool IsMultiLineEdit() const { return fMultiLineEdit; }
    KEditPeer* GetPeer() const { return fPeer; }
    bool IsFramed() const { return fFramed; }
    void SetFramed(bool framed) { fFramed = framed; }
    /// A field that holds a secret (a password) shows one mark for each character, also while it
    /// is not being edited, and its text never goes to the clipboard.
    void SetHidesText(bool hides);
    bool HidesText() const { return fHidesText; }

protected:
    /// Makes the peer and gives it the font, the stored text and the enabled state; adds the
    /// frame drawer of a framed single-line field.
    void MakePeer();
    /// Runs `call` with the peer placed in the window (parked again afterwards).
    template <class Call>
    void WithPlacedPeer(Call&& call);
    /// Draws, after the peer painted outside a redraw, what lies over the peer's place (nothing
    /// here).
    virtual void DrawOverPeer() {}

    int16_t fMaxLength = 255;
    bool fMultiLineEdit = false;
    KEditPeer* fPeer = nullptr; ///< owned
    bool fFramed = true;
    bool fModified = false;
    bool fHidesText = false;
};

/// The number field. Class name "KEditNumber", stream key 'nmbr'.
class KEditNumber : public KEditText {
public:
    /// Range 0 to the largest 32-bit value, arrows wanted; becomes the target before a click
    /// reaches its arrows.
    KEditNumber();

    /// `KEditText::InitWith` with maximum length 255, then the range and the value (no redraw).
    /// Fields made in code have no arrows.
    virtual void InitWith(KView* superview, Point32 location, Point32 size, int32_t value, int32_t minimum,
                          int32_t maximum, bool multiLine);
    /// The text as an integer (leading blanks, a sign, digits up to the first other character).
    virtual int32_t GetNumber();
    /// The value limited to the range, as decimal text.
    virtual void SetNumber(int32_t value, bool redraw);
    virtual void SetMinimum(int32_t minimum) { fMinimum = minimum; }
    virtual void SetMaximum(int32_t maximum) { fMaximum = maximum; }
    /// How much one pixel of dragging on the arrows changes the value: `GetStep` (true).
    virtual int32_t GetDragStep();
    /// `SetNumber` (number + step), redrawn.
    virtual void Step(bool up);
    /// +1 up, -1 down.
    virtual int32_t GetStep(bool up);

    /// 42 and 43 from its arrows step (and send 1503 unless modified) and focus the field; 1500
    /// from its arrows goes on as its own.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    OSType GetTypeKey() override;
    Rect32 GetExtent() override;
    /// Anywhere in the extent, the arrows included.
    bool ContainsPoint(Point32 point) override;
    /// The I-beam over the text, the arrow cursor over the arrows.
    bool DoSetCursor(Point32 point) override;
    /// Empty: 4 (0 while indeterminate); not numeric: 4; below the minimum 2; above the maximum
    /// or unreadable 3; else 0.
    int16_t GetValidationError() override;
    void ReadFields(TStream& stream) override;
    /// The control's, narrowed by the arrows' width when the field has arrows.
    void GetContentRect(Rect32& rect) override;
    /// An indeterminate field shows no text.
    void SetIndeterminate(bool indeterminate, bool redraw) override;
    /// A fully selected target stays fully selected; the field is no longer indeterminate.
    void SetText(const TString& text, bool redraw) override;

protected:
    /// The arrows: the peer paints the whole field.
    void DrawOverPeer() override;

public:
    int32_t GetMinimum() const { return fMinimum; }
    int32_t GetMaximum() const { return fMaximum; }
    KSpinArrows* GetArrows() const { return fArrows; }

private:
    int32_t fMinimum = 0;
    int32_t fMaximum = std::numeric_limits<int32_t>::max();
    KSpinArrows* fArrows = nullptr; ///< a subview; null without arrows
    bool fHasArrows = true;
};
