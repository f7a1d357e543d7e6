// components/ModuleBase.h - the base of window modules: components that drive an editing window
// attached to a node of the scene tree.
//
// FIXME: least form until window modules are built: a module number, the per-node client
// records that modules keep on scene nodes, the selection a module shares and the messages
// other objects send to a module.
#pragma once

#include "components/TExternalComponent.h"

#include <cstdint>

class TSceneNode;
class TSelection;

class ModuleBase : public TExternalComponent {
public:
    explicit ModuleBase(int16_t number = 0) : fNumber(number) {}

    /// The module's number: 1 and up for numbered modules, negative for the others.
    int16_t GetModuleNumber() const { return fNumber; }

    /// Frees a client record this module made; nothing here.
    virtual void DeleteClientData(void* record);
    /// A client record for `node`; null here.
    virtual void* NewClientData(TSceneNode* node);
    /// A message to the module: a four-character code and one pointer-sized value. Answers
    /// what the message asks for (a node, a token, non-zero for handled); 0 here.
    virtual intptr_t HandleMessage(OSType message, intptr_t data);
    /// The selection the module shares with its partner windows; null here.
    virtual TSelection* GetSelection();

private:
    int16_t fNumber;
};
