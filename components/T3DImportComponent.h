// components/T3DImportComponent.h: the instances of the 3D importers ('3Din') and exporters
// ('3Dou'), their function tables and the registration of the two families.
//
// Each wrapper turns an operation into a call of its plug-in object's main interface
// (interfaces/ImportExportInterface.h) inside the component's resource guard and a failure
// frame: a failure restores the guard and is passed on unchanged. Without a plug-in object each
// operation gives a fixed answer (said at each). The scene and node arguments are the extension
// interfaces of a scene and of one of its nodes (or null); the path is the file's full path.
// Main thread.
#pragma once

#include "components/TExternalComponent.h"
#include "components/TPlugInFunctionTable.h"
#include "interfaces/ImportExportInterface.h"

#include <cstdint>

class TComponentRegistry;

/// The string list and indices of the two families' display names.
constexpr int16_t kImportExportFamilyNameList = 5110;
constexpr int16_t kImportFamilyNameIndex = 9;
constexpr int16_t kExportFamilyNameIndex = 10;

/// An importer instance.
class T3DImportComponent final : public TExternalComponent {
public:
    T3DImportComponent() = default;

    /// True without plug-in object.
    bool Prepare(const char* path, IUnknown* scene, IUnknown* node);
    /// True without plug-in object.
    bool WantsOptionDialog();
    /// Nothing without plug-in object.
    void Import(const char* path, IUnknown* scene, IUnknown* node);
    /// False without plug-in object. Called without the resource guard.
    bool WantsTopScene();

private:
    I3DImporter* Importer() const { return static_cast<I3DImporter*>(GetMainInterface()); }
};

/// An exporter instance.
class T3DExportComponent final : public TExternalComponent {
public:
    T3DExportComponent() = default;

    /// True without plug-in object.
    bool WantsOptionDialog(IUnknown* scene, IUnknown* node);
    /// The plug-in's answer into `size`; `size` untouched without plug-in object.
    void NeedDiskSpace(const char* path, IUnknown* scene, IUnknown* node, int32_t& size);
    /// Nothing without plug-in object.
    void Export(const char* path, IUnknown* scene, IUnknown* node);
    /// False without plug-in object.
    bool WantsPreview();
    /// Both set to 0 first, then the plug-in's answer (0, 0 without plug-in object).
    void GetPreviewSize(int16_t& width, int16_t& height);
    /// Nothing without plug-in object.
    void SetPreview(IUnknown* image);

private:
    I3DExporter* Exporter() const { return static_cast<I3DExporter*>(GetMainInterface()); }
};

/// The function table of an importer module: the code-component entries, then
/// "X3DIOImporterDoPrepare" .. "X3DIOImporterDoImport".
class T3DImportFunctionTable final : public TNamedEntryTable<4, TXCodeFunctionTable> {
public:
    explicit T3DImportFunctionTable(TPlugInModule* module) : TNamedEntryTable(module, kEntryNames) {}
    enum Entry { kDoPrepare, kWantsOptionDialog, kWantsTopScene, kDoImport, kEntryCount };
    PlugInFunction GetEntry(Entry entry) const { return EntryAt(entry); }
    static constexpr const char* kEntryNames[4] = {"X3DIOImporterDoPrepare", "X3DIOImporterWantsOptionDialog",
                                                   "X3DIOImporterWantsTopScene", "X3DIOImporterDoImport"};
};

/// The function table of an exporter module: the code-component entries, then
/// "X3DIOExporterDoNeedDiskSpace" .. "X3DIOExporterSetPreview".
class T3DExportFunctionTable final : public TNamedEntryTable<7, TXCodeFunctionTable> {
public:
    explicit T3DExportFunctionTable(TPlugInModule* module) : TNamedEntryTable(module, kEntryNames) {}
    enum Entry {
        kDoNeedDiskSpace,
        kDoPrepare,
        kWantsOptionDialog,
        kDoExport,
        kWantsPreview,
        kPreviewSize,
        kSetPreview,
        kEntryCount
    };
    PlugInFunction GetEntry(Entry entry) const { return EntryAt(entry); }
    static constexpr const char* kEntryNames[7] = {
        "X3DIOExporterDoNeedDiskSpace", "X3DIOExporterDoPrepare", "X3DIOExporterWantsOptionDialog",
        "X3DIOExporterDoExport",        "X3DIOExporterWantsPreview", "X3DIOExporterPreviewSize",
        "X3DIOExporterSetPreview"};
};

/// The families' function-table and instance factories.
TPlugInFunctionTable* New3DImportFunctionTable(TPlugInModule* module);
TPlugInFunctionTable* New3DExportFunctionTable(TPlugInModule* module);
TExternalComponent* New3DImportComponent();
TExternalComponent* New3DExportComponent();

/// Registers '3Din' (string 9 of list 5110, `T3DImportFunctionTable`, `T3DImportComponent`) and
/// '3Dou' (string 10, `T3DExportFunctionTable`, `T3DExportComponent`), both with default 'void'
/// and no adapter.
void RegisterImportExportFamilies(TComponentRegistry& registry);
