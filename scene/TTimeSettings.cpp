// scene/TTimeSettings.cpp
#include "scene/TTimeSettings.h"

#include "foundation/NumberText.h"
#include "foundation/TokenText.h"

#include <algorithm>
#include <limits>

namespace {

// Converts between frame numbers and ticks, stores a render's time settings and makes its movie
// writer on demand through the services held here. The writer is only a cache built from
// fMovieWriterID and fWriterOptions: the methods that replace either one drop it, and
// GetMovieWriter builds the next. All settings records share this one pointer, so it has to be
// installed before a record is made for that record to start with the default format.
TMovieServices* gMovieServices = nullptr;

/// `value` kept within the 32-bit range.
int32_t ClampToTicks(int64_t value) {
    // Clamping first keeps the cast from wrapping: 3000000000 becomes 2147483647.
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

void SetMovieServices(TMovieServices* services) {
    gMovieServices = services;
}

TMovieServices* GetMovieServices() {
    return gMovieServices;
}

void TTimeSettings::WriterDeleter::operator()(TMovieWriter* writer) const {
    // A writer is only made through the services, so they are there to free it.
    if (gMovieServices) gMovieServices->DeleteMovieWriter(writer);
}

// Making and copying --------------------------------------------------------------------------

TTimeSettings::TTimeSettings() {
    if (gMovieServices)
        if (TMovieWriter* format = gMovieServices->GetDefaultMovieFormat()) SetMovieWriter(format);
}

TTimeSettings::~TTimeSettings() = default;

void TTimeSettings::Assign(const TTimeSettings& other) {
    // Copy the options first: `other` may be this record.
    std::unique_ptr<TTokenObject> options;
    if (other.fWriterOptions && gMovieServices)
        options.reset(gMovieServices->CopyOptionBlock(*other.fWriterOptions));
    // fWriteRange is not taken over; this record goes on deciding for itself whether it writes its
    // range.
    fStart = other.fStart;
    fEnd = other.fEnd;
    fFramesPerSecond = other.fFramesPerSecond;
    fFrameMode = other.fFrameMode;
    fMovieWriterID = other.fMovieWriterID;
    DropMovieWriter();
    fWriterOptions = std::move(options);
}

// Range ---------------------------------------------------------------------------------------

void TTimeSettings::SetStartTime(int32_t time) {
    // Limited by the end in force now, so a move to a later range must set the end first: from
    // 0..3600 to 5000..7000, setting the start first would leave it at 3600.
    fStart = std::min(time, fEnd);
}

void TTimeSettings::SetEndTime(int32_t time) {
    // The mirror case: a move to an earlier range must set the start first, or the old start holds
    // the end up.
    fEnd = std::max(time, fStart);
}

// Frame arithmetic ----------------------------------------------------------------------------

int32_t TTimeSettings::FrameInterval() const {
    // 6 frames per second give 300 ticks and 7 give 257. Rates above 1800 divide to 0 and are
    // raised to 1, so FrameOfTime can divide by the result.
    return std::max(1, kTicksPerSecond / EffectiveFrameRate());
}

int32_t TTimeSettings::FrameCount() const {
    // In two steps, so that rate * span stays small for the usual spans; 64-bit for stored
    // ranges of any size.
    const int64_t span = int64_t(fEnd) - fStart;
    const int64_t rate = EffectiveFrameRate();
    // For 0..4500 at 6 per second: 6 * 900 / 1800 = 3 for the odd part plus 6 * 2 = 12 for the
    // whole seconds, 15 frames. A stored range with its end before its start gives a negative
    // count.
    return ClampToTicks(rate * (span % kTicksPerSecond) / kTicksPerSecond + rate * (span / kTicksPerSecond));
}

int32_t TTimeSettings::FrameTime(int32_t frame) const {
    return ClampToTicks(fStart + int64_t(FrameInterval()) * (int64_t(frame) - 1));
}

int32_t TTimeSettings::FrameOfTime(int32_t time, int32_t offset, ClipFrame clip) const {
    const int64_t interval = FrameInterval();
    const int64_t d = int64_t(time) - fStart;
    // With start 0 and interval 300, time 650 gives 650 / 300 + 1 = 3, the frame that began at
    // 600.
    const int64_t f = d / interval + 1;
    int64_t result = f;
    // From time 650 an offset of 1 answers frame 4 and -1 answers frame 3; from time 600, exactly
    // on frame 3, -1 answers frame 2.
    if (d % interval == 0 || offset > 0)
        result = f + offset;
    else if (offset < 0)
        result = f + offset + 1; // between frames: one step back lands on frame f
    if (clip == ClipFrame::Yes) {
        const int32_t count = FrameCount();
        if (result < 1) result = 1;
        // Applied after the lower bound, so an empty range, whose count is 0, answers 0.
        if (result > count) result = count;
    }
    return ClampToTicks(result);
}

// Movie writer --------------------------------------------------------------------------------

TMovieWriter* TTimeSettings::GetMovieWriter() {
    // A failed lookup is not remembered; the next call tries again.
    if (!fMovieWriter && gMovieServices) {
        if (TMovieWriter* format = gMovieServices->FindMovieFormat(fMovieWriterID)) {
            fMovieWriter.reset(gMovieServices->NewMovieWriter(format));
            if (fMovieWriter) gMovieServices->SetWriterOptions(fMovieWriter.get(), fWriterOptions.get());
        }
    }
    return fMovieWriter.get();
}

void TTimeSettings::SetMovieWriter(TMovieWriter* format) {
    if (!format || !gMovieServices) return;
    std::unique_ptr<TTokenObject> options(gMovieServices->CopyFormatOptions(format));
    fMovieWriterID = gMovieServices->GetFirstFileType(format);
    // Replaced even by null, so that options of the previous format never reach a writer of the
    // new one.
    fWriterOptions = std::move(options);
    DropMovieWriter();
}

// Tokens --------------------------------------------------------------------------------------

void TTimeSettings::WriteTokens(TStream& stream) {
    TTokenObject::WriteTokens(stream);
    if (fWriteRange) {
        WriteTimeToken(stream, 'begT', fStart);
        WriteTimeToken(stream, 'endT', fEnd);
    }
    WriteIntToken(stream, 'FSec', fFramesPerSecond);
    WriteIntToken(stream, 'FMod', fFrameMode);
    WriteIntToken(stream, 'MOVW', static_cast<int32_t>(fMovieWriterID));
    if (fWriterOptions) fWriterOptions->WriteBlock(stream, 'WOPT');
}

bool TTimeSettings::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case 'FMod':
        fFrameMode = static_cast<int16_t>(ReadIntToken(stream));
        return true;
    case 'FSec':
        fFramesPerSecond = static_cast<int16_t>(ReadIntToken(stream));
        return true;
    case 'MOVW':
        fMovieWriterID = static_cast<OSType>(ReadIntToken(stream));
        // Not rebuilt here: WriteTokens puts 'WOPT' after 'MOVW', so the matching options are
        // still to come.
        DropMovieWriter();
        return true;
    case 'WOPT': {
        std::unique_ptr<TTokenObject> options(gMovieServices ? gMovieServices->NewOptionBlock() : nullptr);
        if (!options) {
            // No image module to hold the block: keep the stream in step.
            SkipTokenValue(stream);
            return true;
        }
        options->ReadBlock(stream);
        fWriterOptions = std::move(options);
        DropMovieWriter();
        return true;
    }
    case 'begT':
        // Going through SetStartTime would limit the value by an end not read yet: a stored start
        // of 5000 would become 3600 on a fresh record.
        fStart = ReadTimeValue(stream);
        return true;
    case 'endT':
        fEnd = ReadTimeValue(stream);
        return true;
    default:
        return TTokenObject::ReadToken(key, stream);
    }
}
