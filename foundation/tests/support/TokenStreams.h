// Test helpers for text written to and read from memory streams.
#pragma once

#include "foundation/TMemoryStream.h"
#include "foundation/TokenText.h"

#include <functional>
#include <string>

/// The bytes a writer produces, with the token format reset first.
inline std::string Written(const std::function<void(TStream&)>& write) {
    ResetTokenFormat(true);
    TMemoryStream out(TMemoryStream::Growing::Yes, 0);
    write(out);
    return std::string(reinterpret_cast<const char*>(out.GetStart()), static_cast<size_t>(out.Offset()));
}

/// A read stream over a copy of `text` (which may hold NUL bytes).
class Reader {
public:
    explicit Reader(std::string text)
        : fText(std::move(text)), fStream(fText.empty() ? fEmpty : fText.data(),
                                          static_cast<int32_t>(fText.size()), kStreamReadable) {}
    TMemoryStream& operator*() { return fStream; }
    TMemoryStream* operator->() { return &fStream; }
    /// The rest of the stream.
    std::string Rest() {
        std::string rest;
        char c;
        while (fStream.Read(&c, 1) == 1) rest += c;
        return rest;
    }

private:
    std::string fText;
    char fEmpty[1] = {0};
    TMemoryStream fStream;
};
