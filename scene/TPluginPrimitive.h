// scene/TPluginPrimitive.h - a primitive master whose geometry comes from a component of family
// 'prim'; its type code is the component's id.
// FIXME: least form until plug-in primitives are built: the type, and no component.
#pragma once

#include "scene/TPrimitive.h"

class TPluginPrimitive : public TPrimitive {
public:
    explicit TPluginPrimitive(OSType type) : fType(type) {}

    OSType GetTokenKey() override { return fType; }
    /// The component id of family 'prim' that makes the geometry.
    OSType GetType() const { return fType; }

private:
    OSType fType;
};
