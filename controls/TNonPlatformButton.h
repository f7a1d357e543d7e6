// controls/TNonPlatformButton.h - the push button the program draws itself, the container view
// that serves as the group to dim, and the invisible view that pops up a menu when clicked.
//
// 'View' stream fields of `TNonPlatformButton` after the control's: the title ('STR#' id and
// index). A user value of 1 selects the thin bevel. `TGrayableView` and `KHiddenPopupView` read
// only the view's fields; the hidden popup's menu is the 'CMNU' named by its user value.
// Main thread only.
#pragma once

#include "controls/KControl.h"
#include "foundation/TString.h"
#include "framework/KMenuDef.h"

#include <cstdint>
#include <memory>

/// Subviews a non-platform button looks for.
constexpr OSType kButtonIconId = 'icon';
constexpr OSType kButtonTextId = 'TEXT';

/// A push button drawn entirely by the program: an outline, a bevel, an optional 'icon' subview
/// and a centred title. Registered as "TNonPlatformButton", stream key 'cntl'.
class TNonPlatformButton : public KControl {
public:
    /// Takes the keyboard focus; does not clip.
    TNonPlatformButton();
    ~TNonPlatformButton() override;

    /// `KControl::InitView`; the title copied; enabled, wants the cursor, the default font.
    void InitWith(KView* superview, Point32 location, Point32 size, int32_t horizontalDeterminer,
                  int32_t verticalDeterminer, const TString& title);

    /// Space, Return and Enter send the message; other keys go to the view.
    bool DoKeyEvent(KEvent& event) override;
    /// Redraw at once, then the view's.
    void BecameTarget() override;
    void ResignedTarget() override;
    /// The title starts right of an 'icon' subview; a 'TEXT' subview's mnemonic moves here.
    void DoPostCreate(KContentHandler* document) override;
    /// Redraws only the frame.
    void DrawHilite(KPort& port, const Rect32& area) override;
    /// Frame, then the title in the button text colour (the shadow colour while dimmed).
    void Draw(KPort& port, const Rect32& area) override;
    /// A failure deletes the button and passes on.
    void ReadFields(TStream& stream) override;

    /// Nothing for an empty title; else the face-coloured background (inset by 2, and by 3 at
    /// the bottom and right with the ring bevel) and the title centred on one line. `flag` is
    /// not read.
    virtual void DrawTitle(KPort& port, const TString& title, const Rect32& rect, bool flag);
    /// The dark outline (all four sides with the full-outline flag, else bottom and right),
    /// then the bevel inside it: pressed sunken, else raised.
    virtual void DrawButtonFrame(KPort& port, const Rect16& rect, bool pressed);

    const TString255& GetTitle() const { return fTitle; }
    void SetTitle(const TString& title) { fTitle = title; }
    Point32 GetTextOffset() const { return fTextOffset; }
    bool HasRingBevel() const { return fRingBevel; }
    void SetRingBevel(bool ring) { fRingBevel = ring; }
    bool HasFullOutline() const { return fFullOutline; }
    void SetFullOutline(bool full) { fFullOutline = full; }
    bool GetDimmedLabel() const { return fDimmedLabel; }
    void SetDimmedLabel(bool dimmed) { fDimmedLabel = dimmed; }

protected:
    bool fDimmedLabel = true; ///< not read here; for buttons that grey their title themselves
    bool fFullOutline = false;
    TString255 fTitle;
    Point32 fTextOffset{1, 1}; ///< {v, h}
    bool fRingBevel = true;
};

/// A container that dims its whole tree with `SetDimmed`. Registered as "TGrayableView", stream
/// key 'view'.
class TGrayableView : public KView {
public:
    ~TGrayableView() override;
    bool HandleMouseDown(Point32 point, KEvent& event, void* data) override;
    bool TabsIntoSubViews() override;
};

/// An invisible view that pops up the 'CMNU' of its user value when clicked, keeps the chosen
/// item (0 when dismissed) and tells the chain with event 0. Registered as "KHiddenPopupView",
/// stream key 'view'.
class KHiddenPopupView : public KView {
public:
    KHiddenPopupView();
    ~KHiddenPopupView() override;

    /// Reads the menu (-5 when the 'CMNU' is missing).
    void DoPostCreate(KContentHandler* document) override;
    /// Pops the menu up at the point, stores the answer and sends event 0 with itself as source.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;

    const KMenuDef& GetMenu() const { return *fMenu; }
    int32_t GetChosenItem() const { return fChosenItem; }

private:
    std::unique_ptr<KMenuDef> fMenu;
    int32_t fChosenItem = 0;
};
