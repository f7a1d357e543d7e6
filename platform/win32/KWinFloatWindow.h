// platform/win32/KWinFloatWindow.h - the Win32 peer of floating palettes: plain popup windows
// owned by the frame whose caption, frame and caption boxes the program draws and tracks itself.
//
// The caption is small: (system caption height + border height) x 54 / 100, plus 2 from
// Windows 4.00 on. From 4.00 on the palette has the 3D frame, a close box at the right end of
// the caption, the zoom box left of it and a system box at the left end when it can toggle or
// zoom; below 4.00 the flat look with the system box at the left and the zoom box at the right.
// A press on the caption or the frame drags an inverted outline on the screen (snapping to the
// other palettes, kept on the screen less 8 pixels; sizing held by the tracking limits); the
// release moves the window. Rectangles are in window coordinates (the window rectangle's
// top-left is (0, 0)) unless said otherwise. Main thread only.
#pragma once

#include "platform/win32/KWinWindow.h"

/// The window peer of a floating palette.
class KWinFloatWindow : public KWinWindow {
public:
    /// Copies the attributes like `KWinWindow`; a window without grow box can neither toggle nor
    /// dock: it may not float and floats now.
    KWinFloatWindow(const KWindowAttributes& attributes, KWindow& window);
    /// Deletes the caption font, then as `KWinWindow`.
    ~KWinFloatWindow() override;

    // Operations that differ from `KWinWindow` -----------------------------------------------------

    /// Keeps the title, sets the native text (the file-name part) and redraws the caption.
    void SetTitle(const TString& title) override;
    /// The kept title.
    void GetTitle(TString& title) override;
    /// As a child the window is bare, without caption, all frame sizes 0; as a popup it has a
    /// caption and the system's frame and border sizes. The caption height follows.
    void SetParentToDesktop(bool child) override;
    /// Keeps the title, takes the sizes from the system metrics (all 0 and no caption when
    /// bare: a window without close box, zoom box and grow box), makes the caption font and
    /// the native window, then marks the window floating and painted.
    void Create(const Rect16& bounds, const TString& title) override;
    /// The first popup of the program file's menu "ToggleFloatMenu" ("Do Not &Float",
    /// separator, "&Close") for a window that can toggle, else its second ("&Close"). The
    /// caller gives it back with `ReleaseSystemMenu`.
    HMENU AddSystemMenuItems() override;
    /// Destroys the menu.
    void ReleaseSystemMenu(HMENU menu) override;

    // Geometry ------------------------------------------------------------------------------------

    /// The style bits the drawing and hit testing follow (the native window is a plain popup).
    DWORD GetFloatStyle() const { return fStyle; }
    int GetCaptionHeight() const { return fCaptionHeight; }
    int GetFrameWidth() const { return fFrameWidth; }
    int GetFrameHeight() const { return fFrameHeight; }
    bool IsBare() const { return fBare; }
    /// The rectangles of the caption and its boxes (empty when there is none); `part` is
    /// HTCAPTION, HTSYSMENU, HTCLOSE or HTMAXBUTTON.
    RECT GetPartRect(LRESULT part) const;
    /// The part under the screen point when the program handles it: true with the hit-test
    /// code; false for the client area.
    bool FloatHitTest(POINT screenPoint, LRESULT& part) const;

    // Tracking ------------------------------------------------------------------------------------

    /// A press on a part (WM_NCLBUTTONDOWN): double clicks, the window menu, dragging and the
    /// box presses.
    void PressPart(LRESULT part, POINT screenPoint);
    /// The mouse moved to the screen point while tracking.
    void TrackTo(POINT screenPoint);
    /// The button went up at the screen point while tracking.
    void ReleaseAt(POINT screenPoint);
    /// Whether a press is being tracked.
    bool IsTracking() const { return fTrackedPart != 0; }
    /// The window rectangle (screen) that the drag from the anchor to `current` gives.
    RECT NewOutline(POINT current) const;
    /// Inverts the outline's strips on the screen; twice leaves the screen as it was.
    static void DrawOutline(const RECT& outline);

    /// The zoom flag: changed by the zoom box, SC_MAXIMIZE and SC_RESTORE; cleared by sizing.
    bool IsZoomed() const { return fZoomed; }
    /// Toggles the zoom flag and posts event 9 (now zoomed) or 8 to the application.
    void ToggleZoom();

    // Drawing -------------------------------------------------------------------------------------

    /// The frame (unless bare), then the caption.
    void DrawFloatFrame();
    /// The caption, its title and its boxes (only with a caption).
    void DrawFloatCaption();

    /// Whether the first paint may draw (set at the end of `Create`).
    bool IsPainted() const { return fPainted; }
    /// Whether the program draws and tracks the non-client area.
    bool HandlesNonClient() const { return fNonClientHandling; }
    /// Whether the system box's menu is open.
    bool IsMenuOpen() const { return fMenuOpen; }
    void SetMenuOpen(bool open) { fMenuOpen = open; }

private:
    void ComputeSizes(bool child);
    void MakeCaptionFont();
    void DrawBox(HDC dc, LRESULT part, bool pressed);
    void ShowWindowMenu();
    void CloseWindow();

    TString255 fTitle;
    int fBorderWidth = 0;
    int fBorderHeight = 0;
    int fFrameWidth = 0;
    int fFrameHeight = 0;
    int fCaptionHeight = 0;
    HFONT fCaptionFont = nullptr;
    DWORD fStyle = 0;
    bool fNonClientHandling = false;
    bool fHasCaption = true;
    bool fBare = false;
    bool fPainted = false;

    LRESULT fTrackedPart = 0;
    uint32_t fLastPressTick = 0;
    LRESULT fLastPressPart = 0;
    uint32_t fMenuClosedTick = 0;
    bool fMenuClosedOnce = false;
    bool fPressedLook = false;
    bool fMenuOpen = false;
    bool fDragging = false;
    POINT fAnchor{};
    POINT fCurrent{};
    RECT fOutline{};
    bool fZoomed = false;
};

/// "FloatWindow": mouse activation without activating, the caption never redrawn by the system,
/// the common handling, then the non-client area the program draws and tracks, the zoom
/// commands, and the default procedure.
LRESULT FloatWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

/// Shortens `text` with "..." to fit `width` pixels in the context's font: characters go from
/// the end one at a time until the rest and "..." fit or one character is left. A text that
/// fits stays.
void ShortenWithEllipsis(HDC dc, TString& text, int width);
