// scene/ObjectCatalog.cpp
#include "scene/ObjectCatalog.h"

namespace {

ObjectCatalog* gObjectCatalog = nullptr;

} // namespace

ObjectCatalog* GetObjectCatalog() {
    return gObjectCatalog;
}

ObjectCatalog* SetObjectCatalog(ObjectCatalog* catalog) {
    ObjectCatalog* previous = gObjectCatalog;
    gObjectCatalog = catalog;
    return previous;
}

// FIXME: the tweener chooser views register their classes here.
void RegisterTweenerViews() {}
