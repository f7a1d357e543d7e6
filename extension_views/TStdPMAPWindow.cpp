// extension_views/TStdPMAPWindow.cpp
#include "extension_views/TStdPMAPWindow.h"

#include "extension_views/TViewParamDialog.h"
#include "foundation/Failure.h"
#include "foundation/TDynamicArray.h"
#include "foundation/TStream.h"
#include "framework/KViewServer.h"

namespace {

TRegisteredClass<TStdPMAPWindow> gStdPMAPWindowClass("TStdPMAPWindow");
TRegisteredClass<TStdPMAPView> gStdPMAPViewClass("TStdPMAPView");

// The events after which the controls may show something new: the change messages of
// parameter controls and native panels (1600, 1601), buttons (3), check boxes (4), popups (11),
// radio buttons (12), committed number fields (1500) and a view that stops being the target (27).
bool IsExchangeEvent(int32_t eventNumber) {
    switch (eventNumber) {
    case 1600:
    case 1601:
    case 3:
    case 4:
    case 12:
    case 11:
    case 1500:
    case 27:
        return true;
    default:
        return false;
    }
}

// The root as `Root`; a tree of another class is deleted and raises 17002.
template <class Root>
Root* TakeRoot(KView* made) {
    std::unique_ptr<KView> tree(made);
    auto* root = dynamic_cast<Root*>(tree.get());
    if (!root) Failure(kStreamOutOfRange, 0);
    tree.release();
    return root;
}

// Binds a new tree to `params` and fills its controls; a failure deletes the tree.
template <class Root>
Root* Bind(Root* root, int16_t resourceId, void* params, StdPMAPCallback callback, void* client) {
    std::unique_ptr<Root> owned(root);
    owned->SetBinder(std::make_unique<TParamBinder>(resourceId, params, callback, owned.get(), client));
    TViewParamDialog dialog(*owned);
    ParamsToDialog(*owned->GetBinder(), dialog, Redraw::No);
    return owned.release();
}

} // namespace

// TParamBinder ---------------------------------------------------------------------------------------

TParamBinder::TParamBinder(int16_t resourceId, void* params, StdPMAPCallback callback, void* userData, void* client)
    : fResourceId(resourceId), fParams(params), fCallback(callback), fUserData(userData), fClient(client) {}

TParamBinder::~TParamBinder() = default;

uint8_t* TParamBinder::GetParamBlock() {
    return static_cast<uint8_t*>(fParams);
}

TDynamicArray* TParamBinder::GetParamMap() {
    if (!fMapLoaded) {
        fMap = LoadParamMap(fResourceId);
        fMapLoaded = true;
    }
    return fMap.get();
}

bool TParamBinder::HandleEvent(KView& root, int32_t eventNumber, KObject* source, void* data) {
    if (!fCallback) return false;
    const bool exchange = IsExchangeEvent(eventNumber);
    TViewParamDialog dialog(root);
    if (exchange) DialogToParams(*this, dialog);
    fCallback(eventNumber, GetEventSourceId(source), static_cast<const KEvent*>(data), fUserData, fClient);
    // The callback may have changed the data: the controls show it at once.
    if (exchange) ParamsToDialog(*this, dialog, Redraw::Yes);
    return true;
}

// TStdPMAPWindow -------------------------------------------------------------------------------------

TStdPMAPWindow::TStdPMAPWindow() = default;

TStdPMAPWindow::~TStdPMAPWindow() = default;

void TStdPMAPWindow::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    KStdDialog::DoEvent(eventNumber, source, data);
    if (fBinder) fBinder->HandleEvent(*this, eventNumber, source, data);
}

void TStdPMAPWindow::SetBinder(std::unique_ptr<TParamBinder> binder) {
    fBinder = std::move(binder);
}

// TStdPMAPView ---------------------------------------------------------------------------------------

TStdPMAPView::TStdPMAPView() = default;

TStdPMAPView::~TStdPMAPView() = default;

void TStdPMAPView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    KView::DoEvent(eventNumber, source, data);
    if (fBinder) fBinder->HandleEvent(*this, eventNumber, source, data);
}

void TStdPMAPView::SetBinder(std::unique_ptr<TParamBinder> binder) {
    fBinder = std::move(binder);
}

// Making and posing ----------------------------------------------------------------------------------

TStdPMAPView* MakeStdPMAPView(int16_t resourceId, void* params, StdPMAPCallback callback, void* client) {
    KView* tree = GetViewServer().MakeViewTree(nullptr, nullptr, resourceId, {0, 0}, true);
    return Bind(TakeRoot<TStdPMAPView>(tree), resourceId, params, callback, client);
}

TStdPMAPWindow* MakeStdPMAPWindow(int16_t resourceId, void* params, StdPMAPCallback callback, void* client) {
    KWindow* window = GetViewServer().MakeWindow(resourceId, nullptr);
    return Bind(TakeRoot<TStdPMAPWindow>(window), resourceId, params, callback, client);
}

void PoseStdPMAPDialog(OSType& item, int16_t resourceId, void* params, StdPMAPCallback callback, void* client) {
    item = '    ';
    std::unique_ptr<TStdPMAPWindow> window(MakeStdPMAPWindow(resourceId, params, callback, client));
    // Deleted here on every path: a failed pose closes the window, which must not free it too.
    window->SetFreeOnClose(false);
    const OSType dismissing = window->PoseModally();
    TViewParamDialog dialog(*window);
    DialogToParams(*window->GetBinder(), dialog);
    window->Dismiss();
    window.reset();
    item = dismissing;
}
