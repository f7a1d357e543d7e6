// scene/CopyMasters.cpp - the adopted masters of node copies.
#include "scene/CopyMasters.h"

#include <map>

namespace {

// Keeps a table from node copy to adopted master; taking a master out removes its entry and hands
// the pointer over.
std::map<TSceneNode*, TMaster*>& Adopted() {
    static std::map<TSceneNode*, TMaster*> adopted;
    return adopted;
}

} // namespace

void AdoptMasterOfCopy(TSceneNode* copy, TMaster* master) {
    if (copy && master) Adopted()[copy] = master;
}

TMaster* TakeAdoptedMaster(TSceneNode* copy) {
    auto& adopted = Adopted();
    const auto found = adopted.find(copy);
    if (found == adopted.end()) return nullptr;
    TMaster* master = found->second;
    // The entry goes with the take, so a repeated take answers null.
    adopted.erase(found);
    return master;
}
