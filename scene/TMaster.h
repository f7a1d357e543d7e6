// scene/TMaster.h - the shared definitions that object nodes instance: meshes, surfaces,
// extrusions, 3D text, flat outlines, plug-in primitives and nested scenes.
//
// A master is a token object (its block key is its type code) and an animatable component whose
// reference count is the master's. It keeps the object nodes that use it, a name unique within
// its scene, a unique id from the counter that scene nodes share, an optional shading element,
// and the lazy preparation for the current time that rendering and drawing run before they read
// it. Render workers call `Prepare` and `GetExtensionInterfaceLocked` while the main thread runs;
// every other operation belongs to the main thread.
#pragma once

#include "foundation/TPointerList.h"
#include "foundation/TString.h"
#include "foundation/TTokenObject.h"
#include "scene/TAnimatableComponent.h"

#include <cstdint>

struct BBox3;
class TCriticalSection;
class TObjectNode;
class TShadingElement;
class TPluginDataComponent;
class TScene;

/// The alert shown after a master's body was read with values that had to be corrected; "^0" is
/// the master's name.
constexpr int16_t kAlertMasterCorrected = 9806;

class TMaster : public TTokenObject, public TAnimatableComponent {
public:
    /// Empty name, no instances, no shading, hjmp false, prepared; the next unique id.
    TMaster();
    TMaster(const TMaster&) = delete;
    TMaster& operator=(const TMaster&) = delete;
    /// Releases the shading element and destroys the extension interface; the instance nodes are
    /// not touched.
    ~TMaster() override;

    // Token object ------------------------------------------------------------------------
    /// The body reader: hjmp becomes true (a body that does not store it predates it), the
    /// block is read; when a reader corrected a value (`SetReadRepaired`), alert 9806 names the
    /// master, and an alert that cannot be shown raises -30015 (the master stays half read).
    void ReadBlock(TStream& stream) override;
    /// The item reader: 'anim', 'hjmp', 'nm  ', 'sh  '; other keys to the root.
    bool ReadToken(OSType key, TStream& stream) override;
    /// The body writer: 'anim' (versions above 3 with animation on), 'nm  ', 'sh  ' when there is
    /// a shading element, 'hjmp'.
    void WriteTokens(TStream& stream) override;
    /// The tag: every master class answers its type code. The root's key here.
    OSType GetTokenKey() override;

    // Master operations, in their slot order -------------------------------------------------
    /// A copy of this master in copy mode `mode` (0 to 3); raises -3 in the base.
    virtual TMaster* Clone(int16_t mode);
    /// Copies this master into `target`, a master of the same class; raises -3 in the base.
    virtual void CopyTo(int16_t mode, TMaster* target);
    /// The plug-in data component; null in the base.
    virtual TPluginDataComponent* GetDataComponent();
    /// Nothing in the base.
    virtual void SetDataComponent(TPluginDataComponent* component);
    /// Brings the master up to date for the current time: after `MarkTimeChanged`, the first call
    /// runs `UpdateForTime` once. Re-entrant; any thread. A failure of `UpdateForTime` passes on
    /// with the master still not prepared, so that the next call tries again.
    virtual void Prepare();
    /// Posts `message` about this master for the owner scene to the change queue.
    virtual void Changed(uint32_t message);
    /// The modeler that edits masters of this tag.
    virtual OSType GetEditorKind();
    /// Copies the name into `name` (cut to its capacity).
    virtual void GetName(TString& name);
    /// Sets the name (cut to 31 bytes), then `Changed` 0x80000001.
    virtual void SetName(const TString& name);
    /// The icon family; raises -3 in the base.
    virtual int16_t GetIconId();
    /// Whether a modeler of kind 1 is registered for the tag.
    virtual bool CanEdit();
    /// Stores the owner scene (not owned); with a scene, animation follows the scene's and the
    /// scene hands over its time manager.
    virtual void SetScene(TScene* scene);
    /// A new node that instances this master; raises -3 in the base.
    virtual TObjectNode* MakeInstance();
    /// True in the base.
    virtual bool HasParameterView();
    /// The master's box in its own space; raises -3 in the base.
    virtual void GetBoundingBox(BBox3& box);
    /// False in the base; a scene answers true.
    virtual bool IsSceneMaster();
    /// `TObjectNode::Message` (code) on every instance, in list order.
    virtual void SendToInstances(int32_t code);
    /// False in the base.
    virtual bool HasOwnShading();
    /// Whether paint must be projected onto the master even when it offers UV spaces of its own;
    /// false in the base.
    virtual bool NeedsProjectedMapping();
    /// Recomputes what depends on the time; nothing in the base. Called by `Prepare`, never to
    /// call `Prepare` of its own master.
    virtual void UpdateForTime();
    /// The interface object offered to extensions (`MakeExtensionInterface`), made on the first
    /// call and kept until the master is destroyed; not counted for the caller. Null without
    /// interface makers. Main thread (see `GetExtensionInterfaceLocked`).
    virtual IUnknown* GetExtensionInterface();

    // Animatable part ------------------------------------------------------------------------
    /// The parameter-editing request: answers the 3D window's parameter hook, which is told the
    /// master and the kind (2 for the shading parameter, 1 for any other).
    bool EditParameter(int32_t identifier, int32_t code) override;
    /// The animatable part of `Clone` (1).
    TAnimatableComponent* Clone() override;
    /// Adds (master, identifier) to the selected master parameters of the application's current
    /// selection when there is one; answers whether there was.
    bool SelectMasterParameter(int32_t identifier) override;
    void DeletingDestructor(uint32_t flags) override;
    /// The base declarations, group 'INSB', then the shading element as sub-component 'CSDE'
    /// (display name 37); its index becomes the shading parameter index of every master.
    void DeclareParameters() override;

    // Instances ------------------------------------------------------------------------------
    /// Appends `node`. A node already on the list is taken off it and -1 is raised.
    void AddInstance(TObjectNode* node);
    /// Removes the first occurrence of `node`.
    void RemoveInstance(TObjectNode* node);
    /// The object nodes that use this master (items not owned).
    const TPointerList& GetInstances() const { return fInstances; }

    // Shading --------------------------------------------------------------------------------
    /// The shading element or null; when the shading parameter is animated, the instances'
    /// cached shading is invalidated first.
    TShadingElement* GetShading();
    /// Creates the shading element on first use, then copies `source`'s settings into it.
    void SetShading(TShadingElement* source);
    /// Without a shading element: a default one, mapping kind 3 for a scene or a master without
    /// UV spaces, else 0.
    void CreateDefaultShading();
    /// Clears the cached shading of every instance.
    void InvalidateInstanceShading();

    // Base data ------------------------------------------------------------------------------
    /// Copies into `target`: the animation (mode 1 only), the unique id, the owner scene, the name
    /// and a clone of the shading element (none when this master has none).
    void CopyBaseTo(int16_t mode, TMaster* target);
    /// The next `Prepare` runs `UpdateForTime`.
    void MarkTimeChanged();
    /// `GetExtensionInterface` made once under the interface lock; any thread. A failure while
    /// making it leaves the lock and passes on.
    IUnknown* GetExtensionInterfaceLocked();

    /// The selected byte: set while a selection lists the master among its selected masters.
    void SetSelected(bool on) { fSelected = on ? 1 : 0; }
    bool IsSelected() const { return fSelected != 0; }
    void SetHjmp(bool on) { fHjmp = on; }
    bool GetHjmp() const { return fHjmp != 0; }
    int32_t GetUniqueId() const { return fUniqueId; }
    void SetUniqueId(int32_t id) { fUniqueId = id; }
    TScene* GetScene() const { return fScene; }
    const TString31& GetNameText() const { return fName; }
    /// The number of object nodes of the owning scene's tree that use the master (kept by the
    /// scene).
    int32_t GetUseCount() const { return fUseCount; }
    void SetUseCount(int32_t count) { fUseCount = count; }
    /// Whether the master is up to date (any thread).
    bool IsPrepared() const;
    /// The nesting count of `Prepare` calls in progress.
    int32_t GetPreparationDepth() const { return fPreparationDepth; }

    /// The index under which masters declare their shading element; 0 until one was declared.
    static int16_t GetShadingParameterIndex();

protected:
    /// The end of every `Clone`: copies this master into `copy` (a new master of the same
    /// class) with `CopyTo` and answers it; on a failure the half-made copy is released and
    /// the failure raised again.
    TMaster* FinishClone(TMaster* copy, int16_t mode);
    /// Readers of subclasses call this when they had to correct a value they read.
    void SetReadRepaired() { fReadRepaired = 1; }
    /// Makes the interface object `GetExtensionInterface` keeps: the master's `IMaster` object
    /// (interfaces/NativeWrappers.h); null without interface makers.
    virtual IUnknown* MakeExtensionInterface();

private:
    /// Installs `shading` (owned; may be null) as the element and the shading sub-component.
    void InstallShading(TShadingElement* shading);

    TPointerList fInstances;
    uint8_t fReadRepaired = 0;
    uint8_t fInterfaceMade = 0;
    TCriticalSection* fInterfaceLock = nullptr;
    IUnknown* fExtensionInterface = nullptr;
    uint8_t fStale = 0;
    uint8_t fPrepared = 1;
    int32_t fPreparationDepth = 0;
    TCriticalSection* fPreparationLock = nullptr;
    TScene* fScene = nullptr;
    TString31 fName;
    int32_t fUseCount = 0;
    int32_t fUniqueId;
    TShadingElement* fShading = nullptr;
    uint8_t fHjmp = 0;
    uint8_t fSelected = 0;
};
