// Tests of the image commands: the enhance target and easy parameters, the records the conversion
// commands keep as the application's last ones, the enhance process, the filter command (its
// chooser, the copy of the last parameters it hands over) and the count of pending close commands.
#include "image_module/TImageCommands.h"

#include "controls/StandardControls.h"
#include "foundation/KEventHandler.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KApplication.h"
#include "framework/KDialogBehavior.h"
#include "framework/KDocument.h"
#include "framework/KWindow.h"
#include "framework/THeadlessSystem.h"
#include "framework/tests/MenuTestSupport.h"
#include "framework/tests/WindowTestSupport.h"
#include "image_module/TAADialog.h"
#include "image_module/TImageDocument.h"
#include "image_module/TPlugDialog.h"
#include "image_module/TPlugInImageDocument.h"
#include "image_module/TTessikApplication.h"
#include "imaging/EnhanceTarget.h"
#include "imaging/PlugInSuites.h"
#include "imaging/TPaletteImage.h"
#include "imaging/tests/PlugInTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace TImageCommandsTestFile {

namespace {

using imaging_test::PlugInTest;

/// An image document of a given size, depth and resolution that records the enhancements and
/// filter runs it is asked for.
class TRecordingDocument : public TImageDocument {
public:
    // The size, depth and resolution are fixed answers, so no real image is needed. The optional
    // flag must outlive the document, because the destructor writes to it.
    TRecordingDocument(int16_t width, int16_t height, int16_t depth, float resolution, bool* freed = nullptr)
        : TImageDocument(nullptr), fWidth(width), fHeight(height), fDepth(depth), fResolution(resolution),
          fFreed(freed) {}
    ~TRecordingDocument() override {
        if (fFreed) *fFreed = true;
    }
    int16_t GetWidth() override { return fWidth; }
    int16_t GetHeight() override { return fHeight; }
    int16_t GetDepth() override { return fDepth; }
    float GetResolution() override { return fResolution; }
    bool HasSelectionMask() override { return mask; }
    void SetActivity(int16_t code) override {
        // The code is noted before the base sees it, so the front of the list is the first
        // activity a command set, even after the document has gone idle again.
        activities.push_back(code);
        TImageDocument::SetActivity(code);
    }
    void Enhance(TEnhanceParameters& parameters) override {
        // The record is copied, so a test can look at it after the caller has let its own go. The
        // failure comes last, so a failing run is recorded too.
        enhanced.push_back(parameters);
        busyWhileEnhancing = IsBusy();
        if (failEnhance) Failure(failEnhance, 0);
    }
    void RunFilter(TFilterRequest& request) override {
        ++filters;
        filteredWith = request.plugIn;
        disposeFlag = request.disposeFlag;
        handed = request.parameters;
        // The bytes are copied during the run, and the last parameters are noted at the same
        // moment. A test can then tell what the application held while the filter ran from what it
        // holds afterwards.
        handedBytes = Bytes(request.parameters);
        if (TTessikApplication* application = GetTessikApplication()) lastWhileRunning = application->GetLastFilterParameters();
    }
    static std::string Bytes(PlugInHandle handle) {
        const uint8_t* data = GetPlugInHandleData(handle);
        // A handle without data gives an empty string. The length comes from the handle's size, so
        // the bytes need no terminating zero.
        return data ? std::string(reinterpret_cast<const char*>(data), size_t(GetPlugInHandleSize(handle))) : "";
    }

    bool mask = false;
    int16_t failEnhance = 0;
    std::vector<int16_t> activities;
    std::vector<TEnhanceParameters> enhanced;
    bool busyWhileEnhancing = false;
    int filters = 0;
    TPlugInRecord* filteredWith = nullptr;
    uint8_t disposeFlag = 0;
    PlugInHandle handed = nullptr, lastWhileRunning = nullptr;
    std::string handedBytes;

private:
    int16_t fWidth, fHeight, fDepth;
    float fResolution;
    bool* fFreed;
};

class TImageCommandsTest : public PlugInTest {
protected:
    void SetUp() override {
        PlugInTest::SetUp();
        fPlatform = std::make_unique<THeadlessPlatform>((fFolderPath + "tessera").c_str());
        fApplication = std::make_unique<TTessikApplication>("CommandTest");
        fApplication->SetScratchFolder(fFolder);
        // The former alert services are kept and put back in TearDown, because fAlerts is a member
        // of the fixture and goes away with it.
        fPreviousAlerts = SetFailureAlertServices(&fAlerts);
        RegisterStandardControls();
        RegisterPlugDialogClasses();
    }
    void TearDown() override {
        SetFailureAlertServices(fPreviousAlerts);
        while (KPostedEvent* event = fApplication->NextQueuedEvent())
            if (event->IsFreedWhenDone()) delete event;
        // A test may leave a record of the fixture as the last filter, so it is cleared while the
        // application still exists and before the base TearDown runs.
        fApplication->SetLastFilter(nullptr, nullptr);
        fApplication.reset();
        fPlatform.reset();
        PlugInTest::TearDown();
    }
    /// The program's own plug-ins become the application's.
    void ScanProgramPlugIns() {
        const std::string folder = TESSERA_PLUGIN_FOLDER;
        TString255 parent;
        // Cuts the last part off and keeps the slash: "/x/plugins" gives "/x/". The folder above
        // the plug-ins is what the application is told to scan. A path without a slash gives an
        // empty string, as npos + 1 is 0.
        parent.SetText(folder.substr(0, folder.rfind('/') + 1).c_str());
        fApplication->SetProgramFolder(parent);
        fApplication->ScanPlugIns(parent);
    }
    /// Performs `number` on the document as the framework performs a command.
    static void Perform(KCommand* command) {
        // Takes the command over and frees it on return, so it must come from new and the caller
        // must not use it afterwards.
        std::unique_ptr<KCommand> owned(command);
        owned->DoIt();
    }
    /// Posts a step that ends the chooser posed next with `item` (row 1 selected as it shows).
    void AnswerChooser(OSType item) {
        // Must be called before the command that poses the chooser, since the posted step acts
        // while the chooser is up. The item is captured by value because the step runs after this
        // method has returned.
        fApplication->PostEvent(new window_test::TTestEvent([this, item] {
            // The list counts from 1. Both the window ID and the modal state are checked, so other
            // open windows are left alone.
            for (int32_t i = 1; i <= fApplication->GetWindows().Count(); ++i) {
                auto* window = static_cast<KWindow*>(fApplication->GetWindows().At(i));
                if (window->GetWindowID() == kPlugInChooserView && window->IsModalDialog())
                    window->DismissDialog(item, false);
            }
        }));
    }

    std::unique_ptr<THeadlessPlatform> fPlatform;
    std::unique_ptr<TTessikApplication> fApplication;
    imaging_test::TCountedFailureAlerts fAlerts;
    KFailureAlertServices* fPreviousAlerts = nullptr;
};

TEST(ComputeEnhanceTarget, FiftyToAHundredDpiQuadrupleOthersGoTo300) {
    struct Case {
        float resolution;
        int16_t width, height;
        float target;
        int16_t outWidth, outHeight;
    };
    // From 50 to 100 dpi both ends included, the factor is 4: 72 becomes 288 and 100 x 50 becomes
    // 400 x 200. Elsewhere the factor is 300 / resolution: at 101 dpi a height of 202 becomes 202
    // x 300 / 101 = 600.
    const Case kCases[] = {
        {72, 100, 50, 288, 400, 200},  // x 4
        {150, 100, 50, 300, 200, 100}, // x 2
        {50, 10, 10, 200, 40, 40},     // the lower end is included
        {100, 10, 10, 400, 40, 40},    // so is the upper one
        {101, 101, 202, 300, 300, 600},
        {49, 49, 98, 300, 300, 600},
        {96, 7, 3, 384, 28, 12},
        {200, 7, 3, 300, 10, 4}, // 10.5 and 4.5 truncated
    };
    for (const Case& c : kCases) {
        // The outputs start at zero in each round, so a value left from the case before cannot
        // pass for a result.
        int16_t width = 0, height = 0;
        float target = 0;
        ComputeEnhanceTarget(c.width, c.height, c.resolution, width, height, target);
        EXPECT_EQ(target, c.target) << c.resolution;
        EXPECT_EQ(width, c.outWidth) << c.resolution;
        EXPECT_EQ(height, c.outHeight) << c.resolution;
    }
}

TEST(ComputeEasyEnhance, ShallowImagesAreResampledDeepOnesOnlyDeepened) {
    struct Case {
        int16_t depth;
        float resolution;
        int16_t width, height;
        float outResolution;
        uint8_t changeResolution, deepenColors;
    };
    // The source is 100 x 50 in all cases. Up to 8 bits the size and resolution follow the enhance
    // target, so 72 dpi gives 400 x 200 at 288. From 16 bits on they stay as they are and
    // deepenColors is set instead.
    const Case kCases[] = {
        {8, 72, 400, 200, 288, 1, 0},   {8, 150, 200, 100, 300, 1, 0}, {1, 72, 400, 200, 288, 1, 0},
        {24, 72, 100, 50, 72, 0, 1},    {32, 150, 100, 50, 150, 0, 1}, {16, 72, 100, 50, 72, 0, 1},
    };
    for (const Case& c : kCases) {
        TEnhanceParameters out;
        // Each of these starts at a value other than the expected one, which proves that the call
        // writes it: threshold goes from 7 to 32, dither from 0 to 1 and the other three from 1 to
        // 0.
        out.threshold = 7, out.dither = 0, out.rmlp = 1, out.ntsc = 1, out.systemPalette = 1;
        ComputeEasyEnhance(100, 50, c.depth, c.resolution, out);
        SCOPED_TRACE(testing::Message() << c.depth << " bits at " << c.resolution);
        EXPECT_EQ(out.width, c.width);
        EXPECT_EQ(out.height, c.height);
        EXPECT_EQ(out.resolution, c.outResolution);
        EXPECT_EQ(out.changeResolution, c.changeResolution);
        EXPECT_EQ(out.deepenColors, c.deepenColors);
        EXPECT_EQ(out.depth, c.depth);
        EXPECT_EQ(out.threshold, 32);
        EXPECT_EQ(out.dither, 1);
        // The three flags are unsigned, so their sum is 0 only when all of them are 0.
        EXPECT_EQ(out.rmlp + out.ntsc + out.systemPalette, 0);
    }
}

TEST_F(TImageCommandsTest, ConversionsKeepTheirRecordAsTheLastAndEnhanceWithIt) {
    // 6010 on an 8-bit image at 150 dpi converts to 300 dpi.
    TRecordingDocument first(100, 50, 8, 150);
    Perform(new TConversionCommand(kConvertAgainCommand, &first));
    ASSERT_TRUE(fApplication->HasLastConversion());
    // This is a reference to the application's own record, not a copy. The checks after the later
    // conversions read the new values through it.
    const TEnhanceParameters& last = fApplication->GetLastEnhanceParameters();
    EXPECT_EQ(last.document, &first);
    EXPECT_EQ(last.resolution, 300.0f);
    EXPECT_EQ(last.width, 200);
    EXPECT_EQ(last.height, 100);
    ASSERT_EQ(first.enhanced.size(), 1u);
    EXPECT_EQ(first.enhanced[0].width, 200);
    EXPECT_EQ(first.enhanced[0].command, kConvertAgainCommand) << "the change is named after it";
    EXPECT_TRUE(first.busyWhileEnhancing);
    EXPECT_FALSE(first.IsBusy());
    ASSERT_FALSE(first.activities.empty());
    EXPECT_EQ(first.activities.front(), TImageDocument::kActivityEnhancing);

    // 6011 on a 100 x 50 image at 72 dpi asks trunc(100 x 300 / 72) by trunc(50 x 300 / 72).
    TRecordingDocument second(100, 50, 8, 72);
    // The record left by the first conversion supplies the 300 dpi. Computing the target afresh
    // for 72 dpi would have given 400 x 200 at 288, so 416 x 208 shows that the last resolution
    // was used.
    Perform(new TConversionCommand(kConvertPreviousCommand, &second));
    EXPECT_EQ(last.document, &second);
    EXPECT_EQ(last.width, 416);
    EXPECT_EQ(last.height, 208);
    EXPECT_EQ(last.resolution, 300.0f);
    EXPECT_EQ(last.changeResolution, 1) << "the other fields as last time";
    EXPECT_EQ(last.deepenColors, 0);
    ASSERT_EQ(second.enhanced.size(), 1u);
    // The last record still named the first document and its command. Both have to be replaced
    // before enhancing, or the change would go to the wrong document under the wrong command.
    EXPECT_EQ(second.enhanced[0].document, &second);
    EXPECT_EQ(second.enhanced[0].width, 416);
    EXPECT_EQ(second.enhanced[0].command, kConvertPreviousCommand) << "not the last record's command";

    // 6010 on a 24-bit image with a selection mask computes for depth 32.
    TRecordingDocument masked(100, 50, 24, 72);
    // With the mask the 24-bit image counts as 32 bits deep. That is still a deep image, so it is
    // deepened and keeps its 100 pixels and 72 dpi.
    masked.mask = true;
    Perform(new TConversionCommand(kConvertAgainCommand, &masked));
    EXPECT_EQ(last.depth, 32);
    EXPECT_EQ(last.deepenColors, 1);
    EXPECT_EQ(last.changeResolution, 0);
    EXPECT_EQ(last.width, 100);
    EXPECT_EQ(last.resolution, 72.0f);
    masked.mask = false;
    Perform(new TConversionCommand(kConvertAgainCommand, &masked));
    EXPECT_EQ(last.depth, 24) << "without a mask the image's own depth";
}

TEST_F(TImageCommandsTest, ConvertingWithThePreviousRecordIsOfferedOnlyAfterAConversion) {
    // Remembers the latest state given to each command. Looking up a command that was never
    // reported yields false, because the map creates the missing entry.
    struct TEnabler final : KMenuCommandEnabler {
        void EnableCommand(int32_t command, bool enable) override { state[command] = enable; }
        std::map<int32_t, bool> state;
    } enabler;
    // The enabler lives on this test's stack, so it has to be taken out again before the test
    // returns.
    SetMenuCommandEnabler(&enabler);
    TRecordingDocument document(10, 10, 8, 72);
    document.DoSetupMenus();
    EXPECT_FALSE(enabler.state[kConvertPreviousCommand]);
    Perform(new TConversionCommand(kConvertAgainCommand, &document));
    document.DoSetupMenus();
    EXPECT_TRUE(enabler.state[kConvertPreviousCommand]);
    // A last conversion exists by now, so the busy state alone is what turns the command off here.
    document.SetActivity(TImageDocument::kActivityWriting);
    document.DoSetupMenus();
    EXPECT_FALSE(enabler.state[kConvertPreviousCommand]) << "not while busy";
    SetMenuCommandEnabler(nullptr);
}

TEST_F(TImageCommandsTest, TheMenuPostsTheConversionAndFilterCommands) {
    TRecordingDocument document(10, 10, 8, 72);
    for (const int32_t command : {kConvertImageCommand, kConvertAgainCommand, kConvertPreviousCommand,
                                  kFilterImageCommand, kFilterAgainCommand}) {
        EXPECT_TRUE(document.DoMenuCommand(command));
        // The event is taken off the queue in each round, so the next round finds its own command.
        // It is deleted without being processed, and therefore no conversion or filter runs.
        KPostedEvent* event = fApplication->NextQueuedEvent();
        auto* posted = dynamic_cast<KCommand*>(event);
        ASSERT_NE(posted, nullptr) << command;
        EXPECT_EQ(posted->GetCommandNumber(), command);
        // The number alone would not show that the right class was posted, so the type is checked
        // as well: the two filter numbers need a TFilterCommand and the other three a
        // TConversionCommand.
        const bool right = command == kFilterImageCommand || command == kFilterAgainCommand
                               ? dynamic_cast<TFilterCommand*>(posted) != nullptr
                               : dynamic_cast<TConversionCommand*>(posted) != nullptr;
        EXPECT_TRUE(right) << command;
        delete event;
    }
    EXPECT_TRUE(document.enhanced.empty()) << "posted, not performed";
}

TEST_F(TImageCommandsTest, AFailedEnhancementIsReportedAndStillEndsTheProcess) {
    TRecordingDocument document(10, 10, 8, 72);
    // The failure is raised inside Enhance. It must be reported once and go no further than the
    // process, which still has to set the document idle.
    document.failEnhance = -108;
    const int before = fAlerts.shown;
    EXPECT_NO_FAILURE(Perform(new TConversionCommand(kConvertAgainCommand, &document)));
    EXPECT_EQ(fAlerts.shown, before + 1);
    EXPECT_FALSE(document.IsBusy());
    // A record without a document does nothing (and is freed: the leak check).
    EXPECT_NO_FAILURE(TImageDocument::EnhanceProcess(0, new TEnhanceParameters));
}

TEST_F(TImageCommandsTest, CancellingTheEnhanceDialogChangesNothing) {
    // The dialog's class has to be registered before the command can pose it, as SetUp registers
    // only the standard controls and the plug-in dialogs.
    RegisterAADialogClass();
    TRecordingDocument document(10, 10, 8, 72);
    // The dialog is one of the document's windows while it is posed.
    fApplication->PostEvent(new window_test::TTestEvent([&document] {
        for (int32_t i = 1; i <= document.GetWindows().Count(); ++i) {
            auto* window = static_cast<KWindow*>(document.GetWindows().At(i));
            if (window->GetWindowID() == kEnhanceDialogView && window->IsModalDialog())
                window->DismissDialog(kCancelItem, false);
        }
    }));
    EXPECT_NO_FAILURE(Perform(new TConversionCommand(kConvertImageCommand, &document)));
    EXPECT_EQ(document.GetWindows().Count(), 0) << "the dialog is closed";
    EXPECT_FALSE(fApplication->HasLastConversion());
    EXPECT_TRUE(document.enhanced.empty());
    // Cancelling happens before the process begins, so the document was not even made busy for a
    // moment.
    EXPECT_TRUE(document.activities.empty());
}

TEST_F(TImageCommandsTest, ACancelledFilterChooserChangesNothingAndOkRunsTheChosenFilter) {
    TPlugInRecord* filter = FormatEntry(1); // stands for a filter plug-in
    ASSERT_NE(filter, nullptr);
    fApplication->GetFilterPlugIns().Append(filter);
    TRecordingDocument document(10, 10, 8, 72);
    // With synchronous filtering the run is over when Perform returns, so the checks can follow
    // directly.
    document.SetSynchronousFiltering(true);
    // Cancel goes first, because its checks need an application that has no last filter yet.
    AnswerChooser(kCancelItem);
    Perform(new TFilterCommand(kFilterImageCommand, &document));
    EXPECT_TRUE(document.activities.empty());
    EXPECT_EQ(document.filters, 0);
    EXPECT_EQ(fApplication->GetRunningProcessCount(), 0);
    EXPECT_EQ(fApplication->GetLastFilter(), nullptr);

    AnswerChooser(kOKItem);
    Perform(new TFilterCommand(kFilterImageCommand, &document));
    ASSERT_EQ(document.filters, 1);
    EXPECT_EQ(document.filteredWith, filter);
    EXPECT_EQ(document.handed, nullptr) << "the chosen filter asks for its parameters";
    EXPECT_EQ(document.disposeFlag, 1);
    ASSERT_FALSE(document.activities.empty());
    EXPECT_EQ(document.activities.front(), TImageDocument::kActivityFiltering);
    EXPECT_EQ(fApplication->GetLastFilter(), filter);
    fApplication->GetFilterPlugIns().RemoveAll(); // the fixture's record, not the application's
}

TEST_F(TImageCommandsTest, FilteringAgainHandsACopyOfTheLastParametersThatBecomesTheLast) {
    ScanProgramPlugIns();
    TPlugInRecord* invert = nullptr;
    TPointerList& filters = fApplication->GetFilterPlugIns();
    // The list counts from 1. Leaving out the first letter makes the search match both "Invert"
    // and "invert"; if several names match, the last one is taken.
    for (int32_t i = 1; i <= filters.Count(); ++i)
        if (std::strstr(static_cast<TPlugInRecord*>(filters.At(i))->GetName().GetText(), "nvert"))
            invert = static_cast<TPlugInRecord*>(filters.At(i));
    ASSERT_NE(invert, nullptr);
    // Six bytes hold "params" without a terminating zero, which is enough because the recorder
    // goes by the handle's size.
    PlugInHandle parameters = NewPlugInHandle(6);
    std::memcpy(GetPlugInHandleData(parameters), "params", 6);
    fApplication->SetLastFilter(invert, parameters);
    TRecordingDocument document(10, 10, 8, 72);
    document.SetSynchronousFiltering(true);
    Perform(new TFilterCommand(kFilterAgainCommand, &document));
    ASSERT_EQ(document.filters, 1);
    EXPECT_EQ(document.filteredWith, invert);
    EXPECT_EQ(document.lastWhileRunning, parameters) << "the application kept its own while the filter ran";
    // The original was still held by the application during the run, so the two handles existed
    // side by side and different addresses mean a real copy. Afterwards the original is compared
    // by address only and must not be read, since the copy has taken its place.
    EXPECT_NE(document.handed, parameters) << "a different handle";
    EXPECT_EQ(document.handedBytes, "params") << "with the same bytes";
    EXPECT_EQ(fApplication->GetLastFilterParameters(), document.handed) << "the copy is the last one now";
}

TEST_F(TImageCommandsTest, TheAcquireChooserAcquiresThroughTheChosenPlugInIntoItsDocument) {
    TPointerList& acquires = Scan(TESSERA_TEST_PLUGIN_FOLDER, kAcquireKind);
    ASSERT_EQ(acquires.Count(), 1);
    fApplication->GetAcquirePlugIns().Append(acquires.At(1));
    TPlugInImageDocument document(nullptr, nullptr, false);
    document.SetSynchronousReading(true);
    // Cancel comes before OK on the same document, so the missing image after the first round
    // shows that cancelling acquired nothing.
    for (const OSType item : {kCancelItem, kOKItem}) {
        auto* command = new TAcquireChooserCommand;
        // Giving the command a document makes it acquire into that one. Without this step a new
        // document would be made, as the next test shows.
        command->SetDocument(&document);
        AnswerChooser(item);
        Perform(command);
        if (item == kCancelItem) EXPECT_EQ(document.GetImage(), nullptr) << "cancelled: nothing acquired";
    }
    ASSERT_NE(document.GetImage(), nullptr);
    EXPECT_EQ(document.GetImage()->GetWidth(), 3);
    TString255 name;
    document.GetName(name);
    EXPECT_STREQ(name.GetText(), "scan");
    fApplication->GetAcquirePlugIns().RemoveAll(); // the fixture's record
}

// Acquiring with a plug-in of the Acquire submenu, or through the chooser without a document,
// makes a new image document of the application with its image window and acquires into it.
TEST_F(TImageCommandsTest, AcquiringWithoutADocumentMakesOneWithItsWindow) {
    TPointerList& acquires = Scan(TESSERA_TEST_PLUGIN_FOLDER, kAcquireKind);
    ASSERT_EQ(acquires.Count(), 1);
    fApplication->GetAcquirePlugIns().Append(acquires.At(1));
    // The log is declared before the menu that refers to it, so it also outlives the menu.
    std::vector<std::string> log;
    menu_test::TRecordingMenu menu{"menu", log};
    constexpr int16_t kPlugInMenu = 50;
    menu.AddMenu(kPlugInMenu, {1});
    // The application has to know the menu's ID before it builds the plug-in menus, and the
    // plug-in has to be in its list by then to get an item.
    fApplication->SetPlugInMenuId(kPlugInMenu);
    fApplication->BuildPlugInMenus(menu);
    struct Case {
        const char* how;
        std::function<void()> acquire;
    };
    const Case kCases[] = {
        {"submenu item", [&] {
             EXPECT_TRUE(fApplication->DoMenuCommand(
                 TTessikApplication::ItemCommand(TTessikApplication::kAcquireSubmenu, 1)));
         }},
        {"chooser", [&] {
             AnswerChooser(kOKItem);
             Perform(new TAcquireChooserCommand);
         }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.how);
        // Both ways of acquiring are measured against the current count. The list counts from 1,
        // so a document added at its end is found at before + 1.
        const int32_t before = fApplication->GetDocuments().Count();
        c.acquire();
        ASSERT_EQ(fApplication->GetDocuments().Count(), before + 1);
        auto* document = dynamic_cast<TPlugInImageDocument*>(
            static_cast<KDocument*>(fApplication->GetDocuments().At(before + 1)));
        ASSERT_NE(document, nullptr);
        ASSERT_NE(document->GetImageView(), nullptr) << "its image window";
        ASSERT_NE(document->GetImage(), nullptr);
        EXPECT_EQ(document->GetImage()->GetWidth(), 3);
        TString255 name;
        document->GetName(name);
        EXPECT_STREQ(name.GetText(), "scan");
        // Closes the document and frees it, so the next case starts without it. The pointer must
        // not be used after this call.
        document->CloseAndFree();
    }
    fApplication->GetAcquirePlugIns().RemoveAll(); // the fixture's record
}

TEST_F(TImageCommandsTest, PendingCloseCommandsAreCountedUntilPerformed) {
    bool firstFreed = false, secondFreed = false;
    // The first document is unchanged and closes without a question. The second gets a change
    // count of 1, so closing it asks whether to save.
    auto* first = new TRecordingDocument(10, 10, 8, 72, &firstFreed);
    auto* second = new TRecordingDocument(10, 10, 8, 72, &secondFreed);
    second->SetChangeCount(1);
    // The answer is set up before the commands run, because the question comes while an event is
    // being processed.
    fPlatform->SetDialogItemHit(kCancelCloseAnswer); // the save question of the changed one
    // The count covers all live commands of the class, so the test compares with the number before
    // posting and not with zero.
    const int32_t before = TTessikCommand::CountLive();
    // From here on the close command is in charge of the document. Posting alone frees nothing:
    // both flags stay false until the queue is worked off.
    PostTessikCommand(new TTessikCommand(first));
    PostTessikCommand(new TTessikCommand(second));
    EXPECT_EQ(TTessikCommand::CountLive(), before + 2);
    EXPECT_FALSE(firstFreed);
    while (KPostedEvent* event = fApplication->NextQueuedEvent()) EXPECT_NO_FAILURE(event->Process());
    EXPECT_EQ(TTessikCommand::CountLive(), before);
    EXPECT_TRUE(firstFreed);
    EXPECT_TRUE(secondFreed) << "a cancelled save question is swallowed and the document goes";
}

} // namespace

}  // namespace TImageCommandsTestFile
