// controls/KControl.h - the control base: a view that sends a message when it is used, shows a
// pressed look (the hilite), keeps content margins, a font, a keyboard mnemonic and an
// indeterminate state; the tracker of a click on a control; the title field of 'View' streams.
//
// 'View' stream fields after the view's (big-endian): message (32); hilite (8); dimmed (8);
// resize-content flag (8); margins top, left, bottom, right (32 each); 'TxSt' text style id (16,
// -1 keeps the default font); a flag byte kept as it is. Main thread only.
#pragma once

#include "foundation/Rect32.h"
#include "foundation/TString.h"
#include "framework/KFontSpec.h"
#include "framework/KTracker.h"
#include "framework/KView.h"

#include <cstdint>

/// The stream key of `KControl` (and of platform controls without one of their own).
constexpr OSType kControlTypeKey = 'cntl';
/// The control's default message: a plain control.
constexpr int32_t kPlainControlMessage = 1;
/// Hilite events a control takes: on, off, inverted.
constexpr int32_t kHiliteOnEvent = 31;
constexpr int32_t kHiliteOffEvent = 32;
constexpr int32_t kHiliteInvertEvent = 33;
/// The messages of check boxes and radio buttons, which the hilite update treats apart.
constexpr int32_t kCheckBoxMessage = 4;
constexpr int32_t kRadioButtonMessage = 12;
/// The command number of `KControlTracker`.
constexpr int32_t kControlTrackerCommand = 400;
/// A control with this id is hidden when the UI defaults turn help off.
constexpr OSType kHelpControlId = 'help';

/// Whether controls may take the keyboard target (the UI defaults' first look flag, set on
/// Win32).
bool ControlsTakeKeyboardFocus();

/// The control base. Registered as "KControl", stream key 'cntl'.
class KControl : public KView {
public:
    /// Message 1, resize-content flag set, margins 0, the default font; the clip flag cleared.
    KControl();
    ~KControl() override;

    /// `KView::InitView` with the superview's document; for controls made in code.
    void InitView(KView* superview, Point32 location, Point32 size, int32_t horizontalDeterminer,
                  int32_t verticalDeterminer);

    // Overrides ----------------------------------------------------------------------------------

    /// 31 sets the hilite, 32 clears it, 33 inverts it (with redraw); others go to the handler.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// Without the UI defaults' keyboard focus the view's answer; else the can-be-target or the
    /// accepts-focus flag.
    bool CanBeTarget() override;
    /// 'cntl'.
    OSType GetTypeKey() override;
    /// Re-applies the dimmed flag to the tree, hides a 'help' control when help is off, and takes
    /// the arrow cursor.
    void DoPostCreate(KContentHandler* document) override;
    /// With `invalidate` a change of size invalidates the whole control.
    void SetFrame(const Rect32& frame, bool invalidate, bool propagate) override;
    /// With the resize-content flag clear the margins absorb the change of size.
    void CalcFrame(Rect32& frame) override;
    /// The view's focus; the control's font goes on the port.
    bool Focus(bool setClip, KPort* port) override;
    Rect32 GetExtent() override;
    /// Inverts the content rectangle.
    void DrawHilite(KPort& port, const Rect32& area) override;
    /// The message.
    int32_t GetClickMessage() override;
    /// Inside the content rectangle.
    bool ContainsPoint(Point32 point) override;
    /// False: controls open no context menu.
    bool DoMouseCommand(Point32 point, KEvent& event, void* data) override;
    /// Posts a `KControlTracker` for the click; true.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;
    /// The view's fields, then the control's (see the file comment).
    void ReadFields(TStream& stream) override;
    /// The mnemonic of an enabled control sends the message and takes the target; true.
    bool OfferKey(KEvent& event) override;

    // Virtual operations added -------------------------------------------------------------------

    /// The extent moved in by the margins.
    virtual void GetContentRect(Rect32& rect);
    /// Sends itself 33 (message 4), 31 (message 12) or 32 (any other) through `HandleEvent`.
    virtual void UpdateHilite();
    /// Hilite on, a wait of more than 8 ticks, hilite off (with redraw).
    virtual void Flash();
    /// Nothing when unchanged; attaches (on) or removes (off) the hilite drawer; with `redraw`
    /// draws the hilite at once when the control can draw.
    virtual void SetHilite(bool hilite, bool redraw);
    /// Only with the resize-content flag; with `redraw` the control is invalidated.
    virtual void OffsetMargins(Point32 delta, bool redraw);
    virtual void SetMargins(const Rect32& margins, bool redraw);
    /// Copies the whole record.
    virtual void SetFontSpec(const KFontSpec& font);
    /// Stores the flag; with `redraw` the control is invalidated.
    virtual void SetIndeterminate(bool indeterminate, bool redraw);

    // Fields -------------------------------------------------------------------------------------

    /// Reads a 'STR#' id and index (16 each) and, for an id other than -1, loads the string into
    /// `title`; the character after its first '&' becomes the mnemonic (upper-cased).
    void ReadTitle(TStream& stream, TString& title);
    /// Attaches a frame drawer at priority 95 unless one with id 'fram' is there.
    void AddFrameDrawer();

    int32_t GetMessage() const { return fMessage; }
    void SetMessage(int32_t message) { fMessage = message; }
    const KFontSpec& GetFontSpec() const { return fFont; }
    const Rect32& GetMargins() const { return fMargins; }
    bool ResizesContent() const { return fResizeContent; }
    void SetResizeContent(bool resize) { fResizeContent = resize; }
    bool AcceptsFocus() const { return fAcceptsFocus; }
    void SetAcceptsFocus(bool accepts) { fAcceptsFocus = accepts; }
    bool GetHilite() const { return fHilite; }
    uint16_t GetMnemonic() const { return fMnemonic; }
    /// 0 clears the mnemonic.
    void SetMnemonic(uint8_t mnemonic) { fMnemonic = mnemonic; }
    bool IsIndeterminate() const { return fIndeterminate; }
    uint8_t GetStreamFlag() const { return fStreamFlag; }

protected:
    int32_t fMessage = kPlainControlMessage;
    KFontSpec fFont;
    Rect32 fMargins;
    bool fResizeContent = true;
    uint8_t fStreamFlag = 0; ///< read and kept; no meaning here
    bool fAcceptsFocus = false;
    bool fHilite = false;
    uint8_t fMnemonic = 0;
    bool fIndeterminate = false;
};

/// Tracks a click on a control without a native peer: the hilite follows the mouse, and a
/// release inside updates the hilite and sends the message. Command 400; neither undoable nor
/// changing anything; the control's direct scroll view (if any) autoscrolls.
class KControlTracker : public KTracker {
public:
    KControlTracker(KControl* control, Point32 start);

    /// Phase 0 hilite on; phase 1 hilite = inside; phase 2 inside: `UpdateHilite`, then the
    /// message through `HandleEvent`. Answers itself.
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;

private:
    KControl* fControl; ///< not owned
};
