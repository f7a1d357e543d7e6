// extension_api/ComponentListEdits.cpp
#include "extension_api/ComponentListEdits.h"

#include "scene/TOwningComponentList.h"
#include "scene/TPluginDataComponent.h"

namespace {

int32_t CountOf(const TListEditTarget& target) {
    return target.current ? target.current->Count() : 0;
}

/// The copy the edit works on: the current list's own copy, or a new empty list.
TOwningComponentList* CopyOf(const TListEditTarget& target) {
    if (!target.current) return target.newList();
    return static_cast<TOwningComponentList*>(target.current->CloneList(1));
}

/// Hands the edited copy to the owner, then destroys it (also when the owner fails).
void Install(const TListEditTarget& target, TOwningComponentList* copy) {
    struct Destroy {
        TOwningComponentList* list;
        ~Destroy() { list->DeletingDestructor(1); }
    } destroy{copy};
    target.install(target.owner, copy);
}

} // namespace

HRESULT InsertIntoList(const TListEditTarget& target, TPluginDataComponent* component, int32_t position) {
    if (position < 1) {
        if (component) component->Release();
        return E_INVALIDARG;
    }
    if (!component) return E_FAIL;
    TOwningComponentList* copy;
    try {
        copy = CopyOf(target);
    } catch (...) {
        component->Release();
        throw;
    }
    if (position > copy->Count())
        copy->Append(component);
    else
        copy->InsertAt(position, component);
    Install(target, copy);
    return S_OK;
}

HRESULT RemoveFromList(const TListEditTarget& target, int32_t position) {
    if (position < 1 || position > CountOf(target)) return E_INVALIDARG;
    if (!target.current->ItemAt(position)) return E_FAIL;
    TOwningComponentList* copy = CopyOf(target);
    void* item = copy->At(position);
    copy->Remove(item);
    if (item) copy->RemoveItem(item);
    Install(target, copy);
    return S_OK;
}
