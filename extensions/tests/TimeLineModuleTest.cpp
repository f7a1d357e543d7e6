// The "TimeLine" module's time line component, made by the registry as the time line window
// makes it and driven through its interface with a test callback table: the scale, the rows and
// keys of an animated item drawn into an offscreen, key selection and time setting by the mouse,
// and key moves and deletions taking part in undo.
#include "components/ExtensionInterfaces.h"
#include "components/ModuleInfo.h"
#include "components/TExternalComponent.h"
#include "extension_api/tests/ExtensionHostFixture.h"
#include "extensions/animation/Animation.h"
#include "extensions/common/KeyFrameEdits.h"
#include "foundation/KEvent.h"
#include "framework/KApplication.h"
#include "framework/KMenu.h"
#include "framework/KView.h"
#include "framework/tests/WindowTestSupport.h"
#include "interfaces/IScene.h"
#include "interfaces/IServiceObjects.h"
#include "interfaces/TimeLineInterface.h"
#include "scene/ChangeQueue.h"
#include "scene/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace TimeLineModuleTestFile {

namespace {

using extension_test::NewSceneWithRoot;

constexpr int32_t kWidth = 200, kHeight = 48;
/// The track area's pixel of time 0. The tests' offscreen starts there, and their presses count
/// from there: h 100 is one second.
constexpr int32_t kOrigin = 8;
constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;

/// An animated node's values as the time line sees them: a position with keys and a colour.
class TKeyedNode final : public TAnimatableComponent {
public:
    enum Index : int16_t { kPosition = 1, kColour };

    void DeclareParameters() override {
        TAnimatableComponent::DeclareParameters();
        BeginParameterGroup('TEST', nullptr);
        DeclareValue(&position, "Position", 'POSI', 'VEC3');
        DeclareValue(&colour, "Colour", 'COLO', 'colo');
    }
    void DeletingDestructor(uint32_t flags) override {
        if (flags & 1)
            delete this;
        else
            this->~TKeyedNode();
    }

    Vector3 position{0, 0, 0};
    TColor colour;

private:
    ~TKeyedNode() = default;
};

/// The items of the shown pane: a fixed list of animations.
class TItems final : public ITimeLineItemIterator {
public:
    explicit TItems(std::vector<IAnimation*> items) : fItems(std::move(items)) {}
    HRESULT QueryInterface(const IID&, void** object) override {
        if (object) *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++fCount; }
    ULONG Release() override {
        const ULONG left = --fCount;
        if (left == 0) delete this;
        return left;
    }
    HRESULT Reset() override {
        fNext = 0;
        return S_OK;
    }
    IAnimation* Next() override { return fNext < fItems.size() ? fItems[fNext++] : nullptr; }
    HRESULT GetInformation(TimeLineItemInfo, void*) override { return E_NOTIMPL; }

private:
    ~TItems() = default;
    std::vector<IAnimation*> fItems;
    size_t fNext = 0;
    ULONG fCount = 1;
};

/// The time line module's side of the table, as the test plays it: counts its references and
/// the redraws, answers a frame rate, a tool, the scene and the shown items.
class TTestCallbacks final : public TimeLineCallbacks {
public:
    HRESULT QueryInterface(const IID&, void** object) override {
        if (object) *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ULONG(++addRefs - releases); }
    ULONG Release() override { return ULONG(addRefs - ++releases); }
    HRESULT MouseDown(const TimeLineEvent*) override { return S_OK; }
    HRESULT SetupMenus() override {
        ++menuSetups;
        return S_OK;
    }
    uint8_t DoKeyEvent(const TimeLineEvent*) override { return 0; }
    uint8_t DoCommand(int32_t command) override {
        commands.push_back(command);
        return command == handledCommand ? 1 : 0;
    }
    intptr_t HandleMessage(OSType, intptr_t) override { return 0; }
    HRESULT Refresh() override { return S_OK; }
    ITimeLineItemIterator* NewItemIterator() override { return new TItems(items); }
    HRESULT StartZoomTracker(const int32_t*, uint8_t zoomOut) override {
        zooms.push_back(zoomOut);
        return S_OK;
    }
    HRESULT StartAutoScroll(const int32_t*) override { return S_OK; }
    HRESULT RedrawTrackArea() override {
        ++redraws;
        if (onRedraw) onRedraw();
        return S_OK;
    }
    HRESULT RedrawTreePane() override { return S_OK; }
    HRESULT YieldOrUpdate(uint8_t) override { return S_OK; }
    HRESULT EmptySelection() override { return S_OK; }
    HRESULT SelectNodeParameter(void*, int32_t) override { return S_OK; }
    HRESULT SelectMasterParameter(void*, int32_t) override { return S_OK; }
    uint8_t AskStopRender() override { return 0; }
    void* GetEditedObject() override { return nullptr; }
    int16_t GetFrameRate() override { return frameRate; }
    int32_t GetCurrentTool() override { return tool; }
    IScene* GetSceneInterface() override { return scene; }

    int addRefs = 0, releases = 0, redraws = 0, menuSetups = 0;
    std::vector<int32_t> commands;
    int32_t handledCommand = 0;
    int16_t frameRate = 30;
    int32_t tool = 0;
    IScene* scene = nullptr;
    std::vector<IAnimation*> items;
    std::vector<uint8_t> zooms;
    std::function<void()> onRedraw;
};

/// An offscreen of 200 x 48 pixels (0xRRGGBB) behind a drawing port, its column 0 at the port's
/// column `left`; texts are kept with their rectangles (in the port's coordinates).
class TOffscreenPort final : public IDrawPort {
public:
    explicit TOffscreenPort(int32_t left = 0) : left(left), pixels(size_t(kWidth) * kHeight, 0x808080) {}

    uint32_t At(int32_t h, int32_t v) const { return pixels[size_t(v) * kWidth + size_t(h)]; }

    HRESULT QueryInterface(const IID&, void** object) override {
        if (object) *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT MoveTo(int32_t, int32_t) override { return S_OK; }
    HRESULT LineTo(int32_t, int32_t) override { return S_OK; }
    HRESULT SetPen(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override { return S_OK; }
    HRESULT SetPenNormal() override { return S_OK; }
    HRESULT DrawLine(int32_t, int32_t, int32_t, int32_t) override { return S_OK; }
    HRESULT EraseRect(const int32_t*) override { return S_OK; }
    HRESULT InvertRect(const int32_t* r) override {
        for (int32_t v = std::max(r[0], 0); v < std::min(r[2], kHeight); ++v)
            for (int32_t h = std::max(r[1] - left, 0); h < std::min(r[3] - left, kWidth); ++h)
                pixels[size_t(v) * kWidth + size_t(h)] ^= 0xFFFFFF;
        return S_OK;
    }
    HRESULT FrameRect(const int32_t*) override { return S_OK; }
    HRESULT FillRectRGB(const int32_t* r, uint16_t red, uint16_t green, uint16_t blue) override {
        const uint32_t colour = uint32_t(red >> 8) << 16 | uint32_t(green >> 8) << 8 | uint32_t(blue >> 8);
        for (int32_t v = std::max(r[0], 0); v < std::min(r[2], kHeight); ++v)
            for (int32_t h = std::max(r[1] - left, 0); h < std::min(r[3] - left, kWidth); ++h)
                pixels[size_t(v) * kWidth + size_t(h)] = colour;
        return S_OK;
    }
    HRESULT DrawText(const int32_t* r, const char* text, int16_t, int32_t) override {
        texts.push_back({r[0], r[1], text});
        return S_OK;
    }
    HRESULT DrawImage(IUnknown*, const int16_t*, const int32_t*) override { return S_OK; }
    HRESULT DrawIcon(int32_t, int32_t, int32_t, int32_t, int32_t) override { return S_OK; }
    /// 6 pixels a character.
    int16_t TextWidth(const char* text) override { return int16_t(6 * std::strlen(text)); }
    HRESULT FrameOval(const int32_t*) override { return S_OK; }
    HRESULT FillOval(const int32_t*, int32_t, int32_t, int32_t) override { return S_OK; }
    HRESULT DrawPixels(int32_t, int32_t, const void*, int32_t, int32_t, int32_t) override { return S_OK; }
    HRESULT GetDeviceContext(void** context) override {
        if (context) *context = nullptr;
        return S_OK;
    }

    struct Text {
        int32_t top, left;
        std::string text;
    };
    int32_t left;
    std::vector<uint32_t> pixels;
    std::vector<Text> texts;
};

/// The registry with the shipped families and the tests' own time line family (made with the plain
/// component wrapper), the scanned extension folder, a scene with animation holding a
/// keyed node, the component made through the registry and given the test's table.
class TimeLineModule : private extension_test::TInterfacesFirst, public extension_test::ExtensionHost {
protected:
    TimeLineModule() {
        ForgetAnimationAvailability();

        fScene = NewSceneWithRoot();
        fNode = new TKeyedNode;
        fNode->EnableAnimation(true);
        fNode->SetAnimationTime(fScene->GetTimeManager());
        // Keys at 0 (the position before) and 1800; the colour has none.
        fNode->position = {2, 4, 6};
        fScene->GetTimeManager()->SetTime(1800);
        fNode->ValueChanged(TKeyedNode::kPosition);
        fScene->GetTimeManager()->SetTime(0);

        fWrapper = fRegistry->NewComponent(kTimeLineFamily, 'tlin');
        if (fWrapper && fWrapper->GetPlugInObject()) {
            void* object = nullptr;
            fWrapper->GetPlugInObject()->QueryInterface(IID_ITimeLineComponent, &object);
            fComponent = static_cast<ITimeLineComponent*>(object);
        }
        fCallbacks.items = {Animation()};
        fCallbacks.scene = static_cast<IScene*>(fScene->GetExtensionInterface());
        if (fComponent) fComponent->SetCallbacks(&fCallbacks);
    }
    ~TimeLineModule() override {
        if (fComponent) fComponent->Release();
        if (fWrapper) fWrapper->Release();
        fNode->Release();
        fScene.reset();
        ForgetAnimationAvailability();
    }

    IAnimation* Animation() const { return fNode->GetAnimation(); }
    std::vector<int32_t> KeyTimes() const {
        const HRESULT count =
            Animation()->GetKeysInRange(TKeyedNode::kPosition, INT_MIN, INT_MAX, nullptr, nullptr);
        std::vector<int32_t> times(size_t(std::max<HRESULT>(count, 0)));
        if (count > 0)
            Animation()->GetKeysInRange(TKeyedNode::kPosition, INT_MIN, INT_MAX, times.data(), nullptr);
        return times;
    }
    Vector3 PositionAt(int32_t time) const {
        Vector3 value;
        Animation()->GetValueAtTime(&value, TKeyedNode::kPosition, time);
        return value;
    }
    /// The track area from time 0 on.
    TOffscreenPort Draw() {
        TOffscreenPort port(kOrigin);
        const int32_t update[4] = {0, kOrigin, kHeight, kOrigin + kWidth};
        EXPECT_EQ(S_OK, fComponent->DrawTracks(&port, update));
        return port;
    }
    /// A mouse down on the track area at (h, v), h counted from time 0, with the modifiers of
    /// `event`.
    void Press(int32_t h, int32_t v, const TimeLineEvent& event = {}, void* view = nullptr) {
        const int32_t point[2] = {v, kOrigin + h};
        EXPECT_EQ(S_OK, fComponent->MouseDown(view, view, point, &event, 1));
    }
    /// Whether the diamond centred at (h, v) shows filled (its centre black) or framed (its left
    /// and right tips black, its centre not).
    static bool IsFilled(const TOffscreenPort& port, int32_t h, int32_t v) { return port.At(h, v) == kBlack; }
    static bool IsFramed(const TOffscreenPort& port, int32_t h, int32_t v) {
        return port.At(h, v) != kBlack && port.At(h + 3, v) == kBlack &&
               (h < 3 || port.At(h - 3, v) == kBlack) && port.At(h, v - 3) == kBlack &&
               port.At(h, v + 3) == kBlack;
    }

    std::unique_ptr<TScene> fScene;
    TKeyedNode* fNode = nullptr;
    TExternalComponent* fWrapper = nullptr;
    ITimeLineComponent* fComponent = nullptr;
    TTestCallbacks fCallbacks;
};

TimeLineEvent EventWith(bool shift, uint16_t character = 0) {
    TimeLineEvent event{};
    event.shift = shift ? 1 : 0;
    event.character = character;
    return event;
}

// The component ---------------------------------------------------------------------------------

TEST_F(TimeLineModule, TheScanFindsTheComponentAndTheWrapperAnswersTheInterfaceAndKeepsTheTable) {
    TComponentInfo* info = fRegistry->FindComponent(kTimeLineFamily, 'tlin');
    ASSERT_NE(nullptr, info) << "the module's component is found in the family";
    EXPECT_EQ(0, fAlerts.Count()) << "the scan showed no alert";
    EXPECT_EQ(TComponentInfo::Kind::COM, info->GetStorageKind());
    ASSERT_NE(nullptr, fWrapper);
    ASSERT_NE(nullptr, fComponent) << "the plug-in object answers the time line interface";
    EXPECT_EQ(static_cast<void*>(fComponent), fWrapper->GetMainInterface()) << "also as its main interface";
    EXPECT_EQ(E_NOTIMPL, fComponent->Reserved16());
    EXPECT_EQ(E_NOTIMPL, fComponent->Reserved33());
    EXPECT_EQ(0, fComponent->DoMenuCommand(nullptr, 9371));
    EXPECT_EQ(-1, fComponent->GetCursor(nullptr, nullptr, 0)) << "the arrow";
    const TimeLineEvent letter = EventWith(false, 'a');
    EXPECT_EQ(0, fComponent->KeyDown(nullptr, &letter)) << "other keys are passed on";

    EXPECT_EQ(1, fCallbacks.addRefs) << "op 12 keeps the table";
    EXPECT_EQ(0, fCallbacks.releases);
    fComponent->Release();
    fComponent = nullptr;
    fWrapper->Release();
    fWrapper = nullptr;
    EXPECT_EQ(1, fCallbacks.releases) << "and gives it back when it goes";
}

TEST_F(TimeLineModule, TheScanMakesTheComponentTheTimeLineWindowModule) {
    // Only a window module's descriptor lets the document manager open the time line window.
    auto* info = dynamic_cast<TModuleInfo*>(fRegistry->FindComponent(kTimeLineFamily, 'tlin'));
    ASSERT_NE(nullptr, info) << "the component is described as a window module";
    EXPECT_EQ(15000, info->GetWindowTemplateId()) << "in the hierarchy's window";
    EXPECT_EQ(9300, info->GetMenuBarId()) << "with the time line's menu bar";
    EXPECT_EQ(0, info->GetFlag()) << "not opened for every document at start";
    EXPECT_EQ(TComponentInfo::Kind::COM, info->GetStorageKind());
}

TEST_F(TimeLineModule, TheWindowsMenusAndCommandsAreTheHierarchys) {
    // Without them the time line's window could not insert, group or delete what its tree shows.
    ASSERT_NE(nullptr, fComponent);
    EXPECT_EQ(S_OK, fComponent->SetupMenus());
    EXPECT_EQ(1, fCallbacks.menuSetups) << "op 10 runs the hierarchy's menu set-up";
    fCallbacks.handledCommand = 9421;
    EXPECT_EQ(1, fComponent->DoCommand(nullptr, 9421)) << "a command the hierarchy handles";
    EXPECT_EQ(0, fComponent->DoCommand(nullptr, 12345)) << "one it does not";
    EXPECT_EQ((std::vector<int32_t>{9421, 12345}), fCallbacks.commands);
}

TEST_F(TimeLineModule, TheEventRecordStartsWithTheHostsExtensionEventRecord) {
    KEvent framework(nullptr);
    framework.fWhere.h = 101;
    framework.fWhere.v = 20;
    framework.fShift = true;
    framework.fCommandModifier = true;
    framework.fClickCount = 2;
    framework.fCharacter = 127;
    TExtensionEvent host{};
    MakeExtensionEvent(framework, host);
    static_assert(sizeof host == kTimeLineEventHostBytes,
                  "the host's record fills the bytes before the event");
    TimeLineEvent record{};
    std::memcpy(&record, host.bytes, kTimeLineEventHostBytes);
    EXPECT_EQ(101, record.where[0]);
    EXPECT_EQ(20, record.where[1]);
    EXPECT_EQ(1, record.shift);
    EXPECT_EQ(0, record.option);
    EXPECT_EQ(1, record.command);
    EXPECT_EQ(2, record.clickCount);
    EXPECT_EQ(127, record.character);

    // The component reads the modifier bytes where the host wrote them: Shift toggles a key.
    fComponent->SetTracksOpen(Animation(), 1);
    Press(101, 28);
    EXPECT_TRUE(IsFilled(Draw(), 100, 32));
    Press(101, 28, record);
    EXPECT_TRUE(IsFramed(Draw(), 100, 32)) << "Shift took the key out of the selection";
}

TEST_F(TimeLineModule, ACallerThroughTheTableFindsTheOperationsAtTheSlotOfTheirNumber) {
    void** table = *reinterpret_cast<void***>(fComponent);
    using Answer = int32_t (*)(void*);
    using Map = int32_t (*)(void*, int32_t);
    using Unnamed = HRESULT (*)(void*);
    EXPECT_EQ(1800, reinterpret_cast<Answer>(table[13])(fComponent)) << "label interval";
    EXPECT_EQ(100, reinterpret_cast<Answer>(table[15])(fComponent)) << "label spacing";
    EXPECT_EQ(kOrigin + 100, reinterpret_cast<Map>(table[19])(fComponent, 1800)) << "time to pixel";
    EXPECT_EQ(E_NOTIMPL, reinterpret_cast<Unnamed>(table[16])(fComponent));
    EXPECT_EQ(E_NOTIMPL, reinterpret_cast<Unnamed>(table[33])(fComponent));
}

// The scale -------------------------------------------------------------------------------------

TEST_F(TimeLineModule, TheScaleMapsTimesAndPixelsAtTheLabelInterval) {
    EXPECT_EQ(1800, fComponent->GetLabelInterval());
    EXPECT_EQ(100, fComponent->GetLabelSpacing());
    EXPECT_EQ(1, fComponent->GetSnap()) << "on when made";
    const struct {
        int32_t ticks, x;
    } toPixel[] = {{0, 8}, {1800, 108}, {900, 58}, {6480000, 360008}, {17, 8}, {-1, 7}};
    for (const auto& c : toPixel) EXPECT_EQ(c.x, fComponent->TimeToPixel(c.ticks)) << c.ticks;

    fComponent->SetSnap(0);
    EXPECT_EQ(594, fComponent->PixelToTime(kOrigin + 33, 1));
    EXPECT_EQ(-144, fComponent->PixelToTime(0, 1)) << "left of time 0";
    fComponent->SetLabelInterval(50);
    EXPECT_EQ(1, fComponent->PixelToTime(kOrigin + 1, 1)) << "half a tick rounds up";
    EXPECT_EQ(0, fComponent->PixelToTime(kOrigin + 1, 0)) << "and is truncated without the flag";
    fComponent->SetLabelInterval(1800);
    fComponent->SetSnap(1);
    EXPECT_EQ(600, fComponent->PixelToTime(kOrigin + 33, 1)) << "the nearest frame at 30 a second";
    fCallbacks.frameRate = 0;
    EXPECT_EQ(594, fComponent->PixelToTime(kOrigin + 33, 1)) << "no snapping below one frame a second";

    fComponent->SetLabelInterval(900);
    EXPECT_EQ(kOrigin + 200, fComponent->TimeToPixel(1800));
    fComponent->SetLabelInterval(0);
    EXPECT_EQ(900, fComponent->GetLabelInterval()) << "intervals below a tick are ignored";
    EXPECT_EQ(kOrigin + 200, fComponent->TimeToPixel(1800));
}

TEST_F(TimeLineModule, TheRulersFirstLabelIsTimeZeroAndAFramesPixelIsThatFrame) {
    // The ruler puts its first label 8 pixels from its left edge and asks for its time; a click on
    // a frame's mark must give that frame, whatever the rate and the label interval.
    for (const int16_t rate : {int16_t(6), int16_t(24), int16_t(25), int16_t(30), int16_t(60)})
        for (const int32_t interval : {1800, 900, 360}) {
            SCOPED_TRACE(testing::Message() << rate << " frames a second, labels every " << interval);
            fCallbacks.frameRate = rate;
            fComponent->SetLabelInterval(interval);
            EXPECT_EQ(kOrigin, fComponent->TimeToPixel(0));
            EXPECT_EQ(0, fComponent->PixelToTime(kOrigin, 1)) << "the first label's time";
            const int32_t frame = 1800 / rate;
            for (int32_t f = 0; f <= 200; ++f) {
                const int32_t x = fComponent->TimeToPixel(f * frame);
                ASSERT_EQ(f * frame, fComponent->PixelToTime(x, 1)) << "frame " << f << " at x " << x;
            }
        }
}

// Tracks and drawing ----------------------------------------------------------------------------

TEST_F(TimeLineModule, AFoldedItemHasOneRowAndAnUnfoldedOneARowPerKeyedValue) {
    const int32_t from[2] = {5, 7};
    int32_t extent[4] = {};
    EXPECT_EQ(0, fComponent->AreTracksOpen(Animation())) << "folded at first";
    ASSERT_EQ(S_OK, fComponent->GetRowExtent(Animation(), from, extent));
    EXPECT_EQ((std::vector<int32_t>{5, 7, 5 + 16, 7 + 360008}), std::vector<int32_t>(extent, extent + 4));
    fComponent->SetTracksOpen(Animation(), 1);
    EXPECT_EQ(1, fComponent->AreTracksOpen(Animation()));
    ASSERT_EQ(S_OK, fComponent->GetRowExtent(Animation(), from, extent));
    EXPECT_EQ(5 + 32, extent[2]) << "the summary and the position; the colour has no keys";
}

TEST_F(TimeLineModule, TheTrackAreaShowsTheKeysAsDiamondsInTheirRows) {
    fComponent->SetTracksOpen(Animation(), 1);
    const TOffscreenPort port = Draw();
    // The rows start 8 pixels down, level with the tree's first row beside them.
    for (int32_t row : {16, 32}) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(IsFramed(port, 0, row)) << "the key at 0";
        EXPECT_TRUE(IsFramed(port, 100, row)) << "the key at 1800";
        EXPECT_EQ(kWhite, port.At(50, row)) << "white between the keys";
    }
    EXPECT_NE(kBlack, port.At(50, 0)) << "a label line is light";
    for (int32_t v = 0; v < kHeight; ++v)
        if (v < 8 || v >= 40)
            for (int32_t h = 0; h < kWidth; ++h)
                ASSERT_NE(kBlack, port.At(h, v)) << "nothing above the first row or below the item";
    for (int32_t v = 40; v < kHeight; ++v)
        for (int32_t h = 0; h < kWidth; ++h)
            ASSERT_NE(kBlack, port.At(h, v)) << "nothing in the colour's place";

    TOffscreenPort labels;
    const int32_t firstRow[4] = {0, 0, 16, 150};
    ASSERT_EQ(S_OK, fComponent->DrawItemTracks(Animation(), &labels, firstRow, 0));
    ASSERT_EQ(1u, labels.texts.size());
    EXPECT_EQ("Position", labels.texts[0].text) << "the name the value was declared with";
    EXPECT_EQ(16, labels.texts[0].top) << "in the row below the item's own";
}

TEST_F(TimeLineModule, ASelectedItemsValueNamesAreInvertedAsTheTreeInvertsItsName) {
    fComponent->SetTracksOpen(Animation(), 1);
    // The item's first row in the tree pane, from h 10; "Position" is 48 pixels wide here.
    const int32_t firstRow[4] = {0, 10, 16, 150};
    for (const uint8_t highlight : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(int(highlight));
        TOffscreenPort labels;
        const int32_t all[4] = {0, 0, kHeight, kWidth};
        labels.FillRectRGB(all, 0xFFFF, 0xFFFF, 0xFFFF);
        ASSERT_EQ(S_OK, fComponent->DrawItemTracks(Animation(), &labels, firstRow, highlight));
        ASSERT_EQ(1u, labels.texts.size());
        EXPECT_EQ("Position", labels.texts[0].text) << "the name is drawn either way";
        const uint32_t name = highlight ? kBlack : kWhite;
        for (const auto& [h, v] : {std::pair{10, 16}, std::pair{61, 31}})
            EXPECT_EQ(name, labels.At(h, v)) << "inside the name's box, at " << h << ", " << v;
        for (const auto& [h, v] : {std::pair{9, 20}, std::pair{62, 20}, std::pair{30, 15}, std::pair{30, 32}})
            EXPECT_EQ(kWhite, labels.At(h, v)) << "outside it, at " << h << ", " << v;
    }
}

// The mouse -------------------------------------------------------------------------------------

TEST_F(TimeLineModule, APressOnAKeySelectsItAndElsewhereSetsTheSceneTime) {
    fComponent->SetTracksOpen(Animation(), 1);
    Press(101, 28);
    TOffscreenPort port = Draw();
    EXPECT_TRUE(IsFilled(port, 100, 32)) << "the key at 1800 is selected";
    EXPECT_TRUE(IsFramed(port, 0, 32));
    EXPECT_TRUE(IsFilled(port, 100, 16)) << "and so is its time in the summary row";

    node_test::MessageRecorder recorder;
    Press(150, 28);
    port = Draw();
    EXPECT_TRUE(IsFramed(port, 100, 32)) << "no key stays selected";
    EXPECT_EQ(2700, fScene->GetTime());
    EXPECT_EQ(1, recorder.Count(ChangeMessage::kSceneTimeChanged)) << "the time notice is broadcast";

    // A press on the position's name beside the tree (its row counted from the item's first row,
    // h a place in the tree pane) selects all its keys.
    const int32_t onName[2] = {20, 40};
    const TimeLineEvent plain{};
    EXPECT_EQ(S_OK, fComponent->ClickItemTracks(nullptr, Animation(), onName, &plain, 1));
    port = Draw();
    EXPECT_TRUE(IsFilled(port, 0, 32));
    EXPECT_TRUE(IsFilled(port, 100, 32));
    // With Shift the name takes its keys out when all are in, and puts them back.
    const TimeLineEvent shift = EventWith(true);
    EXPECT_EQ(S_OK, fComponent->ClickItemTracks(nullptr, Animation(), onName, &shift, 1));
    port = Draw();
    EXPECT_TRUE(IsFramed(port, 0, 32));
    EXPECT_TRUE(IsFramed(port, 100, 32));
    Press(100, 28);
    EXPECT_EQ(S_OK, fComponent->ClickItemTracks(nullptr, Animation(), onName, &shift, 1));
    port = Draw();
    EXPECT_TRUE(IsFilled(port, 0, 32)) << "the key left out is added";
    EXPECT_TRUE(IsFilled(port, 100, 32)) << "the key already in stays";
    const int32_t onItsOwnRow[2] = {8, 40};
    EXPECT_EQ(S_OK, fComponent->ClickItemTracks(nullptr, Animation(), onItsOwnRow, &plain, 1));
    EXPECT_TRUE(IsFilled(Draw(), 0, 32)) << "the item's own row holds no value's name";

    Press(-5, 44);
    EXPECT_EQ(0, fScene->GetTime()) << "left of time 0 the scene goes to time 0";

    fCallbacks.tool = 9402;
    TimeLineEvent alt{};
    alt.option = 1;
    Press(20, 28, alt);
    EXPECT_EQ((std::vector<uint8_t>{1}), fCallbacks.zooms) << "the zoom tool zooms, out with Alt";
    EXPECT_EQ(0, fScene->GetTime());
}

TEST_F(TimeLineModule, EmptyingTheSelectionDeselectsTheKeys) {
    fComponent->SetTracksOpen(Animation(), 1);
    for (int op : {34, 35}) {
        Press(101, 28);
        ASSERT_TRUE(IsFilled(Draw(), 100, 32));
        if (op == 34)
            fComponent->SelectionEmptied(1);
        else
            fComponent->SelectionEmptiedAgain(1);
        EXPECT_TRUE(IsFramed(Draw(), 100, 32)) << op;
    }
}

TEST_F(TimeLineModule, ActivationForgetsSelectedKeysThatOtherWindowsTookAway) {
    // While the window was in the back, the key at 1800 went (and came back as a new key), and
    // then the whole item left the shown pane: neither stays selected.
    fComponent->SetTracksOpen(Animation(), 1);
    void* object = nullptr;
    ASSERT_EQ(S_OK, Animation()->QueryInterface(IID_IKeyFrameEdits, &object));
    auto* edits = static_cast<IKeyFrameEdits*>(object);
    Press(100, 28);
    ASSERT_TRUE(IsFilled(Draw(), 100, 32));
    IUnknown* value = nullptr;
    IUnknown* tweener = nullptr;
    ASSERT_EQ(S_OK, edits->TakeKey(TKeyedNode::kPosition, 1800, &value, &tweener));
    const int redrawsBefore = fCallbacks.redraws;
    EXPECT_EQ(S_OK, fComponent->Activated());
    EXPECT_LT(redrawsBefore, fCallbacks.redraws) << "the track area shows the selection it lost";
    ASSERT_EQ(S_OK, edits->RestoreKey(TKeyedNode::kPosition, 1800, value, tweener));
    EXPECT_TRUE(IsFramed(Draw(), 100, 32)) << "the key made anew is not selected";
    if (value) value->Release();
    if (tweener) tweener->Release();
    edits->Release();

    Press(100, 28);
    ASSERT_TRUE(IsFilled(Draw(), 100, 32));
    EXPECT_EQ(S_OK, fComponent->Activated());
    EXPECT_TRUE(IsFilled(Draw(), 100, 32)) << "a key still there stays selected";
    fCallbacks.items.clear();
    EXPECT_EQ(S_OK, fComponent->Activated());
    fCallbacks.items = {Animation()};
    EXPECT_TRUE(IsFramed(Draw(), 100, 32)) << "its item had left the pane";
}

// Key edits -------------------------------------------------------------------------------------

/// The key edits in a window: the track area is a view of a listed window on the headless
/// platform, and the command handler is that view.
class TimeLineKeyEdits : public TimeLineModule {
protected:
    TimeLineKeyEdits() {
        fWindow = window_test::NewListedWindow({100, 100, 200, 500}, "Time line");
        fView = new KView;
        fView->SetFrame({0, 0, kHeight, 400}, false, false);
        fWindow->AddSubView(fView);
        fWindow->Open();
        fComponent->SetTracksOpen(Animation(), 1);
    }
    ~TimeLineKeyEdits() override {
        fView->FreeUndoList();
        fWindow.reset();
        fWorld.Application().SetTarget(nullptr);
    }

    /// A drag of the key row from x = `from` to x = `to` (with Shift for a first press that only
    /// adds to the selection): the mouse is already at `to` when tracking starts, and the button
    /// goes up once the component shows the keys where the drag takes them.
    void Drag(int32_t from, int32_t to) {
        fWorld.Platform().SetMouse({int16_t(100 + kOrigin + to), int16_t(100 + 20)});
        fWorld.Platform().SetButtonsDown(true, false);
        fCallbacks.onRedraw = [this] { fWorld.Platform().SetButtonsDown(false, false); };
        Press(from, 28, {}, fView);
        fWorld.Platform().SetButtonsDown(true, false); // the press's own redraw is no drag step
        fWorld.Application().ProcessQueuedEvents();
        fCallbacks.onRedraw = nullptr;
        fWorld.Platform().SetButtonsDown(false, false);
    }
    std::string UndoText() {
        fWorld.Application().InitMenus();
        BeginMenuSetup();
        fView->SetupUndoMenus();
        EndMenuSetup();
        TString255 text;
        GetCommandText(kUndoCommand, text);
        return text.GetText();
    }

    window_test::TWindowWorld fWorld;
    std::unique_ptr<KWindow> fWindow;
    KView* fView = nullptr;
};

TEST_F(TimeLineKeyEdits, DraggingASelectedKeyMovesItAsOneUndoableCommand) {
    Drag(100, 150);
    EXPECT_EQ((std::vector<int32_t>{0, 2700}), KeyTimes());
    ASSERT_EQ(1, fView->CountCommands()) << "one command";
    EXPECT_NE(std::string::npos, UndoText().find("Move Keys")) << UndoText();
    EXPECT_TRUE(IsFilled(Draw(), 150, 32)) << "the moved key stays selected";

    EXPECT_NE(nullptr, fView->UndoRedo(kUndoCommand));
    EXPECT_EQ((std::vector<int32_t>{0, 1800}), KeyTimes());
    EXPECT_NE(nullptr, fView->UndoRedo(kRedoCommand));
    EXPECT_EQ((std::vector<int32_t>{0, 2700}), KeyTimes());
}

TEST_F(TimeLineKeyEdits, DraggingAValuesNameBesideTheTreeMovesAllItsKeys) {
    // The press on the position's name in the tree pane (here the test's view, which the host
    // hands as the command handler), then the mouse 100 pixels to the right: a second later.
    const int32_t onName[2] = {20, 40};
    const TimeLineEvent plain{};
    fWorld.Platform().SetMouse({int16_t(100 + 140), int16_t(100 + 20)});
    fWorld.Platform().SetButtonsDown(true, false);
    fCallbacks.onRedraw = [this] { fWorld.Platform().SetButtonsDown(false, false); };
    EXPECT_EQ(S_OK, fComponent->ClickItemTracks(fView, Animation(), onName, &plain, 1));
    fWorld.Platform().SetButtonsDown(true, false); // the press's own redraw is no drag step
    fWorld.Application().ProcessQueuedEvents();
    fCallbacks.onRedraw = nullptr;
    fWorld.Platform().SetButtonsDown(false, false);
    EXPECT_EQ((std::vector<int32_t>{1800, 3600}), KeyTimes());
    ASSERT_EQ(1, fView->CountCommands()) << "one command";
    EXPECT_NE(std::string::npos, UndoText().find("Move Keys")) << UndoText();
    EXPECT_NE(nullptr, fView->UndoRedo(kUndoCommand));
    EXPECT_EQ((std::vector<int32_t>{0, 1800}), KeyTimes());
}

TEST_F(TimeLineKeyEdits, ADragThatWouldPassTimeZeroStopsThere) {
    // Both keys selected and moved on by 900, then dragged back by 1800: the first stops at 0.
    Press(0, 28, {}, nullptr);
    Press(100, 28, EventWith(true));
    Drag(100, 150);
    ASSERT_EQ((std::vector<int32_t>{900, 2700}), KeyTimes());
    Drag(150, 50);
    EXPECT_EQ((std::vector<int32_t>{0, 1800}), KeyTimes());
    EXPECT_EQ(2, fView->CountCommands());
}

TEST_F(TimeLineKeyEdits, AKeyDraggedOntoAnotherReplacesItUntilUndone) {
    Drag(100, 0);
    EXPECT_EQ((std::vector<int32_t>{0}), KeyTimes());
    EXPECT_EQ(6.0f, PositionAt(0).z) << "the moved key's value";
    EXPECT_NE(nullptr, fView->UndoRedo(kUndoCommand));
    EXPECT_EQ((std::vector<int32_t>{0, 1800}), KeyTimes());
    EXPECT_EQ(0.0f, PositionAt(0).z) << "the key it replaced is back";
    EXPECT_EQ(6.0f, PositionAt(1800).z);
    EXPECT_NE(nullptr, fView->UndoRedo(kRedoCommand));
    EXPECT_EQ((std::vector<int32_t>{0}), KeyTimes());
}

TEST_F(TimeLineKeyEdits, ClearIsOfferedWhileKeysAreSelectedAndDeletesThem) {
    const auto clearOffered = [this] {
        fWorld.Application().InitMenus();
        BeginMenuSetup();
        fComponent->SetupTrackMenus();
        EndMenuSetup();
        return IsCommandEnabled(106);
    };
    EXPECT_FALSE(clearOffered()) << "no key selected";
    EXPECT_EQ(0, fComponent->DoMenuCommand(fView, 106)) << "nothing to clear: the window's Clear";
    Press(0, 28, {}, nullptr);
    Press(100, 28, EventWith(true));
    EXPECT_TRUE(clearOffered());
    EXPECT_EQ(0, fComponent->DoMenuCommand(fView, 9371)) << "another command is the window's";
    EXPECT_EQ(1, fComponent->DoMenuCommand(fView, 106));
    fWorld.Application().ProcessQueuedEvents();
    EXPECT_TRUE(KeyTimes().empty());
    EXPECT_NE(std::string::npos, UndoText().find("Delete Keys")) << UndoText();
    EXPECT_NE(nullptr, fView->UndoRedo(kUndoCommand));
    EXPECT_EQ((std::vector<int32_t>{0, 1800}), KeyTimes());
}

TEST_F(TimeLineKeyEdits, DeleteRemovesTheSelectedKeysAndUndoRestoresThemWithTheirTweeners) {
    TTweener* hold = TTweener::InitWithType(animation::kHoldTweener);
    fNode->SetKeyTweener(0, TKeyedNode::kPosition, hold);
    hold->Release();
    const Vector3 before = PositionAt(900);
    ASSERT_EQ(0.0f, before.x) << "the hold tweener keeps the first key's value";

    Press(0, 28, {}, nullptr);
    Press(100, 28, EventWith(true));
    const TimeLineEvent deleteKey = EventWith(false, 127);
    EXPECT_EQ(1, fComponent->KeyDown(fView, &deleteKey));
    fWorld.Application().ProcessQueuedEvents();
    EXPECT_TRUE(KeyTimes().empty());
    EXPECT_NE(std::string::npos, UndoText().find("Delete Keys")) << UndoText();

    EXPECT_NE(nullptr, fView->UndoRedo(kUndoCommand));
    EXPECT_EQ((std::vector<int32_t>{0, 1800}), KeyTimes());
    const Vector3 after = PositionAt(900);
    EXPECT_EQ(before.x, after.x);
    EXPECT_EQ(before.y, after.y);
    EXPECT_EQ(before.z, after.z);
    EXPECT_EQ(6.0f, PositionAt(1800).z) << "the values came back";

    EXPECT_NE(nullptr, fView->UndoRedo(kRedoCommand));
    EXPECT_TRUE(KeyTimes().empty());
    const TimeLineEvent backspace = EventWith(false, 8);
    EXPECT_EQ(1, fComponent->KeyDown(fView, &backspace)) << "Backspace too, with nothing selected";
}

} // namespace
} // namespace TimeLineModuleTestFile
