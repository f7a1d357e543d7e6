// extension_views/TXPVWComponentView.cpp: the component view built from a view description.
#include "extension_views/TXPVWComponentView.h"

#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "components/TResourceGuard.h"
#include "extension_views/TXPVWElementReader.h"
#include "foundation/KObject.h"
#include "foundation/TMemoryStream.h"

#include <memory>

void RegisterXPVWComponentViewClass() {
    // Made, and so registered, by the first call; the class stays registered afterwards.
    static TRegisteredClass<TXPVWComponentView> sXPVWComponentViewClass("TXPVWComponentView");
}

TXPVWComponentView::~TXPVWComponentView() {
    if (fRoot) RemoveWeakReference(&fRoot);
}

void TXPVWComponentView::SetComponent(TExternalComponent* component) {
    // The previous description's tree goes first, so that the new one is the only one shown.
    if (fRoot) {
        KView* old = fRoot;
        RemoveWeakReference(&fRoot);
        fRoot = nullptr;
        delete old;
    }
    TComponentView::SetComponent(component);
    if (!component || !BuildDescription(component)) SetSize({0, 0}, false);
}

bool TXPVWComponentView::BuildDescription(TExternalComponent* component) {
    TComponentInfo* info = component->GetComponentInfo();
    if (!info) return false;
    TXPVWElementReader root(kXPVWViewKey, this);
    const bool described = CallInComponent(component, [&] {
        TMemoryStream* description = info->LoadViewDescription();
        if (!description) return false;
        description->Seek(0, SeekMode::FromStart);
        if (ReadOSTypeToken(*description) != kXPVWViewKey) Failure(kBadViewDescription, 0);
        root.ReadBlock(*description);
        return true;
    });
    if (!described) return false;
    SetSize({root.GetHeight(), root.GetWidth()}, false);
    fRoot = root.End();
    AddWeakReference(&fRoot);
    return true;
}
