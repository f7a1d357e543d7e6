// The modeler wizards' results: the regular polygon, the step values, and one table of results
// turned into a node's master from a wizard file of path, outline and object resources (with a
// second file behind it, as the program's resources stand behind a wizard's).
#include "modeler_windows/ModelerWizard.h"

#include "controls/Wizard.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/ResourceFileBuilder.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TokenStreams.h"
#include "modelers/freeform/OutlineTokens.h"
#include "modelers/freeform/TExtrusionPath.h"
#include "modelers/freeform/TExtrusionSection.h"
#include "modelers/freeform/TTextObject3D.h"
#include "modelers/tests/ExtrusionTestObjects.h"
#include "scene/TObjectNode.h"
#include "scene/TTransform.h"
#include "shapes2d/TControlPoint.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TShapeDrawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace ModelerWizardTestFile {

namespace {

using ExtrusionTestObjects::ObjectWith;

// Recorded wizard steps are applied to a node and the master it ends up with is checked. The
// helpers build real paths and outlines, write them as text and store that in two temporary
// resource files, which the fixture opens and links one behind the other. ResultOf() turns a short
// list of steps into a wizard result, Apply() runs it on the fixture's node, and Object() reads
// the master afterwards, since a result may replace it. The polygon maker and the conversion of
// step values are tested on their own, without files.
constexpr int16_t kPathResource = 128;
constexpr int16_t kTriangleResource = 129;
constexpr int16_t kObjectResource = 130;
constexpr int16_t kChainOutlineResource = 131; ///< only in the file behind
// In neither file, so a search through both of them finds nothing.
constexpr int16_t kMissingResource = 999;

resource_test::Bytes Text(const std::string& text) {
    return resource_test::Bytes(text.begin(), text.end());
}

/// The block that follows a written key ("ph {...}" gives "{...}").
std::string BlockOf(const std::string& written) {
    // Without a brace, find gives npos and substr throws std::out_of_range, so text of an
    // unexpected form stops the test instead of ending up in a resource.
    return written.substr(written.find('{'));
}

/// A square of cubic sides, as the skins need them.
TShapeDrawing* CubicSquare() {
    // The polygon is an intermediate and is deleted on return; the caller gets the clone, which
    // still counts four corners.
    std::unique_ptr<TShapeDrawing> square(MakeRegularPolygon(4));
    return square->CloneAsCubic(true);
}

/// A straight path of two vertices from (0, 0, 0) to (0, 1, 0): a manual square section at the
/// start, an automatic one at the end.
std::string PathText() {
    // The null drawing at the second vertex is what makes the end section automatic. The cases
    // that shape the column check that it turns manual.
    auto object = ObjectWith({{{0, 0, 0}, CubicSquare()}, {{0, 1, 0}, nullptr}});
    // WriteBlock needs some key to write; BlockOf cuts it off again, because the resource holds
    // the bare block.
    return BlockOf(Written([&](TStream& out) { object->GetPath()->WriteBlock(out, 'ph  '); }));
}

std::string OutlineText(int32_t corners) {
    std::unique_ptr<TShapeDrawing> drawing(MakeRegularPolygon(corners));
    // Going through the program's own writer keeps the stored outline in the form the loader
    // reads, with no token text to maintain by hand.
    return BlockOf(Written([&](TStream& out) { WriteDrawingTokens(out, drawing.get()); }));
}

/// A wizard's step of the type and argument with the values.
struct Step {
    int16_t type;
    // Its meaning depends on the type: a resource id for types 1, 10 and 12, the kind of shaping
    // for type 9.
    int16_t subtype = 0;
    std::vector<float> values = {};
};

std::unique_ptr<TWizardResult> ResultOf(const std::vector<Step>& steps) {
    auto result = std::make_unique<TWizardResult>();
    // The order of the list is kept, and it matters: the type of the last step can decide what
    // becomes of the whole result.
    for (const Step& s : steps) {
        auto* step = new TWizardStep(s.type, s.subtype, 1);
        // Values are told apart by position alone, as in the size step {1.5, 2, 3} for depth,
        // height and width.
        for (float value : s.values) step->AppendValue(value);
        result->Record(step, true);
    }
    return result;
}

/// The wizard file with the program's stand-in behind it, and a node holding a waiting
/// extrusion object, as the wizard object hands it over.
class WizardResult : public ::testing::Test {
protected:
    WizardResult() {
        using resource_test::BuildResourceFile;
        using resource_test::WriteTempFile;
        // The pentagon is stored in this file alone, so a test that gets five corners has proved
        // that the search went past the wizard file.
        fBehindPath = WriteTempFile(
            BuildResourceFile({{'MWOB', kChainOutlineResource, Text(OutlineText(5))}}), "wizard_behind.DTA");
        fWizardPath =
            WriteTempFile(BuildResourceFile({{'MWOB', kPathResource, Text(PathText())},
                                             {'MWOB', kTriangleResource, Text(OutlineText(3))},
                                             {'MWOB', kObjectResource,
                                              Text("1,0,0,5,0,1,0,6,0,0,1,7,1,1,1,1 { nm \"Column\" }")}}),
                          "wizard.vtw");
        fBehind.reset(OpenResourceFile(fBehindPath.c_str()));
        fFile.reset(OpenResourceFile(fWizardPath.c_str()));
        // From here on, a resource that the wizard file lacks is looked for in the file behind it.
        fFile->SetNextFile(fBehind.get());
        fNode = NewPrimitiveInstance();
        fNode->SetMaster(new TExtrusionObject);
    }
    ~WizardResult() override {
        // Fetched while the node still exists. The reference from the master's creation stays with
        // the fixture and is released after the node is disposed of; the table test does the same
        // when it changes masters.
        TMaster* master = fNode->GetMaster();
        fNode->Dispose(nullptr);
        if (master) master->Release();
        // Unlinked first, so the wizard file no longer refers to the other one when the members
        // close them.
        fFile->SetNextFile(nullptr);
        // Both files are still open at this point, as the members close them after this body; on
        // POSIX systems an open file's name may be removed.
        std::remove(fWizardPath.c_str());
        std::remove(fBehindPath.c_str());
    }

    void Apply(const std::vector<Step>& steps) { ApplyWizardResult(fNode, *ResultOf(steps), fFile.get()); }
    // Null if the master is of another class, which is why the checks assert it before use.
    TExtrusionObject* Object() const { return dynamic_cast<TExtrusionObject*>(fNode->GetMaster()); }

    std::string fBehindPath, fWizardPath;
    std::unique_ptr<KResourceFile, resource_test::FileCloser> fBehind, fFile;
    TObjectNode* fNode = nullptr;
};

Vector3 Extent(TExtrusionObject& object) {
    BBox3 box;
    object.GetBoundingBox(box);
    return SubtractVector3(box.maximum, box.minimum);
}

/// The corners of the first path of section `index`'s outline; empty without one.
int32_t CornersOfSection(TExtrusionObject& object, int32_t index) {
    // Sections and paths count from 1.
    TExtrusionSection* section = object.GetSection(index);
    TShapeDrawing* drawing = section ? section->GetDrawing() : nullptr;
    TPathShape* path = drawing ? drawing->GetNthPath(1) : nullptr;
    // An open path counts as 0, so a matching number of corners also proves that the outline is
    // closed.
    return path && path->IsClosed() ? path->CountPoints() : 0;
}

} // namespace

TEST(MakeRegularPolygon, ClosedThroughTheCornersOnTheUnitCircleFromTheTop) {
    std::unique_ptr<TShapeDrawing> hexagon(MakeRegularPolygon(6));
    ASSERT_NE(nullptr, hexagon);
    ASSERT_EQ(1, hexagon->CountPaths());
    TPathShape& path = *hexagon->GetNthPath(1);
    EXPECT_TRUE(path.IsClosed());
    ASSERT_EQ(6, path.CountPoints());
    // The hexagon starts at 90 degrees and goes on counter-clockwise by 60: corner 2 lies at 150
    // degrees, which is (-0.866, 0.5).
    const float half = std::sqrt(3.0f) / 2;
    const Vector2 expected[] = {{0, 1}, {-half, 0.5f}, {-half, -0.5f}, {0, -1}, {half, -0.5f}, {half, 0.5f}};
    for (int32_t i = 1; i <= 6; ++i) {
        // Points count from 1, the array of expected values from 0.
        const Vector2 corner = path.GetPoint(i)->Position();
        EXPECT_NEAR(expected[i - 1].x, corner.x, 1e-6f) << "corner " << i;
        EXPECT_NEAR(expected[i - 1].y, corner.y, 1e-6f) << "corner " << i;
    }
    // A polygon needs three corners.
    for (int32_t n : {2, 0, -4}) EXPECT_EQ(nullptr, MakeRegularPolygon(n)) << n;
}

TEST(WizardStepInteger, TakesTheIntegerPartAndZeroWhenItDoesNotFit32Bits) {
    struct Case {
        float value;
        int32_t expected;
    };
    // 2147483520 is the largest float below 2^31, where neighbours lie 128 apart, and -2147483648
    // is exactly the lowest int32_t: both must still pass. Beyond them, and for infinity and NaN,
    // a plain cast is undefined in C++, so the range has to be tested before converting.
    const Case kCases[] = {
        {6.9f, 6},
        {-2.5f, -2},
        {2147483520.0f, 2147483520},
        {-2147483648.0f, std::numeric_limits<int32_t>::min()},
        {4e9f, 0},
        {-3e9f, 0},
        {std::numeric_limits<float>::infinity(), 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : kCases) EXPECT_EQ(c.expected, WizardStepInteger(c.value)) << c.value;
}

// One table of results: what the last step says, what the shaping kinds do with a loaded path,
// and the final scaling to the size.
TEST_F(WizardResult, StepsBuildTheNodesMasterByTheirTypes) {
    const Step path{12, kPathResource};
    const Step hexagon{7, 0, {6}};
    const Step size{2, 0, {1.5f, 2, 3}}; // depth, height, width
    // The same size as x, y, z, which is the reverse of the step's order: width 3, height 2, depth
    // 1.5.
    const Vector3 sized{3, 2, 1.5f};
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::function<void(TObjectNode&, TExtrusionObject*)> check;
        bool startWithPath = false; ///< the node's object already has a square column
    };
    auto expectSize = [](TExtrusionObject& object, Vector3 wanted) {
        const Vector3 extent = Extent(object);
        EXPECT_NEAR(wanted.x, extent.x, 1e-5f);
        EXPECT_NEAR(wanted.y, extent.y, 1e-5f);
        EXPECT_NEAR(wanted.z, extent.z, 1e-5f);
    };
    const Case kCases[] = {
        {"no steps: nothing",
         {},
         [](TObjectNode&, TExtrusionObject* object) {
             // The empty object that the loop put in stays as it is.
             ASSERT_NE(nullptr, object);
             EXPECT_EQ(0, object->GetVertexCount());
         }},
        {"last step 14: a fresh 3D text, whatever came before",
         {path, hexagon, {14}},
         [](TObjectNode& node, TExtrusionObject*) {
             auto* text = dynamic_cast<TTextObject3D*>(node.GetMaster());
             ASSERT_NE(nullptr, text);
             // Neither the loaded path nor the hexagon leaves a trace in the new object.
             EXPECT_EQ(nullptr, text->GetText());
             EXPECT_EQ(0, text->GetVertexCount());
         }},
        {"a loaded path takes the hexagon as its first section, scaled to the size",
         {path, hexagon, size, {3}},
         [&](TObjectNode&, TExtrusionObject* object) {
             ASSERT_NE(nullptr, object);
             ASSERT_EQ(2, object->GetVertexCount());
             // The stored path brings a square at its start; six corners show that the hexagon
             // took its place.
             EXPECT_EQ(6, CornersOfSection(*object, 1));
             expectSize(*object, sized);
         }},
        {"without a path the outlines are left and only the scaling applies",
         {hexagon, size, {3}},
         [&](TObjectNode&, TExtrusionObject* object) {
             ASSERT_NE(nullptr, object);
             ASSERT_EQ(2, object->GetVertexCount());
             // The hexagon is ignored because no step loaded a path, although the node's object
             // has one. Its square stays, and the column of height 1 is still stretched to the
             // size.
             EXPECT_EQ(4, CornersOfSection(*object, 1));
             expectSize(*object, sized);
         },
         true},
        {"twist of a turn: three sections between the ends",
         {path, hexagon, {9, 6}, {15, 0, {1}}, size},
         [&](TObjectNode&, TExtrusionObject* object) {
             ASSERT_NE(nullptr, object);
             // The path's two vertices plus three inserted ones. One turn gives the end section a
             // twist of 360 degrees, spread over four stretches.
             ASSERT_EQ(5, object->GetVertexCount());
             // The end section was automatic in the file; to carry the twist it becomes manual,
             // with the hexagon as its own outline.
             EXPECT_FALSE(object->GetSection(5)->IsAutomatic());
             EXPECT_FLOAT_EQ(360, object->GetSection(5)->GetTwist());
             EXPECT_EQ(6, CornersOfSection(*object, 5));
             // A twisted column is not scaled as a box would be: only its length is exact.
             EXPECT_NEAR(sized.y, Extent(*object).y, 1e-5f);
         }},
        {"sections: four asked, two inserted",
         {path, hexagon, {9, 3}, {6, 0, {4}}, size},
         [&](TObjectNode&, TExtrusionObject* object) {
             ASSERT_NE(nullptr, object);
             // The number asked for includes both ends, so four sections mean two new ones between
             // them.
             ASSERT_EQ(4, object->GetVertexCount());
             for (int32_t k = 1; k <= 4; ++k) {
                 EXPECT_FALSE(object->GetSection(k)->IsAutomatic()) << k;
                 EXPECT_EQ(6, CornersOfSection(*object, k)) << k;
             }
             expectSize(*object, sized);
         }},
        {"sections without the kind: none inserted",
         {path, hexagon, {6, 0, {4}}, size},
         [&](TObjectNode&, TExtrusionObject* object) {
             ASSERT_NE(nullptr, object);
             // The number of sections alone has no effect: without the step {9, 3} the path keeps
             // its two vertices.
             EXPECT_EQ(2, object->GetVertexCount());
         }},
        {"helix: radius 2 and the size's height, not scaled",
         {path, hexagon, {8, 0, {2, 100, 100}}, {9, 5}, size},
         [&](TObjectNode&, TExtrusionObject* object) {
             ASSERT_NE(nullptr, object);
             const int32_t count = object->GetVertexCount();
             // Nine vertices bound eight quarter turns, so this helix makes two turns.
             ASSERT_EQ(9, count); // a vertex per quarter turn
             for (int32_t k = 1; k <= count; ++k) {
                 const Vector3 centre = object->GetPath()->GetVertex(k)->GetPoint(kPathPointCentre);
                 // Distance from the y axis, which the helix winds around. Fitting the object to
                 // the width of 3 would change this radius of 2, so it also shows that no scaling
                 // took place.
                 EXPECT_NEAR(2.0f, std::hypot(centre.x, centre.z), 1e-5f) << k;
             }
             // The height of 2 is centred on the origin: the path runs from y = -1 to y = 1.
             EXPECT_NEAR(-1.0f, object->GetPath()->GetVertex(1)->GetPoint(kPathPointCentre).y, 1e-5f);
             EXPECT_NEAR(1.0f, object->GetPath()->GetVertex(count)->GetPoint(kPathPointCentre).y, 1e-5f);
             EXPECT_TRUE(object->IsSweep());
         }},
        {"envelope kind turns the envelope on",
         {path, hexagon, {9, 1}, size},
         [&](TObjectNode&, TExtrusionObject* object) {
             ASSERT_NE(nullptr, object);
             // The envelope does not replace the final scaling, which is checked right after.
             EXPECT_TRUE(object->IsEnvelopeOn());
             expectSize(*object, sized);
         }},
        {"a missing outline is left out, the next one is used",
         {path, {10, kMissingResource}, {10, kTriangleResource}, size},
         [&](TObjectNode&, TExtrusionObject* object) {
             ASSERT_NE(nullptr, object);
             // The outline that was not found takes up no place: the triangle becomes the first
             // section, not the second.
             EXPECT_EQ(3, CornersOfSection(*object, 1));
         }},
        {"an outline found behind the wizard file",
         {path, {10, kChainOutlineResource}, size},
         [&](TObjectNode&, TExtrusionObject* object) {
             ASSERT_NE(nullptr, object);
             EXPECT_EQ(5, CornersOfSection(*object, 1));
         }},
        {"last step 1: the stored object's matrix and body",
         {hexagon, {1, kObjectResource}},
         [](TObjectNode& node, TExtrusionObject* object) {
             ASSERT_NE(nullptr, object);
             // The position comes from the fourth number of each of the first three rows of the
             // stored matrix: 5, 6 and 7. The name comes from the block after the matrix. The
             // hexagon recorded earlier plays no part.
             EXPECT_EQ((Vector3{5, 6, 7}), node.GetPosition());
             EXPECT_STREQ("Column", object->GetNameText().GetText());
         }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each case starts with a new master. The old one is remembered, replaced in the node and
        // then released, so that the node does not hold a deleted object.
        TMaster* master = fNode->GetMaster();
        fNode->SetMaster(c.startWithPath
                             ? ObjectWith({{{0, 0, 0}, CubicSquare()}, {{0, 1, 0}, nullptr}}).release()
                             : new TExtrusionObject);
        master->Release();
        // Back to the identity, because a result can move the node, as the stored object's does.
        fNode->SetTransform(TTransform());
        EXPECT_NO_FAILURE(Apply(c.steps));
        // Object() is called after the steps ran, since they may have given the node another
        // master.
        c.check(*fNode, Object());
    }
}

TEST_F(WizardResult, MissingObjectAndPathResourcesFail) {
    EXPECT_FAILURE(Apply({{1, kMissingResource}}), -5);
    // The outline step that follows does not rescue the result: a missing path fails the whole of
    // it.
    EXPECT_FAILURE(Apply({{12, kMissingResource}, {7, 0, {4}}}), -5);
    EXPECT_FAILURE(LoadPathResource(Object(), fFile.get(), 'MWOB', kMissingResource), -5);
    // Unlike a path, a missing outline gives null and no failure, which is what lets the table's
    // case with a missing outline go on to the next one.
    EXPECT_EQ(nullptr, LoadOutlineResource(fFile.get(), 'MWOB', kMissingResource));
    EXPECT_EQ(nullptr, LoadOutlineResource(fFile.get(), 'MWOB', kPathResource)); // no outline there
}

} // namespace ModelerWizardTestFile
