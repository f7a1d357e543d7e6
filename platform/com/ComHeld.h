// platform/com/ComHeld.h - holding one reference on a COM interface for a scope, and asking an
// object for an interface. Header-only.
#pragma once

#include "platform/com/ComTypes.h"

/// Interface `iid` of `object` with one reference for the caller, or null (also for a null
/// object).
template <class Interface>
Interface* QueryComInterface(IUnknown* object, const IID& iid) {
    void* answer = nullptr;
    if (!object || FAILED(object->QueryInterface(iid, &answer))) return nullptr;
    return static_cast<Interface*>(answer);
}

/// Owns one reference on an interface (or none) and releases it on every exit path.
template <class Interface>
class TComHeld {
public:
    TComHeld() = default;
    /// Takes over the caller's reference on `object` (null: holds none).
    explicit TComHeld(Interface* object) : fObject(object) {}
    ~TComHeld() { Reset(); }
    TComHeld(const TComHeld&) = delete;
    TComHeld& operator=(const TComHeld&) = delete;

    /// Takes over `object`'s reference, then releases the one held before.
    void Reset(Interface* object = nullptr) {
        Interface* old = fObject;
        fObject = object;
        if (old) old->Release();
    }
    Interface* Get() const { return fObject; }
    Interface* operator->() const { return fObject; }
    explicit operator bool() const { return fObject != nullptr; }

private:
    Interface* fObject = nullptr;
};
