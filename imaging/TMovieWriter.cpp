// imaging/TMovieWriter.cpp
#include "imaging/TMovieWriter.h"

#include "foundation/Failure.h"
#include "imaging/TMovieRef.h"

TMovieWriter::TMovieWriter() = default;

TMovieWriter::~TMovieWriter() = default;

TMovieWriter* TMovieWriter::Clone() {
    Failure(-3);
    return nullptr;
}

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

void TMovieWriter::FinishFrame() {}

void TMovieWriter::Close(bool) {}

void TMovieWriter::SetFrameCount(int32_t) {}

void TMovieWriter::Finish() {}

void TMovieWriter::GetFileType(KFileType& type, bool firstOnly) const {
    CopyMovieFileType(fFileType, type, firstOnly);
}

void GetMovieFormatFileType(const TMovieWriter& format, KFileType& type, bool firstOnly) {
    format.GetFileType(type, firstOnly);
}
