// The render settings record: defaults, copying, the renderer it keeps, its output, its pixel
// size and its stored form.
#include "rendering/TRenderSettings.h"

#include "foundation/TPointerList.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TokenStreams.h"
#include "framework/KFileType.h"
#include "imaging/ImageFormatPlugIns.h"
#include "imaging/TMovieWriter.h"
#include "imaging/TPlugInRecord.h"
#include "interfaces/PlugInInterface.h"
#include "rendering/RenderFeaturePrefs.h"
#include "rendering/tests/RenderTestSupport.h"
#include "scene/SceneFileVersion.h"
#include "scene/TTimeSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace TRenderSettingsTestFile {

namespace {

using namespace render_test;

// The stored form begins with the RSet key and its braces, so two records can be compared by one
// string. A difference in a field that is not stored, such as the field selector, does not show
// here.
std::string WrittenSettings(TRenderSettings& settings) {
    return Written([&](TStream& out) { settings.WriteToStream(out); });
}

/// Reads a key and its block, as a scene reads its settings.
void ReadSettings(TRenderSettings& settings, const std::string& text) {
    Reader in(text);
    settings.ReadKeyAndBlock(*in);
}

/// Every field away from its default.
void FillSettings(TRenderSettings& settings, const std::string& outputFile) {
    settings.SetName(TString31("Poster"));
    // The quotes and the backslash would end or distort a quoted string if writing did not escape
    // them and reading did not undo it, so this comment tests both directions.
    settings.SetComment(TString255("a \"quoted\" \\ comment"));
    settings.SetSize(300, 200);
    settings.SetResolution(144);
    settings.SetPixelRatio(1.5f);
    settings.SetKeepProportions(true);
    settings.SetBitsPerChannel(16);
    // A new record has channel 0 on and the others off, so one flag is cleared and two are set, to
    // have changes in both directions in the stored form.
    settings.SetGBufferFlag(GBufferChannel::Colour, false);
    settings.SetGBufferFlag(GBufferChannel::Coverage, true);
    settings.SetGBufferFlag(GBufferChannel::Normal, true);
    settings.SetCameraName(TString31("Camera 2"));
    settings.SetTargetTime(3, 45);
    settings.SetOutputOption(kOutputToChosenFile);
    settings.SetOutputFile(TString255(outputFile.c_str()));
    // The type code is given without a plug-in, so the record has to keep the code by itself.
    settings.SetOutputFormat(0x504E4700, nullptr);
    settings.SetAnimation(true);
    settings.SetTchfFlag(false);
    settings.SetUseSeveralProcessors(false);
    // Frame rate and end time belong to the time settings object that the record owns, so they
    // reach the stored form through it and not through a setter of the record.
    settings.GetTimeSettings()->SetFrameRate(12);
    settings.GetTimeSettings()->SetEndTime(5400);
    // Despite the function's name the argument decides the type, so this is a ray tracer.
    // SetRenderer keeps a clone, and the reference made here is therefore given back straight
    // after.
    TRendererComponent* renderer = NewZBufferRenderer(kRayTracerType);
    settings.SetRenderer(renderer);
    renderer->Release();
}

class RenderSettings : public ::testing::Test {
protected:
    // It is built before each test body and destroyed after it, so records and renderers that are
    // locals of a test are gone before the environment is taken down.
    TRenderEnvironment fEnvironment;
};

TEST_F(RenderSettings, ANewRecordHoldsTheDefaults) {
    TRenderSettings settings;
    EXPECT_STREQ(kDefaultSettingsName, settings.GetName().GetText());
    EXPECT_EQ(216, settings.GetWidth());
    EXPECT_EQ(144, settings.GetHeight());
    EXPECT_EQ(72, settings.GetResolution());
    EXPECT_EQ(1, settings.GetPixelRatio());
    EXPECT_FALSE(settings.GetKeepProportions());
    EXPECT_EQ(8, settings.GetBitsPerChannel());
    // Channel 0 is the one that starts switched on; the comparison gives true for it and false for
    // the rest.
    for (int channel = 0; channel < kGBufferChannelCount; ++channel)
        EXPECT_EQ(channel == 0, settings.GetGBufferFlag(static_cast<GBufferChannel>(channel))) << channel;
    EXPECT_FALSE(settings.GetFields());
    EXPECT_TRUE(settings.GetUseSeveralProcessors());
    EXPECT_EQ(0, settings.GetFieldSelector());
    EXPECT_STREQ("", settings.GetCameraName().GetText());
    EXPECT_EQ(1, settings.GetHours());
    EXPECT_EQ(0, settings.GetMinutes());
    EXPECT_EQ(kOutputNamedAfterDocument, settings.GetOutputOption());
    EXPECT_STREQ("", settings.GetOutputFile().GetText());
    EXPECT_FALSE(settings.GetAnimation());
    EXPECT_TRUE(settings.GetTchfFlag());
    EXPECT_TRUE(settings.GetSaveCamera());
    EXPECT_NE(nullptr, settings.GetTimeSettings());
    EXPECT_EQ(0x424D5000u, settings.GetOutputFileTypeCode()) << "the image module's first save type, 'BMP'";
    EXPECT_EQ(nullptr, settings.GetOutputFormat());
    // The text is searched because GetRenderer would make a renderer when there is none, and so
    // could not show that the record started without one.
    EXPECT_EQ(std::string::npos, WrittenSettings(settings).find("rbat")) << "no renderer until asked";
}

// The code read from a block is held and can be asked for, but writing ignores it: after reading 5
// the text still has the running platform's number. Finding the prefix at offset 0 means that the
// text starts with it.
TEST_F(RenderSettings, ThePlatformIsWrittenAsTheRunningOnesCode) {
    TRenderSettings settings;
    ReadSettings(settings, "RSet { pltf 5 }");
    EXPECT_EQ(5u, settings.GetPlatformCode());
    EXPECT_EQ(0u, WrittenSettings(settings).find("RSet {\r\n pltf 1464422002\r\n name \"Default settings\"\r\n"));
}

TEST_F(RenderSettings, TheStoredFormKeepsEveryStoredField) {
    TRenderSettings settings;
    FillSettings(settings, fEnvironment.Folder().File("poster.png"));
    const std::string written = WrittenSettings(settings);
    TRenderSettings read;
    ReadSettings(read, written);
    // This comparison has to come before GetRenderer is called below. A record without a renderer
    // would make the preferred one there, which is also a ray tracer, and a renderer lost in
    // reading would go unseen.
    EXPECT_EQ(written, WrittenSettings(read));
    EXPECT_EQ(kRayTracerType, read.GetRenderer()->GetComponentID());
    EXPECT_EQ(12, read.GetTimeSettings()->GetFrameRate());
    // The getters are asked as well because equal texts alone would not reveal a value that is
    // altered in the same way by both writings.
    EXPECT_STREQ("a \"quoted\" \\ comment", read.GetComment().GetText());
    EXPECT_EQ(144, read.GetResolution());
    EXPECT_FALSE(read.GetTchfFlag());
}

// Each key is searched for from just behind the previous one, so a key that is present but stands
// too early fails like a missing one.
TEST_F(RenderSettings, TheTokensComeInTheirOrder) {
    TRenderSettings settings;
    FillSettings(settings, fEnvironment.Folder().File("poster.png"));
    const std::string written = WrittenSettings(settings);
    const char* keys[] = {"pltf", "name", "comt", "widt", "heig", "dpi", "pxlr", "kpro", "dept", " C ", " A ",
                          " D ",  " I ",  " N ",  " P ",  " S ",  "came", "OSTy", "hour", "min", "rbat", "oopt",
                          "Ofil", "movi", "tchf", "ESMP", "anim"};
    size_t at = 0;
    for (const char* key : keys) {
        // A token starts on a new line after one blank. The one-letter keys carry a blank on both
        // sides: the first is dropped here because the searched prefix has it already, and the
        // last keeps "C " from matching a longer key that begins with the same letter.
        const size_t found = written.find(std::string("\r\n ") + (key[0] == ' ' ? key + 1 : key), at);
        ASSERT_NE(std::string::npos, found) << key << " after offset " << at << " in\n" << written;
        // One past the start of the match is enough to keep the next search from finding the same
        // token again.
        at = found + 1;
    }
}

// Version 3 splits the record into nested PSet and ASet blocks inside RSet, while version 4 has no
// PSet. Both forms have to read back to the record that was written.
TEST_F(RenderSettings, OldAndNewSceneBlocksReadToEqualRecords) {
    TRenderSettings settings;
    FillSettings(settings, fEnvironment.Folder().File("poster.png"));
    std::string blocks[2];
    const int16_t versions[2] = {3, 4};
    for (int i = 0; i < 2; ++i) {
        // The version is a global setting that WriteSceneBlock goes by, so it is changed before
        // each writing.
        SetSceneFileVersion(versions[i]);
        blocks[i] = Written([&](TStream& out) { settings.WriteSceneBlock(out, 'RSet'); });
    }
    // Both blocks are read with version 4 in force, so the reader has to recognise the old form by
    // the nested keys it meets. Setting it here also leaves 4 for the tests that follow, whatever
    // order the versions above have.
    SetSceneFileVersion(4);
    EXPECT_EQ(0u, blocks[0].find("RSet {\r\n PSet {\r\n")) << blocks[0];
    EXPECT_NE(std::string::npos, blocks[0].find("\r\n ASet {\r\n"));
    EXPECT_EQ(std::string::npos, blocks[1].find("PSet"));
    TRenderSettings fromOld, fromNew;
    ReadSettings(fromOld, blocks[0]);
    ReadSettings(fromNew, blocks[1]);
    EXPECT_EQ(WrittenSettings(fromNew), WrittenSettings(fromOld));
    // Comparing with the source as well rules out that both forms lose the same stored field and
    // still agree with each other.
    EXPECT_EQ(WrittenSettings(settings), WrittenSettings(fromOld));
}

TEST_F(RenderSettings, AResolutionOfZeroOrLessIsNotStored) {
    const struct {
        const char* block;
        float resolution;
    } cases[] = {{"RSet { dpi 0 }", 100}, {"RSet { dpi -72 }", 100}, {"RSet { dpi 300 }", 300}};
    for (const auto& c : cases) {
        TRenderSettings settings;
        // The start value is neither the default of 72 nor a value in a block, so a refused
        // resolution can be told from one that was reset: 0 and -72 leave 100, while 300 replaces
        // it.
        settings.SetResolution(100);
        ReadSettings(settings, c.block);
        EXPECT_EQ(c.resolution, settings.GetResolution()) << c.block;
    }
}

// A new record has the flag set, so the first two cases show that reading a block clears it unless
// the block says otherwise. A missing tchf token therefore counts as 0 and does not mean "leave as
// it is".
TEST_F(RenderSettings, TheTchfFlagIsFalseAfterABlockWithoutIt) {
    const struct {
        const char* block;
        bool flag;
    } cases[] = {{"RSet { }", false}, {"RSet { widt 100 }", false}, {"RSet { tchf 1 }", true}, {"RSet { tchf 0 }", false}};
    for (const auto& c : cases) {
        TRenderSettings settings;
        ReadSettings(settings, c.block);
        EXPECT_EQ(c.flag, settings.GetTchfFlag()) << c.block;
    }
}

TEST_F(RenderSettings, WithoutSaveCameraTheCameraIsNeitherWrittenNorChangedOnReading) {
    TRenderSettings settings;
    settings.SetCameraName(TString31("Top"));
    settings.SetSaveCamera(false);
    const std::string written = WrittenSettings(settings);
    EXPECT_EQ(std::string::npos, written.find("came"));
    // The reading record has a camera of its own, and since the block has no came token, that name
    // must survive. An empty name here would mean that reading resets the camera first.
    TRenderSettings reader;
    reader.SetCameraName(TString31("Mine"));
    ReadSettings(reader, written);
    EXPECT_STREQ("Mine", reader.GetCameraName().GetText());
}

// When the folder of the stored path does not exist, just the file name is kept: "no such
// folder/moved.bmp" becomes "moved.bmp" in the program's folder. The key is accepted as Ofil and
// as ofil. A path in an existing folder stays as it is, and a block without a path leaves the
// field empty.
TEST_F(RenderSettings, AnOutputFileInAMissingFolderMovesIntoTheProgramsFolder) {
    const std::string existing = fEnvironment.Folder().File("kept.bmp");
    const std::string missing = fEnvironment.Folder().File("no such folder/moved.bmp");
    const struct {
        std::string block;
        std::string outputFile;
    } cases[] = {
        {"RSet { Ofil \"" + missing + "\" }", fEnvironment.ProgramFolder() + "moved.bmp"},
        {"RSet { ofil \"" + missing + "\" }", fEnvironment.ProgramFolder() + "moved.bmp"},
        {"RSet { Ofil \"" + existing + "\" }", existing},
        {"RSet { }", ""},
    };
    for (const auto& c : cases) {
        TRenderSettings settings;
        ReadSettings(settings, c.block);
        EXPECT_EQ(c.outputFile, settings.GetOutputFile().GetText()) << c.block;
    }
}

TEST_F(RenderSettings, BitsPerChannelOutsideTheShortRangeAreRefused) {
    TRenderSettings settings;
    // A signed 16-bit value ends at 32767. Cutting 70000 down to 16 bits would give 70000 - 65536
    // = 4464, a wrong but plausible number, so reading fails with -36 and the field keeps its
    // default of 8.
    EXPECT_FAILURE(ReadSettings(settings, "RSet { dept 70000 }"), -36);
    EXPECT_EQ(8, settings.GetBitsPerChannel());
}

TEST_F(RenderSettings, CopyingToItselfChangesNothing) {
    TRenderSettings settings;
    FillSettings(settings, fEnvironment.Folder().File("poster.png"));
    const std::string before = WrittenSettings(settings);
    // The serial tells one plug-in object from another, so an equal serial afterwards proves that
    // the very same renderer is still in place; equal texts would also come from a clone.
    const int renderer = TestRendererOf(settings.GetRenderer())->fSerial;
    // Without a check for itself, Assign would replace the renderer it is copying from.
    settings.Assign(settings);
    EXPECT_EQ(before, WrittenSettings(settings));
    EXPECT_EQ(renderer, TestRendererOf(settings.GetRenderer())->fSerial) << "the renderer is kept, not cloned";
}

// The target time, the save-camera flag and the field selector stay as the target had them. The
// document path and the output type are taken over, and the renderer is cloned so that the two
// records do not share a plug-in object.
TEST_F(RenderSettings, CopyingLeavesTheTargetTimeSaveCameraAndFieldSelector) {
    TRenderSettings source;
    FillSettings(source, fEnvironment.Folder().File("poster.png"));
    source.SetSaveCamera(false);
    source.SetFieldSelector(2);
    source.SetDocumentPath(TString255("/scenes/poster.t3d"));
    TRenderSettings copy;
    copy.Assign(source);
    EXPECT_EQ(1, copy.GetHours());
    EXPECT_EQ(0, copy.GetMinutes());
    EXPECT_TRUE(copy.GetSaveCamera());
    EXPECT_EQ(0, copy.GetFieldSelector());
    EXPECT_STREQ("/scenes/poster.t3d", copy.GetDocumentPath().GetText());
    EXPECT_EQ(0x504E4700u, copy.GetOutputFileTypeCode());
    EXPECT_NE(TestRendererOf(source.GetRenderer())->fSerial, TestRendererOf(copy.GetRenderer())->fSerial)
        << "the copy renders on a clone";
    // Everything else is equal.
    copy.SetTargetTime(3, 45);
    // With the flag off in both records neither text holds a camera name. The field selectors
    // still differ, 0 against 2, and the texts are equal all the same because that field is not
    // stored.
    copy.SetSaveCamera(false);
    EXPECT_EQ(WrittenSettings(source), WrittenSettings(copy));
}

TEST_F(RenderSettings, ARecordWithoutARendererMakesThePreferredOneOnce) {
    TRenderSettings settings;
    TRendererComponent* renderer = settings.GetRenderer();
    EXPECT_EQ(kRayTracerType, renderer->GetComponentID());
    // The same pointer and a live count of 1 show that the first call makes the renderer and that
    // later calls return the one kept.
    EXPECT_EQ(renderer, settings.GetRenderer());
    EXPECT_EQ(1, gLiveRenderers);
    // The preference is global and is looked up when a record first needs a renderer, so it is
    // changed before the next record is asked.
    SetPreferredRendererID(kZBufferRendererType);
    TRenderSettings other;
    EXPECT_EQ(kZBufferRendererType, other.GetRenderer()->GetComponentID());
    // No renderer is registered under this type, so GetRenderer fails with 1023 and does not
    // return null.
    SetPreferredRendererID('gone');
    TRenderSettings none;
    EXPECT_FAILURE(none.GetRenderer(), 1023);
    // Puts back the preference this test started with, since later tests rely on the ray tracer
    // being the one made.
    SetPreferredRendererID(kRayTracerType);
}

TEST_F(RenderSettings, SetRendererKeepsAClone) {
    TRenderSettings settings;
    TRendererComponent* renderer = NewZBufferRenderer();
    settings.SetRenderer(renderer);
    renderer->Release();
    // One object is left after the caller's release: the clone inside the record. Two would mean
    // that a reference leaked, and none that the record had kept nothing.
    EXPECT_EQ(1, gLiveRenderers);
    EXPECT_EQ(kZBufferRendererType, settings.GetRenderer()->GetComponentID());
    // Null is allowed and frees the clone at once. Writing afterwards must not make a new one, so
    // the text has no rbat block.
    settings.SetRenderer(nullptr);
    EXPECT_EQ(0, gLiveRenderers);
    EXPECT_EQ(std::string::npos, WrittenSettings(settings).find("rbat"));
}

// The first entry of the list alone decides. A second one is dropped, and when the first is of an
// unknown type or is void, no later entry takes its place, even a usable zbuf.
TEST_F(RenderSettings, AStoredRendererListGivesItsFirstRenderer) {
    const struct {
        const char* block;
        OSType renderer; ///< 0: none held after reading
    } cases[] = {
        {"RSet { rbat { zbuf { isEx 1 } } }", kZBufferRendererType},
        {"RSet { rbat { abRT { } zbuf { } } }", kRayTracerType},
        {"RSet { rbat { } }", 0},
        {"RSet { rbat { gone { } } }", 0},
        {"RSet { rbat { void { } zbuf { } } }", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block);
        TRenderSettings settings;
        // The record holds a renderer beforehand, so that an empty or unusable list can be seen to
        // remove it and not merely to add nothing.
        TRendererComponent* held = NewZBufferRenderer();
        settings.SetRenderer(held);
        held->Release();
        ReadSettings(settings, c.block);
        const std::string written = WrittenSettings(settings);
        // The text and the live count are used here because GetRenderer would fill the gap with
        // the preferred renderer.
        if (c.renderer == 0) {
            EXPECT_EQ(std::string::npos, written.find("rbat")) << "the renderer held before is gone";
            EXPECT_EQ(0, gLiveRenderers);
        } else {
            EXPECT_EQ(c.renderer, settings.GetRenderer()->GetComponentID());
            // With two entries in the list, a count of 1 shows that no second renderer is left
            // alive.
            EXPECT_EQ(1, gLiveRenderers);
        }
    }
}

// Each side is points * resolution / 72 with the fraction dropped, held between 0 and 16384 by
// itself: 10000 x 1 at 300 gives 41666 and 4.17, stored as 16384 x 4, so the proportions can
// change. The last case comes to about 14.9 million, which is why the limit has to apply before
// the value is narrowed to 16 bits.
TEST_F(RenderSettings, ThePixelSizeIsPointsTimesResolutionOver72AtMost16384) {
    const struct {
        float width, height, resolution;
        int16_t pixelWidth, pixelHeight;
    } cases[] = {
        {300, 216, 144, 600, 432},   {216, 144, 72, 216, 144},      {100.5f, 10, 72, 100, 10},
        {10000, 1, 300, 16384, 4},   {8192, 4096, 144, 16384, 8192}, {-300, 0, 72, 0, 0},
        {32767, 32767, 32767, 16384, 16384},
    };
    for (const auto& c : cases) {
        TRenderSettings settings;
        settings.SetSize(c.width, c.height);
        settings.SetResolution(c.resolution);
        // The start value of -1 cannot be a result, so a side that was never written shows up even
        // where 0 is expected.
        int16_t width = -1, height = -1;
        settings.GetPixelSize(width, height);
        EXPECT_EQ(c.pixelWidth, width) << c.width << " at " << c.resolution;
        EXPECT_EQ(c.pixelHeight, height) << c.height << " at " << c.resolution;
    }
}

TEST(RenderSettingsOfTheImageModule, ANewRecordWritesTheImageModulesLastSaveType) {
    TRenderEnvironment environment(TestApplication::ImageModule);
    // The type is set before the record is made, because the record takes its first output type
    // from the image module.
    environment.ImageModule()->SetLastImageSaveType(0x54494600); // 'TIF'
    TRenderSettings settings;
    EXPECT_EQ(0x54494600u, settings.GetOutputFileTypeCode());
}

// With the option that names the output after the document, queue mode puts prefix and suffix
// round the name and keeps folder and extension: "poster.t3d" becomes "night-poster-v2.t3d".
// Outside queue mode the result is the bare name in the scratch folder, without prefix, suffix or
// extension. A chosen file is returned unchanged in both modes.
TEST(RenderSettingsOfTheImageModule, TheOutputPathFollowsTheOutputOptionAndTheImageModulesNaming) {
    TRenderEnvironment environment(TestApplication::ImageModule);
    TTessikApplication& images = *environment.ImageModule();
    const std::string scratch = environment.Folder().File("scratch") + "/";
    // File gives a path without making anything there, so the folder is created here.
    std::filesystem::create_directory(scratch);
    images.SetScratchFolder(TString255(scratch.c_str()));
    const std::string folder = environment.Folder().Path() + "/";
    const std::string document = folder + "poster.t3d";
    const std::string chosen = folder + "chosen.png";
    const struct {
        int32_t option;
        bool queueMode;
        const char *prefix, *suffix;
        std::string path;
    } cases[] = {
        {kOutputNamedAfterDocument, false, "night-", "-v2", scratch + "poster"},
        {kOutputNamedAfterDocument, true, "night-", "-v2", folder + "night-poster-v2.t3d"},
        {kOutputNamedAfterDocument, true, "", "", document},
        {kOutputToChosenFile, false, "night-", "-v2", chosen},
        {kOutputToChosenFile, true, "night-", "-v2", chosen},
    };
    for (const auto& c : cases) {
        images.SetPrefix(TString255(c.prefix));
        images.SetSuffix(TString255(c.suffix));
        TRenderSettings settings;
        // Both paths are filled in for every case, so that the option alone decides which of them
        // is used.
        settings.SetDocumentPath(TString255(document.c_str()));
        settings.SetOutputFile(TString255(chosen.c_str()));
        settings.SetOutputOption(c.option);
        TString1023 path;
        settings.GetOutputPath(path, c.queueMode);
        EXPECT_EQ(c.path, path.GetText())
            << "option " << c.option << (c.queueMode ? " in queue mode" : "") << " prefix " << c.prefix;
    }
    // Values next to the valid options and a negative one are refused with -1; the setter accepts
    // them, and the failure comes when the path is asked for.
    for (int32_t option : {0, 3, -1}) {
        TRenderSettings settings;
        settings.SetOutputOption(option);
        TString1023 path;
        EXPECT_FAILURE(settings.GetOutputPath(path, false), -1);
    }
}

// With no image module there is no prefix, suffix or scratch folder to ask for: queue mode gives
// the document's own path, and otherwise the bare name goes into the system's temporary folder.
TEST_F(RenderSettings, WithoutTheImageModuleTheOutputIsNamedAfterTheDocumentAlone) {
    const std::string document = fEnvironment.Folder().File("poster.t3d");
    std::string scratch = std::filesystem::temp_directory_path().string();
    // Whether the system's path ends in a slash differs between machines, so one is added only
    // where it is missing.
    if (scratch.back() != '/') scratch += '/';
    TRenderSettings settings;
    settings.SetDocumentPath(TString255(document.c_str()));
    TString1023 path;
    settings.GetOutputPath(path, true);
    EXPECT_EQ(document, path.GetText());
    settings.GetOutputPath(path, false);
    EXPECT_EQ(scratch + "poster", path.GetText());
}

/// A format plug-in record of `version` that writes files with the extension `extension`.
std::unique_ptr<TPlugInRecord> WritingPlugIn(const char* name, int16_t version, const char* extension) {
    // The information starts with two bytes and the name with its closing zero; the record with
    // the fixed offsets follows directly. For "PNG file" the record therefore starts at 2 + 8 + 1
    // = 11.
    std::vector<uint8_t> info = {3, 0};
    info.insert(info.end(), name, name + std::strlen(name) + 1);
    const size_t record = info.size();
    // The added bytes are zero, so fields not set below read as 0 and a three-letter extension is
    // followed by zeros. There is room for one extension, matching the count written below.
    info.resize(record + kInfoTypeListOffset + kInfoExtensionSize);
    // The record's start depends on the length of the name and can be odd, so 16-bit fields are
    // copied bytewise and not stored through a pointer.
    std::memcpy(&info[record + kInfoVersionOffset], &version, 2);
    const int16_t one = 1;
    std::memcpy(&info[record + kInfoExtensionCountOffset], &one, 2);
    info[record + kInfoCanReadOffset] = 1;
    info[record + kInfoCanWriteOffset] = 1;
    std::memcpy(&info[record + kInfoTypeListOffset], extension, std::strlen(extension));
    auto plugIn = std::make_unique<TPlugInRecord>();
    plugIn->Init("/plug-ins/formats.so", name, kFormatKind, 1, info.data(), static_cast<int32_t>(info.size()));
    return plugIn;
}

// A format set on the record wins over the type code, so the TIFF plug-in answers even though the
// code is that of png. Otherwise the list is searched, and the version 2 plug-in is passed over
// although it comes first. The key is the extension in capitals, padded with a zero byte.
TEST_F(RenderSettings, AStillsFileTypeIsThatOfItsFormatPlugIn) {
    std::unique_ptr<TPlugInRecord> oldPng = WritingPlugIn("Old PNG", 2, "png");
    std::unique_ptr<TPlugInRecord> png = WritingPlugIn("PNG file", 4, "png");
    std::unique_ptr<TPlugInRecord> tiff = WritingPlugIn("TIFF file", 4, "tif");
    TPointerList plugIns;
    // The list takes bare pointers; the unique pointers above own the records and, being declared
    // first, outlive it.
    for (TPlugInRecord* plugIn : {oldPng.get(), png.get(), tiff.get()}) plugIns.Append(plugIn);
    SetImageFormatPlugIns(&plugIns);
    const struct {
        const char* name;
        OSType fileType;
        TPlugInRecord* format;
        OSType key;
        const char* typeName;
    } cases[] = {
        {"the format set", 0x504E4700, tiff.get(), 0x54494600, "TIFF file"},
        {"the first newer plug-in for the type", 0x504E4700, nullptr, 0x504E4700, "PNG file"},
        {"none for the type", 0x4A504700, nullptr, 'keep', "kept"},
    };
    for (const auto& c : cases) {
        TRenderSettings settings;
        settings.SetOutputFormat(c.fileType, c.format);
        KFileType type;
        // The type is filled in beforehand so that the last case can show that it is left
        // untouched when no plug-in fits.
        type.SetKey('keep');
        type.SetName(TString31("kept"));
        settings.GetOutputFileType(type);
        EXPECT_EQ(c.key, type.GetKey()) << c.name;
        TString31 name;
        type.GetName(name);
        EXPECT_STREQ(c.typeName, name.GetText()) << c.name;
        if (c.key != 'keep') {
            EXPECT_EQ(1, type.CountTypes()) << c.name;
            // Types are counted from 1 here, so this is the first and sole one.
            EXPECT_EQ(c.key, type.GetType(1)) << c.name;
        }
    }
    // The global setting points to a local list, so it is cleared before the list goes out of
    // scope.
    SetImageFormatPlugIns(nullptr);
}

/// A movie format entry of the image module with its file-type record: "Movie", whose types
/// are `first` and 'MOOV'.
class TMovieFormat final : public TMovieWriter {
public:
    explicit TMovieFormat(OSType first) {
        KFileType type;
        type.SetKey(first);
        type.SetName(TString31("Movie"));
        type.AddType(first);
        // The second type is there so that the test below can see it being left out.
        type.AddType('MOOV');
        SetFileType(type);
    }
};

/// Movie formats of the image module: one, "Movie", whose file types are 'AVI' and 'MOOV'.
class OneMovieFormat final : public TMovieServices {
public:
    TMovieWriter* GetDefaultMovieFormat() override { return nullptr; }
    // Just this type has a format; for others the answer is null, as it is from the operations
    // here that would make or copy something.
    TMovieWriter* FindMovieFormat(OSType fileType) override { return fileType == kAvi ? Format() : nullptr; }
    OSType GetFirstFileType(TMovieWriter*) override { return kAvi; }
    TMovieWriter* NewMovieWriter(TMovieWriter*) override { return nullptr; }
    void DeleteMovieWriter(TMovieWriter*) override {}
    void SetWriterOptions(TMovieWriter*, TTokenObject*) override {}
    TTokenObject* CopyFormatOptions(TMovieWriter*) override { return nullptr; }
    TTokenObject* NewOptionBlock() override { return nullptr; }
    TTokenObject* CopyOptionBlock(TTokenObject&) override { return nullptr; }

    // The address is that of a member, so it is valid only as long as this object; a record given
    // it must be declared after it.
    TMovieWriter* Format() { return &fFormat; }
    static constexpr OSType kAvi = 0x41564900;

private:
    TMovieFormat fFormat{kAvi};
};

// The file type gets the key, the name and the first type of the movie format, and the group
// 'movi'. 'MOOV' is not passed on, so the count is 1 where the format itself has 2.
TEST_F(RenderSettings, AnAnimationsFileTypeIsThatOfItsMovieFormatWithItsNameAndFirstTypeOnly) {
    OneMovieFormat movies;
    SetMovieServices(&movies);
    TRenderSettings settings;
    settings.SetAnimation(true);
    KFileType type;
    type.SetKey('keep');
    settings.GetOutputFileType(type);
    // Turning animation on is not enough: without a movie writer in the time settings the caller's
    // type stays as it was.
    EXPECT_EQ(OSType('keep'), type.GetKey()) << "no movie writer chosen yet";
    settings.GetTimeSettings()->SetMovieWriter(movies.Format());
    settings.GetOutputFileType(type);
    EXPECT_EQ(OneMovieFormat::kAvi, type.GetKey());
    EXPECT_EQ(1, type.CountTypes());
    EXPECT_EQ(OneMovieFormat::kAvi, type.GetType(1));
    EXPECT_EQ(int32_t('movi'), type.GetGroup());
    TString31 name;
    type.GetName(name);
    EXPECT_STREQ("Movie", name.GetText()) << "the queue window shows the format by this name";
    SetMovieServices(nullptr);
}

// Size and comment come from the preferred settings when there are some and otherwise stay as they
// are. Camera, output file and output option are reset in both cases, so neither the record's own
// "Side" nor the preferred "Front" remains.
TEST_F(RenderSettings, ResettingToThePreferredSettingsClearsCameraAndOutputFile) {
    TRenderSettings preferred;
    preferred.SetSize(500, 400);
    preferred.SetComment(TString255("preferred"));
    preferred.SetCameraName(TString31("Front"));
    preferred.SetOutputFile(TString255("/renders/out.png"));
    preferred.SetOutputOption(kOutputToChosenFile);
    for (bool withPreferred : {true, false}) {
        SetPreferredRenderSettings(withPreferred ? &preferred : nullptr);
        TRenderSettings settings;
        settings.SetSize(100, 100);
        settings.SetCameraName(TString31("Side"));
        settings.SetOutputFile(TString255("/renders/mine.png"));
        settings.SetOutputOption(kOutputToChosenFile);
        settings.ResetToPreferred();
        EXPECT_EQ(withPreferred ? 500 : 100, settings.GetWidth());
        EXPECT_STREQ(withPreferred ? "preferred" : "", settings.GetComment().GetText());
        EXPECT_STREQ("", settings.GetCameraName().GetText());
        EXPECT_STREQ("", settings.GetOutputFile().GetText());
        EXPECT_EQ(kOutputNamedAfterDocument, settings.GetOutputOption());
    }
    // The global setting points to a local record, so it must be cleared before that record is
    // destroyed.
    SetPreferredRenderSettings(nullptr);
}

} // namespace

}  // namespace TRenderSettingsTestFile
