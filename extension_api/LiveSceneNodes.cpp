// extension_api/LiveSceneNodes.cpp
#include "extension_api/LiveSceneNodes.h"

#include <mutex>
#include <unordered_set>

namespace {

// Wrappers are made and deleted on render threads too. Kept to the end of the process, so that
// nodes deleted during exit still find them.
std::mutex& Lock() {
    static auto* lock = new std::mutex;
    return *lock;
}
std::unordered_set<const void*>& Nodes() {
    static auto* nodes = new std::unordered_set<const void*>;
    return *nodes;
}

} // namespace

void RememberLiveSceneNode(TSceneNode* node) {
    std::lock_guard<std::mutex> hold(Lock());
    Nodes().insert(node);
}

void ForgetLiveSceneNode(TSceneNode* node) {
    std::lock_guard<std::mutex> hold(Lock());
    Nodes().erase(node);
}

TSceneNode* FindLiveSceneNode(const void* native) {
    std::lock_guard<std::mutex> hold(Lock());
    return Nodes().count(native) ? static_cast<TSceneNode*>(const_cast<void*>(native)) : nullptr;
}
