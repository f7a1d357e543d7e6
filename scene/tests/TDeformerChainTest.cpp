// Tests of deformer chains and of the deformer operations they call.
#include "scene/TDeformerChain.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "scene/TDeformerComponent.h"
#include "scene/TFacetIterator.h"
#include "scene/TIndexedMesh.h"
#include "scene/tests/DeformerTestSupport.h"
#include "scene/tests/FacetTestSupport.h"
#include "scene/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace TDeformerChainTestFile {

namespace {

using node_test::ExpectVectorNear;
using node_test::RotationZ;

/// The deformers a chain is made from; released at the end of a test.
class DeformerList {
public:
    // Lets a test write its deformers in braces; the work is done by the vector constructor.
    DeformerList(std::initializer_list<TDeformerComponent*> deformers)
        : DeformerList(std::vector(deformers)) {}
    // Takes over the caller's reference to each deformer. A test that still needs a deformer
    // afterwards has to pass in a clone.
    explicit DeformerList(const std::vector<TDeformerComponent*>& deformers) {
        for (TDeformerComponent* d : deformers) fList.Append(d);
    }
    // A chain made from the list holds clones, so releasing the originals here does not disturb a
    // chain that lives longer.
    ~DeformerList() {
        for (int32_t i = 1; i <= fList.Count(); ++i) static_cast<TDeformerComponent*>(fList.At(i))->Release();
    }
    // A copied list would release the same deformers twice.
    DeformerList(const DeformerList&) = delete;
    DeformerList& operator=(const DeformerList&) = delete;
    const TPointerList* List() const { return &fList; }

private:
    TPointerList fList;
};

// A zero argument gives a singular matrix, which the tests use for maps that have no inverse.
Matrix3 Diagonal(float x, float y, float z) {
    Matrix3 m;
    m.m[0] = x;
    m.m[4] = y;
    m.m[8] = z;
    return m;
}

// The caller owns the result and must release it or hand it to a DeformerList.
TAffineDeformer* Affine(const Matrix3& m, Vector3 t) {
    return NewAffineDeformer(m, t);
}

/// The unit normal of the surface an affine map makes of a surface with normal `n`: M^-T n,
/// turned over when M mirrors (the cross product of two mapped tangents does that).
Vector3 ExpectedNormal(const AffineMatrix& a, Vector3 n) {
    AffineMatrix inverse;
    a.InverseChecked(inverse);
    Vector3 unit;
    inverse.TransformTransposed(n).GetUnit(unit);
    // For the map Diagonal(-1, 1, 3) and normal (0, 0, 1), the inverse transpose gives (0, 0, 1)
    // again. The mapped x and y tangents are (-1, 0, 0) and (0, 1, 0), whose cross product is (0,
    // 0, -1), hence the sign change for a negative determinant.
    return a.Determinant() < 0 ? unit.Negated() : unit;
}

// The builder is gone on return, so the mesh record has to stand on its own. The tests keep it in
// a MeshHolder.
MeshRecord MakeMesh(const std::vector<FacetRecord>& facets) {
    TIndexedMesh builder;
    for (const FacetRecord& f : facets) builder.BufferFacet(f);
    MeshRecord mesh;
    builder.GetMesh(mesh);
    return mesh;
}

/// Two facets of a tilted quad with unit normals that differ, two UV spaces.
std::vector<FacetRecord> TiltedQuad() {
    // Gives the normals unit length. Both facets lie in the plane z = x, but the second carries
    // the normal (0, -s, s), which is not that plane's. Code that recomputed normals from the
    // geometry instead of mapping the given ones would be noticed.
    const float s = std::sqrt(0.5f);
    return {MakeFacet({0, 0, 0}, {1, 0, 1}, {1, 1, 1}, {-s, 0, s}, 0),
            MakeFacet({0, 0, 0}, {1, 1, 1}, {0, 1, 0}, {0, -s, s}, 1)};
}

/// A deformer whose point mapping is the linear map `fMap`: shows what the base operations make of
/// any point mapping.
class LinearTestDeformer final : public TDeformerComponent {
public:
    explicit LinearTestDeformer(const Matrix3& map) : fMap(map) {}
    // The point arrives by value, so the result may be written over the caller's own input vector.
    void DeformPoint(Vector3 point, Vector3& out) override { out = fMap.Transform(point); }
    // The constructor copies the map, which belongs to this class; CopyDeformerTo does the part
    // that belongs to the base class.
    TPluginDataComponent* CloneWithMode(int16_t mode) override {
        auto* copy = new LinearTestDeformer(fMap);
        CopyDeformerTo(mode, copy);
        return copy;
    }
    // Bit 0 of the flags asks for the memory to be freed too; otherwise just the destructor runs.
    void DeletingDestructor(uint32_t flags) override {
        if (flags & 1)
            delete this;
        else
            this->~LinearTestDeformer();
    }
    Matrix3 fMap;
};

struct AffineCase {
    const char* name;
    Matrix3 matrix;
    Vector3 translation;
};

// The determinants are 1, 1 and -3, so the last case is the one that takes the mirrored branch of
// ExpectedNormal.
std::vector<AffineCase> AffineCases() {
    return {{"translation", Matrix3{}, {1, -2, 3}},
            {"rotation and uneven scale", MultiplyMatrix3(RotationZ(0.5f), Diagonal(2, 1, 0.5f)), {0, 4, -1}},
            {"mirror", Diagonal(-1, 1, 3), {0.5f, 0, 0}}};
}

// Affine deformer ------------------------------------------------------------------------------

TEST(TAffineDeformer, MapsPointsNormalsAndBoxesExactly) {
    // All of unit length, for example 0.48, 0.6, 0.64: 0.2304 + 0.36 + 0.4096 = 1. The oblique
    // ones show errors that normals along an axis can hide under uneven scale.
    const Vector3 normals[] = {{0, 0, 1}, {1, 0, 0}, {0.6f, -0.8f, 0}, {0.48f, 0.6f, 0.64f}};
    for (const AffineCase& c : AffineCases()) {
        SCOPED_TRACE(c.name);
        const AffineMatrix a{c.matrix, c.translation};
        TAffineDeformer* deformer = Affine(c.matrix, c.translation);
        const Vector3 p{0.25f, -3, 7};
        Vector3 moved;
        deformer->DeformPoint(p, moved);
        ExpectVectorNear(a.TransformPoint(p), moved, 1e-5f);
        for (Vector3 n : normals) {
            Vector3 point, normal;
            deformer->DeformPointAndNormal(p, point, n, normal);
            // The combined call must give the same point as DeformPoint, whichever normal goes
            // with it.
            ExpectVectorNear(a.TransformPoint(p), point, 1e-5f);
            ExpectVectorNear(ExpectedNormal(a, n), normal);
        }
        const BBox3 box{{-1, -2, -3}, {1, 2, 3}};
        BBox3 expected;
        // Builds the expected box from all eight corners. Mapping just the minimum and maximum
        // corners would fail for the rotated case.
        for (int n = 0; n < 8; ++n) {
            Vector3 corner;
            box.GetVertex(n, corner);
            expected.AddPoint(a.TransformPoint(corner));
        }
        BBox3 deformed;
        deformer->DeformBox(box, deformed);
        ExpectVectorNear(expected.minimum, deformed.minimum, 1e-5f);
        ExpectVectorNear(expected.maximum, deformed.maximum, 1e-5f);
        deformer->Release();
    }
}

TEST(TAffineDeformer, InverseIsAnsweredOnlyForAnInvertibleMatrix) {
    TAffineDeformer* deformer = Affine(Diagonal(2, 4, 0.5f), {2, 4, 1});
    AffineMatrix inverse;
    ASSERT_TRUE(deformer->GetInverseAffine(inverse));
    ExpectVectorNear({0, 0, 0}, inverse.TransformPoint({2, 4, 1}));
    // Undoes the move, then the scale: (4 - 2) / 2, (8 - 4) / 4 and (1.5 - 1) / 0.5 are all 1.
    ExpectVectorNear({1, 1, 1}, inverse.TransformPoint({4, 8, 1.5f}));
    deformer->Release();

    // Flattens z to a single value, so the determinant is 0. The answer is false and not a raised
    // failure.
    TAffineDeformer* flat = Affine(Diagonal(1, 1, 0), {1, 2, 3});
    EXPECT_FALSE(flat->GetInverseAffine(inverse));
    flat->Release();
}

TEST(TAffineDeformer, ClonesKeepMatrixBoxAndSizeAndAreTheSameDeformer) {
    TAffineDeformer* deformer = Affine(RotationZ(1), {1, 2, 3});
    deformer->SetDeformerBox({{0, 0, 0}, {2, 5, 1}});
    // The longest side of the box (2, 5, 1).
    EXPECT_EQ(5.0f, deformer->GetSize());
    for (int16_t mode : {0, 1, 2, 3}) {
        auto* copy = static_cast<TDeformerComponent*>(deformer->CloneWithMode(mode));
        auto* affine = dynamic_cast<TAffineDeformer*>(copy);
        ASSERT_NE(nullptr, affine) << mode;
        EXPECT_EQ(deformer->GetAffine(), affine->GetAffine());
        EXPECT_EQ(deformer->GetDeformerBox(), copy->GetDeformerBox());
        EXPECT_EQ(5.0f, copy->GetSize());
        // A clone keeps the serial number of its original, so that number does not tell the two
        // objects apart.
        EXPECT_EQ(deformer->GetSerialNumber(), copy->GetSerialNumber());
        EXPECT_TRUE(deformer->IsSameDeformer(copy));
        copy->Release();
    }
    deformer->Release();
}

// Deformer operations on any point mapping -----------------------------------------------------

TEST(TDeformerComponent, NormalComesFromTheDeformedTangents) {
    // Stretching x by 2 tilts a 45-degree surface towards y: normal (1, 1) becomes (0.5, 1).
    auto* deformer = new LinearTestDeformer(Diagonal(2, 1, 1));
    const float s = std::sqrt(0.5f);
    // The normal must come out the same for a small and a large deformer box.
    for (float size : {1.0f, 64.0f}) {
        SCOPED_TRACE(testing::Message() << "size " << size);
        deformer->SetDeformerBox({{0, 0, 0}, {size, 1, 1}});
        Vector3 point, normal;
        deformer->DeformPointAndNormal({1, 2, 3}, point, {s, s, 0}, normal);
        ExpectVectorNear({2, 2, 3}, point);
        // The length of (0.5, 1, 0), the square root of 0.25 + 1, brings the expected normal to
        // unit length.
        const float l = std::sqrt(1.25f);
        ExpectVectorNear({0.5f / l, 1 / l, 0}, normal);
    }
    deformer->Release();
}

TEST(TDeformerComponent, DeformFacetsMovesEveryVertexAndKeepsTextureAndUVSpace) {
    auto* deformer = new LinearTestDeformer(Diagonal(1, 1, 2));
    MeshHolder in, out;
    in.mesh = MakeMesh(TiltedQuad());
    deformer->DeformFacets(0.01f, in.mesh, out.mesh);
    const std::vector<FacetRecord> before = FacetsOf(in.mesh), after = FacetsOf(out.mesh);
    // A linear map keeps flat facets flat, so nothing is refined and the facets can be compared
    // one by one.
    ASSERT_EQ(before.size(), after.size());
    // The same map with a zero translation, in the form that TransformPoint and ExpectedNormal
    // need.
    const AffineMatrix map{Diagonal(1, 1, 2), {}};
    for (size_t f = 0; f < before.size(); ++f) {
        EXPECT_EQ(before[f].uvSpace, after[f].uvSpace);
        for (int k = 0; k < 3; ++k) {
            ExpectVectorNear(map.TransformPoint(before[f].vertex[k].position), after[f].vertex[k].position);
            ExpectVectorNear(ExpectedNormal(map, before[f].vertex[k].normal), after[f].vertex[k].normal);
            EXPECT_EQ(before[f].vertex[k].uv, after[f].vertex[k].uv);
        }
    }
    deformer->Release();
}

TEST(TDeformerComponent, DeformFacetsAtToleranceZeroRaises) {
    auto* deformer = new LinearTestDeformer(Diagonal(1, 1, 2));
    MeshHolder in, out;
    in.mesh = MakeMesh(TiltedQuad());
    EXPECT_FAILURE(deformer->DeformFacets(0, in.mesh, out.mesh), -1);
    // The failed call must leave the output mesh empty.
    EXPECT_EQ(0, out.mesh.facetCount);
    deformer->Release();
}

TEST(TDeformerComponent, PlugInDeformersCompareByParametersAndOnlyPartIsAffine) {
    deformer_test::DeformerEnvironment environment;
    TDeformerComponent* a = environment.New(0.5f);
    TDeformerComponent* b = environment.New(0.5f);
    TDeformerComponent* other = environment.New(0.5f, 'othr');
    TDeformerComponent* part = environment.New(0.5f, 'part');
    TAffineDeformer* identity = Affine(Matrix3{}, {});
    EXPECT_TRUE(a->IsSameDeformer(b));
    {
        SCOPED_TRACE("in chains");
        // The list releases what it is given, and a and b are needed again after this block, so
        // the lists get clones.
        DeformerList first{static_cast<TDeformerComponent*>(a->CloneWithMode(0))};
        DeformerList second{static_cast<TDeformerComponent*>(b->CloneWithMode(0))};
        DeformerList affine{Affine(Matrix3{}, {})};
        TDeformerChain withA(first.List()), withB(second.List()), withAffine(affine.List());
        EXPECT_TRUE(withA.IsEqual(withB));
        EXPECT_FALSE(withA.IsEqual(withAffine));
        // Checked from both sides, so that the result does not depend on which chain is asked.
        EXPECT_FALSE(withAffine.IsEqual(withA));
    }
    const float bend = 0.75f;
    // Just b changes after it compared equal to a, so the difference found next comes from this
    // parameter.
    b->SetParameter('bend', &bend);
    EXPECT_FALSE(a->IsSameDeformer(b)) << "a parameter differs";
    EXPECT_FALSE(a->IsSameDeformer(other)) << "another component";
    EXPECT_FALSE(a->IsSameDeformer(identity));
    EXPECT_FALSE(identity->IsSameDeformer(a)) << "a plug-in deformer is no affine one";

    // Starts as a map that is clearly not the identity, so the check below proves that the 'part'
    // deformer wrote its answer.
    AffineMatrix inverse{Diagonal(3, 3, 3), {1, 1, 1}};
    EXPECT_FALSE(a->GetInverseAffine(inverse));
    EXPECT_TRUE(part->GetInverseAffine(inverse));
    EXPECT_EQ(AffineMatrix{}, inverse);

    for (TDeformerComponent* d : {a, b, other, part}) d->Release();
    identity->Release();
}

// Chain ------------------------------------------------------------------------------------------

TEST(TDeformerChain, HoldsClonesOfItsDeformers) {
    TAffineDeformer* original = Affine(Diagonal(2, 2, 2), {});
    DeformerList list{original};
    TDeformerChain chain(list.List());
    ASSERT_EQ(1, chain.GetCount());
    EXPECT_NE(original, chain.GetDeformer(1));
    EXPECT_TRUE(original->IsSameDeformer(chain.GetDeformer(1)));
    // A null list is accepted and gives an empty chain.
    EXPECT_EQ(0, TDeformerChain(nullptr).GetCount());
}

TEST(TDeformerChain, CompositeIsAffineUntilADeformerIsNot) {
    const Matrix3 twice = Diagonal(2, 2, 2);
    struct Case {
        const char* name;
        std::vector<TDeformerComponent*> deformers;
        bool affine;
    };
    // The singular step is affine but has no inverse. The composite is built from the inverses of
    // the steps, so one such step is enough to make IsAffine answer false.
    const Case cases[] = {
        {"empty", {}, true},
        {"affine steps", {Affine(twice, {}), Affine(Matrix3{}, {1, 0, 0})}, true},
        {"a plug-in deformer after an affine one", {Affine(twice, {}), new TDeformerComponent}, false},
        {"a singular step", {Affine(Diagonal(1, 0, 1), {}), Affine(twice, {})}, false},
    };
    for (const Case& c : cases) {
        // Takes over the deformers created in the table, so each case can be used once.
        DeformerList list(c.deformers);
        TDeformerChain chain(list.List());
        EXPECT_EQ(c.affine, chain.IsAffine()) << c.name;
    }
    // Each step's inverse goes after the composite so far: p / 2 - (1, 0, 0), where the inverse of
    // the whole chain would be (p - (1, 0, 0)) / 2.
    DeformerList list{Affine(twice, {}), Affine(Matrix3{}, {1, 0, 0})};
    TDeformerChain chain(list.List());
    // Halving (1, 2, 2) gives (0.5, 1, 1), and taking 1 from x gives (-0.5, 1, 1). The inverse of
    // the whole chain would give (0, 1, 1).
    ExpectVectorNear({-0.5f, 1, 1}, chain.GetComposite().TransformPoint({1, 2, 2}));
}

TEST(TDeformerChain, EqualChainsHaveTheSameDeformersInTheSameOrder) {
    const Matrix3 twice = Diagonal(2, 2, 2);
    // The local list releases its deformers on return. The chain remains usable because it holds
    // clones.
    auto make = [&](std::vector<TDeformerComponent*> deformers) {
        DeformerList list(deformers);
        return std::make_unique<TDeformerChain>(list.List());
    };
    auto base = make({Affine(twice, {}), Affine(Matrix3{}, {1, 0, 0})});
    struct Case {
        const char* name;
        std::unique_ptr<TDeformerChain> other;
        bool equal;
    };
    // The last case differs by 0.000001 in one coordinate and still counts as unequal, so matrices
    // and translations are not compared with a tolerance of that size.
    Case cases[] = {
        {"same steps", make({Affine(twice, {}), Affine(Matrix3{}, {1, 0, 0})}), true},
        {"order swapped", make({Affine(Matrix3{}, {1, 0, 0}), Affine(twice, {})}), false},
        {"one step fewer", make({Affine(twice, {})}), false},
        {"a translation differs", make({Affine(twice, {}), Affine(Matrix3{}, {1, 0, 1e-6f})}), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.equal, base->IsEqual(*c.other)) << c.name;
        // Asked in the other direction too, so the case with one step fewer covers both a shorter
        // and a longer chain on the left.
        EXPECT_EQ(c.equal, c.other->IsEqual(*base)) << c.name;
    }
    EXPECT_TRUE(make({})->IsEqual(*make({})));
}

TEST(TDeformerChain, ToleranceOfAnyChainIsItsInput) {
    DeformerList list{Affine(Diagonal(2, 2, 2), {}), new TDeformerComponent};
    TDeformerChain chain(list.List());
    // Zero is passed through here like any other value, whereas DeformFacets raises for it. The
    // scale by 2 in the chain does not change the tolerance either.
    for (float t : {0.0f, 0.001f, 1.5f}) {
        EXPECT_EQ(t, chain.DeformTolerance(t));
        EXPECT_EQ(t, TDeformerChain(nullptr).DeformTolerance(t));
    }
}

TEST(TDeformerChain, FacetsAndBoxesPassThroughEveryDeformerInOrder) {
    // Scale then move is not move then scale: the order shows.
    const AffineMatrix scale{MultiplyMatrix3(RotationZ(0.3f), Diagonal(2, 1, 1)), {}};
    const AffineMatrix move{Matrix3{}, {0, 0, 5}};
    DeformerList list{Affine(scale.matrix, scale.translation), Affine(move.matrix, move.translation)};
    TDeformerChain chain(list.List());
    AffineMatrix both;
    both.Multiply(move, scale);

    MeshHolder in, out;
    in.mesh = MakeMesh(TiltedQuad());
    chain.DeformFacets(0.01f, in.mesh, out.mesh);
    const std::vector<FacetRecord> before = FacetsOf(in.mesh), after = FacetsOf(out.mesh);
    ASSERT_EQ(before.size(), after.size());
    for (size_t f = 0; f < before.size(); ++f)
        for (int k = 0; k < 3; ++k) {
            ExpectVectorNear(both.TransformPoint(before[f].vertex[k].position), after[f].vertex[k].position);
            // Bringing a normal to unit length after each step changes its length and not its
            // direction, so mapping once through the combined map gives the same result.
            ExpectVectorNear(ExpectedNormal(both, before[f].vertex[k].normal), after[f].vertex[k].normal);
        }

    const BBox3 box{{0, 0, 0}, {1, 1, 1}};
    BBox3 deformed;
    chain.DeformBox(box, deformed);
    BBox3 expected;
    // Maps the corners once through the combined map. Boxing after each step gives the same bounds
    // here because the second step is a pure move; a rotation in its place could make the stepwise
    // box larger.
    for (int n = 0; n < 8; ++n) {
        Vector3 corner;
        box.GetVertex(n, corner);
        expected.AddPoint(both.TransformPoint(corner));
    }
    ExpectVectorNear(expected.minimum, deformed.minimum);
    ExpectVectorNear(expected.maximum, deformed.maximum);
}

TEST(TDeformerChain, PlugInDeformerAfterAffineStepsIsNotAffineUnlessItIsPart) {
    deformer_test::DeformerEnvironment environment;
    const Matrix3 twice = Diagonal(2, 2, 2);
    struct Case {
        const char* name;
        std::vector<TDeformerComponent*> deformers;
        bool affine;
    };
    // One bend makes the chain non-affine whether it comes first or last. The 'part' deformer does
    // answer an inverse, the identity, so a chain with it remains affine.
    const Case cases[] = {
        {"a bend after an affine step", {Affine(twice, {}), environment.New(0.5f)}, false},
        {"a bend before an affine step", {environment.New(0.5f), Affine(twice, {})}, false},
        {"'part' after an affine step", {Affine(twice, {}), environment.New(0.5f, 'part')}, true},
    };
    for (const Case& c : cases) {
        DeformerList list(c.deformers);
        TDeformerChain chain(list.List());
        EXPECT_EQ(c.affine, chain.IsAffine()) << c.name;
    }
}

TEST(TDeformerChain, PlugInDeformerBendsWhatTheAffineStepsBeforeItMoved) {
    deformer_test::DeformerEnvironment environment;
    // Shifted up by 1, then bent: z = 1 + x^2 + y^2 over the square [-1, 1]^2.
    DeformerList list{Affine(Matrix3{}, {0, 0, 1}), environment.New(1)};
    TDeformerChain chain(list.List());

    BBox3 box;
    chain.DeformBox({{-1, -1, 0}, {1, 1, 0}}, box);
    // The lowest point is in the middle of the square, 1 + 0 + 0 = 1, and the highest at its
    // corners, 1 + 1 + 1 = 3. Mapping just the corners would miss the minimum and give 3 for both.
    EXPECT_EQ((BBox3{{-1, -1, 1}, {1, 1, 3}}), box);

    MeshHolder in, out;
    // Two facets that split the square along the diagonal from (-1, -1) to (1, 1).
    in.mesh = MakeMesh(
        {MakeFacet({-1, -1, 0}, {1, -1, 0}, {1, 1, 0}), MakeFacet({-1, -1, 0}, {1, 1, 0}, {-1, 1, 0})});
    // Unrefined, the middle of the diagonal would stay at the corners' height 3, while the surface
    // is at 1 there. An error of 2 is far above the tolerance 0.1, so facets have to be added.
    chain.DeformFacets(0.1f, in.mesh, out.mesh);
    EXPECT_GT(out.mesh.facetCount, 2) << "the bend refines the square";
    for (const FacetRecord& f : FacetsOf(out.mesh))
        for (const FacetVertex& v : f.vertex) {
            const Vector3 p = v.position;
            // Vertices added by refining must lie on the bent surface itself. One interpolated
            // between corners that were already bent would fail, as the middle of the diagonal
            // would have z = 3.
            EXPECT_NEAR(1 + p.x * p.x + p.y * p.y, p.z, 1e-5f);
        }
}

TEST(TDeformerChain, EmptyChainCopiesFacetsAndBox) {
    TDeformerChain chain(nullptr);
    MeshHolder in, out;
    in.mesh = MakeMesh(TiltedQuad());
    chain.DeformFacets(0.01f, in.mesh, out.mesh);
    EXPECT_NE(in.mesh.vertices, out.mesh.vertices) << "a copy, not the same blocks";
    EXPECT_EQ(FacetsOf(in.mesh), FacetsOf(out.mesh));

    const BBox3 box{{-1, 0, 2}, {3, 4, 5}};
    BBox3 deformed;
    chain.DeformBox(box, deformed);
    // Compared exactly, since no arithmetic should touch the box when there is no deformer.
    EXPECT_EQ(box, deformed);
}

TEST(TDeformerChain, FailingDeformerLeavesNoMesh) {
    DeformerList list{Affine(Diagonal(2, 2, 2), {}), Affine(Matrix3{}, {1, 0, 0})};
    TDeformerChain chain(list.List());
    MeshHolder in, out;
    in.mesh = MakeMesh(TiltedQuad());
    // The tolerance 0 causes the failure; both deformers are ordinary affine ones.
    EXPECT_FAILURE(chain.DeformFacets(0, in.mesh, out.mesh), -1);
    // The caller is left with no vertex block after the failure.
    EXPECT_EQ(nullptr, out.mesh.vertices);
}

} // namespace

}  // namespace TDeformerChainTestFile
