// scene/ObjectCatalog.h - the tweener chooser views registered beside the object catalogue at
// start-up. The catalogue itself belongs to the modelers (modelers/ObjectCatalog.h).
#pragma once

/// The tweener chooser views, when the key-frame engine ('anim' 'ver1') can be made.
/// FIXME: does nothing until the tweener chooser views are built.
void RegisterTweenerViews();
