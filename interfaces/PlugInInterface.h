// interfaces/PlugInInterface.h - the records an image plug-in and the host share: the acquire,
// export, filter and file format parameter records, the handle and buffer suites, the about
// record, the selectors, image modes, result codes, the entry-point signature and the layout of
// the 'PIMI' information block.
//
// Header-only and free of program headers: plug-ins are separate shared objects that link no
// program library and include only this file.
//
// NOTE: on 64-bit Linux the data cell, the handles, the procedure pointers and every other
// pointer field are pointer-sized, so the records are larger than their 32-bit layout (there the
// filter record is 452 bytes: kFilterRecordSize32). Records without pointers keep their sizes
// (the about record is 256 bytes on every platform). Plug-ins must be built against this header.
#pragma once

#include <cstddef>
#include <cstdint>

// Plain values ------------------------------------------------------------------------------------

/// 16.16 fixed point (72 dpi is 0x480000).
using PlugInFixed = int32_t;
/// Result of every plug-in call and of the host suites; 0 is success.
using PlugInResult = int16_t;
/// A byte holding 0 or 1.
using PlugInBoolean = uint8_t;
/// Four-character code, first character in the high byte.
using PlugInCode = uint32_t;

/// A point, vertical coordinate first.
struct PlugInPoint {
    int16_t v;
    int16_t h;
};

/// A rectangle: top, left, bottom, right; empty unless top < bottom and left < right.
struct PlugInRect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

/// A colour of three 16-bit components (0xFFFF full).
struct PlugInColor {
    uint16_t red;
    uint16_t green;
    uint16_t blue;
};

/// A string of up to 255 bytes preceded by its length byte.
using PlugInString255 = uint8_t[256];

/// A block of plug-in memory made by the handle suite. The handle points at the head, whose first
/// field is the data pointer, so `*handle` is the data.
using PlugInHandle = char**;
/// A buffer made by the buffer suite.
using PlugInBufferID = struct PlugInBuffer*;

// Result codes ------------------------------------------------------------------------------------

constexpr PlugInResult kPlugInNoError = 0;
/// A general failure (also: an unusable answer of the plug-in).
constexpr PlugInResult kPlugInGeneralError = -1;
/// The plug-in or its entry point could not be found or called.
constexpr PlugInResult kPlugInEntryFault = -4;
/// Not enough memory (also: the handle suite cannot resize handles).
constexpr PlugInResult kPlugInMemoryFull = -108;
/// The user cancelled the plug-in's dialog.
constexpr PlugInResult kPlugInUserCancelled = -128;

// Kinds, modes and selectors --------------------------------------------------------------------

constexpr PlugInCode kAcquireKind = '8BAM';
constexpr PlugInCode kExportKind = '8BEM';
constexpr PlugInCode kFilterKind = '8BFM';
constexpr PlugInCode kFormatKind = '8BIF';
/// The creator code of the plug-in kind passed with each scan.
constexpr PlugInCode kPlugInCreator = '8BPI';
/// The host's signature in `hostSig`.
constexpr PlugInCode kHostSignature = 'VT5A';

/// Image modes (`imageMode`); `hostModes` has bit n set for each mode n the host takes.
enum PlugInImageMode : int16_t {
    kModeBitmap = 0,
    kModeGrayscale = 1,
    kModeIndexedColor = 2,
    kModeRGB = 3,
    kModeCMYK = 4,
    kModeMultichannel = 7,
};

/// Selector 0 of every kind shows the plug-in's about box with a `PlugInAboutRecord`.
constexpr int16_t kSelectorAbout = 0;

/// Acquire and export selectors (prepare only for interface versions above 2).
enum PlugInAcquireSelector : int16_t {
    kAcquireStart = 1,
    kAcquireContinue = 2,
    kAcquireFinish = 3,
    kAcquirePrepare = 4,
};
enum PlugInExportSelector : int16_t {
    kExportStart = 1,
    kExportContinue = 2,
    kExportFinish = 3,
    kExportPrepare = 4,
};

enum PlugInFilterSelector : int16_t {
    kFilterParameters = 1,
    kFilterPrepare = 2,
    kFilterStart = 3,
    kFilterContinue = 4,
    kFilterFinish = 5,
};

/// File format selectors: four phases of prepare, start, continue, finish each.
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

// Host procedures and suites --------------------------------------------------------------------

/// True when the user asked to stop.
using PlugInAbortProc = PlugInBoolean (*)();
/// Reports `done` of `total`.
using PlugInProgressProc = void (*)(int32_t done, int32_t total);
/// The host procedure; does nothing.
using PlugInHostProc = void (*)(int16_t selector, intptr_t* data);
using PlugInProcessEventProc = void (*)(void* event);
using PlugInDisplayPixelsProc = PlugInResult (*)(const void* source, const PlugInRect* rect,
                                                 int32_t destinationV, int32_t destinationH,
                                                 void* platformContext);

using PlugInNewHandleProc = PlugInHandle (*)(int32_t size);
using PlugInDisposeHandleProc = void (*)(PlugInHandle handle);
using PlugInGetHandleSizeProc = int32_t (*)(PlugInHandle handle);
using PlugInSetHandleSizeProc = PlugInResult (*)(PlugInHandle handle, int32_t size);
using PlugInLockHandleProc = char* (*)(PlugInHandle handle, PlugInBoolean moveHigh);
using PlugInUnlockHandleProc = void (*)(PlugInHandle handle);

/// The handle suite: version 1, four procedures; the lock and unlock slots stay null.
struct PlugInHandleProcs {
    int16_t handleProcsVersion;
    int16_t numHandleProcs;
    PlugInNewHandleProc newProc;
    PlugInDisposeHandleProc disposeProc;
    PlugInGetHandleSizeProc getSizeProc;
    PlugInSetHandleSizeProc setSizeProc;
    PlugInLockHandleProc lockProc;
    PlugInUnlockHandleProc unlockProc;
};
constexpr int16_t kHandleProcsVersion = 1;
constexpr int16_t kHandleProcsCount = 4;

using PlugInAllocateBufferProc = PlugInResult (*)(int32_t size, PlugInBufferID* buffer);
using PlugInLockBufferProc = char* (*)(PlugInBufferID buffer, PlugInBoolean moveHigh);
using PlugInUnlockBufferProc = void (*)(PlugInBufferID buffer);
using PlugInFreeBufferProc = void (*)(PlugInBufferID buffer);
using PlugInBufferSpaceProc = int32_t (*)();

/// The buffer suite: version 2, five procedures.
struct PlugInBufferProcs {
    int16_t bufferProcsVersion;
    int16_t numBufferProcs;
    PlugInAllocateBufferProc allocateProc;
    PlugInLockBufferProc lockProc;
    PlugInUnlockBufferProc unlockProc;
    PlugInFreeBufferProc freeProc;
    PlugInBufferSpaceProc spaceProc;
};
constexpr int16_t kBufferProcsVersion = 2;
constexpr int16_t kBufferProcsCount = 5;

/// The file a format plug-in reads or writes, as `fileSpec` points to it: volume and folder 0,
/// the full path as a length-prefixed string.
struct PlugInFileSpec {
    int16_t volume;
    int32_t folder;
    PlugInString255 name;
};

// Parameter records -----------------------------------------------------------------------------
//
// The host zero-fills each record before the first call; the fields it does not name stay 0.
// `platformData` points to a cell holding the active window. `resourceProcs` is always null.
// Pixel blocks: `data` at `rowBytes` between rows, `colBytes` between samples of a row,
// `planeBytes` between planes; planes `loPlane` to `hiPlane` (0-based); `planeMap` maps the
// block's planes to the image's (identity unless the plug-in changes it).

/// Acquire ('8BAM'): brings a new image in; the plug-in owns `data`.
struct PlugInAcquireRecord {
    intptr_t serialNumber;
    PlugInAbortProc abortProc;
    PlugInProgressProc progressProc;
    int32_t maxData;
    int16_t imageMode;
    PlugInPoint imageSize;
    int16_t depth;
    int16_t planes;
    PlugInFixed imageHRes;
    PlugInFixed imageVRes;
    uint8_t redLUT[256];
    uint8_t greenLUT[256];
    uint8_t blueLUT[256];
    void* data;
    PlugInRect theRect;
    int16_t loPlane;
    int16_t hiPlane;
    int16_t colBytes;
    int32_t rowBytes;
    int32_t planeBytes;
    PlugInString255 filename;
    PlugInBoolean dirty;
    PlugInCode hostSig;
    PlugInHostProc hostProc;
    int16_t hostModes;
    int16_t planeMap[16];
    void* duotoneInfo;
    void* platformData;
    PlugInBufferProcs* bufferProcs;
    void* resourceProcs;
    PlugInProcessEventProc processEvent;
    PlugInDisplayPixelsProc displayPixels;
    PlugInHandleProcs* handleProcs;
};

/// Export ('8BEM'): hands an image out; the host owns `data` and reads `theRect` into it.
struct PlugInExportRecord {
    intptr_t serialNumber;
    PlugInAbortProc abortProc;
    PlugInProgressProc progressProc;
    int32_t maxData;
    int16_t imageMode;
    PlugInPoint imageSize;
    int16_t depth;
    int16_t planes;
    PlugInFixed imageHRes;
    PlugInFixed imageVRes;
    uint8_t redLUT[256];
    uint8_t greenLUT[256];
    uint8_t blueLUT[256];
    PlugInRect theRect;
    int16_t loPlane;
    int16_t hiPlane;
    void* data;
    int32_t rowBytes;
    PlugInString255 filename;
    PlugInBoolean dirty;
    PlugInRect selectBBox;
    PlugInCode hostSig;
    PlugInHostProc hostProc;
    void* duotoneInfo;
    void* platformData;
    PlugInBufferProcs* bufferProcs;
    void* resourceProcs;
    PlugInProcessEventProc processEvent;
    PlugInDisplayPixelsProc displayPixels;
    PlugInHandleProcs* handleProcs;
    int16_t planeMap[16];
};

/// Filter ('8BFM'): the host reads `inRect` into `inData` and `outRect` into `outData`, calls
/// continue, and writes `outData` back; both blocks are the host's, 8 bits per sample.
struct PlugInFilterRecord {
    intptr_t serialNumber;
    PlugInAbortProc abortProc;
    PlugInProgressProc progressProc;
    PlugInHandle parameters;
    PlugInPoint imageSize;
    int16_t planes;
    PlugInRect filterRect;
    PlugInColor background;
    PlugInColor foreground;
    int32_t maxSpace;
    int32_t bufferSpace;
    PlugInRect inRect;
    int16_t inLoPlane;
    int16_t inHiPlane;
    PlugInRect outRect;
    int16_t outLoPlane;
    int16_t outHiPlane;
    void* inData;
    int32_t inRowBytes;
    void* outData;
    int32_t outRowBytes;
    PlugInBoolean isFloating;
    PlugInBoolean haveMask;
    PlugInBoolean autoMask;
    PlugInRect maskRect;
    void* maskData;
    int32_t maskRowBytes;
    PlugInCode hostSig;
    PlugInHostProc hostProc;
    int16_t imageMode;
    PlugInFixed imageHRes;
    PlugInFixed imageVRes;
    void* platformData;
    PlugInBufferProcs* bufferProcs;
    void* resourceProcs;
    PlugInProcessEventProc processEvent;
    PlugInDisplayPixelsProc displayPixels;
    PlugInHandleProcs* handleProcs;
    int16_t planeMap[16];
    /// Zero; pads the 32-bit layout to kFilterRecordSize32.
    uint8_t reserved[264];
};
/// The filter record's size with 4-byte pointers.
constexpr size_t kFilterRecordSize32 = 452;
static_assert(sizeof(void*) != 4 || sizeof(PlugInFilterRecord) == kFilterRecordSize32,
              "the filter record keeps its 32-bit size");

/// File format ('8BIF'): reads and writes image files through `dataFork`, which holds the open
/// file descriptor of the file named by `fileSpec` (both 0 in the options phase). Reading: the
/// plug-in owns `data` and the host writes `theRect` from it into the image. Writing: the
/// plug-in owns `data` and the host reads `theRect` into it.
struct PlugInFormatRecord {
    intptr_t serialNumber;
    PlugInAbortProc abortProc;
    PlugInProgressProc progressProc;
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
    void* data;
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
    int16_t hostModes;
    PlugInHandle revertInfo;
    PlugInNewHandleProc hostNewHdl;
    PlugInDisposeHandleProc hostDisposeHdl;
    PlugInHandle imageRsrcData;
    int32_t imageRsrcSize;
    void* platformData;
    PlugInBufferProcs* bufferProcs;
    void* resourceProcs;
    PlugInProcessEventProc processEvent;
    PlugInDisplayPixelsProc displayPixels;
    PlugInHandleProcs* handleProcs;
};

/// The about record (selector 0): 256 bytes, only `platformData` set.
struct PlugInAboutRecord {
    void* platformData;
    uint8_t reserved[256 - sizeof(void*)];
};
static_assert(sizeof(PlugInAboutRecord) == 256);

// Entry point -----------------------------------------------------------------------------------

/// Each 'PIMI' resource n describes the entry point exported with C linkage as "ENTRYPOINTn"
/// (n = 1, 2, ... 10, 11 ...). `data` is the plug-in's own cell, kept by the host between the
/// calls on one plug-in record; `result` receives the call's result code.
using PlugInEntryProc = void (*)(int16_t selector, void* parameterBlock, intptr_t* data,
                                 PlugInResult* result);
/// The entry name's stem; the entry number follows it in decimal.
constexpr const char* kPlugInEntryPrefix = "ENTRYPOINT";

// Resources of a plug-in ------------------------------------------------------------------------
//
// A plug-in exports its resources as a resource image (classic resource-file layout, 4-byte
// type codes). Where the Windows interface names a resource type by a text beginning with '_',
// the type code here is the first four characters after the '_'. Entry n is described by
// 'PIMI' n and is listed for a kind only when a resource of id n of the kind's own code exists
// ('8BFM' for a filter ...; its data: two bytes, then the display name as NUL-terminated text).
// Optional markers of id n: 'VANT' (a host plug-in), 'NRPL' (keep the library loaded and share
// the plug-in record between uses) and 'AGIF' (an animation format).
//
// The 'PIMI' data is in machine byte order (little-endian here), unlike the rest of the
// resource image: write its numbers and the 32-bit type codes byte by byte (`byte 1 0` for the
// 16-bit 1; 'BMP ' as `byte 0x20 0x50 0x4D 0x42`). It may begin with the 16-bit word 3 followed
// by a NUL-terminated format name; the information record follows at the offsets below.

constexpr PlugInCode kKindMarkerHostPlugIn = 'VANT';
constexpr PlugInCode kKindMarkerNoRelease = 'NRPL';
constexpr PlugInCode kKindMarkerAnimation = 'AGIF';
constexpr PlugInCode kInfoResourceType = 'PIMI';

/// Offsets inside the information record.
constexpr size_t kInfoVersionOffset = 0;         ///< int16: interface version
constexpr size_t kInfoTypeCountOffset = 16;      ///< int16: (type, creator) pairs
constexpr size_t kInfoExtensionCountOffset = 18; ///< int16: extensions
constexpr size_t kInfoCanReadOffset = 20;        ///< byte
constexpr size_t kInfoCanWriteOffset = 22;       ///< byte
/// int16 per image mode from here (bitmap, grayscale 28, indexed 30, RGB 32, ...): the most
/// channels the plug-in writes in that mode.
constexpr size_t kInfoChannelCountsOffset = 26;
constexpr size_t kInfoTypeListOffset = 70; ///< pairs of 4-byte codes (type, creator)
/// The extensions (4 bytes each, NUL-padded) follow the type list at 70 + 8 x type count.
constexpr size_t kInfoExtensionSize = 4;
