// scene/Collision.h - whether two objects of a scene touch, for extension components that stop
// moving objects.
//
// The test works on the interfaces the scene offers to extensions: each object of one hierarchy
// is tessellated at a detail tied to its size, every edge of its triangles goes as a ray segment
// into the ray test of each object of the other hierarchy, and then the other way round. It
// answers a contact point and both surface normals, for the first contact found or averaged over
// all of them.
#pragma once

#include "foundation/Matrix.h"
#include "foundation/Vector.h"

#include <cstddef>
#include <cstdint>

class IScene;
class ISceneNode;
struct BBox3;
struct FacetRecord;

/// What a collision test found. The two object fields are pointer-sized; the rest keeps its
/// layout after them.
struct CollisionResult {
    /// The objects tested, as given (no reference held).
    ISceneNode* objectA = nullptr;
    ISceneNode* objectB = nullptr;
    /// World contact point.
    Vector3 contactPoint;
    /// World normal of A's surface at the contact, and of B's.
    Vector3 normalA;
    Vector3 normalB;
    /// The motion values the caller gave: velocity of A, then of B.
    Vector3 velocityA;
    Vector3 velocityB;
};
static_assert(offsetof(CollisionResult, contactPoint) == 2 * sizeof(void*));
static_assert(offsetof(CollisionResult, normalA) - offsetof(CollisionResult, contactPoint) == 12);
static_assert(offsetof(CollisionResult, normalB) - offsetof(CollisionResult, contactPoint) == 24);
static_assert(offsetof(CollisionResult, velocityA) - offsetof(CollisionResult, contactPoint) == 36);
static_assert(offsetof(CollisionResult, velocityB) - offsetof(CollisionResult, contactPoint) == 48);
static_assert(sizeof(CollisionResult) == (sizeof(void*) == 8 ? 80 : 68));

/// A singly linked list of node interfaces, each holding one reference that the list releases.
class InterfaceList {
public:
    struct Node {
        ISceneNode* object;
        Node* next;
    };

    InterfaceList() = default;
    /// `Clear`.
    ~InterfaceList();
    InterfaceList(const InterfaceList&) = delete;
    InterfaceList& operator=(const InterfaceList&) = delete;

    /// Puts `object` at the head with a reference of the list's own. Raises -108 (nothing
    /// added, no reference taken) when memory runs out.
    void PushFront(ISceneNode* object);
    /// Releases every object and frees the nodes.
    void Clear();

    Node* Head() const { return fHead; }
    int32_t Count() const { return fCount; }

private:
    Node* fHead = nullptr;
    int32_t fCount = 0;
};

/// Adds, for each child of `object` in turn (first child, then next siblings), its subtree, and
/// then `object` itself at the head. A failure leaves what was added in the list.
void CollectSubtree(InterfaceList& list, ISceneNode* object);

/// Whether the hierarchies of `a` and `b` touch; `result` is filled when they do. `precision`
/// n sets the tessellation detail to an object's largest extent / 2^(n + 3); `allContacts` 0
/// stops at the first contact, otherwise the contact point and normals are averaged over all
/// of them, the normals chosen against the relative motion vA - vB. An object is never tested
/// against itself, and a pair whose world boxes do not meet is skipped unless a master's hit
/// interface answers a non-zero byte. A failure (tessellation, memory) releases everything held
/// and is raised again.
bool TestCollision(ISceneNode* a, ISceneNode* b, CollisionResult* result, int16_t precision,
                   uint8_t allContacts, Vector3 velocityA, Vector3 velocityB);

/// `TestCollision` with the velocities as six values, as the scene's interface passes them on.
uint8_t TestCollisionPair(ISceneNode* a, ISceneNode* b, CollisionResult* result, int16_t precision,
                          uint8_t allContacts, float velocityAX, float velocityAY, float velocityAZ,
                          float velocityBX, float velocityBY, float velocityBZ);

/// `TestCollision` of `object` (as A) with each child of the scene's root other than `object`,
/// first child first; true at the first collision. False for a scene without a root.
uint8_t TestCollisionWithScene(IScene* scene, ISceneNode* object, CollisionResult* result, int16_t precision,
                               uint8_t allContacts, float velocityAX, float velocityAY, float velocityAZ,
                               float velocityBX, float velocityBY, float velocityBZ);

/// The world box of `object`: its local box's 8 corners mapped by its global matrix, enclosed.
/// An empty local box stays empty.
void ObjectWorldBox(ISceneNode* object, BBox3& box);

/// Whether the boxes meet, touching edges included.
bool BoxesOverlap3(const BBox3& a, const BBox3& b);

/// The unit normal of the facet's triangle by its winding, (v1 - v0) x (v2 - v0) normalised;
/// zero for a degenerate triangle.
Vector3 ComputeFacetNormal(const FacetRecord& facet);

/// Maps the facet's three positions by `transform` (the vertex normals are left as they are).
void TransformFacet(FacetRecord& facet, const AffineMatrix& transform);
