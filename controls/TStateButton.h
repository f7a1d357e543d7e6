// controls/TStateButton.h - the self-drawn two-state button with a tab's rounded top, and the
// tracker of a click on it.
//
// The button keeps its pressed look (the hilite) as a state its owner sets; a click released
// inside leaves it hilited and sends the message (3), one released outside restores the state it
// had. It draws only while it lies wholly inside its scroller, so that a strip of such buttons
// scrolls without half-drawn buttons. Not registered; made in code. Main thread only.
#pragma once

#include "controls/KControl.h"
#include "controls/TNonPlatformButton.h"
#include "framework/KUIDefaults.h"

#include <cstdint>

/// The stream key of the state button.
constexpr OSType kStateButtonTypeKey = 'shtb';
/// The message a state button sends when clicked.
constexpr int32_t kStateButtonMessage = 3;

/// Whether the view's extent, taken into its scroller's coordinates (any scroller up the
/// superview chain), lies inside the scroller's extent, edges included. False without a scroller.
bool IsButtonFullyVisible(KView* button);

/// Look of a state button, given when it is made.
enum class TabLook { No, Yes };
enum class FlatLook { No, Yes };

/// A self-drawn button with two states. Its owner sets the background colour or view, the
/// capitalize flag and the dimmed label (on as the button is made: the title in the shadow
/// colour).
class TStateButton : public TNonPlatformButton {
public:
    /// Message 3, clips, no ring bevel, the default font.
    TStateButton(TabLook tabLook, FlatLook flatLook);
    ~TStateButton() override;

    /// 9805 goes to the control with the button itself as source; other events unchanged.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// The view's: Space and Return are not taken.
    bool DoKeyEvent(KEvent& event) override;
    /// With the tab look only the hilited (selected) button can take the keyboard.
    bool CanBeTarget() override;
    /// 'shtb'.
    OSType GetTypeKey() override;
    /// `SetHilite`(true, redraw).
    void DrawHilite(KPort& port, const Rect32& area) override;
    /// Frame and title, only while fully visible.
    void Draw(KPort& port, const Rect32& area) override;
    /// The view's drawing (subviews included) only while fully visible.
    void HandleDraw(KPort* port, const Rect32& area) override;
    /// A right-button click is not taken (false), so that the views behind open their menu.
    bool HandleMouseDown(Point32 point, KEvent& event, void* data) override;
    /// Posts a `TStateButtonTracker`; true.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;
    /// The button itself, whatever lies under the point.
    KView* FindViewAt(OSType kind, Point32 point, void* data) override;
    /// Nothing when unchanged. With the tab look only the state is stored (the owner redraws);
    /// otherwise the hilite drawer is attached or removed and, with `redraw`, the title drawn
    /// at once when the button can draw.
    void SetHilite(bool hilite, bool redraw) override;
    /// `rect` in view coordinates; `flag` is not read. Nothing unless fully visible. Bold when
    /// hilited without the tab look; the tab look centres the title vertically inside `rect`
    /// inset by 3 and frames it dotted while the button is the keyboard target.
    void DrawTitle(KPort& port, const TString& title, const Rect32& rect, bool flag) override;
    /// `rect` in port coordinates; `pressed` is not read (the hilite is): flat, a rounded outline
    /// filled with the background colour; else the 3D tab outline.
    void DrawButtonFrame(KPort& port, const Rect16& rect, bool pressed) override;

    bool IsFlatLook() const { return fFlatLook; }
    void SetFlatLook(bool flat) { fFlatLook = flat; }
    bool IsTabLook() const { return fTabLook; }
    const RGBColor16& GetBackgroundColour() const { return fBackgroundColour; }
    void SetBackgroundColour(const RGBColor16& colour) { fBackgroundColour = colour; }
    bool GetCapitalize() const { return fCapitalize; }
    void SetCapitalize(bool capitalize) { fCapitalize = capitalize; }
    /// The view whose background drawer paints the button's background (not owned; null: the
    /// colour).
    KView* GetBackgroundView() const { return fBackgroundView; }
    void SetBackgroundView(KView* view) { fBackgroundView = view; }

private:
    bool fFlatLook = false;
    RGBColor16 fBackgroundColour;
    bool fCapitalize = false;
    KView* fBackgroundView = nullptr;
    bool fTabLook = false;
};

/// Tracks a click on a state button: the hilite follows the mouse; a release inside sends the
/// message, one outside restores the hilite the button had. A dimmed button is left alone.
class TStateButtonTracker : public KControlTracker {
public:
    TStateButtonTracker(TStateButton* button, Point32 start);
    ~TStateButtonTracker() override;

    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;

private:
    TStateButton* fButton; ///< not owned
    bool fSavedHilite = false;
};
