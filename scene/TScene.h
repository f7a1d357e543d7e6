// scene/TScene.h - the scene: the document's data. It is the root of the scene tree, holds the
// masters the tree's object nodes instance, keeps the lists of cameras, lights and object nodes
// up to date as subtrees enter and leave the tree, the saved camera positions, the name counters,
// the rendering effects, the time manager and the render session.
//
// A scene is itself a master ('sc  '), so a scene can be nested in another as the master of
// scene-instance nodes. A top-level scene owns its time manager, rendering effects and render
// session; a nested scene borrows those of the scene that owns it. Time changes and the behaviour
// passes are in SceneTime.cpp. Main thread, or the cooperative thread that reads or renders the
// scene; only `GetRenderList` may be called from render workers.
#pragma once

#include "foundation/TPointerList.h"
#include "foundation/TString.h"
#include "scene/TMaster.h"

#include <cstdint>
#include <memory>

struct BBox2;
class TCameraPosition;
class TCriticalSection;
class TDataComponentList;
class TGroupNode;
class TMasterMap;
class TObjectNode;
class TPluginDataComponent;
class TRenderingEffects;
class TRenderList;
class TRenderSession;
struct TRenderSessionHooks;
class TSceneNode;
class TTimeManager;

/// The saved document-window layout of a scene file (kept opaque here: the window side makes,
/// reads and destroys it).
struct TWindowLayout;
/// What the scene asks of the window side for its saved layout; installed by the window side.
/// Without `capture` a scene is written without layout, without `read` a saved one is skipped,
/// without `dispose` records are not freed.
struct TWindowLayoutHooks {
    /// Captures the layout of the open document windows, writes it as a 'wkmg' block and
    /// answers the record (the caller's).
    TWindowLayout* (*capture)(TStream& stream) = nullptr;
    /// Reads the value of a 'wkmg' key into a new record (the caller's); null when it holds none.
    TWindowLayout* (*read)(TStream& stream) = nullptr;
    /// Destroys a record.
    void (*dispose)(TWindowLayout* layout) = nullptr;
};
/// Installs the hooks; answers the previous ones. Main thread.
TWindowLayoutHooks SetWindowLayoutHooks(TWindowLayoutHooks hooks) noexcept;
TWindowLayoutHooks GetWindowLayoutHooks() noexcept;

/// What the scene asks of the render subsystem for its render list: a maker (one reference for
/// the caller) and the release of that reference. Installed by rendering; without it a scene
/// has no render list.
struct TRenderListHooks {
    TRenderList* (*make)(TScene* scene) = nullptr;
    void (*release)(TRenderList* list) = nullptr;
};
/// Installs the hooks; answers the previous ones. Main thread, while no scene renders.
TRenderListHooks SetRenderListHooks(TRenderListHooks hooks) noexcept;

/// The options record of `TScene::SetTime`: a non-zero word broadcasts the change with the record
/// as data; `kForceTimeChange` runs every step even when the time does not change.
struct TTimeOptions {
    uint32_t options = 0;
};
constexpr uint32_t kForceTimeChange = 0x100;
/// Bit 0 of the scene's state flags (`TScene::GetBehaviorState`): the scene changed.
constexpr int32_t kSceneStateChanged = 0x1;

/// The name lists of a scene ('STR#' 8001): the default scene, camera, light and group names.
constexpr int16_t kSceneNamesList = 8001;

class TScene : public TMaster {
public:
    /// Empty lists, counters 0, document kind 1, an empty comment, animation on, and the shared
    /// services of a top-level scene (its own time manager, rendering effects and, when rendering
    /// installed its hooks, render session).
    TScene();
    /// Releases the render list and the shared services (a nested scene only forgets them),
    /// disposes the tree, releases every master, destroys the camera positions, the placeholder
    /// cameras, the comment and the window layout.
    ~TScene() override;

    // Token object and master operations ------------------------------------------------------
    /// The default scene: a root group with the fixed box and the default scene name, the default
    /// camera and light; the render session's settings become the preferred ones.
    void SetDefaults() override;
    OSType GetTokenKey() override { return 'sc  '; }
    /// A new scene with `CopyTo` (mode) of this one.
    TMaster* Clone(int16_t mode) override;
    using TMaster::Clone;
    /// The base data, copy flag, a clone of the tree (its object nodes attached anew), the
    /// default camera (the copy's first camera), the camera positions and the four counters.
    /// Nothing onto itself.
    void CopyTo(int16_t mode, TMaster* target) override;
    /// Posts `message` with the scene itself as sender and as data.
    void Changed(uint32_t message) override;
    int16_t GetIconId() override { return 5008; }
    /// Re-binds the shared services: with an owner the owner's, else its own. Nothing when the
    /// owner is unchanged.
    void SetScene(TScene* scene) override;
    /// A scene-instance node whose scene is a copy of this one (mode 0).
    TObjectNode* MakeInstance() override;
    /// The tree root's box with everything included; the empty box without a tree.
    void GetBoundingBox(BBox3& box) override;
    bool IsSceneMaster() override { return true; }
    /// The scene's `IScene` object over its `IMaster` object, which the scene also keeps
    /// (`GetExtensionInterface` answers the scene object).
    IUnknown* MakeExtensionInterface() override;
    /// The master object inside the scene's interface object (null until that one is made), for
    /// the scene's maker to link.
    IUnknown* GetMasterInterface() const { return fMasterInterface; }

    // Lists (indices 1-based; out of range answers null) ----------------------------------------
    TMaster* GetMaster(int32_t index) const { return static_cast<TMaster*>(fMasters.At(index)); }
    int32_t GetMasterCount() const { return fMasters.Count(); }
    /// Whether `master` is on the scene's list.
    bool ListsMaster(const TMaster* master) const { return fMasters.IndexOf(master) != 0; }
    /// The master named `name` (case-sensitive); null when none.
    TMaster* FindMaster(const TString& name);
    // FIXME: cameras and lights are listed as object nodes of subtypes 3 and 4 until camera and
    // light nodes exist.
    TObjectNode* GetCamera(int32_t index) const { return static_cast<TObjectNode*>(fCameras.At(index)); }
    TObjectNode* CameraAt(int32_t index) const { return GetCamera(index); }
    int32_t GetCameraCount() const { return fCameras.Count(); }
    /// The first camera whose name equals `name` (case-sensitive); null when none.
    TObjectNode* FindCameraByName(const TString& name);
    TObjectNode* GetLight(int32_t index) const { return static_cast<TObjectNode*>(fLights.At(index)); }
    int32_t GetLightCount() const { return fLights.Count(); }
    TObjectNode* GetObject(int32_t index) const { return static_cast<TObjectNode*>(fObjects.At(index)); }
    int32_t GetObjectCount() const { return fObjects.Count(); }
    /// The first node of the tree, depth first, whose name equals `name` (case-sensitive).
    TSceneNode* FindNodeByName(const TString& name);
    /// Object nodes that are neither cameras nor lights, lights, texture pixels, texture bytes.
    void GetStatistics(int32_t counts[4]);
    /// The camera made by `CreateDefaultCamera`, or after a copy the first camera; null once
    /// that camera has left the tree (removed, disposed with it or taken out with it).
    TObjectNode* GetDefaultCamera() const { return fDefaultCamera; }
    void SetDefaultCamera(TObjectNode* camera) { fDefaultCamera = camera; }

    // Masters ----------------------------------------------------------------------------------
    /// Gives the master a name unique in the scene (case-sensitive) and inserts it in
    /// case-insensitive name order; use count 0; `Changed` 0x80000006 on the master. The list
    /// holds the caller's reference.
    void AddMaster(TMaster* master);
    /// Only for a master with use count 0: takes it off the list (keeping the reference) and
    /// sends 0x80000007 on it.
    void RemoveMaster(TMaster* master);
    /// `newMaster` takes the old one's use count and place; every object node of the tree that
    /// instances `oldMaster` is given `newMaster` and sends 0x8000000f, then 0x8000000e.
    void ReplaceMaster(TMaster* oldMaster, TMaster* newMaster);
    /// Removes and releases every master with use count 0.
    void PurgeUnusedMasters();
    /// Appends to `list` the object nodes of the tree that instance `master`, depth first; only
    /// the first when `all` is false.
    void CollectInstances(TMaster* master, TPointerList& list, bool all);
    /// `TSceneNode::Changed` (message) on every node of the tree that instances `master`.
    void NotifyInstances(uint32_t message, TMaster* master);
    /// Appends to `list`, without duplicates, the master of every object node of the subtree.
    void CollectMasters(TPointerList& list, TSceneNode* subtree);

    // Names ------------------------------------------------------------------------------------
    /// String 1 of list 8001.
    static void GetDefaultSceneName(TString& name);
    /// Increment the counter and answer string 2, 3 or 4 of list 8001 followed by the counter.
    void NextCameraName(TString& name);
    void NextLightName(TString& name);
    void NextGroupName(TString& name);
    int32_t GetLightCounter() const { return fLightCounter; }
    int32_t GetCameraCounter() const { return fCameraCounter; }
    int32_t GetGroupCounter() const { return fGroupCounter; }
    int32_t GetObjectCounter() const { return fObjectCounter; }
    void SetCounters(int32_t light, int32_t camera, int32_t group, int32_t object);

    // Camera positions (owned, sorted case-insensitively by name) -------------------------------
    /// Inserts before the first position whose name is greater, else appends; takes ownership.
    void AddCameraPosition(TCameraPosition* position);
    /// Destroys and removes position `index`; nothing outside 1..count.
    void DeleteCameraPosition(int32_t index);
    TCameraPosition* GetCameraPosition(int32_t index) const {
        return static_cast<TCameraPosition*>(fCameraPositions.At(index));
    }
    int32_t GetCameraPositionCount() const { return fCameraPositions.Count(); }

    // Tree -------------------------------------------------------------------------------------
    TSceneNode* GetTreeRoot() const { return fTreeRoot; }
    /// Stores the root unless one is set already; null clears it.
    void SetTreeRoot(TSceneNode* root);
    /// A subtree entered the tree (its parent is in the scene or is the root): every node joins
    /// the scene, cameras and lights their lists, object nodes the object list and their masters
    /// the scene's masters (through `masters` when given). Render data is invalidated in every
    /// case.
    void AttachSubtree(TSceneNode* subtree, TMasterMap* masters);
    /// A subtree in the scene left the tree: the reverse of `AttachSubtree`, with live window
    /// updates off for the duration. Render data is invalidated in every case.
    void DetachSubtree(TSceneNode* subtree);
    /// Sends message 0x50 through `TSceneNode::Changed` to every node of the subtree.
    void NotifySubtree(TSceneNode* subtree);
    /// Takes the whole tree out of the scene (the masters list is emptied without releasing the
    /// masters): a root with exactly one child answers that child, placed by the root's placement
    /// combined with its own, and the root is disposed; otherwise the root. Null without a tree.
    TSceneNode* TakeTree();
    /// Makes the default camera (and, with `withLight`, a distant light) unless there is one.
    void CreateDefaultCamera(bool withLight, OSType cameraType);
    /// Releases every entry of the cameras list (placeholder cameras of a file header).
    void ReleaseCameraEntries();
    bool AreCamerasAttached() const { return fCamerasAttached != 0; }

    // Services ---------------------------------------------------------------------------------
    /// The render list, made once under the render-list lock (any thread); the scene keeps one
    /// reference. Null when rendering supplies no render list.
    TRenderList* GetRenderList();
    /// Gives up the scene's reference to the render list.
    void ReleaseRenderList();
    /// `SendToInstances` (0), then `ReleaseRenderList`.
    void InvalidateRenderData();
    /// False while the scene is being rendered.
    bool AcceptsNotifications();
    /// When the scene has animation attached, hands its time manager to `component`.
    void AttachTimeManager(TAnimatableComponent* component);
    /// The time manager (the owner's for a nested scene).
    TTimeManager* GetTimeManager() const { return fTimeManager; }
    TRenderingEffects* GetEffects() const { return fEffects; }
    TRenderSession* GetRenderSession() const { return fRenderSession; }
    /// The scene whose render settings apply: itself when top-level, else the owner's.
    TScene* GetSettingsScene() const { return fSettingsScene; }
    /// Width and height of the output image in points (the render settings'); 100 by 100
    /// without a render session.
    void GetImageSize(float& width, float& height);
    /// The output resolution in pixels per inch; 72 without a render session.
    float GetResolution();
    /// Changes the output image size when either value differs, then, with `notify`, sends
    /// 0x80000022. Nothing without a render session.
    void SetImageAspect(float width, float height, bool notify);
    /// Changes the resolution when it differs, then sends 0x80000021. Nothing without a render
    /// session.
    void SetResolution(float resolution);
    /// Copies `comment` into the scene's comment.
    void SetComment(const TString& comment);
    void GetComment(TString& comment) const;
    /// Destroys the old record and keeps `layout` (owned; may be null).
    void SetWindowLayout(TWindowLayout* layout);
    TWindowLayout* GetWindowLayout() const { return fWindowLayout; }
    bool GetSaveWindowLayout() const { return fSaveWindowLayout != 0; }
    void SetSaveWindowLayout(bool save) { fSaveWindowLayout = save ? 1 : 0; }
    int16_t GetDocumentKind() const { return fDocumentKind; }
    void SetDocumentKind(int16_t kind) { fDocumentKind = kind; }
    bool IsReading() const { return fReading != 0; }
    uint8_t GetCopyFlag() const { return fCopyFlag; }

    // Rendering effects (the owner's for a nested scene) --------------------------------------
    TPluginDataComponent* GetAtmosphere();
    TPluginDataComponent* GetBackground();
    TPluginDataComponent* GetBackdrop();
    TPluginDataComponent* GetAmbient();
    TDataComponentList* GetDataComponents();
    /// Each hands `component` to the effects (which keep their own reference), then releases the
    /// caller's reference.
    void SetAtmosphere(TPluginDataComponent* component);
    void SetBackground(TPluginDataComponent* component);
    void SetBackdrop(TPluginDataComponent* component);
    void SetAmbient(TPluginDataComponent* component);
    // FIXME: `GetAmbientLight` asks the ambient component for its light once the ambient-light
    // service exists.
    /// The default camera's frame rectangle for the scene's output; empty without one.
    void GetDefaultCameraFrameRect(BBox2& rect);

    // Scene file (SceneFile.cpp) -----------------------------------------------------------------
    /// Writes a whole scene stream in `version` (3, 4 or 5; 0 means 5; any other writes nothing)
    /// inside a shared-object write pass named `passName`: the header, the effects, the preview
    /// block when `preview` is given, and the body with `writeRoot` as the tree (the tree root
    /// for a whole scene, or a node of the tree for a partial write). The two options are only
    /// stored and handed on to nested scenes.
    void WriteFile(TSceneNode* writeRoot, TStream& stream, TTokenObject* preview, bool writeCounters,
                   const char* passName, int16_t version, int32_t optionA, float optionB);
    /// The facet-export mode and level of the body write in progress (`optionA`, `optionB`):
    /// masters that export their facets ask them while they write themselves. Outside a body
    /// write (a master written on its own, as for the clipboard) the mode is 0; the level stays
    /// that of the last write (1 before any).
    int32_t GetFacetExportMode() const { return fWritingBody ? fWriteOptionA : 0; }
    float GetFacetExportLevel() const { return fWriteOptionB; }
    /// Reads a scene stream into this scene inside a shared-object read pass named `passName`.
    /// A failed read leaves what was read so far; the caller discards the scene.
    void ReadFromStream(TStream& stream, const char* passName);
    /// `ReadFromStream` with an unnamed pass.
    void ReadFromStream(TStream& stream) override;
    /// Adds to `size` the bytes a whole-scene write in the current write version would produce.
    void ComputeFileSize(int32_t& size);
    /// The body items: 'CPos', 'TABL', 'TMgr', the counters, 'ob  ' and 'tr  '; others go to the
    /// master.
    bool ReadToken(OSType key, TStream& stream) override;
    /// One element of 'ob  ', 'tr  ', 'CPos' or a shading-override block ('sovr').
    void ReadFilteredToken(OSType key, TStream& stream, void* context) override;
    /// The body: master keys, counters, masters, tree, camera positions, table, time manager.
    void WriteTokens(TStream& stream) override;

    // Time (SceneTime.cpp) ---------------------------------------------------------------------
    /// The time manager's current time in ticks (1800 a second).
    int32_t GetTime() const;
    /// Moves the scene to `time`: the time manager, every master, the tree's placements and
    /// caches, the behaviour passes, the cameras, the broadcast and the render list. Returns at
    /// once when the time is unchanged and no record with the force bit is given; fails with -1,
    /// before changing anything, when `options` is null.
    void SetTime(int32_t time, const TTimeOptions* options);
    /// `SetTime` with an options word of 0: no broadcast, no forced run.
    void SetTime(int32_t time) {
        const TTimeOptions quiet;
        SetTime(time, &quiet);
    }
    /// Runs the three behaviour passes over the tree with the time manager's mode set to `mode`
    /// for the duration; with a selected node the mode is true for it and false for the others.
    void ApplyBehaviors(bool mode, TSceneNode* selected);
    /// The scene's state flags: bit 0 (`kSceneStateChanged`) says the scene changed since the
    /// behaviour passes last ran; the passes clear the word.
    int32_t GetBehaviorState() const { return fBehaviorState; }
    void SetBehaviorState(int32_t state) { fBehaviorState = state; }

    /// Reads the value of a '3DC ' (or '3DX ') head entry of a scene stream, the scene's
    /// document settings, as reading the whole scene does.
    void ReadDocumentSettings(TStream& stream) { ReadHeader(stream); }

private:
    friend std::unique_ptr<TPointerList> UngroupChildren(TScene& scene);

    void BindSharedServices();
    void ReleaseSharedServices();
    /// Makes `name` unique: trailing digits (at most nine) read as n, one trailing blank cut,
    /// then " n+1" appended, the base shortened when the result would not fit.
    static void MakeNameUnique(TString31& name);
    void NextName(int16_t index, int32_t& counter, TString& name);
    void AttachObjectNode(TObjectNode* node, TMasterMap* masters);
    void DetachObjectNode(TObjectNode* node);
    /// The whole tree leaves the scene without its nodes being detached: a default camera of
    /// that tree is forgotten.
    void ForgetDefaultCameraOfTree();
    /// Makes the master of `node` one of the scene's: a copy of a scene master (same name and
    /// id) gives way to it; any other master gets a new id and joins under a unique name.
    void ReconcileMaster(TObjectNode* node, TMaster* master, TMasterMap* masters);
    void DisposeTree();
    // Scene file parts (SceneFile.cpp).
    void ReadBody(TStream& stream);
    void ReadTopLevelItem(OSType key, TStream& stream);
    void ReadHeader(TStream& stream);
    void ReadHeaderItem(OSType key, TStream& stream);
    void ReadOldBackground(TStream& stream);
    void ReadMasterElement(OSType key, TStream& stream);
    void ReadTreeRoot(TStream& stream);
    void ReadShadingOverride(TStream& stream);
    /// A 'CamN' value: a camera node carrying only the read name, appended to the cameras list.
    void AddPlaceholderCamera(TStream& stream);
    void ReleasePlaceholderCameras();
    /// Takes every node below the tree root out of the scene and disposes it; the masters that
    /// leave the list with them are released.
    void ReleaseTreeContent();
    void WriteHeaderPart(TStream& stream, TTokenObject* preview);
    void WriteBodyPart(TStream& stream, TSceneNode* writeRoot, bool writeCounters, int32_t optionA,
                       float optionB);
    void WriteMasters(TStream& stream, TSceneNode* writeRoot);
    void WriteTree(TStream& stream, TSceneNode* writeRoot);
    /// Clears the root pointer and empties the masters list (the references stay with whoever
    /// takes the tree).
    TSceneNode* DetachTreeRoot();

    uint8_t fCopyFlag = 0;
    TSceneNode* fTreeRoot = nullptr;
    TRenderingEffects* fEffects = nullptr;
    TObjectNode* fDefaultCamera = nullptr;
    TScene* fSettingsScene = nullptr;
    TPointerList fMasters;
    TPointerList fCameras;
    /// The cameras list's placeholders (read names, not in the tree); not owned apart from it.
    TPointerList fPlaceholderCameras;
    TPointerList fLights;
    TPointerList fObjects;
    TPointerList fCameraPositions;
    int32_t fLightCounter = 0;
    int32_t fCameraCounter = 0;
    int32_t fGroupCounter = 0;
    int32_t fObjectCounter = 0;
    TSceneNode* fWriteRoot = nullptr;
    uint8_t fWriteCounters = 0;
    int32_t fWriteOptionA = 0;
    float fWriteOptionB = 1.0f;
    /// Set while `WriteBodyPart` runs (cleared again also when it fails).
    bool fWritingBody = false;
    TString255* fComment = nullptr;
    TRenderSession* fRenderSession = nullptr;
    /// The operations of the render session (the table it was made with); null without one.
    const TRenderSessionHooks* fSessionHooks = nullptr;
    TWindowLayout* fWindowLayout = nullptr;
    uint8_t fSaveWindowLayout = 1;
    TRenderList* fRenderList = nullptr;
    TCriticalSection* fRenderListLock = nullptr;
    uint8_t fTimeSet = 0;
    uint8_t fCamerasAttached = 0;
    int32_t fTexturePixels = 0;
    int32_t fTextureBytes = 0;
    int16_t fDocumentKind = 1;
    int32_t fBehaviorState = 0;
    uint8_t fReading = 0;
    /// Set by a top-level 'clrt': the camera and light counters of the body are skipped.
    uint8_t fKeepCounters = 0;
    TTimeManager* fTimeManager = nullptr;
    /// The inner master object of the scene's interface object.
    IUnknown* fMasterInterface = nullptr;
};

/// Clones `source` and its whole subtree in `mode`, copying masters once through `masters`.
/// The clones belong to no scene. A failure disposes what was cloned so far.
TSceneNode* CloneSceneSubtree(TSceneNode* source, int32_t mode, TMasterMap* masters);

/// Takes the root's children out of the scene as `TScene::TakeTree` does and answers them in
/// order, each placed by the root's placement combined with its own and unlinked from the root.
/// An empty list without a tree root.
std::unique_ptr<TPointerList> UngroupChildren(TScene& scene);
