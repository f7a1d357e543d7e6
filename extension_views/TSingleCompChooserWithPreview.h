// extension_views/TSingleCompChooserWithPreview.h - single component choosers with a preview of
// the chosen component beside its parameters.
//
// The chooser builds view tree 2626 into itself: a frame whose "HOST" receives the contents and
// whose "HOLD" receives the preview, the view tree named by the chooser's user value (none for
// 0). The frame sits where the contents would, "HOLD" to the right of "HOST"; it is as tall as
// the contents or the preview + 15, whichever is larger, and is hidden while the section is
// collapsed. `TSingleCoChWithMoviePreview` stops its movie player ("MOPL") before it is hidden or
// collapsed. Main thread only.
#pragma once

#include "extension_views/TSingleComponentChooser.h"

class TCoChPreview;

/// Registered as "TSingleCompChooserWithPreview".
class TSingleCompChooserWithPreview : public TSingleComponentChooser {
public:
    /// The base's, then view tree 2626 (must exist) hidden in the chooser; its "HOST" holds the
    /// contents (-5 when missing); a user value other than 0 builds that view tree into "HOLD" as
    /// the preview (-5 when either is missing or the tree is no `TCoChPreview`).
    void DoPostCreate(KContentHandler* document) override;
    /// Events 3, 4, 11, 12, 1600 and 1601 switch the preview's image mode on, invalidate it and
    /// redraw it at once; then the base's.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// The contents go into "HOST" (the old deleted when asked and different, else only removed);
    /// the frame moves to the contents location and takes their height (or the preview's + 15),
    /// the contents frame is the frame grown by 4 with its top raised by 8 more; the state is
    /// applied again. Then the section lays itself out.
    void SetContents(KView* contents, bool deleteOld) override;
    /// The frame is hidden with the contents and shown with them.
    void HideContents() override;
    void ShowContents() override;
    /// The base's; then the preview shows the instance in image mode, or (the none view with
    /// none allowed) no component outside image mode; its image is cleared and it is redrawn
    /// at once.
    void ShowComponentView(int16_t viewID) override;

    TCoChPreview* GetPreview() const { return fPreview; }
    /// The root of tree 2626; null before `DoPostCreate`.
    KView* GetPreviewFrameView() const { return fFrame; }
    KView* GetHost() const { return fHost; }

protected:
    Rect32 GetPreviewFrame() override;
    /// Switches image mode on, invalidates the preview and redraws it at once.
    void RefreshPreview();

private:
    KView* fFrame = nullptr;          ///< a subview
    KView* fHost = nullptr;           ///< "HOST" in the frame
    TCoChPreview* fPreview = nullptr; ///< in "HOLD"; null without
};

/// The movie player "MOPL" below `view`, when it holds a movie, hears event 3 from a handler
/// "STOP"; nothing otherwise.
void StopMoviePlayerIn(KView& view);

/// Registered as "TSingleCoChWithMoviePreview".
class TSingleCoChWithMoviePreview : public TSingleCompChooserWithPreview {
public:
    /// Hiding stops the movie first.
    void SetShown(bool shown, bool redraw) override;
    /// Collapsing stops the movie first.
    void HideContents() override;

    /// The movie player "MOPL", when it holds a movie, hears event 3 from a handler "STOP".
    void StopMovie();
};
