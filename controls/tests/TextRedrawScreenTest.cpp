// Texts changed in place on the virtual screen, in a dialog window of the Win32 platform: a
// static text given a new text at once, and a status line brought to a shorter text, each look
// exactly as the same view showing only the new text (nothing of the old text stays under it).
// A number field with arrows keeps its arrows while it is edited and, edited back to its value and
// left, looks as before. The captures are written as TextRedrawScreen*.png beside the test's
// temporary files.
#include "controls/KEditText.h"
#include "controls/KSpinArrows.h"
#include "controls/KStaticText.h"
#include "controls/TStatusView.h"
#include "controls/tests/FieldScreenSupport.h"
#include "framework/KDrawers.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TextRedrawScreenTestFile {

using namespace field_screen;

namespace harness = winapi::testing;

namespace {

/// A status line showing the text a test gives it.
class TTextStatusView final : public TStatusView {
public:
    bool GetStatusText(TString& text) override {
        text.SetText(fText.c_str());
        return true;
    }
    std::string fText;
};

/// The pixels where `changed` and `reference`, two views of one size, differ on the capture.
int CountDifferences(const TFieldScreen& screen, const harness::Image& image, KView& changed,
                     KView& reference) {
    int differences = 0;
    const Point32 size = changed.GetSize();
    for (int32_t v = 0; v < size.v; ++v)
        for (int32_t h = 0; h < size.h; ++h)
            if (screen.PixelAt(image, changed, {v, h}) != screen.PixelAt(image, reference, {v, h}))
                ++differences;
    return differences;
}

KStaticText* NewText(KView& pane, int32_t top, const char* text) {
    auto* view = new KStaticText;
    view->InitWith(&pane, {top, 20}, {16, 200}, kSizeKeepCurrent, kSizeKeepCurrent, -1, 0);
    view->SetText(TString255(text), false);
    return view;
}

TEST(TextRedrawScreen, AStaticTextGivenANewTextAtOnceShowsOnlyTheNewText) {
    struct Case {
        const char* name;
        bool dialogBackground;     ///< the window has the dialogs' erase drawer, else no background
        bool clippingViewDrewLast; ///< a clipping view (a list, say) focused last, with its clip
    };
    const Case kCases[] = {{"NoBackground", false, false}, {"AfterAClippingView", true, true}};
    for (const Case& c : kCases) {
        TFieldScreen screen(5);
        GetUIDefaults().faceColor = SystemColor(COLOR_BTNFACE); // the dialogs' background
        KView& pane = screen.Pane();
        if (c.dialogBackground) pane.GetWindow()->AddDrawer(new KEraseDrawer, 10, false);
        KStaticText* changed = NewText(pane, 70, "BMP.so");
        KStaticText* reference = NewText(pane, 100, "PNG.so");
        auto* list = new KView;
        list->InitView(nullptr, &pane, {0, 200}, {60, 90}, kSizeKeepCurrent, kSizeKeepCurrent);
        list->SetClips(true);
        pane.GetWindow()->InvalidateAll();
        DumpScreen(pane, (std::string("TextRedrawScreen") + c.name + "Before.png").c_str());

        if (c.clippingViewDrewLast) ASSERT_TRUE(list->Focus(true, nullptr)) << c.name;
        changed->SetText(TString255("PNG.so"), true);
        harness::RunUntilIdle();
        const harness::Image image =
            WriteScreenPng((std::string("TextRedrawScreen") + c.name + ".png").c_str());
        EXPECT_EQ(0, CountDifferences(screen, image, *changed, *reference)) << c.name;
    }
}

/// The colours `image` shows over `view`, row by row.
std::vector<uint32_t> PixelsOf(const TFieldScreen& screen, const harness::Image& image, KView& view) {
    std::vector<uint32_t> pixels;
    const Point32 size = view.GetSize();
    for (int32_t v = 0; v < size.v; ++v)
        for (int32_t h = 0; h < size.h; ++h) pixels.push_back(screen.PixelAt(image, view, {v, h}));
    return pixels;
}

long CountDifferences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    long differences = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) differences += a[i] != b[i];
    return differences + long(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

TEST(TextRedrawScreen, ANumberFieldKeepsItsArrowsWhileEditedAndLooksAsBeforeOnceLeft) {
    struct Case {
        const char* name;
        bool dialogBackground; ///< the window has the dialogs' erase drawer, else no background
    };
    const Case kCases[] = {{"NoBackground", false}, {"DialogBackground", true}};
    for (const Case& c : kCases) {
        TFieldScreen screen(5);
        GetUIDefaults().faceColor = SystemColor(COLOR_BTNFACE);
        KEditNumber& field = screen.Field();
        if (c.dialogBackground) screen.Pane().GetWindow()->AddDrawer(new KEraseDrawer, 10, false);
        harness::Image image = DumpScreen(screen.Pane(), (std::string("TextRedrawScreenSpin") + c.name + "Before.png").c_str());
        const std::vector<uint32_t> fieldBefore = PixelsOf(screen, image, field);
        const std::vector<uint32_t> arrowsBefore = PixelsOf(screen, image, screen.Arrows());

        // Edited: the whole text selected, typed over with the same value.
        screen.Application().SetTarget(&field);
        screen.Type(field, '5');
        harness::RunUntilIdle();
        image = WriteScreenPng((std::string("TextRedrawScreenSpin") + c.name + "Editing.png").c_str());
        EXPECT_EQ(0, CountDifferences(arrowsBefore, PixelsOf(screen, image, screen.Arrows())))
            << c.name << ": the edit covers the arrows";

        // Left: the field shows its value as it did before, with nothing of the edit around it.
        EXPECT_TRUE(field.ResignCurrentTarget()) << c.name;
        harness::RunUntilIdle();
        image = WriteScreenPng((std::string("TextRedrawScreenSpin") + c.name + "After.png").c_str());
        EXPECT_EQ(0, CountDifferences(fieldBefore, PixelsOf(screen, image, field))) << c.name;
    }
}

TEST(TextRedrawScreen, AStatusLineBroughtToAShorterTextShowsOnlyThatText) {
    TFieldScreen screen(5);
    GetUIDefaults().faceColor = SystemColor(COLOR_BTNFACE);
    KView& pane = screen.Pane();
    const auto newStatus = [&pane](int32_t top, const char* text) {
        auto* status = new TTextStatusView;
        status->InitView(nullptr, &pane, {top, 20}, {16, 200}, kSizeKeepCurrent, kSizeKeepCurrent);
        status->DoPostCreate(nullptr);
        status->fText = text;
        return status;
    };
    TTextStatusView* changed = newStatus(70, "Reading photo.bmp\x85");
    TTextStatusView* reference = newStatus(100, "Ready");
    pane.GetWindow()->InvalidateAll();
    DumpScreen(pane, "TextRedrawScreenStatusBefore.png");

    changed->fText = "Ready";
    changed->SetStatus(1, true, false);
    harness::RunUntilIdle();
    const harness::Image image = WriteScreenPng("TextRedrawScreenStatus.png");
    EXPECT_STREQ("Ready", changed->GetShownText().GetText());
    EXPECT_EQ(0, CountDifferences(screen, image, *changed, *reference));
}

} // namespace

} // namespace TextRedrawScreenTestFile
