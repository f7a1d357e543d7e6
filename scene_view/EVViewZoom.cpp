// scene_view/EVViewZoom.cpp - the 3D view's page size, scale, zoom levels, zoom tools and
// cursors, centring and frame.
//
// The page is the view's frame: page width and height in pixels at the current zoom. The drawing
// port maps film to pixels (origin half the page, scale the view's), so every zoom scales the
// port, the page and the scale together. The level arithmetic is in ZoomLevels.h; this file
// applies it to the view, its scroller and its status line.
#include "scene_view/EVView.h"

#include "controls/KScrollView.h"
#include "controls/TStatusView.h"
#include "foundation/Failure.h"
#include "framework/KPlatform.h"
#include "framework/KWindow.h"
#include "framework/ModifierKeys.h"
#include "interfaces/BBox.h"
#include "scene/TCameraNode.h"
#include "scene/TScene.h"
#include "scene_view/TViewDrawingPort.h"
#include "scene_view/TZoomRectTracker.h"
#include "scene_view/ViewModule.h"
#include "scene_view/ZoomLevels.h"

#include <algorithm>

namespace {

/// The default page: the long side of a 36 x 24 mm frame in points, doubled, on both sides.
constexpr float kFrameLongSideMm = 36.0f;
// An inch has 72 points and 25.4 mm, so a millimetre is about 2.835 points and the 36 mm side is
// 102.047 points.
constexpr float kPointsPerMm = 72.0f / 25.4f;
// Works out to about 204.09 points a side. UseResolutionScale multiplies by 216 / 102.047, which
// takes such a page to 432.
constexpr float kDefaultPageSide = 2 * kFrameLongSideMm * kPointsPerMm;
/// `UseResolutionScale` takes the page from 102.047 to 216 points a half side.
constexpr float kResolutionPageScale = 216.0f / 102.047f;
/// The level number that stands for the default level.
constexpr int16_t kDefaultLevelAlias = -100;
/// What `FitPageToWindow` leaves of a window without a superview frame.
constexpr int32_t kWindowMargin = 30;
/// The status view of the zoom level.
constexpr OSType kZoomStatusId = 'ZSt ';
/// The hand tracker's command.
constexpr int32_t kHandScrollCommand = 9403;

// The perspective module's preference, published by the module when it reads its record.
bool gZoomCentring = false;

// The result is a copy of the four values. Once ZoomPageAbout or ScaleBy has changed the view it
// is stale and must be taken again, as ZoomAt does before it tests the limits.
ZoomState ZoomStateOf(float baseScale, float scale, float width, float height) {
    return {baseScale, scale, width, height};
}

// Half the size, not the centre: the rectangle's own position drops out. Point32 takes v before h,
// and an odd size loses its half pixel (401 gives 200).
Point32 HalfExtentOf(const Rect32& rect) {
    return {(rect.bottom - rect.top) / 2, (rect.right - rect.left) / 2};
}

} // namespace

bool EVView::GetZoomCentring() {
    return gZoomCentring;
}

// One value serves all 3D views. ZoomAt reads it for plain clicks; a dragged rectangle is centred
// whatever it says.
void EVView::SetZoomCentring(bool on) {
    gZoomCentring = on;
}

// Page size and scale -----------------------------------------------------------------------------

void EVView::SetPageSize(float width, float height) {
    fPageWidth = width;
    fPageHeight = height;
    // The new size counts as unzoomed. The zoom level and base scale keep their old values here,
    // so a caller that needs them to match must set them afterwards, as FitPageToWindow does.
    fScale = 1.0f;
    if (fDrawingPort) {
        fDrawingPort->SetHeight(height);
        // Half the page as origin keeps film point (0, 0) in the middle of the page.
        fDrawingPort->SetOrigin(width / 2, height / 2);
        fDrawingPort->SetScale(1.0f);
    }
    // GetCurrentFrame builds the frame from the page size, so the size has to be stored before the
    // frames are adjusted.
    AdjustFrames();
}

// Port, page and scale must take the same factor, or film points would no longer land on the page
// where the view expects them. A page 200 wide at scale 1 becomes 400 wide at scale 2 for factor
// 2. Level, base scale and scroll position are left alone.
void EVView::ScaleBy(float factor) {
    if (fDrawingPort) fDrawingPort->Scale(factor);
    fPageWidth *= factor;
    fPageHeight *= factor;
    fScale *= factor;
    AdjustFrames();
    InvalidateAll();
}

void EVView::SetDefaultPageSize() {
    SetPageSize(kDefaultPageSide, kDefaultPageSide);
}

void EVView::UseResolutionScale(int16_t level) {
    if (level == kDefaultLevelAlias) level = kDefaultZoomLevel;
    // The enlarged page becomes the new 100 % before the level is applied, because ApplyZoomLevel
    // works from the base scale. The factor multiplies whatever size the page has now.
    ScaleBy(kResolutionPageScale);
    fZoomLevel = kDefaultZoomLevel;
    fBaseScale = fScale;
    ApplyZoomLevel(level);
}

void EVView::FitPageToWindow() {
    Point32 available;
    if (KView* superview = GetSuperView()) available = superview->GetSize();
    // A missing superview, or one without a usable size, falls back to the window; without a
    // window the page stays as it is.
    if (available.v <= 0 || available.h <= 0) {
        KWindow* window = GetWindow();
        if (!window) return;
        available = window->GetSize() - Point32{kWindowMargin, kWindowMargin};
    }
    // Both sides are divisors below.
    if (fPageWidth <= 0 || fPageHeight <= 0) return;
    // The page fits the available size at 100 %, so that the zoom status names what shows.
    const float f = std::min(float(available.h) / fPageWidth, float(available.v) / fPageHeight);
    // The smaller ratio lets both sides fit: a 200 x 100 page in 400 x 300 gives 2 and 3, so it is
    // scaled by 2 to 400 x 200.
    ScaleBy(f);
    fZoomLevel = kDefaultZoomLevel;
    fBaseScale = fScale;
}

BBox2 EVView::ProjectBoxOnFilm(const BBox3& box) {
    BBox2 film;
    // The empty box returned here is the failure answer; FitPageToBox and ZoomToBox test for it
    // and do nothing.
    if (!fCamera || box.IsEmpty()) return film;
    TProjector projector;
    projector.SetCameraTransform(fCamera->GetLinkedTransform());
    projector.SetCamera(fCamera->GetCameraComponent());
    for (int corner = 0; corner < 8; ++corner) {
        // Bits 0, 1 and 2 of the corner number choose the maximum in x, y and z: corner 5 (binary
        // 101) is maximum x, minimum y, maximum z. All eight are needed, since after projection
        // any of them may lie outermost.
        const Vector3 point{corner & 1 ? box.maximum.x : box.minimum.x,
                            corner & 2 ? box.maximum.y : box.minimum.y,
                            corner & 4 ? box.maximum.z : box.minimum.z};
        Vector2 uv;
        projector.XYZToUV(point, uv, nullptr);
        film.AddPoint(uv);
    }
    return film;
}

void EVView::FitPageToBox(const BBox3& box) {
    const BBox2 film = ProjectBoxOnFilm(box);
    if (film.IsEmpty()) return;
    if (KScrollView* scroller = FindScrollView()) SetSize(scroller->GetSize(), false);
    const Vector2 size = film.GetSize();
    // Only the size of the projected box is used. The page takes it at scale 1, then
    // FitPageToWindow scales it up or down and makes the result 100 %.
    SetPageSize(size.x, size.y);
    FitPageToWindow();
}

void EVView::ZoomToBox(const BBox3& box) {
    const BBox2 film = ProjectBoxOnFilm(box);
    if (film.IsEmpty() || fScale <= 0) return;
    // The film extent that shows: the scroller's, else the superview's frame.
    Point32 visible;
    if (KScrollView* scroller = FindScrollView())
        visible = scroller->GetSize();
    else if (KView* superview = GetSuperView())
        visible = superview->GetSize();
    // The search for a fitting level starts from the current one, so a level outside the power
    // range is first replaced by the default.
    if (fZoomLevel < kLowestZoomLevel || fZoomLevel > kHighestPowerZoomLevel) fZoomLevel = kDefaultZoomLevel;
    const Vector2 size = film.GetSize();
    const bool tall = size.y >= size.x;
    // Dividing pixels by the scale gives the film length that shows now: 600 pixels at scale 2
    // show 300. Only the box's longer side is compared.
    const float f = (tall ? float(visible.v) : float(visible.h)) / fScale;
    // Half as much again leaves a margin: a side of 100 asks for 150, a quarter of the box free at
    // either end.
    const float e = 1.5f * (tall ? size.y : size.x);
    ApplyZoomLevel(FindBoxZoomLevel(fZoomLevel, f, e));
    // Must follow the zoom, because the film point is turned into pixels through the drawing port
    // that the zoom has just rescaled.
    CenterOnFilmPoint(film.GetCenter(), false);
}

// Levels ------------------------------------------------------------------------------------------

float EVView::GetResolutionFactor() {
    TScene* scene = fBranch ? fBranch->GetScene() : nullptr;
    // A scene resolution of 144 gives 2.0.
    return scene ? scene->GetResolution() / 72.0f : 1.0f;
}

int16_t EVView::GetZoomLevel() const {
    return fZoomLevel;
}

// Stores the number only; ApplyZoomLevel is the one that also resizes the page.
void EVView::SetZoomLevel(int16_t level) {
    fZoomLevel = level;
}

void EVView::ApplyZoomLevel(int16_t level) {
    const ZoomStep step = FindZoomLevelStep(level, ZoomStateOf(fBaseScale, fScale, fPageWidth, fPageHeight),
                                            GetResolutionFactor());
    // The level kept is the one the step reports, which need not be the one asked for.
    fZoomLevel = step.level;
    // The point in the middle of what shows stays there.
    Point32 middle = HalfExtentOf(GetFrame());
    if (KScrollView* scroller = FindScrollView()) {
        const Rect32 extent = scroller->GetExtent();
        middle = WindowToViewPoint(scroller->ViewToWindowPoint(
            {(extent.top + extent.bottom) / 2, (extent.left + extent.right) / 2}));
    }
    ZoomPageAbout(step.factor, middle, true);
    RefreshZoomStatus();
    InvalidateAfterZoom();
}

int16_t EVView::GetZoomInLevel() {
    // The leading :: reaches the free function of ZoomLevels.h; without it the member of the same
    // name would hide it. The same holds for the three methods below.
    return ::GetZoomInLevel(fZoomLevel, GetResolutionFactor());
}

int16_t EVView::GetZoomOutLevel() {
    return ::GetZoomOutLevel(fZoomLevel, GetResolutionFactor());
}

float EVView::GetZoomInFactor() {
    return ::GetZoomInFactor(fZoomLevel, GetResolutionFactor());
}

float EVView::GetZoomOutFactor() {
    return ::GetZoomOutFactor(fZoomLevel, GetResolutionFactor());
}

// Zooming the page --------------------------------------------------------------------------------

void EVView::ZoomPageAbout(float factor, Point32 point, bool centre) {
    KScrollView* scroller = FindScrollView();
    // Where the point shows in the scroller before the zoom.
    Point32 shownAt;
    if (scroller)
        shownAt = scroller->WindowToViewPoint(ViewToWindowPoint(point)) - scroller->GetScrollPosition();
    // Receive how far the zoom moves the point, in pixels; the port works in 16 bits, hence the
    // clamping.
    int16_t dh = 0, dv = 0;
    if (fDrawingPort)
        fDrawingPort->ZoomAbout(factor, ClampToShort(point.h), ClampToShort(point.v), dh, dv);
    else {
        // A point at 100 zoomed by 1.5 lands at 150, so it moves by 50.
        dh = ClampToShort(int32_t(float(point.h) * (factor - 1)));
        dv = ClampToShort(int32_t(float(point.v) * (factor - 1)));
    }
    fPageWidth *= factor;
    fPageHeight *= factor;
    fScale *= factor;
    // The conversions below need the new frame, so the frames are adjusted first.
    AdjustFrames();
    if (!scroller) return;
    const Point32 moved = point + Point32{dv, dh};
    const Point32 now = scroller->WindowToViewPoint(ViewToWindowPoint(moved));
    // With the moved point at 700 in a scroller 400 wide, centring scrolls to 500; if the point
    // showed at 120 before and is to stay there, the target is 580.
    const Point32 target = centre ? now - HalfExtentOf(scroller->GetExtent()) : now - shownAt;
    ScrollTo(*scroller, target, false);
}

void EVView::ScrollTo(KScrollView& scroller, Point32 point, bool updateFirst) {
    // ScrollBy takes a distance, so the current position is subtracted: from 100 to 250 it scrolls
    // by 150.
    scroller.ScrollBy(point - scroller.GetScrollPosition(), true, updateFirst);
}

void EVView::RefreshZoomStatus() {
    KWindow* window = GetWindow();
    if (auto* status = window ? dynamic_cast<TStatusView*>(window->FindSubView(kZoomStatusId)) : nullptr)
        status->UpdateText(true, false);
}

void EVView::InvalidateAfterZoom() {
    // The whole superview is redrawn because a smaller page uncovers the area around it.
    // Validating has to come second, or the invalidation would cover the view again.
    if (KView* superview = GetSuperView()) superview->InvalidateAll();
    if (GetWindowPeer()) ValidateViewRect(GetExtent());
}

// Zoom tools and cursors ----------------------------------------------------------------------------

int32_t EVView::GetWindowTool() {
    ViewModule* module = GetOwnerModule();
    return module ? module->GetCurrentTool() : 0;
}

KScrollView* EVView::FindScrollView() {
    return dynamic_cast<KScrollView*>(GetScroller(false));
}

int16_t EVView::GetCursorID() {
    const ZoomState state = ZoomStateOf(fBaseScale, fScale, fPageWidth, fPageHeight);
    // The Alt key is read at each call, so the answer can change without a mouse move.
    // DoNavigationClick acts on this same answer, which keeps click and cursor in agreement.
    return FollowZoomCursor(KView::GetCursorID(), WantsZoomOut(IsAltKeyDown(), GetWindowTool()),
                            CanZoomOut(state, fZoomLevel), CanZoomIn(state, fZoomLevel));
}

void EVView::UpdateZoomCursor() {
    SetCursor(GetCursorID());
}

void EVView::SetCursor(int16_t id) {
    if (id == fLastCursor) return;
    SetCursorID(id);
    fLastCursor = id;
    KView* scroller = GetScroller(false);
    if (!scroller || !scroller->Focus(false, nullptr)) return;
    Point16 mouse;
    GetGlobalMouse(mouse);
    const Point32 inScroller = scroller->WindowToLocal({mouse.v, mouse.h});
    // The cursor on screen changes only while the mouse is over the scroller; the id is kept
    // either way. -1 stands for the arrow.
    if (scroller->GetExtent().ContainsPoint(inScroller)) SetCursorById(id == -1 ? kArrowCursor : id);
}

void EVView::DoNavigationClick(Point32 point, KEvent&) {
    UpdateZoomCursor();
    switch (GetCursorID()) {
    case kZoomOutCursor:
        // An empty rectangle at the click; ZoomAt uses its top left as the fixed point.
        ZoomAt({point.v, point.h, point.v, point.h}, kZoomOutCursor);
        break;
    case kZoomInCursor:
        // Zooming in may be a click or a dragged rectangle, so it is left to a tracker command
        // instead of being done here.
        PostCommand(new TZoomRectTracker(this, GetScroller(false), point));
        break;
    default:
        break;
    }
}

void EVView::ZoomAt(const Rect32& rect, int16_t tool) {
    const float d = GetResolutionFactor();
    const ZoomState state = ZoomStateOf(fBaseScale, fScale, fPageWidth, fPageHeight);
    const Point32 topLeft{rect.top, rect.left};
    bool centre = false;
    if (tool == kZoomOutCursor) {
        if (HasZoomOutLevel(fZoomLevel, d)) {
            // Factor and level are both taken from the old level before anything changes, so that
            // they describe the same step.
            const float p = ::GetZoomOutFactor(fZoomLevel, d);
            const int16_t level = ::GetZoomOutLevel(fZoomLevel, d);
            ZoomPageAbout(p, topLeft, gZoomCentring);
            fZoomLevel = level;
        }
        // The state is built afresh because the zoom has changed it; at the limit the cursor shows
        // that no further step is possible.
        if (!CanZoomOut(ZoomStateOf(fBaseScale, fScale, fPageWidth, fPageHeight), fZoomLevel))
            SetCursor(kNoZoomCursor);
    } else if (tool == kZoomInCursor) {
        if (IsDraggedZoomRect(rect)) {
            const Rect32 frame = GetFrame();
            const ZoomStep step = FindRectZoomStep(
                float(rect.right - rect.left), float(rect.bottom - rect.top), float(frame.right - frame.left),
                float(frame.bottom - frame.top), fZoomLevel, state, d);
            centre = true;
            ZoomPageAbout(step.factor, {(rect.top + rect.bottom) / 2, (rect.left + rect.right) / 2}, centre);
            fZoomLevel = step.level;
        } else if (HasZoomInLevel(fZoomLevel, d) && fScale < kZoomToolLimit && fPageWidth < kZoomToolLimit &&
                   fPageHeight < kZoomToolLimit) {
            const float p = ::GetZoomInFactor(fZoomLevel, d);
            const int16_t level = ::GetZoomInLevel(fZoomLevel, d);
            ZoomPageAbout(p, topLeft, gZoomCentring);
            fZoomLevel = level;
        }
        if (!CanZoomIn(ZoomStateOf(fBaseScale, fScale, fPageWidth, fPageHeight), fZoomLevel))
            SetCursor(kNoZoomCursor);
    } else {
        return;
    }
    RefreshZoomStatus();
    // The mode is unchanged, so without force the call would do nothing; forced, it invalidates
    // the render, which was made for the old scale.
    SetRenderMode(fRenderMode, true);
    InvalidateAfterZoom();
}

// Centring and scrolling ----------------------------------------------------------------------------

void EVView::CenterOnPoint(Point32 point, bool flag) {
    KScrollView* scroller = FindScrollView();
    if (!scroller) return;
    const Point32 inScroller = scroller->WindowToViewPoint(ViewToWindowPoint(point));
    ScrollTo(*scroller, inScroller - HalfExtentOf(scroller->GetExtent()), flag);
}

void EVView::CenterOnFilmPoint(Vector2 point, bool flag) {
    // Without the port there is no mapping from film to pixels.
    if (!fDrawingPort) return;
    int16_t h = 0, v = 0;
    fDrawingPort->UserPointToDevice(h, v, point);
    CenterOnPoint({v, h}, flag);
}

void EVView::StartHandScroll(Point32 point, KEvent&) {
    PostCommand(new KAutoScrollTracker(kHandScrollCommand, GetDocument(), this, GetScroller(false), point));
}

// The frame -----------------------------------------------------------------------------------------

Rect32 EVView::GetCurrentFrame() {
    // Without an owning module the page does not determine the frame, and the base class's answer
    // stands.
    if (!GetOwnerModule()) return KView::GetCurrentFrame();
    KView* superview = GetSuperView();
    const Rect32 extent = superview ? superview->GetExtent() : Rect32{};
    return GetCentredPageFrame(fPageWidth, fPageHeight, extent);
}

void EVView::CalcFrame(Rect32& frame) {
    // The incoming value is ignored, so both ways of asking for the frame give the same rectangle.
    frame = GetCurrentFrame();
}
