/*
 * Runs the drawer classes against a recording port and compares the calls they make, word for
 * word, with what each look should produce. Drawers are made by class name, as a stream would make
 * them, and draw on a plain view of 30 x 50 pixels unless position matters. The look comes from
 * the UI defaults shared by the whole program, so tests that change them first put a guard in
 * place. Further tests cover ids, phases, the shared standard drawers, and how a texture is tiled
 * and read.
 */
#include "framework/KDrawers.h"

#include "foundation/ObjectStream.h"
#include "foundation/TMemoryStream.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KView.h"
#include "framework/tests/DrawingTestPlatform.h"
#include "framework/tests/MemoryPixMap.h"
#include "framework/tests/PictureBytes.h"
#include "framework/tests/ResourceChain.h"
#include "framework/tests/SavedUIDefaults.h"
#include "framework/tests/ViewTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace KDrawersTestFile {

using view_test::TViewPort;

namespace {

std::unique_ptr<KDrawer> MakeDrawer(const char* className) {
    std::unique_ptr<KObject> object = NewObjectByName(className);
    auto* drawer = dynamic_cast<KDrawer*>(object.get());
    // Ownership moves over only when the object is a drawer. Otherwise the first pointer still
    // frees it and the caller gets null.
    if (drawer) object.release();
    return std::unique_ptr<KDrawer>(drawer);
}

// A view of 30 x 50 pixels whose extent is also its port extent: {0, 0, 30, 50}.
std::unique_ptr<KView> PlainView() {
    auto view = std::make_unique<KView>();
    view->SetFrame({0, 0, 30, 50}, false, false);
    return view;
}

// Distinct colours for the UI defaults, so that the recorded pens name them.
void SetTestColors(KUIDefaults& ui) {
    ui.shadow = {1, 1, 1};
    ui.highlight = {2, 2, 2};
    // The three parts differ, so a fill with red, green or blue swapped would be noticed.
    ui.faceColor = {10, 11, 12};
    ui.buttonFace = {20, 21, 22};
    ui.menu = {30, 31, 32};
    ui.darkShadow = {3, 3, 3};
    ui.light = {4, 4, 4};
}

// The pixels a recorded drawing touches, {top, left, bottom, right} with bottom and right
// exclusive: lines without their last point, framed rectangles.
Rect16 TouchedBounds(const std::vector<std::string>& drawing) {
    // Starts inside out so that the first call sets all four sides. If nothing is drawn it stays
    // that way and cannot match an expected rectangle.
    Rect16 bounds{32767, 32767, -32767, -32767};
    auto add = [&](int32_t top, int32_t left, int32_t bottom, int32_t right) {
        bounds = {int16_t(std::min<int32_t>(bounds.top, top)), int16_t(std::min<int32_t>(bounds.left, left)),
                  int16_t(std::max<int32_t>(bounds.bottom, bottom)),
                  int16_t(std::max<int32_t>(bounds.right, right))};
    };
    for (const std::string& call : drawing) {
        std::istringstream in(call);
        // The two calls order their numbers differently: FrameRect gives top, left, bottom, right,
        // while DrawLine gives h1, v1, h2, v2. Pen calls are parsed as well but match neither name
        // and add nothing.
        std::string name;
        int32_t a = 0, b = 0, c = 0, d = 0;
        in >> name >> a >> b >> c >> d;
        if (name == "FrameRect") add(a, b, c, d);
        // For "DrawLine -2 -2 52 -2" both v are -2, so the line covers row -2 and columns -2 up to
        // 52, exclusive. Drawn backwards from 5 to 0 it covers 1 to 5: the start pixel counts, the
        // last one does not, hence the + 1 on either end.
        if (name != "DrawLine") continue;
        // (h1, v1)-(h2, v2), the end excluded: the lines here are horizontal or vertical.
        if (b == d)
            add(b, std::min(a, c + 1), b + 1, std::max(a + 1, c));
        else
            add(std::min(b, d + 1), a, std::max(b + 1, d), a + 1);
    }
    return bounds;
}

} // namespace

// Classes ------------------------------------------------------------------------------------------

TEST(KDrawers, EveryClassHasItsIdAndPhase) {
    struct Case {
        const char* className;
        OSType id;
        uint8_t phase;
    };
    // An id does not name a class: all the background drawers answer 'eras'. The rows with four
    // blanks are classes that take their id from their record and have not read one yet.
    const Case kCases[] = {
        {"KMainDrawer", 'draw', 1},
        {"KDimDrawer", 'dima', 1},
        {"KHiliteDrawer", 'hili', 1},
        {"KGrowBoxDrawer", 'resz', 1},
        {"KSelectionDrawer", 'sele', 1},
        {"KRoundRectDrawer", 'rrct', 1},
        {"KDefaultEraseDrawer", 'eras', 1},
        {"KEraseDrawer", 'eras', 1},
        {"KGrayDrawer", 'eras', 1},
        {"TGrayBackgroundAdorner", 'eras', 1},
        {"KWhiteDrawer", 'eras', 1},
        {"TWhiteBackgroundAdorner", 'eras', 1},
        {"KMenuColorDrawer", 'eras', 1},
        {"KTextureDrawer", 'eras', 1},
        {"KFrameDrawer", 'fram', 0},
        {"KThinFrameDrawer", 'fram', 0},
        {"KClippedFrameDrawer", 'cfrm', 1},
        {"KShadowFrameDrawer", 'sfra', 1},
        {"KRaisedRectangleDrawer", '    ', 1},
        {"KTabContentDrawer", '    ', 0},
        {"KLineTopDrawer", 'lntp', 1},
        {"KLineLeftDrawer", 'lnlf', 1},
        {"KLineBottomDrawer", 'lnbo', 1},
        {"KLineRightDrawer", 'lnrt', 1},
        {"K3DLineTopDrawer", '    ', 0},
        {"K3DLineLeftDrawer", '    ', 0},
        {"K3DLineRightDrawer", '    ', 0},
        {"K3DLineBottomDrawer", '    ', 0},
        {"KChiseledLineBottomDrawer", '    ', 1},
    };
    for (const Case& c : kCases) {
        std::unique_ptr<KDrawer> drawer = MakeDrawer(c.className);
        ASSERT_TRUE(drawer) << c.className;
        EXPECT_EQ(c.id, drawer->GetId()) << c.className;
        EXPECT_EQ(c.phase, drawer->GetPhase()) << c.className;
        // A drawer made by name belongs to whoever asked for it, unlike the shared standard ones.
        EXPECT_TRUE(drawer->IsOwned()) << c.className;
        // The erase id and the erase base class must go together, so that a drawer found by its id
        // can be treated as a background.
        auto* erase = dynamic_cast<KEraseDrawerBase*>(drawer.get());
        EXPECT_EQ(c.id == kEraseDrawerId, erase != nullptr) << c.className;
        if (erase) {
            EXPECT_EQ(std::string(c.className) == "KTextureDrawer", erase->IsTextured()) << c.className;
        }
    }
}

TEST(KDrawers, DrawersWithAnIdFieldAnswerWhatTheirRecordSays) {
    for (const char* className :
         {"KRaisedRectangleDrawer", "KTabContentDrawer", "K3DLineTopDrawer", "KChiseledLineBottomDrawer"}) {
        // The record is four characters of id and the owned byte. Bytes and stream are made afresh
        // for each class because reading uses the stream up.
        uint8_t bytes[] = {'t', 'a', 'b', 's', 1};
        TMemoryStream stream(bytes, sizeof bytes, kStreamReadable);
        std::unique_ptr<KDrawer> drawer = MakeDrawer(className);
        drawer->ReadFrom(stream);
        EXPECT_EQ(OSType('tabs'), drawer->GetId()) << className;
    }
    uint8_t bytes[] = {'x', 'x', 'x', 'x', 1};
    TMemoryStream stream(bytes, sizeof bytes, kStreamReadable);
    KFrameDrawer frame;
    frame.ReadFrom(stream);
    // The id read from the record is stored but does not replace the one the class answers, so a
    // frame is still found as 'fram'.
    EXPECT_EQ(OSType('fram'), frame.GetId()) << "a class id stays";
    EXPECT_EQ(OSType('xxxx'), frame.GetIdField());
}

TEST(KDrawers, RegistrationSharesSixStandardDrawersAndMapsTheStreamKeys) {
    RegisterStandardDrawers();
    RegisterStandardDrawers(); // a second run makes nothing new
    // Place i of the table is also value i of StandardDrawer, so the order must not change. Place
    // 5 is empty but counts, which makes 7 places for six drawers; closing the gap would shift
    // 'resz' and 'sele' and break stored back references.
    const OSType kTable[] = {'dima', 'draw', 'eras', 'hili', 0, 'resz', 'sele'};
    KObjectTable& table = GetSharedDrawerTable();
    ASSERT_EQ(7, table.Count());
    for (int32_t i = 1; i <= 7; ++i) {
        auto* drawer = dynamic_cast<KDrawer*>(table.GetObject(i));
        if (kTable[i - 1] == 0) {
            EXPECT_EQ(nullptr, table.GetObject(i));
            continue;
        }
        ASSERT_TRUE(drawer) << i;
        EXPECT_EQ(kTable[i - 1], drawer->GetId()) << i;
        // Shared by many lists, so no list may free them on removal.
        EXPECT_FALSE(drawer->IsOwned()) << i;
        EXPECT_EQ(drawer, GetStandardDrawer(static_cast<StandardDrawer>(i)));
    }
    struct Key {
        OSType key;
        const char* name;
    };
    // Keys map to class names whether or not a shared drawer exists: 'fram' and the four lines
    // have none. For 'prnt' only the name is looked up; nothing is made from it.
    const Key kKeys[] = {
        {'dima', "KDimDrawer"},       {'draw', "KMainDrawer"},        {'eras', "KEraseDrawer"},
        {'fram', "KFrameDrawer"},     {'hili', "KHiliteDrawer"},      {'lnbo', "KLineBottomDrawer"},
        {'lnlf', "KLineLeftDrawer"},  {'lnrt', "KLineRightDrawer"},   {'lntp', "KLineTopDrawer"},
        {'prnt', "TPrintAdorner"},    {'resz', "KGrowBoxDrawer"},     {'rrct', "KRoundRectDrawer"},
        {'sele', "KSelectionDrawer"}, {'sfra', "KShadowFrameDrawer"},
    };
    for (const Key& k : kKeys) {
        TString31 name;
        LookupClassNameByKey(k.key, name);
        EXPECT_STREQ(k.name, name.GetText());
    }
}

// Frames, edges and lines --------------------------------------------------------------------------

TEST(KDrawers, EdgeDrawersGrowByTwoInThe3DLookAndByOneWithoutOnlyAtPhaseZero) {
    struct Case {
        // How far AdjustDrawRect widens a rectangle on every side, with the 3D look and without
        // it.
        const char* className;
        int16_t grow3D, growPlain;
    };
    // The four that grow have phase 0 and the four that do not have phase 1.
    const Case kCases[] = {{"KFrameDrawer", 2, 1},           {"KThinFrameDrawer", 2, 1},
                           {"KTabContentDrawer", 2, 1},      {"K3DLineTopDrawer", 2, 1},
                           {"KClippedFrameDrawer", 0, 0},    {"KShadowFrameDrawer", 0, 0},
                           {"KRaisedRectangleDrawer", 0, 0}, {"KChiseledLineBottomDrawer", 0, 0}};
    TSavedUIDefaults saved;
    for (const Case& c : kCases) {
        for (bool look3D : {true, false}) {
            GetUIDefaults().look3D = look3D;
            // Worked for KFrameDrawer: the 3D look gives {8, 18, 32, 42} and the plain one {9, 19,
            // 31, 41}.
            Rect16 rect{10, 20, 30, 40};
            MakeDrawer(c.className)->AdjustDrawRect(rect);
            const int16_t grow = look3D ? c.grow3D : c.growPlain;
            EXPECT_EQ(
                (Rect16{int16_t(10 - grow), int16_t(20 - grow), int16_t(30 + grow), int16_t(40 + grow)}),
                rect)
                << c.className << (look3D ? " 3D" : " plain");
        }
    }
}

TEST(KDrawers, FramesTouchTwoPixelsOutsideTheViewInThe3DLookAndOneWithout) {
    struct Case {
        const char* className;
        int16_t outside3D, outsidePlain; // pixels drawn outside the view on every side
    };
    // The numbers agree with the growth AdjustDrawRect reports for the same classes. If a drawer
    // touched more than it reports, the pixels outside would not be counted as part of its
    // drawing.
    const Case kCases[] = {{"KFrameDrawer", 2, 1},       {"KThinFrameDrawer", 2, 1},
                           {"KTabContentDrawer", 2, 1},  {"KClippedFrameDrawer", 0, 0},
                           {"KShadowFrameDrawer", 0, 0}, {"KRaisedRectangleDrawer", 0, 0}};
    TSavedUIDefaults saved;
    SetTestColors(GetUIDefaults());
    std::unique_ptr<KView> view = PlainView();
    for (const Case& c : kCases) {
        for (bool look3D : {true, false}) {
            GetUIDefaults().look3D = look3D;
            // A fresh port for each round, because its record of calls keeps growing.
            TViewPort port;
            MakeDrawer(c.className)->Draw(port, *view, view->GetExtent());
            const int16_t out = look3D ? c.outside3D : c.outsidePlain;
            // With 2 outside, the view {0, 0, 30, 50} becomes {-2, -2, 32, 52}. Only the outer
            // bounds are compared, not the single lines.
            EXPECT_EQ((Rect16{int16_t(-out), int16_t(-out), int16_t(30 + out), int16_t(50 + out)}),
                      TouchedBounds(port.Drawing()))
                << c.className << (look3D ? " 3D" : " plain");
        }
    }
}

TEST(KDrawers, ThePlainFrameIsOneFramedRectangleWithTheNormalPen) {
    TSavedUIDefaults saved;
    GetUIDefaults().look3D = 0;
    std::unique_ptr<KView> view = PlainView();
    TViewPort port;
    // The empty area makes no difference: the frame follows the view's extent, grown by one on
    // every side to -1 -1 31 51.
    KFrameDrawer().Draw(port, *view, {});
    EXPECT_EQ((std::vector<std::string>{"SetPenNormal", "FrameRect -1 -1 31 51"}), port.Drawing());
}

TEST(KDrawers, LineDrawersDrawTheirEdge) {
    struct Case {
        const char* className;
        bool look3D, newShell;
        std::vector<std::string> drawing; // on the extent {0, 0, 30, 50}; shadow 1, highlight 2
    };
    // Plain bottom and right lines lie on the last row and column inside, 29 and 49. The K3D lines
    // lie outside: two pixels wide in the 3D look, at -2 and -1 or 50 and 51, and one pixel
    // otherwise. The bottom one needs the new shell as well for its pair; with the 3D look alone
    // it is a single line on the outer row 31. The chiseled line stays inside, on rows 28 and 29,
    // and runs from 4 to 44.
    const Case kCases[] = {
        {"KLineTopDrawer", true, true, {"SetPenNormal", "DrawLine 0 0 50 0"}},
        {"KLineLeftDrawer", true, true, {"SetPenNormal", "DrawLine 0 0 0 30"}},
        {"KLineBottomDrawer", false, false, {"SetPenNormal", "DrawLine 0 29 50 29"}},
        {"KLineRightDrawer", false, false, {"SetPenNormal", "DrawLine 49 0 49 30"}},
        {"K3DLineTopDrawer",
         true,
         false,
         {"SetPen 1 1 1", "DrawLine -2 -2 52 -2", "SetPen 2 2 2", "DrawLine -2 -1 52 -1"}},
        {"K3DLineTopDrawer", false, false, {"SetPenNormal", "DrawLine -1 -1 51 -1"}},
        {"K3DLineLeftDrawer",
         true,
         false,
         {"SetPen 1 1 1", "DrawLine -2 -2 -2 32", "SetPen 2 2 2", "DrawLine -1 -2 -1 32"}},
        {"K3DLineLeftDrawer", false, true, {"SetPenNormal", "DrawLine -1 -1 -1 31"}},
        {"K3DLineRightDrawer",
         true,
         false,
         {"SetPen 1 1 1", "DrawLine 51 -2 51 32", "SetPen 2 2 2", "DrawLine 50 -2 50 32"}},
        {"K3DLineRightDrawer", false, false, {"SetPenNormal", "DrawLine 50 -1 50 31"}},
        {"K3DLineBottomDrawer",
         true,
         true,
         {"SetPen 1 1 1", "DrawLine -2 30 52 30", "SetPen 2 2 2", "DrawLine -2 31 52 31"}},
        {"K3DLineBottomDrawer", true, false, {"SetPenNormal", "DrawLine -2 31 52 31"}},
        {"K3DLineBottomDrawer", false, true, {"SetPenNormal", "DrawLine -1 30 51 30"}},
        {"KChiseledLineBottomDrawer",
         true,
         true,
         {"SetPen 1 1 1", "DrawLine 4 28 44 28", "SetPen 2 2 2", "DrawLine 4 29 44 29"}},
        {"KChiseledLineBottomDrawer", false, true, {"SetPenNormal", "DrawLine 4 29 44 29"}},
    };
    TSavedUIDefaults saved;
    SetTestColors(GetUIDefaults());
    std::unique_ptr<KView> view = PlainView();
    for (const Case& c : kCases) {
        // Both flags are set every round, since the values of the previous case would otherwise
        // carry over.
        GetUIDefaults().look3D = c.look3D;
        GetUIDefaults().newShell = c.newShell;
        TViewPort port;
        MakeDrawer(c.className)->Draw(port, *view, view->GetExtent());
        // The order counts too: a pen has to be set before the line it colours.
        EXPECT_EQ(c.drawing, port.Drawing())
            << c.className << " 3D " << c.look3D << " new shell " << c.newShell;
    }
}

// Contents, dimming, hilite, selection --------------------------------------------------------------

namespace {

// A view that logs what its drawers call on it.
class THookView final : public KView {
public:
    // Logs and draws nothing, so the port keeps only what the drawers draw themselves.
    void Draw(KPort&, const Rect32& area) override { Log("Draw", area); }
    void DrawHilite(KPort&, const Rect32& area) override { Log("DrawHilite", area); }
    void ExtraViewHookA(intptr_t first, intptr_t second) override {
        fLog.push_back("ExtraViewHookA " + std::to_string(first) + " " + std::to_string(second));
    }
    std::vector<std::string> fLog;

private:
    void Log(const char* name, const Rect32& area) {
        std::ostringstream text;
        // Written with the rectangle's own output operator. The test builds its expected text the
        // same way and does not depend on the format.
        text << name << " " << area;
        fLog.push_back(text.str());
    }
};

} // namespace

TEST(KDrawers, ViewDrawersCallTheirViewsHooks) {
    THookView view;
    view.SetFrame({0, 0, 30, 50}, false, false);
    const Rect32 area{1, 2, 3, 4};
    TViewPort port;
    KMainDrawer().Draw(port, view, area);
    KHiliteDrawer().Draw(port, view, area);
    KSelectionDrawer().Draw(port, view, area); // draws nothing
    // The selection drawer passes a hilite change on to the view as ExtraViewHookA; the main
    // drawer below ignores it, so the log holds one such entry.
    KSelectionDrawer().HiliteChanged(view, area, kHiliteInactive, kHiliteActive);
    KMainDrawer().HiliteChanged(view, area, kHiliteInactive, kHiliteActive); // nothing
    std::ostringstream expected;
    expected << area;
    EXPECT_EQ((std::vector<std::string>{"Draw " + expected.str(), "DrawHilite " + expected.str(),
                                        "ExtraViewHookA 2 4"}),
              view.fLog);
    // The area {1, 2, 3, 4} is ignored in favour of the extent, since a dimmed view must not end
    // up dimmed in patches.
    KDimDrawer().Draw(port, view, area);
    // Draws nothing, so the single DimRect stays the only call on the port.
    KRoundRectDrawer().Draw(port, view, area);
    EXPECT_EQ((std::vector<std::string>{"DimRect 0 0 30 50"}), port.Drawing())
        << "the whole extent is dimmed";
}

// Backgrounds --------------------------------------------------------------------------------------

TEST(KDrawers, EraseDrawersFillTheAreaWithTheirColour) {
    struct Case {
        const char* className;
        RGBColor16 color;
    };
    // The two T names are older-style spellings in the class table that must give the same colour
    // as their K counterparts.
    const Case kCases[] = {{"KEraseDrawer", {10, 11, 12}},    {"KDefaultEraseDrawer", {10, 11, 12}},
                           {"KGrayDrawer", {20, 21, 22}},     {"TGrayBackgroundAdorner", {20, 21, 22}},
                           {"KWhiteDrawer", kWhiteRGB},       {"TWhiteBackgroundAdorner", kWhiteRGB},
                           {"KMenuColorDrawer", {30, 31, 32}}};
    TSavedUIDefaults saved;
    SetTestColors(GetUIDefaults());
    std::unique_ptr<KView> view = PlainView();
    view->SetTranslation({-100, -200}, false); // the area is in view coordinates, filled in port ones
    for (const Case& c : kCases) {
        TViewPort port;
        MakeDrawer(c.className)->Draw(port, *view, {105, 206, 115, 226});
        // Exactly one fill of the area asked for, and not of the view's extent {0, 0, 30, 50}.
        const std::string fill = "FillRectRGB 105 206 115 226 " + std::to_string(c.color.red) + " " +
                                 std::to_string(c.color.green) + " " + std::to_string(c.color.blue);
        EXPECT_EQ(std::vector<std::string>{fill}, port.Drawing()) << c.className;
    }
    RGBColor16 color;
    // Answers without a picture having been set.
    KTextureDrawer().GetColor(color);
    EXPECT_EQ((RGBColor16{20, 21, 22}), color) << "a texture's colour is the button face";
    KEraseDrawerBase base;
    // The base class has no colour of its own; a derived drawer that does not supply one fails
    // here with -3.
    EXPECT_FAILURE(base.GetColor(color), -3);
}

TEST(KTextureDrawer, TilesAlignToTheWindowAlsoLeftOfAndAboveItsOrigin) {
    struct Case {
        // Points are v first and then h, so {0, -5} lies five columns left of the window's origin.
        Point32 location, size;         // of the view in the window
        Rect32 area;                    // view coordinates
        std::vector<std::string> tiles; // DrawPixMap <source> <destination>
    };
    // Window positions must be rounded down to a multiple of 16, also below zero: plain division
    // would take -5 to 0 and not to -16. In the first case the source starts at -5 + 16 = 11,
    // leaving 5 columns, and the next tiles follow at 5, 21 and 37, the last cut to 3. In the
    // second the area starts at v 2 - 17 = -15, so the source starts at row 1 and the next tile
    // row at 17.
    const Case kCases[] = {
        // The area starts at window h -5: the first tile starts at -16, cut to its last 5 columns.
        {{0, -5},
         {16, 40},
         {0, 0, 16, 40},
         {"DrawPixMap 0 11 16 16 0 0 16 5", "DrawPixMap 0 0 16 16 0 5 16 21",
          "DrawPixMap 0 0 16 16 0 21 16 37", "DrawPixMap 0 0 16 3 0 37 16 40"}},
        // Window v -15: the tile row starts at -16.
        {{-17, 0},
         {20, 10},
         {2, 0, 20, 10},
         {"DrawPixMap 1 0 16 10 2 0 17 10", "DrawPixMap 0 0 3 10 17 0 20 10"}},
        // Exactly on the grid.
        {{32, 16}, {16, 16}, {0, 0, 16, 16}, {"DrawPixMap 0 0 16 16 0 0 16 16"}},
    };
    for (const Case& c : kCases) {
        KView window;
        window.SetFrame({0, 0, 500, 500}, false, false);
        // The view sits inside the window, because the grid is that of the window and not of the
        // view.
        KView* view = view_test::NewView(
            &window, {c.location.v, c.location.h, c.location.v + c.size.v, c.location.h + c.size.h});
        auto* texture = new TMemoryPixMap;
        texture->Allocate(32, 16, 16, false);
        KTextureDrawer drawer;
        // The texture is handed to the drawer; nothing in this test frees it.
        drawer.SetPixMap(texture);
        TViewPort port;
        drawer.Draw(port, *view, c.area);
        EXPECT_EQ(c.tiles, port.Drawing()) << c.location;
    }
}

TEST(KTextureDrawer, ReadsItsPictureByTheIdOfItsRecord) {
    // Only picture 129 exists, which is what makes 130 fail below.
    TResourceChain chain({{'PICT', 129, picture_test::OneRowPicture()}});
    TDrawingTestPlatform platform;

    KTextureDrawer unread;
    // Until a record is read, the id field holds the default, but no picture has been loaded for
    // it.
    EXPECT_EQ(OSType(kDefaultTexturePicture), unread.GetIdField());
    TViewPort port;
    std::unique_ptr<KView> view = PlainView();
    unread.Draw(port, *view, view->GetExtent());
    EXPECT_TRUE(port.Drawing().empty()) << "no picture before the record is read";

    struct Case {
        // The id as stored, highest byte first.
        uint8_t id[4];
        int16_t failure; // 0: read
    };
    // The last id is 65536 + 129 = 65665, too large for a 16-bit resource id. It has to be
    // refused: cut to its low half it would be 129 and quietly load the wrong picture.
    const Case kCases[] = {
        {{0, 0, 0, 129}, 0}, {{0, 0, 0, 130}, -20023}, {{0, 1, 0, 129}, kStreamOutOfRange}};
    for (const Case& c : kCases) {
        // The four id bytes are followed by the owned byte.
        uint8_t bytes[] = {c.id[0], c.id[1], c.id[2], c.id[3], 1};
        TMemoryStream stream(bytes, sizeof bytes, kStreamReadable);
        KTextureDrawer drawer;
        if (c.failure) {
            SCOPED_TRACE(int(c.id[1]) * 65536 + c.id[3]);
            EXPECT_FAILURE(drawer.ReadFrom(stream), c.failure);
            continue;
        }
        EXPECT_NO_FAILURE(drawer.ReadFrom(stream));
        // The picture is loaded while the record is read and not at the first drawing, so a bad id
        // shows up at once.
        ASSERT_TRUE(drawer.GetPixMap());
        int16_t width = 0, height = 0, depth = 0;
        drawer.GetPixMap()->GetSize(width, height, depth);
        // The size comes from the picture itself, a single row of 8 pixels, and not from a fixed
        // tile size.
        EXPECT_EQ(8, width);
        EXPECT_EQ(1, height);
    }
}

}  // namespace KDrawersTestFile
