// scene/TPluginPrimitive.cpp - plug-in primitives, their 'prim' components and the
// primitive-renderer families.
#include "scene/TPluginPrimitive.h"

#include "components/TComponentRegistry.h"
#include "components/TResourceGuard.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"
#include "foundation/TTokenObject.h"
#include "foundation/TokenText.h"
#include "interfaces/NativeWrappers.h"
#include "interfaces/RayHit.h"
#include "platform/com/ComHeld.h"
#include "scene/ParameterName.h"
#include "scene/SceneFileVersion.h"
#include "scene/TFacetIterator.h"
#include "scene/TIndexedMesh.h"

#include <cmath>
#include <new>

namespace {

constexpr OSType kPrimitiveFamily = 'prim';
constexpr OSType kMainPrimitiveFamily = 'main';
constexpr OSType kPrimRendererFamily = 'kbmP';
constexpr OSType kDefaultPrimitive = 'sp  ';
constexpr OSType kPlugInDataKey = 'xprm';
constexpr OSType kPrimitiveEditorKind = 'momo';
constexpr int16_t kPrimitiveFamilyNameList = 5110;
constexpr int16_t kPrimitiveFamilyNameIndex = 4;
constexpr int32_t kPrimitiveParameterName = 36;
constexpr int16_t kDefaultPrimitiveIcon = 5009;
/// The depth limit of patch subdivision.
constexpr int kPlugInPatchDepth = 16;
/// The first scene file version that stores the component as a list.
constexpr int16_t kComponentListVersion = 4;
/// The failure of a plug-in answer out of range.
constexpr int16_t kPlugInAnswerFailure = -1;

// One index serves all plug-in primitives: DeclareParameters stores it here, and reading, copying,
// setting and refreshing the component pass it on to name the slot. It stays 0 until a primitive
// with an animation has declared its parameters.
int16_t gPrimitiveComponentIndex = 0;

/// Sets inverted axes of a plug-in's box right; an axis whose minimum marks the empty box stays.
void OrderPlugInBoxAxis(float& minimum, float& maximum) {
    // Written as a negation so that a NaN limit also returns here and the axis stays as the
    // plug-in gave it.
    if (!(minimum > maximum)) return;
    // An axis from 5 to 2 becomes 2 to 5, while one from 32767 to -32767 keeps its order and still
    // reads as empty.
    if (minimum >= 32767 || minimum <= -32767) return;
    const float swap = minimum;
    minimum = maximum;
    maximum = swap;
}

// The data pointer must be a TIndexedMesh; TessellateLevel passes it directly for rendered facets
// and through PlugInPatchTarget for patches.
void BufferPlugInFacet(const FacetRecord& facet, void* data) {
    static_cast<TIndexedMesh*>(data)->BufferFacet(facet);
}

// A patch callback gets a single data pointer, so the mesh and the tolerance travel together. The
// record lives on the stack of TessellateLevel and is valid only during its ForEachPatch call.
struct PlugInPatchTarget {
    TIndexedMesh* mesh;
    float tolerance;
};

// Turns one patch of 16 control points into facets that land in the same mesh as the directly
// rendered ones. The depth limit ends the subdivision even where the tolerance is not reached.
void SubdividePlugInPatch(const Vector3 net[16], const PatchRange& range, void* data) {
    auto* target = static_cast<PlugInPatchTarget*>(data);
    PatchCell cell;
    cell.Set(net, range, 0);
    SubdividePatch(cell, &BufferPlugInFacet, target->mesh, target->tolerance, kPlugInPatchDepth);
}

TExternalComponent* NewPrimitiveComponent() {
    return new TPrimitiveComponent;
}

TExternalComponent* NewPlainPrimitiveInstance() {
    return new TExternalComponent;
}

TPlugInFunctionTable* NewPrimRendererModule(TPlugInModule* module) {
    return new TPrimRendererModule(module);
}

} // namespace

// The 'prim' component ------------------------------------------------------------------------

TPrimitiveComponent::~TPrimitiveComponent() {
    ReleaseInterfaces();
}

// Gives back the three counted interfaces and clears the pointers, so it can run again:
// SetPlugInObject calls it for each new object and the destructor calls it last.
void TPrimitiveComponent::ReleaseInterfaces() {
    if (fPrimitive) fPrimitive->Release();
    if (fBox) fBox->Release();
    if (fHit) fHit->Release();
    fPrimitive = nullptr;
    fBox = nullptr;
    fHit = nullptr;
}

// Replaces the plug-in object and the interfaces cached from it. The old interfaces are dropped
// before the new ones are stored, otherwise their references would be lost.
void TPrimitiveComponent::SetPlugInObject(IUnknown* object) {
    TPluginDataComponent::SetPlugInObject(object);
    ReleaseInterfaces();
    fPrimitive = QueryComInterface<IPrimitiveInterface>(object, IID_PrimitiveInterface);
    fBox = QueryComInterface<IPrimitiveBoxInterface>(object, IID_PrimitiveBoxInterface);
    fHit = QueryComInterface<IPrimitiveHitInterface>(object, IID_PrimitiveHitInterface);
    // The box and hit interfaces are optional, the primitive interface is not. A null object
    // raises no failure and simply leaves the component without plug-in.
    if (object && !fPrimitive) Failure(-1);
}

// The caller owns the copy. When copying the parameters fails, the half-filled copy is released
// and the same failure number and message are raised again.
TPluginDataComponent* TPrimitiveComponent::CloneWithMode(int16_t mode) {
    auto* copy = new TPrimitiveComponent;
    TFailureFrame frame;
    try {
        CopyParameters(this, mode, copy);
        frame.Remove();
    } catch (const TFailure& failure) {
        copy->Release();
        Failure(failure.Number(), failure.Message());
    }
    return copy;
}

// Construction --------------------------------------------------------------------------------

TPluginPrimitive::TPluginPrimitive(OSType type) : fType(type) {
    // Both boxes start empty; the stored one is replaced below only if the plug-in answers its
    // bounding box with S_OK.
    fBox.SetEmpty();
    fStoredBox.SetEmpty();
    if (TComponentRegistry* registry = GetComponentRegistry()) {
        // A plug-in object that cannot be made, or one without the primitive interface, leaves
        // the primitive without component: it keeps its master data and has no geometry.
        TExternalComponent* made = nullptr;
        TFailureFrame frame;
        try {
            made = registry->NewComponent(kPrimitiveFamily, type);
            frame.Remove();
        } catch (const TFailure&) {
            made = nullptr;
        }
        // A component of another class cannot be used here, so the cast gives null and the made
        // object is released at once.
        fComponent = dynamic_cast<TPluginDataComponent*>(made);
        if (made && !fComponent) made->Release();
        NoteComponent();
    }
    if (IPrimitiveInterface* primitive = PrimitiveInterface()) {
        BBox3 box;
        if (primitive->GetBoundingBox(&box) == S_OK) fStoredBox = box;
        // This call without callback only probes the plug-in. If it does not implement patches,
        // GetLevelCount and GetLevelTolerance fall back to a single level with tolerance 0 instead
        // of asking the base class.
        if (primitive->ForEachPatch(nullptr, nullptr) == kPrimitiveNotImplemented) fNoFacetEnumeration = 1;
    }
    if (IPrimitiveHitInterface* hit = HitInterface()) {
        uint8_t own = 0;
        if (hit->HasOwnShading(&own) == S_OK) fOwnShading = own ? 1 : 0;
    }
    CreateDefaultShading();
}

TPluginPrimitive::~TPluginPrimitive() {
    ReleaseComponent();
}

// Drops the primitive's reference and refreshes the cached cast. Without that last step the
// interface getters would still reach through the released component.
void TPluginPrimitive::ReleaseComponent() {
    if (fComponent) fComponent->Release();
    fComponent = nullptr;
    NoteComponent();
}

// Caches the cast for the interface getters, without a reference of its own. It must run after
// each change of fComponent; a component that is no TPrimitiveComponent gives null, and the
// primitive then acts as one without geometry.
void TPluginPrimitive::NoteComponent() {
    fPrimitiveComponent = dynamic_cast<TPrimitiveComponent*>(fComponent);
}

// The pointer still belongs to the component, so callers must not release it or keep it beyond a
// change of component.
IPrimitiveInterface* TPluginPrimitive::PrimitiveInterface() const {
    return fPrimitiveComponent ? fPrimitiveComponent->GetPrimitiveInterface() : nullptr;
}

IPrimitiveBoxInterface* TPluginPrimitive::BoxInterface() const {
    return fPrimitiveComponent ? fPrimitiveComponent->GetBoxInterface() : nullptr;
}

IPrimitiveHitInterface* TPluginPrimitive::HitInterface() const {
    return fPrimitiveComponent ? fPrimitiveComponent->GetHitInterface() : nullptr;
}

int16_t TPluginPrimitive::GetComponentParameterIndex() {
    return gPrimitiveComponentIndex;
}

// Token object --------------------------------------------------------------------------------

void TPluginPrimitive::ReadBlock(TStream& stream) {
    // Cleared before the tokens come in, so that ReadToken offers keys to the present component
    // until a 'prim' token brings a new one.
    fComponentRead = 0;
    TPrimitive::ReadBlock(stream);
    // The component hears of the change once, after the whole block, rather than after each
    // parameter.
    if (fComponent) fComponent->ParametersChanged();
}

// Tries three readings in order: the component itself, the plug-in's private data, then, for files
// without a 'prim' token so far, a parameter of the component. What remains goes to the base
// class.
bool TPluginPrimitive::ReadToken(OSType key, TStream& stream) {
    if (key == kPrimitiveFamily) {
        TExternalComponent* read = ReadFirstComponent(stream, kPrimitiveFamily);
        auto* component = dynamic_cast<TPluginDataComponent*>(read);
        if (read && !component) read->Release();
        // The old component goes only after the new one has been read, so a failure raised while
        // reading leaves the primitive with the component it had.
        ReleaseComponent();
        fComponent = component;
        NoteComponent();
        ReplaceSubComponent(fComponent, gPrimitiveComponentIndex);
        // From here on, other keys belong to the master alone and are no longer tried as inline
        // parameters. This holds even when the component read was of the wrong class and was
        // released.
        fComponentRead = 1;
        DropFacets();
        return true;
    }
    if (key == kPlugInDataKey) {
        // The private data belongs to the plug-in object, so the component must already be in
        // place when this token arrives; WriteTokens keeps that order.
        TComHeld<IPrimitivePersist> persist(
            fComponent
                ? QueryComInterface<IPrimitivePersist>(fComponent->GetPlugInObject(), IID_PrimitivePersist)
                : nullptr);
        TComHeld<IUnknown> extension(persist ? GetStreamExtension(stream) : nullptr);
        // Without a plug-in that can load the data, or without a stream extension, the value is
        // still skipped so that reading can go on at the next key.
        if (persist && extension)
            persist->Load(extension.Get());
        else
            SkipTokenValue(stream);
        return true;
    }
    if (!fComponentRead && fComponent) {
        // Old files store the component's parameters inline among the master's keys.
        TTokenReadScope scope(false);
        TFailureFrame frame;
        try {
            // The answer is not used; whether the key was known is taken from the read scope
            // afterwards.
            fComponent->ReadInstanceToken(key, stream);
            frame.Remove();
        } catch (const TFailure& failure) {
            // The scope is ended by hand before the failure is raised again, since Failure does
            // not come back here.
            scope.End();
            Failure(failure.Number(), failure.Message());
        }
        // Asked before the scope ends. A key the component did not know falls through to the base
        // class below.
        const bool known = scope.AllKeysKnown();
        scope.End();
        if (known) return true;
    }
    return TPrimitive::ReadToken(key, stream);
}

// Scene versions below 4 get the component's parameters inline, ahead of the master's tokens, and
// no private plug-in data. Later versions get the component as a list, the master's tokens and
// then the private data.
void TPluginPrimitive::WriteTokens(TStream& stream) {
    if (GetSceneFileVersion() < kComponentListVersion) {
        if (fComponent) fComponent->WriteInstanceTokens(stream);
        TPrimitive::WriteTokens(stream);
        return;
    }
    if (fComponent) WriteComponentAsList(stream, kPrimitiveFamily, fComponent);
    TPrimitive::WriteTokens(stream);
    TComHeld<IPrimitivePersist> persist(
        fComponent ? QueryComInterface<IPrimitivePersist>(fComponent->GetPlugInObject(), IID_PrimitivePersist)
                   : nullptr);
    TComHeld<IUnknown> extension(persist ? GetStreamExtension(stream) : nullptr);
    // The block is opened only when the plug-in can fill it, so a component without
    // IPrimitivePersist leaves no 'xprm' token behind.
    if (persist && extension) {
        BeginTokenBlock(stream, kPlugInDataKey);
        persist->Save(extension.Get());
        EndTokenBlock(stream);
    }
}

void TPluginPrimitive::GetTypeName(TString& name) const {
    const TComponentInfo* info = fComponent ? fComponent->GetComponentInfo() : nullptr;
    if (info)
        name.Assign(info->GetName());
    else
        name.SetText("");
}

OSType TPluginPrimitive::GetTokenKey() {
    return fType;
}

// Master --------------------------------------------------------------------------------------

TMaster* TPluginPrimitive::Clone(int16_t mode) {
    // The constructor already makes a component of this type for the new primitive; CopyTo
    // releases it and puts a clone of this one's component in its place.
    return FinishClone(new TPluginPrimitive(fType), mode);
}

// The target must be a TPluginPrimitive, as the cast is not checked. Its component is replaced by
// a clone made in the same copy mode, and state derived from the old component is copied or reset
// with it.
void TPluginPrimitive::CopyTo(int16_t mode, TMaster* target) {
    auto* copy = static_cast<TPluginPrimitive*>(target);
    CopyPrimitiveTo(mode, copy);
    // Released before cloning, so a source without component leaves the target without one, and a
    // failing clone leaves a null pointer rather than a stale one.
    copy->ReleaseComponent();
    if (fComponent) copy->fComponent = fComponent->CloneWithMode(mode);
    copy->NoteComponent();
    copy->ReplaceSubComponent(copy->fComponent, gPrimitiveComponentIndex);
    copy->fType = fType;
    copy->fOwnShading = fOwnShading;
    // The box a deformer set and the probe's answer belong to the component just copied.
    copy->fStoredBox = fStoredBox;
    copy->fNoFacetEnumeration = fNoFacetEnumeration;
    // Whether the component has its own view is tested anew for the copy, and its cached facets go
    // because they show the former component's shape.
    copy->fViewTested = 0;
    copy->DropFacets();
}

// Does work only when the guard can be locked for the component's slot; otherwise parameters and
// facets stay as they are. After a change the facets are dropped, since the shape may depend on
// any parameter.
void TPluginPrimitive::RefreshAnimatedComponent() {
    if (!fComponent) return;
    TEvaluationGuard guard;
    if (guard.Lock(this, gPrimitiveComponentIndex)) {
        fComponent->ParametersChanged();
        DropFacets();
    }
}

// Brings the component up to date first. The pointer is not counted for the caller and may be
// null.
TPluginDataComponent* TPluginPrimitive::GetDataComponent() {
    RefreshAnimatedComponent();
    return fComponent;
}

void TPluginPrimitive::SetDataComponent(TPluginDataComponent* component) {
    // The slot may change before a failure leaves: the cast follows it on every way out.
    struct TNoted {
        TPluginPrimitive* primitive;
        ~TNoted() { primitive->NoteComponent(); }
    } noted{this};
    // The caller keeps its own component: the slot receives a clone or copied values, so later
    // changes to the argument do not reach this primitive.
    SetSubComponent(this, &fComponent, gPrimitiveComponentIndex, component);
    DropFacets();
}

void TPluginPrimitive::UpdateForTime() {
    RefreshAnimatedComponent();
}

// Only a component with a 'View' resource gets the plug-in editor; CanEdit relies on this answer,
// so both change together.
OSType TPluginPrimitive::GetEditorKind() {
    if (fComponent && HasOwnEditorView()) return kPrimitiveEditorKind;
    return TPrimitive::GetEditorKind();
}

bool TPluginPrimitive::CanEdit() {
    if (GetEditorKind() == kPrimitiveEditorKind) return true;
    return TPrimitive::CanEdit();
}

int16_t TPluginPrimitive::GetIconId() {
    // FIXME: the icon family the component's module description names is loaded into the icon
    // cache (with its two variants) once the module descriptions carry icon ids and the icon
    // cache exists; until then every plug-in primitive has the default family.
    if (fIconKey == 0) fIconKey = kDefaultPrimitiveIcon;
    return static_cast<int16_t>(fIconKey);
}

// A primitive without component answers true. Otherwise a view needs component information with a
// resource file and a view id other than -1.
bool TPluginPrimitive::HasParameterView() {
    if (!fComponent) return true;
    TComponentInfo* info = fComponent->GetComponentInfo();
    return info && info->HasResourceFile() && fComponent->GetViewResourceID() != -1;
}

bool TPluginPrimitive::HasOwnEditorView() {
    // The resource lookup runs once and its answer is kept, whether yes or no; CopyTo clears the
    // mark on the copy.
    if (fViewTested) return fHasOwnView != 0;
    bool has = false;
    if (fComponent) {
        // FIXME: a view description in the module description counts too once descriptors
        // load them.
        TResourceGuard guard(fComponent);
        has = static_cast<bool>(GetResource('View', fComponent->GetViewResourceID()));
    }
    fHasOwnView = has ? 1 : 0;
    fViewTested = 1;
    return has;
}

void TPluginPrimitive::GetBoundingBox(BBox3& box) {
    Prepare();
    IPrimitiveInterface* primitive = PrimitiveInterface();
    if (!primitive) {
        // No geometry: the empty box (the facet-based box of the base would need a box first).
        box.SetEmpty();
        return;
    }
    // The plug-in fills a local box, so a refused or partial answer never reaches the caller and
    // the base class computes the box instead.
    BBox3 answer;
    if (primitive->GetBoundingBox(&answer) != S_OK) {
        TPrimitive::GetBoundingBox(box);
        return;
    }
    // Each axis is put in order separately, so one inverted axis does not disturb the other two.
    OrderPlugInBoxAxis(answer.minimum.x, answer.maximum.x);
    OrderPlugInBoxAxis(answer.minimum.y, answer.maximum.y);
    OrderPlugInBoxAxis(answer.minimum.z, answer.maximum.z);
    box = answer;
}

bool TPluginPrimitive::HasOwnShading() {
    return fOwnShading != 0;
}

void TPluginPrimitive::DeclareParameters() {
    TPrimitive::DeclareParameters();
    // Without an animation there is no slot to declare, and the shared index keeps its earlier
    // value.
    if (!GetAnimation()) return;
    gPrimitiveComponentIndex =
        DeclareSubComponent(fComponent, ParameterName(kPrimitiveParameterName), 'PRIM');
}

// Primitive -----------------------------------------------------------------------------------

bool TPluginPrimitive::HasBoxInterface() {
    return BoxInterface() != nullptr;
}

// A plug-in without box interface ignores the call, and GetBox goes on answering the earlier box.
// Otherwise the box is remembered here because GetBox answers from this copy without asking the
// plug-in.
void TPluginPrimitive::SetBox(const BBox3& box) {
    IPrimitiveBoxInterface* boxInterface = BoxInterface();
    if (!boxInterface) return;
    boxInterface->SetBox(box.minimum, box.maximum);
    fStoredBox = box;
}

void TPluginPrimitive::GetBox(BBox3& box) {
    box = fStoredBox;
}

// Changes the values in place. If the plug-in cannot map a whole segment, ten points from a to b
// are mapped in turn, each working on the result of the one before. With factor 0.5 and offset 1
// at each point, a value of 3 becomes 2.5, then 2.25, and so on.
void TPluginPrimitive::MapSegment(Vector3 a, Vector3 b, Vector3& values) {
    IPrimitiveBoxInterface* boxInterface = BoxInterface();
    if (!boxInterface) return;
    if (boxInterface->MapSegment(a, b, &values) != kPrimitiveNotImplemented) return;
    const Vector3 step = SubtractVector3(b, a).Scaled(1.0f / 9);
    for (int i = 0; i <= 9; ++i) {
        // The last point is b itself, so rounding in nine added steps cannot miss the end of the
        // segment.
        const Vector3 point = i == 9 ? b : AddVector3(a, step.Scaled(static_cast<float>(i)));
        // Set afresh for each point, so that the factors answered for one point cannot leak into
        // the next.
        Vector3 factors{1, 1, 1};
        Vector3 offsets;
        boxInterface->MapPoint(point, &factors, &offsets);
        values.x = values.x * factors.x + offsets.x;
        values.y = values.y * factors.y + offsets.y;
        values.z = values.z * factors.z + offsets.z;
    }
}

bool TPluginPrimitive::RayHit(const RayQuery& ray, RayRange& range, RayHitRecord& hit) {
    Prepare();
    if (IPrimitiveHitInterface* hitInterface = HitInterface()) {
        // The plug-in works on a copy, so the caller's range changes only after its answer has
        // been checked.
        RayRange answer = range;
        uint8_t met = 0;
        const HRESULT result = hitInterface->RayHit(&met, &ray, &answer, &hit);
        if (result != kPrimitiveNotImplemented) {
            // A plug-in that implements the test has the last word: a miss is final and the base
            // class is not tried.
            if (!met) return false;
            // A hit must narrow the range, never widen it.
            if (!(answer.maximum <= range.maximum) || !(answer.maximum >= range.minimum))
                Failure(kPlugInAnswerFailure);
            // Only the far end is taken over. With a range of 1 to 10, an answer of 4 gives 1 to
            // 4, while 12, 0.5 or NaN fails the check above.
            range.maximum = answer.maximum;
            return true;
        }
    }
    return TPrimitive::RayHit(ray, range, hit);
}

void TPluginPrimitive::GetUVSpace(int32_t index, UVSpaceRecord& space) {
    Prepare();
    // Any answer but "not implemented" counts, even an error code; only then does the base class
    // fill the record.
    if (IPrimitiveInterface* primitive = PrimitiveInterface())
        if (primitive->GetUVSpace(index, &space) != kPrimitiveNotImplemented) return;
    TPrimitive::GetUVSpace(index, space);
}

int32_t TPluginPrimitive::GetNbrUVSpace() {
    Prepare();
    if (IPrimitiveInterface* primitive = PrimitiveInterface()) {
        int32_t count = 0;
        if (primitive->GetNbrUVSpace(&count) != kPrimitiveNotImplemented) {
            // A negative count would mislead loops over the spaces, so it is raised as a failure
            // instead of being returned.
            if (count < 0) Failure(kPlugInAnswerFailure);
            return count;
        }
    }
    return TPrimitive::GetNbrUVSpace();
}

bool TPluginPrimitive::UV2XYZ(Vector2 uv, int32_t space, Vector3& position, Vector3* normal) {
    Prepare();
    if (IPrimitiveInterface* primitive = PrimitiveInterface()) {
        uint8_t found = 0;
        // The plug-in takes a 16-bit index. Unchecked, 40000 would arrive as -25536 and address a
        // different space.
        if (space < INT16_MIN || space > INT16_MAX) Failure(kPlugInAnswerFailure);
        if (primitive->UV2XYZ(uv, static_cast<int16_t>(space), &position, &found) != kPrimitiveNotImplemented)
            return found != 0;
    }
    return TPrimitive::UV2XYZ(uv, space, position, normal);
}

void TPluginPrimitive::TessellateAtTolerance(float tolerance, MeshRecord& mesh) {
    IPrimitiveInterface* primitive = PrimitiveInterface();
    if (!primitive) return;
    Prepare();
    MeshRecord made;
    if (primitive->TessellateAtTolerance(tolerance, &made) == S_OK) {
        // The plug-in's mesh is checked while still in a local record, so a mesh that fails the
        // check is not handed out.
        CheckPlugInMesh(made);
        mesh = made;
        return;
    }
    // Starts at the last level and steps down while that level is too coarse. With tolerances 0.1,
    // 0.5 and 2 for levels 1 to 3 and a request of 1, level 3 is refused and level 2 taken. Level
    // 1 is used even if it exceeds the request.
    int32_t level = GetLevelCount();
    while (level > 1 && GetLevelTolerance(level) > tolerance) --level;
    TessellateLevel(level, mesh);
}

// Asks the plug-in for a finished mesh first. Otherwise it collects the rendered facets and the
// subdivided patches in one indexed mesh at the level's tolerance. Without a primitive interface
// the caller's mesh stays untouched.
void TPluginPrimitive::TessellateLevel(int32_t level, MeshRecord& mesh) {
    IPrimitiveInterface* primitive = PrimitiveInterface();
    if (!primitive) return;
    Prepare();
    MeshRecord made;
    if (primitive->TessellateLevel(level, &made) == S_OK) {
        CheckPlugInMesh(made);
        mesh = made;
        return;
    }
    float t0 = 0;
    GetTessellationLevel(t0);
    const TFacetCache& cache = GetFacetCache();
    float levelTolerance = 0;
    // The acquire load pairs with the table's publication: once the flag is seen, the entries can
    // be read without a lock. Levels count from 1; an unbuilt table or a level outside it leads to
    // GetLevelTolerance instead.
    if (__atomic_load_n(&cache.levelTableBuilt, __ATOMIC_ACQUIRE) && level >= 1 &&
        level <= cache.levelTolerances.Count())
        levelTolerance = *reinterpret_cast<const float*>(cache.levelTolerances.Get(level));
    else
        levelTolerance = GetLevelTolerance(level);
    // The larger value wins, so t0 is a lower bound: a level at 0.2 with t0 at 0.5 is tessellated
    // at 0.5.
    const float tolerance = levelTolerance > t0 ? levelTolerance : t0;
    TIndexedMesh indexed;
    primitive->ForEachRenderedFacet(&BufferPlugInFacet, &indexed, tolerance);
    PlugInPatchTarget target{&indexed, tolerance};
    primitive->ForEachPatch(&SubdividePlugInPatch, &target);
    indexed.GetMesh(mesh);
}

int32_t TPluginPrimitive::GetLevelCount() {
    IPrimitiveInterface* primitive = PrimitiveInterface();
    if (!primitive) return TPrimitive::GetLevelCount();
    Prepare();
    int16_t count = 0;
    if (primitive->GetLevelCount(&count) == S_OK) {
        // Levels are numbered from 1, so a count of 0 or less would leave the callers without a
        // usable level.
        if (count < 1) Failure(kPlugInAnswerFailure);
        return count;
    }
    if (fNoFacetEnumeration) return 1;
    return TPrimitive::GetLevelCount();
}

float TPluginPrimitive::GetLevelTolerance(int32_t level) {
    IPrimitiveInterface* primitive = PrimitiveInterface();
    if (!primitive) return TPrimitive::GetLevelTolerance(level);
    float tolerance = 0;
    if (primitive->GetLevelTolerance(level, &tolerance) == S_OK) {
        // NaN must be caught here: it compares false with everything, so the level search in
        // TessellateAtTolerance would stop at once and accept that level.
        if (!std::isfinite(tolerance) || tolerance < 0) Failure(kPlugInAnswerFailure);
        return tolerance;
    }
    if (fNoFacetEnumeration) return 0;
    return TPrimitive::GetLevelTolerance(level);
}

// Function table and families -----------------------------------------------------------------

TPrimRendererModule::TPrimRendererModule(TPlugInModule* module) : TPlugInFunctionTable(module) {
    // Until Resolve has run, each entry points to the stub, so an early call does not go through
    // an unset pointer.
    for (PlugInFunction& entry : fEntries) entry = &MissingCallbackStub;
    for (PlugInFunction& entry : fInstanceEntries) entry = &MissingCallbackStub;
}

void TPrimRendererModule::Resolve() {
    TPlugInFunctionTable::Resolve();
    // The bound must match both the entry table and the name table; position i in one belongs to
    // position i in the other.
    for (int i = 0; i < 13; ++i) fEntries[i] = Lookup(kEntryNames[i]);
    // FIXME: these three belong to the instance table's own resolve once it exists.
    for (int i = 0; i < 3; ++i) fInstanceEntries[i] = Lookup(kInstanceEntryNames[i]);
}

// Undoes Resolve in reverse order: the own entries are disposed of while the base table is still
// in place.
void TPrimRendererModule::Dispose() {
    for (PlugInFunction& entry : fEntries) DisposeFunction(entry);
    for (PlugInFunction& entry : fInstanceEntries) DisposeFunction(entry);
    TPlugInFunctionTable::Dispose();
}

void RegisterPrimitiveFamilies(TComponentRegistry& registry) {
    TString63 name;
    GetIndexedString(name, kPrimitiveFamilyNameList, kPrimitiveFamilyNameIndex);
    // The 'prim' family has no function table; its instances are TPrimitiveComponent objects,
    // which carry the interfaces TPluginPrimitive calls.
    registry.RegisterFamily(name.GetText(), kPrimitiveFamily, nullptr, &NewPrimitiveComponent,
                            kDefaultPrimitive, nullptr);
    registry.RegisterFamily(" MainPrimitive", kMainPrimitiveFamily, &NewPrimRendererModule,
                            &NewPlainPrimitiveInstance, kNoComponent, nullptr);
}

// Uses the same module table and plain instances as the 'main' family; only the name and the
// family key differ.
void RegisterPrimRendererFamily(TComponentRegistry& registry) {
    registry.RegisterFamily(" PrimRend", kPrimRendererFamily, &NewPrimRendererModule,
                            &NewPlainPrimitiveInstance, kNoComponent, nullptr);
}

// Interface object -----------------------------------------------------------------------------

IUnknown* TPluginPrimitive::MakeKindInterface() {
    return MakeNativeWrapper(NativeWrapperKind::PluginPrimitive, this);
}
