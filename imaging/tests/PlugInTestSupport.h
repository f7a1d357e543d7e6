// Shared fixtures of the plug-in host tests: the program's resource file as the current chain
// (for its file-type table and texts), scans of the test plug-in folders, files of the test
// format ("TFMT") and pixel read-back.
#pragma once

#include "foundation/AppContext.h"
#include "foundation/ResourceFile.h"
#include "foundation/TPointerList.h"
#include "imaging/PlugInCalls.h"
#include "imaging/TPixelAccessor.h"
#include "imaging/TPlugInRecord.h"
#include "imaging/tests/ImagingTestSupport.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

namespace imaging_test {

// 3 × 2 pixels, 24 bits, bottom-up, 2835 pixels per metre (72 dpi). Top row: red, green, blue;
// bottom row: white, black, (0x12, 0x34, 0x56).
inline const std::vector<uint8_t> kBmpFixture = {
    'B',  'M',  78,   0, 0,    0,  0,    0,    0,    0,    54,   0, 0, 0,        // file header
    40,   0,    0,    0, 3,    0,  0,    0,    2,    0,    0,    0, 1, 0,    24, // information header
    0,    0,    0,    0, 0,    24, 0,    0,    0,    0x13, 0x0B, 0, 0, 0x13, 0x0B,
    0,    0,    0,    0, 0,    0,  0,    0,    0,    0,             // sizes, resolution, colours
    0xFF, 0xFF, 0xFF, 0, 0,    0,  0x56, 0x34, 0x12, 0,    0,    0, // bottom row (stored first)
    0,    0,    0xFF, 0, 0xFF, 0,  0xFF, 0,    0,    0,    0,    0, // top row
};

/// The head of a test format file (see tests/plugins/TestFormat.cpp).
struct TestFormatHead {
    char magic[4] = {'T', 'F', 'M', 'T'};
    int32_t width = 0, height = 0, hRes = 0x480000, vRes = 0x480000, flags = 0;
};

/// An image-module test with the program's resource file current and helpers for plug-ins.
class PlugInTest : public ImagingTest {
protected:
    void SetUp() override {
        ImagingTest::SetUp();
        InitAppContext(new KAppContext);
        fResources = OpenResourceFile(TESSERA_DTA_PATH);
        ASSERT_NE(fResources, nullptr);
        fScope.Switch(fResources);
    }
    void TearDown() override {
        FreePlugInList(fList);
        fScope.Restore();
        CloseResourceFile(fResources);
        FreeAppContext();
        ImagingTest::TearDown();
    }

    static TPlugInCallbacks Callbacks() { return {}; }

    /// Entries of the scratch folder, hidden ones included.
    int CountFolderEntries() const {
        int count = 0;
        if (DIR* dir = opendir(fFolderPath.c_str())) {
            while (dirent* entry = readdir(dir))
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) ++count;
            closedir(dir);
        }
        return count;
    }

    /// Scans `folder` for `kind` into the fixture's list (emptied first).
    TPointerList& Scan(const char* folder, PlugInCode kind) {
        FreePlugInList(fList);
        ScanPlugInFolder(fList, folder, kPlugInCreator, kind);
        return fList;
    }
    /// The record of entry `entry` among the test format library's entries; fails the test when
    /// it is missing.
    TPlugInRecord* FormatEntry(int16_t entry) {
        Scan(TESSERA_TEST_PLUGIN_FOLDER, kFormatKind);
        for (int32_t i = 1; i <= fList.Count(); ++i) {
            auto* record = static_cast<TPlugInRecord*>(fList.At(i));
            if (record->GetEntryNumber() == entry) return record;
        }
        ADD_FAILURE() << "no format entry " << entry;
        return nullptr;
    }

    /// Writes a test format file of `head` with `samples` after it.
    std::string WriteTestFile(const char* name, const TestFormatHead& head,
                              const std::vector<uint8_t>& samples) {
        std::string path = fFolderPath + name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(&head), sizeof head);
        out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(samples.size()));
        return path;
    }
    static std::vector<uint8_t> FileBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static std::vector<uint32_t> Pixels32(TTiledImage& image) { return ReadPixels32(image); }
    static void SetPixels32(TTiledImage& image, std::vector<uint32_t> pixels) {
        WritePixels32(image, std::move(pixels));
    }

    TPointerList fList;
    KResourceFile* fResources = nullptr;
    KResourceFileScope fScope;
};

} // namespace imaging_test
