// foundation/TFileStream.h - streams over local files and files named by URLs, the stream
// locator, and the process's table of open files.
//
// A file stream reads and writes through one buffer whose size the caller chooses (0 works
// straight on the file), so that the byte-at-a-time text routines cost no system call per byte.
// Paths are written relative to the stream's own file: beside /A/B/scene the path /A/C/tex.bmp
// is stored as ::C:tex.bmp and /A/B/tex.bmp as :tex.bmp.
//
// Files are reached through file references: 1-based indices into one process-wide table of
// open files, guarded by a critical section when more than one processor is counted.
#pragma once

#include "foundation/TStream.h"

#include <cstdint>
#include <memory>

class TFileStream;

/// Which fact `TStreamLocator::Update` brings.
enum class LocatorUpdate : int32_t {
    Renamed = 1,     ///< a file got a new name: the old name and the new one (a `const char*`)
    ModeChanged = 2, ///< with a null old name: the new mode flags
};

/// Remembers a file stream's path, mode, buffer size and position, so that a block can be read
/// again later. Virtual operations in slot order: OpenStream, Update.
class TStreamLocator {
public:
    /// A locator of `path` (cut at 255 bytes; a URL's user name and password are left out).
    TStreamLocator(const char* path, uint32_t mode, int32_t bufferSize, int32_t position);

    /// A new file stream on the saved path, mode and buffer size, at the saved position.
    virtual std::unique_ptr<TFileStream> OpenStream();
    /// Renamed: when the saved path is `oldName`, it becomes the new name (`newValue` holds a
    /// `const char*`). ModeChanged with a null `oldName`: the mode becomes `newValue`.
    virtual void Update(const char* oldName, intptr_t newValue, LocatorUpdate kind);
    virtual ~TStreamLocator() = default;

    const char* GetPath() const { return fPath; }
    uint32_t GetMode() const { return fMode; }
    int32_t GetBufferSize() const { return fBufferSize; }
    int32_t GetPosition() const { return fPosition; }

private:
    char fPath[256] = {};
    uint32_t fMode;
    int32_t fBufferSize;
    int32_t fPosition;
};

/// A stream over a file. Adds `Open` behind the base's slots.
class TFileStream : public TStream {
public:
    /// `Open`.
    TFileStream(const char* path, uint32_t mode, int32_t bufferSize, bool* created = nullptr);
    /// A file stream that opens nothing (derived streams open it later).
    static std::unique_ptr<TFileStream> InitUnopened();
    /// Writes back a modified buffer when writable, closes the file, frees the buffer. Failures
    /// are dropped here: a writer that must know calls `Close` first.
    ~TFileStream() override;

    /// Opens `path` (a stream that is open is closed first):
    /// - access mode & 3 plus mode & 8 (3 read and write, 2 write, others read);
    /// - a missing local file in a writable mode without 0x20 is created (`created` set);
    ///   any other failure to open raises -43, a path longer than 255 bytes too;
    /// - a readable stream learns the file's length; a write-only stream empties the file;
    /// - `bufferSize` > 0: a buffer of that size, halved while it cannot be had (-108 at 1 byte);
    ///   0: the stream works straight on the file.
    /// URL names ("http:", "ftp:") are fetched whole and can only be read: they are never
    /// created, a write-only open raises -43 and writes raise 17004.
    virtual void Open(const char* path, uint32_t mode, int32_t bufferSize, bool* created);

    /// Buffer offset + position in the buffer; unbuffered: the system file position.
    int32_t GetPosition() override;
    /// A target beyond the length sets the end flag; a negative one raises 17002. Buffered: a
    /// target inside the loaded buffer only moves the position, any other loads the buffer
    /// there. Unbuffered: the file pointer moves; the end flag is set when it reaches the length
    /// (from the start or the current position) or the offset is 0 (from the end).
    void Seek(int32_t offset, SeekMode mode) override;
    /// 17004 unless readable. A request that passes the file length delivers what is left and
    /// sets the end flag. Bytes of the known length that the file does not hold read as 0.
    int32_t Read(void* buffer, int32_t n) override;
    /// 17004 unless readable; 17002 at the file start. Buffered: the byte is stored in the
    /// buffer, which reaches the file only when a write modified that buffer too; unbuffered:
    /// the file pointer steps back (the byte is not stored).
    void Unread(char byte) override;
    /// 17004 unless writable (and never for a URL). Buffered: into the buffer, written back
    /// whenever it is full; unbuffered: the system write (-36 when nothing is written).
    void Write(const void* bytes, int32_t n) override;
    /// A locator of the path (without a URL's user name and password), mode, buffer size and
    /// position.
    std::unique_ptr<TStreamLocator> NewLocator() override;
    /// A quoted path; one that begins with ":" is relative to this stream's file. Stored paths
    /// from other machines are taken too: "\" separates folders and a drive letter is dropped.
    void ReadPathName(char* path) override;
    /// The path relative to this stream's file when they share a folder, quoted; a URL's user
    /// name and password are never written.
    void WritePathName(const char* path) override;

    /// Writes back a modified buffer (when writable), then closes the file reference. -36 when
    /// the system refuses either. Later operations fail as on a stream that opened nothing.
    void Close();
    /// Writes the buffer's valid bytes back at its file offset when it was modified and the
    /// stream is writable; -36 when the system refuses.
    void WriteBuffer();
    /// The file length as the stream knows it.
    int32_t GetFileLength() const { return fLength; }
    /// Adds `n` to the known length without writing (a caller that reserves space).
    void ExtendLength(int32_t n) { fLength += n; }
    /// The system handle (file descriptor) of the open file; -1 when none. For code that reads
    /// or writes the file directly: call `WriteBuffer` before and `Refresh` after.
    int GetOSHandle() const;
    /// After direct access: reads the file length again, forgets the buffer (a modification is
    /// dropped) and loads the buffer at the end of the file.
    void Refresh();
    /// Accepted and ignored; answers 0.
    int16_t SetFileInfo(uint32_t first, uint32_t second) const;
    /// Whether the stream reads a file named by a URL.
    bool IsURL() const;

    /// The bytes of the loaded buffer that `Read` delivers next, for readers that scan them in
    /// place; none when a read would have to load (or refuse) first.
    void GetReadWindow(const uint8_t*& begin, const uint8_t*& end) const {
        if (!IsBuffered() || !fLoaded || !(GetMode() & kStreamReadable) || fValid <= fBufferPos) {
            begin = end = nullptr;
            return;
        }
        begin = fBuffer + fBufferPos;
        end = fBuffer + fValid;
    }
    /// Moves the position `count` bytes into the window answered last and leaves the state as
    /// one-byte reads that delivered would: flags clear, last count 1.
    void TakeWindowBytes(int32_t count) {
        fBufferPos += count;
        ClearState();
        SetLastCount(1);
    }

protected:
    /// Opens nothing: mode 0, no file, no buffer.
    TFileStream();

private:
    bool IsBuffered() const { return fBufferSize > 0; }
    int32_t Handle() const;
    void ResetBufferState();
    void AllocateBuffer(int32_t size);
    void LoadBufferAt(int64_t offset);
    void LoadNextBuffer();
    void LoadPreviousBuffer();
    void CommitBuffer();
    /// Reads `count` bytes at `offset` into the buffer; bytes the file does not hold become 0.
    void FillBuffer(int64_t offset, int32_t count);
    void SeekUnbuffered(int64_t target, SeekMode mode, int32_t offset);

    char fPath[256] = {};
    int32_t fFileRef = 0;
    uint8_t* fBuffer = nullptr;
    int32_t fBufferSize = 0;
    int32_t fValid = 0;        ///< bytes of the buffer that hold the file's content
    int32_t fBufferPos = 0;    ///< position in the buffer
    int32_t fBufferOffset = 0; ///< file offset of the buffer
    int32_t fLength = 0;
    uint8_t fModified = 0;
    uint8_t fLoaded = 0;
    bool fIsURL = false; ///< kept at open: every write asks
};

// File references ---------------------------------------------------------------------------------

/// One entry of the open-file table.
struct TFileRefEntry {
    uint8_t inUse;
    uint8_t isURL;
    void* connection; ///< the Internet connection of a URL file; none is kept open here
    int32_t handle;   ///< the system handle (file descriptor)
};

/// Opens `name`: URL names through `OpenURLFile`, others as existing local files (access 3 read
/// and write, 2 write, others read). Stores the reference and the file's length.
/// Answers 0, or -43 when the file cannot be opened (also for a folder, a file of 2^31 bytes or
/// more, and a URL opened only for writing).
int16_t OpenFileRef(const char* name, int32_t access, int32_t& ref, int32_t& length);
/// Closes the file and frees the entry; -36 when the system refuses (the entry is freed anyway).
int16_t CloseFileRef(int32_t ref);
/// Creates an empty file (an existing one is left as it is); -43 when it cannot.
int16_t CreateEmptyFile(const char* name);
/// Reads up to `count` bytes at the file position and stores the count read; -39 when bytes
/// were asked and none came, -36 when the system refuses.
int16_t ReadFileRef(int32_t ref, int32_t& count, void* buffer);
/// The size of the file; -36 when the system cannot tell (or it is 2^31 bytes or more).
int16_t GetFileRefSize(int32_t ref, int32_t& size);
/// Empties a local file; -36 when the system refuses or for a URL file.
int16_t TruncateFileRef(int32_t ref);
/// Whether the reference is a URL file.
bool IsURLFile(int32_t ref);
/// The system handle of the reference; -1 for a reference that is not open.
int GetFileHandle(int32_t ref);
