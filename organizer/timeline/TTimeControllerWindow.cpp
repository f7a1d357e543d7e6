// organizer/timeline/TTimeControllerWindow.cpp - the floating time controller and the front
// document it works on.
#include "organizer/timeline/TTimeControllerWindow.h"

#include "app/TDocumentManager.h"
#include "app/TSceneDocument.h"
#include "components/ModuleBase.h"
#include "controls/KButton.h"
#include "controls/KEditTime.h"
#include "controls/Toolbars.h"
#include "foundation/Failure.h"
#include "framework/KApplication.h"
#include "framework/KViewServer.h"
#include "image_module/TFrameRatePopup.h"
#include "organizer/timeline/TimeLineModule.h"
#include "rendering/TRenderSession.h"
#include "scene/ChangeQueue.h"
#include "scene/TScene.h"

#include <memory>

namespace {

TRegisteredClass<TTimeControllerWindow> gControllerClass("TTimeControllerWindow");

/// The events of the controller's views: a check box, a popup, a time field.
constexpr int32_t kCheckBoxEvent = 4, kPopupEvent = 11, kTimeFieldEvent = 13;
/// A row of tools.
constexpr int16_t kToolbarRow = 2;

// The one controller window, or null while there is none. It does not own the window:
// OpenTimeControllerWindow sets it and the destructor clears it.
TTimeControllerWindow* gController = nullptr;

TScene* FrontScene() {
    TSceneDocument* document = GetFrontSceneDocument();
    return document ? document->GetScene() : nullptr;
}

} // namespace

// Null if the application, the document manager or a front window is lacking, so callers must
// check the result.
ModuleBase* GetFrontModule() {
    KApplication* application = GetApplication();
    TDocumentManager* manager = GetDocumentManager();
    KWindow* front = application ? application->GetFrontWindow() : nullptr;
    return front && manager ? manager->FindModuleOfWindow(front) : nullptr;
}

TSceneDocument* GetFrontSceneDocument() {
    ModuleBase* module = GetFrontModule();
    // The cast also gives null when the front module's command handler is some other kind of
    // handler.
    return module ? dynamic_cast<TSceneDocument*>(module->GetCommandHandler()) : nullptr;
}

TTimeControllerWindow* GetTimeControllerWindow() {
    return gController;
}

TTimeControllerWindow& OpenTimeControllerWindow() {
    // A second call hands back the existing window as it is, without opening it again.
    if (gController) return *gController;
    std::unique_ptr<KWindow> made(GetViewServer().MakeWindow(kTimeControllerTemplate, nullptr));
    auto* window = dynamic_cast<TTimeControllerWindow*>(made.get());
    // The lines below use `window` unchecked, so they rely on Failure not returning. Until the
    // release, `made` still owns whatever the template produced.
    if (!window) Failure(-5, 0);
    made.release();
    // Set before Open, so code that runs during opening already finds the controller.
    gController = window;
    window->Open();
    return *window;
}

int32_t RegisterTimeControllerWindowClass() {
    return RegisterClassCreator(&gControllerClass) != 0 ? 1 : 0;
}

TTimeControllerWindow::~TTimeControllerWindow() {
    // The comparison keeps the destruction of another instance from clearing the pointer to the
    // current one.
    if (gController == this) gController = nullptr;
}

bool TTimeControllerWindow::DoKeyEvent(KEvent& event) {
    // Names KView directly, so any key handling in KDockableWindow is passed over.
    return KView::DoKeyEvent(event);
}

void TTimeControllerWindow::DoSetupMenus() {
    KDockableWindow::DoSetupMenus();
    if (ModuleBase* module = GetFrontModule()) module->SetupMenus();
}

bool TTimeControllerWindow::DoMenuCommand(int32_t command) {
    // The command is offered to the window itself, then to the front module, then to that module's
    // document; the first to take it ends the search.
    if (KDockableWindow::DoMenuCommand(command)) return true;
    ModuleBase* module = GetFrontModule();
    if (!module) return false;
    if (module->DoCommand(command)) return true;
    KCommandHandler* document = module->GetCommandHandler();
    return document && document->HandleMenuCommand(command);
}

void TTimeControllerWindow::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    KView* view = dynamic_cast<KView*>(source);
    // Stays 0 when the source is not a view, and the event then falls through to the base class.
    OSType id = 0;
    if (view) view->GetId(id);
    if (eventNumber == kCheckBoxEvent && id == kControllerLoopId) {
        if (auto* box = dynamic_cast<KCheckBox*>(view)) fLoop = box->IsChecked() ? 1 : 0;
        return;
    }
    if (eventNumber == kPopupEvent && id == kControllerRateId && fRatePopup) {
        TSceneDocument* document = GetFrontSceneDocument();
        TScene* scene = document ? document->GetScene() : nullptr;
        TRenderSession* session = scene ? scene->GetRenderSession() : nullptr;
        const int32_t rate = fRatePopup->GetValue();
        // Choosing the rate already in use stops here, so the document is not marked as changed
        // for nothing.
        if (!session || rate == session->GetFrameRate()) return;
        // The session takes the rate before the document and the scene's listeners are told, so
        // whoever reads it back on the notice gets the new one.
        session->SetFrameRate(int16_t(rate));
        document->Changed(kDivisionsCommand, nullptr);
        if (fTimeField) fTimeField->SetFramesPerSecond(int16_t(rate), true);
        TTimeOptions record{5};
        BroadcastMessage(scene, uint32_t(kTimeChangedNotice), &record, WindowRefresh::No);
        return;
    }
    if (eventNumber == kTimeFieldEvent && id == kControllerTimeId && fTimeField) {
        if (TScene* scene = FrontScene()) {
            const TTimeOptions record{7};
            scene->SetTime(fTimeField->GetTime(), &record);
        }
        return;
    }
    KDockableWindow::DoEvent(eventNumber, source, data);
}

void TTimeControllerWindow::DoPostCreate(KContentHandler* document) {
    fContentSize = KView::GetSize16(); // the template's, before any strip sizes the window
    KDockableWindow::DoPostCreate(document);
    // Looked up once, after the base class has finished creation. A view that is missing or of
    // another type leaves null, which is why the other methods test these pointers before use.
    fTimeField = dynamic_cast<KEditTime*>(FindSubView(kControllerTimeId));
    fRatePopup = dynamic_cast<TFrameRatePopup*>(FindSubView(kControllerRateId));
    if (auto* box = dynamic_cast<KCheckBox*>(FindSubView(kControllerLoopId)))
        fLoop = box->IsChecked() ? 1 : 0;
    if (auto* tools = dynamic_cast<TToolbarView*>(FindSubView(kControllerToolsId)))
        tools->SetOrientation(kToolbarRow);
}

// Once the template's size is known, the proposed size is ignored: with a content size of 40 by
// 200, any size passed in still returns 40 by 200.
Point16 TTimeControllerWindow::GetSize16(int16_t, Point16 size, bool) {
    // Before creation ends the strip's size stands.
    return fContentSize.h > 0 && fContentSize.v > 0 ? fContentSize : size;
}

void TTimeControllerWindow::SetShown(bool shown, bool relayout) {
    KDockableWindow::SetShown(shown, relayout);
    if (shown) Update();
}

// Carries the front scene's state into the views, never the other way. Without a front scene the
// views keep what they last showed.
void TTimeControllerWindow::Update() {
    TScene* scene = FrontScene();
    TRenderSession* session = scene ? scene->GetRenderSession() : nullptr;
    if (!scene) return;
    if (fTimeField && session) {
        fTimeField->SetFrameMode(session->GetFrameMode(), true);
        fTimeField->SetFramesPerSecond(session->GetFrameRate(), true);
    }
    // Selects only on a difference: a popup at 25 moves when the session runs at 30 and is left
    // alone at 25.
    if (fRatePopup && session && fRatePopup->GetValue() != session->GetFrameRate())
        fRatePopup->SelectValue(session->GetFrameRate(), true);
    // Needs only the scene, so the time is brought up to date even when there is no render
    // session.
    if (fTimeField && fTimeField->GetTime() != scene->GetTime()) fTimeField->SetTime(scene->GetTime(), true);
}
