// The image module's batch queue jobs: the format popup's mapping onto the output settings, the
// depth popup's items, the file types the queue's chooser offers with the program's plug-ins,
// the pipeline run through the queue on real files (easy enhance, enhance at a new resolution,
// a filter, a file no plug-in reads, a save that fails half-way), shared settings, and the
// settings dialog's enabling rules and choices.
#include "image_module/TAAJob.h"

#include "controls/KButton.h"
#include "controls/KPopupView.h"
#include "controls/StandardControls.h"
#include "controls/TFixedNumberText.h"
#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/FailureAlert.h"
#include "foundation/KCommand.h"
#include "foundation/ResourceFile.h"
#include "foundation/TPointerList.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KApplication.h"
#include "framework/KDialogBehavior.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/KPlatform.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "framework/THeadlessSystem.h"
#include "framework/tests/WindowTestSupport.h"
#include "image_module/TAAQueueBehavior.h"
#include "image_module/TBatchJob.h"
#include "image_module/TPlugInImageDocument.h"
#include "image_module/TQueueRunner.h"
#include "image_module/TRuzSettingsDlg.h"
#include "image_module/TTessikApplication.h"
#include "image_module/TTessikWindow.h"
#include "image_module/tests/BatchTestSupport.h"
#include "imaging/PlugInSuites.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPlugInRecord.h"
#include "imaging/tests/PlugInTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace TAAJobTestFile {

namespace {

using imaging_test::PlugInTest;
using imaging_test::Spec;
using imaging_test::TResourceErrorTexts;

// File types are four bytes: the three letters in the high bytes and a zero in the lowest. The
// fixture's Format compares them with a record's first file type, so the zero byte must stay.
constexpr OSType kBmpType = 0x424D5000; // 'BMP\0'
constexpr OSType kTifType = 0x54494600; // 'TIF\0'
constexpr OSType kPngType = 0x504E4700; // 'PNG\0'


/// A 1-bit BMP (black index 0, white index 1) of `width` x `height` at `ppm` pixels per metre.
std::vector<uint8_t> OneBitBmp(int32_t width, int32_t height, int32_t ppm, const std::function<bool(int, int)>& black) {
    // BMP rows are padded to whole 32-bit units. A width of 100 gives (100 + 31) / 32 = 4 units,
    // or 16 bytes, though the pixels fill only 12.5.
    const int32_t rowBytes = (width + 31) / 32 * 4;
    // The pixels start after the 14-byte file header, the 40-byte information header and two
    // palette entries of 4 bytes, that is at byte 62.
    const int32_t offset = 14 + 40 + 8;
    const int32_t size = offset + rowBytes * height;
    // The zero fill does real work: unset pixel bits are index 0, black, and header fields not
    // written below stay 0.
    std::vector<uint8_t> bytes(size_t(size), 0);
    auto put32 = [&](size_t at, int32_t value) {
        // Stores the value lowest byte first, as BMP requires. The cast to unsigned keeps the
        // shift well defined for negative values.
        for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(uint32_t(value) >> (8 * i));
    };
    bytes[0] = 'B', bytes[1] = 'M';
    put32(2, size);
    put32(10, offset);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    // Plane count and bits per pixel are 16-bit fields. Their value of 1 fits the low byte, and
    // the high byte is already 0.
    bytes[26] = 1, bytes[28] = 1;
    put32(34, rowBytes * height);
    put32(38, ppm);
    put32(42, ppm);
    put32(46, 2);
    // Palette: black, then white (blue, green, red, 0).
    bytes[58] = bytes[59] = bytes[60] = 0xFF;
    for (int32_t y = 0; y < height; ++y) {
        // Rows are stored bottom up, so the top row of the picture goes last in the file: with a
        // height of 50, y = 0 is written to row 49.
        uint8_t* row = bytes.data() + offset + size_t(height - 1 - y) * size_t(rowBytes);
        // The leftmost pixel of a byte is its highest bit. Pixel 10 lies in byte 1 with the mask
        // 0x80 >> 2 = 0x20, and it is set only when the pixel is white.
        for (int32_t x = 0; x < width; ++x)
            if (!black(x, y)) row[x / 8] |= uint8_t(0x80 >> (x % 8));
    }
    return bytes;
}

/// The size, depth and horizontal pixels per metre in a BMP's information header.
struct BmpHead {
    // The zeros double as the answer for a file too short to read, and no test expects a zero
    // size.
    int32_t width = 0, height = 0, bits = 0, ppm = 0;
};
// The two headers take 14 + 40 = 54 bytes. Anything shorter returns the zeroed head, so the
// caller's expectations fail instead of the reader running past the end.
BmpHead ReadBmpHead(const std::vector<uint8_t>& bytes) {
    BmpHead head;
    if (bytes.size() < 54) return head;
    // Collects n bytes, lowest first: 90 01 00 00 in hex reads as 0x190 = 400. The depth is a
    // 2-byte field; the other three take 4.
    auto get = [&](size_t at, int n) {
        uint32_t value = 0;
        for (int i = 0; i < n; ++i) value |= uint32_t(bytes[at + i]) << (8 * i);
        return int32_t(value);
    };
    head.width = get(18, 4);
    head.height = get(22, 4);
    head.bits = get(28, 2);
    head.ppm = get(38, 4);
    return head;
}

// Runs jobs as the program does, on a headless platform. A test scans the plug-ins, writes a
// source file, makes and queues a job with Queue, adjusts its settings and calls RunQueue, which
// lets the job run and answers the events it posts. Afterwards it checks the job's status, the
// file on disk and that the document is closed. The plug-in scan has to come first, because Filter
// and Format search the application's lists.
class TAAJobTest : public PlugInTest {
protected:
    void SetUp() override {
        PlugInTest::SetUp();
        fPlatform = std::make_unique<THeadlessPlatform>((fFolderPath + "tessera").c_str());
        fApplication = std::make_unique<TTessikApplication>("AAJobTest");
        // Temporary files go into the folder the test owns, beside its source files, where a
        // folder count can notice anything left behind.
        fApplication->SetScratchFolder(fFolder);
        InitWindowClasses();
        RegisterStandardControls();
        RegisterImageViewClasses();
        RegisterBatchQueueClasses();
        // The cooperative threads must be ready before the behaviour is made, and TearDown
        // disposes of them only after the behaviour is gone.
        InitCoThreads();
        fBehavior = std::make_unique<TAAQueueBehavior>();
    }
    void TearDown() override {
        // Waiting events are processed while the behaviour still exists, since they may refer to
        // it or its jobs. The second drain below takes whatever the shutdown itself posted, before
        // the application goes.
        DrainPosted();
        fBehavior.reset();
        DisposeCoThreads();
        DrainPosted();
        fApplication.reset();
        fPlatform.reset();
        PlugInTest::TearDown();
    }

    void ScanPlugIns(const char* extra = nullptr) { imaging_test::ScanProgramPlugIns(*fApplication, extra); }
    // Returns the first filter whose name contains the text. The match is case-sensitive, so the
    // tests pass "nvert" and need not care how the first letter is written.
    TPlugInRecord* Filter(const char* part) {
        TPointerList& filters = fApplication->GetFilterPlugIns();
        for (int32_t i = 1; i <= filters.Count(); ++i)
            if (std::strstr(static_cast<TPlugInRecord*>(filters.At(i))->GetName().GetText(), part))
                return static_cast<TPlugInRecord*>(filters.At(i));
        ADD_FAILURE() << "no filter " << part;
        return nullptr;
    }
    // Several plug-ins may share a file type. An entry of 0 takes the first one of that type, and
    // any other value must also equal the record's entry number.
    TPlugInRecord* Format(OSType type, int16_t entry = 0) {
        TPointerList& formats = fApplication->GetFormatPlugIns();
        for (int32_t i = 1; i <= formats.Count(); ++i) {
            auto* record = static_cast<TPlugInRecord*>(formats.At(i));
            if (record->GetFirstFileType() == type && (entry == 0 || record->GetEntryNumber() == entry)) return record;
        }
        ADD_FAILURE() << "no format " << std::hex << type;
        return nullptr;
    }

    /// Runs what was posted to the application.
    void DrainPosted() {
        // Without an application there is no queue to read, so the call does nothing.
        if (!fApplication) return;
        while (KPostedEvent* event = fApplication->NextQueuedEvent()) event->Process();
    }
    /// A job of the behaviour for the file, queued.
    TAAJob* Queue(const std::string& path) {
        // The queue is opened by its menu command before a job is made for it, and the command
        // must report that it was handled.
        EXPECT_TRUE(fBehavior->DoMenuCommand(kShowQueueCommand));
        // release() hands the file specification over to the new job, so the test must not free
        // it.
        auto* job = dynamic_cast<TAAJob*>(fBehavior->MakeJobForFile(Spec(path).release()));
        EXPECT_NE(job, nullptr);
        // A null result from the cast has already been reported and must not reach the runner. The
        // caller gets a plain pointer, used to change the settings before the run and to read the
        // status after it.
        if (job) fBehavior->GetRunner().AddJob(job);
        return job;
    }
    /// Runs the queue to its end, the program thread answering what the jobs post.
    void RunQueue() {
        TQueueRunner& runner = fBehavior->GetRunner();
        runner.Start();
        // Yielding lets the job run until it gives way; draining then answers what it posted to
        // the program thread. Both are needed on each pass, as a job waiting for an answer would
        // otherwise never go on. The limit of 5000 passes turns a stuck job into a failed
        // assertion instead of an endless loop.
        for (int i = 0; i < 5000 && !runner.IsIdle(); ++i) {
            CoYield(0);
            DrainPosted();
        }
        ASSERT_TRUE(runner.IsIdle());
        // Events posted on the last pass are still waiting when the runner becomes idle, and the
        // tests look at windows and live commands right after this.
        DrainPosted();
    }
    /// The job's document is gone: no close command is pending and no image window is left.
    void ExpectDocumentClosed(TAAJob& job) {
        EXPECT_EQ(job.GetDocument(), nullptr);
        EXPECT_EQ(TTessikCommand::CountLive(), 0);
        for (int32_t i = 1; i <= fApplication->GetWindows().Count(); ++i)
            EXPECT_EQ(dynamic_cast<TTessikWindow*>(static_cast<KWindow*>(fApplication->GetWindows().At(i))), nullptr)
                << "an image window is left";
    }
    std::string WriteFile(const char* name, const std::vector<uint8_t>& bytes) {
        const std::string path = fFolderPath + name;
        // The stream is closed when the function returns, so the file is complete on disk before a
        // job opens it.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    /// Writes a 24-bit image of `width` x `height` at `dpi` through the format plug-in of `type`.
    std::string WriteThroughPlugIn(const char* name, OSType type, int32_t width, int32_t height, float dpi) {
        TPlugInImageDocument document(nullptr, Format(type), true);
        document.MakeImage(width, height, 4, 8);
        std::vector<uint32_t> pixels(size_t(width) * size_t(height));
        // The step differs in each colour channel: pixel 1 is 0xFF030507 and pixel 2 is
        // 0xFF060A0E. Swapped channels or shifted pixels therefore change the values.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | uint32_t(i * 0x030507u & 0xFFFFFF);
        SetPixels32(*document.GetImage(), pixels);
        // The resolution has to be set before the write, because the enhance jobs work out their
        // scale from the one stored in the file.
        document.GetImage()->SetDPI(dpi, dpi);
        const std::string path = fFolderPath + name;
        FileSpecHolder file = Spec(path);
        document.WriteToFile(*file);
        return path;
    }
    /// The image of a file read through the application's format plug-in for it.
    std::unique_ptr<TPlugInImageDocument> ReadBack(const std::string& path) {
        FileSpecHolder file = Spec(path);
        // The plug-in is chosen from the file itself, not from the type used to write it, so this
        // also shows that the application recognises the result.
        auto document = std::make_unique<TPlugInImageDocument>(nullptr, fApplication->FindFormatPlugIn(*file), true);
        EXPECT_NO_FAILURE(document->ReadImageFile(*file));
        return document;
    }
    static std::string Resource(int16_t id) {
        TString255 text;
        GetResourceString(text, id);
        return text.GetText();
    }

    std::unique_ptr<THeadlessPlatform> fPlatform;
    std::unique_ptr<TTessikApplication> fApplication;
    std::unique_ptr<TAAQueueBehavior> fBehavior;
};

// Mappings ----------------------------------------------------------------------------------------

TEST(FormatItem, ItemsMapOntoTheOutputSettingsWithTwoWritableFormats) {
    TPlugInRecord first, second;
    TPointerList writable;
    writable.Append(&first);
    writable.Append(&second);
    TPlugInRecord* const kKept = reinterpret_cast<TPlugInRecord*>(&writable); // any earlier format
    struct Case {
        int16_t item;
        OSType type;
        TPlugInRecord* format;
    };
    // With two writable formats, items 3 and 4 pick them in list order, item 1 means the source's
    // own type and item 7 is PICT. The remaining items must leave both type and format alone.
    const Case kCases[] = {
        {1, kSameOutputType, kKept}, {2, 'KEEP', kKept},  {3, 'KEEP', &first},           {4, 'KEEP', &second},
        {5, 'KEEP', kKept},          {6, 'KEEP', kKept}, {7, kPictOutputType, kKept}, {8, 'KEEP', kKept},
    };
    for (const Case& c : kCases) {
        TOutputSettings settings;
        // These starting values match no expected change, so a field that still holds its value
        // shows that the call left it alone.
        settings.type = 'KEEP';
        settings.format = kKept;
        settings.formatItem = 99;
        ApplyFormatItem(settings, c.item, writable);
        EXPECT_EQ(settings.type, c.type) << "item " << c.item;
        EXPECT_EQ(settings.format, c.format) << "item " << c.item;
        EXPECT_EQ(settings.formatItem, c.item) << "the item is always stored";
    }
    writable.RemoveAll();
}

TEST(DepthItem, ItemsOneToSixAreDepthsOneToThirtyTwoAndBack) {
    const int16_t kDepths[] = {1, 2, 4, 8, 16, 32};
    for (int16_t item = 1; item <= 6; ++item) {
        EXPECT_EQ(DepthOfDepthItem(item), kDepths[item - 1]) << item;
        EXPECT_EQ(DepthItemOfDepth(kDepths[item - 1]), item) << item;
    }
    // 24 bits has no item of its own and shares the last one with 32, so converting 24 to an item
    // and back gives 32. Items outside 1 to 6 also fall back to 32.
    EXPECT_EQ(DepthItemOfDepth(24), 6);
    EXPECT_EQ(DepthOfDepthItem(0), 32);
    EXPECT_EQ(DepthOfDepthItem(7), 32);
}

// The behaviour -------------------------------------------------------------------------------------

TEST_F(TAAJobTest, CollectFileTypesListsTheWritersAndEveryReadType) {
    ScanPlugIns();
    TPointerList types;
    fBehavior->CollectFileTypes(types);
    std::vector<OSType> writers;
    for (int32_t i = 1; i <= fBehavior->GetWritableFormats().Count(); ++i)
        writers.push_back(static_cast<TPlugInRecord*>(fBehavior->GetWritableFormats().At(i))->GetFirstFileType());
    for (OSType type : {kBmpType, kTifType, kPngType})
        EXPECT_NE(std::find(writers.begin(), writers.end(), type), writers.end()) << std::hex << type;
    // Every file type of every reader's type list is offered, and nothing else.
    std::vector<OSType> expected, offered;
    TPointerList& formats = fApplication->GetFormatPlugIns();
    for (int32_t i = 1; i <= formats.Count(); ++i) {
        auto* record = static_cast<TPlugInRecord*>(formats.At(i));
        // Plug-ins that cannot read are left out of the expected list, because the chooser offers
        // files to be opened.
        if (!record->CanRead()) continue;
        // Type codes are stored in pairs and the file type is the first of each, so pair 3 is read
        // at index 6. A zero code is an unused place and is not expected among the offered types.
        for (int32_t pair = 0; pair < record->CountTypes(); ++pair)
            if (record->GetTypeCode(2 * pair)) expected.push_back(OSType(record->GetTypeCode(2 * pair)));
    }
    for (int32_t i = 1; i <= types.Count(); ++i) {
        // The collected file types belong to the caller. Each is deleted as soon as its codes have
        // been copied out.
        auto* type = static_cast<KFileType*>(types.At(i));
        for (int32_t t = 1; t <= type->CountTypes(); ++t) offered.push_back(type->GetType(t));
        delete type;
    }
    // Two empty lists would compare equal, so a failed scan is caught here. The comparison after
    // it also checks the order and any repeated types.
    EXPECT_GE(expected.size(), 3u);
    EXPECT_EQ(offered, expected);
    // Made anew: a second collection does not list the writers twice.
    const int32_t count = fBehavior->GetWritableFormats().Count();
    TPointerList again;
    fBehavior->CollectFileTypes(again);
    EXPECT_EQ(fBehavior->GetWritableFormats().Count(), count);
    for (int32_t i = 1; i <= again.Count(); ++i) delete static_cast<KFileType*>(again.At(i));
}

TEST_F(TAAJobTest, ANewJobIsNamedAfterThePathWithItsCreationValues) {
    const std::string path = fFolderPath + "one.bmp";
    // This job is never added to the runner, so the test owns it and frees it through the pointer.
    std::unique_ptr<TBatchJob> made(fBehavior->MakeJobForFile(Spec(path).release()));
    auto* job = dynamic_cast<TAAJob*>(made.get());
    ASSERT_NE(job, nullptr);
    TString255 name;
    job->GetName(name);
    EXPECT_EQ(std::string(name.GetText()), path);
    // The job knows its runner from the moment it is made, before AddJob has been called.
    EXPECT_EQ(job->GetRunner(), &fBehavior->GetRunner());
    EXPECT_EQ(job->GetOutputSpec(), nullptr);
    EXPECT_EQ(job->GetMode(), kEasyEnhanceMode);
    const TEnhanceParameters& p = job->GetEnhanceParameters();
    EXPECT_EQ(p.depth, 32);
    EXPECT_EQ(p.threshold, 32);
    EXPECT_EQ(p.resolution, 300.0f);
    EXPECT_EQ(p.changeResolution, 0);
    EXPECT_EQ(p.deepenColors, 1);
    // One check for three flags: the sum is 0 when none of them is set.
    EXPECT_EQ(p.rmlp + p.ntsc + p.systemPalette, 0);
    EXPECT_EQ(p.dither, 1);
    EXPECT_EQ(job->GetFilterSettings().filter, nullptr);
    EXPECT_EQ(job->GetFilterSettings().parameters, nullptr);
    EXPECT_EQ(job->GetOutputSettings().type, kSameOutputType);
    EXPECT_EQ(job->GetOutputSettings().format, nullptr);
    EXPECT_EQ(job->GetOutputSettings().options, nullptr);
    EXPECT_EQ(job->GetOutputSettings().formatItem, 1);
}

TEST_F(TAAJobTest, CopiedSettingsShareTheFilterParametersHandle) {
    ScanPlugIns();
    TAAJob source(TString255("a"), nullptr, nullptr);
    source.SetMode(kFilterMode);
    source.GetFilterSettings().filter = Filter("nvert");
    // The new 16-byte handle goes straight into shared ownership. Copying the settings should add
    // a holder to it, not make a second handle.
    source.GetFilterSettings().parameters = SharePlugInHandle(NewPlugInHandle(16));
    source.GetEnhanceParameters().threshold = 77;
    source.GetOutputSettings().formatItem = 4;
    auto second = std::make_unique<TAAJob>(TString255("b"), nullptr, nullptr);
    auto third = std::make_unique<TAAJob>(TString255("c"), nullptr, nullptr);
    second->CopySettingsFrom(source);
    third->CopySettingsFrom(source);
    for (TAAJob* job : {second.get(), third.get()}) {
        // Compares the handles themselves, not their contents, so a copy holding equal bytes would
        // fail.
        EXPECT_EQ(job->GetFilterSettings().parameters.get(), source.GetFilterSettings().parameters.get());
        EXPECT_EQ(job->GetFilterSettings().filter, source.GetFilterSettings().filter);
        EXPECT_EQ(job->GetMode(), kFilterMode);
        EXPECT_EQ(job->GetEnhanceParameters().threshold, 77);
        EXPECT_EQ(job->GetOutputSettings().formatItem, 4);
    }
    // The handle lives as long as one job holds it.
    PlugInHandle shared = source.GetFilterSettings().parameters.get();
    // Of three holders one goes away. If a job freed the handle outright on destruction, the third
    // job's handle would no longer have its size of 16.
    second.reset();
    EXPECT_EQ(GetPlugInHandleSize(third->GetFilterSettings().parameters.get()), 16);
    EXPECT_EQ(third->GetFilterSettings().parameters.get(), shared);
}

// The pipeline --------------------------------------------------------------------------------------

TEST_F(TAAJobTest, AnEasyJobEnlargesAOneBitBmpFourTimesAt288Dpi) {
    ScanPlugIns();
    // The disc has a radius of 20 pixels around the middle of the picture. 2835 pixels per metre
    // is 72 dpi.
    const std::string path = WriteFile("disc.bmp", OneBitBmp(100, 50, 2835, [](int x, int y) {
                                           return (x - 50) * (x - 50) + (y - 25) * (y - 25) < 400;
                                       }));
    TAAJob* job = Queue(path);
    ASSERT_NE(job, nullptr);
    RunQueue();
    // A job run by the queue reports failure in its status text instead of raising it to the test,
    // so the test looks for the failure string there.
    EXPECT_EQ(std::string(job->GetStatus().GetText()).find(Resource(kJobFailedString)), std::string::npos)
        << job->GetStatus().GetText();
    // The job kept the output settings it was made with, so the result has replaced the source
    // under the same path.
    const BmpHead head = ReadBmpHead(FileBytes(path));
    EXPECT_EQ(head.width, 400);
    EXPECT_EQ(head.height, 200);
    EXPECT_EQ(head.bits, 1);
    // The pixel count and the resolution grow by the same factor, so the printed size is
    // unchanged: 4 * 2835 = 11340 pixels per metre, which is 288 dpi.
    EXPECT_EQ(head.ppm, 4 * 2835) << "288 dpi";
    ExpectDocumentClosed(*job);
}

TEST_F(TAAJobTest, AnEnhanceJobResamplesToItsResolutionOnlyWithIdpi) {
    ScanPlugIns();
    struct Case {
        bool idpi;
        int32_t width, height;
    };
    // Going from 150 to 300 dpi doubles each side. Without IDPI the size must stay 100 x 50
    // although the job's resolution is still set to 300.
    const Case kCases[] = {{true, 200, 100}, {false, 100, 50}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.idpi ? "IDPI" : "no IDPI");
        // Each case writes a file of its own, because a job overwrites its source with the result.
        const std::string path = WriteThroughPlugIn(c.idpi ? "wide.tif" : "kept.tif", kTifType, 100, 50, 150.0f);
        TAAJob* job = Queue(path);
        ASSERT_NE(job, nullptr);
        job->SetMode(kEnhanceMode);
        TEnhanceParameters& p = job->GetEnhanceParameters();
        p.changeResolution = c.idpi ? 1 : 0;
        p.deepenColors = 1;
        p.resolution = 300.0f;
        p.depth = 32;
        RunQueue();
        EXPECT_EQ(std::string(job->GetStatus().GetText()).find(Resource(kJobFailedString)), std::string::npos)
            << job->GetStatus().GetText();
        auto result = ReadBack(path);
        ASSERT_NE(result->GetImage(), nullptr);
        EXPECT_EQ(result->GetWidth(), c.width);
        EXPECT_EQ(result->GetHeight(), c.height);
        ExpectDocumentClosed(*job);
    }
}

TEST_F(TAAJobTest, AFilterJobInvertsEveryPixel) {
    ScanPlugIns();
    const std::string path = WriteThroughPlugIn("pattern.png", kPngType, 7, 5, 72.0f);
    // The pixels are taken from the file as the plug-in reads it, not from the values written, so
    // before and after have passed through the same reader.
    const std::vector<uint32_t> before = Pixels32(*ReadBack(path)->GetImage());
    TAAJob* job = Queue(path);
    ASSERT_NE(job, nullptr);
    job->SetMode(kFilterMode);
    job->GetFilterSettings().filter = Filter("nvert");
    RunQueue();
    EXPECT_EQ(std::string(job->GetStatus().GetText()).find(Resource(kJobFailedString)), std::string::npos)
        << job->GetStatus().GetText();
    const std::vector<uint32_t> after = Pixels32(*ReadBack(path)->GetImage());
    ASSERT_EQ(after.size(), before.size());
    // Only the three colour bytes are compared, leaving the top byte out: 0x030507 must come back
    // as 0xFCFAF8.
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i] & 0xFFFFFF, ~before[i] & 0xFFFFFF) << i;
    ExpectDocumentClosed(*job);
}

TEST_F(TAAJobTest, AFileNoPlugInReadsFailsWithMinus38) {
    ScanPlugIns();
    TResourceErrorTexts texts;
    const std::string path = WriteFile("notes.xyz", {'h', 'e', 'l', 'l', 'o'});
    // Run on its own, the job tells why before it fails.
    TAAJob alone(TString255(path.c_str()), Spec(path).release(), nullptr);
    // Called directly, Run passes the failure on to its caller, having already set the status. The
    // queued job below meets the same failure, and there it ends up as text in the status.
    EXPECT_FAILURE(alone.Run(0), kCannotOpenFailure);
    EXPECT_STREQ(alone.GetStatus().GetText(), kCannotOpenStatus);
    EXPECT_EQ(alone.GetDocument(), nullptr);
    // Through the queue the failure text with the code ends in the status.
    TAAJob* job = Queue(path);
    ASSERT_NE(job, nullptr);
    RunQueue();
    const std::string status = job->GetStatus().GetText();
    // rfind with position 0 matches only at the very start, so the status must begin with the
    // failure text, not merely contain it.
    EXPECT_EQ(status.rfind(Resource(kJobFailedString), 0), 0u) << status;
    EXPECT_NE(status.find(Resource(kJobCodeBeforeString) + "-38" + Resource(kJobCodeAfterString)), std::string::npos)
        << status;
    // A file that could not be read must not have been touched by the attempt to save.
    EXPECT_EQ(FileBytes(path), (std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}));
    ExpectDocumentClosed(*job);
}

TEST_F(TAAJobTest, ASaveThatFailsHalfWayLeavesTheSourceByteForByte) {
    // The extra folder adds the test plug-ins to the program's own; the failing writer chosen
    // below is looked up among them.
    ScanPlugIns(TESSERA_TEST_PLUGIN_FOLDER);
    imaging_test::TestFormatHead head;
    head.width = 4, head.height = 3;
    // 4 x 3 pixels with three samples each make 36 bytes. The last value is 35 * 7 = 245, so
    // nothing wraps and the samples all differ.
    std::vector<uint8_t> samples(4 * 3 * 3);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = uint8_t(i * 7);
    const std::string path = WriteTestFile("source.tfm", head, samples);
    const std::vector<uint8_t> before = FileBytes(path);
    // Counted once the source exists and before the job runs, so any difference afterwards comes
    // from the job.
    const int entries = CountFolderEntries();
    TAAJob* job = Queue(path);
    ASSERT_NE(job, nullptr);
    job->SetMode(kFilterMode);
    job->GetFilterSettings().filter = Filter("nvert");
    // Entry 10 is needed to select the failing writer among the plug-ins of this type. With the
    // entry left at 0 the first match would be taken.
    job->GetOutputSettings().format = Format(0x54464D00, 10); // 'TFM\0': the failing writer
    RunQueue();
    EXPECT_EQ(std::string(job->GetStatus().GetText()).rfind(Resource(kJobFailedString), 0), 0u)
        << job->GetStatus().GetText();
    // The source is also the target of the save, so matching bytes show that the failed write
    // never replaced it.
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(CountFolderEntries(), entries) << "no partial file is left beside the source";
    ExpectDocumentClosed(*job);
}

} // namespace

}  // namespace TAAJobTestFile
