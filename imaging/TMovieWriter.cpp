// imaging/TMovieWriter.cpp
#include "imaging/TMovieWriter.h"

#include "foundation/Failure.h"
#include "imaging/TMovieRef.h"

// Supplies the default behaviour that concrete movie formats override. Open records path, geometry
// and rate, and the later calls work from those fields, so Reopen and GetPath need an Open before
// them. Cloning, writing a frame and exchanging option blocks raise -3 until a format overrides
// them, while the notifications do nothing. The depth code helper stands apart and uses no writer
// state.
int16_t MovieDepthCode(int16_t depth) {
    if (depth <= 0) return 3;
    if (depth <= 8) return 1;
    if (depth < 24) return 3;
    return static_cast<int16_t>(depth / 8);
}

TMovieWriter::TMovieWriter() = default;

TMovieWriter::~TMovieWriter() = default;

TMovieWriter* TMovieWriter::Clone() {
    Failure(-3);
    return nullptr;
}

bool TMovieWriter::AreOptionsSet() {
    return false;
}

bool TMovieWriter::HasOptions() {
    return false;
}

bool TMovieWriter::DoOptions(int16_t, int16_t) {
    return false;
}

bool TMovieWriter::IsOwnFormat() {
    return true;
}

void TMovieWriter::BeginOptions() {}

void TMovieWriter::EndOptions() {}

void TMovieWriter::Open(const TString& path, int16_t width, int16_t height, int16_t depth, int16_t frameRate,
                        bool) {
    fWidth = width;
    fHeight = height;
    fDepth = depth;
    fFrameRate = frameRate;
    fPath.Assign(path);
}

void TMovieWriter::WriteFrame(TTiledImage&, int32_t) {
    Failure(-3);
}

void TMovieWriter::Close(bool) {}

void TMovieWriter::Reopen() {
    // Closing comes first, while the fields still describe the movie that was being written.
    Close(false);
    // Open may be overridden to change the fields it is handed: pass copies.
    const TString255 path(fPath);
    // A virtual call, so a derived writer's own Open runs and sees the reopen flag, which the base
    // ignores.
    Open(path, fWidth, fHeight, fDepth, fFrameRate, true);
}

TDataBlock* TMovieWriter::GetOptions() {
    Failure(-3);
    return nullptr;
}

void TMovieWriter::SetOptions(TDataBlock*) {
    Failure(-3);
}

void TMovieWriter::GetPath(TString& path, int32_t) {
    path.Assign(fPath);
}

void TMovieWriter::SetFrameCount(int32_t) {}

void TMovieWriter::FinishFrame() {}

bool TMovieWriter::FileQuery(int16_t, const TString&) {
    return false;
}

void TMovieWriter::Finish() {}

void TMovieWriter::GetFileType(KFileType& type, bool firstOnly) const {
    CopyMovieFileType(fFileType, type, firstOnly);
}

void GetMovieFormatFileType(const TMovieWriter& format, KFileType& type, bool firstOnly) {
    format.GetFileType(type, firstOnly);
}
