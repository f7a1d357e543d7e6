// app/TSceneApplication.h - the program's application: for now the lists of 3D importers and
// exporters and the choice of the component that reads or writes a file type.
//
// At start-up every visible component of '3Din' and '3Dou' that describes itself in a private
// data block ('Cmpp', big-endian: family, component id, flags, a code, then a file-type list in
// 'FTYP' layout holding exactly one entry) gets an entry in its family's list; preferred
// components (flag bit 0) go to the front. The entries' file types carry the group '3D  ' and are
// added to the process's file-type table. Importers are made anew for every file; the exporter
// of the last export is kept while exports go on to the same type. Main thread.
//
// FIXME: the application object (made by `NewApplication`, built on the image module's
// application) with its start-up comes with the application shell's work; its start-up builds
// these lists (`BuildImportExportLists`) right after the object catalogue.
#pragma once

#include "framework/KFileType.h"

#include <cstdint>
#include <memory>
#include <vector>

class T3DExportComponent;
class T3DImportComponent;
class TScene;
class TSceneNode;

using OSType = uint32_t;

/// The group of the importers' and exporters' file types.
constexpr int32_t k3DFileTypeGroup = '3D  ';
/// Flag bits of an entry.
constexpr uint32_t kPreferredImportExport = 0x1;
constexpr uint32_t kExportHasOptions = 0x2;

/// What one importer or exporter handles, as its private data block describes it.
struct TImportExportEntry {
    OSType family = 0;
    OSType componentID = 0;
    uint32_t flags = 0;
    OSType code = 0;
    KFileType fileType;

    /// Reads an entry from a private data block of `size` bytes. A block that ends early raises
    /// -39; a file-type list that does not hold exactly one entry raises -1.
    void Read(const void* data, uint32_t size);
};

class TSceneApplication {
public:
    TSceneApplication();
    /// Releases the kept exporter and deletes the lists.
    ~TSceneApplication();
    TSceneApplication(const TSceneApplication&) = delete;
    TSceneApplication& operator=(const TSceneApplication&) = delete;

    /// Builds both lists from the registry's components (one entry per component name: of two
    /// components with the same name the later one counts). A damaged private data block raises
    /// its failure (start-up then ends). Without a registry the lists stay empty.
    void BuildImportExportLists();

    int32_t GetImporterCount() const { return static_cast<int32_t>(fImporters.size()); }
    int32_t GetExporterCount() const { return static_cast<int32_t>(fExporters.size()); }
    /// Entry `index` (1-based) of a list; null outside.
    const TImportExportEntry* GetImporterEntry(int32_t index) const;
    const TImportExportEntry* GetExporterEntry(int32_t index) const;
    /// Whether an importer handles the file type (key).
    bool HasImporterFor(OSType type) const;
    /// Whether an entry of that key in the list is preferred.
    bool IsPreferredImporter(OSType type) const;
    bool HasPreferredExporterFor(OSType type) const;

    /// A new instance of the importer for `type` (the caller owns its reference), or null.
    T3DImportComponent* FindImporter(OSType type);
    /// The exporter for `type`, kept by the application (no reference for the caller), or null.
    /// Asked for the same type again it answers the same instance; another type releases it.
    T3DExportComponent* FindExporter(OSType type);
    /// Releases the kept exporter and forgets which entry it was made for.
    void ReleaseExporter();
    /// Whether the exporter of `type` has export options (false when there is none).
    bool ExporterHasOptions(OSType type) const;
    /// With export options: asks the exporter of `type` whether it wants its dialog for `scene`
    /// (and `view`, or null) and runs the dialog when it does; answers the dialog's answer, or
    /// false when no dialog was wanted. True when the exporter has no options or there is none.
    bool RunExportOptions(OSType type, TScene* scene, TSceneNode* view);
    /// The file type key of the first exporter (the save dialog's default); 0 when none.
    OSType GetFirstExporterType() const;

private:
    using EntryList = std::vector<std::unique_ptr<TImportExportEntry>>;

    /// The entries of `family` into `list`, their file types into the file-type table.
    static void BuildList(OSType family, EntryList& list);
    /// The 0-based index of the first entry with that key; -1 when none.
    static int32_t FindEntry(const EntryList& list, OSType type);
    static bool IsPreferred(const EntryList& list, OSType type);

    EntryList fImporters;
    EntryList fExporters;
    int32_t fImporterIndex = -1;  ///< cached, 0-based; -1 when none
    int16_t fExporterIndex = -1;  ///< cached, 0-based; -1 when none
    T3DExportComponent* fExporter = nullptr; ///< kept from the last export; one reference
};
