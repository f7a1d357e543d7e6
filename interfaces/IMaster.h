// interfaces/IMaster.h: the interface of a master (the shared geometry or scene that object
// nodes place), offered to extension components.
//
// Header-only, so that extension modules include it without linking the program.
#pragma once

#include "interfaces/InterfaceIds.h"
#include "platform/com/ComTypes.h"

#include <cstdint>

class IScene;
struct UVSpaceRecord;

/// A master. QueryInterface answers the master's more specific interfaces through its outer
/// interface, its component information and its animatable face; a plug-in primitive's master
/// passes identities it does not know to the plug-in's object (the collision test asks it for the
/// plug-in's hit interface this way). AddRef and Release count on the master.
class IMaster : public IUnknown {
public:
    /// 3: the master's name from `name` (up to 31 characters).
    virtual HRESULT SetName(const char* name) = 0;
    /// 4: the master's name into `name` (32 bytes).
    virtual HRESULT GetName(char* name) = 0;
    /// 5: a default shading with a simple shader set from the five values.
    virtual HRESULT SetSimpleShading(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) = 0;
    /// 6: does nothing.
    virtual HRESULT Reserved6(int32_t value) = 0;
    /// 7: the number of UV spaces (0 for masters that are not primitives).
    virtual int16_t GetUVSpaceCount() = 0;
    /// 8: UV space `index` into `space`.
    virtual HRESULT GetUVSpace(int32_t index, UVSpaceRecord* space) = 0;
    /// 9: adds a paint shape (given `value`) to the master's shading.
    virtual HRESULT AddPaintShape(void* shape, int32_t value) = 0;
    /// 10: the master's scene interface with a reference, or null.
    virtual IScene* GetScene() = 0;
    /// 11: whether the master can be edited.
    virtual uint8_t IsEditable() = 0;

protected:
    ~IMaster() = default;
};
