// The modeler wizard that ships with the program, run as the catalogue runs it: an instance of
// its wizard object, the wizard's dialog answered page by page (in the headless window world,
// from the program's resources), the node's own object built as a polygon column.
#include "modeler_windows/ModelerWizard.h"

#include "app/WizardLauncher.h"
#include "controls/KControl.h"
#include "controls/KEditText.h"
#include "controls/StandardControls.h"
#include "controls/TFixedNumberText.h"
#include "foundation/ResourceFile.h"
#include "framework/KPort.h"
#include "framework/KWindow.h"
#include "framework/THeadlessSystem.h"
#include "framework/tests/ResourceChain.h"
#include "framework/tests/WindowTestSupport.h"
#include "modelers/freeform/TExtrusionSection.h"
#include "modelers/freeform/TWizardExtrusionObject.h"
#include "platform/winapi/Clock.h"
#include "scene/TObjectNode.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TShapeDrawing.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace PolygonColumnWizardTestFile {

namespace {

using window_test::TTestEvent;
using window_test::TWindowWorld;

constexpr uint32_t kPolygonColumnKind = 'pcol';

/// A port whose clip shows nothing, so that windows update without drawing (the headless
/// platform makes no pixel maps to draw into).
class TNothingVisiblePort final : public KPort {
public:
    void SetOrigin(int16_t, int16_t) override {}
    void GetOrigin(int16_t& h, int16_t& v) override { h = v = 0; }
    void SetClipRegion() override {}
    void ClipRect(const Rect16&) override {}
    void ExcludeClipRect(const Rect16&) override {}
    void GetClipRect(Rect16& rect) override { rect = {32000, 32000, 32001, 32001}; } // far off
    void SetPen(int32_t, int32_t, int16_t, uint16_t, uint16_t, uint16_t) override {}
    void SetFillPattern(int16_t, uint16_t, uint16_t, uint16_t) override {}
    void SetFillNormal() override {}
    void EraseRect(const Rect16&) override {}
    void DrawLine(int16_t, int16_t, int16_t, int16_t) override {}
    void MoveTo(int16_t, int16_t) override {}
    void LineTo(int16_t, int16_t) override {}
    void InvertRect(const Rect16&) override {}
    void PaintRect(const Rect16&) override {}
    void DimRect(const Rect16&) override {}
    void FrameRect(const Rect16&) override {}
    void FillRectRGB(const Rect16&, uint16_t, uint16_t, uint16_t) override {}
    void DrawText(const Rect16&, const TString&, int16_t, int16_t) override {}
    int16_t TextWidth(const TString&) override { return 0; }
    void SetFont(const KFontSpec&) override {}
};

/// The headless world with the program's resources, the shipped wizard in the wizard list and
/// the wizard runner lent to the wizard objects; a script of what the user does on each page.
class PolygonColumnWizard {
public:
    using Page = std::function<void(KWindow& dialog)>;

    PolygonColumnWizard() : fChain({}) {
        // The zoom between pages waits on the clock: a virtual one that pauses move on.
        winapi::UseVirtualClock(1000000);
        fWorld.Platform().SetPauseHook(
            [](int32_t milliseconds) { winapi::AdvanceClock(uint64_t(milliseconds)); });
        fWorld.Platform().SetPortMaker([] { return new TNothingVisiblePort; });
        RegisterStandardControls();
        fChain.File()->SetNextFile(OpenResourceFile(TESSERA_DTA_PATH));
        // The world's program has no folder to scan: the wizard file is read directly.
        KApplication* application = GetApplication();
        SetApplication(nullptr);
        InitWizards();
        SetApplication(application);
        LoadWizardFile(TString1023(TESSERA_POLYGON_COLUMN_WIZARD));
        RegisterModelerWizards();
    }
    ~PolygonColumnWizard() {
        UnregisterModelerWizards();
        DisposeWizards();
        winapi::UseSystemClock();
    }
    PolygonColumnWizard(const PolygonColumnWizard&) = delete;
    PolygonColumnWizard& operator=(const PolygonColumnWizard&) = delete;

    /// An instance of the wizard object made with the pages' script; pages past the script are
    /// cancelled and counted.
    TObjectNode* Insert(TWizardExtrusionObject& prototype, std::vector<Page> pages) {
        fPages = std::move(pages);
        fNext = 0;
        PostNext();
        return prototype.MakeInstance();
    }

    /// The button's press, as a click would send it.
    static void Press(KWindow& dialog, OSType id) {
        auto* button = dynamic_cast<KControl*>(dialog.FindSubView(id));
        ASSERT_NE(nullptr, button);
        button->HandleEvent(button->GetMessage(), button, nullptr);
    }

    int fUnexpectedPages = 0;

private:
    void PostNext() {
        fWorld.Application().PostEvent(new TTestEvent([this] {
            KWindow* dialog = fWorld.Platform().GetFrontWindow();
            if (!dialog) return;
            if (fNext >= fPages.size()) {
                ++fUnexpectedPages;
                dialog->DismissDialog('cncl', false);
                return;
            }
            const size_t page = fNext++;
            fPages[page](*dialog);
            if (fNext < fPages.size()) PostNext();
        }));
    }

    TWindowWorld fWorld;
    TResourceChain fChain;
    std::vector<Page> fPages;
    size_t fNext = 0;
};

struct Released {
    void operator()(TMaster* master) const { master->Release(); }
};

/// The value field of the form's only item.
template <class Field>
Field* ValueField(KWindow& dialog) {
    KView* frame = dialog.FindSubView('SFrm');
    return frame ? dynamic_cast<Field*>(frame->FindSubView('Valu')) : nullptr;
}

Vector3 Extent(TMaster& master) {
    BBox3 box;
    master.GetBoundingBox(box);
    return SubtractVector3(box.maximum, box.minimum);
}

} // namespace

TEST(PolygonColumnWizard, ItsAnswersBuildTheNodesColumnWithTheChosenSides) {
    PolygonColumnWizard wizard;
    std::unique_ptr<TWizardExtrusionObject, Released> prototype(new TWizardExtrusionObject);
    prototype->SetWizardCode(kPolygonColumnKind);
    using W = PolygonColumnWizard;
    TObjectNode* node =
        wizard.Insert(*prototype, {
                                      [](KWindow& d) { // the sides: five
                                          auto* sides = ValueField<KEditNumber>(d);
                                          ASSERT_NE(nullptr, sides);
                                          EXPECT_EQ(6, sides->GetNumber());
                                          sides->SetNumber(5, false);
                                          W::Press(d, 'ok  ');
                                      },
                                      [](KWindow& d) { W::Press(d, 'ok  '); }, // the size as it is
                                      [](KWindow& d) {                         // a quarter turn
                                          auto* twist = ValueField<TFixedNumberText>(d);
                                          ASSERT_NE(nullptr, twist);
                                          twist->SetValue(0.25f, false);
                                          W::Press(d, 'ok  ');
                                      },
                                  });
    EXPECT_EQ(0, wizard.fUnexpectedPages);
    ASSERT_NE(nullptr, node);
    auto* column = dynamic_cast<TWizardExtrusionObject*>(node->GetMaster());
    ASSERT_NE(nullptr, column);
    EXPECT_TRUE(column->IsBuilt());
    EXPECT_EQ(5005, node->GetIconId());
    EXPECT_EQ(5018, prototype->GetIconId());
    // Foot and top, the top turned by a quarter: both hold the pentagon.
    ASSERT_EQ(2, column->GetVertexCount());
    for (int32_t k = 1; k <= 2; ++k) {
        TShapeDrawing* outline = column->GetSection(k)->GetDrawing();
        ASSERT_NE(nullptr, outline) << k;
        ASSERT_EQ(1, outline->CountPaths()) << k;
        EXPECT_TRUE(outline->GetNthPath(1)->IsClosed()) << k;
        EXPECT_EQ(5, outline->GetNthPath(1)->CountPoints()) << k;
    }
    EXPECT_FLOAT_EQ(90, column->GetSection(2)->GetTwist());
    // The size page's height runs along the column.
    EXPECT_NEAR(3.0f, Extent(*column).y, 1e-5f);
    TMaster* master = node->GetMaster();
    node->Dispose(nullptr);
    master->Release();
}

TEST(PolygonColumnWizard, ACancelledWizardInsertsNothing) {
    PolygonColumnWizard wizard;
    std::unique_ptr<TWizardExtrusionObject, Released> prototype(new TWizardExtrusionObject);
    prototype->SetWizardCode(kPolygonColumnKind);
    EXPECT_EQ(nullptr,
              wizard.Insert(*prototype, {[](KWindow& d) { PolygonColumnWizard::Press(d, 'cncl'); }}));
    EXPECT_EQ(0, wizard.fUnexpectedPages);
    EXPECT_EQ(0, prototype->GetInstances().Count());
    // A code no wizard has runs nothing.
    prototype->SetWizardCode('none');
    EXPECT_EQ(nullptr, wizard.Insert(*prototype, {}));
}

} // namespace PolygonColumnWizardTestFile
