// extension_api/TStreamInterface.cpp
#include "extension_api/TStreamInterface.h"

#include "foundation/Failure.h"
#include "foundation/TFileStream.h"
#include "foundation/TString.h"
#include "foundation/TokenText.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace {

/// The buffer of a file stream an extension opens.
constexpr int32_t kFileStreamBufferSize = 200000;

/// Strings handed to and from extensions hold at most 255 characters.
constexpr int32_t kMaxTextLength = 255;

// The stream parses a double, so the value is narrowed here. It starts at 0, which is the result
// if the read stores nothing.
float ReadReal(TStream& stream) {
    double value = 0;
    stream.ReadDouble(value);
    return static_cast<float>(value);
}

/// Blanks, then the ',' that separates two members; false (the byte read) when it is missing.
bool ReadSeparator(TStream& stream) {
    return stream.SkipBlanks() == ',';
}

// A bare comma with no blank around it. ReadLongs depends on that, because it accepts nothing
// between a number and its comma.
void WriteSeparator(TStream& stream) {
    stream.Write(",", 1);
}

} // namespace

// TStreamInterface ------------------------------------------------------------------------------

TStreamInterface::TStreamInterface(TStream* stream, bool owns) : fOwns(owns ? 1 : 0), fStream(stream) {
    // From here on the stream's reference calls count on this wrapper, so a reference to either
    // one keeps the wrapper alive.
    if (fStream) fStream->SetOuter(this);
}

TStreamInterface::~TStreamInterface() {
    if (!fStream) return;
    // Unhook the stream before anything else: a borrowed stream outlives the wrapper and would
    // otherwise keep pointing at a deleted outer. An owned one is deleted only after it has been
    // detached.
    fStream->SetOuter(nullptr);
    if (fOwns) delete fStream;
}

HRESULT TStreamInterface::QueryInterface(const IID& iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_ITokenStream)) {
        *object = static_cast<ITokenStream*>(this);
        AddRef();
        return S_OK;
    }
    // Gives host code the TStream behind the interface. A wrapper without a stream falls through
    // to E_NOINTERFACE, with the caller's pointer already null.
    if (IsEqualGUID(iid, IID_HostStream) && fStream) {
        *object = fStream;
        fStream->AddRef(); // the stream's outer is this interface: its count goes up
        return S_OK;
    }
    return E_NOINTERFACE;
}

ULONG TStreamInterface::AddRef() {
    return static_cast<ULONG>(++fCount);
}

ULONG TStreamInterface::Release() {
    // The count is kept in a local because fCount is gone once the object has deleted itself.
    const int32_t count = --fCount;
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
}

template <class Body>
int32_t TStreamInterface::WithStream(Body&& body) {
    // Shared path of the token calls: the body runs inside RunForModule and gets the stream by
    // reference, so it needs no null check. Code 1 stands for a missing stream as well as for a
    // null argument or a missing separator, so callers can't tell these apart.
    return RunForModule([&]() -> int32_t { return fStream ? body(*fStream) : 1; });
}

int32_t TStreamInterface::ReadOpenBrace() {
    return WithStream([](TStream& s) {
        ExpectOpenBrace(s);
        return 0;
    });
}

int32_t TStreamInterface::ReadCloseBrace() {
    return WithStream([](TStream& s) {
        ExpectCloseBrace(s);
        return 0;
    });
}

int32_t TStreamInterface::ReadLong(int32_t* value) {
    return WithStream([&](TStream& s) {
        if (!value) return 1;
        s.ReadLong(*value);
        return 0;
    });
}

int32_t TStreamInterface::ReadFloat(float* value) {
    return WithStream([&](TStream& s) {
        if (!value) return 1;
        *value = ReadReal(s);
        return 0;
    });
}

// Reads two numbers with a comma between them; blanks may precede the comma. Members are stored as
// they are read, so code 1 can leave a partial result: "1.5 2" sets first to 1.5, finds no comma
// and leaves second untouched.
int32_t TStreamInterface::ReadFloat2(float* first, float* second) {
    return WithStream([&](TStream& s) {
        if (!first || !second) return 1;
        *first = ReadReal(s);
        if (!ReadSeparator(s)) return 1;
        *second = ReadReal(s);
        return 0;
    });
}

int32_t TStreamInterface::ReadFloat3(float* first, float* second, float* third) {
    return WithStream([&](TStream& s) {
        if (!first || !second || !third) return 1;
        *first = ReadReal(s);
        if (!ReadSeparator(s)) return 1;
        *second = ReadReal(s);
        if (!ReadSeparator(s)) return 1;
        *third = ReadReal(s);
        return 0;
    });
}

int32_t TStreamInterface::ReadLongs(int32_t count, int32_t* values) {
    return WithStream([&](TStream& s) {
        if (!values) return 1;
        // Only the members before the last are followed by a comma. A count of 3 gives last = 2:
        // the loop reads values[0] and values[1] with their commas, then values[2] is read alone.
        // A count of 0 or less is treated as 1, so values must have room for at least one number.
        const int32_t last = std::max(count, 1) - 1;
        for (int32_t i = 0; i < last; ++i) {
            s.ReadLong(values[i]);
            char separator = 0;
            // Stricter than ReadFloat2: the comma must be the very next byte, and a blank before
            // it ends the read with code 1. The numbers stored so far stay in the array.
            if (s.Read(&separator, 1) != 1 || separator != ',') return 1;
        }
        s.ReadLong(values[last]);
        return 0;
    });
}

int32_t TStreamInterface::ReadOSType(uint32_t* code) {
    return WithStream([&](TStream& s) {
        if (!code) return 1;
        *code = ReadOSTypeToken(s);
        return 0;
    });
}

int32_t TStreamInterface::ReadString(char* text) {
    return WithStream([&](TStream& s) {
        if (!text) return 1;
        // No buffer size is passed, so the caller must provide room for the longest string the
        // limit above allows.
        ReadStringToken(s).CopyToText(text);
        return 0;
    });
}

int32_t TStreamInterface::ReadToken(char* text) {
    return WithStream([&](TStream& s) {
        if (!text) return 1;
        ReadNextToken(s, text, TokenKeep::No);
        return 0;
    });
}

uint8_t TStreamInterface::IsCloseBrace(const char* text) {
    // Judges text the caller already has, such as a token from ReadToken, and so needs no stream.
    // Null counts as not a brace.
    return text && IsCloseBraceToken(text) ? 1 : 0;
}

int32_t TStreamInterface::TextToOSType(const char* text, uint32_t* code) {
    // The stream isn't read, but going through WithStream means that a wrapper without one answers
    // 1 here too.
    return WithStream([&](TStream&) {
        if (!text || !code) return 1;
        *code = ::TextToOSType(text);
        return 0;
    });
}

int32_t TStreamInterface::SkipValue() {
    return WithStream([](TStream& s) {
        SkipTokenValue(s);
        return 0;
    });
}

int32_t TStreamInterface::BeginBlock(uint32_t key) {
    return WithStream([&](TStream& s) {
        BeginTokenBlock(s, key);
        return 0;
    });
}

int32_t TStreamInterface::EndBlock() {
    return WithStream([](TStream& s) {
        EndTokenBlock(s);
        return 0;
    });
}

int32_t TStreamInterface::WriteLong(int32_t value) {
    return WithStream([&](TStream& s) {
        // The value writers end the line themselves, so a caller adds no newline after them.
        s.WriteLong(value);
        ::WriteNewLine(s);
        return 0;
    });
}

int32_t TStreamInterface::WriteFloat(float value) {
    return WithStream([&](TStream& s) {
        s.WriteDouble(value);
        ::WriteNewLine(s);
        return 0;
    });
}

int32_t TStreamInterface::WriteFloat2(float first, float second) {
    return WithStream([&](TStream& s) {
        s.WriteDouble(first);
        WriteSeparator(s);
        s.WriteDouble(second);
        ::WriteNewLine(s);
        return 0;
    });
}

int32_t TStreamInterface::WriteFloat3(float first, float second, float third) {
    return WithStream([&](TStream& s) {
        s.WriteDouble(first);
        WriteSeparator(s);
        s.WriteDouble(second);
        WriteSeparator(s);
        s.WriteDouble(third);
        ::WriteNewLine(s);
        return 0;
    });
}

int32_t TStreamInterface::WriteLongs(int32_t count, const int32_t* values) {
    return WithStream([&](TStream& s) {
        if (!values) return 1;
        // Mirrors ReadLongs, including its treatment of a count below 1 as 1. For 4, 7 and 9 it
        // writes "4,7,9" and then the newline.
        const int32_t last = std::max(count, 1) - 1;
        for (int32_t i = 0; i < last; ++i) {
            s.WriteLong(values[i]);
            WriteSeparator(s);
        }
        s.WriteLong(values[last]);
        ::WriteNewLine(s);
        return 0;
    });
}

// Opens an entry and leaves its line unfinished: indent, key, one blank. The value writer called
// next, such as WriteLong or WriteFloat3, adds the value and the newline.
int32_t TStreamInterface::WriteKey(uint32_t key) {
    return WithStream([&](TStream& s) {
        WriteTokenIndent(s);
        WriteTokenKey(s, key);
        s.Write(" ", 1);
        return 0;
    });
}

int32_t TStreamInterface::WriteString(const char* text) {
    return WithStream([&](TStream& s) {
        if (!text) return 1;
        TString255 string;
        // strnlen stops at the limit, so a text of 300 characters is cut to its first 255 and the
        // length always fits the string.
        string.SetBytes(text, static_cast<int32_t>(strnlen(text, kMaxTextLength)));
        WriteStringValue(s, string);
        return 0;
    });
}

int32_t TStreamInterface::WriteIndent() {
    return WithStream([](TStream& s) {
        WriteTokenIndent(s);
        return 0;
    });
}

// Both paths hand the caller one counted reference to release. The wrapper made here doesn't own
// the stream, but its destructor still calls into it, so the last reference must be released
// before the stream is destroyed.
ITokenStream* LendTokenStream(TStream& stream) {
    void* answer = nullptr;
    // A stream that already answers the token interface is reused. A second wrapper would take
    // over its outer from the first.
    if (stream.QueryInterface(IID_ITokenStream, &answer) == S_OK) return static_cast<ITokenStream*>(answer);
    auto* lent = new TStreamInterface(&stream, false);
    lent->AddRef();
    return lent;
}

ITokenStream* NewUnopenedTokenStream() {
    // release() passes the raw pointer on, and the true flag makes the wrapper its owner. The last
    // Release then deletes both.
    auto* stream = new TStreamInterface(TFileStream::InitUnopened().release(), true);
    stream->AddRef();
    return stream;
}

// TFileStreamInterface --------------------------------------------------------------------------

TFileStreamInterface::~TFileStreamInterface() {
    delete fFile;
}

HRESULT TFileStreamInterface::QueryInterface(const IID& iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    // Unlike the token wrapper, this one answers only its own two identities and never gives out
    // the file stream inside.
    if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IFileStream)) return E_NOINTERFACE;
    *object = static_cast<IFileStream*>(this);
    AddRef();
    return S_OK;
}

ULONG TFileStreamInterface::AddRef() {
    return static_cast<ULONG>(++fCount);
}

ULONG TFileStreamInterface::Release() {
    const int32_t count = --fCount;
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
}

template <class Body>
int32_t TFileStreamInterface::WithFile(Body&& body) {
    // File calls report a missing file or a bad argument as 2, where the token calls use 1.
    return RunForModule([&]() -> int32_t { return fFile ? body(*fFile) : 2; });
}

int32_t TFileStreamInterface::Open(const char* path, uint32_t mode) {
    return RunForModule([&]() -> int32_t {
        // Checked before the old file is touched, so a null path leaves the current file open.
        if (!path) return 2;
        if (fFile) {
            // The old stream moves to a local owner and fFile is cleared before Close. If Close
            // raises a failure, the stream is still freed once and this object simply has no file.
            std::unique_ptr<TFileStream> old(fFile);
            fFile = nullptr;
            old->Close();
        }
        // With nothrow, running out of memory for the object gives null and so code 2. A failure
        // raised by the constructor leaves fFile null as well.
        fFile = new (std::nothrow) TFileStream(path, mode, kFileStreamBufferSize);
        return fFile ? 0 : 2;
    });
}

int32_t TFileStreamInterface::GetPosition() {
    // With no file the answer is 0, the same as at the start of one; HasError tells the two apart.
    return RunForModule([&] { return fFile ? fFile->GetPosition() : 0; });
}

int32_t TFileStreamInterface::Seek(int32_t offset, int32_t mode) {
    return WithFile([&](TFileStream& f) {
        // The mode is cast without a check, so the caller's number must be one of the SeekMode
        // values.
        f.Seek(offset, static_cast<SeekMode>(mode));
        return 0;
    });
}

int32_t TFileStreamInterface::Read(void* buffer, int32_t count) {
    return WithFile([&](TFileStream& f) {
        if (!buffer) return 2;
        // The result of the read isn't passed on: 0 means that the call ran, not that count bytes
        // arrived.
        f.Read(buffer, count);
        return 0;
    });
}

int32_t TFileStreamInterface::Write(const void* buffer, int32_t count) {
    return WithFile([&](TFileStream& f) {
        if (!buffer) return 2;
        f.Write(buffer, count);
        return 0;
    });
}

int32_t TFileStreamInterface::ExtendLength(int32_t count) {
    return WithFile([&](TFileStream& f) {
        f.ExtendLength(count);
        return 0;
    });
}

int32_t TFileStreamInterface::ReadByte(uint8_t* byte) {
    return WithFile([&](TFileStream& f) {
        if (!byte) return 2;
        f.Read(byte, 1);
        return 0;
    });
}

int32_t TFileStreamInterface::ReadUpTo(char* buffer, int32_t size, int32_t delimiter) {
    return WithFile([&](TFileStream& f) {
        if (!buffer || size < 1) return 2;
        // One byte of the buffer is held back, so a size of 80 allows 79 characters. A size below
        // 1 is refused above because the limit would turn negative.
        f.ReadUpTo(buffer, size - 1, static_cast<char>(delimiter));
        return 0;
    });
}

int32_t TFileStreamInterface::ReadLine(char* buffer, int32_t size) {
    return WithFile([&](TFileStream& f) {
        if (!buffer || size < 1) return 2;
        f.ReadLine(buffer, size - 1, '\n');
        return 0;
    });
}

int32_t TFileStreamInterface::ReadLong(int32_t* value) {
    return WithFile([&](TFileStream& f) {
        if (!value) return 2;
        // The qualified name picks TStream's own reader and bypasses virtual dispatch. The other
        // calls written this way do the same.
        f.TStream::ReadLong(*value);
        return 0;
    });
}

int32_t TFileStreamInterface::ReadDouble(double* value) {
    return WithFile([&](TFileStream& f) {
        if (!value) return 2;
        f.TStream::ReadDouble(*value);
        return 0;
    });
}

int32_t TFileStreamInterface::WriteByte(uint8_t byte) {
    return WithFile([&](TFileStream& f) {
        f.Write(&byte, 1);
        return 0;
    });
}

int32_t TFileStreamInterface::WriteCString(const char* text) {
    return WithFile([&](TFileStream& f) {
        f.TStream::WriteCString(text);
        return 0;
    });
}

int32_t TFileStreamInterface::WriteLine(const char* text) {
    WriteCString(text);
    return WriteNewLine();
}

int32_t TFileStreamInterface::WriteNewLine() {
    return WithFile([](TFileStream& f) {
        ::WriteNewLine(f);
        return 0;
    });
}

int32_t TFileStreamInterface::WriteLong(int32_t value) {
    return WithFile([&](TFileStream& f) {
        f.TStream::WriteLong(value);
        return 0;
    });
}

int32_t TFileStreamInterface::WriteDouble(double value) {
    return WithFile([&](TFileStream& f) {
        f.TStream::WriteDouble(value);
        return 0;
    });
}

int32_t TFileStreamInterface::Unread(int32_t character) {
    return WithFile([&](TFileStream& f) {
        f.Unread(static_cast<char>(character));
        return 0;
    });
}

uint8_t TFileStreamInterface::IsGood() {
    // These three queries look at the file directly and return flags, not codes. With no file they
    // say not good, in error and at end, so a loop on any of them stops. At the end of a sound
    // file, IsGood and HasError are both 0 and only AtEnd is 1.
    return fFile && !fFile->IsAtEnd() && !fFile->HasError() ? 1 : 0;
}

uint8_t TFileStreamInterface::HasError() {
    return !fFile || fFile->HasError() ? 1 : 0;
}

uint8_t TFileStreamInterface::AtEnd() {
    return !fFile || fFile->IsAtEnd() ? 1 : 0;
}

int32_t TFileStreamInterface::SetFileInfo(uint32_t first, uint32_t second) {
    // Passes on the file stream's own result, so codes other than 0 and 2 can come back from here.
    return WithFile([&](TFileStream& f) { return static_cast<int32_t>(f.SetFileInfo(first, second)); });
}

int32_t TFileStreamInterface::GetFileLength() {
    // A length of 0 means either an empty file or none at all.
    return fFile ? fFile->GetFileLength() : 0;
}
