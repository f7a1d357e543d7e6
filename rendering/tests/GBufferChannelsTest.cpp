// Tests of the G-buffer: the channel list of the result image, the buffer slots a frame makes for
// its flags and its filters, their conversion into extra channels, and the post-render filters
// with their newer and older interfaces and the owner's hooks; also on worker threads.
#include "rendering/GBufferChannels.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/OSThreadingScope.h"
#include "foundation/ResourceFile.h"
#include "framework/KApplication.h"
#include "framework/KDocument.h"
#include "framework/KPort.h"
#include "framework/KView.h"
#include "framework/THeadlessSystem.h"
#include "framework/tests/MemoryPixMap.h"
#include "image_module/TPlugInImageDocument.h"
#include "rendering/RenderEffectComponents.h"
#include "rendering/TRenderProgress.h"
#include "rendering/tests/SessionTestSupport.h"
#include "scene/TOwningComponentList.h"
#include "scene/TRenderingEffects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace GBufferChannelsTestFile {

namespace {

using namespace session_test;

constexpr OSType kPngType = 0x504E4700; // 'PNG' and a zero byte
constexpr OSType kTiffType = 'TIFF';
// A number of the test's own: `NoteFilterCall` raises it and the failure test expects the same
// number out of the render.
constexpr int16_t kFilterFailure = 42;

/// The pixels of a 32-bit buffer image.
std::vector<int32_t> BufferValues(TTiledImage& image) {
    // Rows are packed without padding, so the value of pixel (x, y) is at y * width + x. One
    // 32-bit component a pixel makes the read hand over whole signed values.
    std::vector<int32_t> values(size_t(image.GetWidth()) * size_t(image.GetHeight()));
    TPixelBufferDesc desc;
    desc.data = reinterpret_cast<uint8_t*>(values.data());
    desc.bitsPerComponent = 32;
    desc.components = 1;
    desc.rowBytes = image.GetWidth() * 4;
    image.ReadRect({0, 0, image.GetHeight(), image.GetWidth()}, desc, ChannelRange{0, 0, 1});
    return values;
}

// `values` must hold width x height entries, row by row, since the write takes its size from the
// image and not from the vector. The cast is there because the descriptor has one pointer type for
// reading and writing.
void WriteBuffer(TTiledImage& image, const std::vector<int32_t>& values) {
    TPixelBufferDesc desc;
    desc.data = reinterpret_cast<uint8_t*>(const_cast<int32_t*>(values.data()));
    desc.bitsPerComponent = 32;
    desc.components = 1;
    desc.rowBytes = image.GetWidth() * 4;
    image.WriteRect({0, 0, image.GetHeight(), image.GetWidth()}, desc, ChannelRange{0, 0, 1});
}

/// The bytes of extra channel `k` of an image.
std::vector<uint8_t> ExtraChannel(TTiledImage& image, int32_t k) {
    std::vector<uint8_t> bytes(size_t(image.GetWidth()) * size_t(image.GetHeight()));
    TPixelBufferDesc desc;
    desc.data = bytes.data();
    desc.bitsPerComponent = 8;
    desc.components = 1;
    desc.rowBytes = image.GetWidth();
    desc.planeBytes = int32_t(bytes.size());
    // Channel indexes count from 0 here, so extra channel 0 is index 4, behind the first four
    // channels. `GetChannelName` counts from 1, which is why the hook below asks for 5 + k for the
    // same channel.
    image.ReadRect({0, 0, image.GetHeight(), image.GetWidth()}, desc, ChannelRange{int16_t(4 + k), 0, 1});
    return bytes;
}

/// The buffer image behind an interface of the list (the sessions' test output interface).
TTiledImage* ImageOf(IUnknown* buffer) {
    // The cast is unchecked, so the pointer has to be an interface made as a `TTestOutput`. Null
    // gives null, which the callers take as a slot without a buffer.
    return buffer ? static_cast<TTestOutput*>(buffer)->Image() : nullptr;
}

/// A view with a port of its own, as a 3D view in a window has.
class TPortView final : public KView {
public:
    // `RunPostRenderFilter` runs nothing without a port, so a region render needs a view like this
    // one for its filters to be called.
    KPort* GetPort() override { return &fPort; }

private:
    KPort fPort;
};

// Goes through the flags by number, colour included, so the enumerators have to run from 0 without
// gaps.
void SetAllFlags(TRenderSettings& settings) {
    for (int32_t i = 0; i < kGBufferChannelCount; ++i) settings.SetGBufferFlag(GBufferChannel(i), true);
}

// Test renderer -------------------------------------------------------------------------------

/// What the G-buffer renderers saw; any thread.
struct TBufferRendererLog {
    // Guards the counters and the slot set, which the renderers of several workers change at once.
    // The tests read them without it, after the render has returned.
    std::mutex mutex;
    // Counts the calls of `SetGBuffers` over the renderer and its clones, so a threaded render
    // gives more than one.
    int listsGiven = 0;
    std::set<int32_t> slotsGiven; // slots with an interface in the lists handed over
    int16_t outputChannels = 0;
    /// Called for each tile with the buffers of the renderer (may be null).
    std::function<void(const Rect16&, const TGBufferList*)> onTile;
};

// The renderers reach the log through this pointer without a null test, so it has to be set before
// a render starts and stay set until the renderers are done.
TBufferRendererLog* gBufferLog = nullptr;

/// A renderer that offers the G-buffer interface and leaves the filling of buffers to the test.
class TBufferRenderer final : public render_test::TQuietRenderer<TBufferRenderer>, public IRendererGBuffers {
public:
    TBufferRenderer() = default;
    // `fList` is not taken over: a clone starts with null and has to be handed the list by a call
    // of its own to `SetGBuffers`.
    TBufferRenderer(const TBufferRenderer& other) : TQuietRenderer(other), IRendererGBuffers() {}

    // The cast picks the `IRendererGBuffers` part of the object. It matters because the result is
    // a plain `void*`, and the caller will use that address as the interface it asked for.
    void* FindOtherInterface(const IID& iid) {
        return IsEqualGUID(iid, IID_IRendererGBuffers) ? static_cast<IRendererGBuffers*>(this) : nullptr;
    }
    // Both bases bring the three `IUnknown` methods. These overrides send calls through either
    // interface to `TQuietRenderer`, so the object has one reference count however it is reached.
    HRESULT QueryInterface(const IID& iid, void** object) override { return TQuietRenderer::QueryInterface(iid, object); }
    ULONG AddRef() override { return TQuietRenderer::AddRef(); }
    ULONG Release() override { return TQuietRenderer::Release(); }

    HRESULT SetGBuffers(const TGBufferList* list) override {
        // Keeps the pointer and not a copy, so the list must live as long as tiles are rendered.
        // It is set outside the lock because it belongs to this renderer alone, while the log
        // below is shared.
        fList = list;
        std::lock_guard<std::mutex> hold(gBufferLog->mutex);
        ++gBufferLog->listsGiven;
        for (int32_t slot = 0; slot < kGBufferSlotCount; ++slot)
            if (list->images[slot]) gBufferLog->slotsGiven.insert(slot);
        return S_OK;
    }
    HRESULT SetOutput(IUnknown* pixels) override {
        if (TTiledImage* image = ImageOf(pixels)) {
            std::lock_guard<std::mutex> hold(gBufferLog->mutex);
            // The last image set wins. An output without an image behind it leaves the number as
            // it was, so 0 means that no image was ever given.
            gBufferLog->outputChannels = image->GetChannelCount();
        }
        return S_OK;
    }
    HRESULT RenderRect(int16_t, const Rect16* rect) override {
        // Runs outside the mutex, so workers are in the callback at the same time: it may write to
        // its own tile but must guard anything else it shares. `fList` is null when the frame made
        // no buffers.
        if (gBufferLog->onTile) gBufferLog->onTile(*rect, fList);
        return S_OK;
    }

private:
    ~TBufferRenderer() override = default;
    const TGBufferList* fList = nullptr;
};

/// Settings whose renderer is a new `TBufferRenderer`.
void UseBufferRenderer(TRenderSettings& settings) {
    auto* renderer = new TRendererComponent;
    // The object has more than one `IUnknown` base, so the cast says which one stands for it;
    // without it the conversion would be ambiguous.
    renderer->SetPlugInObject(static_cast<IRendererMain*>(new TBufferRenderer));
    settings.SetRenderer(renderer);
    // Gives up the reference this function got with `new`; from here on the renderer is in the
    // hands of the settings.
    renderer->Release();
}

// Test filters --------------------------------------------------------------------------------

/// What one filter was asked and handed.
struct TFilterLog {
    // Bit n asks for slot n: 1u << 4 asks for slot 4.
    uint32_t needs = 0;
    // Counted apart from `filtered`, so a test can tell a filter that was never asked from one
    // that was asked and then not run.
    int needsAsked = 0;
    int filtered = 0;
    bool filmGiven = false;
    TFilterFilmRect film{};
    Point16 origin{};
    bool outputGiven = false;
    IUnknown* scene = nullptr;
    std::set<int32_t> slots;               // slots with a buffer
    // A set for each slot keeps the checks short: a buffer nobody wrote to shows a single value,
    // its initial one.
    std::map<int32_t, std::set<int32_t>> values; // the distinct values of each buffer
    bool fails = false;
};

// Shared by both filter kinds. It reads the buffers during the call, because the tests find them
// gone once the frame has ended.
void NoteFilterCall(TFilterLog& log, IUnknown* scene, IUnknown* output, IUnknown* const* buffers) {
    ++log.filtered;
    log.scene = scene;
    log.outputGiven = output != nullptr;
    for (int32_t slot = 0; slot < kGBufferSlotCount; ++slot) {
        TTiledImage* image = ImageOf(buffers[slot]);
        if (!image) continue;
        log.slots.insert(slot);
        for (int32_t value : BufferValues(*image)) log.values[slot].insert(value);
    }
    // Comes last, so that a failing filter is still counted and its slots are still noted.
    if (log.fails) Failure(kFilterFailure);
}

/// A filter plug-in object that offers `Interface` (identity `iid`) and logs to its log.
template <class Derived, class Interface, const IID& iid>
class TLoggingFilter : public component_test::TTestPlugInObject<Derived, IComponentMain, 8, Interface> {
public:
    explicit TLoggingFilter(TFilterLog& log) : fLog(log) {}
    // A clone refers to the same log as its original, so a test sees the calls of both in one
    // place.
    TLoggingFilter(const TLoggingFilter& other)
        : component_test::TTestPlugInObject<Derived, IComponentMain, 8, Interface>(other), fLog(other.fLog) {}
    void* FindOtherInterface(const IID& asked) {
        return IsEqualGUID(asked, iid) ? static_cast<Interface*>(this) : nullptr;
    }
    // Adds its bits to the mask instead of setting it, so the needs already collected from other
    // filters stay in.
    HRESULT GetNeeds(uint32_t* mask) override {
        ++fLog.needsAsked;
        *mask |= fLog.needs;
        return S_OK;
    }

protected:
    TFilterLog& fLog;
};

class TNewFilter final : public TLoggingFilter<TNewFilter, IPostRenderFilter, IID_IPostRenderFilter> {
public:
    using TLoggingFilter::TLoggingFilter;
    HRESULT Filter(IUnknown* scene, IUnknown* output, IUnknown* const* buffers, IUnknown*, int32_t, void*,
                   const TFilterFilmRect* film, Point16 origin) override {
        // The older interface has no film argument and leaves this false, which is how a test
        // tells which of the two was called.
        fLog.filmGiven = true;
        // The film rectangle is read without a null test, so the caller has to pass one.
        fLog.film = *film;
        fLog.origin = origin;
        NoteFilterCall(fLog, scene, output, buffers);
        return S_OK;
    }
};

class TOldFilter final : public TLoggingFilter<TOldFilter, IPostRenderFilterOld, IID_IPostRenderFilterOld> {
public:
    using TLoggingFilter::TLoggingFilter;
    HRESULT Filter(IUnknown* scene, IUnknown* output, IUnknown* const* buffers, IUnknown*, int32_t, void*) override {
        // Without a film rectangle or origin to note, `film`, `origin` and `filmGiven` keep their
        // defaults in the log.
        NoteFilterCall(fLog, scene, output, buffers);
        return S_OK;
    }
};

/// A filter object with neither filter interface.
class TPlainFilter final : public component_test::TTestPlugInObject<TPlainFilter, IComponentMain, 8> {};

/// A new post-render filter component over `object`; the caller owns one reference.
TPluginDataComponent* NewFilter(IUnknown* object) {
    auto* filter = static_cast<TPluginDataComponent*>(NewPostFilterComponentInstance());
    filter->SetPlugInObject(object);
    return filter;
}

/// The session environment with the buffer renderer's log and a scene whose filters are a
/// newer one and an older one, each with its own log.
class GBufferTest : public ::testing::Test {
protected:
    void SetUp() override {
        gBufferLog = &fRendererLog;
        fEnvironment = std::make_unique<TSessionEnvironment>();
    }
    void TearDown() override {
        // Members are destroyed in reverse order, so `fNewer` and `fOlder` would go before the
        // environment. Resetting it here ends the scene and its filters while the logs they refer
        // to still exist.
        fEnvironment.reset();
        gBufferLog = nullptr;
    }

    /// The scene's filters become the newer filter, then the older one.
    void AddSceneFilters() {
        TPostFilterList filters;
        filters.Append(NewFilter(static_cast<IComponentMain*>(new TNewFilter(fNewer))));
        filters.Append(NewFilter(static_cast<IComponentMain*>(new TOldFilter(fOlder))));
        fEnvironment->Scene().GetEffects()->SetPostFilters(&filters);
    }

    /// A region render of 80 x 60 pixels at (20, 10) of `view` with a film of 2 x 1.5.
    void RenderRegion(TRenderSession& session, TRenderSettings& settings, KView* view) {
        // A progress record that has just been reset holds no tiles from an earlier render, so the
        // region starts from its first tile.
        TRenderProgress progress;
        progress.Reset();
        settings.SetSize(80, 60);
        // The rectangle is top, left, bottom, right: rows 10 to 70 and columns 20 to 100, which is
        // the 80 x 60 set above. The film has the same shape, 80 / 2 = 60 / 1.5 = 40 pixels a
        // unit, so pixels are square.
        session.RenderImage(nullptr, fEnvironment->Scene().GetTreeRoot(), Rect16{10, 20, 70, 100},
                            BBox2{{-1, -0.75f}, {1, 0.75f}}, settings, view, &progress);
    }

    TBufferRendererLog fRendererLog;
    std::unique_ptr<TSessionEnvironment> fEnvironment;
    TFilterLog fNewer, fOlder;
};

/// The owner hooks' record.
struct THookLog {
    // Bits the needs hook adds to the mask, one for each slot as in `TFilterLog`.
    uint32_t addNeeds = 0;
    int needsCalls = 0;
    int filterCalls = 0;
    int16_t channels = 0;
    std::vector<std::string> names;
    std::map<int32_t, std::vector<uint8_t>> extra; // extra channel -> bytes
    std::set<int32_t> slots;
    std::map<int32_t, std::set<int32_t>> values;
};

// The hooks keep a pointer to `log`, which therefore has to outlive the renders that use them. The
// functions capture nothing and find the log again through `user`.
TPostFilterHooks HooksFor(THookLog& log) {
    TPostFilterHooks hooks;
    hooks.user = &log;
    hooks.needs = [](uint32_t* mask, void* user) {
        auto& hookLog = *static_cast<THookLog*>(user);
        ++hookLog.needsCalls;
        *mask |= hookLog.addNeeds;
    };
    hooks.filter = [](TTiledImage* output, TTiledImage* const* buffers, IUnknown*, void* user) {
        auto& hookLog = *static_cast<THookLog*>(user);
        ++hookLog.filterCalls;
        hookLog.channels = output->GetChannelCount();
        // The first four channels are skipped: an image of 4 channels adds nothing, one of 15 adds
        // extras 0 to 10. Bytes and names are copied here, while the output image is at hand.
        for (int32_t k = 0; k + 4 < output->GetChannelCount(); ++k) {
            hookLog.extra[k] = ExtraChannel(*output, k);
            TString255 name;
            output->GetChannelName(5 + k, name);
            hookLog.names.push_back(name.GetText());
        }
        for (int32_t slot = 0; slot < kGBufferSlotCount; ++slot) {
            // Slots that nobody asked for are null, so `slots` ends up with exactly those that
            // were made for the frame.
            if (!buffers[slot]) continue;
            hookLog.slots.insert(slot);
            for (int32_t value : BufferValues(*buffers[slot])) hookLog.values[slot].insert(value);
        }
    };
    return hooks;
}

// An empty vector fails. Without that test a missing channel would pass, since `std::all_of` is
// true for no elements and looking up an absent key in `extra` makes an empty vector.
bool All(const std::vector<uint8_t>& bytes, uint8_t value) {
    return !bytes.empty() && std::all_of(bytes.begin(), bytes.end(), [&](uint8_t b) { return b == value; });
}

// The channel list ----------------------------------------------------------------------------

TEST(GBufferChannels, ResultImageHasOneChannelMoreThanTheNamedOnes) {
    // Colour is on in new settings and counts 3. Coverage, distance and object number add 1 each,
    // normal and position 3 each, surface coordinates 2: normal with surface gives 3 + 3 + 2 = 8,
    // and every flag gives 14. The image itself gets one more, which the frame tests below check
    // as 4 and 15.
    struct Case {
        const char* name;
        std::vector<GBufferChannel> flags; // set besides colour
        int16_t named;
        bool extra;
    };
    const Case kCases[] = {
        {"default", {}, 3, false},
        {"coverage", {GBufferChannel::Coverage}, 4, true},
        {"normal and surface", {GBufferChannel::Normal, GBufferChannel::SurfaceCoordinates}, 8, true},
        {"every flag",
         {GBufferChannel::Coverage, GBufferChannel::Distance, GBufferChannel::ObjectNumber, GBufferChannel::Normal,
          GBufferChannel::Position, GBufferChannel::SurfaceCoordinates},
         14,
         true},
    };
    for (const Case& c : kCases) {
        TRenderSettings settings;
        for (GBufferChannel flag : c.flags) settings.SetGBufferFlag(flag, true);
        EXPECT_EQ(c.named, CountNamedChannels(settings)) << c.name;
        EXPECT_EQ(c.extra, HasExtraChannels(settings)) << c.name;
    }
}

TEST(GBufferChannels, SlotsFollowFlagsAndNeedsWithTheirInitialValues) {
    TRenderSettings settings;
    for (int32_t slot = 0; slot < kGBufferSlotCount; ++slot)
        EXPECT_FALSE(IsGBufferSlotNeeded(slot, settings, 0)) << slot;
    // With no flag set, a bit of the mask is enough to ask for its slot. Slot 20 lies past the end
    // of the list and is refused even with every bit set.
    EXPECT_TRUE(IsGBufferSlotNeeded(4, settings, 1u << 4));
    EXPECT_TRUE(IsGBufferSlotNeeded(11, settings, 1u << 11));
    EXPECT_FALSE(IsGBufferSlotNeeded(20, settings, ~0u));
    settings.SetGBufferFlag(GBufferChannel::Position, true);
    settings.SetGBufferFlag(GBufferChannel::SurfaceCoordinates, true);
    std::set<int32_t> made;
    for (int32_t slot = 0; slot < kGBufferSlotCount; ++slot)
        if (IsGBufferSlotNeeded(slot, settings, 0)) made.insert(slot);
    // Position takes the three slots 1 to 3 and surface coordinates the two slots 9 and 10; the
    // mask is 0, so these come from the flags alone.
    EXPECT_EQ((std::set<int32_t>{1, 2, 3, 9, 10}), made);
    // Slots 0 to 6 start at `kNothingHit` and the later ones at 0. An empty frame shows it further
    // down: distance, normal and position read 255, coverage and object number 0.
    for (int32_t slot = 0; slot < kGBufferSlotCount; ++slot)
        EXPECT_EQ(slot < 7 ? kNothingHit : 0, GetGBufferInitialValue(slot)) << slot;
}

// Conversion into extra channels --------------------------------------------------------------

TEST_F(GBufferTest, ComponentCountAndNamesFollowTheFlagsThatAreOn) {
    using G = GBufferChannel;
    struct Case {
        const char* name;
        std::vector<GBufferChannel> flags; // on, colour included
        std::vector<int16_t> items;        // of list 5403
    };
    // Items are numbered from 1 in a fixed order: colour 1 to 3, coverage 4, distance 5, object
    // number 6, normal 7 to 9, position 10 to 12, surface 13 and 14. A flag that is off leaves its
    // items out without moving the others, so distance alone is item 5.
    const Case kCases[] = {
        {"colour, distance and normal", {G::Colour, G::Distance, G::Normal}, {1, 2, 3, 5, 7, 8, 9}},
        {"distance alone", {G::Distance}, {5}},
        {"none", {}, {}},
        {"object number, position and surface",
         {G::ObjectNumber, G::Position, G::SurfaceCoordinates},
         {6, 10, 11, 12, 13, 14}},
        {"coverage and colour", {G::Coverage, G::Colour}, {1, 2, 3, 4}},
    };
    for (const Case& c : kCases) {
        TRenderSettings settings;
        // Colour is on in new settings, so it is cleared first and each case lists it when it
        // wants it.
        settings.SetGBufferFlag(G::Colour, false);
        for (GBufferChannel flag : c.flags) settings.SetGBufferFlag(flag, true);
        const TGBufferFlags flags = GetGBufferFlags(settings);
        EXPECT_EQ(int16_t(c.items.size()), CountGBufferComponents(flags)) << c.name;
        EXPECT_EQ(CountGBufferComponents(flags), CountNamedChannels(settings)) << c.name;
        // The entry put in beforehand shows that names are appended: it must still be first
        // afterwards, and the new ones start at index 1.
        std::vector<TString255> names{TString255("kept")};
        GetGBufferChannelNames(flags, names);
        // Stops the test on a wrong count, because the loop below reads `names[i + 1]` without a
        // check of its own.
        ASSERT_EQ(c.items.size() + 1, names.size()) << c.name;
        EXPECT_STREQ("kept", names[0].GetText()) << c.name;
        for (size_t i = 0; i < c.items.size(); ++i) {
            TString255 expected;
            GetIndexedString(expected, kChannelNamesList, c.items[i]);
            // Two empty strings would compare equal, so a string list that cannot be read has to
            // fail here.
            EXPECT_GT(expected.GetByteLength(), 0) << c.name;
            EXPECT_STREQ(expected.GetText(), names[i + 1].GetText()) << c.name << " item " << c.items[i];
        }
    }
}

// Distance, position and surface are scaled by their own range: (value - minimum) / step, the step
// being the range / 255 rounded up. Distance 100 to 610 has step 510 / 255 = 2, so 355 gives 255 /
// 2 = 127. Position x spans 20, its step is 1, and -10, 0 and 10 give 0, 10 and 20. Surface u and
// v share 0 to 1020 with step 4, so u = 510 gives 127. Pixels with nothing hit read 255 and do not
// widen the range.
TEST_F(GBufferTest, ConversionOfEachKindOfBuffer) {
    // Four pixels in a row; every flag set.
    struct Case {
        const char* name;
        int32_t slot;
        std::array<int32_t, 4> values;
        // With every flag set the extras run coverage 0, distance 1, object number 2, normal 3 to
        // 5, position 6 to 8, surface 9 and 10. This is not the order of the slots, where position
        // comes early, so each case names both.
        int32_t channel; // extra channel
        std::array<uint8_t, 4> expected;
    };
    // Coverage drops its low 8 bits and stops at 255: 65535 and 65536 both give 255, and 256 gives
    // 1. An object number gives 255 less its low byte, so 1 gives 254 and 256 gives 255, but 0
    // stays 0. Normals have a fixed range: -65536 gives 0, 0 gives 127 and 65536 gives 254, which
    // leaves 255 to pixels with nothing hit.
    const Case kCases[] = {
        {"coverage", kCoverageSlot, {0, 65535, 65536, 256}, 0, {0, 255, 255, 1}},
        {"distance: step 2 over 100..610", kDistanceSlot, {100, 355, kNothingHit, 610}, 1, {0, 127, 255, 255}},
        {"object number", kObjectSlot, {0, 1, 255, 256}, 2, {0, 254, 0, 255}},
        {"normal x: -1, +1, nothing, 0", kNormalXSlot, {-65536, 65536, kNothingHit, 0}, 3, {0, 254, 255, 127}},
        {"normal y untouched", kNormalXSlot + 1, {kNothingHit, kNothingHit, kNothingHit, kNothingHit}, 4,
         {255, 255, 255, 255}},
        {"position x: own range -10..10", kPositionXSlot, {-10, 10, kNothingHit, 0}, 6, {0, 20, 255, 10}},
        {"position y: own range, step 3", kPositionXSlot + 1, {1000, 1765, 1003, kNothingHit}, 7, {0, 255, 1, 255}},
        {"surface u: range shared with v", kSurfaceUSlot, {0, 510, 255, 0}, 9, {0, 127, 63, 0}},
        {"surface v", kSurfaceUSlot + 1, {1020, 0, 0, 0}, 10, {255, 0, 0, 0}},
    };
    TRenderSettings settings;
    SetAllFlags(settings);
    TGBufferSet buffers;
    // The filter mask is 0, so the flags alone decide which buffers exist; they are 4 pixels wide
    // and 1 high.
    buffers.Make(settings, 0, 4, 1);
    // The buffers are filled before any conversion, because u is scaled by a range that also takes
    // in the values of v.
    for (const Case& c : kCases) WriteBuffer(*buffers.GetImage(c.slot), {c.values.begin(), c.values.end()});
    TPaletteImage output;
    // 14 named channels and one more make 15, the same number a real frame gets. With fewer, the
    // last extras would be left out and could not be read back below.
    const int16_t channels = int16_t(CountNamedChannels(settings) + 1);
    output.Allocate(nullptr, 4, 1, RGBColor{65535, 65535, 65535}, int16_t(channels * 8), channels);
    WriteExtraChannels(settings, buffers.GetImages(), output);
    for (const Case& c : kCases) {
        const std::vector<uint8_t> bytes = ExtraChannel(output, c.channel);
        EXPECT_EQ(std::vector<uint8_t>(c.expected.begin(), c.expected.end()), bytes) << c.name;
    }
}

TEST_F(GBufferTest, DistanceRangeWiderThan32BitsStillSpansTheChannel) {
    // The step of a range of 2^32 - 2 is 16843009: computed in 32 bits it would wrap to 0.
    TRenderSettings settings;
    settings.SetGBufferFlag(GBufferChannel::Distance, true);
    TGBufferSet buffers;
    buffers.Make(settings, 0, 3, 1);
    // The lowest value is written as a difference because 2147483648 does not fit an `int` before
    // the minus sign is applied.
    WriteBuffer(*buffers.GetImage(kDistanceSlot), {-2147483647 - 1, 0, 2147483646});
    TPaletteImage output;
    // Three colour channels, distance and one more make 5, at 8 bits each.
    output.Allocate(nullptr, 3, 1, RGBColor{65535, 65535, 65535}, 5 * 8, 5);
    WriteExtraChannels(settings, buffers.GetImages(), output);
    // The middle value lies 2147483648 above the lowest and gives 127. The highest lies 4294967294
    // above it, just under 255 steps of 16843009, and gives 254.
    EXPECT_EQ((std::vector<uint8_t>{0, 127, 254}), ExtraChannel(output, 0));
}

TEST_F(GBufferTest, ChannelsTheImageLacksAreLeftOut) {
    // An image with no extra channel at all, as a region render's, takes none.
    TRenderSettings settings;
    SetAllFlags(settings);
    TGBufferSet buffers;
    buffers.Make(settings, 0, 8, 8);
    TPaletteImage output;
    // One channel of 32 bits holds the whole pixel, so there is no index 4 or above for an extra
    // channel to go to.
    output.Allocate(nullptr, 8, 8, RGBColor{65535, 65535, 65535}, 32, 1);
    EXPECT_NO_FAILURE(WriteExtraChannels(settings, buffers.GetImages(), output));
    // The conversion fills channels that exist and adds none.
    EXPECT_EQ(1, output.GetChannelCount());
}

// Frames --------------------------------------------------------------------------------------

TEST_F(GBufferTest, DefaultSettingsGiveFourChannelsAndNoBuffers) {
    TRenderSession session(&fEnvironment->Scene());
    TRenderSettings settings;
    TSessionEnvironment::StillSettings(settings, 70, 40, kPngType, fEnvironment->File("default.png"));
    UseBufferRenderer(settings);
    THookLog hooks;
    session.SetPostFilterHooks(HooksFor(hooks));
    EXPECT_NO_FAILURE(session.StartRender(settings, false, true, 0));
    // The three named colour channels and the one more that a full frame always has in these
    // tests.
    EXPECT_EQ(4, fRendererLog.outputChannels);
    // No flag and no filter asked for a slot, so the renderer is not handed a list at all, not
    // even an empty one.
    EXPECT_EQ(0, fRendererLog.listsGiven);
    // The owner's filter hook still runs: it does not depend on there being buffers.
    EXPECT_EQ(1, hooks.filterCalls);
    EXPECT_EQ(4, hooks.channels);
    EXPECT_TRUE(hooks.slots.empty());
}

TEST_F(GBufferTest, EveryFlagWithNothingHitReads255InDistanceNormalAndPosition) {
    TRenderSession session(&fEnvironment->Scene());
    TRenderSettings settings;
    TSessionEnvironment::StillSettings(settings, 150, 70, kTiffType, fEnvironment->File("all.tif"));
    SetAllFlags(settings);
    UseBufferRenderer(settings);
    THookLog hooks;
    session.SetPostFilterHooks(HooksFor(hooks));
    // NOTE: the frame is finished before the still is saved, and no format plug-in writes 15
    // channels yet, so the save's own answer is not looked at here.
    (void)CatchRaisedFailure([&] { session.StartRender(settings, false, true, 0); });

    EXPECT_EQ(15, fRendererLog.outputChannels);
    EXPECT_GE(fRendererLog.listsGiven, 1);
    // The flags reach slots 0 to 10. Later slots are made when a filter or a hook asks for them,
    // as the region tests do with 11 and 15.
    EXPECT_EQ((std::set<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), fRendererLog.slotsGiven);
    // The hook's record is what the rest of the test looks at, so there is no point in going on
    // without it.
    ASSERT_EQ(1, hooks.filterCalls);
    ASSERT_EQ(15, hooks.channels);
    EXPECT_EQ((std::vector<std::string>{"Coverage", "Distance", "Object Number", "Normal X", "Normal Y", "Normal Z",
                                        "Position X", "Position Y", "Position Z", "Surface U", "Surface V"}),
              hooks.names);
    EXPECT_TRUE(All(hooks.extra[0], 0)) << "coverage";
    EXPECT_TRUE(All(hooks.extra[1], 255)) << "distance";
    EXPECT_TRUE(All(hooks.extra[2], 0)) << "object number";
    // Extras 3 to 5 are the normal and 6 to 8 the position. The test renderer has no `onTile` here
    // and writes nothing, so these buffers still hold `kNothingHit`.
    for (int32_t k = 3; k < 9; ++k) EXPECT_TRUE(All(hooks.extra[k], 255)) << "normal and position " << k;
    // The frame's buffers are gone with it.
    for (int32_t slot = 0; slot < kGBufferSlotCount; ++slot) EXPECT_EQ(nullptr, session.GetGBufferImage(slot));
}

TEST_F(GBufferTest, WorkersFillTheBuffersTileByTile) {
    // Four workers write distance (x + y) mod 256 into their tiles at once; the channel shows it
    // exactly (the range is 0..255, a step of 1).
    fEnvironment.reset();
    // The environment has to be made and ended while the threading scope is open. The one from
    // `SetUp` is therefore dropped above and replaced inside the scope.
    OSThreadingScope threading("4");
    fEnvironment = std::make_unique<TSessionEnvironment>();
    // Set before the render starts, since workers read it without a lock. It touches nothing
    // shared but the distance image, and there just the rectangle it was given.
    fRendererLog.onTile = [](const Rect16& rect, const TGBufferList* list) {
        // A renderer without a list, or a list without a distance buffer, writes nothing; the
        // check of the pixels at the end would then fail.
        TTiledImage* distance = list ? ImageOf(list->images[kDistanceSlot]) : nullptr;
        if (!distance) return;
        const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
        std::vector<int32_t> values(size_t(width) * size_t(height));
        // The value comes from the position in the frame and not in the tile, so a tile at left 64
        // and top 64 starts with 128. A tile written to the wrong place would show up as wrong
        // pixels.
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) values[size_t(y * width + x)] = (rect.left + x + rect.top + y) % 256;
        TPixelBufferDesc desc;
        desc.data = reinterpret_cast<uint8_t*>(values.data());
        desc.bitsPerComponent = 32;
        desc.components = 1;
        desc.rowBytes = width * 4;
        distance->WriteRect({rect.top, rect.left, rect.bottom, rect.right}, desc, ChannelRange{0, 0, 1});
    };
    // x + y runs from 0 to 498, so the remainders cover 0 to 255. The range is then exactly 255
    // and the step 1, and each byte of the channel equals the value written.
    constexpr int16_t kWidth = 300, kHeight = 200;
    TRenderSession session(&fEnvironment->Scene());
    TRenderSettings settings;
    TSessionEnvironment::StillSettings(settings, kWidth, kHeight, kTiffType, fEnvironment->File("threads.tif"));
    settings.SetGBufferFlag(GBufferChannel::Distance, true);
    UseBufferRenderer(settings);
    THookLog hooks;
    session.SetPostFilterHooks(HooksFor(hooks));
    EXPECT_NO_FAILURE(session.StartRender(settings, false, true, 0));
    EXPECT_GE(fRendererLog.listsGiven, 2) << "every worker's renderer gets the list";
    ASSERT_EQ(1, hooks.filterCalls);
    const std::vector<uint8_t>& distance = hooks.extra[0];
    // Guards the loop below, which indexes the bytes without a check: 300 x 200 makes 60000.
    ASSERT_EQ(size_t(kWidth) * kHeight, distance.size());
    // Wrong pixels are counted so that a failure gives one message and not up to 60000.
    int wrong = 0;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) wrong += distance[size_t(y * kWidth + x)] != (x + y) % 256;
    EXPECT_EQ(0, wrong);
    fEnvironment.reset(); // before threading ends
}

TEST_F(GBufferTest, FilterNeedsAreCollectedFromBothInterfacesOutsideRegions) {
    fNewer.needs = 1u << 4 | 1u << 11 | 0x80000000u; // the bit past slot 19 is dropped
    fOlder.needs = 1u << 1;
    AddSceneFilters();
    TRenderSession session(&fEnvironment->Scene());
    // Starts with bits that no filter asks for. They must be gone afterwards, which shows that the
    // mask is set anew and not added to.
    uint32_t mask = 0xFFFF;
    session.CollectFilterNeeds(mask);
    EXPECT_EQ(1u << 1 | 1u << 4 | 1u << 11, mask);
}

TEST_F(GBufferTest, RegionRenderRunsOnlyNewerFiltersWithTheSlotsTheyAskFor) {
    fNewer.needs = 1u << 4 | 1u << 11;
    fOlder.needs = 1u << 1;
    AddSceneFilters();
    TRenderSession session(&fEnvironment->Scene());
    TRenderSettings settings;
    // No flags are set on these settings beyond the default, so whatever slots turn up come from
    // the filters.
    UseBufferRenderer(settings);
    TPortView view;
    RenderRegion(session, settings, &view);

    // In a region the older filter is left out altogether: it is neither run nor asked, and its
    // slot 1 is missing from the set below.
    EXPECT_EQ(0, fOlder.needsAsked);
    EXPECT_EQ(0, fOlder.filtered);
    EXPECT_EQ(1, fNewer.needsAsked);
    ASSERT_EQ(1, fNewer.filtered);
    EXPECT_EQ((std::set<int32_t>{4, 11}), fNewer.slots);
    // The test renderer wrote nothing, so the filter sees the initial values: `kNothingHit` in
    // slot 4, which is below 7, and 0 in slot 11.
    EXPECT_EQ((std::set<int32_t>{kNothingHit}), fNewer.values[4]);
    EXPECT_EQ((std::set<int32_t>{0}), fNewer.values[11]);
    // The renderer is handed the same slots that the filter gets later.
    EXPECT_EQ((std::set<int32_t>{4, 11}), fRendererLog.slotsGiven);
    EXPECT_TRUE(fNewer.outputGiven);
    EXPECT_EQ(fEnvironment->Scene().GetExtensionInterface(), fNewer.scene);
    // 80 x 60 pixels over a film of 2 x 1.5 (40 pixels a unit), the region at (20, 10).
    ASSERT_TRUE(fNewer.filmGiven);
    // The film is moved by the region's offset of 20 / 40 = 0.5 and 10 / 40 = 0.25 units. Left is
    // -1 + 0.5 and right 1 + 0.5; film y points up while rows go down, so bottom is -0.75 - 0.25
    // and top 0.75 - 0.25.
    EXPECT_FLOAT_EQ(-0.5f, fNewer.film.left);
    EXPECT_FLOAT_EQ(1.5f, fNewer.film.right);
    EXPECT_FLOAT_EQ(-1.0f, fNewer.film.bottom);
    EXPECT_FLOAT_EQ(0.5f, fNewer.film.top);
    EXPECT_EQ(20, fNewer.origin.h);
    EXPECT_EQ(10, fNewer.origin.v);
    for (int32_t slot = 0; slot < kGBufferSlotCount; ++slot) EXPECT_EQ(nullptr, session.GetGBufferImage(slot));
}

TEST_F(GBufferTest, OwnerHooksAddNeedsAndFilterAndMaySkipTheSceneFilters) {
    fNewer.needs = 1u << 4;
    AddSceneFilters();
    TRenderSession session(&fEnvironment->Scene());
    THookLog hooks;
    // A slot that no flag reaches and the scene's filter does not ask for, so its buffer can come
    // from the hook alone.
    hooks.addNeeds = 1u << 15;
    TPostFilterHooks set = HooksFor(hooks);
    // The scene's filters are then not even asked for their needs, so slot 4 must not be made.
    set.skipSceneFilters = true;
    session.SetPostFilterHooks(set);
    TRenderSettings settings;
    UseBufferRenderer(settings);
    TPortView view;
    RenderRegion(session, settings, &view);

    EXPECT_EQ(0, fNewer.needsAsked);
    EXPECT_EQ(0, fNewer.filtered);
    EXPECT_EQ(1, hooks.needsCalls);
    EXPECT_EQ(1, hooks.filterCalls);
    EXPECT_EQ((std::set<int32_t>{15}), hooks.slots);
    // Slots from 7 on start at 0, and nothing was rendered into this one.
    EXPECT_EQ((std::set<int32_t>{0}), hooks.values[15]);
}

TEST_F(GBufferTest, FilterFailureEndsTheFrameAndFreesTheBuffers) {
    // Asks for a slot so that there is a buffer to free when the filter fails.
    fNewer.needs = 1u << 0;
    fNewer.fails = true;
    AddSceneFilters();
    TRenderSession session(&fEnvironment->Scene());
    TRenderSettings settings;
    UseBufferRenderer(settings);
    TPortView view;
    // The number raised inside the filter comes out of the render unchanged.
    EXPECT_FAILURE(RenderRegion(session, settings, &view), kFilterFailure);
    // The call is noted before the failure is raised, so this proves that the failure came from
    // the filter and not from an earlier step.
    EXPECT_EQ(1, fNewer.filtered);
    EXPECT_EQ(nullptr, session.GetGBufferImage(0));
}

TEST_F(GBufferTest, RunPostRenderFilterChoosesTheInterfaceAndNeedsAPort) {
    TFilterLog newer, older;
    // One filter of each kind: with the newer interface, with the older one, and with neither.
    TPluginDataComponent* filters[] = {
        NewFilter(static_cast<IComponentMain*>(new TNewFilter(newer))),
        NewFilter(static_cast<IComponentMain*>(new TOldFilter(older))),
        NewFilter(static_cast<IComponentMain*>(new TPlainFilter)),
    };
    TGBufferList buffers;
    TPortView view;
    const TFilterFilmRect film{-1, 1, -1, 1};
    for (TPluginDataComponent* filter : filters)
        RunPostRenderFilter(filter, nullptr, nullptr, buffers, nullptr, nullptr, nullptr, film, Point16{});
    EXPECT_EQ(0, newer.filtered + older.filtered) << "without a port nothing runs";
    // The plain filter is among them: having no interface to call is not a failure.
    for (TPluginDataComponent* filter : filters)
        EXPECT_NO_FAILURE(RunPostRenderFilter(filter, nullptr, nullptr, buffers, view.GetPort(), nullptr, nullptr,
                                              film, Point16{3, 4}));
    EXPECT_EQ(1, newer.filtered);
    EXPECT_TRUE(newer.filmGiven);
    EXPECT_EQ(3, newer.origin.h);
    EXPECT_EQ(1, older.filtered);
    EXPECT_FALSE(older.filmGiven);
    EXPECT_TRUE(HasNewFilterInterface(filters[0]));
    EXPECT_FALSE(HasNewFilterInterface(filters[1]));
    // Nothing can be asked of a filter without either interface, so it needs no slots.
    EXPECT_EQ(0u, GetFilterNeeds(filters[2], false));
    // `NewFilter` leaves one reference with its caller, and these filters were never put on a
    // list.
    for (TPluginDataComponent* filter : filters) filter->Release();
}

// Renders without a window ---------------------------------------------------------------------

/// A pixel map in memory whose screen depth (0) is 32 bits; notes the sizes it is made at.
class TScreenPixMap final : public TMemoryPixMap {
public:
    // The list of sizes belongs to the platform, so pixel maps have to be made while it lives.
    explicit TScreenPixMap(std::vector<std::pair<int16_t, int16_t>>& sizes) : fSizes(sizes) {}
    void Allocate(int16_t depth, int16_t width, int16_t height, bool device) override {
        // Notes the size asked for before allocating, so it is listed even if the allocation
        // fails.
        fSizes.emplace_back(width, height);
        TMemoryPixMap::Allocate(depth ? depth : 32, width, height, device);
    }

private:
    std::vector<std::pair<int16_t, int16_t>>& fSizes;
};

/// A port that takes a pixel map to draw into (and draws nothing).
class TOffscreenPort final : public THeadlessPort {
public:
    // Hands back the pixel map attached before, so the caller can put it back or dispose of it;
    // the port itself deletes nothing here.
    KPixMap* AttachPixMap(KPixMap* pixMap, int16_t, int16_t) override {
        KPixMap* previous = fPixMap;
        fPixMap = pixMap;
        return previous;
    }
    bool HasPixMap() override { return fPixMap != nullptr; }
};

/// The headless platform with offscreen pixel maps and ports, as the program's platform has: it
/// answers those itself and passes every other call to a headless platform. Installed while it
/// lives.
class TOffscreenPlatform final : public KPlatform {
public:
    // Installs itself and keeps the platform that was there. `fHeadless` is declared before
    // `fPrevious` and is therefore ready by the time this platform can be called.
    TOffscreenPlatform() : fPrevious(SetPlatform(this)) {}
    ~TOffscreenPlatform() { SetPlatform(fPrevious); }
    // A copy would put the previous platform back when it ends, while the original is still meant
    // to be installed.
    TOffscreenPlatform(const TOffscreenPlatform&) = delete;
    TOffscreenPlatform& operator=(const TOffscreenPlatform&) = delete;

    KPixMap* NewPixMap() override { return new TScreenPixMap(fPixMapSizes); }
    KPort* NewPort() override { return new TOffscreenPort; }

    // From here on calls go to the platform's own `fHeadless` and not to `fPrevious`, so the test
    // does not depend on what was installed before it.
    KSystem* NewSystem(KApplication& application) override { return fHeadless.NewSystem(application); }
    KFileSpec* NewFileSpec() override { return fHeadless.NewFileSpec(); }
    KDialogPanel* NewDialogPanel(KView& view, int16_t id, bool clip) override {
        return fHeadless.NewDialogPanel(view, id, clip);
    }
    void ReportMissingFile(const char* path) override { fHeadless.ReportMissingFile(path); }
    void LoadCharTranslationResource() override { fHeadless.LoadCharTranslationResource(); }
    void FreeCharTranslationResource() override { fHeadless.FreeCharTranslationResource(); }
    void ShowHelp(int32_t command, int32_t context) override { fHeadless.ShowHelp(command, context); }
    void SetCursorById(int16_t id) override { fHeadless.SetCursorById(id); }
    void GetGlobalMouse(Point16& where) override { fHeadless.GetGlobalMouse(where); }
    KWindow* FindWindowAtPoint(Point16 where) override { return fHeadless.FindWindowAtPoint(where); }
    bool LeftButtonDown() override { return fHeadless.LeftButtonDown(); }
    bool RightButtonDown() override { return fHeadless.RightButtonDown(); }
    bool IsInComponentEvent() override { return fHeadless.IsInComponentEvent(); }
    void GetScreenRect(Rect16& rect) override { fHeadless.GetScreenRect(rect); }
    void MessageBeep(int32_t kind) override { fHeadless.MessageBeep(kind); }
    KPrinter* NewPrinter() override { return fHeadless.NewPrinter(); }
    int16_t GetFontLineHeight(const KFontSpec& font) override { return fHeadless.GetFontLineHeight(font); }
    void GetDialogBaseUnits(int16_t& h, int16_t& v) override { fHeadless.GetDialogBaseUnits(h, v); }
    KMenu* NewMenu(bool menuBar) override { return fHeadless.NewMenu(menuBar); }
    KControlPeer* NewControlPeer(KWindowPeer* peer, const Rect16& frame, const TString& title, int16_t value,
                                 int16_t minimum, int16_t maximum, int32_t style, int32_t type,
                                 KControlPeerOwner& control) override {
        return fHeadless.NewControlPeer(peer, frame, title, value, minimum, maximum, style, type, control);
    }
    int32_t TrackSubMenu(KMenu& menu, int16_t id, KWindow* window, Point16 where, int32_t a, int32_t b) override {
        return fHeadless.TrackSubMenu(menu, id, window, where, a, b);
    }
    KWindowPeer* NewWindowPeer(const KWindowAttributes& attributes, KWindow& window) override {
        return fHeadless.NewWindowPeer(attributes, window);
    }
    KFloatingWindowIterator* NewWindowIterator(KWindowFilter filter, void* data) override {
        return fHeadless.NewWindowIterator(filter, data);
    }
    KWindow* GetNextFrontWindow(KWindow* window) override { return fHeadless.GetNextFrontWindow(window); }
    void GetDocumentAreaRect(Rect16& rect) override { fHeadless.GetDocumentAreaRect(rect); }
    void GetFrameClientOrigin(Point16& origin) override { fHeadless.GetFrameClientOrigin(origin); }
    KPort* GetScreenPort() override { return fHeadless.GetScreenPort(); }
    KClassicDialogPeer* NewClassicDialogPeer(KClassicDialog& dialog) override {
        return fHeadless.NewClassicDialogPeer(dialog);
    }
    KEditPeer* NewEditPeer(KView& view, bool multiLine, bool clipped) override {
        return fHeadless.NewEditPeer(view, multiLine, clipped);
    }
    uint32_t GetModifierKeys() override { return fHeadless.GetModifierKeys(); }
    bool StillDown() override { return fHeadless.StillDown(); }
    bool GetPressPoint(Point16& where) override { return fHeadless.GetPressPoint(where); }
    bool IsMouseUpWaiting() override { return fHeadless.IsMouseUpWaiting(); }
    int16_t PollTablet() override { return fHeadless.PollTablet(); }
    void Pause(int32_t milliseconds) override { fHeadless.Pause(milliseconds); }
    void ShowToolTip(Point16 where, const TString& text, int32_t style) override {
        fHeadless.ShowToolTip(where, text, style);
    }
    void HideToolTip() override { fHeadless.HideToolTip(); }
    bool RunColorDialog(uint16_t& red, uint16_t& green, uint16_t& blue) override {
        return fHeadless.RunColorDialog(red, green, blue);
    }
    KSystemClipboard* NewClipboard() override { return fHeadless.NewClipboard(); }

    /// The sizes (width, height) of the pixel maps made, in order.
    std::vector<std::pair<int16_t, int16_t>> fPixMapSizes;

private:
    THeadlessPlatform fHeadless{"/nowhere/tessera"};
    KPlatform* fPrevious;
};

/// A filter that draws on the port it is given: through the port's helper, it paints `PixelAt`
/// into every pixel of the output image. Without a port's helper it does nothing.
class TPaintingFilter final
    : public component_test::TTestPlugInObject<TPaintingFilter, IComponentMain, 8, IPostRenderFilter> {
public:
    explicit TPaintingFilter(int& painted) : fPainted(painted) {}
    // A clone counts in the same variable as its original.
    TPaintingFilter(const TPaintingFilter& other) : TTestPlugInObject(other), fPainted(other.fPainted) {}
    void* FindOtherInterface(const IID& asked) {
        return IsEqualGUID(asked, IID_IPostRenderFilter) ? static_cast<IPostRenderFilter*>(this) : nullptr;
    }
    // Leaves the mask as it is: this filter works on the output image and needs no buffers.
    HRESULT GetNeeds(uint32_t*) override { return S_OK; }
    HRESULT Filter(IUnknown*, IUnknown* output, IUnknown* const*, IUnknown* helper, int32_t, void*,
                   const TFilterFilmRect*, Point16) override {
        TTiledImage* image = ImageOf(output);
        // Without a helper, and so without a port, the filter leaves both the image and the count
        // alone. `painted` therefore tells whether a render gave its filters a port.
        if (!helper || !image) return S_OK;
        ++fPainted;
        const int32_t width = image->GetWidth(), height = image->GetHeight();
        std::vector<uint32_t> pixels(size_t(width) * size_t(height));
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) pixels[size_t(y * width + x)] = PixelAt(x, y);
        TPixelBufferDesc desc;
        desc.data = reinterpret_cast<uint8_t*>(pixels.data());
        desc.bitsPerComponent = 32;
        desc.components = 1;
        desc.rowBytes = width * 4;
        // Each pixel goes over as one 32-bit value, in the same packed rows as `WriteBuffer` uses.
        image->WriteRect({0, 0, height, width}, desc, ChannelRange{0, 0, 1});
        return S_OK;
    }

private:
    int& fPainted;
};

TEST(PostRenderFilters, AQueuedRenderWritesThePixelsOfTheSameRenderInAWindow) {
    constexpr int16_t kWidth = 70, kHeight = 40;
    TOffscreenPlatform platform;
    // Ports offer themselves to extensions through a helper object, as the extension interfaces
    // make them.
    const KPortInterfaceMaker previousMaker =
        SetPortInterfaceMaker([](KPort&) -> IUnknown* { return MakeTestOutput(nullptr); });
    TBufferRendererLog rendererLog;
    // Set before the environment is made and cleared after the inner block has ended it, so the
    // renderers find the log throughout.
    gBufferLog = &rendererLog;
    {
        TSessionEnvironment environment;
        int painted = 0;
        {
            TPostFilterList filters;
            filters.Append(NewFilter(static_cast<IComponentMain*>(new TPaintingFilter(painted))));
            environment.Scene().GetEffects()->SetPostFilters(&filters);
        }
        const std::string shownPath = environment.File("shown.png"), queuedPath = environment.File("queued.png");

        // Render > Render: the result shows in its window, whose port the filter draws on.
        {
            TRenderSession session(&environment.Scene());
            TRenderSettings settings;
            TSessionEnvironment::StillSettings(settings, kWidth, kHeight, kPngType, shownPath);
            UseBufferRenderer(settings);
            // The second argument is true here and false in the frame tests above: this render
            // shows its result in a window, and the window's port is what the filter draws on.
            EXPECT_NO_FAILURE(session.StartRender(settings, true, true, 0));
            // Without a painted image the comparison at the end would have nothing to show, so the
            // test stops here.
            ASSERT_EQ(1, painted);
            // The user closes the result window.
            std::vector<TPlugInImageDocument*> shown;
            // Documents are numbered from 1. The image documents are collected first and closed
            // afterwards, so the list is not walked while closing changes it.
            for (int32_t i = 1; i <= GetApplication()->GetDocuments().Count(); ++i)
                if (auto* document = dynamic_cast<TPlugInImageDocument*>(
                        static_cast<KDocument*>(GetApplication()->GetDocuments().At(i))))
                    shown.push_back(document);
            for (TPlugInImageDocument* document : shown) {
                document->SetChangeCount(0);
                EXPECT_NO_FAILURE(document->Close());
                document->Free();
            }
        }
        // The same render as a queue job: no window, the filter gets a port of the frame's size.
        platform.fPixMapSizes.clear();
        {
            TRenderSession session(&environment.Scene());
            TRenderSettings settings;
            TSessionEnvironment::StillSettings(settings, kWidth, kHeight, kPngType, queuedPath);
            UseBufferRenderer(settings);
            TRenderProgress progress;
            progress.Reset();
            // Takes the scene and a progress record directly and opens no window, so a port for
            // the filter has to be made for the render itself.
            EXPECT_NO_FAILURE(session.RenderForQueue(&environment.Scene(), settings, &progress, 0));
        }
        // The count runs on from the first render, so 2 means one painting in each.
        EXPECT_EQ(2, painted) << "the queued render ran the filter";
        const std::pair<int16_t, int16_t> frame{kWidth, kHeight};
        // Looks for the size anywhere in the list, since other pixel maps may be made along the
        // way. The list was emptied before this render, so the window's own cannot be taken for
        // it.
        EXPECT_NE(std::find(platform.fPixMapSizes.begin(), platform.fPixMapSizes.end(), frame),
                  platform.fPixMapSizes.end())
            << "an offscreen pixel map of the frame's size";

        int32_t w = 0, h = 0;
        const std::vector<uint32_t> shown = TSessionEnvironment::ReadBack(shownPath, w, h);
        const std::vector<uint32_t> queued = TSessionEnvironment::ReadBack(queuedPath, w, h);
        // Checks the first file against `PixelAt`. Together with the comparison below this covers
        // the queued file too; equality alone would also hold for two files without the filter's
        // pixels.
        EXPECT_EQ(0, TSessionEnvironment::CountWrongPixels(shownPath, kWidth, kHeight)) << "the filter's pixels";
        EXPECT_EQ(shown, queued);
    }
    gBufferLog = nullptr;
    // Puts back the maker found at the start, so that later tests do not get ports with this
    // test's helper.
    SetPortInterfaceMaker(previousMaker);
}

} // namespace

}  // namespace GBufferChannelsTestFile
