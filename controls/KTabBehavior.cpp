// controls/KTabBehavior.cpp - moving the keyboard target with Tab and Shift+Tab.
#include "controls/KTabBehavior.h"

#include "foundation/KEvent.h"
#include "framework/KApplication.h"
#include "framework/KPlatform.h"
#include "framework/KView.h"
#include "framework/KWindow.h"

namespace {

// Null without an application. No subview equals a null target, so the search then ends with its
// first candidate.
KEventHandler* CurrentTarget() {
    KApplication* application = GetApplication();
    return application ? application->GetTarget() : nullptr;
}

} // namespace

// KTabBehavior Definition

bool KTabBehavior::DoKeyEvent(KEvent& event) {
    if (event.fCharacter != kTabKey) return KBehavior::DoKeyEvent(event);
    MoveTarget(event.IsShiftKeyDown());
    return true;
}

void KTabBehavior::MoveTarget(bool backward) {
    ResetSearch();
    SearchRoots(backward);
    // Past the last candidate (or with the target in no tree) the first one is next.
    KView* next = fFound ? fFound : fFirstCandidate;
    if (!next) return;
    next->BecomeTarget();
    next->RevealTarget(true);
}

void KTabBehavior::ResetSearch() {
    fFirstCandidate = nullptr;
    fFound = nullptr;
    fPassedTarget = false;
}

void KTabBehavior::SearchView(KView* view, bool backward) {
    if (!view || !view->TabsIntoSubViews()) return;
    KEventHandler* target = CurrentTarget();
    const int32_t count = view->CountSubViews();
    for (int32_t step = 0; step < count; ++step) {
        // Subviews count from 1: of three, forward visits 1, 2, 3 and backward 3, 2, 1.
        KView* subview = view->GetSubView(backward ? count - step : step + 1);
        const bool candidate = subview->IsEnabled() && subview->IsVisible() && subview->CanBeTarget();
        // Noted before the target test, so a target that is the only candidate becomes the target
        // again.
        if (candidate && !fFirstCandidate) fFirstCandidate = subview;
        if (subview == target) {
            // The target marks its place even when it is no candidate itself, for instance because
            // it is disabled.
            fPassedTarget = true;
        } else if (candidate && fPassedTarget) {
            fFound = subview;
            return;
        }
        if (fRecurse) {
            SearchView(subview, backward);
            // The search state lives in members, so passing the target inside one subtree lets a
            // later subtree supply the next view. A find unwinds every level of the recursion.
            if (fFound) return;
        }
    }
}

void KTabBehavior::SearchRoots(bool) {}

// KViewTabBehavior Definition

void KViewTabBehavior::SearchRoots(bool backward) {
    SearchView(dynamic_cast<KView*>(GetOwner()), backward);
}

// KApplicationTabBehavior Definition

void KApplicationTabBehavior::SearchRoots(bool backward) {
    KApplication* application = GetApplication();
    if (!application) return;
    if (KEventHandler* target = application->GetTarget())
        if (KWindow* window = target->GetHandlerWindow()) {
            // Only this window is searched, so wrapping round stays inside it.
            SearchView(window, backward);
            return;
        }
    KWindow* front = application->GetFrontWindow();
    if (!front) return;
    // fFirstCandidate is not reset between windows, so a candidate here wins over those in the
    // windows behind.
    SearchView(front, backward);
    if (front->IsModal()) return;
    // Then the windows behind it, front to back, until a view is found.
    for (KWindow* window = GetNextFrontWindow(front); window && window != front && !fFound;
         window = GetNextFrontWindow(window))
        SearchView(window, backward);
}
