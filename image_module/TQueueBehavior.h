// image_module/TQueueBehavior.h - the behaviour that owns the batch queue: its jobs (through the
// runner), its window and the window's root view. The program keeps one, reachable through
// `GetQueueBehavior`; menu command 1600 shows its window, made at the first command and kept
// (closing the window hides it). Main thread.
#pragma once

#include "foundation/KBehavior.h"
#include "image_module/TQueueRunner.h"

#include <cstdint>

class KFileSpec;
class TBatchJob;
class TBatchQueueWindow;
class TPointerList;
class TQueueView;

/// The behaviour id of the queue behaviour.
constexpr OSType kQueueBehaviorId = 12;
/// The command that shows the queue window.
constexpr int32_t kShowQueueCommand = 1600;

/// The batch queue's behaviour. Registered as "TQueueBehavior".
class TQueueBehavior : public KBehavior {
public:
    /// Id 12; becomes the program's queue behaviour.
    TQueueBehavior();
    /// Sets stop requested, stops a running process, deletes the window and every job; the
    /// program's queue behaviour is none from now on when it was this one.
    ~TQueueBehavior() override;

    /// 1600 and 36 (below); others pass on.
    bool DoMenuCommand(int32_t command) override;
    /// Passes on, then enables 1600.
    void DoSetupMenus() override;

    // Virtual operations added, in slot order ----------------------------------------------------

    /// The file types the chooser of the queue offers (`KFileType` records appended). None here.
    virtual void CollectFileTypes(TPointerList& types);
    /// A new job for the chosen file (taking `file`), or null for none. Here a plain job named
    /// after the file.
    virtual TBatchJob* MakeJobForFile(KFileSpec* file);
    /// Builds 'View' 1020 (`MakeWindowFrom`).
    virtual void MakeWindow();

    // Not virtual --------------------------------------------------------------------------------

    /// Builds the window of 'View' `view` (-5 without 'ROOT' or 'LIST'), gives the list the
    /// runner, makes 'LAUN' the default item, links the runner and the view, shows a row per
    /// job and updates the buttons.
    void MakeWindowFrom(int16_t view);

    /// True while the runner's process exists.
    bool IsRunning() { return !fRunner.IsIdle(); }
    TQueueRunner& GetRunner() { return fRunner; }
    TBatchQueueWindow* GetWindow() const { return fWindow; }
    TQueueView* GetQueueView() const { return fQueueView; }

protected:
    TBatchQueueWindow* fWindow = nullptr;
    TQueueView* fQueueView = nullptr;
    TQueueRunner fRunner;
};

/// The program's queue behaviour: the one constructed last and not yet deleted; null for none.
TQueueBehavior* GetQueueBehavior();

/// Registers the queue's classes (the behaviour, the list, the root view and the window) with
/// the class registry.
void RegisterBatchQueueClasses();
