// extension_api/NodeClassFactory.h - the node classes extensions create through the host
// services' CreateInstance: groups, primitive instances, cameras and lights.
#pragma once

#include "platform/com/ComTypes.h"

#include <cstdint>

/// {EBE99DC0-3A02-101C-885F-04021C007002}: an empty group.
constexpr CLSID CLSID_GroupNode = {
    0xEBE99DC0, 0x3A02, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {2C00DD40-3A05-101C-885F-04021C007002}: an empty primitive instance.
constexpr CLSID CLSID_PrimitiveInstance = {
    0x2C00DD40, 0x3A05, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {2E971880-3A05-101C-885F-04021C007002}: a camera of type "coni".
constexpr CLSID CLSID_ConicCamera = {
    0x2E971880, 0x3A05, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {3063E940-3A05-101C-885F-04021C007002}: a camera of type "iso ".
constexpr CLSID CLSID_IsometricCamera = {
    0x3063E940, 0x3A05, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {31F6BE40-3A05-101C-885F-04021C007002}: a light of type "spot".
constexpr CLSID CLSID_SpotLight = {
    0x31F6BE40, 0x3A05, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {33806B80-3A05-101C-885F-04021C007002}: a light of type "bulb".
constexpr CLSID CLSID_BulbLight = {
    0x33806B80, 0x3A05, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {353C7360-3A05-101C-885F-04021C007002}: a light of type "dist".
constexpr CLSID CLSID_DistantLight = {
    0x353C7360, 0x3A05, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};

/// Whether `classId` is one of the seven node classes.
bool IsHostNodeClass(const CLSID& classId);

/// Makes a node of class `classId` and answers its interface `iid` in `object` (null first). With
/// an `outer` and an `iid` other than `IUnknown`, or a `context` without bit 0 (in-process), and
/// for a class that is not a node class: E_NOINTERFACE. A node whose interface does not answer
/// `iid` is released (and so destroyed) and the query's answer returned.
HRESULT NewHostNodeByClassId(const CLSID& classId, IUnknown* outer, uint32_t context, const IID& iid,
                             void** object);
