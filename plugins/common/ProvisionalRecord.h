// FIXME: until imaging/PlugInInterface.h reaches this branch, the subset of it that the format
// plug-ins use, with its names and layout. Removed when the header lands.
#pragma once

#if __has_include("imaging/PlugInInterface.h")
#include "imaging/PlugInInterface.h"
#else
#include <cstddef>
#include <cstdint>

using PlugInFixed = int32_t;
using PlugInResult = int16_t;
using PlugInBoolean = uint8_t;
using PlugInCode = uint32_t;
// Vertical comes first: in imageSize, v holds the height and h the width, so a positional
// initialiser takes height before width.
struct PlugInPoint {
    int16_t v;
    int16_t h;
};
struct PlugInRect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};
using PlugInString255 = uint8_t[256];
using PlugInHandle = char**;

constexpr PlugInResult kPlugInNoError = 0;
// kCannotRead and kBadParameters both map to this value, so the host cannot tell a damaged file
// from a refused request.
constexpr PlugInResult kPlugInGeneralError = -1;
constexpr PlugInResult kPlugInEntryFault = -4;
constexpr PlugInResult kPlugInMemoryFull = -108;
constexpr PlugInResult kPlugInUserCancelled = -128;

// The numbers double as bit positions in hostModes. ImageFromRecord refuses anything outside 0 to
// 4.
enum PlugInImageMode : int16_t {
    kModeBitmap = 0,
    kModeGrayscale = 1,
    kModeIndexedColor = 2,
    kModeRGB = 3,
    kModeCMYK = 4,
    kModeMultichannel = 7,
};
constexpr int16_t kSelectorAbout = 0;
// Each phase takes four consecutive numbers. Among the options selectors only the start does work;
// RunSelector sends the others and the whole estimate phase to its default case, which just clears
// data.
enum PlugInFormatSelector : int16_t {
    kFormatReadPrepare = 1,
    kFormatReadStart = 2,
    kFormatReadContinue = 3,
    kFormatReadFinish = 4,
    kFormatOptionsPrepare = 5,
    kFormatOptionsStart = 6,
    kFormatOptionsContinue = 7,
    kFormatOptionsFinish = 8,
    kFormatEstimatePrepare = 9,
    kFormatEstimateStart = 10,
    kFormatEstimateContinue = 11,
    kFormatEstimateFinish = 12,
    kFormatWritePrepare = 13,
    kFormatWriteStart = 14,
    kFormatWriteContinue = 15,
    kFormatWriteFinish = 16,
};
using PlugInAbortProc = PlugInBoolean (*)();
using PlugInProgressProc = void (*)(int32_t done, int32_t total);
using PlugInHostProc = void (*)(int16_t selector, intptr_t* data);
using PlugInNewHandleProc = PlugInHandle (*)(int32_t size);
using PlugInDisposeHandleProc = void (*)(PlugInHandle handle);
struct PlugInFileSpec {
    int16_t volume;
    int32_t folder;
    PlugInString255 name;
};
// The entry point casts the host's pointer to this struct, so reordering or resizing a field can
// shift those after it and corrupt the exchange.
struct PlugInFormatRecord {
    intptr_t serialNumber;
    PlugInAbortProc abortProc;
    PlugInProgressProc progressProc;
    // MakeBand derives the rows per band from this. Zero or less means 1 MiB, so RGB rows of 3000
    // bytes come at most 349 to a band.
    int32_t maxData;
    int32_t minDataBytes;
    int32_t maxDataBytes;
    int32_t minRsrcBytes;
    int32_t maxRsrcBytes;
    intptr_t dataFork;
    intptr_t rsrcFork;
    PlugInFileSpec* fileSpec;
    int16_t imageMode;
    PlugInPoint imageSize;
    int16_t depth;
    int16_t planes;
    PlugInFixed imageHRes;
    PlugInFixed imageVRes;
    uint8_t redLUT[256];
    uint8_t greenLUT[256];
    uint8_t blueLUT[256];
    // Points into the sequence's own band buffer, which the next band overwrites. Null after a
    // read continue means no rows remain.
    void* data;
    // Bottom and right are exclusive: with 349-row bands, the second starts at top 349.
    PlugInRect theRect;
    int16_t loPlane;
    int16_t hiPlane;
    int16_t colBytes;
    int32_t rowBytes;
    int32_t planeBytes;
    int16_t planeMap[16];
    PlugInBoolean canTranspose;
    PlugInBoolean needTranspose;
    PlugInCode hostSig;
    PlugInHostProc hostProc;
    // A value of 0x000A, bits 1 and 3, offers grayscale and RGB.
    int16_t hostModes;
    PlugInHandle revertInfo;
    PlugInNewHandleProc hostNewHdl;
    PlugInDisposeHandleProc hostDisposeHdl;
    PlugInHandle imageRsrcData;
    int32_t imageRsrcSize;
    void* platformData;
    void* bufferProcs;
    void* resourceProcs;
    void* processEvent;
    void* displayPixels;
    void* handleProcs;
};
constexpr size_t kInfoVersionOffset = 0;
constexpr size_t kInfoTypeCountOffset = 16;
constexpr size_t kInfoExtensionCountOffset = 18;
constexpr size_t kInfoCanReadOffset = 20;
constexpr size_t kInfoCanWriteOffset = 22;
constexpr size_t kInfoChannelCountsOffset = 26;
constexpr size_t kInfoTypeListOffset = 70;
constexpr size_t kInfoExtensionSize = 4;
using PlugInEntryProc = void (*)(int16_t selector, void* parameterBlock, intptr_t* data,
                                 PlugInResult* result);
#endif
