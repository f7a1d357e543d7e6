// controls/KGroupView.h - the group box: a framed area with an optional title that also makes
// the radio buttons among its direct subviews one group (turning one on turns the others off;
// the arrow keys move the choice).
//
// 'View' stream fields after the control's (big-endian): title 'STR#' id (16; -1 none); title
// index (16). The box draws a frame (etched in the 3D look) unless its title is empty and its
// view style value (the 'View' reference value) is 0. Main thread only.
#pragma once

#include "controls/KControl.h"

#include <cstdint>

/// The stream key and the message of `KGroupView`.
constexpr OSType kGroupViewTypeKey = 'clus';
constexpr int32_t kGroupBoxMessage = 5;

/// The group box. Registered as "KGroupView", stream key 'clus'.
class KGroupView : public KControl {
public:
    /// Message 5, no title, no selected member.
    KGroupView();

    // Virtual operations added, in slot order ----------------------------------------------------

    /// `KControl::InitView`; a title id other than -1 loads that string as the title (a failure
    /// deletes the view and passes on); the view is disabled as an event handler, so that it
    /// never becomes the target.
    virtual void InitWith(KView* superview, Point32 location, Point32 size, int32_t horizontalDeterminer,
                          int32_t verticalDeterminer, int16_t titleListId, int16_t titleIndex);
    /// The title in the top-left corner over the frame: the rectangle (top 0, left 16, bottom 20,
    /// right 16 + its width) erased with the background, one line, centred vertically, '&'
    /// marking the mnemonic, in the dimmed-text colour when dimmed.
    virtual void DrawTitle(KPort& port);
    virtual void GetTitle(TString& title);
    /// Called before the title changes; nothing here.
    virtual void TitleChanging();
    /// Copies at most 63 characters; with `redraw` the box is invalidated.
    virtual void SetTitle(const TString& title, bool redraw);
    /// Stores the id and index and, for an id other than -1, loads the string as the title.
    virtual void SetTitleFromList(int16_t listId, int16_t index, bool redraw);
    /// The id of the member that is on; '    ' before one was chosen.
    virtual OSType GetSelectedId();
    /// Subviews with that id get event 31 (on), every other subview 32 (off); the id is kept.
    virtual void SelectById(OSType id);
    /// Moves the choice one radio button forward or backward: the subview right after the chosen
    /// one when it is a radio button, otherwise the first radio button from that end that comes
    /// before the chosen one. The new one is chosen, becomes the target and the group takes its
    /// message 12. False when there is none.
    virtual bool SelectAdjacent(bool backward);

    // Overrides ----------------------------------------------------------------------------------

    /// Message 12 from a direct subview: every other subview gets 32 and the source's id becomes
    /// the selected id. Every event then goes on as for a control.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// Left and up (28, 30) choose backward, right and down (29, 31) forward, and are taken; other
    /// keys go to the view.
    bool DoKeyEvent(KEvent& event) override;
    /// 'clus'.
    OSType GetTypeKey() override;
    /// The frame and the title (see the file comment), then the view's drawing.
    void Draw(KPort& port, const Rect32& area) override;
    /// The control's fields, then the title id and index; an id other than -1 loads the title.
    void ReadFields(TStream& stream) override;

    int16_t GetTitleListId() const { return fTitleListId; }
    int16_t GetTitleIndex() const { return fTitleIndex; }

private:
    OSType fSelectedId = kBlankId;
    int16_t fTitleListId = -1;
    int16_t fTitleIndex = -1;
    TString63 fTitle;
};
