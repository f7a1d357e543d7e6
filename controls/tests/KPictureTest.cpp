// The picture view: loading its picture, placing it in the view, and the icon in its place.
#include "controls/KPicture.h"

#include "controls/StandardControls.h"
#include "controls/tests/ControlTestSupport.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KDrawers.h"
#include "framework/KIconCache.h"
#include "framework/KPixMap.h"
#include "framework/KViewServer.h"
#include "framework/tests/IconBytes.h"
#include "framework/tests/PictureBytes.h"
#include "framework/tests/PixelTestPlatform.h"
#include "framework/tests/ResourceChain.h"
#include "framework/tests/SavedUIDefaults.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace KPictureTestFile {

using namespace control_test;

namespace {

/// 'PICT' 128: one row of 8 pixels; 'ICON' 129.
std::vector<resource_test::Resource> Pictures() {
    // The picture is 1 high and 8 wide, the size the placement cases below are worked out from.
    return {{'PICT', 128, picture_test::OneRowPicture()},
            {'ICON', 129, icon_test::IconBits([](int32_t x, int32_t) { return x < 16; })}};
}

/// A root view with a background drawer in the UI face colour, holding a picture view.
struct TPictureScene {
    TPictureScene() {
        root.InitView(nullptr, nullptr, {0, 0}, {100, 100}, kSizeKeepCurrent, kSizeKeepCurrent);
        root.AddDrawer(new KEraseDrawer, 10, false);
        picture = new KPicture;
        picture->InitView(&root, {0, 0}, {10, 4}, kSizeKeepCurrent, kSizeKeepCurrent);
    }
    /// What drawing the picture over `area` does.
    std::vector<std::string> Draw(const Rect32& area) {
        // Cleared first, so the result holds the calls of this one drawing and nothing from
        // earlier cases.
        port.fDrawing.clear();
        picture->Draw(port, area);
        return port.fDrawing;
    }

    KView root;
    KPicture* picture = nullptr;
    TControlPort port;
};

TEST(KPicture, APictureIsCentredAndCutToTheViewAndTheDrawnArea) {
    pixel_test::TPixelTestPlatform platform;
    TSavedUIDefaults saved;
    // A colour unlike black or white, so that the style 1 case can show the background was set
    // from it.
    GetUIDefaults().faceColor = {7, 8, 9};
    TResourceChain chain(Pictures());
    TPictureScene scene;
    scene.picture->SetPicture(128, false);
    Point16 size;
    scene.picture->GetPictureSize(size);
    EXPECT_EQ(1, size.v);
    EXPECT_EQ(8, size.h);

    struct Case {
        Point32 viewSize;
        Rect32 area;
        int32_t style;
        // A copy reads as source rectangle, then target rectangle, each as top, left, bottom,
        // right.
        std::vector<std::string> drawing;
    };
    // In a view 10 high and 4 wide, the spare height of 9 is halved and rounded down, putting the
    // row at 4. The width is 4 too large, so 2 columns go on each side and source columns 2 to 6
    // remain. In the 5 x 20 view the picture lands at row 2, columns 6 to 14. An area of columns
    // 10 to 12 then leaves source columns 4 to 6, and an area of row 0 alone misses it, so nothing
    // is drawn.
    const Case kCases[] = {
        // Taller and narrower than the picture: inset vertically by half the difference, cut by
        // half the excess on each side horizontally.
        {{10, 4}, {0, 0, 10, 4}, 0, {"pixmap 0 2 1 6 to 4 0 5 4"}},
        {{1, 8}, {0, 0, 1, 8}, 0, {"pixmap 0 0 1 8 to 0 0 1 8"}},
        {{5, 20}, {0, 0, 5, 20}, 0, {"pixmap 0 0 1 8 to 2 6 3 14"}},
        // Only the drawn area: both rectangles are cut.
        {{5, 20}, {0, 10, 5, 12}, 0, {"pixmap 0 4 1 6 to 2 10 3 12"}},
        {{5, 20}, {0, 0, 1, 20}, 0, {}},
        // Style 1: on the background colour, white afterwards.
        {{1, 8}, {0, 0, 1, 8}, 1, {"back 7 8 9", "pixmap 0 0 1 8 to 0 0 1 8", "back 65535 65535 65535"}},
    };
    for (const Case& c : kCases) {
        scene.picture->SetSize(c.viewSize, false);
        scene.picture->SetReferenceValue(c.style);
        EXPECT_EQ(c.drawing, scene.Draw(c.area)) << c.viewSize.v << " x " << c.viewSize.h;
    }

    // An id of -1 removes the picture: its size becomes 0, and with no icon source set there is
    // nothing else to draw.
    scene.picture->SetPicture(-1, false);
    scene.picture->GetPictureSize(size);
    EXPECT_EQ(0, size.v);
    EXPECT_TRUE(scene.Draw(scene.picture->CalcExtent()).empty()) << "no picture, no icon: nothing";
}

TEST(KPicture, AMissingPictureFailsAndLeavesNone) {
    pixel_test::TPixelTestPlatform platform;
    TResourceChain chain(Pictures());
    TPictureScene scene;
    scene.picture->SetPicture(128, false);
    // 130 is not in the chain. The failed call still drops picture 128, which was loaded before,
    // and the view keeps the id it was asked for.
    EXPECT_FAILURE(scene.picture->SetPicture(130, false), kIconResourceMissing);
    Point16 size;
    // A value other than 0, so the zero checked below must have been written by `GetPictureSize`.
    size.h = 5;
    scene.picture->GetPictureSize(size);
    EXPECT_EQ(0, size.h);
    EXPECT_EQ(130, scene.picture->GetPictureId());
}

TEST(KPicture, ItsStreamLoadsThePictureAtOnce) {
    pixel_test::TPixelTestPlatform platform;
    RegisterStandardControls();
    ControlDescription d;
    d.view.className = "KPicture";
    d.view.id = 'pict';
    d.view.size = {10, 10};
    d.control.message = kPictureMessage;
    d.classFields = [](TObjectStreamWriter& w) { w.WriteShort(128); };
    std::vector<resource_test::Resource> resources = Pictures();
    // The view resource joins the same chain as the pictures, so id 128 can be found while the
    // tree is being made.
    resources.push_back({'View', 200, PaneResource({d})});
    TResourceChain chain(resources);
    std::unique_ptr<KView> pane(GetViewServer().MakeViewTree(nullptr, nullptr, 200, {}, true));
    auto* picture = dynamic_cast<KPicture*>(pane->FindSubView('pict'));
    ASSERT_NE(nullptr, picture);
    Point16 size;
    // Nothing has been drawn and `SetPicture` has not been called, so a width of 8 can only come
    // from a picture loaded while the stream was read.
    picture->GetPictureSize(size);
    EXPECT_EQ(8, size.h);
    EXPECT_EQ(kPictureTypeKey, picture->GetTypeKey());
}

TEST(KPicture, WithoutAPictureTheIconSourceDrawsSmallForStyleOneElseLargeAndScaled) {
    pixel_test::TPixelTestPlatform platform;
    TResourceChain chain(Pictures());
    {
        // The inner block destroys the scene, whose picture view was given a pointer to the cache,
        // before the cache is freed.
        TPictureScene scene;
        scene.picture->SetSize({64, 64}, false);
        KIconCache& cache = GetIconCache();
        scene.picture->SetIconSource(&cache, 129);
        struct Case {
            int32_t style;
            int16_t variant;
            bool scale;
        };
        // Style 0 takes the normal variant scaled to the view's 64 x 64; style 1 takes the
        // `OnFace` variant unscaled.
        const Case kCases[] = {{0, kIconNormal, true}, {1, kIconOnFace, false}};
        for (const Case& c : kCases) {
            scene.picture->SetReferenceValue(c.style);
            scene.port.fDrawing.clear();
            cache.DrawIconVariant(scene.port, {0, 0, 64, 64}, 129, c.variant, c.scale);
            // Must be a copy: `scene.Draw` clears the same vector before it draws.
            const std::vector<std::string> expected = scene.port.fDrawing;
            ASSERT_FALSE(expected.empty());
            EXPECT_EQ(expected, scene.Draw(scene.picture->CalcExtent())) << "style " << c.style;
        }
    }
    // The cache belongs to the process, so it is emptied here while the platform its maps were
    // made on still exists.
    FreeIconCache();
}

} // namespace

}  // namespace KPictureTestFile
