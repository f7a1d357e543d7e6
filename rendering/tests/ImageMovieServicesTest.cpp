// Tests of the image module's movie services as the time settings use them: the formats are the
// image module's writers, a settings record makes a writer of the format it chose, and the
// format's options travel with the record through a scene stream.
#include "rendering/ImageMovieServices.h"

#include "foundation/tests/support/TokenStreams.h"
#include "framework/KFileType.h"
#include "image_module/TSequenceMovieWriter.h"
#include "imaging/TDataBlock.h"
#include "imaging/TMovieWriter.h"
#include "rendering/tests/SessionTestSupport.h"
#include "scene/TTimeSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ImageMovieServicesTestFile {

namespace {

using namespace session_test;

OSType KeyOf(TMovieWriter& writer) {
    KFileType type;
    GetMovieFormatFileType(writer, type, true);
    return type.GetKey();
}

std::vector<uint8_t> OptionBytes(TMovieWriter& writer) {
    std::unique_ptr<TDataBlock> options(writer.GetOptions());
    return {options->GetData(), options->GetData() + options->GetSize()};
}

/// The session environment whose image module writes numbered PNG and TIFF files, with the
/// services installed.
class ImageMovieServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"PNG", "TIFF"}) {
            TPlugInRecord* record = fEnvironment.FormatPlugIn(name);
            ASSERT_NE(record, nullptr) << name;
            auto* writer = new TSequenceMovieWriter(record);
            fEnvironment.Application().AddMovieWriter(writer);
            fWriters.push_back(writer);
        }
        InstallImageMovieServices();
    }
    void TearDown() override { RemoveImageMovieServices(); }

    TSessionEnvironment fEnvironment;
    std::vector<TSequenceMovieWriter*> fWriters; // the prototypes, the application's
};

TEST_F(ImageMovieServicesTest, ARecordMakesAWriterOfTheFormatItChose) {
    TTimeSettings settings;
    EXPECT_EQ(settings.GetMovieWriterID(), KeyOf(*fWriters[0])) << "a new record takes the default format";
    settings.SetMovieWriter(fWriters[1]);
    EXPECT_EQ(settings.GetMovieWriterID(), KeyOf(*fWriters[1]));
    TMovieWriter* writer = settings.GetMovieWriter();
    ASSERT_NE(writer, nullptr);
    EXPECT_NE(writer, static_cast<TMovieWriter*>(fWriters[1])) << "a writer of its own, not the prototype";
    EXPECT_EQ(KeyOf(*writer), KeyOf(*fWriters[1]));
}

TEST_F(ImageMovieServicesTest, TheFormatsOptionsTravelWithTheRecordThroughAStream) {
    fWriters[1]->SetNumbering(7, 3, 1);
    TTimeSettings settings;
    settings.SetMovieWriter(fWriters[1]);
    fWriters[1]->SetNumbering(1, 4, 0); // the record keeps the options it was given
    const std::string text = Written([&](TStream& out) { settings.WriteBlock(out, 'anim'); });
    Reader in(text);
    EXPECT_EQ('anim', ReadOSTypeToken(*in));
    TTimeSettings copy;
    copy.ReadBlock(*in);
    TMovieWriter* writer = copy.GetMovieWriter();
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(KeyOf(*writer), KeyOf(*fWriters[1]));
    auto* sequence = dynamic_cast<TSequenceMovieWriter*>(writer);
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(sequence->GetFirstNumber(), 7);
    EXPECT_EQ(sequence->GetDigits(), 3);
    // And a copy of the record carries them too.
    TTimeSettings assigned;
    assigned.Assign(copy);
    ASSERT_NE(assigned.GetMovieWriter(), nullptr);
    EXPECT_EQ(OptionBytes(*assigned.GetMovieWriter()), OptionBytes(*writer));
}

TEST_F(ImageMovieServicesTest, AFormatTheImageModuleLacksMakesNoWriter) {
    TTimeSettings settings;
    Reader in("{ MOVW " + std::to_string(OSType('AGIF')) + " }");
    settings.ReadBlock(*in);
    EXPECT_EQ(settings.GetMovieWriterID(), OSType('AGIF'));
    EXPECT_EQ(settings.GetMovieWriter(), nullptr);
}

} // namespace

}  // namespace ImageMovieServicesTestFile
