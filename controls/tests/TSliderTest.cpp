// The sliders on the headless platform: the value kept within the range, the keys, steps chosen
// by the value text's marker, the logarithmic and cubic scales, drags over a scripted
// mouse, the exact-value dialog, and sliders read from 'View' streams.
#include "controls/TSlider.h"

#include "controls/StandardControls.h"
#include "controls/TFixedNumberText.h"
#include "controls/tests/ControlTestSupport.h"
#include "foundation/CoThreads.h"
#include "foundation/KEvent.h"
#include "foundation/ResourceFile.h"
#include "framework/KDialogBehavior.h"
#include "framework/KIconCache.h"
#include "framework/KViewServer.h"
#include "framework/tests/PixelTestPlatform.h"
#include "framework/tests/IconBytes.h"
#include "framework/tests/ResourceChain.h"
#include "framework/tests/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <string>
#include <vector>

namespace TSliderTestFile {

using namespace control_test;

namespace {

// Feeds made-up keys, clicks and stream records to TSlider, TLogSlider and TOldLogSlider and
// compares the stored position, the value, the events and the drawing. TSliderScene joins the
// parts: TSliderPlatform answers for mouse, button and modifier keys, its ports write to one log,
// and a TEventLogView as superview keeps the events. NewSlider builds a slider in that pane, and a
// test then sets a value, clears the event log and sends input. Mouse input has to be scripted
// before DoMouseDown, which follows the drag to its end before it returns. TKey is an event that
// carries nothing but a character.
struct TKey : KEvent {
    explicit TKey(uint16_t character) : KEvent(nullptr) { fCharacter = character; }
};

/// A port that keeps what is drawn into a shared log: "text <text>", "icon" (a pixel map drawn),
/// "fill", "frame"; everything else it takes and forgets.
class TSliderPort final : public KPort {
public:
    // The log is held by reference and belongs to the platform, so the platform has to outlive its
    // ports.
    explicit TSliderPort(std::vector<std::string>& log) : fLog(log) {}
    using KPort::DrawPixMap;
    // Hands back the pixel map attached before, so a caller can put it back later. The port just
    // remembers the pointer and deletes nothing.
    KPixMap* AttachPixMap(KPixMap* pixMap, int16_t, int16_t) override { return std::exchange(fPixMap, pixMap); }
    bool HasPixMap() override { return fPixMap != nullptr; }
    void DrawPixMap(KPixMap&, const Rect16&, const Rect16&, int16_t) override { fLog.push_back("icon"); }
    void FillRectRGB(const Rect16&, uint16_t, uint16_t, uint16_t) override { fLog.push_back("fill"); }
    void DrawText(const Rect16&, const TString& text, int16_t, int16_t) override {
        fLog.push_back(std::string("text ") + text.GetText());
    }
    void FrameRect(const Rect16&) override { fLog.push_back("frame"); }
    void SetFont(const KFontSpec&) override {}
    void SetTextColor(const RGBColor16&) override {}
    void SetBackColor(const RGBColor16&) override {}
    void SetPen(int32_t, int32_t, int16_t, uint16_t, uint16_t, uint16_t) override {}
    void SetPenNormal() override {}
    void DrawLine(int16_t, int16_t, int16_t, int16_t) override {}
    void MoveTo(int16_t, int16_t) override {}
    void LineTo(int16_t, int16_t) override {}
    void EraseRect(const Rect16&) override {}
    void CopyBits(KPort&, const Rect16&) override {}
    void SetOrigin(int16_t, int16_t) override {}
    void GetOrigin(int16_t& h, int16_t& v) override { h = v = 0; }
    void SetClipRegion() override {}
    void ClipRect(const Rect16&) override {}
    // Reports a clip of almost the whole 16-bit range, so code that compares with the clip finds
    // nothing to leave out.
    void GetClipRect(Rect16& rect) override { rect = {-32767, -32767, 32767, 32767}; }

private:
    std::vector<std::string>& fLog;
    KPixMap* fPixMap = nullptr;
};

/// A platform with in-memory offscreens and icons (the slider draws through them) whose modifier
/// keys a test sets and whose mouse follows a script: each reading of the mouse takes the next
/// point, and the button goes up once the last one was read.
struct TSliderPlatform final : pixel_test::TPixelTestPlatform {
    // All ports share fDrawn, so drawing into an offscreen and drawing into the window stand in
    // one list, in the order of the calls.
    KPort* NewPort() override { return new TSliderPort(fDrawn); }
    // With three points the first two readings leave the button down; the third returns the last
    // point and lets the button go. Later readings repeat that point. With an empty script the
    // first reading keeps fMouse as it was and releases the button.
    void GetGlobalMouse(Point16& where) override {
        if (fNext < fMoves.size()) fMouse = fMoves[fNext++];
        if (fNext == fMoves.size()) fDown = false;
        where = fMouse;
    }
    bool LeftButtonDown() override { return fDown; }
    uint32_t GetModifierKeys() override { return fModifierKeys; }
    /// Holds the button down over these points.
    void Script(std::vector<Point16> moves) {
        // fMouse is not reset here: it keeps the last position until the first reading takes a
        // point.
        fMoves = std::move(moves);
        fNext = 0;
        fDown = true;
    }
    std::vector<Point16> fMoves;
    size_t fNext = 0;
    Point16 fMouse;
    bool fDown = false;
    uint32_t fModifierKeys = 0;
    std::vector<std::string> fDrawn;
};

/// A window peer whose screen coordinates are its port's.
struct TLocalPeer final : view_test::TRecordingPeer {
    void GlobalToLocal(Point16&) override {}
};

/// The headless platform with the slider platform in front of it, the thumb icon, and a window
/// holding a pane of 200 x 300 that records the events reaching it.
struct TSliderScene {
    // The order of the members matters. They are destroyed from the last to the first, so the
    // window and its port go while the input platform, whose log the port refers to, still exists.
    THeadlessPlatform platform{"/nowhere/tessera"};
    TSliderPlatform input; // in front of the headless platform while the scene lives
    // An icon with its left seven columns set stands in for the thumb, so the slider finds a
    // picture without the program's resources.
    TResourceChain chain{{{'ICON', kSliderThumbIcon, icon_test::IconBits([](int32_t x, int32_t) { return x < 7; })}}};
    std::unique_ptr<KWindow> window{new KWindow};
    TEventLogView* pane = nullptr;

    TSliderScene() {
        auto* peer = new TLocalPeer;
        // The window's own port writes to the same log as the offscreens made by NewPort.
        peer->SetPort(new TSliderPort(input.fDrawn));
        window->SetWindowPeer(peer);
        window->SetFrame({0, 0, 240, 320}, false, false);
        window->ComputeOrigin();
        pane = new TEventLogView;
        pane->InitView(nullptr, window.get(), {0, 0}, {200, 300}, kSizeKeepCurrent, kSizeKeepCurrent);
        InitCoThreads();
    }
    ~TSliderScene() {
        // The destructor's body runs before the members go, so threads and icon cache are cleared
        // while the platform and the resource chain are still there.
        DisposeCoThreads();
        FreeIconCache(); // its keys name this scene's resource file
    }
};

/// A slider 20 x 200 at (10, 10) with that template, user value and range.
template <class Slider = TSlider>
Slider* NewSlider(KView* superview, const char* text, int32_t userValue, int32_t minimum, int32_t maximum) {
    auto* slider = new Slider;
    slider->SetReferenceValue(userValue);
    slider->InitWith(superview, {10, 10}, {20, 200}, kSizeKeepCurrent, kSizeKeepCurrent, -1, 0);
    slider->SetText(TString255(text), false);
    slider->DoPostCreate(nullptr);
    // SetRange also moves the slider to its minimum. A test that needs another value has to set it
    // after NewSlider returns; otherwise a range of 0 to 194 starts at 0.
    slider->SetRange(minimum, maximum);
    return slider;
}

TEST(TSlider, SetValueKeepsThePositionWithinTheRange) {
    TSliderScene scene;
    TSlider* slider = NewSlider(scene.pane, "", 0, 10, 100);
    struct Case {
        int32_t set, stored;
    };
    // Both limits are tried on the limit itself and one beyond it: 101 becomes 100 and 9 becomes
    // 10.
    const Case kCases[] = {{101, 100}, {100, 100}, {50, 50}, {10, 10}, {9, 10}, {-5000, 10}};
    for (const Case& c : kCases) {
        slider->SetValue(c.set, false);
        EXPECT_EQ(c.stored, slider->GetValue()) << c.set;
    }
    slider->SetIndeterminate(true, false);
    slider->SetValue(60, false);
    EXPECT_FALSE(slider->IsIndeterminate()) << "a value ends the indeterminate state";
    // From 60, limiting to the new range would give 30. The 20 below shows that the old value is
    // dropped, not limited.
    slider->SetRange(20, 30);
    EXPECT_EQ(20, slider->GetValue()) << "a new range starts at its minimum";
    EXPECT_EQ(kSliderTypeKey, slider->GetTypeKey());
    EXPECT_TRUE(slider->CanBeTarget());
}

TEST(TSlider, KeysSetTheMinimumTheMaximumAShareOfTheMaximumOrStep) {
    TSliderScene scene;
    struct Case {
        uint16_t key;
        int32_t value;                // after the key, from 120
        std::vector<int32_t> events;  // that reach the superview
    };
    // A key that jumps reports like a drag, changing and then changed, while a single step sends
    // just the final event.
    const std::vector<int32_t> jump{kValueChangingEvent, kValueChangedEvent};
    const std::vector<int32_t> step{kValueChangedEvent};
    // A digit takes tenths of the maximum, not of the range: '5' gives 200 * 5 / 10 = 100, where
    // the middle of 50 to 200 would be 125. '0' counts as ten tenths. '6' gives 120, the value
    // already there, so no event is sent.
    const Case kCases[] = {
        {1, 50, jump},   {11, 50, jump},  {4, 200, jump},  {12, 200, jump}, {'0', 200, jump},
        {'5', 100, jump}, {'9', 180, jump}, {'6', 120, {}},  {28, 119, step}, {31, 119, step},
        {'-', 119, step}, {29, 121, step}, {30, 121, step}, {'+', 121, step},
    };
    for (const Case& c : kCases) {
        TSlider* slider = NewSlider(scene.pane, "", 0, 50, 200);
        slider->SetValue(120, false);
        // Drops whatever the setup sent, so that the list holds the events of the key alone.
        scene.pane->Clear();
        TKey key(c.key);
        // The key counts as handled even when the value stays the same, as with '6'.
        EXPECT_TRUE(slider->DoKeyEvent(key)) << c.key;
        EXPECT_EQ(c.value, slider->GetValue()) << c.key;
        EXPECT_EQ(c.events, scene.pane->Events()) << c.key;
        delete slider;
    }
}

TEST(TSlider, WithShiftTheArrowsMoveTenSteps) {
    TSliderScene scene;
    TSlider* slider = NewSlider(scene.pane, "", 0, 0, 1000);
    // A step other than 1 shows that Shift multiplies the step: 3 * 10 takes 500 to 530, and the
    // plain arrow then goes back by 3 to 527.
    slider->SetStep(3);
    slider->SetValue(500, false);
    // The slider asks the platform for the modifier keys and not the event, so Shift is set here
    // and cleared before the second key.
    scene.input.fModifierKeys = 8;
    TKey right(29), left(28);
    slider->DoKeyEvent(right);
    EXPECT_EQ(530, slider->GetValue());
    scene.input.fModifierKeys = 0;
    slider->DoKeyEvent(left);
    EXPECT_EQ(527, slider->GetValue());
}

TEST(TSlider, TheValueTextMarkerChoosesTheTextAndTheStep) {
    TSliderScene scene;
    struct Case {
        const char* text;
        int32_t userValue;
        int32_t value;
        std::string shown;
        int32_t step, scale;
    };
    // The decimal separator is asked for at run time, so the expected text fits whatever separator
    // is in force.
    const std::string point(1, GetDecimalSeparator());
    // '^' and '*' read the value as 16.16: 0x8000 is 0.5, shown as 0 by '^' and as 50 by '*',
    // which scales by 100. '^' cuts 3.5 to 3, but with user value 2008 it shows two decimals. '~'
    // shows the stored number as it is. A step of 655 is a hundredth of 65536, cut to a whole
    // number, and 65536 is a step of one.
    const Case kCases[] = {
        {"^%", 0, 0x8000, "0%", 655, 1},
        {"*%", 0, 0x8000, "50%", 655, 100},
        {"^ in", 2001, 0x38000, "3 in", 65536, 1},
        {"^", 2004, 0x10000, "1", 65536, 1},
        {"~", 0, 0x8000, "32768", 7, 1},
        {"~", 2003, 42, "42", 7, 1},
        {"x pt", 0, 0x50000, "5 pt", 7, 1},
        {"^", 2008, 0x18000, "1" + point + "50", 655, 1},
    };
    for (const Case& c : kCases) {
        // The range is nearly all of 32 bits, so it cannot limit any value in the table.
        TSlider* slider = NewSlider(scene.pane, c.text, c.userValue, -0x7FFFFFFF, 0x7FFFFFFF);
        EXPECT_TRUE(slider->HasValueText() || std::string(c.text) == "x pt") << c.text;
        slider->SetStep(7);
        TString255 shown;
        // FormatValueText may replace both numbers. The step starts at the 7 set on the slider, so
        // a row that expects 7 has a text that chooses no step of its own.
        int32_t step = 7, scale = 1;
        slider->FormatValueText(c.value, shown, step, scale);
        EXPECT_EQ(c.shown, shown.GetText()) << c.text << " " << c.userValue;
        EXPECT_EQ(c.step, step) << c.text << " " << c.userValue;
        EXPECT_EQ(c.scale, scale) << c.text << " " << c.userValue;
        delete slider;
    }
}

TEST(TSlider, TheFloatValueIsAWholeNumberOrA16Dot16Number) {
    TSliderScene scene;
    TSlider* fixed = NewSlider(scene.pane, "", 0, -0x7FFFFFFF, 0x7FFFFFFF);
    fixed->SetFloatValue(2.5, false);
    // 2.5 * 65536 = 163840, which is 0x28000.
    EXPECT_EQ(0x28000, fixed->GetValue());
    EXPECT_EQ(2.5, fixed->GetFloatValue());
    TSlider* whole = NewSlider(scene.pane, "", kSliderWholeNumbers, -100000, 100000);
    whole->SetFloatValue(70000.7, false);
    // The range reaches 100000, so the limit is not at work here: the fraction is dropped, and
    // 70000 in 16 bits is 70000 - 65536 = 4464.
    EXPECT_EQ(int16_t(70000), whole->GetValue()) << "cut to 16 bits";
    // SetValue stores the full 70000; this time the cut to 16 bits happens when GetFloatValue
    // reads it.
    whole->SetValue(70000, false);
    EXPECT_EQ(int16_t(70000), whole->GetFloatValue());
}

TEST(TLogSlider, TheCentreIsTheMaximumAndEachHalfSpansDecades) {
    TSliderScene scene;
    struct Case {
        int32_t userValue, position, value;
    };
    // The maximum, 100, is the value in the middle. With user value 0 each half spans one decade,
    // so the ends are 100 / 10 and 100 * 10; with 2008 it spans two, giving 1 and 10000.
    const Case kCases[] = {{0, 50, 100},   {0, 0, 10},         {0, 100, 1000},
                           {2008, 50, 100}, {2008, 0, 1},        {2008, 100, 10000}};
    for (const Case& c : kCases) {
        auto* slider = NewSlider<TLogSlider>(scene.pane, "", c.userValue, 0, 100);
        // The position is set through the base class: the thumb's place, not a value.
        slider->TSlider::SetValue(c.position, false);
        EXPECT_EQ(c.value, slider->GetValue()) << c.userValue << " " << c.position;
        // The way back: the slider's own SetValue turns a value into a position, so the same row
        // has to lead to the position it came from.
        slider->SetValue(c.value, false);
        EXPECT_EQ(c.position, slider->GetPosition()) << c.userValue << " " << c.value;
        delete slider;
    }
    auto* slider = NewSlider<TLogSlider>(scene.pane, "", 0, 0, 100);
    slider->SetValue(1000, false);
    // The value 1000 is position 100, the top of the range, where the thumb's column meets the
    // right edge of the track.
    EXPECT_EQ(slider->GetTrackRect().right, slider->GetThumbColumn()) << "the right end";
    slider->SetValue(0, false);
    EXPECT_EQ(0, slider->GetPosition()) << "no logarithm of 0: the left end";
}

TEST(TOldLogSlider, TheValueGrowsWithTheCubeOfThePosition) {
    TSliderScene scene;
    auto* slider = NewSlider<TOldLogSlider>(scene.pane, "", 0, 0, 1000);
    struct Case {
        int32_t position, value;
    };
    // 65536 x position³ / 1000².
    const Case kCases[] = {{0, 0}, {10, 65}, {100, 65536}, {500, 8192000}, {1000, 65536000}};
    for (const Case& c : kCases) {
        slider->TSlider::SetValue(c.position, false);
        // The tolerance of 1 allows for the fraction: position 10 gives 65.536, while the table
        // has 65.
        EXPECT_NEAR(c.value, slider->GetValue(), 1) << c.position;
    }
    // The inverse takes a cube root: 8192000 / 65536 = 125, whose root 5 stands for position 500.
    slider->SetValue(8192000, false);
    EXPECT_EQ(500, slider->GetPosition());
    // 8000 has the cube root 20, so the position is 2000, twice the maximum of the range.
    slider->SetValue(65536 * 8000, false);
    EXPECT_EQ(2000, slider->GetPosition()) << "not limited to the range";
}

TEST(TSlider, DraggingTheThumbSends1601WhileItMovesAnd1600AtTheEnd) {
    TSliderScene scene;
    struct Case {
        bool quiet;
        std::vector<int32_t> events;
    };
    // The two readings at +40 make one changing event, as the second moves nothing, and +100 makes
    // the other. A quiet drag leaves these out and reports the end alone.
    const Case kCases[] = {{false, {kValueChangingEvent, kValueChangingEvent, kValueChangedEvent}},
                           {true, {kValueChangedEvent}}};
    for (const Case& c : kCases) {
        TSlider* slider = NewSlider(scene.pane, "", 0, 0, 194);
        slider->SetQuietDrag(c.quiet);
        slider->Focus(true, nullptr);
        // The track runs from column 3 to 197: one position a pixel.
        const Rect16 thumb = slider->GetThumbRect();
        // The press is in the middle of the thumb, which stands at 0. Moving the mouse by 100
        // pixels therefore moves the value by 100.
        const Point32 press{thumb.top + 5, (thumb.left + thumb.right + 1) / 2};
        // The script needs port coordinates, so the pressed point is converted as a rectangle of
        // one pixel.
        const Rect16 at = slider->ViewToPortRect({press.v, press.h, press.v + 1, press.h + 1});
        // Points are (h, v).
        const std::vector<Point16> moves = {{int16_t(at.left + 40), at.top},
                                            {int16_t(at.left + 40), at.top},
                                            {int16_t(at.left + 100), at.top}};
        scene.pane->Clear();
        KEvent click(nullptr);
        click.fClickCount = 1;
        // The script is set just before the press, because each reading of the mouse uses up a
        // point and the last one releases the button.
        scene.input.Script(moves);
        slider->DoMouseDown(press, click, nullptr);
        EXPECT_EQ(100, slider->GetValue()) << c.quiet;
        EXPECT_EQ(c.events, scene.pane->Events()) << c.quiet;
        EXPECT_FALSE(slider->GetHilite());
        delete slider;
    }
}

TEST(TSlider, AClickOnTheTrackMovesTheThumbThereAndAClickBesideIsIgnored) {
    TSliderScene scene;
    TSlider* slider = NewSlider(scene.pane, "", 0, 0, 194);
    slider->Focus(true, nullptr);
    // Row 9, column 53: the track starts at column 3, so with one position a pixel the click means
    // 50.
    const Point32 onTrack{9, 53};
    const Rect16 at = slider->ViewToPortRect({onTrack.v, onTrack.h, onTrack.v + 1, onTrack.h + 1});
    KEvent click(nullptr);
    click.fClickCount = 1;
    scene.input.Script({{at.left, at.top}}); // (h, v)
    slider->DoMouseDown(onTrack, click, nullptr);
    EXPECT_EQ(50, slider->GetValue());
    EXPECT_EQ((std::vector<int32_t>{kValueChangingEvent, kValueChangedEvent}), scene.pane->Events());

    scene.pane->Clear();
    // This point lies 50 pixels further right. If the slider followed the mouse in spite of the
    // press beside the track, the value would change.
    scene.input.Script({{int16_t(at.left + 50), at.top}});
    // The press counts as handled although it does nothing.
    EXPECT_TRUE(slider->DoMouseDown({18, 150}, click, nullptr));
    EXPECT_EQ(50, slider->GetValue()) << "below the track, away from the thumb";
    EXPECT_TRUE(scene.pane->Events().empty());
}


// A quick click's release may be in before the slider looks at the button: the thumb still
// moves to the click and the change is reported.
TEST(TSlider, AQuickClickOnTheTrackMovesTheThumbThoughTheButtonIsAlreadyUp) {
    TSliderScene scene;
    TSlider* slider = NewSlider(scene.pane, "", 0, 0, 194);
    slider->Focus(true, nullptr);
    const Point32 onTrack{9, 53};
    const Rect16 at = slider->ViewToPortRect({onTrack.v, onTrack.h, onTrack.v + 1, onTrack.h + 1});
    // Script puts the button down even without points, so it has to come before the line that
    // lifts it. The empty list also removes any earlier script, and the readings then return the
    // fMouse set below.
    scene.input.Script({});
    scene.input.fDown = false;
    scene.input.fMouse = {at.left, at.top}; // (h, v)
    KEvent click(nullptr);
    click.fClickCount = 1;
    slider->DoMouseDown(onTrack, click, nullptr);
    EXPECT_EQ(50, slider->GetValue());
    // The same two events as for a click whose button is still down at the first look.
    EXPECT_EQ((std::vector<int32_t>{kValueChangingEvent, kValueChangedEvent}), scene.pane->Events());
    EXPECT_FALSE(slider->GetHilite());
}

TEST(TSlider, DrawsTheValueTextAndTheThumbUnlessIndeterminateOrDimmed) {
    TSliderScene scene;
    TSlider* slider = NewSlider(scene.pane, "^%", 0, 0, 0x10000);
    struct Case {
        bool indeterminate, dimmed;
        std::vector<std::string> texts;
        bool thumb; // a picture of the icon cache drawn
    };
    // The two states hide different parts: an indeterminate slider keeps its thumb and loses the
    // text, a dimmed one the reverse.
    const Case kCases[] = {{false, false, {"text 0%"}, true}, {true, false, {}, true}, {false, true, {"text 0%"}, false}};
    for (const Case& c : kCases) {
        // The value comes first, because setting one ends the indeterminate state that the next
        // line may turn on.
        slider->SetValue(0x8000, false);
        slider->SetIndeterminate(c.indeterminate, false);
        slider->SetDimmed(c.dimmed, false, false);
        slider->DrawNow(); // the icon is decoded on first use
        // Forgets the first drawing, so the lists below hold one complete redraw with the icon
        // already decoded.
        scene.input.fDrawn.clear();
        slider->DrawNow();
        std::vector<std::string> texts;
        bool thumb = false;
        for (const std::string& call : scene.input.fDrawn) {
            if (call.rfind("text", 0) == 0) texts.push_back(call);
            thumb = thumb || call == "icon";
        }
        EXPECT_EQ(c.texts, texts) << c.indeterminate << c.dimmed;
        EXPECT_EQ(c.thumb, thumb) << c.indeterminate << c.dimmed;
    }
    // No test line calls SetStep: 655 is the step that goes with the '^%' template.
    EXPECT_EQ(655, slider->GetStep()) << "drawing the value text chose the step";
}

/// A slider of that class in a 'View' record: the static text's fields, then version, an ignored
/// long, value, minimum and maximum.
ControlDescription SliderDescription(const char* className, OSType id, int32_t userValue, int32_t value,
                                     int32_t minimum, int32_t maximum) {
    ControlDescription d;
    d.view.className = className;
    d.view.id = id;
    d.view.location = {10, 10};
    d.view.size = {20, 200};
    d.view.reference = userValue;
    // The lambda copies the parameters, as it may run when the record is written, after this
    // function has returned. The order of the writes is the layout the slider reads, so a change
    // here has to match the reader.
    d.classFields = [=](TObjectStreamWriter& w) {
        WriteStaticTextFields(w);
        w.WriteShort(1); // version
        w.WriteLong(-1); // ignored
        w.WriteLong(value);
        w.WriteLong(minimum);
        w.WriteLong(maximum);
    };
    return d;
}

TEST(TSlider, ReadFromAStreamWithTheTemplateOfItsUserValue) {
    THeadlessPlatform platform("/nowhere/tessera");
    // The records name their classes as text, so the controls are registered before the tree is
    // built from them.
    RegisterStandardControls();
    // The string list has the number 2002, the user value of 'sld1', and supplies its template.
    // 'sld1' stores 500 ahead of a maximum of 100, so the limit can be applied only after the
    // whole record is read.
    TResourceChain chain({{'STR#', 2002, resource_test::StringList({"*%"})},
                          {'View', 200, PaneResource({SliderDescription("TSlider", 'sld1', 2002, 500, 0, 100),
                                                       SliderDescription("TLogSlider", 'sld2', 0, 1000, 0, 100),
                                                       SliderDescription("TSlider", 'sld3', 0, 40, 0, 100)})}});
    std::unique_ptr<KView> pane(GetViewServer().MakeViewTree(nullptr, nullptr, 200, {}, true));
    auto* percent = dynamic_cast<TSlider*>(pane->FindSubView('sld1'));
    auto* log = dynamic_cast<TLogSlider*>(pane->FindSubView('sld2'));
    auto* plain = dynamic_cast<TSlider*>(pane->FindSubView('sld3'));
    // The casts also check that the right class was made for each record; a missing view or a
    // wrong class stops the test here.
    ASSERT_TRUE(percent && log && plain);
    TString255 text;
    percent->GetText(text);
    EXPECT_STREQ("*%", text.GetText());
    EXPECT_TRUE(percent->HasValueText());
    EXPECT_EQ(100, percent->GetValue()) << "the value limited to the maximum read after it";
    EXPECT_EQ(100, log->GetPosition()) << "1000 is the log slider's right end";
    EXPECT_FALSE(plain->HasValueText());
    EXPECT_EQ(40, plain->GetValue());
    // Starts at -1, which is neither limit, so a GetRange that left the numbers alone would be
    // noticed.
    int32_t minimum = -1, maximum = -1;
    plain->GetRange(minimum, maximum);
    EXPECT_EQ(0, minimum);
    EXPECT_EQ(100, maximum);
    EXPECT_TRUE(plain->AcceptsFocus());
}

} // namespace

TEST(TSlider, ADoubleClickTakesAnExactValueAlsoBelowZero) {
    window_test::TWindowWorld world;
    TResourceChain chain{{}};
    // The chain's own file is empty. The program's resource file is linked behind it, so that the
    // exact-value dialog can be found there.
    chain.File()->SetNextFile(OpenResourceFile(TESSERA_DTA_PATH));
    RegisterStandardControls();
    auto pane = std::make_unique<TEventLogView>();
    pane->InitView(nullptr, nullptr, {0, 0}, {200, 300}, kSizeKeepCurrent, kSizeKeepCurrent);
    // -10 * 65536 is -10 in 16.16. The slider starts at this minimum, which is the value the
    // dialog has to offer.
    TSlider* slider = NewSlider(pane.get(), "", 0, -10 * 65536, 10 * 65536);
    // Starts at a number the slider does not hold, so the check fails if the answer below never
    // runs.
    float shown = 1.0f;
    // The answer is arranged before the click, because the modal dialog opens and closes inside
    // DoMouseDown.
    window_test::AnswerModalDialog(world.Application(), kOKItem, [&](KWindow& dialog) {
        auto* field = dynamic_cast<TFixedNumberText*>(dialog.FindSubView('VALU'));
        ASSERT_NE(nullptr, field);
        shown = field->GetValue();
        field->SetValue(-2.5f, false);
    });
    KEvent click(nullptr);
    click.fClickCount = 2;
    slider->DoMouseDown({15, 60}, click, nullptr);
    EXPECT_FLOAT_EQ(-10.0f, shown);
    EXPECT_DOUBLE_EQ(-2.5, slider->GetFloatValue());
    // An exact value arrives in one go, so the final event is sent without a changing event before
    // it.
    EXPECT_EQ((std::vector<int32_t>{kValueChangedEvent}), pane->Events());
}

} // namespace TSliderTestFile
