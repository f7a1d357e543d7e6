// scene/NodePersistence.cpp - the node keys of scene files, the child reader and writer, and the
// old-form placements (versions up to 3): reading and writing 'ma  ', converting them after a
// read and filling them before a write.
#include "scene/NodePersistence.h"

#include "components/TExternalComponent.h"
#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/NumberText.h"
#include "foundation/TokenText.h"
#include "scene/SceneAlerts.h"
#include "scene/SceneFileVersion.h"
#include "scene/TBehaviorComponent.h"
#include "scene/TCameraNode.h"
#include "scene/TDeformerComponent.h"
#include "scene/TGroupNode.h"
#include "scene/TLegacyPlacement.h"
#include "scene/TLightNode.h"
#include "scene/TLinkComponent.h"
#include "scene/TObjectNode.h"
#include "scene/TOwningComponentList.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"
#include "scene/TTimeManager.h"

#include <cmath>
#include <vector>

namespace {

bool gCamerasAndLightsStored = true;

constexpr Vector3 kUnitAxes{1, 1, 1};
constexpr OSType kOldScalingDeformer = 'affi';

/// Versions up to 3 store placements in the old form.
bool IsOldFormVersion() {
    const int16_t version = GetSceneFileVersion();
    return version != 0 && version <= 3;
}

constexpr Vector3 MultiplyAxes(Vector3 a, Vector3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

/// a / b per component; a component of b that is 0 divides by 1.
constexpr Vector3 DivideAxes(Vector3 a, Vector3 b) {
    return {b.x != 0 ? a.x / b.x : a.x, b.y != 0 ? a.y / b.y : a.y, b.z != 0 ? a.z / b.z : a.z};
}

/// `value` moved to the nearest 16.16 value, which the token writer writes exactly and the
/// reader reads back as it was. The writer cuts toward zero: a computed 1.9999999 would be
/// written one step low as 1.99998 and come back lower with every save. Values beyond the
/// writer's range stay (it writes its limits).
float NearestFixedValue(float value) {
    const double scaled = std::round(static_cast<double>(value) * 65536.0);
    if (!(std::fabs(scaled) < 2147483647.0)) return value;
    return static_cast<float>(scaled / 65536.0);
}

Matrix3 NearestFixedMatrix(const Matrix3& matrix) {
    Matrix3 result;
    for (int i = 0; i < 9; ++i) result.m[i] = NearestFixedValue(matrix.m[i]);
    return result;
}

/// The matrix that an old-form 'ma  ' writes for `matrix`. The reader re-orthogonalises what it
/// reads, and the text holds only 16.16 values: a matrix whose text does not read back as a pure
/// rotation would come back changed and be written differently on the next save. Each step takes
/// the matrix the reader makes; the first one that reads back into itself is written.
Matrix3 StableOldFormMatrix(const Matrix3& matrix) {
    constexpr int kMaxSteps = 8;
    Matrix3 written = NearestFixedMatrix(matrix);
    for (int step = 0; step < kMaxSteps; ++step) {
        TTransform rebuilt;
        rebuilt.SetMatrix(written);
        rebuilt.Reorthogonalize();
        const Matrix3 again = NearestFixedMatrix(rebuilt.GetMatrix());
        if (again == written) break;
        written = again;
    }
    return written;
}

Matrix3 ScaleColumns(const Matrix3& m, Vector3 factors) {
    Vector3 x, y, z;
    m.GetColumns(x, y, z);
    Matrix3 scaled;
    scaled.SetColumns(x.Scaled(factors.x), y.Scaled(factors.y), z.Scaled(factors.z));
    return scaled;
}

/// Splits a similarity's 3x3 part into a uniform scale (cube root of the absolute determinant)
/// and a rotation (rebuilt from its Euler angles, so a part that is not quite a similarity
/// becomes one). A singular part keeps scale 1.
void SplitSimilarity(const Matrix3& m, Matrix3& rotation, float& scale) {
    const float s = std::cbrt(std::fabs(AffineMatrix{m, {}}.Determinant()));
    scale = 1;
    rotation = m;
    if (s != 0 && std::isfinite(s)) {
        scale = s;
        for (float& element : rotation.m) element /= s;
    }
    float yaw, pitch, roll;
    bool rightHanded;
    MatrixToEulerAngles(rotation, yaw, pitch, roll, rightHanded);
    rotation = EulerAnglesToMatrix(yaw, pitch, roll, rightHanded);
}

/// The 3x3 part of a similarity with scale `s` and rotation `m`.
Matrix3 SimilarityPart(const TTransform& t) {
    Matrix3 part = t.GetMatrix();
    for (float& element : part.m) element *= t.GetScale();
    return part;
}

/// The placement matrix of a node as its children see it: object nodes pass on neither their
/// uniform nor their axis scale (as the global matrices of nodes are built).
AffineMatrix ChildFrameOf(TSceneNode* node) {
    TTransform frame(*node->GetTransform());
    if (node->GetKind() == kObjectNodeKind) {
        frame.SetScale(1);
        frame.SetAxisScale(kUnitAxes);
    }
    return frame.GetAffineMatrix();
}


/// Destroys a node with everything below it, children first.
void DisposeNodeSubtree(TTreeItem* root) {
    while (TTreeItem* child = root->FirstChild()) {
        TTreeItem::Remove(child);
        DisposeNodeSubtree(child);
    }
    root->Dispose(nullptr);
}

/// The node a child code makes; null for a code whose value is skipped.
TSceneNode* NewNodeForChildCode(OSType code) {
    switch (code) {
    case kGroupChildCode:
        return NewGroupNode();
    case kPrimitiveInstanceChildCode:
    case kOldInstanceChildCode:
        return NewPrimitiveInstance();
    case kSceneInstanceChildCode:
        return new TSceneInstance;
    case kCameraChildCode:
        return new TCameraNode;
    case kLightChildCode:
        return new TLightNode;
    default:
        return nullptr;
    }
}

/// The block of the old built-in scaling deformer: 'ScaX', 'ScaY', 'ScaZ' set the axis scale
/// of the transform on that axis and divide its hot point by it.
class TOldScalingDeformerReader final : public TTokenObject {
public:
    explicit TOldScalingDeformerReader(TTransform& transform) : fTransform(transform) {}

    bool ReadToken(OSType key, TStream& stream) override {
        int axis = -1;
        if (key == 'ScaX') axis = 0;
        if (key == 'ScaY') axis = 1;
        if (key == 'ScaZ') axis = 2;
        if (axis < 0) {
            // FIXME: the 'ACom' key lists become axis-scale animation keys of the transform once
            // tweeners can be read; until then they are skipped like any other key.
            return TTokenObject::ReadToken(key, stream);
        }
        const float value = ReadFloatToken(stream);
        if (value == 0) return true; // no axis can be scaled to nothing, nor a hot point divided by it
        Vector3 scale = fTransform.GetAxisScale();
        Vector3 hotPoint = fTransform.GetHotPoint();
        float* scaleAxes[3] = {&scale.x, &scale.y, &scale.z};
        float* hotPointAxes[3] = {&hotPoint.x, &hotPoint.y, &hotPoint.z};
        *scaleAxes[axis] = value;
        *hotPointAxes[axis] /= value;
        fTransform.SetAxisScale(scale);
        fTransform.SetHotPoint(hotPoint);
        return true;
    }

private:
    TTransform& fTransform;
};

} // namespace

void SetCamerasAndLightsStored(bool stored) {
    gCamerasAndLightsStored = stored;
}

bool AreCamerasAndLightsStored() {
    return gCamerasAndLightsStored;
}

// Writing ---------------------------------------------------------------------------------------

void TSceneNode::WriteTokens(TStream& stream) {
    if (fName.GetByteLength() > 0) WriteStringToken(stream, 'nm  ', fName);
    if (IsOldFormVersion()) {
        WriteOldFormPlacement(stream);
    } else {
        WriteBoolToken(stream, 'AnTr', fTransformAnimated != 0);
        WriteBoolToken(stream, 'Cloa', IsVisible());
        WriteBoolToken(stream, 'Cast', CastsShadows());
        fLocalTransform->WriteBlock(stream, 'tran');
        if (fLink) WriteComponentRef(stream, fLink);
        const Vector3 axisScale = fLocalTransform->GetAxisScale();
        if (!(axisScale == kUnitAxes)) WriteVector3Token(stream, 'xyzS', axisScale);
        fLocalTransform->GetAxisScalePart().WriteAnimation(stream, 'xyzT');
        if (fDeformer) WriteComponentRef(stream, fDeformer);
        for (int32_t i = 1; fBehaviors && i <= fBehaviors->Count(); ++i)
            if (TPluginDataComponent* behavior = fBehaviors->ItemAt(i)) WriteComponentRef(stream, behavior);
        for (int32_t i = 1; fDataComponents && i <= fDataComponents->Count(); ++i)
            if (TPluginDataComponent* data = fDataComponents->ItemAt(i)) WriteComponentRef(stream, data);
    }
    if (fShownMask != -1) WriteIntToken(stream, 'shLv', fShownMask);
    WriteBoolToken(stream, 'MPSt', fMotionPathShown != 0);
    WriteChildren(stream);
    WriteAnimation(stream, 'Atre');
    // FIXME: the current progress task, when there is one, is set to the stream's position here
    // and after 'nm  ' is read, once progress tasks exist.
}

void TSceneNode::WriteOldFormPlacement(TStream& stream) {
    // A node written without a filled record (alone, or the writer's temporary parent) stands
    // for itself as a root.
    TLegacyPlacement own;
    const TLegacyPlacement* record = fLegacyPlacement;
    if (!record) {
        own.placement.Assign(*fLocalTransform);
        own.placement.SetAxisScale(kUnitAxes);
        own.axisScale = fLocalTransform->GetAxisScale();
        record = &own;
    }
    const Matrix3 m = StableOldFormMatrix(record->placement.GetMatrix());
    const Vector3 p = record->placement.GetPosition();
    const Vector3 a = record->axisScale;
    float values[16] = {
        m.m[0], m.m[1], m.m[2], p.x, m.m[3], m.m[4], m.m[5], p.y,
        m.m[6], m.m[7], m.m[8], p.z, a.x,    a.y,    a.z,    record->placement.GetScale()};
    for (float& value : values) value = NearestFixedValue(value);
    WriteFloatArrayToken(stream, 'ma  ', 16, values);
    const Vector3 h = record->placement.GetHotPoint();
    WriteVector3Token(stream, 'hp  ', {NearestFixedValue(h.x), NearestFixedValue(h.y), NearestFixedValue(h.z)});
}

void TSceneNode::WriteChildren(TStream& stream) {
    if (!FirstChild()) return;
    BeginTokenBlock(stream, 'so  ');
    const bool oldForm = IsOldFormVersion();
    for (TTreeItem* item = FirstChild(); item; item = item->NextSibling()) {
        auto* child = static_cast<TSceneNode*>(item);
        OSType code = child->GetTokenKey();
        if (child->GetKind() == kObjectNodeKind) {
            const int32_t subtype = static_cast<TObjectNode*>(child)->GetSubtype();
            if ((subtype == kCameraSubtype || subtype == kLightSubtype) && !AreCamerasAndLightsStored())
                continue;
            if (oldForm && (subtype == kPrimitiveInstanceSubtype || subtype == kSceneInstanceSubtype))
                code = kOldInstanceChildCode;
        }
        child->WriteBlock(stream, code);
    }
    EndTokenBlock(stream);
}

// Reading ---------------------------------------------------------------------------------------

bool TSceneNode::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case 'nm  ':
        ReadTokenIntoString(stream, fName);
        return true;
    case 'AnTr':
        SetTransformAnimated(ReadBoolToken(stream));
        return true;
    case 'Cloa':
        fVisible = ReadBoolToken(stream) ? 1 : 0;
        return true;
    case 'Cast':
        fCastsShadows = ReadBoolToken(stream) ? 1 : 0;
        return true;
    case 'tran':
        fLocalTransform->ReadBlock(stream);
        if (fLegacyPlacement) fLegacyPlacement->legacy = 0;
        return true;
    case 'link':
        ReadLinkToken(stream);
        return true;
    case 'xyzS': {
        Vector3 axisScale;
        ReadVector3Value(stream, axisScale);
        fLocalTransform->SetAxisScale(axisScale);
        if (fLegacyPlacement) fLegacyPlacement->newAxisScaleSeen = 1;
        return true;
    }
    case 'xyzT':
    case 'XYZt':
        fLocalTransform->GetAxisScalePart().ReadAnimation(stream);
        return true;
    case 'defo':
    case 'def2':
        ReadDeformerToken(stream);
        return true;
    case 'treb':
    case 'data': {
        TExternalComponent* instance = ReadComponentRef(stream, key == 'treb' ? kBehaviorFamily : 'data');
        auto* component = dynamic_cast<TPluginDataComponent*>(instance);
        if (!component) {
            if (instance) instance->Release();
            return true;
        }
        if (key == 'treb')
            AddBehavior(component);
        else
            AddDataComponent(component);
        return true;
    }
    case 'shLv':
        fShownMask = ReadIntToken(stream) != 0 ? -1 : 0;
        return true;
    case 'MPSt':
        fMotionPathShown = ReadBoolToken(stream) && IsAnimationAvailable() ? 1 : 0;
        GetMotionPath();
        return true;
    case 'so  ':
        ReadFilteredBlock('****', stream, nullptr);
        return true;
    case 'Atre':
        ReadAnimation(stream);
        return true;
    case 'ma  ':
        ReadOldFormMatrix(stream);
        return true;
    case 'hp  ': {
        Vector3 hotPoint;
        ReadVector3Value(stream, hotPoint);
        TLegacyPlacement& record = MakeLegacyPlacement();
        record.placement.SetHotPoint(hotPoint);
        AssignLocalTransform(record.placement);
        return true;
    }
    case 'XYZs':
        ReadOldAxisScale(stream);
        return true;
    default:
        return TTokenObject::ReadToken(key, stream);
    }
}

void TSceneNode::ReadOldFormMatrix(TStream& stream) {
    float v[16];
    ReadFloatArray(stream, 16, v);
    TLegacyPlacement& record = MakeLegacyPlacement();
    Matrix3 matrix;
    const int rows[3] = {0, 4, 8};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) matrix.m[3 * r + c] = v[rows[r] + c];
    Vector3 position{v[3], v[7], v[11]};
    if (std::fabs(position.x) > kOldFormPositionLimit || std::fabs(position.y) > kOldFormPositionLimit ||
        std::fabs(position.z) > kOldFormPositionLimit) {
        if (ShowSceneAlert(kAlertPositionOutOfRange) == -1) Failure(-30015, 0);
        position = {0, 0, 0};
    }
    record.placement.SetMatrix(matrix);
    record.placement.Reorthogonalize();
    record.placement.SetPosition(position);
    record.placement.SetScale(v[15]);
    record.axisScale = {v[12], v[13], v[14]};
    AssignLocalTransform(record.placement);
}

void TSceneNode::ReadOldAxisScale(TStream& stream) {
    Vector3 axisScale;
    ReadVector3Value(stream, axisScale);
    fLocalTransform->SetAxisScale(axisScale);
    if (!fLegacyPlacement) return;
    // The hot point was stored in scaled space: the children move with the offset.
    const Vector3 hotPoint = fLocalTransform->GetHotPoint();
    fLegacyPlacement->hotPointOffset = SubtractVector3(DivideAxes(hotPoint, axisScale), hotPoint);
}

void TSceneNode::ReadLinkToken(TStream& stream) {
    TExternalComponent* instance = ReadComponentRef(stream, kLinkFamily);
    auto* link = dynamic_cast<TLinkComponent*>(instance);
    if (!link) {
        if (instance) instance->Release();
        return;
    }
    if (fLink) fLink->Release();
    fLink = link;
    ReplaceSubComponent(link, TSceneNodeParameters::link);
}

void TSceneNode::ReadDeformerToken(TStream& stream) {
    ExpectOpenBrace(stream);
    char token[256];
    FailIfError(static_cast<int16_t>(ReadNextToken(stream, token, TokenKeep::No)));
    if (IsCloseBraceToken(token)) return; // an empty block: no deformer
    const OSType id = TextToOSType(token);
    if (id == kOldScalingDeformer) {
        if (fLegacyPlacement && fLegacyPlacement->newAxisScaleSeen) {
            SkipTokenValue(stream);
        } else {
            TOldScalingDeformerReader reader(*fLocalTransform);
            reader.ReadBlock(stream);
        }
        ExpectCloseBrace(stream);
        return;
    }
    TExternalComponent* instance = ReadComponentRef(stream, kDeformerFamily, id);
    TFailureFrame frame;
    try {
        ExpectCloseBrace(stream);
        frame.Remove();
    } catch (const TFailure& failure) { // nobody holds the deformer yet
        if (instance) instance->Release();
        Failure(failure.Number(), failure.Message());
    }
    InstallReadDeformer(instance);
}

void TSceneNode::InstallReadDeformer(TExternalComponent* instance) {
    auto* deformer = dynamic_cast<TDeformerComponent*>(instance);
    if (!deformer) {
        if (instance) instance->Release();
        return;
    }
    if (fDeformer) fDeformer->Release();
    fDeformer = deformer;
    ReplaceSubComponent(deformer, TSceneNodeParameters::deformer);
}

void TSceneNode::ReadFilteredToken(OSType code, TStream& stream, void*) {
    if ((code == kCameraChildCode || code == kLightChildCode) && !AreCamerasAndLightsStored()) {
        SkipTokenValue(stream);
        return;
    }
    TSceneNode* child = NewNodeForChildCode(code);
    if (!child) {
        SkipTokenValue(stream);
        return;
    }
    TFailureFrame frame;
    try {
        child->MakeLegacyPlacement().scene = fLegacyPlacement ? fLegacyPlacement->scene : nullptr;
        child->ReadBlock(stream);
        if (code == kOldInstanceChildCode) child = ReplaceBySceneInstance(child);
        frame.Remove();
    } catch (const TFailure& failure) { // the child was never inserted: it goes with what it read
        DisposeNodeSubtree(child);
        Failure(failure.Number(), failure.Message());
    }
    TTreeItem::InsertChild(this, child);

    // Hot points stored in scaled space ('XYZs') move the child's own hot point and, through
    // the parent's offset, the child's position.
    TTransform* transform = child->fLocalTransform;
    const Vector3 ownOffset = child->fLegacyPlacement->hotPointOffset;
    if (!(ownOffset == Vector3{0, 0, 0}))
        transform->SetHotPoint(AddVector3(transform->GetHotPoint(), ownOffset));
    if (fLegacyPlacement && !(fLegacyPlacement->hotPointOffset == Vector3{0, 0, 0}))
        transform->SetPosition(AddVector3(transform->GetPosition(), fLegacyPlacement->hotPointOffset));
}

TSceneNode* TSceneNode::ReplaceBySceneInstance(TSceneNode* child) {
    TLegacyPlacement* record = child->fLegacyPlacement;
    if (!record || !record->scene) return child;
    TMaster* master = record->scene->FindMaster(record->masterName);
    if (!master || !master->IsSceneMaster()) return child;
    auto* instance = new TSceneInstance;
    TFailureFrame frame;
    try {
        static_cast<TObjectNode*>(child)->CopyFrom(1, instance, nullptr, true);
        frame.Remove();
    } catch (const TFailure& failure) { // the half-made instance goes; the caller drops the child
        instance->Dispose(nullptr);
        Failure(failure.Number(), failure.Message());
    }
    // What the child read below it stays below the instance.
    while (TTreeItem* grandchild = child->FirstChild()) {
        TTreeItem::Remove(grandchild);
        TTreeItem::InsertChild(instance, grandchild);
    }
    instance->fLegacyPlacement = record;
    child->fLegacyPlacement = nullptr;
    child->Dispose(nullptr);
    return instance;
}

// Old-form placements of a tree ---------------------------------------------------------------

/// The conversion of old-form placements after a read and the filling of records before an
/// old-form write; see NodePersistence.h for the model both share.
class TLegacyConversion {
public:
    static void Convert(TSceneNode* node, std::vector<TSceneNode*>& emptied);
    static void Fill(TSceneNode* node, const TTransform& parentOld, const AffineMatrix& parentFrame,
                     Vector3 recordedScales, Vector3 groupScales, bool isRoot);

private:
    /// The node's record; `none` (defaults: identity, axis scale 1) when it has none.
    static const TLegacyPlacement& RecordOf(TSceneNode* node, const TLegacyPlacement& none);
    static bool MoveOutOfScaledGroup(TSceneNode* node, std::vector<TSceneNode*>& emptied);
    static void ConvertOne(TSceneNode* node);
};

const TLegacyPlacement& TLegacyConversion::RecordOf(TSceneNode* node, const TLegacyPlacement& none) {
    return node->fLegacyPlacement ? *node->fLegacyPlacement : none;
}

void TLegacyConversion::Convert(TSceneNode* node, std::vector<TSceneNode*>& emptied) {
    TLegacyPlacement* record = node->fLegacyPlacement;
    if (!record || !record->legacy) return;
    while (MoveOutOfScaledGroup(node, emptied)) {
    }
    ConvertOne(node);
    record->legacy = 0;
    for (TTreeItem* child = node->FirstChild(); child;) {
        TTreeItem* next = child->NextSibling();
        Convert(static_cast<TSceneNode*>(child), emptied);
        child = next;
    }
}

bool TLegacyConversion::MoveOutOfScaledGroup(TSceneNode* node, std::vector<TSceneNode*>& emptied) {
    TLegacyPlacement& record = *node->fLegacyPlacement;
    // An axis scale cannot stay above a rotation: it would shear. The topmost scaled group
    // above a rotated node (or above the node) is the one to leave; the tree root stays put.
    const TLegacyPlacement none;
    bool rotated = !record.placement.GetMatrix().IsIdentity();
    TSceneNode* scaledGroup = nullptr;
    for (TSceneNode* ancestor = node->GetParentNode(); ancestor; ancestor = ancestor->GetParentNode()) {
        if (rotated && ancestor->GetKind() == kGroupNodeKind && ancestor->GetParentNode() &&
            !(ancestor->fLocalTransform->GetAxisScale() == kUnitAxes))
            scaledGroup = ancestor;
        if (!RecordOf(ancestor, none).placement.GetMatrix().IsIdentity()) rotated = true;
    }
    if (!scaledGroup) return false;

    TSceneNode* target = scaledGroup->GetParentNode();
    for (TSceneNode* ancestor = node->GetParentNode(); ancestor != target;
         ancestor = ancestor->GetParentNode()) {
        const TLegacyPlacement& above = RecordOf(ancestor, none);
        record.axisScale = MultiplyAxes(record.axisScale, above.axisScale);
        record.placement.ApplyParent(above.placement);
    }
    TSceneNode* left = static_cast<TSceneNode*>(TTreeItem::Remove(node));
    TTreeItem::InsertChild(target, node);
    node->AssignLocalTransform(record.placement);
    // Groups left without children go; they are destroyed once the walk is over.
    while (left && left != target && left->GetKind() == kGroupNodeKind && !left->FirstChild() &&
           left->GetParentNode()) {
        TSceneNode* above = static_cast<TSceneNode*>(TTreeItem::Remove(left));
        emptied.push_back(left);
        left = above;
    }
    return true;
}

void TLegacyConversion::ConvertOne(TSceneNode* node) {
    const TLegacyPlacement& record = *node->fLegacyPlacement;
    const TLegacyPlacement none;
    Vector3 recordedScales = kUnitAxes; // R: the ancestors' recorded axis scales
    Vector3 groupScales = kUnitAxes;    // G: the current axis scales of group ancestors
    TTransform above;                   // Q: the ancestors' recorded placements
    for (TSceneNode* ancestor = node->GetParentNode(); ancestor; ancestor = ancestor->GetParentNode()) {
        const TLegacyPlacement& recorded = RecordOf(ancestor, none);
        recordedScales = MultiplyAxes(recordedScales, recorded.axisScale);
        if (ancestor->GetKind() == kGroupNodeKind)
            groupScales = MultiplyAxes(groupScales, ancestor->fLocalTransform->GetAxisScale());
        above.ApplyParent(recorded.placement);
    }
    // The old global placement Q' (hot point, orientation, uniform scale) and the axis scale
    // the geometry had; the new placement keeps both under the parent's current frame.
    TTransform old(record.placement);
    old.ApplyParent(above);
    const Vector3 axisScale = DivideAxes(MultiplyAxes(record.axisScale, recordedScales), groupScales);
    const AffineMatrix parentFrame = node->GetParentChain(false);

    TTransform converted;
    converted.SetHotPoint(record.placement.GetHotPoint());
    converted.SetAxisScale(axisScale);
    if (parentFrame == AffineMatrix{} && groupScales == kUnitAxes) {
        converted.SetMatrix(old.GetMatrix());
        converted.SetPosition(old.GetPosition());
        converted.SetScale(old.GetScale());
    } else {
        AffineMatrix parentInverse;
        parentInverse.Invert(parentFrame);
        Matrix3 rotation;
        float scale;
        SplitSimilarity(MultiplyMatrix3(parentInverse.matrix, ScaleColumns(SimilarityPart(old), groupScales)),
                        rotation, scale);
        converted.SetMatrix(rotation);
        converted.SetPosition(parentInverse.TransformPoint(old.GetPosition()));
        converted.SetScale(scale);
    }
    node->InvalidateTransform();
    node->AssignLocalTransform(converted);
}

void TLegacyConversion::Fill(TSceneNode* node, const TTransform& parentOld, const AffineMatrix& parentFrame,
                             Vector3 recordedScales, Vector3 groupScales, bool isRoot) {
    const TTransform& current = *node->GetTransform();
    const Vector3 axisScale = MultiplyAxes(current.GetAxisScale(), groupScales);

    // The old global placement: where the hot point lies, with the orientation and uniform scale
    // that remain once the group axis scales are taken into the node's own.
    TTransform old;
    old.SetHotPoint(current.GetHotPoint());
    old.SetPosition(parentFrame.TransformPoint(current.GetPosition()));
    if (parentFrame == AffineMatrix{} && groupScales == kUnitAxes) {
        old.SetMatrix(current.GetMatrix());
        old.SetScale(current.GetScale());
    } else {
        const Vector3 inverseGroupScales = DivideAxes(kUnitAxes, groupScales);
        Matrix3 rotation;
        float scale;
        SplitSimilarity(
            MultiplyMatrix3(parentFrame.matrix, ScaleColumns(SimilarityPart(current), inverseGroupScales)),
            rotation, scale);
        old.SetMatrix(rotation);
        old.SetScale(scale);
    }

    TLegacyPlacement& record = node->MakeLegacyPlacement();
    record.legacy = 1;
    record.placement.Assign(old);
    if (!isRoot) record.placement.RemoveParent(parentOld);
    record.axisScale = DivideAxes(axisScale, recordedScales);
    record.newAxisScaleSeen = 0;
    record.hotPointOffset = {0, 0, 0};

    AffineMatrix childFrame;
    childFrame.Multiply(parentFrame, ChildFrameOf(node));
    const Vector3 childRecorded = MultiplyAxes(recordedScales, record.axisScale);
    const Vector3 childGroups =
        node->GetKind() == kGroupNodeKind ? MultiplyAxes(groupScales, current.GetAxisScale()) : groupScales;
    for (TTreeItem* child = node->FirstChild(); child; child = child->NextSibling())
        Fill(static_cast<TSceneNode*>(child), old, childFrame, childRecorded, childGroups, false);
}

void MakeLegacyPlacements(TSceneNode* root) {
    TTreeIterator it(root);
    for (TTreeItem* item = it.First(); item; item = it.Next())
        static_cast<TSceneNode*>(item)->MakeLegacyPlacement();
}

void FillLegacyPlacements(TSceneNode* root) {
    TLegacyConversion::Fill(root, TTransform(), AffineMatrix{}, kUnitAxes, kUnitAxes, true);
}

void ConvertLegacyPlacements(TSceneNode* root) {
    std::vector<TSceneNode*> emptied;
    TFailureFrame frame;
    try {
        TLegacyConversion::Convert(root, emptied);
        frame.Remove();
    } catch (const TFailure& failure) { // the groups already taken out still go
        for (TSceneNode* group : emptied) group->Dispose(nullptr);
        Failure(failure.Number(), failure.Message());
    }
    for (TSceneNode* group : emptied) group->Dispose(nullptr);
}

void FreeLegacyPlacements(TSceneNode* root) {
    TTreeIterator it(root);
    for (TTreeItem* item = it.First(); item; item = it.Next())
        static_cast<TSceneNode*>(item)->FreeLegacyPlacement();
}
