// extension_api/TSceneInterface.h - the interface objects of scenes and masters.
//
// A scene offers two tables: `IScene` and, as a second object inside the first, `ISceneFile`.
// The scene object is outermost; the file object and the scene's `IMaster` object (the inner
// ones, in that order) answer and count through it, so all three count on the scene. A master
// that is no scene has only its `IMaster` object, which carries the information of the master's
// component when it has one.
#pragma once

#include "extension_api/TInterfaceWrapper.h"
#include "interfaces/IMaster.h"
#include "interfaces/IScene.h"

class TMaster;
class TScene;

class TSceneInterface final : public TInterfaceWrapperOf<IScene> {
public:
    explicit TSceneInterface(TScene* scene);

    /// Links the scene's master object (host-made; may be null) inside the file object, and the
    /// file object inside this one.
    void LinkMasterInterface(IUnknown* master);

    int32_t GetMasterCount() override;
    IMaster* GetMaster(int32_t position) override;
    IMaster* FindMaster(const char* name) override;
    HRESULT AddMaster(IMaster* master) override;
    HRESULT RemoveMaster(IMaster* master) override;
    HRESULT NotifyInstances(IMaster* master) override;
    IGroupNode* GetTreeRoot() override;
    HRESULT SetTreeRoot(ISceneNode* root) override;
    HRESULT CreateTreeRoot() override;
    ISceneNode* FindNode(const char* name) override;
    int32_t GetObjectCount() override;
    IObjectNode* GetObject(int32_t position) override;
    int32_t GetLightCount() override;
    ILightNode* GetLight(int32_t position) override;
    int32_t GetCameraCount() override;
    ICameraNode* GetCamera(int32_t position) override;
    HRESULT SetImageSize(int32_t width, int32_t height, int32_t resolution) override;
    HRESULT GetImageSize(int32_t* width, int32_t* height, float* resolution) override;
    HRESULT CreateDefaultCamera(uint32_t cameraType, uint8_t light) override;
    ICameraNode* GetRenderCamera() override;
    HRESULT SetDefaultCamera(ICameraNode* camera) override;
    int32_t GetTime(float* seconds) override;
    HRESULT GetCameraFrame(void* frame, float* resolution) override;
    HRESULT GetDocumentPath(char* path) override;
    ISceneNode* FindNodeByPath(const char* path) override;
    HRESULT GetAmbientLight(void* record) override;
    HRESULT GetSessionFrame(void* frame, float* resolution, void* session) override;
    ICameraNode* GetSessionCamera(void* session) override;
    HRESULT SetTime(int32_t ticks, uint8_t broadcast) override;
    HRESULT GetFrameRate(int16_t* rate) override;
    HRESULT GetStatistics(void* statistics) override;
    uint8_t TestCollision(ISceneNode* a, ISceneNode* b, CollisionResult* result, int16_t precision,
                          uint8_t allContacts, float velocityAX, float velocityAY, float velocityAZ,
                          float velocityBX, float velocityBY, float velocityBZ) override;
    uint8_t TestCollisionWithScene(ISceneNode* object, CollisionResult* result, int16_t precision,
                                   uint8_t allContacts, float velocityAX, float velocityAY, float velocityAZ,
                                   float velocityBX, float velocityBY, float velocityBZ) override;
    HRESULT GetTimeRange(int32_t* start, int32_t* end, int32_t* framesPerSecond) override;
    HRESULT GetComment(char* comment) override;
    HRESULT SetComment(const char* comment) override;
    int32_t GetDataComponentCount() override;
    IUnknown* GetDataComponent(int32_t position) override;
    void* NewRenderList() override;
    void CopyAmbientLight(void* record) override;
    IBackground* GetBackground() override;
    HRESULT SetBackground(IBackground* background) override;
    HRESULT SetBackgroundById(uint32_t componentId) override;
    IBackdrop* GetBackdrop() override;
    HRESULT SetBackdrop(IBackdrop* backdrop) override;
    HRESULT SetBackdropById(uint32_t componentId) override;
    IAtmosphere* GetAtmosphere() override;
    HRESULT SetAtmosphere(IAtmosphere* atmosphere) override;
    HRESULT SetAtmosphereById(uint32_t componentId) override;
    IAmbient* GetAmbient() override;
    HRESULT SetAmbient(IAmbient* ambient) override;
    HRESULT SetAmbientById(uint32_t componentId) override;
    int32_t GetPostFilterCount() override;
    HRESULT InsertPostFilter(IPostFilter* filter, int32_t position) override;
    HRESULT InsertPostFilterById(uint32_t componentId, int32_t position) override;
    HRESULT RemovePostFilter(int32_t position) override;
    HRESULT InsertDataComponent(IDataComponent* component, int32_t position) override;
    HRESULT InsertDataComponentById(uint32_t componentId, int32_t position) override;
    HRESULT RemoveDataComponent(int32_t position) override;

private:
    /// The second table: the scene file operations.
    class TFileFace final : public TInterfaceWrapperOf<ISceneFile> {
    public:
        explicit TFileFace(TScene* scene);
        HRESULT WriteFile(IUnknown* first, IUnknown* stream, IUnknown* second, uint8_t writeCounters,
                          const char* passName, int16_t version, int32_t optionA, float optionB,
                          int32_t unused) override;
        HRESULT ReadFile(IUnknown* stream, const char* passName) override;
        HRESULT ComputeFileSize(int32_t* size) override;

    private:
        TScene* Scene() const { return static_cast<TScene*>(GetNative()); }
    };

    TScene* Scene() const { return static_cast<TScene*>(GetNative()); }

    TFileFace fFile;
};

class TMasterInterface final : public TInterfaceWrapperOf<IMaster> {
public:
    /// With the information of the master's component when it has one.
    explicit TMasterInterface(TMaster* master);

    HRESULT SetName(const char* name) override;
    HRESULT GetName(char* name) override;
    HRESULT SetSimpleShading(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) override;
    HRESULT Reserved6(int32_t value) override;
    int16_t GetUVSpaceCount() override;
    HRESULT GetUVSpace(int32_t index, UVSpaceRecord* space) override;
    HRESULT AddPaintShape(void* shape, int32_t value) override;
    IScene* GetScene() override;
    uint8_t IsEditable() override;

private:
    TMaster* Master() const { return static_cast<TMaster*>(GetNative()); }
};
