// scene/SceneWizardHooks.h - what the scene merge and the scene wizard ask of the layers above
// the scene: the installed wizards and the steps of a wizard's result (application shell and
// wizard engine), the busy cursor and progress tasks (controls), the open window modules, the
// 3D view's background redraw thread (3D scene window), the text of 3D text objects (modelers)
// and the extension host's progress task. Those layers install the table at start-up; every
// entry may stay null, and then its step is skipped: no wizard is found, a result has no
// steps, no cursor or progress is shown, no other module claims a camera, text objects keep
// their text.
//
// The shell installs the wizard, step, busy-cursor, progress and open-module entries
// (app/WizardLauncher.cpp), the 3D view its own, the modelers `setText` (with the 3D text
// editor's registration). Main thread.
#pragma once

#include <cstdint>

class KResourceFile;
class ModuleBase;
class TMaster;
class TScene;
class TString;
class TWizardInfo;
class TWizardResult;
class TProgressTask;

using OSType = uint32_t;

/// What `TWizardInfo::Run` hands its result to: (data, result, the wizard's resource file).
using SceneWizardCallback = void (*)(void* data, TWizardResult* result, KResourceFile* file);

struct TSceneWizardHooks {
    // Application shell --------------------------------------------------------------------------
    /// `FindWizard`: the installed wizard of `category` and `kind`, or null.
    TWizardInfo* (*findWizard)(OSType category, OSType kind) = nullptr;
    /// `TWizardInfo::Run`: runs `wizard` and hands its result to `callback` with `data`.
    bool (*runWizard)(TWizardInfo* wizard, SceneWizardCallback callback, void* data) = nullptr;
    /// The open window modules, in the order they were opened (`TModuleIterator`): module
    /// `index` (1-based), null past the last.
    ModuleBase* (*moduleAt)(int32_t index) = nullptr;

    // Wizard result --------------------------------------------------------------------------
    /// `TWizardResult::Count`.
    int16_t (*countSteps)(const TWizardResult* result) = nullptr;
    /// Step `n` (1..count): its type and its 16-bit value.
    void (*getStep)(const TWizardResult* result, int32_t n, int16_t& type, int16_t& value) = nullptr;
    /// `TWizardStep::GetString` of step `n`: string `index` (1-based), empty past the list.
    void (*getStepString)(const TWizardResult* result, int32_t n, int32_t index, TString& text) = nullptr;

    // Controls -----------------------------------------------------------------------------------
    void (*beginBusyCursor)() = nullptr;
    void (*endBusyCursor)() = nullptr;
    /// A new progress task titled `title` (owned by the caller, freed with `disposeProgress`).
    TProgressTask* (*newProgress)(const TString& title) = nullptr;
    /// `TProgressTask::Begin` (shows it), `SetProgress` (done of total), `End` (hides it).
    void (*beginProgress)(TProgressTask* task) = nullptr;
    void (*setProgress)(TProgressTask* task, int32_t done, int32_t total) = nullptr;
    void (*endProgress)(TProgressTask* task) = nullptr;
    void (*disposeProgress)(TProgressTask* task) = nullptr;

    // Extension host -------------------------------------------------------------------------
    /// The host's `BeginProgress`: a progress task titled `title`, sized by `length` bytes.
    void (*hostBeginProgress)(const TString& title, int32_t length) = nullptr;
    /// The host's `EndProgress`: ends the innermost task.
    void (*hostEndProgress)() = nullptr;

    // 3D scene window ------------------------------------------------------------------------
    /// `EVView::StopRedrawThread` (hard) of `module`'s 3D view when it has one with a running
    /// background redraw thread; nothing otherwise.
    void (*stopRedrawThread)(ModuleBase* module) = nullptr;

    // Modelers -----------------------------------------------------------------------------------
    /// Sets the text of the 3D text object `text` (a master of type 'tx  ').
    void (*setText)(TMaster* text, const TString& string) = nullptr;
};

/// Installs `hooks`; answers the previous table.
TSceneWizardHooks SetSceneWizardHooks(const TSceneWizardHooks& hooks) noexcept;
/// The installed table (all null when none is).
const TSceneWizardHooks& GetSceneWizardHooks() noexcept;
