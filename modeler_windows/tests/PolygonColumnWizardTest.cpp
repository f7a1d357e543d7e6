// The modeler wizard that ships with the program, run as the catalogue runs it: an instance of
// its wizard object, the wizard's dialog answered page by page (in the headless window world,
// from the program's resources), the node's own object built as a polygon column.
#include "modeler_windows/ModelerWizard.h"

#include "app/WizardLauncher.h"
#include "controls/KControl.h"
#include "controls/KEditText.h"
#include "controls/StandardControls.h"
#include "controls/TFixedNumberText.h"
#include "controls/tests/WizardPageScript.h"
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

constexpr uint32_t kPolygonColumnKind = 'pcol';

/// The headless world with the program's resources, the shipped wizard in the wizard list and
/// the wizard runner lent to the wizard objects; a script of what the user does on each page.
class PolygonColumnWizard : public wizard_test::TWizardPageScript {
public:
    PolygonColumnWizard() {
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
    }
    PolygonColumnWizard(const PolygonColumnWizard&) = delete;
    PolygonColumnWizard& operator=(const PolygonColumnWizard&) = delete;

    /// An instance of the wizard object made with the pages' script; pages past the script are
    /// cancelled and counted.
    TObjectNode* Insert(TWizardExtrusionObject& prototype, std::vector<Page> pages) {
        Start(std::move(pages));
        return prototype.MakeInstance();
    }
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
