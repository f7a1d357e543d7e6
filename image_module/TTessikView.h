// image_module/TTessikView.h - the image view of an image window: shows its document's image at a
// power-of-two zoom level (positive enlarges, negative reduces), draws it on a cooperative thread
// of its own, and turns clicks into the zoom, scroll and selection tools.
//
// Drawing. Every redraw kills the running draw thread (failure 1638 inside it) and starts a new
// one on a 32 KB stack, so the newest request always wins; zooming, scrolling and destruction
// kill it too. The thread touches only its draw job and the view. A synchronous view draws in the
// caller instead. The first drawing failure is raised, later ones of the same view are swallowed
// until a drawing succeeds again.
//
// Tools. The current tool (the palettes' selected tool, else the window's) gives the view's action, whose code is the
// cursor shown: 6001 scroll, 6002 zoom in, 6003 zoom out, 6004 no zoom possible, 6005 rectangle
// selection, 6006 free-hand selection. Zoom levels run from -4 to 4 through the zoom tools.
//
// Registered as "TTessikView". Main OS thread only.
#pragma once

#include "foundation/BandRegion.h"
#include "foundation/Rect16.h"
#include "foundation/Rect32.h"
#include "foundation/TString.h"
#include "framework/KView.h"
#include "imaging/TTiledImageDrawing.h"

#include <cstdint>

class KBehavior;
class KPrinter;
class KTracker;
class TImageDocument;
class TTiledImage;

/// Cursor ids, which are also the image view's action codes.
constexpr int16_t kScrollCursor = 6001, kZoomInCursor = 6002, kZoomOutCursor = 6003, kNoZoomCursor = 6004,
                  kRectSelectCursor = 6005, kFreeHandCursor = 6006;
/// Tool commands: rectangle and free-hand selection, zoom in (out with Alt), scroll, zoom in
/// (out with Alt), zoom out (in with Alt).
constexpr int32_t kRectSelectTool = 1, kFreeHandTool = 2, kZoomInTool = 9401, kScrollTool = 9402,
                  kZoomTool = 9420, kZoomOutTool = 9421;
/// The zoom levels the zoom tools reach.
constexpr int16_t kMinZoomLevel = -4, kMaxZoomLevel = 4;
/// Commands the view enables only while its document is not busy.
constexpr int32_t kImageViewCommandA = 178, kImageViewCommandB = 176;
/// The failure that ends a killed draw thread.
constexpr int16_t kDrawKilledFailure = 1638;

/// What a draw thread draws: the image into the port, from the source rectangle (image
/// coordinates) into the destination (port coordinates), with the tile-drawing options (their
/// region is `region`).
struct TTessikDrawJob {
    TTiledImage* image = nullptr;
    class TTessikView* view = nullptr;
    KPort* port = nullptr;
    Rect16 destination;
    Rect16 source;
    TTileDrawOptions options;
    BandRegion region;
    int32_t paletteValue = 0;
};

class TTessikView : public KView {
public:
    /// Called with the new level after every zoom change; `data` is the caller's.
    using ZoomCallback = void (*)(int16_t level, void* data);

    /// Zoom level 0, no draw thread, the clip flag set.
    TTessikView();
    /// Kills the draw thread and deletes a tracker still attached.
    ~TTessikView() override;

    // Zoom ------------------------------------------------------------------------------------------

    int16_t GetZoom() const { return fZoom; }
    /// Stops the draw thread, stores the level, resizes the view to the zoomed image size, shows
    /// the magnification in the window's 'MAGN' text (none: no text), invalidates the superview
    /// and calls the zoom callback with the level.
    void SetZoom(int16_t level);
    void SetZoomCallback(ZoomCallback callback, void* data) {
        fZoomCallback = callback;
        fZoomData = data;
    }
    /// The document image's width and height shifted left by the level (right for negative
    /// levels); 0 x 0 without an image document.
    Point32 GetZoomedSize();
    /// The view's size becomes `GetZoomedSize`, with redraw.
    void FitToZoom();
    /// A view coordinate in image pixels: above level 0 (value + 2^(level-1)) >> level, else
    /// value << -level.
    int32_t ViewToImage(int32_t value) const;
    /// Each edge shifted left by the level (right for negative levels).
    Rect16 ImageToView(const Rect16& rectangle) const;
    /// Above level 0 both coordinates go to image coordinates and back, so that the point lands
    /// on an image-pixel boundary; unchanged otherwise.
    Point32 SnapPoint(Point32 point) const;
    /// "n:d": n = 2^level above level 0 (else 1), d = 2^-level below it (else 1).
    static void GetMagnificationText(int16_t level, TString& text);

    // Drawing ---------------------------------------------------------------------------------------

    /// Kills the running draw thread (nothing without one) and frees its job.
    void StopDrawing();
    /// What a redraw of `area` (view coordinates) draws: the image pixels it covers (near edges
    /// rounded down, far edges up, within the image) and where they go in the view, starting on
    /// the first pixel's boundary.
    void GetDrawRects(const Rect32& area, Rect16& source, Rect32& target);
    /// The id of the draw thread; 0 when none.
    int32_t GetDrawThread() const { return fDrawThread; }
    /// A synchronous view draws in the calling thread.
    void SetSynchronous(bool on) { fSynchronous = on ? 1 : 0; }
    bool IsSynchronous() const { return fSynchronous != 0; }
    /// Set when a drawing failure was reported; further ones are swallowed while it is set.
    bool HasDrawFailed() const { return fDrawFailed != 0; }
    /// 0 to 7, advanced at each idle call.
    int16_t GetMarchingPhase() const { return fMarchingPhase; }

    // Tools -------------------------------------------------------------------------------------

    /// The action (cursor id) of a tool command at the current level; `alt` swaps zoom in and
    /// out; 0 for a tool the view has no action for.
    int16_t GetToolAction(int32_t tool, bool alt) const;
    /// The tracking command attached to the view (a tracker attaches itself when made and
    /// detaches itself when done); null when none. One still attached is deleted with the view.
    KTracker* GetTracker() const { return fTracker; }
    void SetTracker(KTracker* tracker) { fTracker = tracker; }

    /// The window-peer adjustment of the view's window: stops the draw thread and hands both
    /// values to the window's platform peer, whose Win32 form sets the second to 0.
    void AdjustWindowPeer(int32_t& first, int32_t& second);

    // Overridden view slots ----------------------------------------------------------------------

    /// Centred in the superview when smaller than it (half the difference on each axis), else at
    /// (0, 0).
    void CalcFrame(Rect32& frame) override;
    void SuperViewResized(const Rect32& oldFrame, const Rect32& newFrame, bool invalidate) override;
    /// A change of origin (a scroll) stops the draw thread.
    void ComputeOrigin() override;
    /// Starts a draw job for the area (see the file comment); nothing until the document's
    /// image is ready.
    void Draw(KPort& port, const Rect32& area) override;
    /// The action of the current tool: 6001 posts a scrolling tracker, 6002 zooms in keeping the
    /// clicked point under the pointer, 6003 zooms out bringing it to the scroller's middle, 6005
    /// and 6006 post the selection trackers. Nothing while the right button is down, nothing for
    /// other actions.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;
    /// The current tool's action (the view's own cursor id for other tools).
    int16_t GetCursorID() override;
    /// Focuses the view, sets pen mode 3 on its port and advances the marching phase.
    bool DoIdle(int32_t phase) override;
    /// Command 178: the base's handling with the application's target saved and restored.
    bool DoMenuCommand(int32_t command) override;
    /// Commands 178 and 176 are enabled only while the document is not busy.
    void DoSetupMenus() override;
    /// The behaviours' setup (the print behaviour's among them), then 178 and 176 dimmed again
    /// while the document is busy.
    void HandleSetupMenus() override;

    /// The print command's call (`TPrintBehavior`): `PrintImage` on the behaviour's printer.
    void PrintContent(KBehavior* printBehavior) override;
    /// Draws the whole image into the printer's page port at `GetPrintRect` with mode 5, scaled
    /// exactly (not only by powers of two).
    void PrintImage(KPrinter& printer);
    /// Where the image prints, in printer dots: at the printable area's top-left inset by one
    /// point, at its physical size (width x printer dpi / image dpi, the same ratio for the
    /// height), or, when that does not fit the inset page, scaled by the smaller of the page's
    /// width and height ratios. Empty without a ready image or a printer resolution.
    Rect16 GetPrintRect(KPrinter& printer);

    /// The document as an image document; null otherwise.
    TImageDocument* GetImageDocument();

private:
    /// The draw thread's body and the drawing it does.
    static void DrawThreadBody(int32_t threadId, void* job);
    static void RunDrawJob(TTessikDrawJob& job, bool inThread);
    /// The selected tool of the tool palettes; without one, the tool of the view's image window
    /// (0 without either).
    int32_t GetCurrentTool();
    /// The tracker of a scroll or selection action starting at `point`; null when none.
    KTracker* NewImageTracker(int16_t action, Point32 point);
    /// Disables 178 and 176 while the document is busy.
    void DimPrintingWhileBusy();

    int16_t fZoom = 0;
    uint8_t fSynchronous = 0;
    uint8_t fDrawFailed = 0;
    int16_t fMarchingPhase = 0;
    int32_t fDrawThread = 0;
    TTessikDrawJob* fDrawJob = nullptr; // owned; used by the running thread
    KTracker* fTracker = nullptr;
    ZoomCallback fZoomCallback = nullptr;
    void* fZoomData = nullptr;
};
