// Tests of the 3D text object: parameters, body, copies, instances, the generated path and the
// geometry built from it.
#include "modelers/freeform/TTextObject3D.h"

#include "modelers/freeform/ModelerRegistration.h"
#include "modelers/freeform/OutlineTokens.h"
#include "modelers/freeform/TExtrusionSection.h"
#include "modelers/freeform/TPathPoint.h"
#include "modelers/freeform/TPathPointRecord.h"

#include "draw2d/TDrawBounds.h"
#include "draw2d/TDrawFillMode.h"
#include "draw2d/TDrawStyle.h"
#include "foundation/tests/support/AlertRecorder.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TokenStreams.h"
#include "interfaces/BBox.h"
#include "interfaces/FacetRecord.h"
#include "platform/win32/FontList.h"
#include "scene/NewMaster.h"
#include "scene/TObjectNode.h"
#include "scene/tests/FacetTestSupport.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TSegment.h"
#include "shapes2d/TShapeDrawing.h"
#include "shapes2d/TTextShape.h"
#include "shapes2d/TTextStyle.h"
#include "shapes2d/tests/TestFontSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace TTextObject3DTestFile {

using test_fonts::FontStringLists;
using test_fonts::TessStyle;
using test_fonts::TestFontSource;

// Makes short texts, mostly from a test font with known glyph sizes, and checks what becomes of
// them as a path, a written body and a mesh. MakeText builds the 2D shape, SetText hands it to the
// object, and RegeneratePath or EnsureMesh then derives the sections or the geometry from it.
// Expected outlines come from MakeSectionText on the same object, so the bevels are measured
// against the plain text and not against fixed coordinates. Objects are held in TextPtr, which
// gives them up through Release instead of delete. Tests that touch the font source, the font list
// or the modeler registration put that shared state back at their end.
struct Released {
    void operator()(TMaster* master) const { master->Release(); }
};
using TextPtr = std::unique_ptr<TTextObject3D, Released>;

// A text of `characters` in the test font at 72 points: squares of 8 points ('O' with a hole,
// 'L' an L), so that the outlines scaled by 1/8 are 1 unit high.
TTextShape* MakeText(const char* characters) {
    // The calls must nest as text, run, character, with each Begin closed by its End. The shape
    // stays in a unique_ptr until it is complete, so a failure half way frees it. The caller
    // receives a raw pointer it has to hand on, and the callers here pass it straight to SetText.
    auto text = std::make_unique<TTextShape>();
    text->BeginText(TDrawFillMode(), TDrawParagraph());
    text->BeginRun(TessStyle(72), TDrawStyle());
    for (const char* c = characters; *c; ++c) {
        // The cast keeps a character above 127 from turning negative where char is signed.
        text->AddCharacter(TDrawCharacter(uint8_t(*c)));
        text->EndCharacter();
    }
    text->EndRun();
    text->EndText();
    return text.release();
}

std::string PlainText(const TTextShape* text) {
    TString255 plain;
    text->GetPlainText(plain);
    return plain.GetText();
}

// The fonts the texts need.
class TextWithFonts : public ::testing::Test {
protected:
    TextWithFonts() : fSource({{"Tess", kFontTrueType, {0}}}) {}

    TextPtr NewText(const char* characters = "LO") {
        // The object is owned before its text is made, so it is released if making the text fails.
        TextPtr object(new TTextObject3D);
        object->SetText(MakeText(characters));
        return object;
    }

    // Members are built in the order they are declared, so the strings exist before fSource and
    // outlive it, whatever the constructor's initialiser list says.
    FontStringLists fStrings{{"Tess"}};
    TestFontSource fSource;
};

TShapeBounds Bounds(TExtrusionSection* section) {
    return section->GetOutlineBounds();
}

// The bounds of the plain scaled text of `object`.
TShapeBounds PlainBounds(const TTextObject3D& object) {
    // MakeSectionText returns a shape the caller must free; only its bounds are needed here.
    std::unique_ptr<TShape2D> plain(object.MakeSectionText());
    return plain->GetBounds();
}

void ExpectBoundsNear(const TShapeBounds& expected, const TShapeBounds& actual, const std::string& what) {
    // EXPECT rather than ASSERT lets one run report the sides that differ together, labelled with
    // the case they belong to.
    EXPECT_NEAR(expected.minX, actual.minX, 1e-4f) << what;
    EXPECT_NEAR(expected.maxX, actual.maxX, 1e-4f) << what;
    EXPECT_NEAR(expected.minY, actual.minY, 1e-4f) << what;
    EXPECT_NEAR(expected.maxY, actual.maxY, 1e-4f) << what;
}

TShapeBounds Grown(TShapeBounds bounds, float by) {
    // Each side moves outwards by the full amount: 0 to 1 grown by 0.125 becomes -0.125 to 1.125,
    // which adds 0.25 to the width.
    return {bounds.minX - by, bounds.maxX + by, bounds.minY - by, bounds.maxY + by};
}

// Parameters -------------------------------------------------------------------------------------

TEST(TTextObject3D, NewObjectHasItsDefaults) {
    TextPtr object(new TTextObject3D);
    EXPECT_EQ(nullptr, object->GetText());
    EXPECT_EQ(1.0f, object->GetDepth());
    for (bool front : {false, true}) {
        // A new object has no bevel but already has a size of 0.125 for both, so choosing a kind
        // is enough to get a visible bevel. The path and geometry tests below depend on these
        // values.
        EXPECT_EQ(0, object->GetBevelKind(front));
        float depth = 0, height = 0;
        object->GetBevelSize(front, depth, height);
        EXPECT_EQ(0.125f, depth);
        EXPECT_EQ(0.125f, height);
    }
    EXPECT_TRUE(object->IsCentreScaling());
    EXPECT_EQ(0.875f, object->GetFidelity());
    EXPECT_EQ(OSType('tx  '), object->GetTokenKey());
    EXPECT_EQ(5016, object->GetIconId());
    EXPECT_TRUE(object->CanEdit());
    EXPECT_FALSE(object->IsEnvelopeOn());
}

TEST_F(TextWithFonts, EverySetterDropsTheBuiltGeometry) {
    TextPtr object = NewText();
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*set)(TTextObject3D&);
    };
    const Case kCases[] = {
        {"text", [](TTextObject3D& o) { o.SetText(MakeText("L")); }},
        {"depth", [](TTextObject3D& o) { o.SetDepth(2); }},
        {"front kind", [](TTextObject3D& o) { o.SetBevelKind(1, true); }},
        {"back kind", [](TTextObject3D& o) { o.SetBevelKind(0, false); }},
        {"front size", [](TTextObject3D& o) { o.SetBevelSize(0.25f, 0.5f, true); }},
        {"back size", [](TTextObject3D& o) { o.SetBevelSize(0.25f, 0.5f, false); }},
    };
    for (const Case& c : kCases) {
        // The mesh is rebuilt before each setter, so a dirty flag afterwards can only come from
        // that setter. The changes add up on the one object from case to case.
        object->EnsureMesh();
        ASSERT_FALSE(object->IsMeshDirty()) << c.name;
        c.set(*object);
        EXPECT_TRUE(object->IsMeshDirty()) << c.name;
    }
}

TEST(TTextObject3D, KindZeroClearsThatBevelsSizeForGood) {
    TextPtr object(new TTextObject3D);
    object->SetBevelSize(0.25f, 0.5f, true);
    object->SetBevelSize(0.375f, 0.75f, false);
    object->SetBevelKind(0, true);
    // Choosing a real kind again does not bring the size back. A caller that switches a bevel off
    // and on has to set its size anew.
    object->SetBevelKind(3, true);
    // Starting at -1 shows that the zeros below were written by GetBevelSize and were not there
    // already.
    float depth = -1, height = -1;
    object->GetBevelSize(true, depth, height);
    EXPECT_EQ(0.0f, depth);
    EXPECT_EQ(0.0f, height);
    EXPECT_EQ(3, object->GetBevelKind(true));
    // The other bevel keeps its size.
    object->GetBevelSize(false, depth, height);
    EXPECT_EQ(0.375f, depth);
    EXPECT_EQ(0.75f, height);
}

// Generated path ---------------------------------------------------------------------------------

TEST_F(TextWithFonts, VerticesSectionsAndOutlinesFollowTheBevels) {
    // Bevels of depth and height 0.125 on a depth of 1.
    struct Case {
        int16_t front, back;
        std::vector<float> y;
        std::vector<int> filled;
        /// Whether each section's outline is the text grown by the bevel height.
        std::vector<int> grown;
    };
    // The body between the bevels carries the grown outline and a bevelled end tapers back to the
    // plain one. With a front bevel only, the vertices lie at 0, 1 - 0.125 = 0.875 and 1; the
    // first two sections are grown and the last is plain. Without a bevel nothing grows. Only the
    // two end sections are filled, since an inner one would put a cap inside the solid.
    const Case kCases[] = {
        {0, 0, {0, 1}, {1, 1}, {0, 0}},
        {1, 0, {0, 0.875f, 1}, {1, 0, 1}, {1, 1, 0}},
        {0, 1, {0, 0.125f, 1}, {1, 0, 1}, {0, 1, 1}},
        {1, 1, {0, 0.125f, 0.875f, 1}, {1, 0, 0, 1}, {0, 1, 1, 0}},
    };
    for (const Case& c : kCases) {
        const std::string name = "front " + std::to_string(c.front) + " back " + std::to_string(c.back);
        // A fresh object per case matters for the envelope check below, because the flag stays on
        // once a bevel has set it.
        TextPtr object = NewText();
        object->SetBevelKind(c.front, true);
        object->SetBevelKind(c.back, false);
        object->RegeneratePath();
        const TShapeBounds plain = PlainBounds(*object);
        ASSERT_EQ(int32_t(c.y.size()), object->GetVertexCount()) << name;
        for (int32_t k = 1; k <= object->GetVertexCount(); ++k) {
            const std::string at = name + " vertex " + std::to_string(k);
            // Items count from 1 and two handles lie between neighbouring vertices, so vertex k is
            // item 3k - 2: vertices 1, 2, 3 and 4 are items 1, 4, 7 and 10. Sections are asked for
            // by vertex number instead.
            const Vector3 p = object->GetItemPosition(3 * k - 2);
            EXPECT_EQ(0.0f, p.x) << at;
            EXPECT_NEAR(c.y[size_t(k - 1)], p.y, 1e-6f) << at;
            EXPECT_EQ(0.0f, p.z) << at;
            TExtrusionSection* section = object->GetSection(k);
            ASSERT_NE(nullptr, section) << at;
            EXPECT_EQ(c.filled[size_t(k - 1)], section->fFilled) << at;
            EXPECT_EQ(1, section->fFixedCorrespondence) << at;
            EXPECT_FALSE(section->IsAutomatic()) << at;
            ExpectBoundsNear(c.grown[size_t(k - 1)] ? Grown(plain, 0.125f) : plain, Bounds(section), at);
        }
        EXPECT_EQ(c.front != 0 || c.back != 0, object->IsEnvelopeOn()) << name;
    }
}

TEST_F(TextWithFonts, DefaultTextIsTheOutlineScaledByAnEighth) {
    TextPtr object = NewText("O");
    object->RegeneratePath();
    ASSERT_EQ(2, object->GetVertexCount());
    // 'O' is 8 points square: 1 unit after scaling, its hole kept as a second path.
    const TShapeBounds bounds = Bounds(object->GetSection(1));
    EXPECT_NEAR(1.0f, bounds.maxX - bounds.minX, 1e-5f);
    EXPECT_NEAR(1.0f, bounds.maxY - bounds.minY, 1e-5f);
    // Both end sections are checked, as the straight extrusion needs matching outlines at its two
    // ends.
    for (int32_t k : {1, 2}) {
        TShapeDrawing* drawing = object->GetSection(k)->GetDrawing();
        EXPECT_EQ(2, drawing->CountPaths()) << k;
        // Every segment is cubic, straight ones included.
        for (int32_t p = 1; p <= drawing->CountPaths(); ++p) {
            TPathShape* path = drawing->GetNthPath(p);
            ASSERT_GT(path->CountSegments(), 0);
            for (int32_t s = 1; s <= path->CountSegments(); ++s) {
                TControlPoint *first = nullptr, *second = nullptr;
                EXPECT_EQ(2, path->GetSegment(s)->GetHandles(first, second)) << k << " path " << p << " segment " << s;
            }
        }
    }
}

TEST_F(TextWithFonts, BevelHandlesFollowTheKindTable) {
    // Depth and height differ so that a formula using one in place of the other fails.
    const float k = 0.5522919f, d = 0.25f, h = 0.125f;
    struct Case {
        int16_t kind;
        bool front;
        /// Offsets of the out-handle from its vertex and of the in-handle from its vertex.
        float outAlong, inAlong;
        /// Scale factors in terms of the outline half heights: value = 1 + f × h / half height
        /// of the side's section; offsets of the envelope values.
        float outScale, inScale, outOffset, inOffset;
    };
    // Rows for front and back mirror each other, because the plain outline is at A for a back
    // bevel and at D for a front one. Kind 2 enlarges the handle at the plain end, kind 3 shrinks
    // the one at the grown end, and kind 5 does both by half the height. Back kind 2 with a plain
    // half height of 0.5 gives an out-handle factor of 1 + 0.5523 × 0.125 / 0.5, about 1.138, and
    // puts the in-handle 0.138 before its vertex.
    const Case kCases[] = {
        {2, false, 0, -k * d, k, 0, 0, k * d},
        {3, false, k * d, 0, 0, -k, k * d, 0},
        {2, true, k * d, 0, 0, k, k * d, 0},
        {3, true, 0, -k * d, -k, 0, 0, k * d},
        {4, false, d / 2, -d / 2, 0, 0, d / 2, d / 2},
        {4, true, d / 2, -d / 2, 0, 0, d / 2, d / 2},
        {5, false, 0, 0, 0.5f, -0.5f, 0, 0},
        {5, true, 0, 0, -0.5f, 0.5f, 0, 0},
    };
    for (const Case& c : kCases) {
        const std::string name = std::string(c.front ? "front " : "back ") + std::to_string(c.kind);
        TextPtr object = NewText();
        object->SetBevelKind(c.kind, c.front);
        object->SetBevelSize(d, h, c.front);
        object->RegeneratePath();
        // The bevel is the first segment at the back, the last at the front.
        ASSERT_EQ(3, object->GetVertexCount()) << name;
        // With three vertices at items 1, 4 and 7, a back bevel spans items 1 to 4 and a front one
        // 4 to 7. Integer division turns an item into its section number: 1 / 3 + 1 = 1, 4 / 3 + 1
        // = 2, 7 / 3 + 1 = 3.
        const int32_t a = c.front ? 4 : 1, dItem = a + 3;
        // The two ends need their own half heights, as one outline is plain and the other grown.
        // For a text 1 unit high they are 0.5 and 0.5 + 0.125 = 0.625, so the same height gives
        // different factors.
        const float hA = (Bounds(object->GetSection(a / 3 + 1)).maxY - Bounds(object->GetSection(a / 3 + 1)).minY) / 2;
        const float hD =
            (Bounds(object->GetSection(dItem / 3 + 1)).maxY - Bounds(object->GetSection(dItem / 3 + 1)).minY) / 2;
        const TPathPoint* out = object->GetItem(a + 1);
        const TPathPoint* in = object->GetItem(dItem - 1);
        EXPECT_NEAR(object->GetItemPosition(a).y + c.outAlong, out->GetPosition().y, 1e-6f) << name;
        EXPECT_NEAR(object->GetItemPosition(dItem).y + c.inAlong, in->GetPosition().y, 1e-6f) << name;
        for (int32_t side = 0; side < 4; ++side) {
            // In an envelope value x is a scale factor, where 1 leaves the outline as it is, and y
            // is an offset along the path. The four sides must agree, so the bevel is even all
            // round.
            EXPECT_NEAR(1 + c.outScale * h / hA, out->GetEnvelopeValue(side).x, 1e-5f) << name << " side " << side;
            EXPECT_NEAR(c.outOffset, out->GetEnvelopeValue(side).y, 1e-6f) << name << " side " << side;
            EXPECT_NEAR(1 + c.inScale * h / hD, in->GetEnvelopeValue(side).x, 1e-5f) << name << " side " << side;
            EXPECT_NEAR(c.inOffset, in->GetEnvelopeValue(side).y, 1e-6f) << name << " side " << side;
        }
    }
}

TEST(TTextObject3D, BevelHandlesAreStraightForKindOneAndLeftAloneWithoutHeight) {
    // Declared before the section that points to it, so that it is destroyed after it.
    TTextObject3D owner;
    TExtrusionSection flat(&owner); // an empty outline: height 0
    TPathPointRecord a, d;
    a.position = {0, 0, 0};
    a.section = &flat;
    d.position = {0, 0.25f, 0};
    d.section = &flat;
    for (int16_t kind : {2, 3, 4, 5}) {
        TPathPointRecord out, in;
        // These odd values serve as markers: kinds 2 to 5 divide by the outline's half height,
        // which is 0 here, so the call has to return with both handles untouched.
        out.position = {7, 7, 7};
        in.values[2] = {3, 4};
        TTextObject3D::SetBevelHandles(kind, 0.25f, 0.125f, false, a, d, out, in);
        EXPECT_EQ(7.0f, out.position.y) << kind;
        EXPECT_EQ(3.0f, in.values[2].x) << kind;
    }
    // Kind 1 needs no half height and therefore works even with the empty outline. Its handles lie
    // on their own vertices, at 0 and 0.25, which makes the segment a straight line.
    TPathPointRecord out, in;
    TTextObject3D::SetBevelHandles(1, 0.25f, 0.125f, true, a, d, out, in);
    EXPECT_EQ(0.0f, out.position.y);
    EXPECT_EQ(0.25f, in.position.y);
    EXPECT_EQ(nullptr, out.section) << "handles carry no section";
    EXPECT_EQ(nullptr, in.section);
    // Kind 0 means no bevel and has no handles to set; 6 and -1 lie just outside the range of 1 to
    // 5. They fail although the outline has no height, so the early return for flat outlines does
    // not hide a bad kind.
    for (int16_t kind : {0, 6, -1}) {
        SCOPED_TRACE(kind);
        EXPECT_FAILURE(TTextObject3D::SetBevelHandles(kind, 0.25f, 0.125f, false, a, d, out, in), 1017);
    }
}

TEST_F(TextWithFonts, RemovingTheBevelsKeepsTheEnvelopeFlag) {
    TextPtr object = NewText();
    object->SetBevelKind(1, true);
    object->RegeneratePath();
    ASSERT_TRUE(object->IsEnvelopeOn());
    object->SetBevelKind(0, true);
    object->RegeneratePath();
    // Regenerating turns the envelope on for a bevel but does not turn it off again, even when the
    // path is back to its two plain vertices.
    EXPECT_TRUE(object->IsEnvelopeOn());
    EXPECT_EQ(2, object->GetVertexCount());
}

TEST(TTextObject3D, WithoutATextThePathIsEmptyAndThereIsNoGeometry) {
    TextPtr object(new TTextObject3D);
    object->SetBevelKind(1, true);
    object->RegeneratePath();
    EXPECT_EQ(0, object->GetVertexCount());
    // The bevel kind alone does not switch the envelope on; there has to be a text to bevel.
    EXPECT_FALSE(object->IsEnvelopeOn());
    object->EnsureMesh();
    EXPECT_EQ(0, object->GetCacheCount());
    // An empty result still counts as built, so an object without text is not rebuilt on each
    // request.
    EXPECT_FALSE(object->IsMeshDirty());
}

TEST_F(TextWithFonts, RegeneratingReplacesThePreviousPath) {
    TextPtr object = NewText();
    object->SetBevelKind(1, true);
    object->SetBevelKind(1, false);
    object->RegeneratePath();
    ASSERT_EQ(4, object->GetVertexCount());
    // Going from four vertices to three shows that old items are removed and not merely
    // overwritten. Item 7 is then vertex 3, the front end, at the new depth of 2.
    object->SetBevelKind(0, false);
    object->SetDepth(2);
    object->RegeneratePath();
    ASSERT_EQ(3, object->GetVertexCount());
    EXPECT_NEAR(2.0f, object->GetItemPosition(7).y, 1e-6f);
}

// Body -------------------------------------------------------------------------------------------

std::string Body(TTextObject3D& object) {
    return Written([&](TStream& out) { object.WriteBlock(out, 'tx  '); });
}

TextPtr ReadText(const std::string& text) {
    TextPtr object(new TTextObject3D);
    // ReadBlock starts at the opening brace, so whatever stands before it, such as the block's
    // key, is cut off. Text without a brace makes substr throw.
    Reader body(text.substr(text.find('{')));
    object->ReadBlock(*body);
    return object;
}

TEST_F(TextWithFonts, BodyWrittenAndReadBackIsEqual) {
    TextPtr object = NewText("LOL");
    // The numbers differ between the two ends, so swapped bevels would show, and they are exact in
    // binary, so they can be compared for equality after the trip through text.
    object->SetDepth(2.5f);
    object->SetBevelKind(3, true);
    object->SetBevelSize(0.25f, 0.0625f, true);
    object->SetBevelKind(5, false);
    object->SetBevelSize(0.375f, 0.1875f, false);
    const std::string body = Body(*object);
    // The primitive's keys first, then the text, then the parameters; no path of its own.
    const size_t fidl = body.find("fidl"), pv = body.find("pv "), ed = body.find("ed  ");
    ASSERT_NE(std::string::npos, fidl) << body;
    ASSERT_NE(std::string::npos, pv) << body;
    EXPECT_LT(fidl, pv) << body;
    EXPECT_LT(pv, ed) << body;
    EXPECT_EQ(std::string::npos, body.find("ph  ")) << body;
    EXPECT_EQ(std::string::npos, body.find("ev  ")) << body;

    TextPtr read = ReadText(body);
    ASSERT_NE(nullptr, read->GetText());
    EXPECT_EQ(kShapeText, read->GetText()->GetKind());
    EXPECT_EQ("LOL", PlainText(read->GetText()));
    EXPECT_EQ(2.5f, read->GetDepth());
    for (bool front : {false, true}) {
        EXPECT_EQ(object->GetBevelKind(front), read->GetBevelKind(front)) << front;
        float d1, h1, d2, h2;
        object->GetBevelSize(front, d1, h1);
        read->GetBevelSize(front, d2, h2);
        EXPECT_EQ(d1, d2) << front;
        EXPECT_EQ(h1, h2) << front;
    }
    EXPECT_EQ(0.875f, read->GetFidelity());
    // A second round changes nothing (the first settles the run's unset style).
    EXPECT_EQ(Body(*read), Body(*ReadText(Body(*read))));
    // The object written still has its text.
    EXPECT_EQ("LOL", PlainText(object->GetText()));
}

// A 'pv  ' block whose top-level shapes are a square path and a text, in the order asked.
std::string OutlineBlock(bool textFirst) {
    TShapeDrawing drawing;
    drawing.BeginPicture(TDrawBounds());
    auto path = [&] {
        drawing.BeginPath({0, 0}, TDrawStyle());
        drawing.LineTo({4, 0});
        drawing.LineTo({4, 4});
        drawing.LineTo({0, 0});
        drawing.EndPath();
    };
    auto text = [&] {
        drawing.BeginText(TDrawFillMode(), TDrawParagraph());
        drawing.BeginTextRun(TessStyle(72), TDrawStyle());
        drawing.AddCharacter(TDrawCharacter('L'));
        drawing.EndCharacter();
        drawing.EndTextRun();
        drawing.EndText();
    };
    if (textFirst) {
        text();
        path();
    } else {
        path();
        text();
    }
    drawing.EndPicture();
    // The drawing must be closed by EndPicture before it is written.
    return Written([&](TStream& out) { WriteDrawingTokens(out, &drawing); });
}

TEST_F(TextWithFonts, OnlyATextAsTheFirstShapeOfTheOutlineIsKept) {
    // The body holds nothing but the outline, so reading also has to cope with the other keys
    // being absent.
    TextPtr withText = ReadText("{\r\n" + OutlineBlock(true) + "}\r\n");
    ASSERT_NE(nullptr, withText->GetText());
    EXPECT_EQ("L", PlainText(withText->GetText()));

    TextPtr withPath = ReadText("{\r\n" + OutlineBlock(false) + "}\r\n");
    EXPECT_EQ(nullptr, withPath->GetText());
}

TEST_F(TextWithFonts, AKindOutOfRangeFromAFileFailsTheMeshRequest) {
    TextPtr object = NewText();
    std::string body = Body(*object);
    const size_t at = body.find("bbt ");
    ASSERT_NE(std::string::npos, at) << body;
    // The replaced stretch stops before the newline but includes the carriage return, which is why
    // the new text ends with one: the line keeps its \r\n ending.
    body.replace(at, body.find('\n', at) - at, "bbt  6\r");
    TextPtr read = ReadText(body);
    // Reading stores the kind unchecked. The error appears only when the path is generated for the
    // mesh, and the object then stays dirty with an empty cache, so a later request tries again.
    ASSERT_EQ(6, read->GetBevelKind(false));
    EXPECT_FAILURE(read->EnsureMesh(), 1017);
    EXPECT_EQ(0, read->GetCacheCount());
    EXPECT_TRUE(read->IsMeshDirty());
}

// Geometry -------------------------------------------------------------------------------------

// Builds `object` with a straight bevel at both ends and checks its geometry: 0 to 1 along y,
// every facet within the plain scaled text's bounds grown by the bevel height.
void ExpectBevelledBuildWithinTheGrownOutline(TTextObject3D& object) {
    // Sizes and depth are left alone, so the checks below hold only for an object that still has
    // its default depth of 1 and bevel size of 0.125.
    object.SetBevelKind(kBevelStraight, true);
    object.SetBevelKind(kBevelStraight, false);
    ASSERT_NO_THROW(object.EnsureMesh());
    EXPECT_FALSE(object.IsMeshDirty());

    BBox3 box;
    object.GetBoundingBox(box);
    EXPECT_NEAR(0.0f, box.minimum.y, 1e-4f);
    EXPECT_NEAR(1.0f, box.maximum.y, 1e-4f);

    // The section outline x runs along world -X, its y along +Z.
    std::unique_ptr<TShape2D> plain(object.MakeSectionText());
    const TShapeBounds b = plain->GetBounds();
    const float h = 0.125f, tolerance = 1e-3f;
    MeshHolder holder;
    object.TessellateLevel(1, holder.mesh);
    const std::vector<FacetRecord> facets = FacetsOf(holder.mesh);
    // Without this check an empty mesh would pass, because the loop below would have nothing to
    // test.
    ASSERT_FALSE(facets.empty());
    for (const FacetRecord& facet : facets)
        for (const FacetVertex& v : facet.vertex) {
            EXPECT_GE(v.position.y, -tolerance);
            EXPECT_LE(v.position.y, 1 + tolerance);
            // The sign is turned because the outline's x is mirrored in the world: an outline
            // reaching from 0 to 1 gives world x from -1 to 0.
            EXPECT_GE(-v.position.x, b.minX - h - tolerance);
            EXPECT_LE(-v.position.x, b.maxX + h + tolerance);
            EXPECT_GE(v.position.z, b.minY - h - tolerance);
            EXPECT_LE(v.position.z, b.maxY + h + tolerance);
        }
}

TEST_F(TextWithFonts, BevelledTextBuildsWithinTheGrownOutline) {
    TextPtr object(new TTextObject3D);
    object->SetText(MakeText("HI"));
    ExpectBevelledBuildWithinTheGrownOutline(*object);
    // Two glyphs of one contour each: a skin per contour, then the caps of the two faces only.
    EXPECT_EQ(4, object->GetCacheCount());
}

// The glyph outlines of an installed font (TrueType lines and quadratics) build as well.
TEST(TTextObject3D, HiInAnInstalledFontBuildsWithinTheGrownOutline) {
    InstallPlatformFontServices();
    TTextStyle style;
    style.fFontName.SetText("Liberation Sans");
    style.fFontKind = kFontTrueType;
    style.fSize = 72;
    auto text = std::make_unique<TTextShape>();
    text->BeginText(TDrawFillMode(), TDrawParagraph());
    text->BeginRun(style, TDrawStyle());
    for (const char* c = "Hi"; *c; ++c) {
        text->AddCharacter(TDrawCharacter(uint8_t(*c)));
        text->EndCharacter();
    }
    text->EndRun();
    text->EndText();
    TextPtr object(new TTextObject3D);
    object->SetText(text.release());
    ExpectBevelledBuildWithinTheGrownOutline(*object);
    // 'H' is one contour, 'i' two (stem and dot): a skin each, and the two faces.
    EXPECT_EQ(5, object->GetCacheCount());
    // The font source is global, so it is taken out again for the tests that follow. A failed
    // ASSERT in the helper leaves only the helper, so this line is still reached.
    SetFontSource(nullptr);
}

TEST_F(TextWithFonts, EveryBevelKindBuilds) {
    for (int16_t kind = kBevelStraight; kind <= kBevelScaledHandles; ++kind) {
        SCOPED_TRACE(kind);
        // A new object per kind keeps the envelope flag and path of the previous kind from
        // affecting this one.
        TextPtr object(new TTextObject3D);
        object->SetText(MakeText("H"));
        object->SetBevelKind(kind, true);
        object->SetBevelKind(kind, false);
        ASSERT_NO_THROW(object->EnsureMesh());
        EXPECT_GT(object->GetCacheCount(), 0);
        BBox3 box;
        object->GetBoundingBox(box);
        EXPECT_NEAR(0.0f, box.minimum.y, 1e-4f);
        EXPECT_NEAR(1.0f, box.maximum.y, 1e-4f);
    }
}

// Copies, instances, registration ----------------------------------------------------------------

TEST_F(TextWithFonts, CloneCopiesTextAndParametersIntoAnIndependentObject) {
    TextPtr object = NewText("OL");
    object->SetDepth(3);
    object->SetBevelKind(4, true);
    object->SetBevelSize(0.5f, 0.25f, false);
    TextPtr copy(dynamic_cast<TTextObject3D*>(object->Clone(0)));
    ASSERT_NE(nullptr, copy);
    ASSERT_NE(nullptr, copy->GetText());
    // Sharing the text would let a change to one object reach the other.
    EXPECT_NE(object->GetText(), copy->GetText());
    EXPECT_EQ("OL", PlainText(copy->GetText()));
    // Comparing the written bodies covers the text and the saved parameters in one step.
    EXPECT_EQ(Body(*object), Body(*copy));
    EXPECT_TRUE(copy->IsCentreScaling());

    // CopyFrom takes another object's values and leaves itself alone.
    TextPtr other(new TTextObject3D);
    other->CopyFrom(0, object.get());
    EXPECT_EQ(Body(*object), Body(*other));
    // A copy that dropped its old text before reading the source would lose the text here, as
    // source and target are the same object.
    other->CopyFrom(0, other.get());
    EXPECT_EQ(Body(*object), Body(*other));
}

TEST_F(TextWithFonts, InstanceIsMadeWhenAFontIsInstalled) {
    TextPtr object = NewText();
    const std::string before = Body(*object);
    EXPECT_TRUE(object->CanMakeInstance());
    TAlertRecorder alerts;
    TObjectNode* node = object->MakeInstance();
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(kPrimitiveInstanceSubtype, node->GetSubtype());
    // A text of its own, equal in body: the prototype is neither shared nor changed.
    TextPtr copy(dynamic_cast<TTextObject3D*>(node->GetMaster()));
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(object.get(), copy.get());
    EXPECT_EQ(before, Body(*copy));
    EXPECT_EQ(before, Body(*object));
    // The node refers to the copy, so the prototype gains no instance.
    EXPECT_EQ(0, object->GetInstances().Count());
    EXPECT_EQ(0u, alerts.Count());
    node->Dispose(nullptr);
}

TEST(TTextObject3D, WithoutFontsNoInstanceIsMadeAndTheAlertShows) {
    ResetFontList(); // no font source: an empty list
    TextPtr object(new TTextObject3D);
    EXPECT_FALSE(object->CanMakeInstance());
    // The recorder has to exist before MakeInstance so that it catches the alert.
    TAlertRecorder alerts;
    EXPECT_EQ(nullptr, object->MakeInstance());
    ASSERT_EQ(1u, alerts.shown.size());
    EXPECT_EQ(9505, alerts.shown[0].id);
    ResetFontList();
}

TEST(TTextObject3D, RegistrationMakesTextForItsCode) {
    RegisterModelers();
    TMaster* master = NewMaster('tx  ');
    EXPECT_NE(nullptr, dynamic_cast<TTextObject3D*>(master));
    master->Release();
    // Undoes the global registration so that later tests start without it.
    UnregisterModelers();
}

} // namespace TTextObject3DTestFile
