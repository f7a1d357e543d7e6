// platform/win32/KNativeDialogPanel.h - the Win32 dialog panel: a modeless dialog made from a
// dialog template of the current module, shown inside a framework view.
//
// The dialog lives in the native window of the view's window peer (in a "Clipper" child window
// when the panel clips), or in the hidden repository window while it is not shown. Values move
// between parameter fields and the dialog's controls by the control's exact class name and the
// parameter's type:
//   "msctls_trackbar32"  'long', 'qfix' (the 16.16 value), 'qf16' (16.16 >> 8), 'shrt'
//   "msctls_updown32"    'long', 'shrt', 'qfix' (integer part), 'qf16' (16.16 >> 8); the
//                        position is the control's signed 16-bit one
//   "Edit"               'c255'
//   "Button"             'bool', 'long', 'shrt' (checked: 1)
//   "colorbutton"        'colo' (the swatch's 16-bit components)
// 'qfix' and 'qf16' fields hold floats, turned into 16.16 fixed point (saturated, NaN as 0) on
// the way to a control and back. Any other pair moves nothing. The panel draws its own inverted
// caret in the view's port while the view is the application's target. Every panel's dialog
// procedure sends the owner view event 1600 when a control's value changed. Main thread only.
#pragma once

#include "framework/KDialogPanel.h"
#include "platform/winapi/WinApi.h"

#include <cstdint>

class KView;
class TPointerList;

/// The change event the owner view receives.
constexpr int32_t kDialogPanelChangedEvent = 1600;

/// The dialog procedure of every panel: WM_COMMAND with notification code EN_CHANGE or 0 and
/// WM_HSCROLL or WM_VSCROLL ending a scroll or track (8) send the owner view of the dialog's
/// panel event 1600 with the view as source and no data. Always answers 0.
INT_PTR DialogPanelProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

class KNativeDialogPanel;

/// The first live panel whose dialog window is `dialog`; null when none.
KNativeDialogPanel* FindDialogPanel(HWND dialog);
/// The live panels, in the order they were made; null while there is none.
const TPointerList* GetLiveDialogPanels();

class KNativeDialogPanel final : public KDialogPanel {
public:
    /// The platform's `NewDialogPanel`: a panel for `view` from the dialog template `templateId`
    /// of the current instance (`GetCurrentInstance`), in a new "Clipper" window when `clip`.
    /// Raises -5 (leaving no panel and no window behind) when the dialog cannot be made.
    static KNativeDialogPanel* Make(KView& view, int16_t templateId, bool clip);
    /// Destroys the clipping parent and the dialog, deletes the font, leaves the live list.
    ~KNativeDialogPanel() override;

    /// The child under the point gets a button-down (a double click for click count 2) in its
    /// own coordinates, and the thread's messages are dispatched until a key or the button-up
    /// was dispatched (with the button already up, a button-up is queued first). Then the caret.
    void DoMouseDown(Point16 point, KEvent& event) override;
    /// The event's native message goes to the focused child (or the dialog), which then counts as
    /// focused; the view's extent grown by 2 is redrawn; the caret hidden meanwhile.
    void DoKeyEvent(KEvent& event) override;
    /// Hides the caret, invalidates the dialog (the view's size) with erasing and updates it.
    void Draw(const Rect16& area) override;
    /// Null: remembers the focused window (while the view is the target of the active
    /// application) and parks the dialog. A peer: places the dialog where the view is and gives
    /// the remembered child the focus back (same conditions).
    void Focus(KWindowPeer* peer) override;
    /// `Draw`; inactive also forgets the focused child and hides the caret.
    void SetActive(bool active) override;
    /// Turns the caret when the system's blink time has passed since its last change.
    void DoIdle() override;
    /// 101 EM_UNDO, 103 WM_CUT, 104 WM_COPY, 105 WM_PASTE to the focused child.
    void DoEditCommand(int32_t command) override;
    /// Inverts the caret rectangle back when it is shown.
    void HideCaret() override;
    void SetEnabled(bool enabled) override;
    /// False for an id the dialog lacks. While `SetValue` runs, true at once with nothing read.
    bool GetValue(OSType key, OSType type, void* value) override;
    /// True in every case.
    bool SetValue(OSType key, OSType type, void* value) override;
    /// Track bars take the limits as positions ('qfix' scaled by 65536, 'qf16' by 256,
    /// saturated), up-down controls clamped to -32767..32767. True in every case.
    bool SetRange(OSType key, OSType type, int32_t minimum, int32_t maximum) override;
    /// The font spec's native font (kept when one was made) for the dialog; the caret becomes 2
    /// wide and as high as the font's text.
    void SetFont(const KFontSpec& font) override;
    /// The dialog window's height and width.
    void GetSize(int16_t& height, int16_t& width) override;

    /// Shows the caret unless the focused child has a selection, it is shown already or the view
    /// is not the application's target: the native caret's place, in the view, inverted.
    void ShowCaret();

    HWND GetDialogWindow() const { return fDialog; }
    /// The clipping parent, or the dialog itself.
    HWND GetOuterWindow() const { return fOuter; }
    KView* GetOwnerView() const { return fView; }
    HWND GetFocusedChild() const { return fFocusedChild; }
    bool IsCaretShown() const { return fCaretShown; }

private:
    /// Joins the live list.
    explicit KNativeDialogPanel(KView& view);
    /// The clipper and the dialog; raises -5.
    void Open(int16_t templateId, bool clip);
    /// The view's port context; null when there is none.
    HDC CaretContext();
    bool IsOwnerTarget();

    HWND fDialog = nullptr;
    HWND fOuter = nullptr;
    KView* fView;
    uint32_t fCaretTick = 0;
    int32_t fCaretLeft = 0, fCaretTop = 0;
    int32_t fCaretWidth = 0, fCaretHeight = 0;
    bool fCaretShown = false;
    HFONT fFont = nullptr;
    HWND fFocusedChild = nullptr;
    bool fSettingValues = false;
};
