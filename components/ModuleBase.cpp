// components/ModuleBase.cpp - window-module base (least form, see the header).
#include "components/ModuleBase.h"

void ModuleBase::DeleteClientData(void*) {}

void* ModuleBase::NewClientData(TSceneNode*) {
    return nullptr;
}

intptr_t ModuleBase::HandleMessage(OSType, intptr_t) {
    return 0;
}

TSelection* ModuleBase::GetSelection() {
    return nullptr;
}
