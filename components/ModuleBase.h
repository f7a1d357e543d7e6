// components/ModuleBase.h - the base of window modules: components that drive an editing window
// attached to a node of the scene tree.
//
// FIXME: least form until window modules are built: a module number and the per-node client
// records that modules keep on scene nodes.
#pragma once

#include "components/TExternalComponent.h"

#include <cstdint>

class TSceneNode;

class ModuleBase : public TExternalComponent {
public:
    explicit ModuleBase(int16_t number = 0) : fNumber(number) {}

    /// The module's number: 1 and up for numbered modules, negative for the others.
    int16_t GetModuleNumber() const { return fNumber; }

    /// Frees a client record this module made; nothing here.
    virtual void DeleteClientData(void* record);
    /// A client record for `node`; null here.
    virtual void* NewClientData(TSceneNode* node);

private:
    int16_t fNumber;
};
