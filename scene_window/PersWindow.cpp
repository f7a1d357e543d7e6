// scene_window/PersWindow.cpp - the perspective window.
#include "scene_window/PersWindow.h"

#include "app/TSceneDocument.h"
#include "components/ModuleBase.h"
#include "controls/KEditTime.h"
#include "controls/TStatusView.h"
#include "foundation/KObject.h"
#include "foundation/ResourceFile.h"
#include "framework/KApplication.h"
#include "framework/KDocument.h"
#include "rendering/TRenderSession.h"
#include "scene/TScene.h"
#include "scene_view/EVView.h"
#include "scene_view/TEVStatusView.h"
#include "scene_window/PersModule.h"

#include <string>

namespace {

// Numbers a window within its document and composes its title from a stored base title. The number
// is taken once, in `DoPostCreate` or in `SetTitleName`, whichever first has a document to ask.
// `SetTitleName` puts the name into the stored base and adds number and time to a copy, so the
// title can be rebuilt any number of times. The render status text is looked up through the 3D
// view, and the camera menus are left to the owning module, reached by message.
TRegisteredClass<PersWindow> gPersWindowClass("PersWindow");

} // namespace

int32_t RegisterPersWindowClass() {
    return RegisterClassCreator(&gPersWindowClass);
}

PersWindow::PersWindow() = default;

// -1 marks a window without a number; the early return keeps a second call from using up another
// of the document's numbers. A null `document` fails the cast and changes nothing.
void PersWindow::TakeWindowNumber(KContentHandler* document) {
    if (fWindowNumber != -1) return;
    if (auto* owner = dynamic_cast<KDocument*>(document)) fWindowNumber = owner->TakeWindowNumber();
}

void PersWindow::DoPostCreate(KContentHandler* document) {
    TShellWindow::DoPostCreate(document);
    TakeWindowNumber(document);
}

void PersWindow::ToolWindowToggled() {
    TShellWindow::ToolWindowToggled();
    LayOutWindowParts(*this, kRenderStatusViewId);
}

void PersWindow::AppendTitleSuffix(TString& title) {
    title.Append(TString15((":" + std::to_string(fWindowNumber)).c_str()));
    if (GetModuleFamily() != kTimeLineModule) return;
    auto* document = dynamic_cast<TSceneDocument*>(GetDocument());
    TScene* scene = document ? document->GetScene() : nullptr;
    if (!scene) return;
    TString255 separator;
    GetIndexedString(separator, kPersStrings, kTimeSeparatorItem);
    title.Append(separator);
    const TRenderSession* session = scene->GetRenderSession();
    // Without a render session the rate is 0 and the time is written as a time code.
    const int16_t rate = session ? session->GetFrameRate() : 0;
    TString31 time;
    if (session && session->GetFrameMode() != 0)
        FormatFrameNumber(scene->GetTime(), rate, time);
    else
        FormatTimeCode(scene->GetTime(), rate, time);
    title.Append(time);
}

void PersWindow::SetTitleName(const TString& name) {
    TakeWindowNumber(GetDocument());
    // The base title keeps the marked range, so that each build starts again from it.
    if (!fHasBaseTitle) {
        GetTitle(fBaseTitle);
        fHasBaseTitle = true;
    }
    ReplaceMarkedText(fBaseTitle, name, fTitleMarkStart, fTitleKeep);
    // The suffix goes onto a copy: for window 2 the names "A" and then "B" end in "A:2" and "B:2",
    // never in "A:2:2".
    TString255 title(fBaseTitle);
    AppendTitleSuffix(title);
    SetTitle(title);
}

void PersWindow::GetStatusText(TString& text) {
    EVView* view = FindWindowPersView(*this);
    GetIndexedString(text, kRenderStatusStringList, view ? GetViewRenderStatus(view) : int16_t(1));
}

bool PersWindow::BuildWindowMenus(KMenu* menu) {
    const bool built = TShellWindow::BuildWindowMenus(menu);
    // Sent after the shell has built its menus; the pointer travels as an integer, which the
    // module has to cast back.
    if (ModuleBase* owner = GetOwner())
        owner->HandleMessage(kRebuildCameraMenusMessage, reinterpret_cast<intptr_t>(menu));
    return built;
}
