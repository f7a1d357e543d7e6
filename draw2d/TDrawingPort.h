// draw2d/TDrawingPort.h - the rasteriser of the drawing-sink stream onto a platform port.
//
// Paths are flattened into the one device polygon all drawing ports share (`GetSharedPolygon`:
// at most 8000 points; further points of a path are dropped) and filled and stroked straight on
// the port with the style's colours. Compound paths and clip groups are composed in 1-bit masks
// (TOffscreenBuffer.h): the paths of a compound group accumulate even-odd in the compound
// buffer, which is painted when the group ends; the first element of a clip group shapes the
// clip buffer, which masks everything else drawn in the group. Hit testing draws into the masks
// and tests one pixel, painting nothing. Feedback (handles, lines, ticks, circles) is drawn with
// a pen; in fill mode 3 on the target port with the not-xor pen, so that drawing it twice takes
// it away.
//
// Device v = height - (user-derived v): user y grows upward, device v downward. While double
// buffering is on (the program-wide setting, on unless changed) drawing goes to an intermediate
// pixel map and port, and the area drawn (the update rectangle) is copied to the target port in
// batches at most every 60 ticks of 16 ms (`FlushIfDue`). Mask and intermediate buffers come
// from the platform (`NewPixMap`, `NewPort`); their failures pass through. The shared polygon
// makes the ports main-thread only, one drawing at a time.
#pragma once

#include "draw2d/TGraphicsStateSink.h"
#include "draw2d/TOffscreenBuffer.h"

#include "foundation/TColor.h"

#include <cstdint>
#include <memory>
#include <vector>

class KPixMap;
class KPolygon;
class KPort;

/// The device polygon of the path being drawn, shared by all drawing ports: made by the first
/// port, kept for the life of the program, room for 8000 points.
KPolygon& GetSharedPolygon();

/// The program-wide double-buffering setting new drawing ports start with (on at start).
bool GetDrawingPortDoubleBuffering();
void SetDrawingPortDoubleBuffering(bool on);

/// What a group of the drawing port keeps of its parent's masks.
struct TPortGroupRecord {
    /// The clip masking this group's clip outline (null when none).
    TOffscreenBuffer* enclosingClip = nullptr;
    /// The clip buffer active when the group began, active again when it ends, and its
    /// ownership while the group runs (null when the port did not own it).
    TOffscreenBuffer* savedClip = nullptr;
    std::unique_ptr<TOffscreenBuffer> ownedClip;
    /// The compound buffer active when the group began, and its ownership likewise.
    TOffscreenBuffer* enclosingCompound = nullptr;
    std::unique_ptr<TOffscreenBuffer> ownedCompound;
    /// The group's first element is still being turned into the clip.
    uint8_t clipPending = 0;
    /// 1 in the clip group itself, + 1 per group nested inside it.
    int32_t clipNesting = 0;
    /// The paths of the group take this style (fill mode 1, inherited by nested groups).
    uint8_t hasStyle = 0;
    TDrawStyle style;
};

class TDrawingPort : public TGraphicsStateSink {
public:
    /// What `Flush` calls after copying to the target, with the user data.
    using FlushCallback = void (*)(void* userData);

    /// Ticks between two flushes.
    static constexpr uint32_t kFlushInterval = 60;

    /// A port of device height `height` drawing onto `target` (not owned; may be null). Double
    /// buffering follows the program-wide setting, with a new intermediate pixel map and port
    /// when on; the first `FlushIfDue` is due at once. The masks have no pixels until
    /// `SetPageBounds` sizes them.
    TDrawingPort(float height, KPort* target);
    /// Frees the masks (those of open groups too) and the intermediate pixel map and port.
    ~TDrawingPort() override;

    /// Draws onto another port from now on (intermediate pixels remade while double
    /// buffering); answers the previous target.
    KPort* SetTarget(KPort* target);
    KPort* GetTarget() const { return fTarget; }
    /// Turns double buffering on or off (the intermediate pixels are made when first needed and
    /// kept); answers the previous setting.
    bool SetDoubleBuffered(bool on);
    bool IsDoubleBuffered() const { return fDoubleBuffered != 0; }
    /// The port drawing goes to: the intermediate port while double buffering, else the target.
    KPort* GetDrawingPort() const;
    void SetHeight(float height) { fHeight = height; }
    float GetHeight() const { return fHeight; }
    /// The area drawn into the intermediate port since the last flush (all zeros when none).
    const Rect16& GetUpdateRect() const { return fUpdateRect; }
    /// What `Flush` copies is cut to this rectangle (the whole 16-bit plane at first).
    void SetFlushClip(const Rect16& rect) { fFlushClip = rect; }
    void SetFlushCallback(FlushCallback callback, void* userData) {
        fFlushCallback = callback;
        fFlushData = userData;
    }
    /// The colour a new page is filled with (white at first, which erases instead).
    void SetEraseColor(const TColor& color) { fEraseColor = color; }
    uint32_t GetNextFlushTime() const { return fNextFlush; }
    /// The mask of fill mode 2 (drawn into, never read).
    const TOffscreenBuffer& GetMaskBuffer() const { return fMask; }

    // The sink's operations ------------------------------------------------------------------------

    /// Keeps the page corners; the masks take the device rectangle around them (one pixel more
    /// on each side), the intermediate pixels are remade for it and erased; open groups lose
    /// their masks; the whole page is due to be copied at the next flush, in one interval.
    void SetPageBounds(const Vector2& lowerLeft, const Vector2& upperRight) override;
    /// The state sink's, then no group is open (their masks are freed).
    void BeginPicture(const TDrawBounds& bounds) override;
    void BeginGroup(const TDrawFillMode& mode) override;
    /// Restarts the shared polygon at the device point. A group with a style gives the path its
    /// style; otherwise the masks of the path are cleared and the path's style is taken.
    void BeginPath(const Vector2& start, const TDrawStyle& style) override;
    /// Append device points to the polygon; curves are flattened to pieces of at most 4 pixels
    /// (a curve reaching beyond +-12288 pixels adds nothing).
    void LineTo(const Vector2& end) override;
    void QuadTo(const Vector2& control, const Vector2& end) override;
    void CurveTo(const Vector2& control1, const Vector2& control2, const Vector2& end) override;
    /// Fills and strokes the polygon, into the masks or onto the drawing port.
    void EndPath() override;
    /// Ends the innermost group: a compound path is painted (or merged into the enclosing
    /// compound), a clip group's clip goes, and the masks active when the group began come
    /// back. Without a group record (released by `SetPageBounds`) only the state sink's.
    void EndGroup() override;
    void DrawHandle(const Vector2& point, int16_t kind) override;
    void DrawFeedbackLine(const Vector2& a, const Vector2& b) override;
    void DrawTick(const Vector2& point, const Vector2& direction, uint8_t small) override;
    void DrawFeedbackCircle(const Vector2& centre, float radius) override;

    // The state sink's operations ------------------------------------------------------------------

    /// The state sink's scale, and the height multiplied by the factor.
    void Scale(float factor) override;
    /// The state sink's conversions with v flipped (device v = height - v).
    void UserToDevice(const Vector2& user, Vector2& device) override;
    void DeviceToUser(const Vector2& device, Vector2& user) override;

    // Flushing -------------------------------------------------------------------------------------

    /// `Flush` when double buffering with an intermediate port and the next flush time has come.
    void FlushIfDue();
    /// Copies the update rectangle (cut to the flush clip) from the intermediate port to the
    /// target and calls the flush callback; the update rectangle empties and the next flush is
    /// one interval away.
    void Flush();
    /// Frees the masks of the open groups; no group is open afterwards.
    void ReleaseGroupBuffers();

private:
    /// The pen of feedback drawing and the port it draws on (null: none).
    KPort* BeginFeedback(bool lineWidth);
    void EndFeedback(KPort& port);
    /// Modes 1 and 2: the current fill mode's stroke colour; black otherwise.
    RGBColor16 FeedbackColor() const;
    /// Adds the area to the update rectangle when drawn into the intermediate port.
    void JoinUpdate(KPort& port, const Rect16& area);
    /// The device position of a user point as the polygon takes it.
    void AppendDevicePoint(const Vector2& user);
    /// Flattens a quadratic or cubic from the current point.
    void AppendCurve(int32_t kind, const Vector2* points);
    /// Scale x the drawing style's width, at least 1 pixel.
    int16_t StrokeWidth() const;
    void MakeIntermediate();
    TPortGroupRecord* Top() { return fGroups.empty() ? nullptr : &fGroups.back(); }
    /// A mask the size of the fill buffer, cleared.
    std::unique_ptr<TOffscreenBuffer> NewMask() const;

    float fHeight;
    TOffscreenBuffer fStroke;
    TOffscreenBuffer fFill;
    /// The active clip and compound buffers; owned while the port holds them in the `Owned`
    /// members (the group that made them is the innermost open one).
    TOffscreenBuffer* fClip = nullptr;
    std::unique_ptr<TOffscreenBuffer> fOwnedClip;
    TOffscreenBuffer* fCompound = nullptr;
    std::unique_ptr<TOffscreenBuffer> fOwnedCompound;
    TOffscreenBuffer fMask;
    std::vector<TPortGroupRecord> fGroups;
    TDrawStyle fDrawingStyle;
    Vector2 fCurrent;
    KPort* fTarget;
    std::unique_ptr<KPixMap> fIntermediateMap;
    std::unique_ptr<KPort> fIntermediatePort;
    uint8_t fDoubleBuffered;
    Rect16 fUpdateRect;
    Rect16 fFlushClip{-32767, -32767, 32767, 32767};
    uint32_t fFlushInterval = kFlushInterval;
    uint32_t fNextFlush;
    FlushCallback fFlushCallback = nullptr;
    void* fFlushData = nullptr;
    TColor fEraseColor;
    Vector2 fPageLowerLeft, fPageUpperRight;
    /// The device rectangle of the page (all zeros before `SetPageBounds`).
    Rect16 fPageRect;
};
