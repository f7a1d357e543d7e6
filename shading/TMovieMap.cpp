// shading/TMovieMap.cpp
#include "shading/TMovieMap.h"

#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "foundation/Threads.h"
#include "image_module/TSharedMovieRef.h"
#include "imaging/TMovieRef.h"
#include "imaging/TPixelAccessor.h"
#include "scene/ParameterName.h"
#include "scene/SceneFileVersion.h"
#include "scene/TSharedObjectRegistry.h"
#include "scene/TTimeManager.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>

namespace {

// Keeps one frame of a movie in the pixels of an image map and decodes it lazily. Setting another
// frame or movie, or asking for grey, only clears the loaded flag. The next sample finds the flag
// clear, takes the frame lock and has the main thread run LoadFrame, after which the image map's
// own sampling reads the pixels. The index declared here is shared by the maps: DeclareParameters
// sets it, and GetFrame and SetFrame pass it to the animation.
int16_t gFrameIndex = 0;

constexpr int32_t kFrameName = 20;
constexpr int32_t kTicksPerSecond = 1800;

/// Decodes a movie map's frame on the main thread.
class FrameLoadCall final : public TMainThreadCall {
public:
    // The call lives on the stack of EnsureFrameLoaded, so it must not delete itself after
    // running.
    explicit FrameLoadCall(TMovieMap& map) : TMainThreadCall(DeleteAfterRun::No), fMap(map) {}
    intptr_t Execute() override {
        fMap.LoadFrame();
        return 1;
    }

private:
    TMovieMap& fMap;
};

/// A time in ticks, kept inside 32 bits.
int32_t TicksAt(double time) {
    // Converting a double outside the 32-bit range to an integer is undefined, hence the clamp
    // before the cast: 5.4e9 ticks become 2147483647.
    return static_cast<int32_t>(std::clamp(time, double(std::numeric_limits<int32_t>::min()),
                                           double(std::numeric_limits<int32_t>::max())));
}

} // namespace

TMovieMap::TMovieMap() : fFrameLock(NewCriticalSection()) {}

TMovieMap::~TMovieMap() {
    SetMovie(nullptr);
    DisposeCriticalSection(fFrameLock);
}

TImageMap* TMovieMap::NewEmpty() const {
    return new TMovieMap;
}

TImageMap* TMovieMap::MakeGreyCopy() {
    if (!fMakeGrey) {
        fMakeGrey = true;
        // Pixels already decoded are still in colour, so they have to be loaded again; a repeated
        // request finds the flag set and costs no reload.
        MarkFrameLoaded(false);
    }
    return this;
}

void TMovieMap::CopyMapSettingsTo(TImageMap& other, int16_t mode) {
    TImageMap::CopyMapSettingsTo(other, mode);
    auto* movie = dynamic_cast<TMovieMap*>(&other);
    if (!movie) return;
    // Goes through SetMovie so that the copy is counted as a user of the shared movie; the last
    // frame setter is not carried over.
    movie->SetMovie(fMovie);
    movie->fFrame = fFrame;
    movie->fMakeGrey = fMakeGrey;
    movie->fStoreMovie = fStoreMovie;
}

// Frames ----------------------------------------------------------------------------------------------

int32_t TMovieMap::GetFrame() {
    IsAnimated(gFrameIndex); // lets the animation refresh the frame
    int32_t frame = std::atomic_ref<int32_t>(fFrame).load(std::memory_order_relaxed);
    if (!fMovie) return frame;
    const int32_t first = fMovie->GetFirstFrame(), last = fMovie->GetLastFrame();
    // The limit applies to the result only and is not stored: with a movie of frames 0 to 99, a
    // fresh map holds -1 and answers 0.
    if (frame < first) frame = first;
    if (frame > last) frame = last;
    return frame;
}

void TMovieMap::SetFrame(int32_t frame, void* node) {
    std::atomic_ref<int32_t> stored(fFrame);
    // The exchange compares and stores in one step, so of several threads setting the same new
    // frame only one announces it. The flag is cleared before the announcement, and the setter
    // below is remembered even when the frame stays the same.
    if (stored.exchange(frame, std::memory_order_relaxed) != frame) {
        MarkFrameLoaded(false);
        ValueChanged(gFrameIndex);
    }
    std::atomic_ref<void*>(fFrameSetter).store(node, std::memory_order_relaxed);
}

void* TMovieMap::GetFrameSetter() const {
    return std::atomic_ref<void*>(const_cast<void*&>(fFrameSetter)).load(std::memory_order_relaxed);
}

void TMovieMap::SetMovie(TMovieRef* movie) {
    if (movie == fMovie) return;
    // The new movie is joined and stored before the old one is left, because leaving may delete
    // the old movie and fMovie must not point to it then.
    if (movie) movie->AddUser(this);
    TMovieRef* old = fMovie;
    fMovie = movie;
    MarkFrameLoaded(false);
    if (old) old->ReleaseUser(this); // the last user's leaving deletes it
}

bool TMovieMap::IsFrameLoaded() const {
    // Pairs with the release store in MarkFrameLoaded: a thread that reads 1 here also sees the
    // pixels written before the flag was set.
    return std::atomic_ref<uint8_t>(const_cast<uint8_t&>(fFrameLoaded)).load(std::memory_order_acquire) != 0;
}

void TMovieMap::MarkFrameLoaded(bool loaded) {
    std::atomic_ref<uint8_t>(fFrameLoaded).store(loaded ? 1 : 0, std::memory_order_release);
}

void TMovieMap::AnimateOverMovie(TAnimatableComponent& component, TMovieMap& map, int16_t parameterIndex,
                                 int32_t& frame) {
    TMovieRef* movie = map.GetMovie();
    if (!movie) return;
    const int64_t first = movie->GetFirstFrame(), last = movie->GetLastFrame();
    // The movie's frame rate and time scale come from its file: without both there is no span.
    const int64_t rate = movie->GetRate(), scale = movie->GetTimeScale();
    if (rate == 0 || scale == 0) return;
    // With frames 0 to 100, rate 25 and time scale 600, the span is 100 * 600 / 25 = 2400 units.
    // Stepping back one unit gives 25 * 2399 / 600 = 99 in whole numbers, the last frame that
    // starts inside the span. At 72 ticks per frame the keys fall at tick 0 and tick 7128. A span
    // of 0 is not reduced, so lastFrame stays 0.
    const int64_t span = (last - first) * scale / rate;
    const int64_t lastFrame = rate * (span - (span != 0 ? 1 : 0)) / scale;
    const double ticksPerFrame = double(kTicksPerSecond) / double(rate);
    const int32_t previous = frame;
    TTimeManager* time = NewTimeManager();
    component.SetAnimationTime(time);
    struct Restore {
        TAnimatableComponent& component;
        TTimeManager* time;
        int32_t& frame;
        int32_t previous;
        ~Restore() {
            // Puts the value back without ValueChanged, so no further key is announced, and
            // detaches the time manager from the component before releasing it. As a destructor it
            // also runs when keying throws.
            frame = previous;
            component.SetAnimationTime(nullptr);
            if (time) time->Release();
        }
    } restore{component, time, frame, previous};
    const auto key = [&](int64_t value) {
        if (time) time->SetTime(TicksAt(double(value) * ticksPerFrame));
        frame = static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
        component.ValueChanged(parameterIndex);
    };
    key(first);
    key(first + lastFrame);
}

void TMovieMap::EnsureFrameLoaded() {
    if (IsFrameLoaded()) return;
    TCondLock lock(fFrameLock);
    // Tests the flag again under the lock, since another thread may have loaded the frame while
    // this one waited. LoadFrame must not sample through this map: the flag is still clear then,
    // and it would come back to this lock.
    if (lock.LockAndTestByte(&fFrameLoaded)) return;
    FrameLoadCall call(*this);
    call.Perform();
}

void TMovieMap::LoadFrame() {
    // Allocates only while the map has no size; later frames are drawn into the same pixels.
    if (GetWidth() <= 0 || GetHeight() <= 0) {
        if (!fMovie) {
            AllocateMap(kNoMovieSide, kNoMovieSide, 1);
        } else if (fMovie->GetWidth() > 0 && fMovie->GetHeight() > 0) {
            AllocateMap(fMovie->GetWidth(), fMovie->GetHeight(), fMovie->GetDepth());
            uint32_t* table = nullptr;
            int16_t count = 0;
            if (GetDepth() <= 8 && fMovie->GetColorTable(table, count) > 0) {
                // The table handed out by the movie is ours to free, which the holder does even if
                // SetColorTable throws.
                std::unique_ptr<uint32_t, BlockFreer> held(table);
                SetColorTable(table, count);
            }
        }
        // A movie that did not open has no size: the map stays without an image.
    }
    if (fMovie && GetWidth() > 0 && GetHeight() > 0) {
        fMovie->GetFrame(*this, fMovie->TimeOfFrame(GetFrame()), false);
        // Frames of other depths keep their colours even when grey was asked for.
        if (fMakeGrey && GetDepth() == 8) TurnFrameGrey();
    }
    // Set even when there is no image, so that samples do not retry the load until the flag is
    // cleared again.
    MarkFrameLoaded(true);
}

void TMovieMap::TurnFrameGrey() {
    TPixelAccessor accessor(*this);
    for (int32_t y = 0; y < GetHeight(); ++y) {
        accessor.MoveTo(0, y);
        for (int32_t x = 0; x < GetWidth(); ++x, accessor.NextColumn()) {
            const uint8_t index = GreyIndexOf(PixelToRGB16(accessor));
            accessor.SetPixel(&index);
        }
    }
    // Comes after the loop because pixels not yet converted still need the movie's colour table to
    // be read as RGB.
    SetGreyRamp();
}

// Sampling ----------------------------------------------------------------------------------------------

bool TMovieMap::SampleTextureMap(const UVRect& placement, const UVRect& bounds, Vector2 point, TColor& color,
                                 TTextureMapParams* params, Sampling sampling) {
    EnsureFrameLoaded();
    return TImageMap::SampleTextureMap(placement, bounds, point, color, params, sampling);
}

bool TMovieMap::SampleValue(const UVRect& placement, const UVRect& bounds, Vector2 point, float& value,
                            TPixelAccessor& accessor, TTextureMapParams* params, MapPoint map) {
    EnsureFrameLoaded();
    return TImageMap::SampleValue(placement, bounds, point, value, accessor, params, map);
}

// Token face -------------------------------------------------------------------------------------------------

void TMovieMap::WriteTokens(TStream& stream) {
    WriteBoolToken(stream, 'stor', fStoreMovie);
    if (fMovie) {
        if (fStoreMovie)
            fMovie->WriteTokens(stream);
        else
            GetSharedObjectRegistry().WriteItem(stream, 'MOVI', fMovie, 'MOVI');
    }
    GetOwnParams().WriteBlock(stream, 'DefM');
    // As for an image map, old files also hold the active record's keys.
    if (GetSceneFileVersion() <= 3) GetActiveParams()->WriteTokens(stream);
    WriteAnimation(stream, 'AMoT');
}

bool TMovieMap::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case 'stor':
        fStoreMovie = ReadBoolToken(stream);
        return true;
    case 'MOVI':
        // An item that is not a movie casts to null, which detaches the current movie.
        SetMovie(dynamic_cast<TMovieRef*>(GetSharedObjectRegistry().ReadItem(stream, 'MOVI')));
        return true;
    case 'AMoT':
        ReadAnimation(stream);
        return true;
    case 'PATH':
        // A movie stored in the stream itself: its kind is chosen when its path is read.
        if (!fMovie) SetMovie(new TSharedMovieRef);
        return fMovie->ReadToken(key, stream);
    default:
        return TImageMap::ReadToken(key, stream);
    }
}

void TMovieMap::DeclareParameters() {
    TImageMap::DeclareParameters();
    // The index is overwritten by each map that declares its parameters, so the declarations
    // before this one must put "MTIM" at the same place in every map.
    gFrameIndex = DeclareValue(&fFrame, ParameterName(kFrameName), 'MTIM', 'long');
}

int16_t TMovieMap::FrameParameterIndex() {
    return gFrameIndex;
}

void TMovieMap::DeletingDestructor(uint32_t flags) {
    // Bit 0 asks for the memory to be freed too; without it only the destructor runs and the
    // storage stays with the caller.
    if (flags & 1)
        delete this;
    else
        this->~TMovieMap();
}
