// The spot light's views: the cone drawn into the palette of the angle picture (the table of
// cones), the picture the build draws, and the component view that keeps the cone in step with
// the light's parameters.
#include "shader_editor/TSpotVisuView.h"

#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "components/TParamBlock.h"
#include "components/tests/TestPlugInObject.h"
#include "controls/StandardControls.h"
#include "controls/TSlider.h"
#include "extension_api/tests/ExtensionHostFixture.h"
#include "extension_views/TComponentView.h"
#include "foundation/KEventHandler.h"
#include "foundation/TColor.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KPixMap.h"
#include "framework/tests/PixelTestPlatform.h"
#include "framework/tests/WindowTestSupport.h"
#include "shader_editor/tests/NodeViewWorld.h"

#include <gtest/gtest.h>

#include <array>

namespace TSpotVisuViewTestFile {

namespace {

// The fixture registers this family itself and then creates its light from it.
// ShippedSpotLightTest uses the shipped 'lite' family instead.
constexpr OSType kSpotFamily = 'tspt';

// Adds nothing to its base: the tests only need an object for the component to hold, since the
// light's values live in the parameter block.
class TSpotObject final : public component_test::TTestPlugInObject<TSpotObject, IComponentMain, 64> {};

// The level is a 16-bit channel value, so the tests pass degrees times 256: entry 180 gives 46080,
// which still fits.
RGBColor16 Gray(uint16_t level) {
    return {level, level, level};
}

/// A test family with one light whose parameters are those of the spot, and pixel maps that hold
/// real pixels while views are made.
class SpotViewTest : public shader_editor_test::NodeViewWorld {
protected:
    // The order matters: the family comes before its component, the component before its parameter
    // map is looked up, and the map entries before NewComponent makes the light. SetLight then
    // looks up four of these five keys; 'shad' is there as a parameter that has no part in the
    // cone.
    SpotViewTest() {
        TComponentRegistry& registry = fShading.Registry();
        registry.RegisterFamily("Spots", kSpotFamily, nullptr, nullptr, 'void', nullptr);
        registry.AddBuiltInComponent(
            kSpotFamily, "Spot", 'spot',
            +[](TComponentInfo*) -> TExternalComponent* {
                auto* light = new TExternalComponent;
                light->SetPlugInObject(static_cast<IComponentMain*>(new TSpotObject));
                return light;
            },
            nullptr, nullptr, 0);
        TDynamicArray& map = *registry.FindComponent(kSpotFamily, 'spot')->GetParamMap();
        AppendParamEntry(map, 'colo', 'colo');
        AppendParamEntry(map, 'brit', 'qfix');
        AppendParamEntry(map, 'shad', 'qfix');
        AppendParamEntry(map, 'angl', 'qfix');
        AppendParamEntry(map, 'fall', 'qfix');
        fLight = registry.NewComponent(kSpotFamily, 'spot');
        // Every test starts from a white light of brightness 1 and 30 degrees with a hard edge.
        SetLight(30, 0, 1, 1, 1, 1);
    }
    // The view goes first because it may still be showing the light. The visualisation is not
    // deleted here, as it was made inside fView. This body runs before the members are destroyed,
    // so fPixels is still there for the pixel maps.
    ~SpotViewTest() override {
        delete fView;
        if (fLight) fLight->Release();
    }

    /// The angle picture's view, set up with the program's picture.
    TSpotVisuView* NewVisualisation(KView* superview) {
        // The caller owns the result when there is no superview; the tests then put it in a
        // unique_ptr.
        auto* visualisation = new TSpotVisuView;
        visualisation->InitView(nullptr, superview, {0, 0}, {90, 120}, kSizeKeepCurrent, kSizeKeepCurrent);
        visualisation->SetId(kSpotVisualisationId);
        // The pixel platform is current only during DoPostCreate, where the view gets its pixel
        // map. The previous platform is put back afterwards, so the rest of the test runs on the
        // headless one.
        KPlatform* headless = SetPlatform(&fPixels);
        visualisation->DoPostCreate(nullptr);
        SetPlatform(headless);
        return visualisation;
    }
    /// The spot component view, with the visualisation when asked.
    TSpotComponentView* NewSpotView(bool withVisualisation) {
        fView = new TSpotComponentView;
        fView->InitView(nullptr, nullptr, {0, 0}, {120, 200}, kSizeKeepCurrent, kSizeKeepCurrent);
        // Without this step fVisualisation stays null, and the view has no subview to show the
        // cone in.
        if (withVisualisation) fVisualisation = NewVisualisation(fView);
        fView->DoPostCreate(nullptr);
        return fView;
    }
    /// The light's parameters, written straight into its buffer (the view is not told).
    void SetLight(float angle, float falloff, float brightness, float r, float g, float b) {
        // Because the view is not told, a test can change the light and then see whether a given
        // call makes the view read it again.
        TColor color;
        color.SetRGB(r, g, b);
        TParamBlock& params = fLight->GetParams();
        OSType type;
        int32_t offset;
        // Each size is the number of bytes copied unchecked into the block, so it must match what
        // the parameter stores: a 4-byte float, or the 20 bytes of the colour.
        const struct {
            OSType key;
            const void* value;
            size_t size;
        } values[] = {
            {'angl', &angle, 4}, {'fall', &falloff, 4}, {'brit', &brightness, 4}, {'colo', &color, 20}};
        for (const auto& v : values) {
            // A missing key ends SetLight only; the constructor or test that called it carries on
            // with the failure recorded.
            ASSERT_TRUE(params.FindParam(v.key, type, offset));
            std::memcpy(params.GetBlock() + offset, v.value, v.size);
        }
    }
    // Answers a copy of the whole palette, so what was read stays as it was when the cone changes
    // later. The count goes in as the room available and must still be 256 after the call.
    static std::array<RGBColor16, 256> Palette(TSpotVisuView& view) {
        std::array<RGBColor16, 256> entries{};
        RGBColor16* table = entries.data();
        int16_t count = 256;
        view.GetPixMap()->GetColorTable(table, count);
        EXPECT_EQ(256, count);
        return entries;
    }

    pixel_test::TPixelTestPlatform fPixels; // outlives the pixel maps it made
    // Holds the reference from NewComponent, released in the destructor.
    TExternalComponent* fLight = nullptr;
    TSpotComponentView* fView = nullptr;
    TSpotVisuView* fVisualisation = nullptr;
};

} // namespace

TEST_F(SpotViewTest, ThePictureHoldsTheAngleFromTheAxisAndTheLampDrawnAbove) {
    std::unique_ptr<TSpotVisuView> view(NewVisualisation(nullptr));
    ASSERT_NE(nullptr, view->GetPixMap());
    EXPECT_FALSE(view->SizeInDialogUnits());
    const Rect16 bounds = view->GetBounds();
    EXPECT_EQ(0, bounds.top);
    EXPECT_EQ(0, bounds.left);
    // The bounds are compared with the pixel map itself, not with the size given to InitView. At 8
    // bits a pixel is a palette index, which is why recolouring entry 20 recolours every point 20
    // degrees off the axis.
    pixel_test::TPixelAccess pixels(*view->GetPixMap());
    EXPECT_EQ(8, pixels.Depth());
    EXPECT_EQ(pixels.Width(), bounds.right);
    EXPECT_EQ(pixels.Height(), bounds.bottom);
    // Straight below the lamp the angle is 0; level with it 89 or 90; every index is an angle or
    // the lamp's drawing.
    const int32_t middle = pixels.Width() / 2;
    EXPECT_EQ(0u, pixels.GetValue(middle, pixels.Height() - 1));
    const uint8_t level = uint8_t(pixels.GetValue(0, 10));
    EXPECT_TRUE(level == 89 || level == 90) << int(level);
    EXPECT_GT(uint8_t(pixels.GetValue(middle, 10)), kSpotLastAngle) << "the lamp";
    EXPECT_EQ(255, uint8_t(pixels.GetValue(middle, 3))) << "the lamp's rim";
    EXPECT_GT(uint8_t(pixels.GetValue(0, 0)), 90) << "above the lamp's level";

    // The fixed palette before any cone.
    const std::array<RGBColor16, 256> palette = Palette(*view);
    // Up to 180 an entry is the grey of its own index times 256. The samples above that are white,
    // apart from the colours at 251, 252 and 255.
    EXPECT_EQ(Gray(0), palette[0]);
    EXPECT_EQ(Gray(180 * 256), palette[180]);
    EXPECT_EQ(kWhiteRGB, palette[181]);
    EXPECT_EQ(kWhiteRGB, palette[254]);
    EXPECT_EQ((RGBColor16{0x4000, 0xC000, 0x4000}), palette[251]);
    EXPECT_EQ((RGBColor16{0xC000, 0x4000, 0x4000}), palette[252]);
    EXPECT_EQ(kBlackRGB, palette[255]);
}

TEST_F(SpotViewTest, TheConeColoursTheAnglesInsideFadesAcrossTheSoftEdgeAndBlacksOutTheRest) {
    std::unique_ptr<TSpotVisuView> view(NewVisualisation(nullptr));
    // Green is half of red and blue is zero, so the fade can be checked for keeping the hue as
    // well as for getting darker.
    TColor orange;
    orange.SetRGB(1, 0.5f, 0);
    uint16_t r = 0, g = 0, b = 0;
    // The expected colour comes from TColor's own conversion, so the comparison can be exact.
    orange.GetRGB16(r, g, b);
    const RGBColor16 full{r, g, b};

    struct Case {
        float angle, falloff;
        int32_t lastFull, firstBlack;
    };
    // The full part ends at angle * (1 - falloff): 40 at 0.5 gives 20, and 90 at 0.25 gives 67.5,
    // so 67 is the last full degree. With a soft edge the outer angle itself is already black;
    // with a hard edge it is still lit and black starts one degree later. A cone of 0 degrees
    // lights entry 0 alone.
    const Case kCases[] = {{30, 0, 30, 31}, {40, 0.5f, 20, 40}, {90, 0.25f, 67, 90}, {0, 0, 0, 1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.angle << " degrees, falloff " << c.falloff);
        // The same view takes all the cones in turn, so each must also wipe out the one before:
        // after the 90 degree cone, the 0 degree cone has to black out entries 1 and up.
        view->SetCone(c.angle, c.falloff, orange);
        const std::array<RGBColor16, 256> palette = Palette(*view);
        for (int32_t i = 0; i <= c.lastFull; ++i) EXPECT_EQ(full, palette[i]) << i;
        // Fading: darker with every degree, never black, never brighter than full.
        for (int32_t i = c.lastFull + 1; i < c.firstBlack; ++i) {
            EXPECT_LT(palette[i].red, palette[i - 1].red) << i;
            EXPECT_GT(palette[i].red, 0) << i;
            // The tolerance of 1 allows for rounding the two channels separately.
            EXPECT_NEAR(palette[i].red / 2.0, palette[i].green, 1) << i;
            EXPECT_EQ(0, palette[i].blue) << i;
        }
        for (int32_t i = c.firstBlack; i <= kSpotLastAngle; ++i) EXPECT_EQ(kBlackRGB, palette[i]) << i;
        // The cone may only touch the angles; the entries above them must keep their fixed
        // colours.
        EXPECT_EQ((RGBColor16{0x4000, 0xC000, 0x4000}), palette[251]);
        EXPECT_EQ((RGBColor16{0xC000, 0x4000, 0x4000}), palette[252]);
        EXPECT_EQ(kBlackRGB, palette[255]);
        EXPECT_EQ(kWhiteRGB, palette[181]);
    }

    // Across the soft edge of 40 degrees at 0.5 the fade is (cos i - cos 40) / (cos 20 - cos 40).
    view->SetCone(40, 0.5f, orange);
    const std::array<RGBColor16, 256> palette = Palette(*view);
    // For 30 degrees this is about 0.100 / 0.174 = 0.576, so red is near 37,700 and green near
    // half of that.
    const double fade = (std::cos(30 * 0.017453292) - std::cos(40 * 0.017453292)) /
                        (std::cos(20 * 0.017453292) - std::cos(40 * 0.017453292));
    EXPECT_NEAR(fade * 65536, palette[30].red, 2);
    EXPECT_NEAR(fade * 0.5 * 65536, palette[30].green, 2);
}

TEST_F(SpotViewTest, TheComponentViewShowsTheLightsConeInItsColourTimesTheBrightness) {
    NewSpotView(true);
    struct Case {
        float brightness, r, g, b;
        RGBColor16 inside;
    };
    // The product is held between 0 and 1 in each channel: 2 * 0.5 gives full red and 2 * 0.25
    // half green, 2 * 1 stops at white, and a brightness of -1 gives black.
    const Case kCases[] = {{2, 0.5f, 0.25f, 0, {0xFFFF, 0x8000, 0}},
                           {2, 1, 1, 1, kWhiteRGB},
                           {0.5f, 1, 0.5f, 0, {0x8000, 0x4000, 0}},
                           {-1, 1, 1, 1, kBlackRGB}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "brightness " << c.brightness);
        SetLight(30, 0, c.brightness, c.r, c.g, c.b);
        // Taking the light away first makes each case show it afresh, not as the light already
        // shown.
        fView->SetComponent(nullptr);
        fView->SetComponent(fLight);
        const std::array<RGBColor16, 256> palette = Palette(*fVisualisation);
        EXPECT_EQ(c.inside, palette[0]);
        EXPECT_EQ(c.inside, palette[30]);
        EXPECT_EQ(kBlackRGB, palette[31]);
    }
}

TEST_F(SpotViewTest, ChangesOfTheConesOwnParametersRedrawTheConeAndOthersDoNot) {
    NewSpotView(true);
    fView->SetComponent(fLight);
    ASSERT_EQ(kWhiteRGB, Palette(*fVisualisation)[30]);
    struct Case {
        int32_t event;
        OSType source;
        bool updates;
    };
    // Both 1600 and 1601 count, but only from the four parameters that shape or colour the cone.
    // 'shad' sends the right event from the wrong parameter; the last two rows send other events
    // from the right ones.
    const Case kCases[] = {{1600, 'angl', true}, {1601, 'fall', true},  {1600, 'brit', true},
                           {1601, 'colo', true}, {1600, 'shad', false}, {4, 'angl', false},
                           {1500, 'brit', false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message()
                     << c.event << " from " << std::string(reinterpret_cast<const char*>(&c.source), 4));
        // Entry 25 tells the outcomes apart: it is lit in the 30 degree cone shown here and black
        // in the 20 degree cone written afterwards, so it turns black only if DoEvent reads the
        // light again.
        SetLight(30, 0, 1, 1, 1, 1);
        fView->SetComponent(fLight); // the same light: only the cone again
        SetLight(20, 0, 1, 1, 1, 1);
        // A bare handler is enough as the source, since it carries the parameter's key as its id.
        KEventHandler source;
        source.SetId(c.source);
        fView->DoEvent(c.event, &source, nullptr);
        EXPECT_EQ(c.updates ? kBlackRGB : kWhiteRGB, Palette(*fVisualisation)[25]);
    }
}

TEST_F(SpotViewTest, TheFirstDrawShowsTheConeOnce) {
    NewSpotView(true);
    EXPECT_FALSE(fView->IsDrawn());
    SetLight(10, 0, 1, 1, 1, 1);
    // The qualified call goes past TSpotComponentView's own SetComponent, so the palette keeps its
    // first greys and entry 20 is still 20 * 256.
    fView->TComponentView::SetComponent(fLight); // shown without the cone
    ASSERT_EQ(Gray(20 * 256), Palette(*fVisualisation)[20]);
    THeadlessPort port;
    fView->Draw(port, {0, 0, 120, 200});
    EXPECT_TRUE(fView->IsDrawn());
    EXPECT_EQ(kBlackRGB, Palette(*fVisualisation)[20]);
    // A 30 degree cone would light entry 20, so black after the second draw shows that the cone
    // was not read again.
    SetLight(30, 0, 1, 1, 1, 1);
    fView->Draw(port, {0, 0, 120, 200});
    EXPECT_EQ(kBlackRGB, Palette(*fVisualisation)[20]) << "only the first draw";
}

TEST_F(SpotViewTest, AViewWithoutItsVisualisationFailsOnceALightIsShown) {
    NewSpotView(false);
    // Showing no light does not need the visualisation; only a real light brings failure -5.
    EXPECT_NO_FAILURE(fView->SetComponent(nullptr));
    EXPECT_FAILURE(fView->SetComponent(fLight), -5);
}

/// The program's set-up with the shipped modules scanned, and a window world for the views.
class ShippedSpotLightTest : public extension_test::TInterfacesFirst, public extension_test::ExtensionHost {
protected:
    window_test::TWindowWorld fWorld;
    pixel_test::TPixelTestPlatform fPixels; // outlives the pixel maps it made
};

TEST_F(ShippedSpotLightTest, TheSpotLightsOwnViewShowsItsConeWithItsControls) {
    // The view classes are registered before MakeParameterView builds the view from the light's
    // resource.
    RegisterStandardControls();
    RegisterRenderEffectViews();
    fWorld.Platform().SetPortMaker([] { return new THeadlessPort; });
    TPluginDataComponent* spot = Make('lite', 'spot');
    ASSERT_NE(nullptr, spot);
    // The pixel platform must be current while the whole view tree is built, as the visualisation
    // gets its pixel map during that.
    KPlatform* headless = SetPlatform(&fPixels);
    std::unique_ptr<KView> view(MakeParameterView(*spot, nullptr, spot->GetViewResourceID()));
    SetPlatform(headless);
    auto* spotView = dynamic_cast<TSpotComponentView*>(view.get());
    ASSERT_NE(nullptr, spotView);
    // Each control's id is the key of the parameter it edits.
    for (OSType key : {'angl', 'fall', 'brit', 'colo'}) EXPECT_NE(nullptr, spotView->FindSubView(key));
    auto* visualisation = dynamic_cast<TSpotVisuView*>(spotView->FindSubView(kSpotVisualisationId));
    ASSERT_NE(nullptr, visualisation);
    ASSERT_NE(nullptr, visualisation->GetPixMap());

    // The light's defaults: white, brightness 1, 30 degrees with a soft edge of a quarter.
    spotView->SetComponent(spot);
    EXPECT_NO_FAILURE(spotView->ParamsToControls(false));
    std::array<RGBColor16, 256> palette{};
    RGBColor16* table = palette.data();
    int16_t count = 256;
    visualisation->GetPixMap()->GetColorTable(table, count);
    // 30 * (1 - 0.25) is 22.5, so 22 is the last full degree, 23 to 29 fade and 30 is black.
    EXPECT_EQ(kWhiteRGB, palette[22]);
    EXPECT_NE(kWhiteRGB, palette[23]);
    EXPECT_NE(kBlackRGB, palette[29]);
    EXPECT_EQ(kBlackRGB, palette[30]);

    // A step of the angle's slider goes into the light and redraws the cone: 21 degrees.
    auto* angle = dynamic_cast<TSlider*>(spotView->FindSubView('angl'));
    ASSERT_NE(nullptr, angle);
    EXPECT_DOUBLE_EQ(30, angle->GetFloatValue());
    angle->SetFloatValue(20, false);
    // A step of 65536 is one whole degree, which takes the slider from 20 to 21.
    angle->SetStep(65536);
    angle->Step(true);
    float coneAngle = 0;
    spot->GetParams().GetParam('angl', &coneAngle);
    EXPECT_FLOAT_EQ(21, coneAngle);
    visualisation->GetPixMap()->GetColorTable(table, count);
    // The falloff is still a quarter: 21 * 0.75 is 15.75, so 15 is full and 21 black.
    EXPECT_EQ(kWhiteRGB, palette[15]);
    EXPECT_EQ(kBlackRGB, palette[21]);
    // The view lives until the end of the test, so it lets go of the light before the light is
    // released.
    spotView->SetComponent(nullptr);
    spot->Release();
}

} // namespace TSpotVisuViewTestFile
