// extension_views/TAboutXWindow.cpp - the component information window.
#include "extension_views/TAboutXWindow.h"

#include "extension_views/TCompListView.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "framework/KViewServer.h"

// Runs the information window: builds it, fills the families list and then the component list, and
// holds it in a modal loop until it is dismissed. While it is open, the about button's event is
// routed to the component list, which knows the chosen plug-in. Events still reach the base window
// afterwards.
void TAboutXWindow::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (eventNumber == kPlugInAboutEvent) {
        if (GetEventSourceId(source) == kPlugInAboutButtonId)
            if (auto* list = dynamic_cast<TCompListView*>(FindSubView(kComponentListId))) list->ShowPlugInAbout();
    }
    KWindow::DoEvent(eventNumber, source, data);
}

void RegisterAboutXClasses() {
    static TRegisteredClass<TAboutXWindow> windowClass("TAboutXWindow");
    RegisterCompListClasses();
}

void OpenExtensionsAboutWindow() {
    RegisterAboutXClasses();
    KWindow* window = GetViewServer().MakeWindow(kExtensionsAboutView, nullptr);
    if (!window) Failure(-5, 0);
    // A missing list closes the window before the failure passes on.
    TFailureFrame frame;
    try {
        auto* families = dynamic_cast<TCompFamilyListView*>(window->FindSubView(kFamilyListId));
        if (!families) Failure(-5, 0);
        families->SetDoubleClickChoosesDefault(false);
        families->Fill();
        auto* components = dynamic_cast<TCompListView*>(window->FindSubView(kComponentListId));
        if (!components) Failure(-5, 0);
        components->SetDoubleClickChoosesDefault(false);
        // Needed even after `Fill`: when the source did not change, the list skips its own
        // rebuild, and an empty list would keep its old detail texts.
        components->Rebuild();
        frame.Remove();
    } catch (const TFailure& failure) {
        window->Close();
        Failure(failure.Number(), failure.Message());
    }
    // A failure of the modal loop closes the window itself.
    window->PoseModally();
    window->Close();
}
