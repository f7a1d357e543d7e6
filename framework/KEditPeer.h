// framework/KEditPeer.h - the abstract native text-field peer.
//
// A text field owns one, made by the platform layer's `NewEditPeer` (framework/KPlatform.h). The
// native control does the editing: the peer forwards keys and clicks to it, moves text and
// selection in and out, sets the font and turns the field's caret. Points and rectangles are in
// the port coordinates of the field's view; selections count bytes from 0. Every call that draws
// or reads the caret runs while the peer is placed in its window (`Place` with the window peer,
// then `Place` with none). Operations the platform must supply raise -3 with message 0
// (`PureVirtualFailure`); the two notification hooks do nothing here. Main thread only.
#pragma once

#include "foundation/Rect16.h"

#include <cstdint>

class KEvent;
class KFontSpec;
class KWindowPeer;
class TString;

/// Edit commands the peer performs.
constexpr int32_t kEditUndoCommand = 101;
constexpr int32_t kEditRedoCommand = 102;
constexpr int32_t kEditCutCommand = 103;
constexpr int32_t kEditCopyCommand = 104;
constexpr int32_t kEditPasteCommand = 105;
constexpr int32_t kEditClearCommand = 106;
/// Select All: text fields and tables answer it themselves.
constexpr int32_t kSelectAllCommand = 110;

/// The native side of a text field. Owned by the field.
class KEditPeer {
public:
    KEditPeer() = default;
    KEditPeer(const KEditPeer&) = delete;
    KEditPeer& operator=(const KEditPeer&) = delete;

    // Virtual operations, in slot order ----------------------------------------------------------

    virtual ~KEditPeer();
    /// A click at the port point: the native control selects (a double click, by the event's
    /// click count, selects a word) and tracks the mouse until the button goes up.
    virtual void TrackClick(Point16 where, KEvent& event);
    /// A key of the event goes to the native control.
    virtual void HandleKey(KEvent& event);
    /// Draws the field now (a disabled field in grey text).
    virtual void Redraw();
    /// Replaces the text, keeping the selection.
    virtual void SetText(const TString& text);
    /// The whole text (cut to the string's capacity).
    virtual void GetText(TString& text);
    /// With a window peer the native control is put where the view is in that window; with null
    /// it is parked out of sight.
    virtual void Place(KWindowPeer* windowPeer);
    /// `Redraw`; an inactive field (`active` false) hides its caret afterwards.
    virtual void Invalidate(bool active);
    /// Turns the caret when the blink time has passed since its last change.
    virtual void Blink();
    /// Selects bytes `start` up to `end`.
    virtual void SetSelection(int16_t start, int16_t end);
    virtual void GetSelection(int16_t& start, int16_t& end);
    /// The text's length in bytes.
    virtual int32_t GetTextLength();
    virtual void SetFont(const KFontSpec& font);
    /// 101 and 102 undo, 103 cut, 104 copy, 105 paste, 106 clear; answers false (nothing done)
    /// for any other command.
    virtual bool DoEditCommand(int32_t command);
    /// The caret's rectangle in port coordinates.
    virtual void GetCaretRect(Rect16& rect);
    /// Takes the caret off the screen.
    virtual void HideCaret();
    virtual void SetEnabled(bool enabled);
    virtual bool IsEnabled();
    /// The field's view moved. Nothing here.
    virtual void NotifyMoved();
    /// The field's window is being opened. Nothing here.
    virtual void NotifyOpened();
    /// A field that holds a secret (a password): the native control shows one mark for each
    /// character and never hands the text to the clipboard. The platform must supply it.
    virtual void SetHidesText(bool hides);
};
