// scene/UniqueIds.cpp - the shared id counter of nodes and masters.
#include "scene/UniqueIds.h"

#include <atomic>

namespace {
std::atomic<uint32_t> gNextUniqueId{0};
}

uint32_t TakeNextUniqueId() {
    return gNextUniqueId.fetch_add(1, std::memory_order_relaxed);
}
