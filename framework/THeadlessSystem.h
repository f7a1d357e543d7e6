// framework/THeadlessSystem.h - the platform without a display: the system object,
// file specs over POSIX paths and the platform calls, for tests and runs showing nothing.
//
// Events come from a script (`QueueEvent`); the calls the framework makes are recorded as short
// texts in order ("Init", "ReportMissingFile /path/tessera.DTA", ...), so that a test reads what
// the framework asked of the platform. Calls made at every pass of the loop (the event poll, the
// idle requirements check, the cursor) are counted, not recorded. The Win32 platform layer
// replaces all of this on the program's real path; it installs its own `KPlatform` the same way.
//
// Windows live on a virtual screen of 1280 x 1024 in a front-to-back order: showing with
// activation and selecting bring a window to the front; the front window is the frontmost
// visible one that does not float. Their ports keep origin, clip and pen and draw nothing
// unless a test gives ports of its own (`SetPortMaker`). A window's update area is the
// rectangle enclosing what was invalidated; `Update` paints it at once through the window.
#pragma once

#include "foundation/TFileStream.h"
#include "framework/KFileSpec.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"
#include "framework/KSystem.h"
#include "framework/KWindowPeer.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class KEvent;
class THeadlessWindowPeer;

/// The headless platform. Installs itself as the platform while it lives (the previous one comes
/// back when it goes). Main thread only.
class THeadlessPlatform final : public KPlatform {
public:
    /// A platform whose program file is `programPath` (the resource file and the developer switch
    /// files are looked for beside it).
    explicit THeadlessPlatform(const char* programPath);
    ~THeadlessPlatform();
    THeadlessPlatform(const THeadlessPlatform&) = delete;
    THeadlessPlatform& operator=(const THeadlessPlatform&) = delete;

    // Script -------------------------------------------------------------------------------------

    /// The system object's `GetNextEvent` hands the events out in this order (the platform owns
    /// them until then); with none left it answers null.
    void QueueEvent(KEvent* event);
    /// A menu-command event (type 3) for the script.
    void QueueMenuCommand(int32_t command);
    /// The answer of `CheckRequirements` (0 at first).
    void SetRequirementsCode(int16_t code) { fRequirementsCode = code; }
    /// The answer of `CanRun` (true at first).
    void SetCanRun(bool canRun) { fCanRun = canRun; }
    void SetMouse(Point16 where) { fMouse = where; }
    /// What `IsMouseUpWaiting` answers (false at first).
    void SetMouseUpWaiting(bool waiting) { fMouseUpWaiting = waiting; }
    /// Where the button went down, for `GetPressPoint` (unknown at first).
    void SetPressPoint(Point16 where) {
        fPressPoint = where;
        fPressKnown = true;
    }
    void SetButtonsDown(bool left, bool right) {
        fLeftDown = left;
        fRightDown = right;
    }
    void SetInComponentEvent(bool in) { fInComponentEvent = in; }
    /// The mask `GetModifierKeys` answers (0 at first).
    void SetModifierKeys(uint32_t mask) { fModifierKeys = mask; }
    /// What the native dialogs' `Run` answers (1, the first item, at first).
    void SetDialogItemHit(int16_t item) { fDialogItemHit = item; }
    /// What the open dialog chooses: the path and the type (an empty path, as at first, cancels).
    void SetOpenChoice(std::string path, OSType type) {
        fOpenChoicePath = std::move(path);
        fOpenChoiceType = type;
    }
    /// The command that popups tracked through `TrackSubMenu` answer (0, nothing chosen, at
    /// first).
    void SetPopupChoice(int32_t command) { fPopupChoice = command; }
    /// Whether `NewClassicDialogPeer` makes native dialogs (true at first).
    void SetCanMakeDialogs(bool can) { fCanMakeDialogs = can; }
    /// Called by `Pause` with the milliseconds in place of sleeping (a test moves its clock
    /// there); empty: the thread sleeps.
    void SetPauseHook(std::function<void(int32_t)> hook) { fPauseHook = std::move(hook); }
    /// The dialog base units `GetDialogBaseUnits` answers (8 x 16, the standard font, at first).
    void SetDialogBaseUnits(int16_t horizontal, int16_t vertical) {
        fDialogUnitH = horizontal;
        fDialogUnitV = vertical;
    }
    /// Makes the ports of windows and of the screen (a `THeadlessPort` each when not set).
    void SetPortMaker(std::function<KPort*()> maker) { fPortMaker = std::move(maker); }
    /// Whether `NewWindowPeer` makes peers (true at first).
    void SetCanMakeWindows(bool can) { fCanMakeWindows = can; }
    /// The frame's document area (the screen at first) and its client origin ((0, 0) at first).
    void SetDocumentArea(const Rect16& area) { fDocumentArea = area; }
    void SetFrameClientOrigin(Point16 origin) { fFrameClientOrigin = origin; }

    // Record -------------------------------------------------------------------------------------

    const std::vector<std::string>& Calls() const { return fCalls; }
    /// Appends a text to the record (the system object and tests use it too).
    void Record(std::string call);
    /// The record's entries that begin with `prefix`, in order.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const;
    int32_t CountPolls() const { return fPolls; }
    /// The tool-tip calls, in order.
    const std::vector<std::string>& ToolTipCalls() const { return fToolTipCalls; }
    /// The popups tracked, in order: "TrackSubMenu <h> <v>: <item texts>" (joined by "|", a
    /// checked item after a "+").
    const std::vector<std::string>& PopupCalls() const { return fPopupCalls; }
    int32_t CountIdleChecks() const { return fIdleChecks; }
    int32_t CountPauses() const { return fPauses; }
    /// The id of the cursor set last (0 before any).
    int16_t GetCursorId() const { return fCursorId; }
    const std::string& GetProgramPath() const { return fProgramPath; }
    /// The path of the system's second program file spec (in the user's settings
    /// folder on the real platform); empty, as at first, makes it the program's own.
    void SetUserProgramPath(std::string path) { fUserProgramPath = std::move(path); }
    const std::string& GetUserProgramPath() const { return fUserProgramPath; }
    /// The system object made by `NewSystem` (not owned); null before and after.
    KSystem* GetSystem() const { return fSystem; }
    /// The window peers, front first.
    const std::vector<THeadlessWindowPeer*>& GetPeers() const { return fPeers; }
    /// The frontmost visible window that does not float; null when none.
    KWindow* GetFrontWindow() const;

    // KPlatform ----------------------------------------------------------------------------------

    KSystem* NewSystem(KApplication& application) override;
    KFileSpec* NewFileSpec() override;
    /// Raises -5: there are no native dialogs here.
    KDialogPanel* NewDialogPanel(KView& view, int16_t templateId, bool clip) override;
    void ReportMissingFile(const char* path) override;
    void LoadCharTranslationResource() override;
    void FreeCharTranslationResource() override;
    void ShowHelp(int32_t command, int32_t context) override;
    void SetCursorById(int16_t id) override;
    void GetGlobalMouse(Point16& where) override;
    bool GetPressPoint(Point16& where) override;
    bool IsMouseUpWaiting() override;
    KWindow* FindWindowAtPoint(Point16 where) override;
    bool LeftButtonDown() override;
    bool RightButtonDown() override;
    bool IsInComponentEvent() override;
    void GetScreenRect(Rect16& rect) override;
    void MessageBeep(int32_t kind) override;
    /// A dialog that shows nothing and records "DialogRun <id> modal|modeless: <item texts>"
    /// (the texts joined by "|"), "DialogClose <id>" and "DialogSetItemText <id> <item> <text>".
    KClassicDialogPeer* NewClassicDialogPeer(KClassicDialog& dialog) override;
    /// A text field's peer that keeps the text (any length), the selection (kept inside the
    /// text) and the enabled state, and shows nothing: clicks, keys, drawing, placing, the caret
    /// and the font do nothing, no edit command is performed (false), the caret rectangle is
    /// empty.
    KEditPeer* NewEditPeer(KView& view, bool multiLine, bool clipped) override;
    uint32_t GetModifierKeys() override;
    void Pause(int32_t milliseconds) override;
    void GetDialogBaseUnits(int16_t& horizontal, int16_t& vertical) override;
    /// A `THeadlessWindowPeer`, stored in the window; null when windows cannot be made.
    KWindowPeer* NewWindowPeer(const KWindowAttributes& attributes, KWindow& window) override;
    KFloatingWindowIterator* NewWindowIterator(KWindowFilter filter, void* data) override;
    /// The next visible window that does not float behind `window` (null: the front window);
    /// null past the back one and for a window the platform does not hold.
    KWindow* GetNextFrontWindow(KWindow* window) override;
    void GetDocumentAreaRect(Rect16& rect) override;
    void GetFrameClientOrigin(Point16& origin) override;
    /// Made on first use; owned by the platform.
    KPort* GetScreenPort() override;
    /// A printer object of a machine without printers: it has no printer (so the print
    /// commands are dimmed) and its dialogs answer cancelled.
    KPrinter* NewPrinter() override;
    /// A menu kept in memory (`THeadlessMenu`).
    KMenu* NewMenu(bool menuBar) override;
    /// Records the popup's items (see `PopupCalls`) and answers the scripted choice.
    int32_t TrackSubMenu(KMenu& menu, int16_t menuId, KWindow* window, Point16 where, int32_t a,
                         int32_t b) override;
    /// A control peer kept in memory (`THeadlessControlPeer`) for the five control types; records
    /// "NewControlPeer <type> <title>".
    KControlPeer* NewControlPeer(KWindowPeer* peer, const Rect16& frame, const TString& title, int16_t value,
                                 int16_t minimum, int16_t maximum, int32_t style, int32_t type,
                                 KControlPeerOwner& control) override;
    /// Recorded apart from the other calls ("ShowToolTip <h> <v> <text>", "HideToolTip"; see
    /// `ToolTipCalls`): the tips come and go with every activation.
    void ShowToolTip(Point16 where, const TString& text, int32_t style) override;
    void HideToolTip() override;

private:
    friend class THeadlessSystem;
    friend class THeadlessWindowPeer;
    KEvent* TakeScriptedEvent();
    KPort* MakePort();
    void BringToFront(THeadlessWindowPeer* peer);

    std::string fProgramPath;
    std::string fUserProgramPath;
    KPlatform* fPrevious;
    KSystem* fSystem = nullptr;
    std::deque<KEvent*> fScript;
    std::vector<std::string> fCalls;
    std::vector<std::string> fToolTipCalls;
    std::vector<std::string> fPopupCalls;
    int32_t fPopupChoice = 0;
    int32_t fPolls = 0;
    int32_t fIdleChecks = 0;
    int16_t fRequirementsCode = 0;
    bool fCanRun = true;
    Point16 fMouse;
    Point16 fPressPoint;
    bool fPressKnown = false;
    bool fMouseUpWaiting = false;
    bool fLeftDown = false, fRightDown = false, fInComponentEvent = false;
    int16_t fCursorId = 0;
    uint32_t fModifierKeys = 0;
    int16_t fDialogItemHit = 1;
    bool fCanMakeDialogs = true;
    std::string fOpenChoicePath;
    OSType fOpenChoiceType = 0;
    std::function<void(int32_t)> fPauseHook;
    int32_t fPauses = 0;
    int16_t fDialogUnitH = 8, fDialogUnitV = 16;
    std::function<KPort*()> fPortMaker;
    bool fCanMakeWindows = true;
    Rect16 fDocumentArea;
    Point16 fFrameClientOrigin;
    std::vector<THeadlessWindowPeer*> fPeers; ///< front first; not owned
    KPort* fScreenPort = nullptr;             ///< owned
};

/// A port without a surface: keeps its origin, its clip rectangle and its pen; drawing does
/// nothing, text measures 0. Tests derive from it to note what is drawn.
class THeadlessPort : public KPort {
public:
    void SetOrigin(int16_t h, int16_t v) override { fOrigin = {h, v}; }
    void GetOrigin(int16_t& h, int16_t& v) override {
        h = fOrigin.h;
        v = fOrigin.v;
    }
    void SetClipRegion() override { fClip = kNoClip; }
    void ClipRect(const Rect16& rect) override { fClip = fClip.Intersect(rect); }
    void ExcludeClipRect(const Rect16&) override {}
    void GetClipRect(Rect16& rect) override { rect = fClip; }
    void SetPen(int32_t mode, int32_t style, int16_t width, uint16_t red, uint16_t green,
                uint16_t blue) override {
        SetPenState(mode, style, width, {red, green, blue});
    }
    void SetFillPattern(int16_t, uint16_t, uint16_t, uint16_t) override {}
    void SetFillNormal() override {}
    void DrawLine(int16_t, int16_t, int16_t, int16_t) override {}
    void MoveTo(int16_t, int16_t) override {}
    void LineTo(int16_t, int16_t) override {}
    void EraseRect(const Rect16&) override {}
    void InvertRect(const Rect16&) override {}
    void FrameRect(const Rect16&) override {}
    void FillRectRGB(const Rect16&, uint16_t, uint16_t, uint16_t) override {}
    void PaintRect(const Rect16&) override {}
    void DimRect(const Rect16&) override {}
    void DrawText(const Rect16&, const TString&, int16_t, int16_t) override {}
    int16_t TextWidth(const TString&) override { return 0; }
    void SetFont(const KFontSpec&) override {}
    void DrawPixMap(KPixMap&, const Rect16&, const Rect16&, int16_t) override {}
    using KPort::DrawPixMap;

private:
    static constexpr Rect16 kNoClip{-32767, -32767, 32767, 32767};
    Point16 fOrigin;
    Rect16 fClip = kNoClip;
};

/// The native side of a window on the virtual screen. Records "ShowWindow <title>",
/// "HideWindow <title>", "SelectWindow <title>" and "UpdateWindow <title>" in the platform.
class THeadlessWindowPeer final : public KWindowPeer {
public:
    /// Takes the attributes and joins the window order at the back, hidden.
    THeadlessWindowPeer(THeadlessPlatform& platform, const KWindowAttributes& attributes, KWindow& window);
    /// Leaves the window order.
    ~THeadlessWindowPeer() override;

    void ScrollRect(const Rect16& rect, int16_t dh, int16_t dv) override;
    /// The area (port coordinates, moved by the port's origin) joins the update area.
    void InvalidateRect(const Rect16& rect) override;
    /// The update area is gone when the rectangle covers it.
    void ValidateRect(const Rect16& rect) override;
    void SetOrigin(int16_t h, int16_t v) override;
    void SetShown(bool show, bool activate) override;
    /// {0, 0, height, width} of the window's rectangle.
    void GetClientRect(Rect16& rect) override;
    /// A change of size invalidates the whole client area.
    void SetBounds(const Rect16& rect, bool redraw) override;
    void SetTitle(const TString& title) override;
    void GetTitle(TString& title) override;
    bool IsVisible() override;
    void Select() override;
    void ClipRect(const Rect16& rect) override;
    void ExcludeClipRect(const Rect16& rect) override;
    void PeerHookA(intptr_t value) override;
    void GetClipRect(Rect16& rect) override;
    void SetClipRect(const Rect16& rect) override;
    bool GetUpdateRect() override;
    /// Paints a waiting update area at once (`KWindow::HandleUpdate`).
    void Update() override;
    /// The update area, which is then cleared; the port's origin becomes (0, 0).
    void BeginPaint(Rect16& area) override;
    void RestoreClip() override;
    void EndPaint() override;
    void DrawFrame(const Rect16& rect) override;
    void GlobalToLocal(Point16& point) override;
    void LocalToGlobal(Point16& point) override;
    void SetFloating(bool floating) override;

    KWindow& GetWindow() const { return fWindow; }
    /// The client area on the screen.
    Rect16 GetScreenRect() const;
    const Rect16& GetUpdateArea() const { return fUpdateArea; }
    bool IsPainting() const { return fPainting; }

private:
    void Record(const char* what);
    Point16 ScreenTopLeft() const;

    THeadlessPlatform& fPlatform;
    KWindow& fWindow;
    bool fVisible = false;
    bool fPainting = false;
    Rect16 fUpdateArea; ///< all zeros: none
};

/// The headless system object: no frame window; the virtual screen is 1280 x 1024.
class THeadlessSystem final : public KSystem {
public:
    explicit THeadlessSystem(THeadlessPlatform& platform);
    ~THeadlessSystem() override;

    /// The frontmost visible window that does not float.
    KWindow* GetFrontWindow() override;
    KWindow* GetFrontModalWindow() override;
    void SetClientInsets(const Rect16& insets) override;
    /// Records "ChooseFileToOpen <command> <number of types> hook <the hook's answer to (0, 0, 0,
    /// 0)>" (no hook: "-") and chooses what the platform's open choice says: the file takes its
    /// path and `type` its type; with none, false.
    bool ChooseFileToOpen(int32_t command, KFileSpec& file, const TPointerList& fileTypes, OSType& type,
                          bool typeChoice, KFileDialogHook hook, void* hookData, intptr_t extra) override;
    bool ChooseFileToSave(int32_t command, KFileSpec& file, const TPointerList& fileTypes, OSType& type,
                          KFileDialogHook hook, void* hookData, intptr_t extraA, intptr_t extraB) override;
    /// The next scripted event; never waits.
    KEvent* GetNextEvent(int32_t waitTicks) override;
    void ArrangeWindows(int32_t how) override;
    void Init() override;
    void MakeFrameBrush() override;
    void Shutdown() override;
    /// Leaves the framework's values but for the preferences, which are kept in an ini file as
    /// on the real platform.
    void GetUIMetrics(KUIDefaults& defaults) override;
    void ShowFrame() override;
    void SetFrameBounds(const Rect16& bounds, bool flag) override;
    void GetFrameBounds(Rect16& bounds) override;
    void GetScreenArea(Rect16& area) override;
    void SetFrameState(int16_t state) override;
    int16_t GetFrameState() override;
    KFileSpec* GetProgramFileSpec() override;
    /// The platform's user program path when it has one, else the program file.
    KFileSpec* GetProgramFileSpec2() override;
    /// There is no version resource: the numbers are left as they are, the text is empty.
    void GetVersionString(int32_t& major, int32_t& minorAndFix, char& stage, int32_t& release) override;
    void GetProductVersion(TString& text) override;
    int16_t CheckRequirements(int32_t flag) override;
    void DispatchNativeMessage(KEvent& event) override;
    bool CanRun() override;

private:
    THeadlessPlatform& fPlatform;
    KFileSpec* fProgramFile;
    KFileSpec* fUserProgramFile;
    Rect16 fFrameBounds;
    int16_t fFrameState = 2;
};

/// A file spec over POSIX paths ('/' separates folders). Its stream is a `TFileStream`
/// opened with the access mode (1 read, 2 write, 3 and 4 both; 1 at first); closing writes the
/// stream's buffer back and raises -36 when that fails. Tests derive from it to make single
/// operations fail.
class THeadlessFileSpec : public KFileSpec {
public:
    /// `platform` (may be null) records every `Exists` ("Exists <path>").
    explicit THeadlessFileSpec(THeadlessPlatform* platform = nullptr) : fPlatform(platform) {}
    ~THeadlessFileSpec() override;

    /// Separators are normalised; relative paths are taken from the current folder.
    void SetPath(const char* path, bool isFolder) override;
    /// Path, creator and folder flag.
    void CopyFrom(KFileSpec& other) override;
    /// The longest file name of the file system (255).
    int16_t GetMaxNameLength() override;
    void Close() override;
    /// Creates the file empty (an existing one loses its content), or the folder; -36 when that
    /// fails. Nothing while a stream is open.
    void Create() override;
    /// Closes the stream and deletes an existing file (or empty folder); -36 when that fails.
    void Delete() override;
    /// Opens the stream unless one is open; a missing file opened for reading raises -43.
    void Open(int32_t bufferSize) override;
    bool Exists() override;
    /// The status-change time; 0 for a missing file.
    uint32_t GetCreationTime() override;
    void GetPathString(TString& path) override;
    void GetName(TString& name) override;
    void GetFolder(TString& folder) override;
    void GetBaseName(TString& name) override;
    void SetBaseName(const TString& name) override;
    void SetExtension(const char* extension) override;
    /// 0 for a missing file.
    int32_t GetSize() override;
    /// 512.
    int32_t GetBytesPerSector() override;
    /// The free bytes of the file's folder in sectors of 512, at most 0x7FFFFFFF; 0 when the
    /// folder cannot be asked.
    int32_t GetFreeSectors() override;
    /// The paths are equal.
    bool IsSameFile(KFileSpec& other) override;
    /// Closes the stream and renames the file to the other's path in one step (an existing file
    /// there is replaced); -36 when the rename fails, the path unchanged.
    void MoveTo(KFileSpec& other) override;
    /// `GetFileTypeOfName` of the name: upper case, as the Win32 platform's.
    void GetFileType(OSType& type) override;
    OSType GetCreator() override { return fCreator; }
    void SetCreator(OSType creator) override { fCreator = creator; }
    /// -45 when an existing file denies the access.
    void SetAccessMode(int32_t mode) override;
    int32_t GetAccessMode() override { return fAccessMode; }
    TStream* GetStream() override;
    TStream* GetStream2() override;
    bool IsFolder() override;
    KFileSpec* NewResourceFileSpec() override;

private:
    THeadlessPlatform* fPlatform;
    std::string fPath;
    bool fIsFolder = false;
    OSType fCreator = 0;
    int32_t fAccessMode = 1;
    std::unique_ptr<TFileStream> fStream;
};
