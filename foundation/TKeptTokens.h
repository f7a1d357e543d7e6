// foundation/TKeptTokens.h: the content of a token block kept as it was read, for readers that
// do not understand a block but must write it back unchanged.
#pragma once

#include "foundation/TMemoryStream.h"
#include "foundation/TokenText.h"

#include <cstdint>
#include <memory>

/// The tokens between a block's braces, byte for byte, so that writing gives them back.
class TKeptTokens {
public:
    /// Reads "{" ... "}" (-36 without "{"), replacing what was kept.
    void Read(TStream& stream) {
        auto kept = std::make_unique<TMemoryStream>(TMemoryStream::Growing::Yes, 0);
        CopyBlockToStream(stream, *kept);
        fKept = std::move(kept);
    }
    /// Writes the kept bytes (no braces).
    void Write(TStream& stream) const {
        if (Size() > 0) stream.Write(Data(), Size());
    }
    /// Writes the kept bytes as the block `key` when a block was kept.
    void WriteBlock(TStream& stream, OSType key) const {
        if (!IsKept()) return;
        BeginTokenBlock(stream, key);
        Write(stream);
        EndTokenBlock(stream);
    }
    void CopyFrom(const TKeptTokens& other) {
        if (!other.IsKept()) {
            fKept.reset();
            return;
        }
        auto kept = std::make_unique<TMemoryStream>(TMemoryStream::Growing::Yes, 0);
        if (other.Size() > 0) kept->Write(other.Data(), other.Size());
        fKept = std::move(kept);
    }
    /// Whether a block was read (and not cleared since), even an empty one.
    bool IsKept() const { return fKept != nullptr; }
    void Clear() { fKept.reset(); }
    const uint8_t* Data() const { return fKept ? fKept->GetStart() : nullptr; }
    int32_t Size() const { return fKept ? fKept->Offset() : 0; }

private:
    std::unique_ptr<TMemoryStream> fKept;
};
