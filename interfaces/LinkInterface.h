// interfaces/LinkInterface.h - the interface a link's plug-in object offers to the host.
//
// Header-only, for extension modules too. A link constrains how its node moves relative to the
// node's parent: it has a number of degrees of freedom (numbered from 1), each of which may still
// move a bounded amount down and up, and it gives the node's local rotation and offset and their
// derivatives with respect to each freedom.
#pragma once

#include "foundation/Matrix.h"
#include "foundation/Vector.h"
#include "interfaces/ComponentInterfaces.h"

#include <cstdint>

/// The main interface of a link's plug-in object: the component main interface (operations 1 to
/// 10), then these, from operation 11 on.
class ILinkMain : public IComponentMain {
public:
    /// 11: the number of degrees of freedom.
    virtual int16_t GetNbrFreedom() = 0;
    /// 12: moves freedom `index` (1-based) by `*increment`. An increment of 0 right after a
    /// rejected increment must bring the freedom back to its value from before that increment.
    virtual HRESULT IncrementFreedomValue(int16_t index, float* increment) = 0;
    /// 13: how far freedom `index` may still move down (`*minimum`, at most 0) and up
    /// (`*maximum`, at least 0).
    virtual HRESULT GetFreedomRange(int16_t index, float* minimum, float* maximum) = 0;
    /// 14: the link's current rotation (applied before the node's own matrix) and offset (along
    /// the node's local axes).
    virtual HRESULT GetTransform(Matrix3* rotation, Vector3* offset) = 0;
    /// 15: the derivatives of that rotation and offset with respect to freedom `index`.
    virtual HRESULT GetDerivative(int16_t index, Matrix3* rotation, Vector3* offset) = 0;

protected:
    ~ILinkMain() = default;
};
