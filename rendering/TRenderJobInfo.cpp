// rendering/TRenderJobInfo.cpp - the render-queue job's information record and its tokens.
#include "rendering/TRenderJobInfo.h"

#include "foundation/ResourceFile.h"
#include "foundation/TokenText.h"

namespace {

/// Ticks in a second of the time settings.
constexpr int32_t kTicksPerSecond = 1800;

} // namespace

int32_t CountRangeFrames(int32_t start, int32_t end, int32_t rate) {
    if (rate < 1 || rate > kTicksPerSecond) return 0;
    // The whole-tick frame length is rounded down before it divides the range. At 24 a second a
    // frame lasts 1800 / 24 = 75 ticks, so 0 to 5400 gives 72 frames; at 1000 it lasts 1 tick, so
    // 0 to 1800 gives 1800 frames, not 1000. The 64-bit difference cannot overflow, and an end
    // before the start gives a count of 0 or below.
    return int32_t((int64_t{end} - start) / (kTicksPerSecond / rate));
}

TRenderJobInfo::TRenderJobInfo() {
    GetIndexedString(result, kRenderQueueStrings, kNewResultItem);
}

void TRenderJobInfo::Assign(const TRenderJobInfo& other) {
    if (&other != this) *this = other;
}

void TRenderJobInfo::BeginFrame(uint32_t now) {
    const int32_t b = frameNumber;
    const int32_t c = framesRemaining;
    int32_t average = 0;
    if (b != 0) {
        const int32_t last = int32_t(now) - frameBegin;
        // The old average stands for the b - 1 frames before the one just ended. With b = 3, an
        // average of 10 and a last frame of 16 seconds this gives (16 + 10 x 2) / 3 = 12. The
        // 64-bit product keeps a long render from overflowing here.
        average = int32_t((int64_t{last} + int64_t{averageFrame} * (b - 1)) / b);
        lastFrame = last;
        // Here c still counts the frame now beginning, so the estimate covers all of it: 4 frames
        // at 12 seconds give 48.
        remaining = c * average;
    } else {
        // No earlier frame was timed, so frameBegin is not used. The average of 0 stored below
        // does no harm: at the next call b is 1 and its weight b - 1 is 0.
        lastFrame = 0;
    }
    frameNumber = b + 1;
    frameBegin = int32_t(now);
    averageFrame = average;
    framesRemaining = c - 1;
}

void TRenderJobInfo::UpdateElapsed(uint32_t now, uint32_t started) {
    // Must be read before elapsed is overwritten, as the countdown needs the growth since the last
    // report.
    const int32_t before = elapsed;
    elapsed = int32_t(now - started);
    if (remaining != 0) {
        // With 10 seconds remaining and elapsed going from 40 to 43, 7 are left. Once this reaches
        // 0 it stays there until BeginFrame makes a new estimate.
        const int32_t left = remaining + before - elapsed;
        remaining = left > 0 ? left : 0;
    }
}

OSType TRenderJobInfo::GetTokenKey() {
    return 'OSst';
}

// A key added here needs its case in ReadToken, or the stored value is not restored.
void TRenderJobInfo::WriteTokens(TStream& stream) {
    WriteStringToken(stream, 'scfi', sceneFile);
    WriteStringToken(stream, 'rest', result);
    WriteStringToken(stream, 'stti', startTime);
    WriteIntToken(stream, 'elti', elapsed);
    WriteIntToken(stream, 'tire', remaining);
    WriteIntToken(stream, 'frnu', frameNumber);
    WriteIntToken(stream, 'frbg', frameBegin);
    WriteIntToken(stream, 'laft', lastFrame);
    WriteIntToken(stream, 'avft', averageFrame);
    WriteIntToken(stream, 'refr', framesRemaining);
    WriteIntToken(stream, 'nbpi', pixelFigure);
    WriteIntToken(stream, 'nbrp', renderedPixels);
    WriteIntToken(stream, 'arpr', averagePixelRate);
    WriteIntToken(stream, 'mrpr', maximumPixelRate);
    WriteStringToken(stream, 'rend', renderer);
    WriteIntToken(stream, 'widt', width);
    WriteIntToken(stream, 'heig', height);
    WriteIntToken(stream, 'dpi_', resolution);
    WriteIntToken(stream, 'asti', animationStart);
    WriteIntToken(stream, 'aeti', animationEnd);
    WriteIntToken(stream, 'nufr', frameCount);
    WriteIntToken(stream, 'frra', frameRate);
    WriteStringToken(stream, 'cana', camera);
    WriteStringToken(stream, 'fina', outputFile);
    WriteStringToken(stream, 'fifo', fileFormat);
    WriteIntToken(stream, 'disp', freeSpace);
}

// The switch only picks the destination; the value is read after it. A field whose key is absent
// from the block keeps its value.
bool TRenderJobInfo::ReadToken(OSType key, TStream& stream) {
    TString255* text = nullptr;
    int32_t* number = nullptr;
    switch (key) {
    case 'scfi': text = &sceneFile; break;
    case 'rest': text = &result; break;
    case 'stti': text = &startTime; break;
    case 'rend': text = &renderer; break;
    case 'cana': text = &camera; break;
    case 'fina': text = &outputFile; break;
    case 'fifo': text = &fileFormat; break;
    case 'elti': number = &elapsed; break;
    case 'tire': number = &remaining; break;
    case 'frnu': number = &frameNumber; break;
    case 'frbg': number = &frameBegin; break;
    case 'laft': number = &lastFrame; break;
    case 'avft': number = &averageFrame; break;
    case 'refr': number = &framesRemaining; break;
    case 'nbpi': number = &pixelFigure; break;
    case 'nbrp': number = &renderedPixels; break;
    case 'arpr': number = &averagePixelRate; break;
    case 'mrpr': number = &maximumPixelRate; break;
    case 'widt': number = &width; break;
    case 'heig': number = &height; break;
    case 'dpi_': number = &resolution; break;
    case 'asti': number = &animationStart; break;
    case 'aeti': number = &animationEnd; break;
    case 'nufr': number = &frameCount; break;
    case 'disp': number = &freeSpace; break;
    // Read on its own because a 16-bit field cannot be filled through the 32-bit pointer.
    case 'frra': frameRate = int16_t(ReadIntToken(stream)); return true;
    default: return TTokenObject::ReadToken(key, stream);
    }
    if (text)
        *text = ReadStringToken(stream);
    else
        *number = ReadIntToken(stream);
    return true;
}
