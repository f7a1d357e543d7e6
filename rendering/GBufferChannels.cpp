// rendering/GBufferChannels.cpp
#include "rendering/GBufferChannels.h"

#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "framework/KOffscreen.h"
#include "framework/KPort.h"
#include "image_module/TPlugInImageDocument.h"
#include "image_module/TTessikApplication.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPixelAccessor.h"
#include "imaging/TTileStore.h"
#include "imaging/TTiledImage.h"
#include "platform/com/ComHeld.h"
#include "rendering/TRenderSession.h"
#include "rendering/TRenderSettings.h"
#include "scene/TOwningComponentList.h"
#include "scene/TPluginDataComponent.h"
#include "scene/TRenderingEffects.h"
#include "scene/TScene.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

/// Channels per flag, in the flags' order: colour, coverage, distance, object number, normal,
/// position, surface coordinates; and the first name of each in list 5403.
constexpr int16_t kFlagChannels[kGBufferChannelCount] = {3, 1, 1, 1, 3, 3, 2};
// Each start is the previous start plus the previous count (1 + 3 = 4, 4 + 1 = 5, up to 10 + 3 =
// 13), so the names fill entries 1 to 14 without gaps. Changing a count shifts every later start.
constexpr int16_t kFirstName[kGBufferChannelCount] = {1, 4, 5, 6, 7, 10, 13};
/// The image channel (0-based) of extra channel 0: after the four interleaved ones.
constexpr int32_t kFirstExtraChannel = 4;
/// The buffer images' tiles and their store.
constexpr int32_t kBufferTileSize = 64;
constexpr int16_t kBufferStorePool = 16;
constexpr int16_t kBufferStoreMaximum = 32767;

/// The flag whose buffer slot `slot` holds; Colour (no flag) for the filters' own slots.
GBufferChannel FlagOfSlot(int32_t slot) {
    // The tests depend on their order: each `<` holds only because the slots below it were already
    // answered, so renumbering the slot constants means rechecking this chain.
    if (slot == kDistanceSlot) return GBufferChannel::Distance;
    if (slot < kNormalXSlot) return GBufferChannel::Position;
    if (slot < kCoverageSlot) return GBufferChannel::Normal;
    if (slot == kCoverageSlot) return GBufferChannel::Coverage;
    if (slot == kObjectSlot) return GBufferChannel::ObjectNumber;
    if (slot < kFirstFreeSlot) return GBufferChannel::SurfaceCoordinates;
    return GBufferChannel::Colour;
}

/// The smallest and largest value met, leaving out `kNothingHit`; 0, 0 when none was met.
struct TValueRange {
    // The bounds start reversed and mean nothing until `Add` sets `any`, which is why `Step` and
    // `Base` test `any` first.
    int32_t minimum = kNothingHit;
    int32_t maximum = -kNothingHit - 1;
    bool any = false;

    void Add(int32_t value) {
        // The marker is no measurement; letting it in would stretch the range and squeeze the real
        // values into a few grey levels.
        if (value == kNothingHit) return;
        minimum = std::min(minimum, value);
        maximum = std::max(maximum, value);
        any = true;
    }
    /// (maximum - minimum + 254) / 255, at least 1. NOTE: computed in 64 bits, so that ranges
    /// wider than 2^32 - 255 do not wrap to a tiny step.
    uint64_t Step() const {
        if (!any) return 1;
        // Rounding up keeps the largest quotient within a byte: for 0 to 1000 the step is 1254 /
        // 255 = 4, and 1000 / 4 = 250. When all values are equal the result is 0, which is raised
        // to 1 because `Scaled` divides by it.
        const uint64_t step = (uint64_t(int64_t(maximum) - int64_t(minimum)) + 254) / 255;
        return step ? step : 1;
    }
    int32_t Base() const { return any ? minimum : 0; }
};

/// (value - minimum) / step, its low byte.
uint8_t Scaled(int32_t value, const TValueRange& range, uint64_t step) {
    // The value must not lie below the range's base, or the unsigned difference wraps. With a
    // range of -100 to 410 the step is 764 / 255 = 2, so 410 gives 255 and 0 gives 50.
    return uint8_t(uint64_t(int64_t(value) - int64_t(range.Base())) / step);
}

/// Reads rows [top, bottom) of a 32-bit buffer image into `values` (width x rows).
void ReadBand(TTiledImage& image, int32_t top, int32_t bottom, std::vector<int32_t>& values) {
    const int32_t width = image.GetWidth();
    // Resizing to the exact band lets callers reuse one vector and loop over its size, even when
    // the last band is shorter than the others.
    values.resize(size_t(width) * size_t(bottom - top));
    TPixelBufferDesc desc;
    desc.data = reinterpret_cast<uint8_t*>(values.data());
    desc.bitsPerComponent = 32;
    desc.components = 1;
    desc.rowBytes = width * 4;
    image.ReadRect(Rect32{top, 0, bottom, width}, desc, ChannelRange{0, 0, 1});
}

/// What one extra channel is made of.
enum class Conversion { Coverage, Distance, Object, Normal, Position, Surface };

// The entry's position in the list, not the slot, decides the image channel: entry k goes to
// channel `kFirstExtraChannel` + k.
struct TExtraChannel {
    Conversion conversion;
    int32_t slot;
};

} // namespace

// The channel list ----------------------------------------------------------------------------

TGBufferFlags GetGBufferFlags(const TRenderSettings& settings) {
    TGBufferFlags flags{};
    for (int32_t i = 0; i < kGBufferChannelCount; ++i) flags[size_t(i)] = settings.GetGBufferFlag(GBufferChannel(i));
    return flags;
}

// Colour counts too, with its three components: colour, distance and normal together give 3 + 1 +
// 3 = 7.
int16_t CountGBufferComponents(const TGBufferFlags& flags) {
    int16_t count = 0;
    for (int32_t i = 0; i < kGBufferChannelCount; ++i)
        if (flags[size_t(i)]) count = int16_t(count + kFlagChannels[i]);
    return count;
}

// Appends to `names` without clearing it, one name for each component that
// `CountGBufferComponents` counts. Colour and normal, for example, add strings 1, 2, 3, 7, 8 and
// 9.
void GetGBufferChannelNames(const TGBufferFlags& flags, std::vector<TString255>& names) {
    for (int32_t i = 0; i < kGBufferChannelCount; ++i) {
        if (!flags[size_t(i)]) continue;
        for (int16_t k = 0; k < kFlagChannels[i]; ++k) {
            TString255 name;
            GetIndexedString(name, kChannelNamesList, int16_t(kFirstName[i] + k));
            names.push_back(name);
        }
    }
}

int16_t CountNamedChannels(const TRenderSettings& settings) {
    return CountGBufferComponents(GetGBufferFlags(settings));
}

// The names must follow the same flag order in which the free `WriteExtraChannels` lists its
// channels, or they label the wrong data. With coverage and normal set, channel 5 gets string 4
// and channels 6 to 8 get strings 7 to 9.
void NameExtraChannels(const TRenderSettings& settings, TPlugInImageDocument& document) {
    // Channels are named from 1: the extra ones follow the four interleaved ones.
    int32_t channel = kFirstExtraChannel + 1;
    for (int32_t i = 1; i < kGBufferChannelCount; ++i) {
        if (!settings.GetGBufferFlag(GBufferChannel(i))) continue;
        for (int16_t k = 0; k < kFlagChannels[i]; ++k) {
            TString255 name;
            GetIndexedString(name, kChannelNamesList, int16_t(kFirstName[i] + k));
            document.SetChannelName(channel++, name);
        }
    }
}

// Starts at 1 because colour lives in the interleaved channels and adds no extra one.
bool HasExtraChannels(const TRenderSettings& settings) {
    for (int32_t i = 1; i < kGBufferChannelCount; ++i)
        if (settings.GetGBufferFlag(GBufferChannel(i))) return true;
    return false;
}

// The buffer slots ----------------------------------------------------------------------------

bool IsGBufferSlotNeeded(int32_t slot, const TRenderSettings& settings, uint32_t needs) {
    // Besides rejecting unknown slots, this keeps the shift below defined, since a negative or too
    // large shift count is undefined behaviour.
    if (slot < 0 || slot >= kGBufferSlotCount) return false;
    if (needs & (1u << slot)) return true;
    const GBufferChannel flag = FlagOfSlot(slot);
    // Colour here means that no setting governs the slot, so only a bit in `needs` can ask for it.
    // Without this test, switching colour on would allocate every one of the filters' own slots.
    return flag != GBufferChannel::Colour && settings.GetGBufferFlag(flag);
}

// Distance, position and normal start as "nothing hit", so pixels left unwritten come out as 255
// in the extra channels. The other slots start at 0, which for object numbers means no object.
int32_t GetGBufferInitialValue(int32_t slot) {
    return slot >= kDistanceSlot && slot < kCoverageSlot ? kNothingHit : 0;
}

TGBufferSet::~TGBufferSet() {
    Free();
}

// Replaces whatever the set held before. Either all needed slots get an image and an interface, or
// everything is freed and the failure is passed on to the caller.
void TGBufferSet::Make(const TRenderSettings& settings, uint32_t needs, int32_t width, int32_t height) {
    Free();
    TFailureFrame frame;
    try {
        for (int32_t slot = 0; slot < kGBufferSlotCount; ++slot) {
            if (!IsGBufferSlotNeeded(slot, settings, needs)) continue;
            // The store is created with the first needed slot, so a frame without buffers makes
            // none; all images of the set share it.
            if (!fStore) {
                TString255 folder;
                GetImageScratchFolder(folder);
                fStore = new TTileStore(GetTileMemoryManager(), folder, kBufferStorePool, kBufferStoreMaximum,
                                        kBufferTileSize, kBufferTileSize, 32);
            }
            // The image is stored in the member before `Setup` runs, so that `Free` deletes it if
            // `Setup` fails.
            fImages[slot] = new TTiledImage;
            fImages[slot]->Setup(fStore, width, height, kBufferTileSize, kBufferTileSize,
                                 uint32_t(GetGBufferInitialValue(slot)), 32, 1);
        }
        // The list keeps one entry per slot, null where there is no image, so filters can index it
        // by slot number.
        for (int32_t slot = 0; slot < kGBufferSlotCount; ++slot)
            fList.images[slot] = fImages[slot] ? MakeOutputInterface(fImages[slot]) : nullptr;
        frame.Remove();
    } catch (const TFailure& failure) {
        Free();
        Failure(failure.Number(), failure.Message());
    }
}

// The order matters: interfaces go first, then the images they were made from, and the shared
// store last, because the images were set up on it. Every pointer is cleared, so a second call
// finds nothing to do.
void TGBufferSet::Free() {
    for (IUnknown*& image : fList.images) {
        if (image) image->Release();
        image = nullptr;
    }
    for (TTiledImage*& image : fImages) {
        delete image;
        image = nullptr;
    }
    delete fStore;
    fStore = nullptr;
}

// The set keeps ownership, and the pointer is good only until the next `Make` or `Free`. Null
// means the slot is out of range or was not needed.
TTiledImage* TGBufferSet::GetImage(int32_t slot) const {
    return slot >= 0 && slot < kGBufferSlotCount ? fImages[slot] : nullptr;
}

bool TGBufferSet::HasImages() const {
    return std::any_of(std::begin(fImages), std::end(fImages), [](const TTiledImage* image) { return image; });
}

// Extra channels ------------------------------------------------------------------------------

void WriteExtraChannels(const TRenderSettings& settings, TTiledImage* const* buffers, TTiledImage& output) {
    const int32_t width = output.GetWidth(), height = output.GetHeight();
    if (width <= 0 || height <= 0) return;
    auto has = [&](GBufferChannel flag) { return settings.GetGBufferFlag(flag); };
    // The extra channels in the image's order; a slot of the wrong size is left out.
    std::vector<TExtraChannel> channels;
    // Components of one flag are taken from consecutive slots. The sequence of the calls below
    // sets the channel order and has to agree with `NameExtraChannels`.
    auto add = [&](GBufferChannel flag, Conversion conversion, int32_t firstSlot, int32_t count) {
        if (!has(flag)) return;
        for (int32_t k = 0; k < count; ++k) channels.push_back({conversion, firstSlot + k});
    };
    add(GBufferChannel::Coverage, Conversion::Coverage, kCoverageSlot, 1);
    add(GBufferChannel::Distance, Conversion::Distance, kDistanceSlot, 1);
    add(GBufferChannel::ObjectNumber, Conversion::Object, kObjectSlot, 1);
    add(GBufferChannel::Normal, Conversion::Normal, kNormalXSlot, 3);
    add(GBufferChannel::Position, Conversion::Position, kPositionXSlot, 3);
    add(GBufferChannel::SurfaceCoordinates, Conversion::Surface, kSurfaceUSlot, 2);
    // Bands are read at the buffer's width but written at the output's, so both sizes must match.
    // An unusable slot stays in `channels` and is merely skipped, so later channels keep their
    // numbers.
    auto usable = [&](int32_t slot) {
        const TTiledImage* image = buffers[slot];
        return image && image->GetWidth() == width && image->GetHeight() == height && image->GetDepth() == 32;
    };
    // One band is one row of tiles: a height of 150 is handled as rows 0 to 64, 64 to 128 and 128
    // to 150.
    const int32_t band = kBufferTileSize;
    std::vector<int32_t> values;

    // 1, 2. The ranges of distance, of each position component and of both surface coordinates.
    TValueRange ranges[kGBufferSlotCount];
    // Both surface coordinates share one range and so one scale. If one spans 0 to 1000 and the
    // other 200 to 2550, the step is 2804 / 255 = 10 for both, and 1000 becomes 100 while 2550
    // becomes 255.
    TValueRange surface;
    for (const TExtraChannel& channel : channels) {
        if (!usable(channel.slot)) continue;
        // Each position component is scaled on its own range. Coverage, object numbers and normals
        // use fixed conversions and need no first pass.
        TValueRange* range = channel.conversion == Conversion::Distance || channel.conversion == Conversion::Position
                                 ? &ranges[channel.slot]
                             : channel.conversion == Conversion::Surface ? &surface
                                                                         : nullptr;
        if (!range) continue;
        for (int32_t top = 0; top < height; top += band) {
            ReadBand(*buffers[channel.slot], top, std::min(top + band, height), values);
            for (int32_t value : values) range->Add(value);
        }
    }
    // The shared range is copied to both slots so that the second pass can look up any channel's
    // range by its slot.
    for (int32_t slot = 0; slot < kGBufferSlotCount; ++slot)
        if (slot == kSurfaceUSlot || slot == kSurfaceUSlot + 1) ranges[slot] = surface;

    // 3. Every pixel, channel by channel, a band of rows at a time.
    std::vector<uint8_t> plane;
    for (size_t k = 0; k < channels.size(); ++k) {
        const TExtraChannel& channel = channels[k];
        const int32_t imageChannel = kFirstExtraChannel + int32_t(k);
        // The output may have fewer channels than the settings ask for; the surplus ones are
        // dropped.
        if (imageChannel >= output.GetChannelCount() || !usable(channel.slot)) continue;
        const TValueRange& range = ranges[channel.slot];
        const uint64_t step = range.Step();
        for (int32_t top = 0; top < height; top += band) {
            const int32_t bottom = std::min(top + band, height);
            ReadBand(*buffers[channel.slot], top, bottom, values);
            plane.resize(values.size());
            for (size_t i = 0; i < values.size(); ++i) {
                const int32_t value = values[i];
                uint8_t byte = 0;
                switch (channel.conversion) {
                case Conversion::Coverage:
                    // The unsigned comparison sends negative values to 255 along with those from
                    // 65536 up. Below that, 32768 gives 128.
                    byte = uint32_t(value) < 65536 ? uint8_t(uint32_t(value) / 256) : 255;
                    break;
                case Conversion::Distance:
                case Conversion::Position:
                    // The marker was left out of the range, so it must be caught before `Scaled`.
                    byte = value == kNothingHit ? 255 : Scaled(value, range, step);
                    break;
                case Conversion::Object:
                    // The complement makes low object numbers bright: 1 gives 254 and 2 gives 253.
                    // Only the low byte is kept, so 1 and 257 look alike.
                    byte = value == 0 ? 0 : uint8_t(~uint32_t(value));
                    break;
                case Conversion::Normal:
                    // Maps -65536 to 0, 0 to 127 and 65536 to 254, which leaves 255 to mark
                    // "nothing hit" for components in that range.
                    byte = value == kNothingHit ? 255 : uint8_t((uint32_t(value) + 65536u) / 515u);
                    break;
                case Conversion::Surface:
                    byte = Scaled(value, range, step);
                    break;
                }
                plane[i] = byte;
            }
            TPixelBufferDesc desc;
            desc.data = plane.data();
            desc.bitsPerComponent = 8;
            desc.components = 1;
            desc.rowBytes = width;
            desc.planeBytes = width * (bottom - top);
            // Writes just this one channel and leaves the others as they are. The channel counts
            // from 0 here, while `SetChannelName` is given numbers from 1.
            output.WriteRect(Rect32{top, 0, bottom, width}, desc, ChannelRange{0, int16_t(imageChannel), 1});
        }
    }
}

// Post-render filters -------------------------------------------------------------------------

bool HasNewFilterInterface(TPluginDataComponent* filter) {
    IUnknown* object = filter ? filter->GetPlugInObject() : nullptr;
    TComHeld<IPostRenderFilter> newer(QueryComInterface<IPostRenderFilter>(object, IID_IPostRenderFilter));
    return bool(newer);
}

// The newer interface is preferred when a filter offers both. With `newerOnly`, a filter that has
// only the old one asks for nothing, matching `RunPostFilters`, which skips such filters in region
// mode.
uint32_t GetFilterNeeds(TPluginDataComponent* filter, bool newerOnly) {
    IUnknown* object = filter ? filter->GetPlugInObject() : nullptr;
    uint32_t mask = 0;
    if (TComHeld<IPostRenderFilter> newer{QueryComInterface<IPostRenderFilter>(object, IID_IPostRenderFilter)})
        newer->GetNeeds(&mask);
    else if (newerOnly)
        return 0;
    else if (TComHeld<IPostRenderFilterOld> older{
                 QueryComInterface<IPostRenderFilterOld>(object, IID_IPostRenderFilterOld)})
        older->GetNeeds(&mask);
    // The plug-in's answer names slots 0 to 19 only.
    return mask & kGBufferSlotMask;
}

// Does nothing without a plug-in object or a port. Only the newer interface receives the film
// rectangle and the region origin; the old one is called without them.
void RunPostRenderFilter(TPluginDataComponent* filter, TScene* scene, IUnknown* output, const TGBufferList& buffers,
                         KPort* port, TRendererComponent* /*renderer*/, TRenderSession* session,
                         const TFilterFilmRect& film, Point16 regionOrigin) {
    IUnknown* object = filter ? filter->GetPlugInObject() : nullptr;
    if (!object || !port) return;
    IUnknown* helper = port->GetHelper();
    IUnknown* sceneInterface = scene ? scene->GetExtensionInterface() : nullptr;
    if (TComHeld<IPostRenderFilter> newer{QueryComInterface<IPostRenderFilter>(object, IID_IPostRenderFilter)}) {
        newer->Filter(sceneInterface, output, buffers.images, helper, 0, session, &film, regionOrigin);
    } else if (TComHeld<IPostRenderFilterOld> older{
                   QueryComInterface<IPostRenderFilterOld>(object, IID_IPostRenderFilterOld)}) {
        older->Filter(sceneInterface, output, buffers.images, helper, 0, session);
    }
}

// The session's buffers and filters -----------------------------------------------------------

TPostFilterList* TRenderSession::GetScenePostFilters() const {
    if (!fScene) return nullptr; // a session without a scene has no filters
    TRenderingEffects* effects = fScene->GetEffects();
    // A scene without effects is treated as a failure, unlike a missing scene, which just yields
    // no list.
    if (!effects) Failure(-5);
    return effects->GetPostFilters();
}

// Combines the needs of the scene's filters with those of the session's hook. Earlier contents of
// `mask` are discarded.
void TRenderSession::CollectFilterNeeds(uint32_t& mask) {
    mask = 0;
    if (!fPostFilterHooks.skipSceneFilters) {
        if (TPostFilterList* filters = GetScenePostFilters()) {
            for (int32_t i = 1; i <= filters->Count(); ++i)
                mask |= GetFilterNeeds(static_cast<TPluginDataComponent*>(filters->At(i)), fRegionMode != 0);
        }
    }
    if (fPostFilterHooks.needs) {
        // The hook works on a copy: it sees the needs gathered so far, but can only add slots, not
        // withdraw those a filter asked for.
        uint32_t owner = mask;
        fPostFilterHooks.needs(&owner, fPostFilterHooks.user);
        mask |= owner & kGBufferSlotMask;
    }
}

void TRenderSession::MakeGBuffers(uint32_t mask) {
    // Without an output image there is no size to allocate for, so buffers of an earlier frame are
    // dropped instead of being kept.
    if (!fOutputImage) return FreeGBuffers();
    fGBuffers.Make(fRenderSettings, mask, fOutputImage->GetWidth(), fOutputImage->GetHeight());
}

void TRenderSession::WriteExtraChannels() {
    // The `::` is needed because the member of the same name would otherwise hide the free
    // function.
    if (fOutputImage) ::WriteExtraChannels(fRenderSettings, fGBuffers.GetImages(), *fOutputImage);
}

void TRenderSession::RunPostFilters(KPort* port) {
    // Filters draw on a port; a frame without a window gets one of its own, so that a queue
    // job's filters work on its pixels as those of a render in a window do.
    std::unique_ptr<KOffscreen> offscreen;
    if (!fPostFilterHooks.skipSceneFilters) {
        if (TPostFilterList* filters = GetScenePostFilters()) {
            // The film rectangle the output image shows.
            Vector2 origin;
            float scale = 0;
            GetFilmMapping(origin, scale);
            const float width = fOutputImage ? float(fOutputImage->GetWidth()) : 0.0f;
            const float height = fOutputImage ? float(fOutputImage->GetHeight()) : 0.0f;
            // Pixels become film units relative to the origin, with y turned upwards. For a 640 x
            // 480 image with origin (320, 240) and scale 2, the values are -160, 160, -120 and
            // 120.
            const TFilterFilmRect film{-origin.x / scale, (width - origin.x) / scale, -(height - origin.y) / scale,
                                       origin.y / scale};
            TRendererComponent* renderer = GetRenderer();
            for (int32_t i = 1; i <= filters->Count(); ++i) {
                auto* filter = static_cast<TPluginDataComponent*>(filters->At(i));
                if (fRegionMode && !HasNewFilterInterface(filter)) continue;
                // Made only when the first filter actually runs, then reused, since `port` is no
                // longer null. `offscreen` is declared at function level so that the port also
                // outlives the loop for the hook below.
                if (!port && fOutputImage) {
                    offscreen = std::make_unique<KOffscreen>(
                        Rect16{0, 0, int16_t(fOutputImage->GetHeight()), int16_t(fOutputImage->GetWidth())});
                    port = offscreen->GetPort();
                }
                RunPostRenderFilter(filter, fScene, fOutputInterface, fGBuffers.GetInterfaceList(), port, renderer,
                                    this, film, fRegionOrigin);
            }
        }
    }
    // The hook runs after the scene's filters, and also when those are skipped. It gets a null
    // helper if there is still no port at this point.
    if (fPostFilterHooks.filter)
        fPostFilterHooks.filter(fOutputImage, fGBuffers.GetImages(), port ? port->GetHelper() : nullptr,
                                fPostFilterHooks.user);
}

void TRenderSession::FreeGBuffers() {
    fGBuffers.Free();
}
