// scene_view/TPlanesView.h - the planes view: the small picture of the three working-box planes
// and the preview, in which a click shows or hides one of them and an Alt-click makes a plane
// the current one. Each change the user makes goes to the application's current target as
// command 9460 (shown flags) or 9461 (current plane).
#pragma once

#include "framework/KView.h"
#include "interfaces/PlanesViewFlags.h"

#include <cstdint>
#include <memory>

class KPixMap;
struct RGBColor16;

/// The view's handler id when made in code (a view read from a 'View' resource keeps its id).
constexpr OSType kPlanesViewHandlerId = 'PlTl';
/// Its size: 29 wide, 31 high.
constexpr Point16 kPlanesViewSize{29, 31};
/// Where it keeps itself inside its superview (vertical 2, horizontal 5).
constexpr Point32 kPlanesViewPlace{2, 5};
/// The commands sent for the user's changes: a shown flag, the current plane.
constexpr int32_t kPlaneShownCommand = 9460;
constexpr int32_t kCurrentPlaneCommand = 9461;
/// The resources: the picture and the hit map ('cicn'), the state colours ('clut').
constexpr int16_t kPlanesPictureId = 9049;
constexpr int16_t kPlanesHitMapId = 9048;
constexpr int16_t kPlanesColorTableId = 9000;
/// Regions of the picture (hit map values): the three planes, then the preview.
constexpr int16_t kPreviewRegion = 3;
constexpr int16_t kPlaneRegionCount = 4;

/// The planes view. Registered as "TPlanesView".
class TPlanesView : public KView, public TPlanesViewFlags {
public:
    /// Plane 0 shown and current (the flag word 16); the state colours, the picture and the hit
    /// map read from the current resource chain (their failures pass on). Handler id 'PlTl'.
    TPlanesView();
    ~TPlanesView() override;

    /// Shows or hides plane 0..2 or the preview (3). Nothing outside 0..3 or when unchanged;
    /// otherwise stored, drawn at once with `redraw`, and command 9460 sent (see the file comment).
    void SetPlaneShown(int16_t plane, bool shown, bool redraw);
    void SetPlane0Shown(bool shown, bool redraw) { SetPlaneShown(0, shown, redraw); }
    void SetPlane1Shown(bool shown, bool redraw) { SetPlaneShown(1, shown, redraw); }
    void SetPlane2Shown(bool shown, bool redraw) { SetPlaneShown(2, shown, redraw); }
    void SetPlane3Shown(bool shown, bool redraw) { SetPlaneShown(3, shown, redraw); }
    /// Whether plane 0..3 is shown; false outside.
    bool IsPlaneShown(int16_t plane) const;
    /// Makes plane 0..3 current. Nothing outside 0..3 or when it is current already; otherwise
    /// stored, drawn at once with `redraw`, and command 9461 sent.
    void SetCurrentPlane(int16_t plane, bool redraw);
    int16_t GetCurrentPlane() const { return fCurrentPlane; }
    /// Bits 0..3 the current plane, bits 4..7 the shown flags of planes 0..2 and the preview;
    /// invalidated with `redraw`. Never sends a command, so a restored view state reaches no one.
    void SetFlags(int32_t flags, bool redraw) override;
    int32_t GetFlags() const override;
    /// Focuses and draws the view at once; the application's current target stays as it was.
    void DrawNow();
    /// The region (0..3) under a point in view coordinates: the hit map's pixel inside the
    /// 22-wide, 26-high picture (0 <= v <= 25, 0 <= h <= 21), -1 anywhere else.
    int16_t HitTest(int16_t v, int16_t h) const;
    int16_t HitTest(Point16 point) const { return HitTest(point.v, point.h); }

    // KView slots, in slot order -----------------------------------------------------------------

    /// 'PlnV'.
    OSType GetTypeKey() override;
    using KView::GetSize16;
    /// 29 wide, 31 high.
    Point16 GetSize16() override;
    /// Keeps the view at (vertical 2, horizontal 5) in its superview.
    void SuperViewResized(const Rect32& oldFrame, const Rect32& newFrame, bool invalidate) override;
    /// The picture at the view's top-left, its palette entries coloured by the state (see the .cpp).
    void Draw(KPort& port, const Rect32& area) override;
    /// Without Alt the region's shown flag toggles; with Alt a plane (not the preview) becomes
    /// current; both drawn at once. Always true (the click is taken), even outside every region.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;

    /// The state colours as read (6 entries expected), for the drawing's tests.
    const RGBColor16* GetStateColors() const { return fStateColors; }
    int16_t CountStateColors() const { return fStateColorCount; }

private:
    /// Sends `command` to the application's current target when that target allows it.
    static void SendToTarget(int32_t command);

    uint8_t fShown[kPlaneRegionCount] = {1, 0, 0, 0}; ///< planes 0..2, the preview
    int16_t fCurrentPlane = 0;
    RGBColor16* fStateColors = nullptr; ///< owned (`FreeBlock`)
    int16_t fStateColorCount = 0;
    int32_t fStateColorCapacity = 256;
    std::unique_ptr<KPixMap> fPicture;
    std::unique_ptr<KPixMap> fHitMap;
};
