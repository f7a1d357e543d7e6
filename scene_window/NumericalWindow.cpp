// scene_window/NumericalWindow.cpp - the numerical window.
#include "scene_window/NumericalWindow.h"

#include "app/TDocumentManager.h"
#include "components/ModuleBase.h"
#include "controls/KPlatformControl.h"
#include "foundation/KEvent.h"
#include "foundation/KObject.h"
#include "framework/KApplication.h"
#include "framework/KViewServer.h"
#include "scene/TSelection.h"

namespace {

TRegisteredClass<NumericalWindow> gNumericalWindowClass("NumericalWindow");

/// Shared for the life of the program once made.
KView* gPlaceholder = nullptr;

constexpr OSType kTopView = 'TopV', kGroup = 'APLG', kGroupView = 'TopP', kApplyButton = 'APLY',
                 kAutoBox = 'AUTO';

TSelection* CurrentSelection() {
    TDocumentManager* manager = GetDocumentManager();
    return manager ? manager->GetCurrentSelection() : nullptr;
}

ModuleBase* CurrentModule() {
    TSelection* selection = CurrentSelection();
    return selection ? selection->GetViewModule() : nullptr;
}

// The hook receives a plain KWindow, so the cast picks out the numerical window; another kind of
// window, or null, is left alone.
void UpdateNumericalWindow(KWindow* window, int32_t code, intptr_t data) {
    if (auto* numerical = dynamic_cast<NumericalWindow*>(window)) numerical->Update(code, data);
}

} // namespace

int32_t RegisterNumericalWindowClass() {
    // The whole hook set is read, changed in one entry and stored again, so hooks installed by
    // other code stay in place.
    TFloatingWindowHooks hooks = GetFloatingWindowHooks();
    hooks.updateNumericalWindow = &UpdateNumericalWindow;
    SetFloatingWindowHooks(hooks);
    return RegisterClassCreator(&gNumericalWindowClass);
}

NumericalWindow::~NumericalWindow() {
    if (TDocumentManager* manager = GetDocumentManager()) manager->ForgetFloatingWindow(this);
    // The superview test limits the removal to a direct child: a view that is found by id but held
    // by another view stays where it is.
    if (KView* group = FindSubView(kGroup))
        if (KView* view = group->FindSubView(kGroupView); view && view->GetSuperView() == group)
            group->RemoveSubView(view);
    if (KView* view = FindSubView(kTopView); view && view->GetSuperView() == this) RemoveSubView(view);
}

KView* NumericalWindow::GetPlaceholder() {
    return gPlaceholder;
}

// Climbs from the application's target through the superviews until it meets `view`. A null
// `view`, no application or a target that is not a view gives false.
bool NumericalWindow::ContainsTarget(KView* view) {
    KApplication* application = GetApplication();
    auto* target = application ? dynamic_cast<KView*>(application->GetTarget()) : nullptr;
    for (KView* at = target; view && at; at = at->GetSuperView())
        if (at == view) return true;
    return false;
}

bool NumericalWindow::AllowsCommand(int32_t command) {
    uint8_t busy = 0;
    // A non-zero answer means that the module filled in `busy`, and that byte alone then decides;
    // a zero answer leaves the decision to the base class.
    if (ModuleBase* module = CurrentModule();
        module && module->HandleMessage('busy', reinterpret_cast<intptr_t>(&busy)))
        return busy == 0;
    return ToggleFloatWindow::AllowsCommand(command);
}

void NumericalWindow::SetShown(bool shown, bool redraw) {
    // Runs before the base class shows the window, so that it appears with the present selection's
    // view and values.
    if (shown) Update(0, 0);
    ToggleFloatWindow::SetShown(shown, redraw);
    TSelection* selection = CurrentSelection();
    if (selection && selection->Count() == 2)
        BroadcastMessage(nullptr, kNumericalShownNotice, shown ? 1 : 0, true);
}

bool NumericalWindow::DoKeyEvent(KEvent& event) {
    // Characters 3, 13 and 27 are Enter, Return and Escape.
    switch (event.fCharacter) {
    case 3:
    case 13:
        if (auto* apply = dynamic_cast<KControl*>(FindSubView(kApplyButton)); apply && apply->IsEnabled()) {
            apply->Flash();
            // Event 3 with the button as its source looks to DoEvent just like a click on Apply,
            // so both ways share one path.
            DoEvent(3, apply, nullptr);
        }
        break;
    case 27:
        // Update sends the refresh event even when the view stays the same, and that refresh
        // replaces what was typed.
        Update(0, 0);
        break;
    default:
        ToggleFloatWindow::DoKeyEvent(event);
        break;
    }
    return true;
}

void NumericalWindow::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    KView* apply = FindSubView(kApplyButton);
    auto* autoBox = dynamic_cast<KPlatformControl*>(FindSubView(kAutoBox));
    // `source` is tested as well because the button may be missing: a null source would otherwise
    // equal a null `apply` and count as a press.
    const bool applyPressed = eventNumber == 3 && source && source == apply;
    const bool autoToggled = eventNumber == 4 && source && source == autoBox;
    if (!applyPressed && !autoToggled) {
        ToggleFloatWindow::DoEvent(eventNumber, source, data);
        return;
    }
    if (autoBox) {
        const bool autoOn = autoBox->GetValue() != 0;
        if (apply) apply->SetDimmed(autoOn, true, false);
        // Switching Auto on falls through and applies at once; switching it off has enabled Apply
        // above and ends here.
        if (autoToggled && !autoOn) return;
    }
    if (!CurrentModule()) return;
    if (KView* view = FindSubView(kTopView)) view->DoEvent(kNumericalApplyEvent, source, data);
    if (KView* group = FindSubView(kGroup))
        if (KView* view = group->FindSubView(kGroupView)) view->DoEvent(kNumericalApplyEvent, source, data);
}

void NumericalWindow::Update(int32_t notice, intptr_t data) {
    TSelection* selection = CurrentSelection();
    if (notice == kNumericalNodeNotice && selection &&
        reinterpret_cast<TSceneNode*>(data) != selection->First())
        return;
    ModuleBase* module = selection ? selection->GetViewModule() : nullptr;
    if (!module) {
        ShowPlaceholder();
        return;
    }
    bool openPalette = false;
    auto* view = reinterpret_cast<KView*>(module->QueryNumericalView(openPalette));
    KView* old = FindSubView(kTopView);
    // When the module gives a view, a different old one goes. When it gives none, the old one goes
    // unless it is the placeholder, which can stay.
    if (old && old != view && (view || old != gPlaceholder)) {
        // The target leaves the old view before the view is removed; otherwise the application's
        // target could remain inside a view that the window no longer holds.
        SetTarget(this);
        if (ContainsTarget(old))
            if (KApplication* application = GetApplication()) application->SetTarget(this);
        RemoveSubView(old);
        InvalidateAll();
        UpdateNow();
    }
    if (!view) {
        ShowPlaceholder();
    } else {
        if (view != old) {
            AddSubView(view);
            SetTarget(view);
            InvalidateAll();
            UpdateNow();
        }
        view->DoEvent(kNumericalRefreshEvent, this, nullptr);
    }
    UpdateGroup(*module);
}

void NumericalWindow::UpdateGroup(ModuleBase& module) {
    KView* group = FindSubView(kGroup);
    if (!group) return;
    auto* view = reinterpret_cast<KView*>(module.HandleMessage('NumP', reinterpret_cast<intptr_t>(this)));
    KView* old = group->FindSubView(kGroupView);
    // A null answer just removes the old view; an unchanged one skips the swap and gets only the
    // refresh below.
    if (old != view) {
        if (old) {
            group->RemoveSubView(old);
            group->InvalidateAll();
        }
        if (view) {
            group->AddSubView(view);
            group->InvalidateAll();
        }
    }
    if (view) view->DoEvent(kNumericalRefreshEvent, this, nullptr);
}

void NumericalWindow::ShowPlaceholder() {
    // Built once and kept, so Update can recognise the placeholder by its address.
    if (!gPlaceholder)
        gPlaceholder =
            GetViewServer().MakeViewTree(nullptr, nullptr, kNumericalPlaceholderView, {0, 0}, true);
    if (FindSubView(kTopView)) return;
    AddSubView(gPlaceholder);
    SetTarget(gPlaceholder);
    InvalidateAll();
}
