// framework/KFileSpec.cpp - the abstract file spec and the copying of file contents.
#include "framework/KFileSpec.h"

#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "foundation/TStream.h"
#include "foundation/TString.h"
#include "framework/KFileType.h"
#include "framework/KSystem.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace {

// The block and buffer size of `CopyFileContents`.
constexpr int32_t kCopyBlockSize = 0x4000;

enum class NameSide { Front, Back };

// The base name with `text` before or after it, cut from the start of the old base name to the
// platform's longest name; answers whether nothing was cut.
bool AddToName(KFileSpec& file, const TString& text, NameSide side) {
    // With a longest name of 8, adding "ab" to "document" gives an excess of 2, so the old name
    // loses its first two characters: Front yields "abcument", Back yields "cumentab". Positions
    // in `Insert` and `Delete` count from 1, hence the + 1 to append.
    THeapString name;
    file.GetBaseName(name);
    const int32_t excess = text.GetCharCount() + name.GetCharCount() - file.GetMaxNameLength();
    if (excess > 0) name.Delete(1, excess);
    name.Insert(text, side == NameSide::Front ? 1 : name.GetCharCount() + 1);
    file.SetBaseName(name);
    return excess <= 0;
}

} // namespace

KFileSpec::~KFileSpec() = default;

// Bodies that just call `PureVirtualFailure` belong to operations a concrete file spec has to
// override; a return after the call merely gives the function a value. The other methods here are
// built on those overrides.
void KFileSpec::SetPath(const char*, bool) {
    PureVirtualFailure();
}
void KFileSpec::CopyFrom(KFileSpec&) {
    PureVirtualFailure();
}
bool KFileSpec::PrependToName(const TString& text) {
    return AddToName(*this, text, NameSide::Front);
}
bool KFileSpec::AppendToName(const TString& text) {
    return AddToName(*this, text, NameSide::Back);
}
int16_t KFileSpec::GetMaxNameLength() {
    PureVirtualFailure();
    return 0;
}
void KFileSpec::Close() {
    PureVirtualFailure();
}
void KFileSpec::Create() {
    PureVirtualFailure();
}
void KFileSpec::Delete() {
    PureVirtualFailure();
}
void KFileSpec::Open(int32_t) {
    PureVirtualFailure();
}
bool KFileSpec::Exists() {
    PureVirtualFailure();
    return false;
}
uint32_t KFileSpec::GetCreationTime() {
    PureVirtualFailure();
    return 0;
}
int32_t KFileSpec::GetSizeOrFail() {
    PureVirtualFailure();
    return 0;
}
void KFileSpec::GetOpenSize(int32_t&) {
    PureVirtualFailure();
}
uint32_t KFileSpec::GetModificationTime() {
    PureVirtualFailure();
    return 0;
}
void KFileSpec::MakeTempName(TString&) {
    PureVirtualFailure();
}
void KFileSpec::GetPathString(TString&) {
    PureVirtualFailure();
}
void KFileSpec::GetName(TString&) {
    PureVirtualFailure();
}
void KFileSpec::GetFolder(TString&) {
    PureVirtualFailure();
}
void KFileSpec::GetBaseName(TString&) {
    PureVirtualFailure();
}
void KFileSpec::SetBaseName(const TString&) {
    PureVirtualFailure();
}
void KFileSpec::GetFullPath(TString&) {
    PureVirtualFailure();
}
void KFileSpec::SetExtension(const char*) {
    PureVirtualFailure();
}
int32_t KFileSpec::GetSize() {
    PureVirtualFailure();
    return 0;
}
void KFileSpec::ReservedSlot() {
    PureVirtualFailure();
}
int32_t KFileSpec::GetBytesPerSector() {
    PureVirtualFailure();
    return 0;
}
int32_t KFileSpec::GetFreeSectors() {
    PureVirtualFailure();
    return 0;
}
void KFileSpec::GetFreeSpace(int32_t& bytes) {
    // Drives larger than 32 bits of bytes read as the largest value, never as a negative one.
    const int64_t product = int64_t{GetFreeSectors()} * GetBytesPerSector();
    // The factors are multiplied in 64 bits before clamping: 8388608 free sectors of 512 bytes
    // make 4294967296, which is answered as 2147483647. A negative product becomes 0.
    bytes = static_cast<int32_t>(std::clamp<int64_t>(product, 0, INT32_MAX));
}
bool KFileSpec::IsSameFile(KFileSpec&) {
    PureVirtualFailure();
    return false;
}
void KFileSpec::MoveTo(KFileSpec&) {
    PureVirtualFailure();
}

// A key from the file type table wins; the raw file type is asked for only when the key is 0.
void KFileSpec::GetDocumentType(OSType& type) {
    GetFileTypeKey(type);
    if (type != 0) return;
    GetFileType(type);
    if ((type & 0xFFFFFF00u) == 0x2A2A2A00u) type = kAnyFileType; // '***x' reads as '****'
}

void KFileSpec::SetDocumentType(OSType key) {
    // A key without a table record is taken to be a file type itself and set directly.
    const KFileType* record = FindFileTypeByKey(GetFileTypeTable(), key);
    if (!record) {
        SetFileType(key);
        return;
    }
    OSType current = 0;
    GetFileType(current);
    // A file that already has one of the record's types keeps it, so setting the same document
    // type again does not change which of several types the file carries.
    if (!record->HasType(current)) SetFileType(record->GetType(1));
}

void KFileSpec::ForwardFileType(OSType) {
    PureVirtualFailure();
}
void KFileSpec::GetFileType(OSType&) {
    PureVirtualFailure();
}
void KFileSpec::SetFileType(OSType) {
    PureVirtualFailure();
}
OSType KFileSpec::GetCreator() {
    PureVirtualFailure();
    return 0;
}
void KFileSpec::SetCreator(OSType) {
    PureVirtualFailure();
}

void KFileSpec::GetFileTypeKey(OSType& key) {
    key = GetFileTypeKeyOf(GetFileTypeTable(), *this);
}

void KFileSpec::SetAccessMode(int32_t) {
    PureVirtualFailure();
}
TStream* KFileSpec::GetStream() {
    PureVirtualFailure();
    return nullptr;
}
TStream* KFileSpec::GetStream2() {
    PureVirtualFailure();
    return nullptr;
}
int32_t KFileSpec::GetAccessMode() {
    PureVirtualFailure();
    return 0;
}
bool KFileSpec::IsFolder() {
    PureVirtualFailure();
    return false;
}
KFileSpec* KFileSpec::NewResourceFileSpec() {
    PureVirtualFailure();
    return nullptr;
}
bool KFileSpec::ReservedQuery() {
    return true;
}

// Not virtual

void KFileSpec::NormalizeSeparators(TString& path) {
    // `CharAt` and `SetCharAt` count from 0, unlike `Insert` and `Delete`. The length stays the
    // same, so the path can be changed in place.
    for (int32_t i = 0; i < path.GetCharCount(); ++i)
        if (path.CharAt(i) == '\\') path.SetCharAt('/', i);
}

// Only '/' separates here, so backslash paths must go through `NormalizeSeparators` first. "a/b.c"
// gives 2, and a path without a slash gives 0.
size_t KFileSpec::FindNameOffset(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

size_t KFileSpec::FindExtensionDot(std::string_view path) {
    const size_t dot = path.rfind('.');
    // A dot in a folder name does not count: in "a.b/c" the dot is at 1 but the name starts at 4,
    // so the answer is npos. A dot that starts the name does count.
    return dot != std::string_view::npos && dot >= FindNameOffset(path) ? dot : std::string_view::npos;
}

void KFileSpec::SetPathRelative(const char* path, const char* base, bool isFolder) {
    THeapString full(path);
    // Only a path that starts with a backslash is joined to the base; any other is used as given.
    // The test has to come before the separators are normalized, because afterwards that backslash
    // would be a '/'.
    if (path && path[0] == '\\' && base && base[0] != 0) {
        THeapString folder(base);
        // The base's last character is dropped whatever it is, so the base must end in a
        // separator: "C:\dir\" and "\x.txt" become "C:/dir/x.txt" once normalized.
        folder.Delete(folder.GetCharCount(), 1);
        full.Insert(folder, 1);
    }
    NormalizeSeparators(full);
    SetPath(full.GetText(), isFolder);
}

void KFileSpec::SetToFolderOf(KFileSpec& other) {
    TString255 folder;
    other.GetFolder(folder);
    SetPath(folder.GetText(), true);
}

void KFileSpec::MoveIntoFolder(KFileSpec& other) {
    THeapString path;
    other.GetFullPath(path);
    TString255 name;
    GetName(name);
    // No separator is added between the two parts, so the other spec's full path has to end with
    // one.
    path.Insert(name, path.GetCharCount() + 1);
    SetPath(path.GetText(), IsFolder());
}

bool KFileSpec::IsOpen() {
    // Either stream counts, since a spec opened for reading is used through `GetStream` and one
    // opened for writing through `GetStream2`, as `CopyFileContents` does.
    return GetStream() != nullptr || GetStream2() != nullptr;
}

// Clean-up after failures

namespace {

template <class Step>
void DropFailure(Step step) {
    // The frame is removed only when the step succeeds. Just `TFailure` is swallowed; any other
    // exception still passes through.
    TFailureFrame frame;
    try {
        step();
        frame.Remove();
    } catch (const TFailure&) { // the caller passes the first failure on
    }
}

} // namespace

void CloseAfterFailure(KFileSpec& file) {
    DropFailure([&] { file.Close(); });
}

void DeleteAfterFailure(KFileSpec& file) {
    DropFailure([&] { file.Delete(); });
}

// Copying

void DeleteFileSpec(void* spec) {
    // The cast from `void*` adjusts nothing, so the pointer must have been stored as a
    // `KFileSpec*`.
    delete static_cast<KFileSpec*>(spec);
}

void CopyFileContents(KFileSpec& source, KFileSpec& destination) {
    source.SetAccessMode(1);
    // The source is opened before the try block and before the destination is created, so a source
    // that cannot be opened leaves the destination untouched.
    source.Open(kCopyBlockSize);
    TFailureFrame frame;
    try {
        destination.Create();
        destination.SetAccessMode(2);
        destination.Open(kCopyBlockSize);
        TStream& in = *FailIfNull(source.GetStream());
        TStream& out = *FailIfNull(destination.GetStream2());
        std::unique_ptr<uint8_t, BlockFreer> block(static_cast<uint8_t*>(AllocBlock(kCopyBlockSize)));
        // A file of 40000 bytes is copied as 16384, 16384 and 7232. An empty source skips the loop
        // and leaves the newly created destination empty.
        for (int32_t left = in.GetLength(); left > 0;) {
            const int32_t read = in.Read(block.get(), std::min(left, kCopyBlockSize));
            if (read <= 0) break; // the file ended early: what there was is copied
            out.Write(block.get(), read);
            left -= read;
        }
        // Both files are closed inside the try block, so a failure while closing is also reported
        // as a failed copy.
        source.Close();
        destination.Close();
        frame.Remove();
    } catch (const TFailure& failure) { // close what is open, then pass the failure on
        // The failure may have come before the destination was opened or after the source was
        // closed, so each is checked first. The destination is closed but not deleted; removing a
        // partial copy is left to the caller.
        if (source.IsOpen()) source.Close();
        if (destination.IsOpen()) destination.Close();
        Failure(failure.Number(), failure.Message());
    }
}
