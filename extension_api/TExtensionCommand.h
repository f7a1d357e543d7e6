// extension_api/TExtensionCommand.h - an extension's command and mouse tracker inside the
// framework's command machinery, and the contents an extension puts on the program's clipboard.
//
// Commands and trackers live in the application's queue and in an undo list; they hold the
// reference the extension gave and release it when destroyed. Main thread only.
#pragma once

#include "controls/KClipboardBehavior.h"
#include "foundation/TString.h"
#include "framework/KTracker.h"
#include "interfaces/IExtensionCommand.h"
#include "interfaces/IServiceObjects.h"

class KView;

/// What an extension's command and tracker share: the extension's object, held with the
/// reference the extension gave and released on destruction; the name its GetName gave; DoIt,
/// UndoIt and RedoIt forwarded, each followed by the redraw of the view the object names; can-undo
/// and causes-change asked of the object again whenever the framework asks.
///
/// The extension's objects may be written in C, without the type information the undefined-
/// behaviour sanitizer checks calls against: the calls into them are made with that check off.
template <class Base, class Object>
class TExtensionCommandOf : public Base {
public:
    __attribute__((no_sanitize("vptr"))) ~TExtensionCommandOf() override;

    __attribute__((no_sanitize("vptr"))) void DoIt() override;
    __attribute__((no_sanitize("vptr"))) void UndoIt() override;
    __attribute__((no_sanitize("vptr"))) void RedoIt() override;
    __attribute__((no_sanitize("vptr"))) bool CanUndo() override;
    __attribute__((no_sanitize("vptr"))) bool CausesChange() override;
    /// The name GetName gave.
    const TString* GetCommandName() const { return &fName; }

protected:
    /// Takes over the caller's reference of `object`; `base` are the arguments of `Base`.
    template <class... BaseArguments>
    __attribute__((no_sanitize("vptr"))) explicit TExtensionCommandOf(Object* object, BaseArguments... base);

    Object* fObject;

private:
    __attribute__((no_sanitize("vptr"))) void RedrawView();

    TString31 fName;
};

/// An extension's undoable command: the number, the view as target and changed object.
class TExtensionCommand final : public TExtensionCommandOf<KCommand, IExtensionCommand> {
public:
    /// Takes over the caller's reference of `object`. `view` may be null (the application).
    TExtensionCommand(IExtensionCommand* object, int32_t command, KView* view);
};

/// Posts a command made for `object` to the application; null (memory ran out) posts nothing and
/// releases `object`, as the command's destruction would. Without an application the command is
/// destroyed.
void PostExtensionCommand(TExtensionCommand* command, IExtensionCommand* object);

/// An extension's mouse tracker: the constrain flag is set, so that every tracked point passes
/// through the object's TrackConstrain. Each tracking step hands the object the drawing port of
/// the tracker's port (the port's own `IDrawPort`).
class TExtensionTracker final : public TExtensionCommandOf<KTracker, IExtensionTracker> {
public:
    /// Takes over the caller's reference of `object`. `target` (null: the application) is also
    /// the changed object; `view` is tracked and its scroller scrolls.
    TExtensionTracker(IExtensionTracker* object, int32_t command, KCommandHandler* target, KView* view,
                      Point32 start);

    void TrackConstrain(int32_t phase, Point32 anchor, Point32 previous, Point32& next, bool moved) override;
    void TrackFeedback(int32_t phase, Point32 anchor, Point32 previous, Point32 current, bool changed,
                       bool show) override;
    /// E_ABORT from the object ends the drag (null); anything else goes on with this tracker.
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current, bool moved) override;

private:
    /// The tracker's port's own drawing interface; null without port or interface maker.
    IDrawPort* TrackingPort();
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

/// The names extensions gave their commands and trackers (the Undo and Redo texts); null for any
/// other command. Installed as the command namer unless the program installed its own, which
/// asks this one first.
const TString* NameOfExtensionCommand(KCommand* command);
