// framework/KSystemClipboard.h - the system clipboard as the framework sees it: typed data keyed
// by four-character codes. The platform implements it (`KPlatform::NewClipboard`); the program's
// own clipboard (in the controls) announces its contents to it, renders them into it and imports
// from it. Main thread only.
#pragma once

#include <cstdint>

/// The abstract system clipboard. Operations in slot order.
class KSystemClipboard {
public:
    KSystemClipboard() = default;
    virtual ~KSystemClipboard() = default;
    KSystemClipboard(const KSystemClipboard&) = delete;
    KSystemClipboard& operator=(const KSystemClipboard&) = delete;

    /// Empties the system clipboard.
    virtual void Clear() = 0;
    /// Whether the program's contents can go to the system clipboard.
    virtual bool CanExport() = 0;
    /// Whether data of the type is on the system clipboard.
    virtual bool HasType(uint32_t type) = 0;
    /// The type of the platform's own picture format.
    virtual void GetNativeType(uint32_t& type) = 0;
    /// Stores `byteCount` bytes under the type; null data announces the type for rendering later.
    virtual void PutData(uint32_t type, const void* data, int32_t byteCount) = 0;
    /// The type's data and its size (null and 0 when there is none), held until `ReleaseData`.
    virtual void GetData(uint32_t type, void*& data, int32_t& size) = 0;
    virtual void ReleaseData() = 0;
    /// Registers a platform format named `name` for the type.
    virtual void RegisterType(uint32_t type, const char* name) = 0;
};
