// paint/shapes/TPaintShapeList.cpp
#include "paint/shapes/TPaintShapeList.h"

#include "foundation/Failure.h"
#include "foundation/NumberText.h"
#include "foundation/TColor.h"
#include "foundation/TPointerList.h"
#include "foundation/TokenText.h"
#include "interfaces/ShadingRecord.h"
#include "paint/shapes/InitPaint.h"
#include "paint/shapes/TPaintShape.h"
#include "paint/shapes/TPaintShapeItems.h"
#include "scene/ParameterName.h"
#include "scene/TBoundedNode.h"
#include "scene/TComponentList.h"
#include "shading/ShaderComponents.h"
#include "shading/TCompositeShaderNode.h"
#include "shading/TShaderNode.h"

#include <cmath>
#include <memory>
#include <typeinfo>

namespace {

/// Parameter indices of the base shape and of the shapes list in the list's declaration.
int16_t gBaseShapeIndex = 0;
// Both indices are shared by all lists. They are 0 until `DeclareParameters` has run and are
// written again by each declaration; `ReplaceBaseShape` and `ReplaceShapes` use them to tell the
// animation which sub-component changes.
int16_t gShapesIndex = 0;

constexpr int32_t kBaseShapeName = 52;
constexpr int32_t kShapesName = 53;

// One needed derivative is enough to make a projection compute them, as `MapPoint` passes this
// answer on as a single flag.
bool WantsDerivatives(const TShadingSummary& summary) {
    return summary.flags[kDerivativeUNeed] != 0 || summary.flags[kDerivativeVNeed] != 0;
}

/// What a projected layer changes of the point and puts back afterwards.
struct SavedMapping {
    float u, v;
    Vector3 dPdu, dPdv;
    // The point's `callerWord`, which carries the index of its UV space.
    int32_t index;
    UVSpaceRecord record;

    void Save(const SurfacePoint& point, const UVSpaceRecord& current) {
        u = point.u, v = point.v, dPdu = point.dPdu, dPdv = point.dPdv, index = point.callerWord;
        record = current;
    }
    void Restore(SurfacePoint& point, UVSpaceRecord& current) const {
        point.u = u, point.v = v, point.dPdu = dPdu, point.dPdv = dPdv, point.callerWord = index;
        current = record;
    }
};

/// One layer of a shading call, kept while the layers below it are shaded.
struct LayerFrame {
    const TPaintShapeBase* shape;
    bool isBase;
    bool applies;
    // Tells whether `saved` was filled; only then may the walk back up restore from it.
    bool mapped;
    uint32_t channels;
    // The point in shape space as `IsInside` found it. It is not set for a base layer, which is
    // shaded at the point's own coordinates.
    Vector2 uvOut;
    PaintShapeBounds element;
    SavedMapping saved;
};

/// The layers of one call: on the stack for ordinary lists, on the heap beyond.
class LayerStack {
public:
    // The returned reference holds only until the next `Push`, which may move the frames to
    // another block.
    LayerFrame& Push() {
        // The count only grows, so this branch runs once: the 25th push moves the 24 inline frames
        // to a heap block of 96. The 97th push then doubles that to 192 in the branch below.
        if (fCount == kInline) {
            fHeap = std::make_unique<LayerFrame[]>(kInline * 4);
            std::copy(fInline.frames, fInline.frames + kInline, fHeap.get());
            fCapacity = kInline * 4;
        } else if (fHeap && fCount == fCapacity) {
            auto grown = std::make_unique<LayerFrame[]>(fCapacity * 2);
            std::copy(fHeap.get(), fHeap.get() + fCount, grown.get());
            fHeap = std::move(grown);
            fCapacity *= 2;
        }
        LayerFrame& frame = At(fCount++);
        frame = LayerFrame{};
        return frame;
    }
    // Once there is a heap block the inline frames are out of date, so the block takes precedence.
    LayerFrame& At(int32_t i) { return fHeap ? fHeap[i] : fInline.frames[i]; }
    int32_t Count() const { return fCount; }

private:
    static constexpr int32_t kInline = 24;
    // Left unset: a shading call uses a frame or two of them, and `Push` sets each one it hands
    // out (setting all of them cost a 3 KB clear per shaded point).
    union InlineFrames {
        InlineFrames() {}
        LayerFrame frames[kInline];
    } fInline;
    std::unique_ptr<LayerFrame[]> fHeap;
    int32_t fCapacity = kInline;
    int32_t fCount = 0;
};

TShadingElement* MakePaintShapeList() {
    return new TPaintShapeList;
}

} // namespace

void InstallPaintShapeLists() {
    InstallShadingElementMaker(&MakePaintShapeList);
}

// Construction and copying --------------------------------------------------------------------------

TPaintShapeList::TPaintShapeList() : fShapes(new TPaintShapeItems) {
    fMapping.direction = kFacePlusX;
}

TPaintShapeList::~TPaintShapeList() {
    if (fBase) fBase->Release();
    fShapes->Release();
}

void TPaintShapeList::DeletingDestructor(uint32_t flags) {
    if (flags & 1)
        delete this;
    else
        this->~TPaintShapeList();
}

TShadingElement* TPaintShapeList::Clone(int16_t mode) {
    auto* copy = new TPaintShapeList;
    CopyTo(mode, copy);
    return copy;
}

// `fMapping.bounds`, which `GetObjectBounds` reports, is not copied, so the target keeps its own.
// The matrix and its inverse are copied together because they must stay a pair.
void TPaintShapeList::CopyMappingTo(TPaintShapeList* other) const {
    other->fMapping.kind = fMapping.kind;
    other->fMapping.direction = fMapping.direction;
    other->fSettingsFlag = fSettingsFlag;
    other->fMapn = fMapn;
    other->fMapping.matrix = fMapping.matrix;
    other->fMapping.inverse = fMapping.inverse;
}

void TPaintShapeList::CopyTo(int16_t mode, TPaintShapeList* other) {
    CopyAnimationTo(mode, other);
    CopyMappingTo(other);
    // A clone has the kind of its source, which makes the cast valid. `ReplaceBaseShape` takes
    // over the clone's reference.
    other->ReplaceBaseShape(fBase ? static_cast<TPrimitivePaintShape*>(fBase->Clone(mode)) : nullptr);
    // The picked shape belongs to the list of shapes that is released on the next line, so the
    // pointer has to be dropped.
    other->fPicked = nullptr;
    other->ReplaceShapes(static_cast<TPaintShapeItems*>(fShapes->CloneList(mode)));
}

void TPaintShapeList::CopySettingsTo(TShadingElement* target) {
    auto* other = dynamic_cast<TPaintShapeList*>(target);
    // A target of another class has no shapes to receive, so it takes the mapping kind alone.
    if (!other) {
        target->SetMappingKind(fMapping.kind);
        return;
    }
    if (other == this) return;
    CopyMappingTo(other);
    if (fBase) {
        // An existing base shape object is kept and only its shader is exchanged, unlike in
        // `CopyTo`, which replaces the object.
        if (!other->fBase) other->MakeBaseShape();
        other->fBase->SetShader(fBase->GetShader());
    } else {
        other->ReplaceBaseShape(nullptr);
    }
    // `CopyFrom` may delete shapes that have no counterpart in the source, the picked one among
    // them.
    other->fPicked = nullptr;
    other->fShapes->CopyFrom(*fShapes);
}

// Takes over the caller's reference to `shape`; null leaves the list without a base shape. Do not
// pass the shape already held, as its reference would be released here while `fBase` still points
// to it.
void TPaintShapeList::ReplaceBaseShape(TPrimitivePaintShape* shape) {
    TPrimitivePaintShape* old = fBase;
    fBase = shape;
    if (old) old->Release();
    ReplaceSubComponent(fBase, gBaseShapeIndex);
}

void TPaintShapeList::ReplaceShapes(TPaintShapeItems* shapes) {
    TPaintShapeItems* old = fShapes;
    fShapes = shapes;
    old->Release();
    ReplaceSubComponent(fShapes, gShapesIndex);
}

void TPaintShapeList::MakeBaseShape() {
    auto* shape = new TPrimitivePaintShape;
    // `SetShader` stores a copy, so later edits of this base shape leave the default paint shader
    // alone. Without a default the base shape starts with no shader.
    if (TShaderNode* standard = GetDefaultPaintShader()) shape->SetShader(standard);
    ReplaceBaseShape(shape);
}

// Base shader ---------------------------------------------------------------------------------------

void TPaintShapeList::EnsureBaseShape() {
    // Without a default paint shader nothing happens and no base shape is made. Otherwise the call
    // acts on an existing base shape too, by the rules of `SetBaseShader`.
    if (TShaderNode* standard = GetDefaultPaintShader()) SetBaseShader(standard);
}

void TPaintShapeList::SetBaseShader(TShaderNode* shader) {
    if (!fBase) {
        MakeBaseShape();
        // The new base shape already carries a copy of the default shader. The pointer comparison
        // further down would not notice this, because the copy is a different object.
        if (shader && shader == GetDefaultPaintShader()) return;
    }
    TShaderNode* current = fBase->GetShader();
    if (shader == current) return;
    if (!shader) {
        // A null shader removes the whole base shape, so `GetBaseShader` answers null afterwards
        // and `GetLayer` falls through to the master's base.
        RemoveBaseShader();
    } else if (!current) {
        fBase->SetShader(shader);
    } else {
        // The current shader derives the one to use from the given one: a composite takes in
        // what it can (or answers a node to stand in its place), any other gives way to it.
        // FIXME: shaders have no derive operation of their own yet; merging stands for it.
        TShaderNode* derived = current->IsComposite() ? current->MergeFrom(shader) : nullptr;
        if (derived) {
            fBase->SetShader(derived);
            derived->Release();
        } else if (current->IsComposite()) {
            fBase->Invalidate();
        } else {
            fBase->SetShader(shader);
        }
    }
}

void TPaintShapeList::RemoveBaseShader() {
    ReplaceBaseShape(nullptr);
}

void TPaintShapeList::SetSimpleShader(const TColor& colour, float transparency, float reflection, float specular,
                                      float diffuse) {
    // The cast gives null when there is no base shader or it is of another class;
    // `MakeSimpleShader` then gets no existing shader to work from.
    auto* existing = dynamic_cast<TComplexShader*>(GetBaseShader());
    TComplexShader* shader = MakeSimpleShader(colour, transparency, reflection, specular, diffuse, existing);
    TFailureFrame frame;
    try {
        SetBaseShader(shader);
        frame.Remove();
    } catch (const TFailure& failure) {
        // The reference is given back on both paths, here and at the end. This relies on `Failure`
        // not returning, as the shader would otherwise be released twice.
        shader->Release();
        Failure(failure.Number(), failure.Message());
    }
    shader->Release();
}

TShaderNode* TPaintShapeList::GetBaseShader() const {
    return fBase ? fBase->GetShader() : nullptr;
}

// Shapes --------------------------------------------------------------------------------------------

void TPaintShapeList::AddShape(TPaintShapeBase* shape) {
    // Item 1 is the top layer, so the shape lands above the others. The list takes over the
    // caller's reference and adds none of its own.
    if (shape) fShapes->InsertFirst(shape);
}

// The list's reference is not released but passes to the caller, which is why `SetItems` and
// `SetPicked` call `Release` after this. The answer is true for any non-null shape, whether or not
// it was in the list.
bool TPaintShapeList::RemoveShape(TPaintShapeBase* shape) {
    if (!shape) return false;
    if (fPicked == shape) fPicked = nullptr;
    fShapes->Remove(shape);
    return true;
}

void TPaintShapeList::InsertShapes(const TPointerList& shapes) {
    // Inserting at the running index keeps the order: A, B put into a list holding C gives A, B,
    // C, whereas `AppendShapes` gives C, A, B. Both hand the references over to the list.
    for (int32_t i = 1; i <= shapes.Count(); ++i) fShapes->InsertAt(i, shapes.At(i));
}

void TPaintShapeList::AppendShapes(const TPointerList& shapes) {
    for (int32_t i = 1; i <= shapes.Count(); ++i) fShapes->Append(shapes.At(i));
}

void TPaintShapeList::CopyShapesFrom(const TPaintShapeList& other) {
    if (&other != this) fShapes->CopyFrom(*other.fShapes);
}

void TPaintShapeList::SetShapes(const TComponentList& shapes) {
    // The pointers are gathered in a separate list first, so `shapes` may even be this list's own
    // items, which `SetItems` empties before it refills them.
    TPointerList items;
    for (int32_t i = 1; i <= shapes.Count(); ++i) items.Append(shapes.At(i));
    SetItems(items);
}

// The caller is left with the list's reference to `old` and gives up its reference to
// `replacement`. Nothing happens when `old` is not in the list, and the replacement then stays
// with the caller.
void TPaintShapeList::ReplaceShape(TPaintShapeBase* old, TPaintShapeBase* replacement) {
    FailIfNull(old);
    FailIfNull(replacement);
    for (int32_t i = 1; i <= fShapes->Count(); ++i) {
        if (fShapes->GetShape(i) != old) continue;
        fShapes->Remove(old);
        fShapes->InsertAt(i, replacement);
        if (fPicked == old) fPicked = nullptr;
        return;
    }
}

TPaintShapeBase* TPaintShapeList::GetShape(int32_t index) const {
    return fShapes->GetShape(index);
}

int32_t TPaintShapeList::CountShapes() const {
    return fShapes->Count();
}

void TPaintShapeList::ForEachShape(ShapeFunction function, void* data) const {
    for (int32_t i = 1; i <= fShapes->Count(); ++i) function(fShapes->GetShape(i), data);
}

// Item 1 is the top layer, so the first match is the topmost one. `test` is called only for shapes
// of the wanted UV space.
TPaintShapeBase* TPaintShapeList::FindShape(int32_t uvSpace, ShapeTest test, void* data) const {
    for (int32_t i = 1; i <= fShapes->Count(); ++i) {
        TPaintShapeBase* shape = fShapes->GetShape(i);
        if (shape->GetUVSpace() == uvSpace && test(shape, data)) return shape;
    }
    return nullptr;
}

TPaintShapeBase* TPaintShapeList::FindShapeAt(Vector2 uv, int32_t uvSpace,
                                              const UVSpaceRecord& record) const {
    for (int32_t i = 1; i <= fShapes->Count(); ++i) {
        TPaintShapeBase* shape = fShapes->GetShape(i);
        if (shape->GetUVSpace() == uvSpace && ShapeHolds(*shape, uv, uvSpace, record)) return shape;
    }
    return nullptr;
}

bool TPaintShapeList::ShapeHolds(const TPaintShapeBase& shape, Vector2 uv, int32_t uvSpace,
                                 const UVSpaceRecord& record) {
    // `IsInside` expects a shading request, so one is built that holds just the coordinates and
    // the UV space. The test runs on a copy of the bounds record, which leaves the coverage stored
    // in the shape unchanged.
    SurfacePoint point;
    point.u = uv.x, point.v = uv.y, point.callerWord = uvSpace;
    ShadingRecord shading;
    ShadeRequest request{&point, &shading, &record, kAllChannels};
    Vector2 uvOut;
    PaintShapeBounds element = shape.GetBoundsRecord();
    return shape.IsInside(request, uvOut, element);
}

bool TPaintShapeList::ContainsShape(const TPaintShapeBase* shape) const {
    for (int32_t i = 1; i <= fShapes->Count(); ++i)
        if (fShapes->GetShape(i) == shape) return true;
    return false;
}

void TPaintShapeList::SetAllSelected(bool selected) {
    for (int32_t i = 1; i <= fShapes->Count(); ++i) fShapes->GetShape(i)->SetSelected(selected);
    // This comes after the loop because it can remove the shape picked until now, which would
    // shift the indices.
    SetPicked(nullptr);
}

void TPaintShapeList::ForEachSelected(ShapeFunction function, void* data) const {
    for (int32_t i = 1; i <= fShapes->Count(); ++i)
        if (fShapes->GetShape(i)->IsSelected()) function(fShapes->GetShape(i), data);
}

TPaintShapeBase* TPaintShapeList::FirstSelected() const {
    for (int32_t i = 1; i <= fShapes->Count(); ++i)
        if (fShapes->GetShape(i)->IsSelected()) return fShapes->GetShape(i);
    return nullptr;
}

// The caller owns the returned list. With `remove` it also receives the reference of each shape in
// it; without, the shapes still belong to this list and must not be released.
TPointerList* TPaintShapeList::TakeSelected(bool remove) {
    auto* taken = new TPointerList;
    for (int32_t i = 1; i <= fShapes->Count(); ++i)
        if (fShapes->GetShape(i)->IsSelected()) taken->Append(fShapes->GetShape(i));
    // Removal waits until the selection is complete, since taking shapes out during the first loop
    // would shift the indices and skip neighbours.
    if (remove)
        for (int32_t i = 1; i <= taken->Count(); ++i) RemoveShape(static_cast<TPaintShapeBase*>(taken->At(i)));
    return taken;
}

// The caller owns the list but no references to the shapes, so the pointers are good only while
// the shapes stay alive elsewhere.
TPointerList* TPaintShapeList::CopyShapePointers() const {
    auto* pointers = new TPointerList;
    for (int32_t i = 1; i <= fShapes->Count(); ++i) pointers->Append(fShapes->GetShape(i));
    return pointers;
}

void TPaintShapeList::SetItems(const TPointerList& shapes) {
    // The new references first: a shape in both lists must not go in between.
    for (int32_t i = 1; i <= shapes.Count(); ++i) static_cast<TPaintShapeBase*>(shapes.At(i))->AddRef();
    // `GetShape` answers null once the list is empty, which ends the loop. A shape that is also in
    // `shapes` survives the release through the reference added above.
    while (TPaintShapeBase* shape = GetShape(1)) {
        RemoveShape(shape);
        shape->Release();
    }
    InsertShapes(shapes);
}

void TPaintShapeList::SetPicked(TPaintShapeBase* shape) {
    // Leaving a shape is the moment its mask is cropped. Picking the same shape again skips this,
    // so a region just begun is not removed while still empty.
    if (fPicked && fPicked != shape && !fPicked->Compact()) {
        // A region with nothing painted on it goes.
        TPaintShapeBase* empty = fPicked;
        RemoveShape(empty);
        empty->Release();
    }
    fPicked = shape;
}

// Mapping -------------------------------------------------------------------------------------------

void TPaintShapeList::SetMappingKind(int32_t kind) {
    // The range is tested before the value is narrowed: 65537 becomes the unset kind, whereas
    // narrowing it first would turn it into 1.
    fMapping.kind = static_cast<int16_t>(kind >= kUnsetMapping && kind <= kSphereMapping ? kind : kUnsetMapping);
}

void TPaintShapeList::GetObjectBounds(float out[6]) const {
    const BBox3& b = fMapping.bounds;
    out[0] = b.minimum.x, out[1] = b.minimum.y, out[2] = b.minimum.z;
    out[3] = b.maximum.x, out[4] = b.maximum.y, out[5] = b.maximum.z;
}

bool TPaintShapeList::MapPosition(Vector3 position, Vector2& uv) const {
    // Only the box to sphere kinds compute coordinates from a position. For the others the answer
    // is false and `uv` stays as it was.
    if (fMapping.kind < kBoxMapping || fMapping.kind > kSphereMapping) return false;
    SurfacePoint point;
    point.position = position;
    UVSpaceRecord range;
    fMapping.MapPoint(point, range, false);
    uv = {point.u, point.v};
    return true;
}

bool TPaintShapeList::UVToRay(Vector2 uv, Vector3& outer, Vector3& inner, int16_t& face) const {
    if (fMapping.kind < kBoxMapping || fMapping.kind > kSphereMapping) return false;
    face = fMapping.UVToRay(uv, outer, inner);
    return true;
}

// Puts the point into this list's UV space, either by projection or by going back to the surface's
// own coordinates. `range` becomes the range that belongs to them.
void TPaintShapeList::MapPoint(SurfacePoint& point, UVSpaceRecord& range, const TShadingSummary& summary,
                               const OwnSurfaceUV* own) const {
    if (fMapping.kind >= kBoxMapping && fMapping.kind <= kSphereMapping) {
        fMapping.MapPoint(point, range, WantsDerivatives(summary));
        return;
    }
    // The point may still carry the projection of the list above, so an unprojected list must
    // bring back the surface's coordinates, index and range. Without `own` the point is left as it
    // is.
    if (!own) return;
    point.u = own->uv.x, point.v = own->uv.y;
    point.callerWord = own->index;
    range = own->record;
}

// Shading -------------------------------------------------------------------------------------------

void TPaintShapeList::CollectNeeds(TShadingSummary& summary) {
    for (int32_t i = 1; i <= fShapes->Count(); ++i) {
        TPaintShapeBase* shape = fShapes->GetShape(i);
        shape->CollectNeeds(summary);
        // Cleared after each shape, so once the list has a shape only the base shape, which is
        // asked last, can leave this flag set.
        summary.flags[0] = 0;
        if (TShaderNode* shader = shape->GetShader()) summary.channelMask &= ~shader->GetChannel();
    }
    if (fShapes->Count() > 0) summary.flags[kHasShapesNeed] = 1;
    if (fBase) fBase->CollectNeeds(summary);
}

// Depth 1 is the top. With 2 own shapes and 3 of the master's, depths 1 and 2 are the own ones, 3
// to 5 the master's, 6 the base shape, and 7 the master's base when this list has one too. Beyond
// that the shape is null, which ends the walk in `Shade`.
TPaintShapeList::Layer TPaintShapeList::GetLayer(int32_t depth, const TPaintShapeList* master) const {
    const int32_t n = fShapes->Count();
    const int32_t m = master ? master->fShapes->Count() : 0;
    Layer layer;
    if (depth < 1) return layer;
    if (depth <= n) {
        layer.shape = fShapes->GetShape(depth);
        // `owner` is set only where the layers pass to another list or to a base shape, so the
        // mapping is computed once per run of shapes and not for each layer.
        if (depth == 1) layer.owner = this;
    } else if (depth <= n + m) {
        layer.shape = master->fShapes->GetShape(depth - n);
        if (depth - n == 1) layer.owner = master;
    } else if (depth == n + m + 1) {
        layer.isBase = true;
        if (fBase) {
            // The base names its owner again because the master's shapes just above it may have
            // left the master's mapping in place.
            layer.shape = fBase, layer.owner = this;
        } else if (master) {
            layer.shape = master->fBase, layer.owner = master;
        }
    } else if (depth == n + m + 2 && fBase && master) {
        layer.isBase = true;
        layer.shape = master->fBase, layer.owner = master;
    }
    return layer;
}

void TPaintShapeList::Shade(ShadeRequest& request, const TPaintShapeList* master,
                            const TShadingSummary& summary) const {
    // Walks down the layers from `GetLayer`, mapping the point and testing coverage, then shades
    // them from the lowest visited up to the top. The point is changed on the way, and each change
    // is undone in reverse order, so the caller gets it back as it was.
    SurfacePoint& point = *request.point;
    // The call's own UV-space record: mapped layers write theirs here, never into a stored one.
    UVSpaceRecord current = request.uvSpace ? *request.uvSpace : UVSpaceRecord{};
    ShadeRequest call = request;
    call.uvSpace = &current;

    const bool projected = fMapping.kind != kOwnUVMapping || (master && master->fMapping.kind != kOwnUVMapping);
    OwnSurfaceUV own;
    if (projected) {
        // The surface's own coordinates are kept before any layer projects the point, for the
        // lists that are not projected.
        own.uv = {point.u, point.v};
        own.index = point.callerWord;
        own.record = current;
    }
    // The channels done so far start as those not wanted: the caller's mask names the wanted.
    const uint32_t wanted = request.channels;
    const uint32_t remaining = fChannelMask & wanted;

    // Layers are visited top first and shaded bottom first: walk down until a layer hides the
    // ones below it, then shade on the way back up.
    LayerStack stack;
    for (int32_t depth = 1;; ++depth) {
        const Layer layer = GetLayer(depth, master);
        LayerFrame& frame = stack.Push();
        frame.shape = layer.shape;
        frame.isBase = layer.isBase;
        frame.applies = false;
        frame.mapped = false;
        if (projected && layer.owner) {
            // The values must be saved before `MapPoint` overwrites them. They are those of the
            // layers above, which are shaded after this one.
            frame.saved.Save(point, current);
            layer.owner->MapPoint(point, current, summary, &own);
            frame.mapped = true;
        }
        // This test follows the mapping on purpose: the frame is already on the stack, so the walk
        // back up still restores the point even though there is nothing to shade.
        if (!layer.shape) break;
        TShaderNode* shader = layer.shape->GetShader();
        frame.channels = shader ? shader->GetChannel() : 0;
        bool descend = true;
        if (frame.channels & remaining) {
            frame.element = layer.shape->GetBoundsRecord();
            // A base layer applies without a test, so its `uvOut` and coverage are not computed
            // here.
            frame.applies = layer.isBase || layer.shape->IsInside(call, frame.uvOut, frame.element);
            // A layer hides those below only if its shader leaves opacity alone, its coverage is
            // exactly 1 and its channels equal all the remaining ones. With opacity 0.5 a
            // rectangle gets coverage 0.5, so the layers under it are shaded as well; so they are
            // when it supplies just one of two remaining channels.
            if (frame.applies)
                descend = shader->AltersOpacity() || frame.element.coverage != 1.0f || frame.channels != remaining;
        }
        if (!descend) break;
    }
    for (int32_t i = stack.Count() - 1; i >= 0; --i) {
        LayerFrame& frame = stack.At(i);
        if (frame.applies) {
            if (frame.isBase) {
                frame.shape->Shade(call, frame.element);
            } else {
                const float u = point.u, v = point.v;
                // The shader sees the point in shape space, which can differ from the surface's by
                // a period or by the shape's transform. The old values go back right after, as the
                // next layer up has its own.
                point.u = frame.uvOut.x, point.v = frame.uvOut.y;
                frame.shape->Shade(call, frame.element);
                point.u = u, point.v = v;
            }
        }
        // Restoring comes after shading, because the frame's own layer needs the mapping too; the
        // layer above then finds the one it was tested with.
        if (frame.mapped) frame.saved.Restore(point, current);
    }
}

void TPaintShapeList::ShadeSurfacePoint(void* requestPointer, TShadingElement* masterElement,
                                        const TShadingSummary& summary, UVSpaceLookup lookup, void* context) {
    ShadeRequest& request = *static_cast<ShadeRequest*>(requestPointer);
    if (!request.point || !request.record) return;
    SurfacePoint& point = *request.point;
    *request.record = ShadingRecord{};
    // The caller's channel mask stands: a shadow ray asking for transparency alone skips the
    // layers that supply none.
    UVSpaceRecord own;
    // A request that brings a UV space keeps it when this list's mapping is unset. In the other
    // cases the space is looked up by the point's index, and a missing or failed lookup leaves the
    // request as it came.
    if ((fMapping.kind != kUnsetMapping || !request.uvSpace) && lookup && lookup(context, point.callerWord, own))
        request.uvSpace = &own;
    if (const UVSpaceRecord* range = request.uvSpace) {
        // Periodic coordinates come back into the surface's range by one period.
        auto wrap = [](float& value, float minimum, float maximum) {
            const float period = maximum - minimum;
            // In a range of 0 to 1, 1.25 becomes 0.25 and -0.25 becomes 0.75. Values exactly on
            // either limit stay where they are.
            if (value < minimum)
                value += period;
            else if (value > maximum)
                value -= period;
        };
        if (range->wrapU) wrap(point.u, range->minimum.x, range->maximum.x);
        if (range->wrapV) wrap(point.v, range->minimum.y, range->maximum.y);
    }
    // The class is final: comparing the dynamic type is the cast without its search.
    TPaintShapeList* master = nullptr;
    // The list itself is refused as master, since its shapes would otherwise be layered twice.
    if (masterElement && masterElement != this && typeid(*masterElement) == typeid(TPaintShapeList))
        master = static_cast<TPaintShapeList*>(masterElement);
    Shade(request, master, summary);
    if (summary.flags[kNormaliseNeed]) {
        Vector3& n = request.record->normal;
        const float length = n.Length();
        // A zero normal is left as it is, which avoids a division by zero.
        if (length > 0) n /= length;
    }
}

// Shades one made-up point with the base shape alone. Both arguments receive the result; as the
// record starts with `colour`, they return that colour when there is no base shape.
void TPaintShapeList::SampleBaseShader(TColor& colour, TColor& out) {
    SurfacePoint point;
    static_assert(sizeof(TColor) <= 20, "the leading colour fits the caller's first bytes");
    std::memcpy(point.caller, &colour, sizeof(TColor));
    const Vector3 after{1, 1, 1};
    std::memcpy(point.caller + 20, &after, sizeof after);
    // The normal and the two derivatives are unit vectors at right angles to each other, which
    // gives the shader a regular surface frame.
    point.normal = {1, 0, 0};
    point.dPdu = {0, 0, 1};
    point.dPdv = {0, 1, 0};
    point.u = point.v = 1.0f;
    point.callerWord = 0;
    point.position = {1, 1, 1};
    UVSpaceRecord range;
    range.maximum = {2.0f, 2.0f};
    ShadingRecord record;
    record.color = colour;
    ShadeRequest request{&point, &record, &range, kAllChannels};
    if (fBase) {
        // The shader drops its cached values before the sample, so that none from earlier shading
        // enter it, and again afterwards, so that none from this made-up point stay behind.
        fBase->Invalidate();
        PaintShapeBounds element = fBase->GetBoundsRecord();
        fBase->Shade(request, element);
        fBase->Invalidate();
    }
    colour = record.color;
    out = record.color;
}

// Tokens and animation ------------------------------------------------------------------------------

bool TPaintShapeList::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case 'elms':
        // The entries of the block arrive one by one in `ReadFilteredToken`, which turns them into
        // shapes.
        ReadFilteredBlock('****', stream, nullptr);
        return true;
    case 'mapd':
        fMapping.direction = static_cast<int16_t>(ReadIntToken(stream));
        return true;
    case 'mapk':
        // No mapping is defined outside -1..3: such a kind reads as unset.
        SetMappingKind(ReadIntToken(stream));
        return true;
    case 'mapn':
        fMapn = ReadBoolToken(stream) ? 1 : 0;
        return true;
    case 'mapt': {
        Matrix3 matrix;
        ReadFloatArray(stream, 9, matrix.m);
        SetMappingMatrix(matrix);
        return true;
    }
    default:
        return TTokenObject::ReadToken(key, stream);
    }
}

void TPaintShapeList::ReadFilteredToken(OSType key, TStream& stream, void* context) {
    TPaintShapeBase* shape = NewPaintShape(key);
    // A key that names no shape kind goes to the base class.
    if (!shape) {
        TTokenObject::ReadFilteredToken(key, stream, context);
        return;
    }
    TFailureFrame frame;
    try {
        shape->ReadBlock(stream);
        frame.Remove();
    } catch (const TFailure& failure) { // the half-read shape goes
        shape->Release();
        Failure(failure.Number(), failure.Message());
    }
    // The key decides where the new reference goes: a primitive becomes the base shape, replacing
    // an earlier one, and any other kind goes to the bottom of the list.
    if (key == 'sprm')
        ReplaceBaseShape(static_cast<TPrimitivePaintShape*>(shape));
    else
        fShapes->Append(shape);
}

void TPaintShapeList::WriteTokens(TStream& stream) {
    WriteIntToken(stream, 'mapk', fMapping.kind);
    if (fMapping.kind != kOwnUVMapping) WriteIntToken(stream, 'mapd', fMapping.direction);
    if (fMapping.kind == kBoxMapping) WriteBoolToken(stream, 'mapn', fMapn != 0);
    if (fMapping.direction == kFaceCustom) WriteFloatArrayToken(stream, 'mapt', 9, fMapping.matrix.m);
    BeginTokenBlock(stream, 'elms');
    // Shapes are written top first and appended on reading, which keeps their order. The base
    // shape is recognised by its key, so its place in the block does not matter.
    for (int32_t i = 1; i <= fShapes->Count(); ++i) fShapes->GetShape(i)->WriteToStream(stream);
    if (fBase) fBase->WriteToStream(stream);
    EndTokenBlock(stream);
}

void TPaintShapeList::DeclareParameters() {
    TShadingElement::DeclareParameters();
    BeginParameterGroup('SDEF', nullptr);
    // `ReplaceBaseShape` and `ReplaceShapes` depend on these results, so both parts are declared
    // even when there is no base shape and `fBase` is null.
    gBaseShapeIndex = DeclareSubComponent(fBase, ParameterName(kBaseShapeName), 'PRIM');
    gShapesIndex = DeclareSubComponent(fShapes, ParameterName(kShapesName), 'SELI');
}
