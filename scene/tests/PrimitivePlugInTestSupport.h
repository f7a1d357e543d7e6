// A test plug-in of family 'prim': it offers the primitive, box and hit interfaces by choice,
// answers each operation with a chosen result and hands the geometry the test gives it.
#pragma once

#include "components/TComponentRegistry.h"
#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "interfaces/ComponentInterfaces.h"
#include "interfaces/RayHit.h"
#include "scene/TPluginPrimitive.h"
#include "scene/tests/AnimationTestSupport.h"

#include <cstring>
#include <vector>

namespace prim_test {

/// What the test plug-in offers and answers.
struct Options {
    // These three flags decide which interfaces QueryInterface hands out. A default Options offers
    // the primitive interface only, and a query for the box or hit interface then gets
    // E_NOINTERFACE.
    bool primitive = true;
    bool box = false;
    bool hit = false;
    /// The answer of every primitive-interface operation without its own below.
    HRESULT answer = S_OK;
    // This answer and the next stay at not-implemented even while `answer` is S_OK. A test has to
    // set them to S_OK itself before a mesh or segment values are handed over.
    HRESULT tessellateAnswer = kPrimitiveNotImplemented;
    HRESULT mapSegmentAnswer = kPrimitiveNotImplemented;
    BBox3 bounds{{-1, -2, -3}, {1, 2, 3}};
    std::vector<FacetRecord> facets;
    /// Patches handed by `ForEachPatch` (each a 4x4 net, range (0,1)x(0,1)).
    std::vector<std::vector<Vector3>> patches;
    int16_t levelCount = 1;
    // Entry 0 belongs to level 1. The size is not tied to `levelCount`, so a test that changes one
    // sets the other as well.
    std::vector<float> levelTolerances{1};
    /// The mesh handed by the tessellation operations (copied; the caller owns the copy).
    MeshRecord mesh;
    int32_t uvSpaces = 0;
    /// Hit answer: the distance the range narrows to.
    float hitDistance = 2;
    uint8_t ownShading = 0;
    Vector3 mapFactors{2, 2, 2};
    Vector3 mapOffsets{1, 1, 1};
};
// CreateTestPrimitive copies these options into each plug-in it makes, so a test must fill them in
// before it creates the component. Later changes do not reach existing objects.
inline Options gOptions;

/// What the plug-in was asked.
struct Record {
    std::vector<int32_t> tessellatedLevels;
    std::vector<Vector3> mappedPoints;
    BBox3 boxSet;
};
// One record is shared by all plug-in objects, clones included, so calls made through a clone show
// up here too.
inline Record gRecord;

class TTestPrimitivePlugIn final : public IPrimitiveInterface,
                                   public IPrimitiveBoxInterface,
                                   public IPrimitiveHitInterface,
                                   public IComponentClone {
public:
    explicit TTestPrimitivePlugIn(Options options) : fOptions(std::move(options)) {}

    // IUnknown and the clone interface are answered whatever the options say. With `primitive`
    // false, a query for IUnknown still succeeds while one for the primitive interface fails.
    HRESULT QueryInterface(const IID& iid, void** object) override {
        *object = nullptr;
        if (IsEqualGUID(iid, IID_IUnknown))
            *object = static_cast<IPrimitiveInterface*>(this);
        else if (IsEqualGUID(iid, IID_PrimitiveInterface) && fOptions.primitive)
            *object = static_cast<IPrimitiveInterface*>(this);
        else if (IsEqualGUID(iid, IID_PrimitiveBoxInterface) && fOptions.box)
            *object = static_cast<IPrimitiveBoxInterface*>(this);
        else if (IsEqualGUID(iid, IID_PrimitiveHitInterface) && fOptions.hit)
            *object = static_cast<IPrimitiveHitInterface*>(this);
        else if (IsEqualGUID(iid, IID_IComponentClone))
            *object = static_cast<IComponentClone*>(this);
        if (!*object) return E_NOINTERFACE;
        // The pointer handed out carries its own reference, which the caller has to release.
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++fCount; }
    ULONG Release() override {
        // The count starts at 1 for the creator and is a plain integer, so the object has to stay
        // on one thread.
        if (--fCount > 0) return fCount;
        delete this;
        return 0;
    }

    // Primitive interface
    HRESULT GetBoundingBox(BBox3* box) override {
        // The output is written only on S_OK. With another answer the caller's box keeps its old
        // contents, and the same holds for the level count and the UV space count.
        if (fOptions.answer == S_OK) *box = fOptions.bounds;
        return fOptions.answer;
    }
    HRESULT ForEachPatch(PrimitivePatchFunction function, void* data) override {
        if (fOptions.answer != S_OK) return fOptions.answer;
        // A null function is accepted: the call then only reports the answer and hands out no
        // patches.
        if (function)
            for (const auto& net : fOptions.patches) function(net.data(), PatchRange{0, 1, 0, 1}, data);
        return S_OK;
    }
    HRESULT ForEachRenderedFacet(FacetFunction function, void* data, float) override {
        if (fOptions.answer != S_OK) return fOptions.answer;
        for (const FacetRecord& facet : fOptions.facets) function(facet, data);
        return S_OK;
    }
    HRESULT GetLevelCount(int16_t* count) override {
        if (fOptions.answer == S_OK) *count = fOptions.levelCount;
        return fOptions.answer;
    }
    HRESULT GetLevelTolerance(int32_t level, float* tolerance) override {
        if (fOptions.answer != S_OK) return fOptions.answer;
        // Levels count from 1. With the default list {1}, level 1 reads index 0 and gives 1, while
        // level 2 is past the end and gives 0. Level 0 becomes -1, which wraps to a huge index and
        // gives 0 too.
        const auto index = static_cast<size_t>(level - 1);
        *tolerance = index < fOptions.levelTolerances.size() ? fOptions.levelTolerances[index] : 0;
        return S_OK;
    }
    HRESULT TessellateAtTolerance(float, MeshRecord* mesh) override {
        if (fOptions.tessellateAnswer == S_OK) CopyTestMesh(*mesh);
        return fOptions.tessellateAnswer;
    }
    HRESULT TessellateLevel(int32_t level, MeshRecord* mesh) override {
        // The level is noted before the answer is looked at, so refused requests are recorded as
        // well. TessellateAtTolerance leaves no record.
        gRecord.tessellatedLevels.push_back(level);
        if (fOptions.tessellateAnswer == S_OK) CopyTestMesh(*mesh);
        return fOptions.tessellateAnswer;
    }
    HRESULT GetNbrUVSpace(int32_t* count) override {
        if (fOptions.answer == S_OK) *count = fOptions.uvSpaces;
        return fOptions.answer;
    }
    HRESULT GetUVSpace(int32_t index, UVSpaceRecord* space) override {
        if (fOptions.answer != S_OK) return fOptions.answer;
        // The id echoes the index asked for, and the range from -1 to 2 differs from the unit
        // square, so a caller that assumes 0 to 1 is noticed.
        space->id = index;
        space->minimum = {-1, -1};
        space->maximum = {2, 2};
        return S_OK;
    }
    HRESULT UV2XYZ(Vector2 uv, int16_t, Vector3* position, uint8_t* found) override {
        // On S_OK the position repeats the coordinates with a fixed z: (0.25, 0.5) gives (0.25,
        // 0.5, 7).
        if (fOptions.answer != S_OK) return fOptions.answer;
        *position = {uv.x, uv.y, 7};
        *found = 1;
        return S_OK;
    }
    // Box interface
    HRESULT MapPoint(Vector3 point, Vector3* factors, Vector3* offsets) override {
        // MapPoint does not consult `answer`; it records the point and succeeds even when the
        // primitive operations are set to fail.
        gRecord.mappedPoints.push_back(point);
        *factors = fOptions.mapFactors;
        *offsets = fOptions.mapOffsets;
        return S_OK;
    }
    HRESULT MapSegment(Vector3, Vector3, Vector3* values) override {
        if (fOptions.mapSegmentAnswer == S_OK) *values = {-5, -5, -5};
        return fOptions.mapSegmentAnswer;
    }
    HRESULT SetBox(Vector3 minimum, Vector3 maximum) override {
        // The box goes into the record and not into `fOptions.bounds`, so GetBoundingBox still
        // returns the old bounds afterwards.
        gRecord.boxSet.Set(minimum, maximum);
        return S_OK;
    }
    // Hit interface
    HRESULT RayHit(uint8_t* hit, const RayQuery*, RayRange* range, RayHitRecord*) override {
        if (fOptions.answer != S_OK) return fOptions.answer;
        *hit = fOptions.hitDistance >= range->minimum && fOptions.hitDistance <= range->maximum;
        // Both ends of the range count as hits. With distance 2, a range of 0 to 10 narrows to 0
        // to 2, while a range of 3 to 10 is a miss and stays as it was.
        if (*hit) range->maximum = fOptions.hitDistance;
        return S_OK;
    }
    HRESULT Reserved1() override { return S_OK; }
    HRESULT Reserved2() override { return S_OK; }
    // Clone: a new object with the same options.
    IUnknown* Clone() override {
        // The clone copies this object's options, not the current `gOptions`, and its first
        // reference belongs to the caller.
        return static_cast<IPrimitiveInterface*>(new TTestPrimitivePlugIn(fOptions));
    }
    HRESULT HasOwnShading(uint8_t* own) override {
        *own = fOptions.ownShading;
        return S_OK;
    }

private:
    // Being private, the destructor can be reached only through Release, which rules out stack
    // objects and outside deletes.
    ~TTestPrimitivePlugIn() = default;
    void CopyTestMesh(MeshRecord& mesh) {
        // A copy in new blocks, counts as given (also when they are wrong).
        mesh = fOptions.mesh;
        // The assignment above copied the pointers of the test's own blocks. They are replaced
        // here, since the caller frees what it receives; a null pointer stays null.
        if (fOptions.mesh.stream) {
            mesh.stream = static_cast<uint8_t*>(AllocBlock(static_cast<size_t>(fOptions.mesh.streamSize)));
            std::memcpy(mesh.stream, fOptions.mesh.stream, static_cast<size_t>(fOptions.mesh.streamSize));
        }
        if (fOptions.mesh.vertices) {
            const auto bytes = sizeof(FacetVertex) * static_cast<size_t>(fOptions.mesh.vertexCount);
            mesh.vertices = static_cast<FacetVertex*>(AllocBlock(bytes));
            std::memcpy(mesh.vertices, fOptions.mesh.vertices, bytes);
        }
    }

    Options fOptions;
    ULONG fCount = 1;
};

inline TExternalComponent* CreateTestPrimitive(TComponentInfo*) {
    auto* component = new TPrimitiveComponent;
    TFailureFrame frame;
    try {
        component->SetPlugInObject(static_cast<IPrimitiveInterface*>(new TTestPrimitivePlugIn(gOptions)));
        frame.Remove();
    } catch (const TFailure& failure) {
        // The unfinished component is released first, then the same number and message are raised
        // again so that the caller sees the original failure.
        component->Release();
        Failure(failure.Number(), failure.Message());
    }
    return component;
}

/// The test component id of family 'prim'.
constexpr OSType kTestPrimitive = 'tstP';

/// The registry with the primitive families and the test component.
class PrimitiveEnvironment {
public:
    PrimitiveEnvironment() : fAnimation(anim_test::AnimationEnvironment::Engine::None) {
        // The record is cleared at the start and not at the end, so it can still be read once the
        // environment is gone.
        gRecord = {};
        RegisterPrimitiveFamilies(fAnimation.Registry());
        fAnimation.Registry().AddBuiltInComponent('prim', "Test primitive", kTestPrimitive,
                                                  &CreateTestPrimitive, nullptr, nullptr, 0);
    }
    // Options are reset here rather than in the constructor, so a test may set them before it
    // builds the environment and the next test still starts from the defaults.
    ~PrimitiveEnvironment() { gOptions = {}; }
    TComponentRegistry& Registry() { return fAnimation.Registry(); }

private:
    anim_test::AnimationEnvironment fAnimation;
};

} // namespace prim_test
