// imaging/TDataBlock.cpp
#include "imaging/TDataBlock.h"

#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "foundation/TStream.h"
#include "foundation/TokenText.h"

#include <cstring>

TDataBlock::TDataBlock(const void* bytes, int32_t size) {
    SetData(bytes, size);
}

TDataBlock::TDataBlock(const TDataBlock& other) : TTokenObject(other) {
    SetData(other.fData, other.fSize);
}

TDataBlock& TDataBlock::operator=(const TDataBlock& other) {
    if (this != &other) SetData(other.fData, other.fSize);
    return *this;
}

TDataBlock::~TDataBlock() {
    FreeBlock(fData);
}

void TDataBlock::Allocate(int32_t size) {
    if (size < 0) FailBadToken();
    uint8_t* data = size > 0 ? static_cast<uint8_t*>(NewZeroedBlock(static_cast<size_t>(size), 1)) : nullptr;
    FreeBlock(fData);
    fData = data;
    fSize = size;
}

void TDataBlock::SetData(const void* bytes, int32_t size) {
    Allocate(size);
    if (bytes && size > 0) std::memcpy(fData, bytes, static_cast<size_t>(size));
}

void TDataBlock::WriteTokens(TStream& stream) {
    WriteIntToken(stream, 'SIZE', fSize);
    WriteHexDataToken(stream, 'DATA', fSize, fData);
}

bool TDataBlock::ReadToken(OSType key, TStream& stream) {
    (void)stream;
    return TTokenObject::ReadToken(key, stream);
}

void TDataBlock::ReadBlock(TStream& stream) {
    fSizeRead = false;
    TTokenObject::ReadBlock(stream);
}

void TDataBlock::ReadFromStream(TStream& stream) {
    fSizeRead = false;
    TTokenObject::ReadFromStream(stream);
}
