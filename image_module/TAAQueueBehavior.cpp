// image_module/TAAQueueBehavior.cpp
#include "image_module/TAAQueueBehavior.h"

#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "image_module/TAAJob.h"
#include "image_module/TRuzSettingsDlg.h"
#include "image_module/TTessikApplication.h"
#include "imaging/TPlugInRecord.h"

#include <memory>

// Connects the batch queue to the application's format plug-ins. Collecting file types first
// rebuilds the list of writable formats, then turns each readable plug-in into a file type for the
// caller. Files become jobs that all share this object's runner.
TAAQueueBehavior::TAAQueueBehavior() {
    RegisterRuzSettingsClasses();
}

TAAQueueBehavior::~TAAQueueBehavior() = default; // the list holds the application's records

void TAAQueueBehavior::UpdateWritableFormats() {
    // Emptying comes before the application check, so without an application the list ends up
    // empty rather than stale.
    fWritableFormats.RemoveAll();
    TTessikApplication* application = GetTessikApplication();
    if (!application) return;
    TPointerList& formats = application->GetFormatPlugIns();
    // The list counts from 1, so the last valid index is Count() itself.
    for (int32_t i = 1; i <= formats.Count(); ++i)
        if (static_cast<TPlugInRecord*>(formats.At(i))->CanWrite()) fWritableFormats.Append(formats.At(i));
}

void TAAQueueBehavior::CollectFileTypes(TPointerList& types) {
    UpdateWritableFormats();
    TTessikApplication* application = GetTessikApplication();
    if (!application) return;
    TPointerList& formats = application->GetFormatPlugIns();
    for (int32_t i = 1; i <= formats.Count(); ++i) {
        auto* record = static_cast<TPlugInRecord*>(formats.At(i));
        if (!record->CanRead()) continue;
        auto type = std::make_unique<KFileType>();
        type->SetKey(kImageTypeName);
        TString255 name;
        name.Assign(record->GetFormatName());
        type->SetName(name);
        // The list holds (type, creator) pairs: the file types are the even codes.
        for (int32_t pair = 0; pair < record->CountTypes(); ++pair)
            if (const PlugInCode code = record->GetTypeCode(2 * pair)) type->AddType(OSType(code));
        // Zero codes are skipped above, so a plug-in with only those adds nothing and its record
        // is freed here; otherwise release() hands the record to the list.
        if (type->CountTypes() > 0) types.Append(type.release());
    }
}

TBatchJob* TAAQueueBehavior::MakeJobForFile(KFileSpec* file) {
    TString1023 path;
    // A null file still yields a job, with the path left as constructed.
    if (file) file->GetPathString(path);
    return new TAAJob(path, file, &fRunner);
}

TAAQueueBehavior* GetAAQueueBehavior() {
    return dynamic_cast<TAAQueueBehavior*>(GetQueueBehavior());
}
