// shading/TMovieMap.h: the movie map: an image map whose pixels are one frame of a shared movie,
// the current frame being an animatable value ("MTIM").
//
// The frame is decoded only when the frame number changes and a sample needs it: the first
// sample after a change takes the map's frame lock on demand and has the main thread decode the
// frame into the map's pixels. Every movie node on one map follows the map's current frame.
#pragma once

#include "shading/TImageMap.h"

#include <cstdint>

class TCriticalSection;
class TMovieRef;

/// The side of the image of a movie map without a movie (1 bit deep).
constexpr int32_t kNoMovieSide = 128;

class TMovieMap : public TImageMap {
public:
    /// No movie, frame -1, the frame lock made (none while OS threading is off).
    TMovieMap();
    /// Leaves the movie's users (the last one deletes it).
    ~TMovieMap() override;

    OSType GetKind() const override { return 'MMAP'; }
    TImageMap* NewEmpty() const override;
    /// A movie map turns each 8-bit frame it loads into inverted grey from now on and answers
    /// itself (a grey copy of one frame would stop the movie).
    TImageMap* MakeGreyCopy() override;

    // Frames ----------------------------------------------------------------------------------------

    /// The frame, after the animation had its say, kept between the movie's first and last
    /// frame (as it is without a movie).
    int32_t GetFrame();
    /// Stores and announces a changed frame (the loaded frame is then out of date) and
    /// remembers `node` as the last one that set it.
    void SetFrame(int32_t frame, void* node);
    /// The last node that set the frame (not owned).
    void* GetFrameSetter() const;
    /// Attaches `movie` (the map joins its users and leaves the old movie's); null detaches.
    void SetMovie(TMovieRef* movie);
    TMovieRef* GetMovie() const { return fMovie; }
    /// Whether the current frame is in the pixels.
    bool IsFrameLoaded() const;
    bool MakesGrey() const { return fMakeGrey; }

    /// Keys the frame value `frame` (declared at `parameterIndex` by `component`) over the
    /// movie of `map`: at the time of the movie's first frame b to b, and at the time of frame
    /// b + n' to b + n', n' being the last whole frame of the movie's span at its frame rate.
    /// Nothing without a movie, or when the movie's frame rate or time scale is 0. The value
    /// is put back afterwards.
    static void AnimateOverMovie(TAnimatableComponent& component, TMovieMap& map, int16_t parameterIndex,
                                 int32_t& frame);
    /// Decodes the current frame into the pixels (allocating them at the movie's size and depth
    /// first, 128 × 128 at depth 1 without a movie; a movie of no size leaves the map without
    /// pixels) and marks it loaded. Main thread.
    void LoadFrame();

    // Sampling: the current frame is loaded first -------------------------------------------------------

    bool SampleTextureMap(const UVRect& placement, const UVRect& bounds, Vector2 point, TColor& color,
                          TTextureMapParams* params, Sampling sampling = Sampling::AsRecord) override;
    bool SampleValue(const UVRect& placement, const UVRect& bounds, Vector2 point, float& value,
                     TPixelAccessor& accessor, TTextureMapParams* params, MapPoint map) override;

    // Token face ----------------------------------------------------------------------------------------

    /// "stor" (1 when the movie is stored in the stream itself), the movie (its own tokens with
    /// "stor", else the shared item "MOVI"), "DefM", for files of version 3 and below the active
    /// record's keys inline (as an image map writes them), "AMoT" (the animation of "MTIM").
    void WriteTokens(TStream& stream) override;
    /// "stor", "MOVI", "AMoT" and a stored movie's "PATH"; others as for the image map.
    bool ReadToken(OSType key, TStream& stream) override;

    /// "MTIM" ('long', parameter name 20).
    void DeclareParameters() override;
    void DeletingDestructor(uint32_t flags) override;

    /// The declared index of "MTIM" (0 while no animation was declared).
    static int16_t FrameParameterIndex();

protected:
    /// The image map's settings, then the movie (shared), the frame and the grey flag.
    void CopyMapSettingsTo(TImageMap& other, int16_t mode) override;

private:
    void EnsureFrameLoaded();
    void MarkFrameLoaded(bool loaded);
    void TurnFrameGrey();

    int32_t fFrame = -1;
    TMovieRef* fMovie = nullptr;
    uint8_t fFrameLoaded = 0;
    TCriticalSection* fFrameLock = nullptr;
    bool fMakeGrey = false;
    bool fStoreMovie = false;
    void* fFrameSetter = nullptr;
};
