// interfaces/IBehavior.h: the interfaces of behaviour and deformer components.
//
// Header-only, so that extension modules include it without linking the program. QueryInterface
// answers the interface itself and `IID_AnimatableComponent`, and passes any other identity to
// the component's plug-in object; AddRef and Release count on the component.
#pragma once

#include "interfaces/InterfaceIds.h"
#include "platform/com/ComTypes.h"

#include <cstdint>

class ISceneNode;
struct MeshRecord;
struct Vector3;

/// A behaviour (family "treb").
class IBehavior : public IUnknown {
public:
    /// 3: applies the behaviour to `node` (any interface answering the node's native); null, or
    /// a behaviour or node that cannot be reached: E_INVALIDARG.
    virtual HRESULT Apply(ISceneNode* node) = 0;
    /// 4: the behaviour's flags (2: it drives the node's transform).
    virtual int32_t GetFlags() = 0;

protected:
    ~IBehavior() = default;
};

/// A deformer (family "defo").
class IDeformer : public IUnknown {
public:
    /// 3: the box the deformer works in.
    virtual HRESULT SetBox(float minimumX, float minimumY, float minimumZ, float maximumX, float maximumY,
                           float maximumZ) = 0;
    /// 4: the deformed image of `point`.
    virtual HRESULT DeformPoint(const Vector3* point, Vector3* deformed) = 0;
    /// 5: the facets of `source` deformed at `tolerance` into `mesh` (an empty record; its blocks
    /// are the caller's).
    virtual HRESULT DeformFacets(float tolerance, const MeshRecord* source, MeshRecord* mesh) = 0;

protected:
    ~IDeformer() = default;
};
