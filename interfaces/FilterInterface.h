// interfaces/FilterInterface.h - what an import-filter library and the program share: the
// entry points a filter exports, the records they exchange and the nine token functions the
// program exports for the drawing a filter sends back.
//
// Filter libraries are shared objects named "*.flt" in the program's folder tree. All records are
// little-endian byte layouts read at fixed offsets. On this system the handles and function
// addresses in `FilterCallbackRecord` and `GTFCallbackRecord` are pointer-sized (8 bytes): the
// callback record is a handle and nine addresses, 80 bytes. Failures the program raises inside a
// token function unwind through the filter's frames, so filters must be built with unwind tables
// (the compiler's default on x86-64). Plain C; filters include only this header.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/// The info block answered by `FLTGetInfo` (a global memory handle the host unlocks and frees;
/// a filter keeps no pointer into it).
enum {
    kFilterInfoHeaderLengthOffset = 0,  ///< 16-bit: offset of the first record
    kFilterInfoRecordCountOffset = 20,  ///< 16-bit: number of records
    kFilterInfoMinimumHeader = 22,      ///< the header must reach past the count
};

/// One record of the info block; records follow one another, each `length` bytes long.
enum {
    kFilterRecordLengthOffset = 0,     ///< 16-bit: distance to the next record (not 0)
    kFilterRecordDirectionOffset = 4,  ///< 32-bit: bit 1 export, else bit 0 import
    kFilterRecordKindOffset = 8,       ///< 32-bit: used only with `kFilterKindFlag`
    kFilterRecordKeyOffset = 21,       ///< 3 bytes: the file-type key's first three characters
    kFilterRecordNameOffset = 26,      ///< NUL-terminated name, at most 31 characters
    kFilterRecordBlockOffset = 92,     ///< 16 bytes handed to `FLTNew`
    kFilterBlockSize = 16,
    kFilterRecordMinimumLength = kFilterRecordBlockOffset + kFilterBlockSize, ///< 108
};

enum {
    kFilterDirectionImport = 1,
    kFilterDirectionExport = 2,
    kFilterKindFlag = 0x100000,
};

/// The file record handed to `FLTIsExpectedFormat` (292 bytes, zero-filled).
enum {
    kFilterFileFlagsOffset = 6,   ///< 8-bit: `kFilterFileOpen` when the handle is valid
    kFilterFilePathOffset = 16,   ///< full path, NUL-terminated
    kFilterFilePathSize = 260,
    kFilterFileHandleOffset = 276, ///< 32-bit: the file opened read-only (a descriptor here)
    kFilterFileRecordSize = 292,
    kFilterFileOpen = 8,
};

/// Messages of the host callback.
enum {
    kFilterMessageText = 8,      ///< data: NUL-terminated text for the progress display
    kFilterMessageTextAlt = 10,  ///< the same
    kFilterMessageProgress = 13, ///< data: 16-bit amount of 32767
};

/// The status a filter answers when the user stopped it.
enum { kFilterCancelled = 29770 };

typedef int16_t (*FilterHostCallbackProc)(uint32_t, uint32_t message, void* data, uint32_t);

/// The record handed to `FLTNew`: a 32-bit zero, then the host callback.
typedef struct FilterCallbackRecord {
    uint32_t reserved;
    FilterHostCallbackProc callback;
} FilterCallbackRecord;

/// The token functions. `handle` is the receiver from the callback record; every one answers
/// 0 except `GTFBeginReceiveToken` (-1 when the buffer cannot be had). Token and count are
/// 16-bit values passed in 32-bit arguments.
typedef int16_t (*GTFReceiveTokenNoDataProc)(void* handle, uint32_t token);
typedef int16_t (*GTFReceiveTokenWordDataProc)(void* handle, uint32_t token, uint32_t word);
typedef int16_t (*GTFReceiveTokenDWordDataProc)(void* handle, uint32_t token, uint32_t value);
typedef int16_t (*GTFReceiveTokenStructDataProc)(void* handle, uint32_t token, uint32_t size,
                                                 const void* record);
typedef int16_t (*GTFGetBufSizeProc)(void* handle, uint32_t value, uint16_t* size);
typedef int16_t (*GTFBeginReceiveTokenProc)(void* handle, uint32_t token, uint32_t size, void** buffer);
typedef int16_t (*GTFEndReceiveTokenProc)(void* handle, uint32_t count, uint32_t value);
typedef int16_t (*GTFAbortReceiveTokenProc)(void* handle);
typedef int16_t (*GTFFlushBufferProc)(void* handle);

/// Handed to `FLTImportTokens`: the receiver handle and the nine functions, in this order.
typedef struct GTFCallbackRecord {
    void* handle;
    GTFReceiveTokenNoDataProc receiveTokenNoData;
    GTFReceiveTokenWordDataProc receiveTokenWordData;
    GTFReceiveTokenDWordDataProc receiveTokenDWordData;
    GTFReceiveTokenStructDataProc receiveTokenStructData;
    GTFGetBufSizeProc getBufSize;
    GTFBeginReceiveTokenProc beginReceiveToken;
    GTFEndReceiveTokenProc endReceiveToken;
    GTFAbortReceiveTokenProc abortReceiveToken;
    GTFFlushBufferProc flushBuffer;
} GTFCallbackRecord;

/// The filter's entry points (C calling convention, 16-bit statuses, 0 success).
/// `FLTGetInfo`(0, 1, 0, address of a global memory handle).
typedef int16_t (*FLTGetInfoProc)(int32_t, int32_t, int32_t, void** info);
/// `FLTNew`(address of the instance, the 16-byte filter block, the callback record, flags).
typedef int16_t (*FLTNewProc)(void** instance, const uint8_t* block, FilterCallbackRecord* callback,
                              uint32_t flags);
typedef int16_t (*FLTDeleteProc)(void* instance);
typedef int16_t (*FLTSetPrefsProc)(void* instance, int32_t);
/// 0 when the file of the 292-byte record is in the filter's format.
typedef int16_t (*FLTIsExpectedFormatProc)(void* instance, uint8_t* fileRecord);
/// Sends the whole drawing through the record's functions before it returns.
typedef int16_t (*FLTImportTokensProc)(void* instance, const GTFCallbackRecord* record);
/// Looked up, never called.
typedef void (*FLTUnusedProc)(void);

/// The token functions the program exports under these names.
int16_t GTFReceiveTokenNoData(void* handle, uint32_t token);
int16_t GTFReceiveTokenWordData(void* handle, uint32_t token, uint32_t word);
int16_t GTFReceiveTokenDWordData(void* handle, uint32_t token, uint32_t value);
int16_t GTFReceiveTokenStructData(void* handle, uint32_t token, uint32_t size, const void* record);
int16_t GTFGetBufSize(void* handle, uint32_t value, uint16_t* size);
int16_t GTFBeginReceiveToken(void* handle, uint32_t token, uint32_t size, void** buffer);
int16_t GTFEndReceiveToken(void* handle, uint32_t count, uint32_t value);
int16_t GTFAbortReceiveToken(void* handle);
int16_t GTFFlushBuffer(void* handle);

#ifdef __cplusplus
}
#endif
