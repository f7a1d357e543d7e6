// scene/MotionPath.h - the path that an animated position follows, merged from the key-frame
// engine's samples and key frames, for the scene window's motion path display.
//
// Times are signed ticks (1800 a second). The engine is asked through the position's animation
// (parameter indices 1 x, 2 y, 3 z); without an animation every answer is empty. Value arrays
// hold floats, time arrays 32-bit ticks; all of them are dynamic arrays indexed from 1.
#pragma once

#include "foundation/TDynamicArray.h"

#include <cstdint>

class IAnimation;
class TSceneNode;
class TTransform;

/// The motion-path record of a node (`TSceneNode::GetMotionPath`): what the 3D window keeps
/// about the node's shown path between draws.
struct TMotionPathRecord {
    /// The key positions are sampled too; 1 for a record the node makes.
    int32_t showKeys = 1;
    TSceneNode* node = nullptr;
    /// The preferences' sample mode of the last computation; -1 before the first.
    int32_t sampleMode = -1;
};

/// Three coordinate arrays and one time array of equal length: entry i is the point
/// (x[i], y[i], z[i]) at times[i].
struct TPositionTriple {
    TDynamicArray x{sizeof(float)};
    TDynamicArray y{sizeof(float)};
    TDynamicArray z{sizeof(float)};
    TDynamicArray times{sizeof(int32_t)};

    int32_t Count() const { return times.Count(); }
    void RemoveAll();
    void Append(float px, float py, float pz, int32_t time);
    float X(int32_t i) const;
    float Y(int32_t i) const;
    float Z(int32_t i) const;
    int32_t Time(int32_t i) const;
};

/// The key frames of one coordinate: times (increasing) and values of equal length.
struct TKeyList {
    TDynamicArray times{sizeof(int32_t)};
    TDynamicArray values{sizeof(float)};
};

/// Merges the key lists of x, y and z into `keys`, one entry per distinct time in increasing
/// order; a coordinate without a key at that time takes the engine's value at that time.
void MergePositionKeys(IAnimation* animation, const TKeyList lists[3], TPositionTriple& keys);

/// Merges the samples (taken at start, start + step, ... and last at end) with the key triple
/// into `path`: every sample and every key in time order, a key at a sample time giving one entry
/// with the sampled values. A step below 1 gives an empty path.
void MergeSamplesWithKeys(const TDynamicArray* const samples[3], int32_t start, int32_t end, int32_t step,
                          const TPositionTriple& keys, TPositionTriple& path);

/// The times of the three lists in increasing order, each once, appended to `times`.
void MergeKeyTimes(const TKeyList lists[3], TDynamicArray& times);

/// The path of the transform's position from `start` to `end` sampled every `step` ticks, and
/// its key frames merged into `keys`. Both outputs are emptied first.
void ComputeMotionPath(TTransform& transform, TPositionTriple& path, int32_t start, int32_t end, int16_t step,
                       TPositionTriple& keys);

/// The times of the position's key frames between `start` and `end`, each once, into `times`
/// (emptied first).
void GetPositionKeyTimes(TTransform& transform, TDynamicArray& times, int32_t start, int32_t end);
