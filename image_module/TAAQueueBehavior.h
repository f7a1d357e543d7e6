// image_module/TAAQueueBehavior.h - the batch queue behaviour of the image module, which the image
// module's application attaches to itself while it runs: its jobs enhance or filter image files
// (`TAAJob`), and its chooser offers every type a format plug-in reads.
#pragma once

#include "foundation/TPointerList.h"
#include "image_module/TQueueBehavior.h"

/// The image module's batch queue behaviour. Main thread only.
class TAAQueueBehavior : public TQueueBehavior {
public:
    /// Registers the settings dialog's classes.
    TAAQueueBehavior();
    /// Frees the list of writable formats (not the records).
    ~TAAQueueBehavior() override;

    /// The writable formats are made anew; the file types of every format plug-in that reads
    /// (codes 0, 2, 4 ... of its type list) are appended to `types` as `KFileType` records.
    void CollectFileTypes(TPointerList& types) override;
    /// A new `TAAJob` named with the file's path, with `file` as its source.
    TBatchJob* MakeJobForFile(KFileSpec* file) override;

    /// The application's format plug-ins that can write, in its order.
    void UpdateWritableFormats();
    const TPointerList& GetWritableFormats() const { return fWritableFormats; }

private:
    TPointerList fWritableFormats; ///< records not owned
};

/// The program's queue behaviour when it is the image module's; null otherwise.
TAAQueueBehavior* GetAAQueueBehavior();
