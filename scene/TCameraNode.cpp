// scene/TCameraNode.cpp - camera nodes.
#include "scene/TCameraNode.h"

#include "components/TExternalComponent.h"
#include "foundation/Failure.h"
#include "foundation/NumberText.h"
#include "foundation/TString.h"
#include "foundation/Threads.h"
#include "foundation/TokenText.h"
#include "interfaces/NativeWrappers.h"
#include "scene/ChangeQueue.h"
#include "scene/NodeIcons.h"
#include "scene/ParameterName.h"
#include "scene/TPluginPrimitive.h"
#include "scene/TScene.h"
#include "scene/TTransform.h"
#include "scene/UniqueIds.h"
#include "scene/ViewPreferenceValues.h"

#include <atomic>
#include <cstring>

namespace {

CameraViewMessageHook gCameraViewMessageHook = nullptr;
// Shared by all camera nodes: the index of the camera component among the declarations, written by
// DeclareParameters and read when a component is installed or refreshed; 0 until the first
// declaration.
int16_t gCameraParameterIndex = 0;

void SendCameraViewMessage(ModuleBase* module, OSType message, TCameraNode* camera) {
    if (module && gCameraViewMessageHook) gCameraViewMessageHook(module, message, camera);
}

/// The orientation of standard view 0: yaw, pitch and roll (right-handed) that turn the local
/// Z axis onto (1, 1, 1) with a horizontal X axis.
constexpr float kIsometricYaw = 2.3561947f;
constexpr float kIsometricPitch = 0;
// About 54.74 degrees, the angle between the Z axis and (1, 1, 1), whose cosine is 1 / sqrt(3);
// the yaw above is 135 degrees.
constexpr float kIsometricRoll = 0.9553167f;

/// The indices of the position and the orientation among a transform's declarations.
constexpr int16_t kCameraTransformPositionIndex = 1;
constexpr int16_t kCameraTransformOrientationIndex = 4;

/// The shading record a camera answers (it has no shading of its own).
constexpr size_t kCameraShadingRecordSize = 20;

} // namespace

CameraViewMessageHook SetCameraViewMessageHook(CameraViewMessageHook hook) noexcept {
    CameraViewMessageHook previous = gCameraViewMessageHook;
    gCameraViewMessageHook = hook;
    return previous;
}

int16_t TCameraNode::GetCameraParameterIndex() {
    return gCameraParameterIndex;
}

TCameraNode::TCameraNode() : fLock(NewCriticalSection()) {
    LoadNodeIcon(kCameraIconFamily, kNodeIconVariants);
}

TCameraNode::~TCameraNode() {
    // Unbinding comes first, so the bound module gets its 'ctmr' message while the camera's
    // members are still intact.
    BindToView(kUnboundView, nullptr);
    if (fCamera) fCamera->Release();
    delete fSavedTransform;
    if (fSavedCamera) fSavedCamera->Release();
    DisposeCriticalSection(fLock);
    DeleteNativeWrapper(fCameraInterface);
}

void TCameraNode::DeletingDestructor(uint32_t flags) {
    if (flags & 1)
        delete this;
    else
        this->~TCameraNode();
}

// Node ----------------------------------------------------------------------------------------

TTreeItem* TCameraNode::Clone(int32_t mode, TMasterMap* masters) {
    // The new node starts with a component of the same type; CopyTo then installs this node's
    // component in its place.
    TCameraNode* copy = NewCameraNode(fCameraType);
    CopyTo(static_cast<int16_t>(mode), copy, masters);
    return copy;
}

void TCameraNode::CopyFrom(TSceneNode* target) {
    CopyTo(1, target, nullptr);
}

void TCameraNode::CopyTo(int16_t mode, TSceneNode* target, TMasterMap* masters) {
    if (target == this) return;
    CopyOwnedPrimitive(mode, target, masters);
    auto* camera = dynamic_cast<TCameraNode*>(target);
    if (!camera) return;
    camera->InstallComponent(fCamera);
    camera->fCameraType = fCameraType;
    camera->fFilmWidth = fFilmWidth;
    camera->fFilmHeight = fFilmHeight;
}

bool TCameraNode::IsNameAvailable(const TString& name) {
    if (!fScene) return true;
    TString255 other;
    for (int32_t i = 1; i <= fScene->GetCameraCount(); ++i) {
        fScene->GetCamera(i)->GetName(other);
        if (other.Equals(name)) return false;
    }
    return true;
}

void TCameraNode::InvalidateSubtree() {
    UnbindOnSecondCall();
    TOwnPrimitiveNode::InvalidateSubtree();
}

void TCameraNode::InvalidateTransform() {
    TOwnPrimitiveNode::InvalidateTransform();
    // Cleared after the base call: if it were cleared before, another thread could push the old
    // transform and set the flag again, and the new placement would not reach the component.
    std::atomic_ref<uint8_t>(fTransformPushed).store(0, std::memory_order_release);
}

void TCameraNode::CreateExtensionInterface() {
    TOwnPrimitiveNode::CreateExtensionInterface();
    MakeOuterInterface(fCameraInterface, NativeWrapperKind::CameraNode, static_cast<TCameraNode*>(this),
                       fObjectInterface);
}

IUnknown* TCameraNode::GetExtensionInterface() {
    TSceneNode::GetExtensionInterface();
    return fCameraInterface;
}

void TCameraNode::SetScene(TScene* scene) {
    TOwnPrimitiveNode::SetScene(scene);
    if (!scene) return;
    SetPrimitiveType(GetIconType());
    // A 'cc  ' token can only be remembered while reading, since the default camera belongs to the
    // scene; the request is carried out here once and then cleared.
    if (fCurrentCamera) {
        scene->SetDefaultCamera(this);
        fCurrentCamera = 0;
    }
}

void TCameraNode::ApplyShadingOperation(void* a, void* b) {
    const TColor colour = GetCameraDisplayColor();
    static_assert(sizeof(TColor) == kCameraShadingRecordSize);
    if (a) std::memcpy(a, &colour, kCameraShadingRecordSize);
    if (b) std::memcpy(b, &colour, kCameraShadingRecordSize);
}

// Token face ------------------------------------------------------------------------------------

bool TCameraNode::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case 'cc  ':
        fCurrentCamera = ReadIntToken(stream) != 0 ? 1 : 0;
        return true;
    case 'ofst':
        ReadVector2Value(stream, fOffset);
        return true;
    case 'proj': {
        TExternalComponent* read = ReadFirstComponent(stream, kCameraFamily);
        auto* camera = dynamic_cast<TCameraComponent*>(read);
        // A component that is no camera is released, and the node ends up without one and with
        // type 0.
        if (read && !camera) read->Release();
        if (TCameraComponent* old = fCamera) {
            fCamera = nullptr;
            old->Release();
        }
        InstallComponent(camera);
        fCameraType = camera ? camera->GetComponentID() : 0;
        if (camera) camera->Release();
        return true;
    }
    case 'size':
        ReadTwoFloats(stream, fFilmWidth, fFilmHeight);
        return true;
    default:
        return TOwnPrimitiveNode::ReadToken(key, stream);
    }
}

void TCameraNode::WriteTokens(TStream& stream) {
    TOwnPrimitiveNode::WriteTokens(stream);
    WriteComponentAsList(stream, 'proj', fCamera);
    // Written from the scene's present default, not from fCurrentCamera, which only carries the
    // value from reading to SetScene.
    WriteBoolToken(stream, 'cc  ', fScene && fScene->GetDefaultCamera() == this);
    WriteTwoFloatsToken(stream, 'size', fFilmWidth, fFilmHeight);
    WriteVector2Token(stream, 'ofst', fOffset);
}

void TCameraNode::DeclareParameters() {
    TOwnPrimitiveNode::DeclareParameters();
    gCameraParameterIndex = DeclareSubComponent(fCamera, ParameterName(33), 'CMAC');
    fLocalTransform->AnimationNotify(kCameraTransformPositionIndex, false);
    fLocalTransform->AnimationNotify(kCameraTransformOrientationIndex, false);
    if (!IsTransformAnimated()) AnimationNotify(gCameraParameterIndex, false);
}

// Camera component ------------------------------------------------------------------------------

TCameraComponent* TCameraNode::GetCameraComponent() {
    // The component is told that its parameters changed before it is handed out, when the
    // animation calls for a refresh. The projection methods use fCamera directly and do not pass
    // through here.
    if (fCamera && RefreshesFromAnimation(gCameraParameterIndex)) fCamera->ParametersChanged();
    return fCamera;
}

void TCameraNode::InstallComponent(TCameraComponent* source) {
    TPluginDataComponent* slot = fCamera;
    SetSubComponent(this, &slot, gCameraParameterIndex, source);
    fCamera = static_cast<TCameraComponent*>(slot);
    // A new component has not received the placement yet, so the next projection must push it
    // again.
    std::atomic_ref<uint8_t>(fTransformPushed).store(0, std::memory_order_release);
    SetPrimitiveType(GetIconType());
}

void TCameraNode::SetCameraComponent(TCameraComponent* component) {
    InstallComponent(component);
    // Only this path gives the node a new id; CopyTo and ReadToken call InstallComponent directly
    // and leave the id alone.
    fNodeId = TakeNextUniqueId();
}

void TCameraNode::SetCameraType(OSType type) {
    TCameraComponent* component = NewCameraComponent(type);
    SetCameraComponent(component);
    if (component) component->Release();
    // Kept even when no component could be made, so a clone asks for the same type again.
    fCameraType = type;
}

OSType TCameraNode::GetIconType() {
    if (!fScene || fScene->GetScene()) return kNoIconPrimitive;
    const OSType id = fCamera ? fCamera->GetPrimitiveID() : 0;
    return id != 0 ? id : kCameraFamily;
}

// Film and framing ------------------------------------------------------------------------------

void TCameraNode::SetFilmSize(float width, float height) {
    fFilmWidth = width;
    fFilmHeight = height;
}

void TCameraNode::GetFilmSize(float& width, float& height) const {
    width = fFilmWidth;
    height = fFilmHeight;
}

bool TCameraNode::SetOffset(Vector2 offset, bool notify) {
    // The answer tells whether a message was sent, not whether the offset changed: a new offset
    // with notify false is stored and still gives false.
    if (offset == fOffset) return false;
    fOffset = offset;
    if (!notify) return false;
    Changed(ChangeMessage::kCameraFramingChanged);
    return true;
}

void TCameraNode::PostChanged() {
    Changed(ChangeMessage::kCameraChanged);
}

void TCameraNode::GetFrameRect(BBox2& rect, const TOutputFormat* format) {
    TOutputFormat output;
    if (format) {
        output = *format;
    } else if (fScene) {
        fScene->GetImageSize(output.width, output.height);
        // FIXME: the pixel aspect of the scene's render settings once render settings exist.
        output.pixelAspect = 1;
    }
    // Image units per film unit on each axis, so the film sizes must not be zero. The larger ratio
    // sets the scale, which fits the whole image on the film: 800 by 600 on a 4 by 4 film gives
    // 200 and 150, hence width 4 and height 600 / 200 = 3.
    const float rw = output.width / fFilmWidth;
    const float rh = output.height / fFilmHeight;
    float width, height;
    if (rh < rw) {
        width = fFilmWidth;
        height = output.height / rw;
    } else {
        width = output.width / rh;
        height = fFilmHeight;
    }
    // The pixel aspect divides the height only: a height of 3 gives 1.5 at aspect 1 and 0.75 at
    // aspect 2.
    const float halfHeight = height / (2 * output.pixelAspect);
    rect.minimum = {fOffset.x - width / 2, fOffset.y - halfHeight};
    rect.maximum = {fOffset.x + width / 2, fOffset.y + halfHeight};
}

// Projection ------------------------------------------------------------------------------------

void TCameraNode::PushTransform() {
    // A double check: the acquire load skips the lock once the placement is in, and the second
    // load under the lock stops a waiting thread from pushing again. InvalidateTransform and
    // InstallComponent reset the flag.
    std::atomic_ref<uint8_t> pushed(fTransformPushed);
    if (pushed.load(std::memory_order_acquire)) return;
    TLockGuard guard(fLock);
    if (pushed.load(std::memory_order_relaxed)) return;
    if (fCamera) {
        TTransform global;
        GetGlobalTransform(global);
        fCamera->SetTransform(global);
        // The inverse of what the component was handed, for `XYZToUV`.
        fCameraFromScene.Invert(AffineMatrix{global.GetMatrix(), global.GetTranslation()});
    }
    // Stored last with release order, so a thread that sees 1 also sees fCameraFromScene and the
    // component's placement. It is set without a component too; installing one clears it.
    pushed.store(1, std::memory_order_release);
}

bool TCameraNode::UVToRay(Vector2 uv, Vector3& origin, Vector3& direction) {
    PushTransform();
    if (!fCamera) return false;
    // XYZToUV multiplies by the same aspect, so the two stay inverse: at aspect 2, a y of 4
    // reaches the component as 2 and comes back as 4.
    uv.y /= fPixelAspect;
    return fCamera->UVToRay(uv, origin, direction);
}

bool TCameraNode::XYZToUV(Vector3 point, Vector2& uv, float& depth) {
    PushTransform();
    // The component projects points of the camera's own frame.
    if (!fCamera || !fCamera->XYZToUV(fCameraFromScene.TransformPoint(point), uv, depth)) return false;
    uv.y *= fPixelAspect;
    return true;
}

int32_t TCameraNode::Clip3D(const TCameraClipValues& values) {
    PushTransform();
    return fCamera ? fCamera->Clip3D(values) : 0;
}

// Standard views --------------------------------------------------------------------------------

void TCameraNode::BindToView(int32_t n, ModuleBase* module) {
    if (n == kUnboundView) module = nullptr;
    if (module == fViewModule && n == fBoundView) {
        // Binding again to the same view only resets the guard, which lets one more
        // InvalidateSubtree pass.
        fUnbindGuard = 0;
        return;
    }
    // The old module is told before the fields change and the new one after, so each message finds
    // the binding it concerns in place.
    SendCameraViewMessage(fViewModule, 'ctmr', this);
    fViewModule = module;
    fBoundView = n;
    fUnbindGuard = 0;
    if (module && n <= 6) SendCameraViewMessage(module, 'ctda', this);
}

void TCameraNode::UnbindOnSecondCall() {
    // InvalidateSubtree runs this: after a bind, the first invalidation only sets the guard and
    // the second one unbinds, which also clears the guard.
    if (fUnbindGuard)
        BindToView(kUnboundView, nullptr);
    else
        fUnbindGuard = 1;
}

bool TCameraNode::SetStandardView(int32_t n, Vector3 c, float distance) {
    const float d = distance * 2;
    // Saves the free camera's placement and component. This method does not change fBoundView, so
    // the caller must bind the view after this call, not before it; once bound, moving between
    // standard views keeps the first save.
    if (fBoundView == kUnboundView && n != kUnboundView) {
        if (!fSavedTransform) fSavedTransform = new TTransform;
        GetGlobalTransform(*fSavedTransform);
        if (fSavedCamera) fSavedCamera->Release();
        fSavedCamera = fCamera ? static_cast<TCameraComponent*>(fCamera->CloneWithMode(0)) : nullptr;
    }
    if (n >= 0 && n <= 6) {
        struct View {
            Vector3 offset, x, y, z;
        };
        // In rows 1 to 6 the local Z axis equals the offset, pointing from c to the camera, and
        // the axes form a right-handed set. Row 0 takes its axes from the angles instead.
        static const View kViews[7] = {
            {{1, 1, 1}, {}, {}, {}},
            {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
            {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
            {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
            {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {-1, 0, 0}},
            {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
            {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        };
        const View& view = kViews[n];
        ResetTransform();
        // With c at the origin and distance 5, d is 10 and view 1 puts the camera at (0, 0, 10).
        // The offset of view 0 is not a unit vector, so its camera stands farther off, at (10, 10,
        // 10).
        SetPosition(AddVector3(c, view.offset.Scaled(d)));
        Matrix3 axes;
        if (n == 0)
            axes = EulerAnglesToMatrix(kIsometricYaw, kIsometricPitch, kIsometricRoll, true);
        else
            axes.SetColumns(view.x, view.y, view.z);
        SetMatrix(axes);
        return true;
    }
    // Going back needs both saved parts; when the camera had no component at saving time, nothing
    // is restored and the answer is false.
    if (n == kUnboundView && fSavedTransform && fSavedCamera) {
        SetGlobalTransform(*fSavedTransform, 0);
        delete fSavedTransform;
        fSavedTransform = nullptr;
        TCameraComponent* saved = fSavedCamera;
        fSavedCamera = nullptr;
        SetCameraComponent(saved);
        saved->Release();
        return true;
    }
    return false;
}

TCameraNode* NewCameraNode(OSType type) {
    auto* node = new TCameraNode;
    // A type that cannot be made still gives a node, only without a component.
    node->SetCameraType(type);
    return node;
}
