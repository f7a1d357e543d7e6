// scene/tests/LinkTestSupport.h - an in-process link plug-in for tests: freedoms that slide along
// or turn about an axis, each within its limits, counting the calls the host makes.
#pragma once

#include "components/tests/TestPlugInObject.h"
#include "interfaces/ComponentInterfaces.h"
#include "interfaces/LinkInterface.h"
#include "scene/TLinkComponent.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace link_test {

/// One freedom of the test link: a slide along `axis` (offset = value . axis) or a turn about
/// the unit `axis` through the origin by `value` radians, kept within `low`..`high`.
struct Freedom {
    enum class Kind { Slide, Turn };
    Kind kind = Kind::Slide;
    Vector3 axis = {1, 0, 0};
    float value = 0;
    float low = -1e6f;
    float high = 1e6f;
    /// The freedom reports its rate with the wrong sign (a faulty plug-in).
    bool reversedRate = false;
};

/// How often the host called each operation.
struct Calls {
    int count = 0, increments = 0, ranges = 0, transforms = 0, derivatives = 0;
};

/// Rotation by `angle` about the unit `axis` (Rodrigues), or its derivative by the angle.
inline Matrix3 TurnMatrix(Vector3 axis, float angle, bool derivative) {
    const float k[9] = {0, -axis.z, axis.y, axis.z, 0, -axis.x, -axis.y, axis.x, 0};
    float k2[9] = {};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 3; ++i) k2[3 * r + c] += k[3 * r + i] * k[3 * i + c];
    const float s = std::sin(angle), co = std::cos(angle);
    Matrix3 m;
    for (int i = 0; i < 9; ++i)
        m.m[i] =
            derivative ? co * k[i] + s * k2[i] : (i % 4 == 0 ? 1.0f : 0.0f) + s * k[i] + (1 - co) * k2[i];
    return m;
}

class TTestLinkPlugIn final : public component_test::TTestPlugInObject<TTestLinkPlugIn, ILinkMain, 512> {
public:
    explicit TTestLinkPlugIn(std::vector<Freedom> freedoms) : freedoms(std::move(freedoms)) {
        before.resize(this->freedoms.size());
    }
    /// A copy has the freedoms and the buffer, and no calls counted.
    TTestLinkPlugIn(const TTestLinkPlugIn& other)
        : TTestPlugInObject(other), freedoms(other.freedoms), before(freedoms.size()) {}

    int16_t GetNbrFreedom() override {
        ++calls.count;
        return static_cast<int16_t>(freedoms.size());
    }
    HRESULT IncrementFreedomValue(int16_t index, float* increment) override {
        ++calls.increments;
        if (!Valid(index)) return E_INVALIDARG;
        Freedom& f = freedoms[index - 1];
        if (*increment == 0) {
            f.value = before[index - 1]; // takes the last increment back
        } else {
            before[index - 1] = f.value;
            f.value += *increment;
        }
        return S_OK;
    }
    HRESULT GetFreedomRange(int16_t index, float* minimum, float* maximum) override {
        ++calls.ranges;
        if (!Valid(index)) return E_INVALIDARG;
        const Freedom& f = freedoms[index - 1];
        *minimum = f.low - f.value;
        *maximum = f.high - f.value;
        return S_OK;
    }
    HRESULT GetTransform(Matrix3* rotation, Vector3* offset) override {
        ++calls.transforms;
        Compose(0, *rotation, *offset);
        return S_OK;
    }
    HRESULT GetDerivative(int16_t index, Matrix3* rotation, Vector3* offset) override {
        ++calls.derivatives;
        if (!Valid(index)) return E_INVALIDARG;
        Compose(index, *rotation, *offset);
        return S_OK;
    }

    std::vector<Freedom> freedoms;
    std::vector<float> before;
    Calls calls;

private:
    ~TTestLinkPlugIn() = default;
    bool Valid(int16_t index) const { return index >= 1 && index <= static_cast<int>(freedoms.size()); }

    /// The turns multiplied in order and the slides added; with `which` (1-based) the derivative
    /// by that freedom instead (its factor differentiated, the other slides dropped).
    void Compose(int which, Matrix3& rotation, Vector3& offset) const {
        rotation = Matrix3{};
        offset = {0, 0, 0};
        bool turnedHere = false;
        for (int i = 1; i <= static_cast<int>(freedoms.size()); ++i) {
            const Freedom& f = freedoms[i - 1];
            if (f.kind == Freedom::Kind::Turn) {
                const bool here = i == which;
                turnedHere |= here;
                rotation = MultiplyMatrix3(rotation, TurnMatrix(f.axis, f.value, here));
            } else if (which == 0) {
                offset = AddVector3(offset, f.axis.Scaled(f.value));
            } else if (i == which) {
                offset = f.axis;
            }
        }
        if (which != 0 && !turnedHere) std::memset(rotation.m, 0, sizeof rotation.m);
        if (which != 0 && freedoms[which - 1].reversedRate) {
            for (float& element : rotation.m) element = -element;
            offset = offset.Scaled(-1);
        }
    }
};

/// A link whose plug-in object is a test link with these freedoms (the caller's reference).
inline TLinkComponent* NewTestLink(std::vector<Freedom> freedoms) {
    auto* link = new TLinkComponent;
    link->SetPlugInObject(static_cast<ILinkMain*>(new TTestLinkPlugIn(std::move(freedoms))));
    return link;
}

/// The test plug-in behind `link`.
inline TTestLinkPlugIn* TestPlugInOf(TLinkComponent& link) {
    IUnknown* object = link.TExternalObject::GetPlugInObject();
    return object ? static_cast<TTestLinkPlugIn*>(static_cast<ILinkMain*>(object)) : nullptr;
}

/// A built-in component creator: a test link without freedoms.
inline TExternalComponent* CreateTestLink(TComponentInfo*) {
    return NewTestLink({});
}

} // namespace link_test
