// rendering/TEVQueueBehavior.cpp - the render queue's behaviour and its stored queue.
#include "rendering/TEVQueueBehavior.h"

#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TPointerList.h"
#include "foundation/TokenText.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "image_module/TQueueView.h"
#include "rendering/TRenderJob.h"

#include <memory>

// Connects the render queue's window, commands and files to the runner, and stores the queue as
// tokens. The runner `fRunner` holds the shared state: the job list, the position and the stopped
// and paused flags. `WriteQueue` puts the jobs into a 'batc' block ahead of the position and
// stopped flag. `ReadQueue` takes the same keys in whatever order they come and appends each job
// it has read completely.
bool TEVQueueBehavior::DoMenuCommand(int32_t command) {
    if (command == kShowQueueCommand) {
        for (int32_t i = 1; i <= fRunner.CountJobs(); ++i) {
            auto* job = dynamic_cast<TRenderJob*>(fRunner.GetJob(i));
            if (job && job->IsInProgress()) {
                fRunner.SetPosition(int16_t(i));
                break;
            }
        }
    }
    // The base runs last, so it sees the position just chosen.
    return TAAQueueBehavior::DoMenuCommand(command);
}

void TEVQueueBehavior::CollectFileTypes(TPointerList& types) {
    TAAQueueBehavior::CollectFileTypes(types);
    // The list holds bare pointers, so the base's records are deleted here before the single scene
    // record goes in.
    types.FreeAll([](void* item) { delete static_cast<KFileType*>(item); });
    const KFileType* scenes = FindFileTypeByKey(GetFileTypeTable(), kSceneFileTypeKey);
    // The table keeps its own record and the list gets a clone that can be deleted separately.
    // Without a table entry, an empty record is used and only its key is set.
    std::unique_ptr<KFileType> record(scenes ? scenes->Clone() : new KFileType);
    record->SetKey(kSceneFileTypeKey);
    types.Append(record.release());
}

TBatchJob* TEVQueueBehavior::MakeJobForFile(KFileSpec* file) {
    TString255 name;
    if (file) file->GetName(name);
    return new TRenderJob(name, file, &fRunner);
}

void TEVQueueBehavior::MakeWindow() {
    MakeWindowFrom(kRenderQueueView);
}

TRenderQueueDetails* TEVQueueBehavior::GetDetails() const {
    return dynamic_cast<TRenderQueueDetails*>(fQueueView);
}

void TEVQueueBehavior::WriteQueue(TStream& stream, Position position) {
    BeginTokenBlock(stream, 'batc');
    for (int32_t i = 1; i <= fRunner.CountJobs(); ++i)
        if (auto* job = dynamic_cast<TRenderJob*>(fRunner.GetJob(i))) job->WriteBlock(stream);
    // With `Omit`, a later `ReadQueue` meets neither key and so leaves the runner's position and
    // stopped flag as they are.
    if (position == Position::Write) {
        WriteIntToken(stream, 'item', fRunner.GetPosition());
        WriteBoolToken(stream, 'abor', fRunner.IsStopRequested());
    }
    EndTokenBlock(stream);
}

void TEVQueueBehavior::ReadQueue(TStream& stream) {
    // 1.
    char token[256];
    if (ReadNextToken(stream, token, TokenKeep::No) != 0) return;
    // 2.
    if (TextToOSType(token) != 'batc') {
        SkipTokenValue(stream);
        return;
    }
    // 3.
    ExpectOpenBrace(stream);
    for (;;) {
        // Only the closing brace ends the block properly. Jobs added before this failure stay
        // queued.
        if (ReadNextToken(stream, token, TokenKeep::No) != 0) Failure(-1, 0);
        if (IsCloseBraceToken(token)) return;
        switch (TextToOSType(token)) {
        case 'abor':
            fRunner.SetStopRequested(ReadBoolToken(stream));
            break;
        case 'item':
            fRunner.SetPosition(int16_t(ReadIntToken(stream)));
            break;
        case 'qpro': {
            TString255 name;
            // This name is provisional: a 'sour' token inside the job's block replaces it with the
            // file's name.
            GetIndexedString(name, kRenderQueueStrings, kUnnamedJobItem);
            // The holder frees the job if reading its block fails. The runner gets it only once it
            // is complete.
            std::unique_ptr<TRenderJob> job(new TRenderJob(name, nullptr, &fRunner));
            job->ReadBlock(stream);
            if (job->IsInProgress()) fRunner.SetPaused(true);
            fRunner.AddJob(job.release());
            break;
        }
        default:
            SkipTokenValue(stream);
            break;
        }
    }
}
