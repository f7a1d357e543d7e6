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
    if (size < 0) return FailBadToken();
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

namespace {

/// After the data: the rest of the line must be blank (a closing brace may follow). More digits
/// there mean more data than the size allows.
void ExpectDataLineEnd(TStream& stream) {
    char c = 0;
    do {
        if (stream.Read(&c, 1) != 1) return;
    } while (c == ' ' || c == '\t');
    if (c != '\r' && c != '\n' && c != '}') return FailBadToken();
    stream.Unread(c);
}

} // namespace

bool TDataBlock::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case 'SIZE': {
        const int32_t size = ReadIntToken(stream);
        // The data must still follow: no block larger than the stream can fill.
        FailIfDataPastEnd(stream, size, ByteForm::Hex);
        Allocate(size);
        fSizeRead = true;
        return true;
    }
    case 'DATA':
        if (!fSizeRead) return FailBadToken(), true;
        ReadHexDataToken(stream, fSize, fData);
        ExpectDataLineEnd(stream);
        return true;
    case 'MORE':
        // A continuation line that the size did not ask for.
        FailBadToken();
        return true;
    default:
        return TTokenObject::ReadToken(key, stream);
    }
}

void TDataBlock::ReadBlock(TStream& stream) {
    fSizeRead = false;
    TTokenObject::ReadBlock(stream);
}

void TDataBlock::ReadFromStream(TStream& stream) {
    fSizeRead = false;
    TTokenObject::ReadFromStream(stream);
}
