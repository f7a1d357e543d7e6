/*
 * Walks a scratch extension folder and checks which module paths are reported, and in what order.
 * Every test gets a new tree with a folder to search and another beside it, so that links can lead
 * out of the searched one. The files hold a single character, so the walk can go only by names and
 * places, not by contents.
 */
#include "components/ExtensionFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace ExtensionFolderTestFile {

namespace fs = std::filesystem;

namespace {

/// A scratch tree: root/ (the extension folder) and outside/ beside it.
class ExtensionFolderTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep parallel runs apart; the removal that follows clears
        // what an earlier run with the same id left behind.
        fBase = fs::temp_directory_path() / ("extfolder-" + std::to_string(::getpid()) + "-" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(fBase);
        fs::create_directories(fBase / "root" / "sub");
        fs::create_directories(fBase / "outside");
        // Resolved because the temporary folder may itself lie behind a link, and the reported
        // paths are resolved too; otherwise the relative paths in Walked would not come out short.
        fRoot = fs::canonical(fBase / "root");
    }
    void TearDown() override { fs::remove_all(fBase); }
    void Touch(const fs::path& path) { std::ofstream(path) << "x"; }

    std::vector<std::string> Walked() {
        std::vector<std::string> found;
        EXPECT_TRUE(WalkExtensionFolder(
            fRoot.c_str(),
            [](const char* path, void* data) {
                // The lambda captures nothing, so it can serve as a plain function pointer; the
                // vector comes in through the data argument.
                static_cast<std::vector<std::string>*>(data)->push_back(path);
            },
            &found));
        for (std::string& path : found) path = fs::path(path).lexically_relative(fRoot).string();
        return found;
    }

    fs::path fBase, fRoot;
};

TEST_F(ExtensionFolderTest, FindsModulesRecursivelyInNameOrder) {
    Touch(fRoot / "b.so");
    Touch(fRoot / "a.so");
    Touch(fRoot / "notes.txt");
    Touch(fRoot / "a.DTA");
    Touch(fRoot / "sub" / "c.so");
    // The files were created with b before a, so this order comes from the walk. The text and .DTA
    // files are passed over.
    EXPECT_EQ((std::vector<std::string>{"a.so", "b.so", "sub/c.so"}), Walked());
}

TEST_F(ExtensionFolderTest, LinksOutOfTheFolderAreNotFollowed) {
    Touch(fBase / "outside" / "evil.so");
    Touch(fRoot / "good.so");
    fs::create_symlink(fBase / "outside" / "evil.so", fRoot / "evil.so");
    fs::create_directory_symlink(fBase / "outside", fRoot / "outdir");
    // alias.so resolves to good.so, which must not be listed twice, and loop leads back to the
    // folder being walked.
    fs::create_symlink(fRoot / "good.so", fRoot / "sub" / "alias.so");
    fs::create_directory_symlink(fRoot, fRoot / "sub" / "loop");
    // Each module once, by its resolved path; nothing from outside; the loop ends.
    EXPECT_EQ((std::vector<std::string>{"good.so"}), Walked());
}

TEST_F(ExtensionFolderTest, RelativeOrMissingFolderIsRefused) {
    auto none = [](const char*, void*) {};
    EXPECT_FALSE(WalkExtensionFolder("relative/folder", none, nullptr));
    EXPECT_FALSE(WalkExtensionFolder((fBase / "missing").c_str(), none, nullptr));
}

} // namespace

}  // namespace ExtensionFolderTestFile
