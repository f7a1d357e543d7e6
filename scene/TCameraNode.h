// scene/TCameraNode.h - camera nodes: object nodes that project the scene through a camera
// component of family 'came', with a film size and offset, a pixel aspect, the binding to one
// of a view window's standard views and the placements of those views.
//
// Render worker threads project through a camera; the camera component learns the node's
// global placement once (under the node's lock, the pushed flag tested before and after taking
// it) and keeps it until the node's placement or component changes. Everything else runs on
// the main thread.
#pragma once

#include "foundation/Matrix.h"
#include "foundation/Vector.h"
#include "interfaces/BBox.h"
#include "scene/TCameraComponent.h"
#include "scene/TOwnPrimitiveNode.h"

class ModuleBase;
class TCameraNode;
class TCriticalSection;

/// 2.8346457 points to the millimetre: the default film is 36 x 24 mm.
constexpr float kDefaultFilmWidth = 102.047245f;
constexpr float kDefaultFilmHeight = 68.031494f;
/// The icon family of cameras.
constexpr int16_t kCameraIconId = 5010;
/// The bound view of a camera that was never bound, and of one after an unbind.
constexpr int32_t kNeverBoundView = -1;
constexpr int32_t kUnboundView = 7;

/// The output size and pixel aspect a frame is computed for (a render's output format).
struct TOutputFormat {
    float width = 100;
    float height = 100;
    float pixelAspect = 1;
};

/// Hands a window-module message about a camera to the module: 'ctmr' when the camera leaves
/// the module's standard view, 'ctda' when it takes one. Installed by the window-module layer;
/// null: nothing is sent.
using CameraViewMessageHook = void (*)(ModuleBase* module, OSType message, TCameraNode* camera);
/// Installs the hook; answers the previous one. Main thread.
CameraViewMessageHook SetCameraViewMessageHook(CameraViewMessageHook hook) noexcept;

class TCameraNode : public TOwnPrimitiveNode {
public:
    /// A 'noth' icon, the default film, offset (0, 0), pixel aspect 1, never bound, the unbind
    /// guard set, no component.
    TCameraNode();
    /// Unbinds, releases the component and the saved camera, deletes the saved transform and
    /// the lock.
    ~TCameraNode() override;

    // Node ------------------------------------------------------------------------------------
    /// `NewCameraNode` of the same type, then `CopyTo`.
    TTreeItem* Clone(int32_t mode, TMasterMap* masters) override;
    using TOwnPrimitiveNode::Clone;
    /// `CopyTo` (1, target, no map).
    void CopyFrom(TSceneNode* target) override;
    using TOwnPrimitiveNode::CopyFrom;
    int32_t GetIconId() override { return kCameraIconId; }
    OSType GetEditorKind() override { return 0; }
    bool IsOpen() override { return true; }
    bool IsClosedUnit() override { return true; }
    bool HasOwnGeometry() override { return false; }
    bool CanScaleAxes() override { return false; }
    /// False when any camera of the scene has that name.
    bool IsNameAvailable(const TString& name) override;
    /// `UnbindOnSecondCall` first, then the base behaviour.
    void InvalidateSubtree() override;
    /// The base behaviour; the component must learn the placement again.
    void InvalidateTransform() override;
    /// The base behaviour; in a scene the icon is set again, and a camera read as current
    /// becomes the scene's default camera.
    void SetScene(TScene* scene) override;
    /// The node's scene-node and object-node objects, then the `ICameraNode` object over them.
    void CreateExtensionInterface() override;
    /// The camera's `ICameraNode` object (not counted for the caller), made with the node's
    /// other interface objects on the first request; null without interface makers.
    IUnknown* GetExtensionInterface();
    /// Copies the default shading record into both outputs.
    void ApplyShadingOperation(void* a, void* b) override;
    int32_t GetSubtype() override { return kCameraSubtype; }
    void DeletingDestructor(uint32_t flags) override;

    // Token face ------------------------------------------------------------------------------
    /// 'cc  ', 'ofst', 'proj', 'size'; others to the object node.
    bool ReadToken(OSType key, TStream& stream) override;
    /// The object node's keys, then 'proj', 'cc  ', 'size', 'ofst'.
    void WriteTokens(TStream& stream) override;
    OSType GetTokenKey() override { return 'ca  '; }

    /// The object node's parameters, then the component as 'CMAC'.
    void DeclareParameters() override;

    // Camera component ------------------------------------------------------------------------
    /// The component, its animated values refreshed first when it is animated; may be null.
    TCameraComponent* GetCameraComponent();
    /// Installs a clone of `component` (the caller keeps its reference; null removes the
    /// component), sets the icon and gives the node a new id.
    void SetCameraComponent(TCameraComponent* component);
    /// A new component of `type` installed; the type recorded.
    void SetCameraType(OSType type);
    OSType GetCameraType() const { return fCameraType; }
    /// 'noth' outside a scene or in a nested scene; else the component's icon type, or 'came'.
    OSType GetIconType();

    // Film and framing ------------------------------------------------------------------------
    void SetFilmSize(float width, float height);
    void GetFilmSize(float& width, float& height) const;
    Vector2 GetOffset() const { return fOffset; }
    /// Stores an offset that differs and, with `notify`, posts 0x80000023; answers whether it
    /// was posted.
    bool SetOffset(Vector2 offset, bool notify);
    float GetPixelAspect() const { return fPixelAspect; }
    void SetPixelAspect(float aspect) { fPixelAspect = aspect; }
    /// Posts 0x8000001e about the node.
    void PostChanged();
    /// The visible part of the film for the output format (or the scene's output, or 100 x 100
    /// and aspect 1), centred on the offset.
    void GetFrameRect(BBox2& rect, const TOutputFormat* format);

    // Projection (any thread) -----------------------------------------------------------------
    /// Hands the node's global placement to the component once.
    void PushTransform();
    bool IsTransformPushed() const { return fTransformPushed != 0; }
    /// The ray through a view-plane point; v is divided by the pixel aspect.
    bool UVToRay(Vector2 uv, Vector3& origin, Vector3& direction);
    /// The view-plane point and depth of a point of the scene (taken into the camera's frame
    /// for the component); v is multiplied by the pixel aspect. False when it does not project.
    bool XYZToUV(Vector3 point, Vector2& uv, float& depth);
    int32_t Clip3D(const TCameraClipValues& values);

    // Standard views --------------------------------------------------------------------------
    /// Binds to standard view `n` of `module` (7: unbound, no module).
    void BindToView(int32_t n, ModuleBase* module);
    /// Unbinds when the guard is set; otherwise sets the guard.
    void UnbindOnSecondCall();
    int32_t GetBoundView() const { return fBoundView; }
    ModuleBase* GetViewModule() const { return fViewModule; }
    /// Places the camera in standard view `n` (0..6) around `centre` at twice `distance`; 7 puts
    /// back the placement and component saved when a standard view followed an unbind.
    bool SetStandardView(int32_t n, Vector3 centre, float distance);
    bool HasSavedPlacement() const { return fSavedTransform && fSavedCamera; }

    /// Whether the node becomes its scene's current camera when it enters the scene.
    bool IsCurrentCameraPending() const { return fCurrentCamera != 0; }

    /// Copies the node into `target`: the owned primitive, a clone of the component, the
    /// camera type and the film size.
    void CopyTo(int16_t mode, TSceneNode* target, TMasterMap* masters);

    /// The index under which camera nodes declare their component; 0 until one was declared.
    static int16_t GetCameraParameterIndex();

private:
    /// A clone of `source` (or nothing) as the sub-component; the placement is pushed again and
    /// the icon set.
    void InstallComponent(TCameraComponent* source);

    float fFilmWidth = kDefaultFilmWidth;
    float fFilmHeight = kDefaultFilmHeight;
    Vector2 fOffset;
    float fPixelAspect = 1;
    int32_t fBoundView = kNeverBoundView;
    ModuleBase* fViewModule = nullptr;
    uint8_t fUnbindGuard = 1;
    uint8_t fTransformPushed = 0;
    /// The scene-to-camera placement: the inverse of the placement last pushed.
    AffineMatrix fCameraFromScene;
    TCriticalSection* fLock = nullptr;
    OSType fCameraType = 0;
    uint8_t fCurrentCamera = 0;
    TCameraComponent* fSavedCamera = nullptr;
    TTransform* fSavedTransform = nullptr;
    TCameraComponent* fCamera = nullptr;
    IUnknown* fCameraInterface = nullptr;
};

/// A new camera node with a component of `type` (none when the type is not installed).
TCameraNode* NewCameraNode(OSType type);
