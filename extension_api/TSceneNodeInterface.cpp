// extension_api/TSceneNodeInterface.cpp
#include "extension_api/TSceneNodeInterface.h"

#include "extension_api/ComponentListEdits.h"
#include "extension_api/InterfaceSupport.h"
#include "extension_api/LiveSceneNodes.h"
#include "interfaces/IBehavior.h"
#include "interfaces/IComponentTearOffs.h"
#include "interfaces/IScene.h"
#include "scene/ChangeQueue.h"
#include "scene/TBehaviorComponent.h"
#include "scene/TDeformerComponent.h"
#include "scene/TGroupNode.h"
#include "scene/TLinkComponent.h"
#include "scene/TOwningComponentList.h"
#include "scene/TScene.h"
#include "scene/TTransform.h"

#include <cstring>

namespace {

/// A placement record from a transform: its matrix, `translation` and its scale.
NodeTransformRecord RecordOf(const TTransform& transform, Vector3 translation) {
    // The record is filled from matrix, translation and uniform scale only. Hot point and axis
    // scale have no part in it, so a method that writes a record back has to fetch those two from
    // the node.
    NodeTransformRecord record;
    // The length is taken from the record's array here and from the matrix in SetFromRecord, so
    // the two arrays must keep the same size and element order.
    std::memcpy(record.matrix, transform.GetMatrix().m, sizeof record.matrix);
    record.translation[0] = translation.x;
    record.translation[1] = translation.y;
    record.translation[2] = translation.z;
    record.scale = transform.GetScale();
    return record;
}

/// A transform with the record's matrix, its translation as the position and its scale.
void SetFromRecord(TTransform& transform, const NodeTransformRecord& record) {
    // Hot point and axis scale of `transform` stay as the caller left them; on a fresh TTransform
    // that means its defaults.
    Matrix3 matrix;
    std::memcpy(matrix.m, record.matrix, sizeof matrix.m);
    transform.SetMatrix(matrix);
    transform.SetPosition({record.translation[0], record.translation[1], record.translation[2]});
    transform.SetScale(record.scale);
}

/// The scene-node interface of `item` (a node of the tree) with a reference.
ISceneNode* HandOutItem(TTreeItem* item) {
    // The cast is unchecked, so an item that comes here has to be a TSceneNode. A null item, as at
    // the end of a row of siblings, stays null through the cast.
    return HandOutNode(static_cast<TSceneNode*>(item));
}

/// Appends `name` to `path` with each '.' written as "\.".
void AppendEscapedName(const TString& name, TString255& path) {
    // The text is added behind what `path` already holds, so a caller that reuses its buffer must
    // empty it first. A name "car.v2" is added as "car\.v2".
    const char* text = name.GetText();
    for (int32_t i = 0; i < name.GetByteLength(); ++i) {
        if (text[i] == '.') path.AppendChar('\\');
        path.AppendChar(static_cast<uint8_t>(text[i]));
    }
}

/// The next name of a path from `*cursor` up to the next unescaped '.', "\." read as '.'; the
/// cursor moves behind the separator (to null at the end).
TString255 NextPathName(const char*& cursor) {
    // For "car\.v2.wheel" the first call returns "car.v2" and leaves the cursor on "wheel"; the
    // second returns "wheel" and sets the cursor to null. After a trailing '.', the cursor stands
    // on the terminator, so one more call returns an empty name. The cursor must not be null on
    // entry.
    TString255 name;
    const char* p = cursor;
    while (*p && *p != '.') {
        // A backslash is dropped only in front of a '.'; anywhere else it belongs to the name.
        // Reading p[1] stays inside the text because *p is not the terminator here.
        if (*p == '\\' && p[1] == '.') ++p;
        // Bytes beyond the capacity are dropped while the scan goes on, so the cursor still lands
        // behind the right separator after an overlong name.
        if (name.GetByteLength() < name.GetCapacity()) name.AppendChar(static_cast<uint8_t>(*p));
        ++p;
    }
    cursor = *p ? p + 1 : nullptr;
    return name;
}

bool HasName(TSceneNode* node, const TString& name) {
    TString255 own;
    node->GetName(own);
    return own.Equals(name);
}

// List edits on a node's behaviours and data components ----------------------------------------

TOwningComponentList* NewBehaviorList() {
    // TListEditTarget takes this function by address, so code that knows only the base list type
    // can still get a list of the right kind.
    return new TBehaviorList;
}

TOwningComponentList* NewDataList() {
    return new TDataComponentList;
}

/// The node's behaviours become the list's items (the node's add operation, item by item after
/// the old list is dropped).
void InstallBehaviors(void* owner, TOwningComponentList* list) {
    // `owner` is the untyped node pointer that BehaviorsOf stored; the cast is valid only because
    // both sides use TSceneNode*.
    auto* node = static_cast<TSceneNode*>(owner);
    // Null is the call that drops the present behaviours. It has to come before the loop, or it
    // would throw away the items just added.
    node->AddBehavior(nullptr);
    // List positions count from 1, so the last item is at Count() itself.
    for (int32_t i = 1; i <= list->Count(); ++i) {
        TPluginDataComponent* item = list->ItemAt(i);
        // An empty place must be skipped: handing null to AddBehavior would drop the behaviours
        // added in earlier rounds.
        if (!item) continue;
        // `list` keeps its own hold on the item, so the node is given a reference of its own.
        item->AddRef();
        node->AddBehavior(item);
    }
}

// Follows the same steps as InstallBehaviors, with null again as the call that drops the old list,
// so empty places are skipped here for the same reason.
void InstallDataComponents(void* owner, TOwningComponentList* list) {
    auto* node = static_cast<TSceneNode*>(owner);
    node->AddDataComponent(nullptr);
    for (int32_t i = 1; i <= list->Count(); ++i) {
        TPluginDataComponent* item = list->ItemAt(i);
        if (!item) continue;
        item->AddRef();
        node->AddDataComponent(item);
    }
}

TListEditTarget BehaviorsOf(TSceneNode* node) {
    // Bundles the present list, which may be null, with the way to make a new one and the way to
    // put a list into the node. The list pointer is read now and InstallBehaviors replaces the
    // list, so build a new target for each edit instead of keeping one.
    return {node->GetBehaviors(), &NewBehaviorList, &InstallBehaviors, node};
}

TListEditTarget DataComponentsOf(TSceneNode* node) {
    return {node->GetDataComponents(), &NewDataList, &InstallDataComponents, node};
}

/// A copy of `component` for a list (null for null).
TPluginDataComponent* CopyForList(TPluginDataComponent* component) {
    // InsertDataComponent puts this copy into the node's list, so the module's own component stays
    // separate from the node's.
    return component ? component->CloneWithMode(1) : nullptr;
}

} // namespace

// Paths -----------------------------------------------------------------------------------------

void GetNodePathName(TSceneNode* node, TString& path) {
    // The path grows from the node up to the root, each ancestor going in at the front. For
    // "wheel" below "car.v2" below "Root" it is first "wheel", then "car\.v2.wheel", then
    // "Root.car\.v2.wheel".
    TString255 escaped;
    TString255 name;
    node->GetName(name);
    AppendEscapedName(name, escaped);
    path.Assign(escaped);
    for (TSceneNode* parent = node->GetParentNode(); parent; parent = parent->GetParentNode()) {
        parent->GetName(name);
        // AppendEscapedName only appends, so without this reset the name from the round before
        // would be repeated.
        escaped.SetText("");
        AppendEscapedName(name, escaped);
        // Added after the escaping, so this '.' stays bare and NextPathName splits at it.
        escaped.AppendChar('.');
        path.Insert(escaped, 1);
    }
}

// The first name has to be that of `root` itself; each further name goes down one level among the
// children of the node found so far. It reads the form that GetNodePathName writes when `root` is
// the top of the tree.
TSceneNode* FindNodeByPathName(TSceneNode* root, const char* path) {
    if (!root || !path) return nullptr;
    const char* cursor = path;
    // NextPathName also moves the cursor. A path of one name leaves it null, so the loop below is
    // skipped and the root is the answer.
    if (!HasName(root, NextPathName(cursor))) return nullptr;
    TSceneNode* found = root;
    while (cursor) {
        const TString255 name = NextPathName(cursor);
        TSceneNode* match = nullptr;
        // The search stops at the first child with the name. Of two siblings with equal names the
        // earlier one is taken, and the later one is not tried even if the rest of the path fits
        // only there.
        for (TTreeItem* child = found->FirstChild(); child && !match; child = child->NextSibling())
            if (HasName(static_cast<TSceneNode*>(child), name)) match = static_cast<TSceneNode*>(child);
        // One level without a match fails the whole path; the part found so far is not returned.
        if (!match) return nullptr;
        found = match;
    }
    return found;
}

// TSceneNodeInterface ---------------------------------------------------------------------------

TSceneNodeInterface::TSceneNodeInterface(TSceneNode* node) : TInterfaceWrapperOf(node, node, &IID_ISceneNode) {
    // Pairs with the destructor, so the node is registered for as long as its interface object
    // exists.
    RememberLiveSceneNode(node);
}

TSceneNodeInterface::~TSceneNodeInterface() {
    // The base class is destroyed after this body, so Node() can still be used here.
    ForgetLiveSceneNode(Node());
}

HRESULT TSceneNodeInterface::SetScene(IScene* scene) {
    // The scene is reached through its master, and the IsSceneMaster test is what makes the
    // downcast to TScene valid. If it fails, the node keeps its scene and the result is still
    // S_OK. On success the nodes below change scene too.
    return RunForModule([&] {
        if (TMaster* master = MasterBehind(scene); master && master->IsSceneMaster())
            Node()->SetSceneInSubtree(static_cast<TScene*>(master));
        return S_OK;
    });
}

IScene* TSceneNodeInterface::GetScene() {
    return RunForModule([&] { return HandOutScene(Node()->GetScene()); });
}

HRESULT TSceneNodeInterface::SetName(const char* name) {
    return RunForModule([&] {
        Node()->SetName(NameFromText(name));
        return S_OK;
    });
}

HRESULT TSceneNodeInterface::GetName(char* name) {
    return RunForModule([&] {
        TString255 own;
        Node()->GetName(own);
        // The limit here is 32, against 256 in GetPathName, so a module has to size its two
        // buffers differently.
        CopyToBuffer(own, name, 32);
        return S_OK;
    });
}

ISceneNode* TSceneNodeInterface::GetFirstChild() {
    return RunForModule([&] { return HandOutItem(Node()->FirstChild()); });
}

ISceneNode* TSceneNodeInterface::GetLastChild() {
    return RunForModule([&] { return HandOutItem(Node()->LastChild()); });
}

ISceneNode* TSceneNodeInterface::GetPreviousSibling() {
    return RunForModule([&] { return HandOutItem(Node()->PreviousSibling()); });
}

ISceneNode* TSceneNodeInterface::GetNextSibling() {
    return RunForModule([&] { return HandOutItem(Node()->NextSibling()); });
}

ISceneNode* TSceneNodeInterface::GetParent() {
    return RunForModule([&] { return HandOutItem(Node()->Parent()); });
}

ISceneNode* TSceneNodeInterface::Remove() {
    return RunForModule([&]() -> ISceneNode* {
        // A node without a parent has nothing to be taken out of; the answer is null and the tree
        // stays as it is.
        if (!Node()->Parent()) return nullptr;
        return HandOutItem(TTreeItem::Remove(Node()));
    });
}

HRESULT TSceneNodeInterface::InsertFirstChild(ISceneNode* child) {
    return RunForModule([&] {
        // When no host node stands behind `child`, nothing is inserted and the result is still
        // S_OK, so the module has to look at the tree to learn whether it changed. The other three
        // insert methods answer in the same way.
        if (TSceneNode* node = NodeBehind(child)) TTreeItem::InsertFirstChild(Node(), node);
        return S_OK;
    });
}

HRESULT TSceneNodeInterface::AppendChild(ISceneNode* child) {
    return RunForModule([&] {
        if (TSceneNode* node = NodeBehind(child)) TTreeItem::InsertChild(Node(), node);
        return S_OK;
    });
}

HRESULT TSceneNodeInterface::InsertBefore(ISceneNode* node) {
    return RunForModule([&] {
        TSceneNode* other = NodeBehind(node);
        // This node marks the place and `other` is the one that moves. A node without a parent has
        // no row of siblings to insert into, so the call then does nothing.
        if (other && Node()->Parent()) TTreeItem::InsertBefore(Node(), other);
        return S_OK;
    });
}

HRESULT TSceneNodeInterface::InsertAfter(ISceneNode* node) {
    return RunForModule([&] {
        TSceneNode* other = NodeBehind(node);
        if (other && Node()->Parent()) TTreeItem::InsertAfter(Node(), other);
        return S_OK;
    });
}

HRESULT TSceneNodeInterface::GetTransform(NodeTransformRecord* transform) {
    return RunForModule([&] {
        // Reads the same transform as GetStoredTransform; only the offset differs, GetTranslation
        // here and GetPosition there. SetFromRecord writes the position, so GetStoredTransform is
        // the reader that matches the setters.
        const TTransform* linked = Node()->GetLinkedTransform();
        *transform = RecordOf(*linked, linked->GetTranslation());
        return S_OK;
    });
}

HRESULT TSceneNodeInterface::SetTransform(const NodeTransformRecord* transform) {
    return RunForModule([&] {
        // A fresh transform is filled, so the node is handed default hot point and axis scale.
        // SetTransformKeepingHotPoint is the variant that carries over the node's own.
        TTransform placement;
        SetFromRecord(placement, *transform);
        Node()->SetTransform(placement);
        return S_OK;
    });
}

HRESULT TSceneNodeInterface::GetGlobalTransform(NodeTransformRecord* transform) {
    return RunForModule([&] {
        TTransform global;
        Node()->GetGlobalTransform(global);
        *transform = RecordOf(global, global.GetTranslation());
        return S_OK;
    });
}

HRESULT TSceneNodeInterface::SetGlobalTransform(const NodeTransformRecord* transform) {
    return RunForModule([&] {
        TTransform global;
        SetFromRecord(global, *transform);
        // The record has no axis scale, so the node's present one is put in; otherwise the default
        // of the fresh transform would be handed over in its place.
        global.SetAxisScale(Node()->GetAxisScale());
        Node()->SetGlobalTransform(global, 0);
        return S_OK;
    });
}

HRESULT TSceneNodeInterface::GetHotPoint(Vector3* point) {
    return RunForModule([&] {
        *point = Node()->GetHotPoint();
        return S_OK;
    });
}

HRESULT TSceneNodeInterface::SetHotPoint(const Vector3* point) {
    return RunForModule([&] {
        Node()->SetHotPoint(*point);
        return S_OK;
    });
}

HRESULT TSceneNodeInterface::CenterHotPointInBox() {
    return RunForModule([&] {
        BBox3 box;
        // Starting from an empty box keeps stray corner values out of the centre. Bounds from
        // (0,0,0) to (4,2,6) put the hot point at (2,1,3).
        box.SetEmpty();
        Node()->GetBoundingBox(box, 0);
        Node()->SetHotPoint(box.GetCenter());
        return S_OK;
    });
}

HRESULT TSceneNodeInterface::CenterHotPoint() {
    return RunForModule([&] {
        // The transform and the cached data are dropped before the centring, so that it does not
        // work from values computed earlier.
        Node()->InvalidateTransform();
        Node()->FreeCachedData();
        Node()->CenterHotPoint();
        return S_OK;
    });
}

HRESULT TSceneNodeInterface::MoveHotPointGlobal(const Vector3* vector) {
    return RunForModule([&] {
        Node()->MoveHotPointGlobal(*vector);
        return S_OK;
    });
}

ISceneNode* TSceneNodeInterface::Clone(uint8_t deep) {
    return RunForModule([&] {
        // A deep clone gets this map, a shallow one gets null. The map lives only until the call
        // ends, so the copy must not hold on to it.
        TMasterMap masters;
        auto* copy = static_cast<TSceneNode*>(Node()->Clone(1, deep ? &masters : nullptr));
        return HandOutNode(copy);
    });
}

HRESULT TSceneNodeInterface::GetBoundingBox(BBox3* box, int32_t flags) {
    return RunForModule([&] {
        // The module's box is passed on as it stands, without the SetEmpty of CenterHotPointInBox,
        // so the caller decides what it holds on entry.
        Node()->GetBoundingBox(*box, flags);
        return S_OK;
    });
}

HRESULT TSceneNodeInterface::Changed() {
    return RunForModule([&] {
        Node()->Changed(ChangeMessage::kNodePropertiesChanged);
        return S_OK;
    });
}

HRESULT TSceneNodeInterface::InvalidateSubtree() {
    return RunForModule([&] {
        Node()->InvalidateSubtree();
        return S_OK;
    });
}

HRESULT TSceneNodeInterface::GetAxisScale(Vector3* scale) {
    return RunForModule([&] {
        *scale = Node()->GetAxisScale();
        return S_OK;
    });
}

HRESULT TSceneNodeInterface::SetAxisScale(const Vector3* scale) {
    return RunForModule([&] {
        Node()->SetAxisScale(*scale);
        return S_OK;
    });
}

int32_t TSceneNodeInterface::GetFreedomCount() {
    return RunForModule([&] { return Node()->GetFreedomCount(); });
}

HRESULT TSceneNodeInterface::GetFreedomInfo(int32_t index, void* first, void* second) {
    // `index` counts the node's freedoms; the entry translates it into a link and that link's own
    // index, which may be a different number. With no entry or a null output pointer nothing is
    // written, yet the result is S_OK.
    return RunForModule([&] {
        // The two records are the range the freedom may still move down and up.
        if (const TFreedomEntry* entry = Node()->GetFreedomEntry(index); entry && first && second)
            entry->link->GetFreedomRange(entry->index, *static_cast<float*>(first),
                                         *static_cast<float*>(second));
        return S_OK;
    });
}

HRESULT TSceneNodeInterface::GetGlobalAxes(void* axes, Vector3* origin) {
    return RunForModule([&] {
        Matrix3 matrix;
        Node()->GetGlobalAxes(matrix, *origin);
        // `axes` must have room for three Vector3, one for each column of the matrix.
        auto* vectors = static_cast<Vector3*>(axes);
        matrix.GetColumns(vectors[0], vectors[1], vectors[2]);
        return S_OK;
    });
}

HRESULT TSceneNodeInterface::EvaluateFreedom(int32_t index, const Vector3* point, void* result) {
    return RunForModule([&] {
        // The derivative, by freedom `index`, of the global image of the local `point`.
        Matrix3 axes;
        // The global image of a point p is M·p + t, so its derivative is M'·p + t', with M' in
        // `axes` and t' in `origin`. For a freedom that only shifts along x, M' is zero and t' is
        // (1,0,0), so every point gives (1,0,0).
        Vector3 origin;
        Node()->EvaluateFreedom(index, axes, origin);
        *static_cast<Vector3*>(result) = AddVector3(axes.Transform(*point), origin);
        return S_OK;
    });
}

HRESULT TSceneNodeInterface::RefreshFreedom(int32_t index, void*) {
    // GetLink is called for its effect alone and its result is dropped. An index without an entry
    // does nothing.
    return RunForModule([&] {
        // The freedom's link, on its own node, brought up to date.
        if (const TFreedomEntry* entry = Node()->GetFreedomEntry(index)) entry->node->GetLink();
        return S_OK;
    });
}

HRESULT TSceneNodeInterface::GetPathName(char* path) {
    return RunForModule([&] {
        TString255 text;
        GetNodePathName(Node(), text);
        CopyToBuffer(text, path, 256);
        return S_OK;
    });
}

HRESULT TSceneNodeInterface::GetStoredTransform(NodeTransformRecord* transform) {
    return RunForModule([&] {
        const TTransform* linked = Node()->GetLinkedTransform();
        *transform = RecordOf(*linked, linked->GetPosition());
        return S_OK;
    });
}

HRESULT TSceneNodeInterface::SetTransformKeepingHotPoint(const NodeTransformRecord* transform) {
    return RunForModule([&] {
        TTransform placement;
        SetFromRecord(placement, *transform);
        // The record carries neither value, so both are read from the node before SetTransform
        // replaces its placement.
        placement.SetHotPoint(Node()->GetHotPoint());
        placement.SetAxisScale(Node()->GetAxisScale());
        Node()->SetTransform(placement);
        return S_OK;
    });
}

HRESULT TSceneNodeInterface::GetGlobalMatrix(float* matrix) {
    return RunForModule([&] {
        // The caller's array needs 13 floats: 0 to 8 for the matrix, 9 to 11 for the translation,
        // and 12, which is set to 1.
        const AffineMatrix global = Node()->GetGlobalMatrix();
        std::memcpy(matrix, global.matrix.m, sizeof global.matrix.m);
        matrix[9] = global.translation.x;
        matrix[10] = global.translation.y;
        matrix[11] = global.translation.z;
        matrix[12] = 1.0f;
        return S_OK;
    });
}

HRESULT TSceneNodeInterface::SetGlobalAxes(const void* axes, int16_t flags) {
    return RunForModule([&] {
        // Three axes, the position and the scale (its first component is the uniform scale).
        const auto* vectors = static_cast<const Vector3*>(axes);
        // `axes` must hold five Vector3: 0 to 2 are the axes, 3 the position, and of 4 only x is
        // read.
        const Vector3 axisScale = Node()->GetAxisScale();
        const float divisors[3] = {axisScale.x, axisScale.y, axisScale.z};
        Vector3 columns[3];
        // The incoming axes include the axis scale, which is set on the transform separately
        // below; without the division it would count twice. With an axis scale of (2,1,1), an axis
        // (2,0,0) becomes the column (1,0,0). A zero component leaves its axis undivided, which
        // avoids infinities in the matrix.
        for (int i = 0; i < 3; ++i) columns[i] = divisors[i] != 0 ? vectors[i] / divisors[i] : vectors[i];
        Matrix3 matrix;
        matrix.SetColumns(columns[0], columns[1], columns[2]);
        TTransform global;
        global.SetMatrix(matrix);
        global.SetPosition(vectors[3]);
        global.SetScale(vectors[4].x);
        global.SetAxisScale(axisScale);
        Node()->SetGlobalTransform(global, flags);
        return S_OK;
    });
}

int32_t TSceneNodeInterface::GetBehaviorCount() {
    return RunForModule([&] {
        TBehaviorList* list = Node()->GetBehaviors();
        // A node may have no list at all, which counts as zero behaviours.
        return list ? list->Count() : 0;
    });
}

IBehavior* TSceneNodeInterface::GetBehavior(int32_t position) {
    return RunForModule([&]() -> IBehavior* {
        TBehaviorList* list = Node()->GetBehaviors();
        return list ? HandOutComponent<IBehavior>(list->ItemAt(position), IID_IBehavior) : nullptr;
    });
}

int32_t TSceneNodeInterface::HasDeformer() {
    // The result also serves as a count: a node has at most one deformer, and GetDeformer answers
    // only for position 1.
    return RunForModule([&] { return Node()->GetDeformer() ? 1 : 0; });
}

IDeformer* TSceneNodeInterface::GetDeformer(int32_t position) {
    return RunForModule([&]() -> IDeformer* {
        TDeformerComponent* deformer = Node()->GetDeformer();
        if (position != 1 || !deformer) return nullptr;
        return HandOutComponent<IDeformer>(deformer, IID_IDeformer);
    });
}

int32_t TSceneNodeInterface::GetDataComponentCount() {
    return RunForModule([&] {
        TDataComponentList* list = Node()->GetDataComponents();
        return list ? list->Count() : 0;
    });
}

IUnknown* TSceneNodeInterface::GetDataObject(int32_t position) {
    return RunForModule([&]() -> IUnknown* {
        TDataComponentList* list = Node()->GetDataComponents();
        TPluginDataComponent* component = list ? list->ItemAt(position) : nullptr;
        // Hands out the plug-in's own object, where GetDataComponent hands out the component's
        // interface for the same position. The added reference is the module's to release.
        IUnknown* object = component ? component->GetPlugInObject() : nullptr;
        if (object) object->AddRef();
        return object;
    });
}

HRESULT TSceneNodeInterface::Reserved48() {
    // The entry has to stay in the table, since the methods after it are found by their place.
    return E_NOTIMPL;
}

HRESULT TSceneNodeInterface::RefreshDeformer() {
    return RunForModule([&] {
        if (TDeformerComponent* deformer = Node()->GetDeformer()) {
            // SetDeformer takes over a reference. Setting the present deformer again without this
            // one could release its last reference while it is still in use.
            deformer->AddRef();
            Node()->SetDeformer(deformer);
        }
        return S_OK;
    });
}

HRESULT TSceneNodeInterface::InvalidateTransform() {
    return RunForModule([&] {
        Node()->InvalidateTransform();
        return S_OK;
    });
}

HRESULT TSceneNodeInterface::Reserved51() {
    return E_NOTIMPL;
}

int32_t TSceneNodeInterface::GetStateFlags() {
    return RunForModule([&] {
        // Without a scene the answer is 0, even if the node has change flags of its own. Otherwise
        // the two sets of bits are merged, so 0x4 from the scene and 0x10 from the node give 0x14.
        TScene* scene = Node()->GetScene();
        if (!scene) return 0;
        return static_cast<int32_t>(static_cast<uint32_t>(scene->GetBehaviorState()) |
                                    Node()->GetChangeFlags());
    });
}

HRESULT TSceneNodeInterface::GetInstanceMatrices(int32_t* count, void** entries) {
    return RunForModule([&] {
        // The module gets the pointer that the node supplies, not a copy, so it must be done with
        // the entries before it calls ReleaseInstanceCache.
        TInstanceEntry* list = nullptr;
        Node()->GetInstanceMatrices(*count, list);
        *entries = list;
        return S_OK;
    });
}

HRESULT TSceneNodeInterface::ReleaseInstanceCache() {
    return RunForModule([&] {
        Node()->ReleaseInstanceMatrices();
        return S_OK;
    });
}

ILink* TSceneNodeInterface::GetLink() {
    return RunForModule([&] { return HandOutComponent<ILink>(Node()->GetLink(), IID_ILink); });
}

HRESULT TSceneNodeInterface::SetLink(ILink* link) {
    return RunForModule([&] {
        // SetterTakes::Reference tells the helper that SetLink takes over a reference, the same
        // rule by which RefreshDeformer adds one before it calls SetDeformer.
        SetHostComponent<TLinkComponent>(link, IID_ILink, SetterTakes::Reference,
                                         [&](TLinkComponent* c) { Node()->SetLink(c); });
        return S_OK;
    });
}

HRESULT TSceneNodeInterface::SetLinkById(uint32_t componentId) {
    return RunForModule([&] {
        // The helper's result is returned, so a component that cannot be made is reported to the
        // module, whereas SetLink answers S_OK in every case.
        return SetNewComponent<TLinkComponent>(kLinkFamily, componentId, SetterTakes::Reference,
                                               [&](TLinkComponent* c) { Node()->SetLink(c); });
    });
}

HRESULT TSceneNodeInterface::SetDeformer(IDeformer* deformer) {
    return RunForModule([&] {
        SetHostComponent<TDeformerComponent>(deformer, IID_IDeformer, SetterTakes::Reference,
                                             [&](TDeformerComponent* c) { Node()->SetDeformer(c); });
        return S_OK;
    });
}

HRESULT TSceneNodeInterface::SetDeformerById(uint32_t componentId) {
    return RunForModule([&] {
        return SetNewComponent<TDeformerComponent>(kDeformerFamily, componentId, SetterTakes::Reference,
                                                   [&](TDeformerComponent* c) { Node()->SetDeformer(c); });
    });
}

HRESULT TSceneNodeInterface::InsertBehavior(IBehavior* behavior, int32_t position) {
    return RunForModule([&] {
        TPluginDataComponent* native = HostComponentBehind(behavior, IID_IBehavior);
        // The node's list shares the module's component instead of copying it, so the list needs a
        // reference of its own. InsertDataComponent differs: it inserts a copy.
        if (native) native->AddRef();
        return InsertIntoList(BehaviorsOf(Node()), native, position);
    });
}

HRESULT TSceneNodeInterface::InsertBehaviorById(uint32_t componentId, int32_t position) {
    return RunForModule([&] {
        // Tested before the component is made, so that a position below 1 does not leave a new
        // component without an owner.
        if (position < 1) return E_INVALIDARG;
        return InsertIntoList(BehaviorsOf(Node()), NewPluginDataComponent(kBehaviorFamily, componentId),
                              position);
    });
}

HRESULT TSceneNodeInterface::RemoveBehavior(int32_t position) {
    return RunForModule([&] { return RemoveFromList(BehaviorsOf(Node()), position); });
}

IDataComponent* TSceneNodeInterface::GetDataComponent(int32_t position) {
    return RunForModule([&]() -> IDataComponent* {
        TDataComponentList* list = Node()->GetDataComponents();
        return list ? HandOutComponent<IDataComponent>(list->ItemAt(position), IID_IDataComponent) : nullptr;
    });
}

HRESULT TSceneNodeInterface::InsertDataComponent(IDataComponent* component, int32_t position) {
    return RunForModule([&] {
        // Positions start at 1. The test comes before the cloning, so a refused call makes no copy
        // that nobody would take.
        if (position < 1) return E_INVALIDARG;
        TPluginDataComponent* copy = CopyForList(HostComponentBehind(component, IID_IDataComponent));
        return InsertIntoList(DataComponentsOf(Node()), copy, position);
    });
}

HRESULT TSceneNodeInterface::InsertDataComponentById(uint32_t componentId, int32_t position) {
    return RunForModule([&] {
        if (position < 1) return E_INVALIDARG;
        return InsertIntoList(DataComponentsOf(Node()), NewPluginDataComponent('data', componentId),
                              position);
    });
}

HRESULT TSceneNodeInterface::RemoveDataComponent(int32_t position) {
    return RunForModule([&] { return RemoveFromList(DataComponentsOf(Node()), position); });
}

// TGroupNodeInterface ---------------------------------------------------------------------------

TGroupNodeInterface::TGroupNodeInterface(TGroupNode* group)
    : TInterfaceWrapperOf(group, group, &IID_IGroupNode) {}

HRESULT TGroupNodeInterface::SetBox(const BBox3* box) {
    return RunForModule([&] {
        Group()->SetBox(*box);
        return S_OK;
    });
}

HRESULT TGroupNodeInterface::SetOpen(uint8_t open) {
    return RunForModule([&] {
        // Any nonzero byte counts as open. SetOpenFlag reads its argument in the same way but goes
        // to a different setter of the group, so the two are not interchangeable.
        Group()->SetOpen(open != 0);
        return S_OK;
    });
}

HRESULT TGroupNodeInterface::SetOpenFlag(uint8_t open) {
    return RunForModule([&] {
        Group()->SetOpenFlag(open != 0);
        return S_OK;
    });
}

uint8_t TGroupNodeInterface::IsOpen() {
    return RunForModule([&]() -> uint8_t { return Group()->IsOpen() ? 1 : 0; });
}

HRESULT TGroupNodeInterface::GetInstanceMatrices(int32_t* count, void** entries) {
    return RunForModule([&] {
        // The same entries as in TSceneNodeInterface, reached through the group's own table; here
        // too they must not be used after ReleaseInstanceCache.
        TInstanceEntry* list = nullptr;
        Group()->GetInstanceMatrices(*count, list);
        *entries = list;
        return S_OK;
    });
}

HRESULT TGroupNodeInterface::ReleaseInstanceCache() {
    return RunForModule([&] {
        Group()->ReleaseInstanceMatrices();
        return S_OK;
    });
}

HRESULT TGroupNodeInterface::RayHit(uint8_t* hit, const RayQuery* ray, RayRange* range,
                                    RayHitRecord* record) {
    // S_OK says only that the test ran; whether the ray met the group is in `*hit`, as 1 or 0. All
    // four pointers are dereferenced without a test, so none may be null. `range` and `record` are
    // passed on for the group to change.
    return RunForModule([&] {
        *hit = Group()->RayHit(0, *ray, *range, *record) ? 1 : 0;
        return S_OK;
    });
}
