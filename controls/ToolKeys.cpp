// controls/ToolKeys.cpp - tool keys, the space tools, tool windows and toolbar groups.
#include "controls/ToolKeys.h"

#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "framework/KApplication.h"
#include "framework/KDockableWindow.h"
#include "framework/KUIDefaults.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"

#include <memory>

namespace {

// Chooses tools from key events and puts toolbars into tool windows. A key event is reduced to one
// character, which is either the space bar or looked up among the toolbars' buttons; a tool goes
// through `SelectTool`, a command to the application's target. `fFormerTool` links key down to key
// up: it holds the tool to return to. `MakeToolWindow` leaves a toolbar in its window or only in
// the toolbar list, from where `ActivateToolbar` can swap it into the visible window of its group.
int16_t gSpaceTool = 0;
int16_t gSpaceToggleTool = 0;

bool ToolToggleLook() {
    return (GetUIDefaults().nativeLook & kToolToggleLookFlag) != 0;
}

/// The character of a key event: letters in lower case, the key code when there is none.
int16_t KeyCharacter(const KEvent& event) {
    int16_t character = int16_t(event.fCharacter);
    // `FindToolByKey` compares exactly, so 'V' (86) becomes 'v' (118) to match a key stored in
    // lower case.
    if (character >= 'A' && character <= 'Z') character = int16_t(character - 'A' + 'a');
    return character != 0 ? character : int16_t(event.fKeyCode);
}

/// The window's toolbar leaves it and the window goes.
void DeleteToolWindow(KWindow* window, TToolbarView* keep) {
    // The removal must come before the delete: `keep` outlives the window, because it stays in the
    // toolbar list.
    if (keep && keep->GetSuperView()) keep->GetSuperView()->RemoveSubView(keep);
    delete window;
}

} // namespace

void SetSpaceTool(int16_t tool) {
    gSpaceTool = tool;
}

void SetSpaceToggleTool(int16_t tool) {
    gSpaceToggleTool = tool;
}

int16_t GetSpaceTool() {
    return gSpaceTool;
}

int16_t GetSpaceToggleTool() {
    return gSpaceToggleTool;
}

TToolbarView* ActivateToolbar(int16_t id) {
    TToolbarView* toolbar = FindToolbar(id);
    if (!toolbar) return nullptr;
    if (KWindow* window = toolbar->GetWindow(); window && window->IsVisible()) return toolbar;
    TPointerList& list = GetToolbarList();
    TToolbarView* shown = nullptr;
    for (int32_t i = 1; i <= list.Count() && !shown; ++i) {
        auto* other = static_cast<TToolbarView*>(list.At(i));
        KWindow* window = other->GetWindow();
        if (window && window->IsVisible() && NameSharesGroup(other->GetName(), toolbar->GetName())) shown = other;
    }
    // Without a visible toolbar of the group there is no place to take over, so the toolbar is
    // answered but not shown.
    if (!shown || shown == toolbar) return toolbar;
    // Superview and window are read while `shown` is still attached; the new toolbar needs both
    // after the removal.
    KView* superview = shown->GetSuperView();
    const Point32 location = shown->GetLocation();
    KWindow* window = shown->GetWindow();
    superview->RemoveSubView(shown);
    if (KView* old = toolbar->GetSuperView()) old->RemoveSubView(toolbar);
    toolbar->SetLocation(location, false);
    superview->AddSubView(toolbar);
    if (auto* dockable = dynamic_cast<KDockableWindow*>(window)) {
        dockable->SetTitle(toolbar->GetName());
        dockable->RefitToContent();
    }
    return toolbar;
}

KToolIdList MakeToolWindow(int16_t id) {
    KToolIdList ids;
    KWindow* window = GetViewServer().MakeWindow(kToolWindowViewId, nullptr);
    auto* toolbar = window ? dynamic_cast<TToolbarView*>(window->FindSubView(kToolWindowToolbarId)) : nullptr;
    if (!toolbar) {
        delete window;
        Failure(-5, 0);
        return ids;
    }
    // A failure while building deletes the window and goes on.
    TFailureFrame frame;
    try {
        toolbar->Clear();
        toolbar->BuildFromTBAR(id, &ids);
        toolbar->SetOrientation(4);
        frame.Remove();
    } catch (const TFailure& failure) {
        delete window;
        Failure(failure.Number(), failure.Message());
        return ids;
    }
    if (AnotherToolbarSharesGroup(toolbar)) {
        // Another toolbar of the group has the window; this one waits in the list for its turn.
        DeleteToolWindow(window, toolbar);
    } else if (toolbar->CountTools() > 0) {
        if (auto* dockable = dynamic_cast<KDockableWindow*>(window)) dockable->DockWindow(2, false);
        // The palettes are never shown at start-up, so the window stays closed until shown.
    } else {
        delete window;
    }
    return ids;
}

// KToolKeyBehavior Definition ----------------------------------------------------------------------

KToolKeyBehavior::~KToolKeyBehavior() = default;

// The first tool is kept when a second key goes down before the first is up: from tool 5, keys for
// 7 and then 9 leave 5 remembered, and the next key up brings 5 back. A repeated key down finds
// its tool already current and changes nothing.
void KToolKeyBehavior::SelectTemporarily(int16_t tool, bool lasting) {
    const int16_t current = GetSelectedTool();
    if (tool == current) return;
    if (lasting || ToolToggleLook()) fFormerTool = 0;
    else if (fFormerTool == 0) fFormerTool = current;
    SelectTool(tool, true);
}

bool KToolKeyBehavior::DoCommandKey(KEvent& event) {
    if (event.fType == kKeyDownEvent && KeyCharacter(event) == ' ' && gSpaceTool != 0) {
        SelectTemporarily(gSpaceTool, event.IsShiftKeyDown());
        return true;
    }
    return KBehavior::DoCommandKey(event);
}

bool KToolKeyBehavior::DoKeyEvent(KEvent& event) {
    if (event.fType == kKeyDownEvent && !event.IsAltKeyDown()) {
        const int16_t character = KeyCharacter(event);
        // From tool 4 with toggle tool 9, the first space remembers 4 and selects 9; the second
        // selects 4 and empties the memory.
        if (character == ' ' && ToolToggleLook()) {
            if (GetSelectedTool() == gSpaceToggleTool) {
                if (fFormerTool != 0) SelectTool(std::exchange(fFormerTool, int16_t(0)), true);
            } else {
                if (fFormerTool == 0) fFormerTool = GetSelectedTool();
                SelectTool(gSpaceToggleTool, true);
            }
            return true;
        }
        int16_t tool = 0, command = 0;
        if (FindToolByKey(character, tool, command)) {
            if (IsCommandTool(command)) {
                KApplication* application = GetApplication();
                // Without a target the command is dropped, yet the key still counts as handled.
                if (KEventHandler* target = application ? application->GetTarget() : nullptr)
                    target->HandleMenuCommand(command);
            } else {
                SelectTemporarily(tool, event.IsShiftKeyDown());
            }
            return true;
        }
    }
    return KBehavior::DoKeyEvent(event);
}

void KToolKeyBehavior::DoKeyUp(KEvent& event) {
    // The release of a key with any character from 32 up ends the temporary choice, not just that
    // of the key that began it. With the toggle look the memory belongs to the space bar, so key
    // up leaves it alone.
    if (KeyCharacter(event) >= 32 && !ToolToggleLook() && fFormerTool != 0)
        SelectTool(std::exchange(fFormerTool, int16_t(0)), true);
    KBehavior::DoKeyUp(event);
}
