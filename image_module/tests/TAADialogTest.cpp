// The enhance dialog as window 6003 makes it over an image document: its start from the easy
// parameters, the memory texts, the help text chosen through its table, sizes typed in pixels,
// inches and centimetres (a size below one pixel refused), a new resolution, the palette
// choices, and the enhance command reading its choice.
#include "image_module/TAADialog.h"

#include "controls/KButton.h"
#include "controls/KPopupView.h"
#include "controls/KStaticText.h"
#include "controls/StandardControls.h"
#include "controls/TFixedNumberText.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KApplication.h"
#include "framework/KDialogBehavior.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "framework/THeadlessSystem.h"
#include "framework/tests/WindowTestSupport.h"
#include "image_module/TImageCommands.h"
#include "image_module/TImageDocument.h"
#include "image_module/TRuzSettingsDlg.h"
#include "image_module/TTessikApplication.h"
#include "image_module/tests/BatchTestSupport.h"
#include "imaging/tests/PlugInTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TAADialogTestFile {

namespace {

using imaging_test::PlugInTest;


/// An image document of a given size, depth and resolution that keeps what it is asked to enhance.
class TSizedDocument : public TImageDocument {
public:
    // The base class gets a null argument and holds no picture. The dialog learns size, depth and
    // resolution from the overrides below, so a test can pose it over any combination without an
    // image.
    TSizedDocument(int16_t width, int16_t height, int16_t depth, float resolution)
        : TImageDocument(nullptr), fWidth(width), fHeight(height), fDepth(depth), fResolution(resolution) {}
    int16_t GetWidth() override { return fWidth; }
    int16_t GetHeight() override { return fHeight; }
    int16_t GetDepth() override { return fDepth; }
    float GetResolution() override { return fResolution; }
    // Takes the place of the real conversion and stores a copy of the parameters, so the last test
    // can count the calls and read what the dialog handed over.
    void Enhance(TEnhanceParameters& parameters) override { enhanced.push_back(parameters); }

    std::vector<TEnhanceParameters> enhanced;

private:
    int16_t fWidth, fHeight, fDepth;
    float fResolution;
};

// Sets up a headless platform and application, then registers the view classes that the dialog's
// window resource needs. The static helpers work the dialog as a user would, finding a view by its
// four-character id, changing it and reading back the text shown. Tests close the dialog
// themselves before the document goes out of scope.
class TAADialogTest : public PlugInTest {
protected:
    void SetUp() override {
        PlugInTest::SetUp();
        fPlatform = std::make_unique<THeadlessPlatform>((fFolderPath + "tessera").c_str());
        fApplication = std::make_unique<TTessikApplication>("EnhanceDialogTest");
        RegisterStandardControls();
        RegisterRuzSettingsClasses();
        RegisterAADialogClass();
    }
    void TearDown() override {
        // Empties the queue without processing it, deleting the events marked as freed when done.
        // This needs the application, so it comes before the reset, and the application goes
        // before the platform it was built on.
        while (KPostedEvent* event = fApplication->NextQueuedEvent())
            if (event->IsFreedWhenDone()) delete event;
        fApplication.reset();
        fPlatform.reset();
        PlugInTest::TearDown();
    }

    TAADialog* MakeDialog(TImageDocument& document) {
        // The cast yields null when the resource builds some other window, which is why the
        // callers assert on the result before using it.
        return dynamic_cast<TAADialog*>(GetViewServer().MakeWindow(kEnhanceDialogViewId, &document));
    }
    static std::string Text(KWindow& dialog, OSType id) {
        TString255 text;
        KView* view = dialog.FindSubView(id);
        // Ids may name an editable field or a plain label. The edit field is tried first, then the
        // static text, and any other view is reported as a test failure with its id.
        if (auto* field = dynamic_cast<KEditText*>(view))
            field->GetText(text);
        else if (auto* label = dynamic_cast<KStaticText*>(view))
            label->GetText(text);
        else
            ADD_FAILURE() << "no text view " << std::string(reinterpret_cast<const char*>(&id), 4);
        return text.GetText();
    }
    static void Check(KWindow& dialog, OSType id, bool on) { imaging_test::ClickCheckBox(dialog, id, on); }
    static void Choose(KWindow& dialog, OSType id, int16_t item) { imaging_test::ChoosePopupItem(dialog, id, item); }
    /// Types `text` into a number field and commits it.
    static void Type(KWindow& dialog, OSType id, const char* text) {
        auto* field = dynamic_cast<KEditText*>(dialog.FindSubView(id));
        ASSERT_NE(field, nullptr);
        field->SetText(TString255(text), false);
        // The dialog reacts to a finished edit through this event, with the field as its source.
        // Tests read the computed sizes straight afterwards, so the text must be set before it is
        // sent.
        dialog.DoEvent(kStepFinishedEvent, field, nullptr);
    }
    static std::string Item(int16_t list, int16_t index) {
        TString255 text;
        GetIndexedString(text, list, index);
        return text.GetText();
    }
    // Builds the expected text from the same string list as the program, with string 1 before the
    // number and string 2 after it, so the tests do not depend on the wording.
    static std::string Memory(uint32_t kilobytes) { return Item(kSizeStrings, 1) + std::to_string(kilobytes) + Item(kSizeStrings, 2); }
    /// The help text of entry `entry` of the table.
    static std::string Help(int entry) {
        // The table holds two bytes per entry, so 288 bytes make 144 entries. Each entry is an
        // index into the help string list, not the text itself.
        KResourceRef table = GetResource(kHelpResourceType, kEnhanceHelpId);
        EXPECT_TRUE(table && table->GetSize() == 288) << "144 entries";
        // Entry n needs (n + 1) * 2 bytes. Entry 131 lies at bytes 262 and 263 and so asks for a
        // table of at least 264.
        if (!table || table->GetSize() < (entry + 1) * 2) return {};
        const uint8_t* data = table->GetData() + entry * 2;
        // The index is stored high byte first: bytes 0x01 0x02 would give 258.
        return Item(kEnhanceHelpStrings, int16_t(data[0] << 8 | data[1]));
    }

    std::unique_ptr<THeadlessPlatform> fPlatform;
    std::unique_ptr<TTessikApplication> fApplication;
};

TEST_F(TAADialogTest, ADeepImageStartsDeepenedWithItsMemoryShown) {
    TSizedDocument document(800, 600, 24, 72.0f);
    TAADialog* dialog = MakeDialog(document);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->GetChangeResolution());
    EXPECT_TRUE(dialog->GetDeepenColors());
    EXPECT_EQ(dialog->GetProcessedDepth(), 32);
    // 800 x 600 at 3 bytes a pixel is 1,440,000 bytes, or 1406.25 kilobytes, shown rounded up as
    // 1407. At 4 bytes a pixel it is 1,920,000 bytes, exactly 1875.
    EXPECT_EQ(Text(*dialog, 'ORSZ'), Memory(1407));
    EXPECT_EQ(Text(*dialog, 'PRSZ'), Memory(1875));
    EXPECT_EQ(Text(*dialog, 'ORWI'), "800");
    EXPECT_EQ(Text(*dialog, 'ORHE'), "600");
    EXPECT_EQ(Text(*dialog, 'ORDP'), "72");
    EXPECT_FALSE(dialog->FindSubView('PRWI')->IsShown()) << "sizes are edited only with IDPI";
    // Without added colours the result keeps the source's depth and memory.
    Check(*dialog, 'ADDC', false);
    EXPECT_EQ(dialog->GetProcessedDepth(), 24);
    EXPECT_EQ(Text(*dialog, 'PRSZ'), Memory(1407));
    dialog->Close();
}

TEST_F(TAADialogTest, TheHelpTextFollowsTheConversionAndNotesASmallerImage) {
    // 8 bits at 600 dpi: the target resolution 300 halves the image.
    TSizedDocument document(200, 100, 8, 600.0f);
    TAADialog* dialog = MakeDialog(document);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->GetChangeResolution());
    Check(*dialog, 'ADDC', true);
    // ADDC and IDPI are both on here. Clearing IDPI below moves the choice to entry 95 and brings
    // the width back from 200 * 300 / 600 = 100 to the source's 200.
    EXPECT_EQ(dialog->GetHelpEntry(), 131);
    EXPECT_EQ(dialog->GetProcessedWidth(), 100);
    const std::string smaller = Item(kRuzSettingsStrings, kSmallerImageHelpItem);
    // With an empty note the next comparison would pass even if the dialog never appended it.
    ASSERT_FALSE(smaller.empty());
    EXPECT_EQ(Text(*dialog, 'HELP'), Help(131) + smaller);
    Check(*dialog, 'IDPI', false);
    EXPECT_EQ(dialog->GetHelpEntry(), 95);
    EXPECT_EQ(dialog->GetProcessedWidth(), 200);
    EXPECT_EQ(Text(*dialog, 'HELP'), Help(95));
    // Help returns an empty text for a missing table, so these two checks make sure that the
    // comparisons above were between real and different texts.
    EXPECT_NE(Help(95), Help(131));
    EXPECT_FALSE(Help(95).empty());
    dialog->Close();
}

TEST_F(TAADialogTest, TypedSizesBecomePixelsAtTheResolutionAndZeroIsRefused) {
    struct Case {
        int16_t units;
        OSType field;
        const char* typed;
        int16_t width, height; // afterwards; the start is 400 x 200 at 300 dpi
    };
    // The image keeps its 2:1 shape whichever side is typed. 2 inches at 300 dpi are 600 pixels,
    // so the height becomes 300; 3 cm are 3 / 2.54 * 300 = 354.3, cut to 354. Zero, half a pixel
    // and text that is no number leave 400 x 200 standing.
    const Case kCases[] = {
        {TAADialog::kInches, 'PRWI', "2", 600, 300},      {TAADialog::kCentimetres, 'PRWI', "3", 354, 177},
        {TAADialog::kPixels, 'PRWI', "800", 800, 400},    {TAADialog::kPixels, 'PRHE', "100", 200, 100},
        {TAADialog::kInches, 'PRWI', "0", 400, 200},      {TAADialog::kPixels, 'PRHE', "0.5", 400, 200},
        {TAADialog::kPixels, 'PRWI', "wide", 400, 200},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "units " << c.units << " typed " << c.typed);
        // Each case gets its own document and dialog, so a size typed in one cannot carry over
        // into the next. 200 x 100 at 150 dpi starts as 400 x 200 because the target is 300 dpi.
        TSizedDocument document(200, 100, 8, 150.0f);
        TAADialog* dialog = MakeDialog(document);
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->GetProcessedWidth(), 400);
        Choose(*dialog, 'UNIT', c.units);
        // Read after the unit is chosen, since a refused entry must fall back to the text in that
        // unit, not to the pixel count.
        const std::string shown = Text(*dialog, c.field);
        Type(*dialog, c.field, c.typed);
        EXPECT_EQ(dialog->GetProcessedWidth(), c.width);
        EXPECT_EQ(dialog->GetProcessedHeight(), c.height);
        // A width of 400 marks the refused cases in this table. An accepted case added later must
        // end at another width, or this check would apply to it too.
        if (c.width == 400) EXPECT_EQ(Text(*dialog, c.field), shown) << "a refused value shows the previous one";
        dialog->Close();
    }
}

TEST_F(TAADialogTest, SizesShowInTheChosenUnitsAndANewResolutionResizes) {
    TSizedDocument document(200, 100, 8, 150.0f);
    TAADialog* dialog = MakeDialog(document);
    ASSERT_NE(dialog, nullptr);
    Choose(*dialog, 'UNIT', TAADialog::kInches);
    // The result is 400 pixels at 300 dpi and the source 200 pixels at 150 dpi. Both come to 1.33
    // inches, so the two fields agree although the pixel counts differ.
    EXPECT_EQ(Text(*dialog, 'PRWI'), "1.33");
    EXPECT_EQ(Text(*dialog, 'ORWI'), "1.33");
    Choose(*dialog, 'UNIT', TAADialog::kCentimetres);
    // The height of 200 pixels at 300 dpi is 0.667 inches, and times 2.54 that is 1.69 cm.
    EXPECT_EQ(Text(*dialog, 'PRHE'), "1.69");
    // 1.33 inches... typed as 2 inches, then the resolution drops to 150: the 2 inches are 300 pixels.
    Choose(*dialog, 'UNIT', TAADialog::kInches);
    Type(*dialog, 'PRWI', "2");
    Type(*dialog, 'PRDP', "150");
    EXPECT_EQ(dialog->GetProcessedResolution(), 150.0f);
    EXPECT_EQ(dialog->GetProcessedWidth(), 300);
    EXPECT_EQ(dialog->GetProcessedHeight(), 150);
    // The size in inches is kept and the pixels follow the resolution. Had the 600 pixels been
    // kept instead, this would read 4.00.
    EXPECT_EQ(Text(*dialog, 'PRWI'), "2.00");
    dialog->Close();
}

TEST_F(TAADialogTest, PaletteChoicesNeedAResultOfEightBitsOrLess) {
    struct Case {
        int16_t sourceDepth;
        bool addc;
        int16_t depthItem; // 0: as computed
        bool enabled;
    };
    // The source's depth counts as well as the chosen item: item 4 enables the controls for a
    // 24-bit source but not for an 8-bit one without added colours, which needs item 3. The 1-bit
    // source has them enabled with the computed depth.
    const Case kCases[] = {
        {24, true, 0, false}, {24, true, 4, true},  {24, false, 4, true},
        {8, false, 4, false}, {8, false, 3, true},  {1, true, 0, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.sourceDepth << " bits, ADDC " << c.addc << " item " << c.depthItem);
        TSizedDocument document(40, 30, c.sourceDepth, 72.0f);
        TAADialog* dialog = MakeDialog(document);
        ASSERT_NE(dialog, nullptr);
        Check(*dialog, 'ADDC', c.addc);
        if (c.depthItem) Choose(*dialog, 'PRDE', c.depthItem);
        for (OSType id : {'DITH', 'SYPL', 'ADPL'}) {
            KView* view = dialog->FindSubView(id);
            ASSERT_NE(view, nullptr);
            // A control counts as usable when it is enabled and also not dimmed, so a view with
            // just one of the two states right fails the check.
            EXPECT_EQ(view->IsEnabled() && !view->IsDimmed(), c.enabled);
        }
        dialog->Close();
    }
}

TEST_F(TAADialogTest, TheEnhanceCommandTakesTheDialogsChoice) {
    TSizedDocument document(200, 100, 8, 150.0f);
    // Processing the command poses the dialog and waits for it, so the event that fills it in and
    // presses OK must be queued first.
    fApplication->PostEvent(new window_test::TTestEvent([&document] {
        // The dialog is one of the document's windows.
        TAADialog* dialog = nullptr;
        // The document's own window list is searched, counting from 1. The cast picks out the
        // enhance dialog among whatever other windows the document has.
        for (int32_t i = 1; i <= document.GetWindows().Count(); ++i)
            if (auto* posed = dynamic_cast<TAADialog*>(static_cast<KWindow*>(document.GetWindows().At(i))))
                dialog = posed;
        ASSERT_NE(dialog, nullptr);
        Check(*dialog, 'ADDC', true);
        Type(*dialog, 'PRWI', "500");
        Check(*dialog, 'DITH', false);
        dialog->DismissDialog(kOKItem, false);
    }));
    auto* command = new TConversionCommand(kConvertImageCommand, &document);
    EXPECT_NO_FAILURE(command->Process());
    // Exactly one request is required before element 0 is read. None would mean that the dialog's
    // OK never reached the document.
    ASSERT_EQ(document.enhanced.size(), 1u);
    const TEnhanceParameters& p = document.enhanced[0];
    EXPECT_EQ(p.width, 500);
    // Only the width was typed. The height follows from the 200 x 100 source as 500 / 2 = 250,
    // while the resolution stays at the 300 dpi the dialog started with.
    EXPECT_EQ(p.height, 250);
    EXPECT_EQ(p.resolution, 300.0f);
    EXPECT_EQ(p.depth, 32);
    EXPECT_EQ(p.changeResolution, 1);
    EXPECT_EQ(p.deepenColors, 1);
    EXPECT_EQ(p.dither, 0);
    EXPECT_EQ(p.threshold, 32) << "the easy threshold shown in 'TRSH'";
    EXPECT_EQ(p.document, &document);
    EXPECT_TRUE(fApplication->HasLastConversion());
}

} // namespace

}  // namespace TAADialogTestFile
