// controls/TStatusView.h - the status line at the bottom of a window and the views glued to a
// corner of their window; and `LayOutWindowParts`, which rearranges a window's bottom row when
// the program's status bar window comes or goes.
//
// A status view shows one text in its text subview 'STTX' inside a sunken frame: a string of
// 'STR#' 6501 (`TStatusView`), the front window's status text (`TStatusViewInBar`, the line of
// the status bar window) or the chosen item of a popup menu (`TPopupStatusView`). None reads
// fields of its own from a 'View' stream. Main thread only.
#pragma once

#include "foundation/TString.h"
#include "framework/KView.h"

#include <cstdint>
#include <memory>

class KMenuDef;
class KStaticText;
class KWindow;

/// The stream key the status view answers (`KStaticText` keeps the key's mapping).
constexpr OSType kStatusViewTypeKey = 'stat';
/// The string lists of the status texts and of the status bar's default text.
constexpr int16_t kStatusStringList = 6501;
constexpr int16_t kStatusBarDefaultList = 180;
/// The ids `LayOutWindowParts` looks for beside the status view.
constexpr OSType kApplyButtonId = 'APLY';
constexpr OSType kRestoreButtonId = 'REST';
constexpr OSType kScrollerId = 'SCRL';
constexpr OSType kContentViewId = 'VIEW';
constexpr OSType kBottomLeftViewId = 'BOTL';

/// The status line. Registered as "TStatusView".
class TStatusView : public KView {
public:
    // Virtual operations added, in slot order ----------------------------------------------------

    /// The string of the list to show: 1 here.
    virtual int16_t GetStatusIndex();
    /// `UpdateText` (`drawNow`, `force`); `index` is for subclasses.
    virtual void SetStatus(int16_t index, bool drawNow, bool force);
    /// The text to show; false when there is none. Here string `GetStatusIndex` of the list.
    virtual bool GetStatusText(TString& text);

    // Overrides ----------------------------------------------------------------------------------

    /// 'stat'.
    OSType GetTypeKey() override;
    /// The list becomes 6501; the text subview is 'STTX' when there is one, else a static text
    /// made at (2, 2), 4 pixels smaller than the view each way, that keeps its size; it clips.
    void DoPostCreate(KContentHandler* document) override;
    /// Unless suspended, the text (when there is one) goes into 'STTX' and becomes the shown
    /// text; then the sunken frame, every side one pixel in: it rings the text view the status
    /// view makes, whose background would otherwise cover the frame's top edge.
    void Draw(KPort& port, const Rect32& area) override;

    /// Clears suspended; unless forced, nothing when the text equals the shown one; otherwise the
    /// view is invalidated, drawn at once with `drawNow`, and the port's pen is reset.
    void UpdateText(bool drawNow, bool force);

    const TString& GetShownText() const { return fShownText; }
    int16_t GetStringListId() const { return fStringListId; }
    KStaticText* GetTextView();

protected:
    uint8_t fSuspended = 0;
    int16_t fStringListId = 0;
    TString255 fShownText;
};

/// The status line of the status bar window. Registered as "TStatusViewInBar".
class TStatusViewInBar : public TStatusView {
public:
    /// The status view's set-up; the default text is string 1 of 'STR#' 180.
    void DoPostCreate(KContentHandler* document) override;
    /// The default text, filled in by the application's front window; false (the line keeps what
    /// it shows) while a progress task runs.
    bool GetStatusText(TString& text) override;

    const TString& GetDefaultText() const { return fDefaultText; }

private:
    TString63 fDefaultText;
};

/// A status line that shows the chosen item of its context menu's 'CMNU' and pops it up when
/// clicked. Registered as "TPopupStatusView".
class TPopupStatusView : public TStatusView {
public:
    TPopupStatusView();
    ~TPopupStatusView() override;

    /// The current item.
    int16_t GetStatusIndex() override;
    /// The item becomes the current one, then the update.
    void SetStatus(int16_t index, bool drawNow, bool force) override;
    /// The current item's text; empty when it lies outside the menu.
    bool GetStatusText(TString& text) override;
    /// The status view's set-up; the menu is the 'CMNU' of the context-menu id (-5 when missing).
    void DoPostCreate(KContentHandler* document) override;
    /// Pops the menu up at the click with the current item checked; a chosen item becomes the
    /// current one and its command goes up the handler chain, even when it was current already.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;

    int16_t GetCurrentItem() const { return fCurrentItem; }
    KMenuDef* GetMenu() const { return fMenu.get(); }

private:
    int16_t fMenuId = -1;
    int16_t fCurrentItem = 0;
    std::unique_ptr<KMenuDef> fMenu;
};

/// Pinned to the bottom-left corner of its superview. Registered as "TBotLeftView".
class TBotLeftView : public KView {
public:
    void SuperViewResized(const Rect32& oldFrame, const Rect32& newFrame, bool invalidate) override;
};

/// Pinned to the bottom-right corner. Registered as "TBotRightView".
class TBotRightView : public KView {
public:
    void SuperViewResized(const Rect32& oldFrame, const Rect32& newFrame, bool invalidate) override;
};

/// Moves down as its superview grows in height. Registered as "TRelBotLeftView".
class TRelBotLeftView : public KView {
public:
    void SuperViewResized(const Rect32& oldFrame, const Rect32& newFrame, bool invalidate) override;
};

/// Moves right as its superview grows in width. Registered as "TRelTopRightView".
class TRelTopRightView : public KView {
public:
    void SuperViewResized(const Rect32& oldFrame, const Rect32& newFrame, bool invalidate) override;
};

/// Shows the window's status view `statusViewId` exactly while the program has no status bar
/// window (the application's tool window, shown), moving 'APLY' and 'REST' beside it and
/// growing or shrinking the scroller's ('SCRL', else 'VIEW') reserved bottom-left width and
/// 'BOTL' by the status view's width. Nothing without the status view or when its shown state
/// already matches.
void LayOutWindowParts(KWindow& window, OSType statusViewId);
