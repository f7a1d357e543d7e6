// scene/ObjectCatalog.h - the catalogue of the kinds of objects the user can create, made once at
// start-up and kept in its global; and the tweener chooser views registered with it.
//
// FIXME: least forms until the object catalogue is built: it lists nothing.
#pragma once

/// The catalogue of creatable objects.
/// FIXME: the object catalogue lists the creatable kinds and fills the Insert menu.
class ObjectCatalog {
public:
    ObjectCatalog() = default;
    ObjectCatalog(const ObjectCatalog&) = delete;
    ObjectCatalog& operator=(const ObjectCatalog&) = delete;
};

/// The program's catalogue (owned by the caller that set it); null while none is set.
ObjectCatalog* GetObjectCatalog();
/// Answers the previous one.
ObjectCatalog* SetObjectCatalog(ObjectCatalog* catalog);

/// The tweener chooser views, when the key-frame engine ('anim' 'ver1') can be made.
/// FIXME: does nothing until the tweener chooser views are built.
void RegisterTweenerViews();
