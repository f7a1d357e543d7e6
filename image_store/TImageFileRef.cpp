// image_store/TImageFileRef.cpp
#include "image_store/TImageFileRef.h"

#include "components/TComponentRegistry.h"
#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TPointerList.h"
#include "framework/KApplication.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/KPlatform.h"
#include "image_store/TStoredImage.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

namespace {

/// The file kind of a referenced image's file spec, and the document kind whose file types the
/// locate-file dialog offers (the image module's open kinds).
constexpr int32_t kReferencedFileKind = 22;
constexpr int32_t kOfferedFileKind = 21;
/// String list of the locate prompt (1 before the file's name, 2 after it), and the list whose
/// first string names the process in which a skip or cancel ends the search quietly.
constexpr int16_t kLocatePromptList = 5200;
constexpr int16_t kQuietProcessList = 9270;

TLocateFileDialog gLocateFileDialog = nullptr;

const char* CurrentProcessName() {
    TCoThreadManager* manager = GetCoThreadManager();
    TCoThread* current = manager ? manager->Current() : nullptr;
    return current ? current->Name() : "";
}

std::unique_ptr<KFileSpec> NewReferencedFileSpec() {
    KApplication* application = GetApplication();
    std::unique_ptr<KFileSpec> spec(application ? application->NewFileSpec(kReferencedFileKind) : NewFileSpec());
    FailIfNull(spec.get());
    return spec;
}

} // namespace

TLocateFileDialog SetLocateFileDialog(TLocateFileDialog dialog) {
    return std::exchange(gLocateFileDialog, dialog);
}

LocateAnswer AskToLocateFile(const TString& prompt, KFileSpec& file, TString& path) {
    if (!gLocateFileDialog) {
        TString1023 missing;
        file.GetPathString(missing);
        std::fprintf(stderr, "Referenced image not found, left blank: %s\n", missing.GetText());
        return LocateAnswer::Skip;
    }
    KFileTypeRecords records;
    TPointerList& types = records.List();
    if (KApplication* application = GetApplication()) application->GetFileTypes(kOfferedFileKind, types);
    return gLocateFileDialog(prompt, types, file, path);
}

void TImageFileRef::Resolve(TStoredImage& image) {
    if (fLocated || fPath.GetByteLength() == 0) return;
    // 1. The path as read; when that file does not exist, the absolute path it was saved with.
    std::unique_ptr<KFileSpec> file = NewReferencedFileSpec();
    file->SetPath(fPath.GetText(), false);
    if (!file->Exists() && fAbsolutePath.GetByteLength() > 0) file->SetPath(fAbsolutePath.GetText(), false);

    // 2. Load, asking for the file while it is missing or does not load.
    bool loaded = false;
    for (bool firstRound = true;; firstRound = false) {
        if (loaded && file->Exists()) {
            fLocated = 1;
            break;
        }
        if (!(firstRound && file->Exists())) {
            if (IsBatchQueueThread())
                return Failure(kReferencedImageMissing);
            TString255 name, prompt, part, chosen;
            file->GetName(name);
            GetIndexedString(prompt, kLocatePromptList, 1);
            prompt.Append(name);
            GetIndexedString(part, kLocatePromptList, 2);
            prompt.Append(part);
            const LocateAnswer answer = AskToLocateFile(prompt, *file, chosen);
            TString255 quietProcess;
            GetIndexedString(quietProcess, kQuietProcessList, 1);
            if (answer != LocateAnswer::Chosen && quietProcess.GetByteLength() > 0 &&
                std::strcmp(CurrentProcessName(), quietProcess.GetText()) == 0)
                break;
            if (answer == LocateAnswer::Cancel) return Failure(0, kSilentFailureMessage);
            if (answer == LocateAnswer::Skip) break;
            file->SetPath(chosen.GetText(), false);
        }
        TString255 path;
        file->GetPathString(path);
        loaded = image.LoadFromFile(path);
        if (loaded) fPath = path;
    }

    // 3. Nothing loaded: a blank image stands in.
    if (!loaded) image.Allocate(128, 128, 1);
}

void TImageFileRef::WriteTokens(TStream& stream) {
    WriteStringToken(stream, 'Apth', fPath);
    WritePathNameToken(stream, 'Rpth', fPath);
}

bool TImageFileRef::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case 'Apth':
        fAbsolutePath = ReadStringToken(stream);
        return true;
    case 'Rpth':
        fPath = ReadPathNameToken(stream);
        return true;
    default:
        return TTokenObject::ReadToken(key, stream);
    }
}
