// imaging/TMovieRef.cpp
#include "imaging/TMovieRef.h"

#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "foundation/Threads.h"
#include "framework/KFileSpec.h"
#include "framework/KPlatform.h"

#include <cstring>

namespace {

/// Every constructed movie reference takes the next number (the first is 0).
int32_t gNextMovieId = -1;

// An ordinary string, not a null path: a reference that was never given a path writes this text as
// its 'PATH' token, and `CloneForUser` hands it to `SetPath`.
constexpr char kNoPath[] = "no full path";

/// A new file specification on `path`.
FileSpecHolder FileSpecOn(const TString& path) {
    FileSpecHolder file(FailIfNull(NewFileSpec()));
    file->SetPath(path.GetText(), false);
    return file;
}

} // namespace

void CopyMovieFileType(const KFileType& source, KFileType& target, bool firstOnly) {
    // The record is built in a local one and copied to `target` last, so `target` keeps its old
    // content until `source` has been read completely.
    KFileType copy;
    copy.SetKey(source.GetKey());
    TString31 name;
    source.GetName(name);
    copy.SetName(name);
    // Types count from 1. With `firstOnly`, three types give 1 and none give 0, so `GetType` is
    // not asked for a first type that does not exist.
    const int32_t count = firstOnly && source.CountTypes() > 0 ? 1 : source.CountTypes();
    for (int32_t i = 1; i <= count; ++i) copy.AddType(source.GetType(i));
    copy.SetGroup('movi');
    target.CopyFrom(copy);
}

TMovieRef::TMovieRef() : fId(AtomicIncrement(&gNextMovieId)), fPath(kNoPath) {}

TMovieRef::~TMovieRef() {
    if (fColorCount != 0 && fColorTable) FreeBlock(fColorTable);
}

// Shared-object face ------------------------------------------------------------------------------------

void* TMovieRef::CloneForUser() {
    // Made before the `try`: if the kind cannot supply an instance, there is no copy to delete
    // yet. The copy runs the constructor and so gets its own id.
    TMovieRef* copy = NewInstance();
    TFailureFrame frame;
    try {
        copy->SetPath(fPath);
        frame.Remove();
    } catch (const TFailure& failure) { // no half-made copy
        delete copy;
        // Raised again with the same number and message, so the caller learns why the path could
        // not be set.
        Failure(failure.Number(), failure.Message());
    }
    return copy;
}

// Virtual operations --------------------------------------------------------------------------------------

void TMovieRef::SetPath(const TString& path) {
    fPath.Assign(path);
}

TMovieRef* TMovieRef::NewInstance() {
    Failure(-3);
    return nullptr;
}

void TMovieRef::SaveAs(KFileSpec& destination, TProgressTask*, bool) {
    FileSpecHolder source = FileSpecOn(fPath);
    CopyFileContents(*source, destination);
}

int32_t TMovieRef::GetSaveSteps() {
    Failure(-3);
    return 0;
}

bool TMovieRef::CanSaveAs() {
    return false;
}

bool TMovieRef::HasOptions() {
    return false;
}

bool TMovieRef::DoOptions() {
    fCopyOnSave = 0;
    return false;
}

void TMovieRef::GetFrame(TTiledImage&, int32_t, bool) {
    Failure(-3);
}

int32_t TMovieRef::TimeToFrame(int32_t) {
    return 1;
}

int32_t TMovieRef::FrameToTime(int32_t) {
    return fStartTime;
}

int16_t TMovieRef::GetColorTable(uint32_t*& table, int16_t& count) {
    // Cleared first, so a caller that catches the failure below finds null and 0 rather than stale
    // values.
    table = nullptr;
    count = 0;
    if (fColorCount < 0) Failure(-1);
    if (fColorCount > 0) {
        // Four bytes an entry: 256 colours take 1024 bytes. The caller gets its own block, which a
        // later `SetColorTable` does not touch.
        table = static_cast<uint32_t*>(AllocBlock(static_cast<size_t>(fColorCount) * 4));
        std::memcpy(table, fColorTable, static_cast<size_t>(fColorCount) * 4);
    }
    count = fColorCount;
    return count;
}

int16_t TMovieRef::GetControllerViewID() {
    return kMovieControllerView;
}

void TMovieRef::DrawFrame(KView&, int32_t) {
    Failure(-3);
}

void TMovieRef::DeleteFiles(const TString& path) {
    FileSpecOn(path)->Delete();
}

void TMovieRef::Close() {}

bool TMovieRef::FileQuery(int16_t, const TString&) {
    return false;
}

// Frames and times ----------------------------------------------------------------------------------------

int32_t TMovieRef::FrameAt(int32_t time) {
    if (time <= fStartTime) return 1;
    // The end time closes the last frame: where a frame lasts a whole number of milliseconds it
    // is the first millisecond of the frame after the last, so the last millisecond before it
    // names the frame shown there.
    if (fEndTime > fStartTime && time >= fEndTime) time = fEndTime - 1;
    // With start 0, end 1000 and frames of 100 ms, time 1000 has become 999 and names frame 10,
    // not 11. When the end is not after the start, the time arrives here unlimited.
    return TimeToFrame(time);
}

int32_t TMovieRef::TimeOfFrame(int32_t frame) {
    // Frame numbers are not checked: `StepTime` asks for frame 0 when stepping back from frame 1,
    // so a kind's `FrameToTime` must bear numbers just outside the movie.
    return frame == 1 ? fStartTime : FrameToTime(frame);
}

int32_t TMovieRef::StepTime(int32_t time, bool forward) {
    // Example with 100 ms frames from 0 to 1000: time 250 is in frame 3, so forward gives 301 and
    // back gives 101. From frame 10, forward gives 1001, limited to 1000; from frame 1, back gives
    // -99, limited to 0.
    const int32_t frame = FrameAt(time);
    // The extra millisecond puts the time inside the target frame, not on its boundary.
    if (forward) {
        const int32_t next = TimeOfFrame(frame + 1) + 1;
        return next > fEndTime ? fEndTime : next;
    }
    const int32_t previous = TimeOfFrame(frame - 1) + 1;
    return previous < fStartTime ? fStartTime : previous;
}

// Fields of the kinds -------------------------------------------------------------------------------------

void TMovieRef::SetFormat(uint16_t width, uint16_t height, int16_t depth, int16_t rate, int32_t startTime,
                          int32_t endTime) {
    fWidth = width;
    fHeight = height;
    fDepth = depth;
    fRate = rate;
    fStartTime = startTime;
    fEndTime = endTime;
}

void TMovieRef::SetColorTable(const uint32_t* entries, int16_t count) {
    // The old table goes before the new one is copied, so `entries` must not point into this
    // movie's own table.
    FreeBlock(fColorTable);
    fColorTable = nullptr;
    // Every negative count becomes -1, the one value for an unknown table; 0 means known to have
    // no colours. Neither keeps a block.
    fColorCount = count < 0 ? -1 : count;
    if (fColorCount <= 0) return;
    fColorTable = static_cast<uint32_t*>(AllocBlock(static_cast<size_t>(fColorCount) * 4));
    if (entries)
        std::memcpy(fColorTable, entries, static_cast<size_t>(fColorCount) * 4);
    else
        std::memset(fColorTable, 0, static_cast<size_t>(fColorCount) * 4);
}

// `other` must be a different movie, since its table is read after this one's is freed. Path and
// id stay as they were.
void TMovieRef::CopyFormatFrom(const TMovieRef& other) {
    SetFormat(other.fWidth, other.fHeight, other.fDepth, other.fRate, other.fStartTime, other.fEndTime);
    fTimeScale = other.fTimeScale;
    fCopyOnSave = other.fCopyOnSave;
    fFileType.CopyFrom(other.fFileType);
    SetColorTable(other.fColorTable, other.fColorCount);
}

// Tokens ---------------------------------------------------------------------------------------------------

void TMovieRef::WriteTokens(TStream& stream) {
    WriteStringToken(stream, 'PATH', fPath);
}

bool TMovieRef::ReadToken(OSType key, TStream& stream) {
    if (key != 'PATH') return TTokenObject::ReadToken(key, stream);
    SetPath(ReadStringToken(stream));
    return true;
}
