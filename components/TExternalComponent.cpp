// components/TExternalComponent.cpp
#include "components/TExternalComponent.h"

TExternalComponent::~TExternalComponent() {
    SetPlugInObject(nullptr);
}

void TExternalComponent::SetPlugInObject(IUnknown* object) {
    IUnknown* old = fObject;
    fObject = object;
    if (old) old->Release();
}
