// components/ModuleInfo.h: window-module descriptors and the preference blocks of modules and of
// the application.
//
// A window module is described by a 'Modu' resource (big-endian, 452 bytes; layout in
// `ReadModuleRecord`): its window template, menus, tool bar, context menu and preferences. The
// registry keeps it in a `TModuleInfo`, a component descriptor with the record's fields, the tool
// list the module's registering code sets and the module's preference block. Preference blocks
// are parameter blocks: their values are written into the application preferences under their
// key, their defaults come from 'prfs' resources (token text) and their panes in the
// preferences dialog are built from view resources. Main thread only.
#pragma once

#include "components/TComponentRegistry.h"
#include "components/TParamBlock.h"
#include "foundation/TString.h"

#include <cstdint>
#include <span>
#include <vector>

class KView;
class TStream;

/// How the preferences dialog moves a pane's values between a preference block and the pane's
/// controls (the controls are the shell's: it lends the exchange). It must outlive every pane
/// built with it.
class TPrefsPaneExchange {
public:
    /// Shows the block's values in the controls of `pane` that carry the parameters' keys.
    virtual void ParamsToPane(TParamBlock& block, KView& pane) = 0;
    /// Copies what those controls show back into the block.
    virtual void PaneToParams(TParamBlock& block, KView& pane) = 0;

protected:
    ~TPrefsPaneExchange() = default;
};

/// The fields of a 'Modu' record.
struct TModuleRecord {
    uint32_t family = 0;
    uint32_t id = 0;
    TString63 name;       ///< platform variant resolved
    TString63 secondName; ///< platform variant resolved
    int16_t windowTemplateId = 0; ///< 0: window 10002
    int16_t menuBarId = 0;        ///< 'MBAR' of the module's menus; 0 none
    int16_t toolbarId = 0;
    int16_t prefMapId = 0;  ///< 'pMAP' of the module's preferences; 0 no preferences
    int16_t prefViewId = 0; ///< view of the preferences pane; 0 none
    int16_t prefsId = 0;    ///< 'prfs' with the default preferences
    uint32_t key = 0;       ///< '****': the component id
    uint32_t flags = 0;
    TString31 version;
    TString255 information;
    int16_t windowOption = 0;
    uint32_t contextMenuId = 0; ///< 'CMNU' of the module's window
    uint8_t startupFlag = 0;    ///< 0: a plug-in module gets a window at start-up
};

/// The size of a 'Modu' record.
constexpr int32_t kModuleRecordSize = 452;
/// The window a template id of 0 stands for.
constexpr int16_t kDefaultModuleWindow = 10002;
/// A preference block asked for its map while it has no map id.
constexpr int16_t kNoPreferenceMap = -192;

/// Reads a 'Modu' record: family 0, id 4, name 8 (64-byte field), second name 72 (64), window
/// template 136, 'MBAR' 138, tool bar 140, preference map 142, preference view 144, 'prfs' 146
/// (16 bits each), key 148, flags 152, version 156 (32-byte field), information 188 (256),
/// window option 444, context menu 446 (32 bits), start-up flag 450 (low byte of 16 bits).
/// Raises -1, reading nothing past the bytes, when they are fewer than a record or a string's
/// length byte runs past its field.
void ReadModuleRecord(std::span<const uint8_t> bytes, TModuleRecord& record);

/// The preference block of a module or of the application: a parameter block under a key whose
/// map is the 'pMAP' of its map id and whose defaults are the 'prfs' of its defaults id, with a
/// pane built from its view id. Read while its owner's resources are current (`EnterResources`).
class TPreferencePane : public TParamBlock {
public:
    ~TPreferencePane() override;

    /// Whether there are preferences (a map id).
    bool HasPreferences() const { return fMapId != 0; }
    /// With preferences: the 'prfs' resource (token text) read into the block.
    void ReadDefaultPrefs();
    /// With preferences the block is read from `stream` (its key already read); without, the
    /// value is skipped.
    void ReadPrefs(TStream& stream);
    /// With preferences the block is written to `stream` under its key; without, nothing.
    void WritePrefs(TStream& stream);
    /// With preferences and a view id: builds the pane once (inside the owner's resources),
    /// fills it from the block through `exchange`, adds it to `clientView` (when given) and makes
    /// its first field the target. Answers the pane (null when there is none).
    KView* BuildPane(KView* clientView, TPrefsPaneExchange& exchange);
    /// With `confirmed` copies the pane's values back into the block (through the exchange the
    /// pane was built with); deletes the pane. Nothing without a pane.
    void ClosePane(bool confirmed);
    /// `BuildPane` whose exchange is the pane's root view itself when that is a `TParamDialog`
    /// (a pane of other views is shown as made).
    KView* BuildPrefsView(KView* container);
    /// `ClosePane`.
    void ClosePrefsView(bool apply) { ClosePane(apply); }
    KView* GetPrefsView() const { return fPane; }

    /// The map: 'pMAP' `mapId` loaded on first use inside the owner's resources; raises -192
    /// when the map id is 0.
    TDynamicArray* GetParamMap() override;

    void SetIds(int16_t mapId, int16_t viewId, int16_t prefsId);
    int16_t GetMapId() const { return fMapId; }
    int16_t GetViewId() const { return fViewId; }
    int16_t GetPrefsId() const { return fPrefsId; }

protected:
    /// The descriptor whose resources the map, defaults and pane are read in; null (the
    /// current chain) here.
    virtual TComponentInfo* GetOwnerInfo();

private:
    TDynamicArray* fMap = nullptr; ///< owned
    int16_t fMapId = 0;
    int16_t fViewId = 0;
    int16_t fPrefsId = 0;
    KView* fPane = nullptr;                  ///< owned while built
    TPrefsPaneExchange* fExchange = nullptr; ///< the pane's, while built
};

/// What the registry knows of one window module.
class TModuleInfo : public TComponentInfo {
public:
    TModuleInfo();
    ~TModuleInfo() override;

    /// Fills the record's fields; the descriptor's texts and flags come from it too.
    void SetRecord(const TModuleRecord& record);

    /// The template id; 10002 when the record says 0.
    int16_t GetWindowTemplateId() const;
    int16_t GetMenuBarId() const { return fRecord.menuBarId; }
    void SetMenuBarId(int16_t id) { fRecord.menuBarId = id; }
    int16_t GetToolbarId() const { return fRecord.toolbarId; }
    int16_t GetWindowOption() const { return fRecord.windowOption; }
    uint32_t GetContextMenuId() const { return fRecord.contextMenuId; }
    uint8_t GetFlag() const { return fRecord.startupFlag; }
    /// The module key, or the component id when the key is '****'.
    uint32_t GetKey() const;
    const TModuleRecord& GetRecord() const { return fRecord; }

    /// Sets the tool list (16-bit tool ids) and its default tool.
    void SetToolList(std::span<const int16_t> tools, int16_t defaultTool);
    bool HasToolList() const { return fHasToolList; }
    /// Whether the list holds `tool`; false without list.
    bool HasTool(int16_t tool) const;
    /// The list's default tool; 9400 without list.
    int16_t GetDefaultTool() const;
    const std::vector<int16_t>& GetTools() const { return fTools; }

    /// The module's preference block: key = component id, map = 'pMAP' of the preference map
    /// id read in the module's resources, block allocated zero-filled on first use.
    TPreferencePane& GetPreferences() { return fPrefs; }
    bool HasPreferences() const { return fPrefs.HasPreferences(); }
    /// Both a preference map and a preference view.
    bool HasPreferencesPane() const { return fRecord.prefMapId != 0 && fRecord.prefViewId != 0; }
    void ReadDefaultPrefs() { fPrefs.ReadDefaultPrefs(); }
    void ReadPrefs(TStream& stream) { fPrefs.ReadPrefs(stream); }
    void WritePrefs(TStream& stream) { fPrefs.WritePrefs(stream); }
    KView* BuildPrefsView(KView* container) { return fPrefs.BuildPrefsView(container); }
    void ClosePrefsView(bool apply) { fPrefs.ClosePrefsView(apply); }
    /// The family's pane in the preferences dialog (`TPreferencePane::BuildPane`): made inside
    /// the module's resources and filled from the family's preferences.
    KView* BuildPrefsPane(KView* clientView, TPrefsPaneExchange& exchange) {
        return fPrefs.BuildPane(clientView, exchange);
    }
    /// With `confirmed` the pane's values become the family's preferences; the pane goes.
    void ClosePrefsPane(bool confirmed) { fPrefs.ClosePane(confirmed); }

private:
    friend class TComponentRegistry;

    class TModulePrefs final : public TPreferencePane {
    public:
        explicit TModulePrefs(TModuleInfo& owner) : fOwner(owner) {}
        OSType GetTokenKey() override;
        uint8_t* GetParamBlock() override;
        ~TModulePrefs() override;

    protected:
        TComponentInfo* GetOwnerInfo() override;

    private:
        TModuleInfo& fOwner;
        uint8_t* fValues = nullptr; ///< owned
    };

    TModuleRecord fRecord;
    std::vector<int16_t> fTools;
    int16_t fDefaultTool = 0;
    bool fHasToolList = false;
    TModulePrefs fPrefs{*this};
};

/// A named preference block of the application (`TDocumentManager::AddPreference` makes one
/// per key): its values live in a block its owner gives and keeps.
class TPreferenceBlock final : public TPreferencePane {
public:
    /// `values` is not owned; `title` is cut to 63 characters.
    TPreferenceBlock(OSType key, const char* title, int16_t mapId, void* values, int16_t viewId,
                     int16_t prefsId);

    OSType GetTokenKey() override { return fKey; }
    uint8_t* GetParamBlock() override { return static_cast<uint8_t*>(fValues); }
    const TString& GetTitle() const { return fTitle; }

private:
    OSType fKey;
    TString63 fTitle;
    void* fValues;
};

/// Reads 'Modu' `resourceId` from the current resource chain and adds its module to the record's
/// family (`TComponentFamily::AddModule`): built in with `creator`, else a plug-in of `module`
/// (COM with `classID`). Null when the family is not registered; -5 when the resource is
/// missing; -1 when the record is damaged.
TModuleInfo* ReadModuleDescription(ComponentCreator creator, TPlugInModule* module, int16_t resourceId,
                                   const IID* interfaceID, const CLSID* classID, const void* privateData,
                                   uint32_t size);
/// `ReadModuleDescription` with the record's bytes given.
TModuleInfo* AddModuleFromRecord(std::span<const uint8_t> bytes, ComponentCreator creator, TPlugInModule* module,
                                 int16_t resourceId, const IID* interfaceID, const CLSID* classID,
                                 const void* privateData, uint32_t size);
