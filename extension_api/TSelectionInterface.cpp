// extension_api/TSelectionInterface.cpp
#include "extension_api/TSelectionInterface.h"

#include "extension_api/InterfaceSupport.h"
#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "interfaces/ISceneNode.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"

// Gives extensions a counted object through which they read and change a document's selection.
// Node arguments are first turned into native nodes by HostNodeBehind and then passed to the
// TSelection behind `fSelection`. An argument with no native node leaves the selection as it is,
// and the call still answers S_OK.
HRESULT TSelectionInterface::QueryInterface(const IID& iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_ISelection)) return E_NOINTERFACE;
    *object = static_cast<ISelection*>(this);
    AddRef();
    return S_OK;
}

ULONG TSelectionInterface::AddRef() {
    return ++fCount;
}

ULONG TSelectionInterface::Release() {
    // The new count is kept in a local because `fCount` is gone once `delete this` has run.
    const ULONG count = --fCount;
    if (count == 0) delete this;
    return count;
}

HRESULT TSelectionInterface::Select(ISceneNode* node) {
    return RunForModule([&] {
        if (TSceneNode* native = HostNodeBehind(node)) fSelection->Select(native, true, false, false);
        return S_OK;
    });
}

HRESULT TSelectionInterface::Deselect(ISceneNode* node) {
    return RunForModule([&] {
        if (TSceneNode* native = HostNodeBehind(node)) fSelection->Deselect(native, true, false);
        return S_OK;
    });
}

HRESULT TSelectionInterface::DeselectAll() {
    return RunForModule([&] {
        fSelection->DeselectAll(true, true, false);
        return S_OK;
    });
}

HRESULT TSelectionInterface::GetSelectedNodes(ISceneNode*** nodes, int32_t* count) {
    return RunForModule([&] {
        *nodes = nullptr;
        *count = fSelection->Count();
        // The selection counts its nodes from 1 and the array from 0: with three nodes, entries 0
        // to 2 come from At(1) to At(3). With nothing selected no block is allocated and `*nodes`
        // stays null.
        if (*count > 0) {
            auto* entries =
                static_cast<ISceneNode**>(AllocBlock(static_cast<size_t>(*count) * sizeof(ISceneNode*)));
            // The nodes' own objects, as the nodes keep them: no reference is added.
            for (int32_t i = 0; i < *count; ++i)
                entries[i] = static_cast<ISceneNode*>(fSelection->At(i + 1)->GetExtensionInterface());
            *nodes = entries;
        }
        return E_NOTIMPL;
    });
}
