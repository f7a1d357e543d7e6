// foundation/TFileStream.cpp - file streams, stream locators, relative path names and the table
// of open files.
#include "foundation/TFileStream.h"

#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "foundation/TDynamicArray.h"
#include "foundation/Threads.h"
#include "foundation/URLFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int16_t kCannotOpen = -43;
constexpr int16_t kNothingRead = -39;
constexpr int16_t kSystemRefused = -36;
constexpr int32_t kPathCapacity = 255;

// Open-file table ---------------------------------------------------------------------------------

// Lives as long as the process: files may still be closed while static objects are destroyed.
TDynamicArray& FileTable() {
    static auto* table = new TDynamicArray(static_cast<int16_t>(sizeof(TFileRefEntry)));
    return *table;
}

// Made the first time a file is opened while more than one processor is counted; never freed.
std::atomic<TCriticalSection*> gTableLock{nullptr};

void MakeTableLockWhenThreaded() {
    if (gTableLock.load(std::memory_order_acquire) || !IsOSThreadingOn()) return;
    TCriticalSection* section = NewCriticalSection();
    TCriticalSection* expected = nullptr;
    if (!gTableLock.compare_exchange_strong(expected, section)) DisposeCriticalSection(section);
}

TCriticalSection* TableLock() {
    return gTableLock.load(std::memory_order_acquire);
}

TFileRefEntry EntryAt(TDynamicArray& table, int32_t ref) {
    TFileRefEntry entry;
    std::memcpy(&entry, table.Get(ref), sizeof entry);
    return entry;
}

// Enters the entry in the first free place; answers its reference.
int32_t AddEntry(TFileRefEntry entry) {
    entry.inUse = 1;
    TLockGuard lock(TableLock());
    TDynamicArray& table = FileTable();
    for (int32_t ref = 1; ref <= table.Count(); ++ref) {
        if (EntryAt(table, ref).inUse) continue;
        table.At(ref, &entry);
        return ref;
    }
    return table.InsertAt(table.Count() + 1, &entry);
}

// A copy of the entry of an open reference.
bool FindEntry(int32_t ref, TFileRefEntry& entry) {
    TLockGuard lock(TableLock());
    TDynamicArray& table = FileTable();
    if (ref < 1 || ref > table.Count()) return false;
    entry = EntryAt(table, ref);
    return entry.inUse != 0;
}

void FreeEntry(int32_t ref) {
    TLockGuard lock(TableLock());
    TDynamicArray& table = FileTable();
    if (ref < 1 || ref > table.Count()) return;
    const TFileRefEntry unused{};
    table.At(ref, &unused);
}

int OpenLocal(const char* name, int flags) {
    // A created file gets read and write for everyone the umask lets through, as other programs'
    // files do; without a mode, open would take whatever lies on the stack.
    int fd;
    do fd = open(name, flags | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Relative path names -----------------------------------------------------------------------------

bool IsSeparator(char c) {
    return c == '/';
}

void CopyCut(char* out, const char* text) {
    const size_t length = std::min<size_t>(std::strlen(text), kPathCapacity);
    std::memcpy(out, text, length);
    out[length] = 0;
}

// `path` relative to the file `base` (both without user names and passwords).
void MakeRelativePath(const char* path, const char* base, char* out) {
    // The common part: its separators, and the last of them.
    int32_t commonSeparators = 0;
    const char* lastCommon = nullptr;
    for (const char *p = path, *b = base; *p && *b && *p == *b; ++p, ++b) {
        if (!IsSeparator(*p)) continue;
        ++commonSeparators;
        lastCommon = p;
    }
    if (!lastCommon) {
        CopyCut(out, path);
        return;
    }
    // One ":" for each folder of the base below the common one, then the rest of the path with
    // its separators (and colons) as ":".
    int32_t baseSeparators = 0;
    for (const char* b = base; *b; ++b)
        if (IsSeparator(*b)) ++baseSeparators;
    const int32_t climb = baseSeparators - commonSeparators;
    const size_t restLength = std::strlen(lastCommon);
    if (climb + restLength > static_cast<size_t>(kPathCapacity)) {
        CopyCut(out, path); // the relative form would not fit where the absolute one does
        return;
    }
    int32_t length = 0;
    for (int32_t i = 0; i < climb; ++i) out[length++] = ':';
    for (const char* p = lastCommon; *p; ++p)
        out[length++] = (*p == '/' || *p == '\\' || *p == ':') ? ':' : *p;
    out[length] = 0;
}

// A stored path from another machine: the drive letter goes and "\" separates folders.
void TakeForeignPath(const char* stored, char* out) {
    const char* text = stored;
    if (!IsURLName(stored)) {
        const bool driveLetter = ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z')) &&
                                 text[1] == ':' && (text[2] == '\\' || text[2] == '/');
        if (driveLetter) text += 2;
    }
    CopyCut(out, text);
    if (!IsURLName(out))
        for (char* p = out; *p; ++p)
            if (*p == '\\') *p = '/';
}

// A stored path, relative to the file `base` when it begins with ":".
void ResolveRelativePath(const char* stored, const char* base, char* out) {
    if (stored[0] != ':') {
        TakeForeignPath(stored, out);
        return;
    }
    int32_t colons = 0;
    while (stored[colons] == ':') ++colons;
    const int32_t climb = colons - 1;
    // The base up to and including the separator that leaves `climb` of its separators behind.
    int32_t baseSeparators = 0;
    for (const char* b = base; *b; ++b)
        if (IsSeparator(*b)) ++baseSeparators;
    const int32_t keep = baseSeparators - climb;
    size_t prefix = 0;
    if (keep > 0) {
        int32_t seen = 0;
        for (const char* b = base; *b; ++b) {
            if (IsSeparator(*b) && ++seen == keep) {
                prefix = static_cast<size_t>(b - base) + 1;
                break;
            }
        }
    }
    prefix = std::min<size_t>(prefix, kPathCapacity);
    std::memcpy(out, base, prefix);
    size_t length = prefix;
    for (const char* p = stored + colons; *p && length < static_cast<size_t>(kPathCapacity); ++p)
        out[length++] = (*p == ':' || *p == '\\') ? '/' : *p;
    out[length] = 0;
}

} // namespace

// File references ---------------------------------------------------------------------------------

int16_t OpenFileRef(const char* name, int32_t access, int32_t& ref, int32_t& length) {
    ref = 0;
    length = 0;
    if (!name || !*name) return kCannotOpen;
    MakeTableLockWhenThreaded();

    TFileRefEntry entry{};
    if (IsURLName(name)) {
        if (access == 2) return kCannotOpen; // URL files can only be read
        const int16_t error = OpenURLFile(name, entry, length);
        if (error) return error;
    } else {
        // A write-only stream still reads its file to refill its buffer after seeking back, so
        // it asks for reading too where the file allows it.
        int fd = OpenLocal(name, access == 2 || access == 3 ? O_RDWR : O_RDONLY);
        if (fd < 0 && access == 2 && errno == EACCES) fd = OpenLocal(name, O_WRONLY);
        if (fd < 0) return kCannotOpen;
        struct stat info;
        if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > INT32_MAX) {
            close(fd);
            return kCannotOpen;
        }
        entry.handle = fd;
        length = static_cast<int32_t>(info.st_size);
    }

    TFailureFrame frame;
    try {
        ref = AddEntry(entry);
        frame.Remove();
    } catch (const TFailure& failure) { // no room in the table: the file must not stay open
        close(entry.handle);
        Failure(failure.Number(), failure.Message());
        return failure.Number();
    }
    if (ref == 0) { // the table could not grow and no failure frame took the failure
        close(entry.handle);
        return kCannotOpen;
    }
    return 0;
}

int16_t CloseFileRef(int32_t ref) {
    TFileRefEntry entry;
    if (!FindEntry(ref, entry)) return kSystemRefused;
    FreeEntry(ref);
    // The connection of a URL file was closed when its content arrived; only the file remains.
    return close(entry.handle) == 0 ? 0 : kSystemRefused;
}

int16_t CreateEmptyFile(const char* name) {
    if (!name || !*name || IsURLName(name)) return kCannotOpen;
    const int fd = OpenLocal(name, O_WRONLY | O_CREAT);
    if (fd < 0) return kCannotOpen;
    close(fd);
    return 0;
}

int16_t ReadFileRef(int32_t ref, int32_t& count, void* buffer) {
    const int32_t asked = count;
    count = 0;
    const int fd = GetFileHandle(ref);
    if (fd < 0) return kSystemRefused;
    int32_t done = 0;
    while (done < asked) {
        const ssize_t got = read(fd, static_cast<uint8_t*>(buffer) + done, static_cast<size_t>(asked - done));
        if (got < 0) {
            if (errno == EINTR) continue;
            if (done == 0) return kSystemRefused;
            break;
        }
        if (got == 0) break;
        done += static_cast<int32_t>(got);
    }
    count = done;
    return asked > 0 && done == 0 ? kNothingRead : 0;
}

int16_t GetFileRefSize(int32_t ref, int32_t& size) {
    size = 0;
    struct stat info;
    const int fd = GetFileHandle(ref);
    if (fd < 0 || fstat(fd, &info) != 0 || info.st_size > INT32_MAX) return kSystemRefused;
    size = static_cast<int32_t>(info.st_size);
    return 0;
}

int16_t TruncateFileRef(int32_t ref) {
    TFileRefEntry entry;
    if (!FindEntry(ref, entry) || entry.isURL) return kSystemRefused;
    return ftruncate(entry.handle, 0) == 0 ? 0 : kSystemRefused;
}

bool IsURLFile(int32_t ref) {
    TFileRefEntry entry;
    return FindEntry(ref, entry) && entry.isURL;
}

int GetFileHandle(int32_t ref) {
    TFileRefEntry entry;
    return FindEntry(ref, entry) ? entry.handle : -1;
}

// TStreamLocator ----------------------------------------------------------------------------------

TStreamLocator::TStreamLocator(const char* path, uint32_t mode, int32_t bufferSize, int32_t position)
    : fMode(mode), fBufferSize(bufferSize), fPosition(position) {
    StripURLCredentials(path, fPath, sizeof fPath);
}

std::unique_ptr<TFileStream> TStreamLocator::OpenStream() {
    auto stream = std::make_unique<TFileStream>(fPath, fMode, fBufferSize);
    stream->Seek(fPosition, SeekMode::FromStart);
    return stream;
}

void TStreamLocator::Update(const char* oldName, intptr_t newValue, LocatorUpdate kind) {
    switch (kind) {
    case LocatorUpdate::Renamed:
        // Only the file itself: a name that merely begins like the saved path is another file.
        if (oldName && newValue && std::strcmp(fPath, oldName) == 0)
            StripURLCredentials(reinterpret_cast<const char*>(newValue), fPath, sizeof fPath);
        break;
    case LocatorUpdate::ModeChanged:
        if (!oldName) fMode = static_cast<uint32_t>(newValue);
        break;
    }
}

// TFileStream: opening and closing ------------------------------------------------------------------

TFileStream::TFileStream() : TStream(0) {}

TFileStream::TFileStream(const char* path, uint32_t mode, int32_t bufferSize, bool* created) : TStream(mode) {
    Open(path, mode, bufferSize, created);
}

std::unique_ptr<TFileStream> TFileStream::InitUnopened() {
    return std::unique_ptr<TFileStream>(new TFileStream());
}

TFileStream::~TFileStream() {
    if (fFileRef) {
        TFailureFrame frame;
        try {
            Close();
            frame.Remove();
        } catch (const TFailure&) { // a destructor cannot report; writers that must know call Close
        }
        if (fFileRef) CloseFileRef(fFileRef); // Close returned early without a frame above it
    }
    FreeBlock(fBuffer);
}

void TFileStream::ResetBufferState() {
    fValid = 0;
    fBufferPos = 0;
    fBufferOffset = 0;
    fModified = 0;
    fLoaded = 0;
}

void TFileStream::Open(const char* path, uint32_t mode, int32_t bufferSize, bool* created) {
    if (created) *created = false;
    if (fFileRef) Close();
    FreeBlock(fBuffer);
    fBuffer = nullptr;
    fBufferSize = 0;
    ResetBufferState();
    fLength = 0;
    fPath[0] = 0;
    SetMode(mode);
    ClearState();
    if (!path || std::strlen(path) > static_cast<size_t>(kPathCapacity)) {
        Fail(kCannotOpen);
        return;
    }
    CopyCut(fPath, path);

    // Open, creating a missing local file for a writer unless told not to.
    const bool url = IsURLName(path);
    const auto access = static_cast<int32_t>((mode & 3) + (mode & kStreamAccess8));
    int32_t ref = 0;
    int32_t length = 0;
    int16_t error = OpenFileRef(path, access, ref, length);
    if (error == kCannotOpen && (mode & kStreamWritable) && !(mode & kStreamDontCreate) && !url) {
        error = CreateEmptyFile(path);
        if (error == 0) {
            if (created) *created = true;
            error = OpenFileRef(path, access, ref, length);
        }
    }
    if (error) {
        Fail(error);
        return;
    }
    fFileRef = ref;
    fIsURL = url;

    // The length: a reader learns it, a writer alone starts from an empty file.
    if (mode & kStreamReadable) {
        error = GetFileRefSize(ref, length);
    } else {
        error = url ? kCannotOpen : TruncateFileRef(ref);
        length = 0;
    }
    if (error) {
        CloseFileRef(fFileRef);
        fFileRef = 0;
        fIsURL = false;
        Fail(error);
        return;
    }
    fLength = length;

    if (bufferSize > 0) AllocateBuffer(bufferSize);
}

void TFileStream::AllocateBuffer(int32_t size) {
    for (;;) {
        void* block = nullptr;
        {
            TFailureFrame frame;
            try {
                block = AllocBlock(static_cast<size_t>(size));
                frame.Remove();
            } catch (const TFailure& failure) { // out of memory: try a smaller buffer
                if (failure.Number() != kOutOfMemoryFailure) {
                    Fail(failure.Number());
                    return;
                }
            }
        }
        if (block) {
            fBuffer = static_cast<uint8_t*>(block);
            fBufferSize = size;
            fValid = std::min(fLength, fBufferSize);
            return;
        }
        if (size <= 1) {
            Fail(kOutOfMemoryFailure);
            return;
        }
        size /= 2;
    }
}

void TFileStream::Close() {
    if (!fFileRef) return;
    // The file is closed even when writing the buffer back fails; the first error is raised.
    int16_t error = 0;
    {
        TFailureFrame frame;
        try {
            WriteBuffer();
            frame.Remove();
        } catch (const TFailure& failure) { // raised again below, once the file is closed
            error = failure.Number();
        }
    }
    if (fModified && !error) error = kSystemRefused; // no frame took the write-back failure
    const int16_t closeError = CloseFileRef(fFileRef);
    fFileRef = 0;
    fIsURL = false;
    ResetBufferState();
    if (!error) error = closeError;
    if (error) Fail(error);
}

int32_t TFileStream::Handle() const {
    return GetFileHandle(fFileRef);
}

int TFileStream::GetOSHandle() const {
    return GetFileHandle(fFileRef);
}

bool TFileStream::IsURL() const {
    return fFileRef != 0 && fIsURL;
}

int16_t TFileStream::SetFileInfo(uint32_t, uint32_t) const {
    return 0;
}

void TFileStream::Refresh() {
    if (!fFileRef) return;
    int32_t size = 0;
    const int16_t error = GetFileRefSize(fFileRef, size);
    if (error) {
        Fail(error);
        return;
    }
    fLength = size;
    fModified = 0;
    if (IsBuffered()) {
        fLoaded = 0;
        LoadBufferAt(fLength);
    }
}

// TFileStream: the buffer ------------------------------------------------------------------------

void TFileStream::WriteBuffer() {
    if (!IsBuffered() || !fModified || !(GetMode() & kStreamWritable)) return;
    const int fd = Handle();
    if (fd < 0 || lseek(fd, fBufferOffset, SEEK_SET) != fBufferOffset) {
        Fail(kSystemRefused);
        return;
    }
    int32_t done = 0;
    while (done < fValid) {
        const ssize_t written = write(fd, fBuffer + done, static_cast<size_t>(fValid - done));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            Fail(kSystemRefused);
            return;
        }
        done += static_cast<int32_t>(written);
    }
    fModified = 0;
}

void TFileStream::FillBuffer(int64_t offset, int32_t count) {
    const int fd = Handle();
    if (fd < 0 || lseek(fd, offset, SEEK_SET) != offset) {
        Fail(kSystemRefused);
        return;
    }
    int32_t got = count;
    const int16_t error = ReadFileRef(fFileRef, got, fBuffer);
    if (error == kNothingRead) {
        got = 0; // the known length reaches past the file (ExtendLength)
    } else if (error) {
        Fail(error);
        return;
    }
    std::memset(fBuffer + got, 0, static_cast<size_t>(count - got));
    fLoaded = 1;
}

void TFileStream::LoadBufferAt(int64_t offset) {
    WriteBuffer();
    if (fModified) return; // the write-back failed and no failure frame took it
    if (offset < 0 || offset > INT32_MAX) {
        Fail(kStreamOutOfRange);
        return;
    }
    const auto valid = static_cast<int32_t>(std::clamp<int64_t>(fLength - offset, 0, fBufferSize));
    fLoaded = 0;
    FillBuffer(offset, valid);
    if (!fLoaded) return;
    fBufferOffset = static_cast<int32_t>(offset);
    fBufferPos = 0;
    fValid = valid;
}

void TFileStream::LoadNextBuffer() {
    const int64_t next = static_cast<int64_t>(fBufferOffset) + fBufferPos;
    if (next >= fLength) {
        Fail(kStreamNothingLeft);
        return;
    }
    LoadBufferAt(next);
}

void TFileStream::LoadPreviousBuffer() {
    WriteBuffer();
    if (fModified) return;
    const int32_t start = std::max(0, fBufferOffset - fBufferSize);
    const int32_t count = fBufferOffset - start;
    fLoaded = 0;
    FillBuffer(start, count);
    if (!fLoaded) return;
    fBufferOffset = start;
    fValid = count;
    fBufferPos = count;
}

void TFileStream::CommitBuffer() {
    WriteBuffer();
    if (fModified) return;
    // Writing goes on from the start of the next buffer, so every byte it keeps is written
    // before it is read; a read there loads the buffer first.
    fBufferOffset += fBufferSize;
    fBufferPos = 0;
    fValid = 0;
}

// TFileStream: reading, writing, seeking ------------------------------------------------------------

int32_t TFileStream::GetPosition() {
    if (IsBuffered()) return fBufferOffset + fBufferPos;
    const int fd = Handle();
    const off_t position = fd < 0 ? -1 : lseek(fd, 0, SEEK_CUR);
    return position < 0 ? 0 : static_cast<int32_t>(std::min<off_t>(position, INT32_MAX));
}

void TFileStream::Seek(int32_t offset, SeekMode mode) {
    ClearState();
    int64_t target;
    if (!SeekTarget(offset, mode, GetPosition(), fLength, target)) return;
    if (target < 0 || target > INT32_MAX) {
        Fail(kStreamOutOfRange);
        return;
    }
    if (!IsBuffered()) {
        SeekUnbuffered(target, mode, offset);
        return;
    }
    if (target > fLength) SetAtEnd();
    if (fLoaded && target >= fBufferOffset && target <= static_cast<int64_t>(fBufferOffset) + fValid)
        fBufferPos = static_cast<int32_t>(target - fBufferOffset);
    else
        LoadBufferAt(target);
}

void TFileStream::SeekUnbuffered(int64_t target, SeekMode mode, int32_t offset) {
    const int fd = Handle();
    if (fd < 0 || lseek(fd, target, SEEK_SET) != target) {
        Fail(kSystemRefused);
        return;
    }
    if (mode == SeekMode::FromEnd ? offset == 0 : target >= fLength) SetAtEnd();
}

int32_t TFileStream::Read(void* buffer, int32_t n) {
    ClearState();
    SetLastCount(0);
    if (!(GetMode() & kStreamReadable)) {
        Fail(kStreamNotAllowed);
        return 0;
    }
    if (n <= 0) return 0;

    if (!IsBuffered()) {
        int32_t count = n;
        const int16_t error = ReadFileRef(fFileRef, count, buffer);
        if (error == kNothingRead) {
            SetAtEnd();
        } else if (error) {
            Fail(error);
            return 0;
        } else if (count < n) {
            SetAtEnd();
        }
        SetLastCount(count);
        return count;
    }

    if (!fLoaded) {
        LoadBufferAt(GetPosition());
        if (!fLoaded) return 0;
    }
    auto* out = static_cast<uint8_t*>(buffer);
    int32_t count = 0;
    while (count < n) {
        const int32_t available = fValid - fBufferPos;
        if (available <= 0) {
            if (static_cast<int64_t>(fBufferOffset) + fBufferPos >= fLength) {
                SetAtEnd();
                break;
            }
            LoadNextBuffer();
            if (!fLoaded || fValid <= fBufferPos) break; // failed without a frame to take it
            continue;
        }
        const int32_t chunk = std::min(available, n - count);
        std::memcpy(out + count, fBuffer + fBufferPos, static_cast<size_t>(chunk));
        fBufferPos += chunk;
        count += chunk;
    }
    SetLastCount(count);
    return count;
}

void TFileStream::Unread(char byte) {
    if (!(GetMode() & kStreamReadable)) {
        Fail(kStreamNotAllowed);
        return;
    }
    if (!IsBuffered()) {
        const int fd = Handle();
        const off_t position = fd < 0 ? -1 : lseek(fd, 0, SEEK_CUR);
        if (position < 0) {
            Fail(kSystemRefused);
        } else if (position == 0) {
            Fail(kStreamOutOfRange);
        } else if (lseek(fd, -1, SEEK_CUR) < 0) {
            Fail(kSystemRefused);
        }
        return;
    }
    if (!fLoaded) {
        LoadBufferAt(GetPosition());
        if (!fLoaded) return;
    }
    if (fBufferPos == 0) {
        if (fBufferOffset == 0) {
            Fail(kStreamOutOfRange);
            return;
        }
        LoadPreviousBuffer();
        if (!fLoaded || fBufferPos == 0) return;
    }
    --fBufferPos;
    fBuffer[fBufferPos] = static_cast<uint8_t>(byte);
}

void TFileStream::Write(const void* bytes, int32_t n) {
    ClearState();
    if (!(GetMode() & kStreamWritable) || fIsURL) {
        Fail(kStreamNotAllowed);
        return;
    }
    if (n <= 0) return;
    if (static_cast<int64_t>(GetPosition()) + n > INT32_MAX) {
        Fail(kStreamOutOfRange);
        return;
    }

    const auto* in = static_cast<const uint8_t*>(bytes);
    if (!IsBuffered()) {
        const int fd = Handle();
        int32_t done = 0;
        while (done < n) {
            const ssize_t written = fd < 0 ? -1 : write(fd, in + done, static_cast<size_t>(n - done));
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) {
                Fail(kSystemRefused);
                return;
            }
            done += static_cast<int32_t>(written);
        }
        fLength = std::max(fLength, GetPosition());
        return;
    }

    if (!fLoaded) {
        LoadBufferAt(GetPosition());
        if (!fLoaded) return;
    }
    while (n > 0) {
        if (fBufferPos >= fBufferSize) {
            CommitBuffer();
            if (fBufferPos >= fBufferSize) return; // failed without a frame to take it
        }
        const int32_t chunk = std::min(n, fBufferSize - fBufferPos);
        std::memcpy(fBuffer + fBufferPos, in, static_cast<size_t>(chunk));
        in += chunk;
        n -= chunk;
        fBufferPos += chunk;
        fValid = std::max(fValid, fBufferPos);
        fModified = 1;
        fLength = std::max(fLength, fBufferOffset + fBufferPos);
    }
}

// TFileStream: locators and path names ---------------------------------------------------------------

std::unique_ptr<TStreamLocator> TFileStream::NewLocator() {
    return std::make_unique<TStreamLocator>(fPath, GetMode(), fBufferSize, GetPosition());
}

void TFileStream::ReadPathName(char* path) {
    char stored[kPathBufferSize];
    ReadQuotedString(stored);
    ResolveRelativePath(stored, fPath, path);
}

void TFileStream::WritePathName(const char* path) {
    char plainPath[kPathBufferSize];
    char plainBase[kPathBufferSize];
    char relative[kPathBufferSize];
    StripURLCredentials(path, plainPath, sizeof plainPath);
    StripURLCredentials(fPath, plainBase, sizeof plainBase);
    MakeRelativePath(plainPath, plainBase, relative);
    WriteQuotedString(relative);
}
