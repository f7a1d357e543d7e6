// controls/TWindowMenu.cpp - toggle float windows and window menu bars.
#include "controls/TWindowMenu.h"

#include "foundation/KEvent.h"
#include "framework/KApplication.h"
#include "framework/KFloatWindow.h"
#include "framework/KFontSpec.h"
#include "framework/KMenu.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"

namespace {

TRegisteredClass<ToggleFloatWindow> gToggleFloatWindowClass("ToggleFloatWindow");
TRegisteredClass<ToggleFloatWindow> gToggleFloatWindowInWSClass("ToggleFloatWindowInWS");
TRegisteredClass<KFloatWindow> gT71FloatWindowClass("T71FloatWindow");
TRegisteredClass<TWindowMenu> gWindowMenuClass("TWindowMenu");

/// The font of window menu bars.
KFontSpec WindowMenuFont() {
    KFontSpec font;
    font.ReadTextStyle(kWindowMenuTextStyle);
    return font;
}

} // namespace

// ToggleFloatWindow Definition

void ToggleFloatWindow::ReadFields(TStream& stream) {
    KWindow::ReadFields(stream);
    // The base call has to come first, because both flags are taken from the attributes it reads.
    fShownInWindowMenu = fAttributes.hasCloseBox;
    fKeptInWorkspace = fAttributes.hasCloseBox;
}

void ToggleFloatWindow::HandleWindowEvent(KEvent& event) {
    switch (event.fType) {
    case kFloatWindowEvent:
        // A repeated request returns here, so the menu setup at the end is posted only after a
        // real switch.
        if (IsFloating()) return;
        SetFloating(true);
        break;
    case kUnfloatWindowEvent:
        if (!IsFloating()) return;
        // The window becomes ordinary before it is deactivated, so code that asks IsFloating
        // meanwhile, as TWindowMenu::DoActivate does, no longer treats it as floating.
        SetFloating(false);
        Activate(false);
        Activate(true);
        break;
    default:
        KWindow::HandleWindowEvent(event);
        return;
    }
    if (KApplication* application = GetApplication()) application->PostMenuSetupEvent();
}

// TWindowMenu Definition

TWindowMenu::~TWindowMenu() {
    // The menu leaves the active menus before it is deleted, so that they are not left holding a
    // dead pointer.
    if (fMenu) SetMenuActive(fMenu, false);
    delete fMenu;
}

void TWindowMenu::Create(KView* superview, int16_t firstBarId, int16_t secondBarId, int16_t value, bool visible) {
    fVisible = visible;
    const int32_t width = superview ? superview->GetFrame().Size().h : 0;
    // A hidden bar is 0 high but still gets its menus and can be active; only its drawing is
    // skipped.
    const int32_t height = visible ? GetMenuItemHeight() : 0;
    InitView(nullptr, superview, {0, 0}, {height, width}, kSizeFollowSuperView, kSizeKeepCurrent);
    fValue = value;
    fFirstBarId = firstBarId;
    fSecondBarId = secondBarId;
    if (superview)
        if (KPort* port = superview->GetPort()) port->SetFont(WindowMenuFont());
    Rebuild();
    if (KWindow* window = GetWindow(); window && window->IsActive()) Activate();
}

// The active state is saved and cleared first, since Activate returns at once while fActive is set
// and the new menu would then never join the active menus. If no menu can be made, the bar stays
// inactive with a null fMenu, which the other methods check for.
void TWindowMenu::Rebuild() {
    const bool wasActive = fActive;
    if (fMenu) SetMenuActive(fMenu, false);
    delete fMenu;
    fMenu = nullptr;
    fActive = false;
    fMenu = NewMenu(false);
    if (!fMenu) return;
    fMenu->Reset(reinterpret_cast<intptr_t>(GetWindow()), false);
    if (fFirstBarId) BuildMenuBar(*fMenu, fFirstBarId, kWindowMenuFirstNumber);
    if (fSecondBarId) BuildMenuBar(*fMenu, fSecondBarId, kWindowMenuFirstNumber);
    fMenu->Finish();
    if (wasActive) Activate();
}

void TWindowMenu::Activate() {
    if (fActive) return;
    if (fMenu) SetMenuActive(fMenu, true);
    // This is set even without a menu, so a later Rebuild still knows that the bar was active.
    fActive = true;
    if (!fVisible) return;
    if (CanDrawNow()) DrawNow();
    else InvalidateAll();
}

void TWindowMenu::Deactivate() {
    if (!fActive) return;
    if (fMenu) SetMenuActive(fMenu, false);
    fActive = false;
    if (!fVisible) return;
    if (CanDrawNow()) DrawNow();
    else InvalidateAll();
}

void TWindowMenu::Refresh(int16_t) {
    if (fMenu && fMenu->MenuQuery()) InvalidateAll();
}

void TWindowMenu::DoActivate(bool active) {
    KWindow* window = GetWindow();
    // With active false in a floating window this still calls Activate, which does nothing if the
    // bar is already active. The base call below gets the unchanged flag either way.
    if (active || (window && window->IsFloating())) Activate();
    else Deactivate();
    KView::DoActivate(active);
}

void TWindowMenu::Draw(KPort& port, const Rect32& area) {
    KView::Draw(port, area);
    if (!fVisible || !fMenu) return;
    port.SetPenNormal();
    fMenu->DrawMenuBarInWindow(port, WindowMenuFont(), ViewToPortRect(GetExtent()));
}

bool TWindowMenu::DoMouseDown(Point32, KEvent& event, void*) {
    if (event.fClickCount > 1 || !fMenu) return true;
    KPort* port = GetPort();
    if (!port) return true;
    port->SetPenNormal();
    const bool wasInactive = !fActive;
    if (wasInactive) Activate();
    SetMenuActive(fMenu, true);
    // The menus are set up after the bar's menu has joined the active ones and before tracking, so
    // that the titles open with current item states.
    if (KApplication* application = GetApplication()) application->SetupMenus();
    if (KWindow* window = GetWindow()) window->SetFocusedView(nullptr);
    Focus(true, port);
    fMenu->TrackMenuBarInWindow(*port, WindowMenuFont());
    // Only a bar that was inactive before the click is put back; one that was already active stays
    // so.
    if (wasInactive) Deactivate();
    if (fMenu->MenuQuery()) InvalidateAll();
    return true;
}
