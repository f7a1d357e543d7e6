// extension_api/TObjectNodeInterface.cpp
#include "extension_api/TObjectNodeInterface.h"

#include "extension_api/InterfaceSupport.h"
#include "foundation/Failure.h"
#include "imaging/TPaletteImage.h"
#include "interfaces/IComponentTearOffs.h"
#include "interfaces/IMaster.h"
#include "interfaces/IMeshSource.h"
#include "paint/shapes/TPaintShape.h"
#include "paint/shapes/TPaintShapeList.h"
#include "scene/ChangeQueue.h"
#include "scene/TCameraNode.h"
#include "scene/TLightNode.h"
#include "scene/TObjectNode.h"
#include "scene/TPrimitive.h"
#include "scene/TRayGrid.h"
#include "shading/ShaderComponents.h"
#include "shading/TCompositeShaderNode.h"
#include "shading/TImageMap.h"
#include "shading/TMapShader.h"

#include <bit>
#include <cstring>
#include <memory>

namespace {

/// The rows of the fixed mapping matrices, by face.
struct FaceMatrix {
    // Compared as a whole value, not bit by bit, so each entry serves exactly one face.
    int16_t faceMask;
    float rows[9];
};
constexpr float kIdentityRows[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
// Used for kinds 2 and 3. The three entries are the cyclic orders of the axes, so each is a
// rotation and none mirrors.
constexpr FaceMatrix kPlanarMatrices[] = {
    {1, {0, 1, 0, 0, 0, 1, 1, 0, 0}},
    {2, {0, 0, 1, 1, 0, 0, 0, 1, 0}},
    {4, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
};
// Used for kind 4, with one entry for each of the six face bits. These are rotations too
// (determinant +1), but the same mask means other rows than in the planar table: mask 4 is the
// identity there and not here, so the tables cannot be exchanged.
constexpr FaceMatrix kBoxFaceMatrices[] = {
    {1, {0, 0, -1, -1, 0, 0, 0, 1, 0}},  {2, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
    {4, {0, 0, -1, 0, 1, 0, 1, 0, 0}},   {8, {0, 0, -1, 1, 0, 0, 0, -1, 0}},
    {16, {1, 0, 0, 0, -1, 0, 0, 0, -1}}, {32, {0, 0, -1, 0, -1, 0, -1, 0, 0}},
};

// The answer points into a constant table and stays valid. A mask that combines faces, such as 3,
// equals no entry and gives null.
template <size_t N>
const FaceMatrix* FindFace(const FaceMatrix (&table)[N], int16_t faceMask) {
    for (const FaceMatrix& entry : table)
        if (entry.faceMask == faceMask) return &entry;
    return nullptr;
}

/// A new map (no users yet) holding a copy of `image`: its pixels, and for an image map its
/// parameters too.
TImageMap* NewMapOf(TPaletteImage& image) {
    // An image map is also a `TPaletteImage`, so it has to be recognised first; the plain copy
    // below would lose its parameters.
    if (auto* map = dynamic_cast<TImageMap*>(&image)) return map->Duplicate();
    auto map = std::make_unique<TImageMap>();
    // The map is still owned by the `unique_ptr` here, so a failure during the copy frees it.
    map->CopyImageFrom(image);
    return map.release();
}

/// The primitive the node renders (the deformed copy when there is one); failure -5 when the node
/// has no geometry of its own to render.
TPrimitive* RenderedPrimitive(TObjectNode* node) {
    // The cast gives null both for a node without a master and for a master that is not a
    // primitive; both end in the failure, so callers use the result without a test.
    auto* primitive = dynamic_cast<TPrimitive*>(node->GetDeformedMaster());
    if (!primitive) Failure(-5);
    return primitive;
}

// Starts at 0, so a primitive that leaves the value alone measures 0.
float SizeMeasure(TPrimitive* primitive) {
    float size = 0;
    primitive->GetTessellationLevel(size);
    return size;
}

// Both storing and finding component records build their value here, so the two sides match. A
// null `value` gives the record as it is default-constructed; otherwise the caller must supply as
// many bytes as `values` holds.
TComponentRecordValue RecordValueAt(const void* value) {
    TComponentRecordValue record;
    if (value) std::memcpy(record.values, value, sizeof record.values);
    return record;
}

/// The options record of `AddImageShape`: flips, brightness and a value, at their offsets.
struct ImageShapeOptions {
    uint8_t flipVertical;
    uint8_t flipHorizontal;
    // Spells out the gap that puts `brightness` at offset 4 and `degrees` at offset 8.
    uint8_t unused[2];
    float brightness;
    int32_t degrees;
};
static_assert(sizeof(ImageShapeOptions) == 12);

/// Releases a shader node when it goes out of scope (unless taken).
struct HeldNode {
    TShaderNode* node;
    // Also runs while a failure unwinds, so a shader node made halfway through `AddImageShape` is
    // not left behind.
    ~HeldNode() {
        if (node) node->Release();
    }
    // Passes the reference to the caller and leaves null, so the destructor has nothing to
    // release.
    TShaderNode* Take() { return std::exchange(node, nullptr); }
};

} // namespace

// The element stores box mapping as kind 1 whichever faces it uses; extensions see two kinds. All
// six faces set gives 1, anything less gives 4: stored kind 1 with the single face 16 is reported
// as 4. Other kinds pass unchanged.
int32_t VisibleMappingKind(int16_t kind, int16_t faceMask) {
    if (kind != 1) return kind;
    // A negative mask is sign-extended by the cast; the `&` drops those upper bits before the
    // faces are counted.
    return std::popcount(static_cast<uint32_t>(faceMask) & kAllBoxFaces) == 6 ? 1 : 4;
}

// Expects the visible kind from `VisibleMappingKind`, not the stored one, since 1 and 4 are
// treated differently here. When it answers false, `matrix` has not been touched.
bool MappingMatrixOf(int32_t kind, int16_t faceMask, const Matrix3& stored, float matrix[9]) {
    const float* rows = nullptr;
    if (kind == 1) {
        // The custom direction is tested before the tables because it stands for the element's
        // stored matrix and not for a face. Kind 1 ignores both direction and stored matrix.
        rows = kIdentityRows;
    } else if (kind >= 2 && kind <= 4 && faceMask == kFaceCustom) {
        rows = stored.m;
    } else if (kind == 2 || kind == 3) {
        if (const FaceMatrix* face = FindFace(kPlanarMatrices, faceMask)) rows = face->rows;
    } else if (kind == 4) {
        if (const FaceMatrix* face = FindFace(kBoxFaceMatrices, faceMask)) rows = face->rows;
    }
    // Reached with null for kinds outside 1 to 4 and for a mask that is in neither table.
    if (!rows) return false;
    std::memcpy(matrix, rows, 9 * sizeof(float));
    return true;
}

TObjectNodeInterface::TObjectNodeInterface(TObjectNode* node)
    : TInterfaceWrapperOf(node, node, &IID_IObjectNode) {}

TPaintShapeList* TObjectNodeInterface::Element() const {
    // Null when the node's shading element is missing or is of another class. The mapping
    // operations below then answer -1 or leave the caller's buffer as it was.
    return dynamic_cast<TPaintShapeList*>(Node()->GetShadingElement());
}

IMaster* TObjectNodeInterface::GetMaster() {
    return RunForModule([&] { return HandOutMaster(Node()->GetMaster()); });
}

HRESULT TObjectNodeInterface::SetMaster(IMaster* master) {
    return RunForModule([&] {
        TMaster* native = MasterBehind(master);
        // When no native master is found behind the pointer the node keeps the master it has, and
        // the caller still gets S_OK.
        if (!native) return S_OK;
        // NOTE: the node keeps one reference on the master given here, so that the extension may
        // release its own. The old master's reference is not dropped: the node never took one on
        // a master it was given by the program, and the scene's master list may hold the last.
        Node()->SetMaster(native);
        // Added after `SetMaster`, so a failure raised there leaves the count of the new master
        // unchanged.
        master->AddRef();
        return S_OK;
    });
}

int16_t TObjectNodeInterface::GetMappingMode() {
    return RunForModule([&]() -> int16_t {
        TPaintShapeList* element = Element();
        // This is the kind as stored, so a box on a single face reads 1 here while
        // `GetMappingKind` reports 4.
        return element ? element->GetMappingKind() : -1;
    });
}

HRESULT TObjectNodeInterface::GetMappingExtent(int32_t, void* extent) {
    return RunForModule([&] {
        TPaintShapeList* element = Element();
        // Only the projected mappings have an extent of their own: a node on its own UV spaces
        // (kinds 0 and -1) leaves the record as it is.
        const int32_t kind = element ? element->GetMappingKind() : -1;
        if (extent && kind >= kBoxMapping && kind <= kSphereMapping)
            element->GetUVRange(*static_cast<UVSpaceRecord*>(extent));
        return S_OK;
    });
}

HRESULT TObjectNodeInterface::AddPaintShape(void* shape, int32_t value) {
    return RunForModule([&] {
        AddPaintShapeTo(Element(), shape, value);
        return S_OK;
    });
}

HRESULT TObjectNodeInterface::GetShadingSummary(void* summary) {
    return RunForModule([&] {
        // Gives the caller a snapshot; the buffer must hold at least `sizeof(TShadingSummary)`
        // bytes, and later changes in the node do not reach it.
        std::memcpy(summary, &Node()->GetShadingSummary(), sizeof(TShadingSummary));
        return S_OK;
    });
}

HRESULT TObjectNodeInterface::Reserved9(int32_t) {
    // Answers success without doing anything, unlike the other reserved operations, which raise
    // failure -1.
    return S_OK;
}

HRESULT TObjectNodeInterface::GetDisplayColors(void* first, void* second) {
    return RunForModule([&] {
        Node()->ApplyShadingOperation(first, second);
        return S_OK;
    });
}

int32_t TObjectNodeInterface::IsShown() {
    // The node's value goes out as it is, not reduced to 0 or 1 as in `CastsShadows`.
    return RunForModule([&] { return Node()->GetShown(); });
}

// The common body of `GetRenderRecord` and `GetRenderRecordInRect`. It has no frame of its own, so
// it must be called from inside their `RunForModule`.
void TObjectNodeInterface::RunRecord(int32_t index, int16_t* first, int16_t* second, const float* rectangle,
                                     int32_t value, int32_t third, int32_t fourth, uint8_t flag,
                                     int32_t mode) {
    TNodeRecord request;
    request.node = Node();
    request.clientIndex = index;
    // The rectangle lists v before u: {0, 0.25, 1, 0.75} asks for v from 0 to 1 and u from 0.25 to
    // 0.75. Without a rectangle the request keeps its default range and `explicitRange` is not set
    // here.
    if (rectangle) {
        request.vMinimum = rectangle[0];
        request.uMinimum = rectangle[1];
        request.vMaximum = rectangle[2];
        request.uMaximum = rectangle[3];
        request.explicitRange = 1;
    }
    // The sizes go both ways: the wanted size is read here, 0 standing in for a null pointer, and
    // the size left in the request is written back after the call.
    request.width = first ? *first : 0;
    request.height = second ? *second : 0;
    request.channelMask = static_cast<uint32_t>(value);
    request.reserved = static_cast<uint32_t>(third);
    request.exactSize = static_cast<uint8_t>(fourth);
    // Set only for a call without a rectangle whose flag is 0; `GetRenderRecordInRect` passes mode
    // 1 and so gets 0 in this field.
    request.background = mode == 0 && flag == 0 ? 1 : 0;
    // NOTE: the record hands out its channel images to the caller; no stored image is made until
    // the rendering module's images exist, so there is nothing to release here.
    TStoredImage* images[8] = {};
    Node()->GetRecord(request, images);
    // Written after `GetRecord`, so that the caller learns any size the node put in place of the
    // one asked for.
    if (first) *first = request.width;
    if (second) *second = request.height;
}

HRESULT TObjectNodeInterface::GetRenderRecord(int32_t index, int16_t* first, int16_t* second, int32_t value,
                                              int32_t third, int32_t fourth, uint8_t flag) {
    return RunForModule([&] {
        RunRecord(index, first, second, nullptr, value, third, fourth, flag, 0);
        return S_OK;
    });
}

HRESULT TObjectNodeInterface::GetRenderRecordInRect(int32_t index, int16_t* first, int16_t* second,
                                                    const float* rectangle, int32_t value, int32_t third) {
    return RunForModule([&] {
        RunRecord(index, first, second, rectangle, value, third, 0, 0, 1);
        return S_OK;
    });
}

int32_t TObjectNodeInterface::RemoveRenderRecord(int32_t index) {
    return RunForModule([&] { return Node()->RemoveRecord(index) ? 1 : 0; });
}

HRESULT TObjectNodeInterface::GetTessellationSize(float* size) {
    return RunForModule([&] {
        *size = SizeMeasure(RenderedPrimitive(Node()));
        return S_OK;
    });
}

HRESULT TObjectNodeInterface::Reserved16(void*, void*) {
    return RunForModule([&] {
        // `Failure` leaves by an exception, so the module does not receive E_NOTIMPL from here;
        // the return gives the lambda its result type. The other reserved operations that fail are
        // built the same way.
        Failure(-1);
        return E_NOTIMPL;
    });
}

HRESULT TObjectNodeInterface::Reserved17(void*, void*, void*, void*, void*) {
    return RunForModule([&] {
        Failure(-1);
        return E_NOTIMPL;
    });
}

HRESULT TObjectNodeInterface::Reserved18(void*, void*, void*, void*, void*) {
    return RunForModule([&] {
        Failure(-1);
        return E_NOTIMPL;
    });
}

HRESULT TObjectNodeInterface::GetBoundingBox(BBox3* box) {
    return RunForModule([&] {
        Node()->GetBoundingBox(*box, 0);
        return S_OK;
    });
}

HRESULT TObjectNodeInterface::Reserved20(void*) {
    return RunForModule([&] {
        Failure(-1);
        return E_NOTIMPL;
    });
}

uint8_t TObjectNodeInterface::RayHit(const RayQuery* ray, RayRange* range, RayHitRecord* hit) {
    // Ray, range and hit are all dereferenced, so none may be null; range and hit are passed by
    // reference for the node to fill or narrow.
    return RunForModule([&]() -> uint8_t { return NodeRayHit(Node(), *ray, *range, *hit) ? 1 : 0; });
}

HRESULT TObjectNodeInterface::Reserved22(void*, void*) {
    return RunForModule([&] {
        Failure(-1);
        return E_NOTIMPL;
    });
}

IMaster* TObjectNodeInterface::GetRenderMaster() {
    // The same master `RenderedPrimitive` starts from, so it goes with the facets `Tessellate`
    // hands out; `GetMaster` gives the one the node was assigned.
    return RunForModule([&] { return HandOutMaster(Node()->GetDeformedMaster()); });
}

HRESULT TObjectNodeInterface::ForEachFacet(ObjectFacetFunction function, void* data, uint8_t, float level) {
    return RunForModule([&] {
        // The node's callback takes a reference and one data pointer, the module's a record
        // pointer and its own data. This pair carries the module's function and data through the
        // node's single pointer; it lives on the stack, so it serves only while the walk runs.
        struct Call {
            ObjectFacetFunction function;
            void* data;
        } call{function, data};
        // Without a function there is nothing to walk for, and the answer is still S_OK.
        if (function)
            Node()->ForEachFacet(
                [](const FacetRecord& facet, void* userData) {
                    auto* target = static_cast<Call*>(userData);
                    target->function(&facet, target->data);
                },
                &call, level);
        return S_OK;
    });
}

// Builds a rectangular paint shape whose composite shader has one map node per usable image, and
// adds it to the node's paint shapes. All images are checked before anything is made, and up to
// `AddShape` each new object has a holder, so a failure on the way leaves the node without a
// half-built shape.
HRESULT TObjectNodeInterface::AddImageShape(int32_t mapping, IUnknown* const* images, const void* options,
                                            int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return RunForModule([&] {
        // Only images the host made can be painted: an entry that is not one counts as empty.
        TPaletteImage* natives[8] = {};
        bool any = false;
        // A null array is allowed and counts as eight empty entries. Otherwise eight entries are
        // read, so a shorter list has to be filled up with nulls.
        for (int i = 0; images && i < 8; ++i) {
            TInterfaceWrapper* image = AsHostWrapper(images[i]);
            // The identity must be checked before the native is cast: other host wrappers have
            // natives of other classes, and the `static_cast` below would misread them.
            if (!image || !image->GetIdentity() || !IsEqualGUID(*image->GetIdentity(), IID_IImage)) continue;
            // The native of an image interface is its tiled image.
            natives[i] = dynamic_cast<TPaletteImage*>(static_cast<TTiledImage*>(image->GetNative()));
            any = any || natives[i];
        }
        TPaintShapeList* element = Element();
        // Without a usable image or a paint shape list nothing is built, and the caller still gets
        // S_OK.
        if (!any || !element) return S_OK;
        // This holder is not emptied with `Take`, so its reference is dropped at the end, on
        // success too. The shape therefore depends on the reference it holds itself through
        // `SetShader`.
        HeldNode shader{NewShaderNode('scmp')};
        auto* complex = dynamic_cast<TComplexShader*>(shader.node);
        if (!complex) Failure(-5);
        for (int i = 0; i < 8; ++i) {
            if (!natives[i]) continue;
            HeldNode map{NewShaderNode('smap')};
            auto* mapNode = dynamic_cast<TMapShader*>(map.node);
            if (!mapNode) Failure(-5);
            // The node shares a map of its own holding the image's pixels: the image stays the
            // extension's, which may release it at once.
            mapNode->SetMap(NewMapOf(*natives[i]));
            // The same options apply to every image. With null options each map node keeps its own
            // defaults.
            if (options) {
                const auto* values = static_cast<const ImageShapeOptions*>(options);
                // Each parameter is passed as the address of its field, so the field types in
                // `ImageShapeOptions` must match what the node reads for that key.
                map.node->SetNodeParameter('flpv', &values->flipVertical);
                map.node->SetNodeParameter('flph', &values->flipHorizontal);
                map.node->SetNodeParameter('brit', &values->brightness);
                map.node->SetNodeParameter('ndeg', &values->degrees);
            }
            // The reference leaves the holder and goes with the node to the composite shader,
            // which has to release it from then on.
            TShaderNode* node = map.Take();
            // Images keep their places, counted from 1: with only entries 0 and 3 filled,
            // sub-nodes 1 and 4 are set and those between are left alone.
            complex->SetSubNode(i + 1, node, true);
        }
        // The arguments arrive as left, top, right, bottom, but the rectangle is built with top
        // first: left 10, top 20, right 110, bottom 70 become {20, 10, 70, 110}.
        const UVRect placement{static_cast<float>(top), static_cast<float>(left), static_cast<float>(bottom),
                               static_cast<float>(right)};
        auto* shape = new TRectPaintShape;
        // Shapes are counted, so the holder releases the shape instead of deleting it if one of
        // the setters raises a failure.
        std::unique_ptr<TPaintShape, void (*)(TPaintShape*)> held(shape,
                                                                  [](TPaintShape* s) { s->Release(); });
        shape->SetBounds(placement.top, placement.left, placement.bottom, placement.right, false);
        shape->SetShader(complex);
        shape->SetUVSpace(mapping);
        // Passes the shape's first reference to the list, so it is not released here afterwards.
        element->AddShape(held.release());
        // Announced only once the finished shape is in the list, so whoever reacts finds it there;
        // the node's shading is then invalidated because it was made without the new shape.
        Node()->Changed(ChangeMessage::kShadingAssignmentChanged);
        Node()->InvalidateShading();
        return S_OK;
    });
}

int32_t TObjectNodeInterface::GetMappingKind() {
    return RunForModule([&]() -> int32_t {
        TPaintShapeList* element = Element();
        return element ? VisibleMappingKind(element->GetMappingKind(), element->GetMappingDirection()) : -1;
    });
}

HRESULT TObjectNodeInterface::SetMappingKind(int16_t kind) {
    return RunForModule([&] {
        if (TPaintShapeList* element = Element()) {
            // The reverse of `VisibleMappingKind`: 4 is stored as kind 1 with the custom
            // direction, while 1 is stored as kind 1 with all six faces. The direction is what
            // tells the two apart when the kind is read back.
            element->SetMappingKind(kind == 4 ? 1 : kind);
            // Any kind but 1 gets the custom direction, so from then on `GetMappingMatrix` answers
            // the element's stored matrix rather than a fixed face matrix.
            element->SetMappingDirection(kind == 1 ? kAllBoxFaces : kFaceCustom);
        }
        return S_OK;
    });
}

HRESULT TObjectNodeInterface::GetMappingMatrix(float* matrix) {
    return RunForModule([&] {
        if (TPaintShapeList* element = Element()) {
            Matrix3 stored;
            element->GetMappingMatrix(stored);
            // The result is not looked at: for a kind without a matrix the caller's nine floats
            // stay as they were and the answer is S_OK.
            MappingMatrixOf(VisibleMappingKind(element->GetMappingKind(), element->GetMappingDirection()),
                            element->GetMappingDirection(), stored, matrix);
        }
        return S_OK;
    });
}

HRESULT TObjectNodeInterface::SetMappingMatrix(const float* matrix) {
    return RunForModule([&] {
        if (TPaintShapeList* element = Element()) {
            Matrix3 mapping;
            // Reads nine floats in row order. `MappingMatrixOf` uses the stored matrix only while
            // the direction is `kFaceCustom`, the state `SetMappingKind` leaves for every kind but
            // 1.
            std::memcpy(mapping.m, matrix, sizeof mapping.m);
            element->SetMappingMatrix(mapping);
        }
        // Done even when there is no paint shape list; data cached under the former mapping would
        // otherwise still be used.
        Node()->FreeCachedData();
        return S_OK;
    });
}

HRESULT TObjectNodeInterface::GetURL(char* url, int16_t* kind) {
    return RunForModule([&] {
        TString255 text;
        Node()->GetURL(text);
        // The caller's buffer must have 256 bytes: up to 255 characters and the closing zero.
        CopyToBuffer(text, url, 256);
        *kind = Node()->GetURLKind();
        return S_OK;
    });
}

uint32_t TObjectNodeInterface::GetComponentType() {
    return RunForModule([&]() -> uint32_t {
        // Cameras and lights are asked first because their component hangs on the node itself; any
        // other object node is typed by its master's data component.
        if (auto* camera = dynamic_cast<TCameraNode*>(Node())) {
            TCameraComponent* component = camera->GetCameraComponent();
            return component ? component->GetType() : 0;
        }
        if (auto* light = dynamic_cast<TLightNode*>(Node())) {
            TLightComponent* component = light->GetLightComponent();
            return component ? component->GetType() : 0;
        }
        TMaster* master = Node()->GetMaster();
        if (!master) return 0;
        TPluginDataComponent* component = master->GetDataComponent();
        // Here 1 means a master without a data component, whereas 0 means no master, or a camera
        // or light without its component.
        return component ? component->GetType() : 1;
    });
}

int16_t TObjectNodeInterface::GetSubtype() {
    return RunForModule([&] { return static_cast<int16_t>(Node()->GetSubtype()); });
}

HRESULT TObjectNodeInterface::GetMappingFrame(Vector3* axes) {
    return RunForModule([&] {
        TPaintShapeList* element = Element();
        // Without a paint shape list the caller's two axes are not written.
        if (!element) return S_OK;
        // The frame's two axes before the mapping matrix: z and y.
        axes[0] = {0, 0, 1};
        axes[1] = {0, 1, 0};
        const int32_t kind = VisibleMappingKind(element->GetMappingKind(), element->GetMappingDirection());
        Matrix3 stored, mapping;
        element->GetMappingMatrix(stored);
        // Only a fixed face turns the axes; with the custom direction they stay z and y. Example:
        // stored kind 1 with face 16 is visible kind 4, its rows negate y and z, and the axes
        // become (0, 0, -1) and (0, -1, 0). The call must come last in the condition, since
        // `mapping` is filled only when it answers true.
        if (kind >= 2 && kind <= 4 && element->GetMappingDirection() != kFaceCustom &&
            MappingMatrixOf(kind, element->GetMappingDirection(), stored, mapping.m)) {
            axes[0] = mapping.Transform(axes[0]);
            axes[1] = mapping.Transform(axes[1]);
        }
        return S_OK;
    });
}

int32_t TObjectNodeInterface::IsSpecial() {
    return 0;
}

HRESULT TObjectNodeInterface::Tessellate(float detail, IMeshSource** source) {
    return RunForModule([&] {
        // Raises failure -5 before `source` is written, so the caller's pointer is unchanged for a
        // node without a primitive.
        TPrimitive* primitive = RenderedPrimitive(Node());
        *source = primitive->GetFacets(detail);
        Node()->ComputeMappingUV(0, nullptr);
        return S_OK;
    });
}

HRESULT TObjectNodeInterface::SetComponentRecord(uint32_t key, void* value, IUnknown* component) {
    return RunForModule([&] {
        // The component pointer is passed to the node as given; no reference is added here.
        Node()->SetComponentRecord(key, RecordValueAt(value), component);
        return S_OK;
    });
}

HRESULT TObjectNodeInterface::FindComponentRecord(uint32_t key, void* value, IUnknown** component) {
    return RunForModule([&] {
        *component = Node()->FindComponentRecord(key, RecordValueAt(value));
        return S_OK;
    });
}

HRESULT TObjectNodeInterface::RemoveComponentRecords(uint32_t key) {
    // Takes only the key, so it is not limited to one value as `FindComponentRecord` is.
    return RunForModule([&] {
        Node()->RemoveComponentRecords(key);
        return S_OK;
    });
}

HRESULT TObjectNodeInterface::GetObjectIndex(int32_t* index) {
    return RunForModule([&] {
        *index = Node()->GetObjectIndex();
        return S_OK;
    });
}

HRESULT TObjectNodeInterface::ComputeMappingUVAt(uint8_t* found, const void* point, void* result) {
    return RunForModule([&] {
        Vector2 uv;
        *found = Node()->ComputeMappingUVAt(*static_cast<const Vector3*>(point), uv) ? 1 : 0;
        // The result is written only for a point that was found; otherwise the caller's value
        // stays and `found` is 0.
        if (*found) *static_cast<Vector2*>(result) = uv;
        return S_OK;
    });
}

int32_t TObjectNodeInterface::CastsShadows() {
    return RunForModule([&] { return Node()->CastsShadows() ? 1 : 0; });
}

IUnknown* TObjectNodeInterface::GetReflectionObject() {
    return RunForModule([&]() -> IUnknown* {
        // Gives the extension's own object behind the feature, or null without a feature, and adds
        // no reference here. `GetReflectionFeature` hands out the host's interface instead.
        TPluginDataComponent* feature = Node()->GetReflectionFeature();
        return feature ? feature->GetPlugInObject() : nullptr;
    });
}

IUnknown* TObjectNodeInterface::GetRefractionObject() {
    return RunForModule([&]() -> IUnknown* {
        TPluginDataComponent* feature = Node()->GetRefractionFeature();
        return feature ? feature->GetPlugInObject() : nullptr;
    });
}

uint8_t TObjectNodeInterface::ComputeMappingUV(int32_t count, void* points) {
    return RunForModule([&]() -> uint8_t { return Node()->ComputeMappingUV(count, points) ? 1 : 0; });
}

HRESULT TObjectNodeInterface::TessellateScaled(float divisor, MeshRecord* mesh) {
    return RunForModule([&] {
        TPrimitive* primitive = RenderedPrimitive(Node());
        // The tolerance is the primitive's own level divided by `divisor`: level 10 with divisor 4
        // gives 2.5, so a larger divisor means a finer mesh. The divisor must not be 0.
        primitive->TessellateAtTolerance(SizeMeasure(primitive) / divisor, *mesh);
        return S_OK;
    });
}

HRESULT TObjectNodeInterface::SetCastsShadows(uint8_t casts) {
    return RunForModule([&] {
        Node()->SetCastsShadows(casts != 0);
        return S_OK;
    });
}

HRESULT TObjectNodeInterface::SetShown(uint8_t shown) {
    return RunForModule([&] {
        // The byte is passed on unchanged, matching `IsShown`, while `SetCastsShadows` reduces its
        // argument to true or false.
        Node()->SetShown(shown);
        return S_OK;
    });
}

HRESULT TObjectNodeInterface::SetReflectionFeature(IReflectionFeature* feature) {
    return RunForModule([&] {
        // The result is not reported, so S_OK does not prove that the feature was attached;
        // reading it back with `GetReflectionFeature` does.
        SetHostComponent(feature, IID_IReflectionFeature, SetterTakes::Own,
                         [&](TPluginDataComponent* c) { Node()->SetReflectionFeature(c); });
        return S_OK;
    });
}

HRESULT TObjectNodeInterface::SetReflectionFeatureById(uint32_t componentId) {
    return RunForModule([&] {
        // The family code decides which kind of component is made for the id; reflection and
        // refraction use different codes, so one kind's id is not looked up among the other's.
        // Unlike the setter that takes an interface, this one returns the outcome.
        return SetNewComponent('fleF', componentId, SetterTakes::Own,
                               [&](TPluginDataComponent* c) { Node()->SetReflectionFeature(c); });
    });
}

IReflectionFeature* TObjectNodeInterface::GetReflectionFeature() {
    return RunForModule([&] {
        return HandOutComponent<IReflectionFeature>(Node()->GetReflectionFeature(), IID_IReflectionFeature);
    });
}

HRESULT TObjectNodeInterface::SetRefractionFeature(IRefractionFeature* feature) {
    return RunForModule([&] {
        // The interface identity passed here must be the one of this setter's feature kind, as
        // reflection and refraction features both reach the node as a plain
        // `TPluginDataComponent*`.
        SetHostComponent(feature, IID_IRefractionFeature, SetterTakes::Own,
                         [&](TPluginDataComponent* c) { Node()->SetRefractionFeature(c); });
        return S_OK;
    });
}

HRESULT TObjectNodeInterface::SetRefractionFeatureById(uint32_t componentId) {
    return RunForModule([&] {
        return SetNewComponent('fraF', componentId, SetterTakes::Own,
                               [&](TPluginDataComponent* c) { Node()->SetRefractionFeature(c); });
    });
}

IRefractionFeature* TObjectNodeInterface::GetRefractionFeature() {
    return RunForModule([&] {
        // Reads the feature from the node on each call, so it also reflects one the program set
        // without this interface.
        return HandOutComponent<IRefractionFeature>(Node()->GetRefractionFeature(), IID_IRefractionFeature);
    });
}
