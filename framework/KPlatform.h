// framework/KPlatform.h - the platform layer's services outside the system object: the makers of
// the platform objects and the few free-standing calls the framework makes (alerts, help, the
// cursor, the mouse, the character translation resource).
//
// The platform layer implements `KPlatform` and installs it with `SetPlatform` before the
// application is made; the free functions below forward to it. Without a platform they do
// nothing and answer null, false, 0 or an empty rectangle. Main thread only.
#pragma once

#include "foundation/Rect16.h"

#include <cstdint>

class KApplication;
class KClassicDialog;
class KClassicDialogPeer;
class KEditPeer;
class KControlPeer;
class KControlPeerOwner;
class KDialogPanel;
class KFileSpec;
class KFloatingWindowIterator;
class KFontSpec;
class KMenu;
class KPixMap;
class KPort;
class KPrinter;
class KSystem;
class KSystemClipboard;
class KView;
class KWindow;
class TString;
class KWindowPeer;
struct KWindowAttributes;

/// A filter of windows: true keeps the window. `data` is the caller's.
using KWindowFilter = bool (*)(KWindow* window, void* data);

/// What the framework calls in the platform layer besides the system object.
class KPlatform {
public:
    /// The platform system object for the application (the caller owns it); null when it
    /// cannot be made.
    virtual KSystem* NewSystem(KApplication& application) = 0;
    /// A new, empty file spec (the caller owns it).
    virtual KFileSpec* NewFileSpec() = 0;
    /// A new native dialog panel for the view (the caller owns it) from the dialog template
    /// `templateId` of the current module, inside a clipping parent window when `clip`. Never
    /// null: raises -5 when the dialog cannot be made.
    virtual KDialogPanel* NewDialogPanel(KView& view, int16_t templateId, bool clip) = 0;
    /// The platform alert that names a missing file.
    virtual void ReportMissingFile(const char* path) = 0;
    /// Loads 'TRSL' 128 of the current resource chain and builds the character translation
    /// table; `FreeCharTranslationResource` deletes the table.
    virtual void LoadCharTranslationResource() = 0;
    virtual void FreeCharTranslationResource() = 0;
    /// Opens the help file: 150 contents, 151 keyword search, 152 help on help, 153 topic.
    virtual void ShowHelp(int32_t command, int32_t context) = 0;
    /// 1 arrow, 2 wait, 3 I-beam, other ids from 'CURS' resources.
    virtual void SetCursorById(int16_t id) = 0;
    /// The cursor position in screen coordinates.
    virtual void GetGlobalMouse(Point16& where) = 0;
    /// The framework window under the screen point; null when none.
    virtual KWindow* FindWindowAtPoint(Point16 where) = 0;
    /// Whether that mouse button is down now.
    virtual bool LeftButtonDown() = 0;
    virtual bool RightButtonDown() = 0;
    /// Whether a component is handling an event: the flag the component host sets
    /// (`IsInComponentEvent` of components/TExternalComponent.h).
    virtual bool IsInComponentEvent() = 0;
    /// The whole screen (0, 0, height, width).
    virtual void GetScreenRect(Rect16& rect) = 0;
    /// The system sound of that kind.
    virtual void MessageBeep(int32_t kind) = 0;
    /// A new offscreen pixel map (the caller owns it); null when it cannot be made. Null here:
    /// a platform without pixel maps.
    virtual KPixMap* NewPixMap();
    /// A new drawing port, to be attached to a pixel map (the caller owns it); null when it
    /// cannot be made. Null here.
    virtual KPort* NewPort();
    /// A new printer (the caller owns it); null when none can be made. Null here: a platform
    /// without printing. While a platform is installed the foundation's `NewPrinter` answers
    /// this.
    virtual KPrinter* NewPrinter();
    /// Ascent + descent + external leading of the font that matches the font spec, in
    /// pixels. 0 here.
    virtual int16_t GetFontLineHeight(const KFontSpec& font);
    /// The system's dialog base units, horizontal and vertical. 8 x 16 here (nothing is
    /// scaled).
    virtual void GetDialogBaseUnits(int16_t& horizontal, int16_t& vertical);
    /// A new native menu object (the caller owns it); with `menuBar` the frame's menu bar, which
    /// adds the Close and Next Window commands. Null here: a platform without menus.
    virtual KMenu* NewMenu(bool menuBar);
    /// A new native control peer (the control owns it) of the control type (`kPushButtonPeer`
    /// ... `kPopupPeer`, KControlPeer.h) for the control, created in the window of the peer (none:
    /// parked) at the port rectangle with the title, its value and 16-bit range and a style; null
    /// for any other type. Null here: a platform without native controls.
    virtual KControlPeer* NewControlPeer(KWindowPeer* peer, const Rect16& frame, const TString& title,
                                         int16_t value, int16_t minimum, int16_t maximum, int32_t style,
                                         int32_t type, KControlPeerOwner& control);
    /// Tracks the popup menu ('CMNU' `menuId` of `menu`) at the point in the window (null: the
    /// frame) and answers the chosen command, 0 for none. 0 here.
    virtual int32_t TrackSubMenu(KMenu& menu, int16_t menuId, KWindow* window, Point16 where, int32_t a,
                                 int32_t b);
    /// Makes the peer of a framework window from its attributes (kind 4: a floating-window
    /// peer, made as a document window when it is resizable, may float and was docked), stores
    /// it in the window (`KWindow::SetWindowPeer`) and creates the native window with the
    /// attributes' rectangle and title. Answers the peer; null here: a platform without windows.
    virtual KWindowPeer* NewWindowPeer(const KWindowAttributes& attributes, KWindow& window);
    /// A floating-window iterator whose platform operations answer a window's screen rectangle
    /// and the document area's (the caller owns it). Null here.
    virtual KFloatingWindowIterator* NewWindowIterator(KWindowFilter filter, void* data);
    /// The framework window behind `window` (null: the frontmost) in the platform's front-to-back
    /// order of windows, floating windows skipped; null when there is none behind it or the walk
    /// comes back to `window`. Null here: a platform without windows.
    virtual KWindow* GetNextFrontWindow(KWindow* window);
    /// The client rectangle of the frame's document area. The screen here.
    virtual void GetDocumentAreaRect(Rect16& rect);
    /// The frame's client origin on the screen. (0, 0) here.
    virtual void GetFrameClientOrigin(Point16& origin);
    /// The port that draws on the screen (owned by the platform). Null here.
    virtual KPort* GetScreenPort();
    /// The native side of the classic dialog (the dialog owns it); null when it cannot be made.
    virtual KClassicDialogPeer* NewClassicDialogPeer(KClassicDialog& dialog) = 0;
    /// The native side of a text field over `view` (the field owns it), single- or multi-line,
    /// inside a clipping parent when asked. Null here: a platform without native text fields.
    virtual KEditPeer* NewEditPeer(KView& view, bool multiLine, bool clipped);
    /// The modifier keys held now: 1 Ctrl, 4 Alt, 8 Shift, 16 Caps Lock toggled (2, the extra
    /// modifier, is never set).
    virtual uint32_t GetModifierKeys() = 0;
    /// Whether the mouse button that went down is still held (no button-up queued or pending);
    /// ends mouse tracking. Here: either button is down now.
    virtual bool StillDown();
    /// Where (screen coordinates) the mouse button that is down, or went down last, was pressed;
    /// false when the platform does not know (then the mouse's position stands for it).
    virtual bool GetPressPoint(Point16& where);
    /// Whether the release of the button that went down waits to be handled (a press, a move and
    /// the release that all came in together); false here.
    virtual bool IsMouseUpWaiting();
    /// Drains the graphics tablet's packets and answers the last pen pressure (the last known
    /// one when no packet came). 0 here: no tablet.
    virtual int16_t PollTablet();
    /// Lets about `milliseconds` pass while the platform's windows stay drawn (an alert shown
    /// to nobody waits so).
    virtual void Pause(int32_t milliseconds) = 0;
    /// Shows the tool-tip window with `text` near the cursor (`where` (-1, -1)) or at the screen
    /// point, kept inside the screen. Nothing here: a platform without tool tips.
    virtual void ShowToolTip(Point16 where, const TString& text, int32_t style);
    /// Destroys the tool-tip window. Nothing here.
    virtual void HideToolTip();
    /// The system's standard colour dialog on the 16-bit colour: true when the user confirmed a
    /// colour, which then replaces the components. False here (as if cancelled): a platform
    /// without a colour dialog.
    virtual bool RunColorDialog(uint16_t& red, uint16_t& green, uint16_t& blue);
    /// A new system clipboard object (the caller owns it); null when none can be made. Null
    /// here: a platform without a clipboard.
    virtual KSystemClipboard* NewClipboard();

protected:
    ~KPlatform() = default;
};

/// Installs the platform (not owned; null removes it). Answers the previous one.
KPlatform* SetPlatform(KPlatform* platform);
KPlatform* GetPlatform();

// The calls, forwarded to the installed platform -------------------------------------------------

KSystem* NewSystem(KApplication& application);
KFileSpec* NewFileSpec();
/// Raises -5 without a platform.
KDialogPanel* NewDialogPanel(KView& view, int16_t templateId, bool clip);
/// The platform's system clipboard object (the caller owns it); null without a platform.
KSystemClipboard* NewSystemClipboard();
void ReportMissingFile(const char* path);
void LoadCharTranslationResource();
void FreeCharTranslationResource();
void ShowHelp(int32_t command, int32_t context);
void SetCursorById(int16_t id);
void GetGlobalMouse(Point16& where);
KWindow* FindWindowAtPoint(Point16 where);
bool LeftButtonDown();
bool RightButtonDown();
void GetScreenRect(Rect16& rect);
KPixMap* NewPixMap();
KPort* NewPort();
int16_t GetFontLineHeight(const KFontSpec& font);
/// Scales values given for an 8 x 16 dialog font to the platform's dialog base units bx, by,
/// only when both are larger: h = bx * h / 8, v = by * v / 16 (integer division, results
/// clamped to 32 bits). Without a platform nothing changes.
void ScaleToDialogFont(int32_t& h, int32_t& v);
KClassicDialogPeer* NewClassicDialogPeer(KClassicDialog& dialog);
/// Null without a platform.
KEditPeer* NewEditPeer(KView& view, bool multiLine, bool clipped);
/// Null without a platform.
KWindowPeer* NewWindowPeer(const KWindowAttributes& attributes, KWindow& window);
KFloatingWindowIterator* NewWindowIterator(KWindowFilter filter, void* data);
/// Null without a platform. Walking from null to null visits the windows front to back.
KWindow* GetNextFrontWindow(KWindow* window);
/// The main screen and the screen bounds: both the whole screen, as `GetScreenRect`.
void GetMainScreenRect(Rect16& rect);
void GetScreenBounds(Rect16& rect);
/// Empty rectangles and (0, 0) without a platform.
void GetDocumentAreaRect(Rect16& rect);
void GetFrameClientOrigin(Point16& origin);
KPort* GetScreenPort();
/// Null without a platform.
KMenu* NewMenu(bool menuBar);
/// Null without a platform.
KControlPeer* NewControlPeer(KWindowPeer* peer, const Rect16& frame, const TString& title, int16_t value,
                             int16_t minimum, int16_t maximum, int32_t style, int32_t type,
                             KControlPeerOwner& control);
/// 0 without a platform.
int32_t TrackSubMenu(KMenu& menu, int16_t menuId, KWindow* window, Point16 where, int32_t a, int32_t b);
/// 0 without a platform.
uint32_t GetModifierKeys();
/// False without a platform.
bool StillDown();
/// False without a platform.
bool IsMouseUpWaiting();
/// True when the mouse button stays down for two double-click intervals (40 ticks) while the
/// mouse stays inside the 2 x 2 square whose bottom-right pixel is where the button went down
/// (where the mouse was at the call when the platform does not know; one pixel up or left); false as soon as the button goes up or the mouse leaves the square, and at
/// once with the extra modifier (2). Waits in `Pause` steps of one tick.
bool WaitForLongPress();
/// True when the mouse button goes up within two double-click intervals (40 ticks) while the mouse
/// stays inside the same 2 x 2 square as `WaitForLongPress`'s; false when it leaves the square or
/// the time runs out with the button held; true at once with the extra modifier (2).
/// It stays in the framework beside `WaitForLongPress`, not with the hierarchy's mouse helpers,
/// because the controls call it too and may not include the organiser.
bool WaitForClickRelease();
/// 0 without a platform.
int16_t PollTablet();
/// Without a platform the thread sleeps.
void Pause(int32_t milliseconds);
/// Nothing without a platform.
void ShowToolTip(Point16 where, const TString& text, int32_t style);
void HideToolTip();
/// False (nothing changed) without a platform.
bool RunColorDialog(uint16_t& red, uint16_t& green, uint16_t& blue);
