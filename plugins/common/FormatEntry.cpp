// plugins/common/FormatEntry.cpp: the format call sequences on the plug-in side.
#include "plugins/common/FormatEntry.h"

#include "plugins/common/TPlugInFile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

/// Band memory when the host states no limit, and the most a band ever takes.
constexpr int64_t kDefaultBandBytes = int64_t(1) << 20;
constexpr int64_t kMaxBandBytes = int64_t(8) << 20;
/// Sizes and rectangles of the record are 16-bit.
constexpr int32_t kMaxRecordSide = 32767;

// Sequence state ------------------------------------------------------------------------------

/// One read or write sequence, from start to finish.
struct TFormatSequence {
    enum class Kind { Read, Write, Animation };
    TFormatSequence(Kind k, int handle, std::unique_ptr<TFormatCodec> c)
        : kind(k), file(handle), codec(std::move(c)) {}

    Kind kind;
    TPlugInFile file;
    std::unique_ptr<TFormatCodec> codec;
    TImageDescription image;
    std::vector<uint8_t> band;
    int64_t rowBytes = 0;
    int32_t bandRows = 0;
    int32_t nextRow = 0;     ///< first row of the band being handed over
    int32_t currentRows = 0; ///< rows of that band
    /// The animation a write adds its frame to, or that an animation sequence keeps between writes.
    std::unique_ptr<TAnimation> animation;
};

/// The sequences alive in this module. The plug-in data cell holds a sequence's address, but only
/// addresses found here are used, so a stale or foreign cell value is never followed. Sequences
/// left behind by a host that gave up are freed with the module.
class TSequenceRegistry {
public:
    TFormatSequence* Find(intptr_t cell, TFormatSequence::Kind kind) {
        std::lock_guard<std::mutex> lock(fLock);
        for (const auto& s : fLive)
            if (reinterpret_cast<intptr_t>(s.get()) == cell && s->kind == kind) return s.get();
        return nullptr;
    }
    intptr_t Add(std::unique_ptr<TFormatSequence> sequence) {
        std::lock_guard<std::mutex> lock(fLock);
        fLive.push_back(std::move(sequence));
        return reinterpret_cast<intptr_t>(fLive.back().get());
    }
    void Remove(intptr_t cell) {
        std::lock_guard<std::mutex> lock(fLock);
        std::erase_if(fLive, [cell](const auto& s) { return reinterpret_cast<intptr_t>(s.get()) == cell; });
    }

private:
    std::mutex fLock;
    std::vector<std::unique_ptr<TFormatSequence>> fLive;
};

TSequenceRegistry& Registry() {
    static TSequenceRegistry registry;
    return registry;
}

/// Ends whatever sequence the cell names and clears it.
void EndSequence(intptr_t* data) {
    if (!data) return;
    Registry().Remove(*data);
    *data = 0;
}

/// Takes the animation the cell holds between two writes (null when it holds none) and clears
/// the cell.
std::unique_ptr<TAnimation> TakeAnimation(intptr_t* data) {
    std::unique_ptr<TAnimation> animation;
    if (TFormatSequence* s = Registry().Find(*data, TFormatSequence::Kind::Animation))
        animation = std::move(s->animation);
    EndSequence(data);
    return animation;
}

/// Keeps `animation` behind the cell until the next write sequence takes it.
void KeepAnimation(intptr_t* data, std::unique_ptr<TAnimation> animation) {
    auto s = std::make_unique<TFormatSequence>(TFormatSequence::Kind::Animation, -1, nullptr);
    s->animation = std::move(animation);
    *data = Registry().Add(std::move(s));
}

/// The private selectors: the animation on the cell (a new one when it holds none) takes the
/// frame rate or the loop flag.
int16_t SetAnimationValue(int16_t selector, intptr_t value, intptr_t* data) {
    std::unique_ptr<TAnimation> animation = TakeAnimation(data);
    if (!animation) animation = std::make_unique<TAnimation>();
    if (selector == kAnimationRateSelector)
        animation->frameRate = value > 0 && value <= 1000 ? int32_t(value) : TAnimation{}.frameRate;
    else
        animation->loop = value != 0;
    KeepAnimation(data, std::move(animation));
    return kNoError;
}

// Record access -------------------------------------------------------------------------------

void DescribeImageInRecord(const TImageDescription& image, PlugInFormatRecord& record) {
    record.imageMode = int16_t(image.mode);
    record.imageSize.v = int16_t(image.height);
    record.imageSize.h = int16_t(image.width);
    record.depth = image.depth;
    record.planes = image.planes;
    record.imageHRes = image.hRes;
    record.imageVRes = image.vRes;
    if (image.mode == TImageMode::Indexed) {
        std::memcpy(record.redLUT, image.red, 256);
        std::memcpy(record.greenLUT, image.green, 256);
        std::memcpy(record.blueLUT, image.blue, 256);
    }
}

TImageDescription ImageFromRecord(const PlugInFormatRecord& record) {
    TImageDescription image;
    if (record.imageMode < 0 || record.imageMode > kModeCMYK) FailPlugIn(kBadParameters);
    image.mode = TImageMode(record.imageMode);
    image.height = record.imageSize.v;
    image.width = record.imageSize.h;
    image.depth = record.depth;
    image.planes = record.planes;
    image.hRes = record.imageHRes;
    image.vRes = record.imageVRes;
    std::memcpy(image.red, record.redLUT, 256);
    std::memcpy(image.green, record.greenLUT, 256);
    std::memcpy(image.blue, record.blueLUT, 256);
    return image;
}

/// Sizes the band from the host's memory figure: as many whole rows as fit, at least one.
void MakeBand(TFormatSequence& s, const PlugInFormatRecord& record) {
    s.rowBytes = s.image.RowBytes();
    if (s.rowBytes <= 0 || s.rowBytes > INT32_MAX) FailPlugIn(kBadParameters);
    const int64_t budget = std::clamp<int64_t>(record.maxData > 0 ? record.maxData : kDefaultBandBytes,
                                               s.rowBytes, std::max(s.rowBytes, kMaxBandBytes));
    s.bandRows = int32_t(std::min<int64_t>(s.image.height, budget / s.rowBytes));
    s.band.assign(size_t(s.rowBytes * s.bandRows), 0);
}

/// Points the record at the band of rows starting at the sequence's next row.
void HandOverBand(TFormatSequence& s, PlugInFormatRecord& record) {
    s.currentRows = std::min(s.bandRows, s.image.height - s.nextRow);
    record.theRect.top = int16_t(s.nextRow);
    record.theRect.left = 0;
    record.theRect.bottom = int16_t(s.nextRow + s.currentRows);
    record.theRect.right = int16_t(s.image.width);
    record.loPlane = 0;
    record.hiPlane = int16_t(s.image.planes - 1);
    record.colBytes = int16_t(s.image.depth == 1 ? 1 : s.image.planes);
    record.rowBytes = int32_t(s.rowBytes);
    record.planeBytes = 1;
    record.data = s.band.data();
}

/// Reports the rows done and answers kUserCancelled when the host's abort test says so.
int16_t ReportProgress(const TFormatSequence& s, const PlugInFormatRecord& record) {
    if (record.progressProc) record.progressProc(s.nextRow, s.image.height);
    if (record.abortProc && record.abortProc()) return kUserCancelled;
    return kNoError;
}

// Selectors -----------------------------------------------------------------------------------

int16_t ReadStart(PlugInFormatRecord& record, intptr_t* data, CodecFactory makeCodec) {
    auto s =
        std::make_unique<TFormatSequence>(TFormatSequence::Kind::Read, int(record.dataFork), makeCodec());
    s->codec->SetHostModes(record.hostModes);
    s->codec->StartRead(s->file, s->image);
    // The record cannot describe larger images (the host refuses far smaller ones).
    if (s->image.width > kMaxRecordSide || s->image.height > kMaxRecordSide) FailPlugIn(kCannotRead);
    DescribeImageInRecord(s->image, record);
    record.data = nullptr;
    *data = Registry().Add(std::move(s));
    return kNoError;
}

int16_t ReadContinue(PlugInFormatRecord& record, intptr_t* data) {
    TFormatSequence* s = Registry().Find(*data, TFormatSequence::Kind::Read);
    if (!s) FailPlugIn(kBadParameters);
    if (s->currentRows) {
        s->nextRow += s->currentRows;
        s->currentRows = 0;
        if (int16_t abort = ReportProgress(*s, record)) return abort;
    }
    if (s->nextRow >= s->image.height) {
        record.data = nullptr;
        return kNoError;
    }
    if (s->band.empty()) MakeBand(*s, record);
    HandOverBand(*s, record);
    s->codec->ReadRows(s->band.data(), s->rowBytes, s->currentRows);
    return kNoError;
}

int16_t WriteStart(PlugInFormatRecord& record, intptr_t* data, CodecFactory makeCodec) {
    std::unique_ptr<TAnimation> animation = TakeAnimation(data);
    auto s =
        std::make_unique<TFormatSequence>(TFormatSequence::Kind::Write, int(record.dataFork), makeCodec());
    s->animation = std::move(animation);
    s->image = ImageFromRecord(record);
    s->codec->SetAnimation(s->animation.get());
    s->codec->TakeOptions(record);
    s->codec->StartWrite(s->file, s->image);
    MakeBand(*s, record);
    HandOverBand(*s, record);
    *data = Registry().Add(std::move(s));
    return kNoError;
}

int16_t WriteContinue(PlugInFormatRecord& record, intptr_t* data) {
    TFormatSequence* s = Registry().Find(*data, TFormatSequence::Kind::Write);
    if (!s || s->currentRows == 0) FailPlugIn(kBadParameters);
    s->codec->WriteRows(s->band.data(), s->rowBytes, s->currentRows);
    s->nextRow += s->currentRows;
    s->currentRows = 0;
    if (int16_t abort = ReportProgress(*s, record)) return abort;
    if (s->nextRow < s->image.height)
        HandOverBand(*s, record);
    else
        record.data = nullptr;
    return kNoError;
}

int16_t WriteFinish(intptr_t* data) {
    TFormatSequence* s = Registry().Find(*data, TFormatSequence::Kind::Write);
    // Finish after a failed continue only cleans up.
    if (!s || s->nextRow < s->image.height) return s ? kBadParameters : kNoError;
    s->codec->FinishWrite();
    // The animation waits behind the cell for the next frame's write.
    std::unique_ptr<TAnimation> animation = std::move(s->animation);
    EndSequence(data);
    if (animation) KeepAnimation(data, std::move(animation));
    return kNoError;
}

int16_t RunSelector(int16_t selector, PlugInFormatRecord& record, intptr_t* data, CodecFactory makeCodec) {
    switch (selector) {
    case kFormatReadPrepare:
        EndSequence(data);
        return kNoError;
    case kFormatWritePrepare:
        // An animation between two frames stays for the write's start.
        if (!Registry().Find(*data, TFormatSequence::Kind::Animation)) EndSequence(data);
        return kNoError;
    case kFormatReadStart:
        EndSequence(data);
        return ReadStart(record, data, makeCodec);
    case kFormatReadContinue:
        return ReadContinue(record, data);
    case kFormatWriteStart:
        return WriteStart(record, data, makeCodec);
    case kFormatWriteContinue:
        return WriteContinue(record, data);
    case kFormatWriteFinish: {
        const int16_t result = WriteFinish(data);
        if (!Registry().Find(*data, TFormatSequence::Kind::Animation)) EndSequence(data);
        return result;
    }
    case kFormatReadFinish:
        EndSequence(data);
        record.data = nullptr;
        return kNoError;
    case kFormatOptionsStart:
        // No dialog: the format's stored options, made or checked. An animation on the cell stays:
        // the host may ask for options before each frame.
        makeCodec()->MakeOptions(record);
        record.data = nullptr;
        return kNoError;
    default:
        // The rest of the options phase and the estimate phase: nothing to estimate.
        record.data = nullptr;
        return kNoError;
    }
}

} // namespace

int16_t RunFormatSelector(int16_t selector, PlugInFormatRecord* record, intptr_t* data,
                          CodecFactory makeCodec, TAnimationFormat animation) {
    // About hands a smaller record and wants a dialog we do not have: nothing to do.
    if (selector == kSelectorAbout) return kNoError;
    const bool privateSelector = selector == kAnimationRateSelector || selector == kAnimationLoopSelector;
    if (privateSelector && animation == TAnimationFormat::Yes && data) {
        try {
            return SetAnimationValue(selector, reinterpret_cast<intptr_t>(record), data);
        } catch (const std::bad_alloc&) {
            return kOutOfMemory;
        }
    }
    if (!record || !data || privateSelector) return kBadParameters;
    int16_t result = kNoError;
    try {
        result = RunSelector(selector, *record, data, makeCodec);
    } catch (const TPlugInError& error) {
        result = error.code;
    } catch (const std::bad_alloc&) {
        result = kOutOfMemory;
    } catch (const std::length_error&) { // a vector asked for more than can exist
        result = kOutOfMemory;
    }
    // A failed sequence ends here: the host calls finish after a failed continue only when writing.
    if (result != kNoError) {
        EndSequence(data);
        record->data = nullptr;
    }
    return result;
}
