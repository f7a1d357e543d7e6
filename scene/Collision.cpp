// scene/Collision.cpp - the collision test between two hierarchies of node interfaces.
#include "scene/Collision.h"

#include "foundation/Failure.h"
#include "interfaces/BBox.h"
#include "interfaces/FacetRecord.h"
#include "interfaces/IMaster.h"
#include "interfaces/IMeshSource.h"
#include "interfaces/IObjectNode.h"
#include "interfaces/IScene.h"
#include "interfaces/ISceneNode.h"
#include "interfaces/PrimitiveInterface.h"
#include "interfaces/RayHit.h"
#include "platform/com/ComHeld.h"
#include "scene/TFacetIterator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace {

/// A component of a facet normal below this in absolute value counts as zero.
constexpr float kCollisionFlatNormal = 1.0f / 16384;

AffineMatrix CollisionGlobalMatrix(ISceneNode* node) {
    static_assert(sizeof(AffineMatrix) == 12 * sizeof(float) && std::is_trivially_copyable_v<AffineMatrix>);
    float reals[kNodeGlobalMatrixReals] = {};
    node->GetGlobalMatrix(reals);
    AffineMatrix matrix;
    std::memcpy(&matrix, reals, sizeof matrix);
    return matrix;
}

/// Whether the master of `object` offers the hit interface and its byte says to skip the box
/// pre-test.
bool CollisionHintSkipsBoxTest(IObjectNode* object) {
    TComHeld<IMaster> master(object->GetMaster());
    if (!master) return false;
    void* hint = nullptr;
    if (FAILED(master->QueryInterface(IID_PrimitiveHitInterface, &hint)) || !hint) return false;
    TComHeld<IPrimitiveHitInterface> held(static_cast<IPrimitiveHitInterface*>(hint));
    uint8_t skip = 0;
    held->HasOwnShading(&skip);
    return skip != 0;
}

/// One side of a pair: the node, its object interface, its tessellation and its placement.
struct CollisionSide {
    ISceneNode* node = nullptr;
    TComHeld<IObjectNode> object;
    TComHeld<IMeshSource> source;
    /// The source's mesh (its blocks stay the source's).
    MeshRecord mesh;
    AffineMatrix matrix;
    AffineMatrix inverse;

    /// Takes `node`'s object interface; false when it has none or places a scene.
    bool Open(ISceneNode* newNode) {
        node = newNode;
        source.Reset();
        mesh = {};
        object.Reset(QueryComInterface<IObjectNode>(node, IID_IObjectNode));
        return object && object->GetSubtype() != kObjectSubtypeSceneInstance;
    }

    /// Tessellates the object at its largest extent / `divisor` and takes its placement.
    void Tessellate(float divisor) {
        BBox3 local;
        node->GetBoundingBox(&local, 0);
        // An object without geometry has an inverted box: ask for the finest detail.
        const float detail = std::max(0.0f, local.GetMaxExtent() / divisor);
        IMeshSource* made = nullptr;
        object->Tessellate(detail, &made);
        source.Reset(made);
        mesh = {};
        if (made) made->GetMesh(mesh);
        matrix = CollisionGlobalMatrix(node);
        inverse.Invert(matrix);
    }

    void Release() {
        source.Reset();
        mesh = {};
        object.Reset();
    }
};

/// The state of one test: the collected lists, the pair held, the sums of all contacts.
class CollisionRun {
public:
    CollisionRun(ISceneNode* a, ISceneNode* b, CollisionResult* result, int16_t precision,
                 uint8_t allContacts, Vector3 velocityA, Vector3 velocityB)
        : fA(a), fB(b), fResult(result), fAllContacts(allContacts), fVelocityA(velocityA),
          fVelocityB(velocityB) {
        SubtractVector3(velocityA, velocityB).GetUnit(fMotion);
        fDivisor = std::ldexp(1.0f, precision + 3);
    }

    /// Everything held (lists, interfaces, meshes) goes with the run, also when a failure
    /// unwinds through it.
    bool Execute();

private:
    enum class Pass { EdgesOfB, EdgesOfA };

    bool TestPair();
    bool RunPass(CollisionSide& tested, CollisionSide& edges, Pass pass);
    void AddContact(Vector3 point, Vector3 normalA, Vector3 normalB);
    void Average();

    ISceneNode* fA;
    ISceneNode* fB;
    CollisionResult* fResult;
    uint8_t fAllContacts;
    Vector3 fVelocityA, fVelocityB;
    /// unit(vA - vB); zero for equal velocities.
    Vector3 fMotion;
    float fDivisor = 8;

    InterfaceList fListA, fListB;
    CollisionSide fSideA, fSideB;

    int32_t fCount = 0;
    Vector3 fPointSum, fNormalSumA, fNormalSumB;
    float fBestValueA = 1, fBestValueB = 1;
    Vector3 fBestNormalA, fBestNormalB;
};

bool CollisionRun::Execute() {
    CollectSubtree(fListA, fA);
    CollectSubtree(fListB, fB);
    for (InterfaceList::Node* a = fListA.Head(); a; a = a->next) {
        if (!fSideA.Open(a->object)) continue;
        fSideA.Tessellate(fDivisor);
        BBox3 boxA;
        ObjectWorldBox(a->object, boxA);
        const bool hintA = CollisionHintSkipsBoxTest(fSideA.object.Get());
        for (InterfaceList::Node* b = fListB.Head(); b; b = b->next) {
            if (b->object == a->object || !fSideB.Open(b->object)) continue;
            // The box pre-test, unless a master's hit interface asks to go without it.
            if (!hintA && !CollisionHintSkipsBoxTest(fSideB.object.Get())) {
                BBox3 boxB;
                ObjectWorldBox(b->object, boxB);
                if (!BoxesOverlap3(boxA, boxB)) continue;
            }
            fSideB.Tessellate(fDivisor);
            if (TestPair()) return true;
        }
        fSideB.Release();
    }
    fSideA.Release();
    if (fCount == 0) return false;
    Average();
    return true;
}

/// Both passes over a pair; true when the first contact ends the test.
bool CollisionRun::TestPair() {
    return RunPass(fSideA, fSideB, Pass::EdgesOfB) || RunPass(fSideB, fSideA, Pass::EdgesOfA);
}

/// Sends the edges of `edges`' triangles into the ray test of `tested`; true when the first
/// contact ends the test.
bool CollisionRun::RunPass(CollisionSide& tested, CollisionSide& edges, Pass pass) {
    // Edge object space into tested object space: Mx^-1 o My.
    AffineMatrix edgesToTested;
    edgesToTested.Multiply(tested.inverse, edges.matrix);
    TFacetIterator triangles(edges.mesh);
    while (triangles.Next()) {
        FacetRecord facet = triangles.Facet();
        const Vector3 normal = ComputeFacetNormal(facet);
        if (std::fabs(normal.x) < kCollisionFlatNormal && std::fabs(normal.y) < kCollisionFlatNormal &&
            std::fabs(normal.z) < kCollisionFlatNormal)
            continue;
        Vector3 facetNormal = edges.inverse.TransformTransposed(normal);
        facetNormal.Normalize();
        TransformFacet(facet, edgesToTested);
        for (int k = 0; k < 3; ++k) {
            const Vector3 origin = facet.vertex[k].position;
            const Vector3 direction = SubtractVector3(facet.vertex[(k + 1) % 3].position, origin);
            const RayQuery ray{origin, direction};
            RayRange range;
            range.minimum = 0;
            range.maximum = 1;
            RayHitRecord hit;
            if (!tested.object->RayHit(&ray, &range, &hit)) continue;
            if (hit.finisher) hit.finisher(hit);
            const Vector3 point = tested.matrix.TransformPoint(AddVector3(origin, direction.Scaled(hit.t)));
            Vector3 surfaceNormal = tested.inverse.TransformTransposed(hit.normal);
            surfaceNormal.Normalize();
            const bool edgesOfB = pass == Pass::EdgesOfB;
            const Vector3 normalA = edgesOfB ? surfaceNormal : facetNormal;
            const Vector3 normalB = edgesOfB ? facetNormal : surfaceNormal;
            if (fResult) *fResult = {fA, fB, point, normalA, normalB, fVelocityA, fVelocityB};
            if (!fAllContacts) return true;
            AddContact(point, normalA, normalB);
            break;
        }
    }
    return false;
}

void CollisionRun::AddContact(Vector3 point, Vector3 normalA, Vector3 normalB) {
    fPointSum += point;
    fNormalSumA += normalA;
    fNormalSumB += normalB;
    const float valueA = DotProduct3(fMotion.Negated(), normalA);
    if (valueA <= fBestValueA) {
        fBestValueA = valueA;
        fBestNormalA = normalA;
    }
    const float valueB = DotProduct3(fMotion, normalB);
    if (valueB <= fBestValueB) {
        fBestValueB = valueB;
        fBestNormalB = normalB;
    }
    ++fCount;
}

/// The normal reported for one side: the average m, or the best normal when m faces the motion
/// less well than it; `facing` is the direction the side's normal should face away from.
Vector3 ChooseCollisionNormal(Vector3 sum, int32_t count, Vector3 facing, Vector3 zeroSumDefault,
                              float bestValue, Vector3 bestNormal) {
    if (sum == Vector3{}) return zeroSumDefault;
    Vector3 average = sum / static_cast<float>(count);
    float value = DotProduct3(facing, average);
    if (value > 0 && bestValue > 0) {
        average = average.Negated();
        value = -value;
        bestValue = -bestValue;
        bestNormal = bestNormal.Negated();
    }
    return value > bestValue ? bestNormal : average;
}

void CollisionRun::Average() {
    if (!fResult) return;
    fResult->contactPoint = fPointSum / static_cast<float>(fCount);
    fResult->normalA =
        ChooseCollisionNormal(fNormalSumA, fCount, fMotion.Negated(), fMotion, fBestValueA, fBestNormalA);
    fResult->normalB =
        ChooseCollisionNormal(fNormalSumB, fCount, fMotion, fMotion.Negated(), fBestValueB, fBestNormalB);
}

} // namespace

// InterfaceList

InterfaceList::~InterfaceList() {
    Clear();
}

void InterfaceList::PushFront(ISceneNode* object) {
    Node* node = new Node{object, fHead};
    object->AddRef();
    fHead = node;
    ++fCount;
}

void InterfaceList::Clear() {
    while (fHead) {
        Node* node = fHead;
        fHead = node->next;
        --fCount;
        ISceneNode* object = node->object;
        delete node;
        object->Release();
    }
}

void CollectSubtree(InterfaceList& list, ISceneNode* object) {
    TComHeld<ISceneNode> child(object->GetFirstChild());
    while (child) {
        CollectSubtree(list, child.Get());
        child.Reset(child->GetNextSibling());
    }
    list.PushFront(object);
}

// Collision tests

bool TestCollision(ISceneNode* a, ISceneNode* b, CollisionResult* result, int16_t precision,
                   uint8_t allContacts, Vector3 velocityA, Vector3 velocityB) {
    if (!a || !b) return false;
    // A failure passes on unchanged; the run's destructor lets go of everything it held.
    CollisionRun run(a, b, result, precision, allContacts, velocityA, velocityB);
    return run.Execute();
}

uint8_t TestCollisionPair(ISceneNode* a, ISceneNode* b, CollisionResult* result, int16_t precision,
                          uint8_t allContacts, float velocityAX, float velocityAY, float velocityAZ,
                          float velocityBX, float velocityBY, float velocityBZ) {
    return TestCollision(a, b, result, precision, allContacts, {velocityAX, velocityAY, velocityAZ},
                         {velocityBX, velocityBY, velocityBZ})
               ? 1
               : 0;
}

uint8_t TestCollisionWithScene(IScene* scene, ISceneNode* object, CollisionResult* result, int16_t precision,
                               uint8_t allContacts, float velocityAX, float velocityAY, float velocityAZ,
                               float velocityBX, float velocityBY, float velocityBZ) {
    if (!scene || !object) return 0;
    TComHeld<IGroupNode> root(scene->GetTreeRoot());
    if (!root) return 0;
    void* rootNode = nullptr;
    if (FAILED(root->QueryInterface(IID_ISceneNode, &rootNode)) || !rootNode) return 0;
    TComHeld<ISceneNode> heldRoot(static_cast<ISceneNode*>(rootNode));
    TComHeld<ISceneNode> child(heldRoot->GetFirstChild());
    while (child) {
        if (child.Get() != object &&
            TestCollisionPair(object, child.Get(), result, precision, allContacts, velocityAX, velocityAY,
                              velocityAZ, velocityBX, velocityBY, velocityBZ))
            return 1;
        child.Reset(child->GetNextSibling());
    }
    return 0;
}

// Geometry helpers

void ObjectWorldBox(ISceneNode* object, BBox3& box) {
    BBox3 local;
    object->GetBoundingBox(&local, 0);
    box.SetEmpty();
    // A box inverted on some axis holds nothing; its corners would map to a box that does.
    if (local.maximum.x < local.minimum.x || local.maximum.y < local.minimum.y ||
        local.maximum.z < local.minimum.z)
        return;
    box = TransformBoxCorners(local, CollisionGlobalMatrix(object));
}

bool BoxesOverlap3(const BBox3& a, const BBox3& b) {
    return a.minimum.x <= b.maximum.x && b.minimum.x <= a.maximum.x && a.minimum.y <= b.maximum.y &&
           b.minimum.y <= a.maximum.y && a.minimum.z <= b.maximum.z && b.minimum.z <= a.maximum.z;
}

Vector3 ComputeFacetNormal(const FacetRecord& facet) {
    const Vector3 p0 = facet.vertex[0].position;
    Vector3 normal = CrossProduct(SubtractVector3(facet.vertex[1].position, p0),
                                  SubtractVector3(facet.vertex[2].position, p0));
    normal.Normalize();
    return normal;
}

void TransformFacet(FacetRecord& facet, const AffineMatrix& transform) {
    for (FacetVertex& vertex : facet.vertex) vertex.position = transform.TransformPoint(vertex.position);
}
