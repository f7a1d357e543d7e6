// components/ModuleBase.cpp - window-module base (least form, see the header).
#include "components/ModuleBase.h"

void ModuleBase::DeleteClientData(void*) {}

void* ModuleBase::NewClientData(TSceneNode*) {
    return nullptr;
}
