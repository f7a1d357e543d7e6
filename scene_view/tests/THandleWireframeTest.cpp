// Tests of the handle wireframe: its interfaces and reference count, the tables a component
// fills, projection, bounds, finding a handle, and drawing through an orthographic test camera.
#include "scene_view/THandleWireframe.h"

#include "scene/TTransform.h"
#include "scene_view/tests/RecordingLineDrawer.h"
#include "scene_view/tests/ViewTestCameras.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace THandleWireframeTestFile {

namespace {

using scene_view_test::TRecordingLineDrawer;

/// Releases the wireframe at the end of the test.
struct WireframeHolder {
    // Create hands over one reference, which the holder owns. The destructor drops it, also when a
    // failed ASSERT leaves the test early.
    WireframeHolder() : wireframe(THandleWireframe::Create()) {}
    ~WireframeHolder() { wireframe->Release(); }
    THandleWireframe* operator->() const { return wireframe; }
    THandleWireframe* wireframe;
};

} // namespace

TEST(THandleWireframe, AnswersIUnknownAndItsOwnInterfaceWithAReference) {
    struct Case {
        IID iid;
        HRESULT result;
    };
    constexpr IID kOther = {0x5DACCFF1, 0x7EDC, 0x11D0, {0xBF, 0x67, 0x00, 0xA0, 0xC9, 0x0A, 0x7C, 0x0B}};
    const Case cases[] = {{IID_IUnknown, S_OK}, {IID_IHandleWireframe, S_OK}, {kOther, E_NOINTERFACE}};
    for (const Case& c : cases) {
        THandleWireframe* wireframe = THandleWireframe::Create();
        // Starts out non-null, so the refused case passes only if QueryInterface itself writes
        // null to the output.
        void* object = &object;
        EXPECT_EQ(c.result, wireframe->QueryInterface(c.iid, &object)) << std::hex << c.iid.Data1;
        if (c.result == S_OK) {
            // Both checks together require the two interfaces to answer with the same address,
            // which also keeps COM's rule of one IUnknown identity per object.
            EXPECT_EQ(static_cast<IUnknown*>(wireframe), static_cast<IUnknown*>(object));
            EXPECT_EQ(static_cast<IHandleWireframe*>(wireframe), object);
            // Create leaves the count at 1 and a successful query raises it to 2, so this Release
            // returns 1 and the one after the branch returns 0.
            EXPECT_EQ(1u, wireframe->Release()) << "the answer held a reference";
        } else {
            EXPECT_EQ(nullptr, object);
        }
        EXPECT_EQ(0u, wireframe->Release());
    }
}

TEST(THandleWireframe, SizesGiveZeroedArraysThatTheSettersFill) {
    WireframeHolder wireframe;
    // The counts start at -1 so that a GetArrays that leaves them unwritten cannot pass.
    int16_t vertexCount = -1, edgeCount = -1;
    TWireframeVertex* vertices = nullptr;
    TWireframeEdge* edges = nullptr;
    ASSERT_EQ(S_OK, wireframe->SetSizes(3, 2));
    ASSERT_EQ(S_OK, wireframe->GetArrays(&vertexCount, &edgeCount, &vertices, &edges));
    EXPECT_EQ(3, vertexCount);
    EXPECT_EQ(2, edgeCount);
    ASSERT_NE(nullptr, vertices);
    ASSERT_NE(nullptr, edges);

    // The array pointers were fetched before these calls and are read after them, so the setters
    // must write in place and not reallocate.
    EXPECT_EQ(S_OK, wireframe->SetVertex(2, kWireframeRing, 1, 2, 3));
    EXPECT_EQ(S_OK, wireframe->SetEdge(1, 0, 2));
    EXPECT_EQ(kWireframeRing, vertices[2].kind);
    EXPECT_EQ((Vector3{1, 2, 3}), vertices[2].position);
    EXPECT_EQ(0, edges[1].a);
    EXPECT_EQ(2, edges[1].b);

    // Out of range is refused.
    struct Case {
        HRESULT result;
        const char* what;
    };
    // The calls run in order while the array is initialised, against 3 vertices and 2 edges. The
    // indices 3 and 2 are therefore the first ones past the end.
    const Case cases[] = {{wireframe->SetVertex(3, 1, 0, 0, 0), "vertex 3 of 3"},
                          {wireframe->SetVertex(-1, 1, 0, 0, 0), "vertex -1"},
                          {wireframe->SetEdge(2, 0, 0), "edge 2 of 2"},
                          {wireframe->SetSizes(-1, 0), "negative vertex count"},
                          {wireframe->SetExtraTable(0, -1, 0), "negative entry count"},
                          {wireframe->SetExtraTable(0, 0, -1), "negative byte size"}};
    for (const Case& c : cases) EXPECT_EQ(E_INVALIDARG, c.result) << c.what;

    // New sizes: new, zeroed arrays.
    ASSERT_EQ(S_OK, wireframe->SetSizes(2, 0));
    // SetSizes replaces the arrays, so pointers from the earlier GetArrays must be fetched again.
    // The edge pointer was non-null until here, so the null expected for zero edges has to be
    // written by this call.
    ASSERT_EQ(S_OK, wireframe->GetArrays(&vertexCount, &edgeCount, &vertices, &edges));
    EXPECT_EQ(2, vertexCount);
    EXPECT_EQ(0, edgeCount);
    EXPECT_EQ(nullptr, edges);
    EXPECT_EQ(kWireframePoint, vertices[1].kind);
    EXPECT_EQ((Vector3{0, 0, 0}), vertices[1].position);
}

TEST(THandleWireframe, KeepsTheSecondTableAndTheUserValue) {
    WireframeHolder wireframe;
    EXPECT_EQ(0, wireframe->GetUserValue());
    wireframe->SetUserValue(-77);
    EXPECT_EQ(-77, wireframe->GetUserValue());

    // The arguments are a value, an entry count and the byte size of a separate buffer. Entries
    // take 32 bytes each, so 2 entries give 64 bytes, while the buffer has just the 5 asked for.
    ASSERT_EQ(S_OK, wireframe->SetExtraTable(9, 2, 5));
    int32_t value = 0, count = 0, byteSize = 0;
    uint8_t *buffer = nullptr, *entries = nullptr;
    ASSERT_EQ(S_OK, wireframe->GetExtraTable(&value, &count, &byteSize, &buffer, &entries));
    EXPECT_EQ(9, value);
    EXPECT_EQ(2, count);
    EXPECT_EQ(5, byteSize);
    ASSERT_NE(nullptr, buffer);
    ASSERT_NE(nullptr, entries);
    EXPECT_EQ(std::vector<uint8_t>(5, 0), std::vector<uint8_t>(buffer, buffer + 5));
    EXPECT_EQ(std::vector<uint8_t>(64, 0), std::vector<uint8_t>(entries, entries + 64)) << "count x 32 bytes";
    buffer[4] = 1;
    entries[63] = 1; // both writable to their ends (the sanitizers check)
}

TEST(THandleWireframe, ProjectedBoundsOfNoVerticesAreEmpty) {
    WireframeHolder wireframe;
    // Begins as a non-empty box, so the empty result must come from the call.
    BBox2 bounds{{1, 2}, {3, 4}};
    ASSERT_EQ(S_OK, wireframe->GetProjectedBounds(&bounds));
    EXPECT_EQ(BBox2{}, bounds);
    EXPECT_TRUE(bounds.IsEmpty());
}

TEST(THandleWireframe, ProjectionMovesVerticesByTheNodesPlacement) {
    WireframeHolder wireframe;
    wireframe->SetSizes(3, 0);
    wireframe->SetVertex(0, kWireframePoint, -1, 5, 0);
    wireframe->SetVertex(1, kWireframeFilledSquare, 2, -3, 7);
    wireframe->SetVertex(2, kWireframeRing, 0, 0, 0);
    TTransform placement;
    placement.Translate({10, 20, 30});
    // Vertex 1 at (2, -3, 7) moves by (10, 20, 30) to (12, 17, 37). With no camera its x and y
    // become the film point, and the projected z is 0.
    wireframe->Project({&placement, nullptr, nullptr});
    TWireframeVertex* vertices = nullptr;
    wireframe->GetArrays(nullptr, nullptr, &vertices, nullptr);
    EXPECT_EQ((Vector3{12, 17, 0}), vertices[1].projected)
        << "without a camera the film is the frame's x and y";
    // The placed vertices fall at (9, 25), (12, 17) and (10, 20). The 9 and the 25 come from
    // vertex 0 alone, so leaving out plain points would shrink the box.
    BBox2 bounds;
    wireframe->GetProjectedBounds(&bounds);
    EXPECT_EQ((BBox2{{9, 17}, {12, 25}}), bounds) << "every vertex counts, kind 0 too";
}

TEST(THandleWireframe, FindHandleSkipsPlainPointsAndTakesTheFirstWithinTolerance) {
    WireframeHolder wireframe;
    wireframe->SetSizes(4, 0);
    wireframe->SetVertex(0, kWireframePoint, 5, 5, 0); // on the point, but no handle
    wireframe->SetVertex(1, kWireframeFilledSquare, 5, 5, 0);
    wireframe->SetVertex(2, kWireframeFilledDisc, 5, 5, 0);
    wireframe->SetVertex(3, kWireframeRing, 20, 5, 0);
    // With neither placement nor camera, the film points equal the x and y set above, so the
    // offsets in the cases can be read directly from those numbers.
    wireframe->Project({});
    struct Case {
        Vector2 point;
        float tolerance;
        int32_t found;
    };
    // The tolerance applies to each axis separately and includes its limit. The point (7, 3) is
    // about 2.83 from (5, 5) in a straight line, yet matches with tolerance 2 because each axis is
    // off by exactly 2. A tolerance of 0 still accepts an exact hit, and -1 means no handle was
    // found.
    const Case cases[] = {
        {{5, 5}, 0, 1},     // the kind-1 vertex behind the kind-0 one, before the later one
        {{7, 3}, 2, 1},     // 2 off in x and y: within
        {{7.5f, 5}, 2, -1}, // 2.5 off in x
        {{5, 7.5f}, 2, -1}, // 2.5 off in y
        {{19, 6}, 1, 3},    {{100, 100}, 10, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.found, wireframe->FindHandle(&c.point, c.tolerance)) << c.point.x << ", " << c.point.y;
    }
}

TEST(THandleWireframe, DrawsVisibleEdgesThenMarkersOfProjectingHandles) {
    auto* camera = new TCameraComponent;
    camera->SetPlugInObject(static_cast<ICameraMain*>(new view_camera_test::OrthoCamera));
    WireframeHolder wireframe;
    wireframe->SetSizes(4, 5);
    // The test camera looks along -z from the origin: points at z >= 0 do not project.
    wireframe->SetVertex(0, kWireframePoint, 0, 0, -1);
    wireframe->SetVertex(1, kWireframeFilledSquare, 1, 0, -1);
    // At z = 1 this vertex is behind the camera, so it costs edge 1 its line and gets no marker,
    // although its kind is a handle.
    wireframe->SetVertex(2, kWireframeHollowSquare, 0, 1, 1);
    wireframe->SetVertex(3, kWireframeRing, 3, 4, -2);
    wireframe->SetEdge(0, 0, 1); // drawn
    wireframe->SetEdge(1, 1, 2); // one end does not project
    wireframe->SetEdge(2, 2, 2); // clipped away
    wireframe->SetEdge(3, 3, 0); // drawn
    // The last vertex is 3, so an end of 4 is one past the array and Draw has to drop the edge
    // without reading that vertex.
    wireframe->SetEdge(4, 0, 4); // to no vertex: skipped
    // The default placement leaves the camera at the origin, unturned, so the orthographic film
    // points are simply the vertices' x and y.
    TTransform cameraPlacement;
    wireframe->Project({nullptr, &cameraPlacement, camera});
    TRecordingLineDrawer drawer;
    wireframe->Draw(drawer);
    // Edges 0 and 3 come first, in index order and each from its first end to its second, hence
    // (3, 4) to (0, 0). Then each marker is a MoveTo followed by DrawMarker, with a mask that
    // differs between the filled square and the ring. Vertex 0 gets none because it is a plain
    // point. The whole list is compared, so an extra call such as SetColor would fail the test
    // too.
    EXPECT_EQ((std::vector<std::string>{"MoveTo 0 0", "LineTo 1 0", "MoveTo 3 4", "LineTo 0 0", "MoveTo 1 0",
                                        "DrawMarker 0x1ffffff", "MoveTo 3 4", "DrawMarker 0xedc76e"}),
              drawer.Calls());
    camera->Release();
}

} // namespace THandleWireframeTestFile
