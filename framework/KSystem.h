// framework/KSystem.h - the abstract platform objects: the system object, the native side of
// classic dialogs and the screen-device iterator.
//
// The framework reaches the operating system only through objects the platform layer makes
// (`KPlatform.h`). Every operation of these base classes that the platform must supply raises
// failure -3 with message 0 (`PureVirtualFailure`) unless the platform overrides it; the few
// with a base behaviour say so. Operations are declared in their slot order.
#pragma once

#include "foundation/Rect16.h"

#include <cstdint>

class KEvent;
class KFileSpec;
class KWindow;
class TPointerList;
class TString;
struct KUIDefaults;

using OSType = uint32_t;

/// The body of every abstract platform operation: raises -3 with message 0. Returns (without
/// effect) only when no failure frame is installed.
void PureVirtualFailure();

/// The hook of the standard file dialogs: called with the hook data and four values of the
/// dialog; its answer goes back to the dialog.
using KFileDialogHook = intptr_t (*)(void* hookData, intptr_t a, intptr_t b, intptr_t c, intptr_t d);

/// The platform system object: the frame window, the native event source, the standard file
/// dialogs and the facts of the program file. The application keeps exactly one (made by
/// `NewSystem`, owned by the application until its tear-down). Main thread only.
class KSystem {
public:
    KSystem() = default;
    virtual ~KSystem();
    KSystem(const KSystem&) = delete;
    KSystem& operator=(const KSystem&) = delete;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// The frontmost framework window in native z-order, floating windows skipped; null when none.
    virtual KWindow* GetFrontWindow();
    /// The frontmost window that may be modal; null when none.
    virtual KWindow* GetFrontModalWindow();
    /// Shrinks the frame's document area by the insets. Nothing here.
    virtual void SetClientInsets(const Rect16& insets);
    /// The standard open dialog over the file types; true when a file was chosen (`file` and
    /// `type` are then filled).
    virtual bool ChooseFileToOpen(int32_t command, KFileSpec& file, const TPointerList& fileTypes,
                                  OSType& type, bool typeChoice, KFileDialogHook hook, void* hookData,
                                  intptr_t extra);
    /// The standard save dialog; true when a file was chosen.
    virtual bool ChooseFileToSave(int32_t command, KFileSpec& file, const TPointerList& fileTypes,
                                  OSType& type, KFileDialogHook hook, void* hookData, intptr_t extraA,
                                  intptr_t extraB);
    /// A slot the framework never calls.
    virtual void ReservedSlotA();
    /// The next native message as a framework event (the caller owns it), waiting at most
    /// `waitTicks` ticks of 16 ms; null when none arrived.
    virtual KEvent* GetNextEvent(int32_t waitTicks);
    /// Arranges the document windows ('=' cascade, '>' tile, 'A' arrange icons).
    virtual void ArrangeWindows(int32_t how);
    /// The first start-up step: frame window, hooks, timers, libraries.
    virtual void Init();
    /// Makes the frame window's background brush. Nothing here.
    virtual void MakeFrameBrush();
    /// The last tear-down step: libraries, hooks and window classes go.
    virtual void Shutdown();
    /// A slot the framework never calls.
    virtual void ReservedSlotB();
    /// Fills the UI defaults with the platform's metrics, fonts, colours and look flags.
    virtual void GetUIMetrics(KUIDefaults& defaults);
    /// A slot the framework never calls.
    virtual void ReservedSlotC();
    /// Shows the frame window when it is hidden.
    virtual void ShowFrame();
    /// Moves the frame (unless minimised or maximised) and remembers the bounds.
    virtual void SetFrameBounds(const Rect16& bounds, bool flag);
    /// The remembered frame bounds.
    virtual void GetFrameBounds(Rect16& bounds);
    /// The frame's client rectangle.
    virtual void GetScreenArea(Rect16& area);
    /// 1 restore, 2 maximise, 3 minimise. Nothing here.
    virtual void SetFrameState(int16_t state);
    /// 3 minimised, 2 maximised, else 1. 2 here.
    virtual int16_t GetFrameState();
    /// The file spec of the program file (owned by the system object); null when none.
    virtual KFileSpec* GetProgramFileSpec();
    /// The second program file spec (the preferences file's folder). Here
    /// `GetProgramFileSpec`.
    virtual KFileSpec* GetProgramFileSpec2();
    /// The numbers of the product version: major, minor × 10 + fix, the stage character and
    /// the release.
    virtual void GetVersionString(int32_t& major, int32_t& minorAndFix, char& stage, int32_t& release);
    /// The product version text.
    virtual void GetProductVersion(TString& text);
    /// An alert code when the machine falls short (34: too little free memory), else 0. `flag`
    /// is 1 at start-up and 0 at idle time. 0 here.
    virtual int16_t CheckRequirements(int32_t flag);
    /// Translates and dispatches the event's native message. Nothing here.
    virtual void DispatchNativeMessage(KEvent& event);
    /// The system object forgets a removed window. Nothing here.
    virtual void WindowRemoved(KWindow* window);

    // Outside the slot table ---------------------------------------------------------------------

    /// Whether start-up may continue after the resource file is open.
    virtual bool CanRun();
};

/// The native side of a classic dialog (made by the platform's `NewClassicDialogPeer`, owned by
/// the dialog).
class KClassicDialogPeer {
public:
    KClassicDialogPeer() = default;
    virtual ~KClassicDialogPeer();
    KClassicDialogPeer(const KClassicDialogPeer&) = delete;
    KClassicDialogPeer& operator=(const KClassicDialogPeer&) = delete;

    /// Shows the dialog, modal while the dialog's modal flag is set; answers the item hit.
    virtual int16_t Run();
    virtual void Close();
    /// Sets the text of a 1-based item.
    virtual void SetItemText(int16_t item, const TString& text);
};

/// Walks the screen devices.
class KScreenDeviceIterator {
public:
    KScreenDeviceIterator() = default;
    virtual ~KScreenDeviceIterator();
    KScreenDeviceIterator(const KScreenDeviceIterator&) = delete;
    KScreenDeviceIterator& operator=(const KScreenDeviceIterator&) = delete;

    /// The next device's depth in bits per pixel; false when there is none left.
    virtual bool NextDevice(int16_t& depth);
};
