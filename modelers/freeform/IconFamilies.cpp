// modelers/freeform/IconFamilies.cpp - the lent loading of the objects' icon families.
#include "modelers/freeform/IconFamilies.h"

#include <atomic>

namespace {

std::atomic<TIconFamilyLoader> gLoader{nullptr};

} // namespace

TIconFamilyLoader SetIconFamilyLoader(TIconFamilyLoader loader) noexcept {
    return gLoader.exchange(loader);
}

void LoadIconFamily(int16_t family, int16_t variants) {
    if (TIconFamilyLoader loader = gLoader.load()) loader(family, variants);
}
