// platform/win32/KWinWindow.h - the Win32 peer of document windows and movable modal windows,
// the base of the floating palette peer, and the window functions of the platform layer.
//
// A peer keeps its framework window's attribute record, its native window with the window's own
// device context (classes "Document", "MoveableDialog" and "FloatWindow" give each window its
// own) and the drawing port on that context. Document windows (kind 1) are MDI children made
// through the MDI client, movable modal windows (kind 2) popups with a dialog frame owned by the
// active modal or floating window or the frame, floating windows (kind 4) plain popups owned by
// the frame (their caption is the floating peer's). Rectangles are `Rect16` in the window's
// client coordinates unless said otherwise. Raises -1 for an unknown kind or state, for
// `SetOrigin` and for a second `BeginPaint`; 35526 (`kPortNotImplemented`, -30010 as the signed
// 16-bit failure number) for the clip queries the peer does not offer; -5 when a native window
// has no device context. Main thread only.
#pragma once

#include "framework/KPlatform.h"
#include "framework/KWindowPeer.h"
#include "platform/winapi/WinApi.h"

class KWindow;
class KWinPort;

/// The system menu item that toggles a window between floating and document mode: its text is
/// this item of 'STR#' 250.
constexpr int16_t kToggleFloatStringList = 250;
constexpr int16_t kToggleFloatStringIndex = 15;

/// The window peer of a framework window on Win32.
class KWinWindow : public KWindowPeer {
public:
    /// Copies the attributes. The native window comes with `Create`.
    KWinWindow(const KWindowAttributes& attributes, KWindow& window);
    /// Gives the context's palette back, releases the context, destroys the native window (a
    /// document window through the MDI client), lets the port forget the window and destroys
    /// the system menu copy; unless the frame is minimised, every other framework window whose
    /// native window is hidden is shown (without activation).
    ~KWinWindow() override;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// Scrolls the pixels of the rectangle by (dh, dv) (clipped to ±32767) and invalidates the
    /// uncovered area with erasing.
    void ScrollRect(const Rect16& rect, int16_t dh, int16_t dv) override;
    /// Invalidates (without erasing) or validates the rectangle cut to the clip box and moved by
    /// the viewport origin.
    void InvalidateRect(const Rect16& rect) override;
    void ValidateRect(const Rect16& rect) override;
    /// Raises -1.
    void SetOrigin(int16_t h, int16_t v) override;
    /// With `activate` a window that is not floating is shown in its state (maximised when the
    /// maximise-on-show flag is set) and activated, or hidden with the next visible framework
    /// window brought forward when it was the front one; otherwise it is shown or hidden
    /// without activation, move, size or reorder. Shown windows are enabled, hidden ones
    /// disabled. An unknown state raises -1.
    void SetShown(bool show, bool activate) override;
    void GetClientRect(Rect16& rect) override;
    /// Moves the native window so that its client area covers the rectangle (parent client
    /// coordinates), without activation or reordering; redraws only when asked.
    void SetBounds(const Rect16& rect, bool redraw) override;
    /// The window text; a floating window shows only the file name without folder and
    /// extension.
    void SetTitle(const TString& title) override;
    /// The window text, at most 100 characters.
    void GetTitle(TString& title) override;
    bool IsVisible() override;
    /// Shows and activates; a floating window also goes to the top without activation; the
    /// client area is invalidated while the active document window is maximised.
    void Select() override;
    void ClipRect(const Rect16& rect) override;
    void ExcludeClipRect(const Rect16& rect) override;
    /// Nothing.
    void PeerHookA(intptr_t value) override;
    /// Raises 35526.
    void GetClipRect(Rect16& rect) override;
    /// The rectangle becomes the port's clip region and is selected as the clip.
    void SetClipRect(const Rect16& rect) override;
    /// Whether the native window has an update area.
    bool GetUpdateRect() override;
    void Update() override;
    /// Raises -1 when the port holds a region already. Otherwise the update region goes into
    /// the port, the paint pass begins, the context's palette is realised and the viewport
    /// origin remembered; `area` is the update region's bounding box.
    void BeginPaint(Rect16& area) override;
    /// Raises 35526.
    void RestoreClip() override;
    /// Deletes the port's region, ends the paint pass and removes the clip.
    void EndPaint() override;
    /// The grow box: button face, then a size grip from Windows 4.00 on, else a black frame.
    void DrawFrame(const Rect16& rect) override;
    /// Screen to port coordinates and back: the context's origin and the viewport origin.
    void GlobalToLocal(Point16& point) override;
    void LocalToGlobal(Point16& point) override;
    /// The context's background colour (each byte × 256).
    void GetBackColor(RGBColor16& color) override;
    /// With `child` the window becomes a child of the frame, otherwise a popup of the desktop;
    /// reparented with activation messages swallowed.
    void SetParentToDesktop(bool child) override;
    /// Nothing.
    void PeerHookB(intptr_t value) override;
    /// When it differs from the floating-now flag, rebuilds the window in the other mode at the
    /// same screen position: the old peer (this one) is deleted and the window makes a new one.
    /// Nothing of this peer may be used after a change.
    void SetFloating(bool floating) override;
    /// Stores the state; with a native window it is restored, maximised or minimised. Any other
    /// state than 1, 2 or 3 raises -1.
    void SetWindowState(int16_t state, bool flag) override;
    /// The native window handle.
    void* GetNativeWindowData() override;

    // The peer's own operations, after those of `KWindowPeer` ----------------------------------

    /// Makes the native window by kind with `bounds` (the window rectangle in its parent's
    /// client coordinates) and `title`.
    virtual void Create(const Rect16& bounds, const TString& title);
    /// The window's system menu reset to its first items; a window that may toggle between
    /// floating and document mode gets the toggle item (0xE000) before Maximize.
    virtual HMENU AddSystemMenuItems();
    /// Gives back the menu `AddSystemMenuItems` answered. Nothing here.
    virtual void ReleaseSystemMenu(HMENU menu);

    // Fields -------------------------------------------------------------------------------------

    /// The native window the peer shows (null before it is bound).
    HWND GetNativeWindow() const { return fNativeWindow; }
    /// Binds the native window being created (its WM_NCCREATE): its own device context (-5
    /// when none) and a drawing port on it without clip region.
    void BindNativeWindow(HWND window);
    KWindow& GetWindow() const { return fWindow; }
    /// Whether the native window was made as a floating window.
    bool IsFloatingPeer() const { return fFloating; }
    /// Set while the peer creates or moves its native window: the window's own move and size
    /// messages make no framework events then.
    bool IsBeingPositioned() const { return fBeingPositioned; }
    /// Whether the next activating show maximises the window.
    bool GetMaximiseOnShow() const { return fMaximiseOnShow; }
    /// The peer whose native window is being created now (its WM_NCCREATE binds the window);
    /// null when none.
    static KWinWindow* GetPeerBeingCreated();

protected:
    /// The port as the peer made it (null before the native window is bound).
    KWinPort* GetWinPort() const;

    HWND fNativeWindow = nullptr;
    HDC fDeviceContext = nullptr;
    KWindow& fWindow;
    bool fFloating = false;
    bool fMaximiseOnShow = false;
    bool fBeingPositioned = false;

private:
    void CreateDocumentWindow(const Rect16& bounds, const TString& title);
    void CreateModalWindow(const Rect16& bounds, const TString& title);
    void CreateFloatingWindow(const Rect16& bounds);
    /// The large and the small icon from the framework window's icon id (Windows 4.00 on).
    void SetIcons();
    HICON MakeIcon(int size);
    bool IsDocumentWindow() const;
    /// A dialog box: a "MoveableDialog" window, which disables the frame while it shows.
    bool IsModalDialogWindow() const;

    HPALETTE fPreviousPalette = nullptr;
    HMENU fSystemMenuCopy = nullptr;
    HICON fIcons[2] = {}; ///< small, large; owned
    PAINTSTRUCT fPaint{};
    POINT fPaintOrigin{};
};

/// Makes the peer of `window` from the attributes (a toggle window of kind 4 in document mode
/// becomes kind 1; kind 4 gets a floating peer), stores it in the window and creates the native
/// window with the attributes' rectangle and title. Answers the peer.
KWindowPeer* NewWinWindowPeer(const KWindowAttributes& attributes, KWindow& window);
/// A floating-window iterator over the native windows: a floating window's frame on the screen,
/// the document area in screen coordinates. The caller owns it.
KFloatingWindowIterator* NewWinWindowIterator(KWindowFilter filter, void* data);

/// The framework window after `window` (null: from the front) in the native z-order, floating
/// windows and native windows without a framework window skipped; null when the walk comes back
/// to `window` or runs out.
KWindow* GetNextFrontWinWindow(KWindow* window);
/// Converts a rectangle between MDI client and screen coordinates.
void ClientToScreenRect(Rect16& rect);
void ScreenToClientRect(Rect16& rect);
/// `SetWindowPos`.
void SetWindowPosition(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
/// Mode 0 hides and 8 shows the window without moving, sizing, reordering or activating it;
/// other modes change nothing.
void ShowWindowQuietly(HWND window, int mode);
/// Window moves are applied at once: the brackets around a group of moves do nothing.
void BeginDeferredWindowMoves();
void EndDeferredWindowMoves();
/// From the end backwards: removes trailing separators and every separator directly before
/// another one.
void RemoveDoubleSeparators(HMENU menu);
