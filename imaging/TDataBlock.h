// imaging/TDataBlock.h - a block of binary data that stores itself as token text: the persistent
// form in which movie writers hand over and keep their options.
//
// Tokens: 'SIZE' (the byte count) first, then 'DATA' as hex-data lines (64 bytes a line, the
// further lines under 'MORE'). Reading trusts nothing: 'DATA' must follow a 'SIZE' of the same
// block and hold exactly that many bytes, or the read fails with the token reader's error
// (-36 malformed, -39 the stream cannot hold the data) without writing past the block.
#pragma once

#include "foundation/TTokenObject.h"

#include <cstdint>

class TDataBlock : public TTokenObject {
public:
    /// An empty block (size 0, no data).
    TDataBlock() = default;
    /// A copy of `size` bytes at `bytes` (zeros when `bytes` is null).
    TDataBlock(const void* bytes, int32_t size);
    /// A new block of the same size holding the same bytes.
    TDataBlock(const TDataBlock& other);
    TDataBlock& operator=(const TDataBlock& other);
    ~TDataBlock() override;

    int32_t GetSize() const { return fSize; }
    /// The bytes (null when the size is 0).
    uint8_t* GetData() { return fData; }
    const uint8_t* GetData() const { return fData; }
    /// Replaces the bytes by a copy of `size` bytes at `bytes` (zeros when null).
    void SetData(const void* bytes, int32_t size);

    /// 'SIZE', then 'DATA' (nothing for an empty block).
    void WriteTokens(TStream& stream) override;
    /// 'SIZE' allocates a zeroed block of that size (-36 when negative, -39 when the stream
    /// cannot still hold that many data bytes); 'DATA' reads exactly that many bytes into it
    /// (-36 without a 'SIZE' before it in the block, or with more bytes than the size); a 'MORE'
    /// left over is -36. Other keys go to the base.
    bool ReadToken(OSType key, TStream& stream) override;
    /// A new block: a 'SIZE' is needed again before 'DATA'.
    void ReadBlock(TStream& stream) override;
    void ReadFromStream(TStream& stream) override;

private:
    void Allocate(int32_t size);

    int32_t fSize = 0;
    uint8_t* fData = nullptr;
    /// A 'SIZE' was read in the block being read.
    bool fSizeRead = false;
};
