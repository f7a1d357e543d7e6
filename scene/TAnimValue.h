// scene/TAnimValue.h - the value objects in which the key-frame engine keeps the keys of a
// declared parameter, one class per parameter type, and the blends between two of them.
//
// A value object is a small COM-style object (interface table, then a plain reference count,
// then the kept value): the engine copies a parameter in (`SetValue`), back out (`GetValue`),
// blends two keys into a third (`Interpolate`) and stores keys in their text form. Value objects
// are used under the lock of the component they belong to, so counts are not interlocked.
#pragma once

#include "foundation/TokenText.h"
#include "foundation/Vector.h"
#include "platform/com/ComTypes.h"

#include <cstdint>

class TStream;

/// A value object. Operations in slot order (numbered from 1, the three of IUnknown first).
/// Every operation from `GetValue` on answers 0, apart from `GetType` and `Clone`; one whose
/// other value object is of another type answers E_INVALIDARG and changes nothing.
class TAnimValue : public IUnknown {
public:
    /// 1: itself, with a reference added, for IID_IUnknown; E_NOINTERFACE otherwise.
    HRESULT QueryInterface(const IID& iid, void** object) override;
    /// 2: count + 1.
    ULONG AddRef() override;
    /// 3: count - 1; at 0 the object and what it owns are freed; below 0 raises -2.
    ULONG Release() override = 0;
    /// 4: copies the kept value into the parameter at `address` when the two differ; `changed`
    /// (may be null) tells whether it did.
    virtual HRESULT GetValue(void* address, int32_t reserved, uint8_t* changed) = 0;
    /// 5: copies the parameter at `address` into the kept value.
    virtual HRESULT SetValue(const void* address, int32_t reserved) = 0;
    /// 6: the type code.
    virtual OSType GetType() = 0;
    /// 7: a new value object of the same type holding the same value (one reference).
    virtual TAnimValue* Clone() = 0;
    /// 8: reads the kept value in its text form.
    virtual HRESULT ReadFrom(TStream* stream) = 0;
    /// 9: writes the kept value in its text form.
    virtual HRESULT WriteTo(TStream* stream) = 0;
    /// 10: takes the other object's kept value.
    virtual HRESULT CopyFrom(TAnimValue* other) = 0;
    /// 11: the kept value becomes the blend of `a` and `b` at `*factor` (0 gives a, 1 gives b).
    /// Either may be this object.
    virtual HRESULT Interpolate(const float* factor, TAnimValue* a, TAnimValue* b) = 0;

    int32_t GetRefCount() const { return fRefCount; }

protected:
    TAnimValue() = default;
    ~TAnimValue() = default;
    TAnimValue(const TAnimValue&) = delete;
    TAnimValue& operator=(const TAnimValue&) = delete;

    /// The count after a release; raises -2 below 0.
    int32_t DropReference();

private:
    int32_t fRefCount = 1;
};

/// A new value object of `type` with a zero value (the identity orientation for 'ROTA'),
/// one reference. 'qf16' gives the 'qfix' class. Any other type raises -1.
TAnimValue* NewAnimValue(OSType type);

/// What the key-frame engine hands to a tweener for one key: its value object, the neighbouring
/// keys in time order (null at the ends), its time (16.16 fixed) and a reserved word (0).
struct TAnimKeyRecord {
    TAnimValue* value = nullptr;
    TAnimKeyRecord* previous = nullptr;
    TAnimKeyRecord* next = nullptr;
    int32_t time = 0;
    int32_t reserved = 0;
};

// Text forms of the extrusion path's values ('QVER', 'QENV') -----------------------------------
//
// Each vector is written as its components through the stream's number writer, separated by
// commas, and followed by one blank; the envelope form adds one more blank after each group of
// three. The readers take the components with the stream's number reader and pass over any one
// character between two components.

/// In-handle, position and out-handle of a path vertex.
void WriteVertexValueText(TStream& stream, const Vector3 values[3]);
void ReadVertexValueText(TStream& stream, Vector3 values[3]);
/// Three 2D vectors (the in-handle, centre and out-handle values of one envelope side).
void WriteVector2TripleText(TStream& stream, const Vector2 values[3]);
void ReadVector2TripleText(TStream& stream, Vector2 values[3]);
/// The twelve envelope values of a vertex: per side (top, bottom, right, left as stored) the
/// in-handle, centre and out-handle values.
void WriteEnvelopeValueText(TStream& stream, const Vector2 values[12]);
void ReadEnvelopeValueText(TStream& stream, Vector2 values[12]);

/// The blend of two floats the value types use: exactly `a` when `b` equals it, otherwise
/// b * f + a * (1 - f) computed in extended precision.
float BlendFloats(float factor, float a, float b);
