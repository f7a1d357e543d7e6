// scene/TLightNode.cpp - light nodes.
#include "scene/TLightNode.h"

#include "components/TComponentRegistry.h"
#include "foundation/Failure.h"
#include "foundation/TStream.h"
#include "foundation/Threads.h"
#include "foundation/TokenText.h"
#include "interfaces/NativeWrappers.h"
#include "scene/FeatureComponents.h"
#include "scene/NodeIcons.h"
#include "scene/ParameterName.h"
#include "scene/SceneFileVersion.h"
#include "scene/TBoundedNode.h"
#include "scene/TPluginPrimitive.h"
#include "scene/TScene.h"
#include "scene/TTransform.h"
#include "scene/ViewPreferenceValues.h"

#include <atomic>

// These indices are shared by all light nodes and hold 0 until DeclareParameters stores the
// declared ones. The setters, the slot replacement and the animation checks use them to say which
// sub-component they mean.
int16_t TLightNodeParameters::light = 0;
int16_t TLightNodeParameters::gel = 0;
int16_t TLightNodeParameters::shadow = 0;

namespace {

using LightParams = TLightNodeParameters;

constexpr OSType kBitmapGelType = 'bmap';
constexpr OSType kMovieGelType = 'movi';

/// The first component of a list just read, as a plug-in data component (or null).
TPluginDataComponent* ReadFirstLightFamilyComponent(TStream& stream, OSType family) {
    TExternalComponent* read = ReadFirstComponent(stream, family);
    if (!read) return nullptr;
    auto* data = dynamic_cast<TPluginDataComponent*>(read);
    // A component of another class cannot go into a slot, so the reference that came with the read
    // is given back here.
    if (!data) read->Release();
    return data;
}

} // namespace

TLightNode::TLightNode() : fPushLock(NewCriticalSection()) {
    LoadNodeIcon(kLightIconFamily, kNodeIconVariants);
    if (TPluginDataComponent* shadow = NewPreferredFeature('shdF')) {
        SetShadowFeature(shadow);
        // The setter keeps its own reference, so the one that came with the new component is
        // dropped. The destructor later releases the slot's.
        shadow->Release();
    }
}

TLightNode::~TLightNode() {
    if (fLight) fLight->Release();
    if (fGel) fGel->Release();
    if (fShadow) fShadow->Release();
    DeleteNativeWrapper(fLightInterface);
    DisposeCriticalSection(fPushLock);
}

// Components ----------------------------------------------------------------------------------

void TLightNode::SetLightType(OSType type) {
    TPluginDataComponent* light = NewPluginDataComponent(kLightFamily, type);
    SetLightComponent(light);
    if (light) light->Release();
    // The type is kept even when no component could be made, so Clone can pass it on.
    fLightType = type;
}

void TLightNode::SetLightComponent(TPluginDataComponent* light) {
    SetSubComponent(this, &fLight, LightParams::light, light);
    // A new plug-in object has not yet received the node's placement, so the next PushTransform
    // must send it again, and the icon may depend on the light as well.
    ForgetPushedTransform();
    RefreshIcon();
}

void TLightNode::SetGel(TPluginDataComponent* gel) {
    // FIXME: a gel is first removed when the new one uses another image source, once the image
    // sources of the rendering effects exist; a gel of another type is replaced in any case.
    SetSubComponent(this, &fGel, LightParams::gel, gel);
}

void TLightNode::SetShadowFeature(TPluginDataComponent* feature) {
    SetSubComponent(this, &fShadow, LightParams::shadow, feature);
}

TLightComponent* TLightNode::GetLightComponent() {
    // When the slot is animated, the component is told that its parameters changed before it is
    // handed out, so the caller sees current values. The other two getters do the same for their
    // slots.
    if (fLight && RefreshesFromAnimation(LightParams::light)) fLight->ParametersChanged();
    return dynamic_cast<TLightComponent*>(fLight);
}

TGelComponent* TLightNode::GetGel() {
    if (fGel && RefreshesFromAnimation(LightParams::gel)) fGel->ParametersChanged();
    return dynamic_cast<TGelComponent*>(fGel);
}

TPluginDataComponent* TLightNode::GetShadowFeature() {
    if (fShadow && RefreshesFromAnimation(LightParams::shadow)) fShadow->ParametersChanged();
    return fShadow;
}

void TLightNode::SetLightParameter(OSType key, const void* value) {
    if (!fLight) return;
    fLight->SetParameter(key, value);
    // Setting the value alone is not enough: the component is told afterwards, so that it can act
    // on the new value.
    fLight->ParametersChanged();
}

void TLightNode::GetTemplateParameter(OSType key, void* value) {
    // Without a light the caller's value stays untouched, so it should be initialised beforehand.
    if (fLight) fLight->GetTemplateParameter(key, value);
}

ILightMain* TLightNode::LightInterface() const {
    // Unlike GetLightComponent this does not refresh animated parameters; it only looks up the
    // interface. The pointer carries no reference of its own.
    auto* light = dynamic_cast<TLightComponent*>(fLight);
    return light ? light->GetLightInterface() : nullptr;
}

// Takes over the caller's reference to the component, whereas the setters above leave it with the
// caller. A freshly read or cloned component therefore goes in without a Release afterwards.
void TLightNode::ReplaceSlot(TPluginDataComponent*& slot, TPluginDataComponent* component, int16_t index) {
    TPluginDataComponent* old = slot;
    slot = component;
    ReplaceSubComponent(component, index);
    // The old component is released last, when neither the slot nor the sub-component entry refers
    // to it any more.
    if (old) old->Release();
}

// Illumination ---------------------------------------------------------------------------------

OSType TLightNode::GetIconType() {
    TScene* scene = GetScene();
    // During reading the light may not have arrived yet, so no icon is chosen.
    if (!scene || scene->IsReading()) return kNoIconPrimitive;
    OSType type = 0;
    if (ILightMain* light = LightInterface())
        if (light->GetIconType(&type) == S_OK && type != 0) return type;
    return kBulbIconPrimitive;
}

void TLightNode::RefreshIcon() {
    const OSType type = GetIconType();
    TPluginPrimitive* primitive = GetOwnedPrimitive();
    // An icon of the right type is kept, so frequent calls do not replace the primitive
    // needlessly.
    if (primitive && primitive->GetType() == type) return;
    SetPrimitiveType(type);
}

void TLightNode::PushTransform() {
    // A render prepares it before its workers start; when it did not, the first worker to ask
    // pushes it while the others wait.
    std::atomic_ref<uint8_t> pushed(fTransformPushed);
    // The usual case ends here without the lock. The acquire pairs with the release store below,
    // so a thread that sees the flag also sees the finished SetTransform.
    if (pushed.load(std::memory_order_acquire)) return;
    TLockGuard guard(fPushLock);
    // Another thread may have pushed while this one waited for the lock. A relaxed read is enough
    // because the lock already orders it.
    if (pushed.load(std::memory_order_relaxed)) return;
    if (ILightMain* light = LightInterface()) {
        TTransform global;
        GetGlobalTransform(global);
        TLightTransformRecord record;
        record.rotation = global.GetMatrix();
        record.translation = global.GetTranslation();
        light->SetTransform(&record);
    }
    // Set only after SetTransform has returned; set earlier, it would let other threads ask a
    // light that has no placement yet. It is set without an interface too, so such a node does not
    // take the lock each time.
    pushed.store(1, std::memory_order_release);
}

bool TLightNode::IsTransformPushed() const {
    // The cast is there only because the atomic reference wants a non-const object; the flag is
    // just read.
    return std::atomic_ref<uint8_t>(const_cast<uint8_t&>(fTransformPushed)).load(std::memory_order_acquire) !=
           0;
}

void TLightNode::ForgetPushedTransform() {
    std::atomic_ref<uint8_t>(fTransformPushed).store(0, std::memory_order_release);
}

bool TLightNode::Illuminate(Vector3 point, Vector3& direction, float& distance, Vector3 normal, float& facing,
                            TColor& colour, int32_t flags, TLightCacheRecord* cache) {
    PushTransform();
    bool on;
    ILightMain* light;
    TGelComponent* gel;
    // A state of -1 marks a record not filled yet. The first call stores the visibility, light and
    // gel, and later calls skip looking them up. The stored pointers carry no references, so the
    // record must not be used after the node's light or gel is replaced.
    if (cache && cache->state != -1) {
        on = cache->on != 0;
        light = cache->light;
        gel = cache->gel;
    } else {
        on = IsVisibleInTree();
        gel = GetGel();
        light = LightInterface();
        if (cache) {
            cache->state = 1;
            cache->on = on ? 1 : 0;
            cache->light = light;
            cache->gel = gel;
        }
    }
    if (!on || !light) return false;
    // With a cache the direction and distance are worked out here. Without one they go to GetColor
    // as the caller passed them, and facing is not written.
    if (cache) {
        light->GetDirection(&point, &direction, &distance);
        facing = DotProduct3(direction, normal);
        // The direction points towards the light, so a value of zero or less means the surface is
        // turned away. A normal of (0, 0, 1) and a direction of (0, 0, -1) give -1, and the colour
        // is never asked for.
        if (facing <= 0) return false;
    }
    bool lit = light->GetColor(&point, &direction, distance, &colour, flags) != 0;
    if (lit && gel) {
        TTransform global;
        GetGlobalTransform(global);
        // The gel moves with the light, so the direction is turned into the light's own space
        // before the look-up.
        const Vector3 local = global.InverseTransformVector(direction);
        TColor filter;
        // The horizontal coordinate is mirrored: a local direction with x 0.25 and y 0.5 asks the
        // gel at (-0.25, 0.5).
        if (GetGelValue(gel, Vector2{-local.x, local.y}, filter)) {
            float r, g, b, fr, fg, fb;
            colour.GetRGB(r, g, b);
            filter.GetRGB(fr, fg, fb);
            // The gel filters each channel by multiplication: red 0.8 through a gel value of 0.5
            // leaves 0.4.
            colour.SetRGB(r * fr, g * fg, b * fb);
        } else {
            lit = false;
        }
    }
    return lit;
}

bool TLightNode::GetDirection(Vector3 point, Vector3& direction, float& distance) {
    PushTransform();
    ILightMain* light = LightInterface();
    return light && light->GetDirection(&point, &direction, &distance) != 0;
}

bool TLightNode::IsVisibleInPerspective() {
    ILightMain* light = LightInterface();
    // A node without a light interface counts as visible.
    return !light || light->IsVisibleInPerspective() != 0;
}

void TLightNode::ShadowEffect(float& value, int32_t flags) {
    if (ILightMain* light = LightInterface()) light->ShadowEffect(&value, flags);
}

void TLightNode::ForEachShadowBuffer(ShadowBufferFunction function, void* data) {
    // As in Illuminate, the plug-in must know the placement before it is asked for anything that
    // depends on it.
    PushTransform();
    if (ILightMain* light = LightInterface()) light->ForEachShadowBuffer(function, data);
}

// Scene node ------------------------------------------------------------------------------------

TTreeItem* TLightNode::Clone(int32_t mode, TMasterMap*) {
    // NOTE: a light whose module is gone still copies: its copy has no light component either.
    auto* copy = new TLightNode;
    // This gives the copy a light of the right type; CopyFrom then replaces it with a clone that
    // carries the parameters.
    copy->SetLightType(fLightType);
    CopyFrom(static_cast<int16_t>(mode), copy);
    return copy;
}

void TLightNode::CopyFrom(TSceneNode* target) {
    CopyFrom(1, target);
}

void TLightNode::CopyFrom(int16_t mode, TSceneNode* target) {
    if (target == this) return;
    // The owned icon primitive stays with each node.
    TObjectNode::CopyFrom(mode, target, nullptr, false);
    auto* light = dynamic_cast<TLightNode*>(target);
    // A target of another class has received the object node's part by now and gets nothing more.
    if (!light) return;
    auto cloneInto = [mode, light](TPluginDataComponent*& slot, TPluginDataComponent* source, int16_t index) {
        // ReplaceSlot takes over the clone's reference. A missing source component empties the
        // target's slot instead of leaving the old one there.
        light->ReplaceSlot(slot, source ? source->CloneWithMode(mode) : nullptr, index);
    };
    cloneInto(light->fGel, fGel, LightParams::gel);
    cloneInto(light->fShadow, fShadow, LightParams::shadow);
    cloneInto(light->fLight, fLight, LightParams::light);
    light->fOnly = fOnly;
    light->fLightType = fLightType;
    // ReplaceSlot, unlike SetLightComponent, neither forgets the pushed placement nor refreshes
    // the icon, so both follow once the components are in place.
    light->ForgetPushedTransform();
    light->RefreshIcon();
}

bool TLightNode::IsNameAvailable(const TString& name) {
    TScene* scene = GetScene();
    if (!scene) return true;
    // Objects are numbered from 1, and the search stops at the first one with the same name.
    for (int32_t i = 1; i <= scene->GetObjectCount(); ++i) {
        TString255 other;
        scene->GetObject(i)->GetName(other);
        if (other.Equals(name)) return false;
    }
    return true;
}

void TLightNode::InvalidateTransform() {
    TOwnPrimitiveNode::InvalidateTransform();
    // The plug-in still holds the old placement, so the next question to the light has to push the
    // new one.
    ForgetPushedTransform();
}

void TLightNode::SetScene(TScene* scene) {
    TOwnPrimitiveNode::SetScene(scene);
    // GetIconType gives no icon without a scene, so the choice is made again when the node joins
    // one. Leaving a scene keeps the icon.
    if (scene) RefreshIcon();
}

void TLightNode::CreateExtensionInterface() {
    TOwnPrimitiveNode::CreateExtensionInterface();
    MakeOuterInterface(fLightInterface, NativeWrapperKind::LightNode, static_cast<TLightNode*>(this),
                       fObjectInterface);
}

IUnknown* TLightNode::GetExtensionInterface() {
    TSceneNode::GetExtensionInterface();
    return fLightInterface;
}

void TLightNode::ApplyShadingOperation(void* a, void* b) {
    const TColor colour = GetLightDisplayColor();
    if (a) *static_cast<TColor*>(a) = colour;
    if (b) *static_cast<TColor*>(b) = colour;
}

void* TLightNode::GetExtraData() {
    // A pointer-sized answer: the light-node interface with a reference the caller releases.
    IUnknown* object = GetExtensionInterface();
    void* answer = nullptr;
    if (!object || FAILED(object->QueryInterface(IID_LightNode, &answer))) return nullptr;
    return answer;
}

// Token face ------------------------------------------------------------------------------------

bool TLightNode::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case kLightFamily:
        ReplaceSlot(fLight, ReadFirstLightFamilyComponent(stream, kLightFamily), LightParams::light);
        // The type follows the component actually read; when none could be read, the earlier type
        // remains.
        if (fLight) fLightType = fLight->GetType();
        ForgetPushedTransform();
        RefreshIcon();
        return true;
    case kGelFamily:
        ReplaceSlot(fGel, ReadFirstLightFamilyComponent(stream, kGelFamily), LightParams::gel);
        return true;
    case kShadowFeatureFamily:
        ReplaceSlot(fShadow, ReadFirstLightFamilyComponent(stream, kShadowFeatureFamily),
                    LightParams::shadow);
        return true;
    case 'only':
        fOnly = ReadBoolToken(stream) ? 1 : 0;
        return true;
    default:
        break;
    }
    // Once a light is there, an unknown key belongs to the node. Before that it is taken as the
    // type of an old light block, so the light must come ahead of the node's own tokens.
    if (fLight) return TBoundedNode::ReadToken(key, stream);
    ReadOldLightBlock(key, stream);
    return true;
}

void TLightNode::ReadOldLightBlock(OSType type, TStream& stream) {
    // Old files write the light as a block under its type.
    TPluginDataComponent* light = NewPluginDataComponent(kLightFamily, type);
    // A key that names no available light type ends here as well, because ReadToken passes on
    // whatever it does not recognise.
    if (!light) Failure(-1, 0);
    ReplaceSlot(fLight, light, LightParams::light);
    fLightType = type;

    // The reader receives the tokens of the block one by one and sorts them between the gel, the
    // node and its light.
    class TOldLightReader final : public TTokenObject {
    public:
        explicit TOldLightReader(TLightNode& node) : fNode(node) {}
        bool ReadToken(OSType key, TStream& in) override {
            if (key == kGelFamily) {
                fNode.ReplaceSlot(fNode.fGel, ReadFirstLightFamilyComponent(in, kGelFamily),
                                  LightParams::gel);
                return true;
            }
            // Old writers put the only flag inside the block too.
            if (key == 'only') {
                fNode.fOnly = ReadBoolToken(in) ? 1 : 0;
                return true;
            }
            // The light takes its own parameters; every other key is the node's.
            OSType type;
            int32_t offset;
            // The light's own parameter list decides, so a key known to both light and node goes
            // to the light. The type and offset found are not needed further.
            if (key == 'isEx' || key == 'xdat' || fNode.fLight->GetParams().FindParam(key, type, offset))
                return fNode.fLight->ReadParamToken(key, in);
            return fNode.TBoundedNode::ReadToken(key, in);
        }

    private:
        TLightNode& fNode;
    };
    TOldLightReader reader(*this);
    reader.ReadBlock(stream);
    // The parameters arrived one at a time, so the light is told once, when the whole block has
    // been read.
    fLight->ParametersChanged();
    ForgetPushedTransform();
    RefreshIcon();
}

void TLightNode::WriteTokens(TStream& stream) {
    if (GetSceneFileVersion() <= 3 && fLight) {
        WriteOldLightBlock(stream);
        return;
    }
    // The light is written first because ReadToken takes unknown keys for the node only once a
    // light exists.
    WriteComponentAsList(stream, kLightFamily, fLight);
    TBoundedNode::WriteTokens(stream);
    WriteBoolToken(stream, 'only', fOnly != 0);
    if (fGel) WriteComponentAsList(stream, kGelFamily, fGel);
    if (fShadow) WriteComponentAsList(stream, kShadowFeatureFamily, fShadow);
}

void TLightNode::WriteOldLightBlock(TStream& stream) {
    // One block under the light's type holds the light's parameters, the node's tokens, the flag
    // and the gel, which is what the reader in ReadOldLightBlock sorts out again. The shadow
    // component is not written in this form.
    BeginTokenBlock(stream, fLightType);
    fLight->WriteParamTokens(stream);
    TBoundedNode::WriteTokens(stream);
    WriteBoolToken(stream, 'only', fOnly != 0);
    if (fGel) {
        const OSType gelType = fGel->GetType();
        if (gelType == kBitmapGelType) {
            BeginTokenBlock(stream, kGelFamily);
            BeginTokenBlock(stream, kBitmapGelType);
            // The pointer stays null when the gel supplies no map, and the two nested blocks are
            // then written empty.
            TTokenObject* map = nullptr;
            fGel->GetTemplateParameter('MAPV', &map);
            if (map) map->WriteBlock(stream, 'glmp');
            EndTokenBlock(stream);
            EndTokenBlock(stream);
        } else if (gelType != kMovieGelType) {
            // A movie gel has no old form: it is left out.
            WriteComponentAsList(stream, kGelFamily, fGel);
        }
    }
    EndTokenBlock(stream);
}

// Animatable part -------------------------------------------------------------------------------

void TLightNode::DeclareParameters() {
    TBoundedNode::DeclareParameters();
    BeginParameterGroup('LITE', nullptr);
    // The returned indices go into the shared statics, through which the rest of the class
    // addresses these slots.
    LightParams::light = DeclareSubComponent(fLight, ParameterName(34), 'LITC');
    LightParams::gel = DeclareSubComponent(fGel, ParameterName(35), 'GELC');
    LightParams::shadow = DeclareSubComponent(fShadow, ParameterName(60), 'shdF');
    AnimationNotify(TSceneNodeParameters::deformer, false);
    AnimationNotify(gShadingElementParameter, false);
}

void TLightNode::DeletingDestructor(uint32_t flags) {
    if (flags & 1)
        delete this;
    else
        this->~TLightNode();
}

// Makers ----------------------------------------------------------------------------------------

TLightNode* NewLightNode(OSType type) {
    auto* node = new TLightNode;
    node->SetLightType(type);
    if (!node->GetLightComponent()) { // no lights module offers the type: it would shine nowhere
        // The new node is disposed of here, so the caller gets either a node with a working light
        // component or null, with nothing to clean up.
        node->Dispose(nullptr);
        return nullptr;
    }
    return node;
}

TLightNode* NewDistantLight(const Vector3* direction, const float* brightness, const float* shadow,
                            const TColor* colour) {
    TLightNode* node = NewLightNode(kDistantLightType);
    if (!node) return nullptr;
    // A null argument leaves the parameter as the new light component has it, so callers pass only
    // what they want to change.
    if (direction) node->SetLightParameter('dire', direction);
    if (brightness) node->SetLightParameter('brit', brightness);
    if (shadow) node->SetLightParameter('shad', shadow);
    if (colour) node->SetLightParameter('colo', colour);
    return node;
}
