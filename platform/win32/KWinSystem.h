// platform/win32/KWinSystem.h - the program entry and the Win32 system object.
//
// `WinMain` (declared by the stand-in, which calls it from `main`) checks the Windows version,
// keeps the command line as the path of one document to open, makes the application and runs
// its start-up. `KWinSystem` is the framework's system object on Win32: `Init` starts the
// platform layer (the "MDIFrame" class and the frame window with its MDI client, the video
// libraries, the exception filter, the DirectDraw probe, dropped files, the frame brush, the
// native controls, the timers and the menu message hook) and `Shutdown` releases it all again;
// in between it answers the frame's bounds and state, polls the message queue, reads the
// program's version resource and checks the free memory. Main thread only.
#pragma once

#include "framework/KSystem.h"
#include "platform/winapi/WinApi.h"

#include <cstdint>

class KApplication;

/// The platform code written into scene files and preferences: 1, Win32.
int32_t GetPlatformCode();

/// The Win32 system object. One field, the owning application; the platform layer keeps a
/// pointer to the last one made (`GetWinSystem`).
class KWinSystem final : public KSystem {
public:
    explicit KWinSystem(KApplication& application);
    ~KWinSystem() override;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// The framework window frontmost in the native z-order, floating windows skipped.
    KWindow* GetFrontWindow() override;
    /// `GetFrontWindow`.
    KWindow* GetFrontModalWindow() override;
    /// Places the MDI client inside the frame's client area, `insets` (top, left, bottom,
    /// right) from its edges, and repaints the frame's top edge. Sets the client-placed flag.
    void SetClientInsets(const Rect16& insets) override;
    /// The standard open dialog titled with the menu text of `command`.
    bool ChooseFileToOpen(int32_t command, KFileSpec& file, const TPointerList& fileTypes, OSType& type,
                          bool typeChoice, KFileDialogHook hook, void* hookData, intptr_t extra) override;
    /// The standard save dialog titled with the menu text of `command` (empty for 31 and 36).
    bool ChooseFileToSave(int32_t command, KFileSpec& file, const TPointerList& fileTypes, OSType& type,
                          KFileDialogHook hook, void* hookData, intptr_t extraA, intptr_t extraB) override;
    /// Nothing.
    void ReservedSlotA() override;
    /// The next window-system event for the framework, or null (the caller owns it). With
    /// `wait` not 0 and no cooperative thread ready it waits for a message; when none is
    /// waiting the program thread yields to the cooperative threads.
    KEvent* GetNextEvent(int32_t wait) override;
    /// 61 cascades the document windows, 62 tiles them (horizontally while Ctrl is held), 65
    /// arranges their icons; any other command does nothing.
    void ArrangeWindows(int32_t command) override;
    /// Starts the platform layer. A frame class that cannot be registered raises -1 (no frame
    /// window can exist then).
    void Init() override;
    /// A new frame brush: button face with the 3D look of the UI defaults, white otherwise.
    /// Raises 35520 (-30016) when start-up found no DirectDraw.
    void MakeFrameBrush() override;
    /// Releases the platform layer in the reverse of its start-up and posts the quit message.
    void Shutdown() override;
    /// Whether start-up may run its main steps: always.
    bool CanRun() override;
    /// Fills the UI defaults with the Win32 metrics, fonts, system colours and look flags.
    void GetUIMetrics(KUIDefaults& defaults) override;
    /// Nothing.
    void ReservedSlotC() override;
    /// Shows the frame window when it is hidden.
    void ShowFrame() override;
    /// Moves the frame unless it is minimised or maximised; remembers `bounds` as the restored
    /// frame rectangle in any case and gives the application the frame's client size.
    void SetFrameBounds(const Rect16& bounds, bool flag) override;
    /// The restored frame rectangle.
    void GetFrameBounds(Rect16& bounds) override;
    /// The client rectangle derived from the restored frame rectangle.
    void GetScreenArea(Rect16& area) override;
    /// 1 restores, 2 maximises, 3 minimises the frame; other states raise -1.
    void SetFrameState(int16_t state) override;
    /// 3 minimised, 2 maximised, else 1.
    int16_t GetFrameState() override;
    KFileSpec* GetProgramFileSpec() override;
    KFileSpec* GetProgramFileSpec2() override;
    /// The numbers of the product version text of the program's version resource: major,
    /// minor × 10 + (fix mod 10), the stage character and the release. (1, 0, 0, 0) when the
    /// resource or the value is missing.
    void GetVersionString(int32_t& major, int32_t& minorAndFix, char& stage, int32_t& release) override;
    /// The product version text; "????" when the resource or the value is missing.
    void GetProductVersion(TString& text) override;
    /// 34 when less than 100000 bytes of virtual address space are free, else 0. `which` is
    /// not read.
    int16_t CheckRequirements(int32_t which) override;
    /// Translates and dispatches the native message kept in a `KWinEvent`.
    void DispatchNativeMessage(KEvent& event) override;

    KApplication& GetApplication() const { return fApplication; }

private:
    KApplication& fApplication;
};

/// The last system object made; null before the first and after it is gone.
KWinSystem* GetWinSystem();

/// The numbers of a product version text ("2.1.3b4": 2, 13, 'b', 4), as `GetVersionString`
/// reads them. Outputs that the text does not give keep the values they came with.
void ParseProductVersion(const char* text, int32_t& major, int32_t& minorAndFix, char& stage,
                         int32_t& release);

/// What `CheckRequirements` answers for that much free virtual memory: 34 below 100000 bytes,
/// else 0.
int16_t RequirementsCodeFor(int32_t freeVirtualMemory);

/// The unhandled-exception filter that `Init` installs. The stand-in only stores it (processor
/// faults end the program), so it has no exception to act on: it lets the search go on.
LONG ProgramExceptionFilter(EXCEPTION_POINTERS* exception);

/// The `WH_MSGFILTER` hook of the main thread: in menu mode, Ctrl with the left or right arrow
/// is swallowed, and an arrow ends a tracked framework popup menu that has an owner window. A
/// button-up that a modal loop (a dialog box, an alert or a menu) takes ends the press the event
/// translation remembers, as the translation of that button-up would: the buttons count as up
/// (`StillDown` answers false) and the frame's capture of the press ends.
LRESULT MenuFilterHook(int code, WPARAM wParam, LPARAM lParam);
