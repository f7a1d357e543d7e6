// rendering/ImageMovieServices.cpp - the image module's movie services for the time settings.
#include "rendering/ImageMovieServices.h"

#include "foundation/TPointerList.h"
#include "framework/KFileType.h"
#include "image_module/TTessikApplication.h"
#include "imaging/TDataBlock.h"
#include "imaging/TMovieWriter.h"
#include "scene/TTimeSettings.h"

namespace {

/// The key of a format's file-type record: the id the time settings store for it.
OSType FormatKey(TMovieWriter& format) {
    KFileType type;
    GetMovieFormatFileType(format, type, true);
    return type.GetKey();
}

class TImageMovieServices final : public TMovieServices {
public:
    TMovieWriter* GetDefaultMovieFormat() override {
        TTessikApplication* application = GetTessikApplication();
        return application ? application->GetDefaultMovieWriter() : nullptr;
    }
    TMovieWriter* FindMovieFormat(OSType fileType) override {
        TTessikApplication* application = GetTessikApplication();
        return application ? application->FindMovieWriter(fileType) : nullptr;
    }
    OSType GetFirstFileType(TMovieWriter* format) override { return format ? FormatKey(*format) : 0; }
    TMovieWriter* NewMovieWriter(TMovieWriter* format) override { return format ? format->Clone() : nullptr; }
    void DeleteMovieWriter(TMovieWriter* writer) override { delete writer; }
    void SetWriterOptions(TMovieWriter* writer, TTokenObject* options) override {
        // Every block these services hand out is a writer's data block; null leaves the
        // writer's own options.
        if (writer) writer->SetOptions(dynamic_cast<TDataBlock*>(options));
    }
    TTokenObject* CopyFormatOptions(TMovieWriter* format) override {
        return format && format->HasOptions() ? format->GetOptions() : nullptr;
    }
    TTokenObject* NewOptionBlock() override { return new TDataBlock; }
    TTokenObject* CopyOptionBlock(TTokenObject& block) override {
        auto* data = dynamic_cast<TDataBlock*>(&block);
        return data ? new TDataBlock(*data) : nullptr;
    }
};

TImageMovieServices gServices;

} // namespace

void InstallImageMovieServices() {
    SetMovieServices(&gServices);
}

void RemoveImageMovieServices() {
    if (GetMovieServices() == &gServices) SetMovieServices(nullptr);
}
