// components/ModuleInfo.cpp
#include "components/ModuleInfo.h"

#include "components/ComponentDescription.h"
#include "components/ParamDialog.h"
#include "components/TResourceGuard.h"
#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "foundation/ResourceFile.h"
#include "foundation/TDynamicArray.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TokenText.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace {

// What GetDefaultTool answers when SetToolList was never called.
constexpr int16_t kNoToolListTool = 9400;

void ReadResolvedString(const uint8_t* field, int32_t fieldSize, TString& text) {
    // Used for the two names only; the version and information fields are read with
    // ReadFieldString alone and stay unresolved.
    ReadFieldString(field, fieldSize, text);
    ResolveResourceText(text);
}

} // namespace

void ReadModuleRecord(std::span<const uint8_t> bytes, TModuleRecord& record) {
    // Must come first: the reads below use fixed offsets up to byte 451 with no checks of their
    // own. Longer input is accepted and its tail ignored.
    if (bytes.size() < size_t(kModuleRecordSize)) Failure(-1, 0);
    const uint8_t* p = bytes.data();
    // Reads two big-endian bytes as a signed number: 03 E8 gives 1000 and FF FE gives -2.
    auto short16 = [p](int at) { return static_cast<int16_t>(BigEndian16(p + at)); };
    record.family = BigEndian32(p);
    record.id = BigEndian32(p + 4);
    ReadResolvedString(p + 8, 64, record.name);
    // The two 64-byte names fill bytes 8 to 135, which is why the 16-bit ids start at 136.
    ReadResolvedString(p + 72, 64, record.secondName);
    record.windowTemplateId = short16(136);
    record.menuBarId = short16(138);
    record.toolbarId = short16(140);
    record.prefMapId = short16(142);
    record.prefViewId = short16(144);
    record.prefsId = short16(146);
    record.key = BigEndian32(p + 148);
    record.flags = BigEndian32(p + 152);
    ReadFieldString(p + 156, 32, record.version);
    ReadFieldString(p + 188, 256, record.information);
    record.windowOption = short16(444);
    record.contextMenuId = BigEndian32(p + 446);
    // The four bytes at 446 end at 449; byte 450 is not read.
    record.startupFlag = p[451];
}

TModuleInfo* AddModuleFromRecord(std::span<const uint8_t> bytes, ComponentCreator creator, TPlugInModule* module,
                                 int16_t resourceId, const IID* interfaceID, const CLSID* classID,
                                 const void* privateData, uint32_t size) {
    TModuleRecord record;
    // Parsed before the family is looked up, so a short record raises -1 even when no registry
    // exists.
    ReadModuleRecord(bytes, record);
    TComponentRegistry* registry = GetComponentRegistry();
    TComponentFamily* family = registry ? registry->FindFamily(record.family) : nullptr;
    // An unregistered family is not a failure: the module is not added and the caller gets null.
    if (!family) return nullptr;
    return family->AddModule(creator, module, resourceId, interfaceID, classID, privateData, size, record);
}

TModuleInfo* ReadModuleDescription(ComponentCreator creator, TPlugInModule* module, int16_t resourceId,
                                   const IID* interfaceID, const CLSID* classID, const void* privateData,
                                   uint32_t size) {
    // No guard is taken here, so the caller must already have made the module's resources current.
    // The reference also keeps the bytes alive while the record is parsed.
    KResourceRef resource = GetResource('Modu', resourceId);
    if (!resource) Failure(-5, 0);
    return AddModuleFromRecord({resource->GetData(), size_t(resource->GetSize())}, creator, module, resourceId,
                               interfaceID, classID, privateData, size);
}

// TPreferencePane -----------------------------------------------------------------------------

TPreferencePane::~TPreferencePane() {
    // The pane goes first, without its values being read back, while the map still exists.
    ClosePrefsView(false);
    delete fMap;
}

void TPreferencePane::SetIds(int16_t mapId, int16_t viewId, int16_t prefsId) {
    fMapId = mapId;
    fViewId = viewId;
    fPrefsId = prefsId;
}

TComponentInfo* TPreferencePane::GetOwnerInfo() {
    return nullptr;
}

TDynamicArray* TPreferencePane::GetParamMap() {
    if (fMapId == 0) Failure(kNoPreferenceMap, 0);
    // Loaded on the first call and kept until destruction. SetIds does not drop a loaded map, so
    // the ids must be set before anything asks for it.
    if (!fMap) {
        TResourceGuard guard = TResourceGuard::ForComponentInfo(GetOwnerInfo());
        fMap = LoadParamMap(fMapId).release();
        if (!fMap) Failure(-5, 0);
    }
    return fMap;
}

void TPreferencePane::ReadDefaultPrefs() {
    if (!HasPreferences()) return;
    Prepare(); // the map comes from the owner's resources before they are left
    TResourceGuard guard = TResourceGuard::ForComponentInfo(GetOwnerInfo());
    KResourceRef prfs = GetResource('prfs', fPrefsId);
    // A missing or empty resource leaves the current values as they are.
    if (!prfs || prfs->GetSize() == 0) return;
    // The stream is built on the resource's own bytes, so prfs stays in scope until reading ends.
    TMemoryStream stream(prfs->GetData(), prfs->GetSize(), kStreamReadable);
    ReadFromStream(stream);
}

void TPreferencePane::ReadPrefs(TStream& stream) {
    // Without preferences the stored value is still passed over, so the stream stands at the next
    // token for the following reader.
    if (HasPreferences())
        ReadBlock(stream);
    else
        SkipTokenValue(stream);
}

void TPreferencePane::WritePrefs(TStream& stream) {
    if (HasPreferences()) WriteToStream(stream);
}

namespace {

/// The exchange of a pane whose root view is itself a parameter dialog.
class TRootDialogExchange final : public TPrefsPaneExchange {
public:
    void ParamsToPane(TParamBlock& block, KView& pane) override {
        // A pane whose root is no parameter dialog is left alone, without failure; the same holds
        // when reading back.
        if (auto* dialog = dynamic_cast<TParamDialog*>(&pane)) ParamsToDialog(block, *dialog, Redraw::No);
    }
    void PaneToParams(TParamBlock& block, KView& pane) override {
        if (auto* dialog = dynamic_cast<TParamDialog*>(&pane)) DialogToParams(block, *dialog);
    }
};

} // namespace

KView* TPreferencePane::BuildPane(KView* clientView, TPrefsPaneExchange& exchange) {
    if (!HasPreferences() || fViewId == 0) return nullptr;
    // The pane is built once and reused until ClosePane. A later call with another exchange keeps
    // the first one, and the values are not copied into the pane again.
    if (!fPane) {
        Prepare();
        TResourceGuard guard = TResourceGuard::ForComponentInfo(GetOwnerInfo());
        std::unique_ptr<KView> pane(
            FailIfNull(GetViewServer().MakeViewTree(nullptr, nullptr, fViewId, Point32{}, true)));
        guard.Restore(); // the resource chain is restored before the pane is used
        exchange.ParamsToPane(*this, *pane); // a pane that cannot show the values is not kept
        fPane = pane.release();
        // Only the address is kept, so the exchange must live until ClosePane has used it.
        fExchange = &exchange;
    }
    // With a null clientView the pane is built but left where it is; a pane already in this view
    // is not added twice.
    if (clientView && fPane->GetSuperView() != clientView) clientView->AddSubView(fPane);
    if (KWindow* window = fPane->GetWindow())
        if (KView* first = fPane->FindFirstTargetCandidate()) window->SetTarget(first);
    return fPane;
}

KView* TPreferencePane::BuildPrefsView(KView* container) {
    // Static because the pane keeps a pointer to it after this call returns.
    static TRootDialogExchange exchange;
    return BuildPane(container, exchange);
}

void TPreferencePane::ClosePane(bool confirmed) {
    if (!fPane) return;
    std::unique_ptr<KView> pane(std::exchange(fPane, nullptr)); // goes also when reading it fails
    TPrefsPaneExchange* exchange = std::exchange(fExchange, nullptr);
    // Unless confirmed, the pane is destroyed with its edits and the parameter block keeps its old
    // values. fPane and fExchange are already null here, so a nested ClosePane does nothing.
    if (confirmed && exchange) exchange->PaneToParams(*this, *pane);
}

// TModuleInfo ---------------------------------------------------------------------------------

TModuleInfo::TModuleInfo() = default;
TModuleInfo::~TModuleInfo() = default;

void TModuleInfo::SetRecord(const TModuleRecord& record) {
    fRecord = record;
    SetFlags(record.flags);
    SetVersion(record.version.GetText());
    SetInformation(record.information.GetText());
    // Hands over the ids only; the map, values and pane are made when first asked for.
    fPrefs.SetIds(record.prefMapId, record.prefViewId, record.prefsId);
}

int16_t TModuleInfo::GetWindowTemplateId() const {
    return fRecord.windowTemplateId == 0 ? kDefaultModuleWindow : fRecord.windowTemplateId;
}

uint32_t TModuleInfo::GetKey() const {
    // A record without a key of its own falls back to the component's id.
    return fRecord.key == kNoDefaultComponent ? GetID() : fRecord.key;
}

void TModuleInfo::SetToolList(std::span<const int16_t> tools, int16_t defaultTool) {
    fTools.assign(tools.begin(), tools.end());
    fDefaultTool = defaultTool;
    // Set for an empty list too, which differs from having none: HasTool is false in both cases,
    // but GetDefaultTool answers defaultTool instead of 9400.
    fHasToolList = true;
}

bool TModuleInfo::HasTool(int16_t tool) const {
    return fHasToolList && std::find(fTools.begin(), fTools.end(), tool) != fTools.end();
}

int16_t TModuleInfo::GetDefaultTool() const {
    return fHasToolList ? fDefaultTool : kNoToolListTool;
}

OSType TModuleInfo::TModulePrefs::GetTokenKey() {
    return fOwner.GetID();
}

uint8_t* TModuleInfo::TModulePrefs::GetParamBlock() {
    if (!fValues) {
        // The block size is the end of the map's last parameter.
        int32_t size = 0;
        TParamIterator it(GetParamMap());
        // Each pass overwrites size, so the map must list its parameters in rising offset order.
        // If the last one has offset 12 and size 4, the block gets 16 bytes.
        for (it.First(); it.More(); it.Next()) size = it.GetOffset() + it.GetSize();
        // An empty map leaves size 0, and the minimum of 1 still asks for a real block. Zero
        // filling makes its pointer slots start out null.
        fValues = static_cast<uint8_t*>(NewZeroedBlock(1, std::max(size, 1)));
    }
    return fValues;
}

TModuleInfo::TModulePrefs::~TModulePrefs() {
    ClosePrefsView(false);
    // Needs both the map and the block, so it runs before they are forgotten; the block is freed
    // last because its slots hold the pointers being released.
    ReleaseObjects(); // the lists and records the block's pointer slots own
    ForgetMapAndBlock();
    FreeBlock(fValues);
}

TComponentInfo* TModuleInfo::TModulePrefs::GetOwnerInfo() {
    return &fOwner;
}

// TPreferenceBlock ----------------------------------------------------------------------------

TPreferenceBlock::TPreferenceBlock(OSType key, const char* title, int16_t mapId, void* values, int16_t viewId,
                                   int16_t prefsId)
    : fKey(key), fValues(values) {
    // A null title leaves fTitle as constructed, and a longer one is cut: of 80 bytes the first 63
    // are kept.
    if (title) fTitle.SetBytes(title, std::min<int32_t>(int32_t(std::strlen(title)), 63));
    SetIds(mapId, viewId, prefsId);
}
