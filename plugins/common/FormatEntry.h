// plugins/common/FormatEntry.h: the entry point of our file format plug-ins.
//
// The host drives a format plug-in through selector sequences on one format record (options,
// estimate, write: prepare, start, continue, finish; read: prepare, start, continue ... until no
// data is handed out, finish). This runs them for any `TFormatCodec`: it describes the file's
// image in the record, hands the host one band of rows per continue call and takes written bands
// back, keeping the sequence's state behind the plug-in data cell between calls.
#pragma once

#include "interfaces/PlugInInterface.h"
#include "plugins/common/TFormatCodec.h"

#include <cstdint>
#include <type_traits>

/// Whether a plug-in assembles animations (it carries the animation-format marker).
enum class TAnimationFormat { No, Yes };

/// The private selectors of an animation format: the frame rate and the loop flag, each passed
/// as the value of the parameter-block argument.
constexpr int16_t kAnimationRateSelector = -1;
constexpr int16_t kAnimationLoopSelector = -3;

/// Runs `selector` on `record` for the format `makeCodec` makes and answers the result code.
/// `data` is the plug-in data cell the host keeps for the record.
///
/// An animation format also takes the private selectors, with `record` holding their value: they
/// start an animation on the cell, and every write sequence that follows on that cell adds one
/// frame to it (`TAnimation`), until a sequence of another kind ends it.
///
/// Errors of ours (a damaged file, no memory, a refused write) become result codes; a failure the
/// host raises from its progress or abort procedure passes through as it came. A sequence that
/// ends without finish (an error, or a host that gives up) loses its state at the next prepare or
/// start on the same cell, and at the latest when the host unloads the plug-in.
int16_t RunFormatSelector(int16_t selector, PlugInFormatRecord* record, intptr_t* data,
                          CodecFactory makeCodec, TAnimationFormat animation = TAnimationFormat::No);

/// Defines the exported entry point ("ENTRYPOINT1") of a format plug-in for one codec factory.
#define TESSERA_FORMAT_PLUGIN_ENTRY(factory)                                                                 \
    TESSERA_FORMAT_PLUGIN_ENTRY_OF_KIND(factory, TAnimationFormat::No)
/// The same for a plug-in that assembles animations.
#define TESSERA_ANIMATION_FORMAT_PLUGIN_ENTRY(factory)                                                       \
    TESSERA_FORMAT_PLUGIN_ENTRY_OF_KIND(factory, TAnimationFormat::Yes)
#define TESSERA_FORMAT_PLUGIN_ENTRY_OF_KIND(factory, animation)                                              \
    extern "C" __attribute__((visibility("default"))) void ENTRYPOINT1(                                      \
        int16_t selector, void* record, intptr_t* data, PlugInResult* result) {                              \
        const PlugInResult answer =                                                                          \
            RunFormatSelector(selector, static_cast<PlugInFormatRecord*>(record), data, factory, animation); \
        if (result) *result = answer;                                                                        \
    }                                                                                                        \
    static_assert(std::is_same_v<decltype(&ENTRYPOINT1), PlugInEntryProc>)
