// rendering/tests/MovieServicesStandIn.h - the image module's movie formats as the time settings
// see them, for tests: one format of `kType` whose writers are `Writer`s.
#pragma once

#include "scene/TTimeSettings.h"

namespace render_test {

/// Installed for its lifetime; every writer it makes is a new non-interactive `Writer`, and the
/// format itself is `fFormat`.
template <class Writer, OSType kType>
class TMovieServicesStandIn final : public TMovieServices {
public:
    TMovieServicesStandIn() : fPrevious(GetMovieServices()) { SetMovieServices(this); }
    ~TMovieServicesStandIn() { SetMovieServices(fPrevious); }
    TMovieServicesStandIn(const TMovieServicesStandIn&) = delete;
    TMovieServicesStandIn& operator=(const TMovieServicesStandIn&) = delete;

    TMovieWriter* GetDefaultMovieFormat() override { return &fFormat; }
    TMovieWriter* FindMovieFormat(OSType type) override { return type == kType ? &fFormat : nullptr; }
    OSType GetFirstFileType(TMovieWriter*) override { return kType; }
    TMovieWriter* NewMovieWriter(TMovieWriter*) override {
        auto* writer = new Writer;
        writer->SetInteractive(false);
        return writer;
    }
    void DeleteMovieWriter(TMovieWriter* writer) override { delete writer; }
    void SetWriterOptions(TMovieWriter*, TTokenObject*) override {}
    TTokenObject* CopyFormatOptions(TMovieWriter*) override { return nullptr; }
    TTokenObject* NewOptionBlock() override { return nullptr; }
    TTokenObject* CopyOptionBlock(TTokenObject&) override { return nullptr; }

    Writer fFormat;

private:
    TMovieServices* fPrevious;
};

} // namespace render_test
