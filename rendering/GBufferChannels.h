// rendering/GBufferChannels.h - the G-buffer of a render: the channel list of the result image,
// the 20 buffer slots the renderer fills (interfaces/PostFilterInterface.h), their conversion into
// 8-bit extra channels, and the call of one post-render filter.
//
// The result image holds the colour channels and one channel more, then one extra channel per
// G-buffer channel the settings ask for, in the order coverage (1), distance (1), object number
// (1), normal (3), position (3), surface coordinates (2). Extra channel k is channel 4 + k of the
// image (0-based), a plane of one byte per pixel.
//
// The buffer images live in one tile store of 64 x 64-pixel, 32-bit tiles in the image module's
// scratch folder, made when the first buffer is. Render threads write them at once, tile by tile
// (each tile has its own lock); they are read only after the last thread has ended.
#pragma once

#include "foundation/Rect16.h"
#include "interfaces/PostFilterInterface.h"
#include "interfaces/RendererInterface.h"
#include "rendering/TRenderSettings.h"

#include <array>
#include <cstdint>
#include <vector>

class KPort;
class TPlugInImageDocument;
class TPluginDataComponent;
class TRenderSession;
class TRenderSettings;
class TRendererComponent;
class TScene;
class TString255;
class TTileStore;
class TTiledImage;

/// The string list of the extra channels' names: 1 to 3 colour, 4 coverage, 5 distance,
/// 6 object number, 7 to 9 normal, 10 to 12 position, 13 and 14 surface coordinates.
constexpr int16_t kChannelNamesList = 5403;

/// The seven G-buffer flags in their order (`GBufferChannel`: colour first).
using TGBufferFlags = std::array<bool, kGBufferChannelCount>;
/// The settings' seven flags.
TGBufferFlags GetGBufferFlags(const TRenderSettings& settings);
/// The components of the flags that are on: colour 3, coverage, distance and object number 1,
/// normal and position 3, surface coordinates 2.
int16_t CountGBufferComponents(const TGBufferFlags& flags);
/// Appends the names of the components of the flags that are on, in the flags' order (strings of
/// list 5403).
void GetGBufferChannelNames(const TGBufferFlags& flags, std::vector<TString255>& names);
/// The channels the settings' G-buffer flags name (colour counts 3); the result image has one
/// more.
int16_t CountNamedChannels(const TRenderSettings& settings);
/// Names the extra channels of the document's image (strings of list 5403).
void NameExtraChannels(const TRenderSettings& settings, TPlugInImageDocument& document);
/// Whether any flag after colour is set ('A   ' .. 'S   ').
bool HasExtraChannels(const TRenderSettings& settings);

/// Whether slot `slot` (0 to 19) is made for the settings' flags and the filters' `needs` mask.
bool IsGBufferSlotNeeded(int32_t slot, const TRenderSettings& settings, uint32_t needs);
/// The value every pixel of slot `slot` starts with.
int32_t GetGBufferInitialValue(int32_t slot);

/// The buffer images of one frame, their tile store and the list of their interfaces that the
/// renderer and the filters receive. Made on the render process; freed at the end of the frame.
class TGBufferSet {
public:
    TGBufferSet() = default;
    /// `Free`.
    ~TGBufferSet();
    TGBufferSet(const TGBufferSet&) = delete;
    TGBufferSet& operator=(const TGBufferSet&) = delete;

    /// Frees what was made before, then makes each needed slot as a 32-bit image of `width` x
    /// `height` pixels filled with its initial value (the store on first need) and lists the
    /// interfaces of the images (`MakeOutputInterface`; null where none was made). A failure
    /// frees what was made and is raised again.
    void Make(const TRenderSettings& settings, uint32_t needs, int32_t width, int32_t height);
    /// Releases the interfaces, deletes the images and the store.
    void Free();

    /// The image of slot `slot` (0 to 19); null when none was made or out of range.
    TTiledImage* GetImage(int32_t slot) const;
    /// The 20 slot images (null where none was made).
    TTiledImage* const* GetImages() const { return fImages; }
    /// The list handed to the renderer: count word 0, then the 20 interfaces.
    const TGBufferList& GetInterfaceList() const { return fList; }
    /// Whether any slot image exists.
    bool HasImages() const;

private:
    TTileStore* fStore = nullptr;
    TTiledImage* fImages[kGBufferSlotCount] = {};
    TGBufferList fList;
};

/// Writes the extra channels that the settings' flags ask for into `output` from the slot
/// images `buffers` (20 entries): a first pass finds the ranges of distance, each position
/// component and the two surface coordinates together (ignoring `kNothingHit`), a second pass
/// converts every pixel. Channels the image lacks and slots that were not made are left out.
void WriteExtraChannels(const TRenderSettings& settings, TTiledImage* const* buffers, TTiledImage& output);

/// Runs one post-render filter on the finished frame: with the newer interface the film
/// rectangle and region origin are passed too; with only the older one they are not; a filter
/// with neither, or a call without `port`, does nothing. `output` and `buffers` are the
/// interfaces the filter receives. `renderer` is the frame's renderer (the filter is handed 0 in
/// its place). The filter's failures pass through.
void RunPostRenderFilter(TPluginDataComponent* filter, TScene* scene, IUnknown* output, const TGBufferList& buffers,
                         KPort* port, TRendererComponent* renderer, TRenderSession* session,
                         const TFilterFilmRect& film, Point16 regionOrigin);

/// Whether the filter's plug-in object offers the newer filter interface.
bool HasNewFilterInterface(TPluginDataComponent* filter);
/// The filter's needs mask (bits of slots 0 to 19; others dropped): through the newer
/// interface, else (unless `newerOnly`) the older one; 0 with neither.
uint32_t GetFilterNeeds(TPluginDataComponent* filter, bool newerOnly);

/// What the owner of a region render adds to the filters (set on its session).
/// `needs`: adds G-buffer need bits to `*mask`; `filter`: called after the scene's filters with
/// the output image, the 20 slot images, the port's helper (may be null) and `user`;
/// `skipSceneFilters`: the scene's post-render filters are neither asked nor run.
struct TPostFilterHooks {
    void (*needs)(uint32_t* mask, void* user) = nullptr;
    void (*filter)(TTiledImage* output, TTiledImage* const* buffers, IUnknown* helper, void* user) = nullptr;
    void* user = nullptr;
    bool skipSceneFilters = false;
};
