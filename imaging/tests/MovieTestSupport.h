// Test helpers for movies: a movie kind of the tests whose file is a line of text, and an
// application that knows it.
#pragma once

#include "foundation/Failure.h"
#include "framework/KFileType.h"
#include "imaging/TMovieRef.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace movie_test {

/// The file type (extension) and key of the test movies.
constexpr OSType kClipFileType = 0x636C7000; // 'clp\0'
constexpr OSType kClipKey = 'CLP#';

/// A movie whose file holds "width height depth rate start end" as text; frames are 100 ms apart
/// from the start, as for numbered sequences at 10 frames per second. A missing or unreadable
/// file raises -43 from `SetPath` (the path is kept).
class TClipMovie : public TMovieRef {
public:
    TClipMovie() {
        KFileType type;
        type.SetKey(kClipKey);
        type.AddType(kClipFileType);
        type.SetName(TString255("Test clip"));
        SetFileType(type);
    }
    void SetPath(const TString& path) override {
        TMovieRef::SetPath(path);
        std::ifstream in(path.GetText());
        int width = 0, height = 0, depth = 0, rate = 0, start = 0, end = 0;
        if (!(in >> width >> height >> depth >> rate >> start >> end)) return Failure(-43);
        SetFormat(uint16_t(width), uint16_t(height), int16_t(depth), int16_t(rate), start, end);
        SetColorTable(nullptr, 0);
    }
    TMovieRef* NewInstance() override { return new TClipMovie; }
    int32_t TimeToFrame(int32_t time) override { return (time - GetStartTime()) / 100 + 1; }
    int32_t FrameToTime(int32_t frame) override { return frame * 100 + GetStartTime() - 100; }
};

/// Writes a clip file at `path`.
inline void WriteClip(const std::string& path, int width, int height, int depth, int rate, int start, int end) {
    std::ofstream(path) << width << ' ' << height << ' ' << depth << ' ' << rate << ' ' << start << ' ' << end
                        << '\n';
}

} // namespace movie_test
