// Tests of the file dialogs' windowless parts: the filter list and its patterns, folder listing,
// typed names, the request's checks and result buffers, and in-memory templates.
#include "platform/winapi/ResourceTable.h"
#include "platform/winapi/detail/FileDialog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace FileDialogPartsTestFile {

namespace {

using winapi::String;
namespace fd = winapi::fd;

// Converts to standard types so that listings can be compared with brace-written lists and printed
// on failure.
std::vector<std::string> Std(const winapi::Vector<String>& names) {
    return std::vector<std::string>(names.begin(), names.end());
}

// Names and patterns alternate, each closed by a zero byte, and an empty name closes the list.
// "Pictures|*.tga;*.bmp||" gives one entry, whose pattern list stays a single string.
TEST(FileDialogFilter, ParsesPairsUntilTheEmptyName) {
    struct Case {
        const char* filter; // written with '|' for the zero bytes
        std::vector<std::pair<std::string, std::string>> pairs;
    };
    const Case cases[] = {
        {"Targa (*.tga)|*.tga|All files (*.*)|*.*||",
         {{"Targa (*.tga)", "*.tga"}, {"All files (*.*)", "*.*"}}},
        {"Pictures|*.tga;*.bmp||", {{"Pictures", "*.tga;*.bmp"}}},
        {"Lonely name||", {}}, // a name without patterns ends the list
        {"|", {}},
    };
    for (const Case& c : cases) {
        // A std::string keeps its length when zero bytes are put inside it, and c_str() adds one
        // more zero behind them.
        std::string bytes = c.filter;
        for (char& ch : bytes)
            if (ch == '|') ch = '\0';
        // No length is passed, so the parser finds the end by the empty name alone.
        auto entries = fd::ParseFilter(bytes.c_str());
        // Fatal on a mismatch, because the loop below indexes both lists with the same count.
        ASSERT_EQ(c.pairs.size(), entries.size()) << c.filter;
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(c.pairs[i].first, entries[i].name.c_str());
            EXPECT_EQ(c.pairs[i].second, entries[i].patterns.c_str());
        }
    }
    EXPECT_TRUE(fd::ParseFilter(nullptr).empty());
}

// Patterns are separated by ';', optionally followed by a space, and one match is enough. A
// pattern must cover the whole name, so "a.tgax" fails "*.tga"; "*.*" also takes names without a
// dot; an empty list matches nothing.
TEST(FileDialogFilter, PatternsMatchWithoutRegardToCase) {
    struct Case {
        const char* name;
        const char* patterns;
        bool matches;
    };
    const Case cases[] = {
        {"a.tga", "*.tga", true},        {"A.TGA", "*.tga", true},   {"b.bmp", "*.tga;*.bmp", true},
        {"b.bmp", "*.tga; *.bmp", true}, {"a.tgax", "*.tga", false}, {"a.tga.bak", "*.tga", false},
        {"README", "*.*", true},         {"README", "*", true},      {"scene.tga", "scene.???", true},
        {"scene.tga", "", false},        {"x.bmp", "*.tga", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.matches, fd::MatchesPatterns(c.name, c.patterns)) << c.name << " " << c.patterns;
}

/// A fresh folder holding a.tga, b.bmp, README, .hidden and the folders sub and Zeta.
class FileDialogFolder : public testing::Test {
protected:
    void SetUp() override {
        // A writable array, since mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/fdparts.XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        fFolder = pattern;
        for (const char* name : {"a.tga", "b.bmp", "README", ".hidden"}) Touch(name);
        ASSERT_EQ(0, mkdir((fFolder + "/sub").c_str(), 0777));
        ASSERT_EQ(0, mkdir((fFolder + "/Zeta").c_str(), 0777));
    }
    // rmdir removes empty folders only, so the files and subfolders go before the folder itself.
    void TearDown() override {
        for (const char* name : {"a.tga", "b.bmp", "README", ".hidden"})
            unlink((fFolder + "/" + name).c_str());
        rmdir((fFolder + "/sub").c_str());
        rmdir((fFolder + "/Zeta").c_str());
        rmdir(fFolder.c_str());
    }
    // Makes an empty file, as listing looks at names and not at contents.
    void Touch(const char* name) {
        FILE* f = std::fopen((fFolder + "/" + name).c_str(), "w");
        ASSERT_NE(nullptr, f);
        std::fclose(f);
    }
    std::string fFolder;
};

// The patterns filter files but not folders, so the folder list is the same in each case, even for
// "*.png". The names are sorted without regard to case, with ".." in front, and ".hidden" stays
// out even under "*.*".
TEST_F(FileDialogFolder, ListsMatchingFilesAndEverySubfolder) {
    struct Case {
        const char* patterns;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"*.tga", {"a.tga"}},
        {"*.tga;*.bmp", {"a.tga", "b.bmp"}},
        {"*.*", {"a.tga", "b.bmp", "README"}},
        {"*.png", {}},
    };
    for (const Case& c : cases) {
        fd::FolderListing listing;
        ASSERT_TRUE(fd::ListFolder(fFolder.c_str(), c.patterns, listing));
        EXPECT_EQ(c.files, Std(listing.files)) << c.patterns;
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        EXPECT_EQ((std::vector<std::string>{"..", "sub", "Zeta"}), Std(listing.folders)) << c.patterns;
    }
}

TEST_F(FileDialogFolder, RootHasNoParentEntryAndMissingFolderFails) {
    fd::FolderListing listing;
    ASSERT_TRUE(fd::ListFolder("/", "*.*", listing));
    // front() below needs at least one folder, hence the fatal check.
    ASSERT_FALSE(listing.folders.empty());
    EXPECT_STRNE("..", listing.folders.front().c_str());
    EXPECT_FALSE(fd::ListFolder((fFolder + "/missing").c_str(), "*.*", listing));
}

// Each case changes the name buffer and the initial folder of one request. The order of choice is
// the folder in the name, then lpstrInitialDir, then the current folder, with folders that do not
// exist skipped.
TEST_F(FileDialogFolder, InitialFolderComesFromTheNameThenTheInitialFolder) {
    OPENFILENAME r{};
    r.lStructSize = sizeof r;
    char file[260] = {};
    r.lpstrFile = file;
    r.nMaxFile = sizeof file;
    std::string sub = fFolder + "/sub";
    struct Case {
        std::string name, initialDir, folder;
    };
    char cwd[4096];
    ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
    const Case cases[] = {
        {fFolder + "/sub/scene.tga", fFolder, sub}, // the name's folder wins
        {"scene.tga", sub, sub},                    // then the initial folder
        {fFolder + "/gone/scene.tga", sub, sub},    // a missing folder is passed over
        {"scene.tga", fFolder + "/gone", cwd},      // then the current folder
    };
    for (const Case& c : cases) {
        // Writes into the buffer that r.lpstrFile already points at, so the request sees the new
        // name.
        std::snprintf(file, sizeof file, "%s", c.name.c_str());
        r.lpstrInitialDir = c.initialDir.c_str();
        EXPECT_EQ(c.folder, fd::InitialFolder(r).c_str()) << c.name << " in " << c.initialDir;
    }
}

// A typed absolute path ignores the shown folder. Repeated slashes, "." and a closing slash
// disappear, ".." goes up one level, and at the root it stays there: "/" with ".." gives "/".
TEST(FileDialogName, ResolvesAgainstTheFolderShown) {
    struct Case {
        const char* folder;
        const char* typed;
        const char* path;
    };
    const Case cases[] = {
        {"/docs/a", "b.tga", "/docs/a/b.tga"}, {"/docs/a", "../b.tga", "/docs/b.tga"},
        {"/docs/a", "/x//y/./z", "/x/y/z"},    {"/", "..", "/"},
        {"/docs", "sub/", "/docs/sub"},
    };
    for (const Case& c : cases) EXPECT_STREQ(c.path, fd::ResolveName(c.folder, c.typed).c_str()) << c.typed;
    EXPECT_STREQ("/docs", fd::FolderOf("/docs/a.tga").c_str());
    // A file directly under the root has the root as its folder, not an empty string.
    EXPECT_STREQ("/", fd::FolderOf("/a.tga").c_str());
}

// A closing dot counts as an extension, so "/w/scene." stays as it is. A null and an empty default
// extension both add nothing.
TEST(FileDialogName, DefaultExtensionOnlyForNamesWithoutOne) {
    struct Case {
        const char* path;
        const char* extension;
        const char* result;
    };
    const Case cases[] = {
        {"/w/scene", "tga", "/w/scene.tga"},
        {"/w/scene.jpeg", "tga", "/w/scene.jpeg"},
        {"/w.d/scene", "tga", "/w.d/scene.tga"}, // a dot in the folder is no extension
        {"/w/scene.", "tga", "/w/scene."},
        {"/w/scene", nullptr, "/w/scene"},
        {"/w/scene", "", "/w/scene"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.result, fd::AddDefaultExtension(c.path, c.extension).c_str()) << c.path;
}

// A request whose pointers lead into the struct's own arrays, so it must be used in place: a copy
// would still point at the arrays of the first. The arrays are filled with 'x' so that untouched
// bytes can be recognised.
struct ResultBuffers {
    OPENFILENAME r{};
    char file[64];
    char title[64];
    // The sizes are what the request claims to have, not the true 64 bytes, and must not exceed
    // 64.
    ResultBuffers(DWORD fileSize, DWORD titleSize) {
        std::memset(file, 'x', sizeof file);
        std::memset(title, 'x', sizeof title);
        r.lStructSize = sizeof r;
        r.lpstrFile = file;
        r.nMaxFile = fileSize;
        // A title size of 0 stands for a caller that wants no title.
        r.lpstrFileTitle = titleSize ? title : nullptr;
        r.nMaxFileTitle = titleSize;
    }
};

// The offsets count from the start of the path: in "/w/sub/a.tga" the name starts at 7 and "tga"
// at 9. In "/w.d/a" the dot belongs to the folder, so the extension offset is 6, the terminator.
TEST(FileDialogResult, WritesPathOffsetsAndTitle) {
    struct Case {
        const char* path;
        WORD offset, extension;
    };
    const Case cases[] = {
        {"/w/sub/a.tga", 7, 9},
        {"/w/sub/a", 7, 8},  // no extension: the terminator's offset
        {"/w/sub/a.", 7, 0}, // ends in '.': 0
        {"/w.d/a", 5, 6},
    };
    for (const Case& c : cases) {
        ResultBuffers b(64, 64);
        ASSERT_EQ(0u, fd::WriteResult(b.r, c.path, nullptr)) << c.path;
        EXPECT_STREQ(c.path, b.file);
        // The title is the file name with its extension but without the folder.
        EXPECT_STREQ(c.path + c.offset, b.title);
        EXPECT_EQ(c.offset, b.r.nFileOffset) << c.path;
        EXPECT_EQ(c.extension, b.r.nFileExtension) << c.path;
    }
}

TEST(FileDialogResult, TooSmallBufferGetsTheNeededSizeAndNothingElse) {
    const String path = "/w/sub/scene.tga"; // 16 bytes and the terminator
    {
        ResultBuffers b(16, 64);
        // A marker value, to show that a refused result leaves the offset field alone.
        b.r.nFileOffset = 99;
        EXPECT_EQ(FNERR_BUFFERTOOSMALL, fd::WriteResult(b.r, path, nullptr));
        // The needed size comes back in the first two bytes, low byte first: 17 is stored as 17,
        // 0.
        EXPECT_EQ(17, uint8_t(b.file[0]) | (uint8_t(b.file[1]) << 8));
        for (size_t i = 2; i < sizeof b.file; ++i) ASSERT_EQ('x', b.file[i]) << i;
        EXPECT_EQ('x', b.title[0]);
        EXPECT_EQ(99, b.r.nFileOffset);
    }
    {
        ResultBuffers b(1, 0); // no room even for the size
        EXPECT_EQ(FNERR_BUFFERTOOSMALL, fd::WriteResult(b.r, path, nullptr));
        EXPECT_EQ('x', b.file[0]);
    }
    {
        // The path would fit, but the title would not. The size then goes into the title buffer,
        // and the file buffer stays untouched because both are measured before either is written.
        ResultBuffers b(64, 9); // "scene.tga" needs 10
        EXPECT_EQ(FNERR_BUFFERTOOSMALL, fd::WriteResult(b.r, path, nullptr));
        EXPECT_EQ(10, uint8_t(b.title[0]) | (uint8_t(b.title[1]) << 8));
        EXPECT_EQ('x', b.file[0]);
    }
    {
        ResultBuffers b(17, 10); // exactly enough
        EXPECT_EQ(0u, fd::WriteResult(b.r, path, nullptr));
        EXPECT_STREQ(path.c_str(), b.file);
        // Index 17 is the first byte behind the claimed size.
        EXPECT_EQ('x', b.file[17]);
        EXPECT_STREQ("scene.tga", b.title);
    }
}

// The flag says that the chosen extension differs from the default one, compared without regard to
// case. A path with no extension counts as different; without a default extension the flag ends up
// clear.
TEST(FileDialogResult, ExtensionDifferentAgainstTheDefault) {
    struct Case {
        const char* path;
        const char* extension;
        bool different;
    };
    const Case cases[] = {
        {"/w/a.tga", "tga", false}, {"/w/a.TGA", "tga", false},   {"/w/a.bmp", "tga", true},
        {"/w/a", "tga", true},      {"/w/a.bmp", nullptr, false},
    };
    for (const Case& c : cases) {
        ResultBuffers b(64, 0);
        // The flag is set beforehand, so the cases expecting false prove that it is cleared.
        // OFN_EXPLORER shows that other flags survive.
        b.r.Flags = OFN_EXTENSIONDIFFERENT | OFN_EXPLORER;
        ASSERT_EQ(0u, fd::WriteResult(b.r, c.path, c.extension));
        EXPECT_EQ(c.different, (b.r.Flags & OFN_EXTENSIONDIFFERENT) != 0) << c.path;
        EXPECT_TRUE(b.r.Flags & OFN_EXPLORER);
    }
}

// Gives the request a valid hook pointer; answering 0 claims no message.
uintptr_t IgnoringHook(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

TEST(FileDialogRequest, FaultyRequestsAreRefusedBeforeAnyDialog) {
    // Used as the key under which the template is registered; the same handle removes it at the
    // end.
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(uintptr_t(0x7D10));
    const uint8_t bytes[sizeof(DLGTEMPLATE)] = {};
    winapi::RegisterResource(instance, RT_DIALOG, "VTOPEN", bytes, sizeof bytes);
    char file[32] = "";
    // Builds a new request per call, so what one case spoils does not carry over to the next.
    auto good = [&] {
        OPENFILENAME r{};
        r.lStructSize = sizeof r;
        r.lpstrFile = file;
        r.nMaxFile = sizeof file;
        r.hInstance = instance;
        r.lpTemplateName = "VTOPEN";
        r.lpfnHook = IgnoringHook;
        r.Flags = 0x1C74; // the open request: template and hook
        return r;
    };
    struct Case {
        const char* what;
        // A plain function pointer is enough, since the lambdas below capture nothing. Each
        // changes at most one field, so the error can be traced to it.
        void (*spoil)(OPENFILENAME&);
        DWORD error;
    };
    const Case cases[] = {
        {"good", [](OPENFILENAME&) {}, 0},
        {"32-bit size", [](OPENFILENAME& r) { r.lStructSize = 76; }, CDERR_STRUCTSIZE},
        {"no file buffer", [](OPENFILENAME& r) { r.lpstrFile = nullptr; }, CDERR_INITIALIZATION},
        {"empty file buffer", [](OPENFILENAME& r) { r.nMaxFile = 0; }, CDERR_INITIALIZATION},
        {"hook flag, no hook", [](OPENFILENAME& r) { r.lpfnHook = nullptr; }, CDERR_NOHOOK},
        {"no instance", [](OPENFILENAME& r) { r.hInstance = nullptr; }, CDERR_NOHINSTANCE},
        {"no template name", [](OPENFILENAME& r) { r.lpTemplateName = nullptr; }, CDERR_NOTEMPLATE},
        {"missing template", [](OPENFILENAME& r) { r.lpTemplateName = "VTSAVE"; }, CDERR_FINDRESFAILURE},
    };
    for (const Case& c : cases) {
        OPENFILENAME r = good();
        c.spoil(r);
        EXPECT_EQ(c.error, fd::CheckRequest(&r)) << c.what;
        // An acceptable request would open a real dialog, and its modal loop would hold up the
        // test.
        if (c.error == 0) continue;
        EXPECT_FALSE(GetOpenFileName(&r)) << c.what;
        // The public call must report the same error that CheckRequest returned.
        EXPECT_EQ(c.error, CommDlgExtendedError()) << c.what;
    }
    EXPECT_EQ(CDERR_INITIALIZATION, fd::CheckRequest(nullptr));
    winapi::UnregisterResources(instance);
}

TEST(FileDialogRequest, InitialNameAndFilterIndexStayInsideTheRequest) {
    char file[8];
    // With no terminator in the buffer, nMaxFile is what stops the reading: 8 gives the whole name
    // and 3 gives "abc".
    std::memcpy(file, "abcdefgh", 8); // no terminator inside nMaxFile
    OPENFILENAME r{};
    r.lpstrFile = file;
    r.nMaxFile = 8;
    EXPECT_STREQ("abcdefgh", fd::InitialName(r).c_str());
    r.nMaxFile = 3;
    EXPECT_STREQ("abc", fd::InitialName(r).c_str());
    // The request counts filters from 1 and the result from 0. With two filters, 2 becomes 1,
    // while 0 and the too large 3 fall back to the first.
    const std::pair<DWORD, int> indexes[] = {{0, 0}, {1, 0}, {2, 1}, {3, 0}};
    for (auto [given, shown] : indexes) {
        r.nFilterIndex = given;
        EXPECT_EQ(shown, fd::InitialFilterIndex(r, 2)) << given;
    }
}

// Walks through the raw bytes at computed offsets, so a change to the builder's layout shows up
// here as a wrong word.
TEST(FileDialogTemplate, ItemsStartOnFourByteBoundariesWithClassOrdinals) {
    fd::TemplateBuilder t(WS_POPUP, 100, 50, "Ab");
    t.Add(fd::kEditClass, 1152, WS_VISIBLE, 1, 2, 3, 4)
        .Add(fd::kButtonClass, 1, WS_VISIBLE, 5, 6, 7, 8, "OK");
    const auto* bytes = static_cast<const uint8_t*>(t.Bytes());
    // Puts two bytes together, low byte first, with no demand on alignment.
    auto word = [&](size_t at) { return WORD(bytes[at] | (bytes[at + 1] << 8)); };
    EXPECT_EQ(2, t.Template()->cdit);
    // The builder adds DS_SETFONT itself, as a point size and a typeface follow the title.
    EXPECT_EQ(WS_POPUP | DS_SETFONT, t.Template()->style);
    // Header: 18 bytes, menu 0, class 0, "Ab\0", point size 8, "MS Sans Serif\0".
    size_t at = 18;
    EXPECT_EQ(0, word(at));
    EXPECT_EQ(0, word(at + 2));
    EXPECT_EQ('A', word(at + 4));
    EXPECT_EQ(0, word(at + 8));
    EXPECT_EQ(8, word(at + 10));
    // Skips menu, class, title and point size (12 bytes) and the typeface at two bytes a
    // character: 18 + 12 + 28 = 58.
    at += 12 + 2 * (std::strlen("MS Sans Serif") + 1);
    // Rounds up to a multiple of 4: 58 becomes 60.
    at = (at + 3) & ~size_t(3);
    // First item: edit 1152, then the second on the next 4-byte boundary.
    DLGITEMTEMPLATE item;
    // Copied out instead of cast, so the byte buffer needs no particular alignment.
    std::memcpy(&item, bytes + at, sizeof item);
    EXPECT_EQ(1152, item.id);
    EXPECT_EQ(WS_VISIBLE | WS_CHILD, item.style);
    // 0xFFFF announces that the class is given as an ordinal in the next word, not as a name.
    EXPECT_EQ(0xFFFF, word(at + 18));
    EXPECT_EQ(fd::kEditClass, word(at + 20));
    // The empty title is one zero word. The item ends at 60 + 26 = 86, and the next one starts at
    // 88.
    at += 18 + 4 + 2 + 2; // class, empty title, no creation data
    at = (at + 3) & ~size_t(3);
    std::memcpy(&item, bytes + at, sizeof item);
    EXPECT_EQ(1, item.id);
    EXPECT_EQ(fd::kButtonClass, word(at + 20));
    // The title follows the class: "O", "K" and the terminator take the words at 22, 24 and 26.
    EXPECT_EQ('O', word(at + 22));
    EXPECT_EQ(0, word(at + 28)); // no creation data
    EXPECT_GE(t.Size(), at + 30);
}

} // namespace

}  // namespace FileDialogPartsTestFile
