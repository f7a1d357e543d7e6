// interfaces/IExtensionCommand.h: the command and mouse-tracker objects an extension makes and
// posts through `ICommandServices`.
//
// Header-only. They have no identity: the host calls their operations directly, the three of
// IUnknown first. The host holds the reference it was given and releases it when the command or
// tracker is destroyed. Views are framework view pointers. Points are two 32-bit values, vertical
// first, in the coordinates of the tracked view.
#pragma once

#include "platform/com/ComTypes.h"

#include <cstdint>

class IDrawPort;

/// An undoable command of an extension.
class IExtensionCommand : public IUnknown {
public:
    /// 3: the command is done.
    virtual HRESULT DoIt() = 0;
    /// 4
    virtual HRESULT UndoIt() = 0;
    /// 5
    virtual HRESULT RedoIt() = 0;
    /// 6: whether the command changes the document.
    virtual uint8_t CausesChange() = 0;
    /// 7: whether the command can be undone.
    virtual uint8_t CanUndo() = 0;
    /// 8: a view to redraw after DoIt, UndoIt and RedoIt, or null.
    virtual void* GetViewToRedraw() = 0;
    /// 9: the command's name (its undo menu text) into `name` (256 bytes, given empty).
    virtual HRESULT GetName(char* name) = 0;

protected:
    ~IExtensionCommand() = default;
};

/// A mouse tracker of an extension: a command that follows a drag. Each tracking operation gets
/// the drawing port of the tracking port and the framework's values unchanged: the phase (0
/// begin, 1 continue, 2 end), the anchor, the previous and the current point, and flags.
class IExtensionTracker : public IUnknown {
public:
    /// 3
    virtual HRESULT DoIt() = 0;
    /// 4
    virtual HRESULT UndoIt() = 0;
    /// 5
    virtual HRESULT RedoIt() = 0;
    /// 6
    virtual uint8_t CausesChange() = 0;
    /// 7
    virtual uint8_t CanUndo() = 0;
    /// 8: into `name` (256 bytes, given empty).
    virtual HRESULT GetName(char* name) = 0;
    /// 9: every mouse step; the points may be changed. E_ABORT ends the drag without a command;
    /// anything else goes on with this tracker.
    virtual HRESULT TrackMouse(IDrawPort* port, int32_t phase, int32_t* anchor, int32_t* previous,
                               int32_t* current, uint8_t moved) = 0;
    /// 10: draws (`show`) or erases the drag feedback.
    virtual HRESULT TrackFeedback(IDrawPort* port, int32_t phase, const int32_t* anchor, const int32_t* previous,
                                  const int32_t* current, uint8_t changed, uint8_t show) = 0;
    /// 11: a view to redraw after DoIt, UndoIt and RedoIt, or null.
    virtual void* GetViewToRedraw() = 0;
    /// 12: may change `next`, the point being constrained.
    virtual HRESULT TrackConstrain(IDrawPort* port, int32_t phase, const int32_t* anchor, const int32_t* previous,
                                   int32_t* next, uint8_t moved) = 0;

protected:
    ~IExtensionTracker() = default;
};
