// controls/KTabBehavior.h - keyboard navigation with the Tab key: Tab moves the keyboard target
// to the next view that can take it, Shift+Tab to the previous one, wrapping around at the ends.
//
// The search walks view trees depth first, each view before its subviews, subviews in list order
// (reverse order going backward). A candidate is a subview that is enabled, visible and can be
// the target. The next target is the first candidate met after the current target, or the first
// candidate of the whole search when the current target is the last one or in none of the trees.
// A view that does not tab into its subviews (`KView::TabsIntoSubViews`) hides its whole tree.
#pragma once

#include "foundation/KBehavior.h"

#include <cstdint>

class KView;

/// The Tab key.
constexpr uint16_t kTabKey = 9;

/// The search; the roots it searches are its subclasses' (none here).
class KTabBehavior : public KBehavior {
public:
    KTabBehavior() = default;

    /// Tab (character 9) moves the target (backward with Shift held) and is taken; every other
    /// key goes on along the chain.
    bool DoKeyEvent(KEvent& event) override;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// `ResetSearch`, `SearchRoots`; the view found after the current target, else the first
    /// candidate, becomes the target and is scrolled into sight (`RevealTarget` (true)).
    /// Nothing when no candidate was met.
    virtual void MoveTarget(bool backward);
    /// Forgets the first candidate, the found view and that the target was passed.
    virtual void ResetSearch();
    /// Searches the subviews of `view` (see the file comment); stops once a view is found.
    /// Nothing for null or a view that does not tab into its subviews.
    virtual void SearchView(KView* view, bool backward);
    /// Searches the roots of this kind of behaviour with `SearchView`. Nothing here.
    virtual void SearchRoots(bool backward);

    /// With recursion off only the roots' direct subviews are searched (on at first).
    void SetRecurse(bool recurse) { fRecurse = recurse; }
    /// The results of the last search; null when none.
    KView* GetFirstCandidate() const { return fFirstCandidate; }
    KView* GetFoundView() const { return fFound; }

protected:
    bool fRecurse = true;
    bool fPassedTarget = false;
    KView* fFirstCandidate = nullptr; ///< not owned
    KView* fFound = nullptr;          ///< not owned
};

/// Tab navigation inside the view it is attached to. Registered as "KViewTabBehavior"; its
/// 'View' stream record is the behaviour's.
class KViewTabBehavior : public KTabBehavior {
public:
    /// `SearchView` of the owner view (nothing when the owner is no view).
    void SearchRoots(bool backward) override;
};

/// Tab navigation of the application, attached to it at start-up: searches the window of the
/// current target; without one, the front window when it is modal, else every window from the
/// front on.
class KApplicationTabBehavior : public KTabBehavior {
public:
    void SearchRoots(bool backward) override;
};
