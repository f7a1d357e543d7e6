// Tests of the output file names: a still or a movie named after its document takes the
// extension of the type it is written as, beside the document, and never the document's own
// name unless the document carries that very extension.
#include "rendering/OutputFileNames.h"

#include "foundation/tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace OutputFileNamesTestFile {

// Each key is three capitals closed by a zero character. The extension is a separate argument in
// lower case, so a case can pair a key with an extension that differs from it, as 'TIF\0' with
// "tiff".
constexpr OSType kBMP = 'BMP\0', kPNG = 'PNG\0', kTIF = 'TIF\0', kAVI = 'AVI\0', kTSC = 'TSC\0';

TEST(OutputFileNames, AnOutputIsNamedWithTheExtensionOfItsType) {
    struct Case {
        const char* what;
        const char* path;
        OSType type;
        const char* extension;
        const char* named;
    };
    // A matching extension leaves the whole name as it was, capitals included: render.PNG does not
    // become render.png. Otherwise only what follows the last dot of the file name is replaced, so
    // my.scene.tsc turns into my.scene.avi.
    const Case cases[] = {
        {"a movie after a scene file", "/home/u/scene.tsc", kAVI, "avi", "/home/u/scene.avi"},
        {"a still after a scene file", "/home/u/scene.tsc", kBMP, "bmp", "/home/u/scene.bmp"},
        {"a name without extension", "/home/u/scene", kPNG, "png", "/home/u/scene.png"},
        {"a name already of the type, in capitals", "/home/u/render.PNG", kPNG, "png", "/home/u/render.PNG"},
        {"a name of another type", "/home/u/render.png", kAVI, "avi", "/home/u/render.avi"},
        {"only the last extension goes", "/home/u/my.scene.tsc", kAVI, "avi", "/home/u/my.scene.avi"},
        {"a longer extension is cut to three", "/home/u/scene.tsc", kTIF, "tiff", "/home/u/scene.tif"},
        {"a dot in a folder is no extension", "/home/u.d/scene", kAVI, "avi", "/home/u.d/scene.avi"},
        {"a bare name", "scene.tsc", kAVI, "avi", "scene.avi"},
        {"a type of the scene's own extension keeps the name", "/home/u/scene.tsc", kTSC, "tsc",
         "/home/u/scene.tsc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TString255 path;
        path.SetText(c.path);
        // The path is both input and result, so each case fills a string of its own.
        NameOutputFile(path, c.type, c.extension);
        EXPECT_STREQ(path.GetText(), c.named);
    }
}

TEST(OutputFileNames, TwoPathsAreOneFileWhenTheyNameTheSameFile) {
    TempFolder folder("output-names");
    const std::string scene = folder.File("scene.tsc");
    // The temporary stream closes at the end of this statement, so the scene is on disk before any
    // comparison. The test writes no other file, so new.avi covers two spellings of a path that
    // was not written here.
    std::ofstream(scene) << "3DC {\n}\n";
    struct Case {
        std::string a;
        std::string b;
        bool same;
    };
    // An empty path names no file, so it is not even the same file as another empty path.
    const Case cases[] = {
        {scene, scene, true},
        {scene, folder.Path() + "/./scene.tsc", true},
        {scene, folder.Path() + "/sub/../scene.tsc", true},
        {scene, folder.File("scene.avi"), false},
        {folder.File("new.avi"), folder.Path() + "/./new.avi", true},
        {scene, "", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " | " + c.b);
        TString255 a, b;
        a.SetText(c.a.c_str());
        b.SetText(c.b.c_str());
        EXPECT_EQ(IsSameFilePath(a, b), c.same);
    }
}

} // namespace OutputFileNamesTestFile
