// platform/win32/KWinPlatform.h - the Win32 platform as the framework reaches it: the makers of
// the platform objects and the free-standing platform calls.
//
// The program entry makes one and installs it before the application exists; tests make their
// own. The calls of the platform parts not built yet answer as a platform without them would
// (marked FIXME in the source). Main thread only.
#pragma once

#include "framework/KPlatform.h"

/// The Win32 platform. Installs itself while it lives (the previous platform comes back when it
/// goes).
class KWinPlatform final : public KPlatform {
public:
    KWinPlatform();
    ~KWinPlatform();
    KWinPlatform(const KWinPlatform&) = delete;
    KWinPlatform& operator=(const KWinPlatform&) = delete;

    /// A `KWinSystem` for the application.
    KSystem* NewSystem(KApplication& application) override;
    /// An empty `KWinFileSpec`; null when memory is short.
    KFileSpec* NewFileSpec() override;
    /// A `KNativeDialogPanel` (`KNativeDialogPanel::Make`): raises -5 when the template cannot
    /// be made into a dialog.
    KDialogPanel* NewDialogPanel(KView& view, int16_t templateId, bool clip) override;
    /// A `KWinMenu`.
    KMenu* NewMenu(bool menuBar) override;
    /// A `KWinControlPeer` of the type (`NewWinControlPeer`); null for another type.
    KControlPeer* NewControlPeer(KWindowPeer* peer, const Rect16& frame, const TString& title, int16_t value,
                                 int16_t minimum, int16_t maximum, int32_t style, int32_t type,
                                 KControlPeerOwner& control) override;
    /// `TrackSubMenu` of the `KWinMenu` (KWinMenu.h); 0 for another menu object.
    int32_t TrackSubMenu(KMenu& menu, int16_t menuId, KWindow* window, Point16 where, int32_t a,
                         int32_t b) override;
    /// A warning message box: string 1 of the program's string table, the path, string 2.
    void ReportMissingFile(const char* path) override;
    /// Under a failure frame: 'TRSL' 128 of the current resource chain becomes the character
    /// translation table; a missing or damaged resource leaves none.
    void LoadCharTranslationResource() override;
    void FreeCharTranslationResource() override;
    void ShowHelp(int32_t command, int32_t context) override;
    void SetCursorById(int16_t id) override;
    void GetGlobalMouse(Point16& where) override;
    KWindow* FindWindowAtPoint(Point16 where) override;
    /// The button flags kept by the event translation.
    bool LeftButtonDown() override;
    bool RightButtonDown() override;
    bool IsInComponentEvent() override;
    void GetScreenRect(Rect16& rect) override;
    void MessageBeep(int32_t kind) override;
    void GetDialogBaseUnits(int16_t& horizontal, int16_t& vertical) override;
    /// A `KWinClassicDialogPeer` (NativeDialogs.h).
    KClassicDialogPeer* NewClassicDialogPeer(KClassicDialog& dialog) override;
    /// A `KWinEditText` (`NewWinEditPeer`, KWinEditPeer.h).
    KEditPeer* NewEditPeer(KView& view, bool multiLine, bool clipped) override;
    /// A `KWinWindow` (kind 4: a `KWinFloatWindow`) with its native window (`NewWinWindowPeer`).
    KWindowPeer* NewWindowPeer(const KWindowAttributes& attributes, KWindow& window) override;
    /// The floating windows' frames and the document area on the screen.
    KFloatingWindowIterator* NewWindowIterator(KWindowFilter filter, void* data) override;
    /// The walk down the native z-order (`GetNextFrontWinWindow`).
    KWindow* GetNextFrontWindow(KWindow* window) override;
    /// 1 Ctrl, 4 Alt, 8 Shift held now, 16 Caps Lock toggled.
    uint32_t GetModifierKeys() override;
    /// A button is down, no mouse-up is queued and none is waiting (`IsMouseStillDown`).
    bool StillDown() override;
    /// The screen point of the last button-down message the event translation took.
    bool GetPressPoint(Point16& where) override;
    /// A mouse-up event in the application's queue or a button-up message in the frame's.
    bool IsMouseUpWaiting() override;
    /// A `KWinPixMap`; null when memory is short.
    KPixMap* NewPixMap() override;
    /// A `KWinPort` without a device context (`NewWinPort`).
    KPort* NewPort() override;
    /// A `KWinPrinter` (`NewWinPrinter`).
    KPrinter* NewPrinter() override;
    /// The system clipboard (`KWinClipboard`).
    KSystemClipboard* NewClipboard() override;
    /// The screen port on a fresh screen context (`GetWinScreenPort`).
    KPort* GetScreenPort() override;
    /// Ascent + descent + external leading of the font spec's native font.
    int16_t GetFontLineHeight(const KFontSpec& font) override;
    /// The MDI client's client rectangle (`ReadDocumentAreaRect`).
    void GetDocumentAreaRect(Rect16& rect) override;
    void Pause(int32_t milliseconds) override;
    /// The tip window of `ShowToolTipWindow` in the default tip font.
    void ShowToolTip(Point16 where, const TString& text, int32_t style) override;
    void HideToolTip() override;
    /// `ChooseColorDialog` (FileDialogs.h).
    bool RunColorDialog(uint16_t& red, uint16_t& green, uint16_t& blue) override;
    /// The tablet's last pen pressure (Tablet.cpp).
    int16_t PollTablet() override;

private:
    KPlatform* fPrevious;
};
