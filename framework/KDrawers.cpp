// framework/KDrawers.cpp - the drawer classes and the standard shared drawers.
#include "framework/KDrawers.h"

#include "foundation/Failure.h"
#include "foundation/ObjectStream.h"
#include "foundation/TStream.h"
#include "framework/BevelFrames.h"
#include "framework/KPixMap.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"
#include "framework/KSystem.h"
#include "framework/KView.h"

#include <cstdint>

namespace {

TRegisteredClass<KMainDrawer> gMainDrawerClass("KMainDrawer");
TRegisteredClass<KDimDrawer> gDimDrawerClass("KDimDrawer");
TRegisteredClass<KHiliteDrawer> gHiliteDrawerClass("KHiliteDrawer");
TRegisteredClass<KGrowBoxDrawer> gGrowBoxDrawerClass("KGrowBoxDrawer");
TRegisteredClass<KSelectionDrawer> gSelectionDrawerClass("KSelectionDrawer");
TRegisteredClass<KRoundRectDrawer> gRoundRectDrawerClass("KRoundRectDrawer");
// One class registered under two names, as are the gray and white drawers below; both names stand
// for `KEraseDrawer`.
TRegisteredClass<KEraseDrawer> gDefaultEraseDrawerClass("KDefaultEraseDrawer");
TRegisteredClass<KEraseDrawer> gEraseDrawerClass("KEraseDrawer");
TRegisteredClass<KGrayDrawer> gGrayDrawerClass("KGrayDrawer");
TRegisteredClass<KGrayDrawer> gGrayAdornerClass("TGrayBackgroundAdorner");
TRegisteredClass<KWhiteDrawer> gWhiteDrawerClass("KWhiteDrawer");
TRegisteredClass<KWhiteDrawer> gWhiteAdornerClass("TWhiteBackgroundAdorner");
TRegisteredClass<KMenuColorDrawer> gMenuColorDrawerClass("KMenuColorDrawer");
TRegisteredClass<KTextureDrawer> gTextureDrawerClass("KTextureDrawer");
TRegisteredClass<KFrameDrawer> gFrameDrawerClass("KFrameDrawer");
TRegisteredClass<KThinFrameDrawer> gThinFrameDrawerClass("KThinFrameDrawer");
TRegisteredClass<KClippedFrameDrawer> gClippedFrameDrawerClass("KClippedFrameDrawer");
TRegisteredClass<KShadowFrameDrawer> gShadowFrameDrawerClass("KShadowFrameDrawer");
TRegisteredClass<KRaisedRectangleDrawer> gRaisedRectangleDrawerClass("KRaisedRectangleDrawer");
TRegisteredClass<KTabContentDrawer> gTabContentDrawerClass("KTabContentDrawer");
TRegisteredClass<KLineTopDrawer> gLineTopDrawerClass("KLineTopDrawer");
TRegisteredClass<KLineLeftDrawer> gLineLeftDrawerClass("KLineLeftDrawer");
TRegisteredClass<KLineBottomDrawer> gLineBottomDrawerClass("KLineBottomDrawer");
TRegisteredClass<KLineRightDrawer> gLineRightDrawerClass("KLineRightDrawer");
TRegisteredClass<K3DLineTopDrawer> g3DLineTopDrawerClass("K3DLineTopDrawer");
TRegisteredClass<K3DLineLeftDrawer> g3DLineLeftDrawerClass("K3DLineLeftDrawer");
TRegisteredClass<K3DLineRightDrawer> g3DLineRightDrawerClass("K3DLineRightDrawer");
TRegisteredClass<K3DLineBottomDrawer> g3DLineBottomDrawerClass("K3DLineBottomDrawer");
TRegisteredClass<KChiseledLineBottomDrawer> gChiseledLineBottomDrawerClass("KChiseledLineBottomDrawer");

// The stream keys of the drawer classes.
struct ClassKey {
    const char* name;
    OSType key;
};
// Keys are tied to class names, not to types, so a renamed class needs its string changed here and
// in its registration above. Not every registered class has a key in this table.
constexpr ClassKey kDrawerKeys[] = {
    {"KDimDrawer", 'dima'},       {"KMainDrawer", 'draw'},        {"KEraseDrawer", 'eras'},
    {"KFrameDrawer", 'fram'},     {"KHiliteDrawer", 'hili'},      {"KLineBottomDrawer", 'lnbo'},
    {"KLineLeftDrawer", 'lnlf'},  {"KLineRightDrawer", 'lnrt'},   {"KLineTopDrawer", 'lntp'},
    {"TPrintAdorner", 'prnt'},    {"KGrowBoxDrawer", 'resz'},     {"KRoundRectDrawer", 'rrct'},
    {"KSelectionDrawer", 'sele'}, {"KShadowFrameDrawer", 'sfra'},
};

// The standard drawers and their table, made once and kept for the process's life.
struct StandardDrawers {
    KObjectTable table;
};

StandardDrawers& Standard() {
    // The lambda runs at the first call only. The result is held by pointer and not deleted, so
    // views that go away late in the process can still use the shared drawers.
    static StandardDrawers* standard = [] {
        auto* made = new StandardDrawers;
        // The order is part of the interface: `GetStandardDrawer` finds a drawer by number. The
        // null holds the fifth place, so that the grow box stays sixth and the selection seventh.
        KDrawer* drawers[] = {new KDimDrawer, new KMainDrawer,    new KDefaultEraseDrawer, new KHiliteDrawer,
                              nullptr,        new KGrowBoxDrawer, new KSelectionDrawer};
        for (KDrawer* drawer : drawers) {
            // With the owned byte left at 1, the first view to remove a standard drawer would
            // delete it in `KDrawer::Release`, while the table and other views still point at it.
            if (drawer) drawer->SetOwned(false);
            bool added = false;
            made->table.AddObject(drawer, KObjectTable::Replace::No, added);
        }
        return made;
    }();
    return *standard;
}

void SetCopyPen(KPort& port, const RGBColor16& color) {
    port.SetPen(kPenModeCopy, kPenSolid, 1, color.red, color.green, color.blue);
}

bool Is3DLook() {
    return GetUIDefaults().look3D != 0;
}

// Rounds towards minus infinity (tiles left of and above the window's origin align too).
int32_t FloorDivide(int32_t value, int32_t divisor) {
    const int32_t quotient = value / divisor;
    // C++ division rounds towards zero, so one is taken off when there is a remainder and the
    // signs differ. With divisor 16, -5 gives 0 and becomes -1; -16 leaves no remainder and stays
    // -1; 5 stays 0.
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

} // namespace

// The standard drawers ------------------------------------------------------------------------------

void RegisterStandardDrawers() {
    Standard();
    for (const ClassKey& entry : kDrawerKeys) RegisterClassKey(entry.name, entry.key);
}

KObjectTable& GetSharedDrawerTable() {
    return Standard().table;
}

KDrawer* GetStandardDrawer(StandardDrawer which) {
    // The cast is unchecked. It holds as long as nothing but drawers goes into the table, which
    // `GetSharedDrawerTable` hands out for changing.
    return static_cast<KDrawer*>(Standard().table.GetObject(static_cast<int32_t>(which)));
}

// Contents, dimming, hilite, grow box, selection ----------------------------------------------------

void KMainDrawer::Draw(KPort& port, KView& view, const Rect32& area) {
    // Makes the view's own contents one layer in its drawer list, so that priorities decide which
    // drawers paint below and above them.
    view.Draw(port, area);
}
OSType KMainDrawer::GetId() {
    return 'draw';
}

void KDimDrawer::Draw(KPort& port, KView& view, const Rect32&) {
    // Takes no account of the area to redraw: the view gets the port alone.
    view.DimExtent(port);
}
OSType KDimDrawer::GetId() {
    return 'dima';
}

void KHiliteDrawer::Draw(KPort& port, KView& view, const Rect32& area) {
    view.DrawHilite(port, area);
}
OSType KHiliteDrawer::GetId() {
    return 'hili';
}

void KGrowBoxDrawer::HiliteChanged(KView&, const Rect32&, uint8_t, uint8_t) {
    // FIXME: when the view's window shows a grow box and the view can be focused, the window's
    // platform peer draws the window's grow-box rectangle; that needs the window's grow-box
    // rectangle and resizable flag and the peer's frame drawing, which come with the window work.
}
OSType KGrowBoxDrawer::GetId() {
    return 'resz';
}

void KSelectionDrawer::HiliteChanged(KView& view, const Rect32&, uint8_t oldState, uint8_t newState) {
    view.ExtraViewHookA(oldState, newState);
}
OSType KSelectionDrawer::GetId() {
    return 'sele';
}

// A rounded frame was never drawn by this drawer: it shows nothing.
void KRoundRectDrawer::Draw(KPort&, KView&, const Rect32&) {}
OSType KRoundRectDrawer::GetId() {
    return 'rrct';
}

// Background drawers --------------------------------------------------------------------------------

void KEraseDrawerBase::Draw(KPort& port, KView& view, const Rect32& area) {
    // Subclasses supply just the colour. The fill covers all of `area`, so a background drawer
    // needs a lower priority than the layers that must stay visible.
    RGBColor16 color;
    GetColor(color);
    port.FillRectRGB(view.ViewToPortRect(area), color.red, color.green, color.blue);
}
OSType KEraseDrawerBase::GetId() {
    return kEraseDrawerId;
}
void KEraseDrawerBase::GetColor(RGBColor16&) {
    // A subclass that inherits `Draw` must override this, or its first drawing ends here.
    PureVirtualFailure();
}
bool KEraseDrawerBase::IsTextured() {
    return fTextured != 0;
}

void KEraseDrawer::GetColor(RGBColor16& color) {
    color = GetUIDefaults().faceColor;
}
void KGrayDrawer::GetColor(RGBColor16& color) {
    color = GetUIDefaults().buttonFace;
}
void KWhiteDrawer::GetColor(RGBColor16& color) {
    color = kWhiteRGB;
}
void KMenuColorDrawer::GetColor(RGBColor16& color) {
    color = GetUIDefaults().menu;
}

KTextureDrawer::KTextureDrawer() {
    // The id of a texture drawer doubles as the number of its 'PICT' resource; `ReadFrom` replaces
    // this default with the streamed one.
    fId = static_cast<OSType>(kDefaultTexturePicture);
    fTextured = 1;
}

KTextureDrawer::~KTextureDrawer() {
    delete fPixMap;
}

void KTextureDrawer::ReadFrom(TStream& stream) {
    KDrawer::ReadFrom(stream);
    // A drawer that already holds a picture keeps it; only the id and the owned byte have been
    // read anew.
    if (fPixMap) return;
    const auto picture = static_cast<int32_t>(fId);
    // Resource numbers are 16 bits wide, so the id must fit before it is narrowed below. An
    // ordinary four-character id fails: 'eras' is 1701994867, far above 32767. Negative numbers
    // pass, thanks to the signed cast.
    if (picture < INT16_MIN || picture > INT16_MAX) {
        stream.Fail(kStreamOutOfRange);
        return;
    }
    KPixMap* pixMap = FailIfNull(NewPixMap());
    if (!pixMap) return;
    // Handed over before the resource is read, so that the drawer's destructor frees the pixmap
    // even if reading fails.
    SetPixMap(pixMap);
    ReadIconResource(*pixMap, nullptr, 'PICT', static_cast<int16_t>(picture));
}

void KTextureDrawer::SetPixMap(KPixMap* pixMap) {
    // Setting the same pixmap again must do nothing, since the delete below would free the very
    // object being stored. The drawer owns what it is given.
    if (pixMap == fPixMap) return;
    delete fPixMap;
    fPixMap = pixMap;
}

void KTextureDrawer::GetColor(RGBColor16& color) {
    color = GetUIDefaults().buttonFace;
}

void KTextureDrawer::Draw(KPort& port, KView& view, const Rect32& area) {
    // Without a picture nothing is painted, not even the colour from `GetColor`, which this
    // override of `Draw` does not use.
    if (!fPixMap) return;
    int16_t width = 0, height = 0, depth = 0;
    fPixMap->GetSize(width, height, depth);
    // A zero size would divide by zero in `FloorDivide` and keep the loops below from advancing.
    if (width <= 0 || height <= 0) return;
    // Tiles are laid out in window coordinates, so that neighbouring views join seamlessly.
    const Point32 toWindow = view.ViewToWindowPoint({});
    const Rect32 inWindow = area.Moved(toWindow);
    if (inWindow.IsEmpty()) return;
    // Start of the tile that contains the area's top edge. For tiles 16 high, an area from 20
    // starts at 16, and one from -5 starts at -16.
    const int32_t firstTop = FloorDivide(inWindow.top, height) * height;
    const int32_t firstLeft = FloorDivide(inWindow.left, width) * width;
    for (int32_t top = firstTop; top < inWindow.bottom; top += height) {
        for (int32_t left = firstLeft; left < inWindow.right; left += width) {
            // Cuts the tile to the area, so that partial tiles at the edges do not paint outside
            // it.
            const Rect32 tile = Rect32{top, left, top + height, left + width}.Intersect(inWindow);
            if (tile.IsEmpty()) continue;
            // The same piece in the pixmap's own coordinates: a tile from 16 cut to start at 20 is
            // copied from pixmap row 4 on.
            const Rect16 source = tile.MovedBack({top, left}).ToRect16();
            port.DrawPixMap(*fPixMap, source, view.ViewToPortRect(tile.MovedBack(toWindow)), 0);
        }
    }
}

// Frames, edges and lines ---------------------------------------------------------------------------

void KEdgeDrawer::AdjustDrawRect(Rect16& rect) {
    // Only a drawer that runs before the clip is set can paint outside the view; for the others
    // the rectangle stays as it is.
    if (fPhase != kPhaseBeforeClip) return;
    const int16_t grow = Is3DLook() ? 2 : 1;
    // A negative inset grows the rectangle on all four sides: 10..50 becomes 8..52 in the 3D look
    // and 9..51 otherwise.
    rect.Inset({int16_t(-grow), int16_t(-grow)});
}

Rect16 KEdgeDrawer::GetAdjustedExtent(KView& view) {
    Rect16 rect = view.ViewToPortRect(view.GetExtent());
    // Goes through the virtual `AdjustDrawRect`, so the frame is drawn on the same rectangle the
    // drawer reports as touched. A subclass that changes one changes both.
    AdjustDrawRect(rect);
    return rect;
}

KFrameDrawer::KFrameDrawer() {
    fPhase = kPhaseBeforeClip;
}
void KFrameDrawer::Draw(KPort& port, KView& view, const Rect32&) {
    const Rect16 rect = GetAdjustedExtent(view);
    if (fFieldFrame)
        DrawFieldFrame(port, rect);
    else
        DrawThinSunkenFrame(port, rect);
}
OSType KFrameDrawer::GetId() {
    return 'fram';
}

KThinFrameDrawer::KThinFrameDrawer() {
    fFieldFrame = 0;
}

KClippedFrameDrawer::KClippedFrameDrawer() {
    // In this phase `KEdgeDrawer::AdjustDrawRect` adds nothing, so an extent adjusted by it stays
    // the view's own.
    fPhase = kPhaseInsideClip;
}
OSType KClippedFrameDrawer::GetId() {
    return 'cfrm';
}

void KShadowFrameDrawer::Draw(KPort& port, KView& view, const Rect32&) {
    DrawSunkenFrame(port, GetAdjustedExtent(view), InnerRing::Yes);
}
OSType KShadowFrameDrawer::GetId() {
    return 'sfra';
}

void KRaisedRectangleDrawer::Draw(KPort& port, KView& view, const Rect32&) {
    // Uses the plain extent, not the adjusted one, so the frame lies along the view's inner edge
    // whatever the phase.
    DrawRaisedFrame(port, view.ViewToPortRect(view.GetExtent()), InnerRing::Yes);
}

KTabContentDrawer::KTabContentDrawer() {
    fPhase = kPhaseBeforeClip;
}
void KTabContentDrawer::Draw(KPort& port, KView& view, const Rect32&) {
    DrawTabFrame(port, GetAdjustedExtent(view));
}

void KLineDrawer::Draw(KPort& port, KView& view, const Rect32&) {
    const Rect16 r = view.ViewToPortRect(view.GetExtent());
    // The port keeps the pen of whatever was drawn before, so it is reset first.
    port.SetPenNormal();
    switch (fEdge) {
    case DrawerEdge::Top:
        DrawLine(port, view, kHorizontalLine, r.left, r.top, r.right);
        break;
    case DrawerEdge::Left:
        DrawLine(port, view, kVerticalLine, r.left, r.top, r.bottom);
        break;
    case DrawerEdge::Bottom:
        // Bottom and right lie just past the last row and column: a view covering rows 0 to 19 has
        // bottom 20, and its line goes on row 19.
        DrawLine(port, view, kHorizontalLine, r.left, int16_t(r.bottom - 1), r.right);
        break;
    case DrawerEdge::Right:
        DrawLine(port, view, kVerticalLine, int16_t(r.right - 1), r.top, r.bottom);
        break;
    }
}
OSType KLineDrawer::GetId() {
    switch (fEdge) {
    case DrawerEdge::Top:
        return 'lntp';
    case DrawerEdge::Left:
        return 'lnlf';
    case DrawerEdge::Bottom:
        return 'lnbo';
    case DrawerEdge::Right:
        // Leaves the switch for the return below, which also gives the function a result for a
        // value outside the four edges.
        break;
    }
    return 'lnrt';
}

K3DLineDrawer::K3DLineDrawer(DrawerEdge edge) : fEdge(edge) {
    fPhase = kPhaseBeforeClip;
}

void K3DLineDrawer::Draw(KPort& port, KView& view, const Rect32&) {
    // Already grown by 2 or 1 in the phase set by the constructor, so the positions below count
    // from the grown edges.
    const Rect16 r = GetAdjustedExtent(view);
    const KUIDefaults& ui = GetUIDefaults();
    const bool horizontal = fEdge == DrawerEdge::Top || fEdge == DrawerEdge::Bottom;
    const auto left = int16_t(r.left + fLeftInset);
    const auto right = int16_t(r.right - fRightInset);
    // One line of the edge at `at` (a row or a column).
    auto line = [&](int32_t at) {
        // The insets shorten horizontal lines only; vertical ones run the full height.
        if (horizontal)
            DrawLine(port, view, kHorizontalLine, left, int16_t(at), right);
        else
            DrawLine(port, view, kVerticalLine, int16_t(at), r.top, r.bottom);
    };
    // Where the shadow line and the highlight line go in the 3D look; the plain line is where
    // the outer of the two would be.
    struct Lines {
        int32_t shadow, highlight, plain;
    };
    Lines lines{};
    bool grooved = Is3DLook();
    switch (fEdge) {
    case DrawerEdge::Top:
        // Shadow outside, highlight inside. For a view whose top is 100 the grown top is 98,
        // giving rows 98 and 99, both above the view; without the 3D look it is 99, and the plain
        // line goes there.
        lines = {r.top, r.top + 1, r.top};
        break;
    case DrawerEdge::Left:
        lines = {r.left, r.left + 1, r.left};
        break;
    case DrawerEdge::Right:
        // Mirrors the left edge. A view with right 200 grows to 202: shadow in column 201,
        // highlight in 200, just past its last column, 199.
        lines = {r.right - 1, r.right - 2, r.right - 1};
        break;
    case DrawerEdge::Bottom:
        // The bottom edge needs the `newShell` setting as well as the 3D look; lacking either, it
        // gets the plain line.
        grooved = grooved && ui.newShell != 0;
        // Unlike the other edges, the highlight is the outer line here: a view with bottom 300
        // grows to 302, with shadow on row 300 and highlight on 301.
        lines = {r.bottom - 2, r.bottom - 1, r.bottom - 1};
        break;
    }
    if (!grooved) {
        port.SetPenNormal();
        line(lines.plain);
        return;
    }
    SetCopyPen(port, ui.shadow);
    line(lines.shadow);
    SetCopyPen(port, ui.highlight);
    line(lines.highlight);
}

KChiseledLineBottomDrawer::KChiseledLineBottomDrawer() : K3DLineDrawer(DrawerEdge::Bottom) {
    // Replaces the phase set by the base constructor. The extent then does not grow, and both
    // lines fall on the view's last two rows: 298 and 299 for a bottom of 300.
    fPhase = kPhaseInsideClip;
    SetLineInsets(4, 6);
}
