// scene/ObjectCatalog.cpp
#include "scene/ObjectCatalog.h"

// FIXME: the tweener chooser views register their classes here.
void RegisterTweenerViews() {}
