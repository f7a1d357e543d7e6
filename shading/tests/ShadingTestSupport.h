// Test support for the shading nodes: a registry with the shader family and the names it reads,
// a shading call's records (point, record, UV space, element), nodes held for a scope, and small
// nodes whose results the tests choose.
#pragma once

#include "foundation/tests/support/TokenStreams.h"
#include "scene/SceneFileVersion.h"
#include "scene/tests/AnimationTestSupport.h"
#include "shading/ShaderComponents.h"
#include "shading/TCompositeShaderNode.h"
#include "shading/TShaderNode.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>

namespace shading_test {

using anim_test::AnimationEnvironment;

/// The names the family reads: family names (5110), categories (9919), node names (9920) and
/// whole-shader names (9923).
inline std::vector<resource_test::Resource> ShaderNameResources() {
    using resource_test::StringList;
    return {{'STR#', 5110, StringList({"R", "A", "B", "P", "L", "G", "C", "Shaders"})},
            {'STR#', 9919, StringList({"Leaves", "Operators", "Unused", "Shaders"})},
            {'STR#', 9920, StringList({"Value", "Colour", "Image map", "Mixer", "Add", "Multiply", "Subtract",
                                       "Movie map"})},
            {'STR#', 9923, StringList({"Complex", "Global mixer"})}};
}

/// A registry with the shader family registered as at start-up. One per test.
class ShadingEnvironment {
public:
    explicit ShadingEnvironment(AnimationEnvironment::Engine engine = AnimationEnvironment::Engine::None,
                                std::vector<resource_test::Resource> more = {})
        : fAnimation(engine, Join(ShaderNameResources(), std::move(more))) {
        RegisterShaderComponents(fAnimation.Registry());
    }
    TComponentRegistry& Registry() { return fAnimation.Registry(); }

private:
    static std::vector<resource_test::Resource> Join(std::vector<resource_test::Resource> a,
                                                     std::vector<resource_test::Resource> b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    AnimationEnvironment fAnimation;
};

/// Holds one reference to a node for a scope.
template <class Node = TShaderNode>
class Held {
public:
    explicit Held(Node* node = nullptr) : fNode(node) {}
    ~Held() { Reset(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    Node* operator->() const { return fNode; }
    Node& operator*() const { return *fNode; }
    Node* get() const { return fNode; }
    /// Hands the reference to the caller.
    Node* release() {
        Node* node = fNode;
        fNode = nullptr;
        return node;
    }
    void Reset(Node* node = nullptr) {
        if (fNode) fNode->Release();
        fNode = node;
    }

private:
    Node* fNode;
};

/// A new node of the family (the registry's instance).
template <class Node = TShaderNode>
Node* NewNode(OSType id) {
    return static_cast<Node*>(NewShaderNode(id));
}

/// The records of one shading call: a point at (u, v) = (0.25, 0.5) on a unit UV square with
/// N = (0, 0, 1), dP/du = (1, 0, 0), dP/dv = (0, 1, 0), P = (0.25, 0.5, 0); a record; an element
/// with f = 1 whose map box is the UV square.
struct Call {
    Call() {
        point.normal = {0, 0, 1};
        point.dPdu = {1, 0, 0};
        point.dPdv = {0, 1, 0};
        point.u = 0.25f;
        point.v = 0.5f;
        point.position = {0.25f, 0.5f, 0};
        space.minimum = {0, 0};
        space.maximum = {1, 1};
        element.bounds = {0, 0, 1, 1};
        element.mapBox = {0, 0, 1, 1};
        element.coverage = 1;
        request.point = &point;
        request.record = &record;
        request.uvSpace = &space;
    }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

    /// Every byte of the record set to `byte`.
    void FillRecord(uint8_t byte) { std::memset(static_cast<void*>(&record), byte, sizeof record); }
    /// The record's bytes.
    std::string Bytes() const { return std::string(reinterpret_cast<const char*>(&record), sizeof record); }

    SurfacePoint point;
    ShadingRecord record;
    UVSpaceRecord space;
    PaintShapeBounds element;
    ShadeRequest request;
};

/// The offsets at which two records differ.
inline std::vector<size_t> ChangedBytes(const std::string& before, const std::string& after) {
    std::vector<size_t> changed;
    for (size_t i = 0; i < before.size() && i < after.size(); ++i)
        if (before[i] != after[i]) changed.push_back(i);
    return changed;
}

/// The float at byte `offset` of a record.
inline float FloatAt(const ShadingRecord& record, size_t offset) {
    float value;
    std::memcpy(&value, reinterpret_cast<const char*>(&record) + offset, sizeof value);
    return value;
}

/// A node whose value is a function of the point (and which counts its evaluations); its colour
/// is the base conversion. Varies over the surface unless `constant` is set.
class TFunctionNode final : public TShaderNode {
public:
    using Function = std::function<float(const SurfacePoint&)>;
    explicit TFunctionNode(Function function = {}, bool constant = false)
        : TShaderNode('tfun', 1, kScalarKind), fFunction(std::move(function)), fConstant(constant) {}

    bool GetValue(float& value, const ShadeRequest& request, PaintShapeBounds*) override {
        ++fCalls;
        if (!fFunction || (fAnswerLimit >= 0 && fCalls > fAnswerLimit)) return false;
        value = fFunction(*request.point);
        return true;
    }
    void DependsOnShElem(ShElemDependencies& dependencies) override {
        TShaderNode::DependsOnShElem(dependencies);
        if (!fConstant) dependencies.constant = 0;
    }

    Function fFunction;
    bool fConstant;
    std::atomic<int> fCalls{0};
    int fAnswerLimit = -1; ///< no value after this many calls (below 0: always a value)

protected:
    TShaderNode* NewSameKind() override { return new TFunctionNode(fFunction, fConstant); }
};

/// A node with a fixed colour (none when `produces` is false), which may set f while it shades.
class TColorNode final : public TShaderNode {
public:
    explicit TColorNode(TColor color = TColor(1), bool produces = true)
        : TShaderNode('tcol', 1, kColorKind), fColor(color), fProduces(produces) {}

    bool GetColor(TColor& color, const ShadeRequest&, PaintShapeBounds* element) override {
        if (fSetCoverage >= 0) element->coverage = fSetCoverage;
        if (!fProduces) return false;
        color = fColor;
        return true;
    }

    TColor fColor;
    bool fProduces;
    float fSetCoverage = -1; ///< below 0: f is left alone

protected:
    TShaderNode* NewSameKind() override {
        auto* node = new TColorNode(fColor, fProduces);
        node->fSetCoverage = fSetCoverage;
        return node;
    }
};

/// The token text of a component as it is stored alone.
inline std::string StoredText(TExternalComponent* component) {
    return Written([&](TStream& stream) { WriteComponentRef(stream, component); });
}

/// Reads a component stored alone.
inline TShaderNode* ReadStored(const std::string& text) {
    Reader reader(text);
    return AsShaderNode(ReadComponentRef(*reader));
}

/// Sets the scene file version being written for a scope.
class FileVersionScope {
public:
    explicit FileVersionScope(int16_t version) : fSaved(GetSceneFileVersion()) { SetSceneFileVersion(version); }
    ~FileVersionScope() { SetSceneFileVersion(fSaved); }
    FileVersionScope(const FileVersionScope&) = delete;
    FileVersionScope& operator=(const FileVersionScope&) = delete;

private:
    int16_t fSaved;
};

} // namespace shading_test
