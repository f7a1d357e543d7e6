// app/TSceneApplication.cpp
#include "app/TSceneApplication.h"

#include "components/T3DImportComponent.h"
#include "components/TComponentRegistry.h"
#include "components/TResourceGuard.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TPointerList.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"

// TImportExportEntry ------------------------------------------------------------------------------

void TImportExportEntry::Read(const void* data, uint32_t size) {
    constexpr uint32_t kHeaderBytes = 16;
    if (!data || size < kHeaderBytes) Failure(-39, 0);
    // A memory stream of length 0 would read a NUL-terminated text: the size is never 0 here.
    TMemoryStream stream(const_cast<void*>(data), static_cast<int32_t>(size), kStreamReadable);
    int32_t flagBits = 0;
    ReadOSType(stream, family);
    ReadOSType(stream, componentID);
    ReadLong(stream, flagBits);
    ReadOSType(stream, code);
    flags = static_cast<uint32_t>(flagBits);
    TPointerList types;
    struct DeleteTypes {
        TPointerList& list;
        ~DeleteTypes() {
            for (int32_t i = 1; i <= list.Count(); ++i) delete static_cast<KFileType*>(list.At(i));
        }
    } deleteTypes{types};
    ReadFileTypeList(stream, types);
    if (types.Count() != 1) Failure(-1, 0);
    fileType.CopyFrom(*static_cast<KFileType*>(types.At(1)));
    fileType.SetGroup(k3DFileTypeGroup);
}

// TSceneApplication -------------------------------------------------------------------------------

TSceneApplication::TSceneApplication() = default;

TSceneApplication::~TSceneApplication() {
    ReleaseExporter();
}

void TSceneApplication::BuildImportExportLists() {
    BuildList(k3DImportFamily, fImporters);
    BuildList(k3DExportFamily, fExporters);
}

void TSceneApplication::BuildList(OSType family, EntryList& list) {
    TComponentRegistry* registry = GetComponentRegistry();
    if (!registry) return;
    TComponentIterator components(registry->FindFamily(family), TComponentIterator::Order::ByName);
    // Sorted by name, equal names stay in registration order next to each other: of a run of
    // equal names only the last one is listed.
    TComponentInfo* info = components.First();
    while (info) {
        TComponentInfo* next = components.Next();
        if (next && next->GetName().EqualsIgnoreCase(info->GetName())) {
            info = next;
            continue;
        }
        if (info->GetPrivateData()) {
            auto entry = std::make_unique<TImportExportEntry>();
            entry->Read(info->GetPrivateData(), info->GetPrivateDataSize());
            std::unique_ptr<KFileType> tableCopy(entry->fileType.Clone());
            if (entry->flags & kPreferredImportExport)
                list.insert(list.begin(), std::move(entry));
            else
                list.push_back(std::move(entry));
            TPointerList* table = GetFileTypeTable();
            if (!table) table = &InitPointerList();
            table->Append(tableCopy.get());
            tableCopy.release(); // the table owns it now
        }
        info = next;
    }
}

const TImportExportEntry* TSceneApplication::GetImporterEntry(int32_t index) const {
    return index >= 1 && index <= GetImporterCount() ? fImporters[static_cast<size_t>(index - 1)].get() : nullptr;
}

const TImportExportEntry* TSceneApplication::GetExporterEntry(int32_t index) const {
    return index >= 1 && index <= GetExporterCount() ? fExporters[static_cast<size_t>(index - 1)].get() : nullptr;
}

int32_t TSceneApplication::FindEntry(const EntryList& list, OSType type) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->fileType.GetKey() == type) return static_cast<int32_t>(i);
    return -1;
}

bool TSceneApplication::IsPreferred(const EntryList& list, OSType type) {
    for (const auto& entry : list)
        if (entry->fileType.GetKey() == type && (entry->flags & kPreferredImportExport)) return true;
    return false;
}

bool TSceneApplication::HasImporterFor(OSType type) const {
    return FindEntry(fImporters, type) >= 0;
}

bool TSceneApplication::IsPreferredImporter(OSType type) const {
    return IsPreferred(fImporters, type);
}

bool TSceneApplication::HasPreferredExporterFor(OSType type) const {
    return IsPreferred(fExporters, type);
}

T3DImportComponent* TSceneApplication::FindImporter(OSType type) {
    const bool cached = fImporterIndex >= 0 && fImporterIndex < GetImporterCount() &&
                        fImporters[static_cast<size_t>(fImporterIndex)]->fileType.GetKey() == type;
    if (!cached) {
        const int32_t found = FindEntry(fImporters, type);
        if (found < 0) return nullptr;
        fImporterIndex = found;
    }
    const TImportExportEntry& entry = *fImporters[static_cast<size_t>(fImporterIndex)];
    TComponentRegistry* registry = GetComponentRegistry();
    TExternalComponent* made = registry ? registry->NewComponent(entry.family, entry.componentID) : nullptr;
    auto* importer = dynamic_cast<T3DImportComponent*>(made);
    if (made && !importer) made->Release();
    return importer;
}

T3DExportComponent* TSceneApplication::FindExporter(OSType type) {
    const bool cached = fExporterIndex >= 0 && fExporterIndex < GetExporterCount() &&
                        fExporters[static_cast<size_t>(fExporterIndex)]->fileType.GetKey() == type;
    if (!cached) {
        ReleaseExporter();
        const int32_t found = FindEntry(fExporters, type);
        if (found < 0) return nullptr;
        fExporterIndex = static_cast<int16_t>(found);
    }
    if (!fExporter) {
        const TImportExportEntry& entry = *fExporters[static_cast<size_t>(fExporterIndex)];
        TComponentRegistry* registry = GetComponentRegistry();
        if (!registry) return nullptr;
        TExternalComponent* made;
        {
            TResourceGuard guard =
                TResourceGuard::ForComponentInfo(registry->FindComponent(entry.family, entry.componentID));
            made = registry->NewComponent(entry.family, entry.componentID);
        }
        fExporter = dynamic_cast<T3DExportComponent*>(made);
        if (made && !fExporter) made->Release();
    }
    return fExporter;
}

void TSceneApplication::ReleaseExporter() {
    T3DExportComponent* kept = fExporter;
    fExporter = nullptr;
    fExporterIndex = -1;
    if (kept) kept->Release();
}

bool TSceneApplication::ExporterHasOptions(OSType type) const {
    if (fExporterIndex >= 0 && fExporterIndex < GetExporterCount()) {
        const TImportExportEntry& cached = *fExporters[static_cast<size_t>(fExporterIndex)];
        if (cached.fileType.GetKey() == type) return (cached.flags & kExportHasOptions) != 0;
    }
    const int32_t found = FindEntry(fExporters, type);
    return found >= 0 && (fExporters[static_cast<size_t>(found)]->flags & kExportHasOptions) != 0;
}

bool TSceneApplication::RunExportOptions(OSType type, TScene* scene, TSceneNode* view) {
    if (!ExporterHasOptions(type)) return true;
    T3DExportComponent* exporter = FindExporter(type);
    if (!exporter) return true;
    IUnknown* sceneInterface = scene ? scene->GetExtensionInterface() : nullptr;
    IUnknown* viewInterface = view ? view->GetExtensionInterface() : nullptr;
    if (!exporter->WantsOptionDialog(sceneInterface, viewInterface)) return false;
    return exporter->RunParamsDialog();
}

OSType TSceneApplication::GetFirstExporterType() const {
    return fExporters.empty() ? 0 : fExporters.front()->fileType.GetKey();
}
