// scene/NodePlacement.cpp - linked transforms, global matrices and their invalidation, setting a
// placement given in global space, placement edits, the deformation chain and the instance list.
//
// Matrices are AffineMatrix values: a point maps to M.p + t, and "A after B" applies B first.
// The axes of a matrix are its columns, so a per-axis scale multiplies or divides columns.
#include "scene/NodePlacement.h"

#include "foundation/Failure.h"
#include "foundation/Threads.h"
#include "scene/TBehaviorComponent.h"
#include "scene/TDeformerComponent.h"
#include "scene/TLinkChainCopy.h"
#include "scene/TLinkComponent.h"
#include "scene/TObjectNode.h"
#include "scene/TOwningComponentList.h"
#include "scene/TRayGrid.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace {

// Built flags are tested before their lock by threads that do not hold it.
uint8_t LoadBuiltFlag(const uint8_t& flag) {
    // The const_cast is there because atomic_ref needs a non-const object; the flag is only read.
    // The acquire load pairs with the release store in StoreBuiltFlag, so a thread that sees 1
    // also sees the data written before the flag was set.
    return std::atomic_ref<uint8_t>(const_cast<uint8_t&>(flag)).load(std::memory_order_acquire);
}
void StoreBuiltFlag(uint8_t& flag, uint8_t value) {
    std::atomic_ref<uint8_t>(flag).store(value, std::memory_order_release);
}

/// The five values of a placement, without the transform object around them.
struct PlacementValues {
    Matrix3 matrix;
    // Where the hot point lands: p = hotPoint leaves only this term in s.M.((p - h).a) + t. It is
    // the image of the local origin only while the hot point is zero.
    Vector3 position;
    float scale;
    Vector3 hotPoint;
    // Acts along the local axes before the matrix, so it can stretch geometry unevenly, while
    // `scale` acts equally in all directions.
    Vector3 axisScale;
};

constexpr Vector3 MultiplyPlacementAxes(Vector3 a, Vector3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

/// The matrix that maps p to s.M.((p - h).a) + t, as `TTransform::GetAffineMatrix` builds it.
AffineMatrix PlacementMatrix(const PlacementValues& v) {
    // Vectors leave out the hot point and position. The columns of the linear part are the images
    // of the three unit axes.
    auto mapVector = [&v](Vector3 d) {
        return v.matrix.Transform(MultiplyPlacementAxes(d, v.axisScale)).Scaled(v.scale);
    };
    AffineMatrix affine;
    affine.matrix.SetColumns(mapVector({1, 0, 0}), mapVector({0, 1, 0}), mapVector({0, 0, 1}));
    // The translation is the image of p = 0. With M the identity, h = (1,0,0), a = (2,1,1), s = 3
    // and t = (10,0,0) it is 3 * (-1 * 2) + 10 = 4 in x, and the hot point itself then maps to 4 +
    // 6 = 10, the position.
    const Vector3 local = MultiplyPlacementAxes(SubtractVector3({0, 0, 0}, v.hotPoint), v.axisScale);
    affine.translation = AddVector3(v.matrix.Transform(local).Scaled(v.scale), v.position);
    return affine;
}

PlacementValues PlacementValuesOf(const TTransform& t) {
    return {t.GetMatrix(), t.GetPosition(), t.GetScale(), t.GetHotPoint(), t.GetAxisScale()};
}

/// Multiplies (or divides) each axis of `m` by the matching component of `factors`.
void ScalePlacementAxes(Matrix3& m, Vector3 factors, bool divide) {
    // Working on columns puts the factors before `m`, in its input space; scaling rows would
    // stretch along the output axes instead. Dividing needs factors other than zero.
    Vector3 x, y, z;
    m.GetColumns(x, y, z);
    if (divide)
        m.SetColumns(x / factors.x, y / factors.y, z / factors.z);
    else
        m.SetColumns(x.Scaled(factors.x), y.Scaled(factors.y), z.Scaled(factors.z));
}

/// Splits a 3x3 part into a uniform scale (cube root of the absolute determinant) and the
/// rest. A singular part has no scale to split off and is kept whole with scale 1.
void SplitPlacementScale(const Matrix3& m, Matrix3& rest, float& scale) {
    // A uniform scale of 2 has determinant 8 and gives s = 2. Unequal axes give their geometric
    // mean: diag(1,2,4) also gives 2 and leaves diag(0.5,1,2). Because of the absolute value s is
    // never negative, so a mirroring stays in `rest`.
    const float s = std::cbrt(std::fabs(AffineMatrix{m, {}}.Determinant()));
    rest = m;
    scale = 1;
    if (s == 0 || !std::isfinite(s)) return;
    scale = s;
    for (float& element : rest.m) element /= s;
}

// Leaves the hot point of `t` as it is. Callers here pass the image of the local origin as
// position, which fits a transform whose hot point is zero.
void SetPlacementValues(TTransform& t, const Matrix3& matrix, Vector3 position, float scale,
                        Vector3 axisScale) {
    t.SetMatrix(matrix);
    t.SetPosition(position);
    t.SetScale(scale);
    t.SetAxisScale(axisScale);
}

// Relies on a default-constructed AffineMatrix being the identity, as do the loops that accumulate
// placements into a fresh one.
bool IsIdentityPlacement(const AffineMatrix& a) {
    return a == AffineMatrix{};
}

// Keeps a dragged scale within 1/16 to 16 times its old value, so one drag can neither flip its
// sign nor bring it to zero. A reference of 2 allows 0.125 to 32; min and max put the bounds in
// order for a negative one, where -2 allows -32 to -0.125.
float ClampDragScale(float value, float reference) {
    const float low = std::min(reference / 16, reference * 16);
    const float high = std::max(reference / 16, reference * 16);
    return std::clamp(value, low, high);
}

float PlacementAxisValue(Vector3 v, int i) {
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

void SetPlacementAxisValue(Vector3& v, int i, float value) {
    (i == 0 ? v.x : i == 1 ? v.y : v.z) = value;
}

} // namespace

// Linked transform and global matrix ----------------------------------------------------------

namespace {

/// The linked placement of `node`: its local values with the link's rotation applied first and
/// the link's offset added along the local axes.
PlacementValues LinkedValues(TSceneNode& node, TTransform& local, TLinkComponent* link) {
    PlacementValues v = PlacementValuesOf(local);
    if (link) {
        Matrix3 rotation;
        Vector3 offset;
        link->GetTransform(rotation, offset);
        // The offset must be turned by the node's own matrix, so this comes before the link's
        // rotation is multiplied in. It takes the uniform scale but not the axis scale: scale 2
        // and offset (1,0,0) shift by 2 along the local x axis whatever the axis scale is.
        const Vector3 shift = v.matrix.Transform(offset).Scaled(v.scale);
        v.matrix = MultiplyMatrix3(v.matrix, rotation);
        v.position = AddVector3(v.position, shift);
    }
    (void)node;
    return v;
}

} // namespace

void TSceneNode::ComputeLinkedTransform(TTransform& out) {
    const PlacementValues v = LinkedValues(*this, *GetLocalTransform(), GetLink());
    out.SetMatrix(v.matrix);
    out.SetPosition(v.position);
    out.SetScale(v.scale);
    out.SetHotPoint(v.hotPoint);
    out.SetAxisScale(v.axisScale);
}

// Returns the node's own buffer, refilled on each call. A caller that needs the values after a
// change to the node must copy them first, as RemoveLink and TNodeTransformScope do.
TTransform* TSceneNode::GetLinkedTransform() {
    ComputeLinkedTransform(*fLinkedTransform);
    return fLinkedTransform;
}

// Multiplies the linked placements of the ancestors, nearest first, so that the topmost one is
// applied last. The node's own placement is not part of the result, which is the identity for a
// node without a parent.
AffineMatrix TSceneNode::GetParentChain(bool clearFlags) {
    AffineMatrix chain;
    for (TSceneNode* ancestor = GetParentNode(); ancestor; ancestor = ancestor->GetParentNode()) {
        PlacementValues v = LinkedValues(*ancestor, *ancestor->GetLocalTransform(), ancestor->GetLink());
        // Children of an object node do not inherit its scale; children of groups do.
        if (ancestor->GetKind() == kObjectNodeKind) {
            // The link offset is already in v.position, scaled with the object's own scale. Only
            // what the object would pass on to its children is dropped here.
            v.scale = 1;
            v.axisScale = {1, 1, 1};
        }
        chain.Multiply(PlacementMatrix(v), chain);
        // Pass true only when the result goes into a cached global matrix. An ancestor whose flag
        // stayed set would skip its children in the next InvalidateTransform, and the matrix
        // cached below it would remain valid though outdated.
        if (clearFlags) StoreBuiltFlag(ancestor->fSubtreeInvalidated, 0);
    }
    return chain;
}

// The flag is tested once without the lock for speed and again under it, so a thread that waited
// while another one built the matrix does not build it a second time.
const AffineMatrix& TSceneNode::GetGlobalMatrix() {
    if (!LoadBuiltFlag(fGlobalValid)) {
        TCondLock lock(fLock);
        if (!lock.LockAndTestByte(&fGlobalValid)) {
            // Computed from values, not through the linked-transform buffers, so that threads
            // placing different nodes of one chain never write the same buffer.
            const AffineMatrix own = PlacementMatrix(LinkedValues(*this, *GetLocalTransform(), GetLink()));
            const AffineMatrix chain = GetParentChain(true);
            fGlobal.Multiply(chain, own);
            // The inverse is built together with the matrix because both stand behind the one
            // fGlobalValid flag.
            fInverseGlobal.Invert(fGlobal);
            StoreBuiltFlag(fSubtreeInvalidated, 0);
            // Must be the last store: other threads read both matrices without the lock as soon as
            // they see this flag.
            StoreBuiltFlag(fGlobalValid, 1);
        }
    }
    return fGlobal;
}

const AffineMatrix& TSceneNode::GetInverseGlobalMatrix() {
    // Called for its effect, as it brings fInverseGlobal up to date along with the matrix.
    GetGlobalMatrix();
    return fInverseGlobal;
}

void TSceneNode::InvalidateTransform() {
    // A set flag means the descendants were invalidated earlier and none has built its global
    // matrix since, because building one clears the flag on its ancestors. The walk can then stop
    // here, which keeps repeated edits of a large group cheap.
    if (!fSubtreeInvalidated) {
        for (TTreeItem* child = FirstChild(); child; child = child->NextSibling())
            static_cast<TSceneNode*>(child)->InvalidateTransform();
        fSubtreeInvalidated = 1;
    }
    // Done even when the walk was skipped. Nothing is freed here; an outdated deformation chain
    // stays until BuildDeformationChain replaces it.
    StoreBuiltFlag(fGlobalValid, 0);
    StoreBuiltFlag(fChainBuilt, 0);
}

// Takes the cached matrix apart again. The position is that of the local origin, not of the hot
// point. An uneven scale in a group above can leave skew in the matrix part, so it need not be a
// pure rotation.
void TSceneNode::GetGlobalTransform(TTransform& out) {
    AffineMatrix global = GetGlobalMatrix();
    const Vector3 axisScale = GetTransform()->GetAxisScale();
    // The axis scale has to go before the split, or it would end up in the uniform scale. Axis
    // scale (2,1,1) with scale 3 has determinant 54; after the division it is 27, which gives back
    // 3.
    ScalePlacementAxes(global.matrix, axisScale, true);
    Matrix3 rotation;
    float scale;
    SplitPlacementScale(global.matrix, rotation, scale);
    SetPlacementValues(out, rotation, global.translation, scale, axisScale);
}

// Setting a placement ---------------------------------------------------------------------------

void TSceneNode::SetTransform(const TTransform& transform) {
    // At any scene time other than 0 a node whose behaviours own its transform ignores the call,
    // without any report to the caller.
    if (fScene && fScene->GetTime() != 0 && (GetBehaviorFlags() & kBehaviorOwnsTransform)) return;
    // A linked node below a parent does not take local values directly. The request is made global
    // and goes to SetGlobalTransform, where behaviours or inverse kinematics meet it. That method
    // calls back here only for a node without a link or parent, which falls through to the
    // assignment, so the two cannot call each other endlessly.
    if (fLink && GetParentNode()) {
        AffineMatrix own = transform.GetAffineMatrix();
        ScalePlacementAxes(own.matrix, GetTransform()->GetAxisScale(), false);
        AffineMatrix global;
        global.Multiply(GetParentChain(false), own);
        SetGlobalMatrix(global, 0);
        return;
    }
    fLocalTransform->Assign(transform);
    InvalidateTransform();
}

// The matrix carries no separate axis scale, so the node's present one is divided out and kept;
// what is left is split into matrix and uniform scale.
void TSceneNode::SetGlobalMatrix(const AffineMatrix& global, int32_t mode) {
    const Vector3 axisScale = GetTransform()->GetAxisScale();
    Matrix3 unscaled = global.matrix;
    ScalePlacementAxes(unscaled, axisScale, true);
    Matrix3 rotation;
    float scale;
    SplitPlacementScale(unscaled, rotation, scale);
    TTransform placement;
    SetPlacementValues(placement, rotation, global.translation, scale, axisScale);
    SetGlobalTransform(placement, mode);
}

void TSceneNode::SetGlobalTransform(const TTransform& transform, int32_t mode) {
    if (fLink && GetParentNode()) {
        // A linked node moves through its behaviours or through inverse kinematics.
        InvalidateTransform();
        Matrix3 axes;
        Vector3 origin;
        transform.GetAxes(axes, origin);
        bool taken = false;
        if (TBehaviorList* behaviors = GetBehaviors()) {
            TTransform target(transform);
            // The list counts from 1. Because `|=` does not short-circuit, each behaviour is asked
            // even after one has taken the placement, and they share one `target`, so a change
            // made by one is seen by the next.
            for (int32_t i = 1; i <= behaviors->Count(); ++i)
                if (auto* behavior = dynamic_cast<TBehaviorComponent*>(behaviors->ItemAt(i)))
                    taken |= behavior->SetGlobalTransform(GetExtensionInterface(), &axes, &target, mode);
        }
        if (taken) {
            // A behaviour may have moved nodes further up, so the whole linked chain is
            // invalidated, up to and including the first node that has no link.
            for (TSceneNode* node = this; node; node = node->fLink ? node->GetParentNode() : nullptr) {
                node->InvalidateTransform();
                node->InvalidateSubtree();
            }
        } else {
            SolveInverseKinematics(this, fLink, axes, origin, mode, &transform);
        }
        InvalidateTransform();
        return;
    }

    const Vector3 hotPoint = fLocalTransform->GetHotPoint();
    TTransform current;
    // Read before anything changes; its matrix is compared below to tell whether the request turns
    // the node at all.
    GetGlobalTransform(current);
    AffineMatrix inverseChain;
    inverseChain.Invert(GetParentChain(false));
    AffineMatrix local;
    // The global matrix is the parent chain after the local one, so the local one is the inverse
    // chain after the requested matrix. A parent shifted by 10 in x and a request at x = 12 give a
    // local x of 2.
    local.Multiply(inverseChain, transform.GetAffineMatrix());
    ScalePlacementAxes(local.matrix, transform.GetAxisScale(), true);
    Matrix3 rotation;
    float scale;
    SplitPlacementScale(local.matrix, rotation, scale);
    TTransform placement;
    placement.SetMatrix(rotation);
    placement.SetPosition(local.translation);
    placement.SetScale(scale);
    // The inverse of a chain with uneven scales can leave the matrix skewed; the local placement
    // is meant to hold perpendicular axes.
    placement.Reorthogonalize();
    // A pure move or scale keeps the local rotation exactly: no drift through the round trip.
    if (mode == 1 || current.GetMatrix() == transform.GetMatrix())
        placement.SetMatrix(GetTransform()->GetMatrix());
    placement.SetAxisScale(transform.GetAxisScale());
    // local.translation is the image of the local origin, which is the position for a zero hot
    // point. The node's hot point therefore comes back last, as a shift from zero.
    placement.MoveHotPointLocal(hotPoint);
    SetTransform(placement);
}

// Goes through SetTransform, so a linked node below a parent is not simply overwritten with reset
// values, and the scene time rule there applies too.
void TSceneNode::ResetTransform() {
    TTransform reset(*GetTransform());
    reset.Reset();
    reset.SetAxisScale({1, 1, 1});
    SetTransform(reset);
}

void TSceneNode::SetPosition(Vector3 position) {
    EditTransform([&](TTransform& changed) { changed.SetPosition(position); });
}

void TSceneNode::SetHotPoint(Vector3 hotPoint) {
    EditTransform([&](TTransform& changed) { changed.SetHotPoint(hotPoint); });
}

void TSceneNode::SetMatrix(const Matrix3& matrix) {
    EditTransform([&](TTransform& changed) { changed.SetMatrix(matrix); });
}

void TSceneNode::SetScale(float scale) {
    EditTransform([&](TTransform& changed) { changed.SetScale(scale); });
}

void TSceneNode::SetAxisScale(Vector3 axisScale) {
    EditTransform([&](TTransform& changed) { changed.SetAxisScale(axisScale); });
}

void TSceneNode::AlignToAxes() {
    EditTransform([&](TTransform& changed) { changed.AlignToAxes(); });
}

void TSceneNode::CenterHotPoint() {
    BBox3 box;
    GetBoundingBox(box, 0);
    box.ClearInvertedAxes();
    TTransform changed(*GetTransform());
    // MoveHotPointLocal takes a shift, not a target: with the hot point at x = 1 and the box
    // centre at x = 4 it gets 3.
    changed.MoveHotPointLocal(SubtractVector3(box.GetCenter(), changed.GetHotPoint()));
    SetTransform(changed);
}

// Maps global space into the space in which the node's position is expressed. Without a parent the
// two are the same and the identity is returned.
AffineMatrix TSceneNode::GetParentFromWorld() {
    AffineMatrix inverseChain;
    if (GetParentNode()) inverseChain.Invert(GetParentChain(false));
    return inverseChain;
}

void TSceneNode::TranslateGlobal(Vector3 v) {
    // A displacement takes only the linear part of the matrix; as a point it would pick up the
    // parent's translation as well.
    v = GetParentFromWorld().TransformVector(v);
    TTransform changed(*GetTransform());
    changed.Translate(v);
    SetTransform(changed);
}

void TSceneNode::MoveHotPointGlobal(Vector3 v) {
    v = GetParentFromWorld().TransformVector(v);
    TTransform changed(*GetTransform());
    changed.MoveHotPointParent(v);
    SetTransform(changed);
}

void TSceneNode::RotateAboutGlobal(Vector3 centre, Vector3 from, Vector3 to, Vector3 axis, float step) {
    const AffineMatrix parentFromWorld = GetParentFromWorld();
    // The centre is a place and takes the translation too; the other three are directions and must
    // not.
    centre = parentFromWorld.TransformPoint(centre);
    from = parentFromWorld.TransformVector(from);
    to = parentFromWorld.TransformVector(to);
    axis = parentFromWorld.TransformVector(axis);
    TTransform changed(*GetTransform());
    changed.RotateAbout(centre, from, to, axis, step);
    SetTransform(changed);
}

// Drag scaling ----------------------------------------------------------------------------------

void TSceneNode::ScaleByDrag(Vector3 anchor, Vector3 handle, Vector3 drag) {
    // `anchor` and `handle` are points in the node's local space, `drag` is a global displacement,
    // brought here into the parent's space where the node's axes live.
    const Vector3 d = GetParentFromWorld().TransformVector(drag);
    TTransform changed(*GetLocalTransform());
    const Matrix3 m = changed.GetMatrix();
    const float s = changed.GetScale();
    const Vector3 a = changed.GetAxisScale();
    const Vector3 h = changed.GetHotPoint();
    const Vector3 span = SubtractVector3(handle, anchor);
    const Vector3 axes[3] = {m.GetXAxis(), m.GetYAxis(), m.GetZAxis()};
    Vector3 scaled = a;
    Vector3 shift;
    for (int i = 0; i < 3; ++i) {
        const float ai = PlacementAxisValue(a, i);
        const float di = PlacementAxisValue(span, i);
        // Raising the axis scale by e moves the handle, seen from the anchor, by e * di * s along
        // axis i, so the drag's share along that axis is divided by di * s. With ai = 1, di = 2, s
        // = 1 and a share of 1 the result is 1.5. A handle level with the anchor on an axis leaves
        // that axis unchanged.
        float next = di != 0 ? ai + DotProduct3(axes[i], d) / (di * s) : ai;
        next = ClampDragScale(next, ai);
        SetPlacementAxisValue(scaled, i, next);
        // The anchor lies at s.M.((anchor - h).a) + t, so t must make up for the change of a. With
        // anchor 0, h = 1 and a going from 1 to 1.5 the shift is -1 * -0.5 = 0.5, and the anchor
        // stays at -1.5 + 0.5 = -1.
        SetPlacementAxisValue(shift, i,
                              (PlacementAxisValue(anchor, i) - PlacementAxisValue(h, i)) * (ai - next));
    }
    // The move keeps the anchor where it was.
    changed.Translate(m.Transform(shift).Scaled(s));
    // `changed` still has the old axis scale here; the new one follows in its own call, so after
    // this line the node has moved but is not yet stretched.
    SetTransform(changed);
    SetAxisScale(scaled);
}

void TSceneNode::ScaleUniformByDrag(Vector3 anchor, Vector3 handle, Vector3 drag) {
    const Vector3 d = GetParentFromWorld().TransformVector(drag);
    TTransform changed(*GetLocalTransform());
    const Matrix3 m = changed.GetMatrix();
    const float s = changed.GetScale();
    const Vector3 a = changed.GetAxisScale();
    const Vector3 h = changed.GetHotPoint();
    // The span from anchor to handle in the parent's space, before the uniform scale. Raising the
    // scale by k moves the handle by k * w as seen from the anchor.
    const Vector3 w = m.Transform(MultiplyPlacementAxes(SubtractVector3(handle, anchor), a));
    const float ww = DotProduct3(w, w);
    // Projects the drag on that span and ignores movement across it: w = (2,0,0) and d = (1,5,0)
    // give 2 / 4 = 0.5. If handle and anchor coincide the scale stays as it is.
    float k = ww != 0 ? DotProduct3(d, w) / ww : 0;
    const float next = ClampDragScale(s + k, s);
    // Taken again from the clamped scale, so that the translation below matches the scale really
    // set and the anchor does not drift at the limits.
    k = next - s;
    changed.Translate(m.Transform(MultiplyPlacementAxes(SubtractVector3(anchor, h), a)).Scaled(-k));
    changed.SetScale(next);
    SetTransform(changed);
}

// Global axes and alignment ---------------------------------------------------------------------

void TSceneNode::GetGlobalAxes(Matrix3& axes, Vector3& origin) {
    TTransform global;
    GetGlobalTransform(global);
    global.GetAxes(axes, origin);
}

void TSceneNode::GetAlignmentValues(const int32_t codes[3], const TTransform* reference, float values[3],
                                    float second[3]) {
    BBox3 box;
    GetBoundingBox(box, 0);
    TTransform global;
    GetGlobalTransform(global);
    // With a reference the values are measured in its space, otherwise in global space.
    if (reference) global.RemoveParent(*reference);
    BBox3 mapped;
    // Maps the eight corners and boxes them again. For a turned node this box can be larger than
    // the tight box around its geometry.
    for (int corner = 0; corner < 8; ++corner) mapped.AddPoint(global.TransformPoint(box.GetCorner(corner)));
    const Vector3 centre = global.TransformPoint(box.GetCenter());
    const Vector3 hotPoint = global.TransformPoint(GetTransform()->GetHotPoint());
    for (int i = 0; i < 3; ++i) {
        // The code is chosen per axis. `second` is written only for code 3, which asks for both
        // ends of the box; any other number leaves both outputs of that axis as the caller set
        // them.
        switch (codes[i]) {
        case 0:
            values[i] = PlacementAxisValue(mapped.minimum, i);
            break;
        case 1:
            values[i] = PlacementAxisValue(mapped.maximum, i);
            break;
        case 2:
            values[i] = PlacementAxisValue(centre, i);
            break;
        case 3:
            values[i] = PlacementAxisValue(mapped.minimum, i);
            second[i] = PlacementAxisValue(mapped.maximum, i);
            break;
        case 4:
            values[i] = PlacementAxisValue(hotPoint, i);
            break;
        default:
            break;
        }
    }
}

// Links kept in place ---------------------------------------------------------------------------

TLinkComponent* TSceneNode::RemoveLink() {
    if (!fLink) return nullptr;
    // A copy, taken while the link still counts; the buffer behind GetLinkedTransform is refilled
    // on later calls.
    const TTransform linked(*GetLinkedTransform());
    auto* removed = static_cast<TLinkComponent*>(fLink->CloneWithMode(1));
    // The link must go before SetTransform. With it in place a node below a parent would be sent
    // to its behaviours or the inverse kinematics instead of simply taking the linked values as
    // its local ones.
    SetLink(nullptr);
    SetTransform(linked);
    // A clone, which the caller has to release.
    return removed;
}

void TSceneNode::AttachLinkInPlace(TLinkComponent* link) {
    TTransform placement(*GetLinkedTransform());
    const Vector3 hotPoint = placement.GetHotPoint();
    const Vector3 axisScale = placement.GetAxisScale();
    // Takes the hot point out for the calculation. The position stays the place of the hot point,
    // which is also the one the link offset moves, and the hot point goes back in at the end.
    placement.SetHotPoint({0, 0, 0});
    AffineMatrix linkMatrix;
    link->GetTransform(linkMatrix.matrix, linkMatrix.translation);
    AffineMatrix inverse;
    // The linked placement is the local one with the link applied first. Putting the link's
    // inverse first cancels it: a link offset of 3 along x with scale 2 moves the local position
    // by -6 along that axis, and the link adds the 6 again.
    inverse.Invert(linkMatrix);
    TTransform undo;
    undo.SetMatrix(inverse.matrix);
    undo.SetPosition(inverse.translation);
    TTransform combined;
    placement.Concat(combined, undo);
    combined.SetAxisScale(axisScale);
    combined.SetHotPoint(hotPoint);
    SetTransform(combined);

    TLinkComponent* old = fLink;
    // The node keeps its own clone; the link passed in stays with the caller. The old one is
    // released only after the new one has taken its place.
    fLink = static_cast<TLinkComponent*>(link->CloneWithMode(1));
    ReplaceSubComponent(fLink, TSceneNodeParameters::link);
    if (old) old->Release();
    // Freedom entries point at links, so the entries made for the old link must not outlive the
    // exchange.
    RebuildFreedoms();
    InvalidateTransform();
    InvalidateSubtree();
}

// Freedom derivatives ---------------------------------------------------------------------------

void TSceneNode::EvaluateFreedom(int32_t i, Matrix3& axes, Vector3& origin) {
    // Zero is the answer for an index without an entry and for an entry whose node is not found on
    // the way up: the freedom does not move this node.
    for (float& element : axes.m) element = 0;
    origin = {0, 0, 0};
    const TFreedomEntry* entry = GetFreedomEntry(i);
    if (!entry) return;

    // The node's global matrix is (chain above the owner) after (owner's placement) after
    // (placements from the owner down to the node); only the owner's placement moves with the
    // freedom. Ancestors that are object nodes pass no scale on, as in the parent chain.
    auto passScaleOn = [this](TSceneNode& node, PlacementValues& v) {
        // The node itself keeps its scale even if it is an object node; the rule concerns what an
        // ancestor hands down.
        if (&node != this && node.GetKind() == kObjectNodeKind) {
            v.scale = 1;
            v.axisScale = {1, 1, 1};
        }
    };
    AffineMatrix below;
    TSceneNode* owner = this;
    for (; owner && owner != entry->node; owner = owner->GetParentNode()) {
        PlacementValues v = LinkedValues(*owner, *owner->GetLocalTransform(), owner->GetLink());
        passScaleOn(*owner, v);
        // Collects the placements below the owner, which do not change with the freedom. If the
        // owner is this node, the loop body does not run and `below` stays the identity.
        below.Multiply(PlacementMatrix(v), below);
    }
    if (!owner) return; // the entry's node is no longer above this one

    // The owner's placement maps p to s.L.R.((p - h).a) + P + S.L.o, where R and o are the
    // link's and S is the owner's own scale even where s is not passed on.
    const PlacementValues own = PlacementValuesOf(*owner->GetLocalTransform());
    PlacementValues v = own;
    passScaleOn(*owner, v);
    Matrix3 rotationRate;
    Vector3 offsetRate;
    for (float& element : rotationRate.m) element = 0;
    entry->link->GetDerivative(entry->index, rotationRate, offsetRate);
    AffineMatrix rate;
    // The derivative of s.L.R.a is s.L.R'.a, with R' as the link's rotation rate. The axis scale
    // multiplies columns because it acts before the rotation.
    rate.matrix = MultiplyMatrix3(v.matrix, rotationRate);
    ScalePlacementAxes(rate.matrix, v.axisScale, false);
    for (float& element : rate.matrix.m) element *= v.scale;
    const Vector3 turn =
        rotationRate.Transform(MultiplyPlacementAxes(v.hotPoint, v.axisScale)).Scaled(v.scale);
    // The derivative of the constant part: P is fixed and drops out, S.L.o gives S.L.o', and the
    // hot point term gives -s.L.R'.(h.a). The offset takes own.scale, since for an object node
    // above this one v.scale has been set to 1.
    rate.translation = v.matrix.Transform(SubtractVector3(offsetRate.Scaled(own.scale), turn));

    // A rate composes like a placement from inside; from outside only its linear part acts.
    AffineMatrix result;
    result.Multiply(rate, below);
    const Matrix3 above = owner->GetParentChain(false).matrix;
    axes = MultiplyMatrix3(above, result.matrix);
    origin = above.Transform(result.translation);
}

// Deformation chain -----------------------------------------------------------------------------

void TSceneNode::FreeDeformationChain() {
    // Entries are released before the list that holds them is deleted. Without a chain there is
    // nothing to do.
    if (!fDeformationChain) return;
    for (int32_t i = 1; i <= fDeformationChain->Count(); ++i)
        static_cast<TDeformerComponent*>(fDeformationChain->At(i))->Release();
    delete fDeformationChain;
    fDeformationChain = nullptr;
}

// A null result means that no deformer acts on the node. The list belongs to the node and is freed
// at the next rebuild, so it must not be kept across an invalidation.
TPointerList* TSceneNode::GetDeformationChain() {
    if (!LoadBuiltFlag(fChainBuilt)) {
        TCondLock lock(fChainLock);
        if (!lock.LockAndTestByte(&fChainBuilt)) {
            // Runs under fChainLock and may take fLock through GetInverseGlobalMatrix. Code that
            // holds fLock must not ask for the chain, or two threads could wait for each other.
            BuildDeformationChain();
            StoreBuiltFlag(fChainBuilt, 1);
        }
    }
    return fDeformationChain;
}

void TSceneNode::BuildDeformationChain() {
    FreeDeformationChain();
    auto chain = std::make_unique<TPointerList>();
    AffineMatrix accumulated;
    // Follows a point from the node's space up to global space. `accumulated` holds the placements
    // passed since the last deformer, so each deformer gets its points in the space of the node
    // that carries it.
    for (TSceneNode* node = this; node; node = node->GetParentNode()) {
        const bool isGroup = node != this && node->GetKind() == kGroupNodeKind;
        // Deformers of this node and of groups above it count; one on any other ancestor is passed
        // over, though that ancestor's placement is still added.
        if ((node == this || isGroup) && node->fDeformer) {
            // No affine step is needed when nothing lies between two deformers, for example before
            // the node's own deformer, which comes first.
            if (!IsIdentityPlacement(accumulated)) {
                chain->Append(NewAffineDeformer(accumulated.matrix, accumulated.translation));
                accumulated.SetIdentity();
            }
            chain->Append(node->fDeformer->CloneWithMode(2));
        }
        PlacementValues v = LinkedValues(*node, *node->GetLocalTransform(), node->GetLink());
        // An ancestor that is not a group passes no scale on, so the points move as the global
        // matrix would move them.
        if (node != this && !isGroup) {
            v.scale = 1;
            v.axisScale = {1, 1, 1};
        }
        accumulated.Multiply(PlacementMatrix(v), accumulated);
    }
    // Here fDeformationChain is still null from the free at the top, and the empty list goes with
    // the unique_ptr.
    if (chain->Count() == 0) return;
    // The last step brings the points back into the node's own space.
    AffineMatrix back;
    // After the last deformer `accumulated` leads on to global space and the inverse global matrix
    // leads back. If only the node itself has a deformer, the two cancel up to rounding.
    back.Multiply(GetInverseGlobalMatrix(), accumulated);
    chain->Append(NewAffineDeformer(back.matrix, back.translation));
    fDeformationChain = chain.release();
}

// Instance list ---------------------------------------------------------------------------------

void TSceneNode::GetInstanceMatrices(int32_t& count, TInstanceEntry*& entries) {
    TNodeCache& cache = *fCache;
    if (!LoadBuiltFlag(cache.instancesBuilt)) {
        TCondLock lock(cache.instanceLock);
        if (!lock.LockAndTestByte(&cache.instancesBuilt)) {
            // An extension still reads the old entries.
            if (std::atomic_ref<int32_t>(cache.instanceUsers).load() > 0) Failure(-1);
            BuildInstanceList();
            StoreBuiltFlag(cache.instancesBuilt, 1);
        }
    }
    // Each call must be paired with ReleaseInstanceMatrices. While the count is above zero a
    // rebuild fails instead of deleting entries in use. The entries belong to the cache, not to
    // the caller.
    AtomicIncrement(&cache.instanceUsers);
    count = cache.instanceCount;
    entries = cache.instances;
}

void TSceneNode::ReleaseInstanceMatrices() {
    AtomicDecrement(&fCache->instanceUsers);
}

void TSceneNode::BuildInstanceList() {
    TNodeCache& cache = *fCache;
    // The old list goes first and the fields are set to empty, so a subtree without visible
    // objects ends as a null pointer with count 0, which the caller then marks as built.
    delete[] cache.instances;
    cache.instances = nullptr;
    cache.instanceCount = 0;
    // The number of instances is known only after the walk, so they are gathered here and copied
    // into an array of the exact size.
    std::vector<TInstanceEntry> found;
    TInstanceIterator it(this);
    while (it.Next()) found.push_back({it.GetObject()->GetExtensionInterface(), it.GetGlobalMatrix()});
    if (found.empty()) return;
    cache.instances = new TInstanceEntry[found.size()];
    std::copy(found.begin(), found.end(), cache.instances);
    cache.instanceCount = static_cast<int32_t>(found.size());
}

// Ray hits and caches ---------------------------------------------------------------------------

bool TSceneNode::RayHit(int32_t mode, const RayQuery& ray, RayRange& range, RayHitRecord& hit) {
    TNodeCache& cache = *fCache;
    std::atomic_ref<TRayGrid*> gridRef(cache.rayGrid);
    // The pointer serves as its own built flag. The acquire load pairs with the release store
    // below, so a thread that sees the grid sees it fully constructed.
    TRayGrid* grid = gridRef.load(std::memory_order_acquire);
    if (!grid) {
        TLockGuard lock(cache.gridLock);
        // Another thread may have built the grid while this one waited. Relaxed is enough here
        // because the lock already orders the access.
        grid = gridRef.load(std::memory_order_relaxed);
        if (!grid) {
            // NOTE: the build mode goes to the grid's build once grids gather their items.
            (void)mode;
            grid = new TRayGrid(this);
            gridRef.store(grid, std::memory_order_release);
        }
    }
    return grid->Intersect(ray, range, hit);
}

void TSceneNode::ReleaseCaches() {
    TNodeCache& cache = *fCache;
    {
        // The inner block ends this lock before the next one is taken, so the two are never held
        // together.
        TLockGuard lock(cache.gridLock);
        delete cache.rayGrid;
        cache.rayGrid = nullptr;
    }
    TLockGuard lock(cache.instanceLock);
    delete[] cache.instances;
    cache.instances = nullptr;
    cache.instanceCount = 0;
    // Cleared under the lock together with the list, so the next GetInstanceMatrices builds a new
    // one.
    StoreBuiltFlag(cache.instancesBuilt, 0);
}

// Placement scope -------------------------------------------------------------------------------

TNodeTransformScope::TNodeTransformScope(TSceneNode* node, const TTransform* reference, uint8_t mode)
    : fNode(node), fWorking(*node->GetLinkedTransform()), fSaved(fWorking), fMode(mode) {
    if (reference) {
        fReference.Assign(*reference);
        // Mode 1 expresses the placement relative to the reference; any other mode puts the
        // reference on top as a parent. Finish does the opposite of whichever was done here.
        if (mode == 1)
            fWorking.RemoveParent(fReference);
        else
            fWorking.ApplyParent(fReference);
    }
    // Remembered so that Finish can tell whether the node was changed while the scope was open.
    fLastApplied.Assign(fWorking);
    node->SetTransform(fWorking);
}

TNodeTransformScope::~TNodeTransformScope() {
    Finish();
}

void TNodeTransformScope::Finish() {
    // Lets a caller finish early; the destructor then does nothing.
    if (fFinished) return;
    fFinished = 1;
    const TTransform* current = fNode->GetLinkedTransform();
    // An untouched node gets its saved values back exactly, without the rounding of removing and
    // applying the reference.
    if (current->IsEqual(fLastApplied)) {
        fNode->SetTransform(fSaved);
        return;
    }
    TTransform back(*current);
    if (fMode == 1)
        back.ApplyParent(fReference);
    else
        back.RemoveParent(fReference);
    fNode->SetTransform(back);
}

// Instance iterator -----------------------------------------------------------------------------

TInstanceIterator::TInstanceIterator(TSceneNode* root) : TInstanceIterator(root, 0, AffineMatrix{}) {}

// `instancing` is the matrix of the scene instance node that led here, already in the outermost
// space, so results from any depth need no further mapping.
TInstanceIterator::TInstanceIterator(TSceneNode* root, int32_t depth, const AffineMatrix& instancing)
    : fDepth(depth), fInstancing(instancing), fTree(root) {}

TInstanceIterator::~TInstanceIterator() {
    delete fNested;
}

void TInstanceIterator::Reset() {
    delete fNested;
    fNested = nullptr;
    fCurrent = nullptr;
    // The next call to Next starts again from the first item of the tree.
    fRestart = 1;
}

bool TInstanceIterator::Next() {
    for (;;) {
        // An instanced scene is used up before the walk of this tree goes on. Its global matrix is
        // taken as it is, since the nested iterator was given the outer one.
        if (fNested) {
            if (fNested->Next()) {
                fCurrent = fNested->fCurrent;
                fGlobal = fNested->fGlobal;
                return true;
            }
            delete fNested;
            fNested = nullptr;
        }
        TTreeItem* item = fRestart ? fTree.First() : fTree.Next();
        fRestart = 0;
        if (!item) {
            fCurrent = nullptr;
            return false;
        }
        auto* node = static_cast<TSceneNode*>(item);
        if (node->GetKind() != kObjectNodeKind || node->GetShown() == 0 || !node->IsVisibleInTree()) continue;
        auto* object = static_cast<TObjectNode*>(node);
        AffineMatrix global = node->GetGlobalMatrix();
        // A node's own global matrix ends at the root of its scene. An object at x = 2 in a scene
        // instanced at x = 10 comes out at 12 when nothing is turned or scaled.
        if (fDepth > 0) global.Multiply(fInstancing, global);
        if (object->GetSubtype() == kSceneInstanceSubtype) {
            TScene* scene = static_cast<TSceneInstance*>(object)->GetInstancedScene();
            if (scene && scene->GetTreeRoot())
                fNested = new TInstanceIterator(scene->GetTreeRoot(), fDepth + 1, global);
            // The instance node itself is not reported; the loop goes round to the objects inside
            // it. An instance without a scene or tree root adds nothing.
            continue;
        }
        fCurrent = object;
        fGlobal = global;
        return true;
    }
}

// Linked-chain copies --------------------------------------------------------------------------

TLinkChainCopy::~TLinkChainCopy() {
    Clear();
}

void TLinkChainCopy::Clear() {
    // The list counts from 1, so Count() is the index of the last clone. Each one leaves the list
    // before it is destroyed.
    while (fClones.Count() > 0) {
        auto* clone = static_cast<TSceneNode*>(fClones.At(fClones.Count()));
        fClones.DeleteAt(fClones.Count());
        TTreeItem::DisposeSubtree(clone, nullptr);
    }
}

void TLinkChainCopy::Append(TSceneNode* clone) {
    // The copy takes ownership: Clear and the destructor dispose of the clone.
    fClones.Append(clone);
}

// Counts from 0, unlike the list inside, hence the i + 1. An index out of range gives null.
TSceneNode* TLinkChainCopy::GetClone(int32_t i) const {
    if (i < 0 || i >= fClones.Count()) return nullptr;
    return static_cast<TSceneNode*>(fClones.At(i + 1));
}

void TLinkChainCopy::Assign(const TLinkChainCopy& other) {
    // Without this test Clear would destroy the clones that are about to be copied.
    if (&other == this) return;
    Clear();
    for (int32_t i = 0; i < other.Count(); ++i)
        Append(static_cast<TSceneNode*>(other.GetClone(i)->Clone(1, nullptr)));
}

void DeleteLinkChainCopy(TLinkChainCopy* copy) {
    // Runs the destructor, which disposes of the clones; a null pointer does nothing.
    delete copy;
}

void TSceneNode::CloneLinkedChain(TLinkChainCopy& copy) {
    copy.Clear();
    TSceneNode* node = this;
    copy.Append(static_cast<TSceneNode*>(node->Clone(1, nullptr)));
    // Goes up while the node has a link, so the last clone is the first node without one, or the
    // top of the tree. Three linked nodes below an unlinked one give four clones, with this node
    // at index 0.
    while (node->GetLink() && node->GetParentNode()) {
        node = node->GetParentNode();
        copy.Append(static_cast<TSceneNode*>(node->Clone(1, nullptr)));
    }
}

void TSceneNode::RestoreLinkedChain(const TLinkChainCopy& copy, ChainRestore what) {
    TSceneNode* node = this;
    // Clone i belongs to the i-th node upwards, in the order CloneLinkedChain stored them. The
    // walk ends early if the node now has fewer ancestors than were saved.
    for (int32_t i = 0; node && i < copy.Count(); ++i, node = node->GetParentNode()) {
        TSceneNode* saved = copy.GetClone(i);
        if (what == ChainRestore::WholeNodes) {
            saved->CopyFrom(node);
            node->InvalidateTransform();
            node->InvalidateSubtree();
            continue;
        }
        TLinkComponent* link = node->GetLink();
        // When only links are restored, the first node without one ends the walk, so the unlinked
        // node at the top of the chain is not touched.
        if (!link) break;
        if (TLinkComponent* savedLink = saved->GetLink()) {
            // The saved link's keys and values come back (mode 1), then the present values go
            // in again (mode 3), each change reported: the node stays where it is now.
            TPluginDataComponent* present = link->CloneWithMode(1);
            TPluginDataComponent::CopyParameters(savedLink, 1, link);
            TPluginDataComponent::CopyParameters(present, 3, link);
            present->Release();
        }
        node->InvalidateTransform();
    }
}
