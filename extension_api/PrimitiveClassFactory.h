// extension_api/PrimitiveClassFactory.h - the primitive classes extensions create through the
// host services' CreateInstance: meshes, poly, pab and patch surfaces, outlines and two plug-in
// primitives.
#pragma once

#include "platform/com/ComTypes.h"

#include <cstdint>

/// {C756D2C0-3A02-101C-885F-04021C007002}: a mesh (`IMeshPrimitive`).
constexpr CLSID CLSID_MeshPrimitive = {
    0xC756D2C0, 0x3A02, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {CA395940-3A02-101C-885F-04021C007002}: a poly surface (`IPolySurface`).
constexpr CLSID CLSID_PolySurface = {
    0xCA395940, 0x3A02, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {45271A20-BA0F-11CF-9909-00400522BFCC}: a pab surface (`IPabSurface`).
constexpr CLSID CLSID_PabSurface = {
    0x45271A20, 0xBA0F, 0x11CF, {0x99, 0x09, 0x00, 0x40, 0x05, 0x22, 0xBF, 0xCC}};
/// {CBF56120-3A02-101C-885F-04021C007002}: a patch surface (`IPatchSurface`).
constexpr CLSID CLSID_PatchSurface = {
    0xCBF56120, 0x3A02, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {CDC9D300-3A02-101C-885F-04021C007002}: a flat outline primitive (`IOutline`).
constexpr CLSID CLSID_OutlinePrimitive = {
    0xCDC9D300, 0x3A02, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {9604BF60-D86B-11D0-855A-00A0C90C1BF1}: the plug-in primitive of component "fmes" (family
/// "prim").
constexpr CLSID CLSID_FmesPrimitive = {
    0x9604BF60, 0xD86B, 0x11D0, {0x85, 0x5A, 0x00, 0xA0, 0xC9, 0x0C, 0x1B, 0xF1}};
/// {8108EB83-40C3-11D1-A0A0-00AA00D307EB}: the plug-in primitive of component "sp  ".
constexpr CLSID CLSID_SpPrimitive = {
    0x8108EB83, 0x40C3, 0x11D1, {0xA0, 0xA0, 0x00, 0xAA, 0x00, 0xD3, 0x07, 0xEB}};

/// Makes a primitive of class `classId` and answers its interface `iid` in `object` (null first):
/// the primitive's most specific interface is asked for `iid`, then the primitive's creation
/// reference is released, so that an answer leaves the caller the only reference and a refusal
/// destroys the primitive. With an `outer` and an `iid` other than `IUnknown`, a `context`
/// without bit 0 (in-process), and for a class that is not a primitive class: E_NOINTERFACE.
/// The primitive class factory of the host services' CreateInstance.
HRESULT NewHostObjectByClassId(const CLSID& classId, IUnknown* outer, uint32_t context, const IID& iid,
                               void** object);
