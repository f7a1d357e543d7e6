// scene_view/TPlanesWindow.cpp - the planes window, the program's one shared planes window, the
// swap of planes views on activation and the behaviour that shows the window with the palettes.
#include "scene_view/TPlanesWindow.h"

#include "controls/Toolbars.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "framework/KApplication.h"
#include "framework/KViewServer.h"
#include "scene_view/TPlanesView.h"

namespace {

TRegisteredClass<TPlanesView> gPlanesViewClass("TPlanesView");
TRegisteredClass<TPlanesWindow> gPlanesWindowClass("TPlanesWindow");

// The shared window and its default view. Both are weak references: the program's quit deletes
// every window, this one included, and the pointers then read null.
KView* gSharedWindow = nullptr;
KView* gDefaultView = nullptr;

void Forget(KView*& pointer) {
    if (pointer) pointer->RemoveWeakReference(&pointer);
    pointer = nullptr;
}

void Remember(KView*& pointer, KView* view) {
    Forget(pointer);
    pointer = view;
    if (view) view->AddWeakReference(&pointer);
}

// Takes every subview out of the window without deleting any: the default view stays the
// window's and a pane's view stays its pane's.
void EmptyWindow(KView& window) {
    while (window.CountSubViews() > 0) window.RemoveSubView(window.GetSubView(window.CountSubViews()));
}

void PlaceInWindow(KView& window, TPlanesView& view) {
    if (!view.GetSuperView()) window.AddSubView(&view);
    view.SetLocation(kPlanesViewPlace, false);
    window.InvalidateAll();
}

} // namespace

// TPlanesWindow Definition

TPlanesWindow::~TPlanesWindow() {
    if (gSharedWindow != this) return;
    KView* defaultView = gDefaultView;
    Forget(gDefaultView);
    Forget(gSharedWindow);
    // Only the default view is the window's to delete.
    EmptyWindow(*this);
    delete defaultView;
}

Point16 TPlanesWindow::GetSize16(int16_t orientation, Point16 size, bool apply) {
    for (int32_t i = 1; i <= CountSubViews(); ++i) size = GetSubView(i)->GetSize16(orientation, size, apply);
    return size;
}

// The shared planes window

void RegisterPlanesWindowClasses() {}

TPlanesWindow* GetSharedPlanesWindow() {
    return static_cast<TPlanesWindow*>(gSharedWindow);
}

TPlanesView* GetDefaultPlanesView() {
    return static_cast<TPlanesView*>(gDefaultView);
}

TPlanesWindow& MakeSharedPlanesWindow() {
    if (TPlanesWindow* existing = GetSharedPlanesWindow()) return *existing;
    std::unique_ptr<KWindow> made(GetViewServer().MakeWindow(kPlanesWindowViewId, nullptr));
    auto* window = dynamic_cast<TPlanesWindow*>(made.get());
    auto* defaultView =
        window ? dynamic_cast<TPlanesView*>(window->FindSubView(kDefaultPlanesViewId)) : nullptr;
    if (!defaultView) Failure(-5, 0);
    made.release();
    Remember(gSharedWindow, window);
    Remember(gDefaultView, defaultView);
    defaultView->SetDimmed(true, true, true);
    window->DockWindow(kPlanesWindowDockSide, true);
    window->Open();
    return *window;
}

void FreeSharedPlanesWindow() {
    delete GetSharedPlanesWindow(); // its destructor clears the shared pointers
}

void ShowPlanesViewInSharedWindow(TPlanesView& view) {
    TPlanesWindow* window = GetSharedPlanesWindow();
    if (!window) return;
    EmptyWindow(*window);
    PlaceInWindow(*window, view);
}

void RestoreDefaultPlanesView() {
    TPlanesWindow* window = GetSharedPlanesWindow();
    if (!window) return;
    EmptyWindow(*window);
    if (TPlanesView* defaultView = GetDefaultPlanesView()) PlaceInWindow(*window, *defaultView);
}

// TPlanesPaletteBehavior Definition

void TPlanesPaletteBehavior::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (eventNumber == kPalettesShownEvent)
        if (TPlanesWindow* window = GetSharedPlanesWindow()) window->SetShown(ArePalettesVisible(), true);
    KBehavior::DoEvent(eventNumber, source, data);
}

void InstallPlanesPaletteBehavior(KApplication& application) {
    if (!application.FindBehavior(kPlanesPaletteBehaviorId))
        application.AddBehavior(new TPlanesPaletteBehavior);
}
