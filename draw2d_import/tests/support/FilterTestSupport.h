// Test helpers for import filters: fixture folders laid out from the test filters (one shared
// object per record set, built beside the tests), whether a library is loaded in the process, and
// the headless platform with the program's resources and file-type table.
#pragma once

#include "controls/StandardControls.h"
#include "controls/TIRListView.h"
#include "controls/tests/ProgramResources.h"
#include "draw2d_import/TFilterRegistry.h"
#include "foundation/TPointerList.h"
#include "framework/KApplication.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/KWindow.h"
#include "framework/THeadlessSystem.h"

#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <vector>

namespace filter_test {

/// The built test filter of a record set ("Two", "Mixed"...).
inline std::string BuiltFilter(const std::string& set) {
    return std::string(TESSERA_TEST_FILTER_FOLDER) + "/" + set + ".flt";
}

/// Whether the shared object at `path` is loaded in the process now.
inline bool IsLoaded(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

/// The rows the report window's list shows; none when it has no list.
inline std::vector<std::string> ReportRows(KWindow& window) {
    std::vector<std::string> rows;
    auto* list = dynamic_cast<TIRListView*>(window.FindSubView(kImportReportListId));
    for (int16_t row = 1; list && row <= list->GetRowCount(); ++row) {
        TString255 text;
        list->GetRowText(row, text);
        rows.push_back(text.GetText());
    }
    return rows;
}

/// A fresh folder, removed with everything in it.
class TFixtureFolder {
public:
    TFixtureFolder() {
        char pattern[] = "/tmp/filterXXXXXX";
        fPath = mkdtemp(pattern);
    }
    ~TFixtureFolder() { std::filesystem::remove_all(fPath); }
    TFixtureFolder(const TFixtureFolder&) = delete;
    TFixtureFolder& operator=(const TFixtureFolder&) = delete;

    const std::string& Path() const { return fPath; }
    std::string Path(const std::string& relative) const { return fPath + "/" + relative; }
    /// Copies the test filter of `set` to `relative` (folders made as needed); answers its path.
    std::string Place(const std::string& set, const std::string& relative) const {
        const std::string target = Path(relative);
        std::filesystem::create_directories(std::filesystem::path(target).parent_path());
        std::filesystem::copy_file(BuiltFilter(set), target);
        return target;
    }
    /// Writes a file of that text.
    std::string Write(const std::string& relative, const std::string& text) const {
        const std::string target = Path(relative);
        std::filesystem::create_directories(std::filesystem::path(target).parent_path());
        FILE* file = std::fopen(target.c_str(), "w");
        std::fputs(text.c_str(), file);
        std::fclose(file);
        return target;
    }

private:
    std::string fPath;
};

/// A file to import: its full path and its document type.
class TImportFileSpec final : public KFileSpec {
public:
    TImportFileSpec(std::string path, OSType type) : fPath(std::move(path)), fType(type) {}
    void GetFullPath(TString& path) override { path.SetText(fPath.c_str()); }
    void GetDocumentType(OSType& type) override { type = fType; }

private:
    std::string fPath;
    OSType fType;
};

/// The key of a three-character file type.
constexpr OSType Key(const char (&text)[4]) {
    return OSType(uint8_t(text[0])) << 24 | OSType(uint8_t(text[1])) << 16 | OSType(uint8_t(text[2])) << 8;
}

/// The headless platform whose program lies in a fixture folder, the program's resources, an
/// application and the program's file-type table ('FTYP' 2000). The registry goes with it.
struct TFilterScene {
    TFixtureFolder folder;
    std::string programPath = folder.Path("tessera");
    THeadlessPlatform platform{programPath.c_str()};
    TProgramResources resources;
    KApplication* application = nullptr;

    TFilterScene() {
        platform.SetPortMaker([] { return new THeadlessPort; });
        application = new KApplication;
        InitWindowClasses();
        RegisterStandardControls();
        ReadFileTypes(2000, InitPointerList());
    }
    ~TFilterScene() {
        DeleteFilterRegistry();
        FreeFileTypeList();
        delete application;
    }
    TFilterScene(const TFilterScene&) = delete;
    TFilterScene& operator=(const TFilterScene&) = delete;
};

} // namespace filter_test
