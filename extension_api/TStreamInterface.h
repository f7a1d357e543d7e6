// extension_api/TStreamInterface.h - the objects behind `ITokenStream` and `IFileStream`, and
// how the host lends a stream of its own to an extension.
//
// A token stream interface either owns its host stream (made by `IHostServices::CreateInstance`)
// or is lent to a stream that belongs to someone else: the component and animation writers hand
// an extension the stream they write (`LendTokenStream`). While the interface exists it is the
// stream's outer object (`TStream::SetOuter`), so the stream's own QueryInterface, AddRef and
// Release act on the interface, and a stream asked again for `IID_ITokenStream` answers the same
// interface. A lent interface gives the stream back to its owner when the last reference goes.
//
// Counts are plain: a stream and its interface are used by one thread at a time.
#pragma once

#include "interfaces/ITokenStream.h"

#include <cstdint>

class TFileStream;
class TStream;

/// The token stream interface over a host stream.
class TStreamInterface final : public ITokenStream {
public:
    /// An interface over `stream` (may be null), count 0: the maker takes the first reference. It
    /// becomes the stream's outer object; with `owns` it deletes the stream when it goes away.
    TStreamInterface(TStream* stream, bool owns);
    TStreamInterface(const TStreamInterface&) = delete;
    TStreamInterface& operator=(const TStreamInterface&) = delete;

    /// `IID_IUnknown` and `IID_ITokenStream`: the interface; `IID_HostStream`: the host stream,
    /// whose reference goes to this interface (its outer).
    HRESULT QueryInterface(const IID& iid, void** object) override;
    ULONG AddRef() override;
    /// At 0 the interface is deleted: an owned stream with it, a lent one is given back (its outer
    /// cleared).
    ULONG Release() override;

    int32_t ReadOpenBrace() override;
    int32_t ReadCloseBrace() override;
    int32_t ReadLong(int32_t* value) override;
    int32_t ReadFloat(float* value) override;
    int32_t ReadFloat2(float* first, float* second) override;
    int32_t ReadFloat3(float* first, float* second, float* third) override;
    int32_t ReadLongs(int32_t count, int32_t* values) override;
    int32_t ReadOSType(uint32_t* code) override;
    int32_t ReadString(char* text) override;
    int32_t ReadToken(char* text) override;
    uint8_t IsCloseBrace(const char* text) override;
    int32_t TextToOSType(const char* text, uint32_t* code) override;
    int32_t SkipValue() override;
    int32_t BeginBlock(uint32_t key) override;
    int32_t EndBlock() override;
    int32_t WriteLong(int32_t value) override;
    int32_t WriteFloat(float value) override;
    int32_t WriteFloat2(float first, float second) override;
    int32_t WriteFloat3(float first, float second, float third) override;
    int32_t WriteLongs(int32_t count, const int32_t* values) override;
    int32_t WriteKey(uint32_t key) override;
    int32_t WriteString(const char* text) override;
    int32_t WriteIndent() override;

    TStream* GetStream() const { return fStream; }
    bool OwnsStream() const { return fOwns != 0; }

private:
    ~TStreamInterface();

    /// Runs `body` on the stream at the module boundary; 1 without a stream.
    template <class Body>
    int32_t WithStream(Body&& body);

    int32_t fCount = 0;
    uint8_t fOwns;
    TStream* fStream;
};

/// The file stream object behind `IFileStream`.
class TFileStreamInterface final : public IFileStream {
public:
    /// Count 1, no file (`Open` makes one).
    TFileStreamInterface() = default;
    TFileStreamInterface(const TFileStreamInterface&) = delete;
    TFileStreamInterface& operator=(const TFileStreamInterface&) = delete;

    /// `IID_IUnknown` and `IID_IFileStream`: the object.
    HRESULT QueryInterface(const IID& iid, void** object) override;
    ULONG AddRef() override;
    /// At 0 the object and its file stream are deleted.
    ULONG Release() override;

    /// A new file stream over `path` with `mode` and a 200000-byte buffer; a stream this object
    /// held is closed and deleted first. 2 when no memory is left; a file that cannot be opened
    /// raises its failure (the object then has no stream).
    int32_t Open(const char* path, uint32_t mode) override;
    int32_t GetPosition() override;
    int32_t Seek(int32_t offset, int32_t mode) override;
    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void* buffer, int32_t count) override;
    int32_t ExtendLength(int32_t count) override;
    int32_t ReadByte(uint8_t* byte) override;
    /// `size` is the buffer's size: at most `size` - 1 bytes and a NUL are stored (nothing for a
    /// size below 1).
    int32_t ReadUpTo(char* buffer, int32_t size, int32_t delimiter) override;
    /// As `ReadUpTo` with the delimiter LF, which is read.
    int32_t ReadLine(char* buffer, int32_t size) override;
    int32_t ReadLong(int32_t* value) override;
    int32_t ReadDouble(double* value) override;
    int32_t WriteByte(uint8_t byte) override;
    int32_t WriteCString(const char* text) override;
    int32_t WriteLine(const char* text) override;
    int32_t WriteNewLine() override;
    int32_t WriteLong(int32_t value) override;
    int32_t WriteDouble(double value) override;
    int32_t Unread(int32_t character) override;
    uint8_t IsGood() override;
    uint8_t HasError() override;
    uint8_t AtEnd() override;
    int32_t SetFileInfo(uint32_t first, uint32_t second) override;
    int32_t GetFileLength() override;

    TFileStream* GetFileStream() const { return fFile; }

private:
    ~TFileStreamInterface();

    /// Runs `body` on the file stream at the module boundary; 2 without one.
    template <class Body>
    int32_t WithFile(Body&& body);

    int32_t fCount = 1;
    TFileStream* fFile = nullptr;
};

/// The token stream interface of `stream` with one reference for the caller: the interface the
/// stream's outer object already is, or else a new one lent to it (not owning it), which gives the
/// stream back to its owner when the caller releases it.
ITokenStream* LendTokenStream(TStream& stream);

/// A token stream interface that owns a file stream made without opening a file, with one
/// reference (what `IHostServices::CreateInstance` makes for `CLSID_TokenStream`).
ITokenStream* NewUnopenedTokenStream();
