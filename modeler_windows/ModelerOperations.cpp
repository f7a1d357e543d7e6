// modeler_windows/ModelerOperations.cpp - the modeler families, the descriptors' data and the
// start-up installation of external modelers and their tool-bar buttons.
#include "modeler_windows/ModelerOperations.h"

#include "components/ExtensionScan.h"
#include "components/ModuleInfo.h"
#include "components/TComponentRegistry.h"
#include "components/TResourceGuard.h"
#include "controls/Toolbars.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "interfaces/ModelerPlugInInterface.h"
#include "modeler_windows/ExternalModelerModule.h"
#include "modeler_windows/TModelerOperationList.h"
#include "modelers/ObjectCatalog.h"

namespace {

/// The kinds of the modeler list's entries of an external modeler.
constexpr int32_t kNativeTagKind = 2;
// Any entry value other than 0 selects this kind: a value of 5 registers its tag with 1, a value
// of 0 with 2.
constexpr int32_t kForeignTagKind = 1;
constexpr int32_t kAnyPrimitiveKind = 3;
constexpr int32_t kAnyObjectKind = 4;
/// The head of an 'xmdr' descriptor's data, and one entry.
constexpr size_t kModelerHeadSize = 12;
// A four-byte tag and a four-byte signed value; with the head, two entries take 12 + 2 * 8 = 28
// bytes.
constexpr size_t kModelerEntrySize = 8;

// The cast keeps the bit pattern, so the bytes FF FF FF FF come out as -1, the position that means
// the end.
int32_t Signed32(const uint8_t* p) {
    return static_cast<int32_t>(BigEndian32(p));
}

TExternalComponent* NewExternalModeler() {
    return new ExternalModelerModule;
}

TExternalComponent* NewOperationComponent() {
    return new TExternalComponent;
}

// Both families hand this to the registry; the instance comes back as it was given, neither
// wrapped nor replaced.
TExternalComponent* SameComponent(TExternalComponent* instance) {
    return instance;
}

class TModelerOperationListClass final : public KClassCreator {
public:
    TModelerOperationListClass() : KClassCreator("TModelerOperationList") {}
    KObject* Create() const override { return new TModelerOperationList; }
};

/// The descriptors of `family`, in registration order (empty without registry or family).
std::vector<TComponentInfo*> Descriptors(OSType family) {
    std::vector<TComponentInfo*> found;
    TComponentRegistry* registry = GetComponentRegistry();
    TComponentFamily* record = registry ? registry->FindFamily(family) : nullptr;
    if (!record) return found;
    // Descriptors are numbered from 1, so the count itself is a valid index. Aliases and null
    // entries are left out, so callers can use each pointer untested.
    for (int32_t n = 1; n <= record->CountDescriptors(); ++n)
        if (TComponentInfo* info = record->GetDescriptor(n); info && !info->IsAlias()) found.push_back(info);
    return found;
}

/// Adds one operation's button; a failure skips the button only.
void AddOperationButton(TModuleInfo& modeler, TComponentInfo& operation, const TOperationRecord& record) {
    TFailureFrame frame;
    try {
        // Declared inside the try block, so the guard is already destroyed when the handler runs.
        TResourceGuard guard = TResourceGuard::ForComponentInfo(&operation);
        // A modeler without a tool bar gets no button and no alert. The command and the position
        // are narrowed to 16 bits, so a record's values have to fit that range; -1 survives it.
        if (TToolbarView* toolbar = FindToolbar(modeler.GetToolbarId()))
            toolbar->AddTool(record.buttonId, record.buttonValue, operation.GetName(),
                             int16_t(record.command), record.buttonId, nullptr, int16_t(record.position));
        frame.Remove();
    } catch (const TFailure&) { // one button that cannot be made leaves the others and the start-up alone
    }
}

} // namespace

std::optional<TOperationRecord> ReadOperationRecord(std::span<const uint8_t> data) {
    TOperationRecord record;
    // No data is valid and differs from short data: the default kind 1 makes AddOperationButtons
    // pass over the operation without an alert.
    if (data.empty()) return record;
    // This one test covers every fixed offset read below, the last being the four bytes at 24 to
    // 27. Longer data is accepted and its tail ignored.
    if (data.size() < size_t(kModelerOperationRecordSize)) return std::nullopt;
    const uint8_t* p = data.data();
    record.modeler = BigEndian32(p);
    record.kind = Signed32(p + 4);
    record.position = Signed32(p + 8);
    record.separator = Signed32(p + 12);
    record.menuId = Signed32(p + 16);
    record.buttonId = static_cast<int16_t>(BigEndian16(p + 20));
    record.buttonValue = static_cast<int16_t>(BigEndian16(p + 22));
    record.command = Signed32(p + 24);
    return record;
}

std::optional<TModelerRecord> ReadModelerRecord(std::span<const uint8_t> data) {
    // Must come first: it covers the three head fields and keeps the subtraction in the count test
    // from wrapping below zero.
    if (data.size() < kModelerHeadSize) return std::nullopt;
    const uint8_t* p = data.data();
    TModelerRecord record;
    record.flagA = Signed32(p);
    record.flagB = Signed32(p + 4);
    const int32_t count = Signed32(p + 8);
    // Dividing the bytes present avoids a product that could overflow. With 28 bytes, (28 - 12) /
    // 8 = 2 entries fit, so a count of 3 is refused. Passing this test also bounds the reserve and
    // the loop that follow.
    if (count < 0 || uint64_t(count) > (data.size() - kModelerHeadSize) / kModelerEntrySize)
        return std::nullopt;
    record.tags.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* entry = p + kModelerHeadSize + size_t(i) * kModelerEntrySize;
        record.tags.push_back({BigEndian32(entry), Signed32(entry + 4)});
    }
    return record;
}

// The span borrows the descriptor's own bytes, so it must not outlive them; a null pointer becomes
// an empty span.
std::span<const uint8_t> DescriptorData(const TComponentInfo& info) {
    const auto* data = static_cast<const uint8_t*>(info.GetPrivateData());
    return data ? std::span<const uint8_t>(data, info.GetPrivateDataSize()) : std::span<const uint8_t>();
}

void RegisterModelerFamilies() {
    TComponentRegistry* registry = GetComponentRegistry();
    if (!registry) return;
    registry->RegisterFamily("", kExternalModelerFamily, nullptr, &NewExternalModeler, kNoDefaultComponent,
                             &SameComponent);
    registry->RegisterFamily("", kModelerOperationFamily, nullptr, &NewOperationComponent,
                             kNoDefaultComponent, &SameComponent);
    // Static because its address is handed over for use after this function returns.
    static TModelerOperationListClass listClass;
    RegisterClassCreator(&listClass);
}

void InstallExternalModelers() {
    ObjectCatalog* catalog = GetObjectCatalog();
    for (TComponentInfo* info : Descriptors(kExternalModelerFamily)) {
        const std::span<const uint8_t> data = DescriptorData(*info);
        // Tested before parsing, since ReadModelerRecord answers none for empty data too and that
        // would raise the damage alert.
        if (data.empty()) continue;
        const std::optional<TModelerRecord> record = ReadModelerRecord(data);
        if (!record) {
            AlertComponent(kDamagedModelerDataAlert, info->GetName());
            continue;
        }
        // Comes after the parsing, so damaged data is reported even when there is no catalogue.
        if (!catalog) continue;
        const OSType modeler = info->GetID();
        for (const TModelerTag& entry : record->tags)
            catalog->RegisterModeler(modeler, entry.tag, info->GetName(),
                                     entry.value == 0 ? kNativeTagKind : kForeignTagKind);
        if (record->flagA)
            catalog->RegisterModeler(modeler, kAnyPrimitiveTag, info->GetName(), kAnyPrimitiveKind);
        if (record->flagB) catalog->RegisterModeler(modeler, kAnyObjectTag, info->GetName(), kAnyObjectKind);
    }
    // Runs once all modelers are entered, and also when there is no catalogue.
    AddOperationButtons();
}

void AddOperationButtons() {
    // Collected once, because every operation is matched against the same list.
    const std::vector<TComponentInfo*> modelers = Descriptors(kExternalModelerFamily);
    for (TComponentInfo* operation : Descriptors(kModelerOperationFamily)) {
        const std::optional<TOperationRecord> record = ReadOperationRecord(DescriptorData(*operation));
        if (!record) {
            AlertComponent(kDamagedModelerDataAlert, operation->GetName());
            continue;
        }
        if (record->kind != kModelerOperationButton) continue;
        for (TComponentInfo* info : modelers) {
            auto* modeler = dynamic_cast<TModuleInfo*>(info);
            // The loop goes on after a match, so each module with this id gets its button; an
            // operation that names no known modeler adds nothing.
            if (modeler && modeler->GetID() == record->modeler)
                AddOperationButton(*modeler, *operation, *record);
        }
    }
}
