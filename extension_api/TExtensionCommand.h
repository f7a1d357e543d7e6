// extension_api/TExtensionCommand.h - an extension's command and mouse tracker inside the
// framework's command machinery, and the contents an extension puts on the program's clipboard.
//
// Commands and trackers live in the application's queue and in an undo list; they hold the
// reference the extension gave and release it when destroyed. Main thread only.
#pragma once

#include "controls/KClipboardBehavior.h"
#include "extension_api/IExtensionCommand.h"
#include "extension_api/IServiceObjects.h"
#include "foundation/TString.h"
#include "framework/KTracker.h"

class KView;

/// An extension's undoable command: number, the view as target and changed object; can-undo and
/// causes-change asked of the object (again whenever the framework asks); its name from GetName.
class TExtensionCommand final : public KCommand {
public:
    /// Takes over the caller's reference of `object`. `view` may be null (the application).
    TExtensionCommand(IExtensionCommand* object, int32_t command, KView* view);
    /// Releases the object.
    ~TExtensionCommand() override;

    /// The object's DoIt, UndoIt or RedoIt, then the view it names is invalidated.
    void DoIt() override;
    void UndoIt() override;
    void RedoIt() override;
    bool CanUndo() override;
    bool CausesChange() override;
    /// The name GetName gave.
    const TString* GetCommandName() override;

private:
    void RedrawView();

    IExtensionCommand* fObject;
    TString31 fName;
};

/// Posts a command made for `object` to the application; null (memory ran out) posts nothing and
/// releases `object`, as the command's destruction would. Without an application the command is
/// destroyed.
void PostExtensionCommand(TExtensionCommand* command, IExtensionCommand* object);

/// An extension's mouse tracker: the constrain flag is set, so that every tracked point passes
/// through the object's TrackConstrain. Each tracking step hands the object the drawing port of
/// the tracker's port (the port's own `IDrawPort`).
class TExtensionTracker final : public KTracker {
public:
    /// Takes over the caller's reference of `object`. `target` (null: the application) is also
    /// the changed object; `view` is tracked and its scroller scrolls.
    TExtensionTracker(IExtensionTracker* object, int32_t command, KCommandHandler* target, KView* view,
                      Point32 start);
    ~TExtensionTracker() override;

    void DoIt() override;
    void UndoIt() override;
    void RedoIt() override;
    bool CanUndo() override;
    bool CausesChange() override;

    void TrackConstrain(int32_t phase, Point32 anchor, Point32 previous, Point32& next, bool moved) override;
    void TrackFeedback(int32_t phase, Point32 anchor, Point32 previous, Point32 current, bool changed,
                       bool show) override;
    /// E_ABORT from the object ends the drag (null); anything else goes on with this tracker.
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current, bool moved) override;
    /// The name GetName gave.
    const TString* GetCommandName() override;

private:
    void RedrawView();
    /// The tracker's port's own drawing interface; null without port or interface maker.
    IDrawPort* TrackingPort();

    IExtensionTracker* fObject;
    TString31 fName;
};

/// Clipboard contents of an extension: its kind, its data word and the callback that receives
/// the data when the contents are destroyed.
class TExtensionClipboardData final : public KClipboardData {
public:
    TExtensionClipboardData(OSType kind, void* data, ClipboardReleaseFunction release);
    /// The release callback (when given) with the data.
    ~TExtensionClipboardData() override;

    void* GetData() const { return fData; }

private:
    void* fData;
    ClipboardReleaseFunction fRelease;
};
