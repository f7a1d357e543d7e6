// A test deformer plug-in and the deformers the tests build chains and meshes from.
//
// The plug-in bends space upwards: z grows by k (x^2 + y^2), k being the 'bend' parameter of its
// parameter buffer. It offers the deformer interface by choice, deforms whole meshes only when
// asked to, and records what the host told it. The environment registers the real deformer
// family with built-in components that make such plug-ins.
#pragma once

#include "components/TComponentRegistry.h"
#include "components/tests/ParamTestSupport.h"
#include "components/tests/TestPlugInObject.h"
#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "interfaces/ComponentInterfaces.h"
#include "scene/TDeformerComponent.h"
#include "scene/TIndexedMesh.h"
#include "scene/tests/AnimationTestSupport.h"

#include <cstring>
#include <memory>
#include <vector>

namespace deformer_test {

/// What the test plug-in offers and answers.
struct Options {
    bool deformer = true;
    /// The clones offer the deformer interface too.
    bool clonesDeform = true;
    /// The answer of the mesh operation; S_OK hands out a copy of `mesh`.
    HRESULT facetsAnswer = E_NOTIMPL;
    MeshRecord mesh;
};
inline Options gOptions;

/// What the host told the plug-ins.
struct Record {
    std::vector<BBox3> boxesSet;
    int pointsDeformed = 0;
    std::vector<float> meshTolerances;
};
inline Record gRecord;
inline int gLivePlugIns = 0;

/// The bend of the test plug-in: (x, y, z + k (x^2 + y^2)).
inline Vector3 Bent(Vector3 p, float k) {
    return {p.x, p.y, p.z + k * (p.x * p.x + p.y * p.y)};
}

/// The test deformer plug-in; its buffer has room for the maps of other test families too.
class TTestDeformerPlugIn final
    : public component_test::TTestPlugInObject<TTestDeformerPlugIn, IComponentMain, 64, IDeformerInterface> {
public:
    explicit TTestDeformerPlugIn(Options options) : TTestPlugInObject(&gLivePlugIns), fOptions(options) {}
    /// A copy has the same bend and offers the deformer interface as the clones are told to.
    TTestDeformerPlugIn(const TTestDeformerPlugIn& other)
        : TTestPlugInObject(other), fOptions(other.fOptions) {
        fOptions.deformer = other.fOptions.clonesDeform;
    }

    void* FindOtherInterface(const IID& iid) {
        return IsEqualGUID(iid, IID_DeformerInterface) && fOptions.deformer
                   ? static_cast<IDeformerInterface*>(this)
                   : nullptr;
    }
    // Deformer interface
    HRESULT SetBox(const Vector3* minimum, const Vector3* maximum) override {
        gRecord.boxesSet.push_back({*minimum, *maximum});
        return S_OK;
    }
    HRESULT DeformPoint(const Vector3* point, Vector3* out) override {
        ++gRecord.pointsDeformed;
        *out = Bent(*point, Bend());
        return S_OK;
    }
    HRESULT DeformFacets(float tolerance, const MeshRecord*, MeshRecord* out) override {
        gRecord.meshTolerances.push_back(tolerance);
        if (fOptions.facetsAnswer == S_OK) CopyTestMesh(*out);
        return fOptions.facetsAnswer;
    }
    /// The box of the bent box: z widens by the least and most bend over its x, y extent.
    HRESULT DeformBox(const BBox3* box, BBox3* out) override {
        auto squares = [](float lo, float hi, float& least, float& most) {
            least = lo > 0 ? lo * lo : hi < 0 ? hi * hi : 0;
            most = lo * lo > hi * hi ? lo * lo : hi * hi;
        };
        float leastX, mostX, leastY, mostY;
        squares(box->minimum.x, box->maximum.x, leastX, mostX);
        squares(box->minimum.y, box->maximum.y, leastY, mostY);
        *out = *box;
        out->minimum.z += Bend() * (leastX + leastY);
        out->maximum.z += Bend() * (mostX + mostY);
        return S_OK;
    }

    /// The 'bend' parameter, first in the buffer.
    float Bend() const {
        float bend;
        std::memcpy(&bend, fBuffer, sizeof bend);
        return bend;
    }

    Options fOptions;

private:
    ~TTestDeformerPlugIn() = default;
    void CopyTestMesh(MeshRecord& mesh) {
        // A copy in new blocks, counts as given (also when they are wrong).
        mesh = fOptions.mesh;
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
};

inline TExternalComponent* CreateTestDeformer(TComponentInfo*) {
    auto* component = new TDeformerComponent;
    TFailureFrame frame;
    try {
        component->SetPlugInObject(static_cast<IComponentMain*>(new TTestDeformerPlugIn(gOptions)));
        frame.Remove();
    } catch (const TFailure& failure) {
        component->Release();
        Failure(failure.Number(), failure.Message());
    }
    return component;
}

/// The test components of family 'defo': 'bend' and 'othr' (the same plug-in under another id)
/// and 'part' (the id a plug-in deformer answers as affine).
constexpr OSType kBendDeformer = 'bend';

/// The registry with the deformer family and the test components; one per test.
class DeformerEnvironment {
public:
    DeformerEnvironment()
        : fAnimation(anim_test::AnimationEnvironment::Engine::None,
                     {{'pMAP', 310, param_test::PMapBytes({{'bend', 'qfix', 1}}, "bend")}}) {
        gRecord = {};
        gLivePlugIns = 0;
        RegisterDeformerFamily(Registry());
        for (OSType id : {kBendDeformer, OSType('othr'), OSType('part')}) {
            Registry().AddBuiltInComponent(kDeformerFamily, "Test deformer", id, &CreateTestDeformer, nullptr,
                                           nullptr, 0);
            Registry().FindComponent(kDeformerFamily, id)->SetResourceID(310);
        }
    }
    ~DeformerEnvironment() { gOptions = {}; }
    DeformerEnvironment(const DeformerEnvironment&) = delete;
    DeformerEnvironment& operator=(const DeformerEnvironment&) = delete;

    TComponentRegistry& Registry() { return fAnimation.Registry(); }

    /// A new deformer of `id` bending by `bend` (the caller releases it).
    TDeformerComponent* New(float bend, OSType id = kBendDeformer) {
        auto* deformer = static_cast<TDeformerComponent*>(Registry().NewComponent(kDeformerFamily, id));
        if (deformer) deformer->SetParameter('bend', &bend);
        return deformer;
    }

private:
    anim_test::AnimationEnvironment fAnimation;
};

/// A built-in deformer with the plug-in's bend, for tests that need no registry.
class BendingTestDeformer final : public TDeformerComponent {
public:
    explicit BendingTestDeformer(float bend) : fBend(bend) {}
    void DeformPoint(Vector3 point, Vector3& out) override { out = Bent(point, fBend); }
    float fBend;
};

/// Releases a component at the end of a scope.
struct ReleaseComponent {
    void operator()(TDeformerComponent* deformer) const { deformer->Release(); }
};
using DeformerRef = std::unique_ptr<TDeformerComponent, ReleaseComponent>;

/// A mesh record built from facets (the caller frees it).
inline MeshRecord MeshOf(const std::vector<FacetRecord>& facets) {
    TIndexedMesh builder;
    for (const FacetRecord& f : facets) builder.BufferFacet(f);
    MeshRecord mesh;
    builder.GetMesh(mesh);
    return mesh;
}

} // namespace deformer_test
