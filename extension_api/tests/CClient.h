// extension_api/tests/CClient.h: an extension written in C, which calls the host's interfaces
// through tables of function pointers in their published order (CClient.c).
#pragma once

#include <cstdint>

extern "C" {

/// Through `ITokenStream` positions 23 and 18: writes `key`, then `value`. Answers the sum of the
/// two results.
int32_t CClientWriteKeyAndLong(void* tokenStream, uint32_t key, int32_t value);

/// What an `IFileStream` answers at positions 4 (GetPosition), 21 (IsGood), 22 (HasError) and 23
/// (AtEnd).
struct CClientFileState {
    int32_t position;
    uint8_t isGood;
    uint8_t hasError;
    uint8_t atEnd;
};

/// Through `IHostServices` position 19 (CreateInstance): a file stream for `IFileStream`, its state
/// through positions 4, 21, 22 and 23 into `state`, then position 2 (Release). Answers the result
/// of position 19.
int32_t CClientDescribeNewFileStream(void* hostServices, CClientFileState* state);

/// Through `IHostServices` position 12 (RaiseFailure): raises `error`, then sets `*reachedAfter`
/// to 1 (reached only when the failure did not unwind through this C code).
void CClientRaiseThroughHost(void* hostServices, int32_t error, int32_t* reachedAfter);

/// The number of operations in the C tables of `ITokenStream`, `IFileStream` and `IHostServices`.
int32_t CClientTokenStreamOperations(void);
int32_t CClientFileStreamOperations(void);
int32_t CClientHostServicesOperations(void);
}
