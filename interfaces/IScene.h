// interfaces/IScene.h: the interface of a scene offered to extension components: its masters,
// tree, object lists, image size, time, effects and the collision tests.
//
// Header-only, so that extension modules include it without linking the program. Operations that
// answer an interface add a reference that the caller releases unless they say otherwise.
#pragma once

#include "interfaces/InterfaceIds.h"
#include "platform/com/ComTypes.h"

#include <cstdint>

class IAmbient;
class IAtmosphere;
class IBackdrop;
class IBackground;
class ICameraNode;
class IDataComponent;
class IGroupNode;
class ILightNode;
class IMaster;
class IObjectNode;
class IPostFilter;
class ISceneNode;
struct CollisionResult;

/// A scene. QueryInterface answers `IMaster` with the scene's master interface and `ISceneFile`
/// with the scene's file face; AddRef and Release count on the scene. Positions in lists start
/// at 1.
class IScene : public IUnknown {
public:
    /// 3
    virtual int32_t GetMasterCount() = 0;
    /// 4
    virtual IMaster* GetMaster(int32_t position) = 0;
    /// 5: by name (up to 31 characters), or null.
    virtual IMaster* FindMaster(const char* name) = 0;
    /// 6
    virtual HRESULT AddMaster(IMaster* master) = 0;
    /// 7: only a master that no node places.
    virtual HRESULT RemoveMaster(IMaster* master) = 0;
    /// 8
    virtual HRESULT NotifyInstances(IMaster* master) = 0;
    /// 9: the root of the scene's tree, or null.
    virtual IGroupNode* GetTreeRoot() = 0;
    /// 10: kept when the scene has a root already.
    virtual HRESULT SetTreeRoot(ISceneNode* root) = 0;
    /// 11: a new empty root group when the scene has none.
    virtual HRESULT CreateTreeRoot() = 0;
    /// 12: by name, or null.
    virtual ISceneNode* FindNode(const char* name) = 0;
    /// 13
    virtual int32_t GetObjectCount() = 0;
    /// 14
    virtual IObjectNode* GetObject(int32_t position) = 0;
    /// 15
    virtual int32_t GetLightCount() = 0;
    /// 16
    virtual ILightNode* GetLight(int32_t position) = 0;
    /// 17
    virtual int32_t GetCameraCount() = 0;
    /// 18
    virtual ICameraNode* GetCamera(int32_t position) = 0;
    /// 19
    virtual HRESULT SetImageSize(int32_t width, int32_t height, int32_t resolution) = 0;
    /// 20
    virtual HRESULT GetImageSize(int32_t* width, int32_t* height, float* resolution) = 0;
    /// 21: once per scene; with `light` also a default distant light.
    virtual HRESULT CreateDefaultCamera(uint32_t cameraType, uint8_t light) = 0;
    /// 22: the camera the scene renders through, or null.
    virtual ICameraNode* GetRenderCamera() = 0;
    /// 23: no reference taken.
    virtual HRESULT SetDefaultCamera(ICameraNode* camera) = 0;
    /// 24: the time in ticks (1800 a second); `seconds` (or null) receives it in seconds.
    virtual int32_t GetTime(float* seconds) = 0;
    /// 25: the render's frame (a 2D box: minimum x, y, maximum x, y) and resolution; nothing
    /// without a render session.
    virtual HRESULT GetCameraFrame(void* frame, float* resolution) = 0;
    /// 26: `path` 1024 bytes, empty when the scene's document has no file.
    virtual HRESULT GetDocumentPath(char* path) = 0;
    /// 27: names from the root down joined by '.' ("\." for a dot in a name); no reference added.
    virtual ISceneNode* FindNodeByPath(const char* path) = 0;
    /// 28: the ambient light (a 20-byte colour record).
    virtual HRESULT GetAmbientLight(void* record) = 0;
    /// 29: `session` null for the scene's own render session.
    virtual HRESULT GetSessionFrame(void* frame, float* resolution, void* session) = 0;
    /// 30
    virtual ICameraNode* GetSessionCamera(void* session) = 0;
    /// 31: with `broadcast` the change messages are sent, otherwise dropped.
    virtual HRESULT SetTime(int32_t ticks, uint8_t broadcast) = 0;
    /// 32
    virtual HRESULT GetFrameRate(int16_t* rate) = 0;
    /// 33: four 32-bit counts: objects that are neither cameras nor lights, lights, texture
    /// pixels, texture bytes.
    virtual HRESULT GetStatistics(void* statistics) = 0;
    /// 34: whether the hierarchies of `a` and `b` touch (the scene model's `TestCollisionPair`).
    virtual uint8_t TestCollision(ISceneNode* a, ISceneNode* b, CollisionResult* result, int16_t precision,
                                  uint8_t allContacts, float velocityAX, float velocityAY, float velocityAZ,
                                  float velocityBX, float velocityBY, float velocityBZ) = 0;
    /// 35: whether `object` touches another child of the root (`TestCollisionWithScene`).
    virtual uint8_t TestCollisionWithScene(ISceneNode* object, CollisionResult* result, int16_t precision,
                                           uint8_t allContacts, float velocityAX, float velocityAY,
                                           float velocityAZ, float velocityBX, float velocityBY,
                                           float velocityBZ) = 0;
    /// 36: in ticks, and frames per second.
    virtual HRESULT GetTimeRange(int32_t* start, int32_t* end, int32_t* framesPerSecond) = 0;
    /// 37: `comment` 256 bytes.
    virtual HRESULT GetComment(char* comment) = 0;
    /// 38
    virtual HRESULT SetComment(const char* comment) = 0;
    /// 39
    virtual int32_t GetDataComponentCount() = 0;
    /// 40: the plug-in object, no reference added.
    virtual IUnknown* GetDataComponent(int32_t position) = 0;
    /// 41: a new render list of the scene.
    virtual void* NewRenderList() = 0;
    /// 42: a 20-byte record.
    virtual void CopyAmbientLight(void* record) = 0;
    /// 43
    virtual IBackground* GetBackground() = 0;
    /// 44: a host-made interface, or null.
    virtual HRESULT SetBackground(IBackground* background) = 0;
    /// 45: E_FAIL when no such component can be made.
    virtual HRESULT SetBackgroundById(uint32_t componentId) = 0;
    /// 46
    virtual IBackdrop* GetBackdrop() = 0;
    /// 47
    virtual HRESULT SetBackdrop(IBackdrop* backdrop) = 0;
    /// 48
    virtual HRESULT SetBackdropById(uint32_t componentId) = 0;
    /// 49
    virtual IAtmosphere* GetAtmosphere() = 0;
    /// 50
    virtual HRESULT SetAtmosphere(IAtmosphere* atmosphere) = 0;
    /// 51
    virtual HRESULT SetAtmosphereById(uint32_t componentId) = 0;
    /// 52
    virtual IAmbient* GetAmbient() = 0;
    /// 53
    virtual HRESULT SetAmbient(IAmbient* ambient) = 0;
    /// 54
    virtual HRESULT SetAmbientById(uint32_t componentId) = 0;
    /// 55: E_FAIL when the scene has no effects.
    virtual int32_t GetPostFilterCount() = 0;
    /// 56: a copy of the host-made filter at `position` (appended beyond the count).
    virtual HRESULT InsertPostFilter(IPostFilter* filter, int32_t position) = 0;
    /// 57
    virtual HRESULT InsertPostFilterById(uint32_t componentId, int32_t position) = 0;
    /// 58
    virtual HRESULT RemovePostFilter(int32_t position) = 0;
    /// 59
    virtual HRESULT InsertDataComponent(IDataComponent* component, int32_t position) = 0;
    /// 60
    virtual HRESULT InsertDataComponentById(uint32_t componentId, int32_t position) = 0;
    /// 61
    virtual HRESULT RemoveDataComponent(int32_t position) = 0;

protected:
    ~IScene() = default;
};

/// The second face of a scene: its file. QueryInterface, AddRef and Release are those of the
/// scene's `IScene`.
class ISceneFile : public IUnknown {
public:
    /// 3: writes the scene to `stream` (a host stream) with `first`'s node as the tree written and
    /// `second`'s object (or none) as the preview; the five values go to the scene file writer
    /// (a `version` of 0 writes the current one), `unused` is not read. E_INVALIDARG when `stream`
    /// is no host stream.
    virtual HRESULT WriteFile(IUnknown* first, IUnknown* stream, IUnknown* second, uint8_t writeCounters,
                              const char* passName, int16_t version, int32_t optionA, float optionB,
                              int32_t unused) = 0;
    /// 4: reads a scene from `stream` (a host stream) into this one.
    virtual HRESULT ReadFile(IUnknown* stream, const char* passName) = 0;
    /// 5: the bytes a write of the whole scene would take.
    virtual HRESULT ComputeFileSize(int32_t* size) = 0;

protected:
    ~ISceneFile() = default;
};
