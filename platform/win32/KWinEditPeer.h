// platform/win32/KWinEditPeer.h - the Win32 text-field peer: a native edit control of the
// program's class "VTEDIT" over the field's view, optionally inside a "Clipper" parent.
//
// The control does the editing; the peer forwards keys and clicks to it, moves text and selection
// in and out and sets its font. While the control sits in a framework window its own caret is
// hidden (`PlaceNativeControl`), so the peer draws a caret of its own: the caret rectangle
// inverted in the view's window context, turned at the system's blink rate while the field is
// the application's target and nothing is selected. A disabled field draws its text in grey
// through the process-wide edit text colour that the window procedures answer WM_CTLCOLOREDIT
// with. Main thread only.
#pragma once

#include "framework/KEditPeer.h"
#include "platform/winapi/WinApi.h"

#include <cstdint>

class KView;

/// The text colour of the edit field that draws now (the window text colour until a peer sets
/// one).
COLORREF GetEditPeerTextColor();
void SetEditPeerTextColor(COLORREF color);

/// Whether the input method shows its candidate window (the peer leaves its keys to it).
bool IsCandidateWindowOpen();
void SetCandidateWindowOpen(bool open);

/// The caret blink time in program ticks (the system's milliseconds ÷ 16).
int32_t CaretBlinkTicks();

/// The platform's `NewEditPeer`: a `KWinEditText`; with double-byte text both flags are set.
/// Raises -5 when the control cannot be made.
KEditPeer* NewWinEditPeer(KView& view, bool multiLine, bool clipped);

/// A text field's native edit control.
class KWinEditText final : public KEditPeer {
public:
    /// Makes the control ("VTEDIT", registered first when missing) at (0, 0) with the view's
    /// size, in a new "Clipper" window when `clipped`, inside the view's native window or the
    /// hidden repository window: multi-line fields scroll vertically, others horizontally.
    /// Caret 0 × 0 and hidden, enabled. Raises -5 when the control cannot be made.
    KWinEditText(KView& view, bool multiLine, bool clipped);
    /// Destroys the clipping parent, the control and the font made for the field.
    ~KWinEditText() override;

    /// With the button already up a button-up is queued first; then the button-down (a double
    /// click for click count 2) goes to the control at the point, and messages are dispatched
    /// until a key, the button-up or WM_USER was dispatched (or the quit message came, which is
    /// posted again). A menu setup is posted and the caret shown.
    void TrackClick(Point16 where, KEvent& event) override;
    /// Sends the event's native message to the control (not when its wParam is 0) and updates it,
    /// the caret hidden meanwhile.
    void HandleKey(KEvent& event) override;
    /// Hides the caret and invalidates the control with erasing; a disabled field is enabled
    /// while it draws in grey text at once.
    void Redraw() override;
    /// A carriage return without a line feed before or after it gets one after it.
    void SetText(const TString& text) override;
    void GetText(TString& text) override;
    /// The view's window peer decides the clipping parent (made when the view clips and there
    /// is none); the control then goes where the view is in `windowPeer`'s window, or is parked
    /// for null. The focus moves with it unless the input method's candidate window is open or a
    /// window other than the frame holds the capture; in a floating window focus messages are
    /// sent instead, and taking the control away gives the focus to the frame.
    void Place(KWindowPeer* windowPeer) override;
    void Invalidate(bool active) override;
    void Blink() override;
    void SetSelection(int16_t start, int16_t end) override;
    void GetSelection(int16_t& start, int16_t& end) override;
    int32_t GetTextLength() override;
    /// The font spec's native font (kept only when made for the field); the caret becomes 2 wide
    /// and as high as the font's text, and is hidden.
    void SetFont(const KFontSpec& font) override;
    /// 103 WM_CUT, 104 WM_COPY, 105 WM_PASTE, 106 WM_CLEAR, 101 and 102 EM_UNDO.
    bool DoEditCommand(int32_t command) override;
    /// The control's caret position plus the view's port origin, with the caret's size.
    void GetCaretRect(Rect16& rect) override;
    void HideCaret() override;
    void SetEnabled(bool enabled) override;
    void SetHidesText(bool hides) override;
    bool IsEnabled() override;

    HWND GetControl() const { return fControl; }
    /// The clipping parent, or the control itself.
    HWND GetOuterWindow() const { return fOuter; }
    bool IsCaretShown() const { return fCaretShown; }

private:
    /// Shows the caret when nothing is selected, it is not shown and the view is the target.
    void ShowCaretNow();
    /// The view's window context (the port's); null when there is none.
    HDC CaretContext();
    /// The control's caret position in port coordinates.
    POINT CaretPosition();

    bool fMultiLine;
    bool fEnabled = true;
    HWND fControl = nullptr;
    HWND fOuter = nullptr;
    KView& fView;
    DWORD fCaretTick = 0;
    int fCaretX = 0, fCaretY = 0; ///< where the caret was shown, port coordinates
    int fCaretWidth = 0, fCaretHeight = 0;
    bool fCaretShown = false;
    HFONT fFont = nullptr;
};
