// Tests of the commands that run the image module's plug-ins for a map panel: a filter's result
// goes to the panel after its map was cleared, and a failure lets the panel release the document
// and goes no further.
#include "shader_editor/TFilterForMapCommand.h"

#include "foundation/Failure.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "shader_editor/TMapPanels.h"
#include "shading/TImageMap.h"
#include "shading/tests/HandOverTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace TFilterForMapCommandTestFile {

namespace {

using hand_over_test::HandOverTest;

/// A panel that records the map it had when an image came back; it can refuse images.
class TRecordingPanel final : public TTextureMapView {
public:
    void TakeMapImage(TMapDocument& document) override {
        ++taken;
        mapWhenTaken = GetMap();
        if (refuse) Failure(-108);
        TMapView::TakeMapImage(document);
    }
    int taken = 0;
    TImageMap* mapWhenTaken = nullptr;
    bool refuse = false;
};

/// A map document that counts how often it is freed; when stuck its filter cannot start.
class TCountedDocument final : public TMapDocument {
public:
    TCountedDocument(int* frees, bool stuck) : TMapDocument(nullptr, nullptr), fFrees(frees), fStuck(stuck) {}
    ~TCountedDocument() override { ++*fFrees; }
    void SetActivity(int16_t code) override {
        if (fStuck && code == kActivityFiltering) Failure(-5);
        TMapDocument::SetActivity(code);
    }

private:
    int* fFrees;
    bool fStuck;
};

class TFilterForMapCommandTest : public HandOverTest {
protected:
    /// The program's invert filter becomes the last one run.
    void UseInvertFilterAgain() {
        TPointerList& filters = fApplication->GetFilterPlugIns();
        for (int32_t i = 1; i <= filters.Count(); ++i)
            if (std::strstr(static_cast<TPlugInRecord*>(filters.At(i))->GetName().GetText(), "nvert"))
                fApplication->SetLastFilter(static_cast<TPlugInRecord*>(filters.At(i)), nullptr);
        ASSERT_NE(fApplication->GetLastFilter(), nullptr);
    }
    void TearDown() override {
        fApplication->SetLastFilter(nullptr, nullptr);
        HandOverTest::TearDown();
    }
};

TEST_F(TFilterForMapCommandTest, TheFilteredImageGoesToThePanelAfterItsMapWasCleared) {
    UseInvertFilterAgain();
    TRecordingPanel panel;
    // As the panel hands its map over: the document's image is the panel's map.
    auto* map = new TImageMap;
    map->AllocateMap(3, 2, 24);
    SetPixels(*map, std::vector<uint32_t>(6, 0x102030));
    panel.SetMap(map, nullptr, false, true);
    auto* document = new TMapDocument(nullptr, nullptr);
    document->SetSynchronousFiltering(true);
    document->SetImage(map);

    TFilterForMapCommand command(kFilterAgainCommand, document, &panel);
    EXPECT_NO_FAILURE(command.DoIt());
    ASSERT_EQ(panel.taken, 1);
    EXPECT_EQ(panel.mapWhenTaken, nullptr) << "the panel's map was cleared before the filter ran";
    ASSERT_NE(panel.GetMap(), nullptr);
    EXPECT_EQ(Pixels(*panel.GetMap()), std::vector<uint32_t>(6, 0xEFDFCF)) << "inverted";
    EXPECT_NE(static_cast<TPaletteImage*>(panel.GetMap()), document->GetImage()) << "the panel's own map";
    panel.ReleaseMapDocument(*document); // the panel finishes with its document
}

TEST_F(TFilterForMapCommandTest, AFailureLetsThePanelReleaseTheDocumentAndGoesNoFurther) {
    struct Case {
        const char* name;
        bool filterStuck; // else the panel refuses the filtered image
        bool staysOpen;
    };
    const Case kCases[] = {{"a filter that cannot start", true, false},
                           {"a panel that refuses the image", false, false},
                           {"a document flagged to stay", true, true}};
    UseInvertFilterAgain();
    for (const Case& c : kCases) {
        int frees = 0;
        auto* document = new TCountedDocument(&frees, c.filterStuck);
        document->SetSynchronousFiltering(true);
        document->SetImage(Filled(2, 2, 0x445566).release());
        document->SetChangeCount(3);
        document->SetStaysOpen(c.staysOpen);
        TRecordingPanel panel;
        panel.refuse = !c.filterStuck;
        TFilterForMapCommand command(kFilterAgainCommand, document, &panel);
        EXPECT_NO_FAILURE(command.DoIt());
        EXPECT_EQ(panel.taken, c.filterStuck ? 0 : 1) << c.name;
        EXPECT_EQ(panel.GetMap(), nullptr) << c.name;
        if (!c.staysOpen) {
            EXPECT_EQ(frees, 1) << c.name << ": closed and freed";
            continue;
        }
        EXPECT_EQ(frees, 0) << c.name;
        EXPECT_EQ(document->GetImage(), nullptr) << c.name << ": the image is forgotten";
        EXPECT_EQ(document->GetChangeCount(), 0) << c.name;
        delete document;
    }
}

} // namespace

} // namespace TFilterForMapCommandTestFile
