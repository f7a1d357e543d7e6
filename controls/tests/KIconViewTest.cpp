// The icon views: their streams and the icon looks they draw.
#include "controls/KIconView.h"

#include "controls/StandardControls.h"
#include "controls/tests/ControlTestSupport.h"
#include "framework/KIconCache.h"
#include "framework/KViewServer.h"
#include "framework/tests/IconBytes.h"
#include "framework/tests/PixelTestPlatform.h"
#include "framework/tests/ResourceChain.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace KIconViewTestFile {

using namespace control_test;
using namespace pixel_test;

namespace {

// The predicate holds strictly below the diagonal, so the picture is not symmetric. Both tests
// refer to it by id 128.
const resource_test::Resource kIcon{'ICON', 128, icon_test::IconBits([](int32_t x, int32_t y) { return x < y; })};

/// Pixel maps and ports of memory, and dialog units twice the dialog font's.
class TIconPlatform final : public TPixelTestPlatform {
public:
    // With these units a size of 32 taken from a stream becomes 64 pixels when it is converted.
    // That tells a converted view from one that keeps its pixel size, which stays at 32.
    void GetDialogBaseUnits(int16_t& horizontal, int16_t& vertical) override {
        horizontal = 16;
        vertical = 32;
    }
};

/// The platform and a 64 x 64 screen; the process icon cache goes with the test.
class KIconViewTest : public ::testing::Test {
protected:
    KIconViewTest() {
        FreeIconCache(); // one an earlier test left holds maps of another platform
        fScreenMap.reset(fPlatform.NewPixMap());
        fScreenMap->Allocate(32, 64, 64, false);
        // Attached only after `Allocate`, so the port gets a map that already has its 64 x 64
        // pixels.
        fPort.AttachPixMap(fScreenMap.get(), 0, 0);
    }
    // The body runs before the members are destroyed, so the cache gives up its maps while
    // `fPlatform` still exists.
    ~KIconViewTest() override { FreeIconCache(); }

    /// The last pixel-map copy the port made ("" when none).
    std::string LastCopy() const { return fPort.Calls().empty() ? "" : fPort.Calls().back(); }

    // The order of these members matters. They are destroyed in reverse: the port goes before the
    // map it is attached to, and the map before the platform that made it.
    TIconPlatform fPlatform;
    std::unique_ptr<KPixMap> fScreenMap;
    TPixelPort fPort;
};

/// A large icon made in code (a stream clears the small flag of a `KIcon`).
class TLargeIcon final : public KIcon {
public:
    // Runs after the constructor of `KIcon`, so the zero replaces whatever value that left in the
    // flag.
    TLargeIcon() { fSmall = 0; }
};

// `small` has three states: 0 and 1 write the flag ahead of the icon id, while a negative value
// writes no flag at all. A `KSmallIcon` with -1 and 128 therefore streams just the short 128. The
// flag must come first, since the fields are written in the order the class reads them.
ControlDescription IconDescription(const char* className, OSType id, int16_t iconId, int small) {
    ControlDescription d;
    d.view.className = className;
    d.view.id = id;
    d.view.location = {2, 3};
    d.view.size = {32, 32};
    d.control.message = kIconMessage;
    // Captures by value because the function is stored in the description and called after this
    // one has returned, when references to the parameters would dangle.
    d.classFields = [=](TObjectStreamWriter& w) {
        if (small >= 0) w.WriteBoolean(small != 0);
        w.WriteShort(iconId);
    };
    return d;
}

TEST_F(KIconViewTest, StreamsSayWhetherAnIconIsSmallAndIdZeroLoadsNone) {
    RegisterStandardControls();
    ControlDescription plain = IconDescription("KControl", 'cntl', 0, -1);
    // A plain control has no fields of its own. Left in place, the function would add the icon id
    // to its record.
    plain.classFields = nullptr;
    TResourceChain views({kIcon,
                          {'View', 200,
                           PaneResource({IconDescription("KIcon", 'larg', 128, 0), IconDescription("KIcon", 'smal', 128, 1),
                                         IconDescription("KSmallIcon", 'sicn', 128, -1),
                                         IconDescription("KIcon", 'none', 0, 0), plain})}});
    std::unique_ptr<KView> pane(GetViewServer().MakeViewTree(nullptr, nullptr, 200, {}, true));
    struct Case {
        OSType id;
        bool small, loaded;
    };
    // 'sicn' is small although its stream carries no flag, and 'none' has a valid flag but the
    // icon id 0, so nothing is loaded for it.
    const Case kCases[] = {{'larg', false, true}, {'smal', true, true}, {'sicn', true, true}, {'none', false, false}};
    for (const Case& c : kCases) {
        auto* icon = dynamic_cast<KIconView*>(pane->FindSubView(c.id));
        ASSERT_NE(nullptr, icon);
        EXPECT_EQ(c.small, icon->IsSmall()) << std::hex << c.id;
        EXPECT_EQ(c.loaded, icon->GetIcon() > 0) << std::hex << c.id;
        EXPECT_EQ(kIconTypeKey, icon->GetTypeKey());
        const Rect32 frame = icon->GetFrame();
        EXPECT_EQ(32, frame.bottom - frame.top) << "icons keep their pixel size";
        EXPECT_EQ(32, frame.right - frame.left);
    }
    // The same 32 x 32 description as the icons, so the difference in the result comes from the
    // class alone.
    const Rect32 converted = pane->FindSubView('cntl')->GetFrame();
    EXPECT_EQ(64, converted.bottom - converted.top) << "other controls are converted from dialog units";

    auto* none = static_cast<KIconView*>(pane->FindSubView('none'));
    // `LastCopy` reports the latest call since the port was cleared, so an empty string after this
    // proves that `Draw` copied nothing.
    fPort.ClearCalls();
    none->Draw(fPort, none->CalcExtent());
    EXPECT_EQ("", LastCopy()) << "an icon view without an icon draws nothing";
}

TEST_F(KIconViewTest, DrawsTheLookOfItsSizeStateAndHilite) {
    struct Case {
        bool small, dimmed, hilite;
        int16_t variant;
    };
    // Size picks the family (the small icons use the `OnFace` variants), and dimming or hiliting
    // picks the member within it. Dimmed and hilited together is not covered.
    const Case kCases[] = {
        {false, false, false, kIconNormal},        {false, true, false, kIconDisabled},
        {false, false, true, kIconPressed},        {true, false, false, kIconOnFace},
        {true, true, false, kIconDisabledOnFace},  {true, false, true, kIconPressedOnFace},
    };
    TResourceChain chain({kIcon});
    KView root;
    root.InitView(nullptr, nullptr, {0, 0}, {64, 64}, kSizeKeepCurrent, kSizeKeepCurrent);
    for (const Case& c : kCases) {
        KIconView* icon = c.small ? static_cast<KIconView*>(new KSmallIcon) : new TLargeIcon;
        icon->InitWith(&root, {4, 4}, {32, 32}, kSizeKeepCurrent, kSizeKeepCurrent, 128);
        // The qualified name calls the handler's own version and bypasses an override in a derived
        // class.
        EXPECT_FALSE(icon->KEventHandler::IsEnabled());
        icon->SetDimmed(c.dimmed, false, false);
        icon->SetHilite(c.hilite, false);

        fPort.ClearCalls();
        // The expected call comes from the cache itself, for the variant in the table. The
        // rectangle is converted to port coordinates because the icon sits at (4, 4) in the root,
        // and the recorded copy includes its position.
        GetIconCache().DrawIconVariant(fPort, icon->ViewToPortRect(icon->CalcExtent()), icon->GetIcon(), c.variant,
                                       false);
        const std::string expected = LastCopy();
        // Without this, a port that recorded nothing in either drawing would compare equal.
        ASSERT_NE("", expected);

        fPort.ClearCalls();
        // The pressed look is drawn by `DrawHilite`, not by `Draw`, so the hilited cases take the
        // other path.
        if (c.hilite)
            icon->DrawHilite(fPort, icon->CalcExtent());
        else
            icon->Draw(fPort, icon->CalcExtent());
        EXPECT_EQ(expected, LastCopy()) << "small " << c.small << " dimmed " << c.dimmed << " hilite " << c.hilite;
        // Deleted while `root` is still alive, so the next case starts with a root that holds no
        // earlier icon.
        delete icon;
    }
}

} // namespace

}  // namespace KIconViewTestFile
