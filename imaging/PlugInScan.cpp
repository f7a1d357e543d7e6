// imaging/PlugInScan.cpp - the walk over the plug-in folder and the reading of each library's
// 'PIMI' resources from the resource image it exports.
#include "components/ExtensionScan.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TPointerList.h"
#include "imaging/TPlugInRecord.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// File types --------------------------------------------------------------------------------------

/// The library types the program's file-type table lists for `kind`: each extension code with
/// its fourth character dropped and trailing blanks turned into NULs ('SO  ' lists "SO").
/// FIXME: the framework's global file-type table (KFileType records) takes this over once it
/// exists; until then the table resource is read here, every count checked against its size.
std::vector<uint32_t> ReadLibraryTypes(PlugInCode kind) {
    std::vector<uint32_t> types;
    KResourceRef table = GetResource('FTYP', kFileTypeTableId);
    if (!table) return types;
    const uint8_t* p = table->GetData();
    const uint8_t* end = p + table->GetSize();
    auto has = [&](size_t n) { return size_t(end - p) >= n; };
    auto u16 = [&] {
        uint16_t v = uint16_t(p[0] << 8 | p[1]);
        p += 2;
        return v;
    };
    auto u32 = [&] {
        uint32_t v = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
        p += 4;
        return v;
    };
    if (!has(2)) return types;
    for (uint16_t entries = u16(); entries > 0; --entries) {
        if (!has(4)) break;
        uint32_t key = u32();
        const void* nul = std::memchr(p, 0, size_t(end - p));
        if (!nul) break;
        p = static_cast<const uint8_t*>(nul) + 1;
        if (!has(2)) break;
        uint16_t values = u16();
        if (!has(4 * size_t(values) + 2)) break;
        p += 4 * size_t(values);
        uint16_t extensions = u16();
        if (!has(4 * size_t(extensions))) break;
        for (uint16_t i = 0; i < extensions; ++i) {
            uint32_t code = u32() & 0xFFFFFF00u;
            if ((code & 0xFF00u) == 0x2000u) code &= 0xFFFF0000u;
            if ((code & 0xFF0000u) == 0x200000u && (code & 0xFF00u) == 0) code &= 0xFF000000u;
            if (key == kind) types.push_back(code);
        }
    }
    return types;
}

/// The characters after the first '.' of the name, up to four, upper-cased and packed high byte
/// first (a shorter extension leaves the low bytes 0).
uint32_t NameType(const char* name) {
    const char* dot = std::strchr(name, '.');
    if (!dot) return 0;
    uint32_t code = 0;
    for (int i = 0; i < 4 && dot[1 + i]; ++i)
        code |= uint32_t(std::toupper(static_cast<unsigned char>(dot[1 + i]))) << (24 - 8 * i);
    return code;
}

/// Owns a loaded library and its opened resources for one file of the scan.
class TLibraryScope {
public:
    explicit TLibraryScope(const char* path) : fLibrary(LoadLibrary(path)) {
        if (fLibrary) fResources = OpenModuleResourceImage(fLibrary);
    }
    ~TLibraryScope() {
        CloseResourceFile(fResources);
        if (fLibrary) FreeLibrary(fLibrary);
    }
    TLibraryScope(const TLibraryScope&) = delete;
    TLibraryScope& operator=(const TLibraryScope&) = delete;
    KResourceFile* Resources() const { return fResources; }

private:
    HMODULE fLibrary;
    KResourceFile* fResources = nullptr;
};

/// Appends the records of every entry of `kind` that the library at `path` describes.
void ScanLibrary(TPointerList& list, const std::string& path, PlugInCode kind) {
    TLibraryScope library(path.c_str());
    KResourceFile* resources = library.Resources();
    if (!resources) return;
    auto find = [&](PlugInCode type, int16_t id) {
        return resources->FindResource(type, id, FindMode::ById);
    };
    for (int32_t n = 1; n <= 32767; ++n) {
        KResourceRef info = find(kInfoResourceType, int16_t(n));
        if (!info) break; // the entries end at the first missing id
        bool hostPlugIn = bool(find(kKindMarkerHostPlugIn, int16_t(n)));
        bool noRelease = bool(find(kKindMarkerNoRelease, int16_t(n)));
        bool animation = bool(find(kKindMarkerAnimation, int16_t(n)));
        KResourceRef kindResource = find(kind, int16_t(n));
        if (!kindResource) continue;
        // The display name: from the kind resource's third byte up to its NUL.
        std::string name;
        const uint8_t* bytes = kindResource->GetData();
        for (int32_t i = 2; i < kindResource->GetSize() && bytes[i]; ++i) name.push_back(char(bytes[i]));
        auto* record = new TPlugInRecord;
        TFailureFrame frame;
        try {
            record->Init(path.c_str(), name.c_str(), kind, int16_t(n), info->GetData(), info->GetSize());
            record->SetMarkers(hostPlugIn, animation, !noRelease);
            frame.Remove();
        } catch (const TFailure& failure) {
            delete record;
            Failure(failure.Number(), failure.Message());
        }
        // FIXME: the start-up message window (item 8) shows string 8 of 'STR#' 3810 followed by
        // the name once the framework's start-up text exists.
        list.Append(record);
    }
}

/// Whether `path` (absolute) resolves to a place inside `root` (resolved, no trailing '/').
bool ResolvesInside(const std::string& path, const std::string& root) {
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved)) return false;
    size_t n = root.size();
    return std::strncmp(resolved, root.c_str(), n) == 0 && (resolved[n] == '/' || resolved[n] == 0);
}

void ScanFolder(TPointerList& list, const std::string& folder, const std::string& root, PlugInCode kind,
                const std::vector<uint32_t>& types) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::string path = folder + "/" + name;
        struct stat status;
        if (lstat(path.c_str(), &status) != 0) continue;
        if (S_ISLNK(status.st_mode)) {
            if (!ResolvesInside(path, root) || stat(path.c_str(), &status) != 0) continue;
        }
        if (S_ISDIR(status.st_mode)) {
            ScanFolder(list, path, root, kind, types);
        } else if (S_ISREG(status.st_mode) && path.size() <= 255 &&
                   std::find(types.begin(), types.end(), NameType(name.c_str())) != types.end()) {
            ScanLibrary(list, path, kind);
        }
    }
}

} // namespace

void ScanPlugInFolder(TPointerList& list, const char* folder, PlugInCode, PlugInCode kind) {
    char root[PATH_MAX];
    if (!folder || !realpath(folder, root)) return;
    std::string rootPath(root);
    if (rootPath.size() > 1 && rootPath.back() == '/') rootPath.pop_back();
    std::vector<uint32_t> types = ReadLibraryTypes(kind);
    if (types.empty()) return;
    ScanFolder(list, rootPath, rootPath, kind, types);
}
