// Tests of deformed copies and of the cache that shares them between instances.
#include "scene/TDeformedPrimitive.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "scene/TDeformerChain.h"
#include "scene/TDeformerComponent.h"
#include "scene/TFacetIterator.h"
#include "scene/TMeshPrimitive.h"
#include "scene/tests/FacetTestSupport.h"
#include "scene/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace TDeformedPrimitiveTestFile {

namespace {

using node_test::BoxObject;
using node_test::ExpectVectorNear;
using node_test::RotationZ;

// Writes the diagonal alone and relies on a default matrix having zeros everywhere else.
Matrix3 Diagonal(float x, float y, float z) {
    Matrix3 m;
    m.m[0] = x;
    m.m[4] = y;
    m.m[8] = z;
    return m;
}

/// A chain of affine steps, applied in order.
TDeformerChain* NewAffineChain(const std::vector<AffineMatrix>& steps) {
    TPointerList list;
    for (const AffineMatrix& a : steps) list.Append(NewAffineDeformer(a.matrix, a.translation));
    auto* chain = new TDeformerChain(&list);
    // The chain works with clones of the deformers, so the references made above are given back
    // here.
    for (int32_t i = 1; i <= list.Count(); ++i) static_cast<TDeformerComponent*>(list.At(i))->Release();
    return chain;
}

// Uneven scale together with a rotation: normals then need the inverse transpose, and using the
// matrix itself on them would give wrong directions. The lift is a plain move by 10 along z, which
// keeps expected values easy to trace.
const AffineMatrix kStretch{MultiplyMatrix3(RotationZ(0.4f), Diagonal(3, 1, 0.5f)), {1, -2, 4}};
const AffineMatrix kLift{Matrix3{}, {0, 0, 10}};

/// A mesh of two facets with different normals and texture coordinates.
void FillMesh(TMeshPrimitive& mesh) {
    // The two facets together span the box from (0, 0, 0) to (2, 1, 2).
    mesh.AddFacet(MakeFacet({0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 0, 1}));
    mesh.AddFacet(MakeFacet({0, 0, 0}, {0, 1, 2}, {0, 0, 2}, {-1, 0, 0}));
}

/// A mesh that takes the deformed box (a primitive with a box interface); records what it is told.
class BoxInterfaceMesh final : public TMeshPrimitive {
public:
    bool HasBoxInterface() override { return true; }
    // Each call adds one entry, so the length of the vector tells how often a deformed box was
    // handed over.
    void SetBox(const BBox3& box) override { boxes.push_back(box); }
    std::vector<BBox3> boxes;
};

/// Nodes of a test, disposed at its end; their copies are released first.
class Nodes {
public:
    // Keeps a reference to the source for the destructor, so the source must be declared before
    // the nodes and outlive them.
    explicit Nodes(TPrimitive& source, int count = 2) : fSource(source) {
        for (int i = 0; i < count; ++i) fNodes.push_back(new BoxObject);
    }
    ~Nodes() {
        for (BoxObject* node : fNodes) {
            // A copy lists its nodes as users. Disposing the node first would leave its pointer
            // behind in that list.
            fSource.ReleaseDeformedCopies(node);
            node->Dispose(nullptr);
        }
    }
    // A copied holder would dispose the same nodes a second time.
    Nodes(const Nodes&) = delete;
    Nodes& operator=(const Nodes&) = delete;
    BoxObject* operator[](size_t i) const { return fNodes[i]; }

private:
    TPrimitive& fSource;
    std::vector<BoxObject*> fNodes;
};

// Positions in the cache count from 1. The cast holds because the cache's entries are deformed
// copies.
TDeformedPrimitive* CopyAt(TPrimitive& source, int32_t i) {
    return static_cast<TDeformedPrimitive*>(source.GetDeformedCopies().At(i));
}

// The iterator reads the mesh inside the facet set, so the set is released after the loop, once
// the records have been copied out.
std::vector<FacetRecord> FacetsOf(TPrimitive& primitive) {
    std::vector<FacetRecord> facets;
    TFacetSet* set = primitive.GetFacets(0);
    TFacetIterator it(set->Mesh());
    while (it.Next()) facets.push_back(it.Facet());
    set->Release();
    return facets;
}

// Maps all eight corners, since under a rotation any of them can become an extreme. Starts from a
// default box, which must be empty for AddPoint to give the right bounds.
BBox3 MappedBox(const AffineMatrix& a, const BBox3& box) {
    BBox3 mapped;
    for (int n = 0; n < 8; ++n) {
        Vector3 corner;
        box.GetVertex(n, corner);
        mapped.AddPoint(a.TransformPoint(corner));
    }
    return mapped;
}

void ExpectBoxNear(const BBox3& expected, const BBox3& actual) {
    ExpectVectorNear(expected.minimum, actual.minimum);
    ExpectVectorNear(expected.maximum, actual.maximum);
}

// Sharing ----------------------------------------------------------------------------------------

TEST(TDeformedPrimitive, InstancesWithEqualChainsShareOneCopyUntilOneChainChanges) {
    TMeshPrimitive source;
    FillMesh(source);
    Nodes nodes(source);
    // The two chains are separate objects built from equal steps, so sharing has to rest on
    // comparing their contents and not their addresses.
    TPrimitive* first = FindOrMakeDeformedCopy(&source, NewAffineChain({kStretch}), nodes[0]);
    TPrimitive* second = FindOrMakeDeformedCopy(&source, NewAffineChain({kStretch}), nodes[1]);
    EXPECT_EQ(first, second);
    ASSERT_EQ(1, source.GetDeformedCopies().Count());
    EXPECT_EQ(2, CopyAt(source, 1)->GetUsers().Count());
    EXPECT_EQ(first, FindOrMakeDeformedCopy(&source, NewAffineChain({kStretch}), nodes[0]))
        << "asking again keeps the copy";
    EXPECT_EQ(2, CopyAt(source, 1)->GetUsers().Count()) << "and the node is a user once";

    // The extra step gives node 0 a new key. It leaves the user list of the first copy, whose
    // count falls from 2 to 1, and becomes the user of a second copy, while node 1 is untouched.
    TPrimitive* changed = FindOrMakeDeformedCopy(&source, NewAffineChain({kStretch, kLift}), nodes[0]);
    EXPECT_NE(first, changed);
    ASSERT_EQ(2, source.GetDeformedCopies().Count());
    EXPECT_EQ(first, CopyAt(source, 1));
    EXPECT_EQ(nodes[1], CopyAt(source, 1)->GetUsers().At(1)) << "the other instance stays on the old copy";
    EXPECT_EQ(1, CopyAt(source, 1)->GetUsers().Count());
    EXPECT_EQ(nodes[0], CopyAt(source, 2)->GetUsers().At(1));
}

TEST(TDeformedPrimitive, InstancesShareThroughTheirNodesDeformationChains) {
    TMeshPrimitive source;
    FillMesh(source);
    Nodes nodes(source);
    for (int i = 0; i < 2; ++i)
        nodes[i]->SetDeformer(NewAffineDeformer(kStretch.matrix, kStretch.translation));
    // Builds a new chain from the node's current deformation chain on each call, so a deformer set
    // in between is seen by the next call.
    auto copyFor = [&](BoxObject* node) {
        return FindOrMakeDeformedCopy(&source, new TDeformerChain(node->GetDeformationChain()), node);
    };
    TPrimitive* shared = copyFor(nodes[0]);
    EXPECT_EQ(shared, copyFor(nodes[1]));

    nodes[0]->SetDeformer(NewAffineDeformer(kLift.matrix, kLift.translation));
    TPrimitive* own = copyFor(nodes[0]);
    EXPECT_NE(shared, own);
    EXPECT_EQ(2, source.GetDeformedCopies().Count());
    EXPECT_EQ(shared, copyFor(nodes[1]));
}

TEST(TDeformedPrimitive, ScaleSeparatesCopiesOnlyForASourceWithABoxInterface) {
    struct Case {
        const char* name;
        TMeshPrimitive* source;
        // The number of copies expected after both nodes have asked; it also selects the expected
        // scale below.
        int32_t copies;
    };
    TMeshPrimitive plain;
    BoxInterfaceMesh boxed;
    for (const Case& c : {Case{"no box interface", &plain, 1}, Case{"box interface", &boxed, 2}}) {
        SCOPED_TRACE(c.name);
        FillMesh(*c.source);
        // Declared inside the loop, so each pass releases its copies and nodes before the next
        // source is used.
        Nodes nodes(*c.source);
        nodes[1]->SetScale(2);
        nodes[1]->SetAxisScale({1, 3, 0.5f});
        TPrimitive* first = FindOrMakeDeformedCopy(c.source, NewAffineChain({kStretch}), nodes[0]);
        TPrimitive* second = FindOrMakeDeformedCopy(c.source, NewAffineChain({kStretch}), nodes[1]);
        EXPECT_EQ(c.copies, c.source->GetDeformedCopies().Count());
        EXPECT_EQ(c.copies == 1, first == second);
        // With a box interface the copy carries node scale times axis scale: 2 times (1, 3, 0.5)
        // is (2, 6, 1). Without one, both nodes share a copy whose scale is (1, 1, 1).
        const Vector3 expected = c.copies == 1 ? Vector3{1, 1, 1} : Vector3{2, 6, 1};
        EXPECT_EQ(expected, static_cast<TDeformedPrimitive*>(second)->GetScale());
    }
}

TEST(TDeformedPrimitive, MovingTheLastUserOffReleasesTheCopy) {
    TMeshPrimitive source;
    FillMesh(source);
    Nodes nodes(source);
    TPrimitive* copy = FindOrMakeDeformedCopy(&source, NewAffineChain({kStretch}), nodes[0]);
    FindOrMakeDeformedCopy(&source, NewAffineChain({kStretch}), nodes[1]);
    copy->AddRef(); // a reference of the test's own, to see the cache give up its reference

    source.ReleaseDeformedCopies(nodes[0]);
    ASSERT_EQ(1, source.GetDeformedCopies().Count()) << "the other node still uses it";
    EXPECT_EQ(1, CopyAt(source, 1)->GetUsers().Count());

    FindOrMakeDeformedCopy(&source, NewAffineChain({kLift}), nodes[1]);
    ASSERT_EQ(1, source.GetDeformedCopies().Count()) << "a new key left the old copy without users";
    // The reference held by the test keeps the old copy alive, so its address cannot be reused and
    // a different pointer really means a different copy.
    EXPECT_NE(copy, CopyAt(source, 1));
    // Release answers the number of references left. Zero means the test held the last one, so the
    // pointer must not be used after this line.
    EXPECT_EQ(0u, copy->Release()) << "the cache released its reference";

    source.ReleaseDeformedCopies(nodes[1]);
    EXPECT_EQ(0, source.GetDeformedCopies().Count());
}

TEST(TDeformedPrimitive, TwoCopiesForOneKeyRaise) {
    TMeshPrimitive source;
    FillMesh(source);
    Nodes nodes(source, 3);
    FindOrMakeDeformedCopy(&source, NewAffineChain({kStretch}), nodes[0]);
    // A second copy of the same key, made behind the cache's back.
    auto* twin = new TDeformedPrimitive(&source, NewAffineChain({kStretch}), {1, 1, 1});
    // With a user the twin looks like a copy in use, and the Nodes destructor can later release it
    // through that node.
    twin->AddUser(nodes[1]);
    source.GetDeformedCopies().Append(twin);
    // The third node asks for a key that two cached copies match. The lookup raises and does not
    // settle for the first match.
    EXPECT_FAILURE(FindOrMakeDeformedCopy(&source, NewAffineChain({kStretch}), nodes[2]), -1);
}

// The copy ---------------------------------------------------------------------------------------

TEST(TDeformedPrimitive, CopiesAreNeverCopiedOrShown) {
    TMeshPrimitive source;
    FillMesh(source);
    Nodes nodes(source, 1);
    TPrimitive* copy = FindOrMakeDeformedCopy(&source, NewAffineChain({kStretch}), nodes[0]);
    TMeshPrimitive target;
    EXPECT_FAILURE(copy->Clone(0), -1);
    EXPECT_FAILURE(copy->CopyTo(0, &target), -1);
    EXPECT_FAILURE(copy->GetIconId(), -1);
    EXPECT_FALSE(copy->HasOwnShading());
}

TEST(TDeformedPrimitive, FacetsAreTheSourceFacetsMappedExactlyByAnAffineChain) {
    TMeshPrimitive source;
    FillMesh(source);
    Nodes nodes(source, 1);
    TPrimitive* copy = FindOrMakeDeformedCopy(&source, NewAffineChain({kStretch, kLift}), nodes[0]);
    AffineMatrix both;
    // The right-hand map acts first, matching the chain order of stretch, then lift. The
    // translation along z becomes 4 + 10 = 14; in the other order the lift would be halved by the
    // stretch, giving 4 + 5 = 9.
    both.Multiply(kLift, kStretch);
    AffineMatrix inverse;
    both.InverseChecked(inverse);

    const std::vector<FacetRecord> before = FacetsOf(source), after = FacetsOf(*copy);
    ASSERT_EQ(2u, before.size());
    // Must stop the test on a mismatch, because the loop indexes both vectors with the same facet
    // number.
    ASSERT_EQ(before.size(), after.size());
    for (size_t f = 0; f < before.size(); ++f)
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(testing::Message() << "facet " << f << " vertex " << k);
            const FacetVertex& from = before[f].vertex[k];
            const FacetVertex& to = after[f].vertex[k];
            ExpectVectorNear(both.TransformPoint(from.position), to.position);
            Vector3 normal;
            // Normals go through the transposed inverse and are brought back to unit length, which
            // keeps them perpendicular to the mapped surface.
            inverse.TransformTransposed(from.normal).GetUnit(normal);
            ExpectVectorNear(normal, to.normal);
            EXPECT_EQ(from.uv, to.uv);
        }

    BBox3 sourceBox, box;
    source.GetBoundingBox(sourceBox);
    copy->GetBoundingBox(box);
    ExpectBoxNear(MappedBox(both, sourceBox), box);
}

TEST(TDeformedPrimitive, BoxInterfaceGetsTheDeformedBoxScaled) {
    BoxInterfaceMesh source;
    FillMesh(source);
    Nodes nodes(source, 1);
    nodes[0]->SetScale(2);
    nodes[0]->SetAxisScale({1, 0.5f, 3});
    TPrimitive* copy = FindOrMakeDeformedCopy(&source, NewAffineChain({kStretch}), nodes[0]);

    BBox3 sourceBox, box;
    source.GetBoundingBox(sourceBox);
    copy->GetBoundingBox(box);
    const BBox3 expected = MappedBox(kStretch, sourceBox);
    // The copy's own bounding box is the deformed one without the node's scale; the scale appears
    // just in the box handed to the source.
    ExpectBoxNear(expected, box);
    ASSERT_EQ(1u, source.boxes.size());
    // Node scale 2 times axis scale (1, 0.5, 3) is (2, 1, 6), so y keeps its values.
    ExpectBoxNear({{expected.minimum.x * 2, expected.minimum.y, expected.minimum.z * 6},
                   {expected.maximum.x * 2, expected.maximum.y, expected.maximum.z * 6}},
                  source.boxes[0]);
    EXPECT_TRUE(copy->HasBoxInterface());
}

TEST(TDeformedPrimitive, DroppingTheSourceFacetsRedeformsTheCopy) {
    BoxInterfaceMesh boxed;
    TMeshPrimitive plain;
    for (TMeshPrimitive* source : {static_cast<TMeshPrimitive*>(&boxed), &plain}) {
        FillMesh(*source);
        Nodes nodes(*source, 1);
        TPrimitive* copy = FindOrMakeDeformedCopy(source, NewAffineChain({kLift}), nodes[0]);
        // Makes the copy build its facets before the source changes; otherwise there would be no
        // earlier result to replace.
        EXPECT_EQ(2u, FacetsOf(*copy).size());

        source->AddFacet(MakeFacet({5, 5, 5}, {6, 5, 5}, {6, 6, 5}));
        // Adding a facet is followed by dropping the source's facets, and that drop is what makes
        // the copy deform again.
        source->DropFacets();
        BBox3 box;
        copy->GetBoundingBox(box);
        EXPECT_EQ(6.0f, box.maximum.x);
        // The new facet lies at z = 5 and the lift adds 10. The old facets reached just 2 + 10 =
        // 12, so a stale box would fail here.
        EXPECT_EQ(15.0f, box.maximum.z);
        EXPECT_EQ(3u, FacetsOf(*copy).size());
    }
    EXPECT_EQ(2u, boxed.boxes.size()) << "made, then dropped";
}

TEST(TDeformedPrimitive, AnswersTheSourcesLevelsUVSpacesAndPreparation) {
    TMeshPrimitive source;
    FillMesh(source);
    const UVSpaceRecord spaces[] = {{0, {0, 0}, {1, 1}, 1, 0}, {1, {0.5f, 0}, {2, 3}, 0, 1}};
    for (const UVSpaceRecord& space : spaces) source.SetUVSpaceInfo(space);
    Nodes nodes(source, 1);
    TPrimitive* copy = FindOrMakeDeformedCopy(&source, NewAffineChain({kStretch}), nodes[0]);

    float sourceLevel = 0, copyLevel = 0;
    source.GetTessellationLevel(sourceLevel);
    copy->GetTessellationLevel(copyLevel);
    EXPECT_EQ(sourceLevel, copyLevel);
    EXPECT_EQ(2, copy->GetNbrUVSpace());

    UVSpaceRecord answer;
    copy->GetUVSpace(1, answer);
    EXPECT_EQ(spaces[1], answer);
    // Space 1 was already asked for through the copy, so this later change in the source must not
    // reach it.
    source.SetUVSpaceInfo({1, {0, 0}, {9, 9}, 0, 0});
    copy->GetUVSpace(1, answer);
    EXPECT_EQ(spaces[1], answer) << "the copy keeps what it took first";
    copy->GetUVSpace(0, answer);
    EXPECT_EQ(spaces[0], answer);

    // A negative index overwrites part of the record passed in: the number and the last two fields
    // become 0, while the two pairs keep the caller's values. Nonzero starting values make the
    // difference visible.
    UVSpaceRecord negative{7, {0.25f, 0.5f}, {4, 4}, 1, 1};
    copy->GetUVSpace(-1, negative);
    EXPECT_EQ((UVSpaceRecord{0, {0.25f, 0.5f}, {4, 4}, 0, 0}), negative);

    source.MarkTimeChanged();
    // Just the copy is asked to prepare, so the prepared state of the source below shows that the
    // request was passed on.
    copy->Prepare();
    EXPECT_TRUE(source.IsPrepared());
}

} // namespace

}  // namespace TDeformedPrimitiveTestFile
