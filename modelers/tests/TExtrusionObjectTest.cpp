// Tests of the extrusion object: its body, old-format paths, facet export, copies and interface.
#include "modelers/freeform/TExtrusionObject.h"

#include "modelers/freeform/TExtrusionPath.h"
#include "modelers/freeform/TExtrusionSection.h"

#include "draw2d/TDrawBounds.h"
#include "draw2d/TDrawFillMode.h"
#include "draw2d/TDrawStyle.h"
#include "foundation/tests/support/AlertRecorder.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TokenStreams.h"
#include "interfaces/InterfaceIds.h"
#include "interfaces/NativeWrappers.h"
#include "scene/SceneFileVersion.h"
#include "scene/TIndexedMesh.h"
#include "scene/TObjectNode.h"
#include "scene/TScene.h"
#include "scene/tests/FacetTestSupport.h"
#include "shapes2d/TShapeDrawing.h"

#include <gtest/gtest.h>

#include <string>

namespace TExtrusionObjectTestFile {

// Restores the scene file version a test changes.
class VersionSaver {
public:
    // The version is one setting shared by the whole process. Taking it at construction and
    // putting it back in the destructor also covers a test that leaves early through a failed
    // ASSERT or a raised failure.
    VersionSaver() : fSaved(GetSceneFileVersion()) {}
    ~VersionSaver() { SetSceneFileVersion(fSaved); }

private:
    int16_t fSaved;
};

// Releases a master made with one reference.
struct Released {
    // Masters are reference counted, so the pointer gives back its one reference and does not
    // delete the object itself.
    void operator()(TMaster* master) const { master->Release(); }
};
using MasterPtr = std::unique_ptr<TExtrusionObject, Released>;

MasterPtr NewObject() {
    return MasterPtr(new TExtrusionObject);
}

size_t Occurrences(const std::string& text, const std::string& what) {
    size_t count = 0;
    // The search resumes one character after each hit, so overlapping hits count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

// The body as written in file version `version`.
std::string Body(TExtrusionObject& object, int16_t version) {
    // The saver must come before the version is set, or it would save the changed value. The text
    // is complete before the saver's destructor runs, so all of it is written in `version`.
    VersionSaver saver;
    SetSceneFileVersion(version);
    return Written([&](TStream& out) { object.WriteBlock(out, 'ex  '); });
}

// Reads `text` (a block) into a new object.
MasterPtr ReadObject(const std::string& text) {
    MasterPtr object = NewObject();
    // Drops the token before the opening brace, since ReadBlock starts at the brace: "ex {..."
    // becomes "{...". A text without a brace makes substr throw.
    std::string block = text.substr(text.find('{'));
    Reader body(block);
    object->ReadBlock(*body);
    return object;
}

// A drawing of `count` closed square paths side by side, each in its own top-level group.
TShapeDrawing* Squares(int count) {
    auto* drawing = new TShapeDrawing;
    drawing->BeginPicture(TDrawBounds());
    for (int i = 0; i < count; ++i) {
        // A step of 6 with squares 4 wide leaves a gap of 2: the first spans x 0 to 4, the second
        // 6 to 10.
        const float x = 6.0f * static_cast<float>(i);
        // The group makes each square a top-level shape of its own, which is what shape numbers
        // count: Squares(2) has shapes 1 and 2, and no shape 3.
        drawing->BeginGroup(TDrawFillMode());
        drawing->BeginPath({x, 0}, TDrawStyle());
        drawing->LineTo({x + 4, 0});
        drawing->LineTo({x + 4, 4});
        drawing->LineTo({x, 4});
        // Goes back to the start point, which closes the outline.
        drawing->LineTo({x, 0});
        drawing->EndPath();
        drawing->EndGroup();
    }
    drawing->EndPicture();
    return drawing;
}

// Three vertices with distinct values, a grid, a filled manual section of two shapes with shape
// numbers at the first vertex, an automatic section at the second and a plain one at the third.
MasterPtr ThreeVertexObject() {
    MasterPtr object = NewObject();
    // These flags and the closed state differ from the defaults of a new object (ev 0, evs 1, evvs
    // 0, cl 0), so a flag lost in writing, reading or copying shows up. Horizontal symmetry keeps
    // its default of 0.
    object->fEnvelopeOn = 1;
    object->fEnvelopeSymmetric = 0;
    object->fEnvelopeVerticalSymmetric = 1;
    object->SetClosed(true);
    TModelerGrid* grid = object->MakeGrid();
    grid->fValue = 0.5f;
    grid->fIncrement = 4;
    grid->fShow = 0;
    grid->fSnap = 1;
    grid->fSpaceCentre = {1, 2, 3};
    grid->fSpaceSize = 8;
    TExtrusionPath* path = object->GetPath();
    for (int k = 0; k < 3; ++k) {
        auto* vertex = new TPathVertex(object.get());
        const float f = static_cast<float>(k);
        // The accessor test relies on these numbers. For k = 1 the in handle is (1, -2, 0.25), the
        // centre (1, 2, -1) and the out handle (1.5, 3, 1).
        vertex->SetPoint(kPathPointInHandle, {f, -1 - f, 0.25f});
        vertex->SetPoint(kPathPointCentre, {f, 2 * f, -f});
        vertex->SetPoint(kPathPointOutHandle, {f + 0.5f, 3, 1});
        // The first number depends on the side, the second on vertex and role, so swapped indices
        // are noticed: vertex k = 2, side 3, role 1 gets (1.75, 3). All the values are exact in
        // binary, so the tests can compare floats with plain equality.
        for (int side = 0; side < 4; ++side)
            for (int role = 0; role < 3; ++role)
                vertex->SetEnvelope(side, role, {1 + 0.25f * static_cast<float>(side), f + static_cast<float>(role)});
        auto* section = new TExtrusionSection(object.get());
        section->fTwist = 15 * f;
        if (k == 0) {
            section->ReplaceDrawing(Squares(2));
            section->fFilled = 1;
            // Shape numbers are entries of a shape index counted from 1 and the number given to
            // it: shape 1 gets 7 and shape 2 gets 9.
            section->AddShapeNumber(1, 7);
            section->AddShapeNumber(2, 9);
        }
        if (k == 1) {
            section->ReplaceDrawing(Squares(1));
            section->SetAutomatic(true);
            section->fSkinToNext = 0;
        }
        vertex->SetSection(section);
        path->AppendVertex(vertex);
    }
    // As an edit leaves it: the loop's last vertex on the first, the automatic section derived.
    object->RefreshPath();
    return object;
}

// New object -------------------------------------------------------------------------------------

TEST(TExtrusionObject, NewObjectWritesItsDefaultsAfterThePrimitiveBody) {
    MasterPtr object = NewObject();
    EXPECT_EQ('ex  ', object->GetTokenKey());
    EXPECT_EQ(5005, object->GetIconId());
    EXPECT_TRUE(object->CanEdit());
    const std::string body = Body(*object, 5);
    // What the primitive writes is not checked here. The comparison starts on the line after the
    // one with "fidl ", so it covers only what the extrusion object adds, down to the brace that
    // closes its block.
    const size_t fidelity = body.find("fidl ");
    ASSERT_NE(std::string::npos, fidelity) << body;
    const std::string rest = body.substr(body.find('\n', fidelity) + 1);
    EXPECT_EQ(" pi 0\r\n cl 0\r\n ev 0\r\n evs 1\r\n evvs 0\r\n evhs 0\r\n ph {\r\n  }\r\n }\r\n", rest);
}

// Round trips ------------------------------------------------------------------------------------

TEST(TExtrusionObject, VersionFiveRoundTripKeepsVerticesSectionsFlagsAndGrid) {
    MasterPtr object = ThreeVertexObject();
    // Kept for the last check of the test, where the object read back must write the same text.
    // That catches a difference the comparisons field by field do not look at.
    const std::string text = Body(*object, 5);
    MasterPtr read = ReadObject(text);
    ASSERT_EQ(3, read->GetVertexCount());
    // A new object answers true here, so reading a body is what turns editing off.
    EXPECT_FALSE(read->CanEdit());
    // Vertices and sections count from 1, while point roles and envelope sides count from 0.
    for (int k = 1; k <= 3; ++k) {
        TPathVertex* a = object->GetPath()->GetVertex(k);
        TPathVertex* b = read->GetPath()->GetVertex(k);
        for (int role = 0; role < 3; ++role) {
            EXPECT_EQ(a->GetPoint(role), b->GetPoint(role)) << k << "," << role;
            for (int side = 0; side < 4; ++side)
                EXPECT_EQ(a->GetEnvelope(side, role), b->GetEnvelope(side, role)) << k << "," << role << "," << side;
        }
        TExtrusionSection* sa = a->GetSection();
        TExtrusionSection* sb = b->GetSection();
        ASSERT_NE(nullptr, sb) << k;
        EXPECT_EQ(sa->IsAutomatic(), sb->IsAutomatic()) << k;
        EXPECT_EQ(sa->fFilled, sb->fFilled) << k;
        EXPECT_EQ(sa->fSkinToNext, sb->fSkinToNext) << k;
        EXPECT_EQ(sa->fSkinSmooth, sb->fSkinSmooth) << k;
        EXPECT_EQ(sa->fTwist, sb->fTwist) << k;
    }
    // The manual section's outline and numbers come back; the automatic one stored neither.
    TExtrusionSection* first = read->GetSection(1);
    // The ASSERTs guard the dereferences after them: a missing drawing, list or entry ends the
    // test here with a message instead of a crash.
    ASSERT_NE(nullptr, first->GetDrawing());
    EXPECT_TRUE(first->GetDrawing()->IsEqual(object->GetSection(1)->GetDrawing()));
    ASSERT_NE(nullptr, first->GetShapeNumbers());
    ASSERT_EQ(2, first->GetShapeNumbers()->Count());
    // The list counts from 1 and hands out untyped elements, hence the cast. Element 2 is the
    // entry the fixture added second, shape 2 with number 9.
    const auto* entry = reinterpret_cast<const ShapeNumberEntry*>(first->GetShapeNumbers()->Get(2));
    EXPECT_EQ(2, entry->index);
    EXPECT_EQ(9, entry->number);
    // The original's automatic section had its outline derived by RefreshPath. The one read back
    // has no shapes, because the file holds none for it.
    EXPECT_EQ(0, read->GetSection(2)->CountTopLevelShapes());
    EXPECT_EQ(nullptr, read->GetSection(2)->GetShapeNumbers());

    EXPECT_TRUE(read->IsClosed());
    EXPECT_TRUE(read->IsEnvelopeOn());
    EXPECT_FALSE(read->IsEnvelopeSymmetric());
    EXPECT_TRUE(read->IsVerticalSymmetric());
    EXPECT_FALSE(read->IsHorizontalSymmetric());
    ASSERT_NE(nullptr, read->GetGrid());
    EXPECT_TRUE(*read->GetGrid() == *object->GetGrid());
    EXPECT_EQ(text, Body(*read, 5));
}

TEST(TExtrusionObject, OnlyManualSectionsWriteOutlineNumbersAndAnimation) {
    MasterPtr object = ThreeVertexObject();
    VersionSaver saver;
    SetSceneFileVersion(5);
    struct Case {
        int vertex;
        bool manual;
    };
    for (const Case& c : {Case{1, true}, Case{2, false}}) {
        // Each section is written by itself, so a token found in the text can only come from this
        // section and not from its neighbours.
        TExtrusionSection* section = object->GetSection(c.vertex);
        const std::string text = Written([&](TStream& out) { section->WriteTokens(out); });
        EXPECT_EQ(c.manual, text.find("pv {") != std::string::npos) << text;
        EXPECT_EQ(c.manual, text.find("shnb") != std::string::npos) << text;
        EXPECT_EQ(std::string::npos, text.find("Acro")) << text;
        // The `oo` flag tells the two kinds apart in the file: 0 for a manual section, 1 for an
        // automatic one.
        EXPECT_NE(std::string::npos, text.find(c.manual ? "oo 0" : "oo 1")) << text;
    }
}

TEST(TExtrusionObject, ShapeNumbersNamingNoShapeAreDroppedOnReadAndNotWritten) {
    VersionSaver saver;
    SetSceneFileVersion(5);
    MasterPtr object = NewObject();
    // The section lives on the stack and points to `object`, which is declared first and so is
    // destroyed after it.
    TExtrusionSection section(object.get());
    section.ReplaceDrawing(Squares(2));
    const std::string outline = Written([&](TStream& out) { section.WriteTokens(out); });
    // Keeps the tokens before " fl ", among them the written outline of the two squares, so that a
    // hand-made number list can follow a real drawing.
    const std::string pv = outline.substr(0, outline.find(" fl "));
    // With two shapes only the indices 1 and 2 name something. Of 3, 0, -1 and 2 just the last
    // stays, with its number 8, so the list read has one entry.
    Reader in("{\r\n" + pv + " shnb {\r\n shno 3,5\r\n shno 0,4\r\n shno -1,2\r\n shno 2,8\r\n }\r\n}\r\n");
    TExtrusionSection read(object.get());
    read.ReadBlock(*in);
    ASSERT_NE(nullptr, read.GetShapeNumbers());
    ASSERT_EQ(1, read.GetShapeNumbers()->Count());
    EXPECT_EQ(2, reinterpret_cast<const ShapeNumberEntry*>(read.GetShapeNumbers()->Get(1))->index);

    // This entry did not pass through the reader, so it tests the check made on writing: the
    // section takes the index 3 in memory but must leave it out of the file.
    read.AddShapeNumber(3, 6);
    const std::string text = Written([&](TStream& out) { read.WriteTokens(out); });
    EXPECT_NE(std::string::npos, text.find("shno 2,8")) << text;
    // The text searched for stops after the index, so an entry for shape 3 would be found whatever
    // its number.
    EXPECT_EQ(std::string::npos, text.find("shno 3")) << text;
}

// Old format ---------------------------------------------------------------------------------------

TEST(TExtrusionObject, VersionThreeWritesOldItemsAndSectionScales) {
    MasterPtr object = ThreeVertexObject();
    // With the envelope off, each of the three sections must write all four scales as 1, although
    // the vertices still hold envelope values from 1 to 1.75.
    object->fEnvelopeOn = 0;
    const std::string text = Body(*object, 3);
    EXPECT_EQ(0u, Occurrences(text, "sap {")) << text;
    // Each vertex gives its centre, and each gap between neighbours gives an out handle and an in
    // handle. Three vertices make 3 + 2 * 2 = 7 items; the first in handle and the last out handle
    // have no item and are not written.
    EXPECT_EQ(7u, Occurrences(text, "v3 {")) << "3n - 2 items\n" << text;
    EXPECT_EQ(7u, Occurrences(text, "evt ")) << text;
    EXPECT_EQ(3u, Occurrences(text, "cs {")) << text;
    for (const char* scale : {"sct 1\r\n", "scb 1\r\n", "scl 1\r\n", "scr 1\r\n"})
        EXPECT_EQ(3u, Occurrences(text, scale)) << scale << "\n" << text;

    // Read back: the positions and handles, the sections at the vertices, the symmetry cleared.
    MasterPtr read = ReadObject(text);
    ASSERT_EQ(3, read->GetVertexCount());
    EXPECT_TRUE(read->IsOldFormatRead());
    // Only the seven items are compared, since the two outer handles are not in the old format.
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(object->GetItemPosition(i), read->GetItemPosition(i)) << i;
    for (int k = 1; k <= 3; ++k) {
        ASSERT_NE(nullptr, read->GetSection(k)) << k;
        EXPECT_EQ(object->GetSection(k)->fTwist, read->GetSection(k)->fTwist) << k;
    }
    // The source has vertical symmetry on, and a new object starts with evs 1, so these three can
    // only be false if reading the old format clears them.
    EXPECT_FALSE(read->IsEnvelopeSymmetric());
    EXPECT_FALSE(read->IsVerticalSymmetric());
    EXPECT_FALSE(read->IsHorizontalSymmetric());
}

TEST(TExtrusionObject, OldItemCoordinatesOutOfRangeReadAsZeroAndTheMasterWarns) {
    // The recorder must exist before the read, or the warning raised by it would be missed.
    TAlertRecorder alerts;
    MasterPtr read = ReadObject("ex {\r\n nm \"Arch\"\r\n ph {\r\n v3 {\r\n p3 9000,0,0\r\n evt 1,2,-9000\r\n }\r\n"
                                " v3 {\r\n p3 1,2,3\r\n }\r\n }\r\n}\r\n");
    // Two items make one vertex: the first is its centre and the second its out handle, which is
    // where (1, 2, 3) is found below.
    ASSERT_EQ(1, read->GetVertexCount());
    EXPECT_EQ((Vector3{0, 0, 0}), read->GetItemPosition(1));
    EXPECT_EQ((Vector3{1, 2, 3}), read->GetPath()->GetVertex(1)->GetPoint(kPathPointOutHandle));
    // One alert is expected for the whole object, with its name as the first text, although the
    // first record holds both 9000 and -9000.
    EXPECT_EQ((std::vector<std::pair<int16_t, std::string>>{{9806, "Arch"}}), alerts.IdsAndFirstTexts());

    // A second recorder starts from zero, so the alert recorded above does not count here. The
    // values 8191.75 and -8191.75 are still accepted.
    TAlertRecorder clean;
    ReadObject("ex {\r\n nm \"Arch\"\r\n ph {\r\n v3 {\r\n p3 8191.75,-8191.75,0\r\n }\r\n }\r\n}\r\n");
    EXPECT_EQ(0u, clean.Count());
}

TEST(TExtrusionObject, OldFormatWithTheEnvelopeOnNeedsARecordPerItem) {
    // Two vertices need four items; three were read.
    const std::string text = "ex {\r\n ev 1\r\n ph {\r\n v3 {\r\n p3 0,0,0\r\n }\r\n v3 {\r\n p3 0,1,0\r\n }\r\n"
                             " v3 {\r\n p3 0,2,0\r\n }\r\n }\r\n}\r\n";
    // ReadBlock is called directly so that the macro wraps nothing but the read. In the item order
    // centre, out handle, in handle, centre, the third record already belongs to the second
    // vertex, whose centre would be the fourth.
    MasterPtr object = NewObject();
    Reader in(text.substr(text.find('{')));
    EXPECT_FAILURE(object->ReadBlock(*in), -1);
}

// Facet export -----------------------------------------------------------------------------------

// An entry of two facets in UV space 0.
class TTwoFacets final : public TPrimitive {
public:
    OSType GetTokenKey() override { return 'tfe '; }
    // The tolerance plays no part: the answer is always the same two triangles, which share the
    // edge from (1, 0, 0) to (0, 1, 0) and form a unit square.
    void TessellateAtTolerance(float, MeshRecord& mesh) override {
        TIndexedMesh builder;
        builder.BufferFacet(MakeFacet({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
        builder.BufferFacet(MakeFacet({1, 0, 0}, {1, 1, 0}, {0, 1, 0}));
        builder.GetMesh(mesh);
    }
    void GetBoundingBox(BBox3& box) override { box = {{0, 0, 0}, {1, 1, 0}}; }
    TMaster* Clone(int16_t) override { return new TTwoFacets; }
};

// An extrusion object whose build makes one entry of two facets.
class TFacetedExtrusion final : public TExtrusionObject {
public:
    bool BuildMesh() override {
        // Clearing first keeps a second build from adding a second entry. The base build comes
        // last because it works on the list filled here.
        ClearCache();
        AppendCacheEntry(new TTwoFacets);
        return TMeshCachingPrimitive::BuildMesh();
    }
};

TEST(TExtrusionObject, FacetExportWritesFacetsForModesOneAndTwoAndUVSpacesForEveryMode) {
    struct Case {
        int32_t mode;
        // Three blocks for two facets: one for the list and one for each facet.
        size_t facetBlocks; // 'ff  ' blocks: the list and one per facet
        bool uvSpaces;
    };
    const Case kCases[] = {{0, 0, false}, {1, 3, true}, {2, 3, true}, {3, 0, true}};
    for (const Case& c : kCases) {
        // Made anew for each case, so no case starts from a file version left behind by the one
        // before.
        VersionSaver saver;
        TScene scene;
        auto* object = new TFacetedExtrusion;
        object->SetScene(&scene);
        scene.AddMaster(object);
        TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
        scene.WriteFile(scene.GetTreeRoot(), stream, nullptr, true, "Export", 5, c.mode, 1.0f);
        // The stream holds plain bytes with no closing zero, so the string takes its length from
        // the stream's position, which after writing is the end of the text.
        const std::string text(reinterpret_cast<const char*>(stream.GetStart()), static_cast<size_t>(stream.Offset()));
        EXPECT_EQ(c.facetBlocks, Occurrences(text, " ff {")) << c.mode << "\n" << text;
        // One "uvid 0" for each of the two facets, and none when the mode writes no facets.
        EXPECT_EQ(c.facetBlocks > 0 ? 2u : 0u, Occurrences(text, "uvid 0")) << c.mode;
        EXPECT_EQ(c.uvSpaces, text.find("uvls {") != std::string::npos) << c.mode;
        // A vertex is eight numbers in a row. The second one, 1,0,0,0,0,1,1,0, has the position
        // (1, 0, 0), the normal (0, 0, 1) and the UV (1, 0).
        if (c.facetBlocks > 0) {
            // The first facet's three vertices: position, normal and UV each; the list before 'uvls'.
            EXPECT_NE(std::string::npos, text.find("p3 0,0,0,0,0,1,0,0,1,0,0,0,0,1,1,0,0,1,0,0,0,1,0,1"))
                << text;
            EXPECT_LT(text.find(" ff {"), text.find("uvls {"));
        }
    }
}

// Copies -----------------------------------------------------------------------------------------

TEST(TExtrusionObject, CloneCopiesPathFlagsAndGridIntoAnIndependentObject) {
    MasterPtr object = ThreeVertexObject();
    // Clone returns a master with one reference, which the MasterPtr takes over.
    MasterPtr copy(static_cast<TExtrusionObject*>(object->Clone(0)));
    EXPECT_EQ(Body(*object, 5), Body(*copy, 5));
    // Equal text would also come from two objects sharing their parts, so the pointers are
    // compared as well. The section's object must be the copy, or later changes to the section
    // would reach the source.
    ASSERT_NE(object->GetSection(1), copy->GetSection(1));
    EXPECT_EQ(copy.get(), copy->GetSection(1)->GetObject());
    EXPECT_NE(object->GetGrid(), copy->GetGrid());

    MasterPtr target = NewObject();
    target->CopyFrom(0, object.get());
    EXPECT_EQ(Body(*object, 5), Body(*target, 5));
    target->CopyFrom(0, target.get()); // copying from itself changes nothing
    EXPECT_EQ(Body(*object, 5), Body(*target, 5));
}

// An instance gets a copy of its own: inserting the same prototype twice must not make two
// nodes share (and edit) one object.
TEST(TExtrusionObject, InstanceHoldsACopyOfItsOwnAndLeavesThePrototypeAsItWas) {
    MasterPtr prototype = ThreeVertexObject();
    // Taken before the instance is made, so it can show that neither the copy nor the prototype
    // changed.
    const std::string before = Body(*prototype, 5);
    TObjectNode* node = prototype->MakeInstance();
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(kPrimitiveInstanceSubtype, node->GetSubtype());
    auto* copy = dynamic_cast<TExtrusionObject*>(node->GetMaster());
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(prototype.get(), copy);
    EXPECT_EQ(before, Body(*copy, 5));
    EXPECT_EQ(before, Body(*prototype, 5));
    // The node is listed with the copy alone, which shows that it was not attached to the
    // prototype on the way.
    EXPECT_EQ(0, prototype->GetInstances().Count());
    EXPECT_EQ(1, copy->GetInstances().Count());
    // The order matters: the node goes first and must leave the copy alive, because the Release
    // after it still uses the pointer. No MasterPtr holds this copy, so its reference is given
    // back by hand.
    node->Dispose(nullptr);
    copy->Release();
}

TEST(TExtrusionObject, TakePathFromMovesThePathAndLeavesACopy) {
    MasterPtr source = ThreeVertexObject();
    const std::string before = Body(*source, 5);
    // Kept only to compare addresses: the path object itself must move to the target, while the
    // source gets a new one.
    TExtrusionPath* original = source->GetPath();
    MasterPtr target = NewObject();
    TExtrusionObject::TakePathFrom(source.get(), target.get());
    EXPECT_EQ(original, target->GetPath());
    EXPECT_NE(original, source->GetPath());
    // Both sets of sections must name the object they now belong to, in the moved path as well as
    // in the copy.
    EXPECT_EQ(target.get(), target->GetSection(1)->GetObject());
    EXPECT_EQ(source.get(), source->GetSection(1)->GetObject());
    EXPECT_EQ(before, Body(*source, 5));
    // The target began with the defaults, and this text also holds the flags and the grid, so
    // TakePathFrom has to carry those over along with the path.
    EXPECT_EQ(before, Body(*target, 5));
}

// Accessors and box ------------------------------------------------------------------------------

TEST(TExtrusionObject, AccessorsNumberItemsAndSections) {
    MasterPtr object = ThreeVertexObject();
    EXPECT_EQ(7, object->GetItemCount());
    // Items count from 1 to 7, and an index on either side of that answers null.
    EXPECT_EQ(nullptr, object->GetItem(0));
    EXPECT_EQ(nullptr, object->GetItem(8));
    // The centre of vertex v is item 3v - 2, so item 4 is the second vertex's centre. Items 5 and
    // 6 are the second vertex's out handle and the third vertex's in handle.
    EXPECT_EQ((Vector3{1, 2, -1}), object->GetItemPosition(4));
    EXPECT_EQ((Vector3{1.5f, 3, 1}), object->GetItemPosition(5));
    EXPECT_EQ((Vector3{2, -3, 0.25f}), object->GetItemPosition(6));
    // Unlike GetItem, which answers null, asking for the position of an item that does not exist
    // raises a failure.
    EXPECT_FAILURE(object->GetItemPosition(8), -1);
    TExtrusionSection* second = object->GetSection(2);
    EXPECT_EQ(2, object->GetVertexIndex(second));
    EXPECT_EQ(4, object->GetItemIndex(second));
    EXPECT_EQ(nullptr, object->GetSection(4));
    EXPECT_EQ(object->GetSection(1), object->FirstSection());
    // With true the walk passes over automatic sections, so it goes from the first to the third;
    // with false it stops at the second.
    EXPECT_EQ(object->GetSection(3), object->NextSection(object->GetSection(1), true));
    EXPECT_EQ(second, object->NextSection(object->GetSection(1), false));
    EXPECT_EQ(object->GetSection(1), object->PreviousSection(object->GetSection(3), true));
    // The first and the third section count. The third was given no outline, but it is not
    // automatic.
    EXPECT_EQ(2, object->CountManualSections());
    EXPECT_TRUE(object->HasSegment());
    EXPECT_FALSE(NewObject()->HasSegment());
}

TEST(TExtrusionObject, BoxFallsBackToTheSectionOutlinesAndThenToTheDefault) {
    // An object without vertices has neither path nor outlines to measure and answers a cube from
    // -2 to 2. The lambda is there because GetBoundingBox fills an argument and returns nothing
    // usable in a comparison.
    EXPECT_EQ((BBox3{{-2, -2, -2}, {2, 2, 2}}), [] {
        BBox3 box;
        NewObject()->GetBoundingBox(box);
        return box;
    }());
    // One vertex at (0, 5, 0) with a 4 x 4 square: outline x runs along -X, y along +Z.
    MasterPtr object = NewObject();
    auto* vertex = new TPathVertex(object.get());
    vertex->SetPoint(kPathPointCentre, {0, 5, 0});
    auto* section = new TExtrusionSection(object.get());
    section->ReplaceDrawing(Squares(1));
    vertex->SetSection(section);
    object->GetPath()->AppendVertex(vertex);
    BBox3 box;
    object->GetBoundingBox(box);
    // The outline's x from 0 to 4 becomes -4 to 0, its y from 0 to 4 becomes z from 0 to 4, and
    // the vertex puts the flat square at y = 5.
    EXPECT_EQ((BBox3{{-4, 5, 0}, {0, 5, 4}}), box);
}

TEST(TExtrusionObject, TheDefaultObjectsEmptyOutlinesGiveTheBoxOfItsSections) {
    // Its two caps hold empty outlines: their empty boxes add nothing, and the box falls back to
    // the section outlines (each holding the origin) at the path's ends.
    MasterPtr object = NewObject();
    object->ResetToDefault();
    // Checks the premise: if the default outline were not empty, the box below would no longer
    // test the fallback.
    ASSERT_TRUE(object->FirstSection()->GetDrawing()->GetBounds().IsEmpty());
    BBox3 box;
    object->GetBoundingBox(box);
    EXPECT_EQ((BBox3{{0, -2, 0}, {0, 2, 0}}), box);
    EXPECT_FLOAT_EQ(4, box.GetMaxExtent()) << "not the 65534 of the empty box's corners";
}

// Interface object -------------------------------------------------------------------------------

// Known only to the stand-in wrappers: what a wrapper answers on its own beyond its identities.
constexpr IID IID_FakeWrapperOwn = {0x5E1A0002, 0x0001, 0x0001, {1, 2, 3, 4, 5, 6, 7, 8}};

// A stand-in wrapper that counts through its master like the host's and, once given an outer,
// sends its queries there.
class TFakeWrapper final : public IUnknown {
public:
    explicit TFakeWrapper(TMaster* master) : fMaster(master) {}
    HRESULT QueryInterface(const IID& iid, void** object) override {
        // A controlled wrapper passes each query to its outer. The outer has to ask it back
        // through QueryOwn, because asking QueryInterface again would send the two calling each
        // other without end.
        if (fOuter) return fOuter->QueryInterface(iid, object);
        return QueryOwn(iid, object);
    }
    HRESULT QueryOwn(const IID& iid, void** object) {
        *object = nullptr;
        if (iid != IID_FakeWrapperOwn) return E_NOINTERFACE;
        *object = this;
        // This reference belongs to the caller and is counted on the master, so releasing any of
        // its interfaces lowers the same count.
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return fMaster->AddRef(); }
    ULONG Release() override { return fMaster->Release(); }

    IUnknown* fOuter = nullptr;

private:
    TMaster* fMaster;
};

class WithWrapperMakers : public ::testing::Test {
protected:
    WithWrapperMakers() : fSaved(gNativeWrapperHooks) {
        // Starts from empty hooks, so only those set below are in force, whatever was installed
        // before.
        gNativeWrapperHooks = TNativeWrapperHooks();
        gNativeWrapperHooks.makers[static_cast<int32_t>(NativeWrapperKind::Master)] = [](void* native) -> IUnknown* {
            // A void pointer carries no type, so the cast must name the type the pointer had when
            // it was passed in: TMaster for this kind, TPrimitive for the next.
            return new TFakeWrapper(static_cast<TMaster*>(native));
        };
        gNativeWrapperHooks.makers[static_cast<int32_t>(NativeWrapperKind::Primitive)] = [](void* native) -> IUnknown* {
            return new TFakeWrapper(static_cast<TPrimitive*>(native));
        };
        gNativeWrapperHooks.link = [](IUnknown*, IUnknown*) {};
        gNativeWrapperHooks.destroy = [](IUnknown* wrapper) { delete static_cast<TFakeWrapper*>(wrapper); };
        gNativeWrapperHooks.setOuter = [](IUnknown* wrapper, IUnknown* outer) {
            static_cast<TFakeWrapper*>(wrapper)->fOuter = outer;
        };
        gNativeWrapperHooks.queryOwn = [](IUnknown* wrapper, const IID& iid, void** object) {
            return static_cast<TFakeWrapper*>(wrapper)->QueryOwn(iid, object);
        };
    }
    // The hooks are global, and the tests outside this fixture must find them as they were.
    ~WithWrapperMakers() override { gNativeWrapperHooks = fSaved; }

private:
    TNativeWrapperHooks fSaved;
};

TEST_F(WithWrapperMakers, InterfaceAnswersItsIdentitiesAndCountsOnTheOwner) {
    MasterPtr object = NewObject();
    IUnknown* face = object->GetExtensionInterface();
    ASSERT_NE(nullptr, face);
    EXPECT_EQ(face, object->GetExtensionInterface()) << "made once";
    IUnknown* renderer = object->CreateRendererInterface();
    ASSERT_NE(nullptr, renderer);
    struct Case {
        const IID* iid;
        void* expected;
        bool counted;
    };
    const Case kCases[] = {
        {&IID_NativeObject, static_cast<TMaster*>(object.get()), false},
        {&IID_IUnknown, face, true},
        {&IID_ExtrusionObject, face, true},
        {&IID_IPrimitive, renderer, true},
        {&IID_IMaster, object->TMaster::GetExtensionInterface(), true},
        {&IID_FakeWrapperOwn, renderer, true},
        {&IID_IOutline, nullptr, false},
    };
    // The renderer interface, controlled by the interface object, answers the same.
    for (IUnknown* asked : {face, renderer}) {
        for (const Case& c : kCases) {
            // Starts as a pointer that is not null, so a null answer proves that the query wrote
            // it.
            void* answer = reinterpret_cast<void*>(1);
            const HRESULT result = asked->QueryInterface(*c.iid, &answer);
            EXPECT_EQ(c.expected ? S_OK : E_NOINTERFACE, result);
            EXPECT_EQ(c.expected, answer);
            // The MasterPtr holds one reference, so a count of 1 after the Release means the query
            // added exactly one. Releasing the uncounted native object would take away the test's
            // own reference.
            if (c.counted) {
                EXPECT_EQ(1u, static_cast<IUnknown*>(answer)->Release()) << "the query added one reference";
            }
        }
    }
    EXPECT_EQ(2u, face->AddRef());
    EXPECT_EQ(1u, face->Release());
}

// Relies on no makers being installed, so there is no wrapper to ask for IID_IPrimitive.
TEST(TExtrusionObject, InterfaceWithoutWrapperMakersAnswersOnlyItself) {
    MasterPtr object = NewObject();
    IUnknown* face = object->GetExtensionInterface();
    ASSERT_NE(nullptr, face);
    void* answer = nullptr;
    EXPECT_EQ(E_NOINTERFACE, face->QueryInterface(IID_IPrimitive, &answer));
    EXPECT_EQ(nullptr, answer);
    EXPECT_EQ(S_OK, face->QueryInterface(IID_ExtrusionObject, &answer));
    EXPECT_EQ(face, answer);
    // Gives back the reference from the query that succeeded. The count of 1 also shows that the
    // failed query left none behind.
    EXPECT_EQ(1u, face->Release());
}

} // namespace TExtrusionObjectTestFile
