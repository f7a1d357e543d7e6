// interfaces/IShadingServices.h: the shading service, through which an extension renderer has
// the host shade a point it hit on an object node.
//
// This interface is the program's own addition to the host interfaces (no other host offers it).
// Header-only, so that extension modules include it without linking the program; the records are
// those of interfaces/ShadingRecord.h (also header-only).
//
// Like the service objects, it is only its table: its QueryInterface, AddRef and Release are those
// of `IHostServices`, which answers its identity, so every service object does too and they share
// one plain count. Query it once on the main thread and keep it: `ShadeSurfacePoint` itself may be
// called from any number of render threads at once, for one node at a time per call.
#pragma once

#include "interfaces/InterfaceIds.h"
#include "platform/com/ComTypes.h"

struct ShadeRequest;

/// {FCBEE3D5-5F83-498E-BCD0-948F96392485}
constexpr IID IID_IShadingServices = {
    0xFCBEE3D5, 0x5F83, 0x498E, {0xBC, 0xD0, 0x94, 0x8F, 0x96, 0x39, 0x24, 0x85}};

class IShadingServices : public IUnknown {
public:
    /// 3: shades `request` on the object node `node` (any interface of the node that answers
    /// `IObjectNode`): the node's shading fills `request->record` for the channels of
    /// `request->channels` (255 = all) at `request->point`, whose P, N, dP/du, dP/dv, u and v are in
    /// the object's own frame and whose bytes 76-79 (`callerWord`) hold the number of the UV space;
    /// `request->uvSpace` may be null for the master's UV space of that number. E_INVALIDARG, and
    /// nothing done, when the request, its point or its record is null or the node does not answer
    /// `IObjectNode`; otherwise S_OK. A failure raised while shading unwinds to the caller's
    /// failure frame.
    virtual HRESULT ShadeSurfacePoint(IUnknown* node, ShadeRequest* request) = 0;

protected:
    ~IShadingServices() = default;
};
