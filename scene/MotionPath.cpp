// scene/MotionPath.cpp - merges of sampled and key-framed position values.
#include "scene/MotionPath.h"

#include "scene/TAnimValue.h"
#include "scene/TAnimatableComponent.h"
#include "scene/TTransform.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace {

float MotionFloatAt(const TDynamicArray& array, int32_t i) {
    float value;
    std::memcpy(&value, array.Get(i), sizeof value);
    return value;
}

int32_t MotionTickAt(const TDynamicArray& array, int32_t i) {
    int32_t value;
    std::memcpy(&value, array.Get(i), sizeof value);
    return value;
}

void AppendMotionFloat(TDynamicArray& array, float value) {
    array.InsertAt(array.Count() + 1, &value);
}
void AppendMotionTick(TDynamicArray& array, int32_t value) {
    array.InsertAt(array.Count() + 1, &value);
}

/// The engine's value of coordinate `index` at `time`; 0 when it answers nothing.
float MotionValueAtTime(IAnimation* animation, int16_t index, int32_t time) {
    float value = 0;
    if (animation) animation->GetValueAtTime(&value, index, time);
    return value;
}

/// The smallest head time among the lists that still have keys; false when all are through.
bool NextMotionKeyTime(const TKeyList lists[3], const int32_t head[3], int32_t& t) {
    bool any = false;
    t = std::numeric_limits<int32_t>::max();
    for (int c = 0; c < 3; ++c)
        if (head[c] <= lists[c].times.Count()) {
            t = std::min(t, MotionTickAt(lists[c].times, head[c]));
            any = true;
        }
    return any;
}

/// Asks the engine for the key lists of x, y and z between start and end. The engine answers
/// the count when given no arrays, and fills plain arrays (times, then its value objects) of at
/// most as many keys as it answered before.
void AskPositionKeys(IAnimation* animation, int32_t start, int32_t end, TKeyList lists[3]) {
    for (int16_t c = 0; c < 3; ++c) {
        const int16_t index = static_cast<int16_t>(c + 1);
        const HRESULT count = animation->GetKeysInRange(index, start, end, nullptr, nullptr);
        if (count <= 0) continue;
        std::vector<int32_t> times(static_cast<size_t>(count), 0);
        std::vector<TAnimValue*> values(static_cast<size_t>(count), nullptr);
        const HRESULT again = animation->GetKeysInRange(index, start, end, times.data(), values.data());
        // Fewer keys than answered before are fine; more were not written.
        const int32_t n = std::clamp<int32_t>(again, 0, count);
        for (int32_t i = 0; i < n; ++i) {
            // A key without a value object has nothing to show: dropped.
            float value = 0;
            if (!values[static_cast<size_t>(i)]) continue;
            values[static_cast<size_t>(i)]->GetValue(&value, 0, nullptr);
            AppendMotionTick(lists[c].times, times[static_cast<size_t>(i)]);
            AppendMotionFloat(lists[c].values, value);
        }
    }
}

/// The number of sample times start, start + step, ..., the last clamped to end; 0 when there
/// are none.
int32_t SampleCount(int32_t start, int32_t end, int32_t step) {
    if (step < 1 || end < start) return 0;
    const int64_t span = int64_t{end} - start;
    return static_cast<int32_t>((span + step - 1) / step + 1);
}

/// The samples of coordinate `index` at start, start + step, ... and at end. The engine writes
/// one 32-bit word per sample (the float's bits) at the step times that do not pass the end;
/// the value at an end off the step is asked for on its own.
void SamplePositionCoordinate(IAnimation* animation, int16_t index, int32_t start, int32_t end, int32_t step,
                              TDynamicArray& out) {
    const int32_t count = SampleCount(start, end, step);
    if (count == 0) return;
    std::vector<int32_t> words(static_cast<size_t>(count), 0);
    if (FAILED(animation->SampleValues(index, start, end, step, words.data()))) return;
    const bool endOffStep = (int64_t{end} - start) % step != 0;
    for (int32_t i = 0; i < count; ++i) {
        float value;
        std::memcpy(&value, &words[static_cast<size_t>(i)], sizeof value);
        if (i == count - 1 && endOffStep) value = MotionValueAtTime(animation, index, end);
        AppendMotionFloat(out, value);
    }
}

} // namespace

void TPositionTriple::RemoveAll() {
    x.RemoveAll();
    y.RemoveAll();
    z.RemoveAll();
    times.RemoveAll();
}

void TPositionTriple::Append(float px, float py, float pz, int32_t time) {
    AppendMotionFloat(x, px);
    AppendMotionFloat(y, py);
    AppendMotionFloat(z, pz);
    AppendMotionTick(times, time);
}

float TPositionTriple::X(int32_t i) const {
    return MotionFloatAt(x, i);
}
float TPositionTriple::Y(int32_t i) const {
    return MotionFloatAt(y, i);
}
float TPositionTriple::Z(int32_t i) const {
    return MotionFloatAt(z, i);
}
int32_t TPositionTriple::Time(int32_t i) const {
    return MotionTickAt(times, i);
}

void MergePositionKeys(IAnimation* animation, const TKeyList lists[3], TPositionTriple& keys) {
    int32_t head[3] = {1, 1, 1};
    int32_t t;
    while (NextMotionKeyTime(lists, head, t)) {
        float value[3];
        for (int c = 0; c < 3; ++c) {
            if (head[c] <= lists[c].times.Count() && MotionTickAt(lists[c].times, head[c]) == t) {
                value[c] = MotionFloatAt(lists[c].values, head[c]);
                ++head[c];
            } else {
                value[c] = MotionValueAtTime(animation, static_cast<int16_t>(c + 1), t);
            }
        }
        keys.Append(value[0], value[1], value[2], t);
    }
}

void MergeSamplesWithKeys(const TDynamicArray* const samples[3], int32_t start, int32_t end, int32_t step,
                          const TPositionTriple& keys, TPositionTriple& path) {
    if (step < 1) return;
    const int32_t sampleCount = std::min({samples[0]->Count(), samples[1]->Count(), samples[2]->Count()});
    int32_t sample = 1;
    int32_t key = 1;
    // A cursor past the last key stands after the end.
    auto keyTime = [&] { return key <= keys.Count() ? int64_t{keys.Time(key)} : int64_t{end} + 1; };
    auto appendKey = [&] {
        path.Append(keys.X(key), keys.Y(key), keys.Z(key), keys.Time(key));
        ++key;
    };
    auto appendSample = [&](int64_t t) {
        if (sample > sampleCount) return false;
        path.Append(MotionFloatAt(*samples[0], sample), MotionFloatAt(*samples[1], sample),
                    MotionFloatAt(*samples[2], sample), static_cast<int32_t>(t));
        ++sample;
        return true;
    };
    int64_t t = start;
    while (t <= end) {
        const int64_t cursor = keyTime();
        if (cursor < t) {
            appendKey();
            continue;
        }
        if (cursor == t) {
            // A key at a sample time gives one entry, with the sampled values (the key's own
            // when the samples ran out).
            if (appendSample(t))
                ++key;
            else
                appendKey();
        } else {
            appendSample(t);
        }
        if (t == end) break;
        t = std::min<int64_t>(t + step, end);
    }
}

void MergeKeyTimes(const TKeyList lists[3], TDynamicArray& times) {
    int32_t head[3] = {1, 1, 1};
    int32_t t;
    while (NextMotionKeyTime(lists, head, t)) {
        AppendMotionTick(times, t);
        for (int c = 0; c < 3; ++c)
            while (head[c] <= lists[c].times.Count() && MotionTickAt(lists[c].times, head[c]) == t) ++head[c];
    }
}

void ComputeMotionPath(TTransform& transform, TPositionTriple& path, int32_t start, int32_t end, int16_t step,
                       TPositionTriple& keys) {
    path.RemoveAll();
    keys.RemoveAll();
    IAnimation* animation = transform.GetPositionPart().GetAnimation();
    if (!animation) return;
    TDynamicArray sampled[3] = {TDynamicArray(sizeof(float)), TDynamicArray(sizeof(float)),
                                TDynamicArray(sizeof(float))};
    for (int16_t c = 0; c < 3; ++c)
        SamplePositionCoordinate(animation, static_cast<int16_t>(c + 1), start, end, step, sampled[c]);
    TKeyList lists[3];
    AskPositionKeys(animation, start, end, lists);
    MergePositionKeys(animation, lists, keys);
    const TDynamicArray* const samples[3] = {&sampled[0], &sampled[1], &sampled[2]};
    MergeSamplesWithKeys(samples, start, end, step, keys, path);
}

void GetPositionKeyTimes(TTransform& transform, TDynamicArray& times, int32_t start, int32_t end) {
    times.RemoveAll();
    IAnimation* animation = transform.GetPositionPart().GetAnimation();
    if (!animation) return;
    TKeyList lists[3];
    AskPositionKeys(animation, start, end, lists);
    MergeKeyTimes(lists, times);
}
