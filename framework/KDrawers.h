// framework/KDrawers.h - the drawer classes: the view's contents, dimming, hilite, grow box and
// selection drawers, the background (erase) drawers, and the frame, edge and line drawers; the
// six standard drawers shared by every view and their object table.
//
// Frame, edge and line drawers take the view's extent in port coordinates and, except the plain
// line and raised rectangle drawers, pass it through `AdjustDrawRect` first: an edge drawer of
// phase 0 grows it by 1 pixel on each side, 2 in the 3D look of the UI defaults (it draws around
// the view); at phase 1 it leaves it. Colours come from the UI defaults; coloured lines are drawn
// with `SetPen`(copy, solid, 1, colour), plain ones after `SetPenNormal`. Erase drawers (id
// 'eras') fill the area being drawn with their colour; a view's background is its nearest one.
//
// Every class is registered with the class registry under its name; the standard drawers and the
// stream keys are set up by `RegisterStandardDrawers`. Main thread only.
#pragma once

#include "framework/KDrawer.h"
#include "framework/KUIDefaults.h"

class KObjectTable;
class KPixMap;

/// The priority of the shared main drawer in every drawer list.
constexpr uint8_t kMainDrawerPriority = 64;
/// The id of background drawers.
constexpr OSType kEraseDrawerId = 'eras';
/// The picture a texture drawer made in code tiles.
constexpr int16_t kDefaultTexturePicture = 3800;

// Contents, dimming, hilite, grow box, selection --------------------------------------------------

/// 'draw', phase 1: the view's `Draw`.
class KMainDrawer : public KDrawer {
public:
    void Draw(KPort& port, KView& view, const Rect32& area) override;
    OSType GetId() override;
};

/// 'dima', phase 1: dims the view's extent (`KView::DimExtent`).
class KDimDrawer : public KDrawer {
public:
    void Draw(KPort& port, KView& view, const Rect32& area) override;
    OSType GetId() override;
};

/// 'hili', phase 1: the view's `DrawHilite`.
class KHiliteDrawer : public KDrawer {
public:
    void Draw(KPort& port, KView& view, const Rect32& area) override;
    OSType GetId() override;
};

/// 'resz', phase 1: draws nothing itself; on a hilite change the window's grow box is redrawn.
class KGrowBoxDrawer : public KDrawer {
public:
    void HiliteChanged(KView& view, const Rect32& area, uint8_t oldState, uint8_t newState) override;
    OSType GetId() override;
};

/// 'sele', phase 1: draws nothing itself; on a hilite change the view's `ExtraViewHookA`(old
/// state, new state) (the selection views' hilite of their selection).
class KSelectionDrawer : public KDrawer {
public:
    void HiliteChanged(KView& view, const Rect32& area, uint8_t oldState, uint8_t newState) override;
    OSType GetId() override;
};

/// 'rrct', phase 1: draws nothing.
class KRoundRectDrawer : public KDrawer {
public:
    void Draw(KPort& port, KView& view, const Rect32& area) override;
    OSType GetId() override;
};

// Background drawers ------------------------------------------------------------------------------

/// The base of the background drawers, id 'eras': fills the area being drawn with its colour.
class KEraseDrawerBase : public KDrawer {
public:
    /// Fills the area, in port coordinates, with `GetColor` (`FillRectRGB`).
    void Draw(KPort& port, KView& view, const Rect32& area) override;
    OSType GetId() override;

    // Virtual operations after the drawer's, in slot order ---------------------------------------

    /// The fill colour. Raises -3 here.
    virtual void GetColor(RGBColor16& color);
    /// Whether the drawer tiles a picture (the third byte).
    virtual bool IsTextured();

protected:
    uint8_t fTextured = 0;
};

/// The UI face colour. Registered also as "KDefaultEraseDrawer", the standard shared one.
class KEraseDrawer : public KEraseDrawerBase {
public:
    void GetColor(RGBColor16& color) override;
};
using KDefaultEraseDrawer = KEraseDrawer;

/// The UI button-face colour. Registered also as "TGrayBackgroundAdorner".
class KGrayDrawer : public KEraseDrawerBase {
public:
    void GetColor(RGBColor16& color) override;
};
using TGrayBackgroundAdorner = KGrayDrawer;

/// White. Registered also as "TWhiteBackgroundAdorner".
class KWhiteDrawer : public KEraseDrawerBase {
public:
    void GetColor(RGBColor16& color) override;
};
using TWhiteBackgroundAdorner = KWhiteDrawer;

/// The UI menu colour.
class KMenuColorDrawer : public KEraseDrawerBase {
public:
    void GetColor(RGBColor16& color) override;
};

/// Tiles a picture over the area being drawn, aligned to the window: tiles start at multiples of
/// the picture's width and height in window coordinates (also left of and above the window's
/// origin). Its id field holds the picture's resource id (3800 when made); the pixel map is made
/// and filled from the 'PICT' of the current chain after the record is read (-20023 when missing;
/// an id beyond 16 bits raises 17002). Its colour is the UI button-face colour.
class KTextureDrawer : public KEraseDrawerBase {
public:
    KTextureDrawer();
    /// Deletes the pixel map.
    ~KTextureDrawer() override;

    /// The drawer's record, then the picture (once).
    void ReadFrom(TStream& stream) override;
    /// Tiles the picture; nothing before it is read.
    void Draw(KPort& port, KView& view, const Rect32& area) override;
    void GetColor(RGBColor16& color) override;

    /// The picture (owned); null before the record was read.
    KPixMap* GetPixMap() const { return fPixMap; }
    /// Takes a picture already made (the previous one is deleted).
    void SetPixMap(KPixMap* pixMap);

private:
    KPixMap* fPixMap = nullptr;
};

// Frames, edges and lines -------------------------------------------------------------------------

/// The base of the frame and edge drawers; never made by itself.
class KEdgeDrawer : public KDrawer {
public:
    /// At phase 0 grows the rectangle by 1 pixel on each side, 2 in the 3D look; nothing at 1.
    void AdjustDrawRect(Rect16& rect) override;

protected:
    /// The view's extent in port coordinates, through `AdjustDrawRect`.
    Rect16 GetAdjustedExtent(KView& view);
};

/// 'fram', phase 0: the field frame (`DrawFieldFrame`) around the adjusted extent; with the third
/// byte 0 the thin sunken frame.
class KFrameDrawer : public KEdgeDrawer {
public:
    KFrameDrawer();
    void Draw(KPort& port, KView& view, const Rect32& area) override;
    OSType GetId() override;

    bool DrawsFieldFrame() const { return fFieldFrame != 0; }

protected:
    uint8_t fFieldFrame = 1;
};

/// 'fram', phase 0: the thin sunken frame.
class KThinFrameDrawer : public KFrameDrawer {
public:
    KThinFrameDrawer();
};

/// 'cfrm', phase 1: the field frame inside the view's clip.
class KClippedFrameDrawer : public KFrameDrawer {
public:
    KClippedFrameDrawer();
    OSType GetId() override;
};

/// 'sfra', phase 1: the sunken frame with its inner ring.
class KShadowFrameDrawer : public KEdgeDrawer {
public:
    void Draw(KPort& port, KView& view, const Rect32& area) override;
    OSType GetId() override;
};

/// Its id field, phase 1: the raised frame with its inner ring on the extent itself.
class KRaisedRectangleDrawer : public KEdgeDrawer {
public:
    void Draw(KPort& port, KView& view, const Rect32& area) override;
};

/// Its id field, phase 0: the tab page frame (`DrawTabFrame`).
class KTabContentDrawer : public KEdgeDrawer {
public:
    KTabContentDrawer();
    void Draw(KPort& port, KView& view, const Rect32& area) override;
};

/// Which edge of the extent a line drawer draws.
enum class DrawerEdge { Top, Left, Bottom, Right };

/// Phase 1: one line with the port's normal pen on an edge of the extent: the top row, the left
/// column, the bottom row - 1 or the right column - 1. Ids 'lntp', 'lnlf', 'lnbo', 'lnrt'.
class KLineDrawer : public KDrawer {
public:
    explicit KLineDrawer(DrawerEdge edge) : fEdge(edge) {}
    void Draw(KPort& port, KView& view, const Rect32& area) override;
    OSType GetId() override;

private:
    DrawerEdge fEdge;
};

class KLineTopDrawer : public KLineDrawer {
public:
    KLineTopDrawer() : KLineDrawer(DrawerEdge::Top) {}
};
class KLineLeftDrawer : public KLineDrawer {
public:
    KLineLeftDrawer() : KLineDrawer(DrawerEdge::Left) {}
};
class KLineBottomDrawer : public KLineDrawer {
public:
    KLineBottomDrawer() : KLineDrawer(DrawerEdge::Bottom) {}
};
class KLineRightDrawer : public KLineDrawer {
public:
    KLineRightDrawer() : KLineDrawer(DrawerEdge::Right) {}
};

/// Its id field, phase 0: an edge of the adjusted extent as a groove. In the 3D look a shadow
/// line and a highlight line next to it, towards the inside: top row and the next, left column
/// and the next, right - 1 and right - 2. The bottom edge is drawn so only in the 3D look with
/// the new-shell flag: shadow on bottom - 2, highlight on bottom - 1. Otherwise one line with
/// the normal pen on the top row, left column, right - 1 or bottom - 1.
class K3DLineDrawer : public KEdgeDrawer {
public:
    explicit K3DLineDrawer(DrawerEdge edge);
    void Draw(KPort& port, KView& view, const Rect32& area) override;

protected:
    /// Moves the lines' ends inwards (horizontal lines only).
    void SetLineInsets(int16_t left, int16_t right) {
        fLeftInset = left;
        fRightInset = right;
    }

private:
    DrawerEdge fEdge;
    int16_t fLeftInset = 0;
    int16_t fRightInset = 0;
};

class K3DLineTopDrawer : public K3DLineDrawer {
public:
    K3DLineTopDrawer() : K3DLineDrawer(DrawerEdge::Top) {}
};
class K3DLineLeftDrawer : public K3DLineDrawer {
public:
    K3DLineLeftDrawer() : K3DLineDrawer(DrawerEdge::Left) {}
};
class K3DLineRightDrawer : public K3DLineDrawer {
public:
    K3DLineRightDrawer() : K3DLineDrawer(DrawerEdge::Right) {}
};
class K3DLineBottomDrawer : public K3DLineDrawer {
public:
    K3DLineBottomDrawer() : K3DLineDrawer(DrawerEdge::Bottom) {}
};

/// Its id field, phase 1: as `K3DLineBottomDrawer`, the line's left end 4 pixels in and its right
/// end 6 pixels in.
class KChiseledLineBottomDrawer : public K3DLineDrawer {
public:
    KChiseledLineBottomDrawer();
};

// The standard drawers ----------------------------------------------------------------------------

/// The shared drawers by their place in the shared drawer table (5 is empty).
enum class StandardDrawer : int32_t { Dim = 1, Main = 2, Erase = 3, Hilite = 4, GrowBox = 6, Selection = 7 };

/// Makes the six standard drawers (one shared instance each, owned byte 0) and their table when
/// they do not exist yet, and maps the drawers' stream keys to their class names. Run by the
/// framework's start-up; views also make the drawers on first use.
void RegisterStandardDrawers();
/// The table back references in a drawer list record resolve against: 1 dim, 2 main, 3 erase,
/// 4 hilite, 5 none, 6 grow box, 7 selection. Made (with the drawers) on first use; lives as long
/// as the process.
KObjectTable& GetSharedDrawerTable();
/// A standard drawer (shared; never delete it).
KDrawer* GetStandardDrawer(StandardDrawer which);
