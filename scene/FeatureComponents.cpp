// scene/FeatureComponents.cpp
#include "scene/FeatureComponents.h"

namespace {

FeatureComponentSource gSource = nullptr;

} // namespace

FeatureComponentSource SetFeatureComponentSource(FeatureComponentSource source) noexcept {
    // Read before the overwrite, so a caller can pass the answer back later to restore the earlier
    // source, null included.
    FeatureComponentSource previous = gSource;
    gSource = source;
    return previous;
}

TPluginDataComponent* NewPreferredFeature(OSType family) {
    return gSource ? gSource(family) : nullptr;
}
