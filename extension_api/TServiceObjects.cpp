// extension_api/TServiceObjects.cpp
#include "extension_api/TServiceObjects.h"

#include "extension_api/ExtensionAPI.h"
#include "extension_api/THostServices.h"
#include "extension_api/TInterfaceWrapper.h"
#include "foundation/Failure.h"
#include "scene/TObjectNode.h"
#include "shading/ShadingRecord.h"

// The host services' three operations -------------------------------------------------------------

template <class Interface>
HRESULT THostServiceObject<Interface>::QueryInterface(const IID& iid, void** object) {
    if (THostServices* host = GetHostServices()) return host->QueryInterface(iid, object);
    if (!object) return E_POINTER;
    *object = nullptr;
    return E_NOINTERFACE;
}

template <class Interface>
ULONG THostServiceObject<Interface>::AddRef() {
    THostServices* host = GetHostServices();
    return host ? host->AddRef() : 0;
}

template <class Interface>
ULONG THostServiceObject<Interface>::Release() {
    THostServices* host = GetHostServices();
    return host ? host->Release() : 0;
}

template class THostServiceObject<IFactoryServices>;
template class THostServiceObject<IMenuServices>;
template class THostServiceObject<ICommandServices>;
template class THostServiceObject<IThreadServices>;
template class THostServiceObject<IViewServices>;
template class THostServiceObject<IShadingServices>;

// Factory services ------------------------------------------------------------------------------

HRESULT TFactoryServices::CreateInstance(const CLSID& classId, IUnknown* outer, uint32_t context,
                                         const IID& iid, void** object) {
    THostServices* host = GetHostServices();
    return host ? host->CreateInstance(classId, outer, context, iid, object) : E_FAIL;
}

HRESULT TFactoryServices::NewComponent(uint32_t, uint32_t, IUnknown**) {
    return E_NOTIMPL;
}

HRESULT TFactoryServices::NewPluginPrimitive(uint32_t, IPrimitive**) {
    return E_NOTIMPL;
}

HRESULT TFactoryServices::NewLight(uint32_t, ILightNode**) {
    return E_NOTIMPL;
}

HRESULT TFactoryServices::NewCamera(uint32_t, ICameraNode**) {
    return E_NOTIMPL;
}

// Menu services -------------------------------------------------------------------------------

HRESULT TMenuServices::EnableCheckCommand(int32_t, uint8_t, uint8_t) {
    return E_NOTIMPL;
}

HRESULT TMenuServices::EnableCommand(int32_t, uint8_t) {
    return E_NOTIMPL;
}

HRESULT TMenuServices::DeleteMenuItems(int32_t, int32_t) {
    return E_NOTIMPL;
}

HRESULT TMenuServices::InsertMenuItem(int32_t, const char*, int32_t, int32_t) {
    return E_NOTIMPL;
}

HRESULT TMenuServices::AddSubmenu(int32_t, const char*, int32_t, int32_t) {
    return E_NOTIMPL;
}

HRESULT TMenuServices::GetClipboard(uint32_t, void**) {
    return E_NOTIMPL;
}

HRESULT TMenuServices::SetClipboard(uint32_t, void*, ClipboardReleaseFunction) {
    return E_NOTIMPL;
}

HRESULT TMenuServices::SetToolState(int32_t, int32_t, int32_t) {
    return E_NOTIMPL;
}

// Command services ------------------------------------------------------------------------------

HRESULT TCommandServices::PostCommand(IExtensionCommand*, int32_t, void*) {
    return E_NOTIMPL;
}

HRESULT TCommandServices::PostTracker(IExtensionTracker*, int32_t, void*, void*, const int32_t*) {
    return E_NOTIMPL;
}

uint8_t TCommandServices::IsAltKeyDown() {
    return 0;
}

uint8_t TCommandServices::IsShiftKeyDown() {
    return 0;
}

uint8_t TCommandServices::IsCtrlKeyDown() {
    return 0;
}

// Thread services -------------------------------------------------------------------------------

ICriticalSection* TThreadServices::NewCriticalSection() {
    return nullptr;
}

IThreadLocal* TThreadServices::NewThreadLocal() {
    return nullptr;
}

ISemaphore* TThreadServices::NewSemaphore(int32_t, int32_t) {
    return nullptr;
}

int32_t TThreadServices::GetProcessorCount() {
    return 0;
}

uint8_t TThreadServices::SupportsThreads() {
    return 0;
}

ISharedCounter* TThreadServices::NewSharedCounter() {
    return nullptr;
}

IThreadLocal* TThreadServices::NewReleasingThreadLocal() {
    return nullptr;
}

// View services ---------------------------------------------------------------------------------

void* TViewServices::FindSubView(void*, uint32_t) {
    return nullptr;
}

void* TViewServices::GetSuperView(void*) {
    return nullptr;
}

HRESULT TViewServices::SetFrame(void*, int32_t, int32_t) {
    return E_NOTIMPL;
}

HRESULT TViewServices::GetFrame(void*, void*) {
    return E_NOTIMPL;
}

HRESULT TViewServices::SetEnabled(void*, uint8_t, uint8_t) {
    return E_NOTIMPL;
}

uint8_t TViewServices::IsEnabled(void*) {
    return 0;
}

HRESULT TViewServices::SetShown(void*, uint8_t, uint8_t) {
    return E_NOTIMPL;
}

uint8_t TViewServices::IsVisible(void*) {
    return 0;
}

HRESULT TViewServices::SetDimmed(void*, uint8_t, uint8_t) {
    return E_NOTIMPL;
}

uint8_t TViewServices::IsDimmed(void*) {
    return 0;
}

HRESULT TViewServices::InvalidateAll(void*) {
    return E_NOTIMPL;
}

HRESULT TViewServices::DrawNow(void*) {
    return E_NOTIMPL;
}

HRESULT TViewServices::InvalidateRect(void*, const int32_t*) {
    return E_NOTIMPL;
}

HRESULT TViewServices::ValidateRect(void*, const int32_t*) {
    return E_NOTIMPL;
}

HRESULT TViewServices::RevealRect(void*, int32_t, int32_t, int32_t) {
    return E_NOTIMPL;
}

HRESULT TViewServices::GetFrameRect(void*, int32_t*) {
    return E_NOTIMPL;
}

IDrawPort* TViewServices::NewDrawPort(void*) {
    return nullptr;
}

HRESULT TViewServices::Flash(void*) {
    return E_NOTIMPL;
}

HRESULT TViewServices::SetHilite(void*, int32_t, int32_t) {
    return E_NOTIMPL;
}

uint8_t TViewServices::GetHilite(void*) {
    return 0;
}

HRESULT TViewServices::SetControlValue(void*, int32_t, int32_t, int32_t, uint8_t) {
    return E_NOTIMPL;
}

HRESULT TViewServices::GetControlValue(void*, int32_t*, int32_t*, int32_t*) {
    return E_NOTIMPL;
}

HRESULT TViewServices::SetControlText(void*, const char*, uint8_t) {
    return E_NOTIMPL;
}

HRESULT TViewServices::GetControlText(void*, char*) {
    return E_NOTIMPL;
}

HRESULT TViewServices::GetPopupValue(void*, int16_t*) {
    return E_NOTIMPL;
}

HRESULT TViewServices::SetPopupItem(void*, int32_t, uint8_t) {
    return E_NOTIMPL;
}

HRESULT TViewServices::RemoveAllPopupItems(void*) {
    return E_NOTIMPL;
}

HRESULT TViewServices::AppendPopupItem(void*, const char*) {
    return E_NOTIMPL;
}

HRESULT TViewServices::UpdatePopup(void*) {
    return E_NOTIMPL;
}

HRESULT TViewServices::GetExternalViewObject(void*, IUnknown**) {
    return E_NOTIMPL;
}

HRESULT TViewServices::GetNativeWindow(void*, void**) {
    return E_NOTIMPL;
}

void* TViewServices::GetRootView(void*) {
    return nullptr;
}

// Shading service -------------------------------------------------------------------------------

HRESULT TShadingServices::ShadeSurfacePoint(IUnknown* node, ShadeRequest* request) {
    return RunForModule([&] {
        if (!node || !request || !request->point || !request->record) return E_INVALIDARG;
        void* answer = nullptr;
        if (node->QueryInterface(IID_IObjectNode, &answer) != S_OK || !answer) return E_INVALIDARG;
        auto* objectNode = static_cast<IUnknown*>(answer);
        auto* native = static_cast<TObjectNode*>(QueryNativeObject(objectNode));
        // The caller holds the node through `node`: the reference of the answer is not needed.
        objectNode->Release();
        if (!native) return E_INVALIDARG;
        native->ApplyShadingContext(request);
        return S_OK;
    });
}
