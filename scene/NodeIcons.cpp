// scene/NodeIcons.cpp
#include "scene/NodeIcons.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

std::mutex gLoaderLock;
NodeIconLoader gLoader = nullptr;
std::vector<int16_t> gLoadedFamilies;

} // namespace

NodeIconLoader SetNodeIconLoader(NodeIconLoader loader) noexcept {
    std::lock_guard<std::mutex> hold(gLoaderLock);
    gLoadedFamilies.clear();
    const NodeIconLoader previous = gLoader;
    gLoader = loader;
    return previous;
}

void LoadNodeIcon(int16_t family, int16_t variants) {
    NodeIconLoader loader = nullptr;
    {
        std::lock_guard<std::mutex> hold(gLoaderLock);
        if (!gLoader || std::find(gLoadedFamilies.begin(), gLoadedFamilies.end(), family) != gLoadedFamilies.end())
            return;
        gLoadedFamilies.push_back(family);
        loader = gLoader;
    }
    // NOTE: called outside the lock: the loader may wait for the main thread, which may be making
    // a node itself.
    loader(family, variants);
}
