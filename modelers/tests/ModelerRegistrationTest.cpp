// Tests of the hooks the modelers install into the scene model.
#include "modelers/freeform/ModelerRegistration.h"

#include "modelers/freeform/TExtrusionObject.h"
#include "modelers/freeform/TExtrusionPath.h"
#include "modelers/freeform/TExtrusionSection.h"

#include "draw2d/TDrawBounds.h"
#include "draw2d/TDrawFillMode.h"
#include "draw2d/TDrawStyle.h"
#include "scene/NewMaster.h"
#include "scene/TAnimValue.h"
#include "scene/TOutlinePrimitive.h"
#include "scene/TScene.h"
#include "shapes2d/TShapeDrawing.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TokenStreams.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ModelerRegistrationTestFile {

// The hooks go in before each test body and come out after it, so they do not reach tests outside
// the fixture. A test that unregisters in its body has to register again before it ends, so that
// the destructor finds the state the constructor made.
class Registered : public ::testing::Test {
protected:
    Registered() { RegisterModelers(); }
    ~Registered() override { UnregisterModelers(); }
};

// A closed counter-clockwise square with a quadratic side, in a plain group.
TShapeDrawing* Square() {
    // The caller gets a new drawing and has to see to its end: one test keeps it in a unique_ptr,
    // the others hand it to an outline or a section.
    auto* drawing = new TShapeDrawing;
    drawing->BeginPicture(TDrawBounds());
    drawing->BeginGroup(TDrawFillMode());
    drawing->BeginPath({0, 0}, TDrawStyle());
    drawing->LineTo({4, 0});
    // The control point comes first, then the end point, and the writer keeps that order: this
    // side is looked for below as "s2 5,2,4,4".
    drawing->QuadTo({5, 2}, {4, 4});
    drawing->LineTo({0, 4});
    drawing->LineTo({0, 0});
    drawing->EndPath();
    drawing->EndGroup();
    drawing->EndPicture();
    return drawing;
}

TEST_F(Registered, OutlineDrawingIsReadAndWrittenAsADrawing) {
    TOutlinePrimitive outline;
    outline.SetOutline(Square(), true);
    const std::string text = Written([&](TStream& out) { outline.WriteTokens(out); });
    for (const char* line : {"pv {", "bb2D ", "p2 {", "st 0,0", "s2 5,2,4,4"})
        EXPECT_NE(std::string::npos, text.find(line)) << line << "\n" << text;

    TOutlinePrimitive read;
    // WriteTokens gives the contents of the block without its braces, while ReadBlock wants them,
    // so they are put around the text here.
    Reader in("{\r\n" + text + "}\r\n");
    EXPECT_NO_FAILURE(read.ReadBlock(*in));
    ASSERT_NE(nullptr, read.GetOutline()) << "the block is read as a drawing";
    EXPECT_TRUE(read.GetOutline()->IsEqual(outline.GetOutline()));
    // Writing the read outline again also compares whatever WriteTokens puts out besides the
    // drawing, which IsEqual above does not look at.
    EXPECT_EQ(text, Written([&](TStream& out) { read.WriteTokens(out); }));
}

TEST_F(Registered, NewMasterMakesExtrusionObjects) {
    TMaster* master = NewMaster('ex  ');
    ASSERT_NE(nullptr, master);
    EXPECT_NE(nullptr, dynamic_cast<TExtrusionObject*>(master));
    EXPECT_EQ('ex  ', master->GetTokenKey());
    EXPECT_FALSE(master->IsSceneMaster());
    EXPECT_TRUE(master->IsPrepared());
    EXPECT_EQ(0u, master->Release()) << "made with one reference";

    UnregisterModelers();
    master = NewMaster('ex  ');
    // NewMaster still has to return an object for the key, since it is released below without a
    // null check; it just must not be an extrusion any more.
    EXPECT_EQ(nullptr, dynamic_cast<TExtrusionObject*>(master)) << "the creator went with the registration";
    master->Release();
    // Puts back what the fixture's destructor is going to remove.
    RegisterModelers();
}

TEST_F(Registered, DrawingValueIsWrittenAndReadAsADrawing) {
    TAnimValue* value = NewAnimValue('T2DP');
    std::unique_ptr<TShapeDrawing> square(Square());
    // The unique_ptr goes on owning the square and frees it at the end of the test, so the value
    // must not take it over.
    ASSERT_EQ(S_OK, value->SetValue(square.get(), 0));
    const std::string text = Written([&](TStream& out) { value->WriteTo(&out); });
    // Unlike WriteTokens on an outline, WriteTo puts out the enclosing braces itself and ends
    // right on the closing one, with no line break after it.
    EXPECT_EQ(0u, text.find("{\r\n")) << text;
    EXPECT_NE(std::string::npos, text.find("pv {")) << text;
    EXPECT_EQ('}', text.back()) << text;

    TAnimValue* read = NewAnimValue('T2DP');
    // The extra word shows where reading stops: just behind the closing brace, with the blank
    // before "next" still unread.
    Reader in(text + " next");
    EXPECT_EQ(S_OK, read->ReadFrom(&*in));
    EXPECT_EQ(" next", in.Rest());
    TShapeDrawing target;
    uint8_t changed = 0;
    ASSERT_EQ(S_OK, read->GetValue(&target, 0, &changed));
    EXPECT_EQ(1, changed);
    EXPECT_TRUE(target.IsEqual(square.get()));
    EXPECT_EQ(text, Written([&](TStream& out) { read->WriteTo(&out); }));
    read->Release();
    value->Release();
}

// The arguments are the same at each call, so two texts can differ only through the scenes. The
// stream starts empty and grows, and its offset after writing is the length of the text.
std::string WriteScene(TScene& scene) {
    TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
    scene.WriteFile(scene.GetTreeRoot(), stream, nullptr, true, "Round trip", 5, 0, 1.0f);
    return std::string(reinterpret_cast<const char*>(stream.GetStart()), static_cast<size_t>(stream.Offset()));
}

TEST_F(Registered, SceneWithAnExtrusionAndAnOutlineReadsAndWritesBackTheSameText) {
    TScene scene;
    auto* extrusion = static_cast<TExtrusionObject*>(NewMaster('ex  '));
    extrusion->SetName(TString31("Column"));
    for (float y : {-2.0f, 2.0f}) {
        // Each pass makes its own vertex, section and drawing, so the two ends of the column at y
        // -2 and 2 share nothing.
        auto* vertex = new TPathVertex(extrusion);
        vertex->SetPoint(kPathPointCentre, {0, y, 0});
        vertex->SetAllEnvelopes({1, 0});
        auto* section = new TExtrusionSection(extrusion);
        section->ReplaceDrawing(Square());
        vertex->SetSection(section);
        extrusion->GetPath()->AppendVertex(vertex);
    }
    scene.AddMaster(extrusion);
    auto* outline = static_cast<TOutlinePrimitive*>(NewMaster('di  '));
    outline->SetName(TString31("Sign"));
    outline->SetOutline(Square(), true);
    scene.AddMaster(outline);

    const std::string text = WriteScene(scene);
    TScene copy;
    // The stream takes a pointer to changeable bytes, hence the cast; it is opened for reading
    // only and works on the string's own memory, so the string has to outlive it.
    TMemoryStream in(const_cast<char*>(text.data()), static_cast<int32_t>(text.size()), kStreamReadable);
    copy.ReadFromStream(in, "Round trip");
    // Masters are counted from 1 in the order they were added, so 1 is the extrusion and 2 the
    // outline.
    ASSERT_EQ(2, copy.GetMasterCount());
    auto* readExtrusion = dynamic_cast<TExtrusionObject*>(copy.GetMaster(1));
    ASSERT_NE(nullptr, readExtrusion);
    ASSERT_EQ(2, readExtrusion->GetVertexCount());
    EXPECT_TRUE(readExtrusion->GetSection(2)->GetDrawing()->IsEqual(extrusion->GetSection(2)->GetDrawing()));
    auto* readOutline = dynamic_cast<TOutlinePrimitive*>(copy.GetMaster(2));
    ASSERT_NE(nullptr, readOutline);
    ASSERT_NE(nullptr, readOutline->GetOutline()) << "the outline was read as a drawing";
    EXPECT_EQ(text, WriteScene(copy));
}

// Registering first shows that unregistering really takes the hooks out. The unknown key zz is the
// proof: the drawing reader skips such keys, so it can come out again only if the block was kept
// as plain tokens.
TEST(ModelerRegistration, WithoutTheHooksTheBlockIsKeptAsTokens) {
    RegisterModelers();
    UnregisterModelers();
    TOutlinePrimitive read;
    Reader in("{\r\npv {\r\npg {\r\nzz 1\r\n}\r\n}\r\n}\r\n");
    EXPECT_NO_FAILURE(read.ReadBlock(*in));
    EXPECT_EQ(nullptr, read.GetOutline());
    const std::string text = Written([&](TStream& out) { read.WriteTokens(out); });
    EXPECT_NE(std::string::npos, text.find("zz 1")) << text;
}

} // namespace ModelerRegistrationTestFile
