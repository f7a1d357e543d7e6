// platform/win32/KWinSystem.cpp - the Win32 system object: start-up and shut-down of the
// platform layer, the frame's bounds and state, the message poll, the version resource and the
// requirement check.
#include "platform/win32/KWinSystem.h"

#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/Memory.h"
#include "foundation/TString.h"
#include "framework/KApplication.h"
#include "framework/KDialogBehavior.h"
#include "framework/KFileSpec.h"
#include "framework/KMenu.h"
#include "framework/KPlatform.h"
#include "framework/KUIDefaults.h"
#include "framework/KView.h"
#include "platform/win32/FileDialogs.h"
#include "platform/win32/KWinEvent.h"
#include "platform/win32/KWinMenu.h"
#include "platform/win32/KWinPixMap.h"
#include "platform/win32/KWinPort.h"
#include "platform/win32/KWinWindow.h"
#include "platform/win32/NativeControlHosting.h"
#include "platform/win32/NativeControls.h"
#include "platform/win32/NativeDialogs.h"
#include "platform/win32/ToolTips.h"
#include "platform/win32/ToolboxUtilities.h"
#include "platform/win32/VideoLibraries.h"
#include "platform/win32/WinPlatformState.h"
#include "platform/win32/WindowProcedures.h"
#include "platform/win32/base/SystemServices.h"
#include "platform/winapi/DirectDraw.h"
#include "platform/winapi/Shell.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

KWinSystem* gWinSystem = nullptr;

constexpr char kFrameClassName[] = "MDIFrame";
constexpr DWORD kFrameStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
/// The frame's timers: popup menus opening under the hovering mouse, and the timer tasks.
constexpr uintptr_t kHoverTimer = 1;
constexpr UINT kHoverInterval = 400;
constexpr uintptr_t kTaskTimer = 2;
constexpr UINT kTaskInterval = 40;
/// The smallest free virtual address space the program runs with.
constexpr int32_t kMinimumFreeMemory = 100000;
/// The alert code of too little free memory.
constexpr int16_t kLowMemoryCode = 34;
/// No DirectDraw at start-up (35520 as an unsigned 16-bit value).
constexpr int16_t kNoDirectDrawFailure = -30016;
constexpr char kProductVersionKey[] = "\\StringFileInfo\\040904E4\\ProductVersion";

/// The program's path moved into the user's settings folder named after the program
/// ("<config>/tessera/tessera"); the path as given when the user has no settings folder.
std::string UserProgramPath(const char* programPath) {
    const char* slash = std::strrchr(programPath, '/');
    const std::string name = slash ? slash + 1 : programPath;
    const std::string stem = name.substr(0, name.rfind('.'));
    char folder[1024] = {};
    const size_t length = winapi::UserSettingsFolder(stem.c_str(), folder, sizeof folder);
    if (name.empty() || length == 0 || length >= sizeof folder) return programPath;
    return std::string(folder) + "/" + name;
}

// The native messages that become framework events on the poll road.
bool IsEventMessage(UINT message) {
    switch (message) {
    case WM_MOVE:
    case WM_SIZE:
    case WM_ACTIVATE:
    case WM_PAINT:
    case WM_CLOSE:
    case WM_MOUSEACTIVATE:
    case WM_NCHITTEST:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
    case WM_COMMAND:
    case WM_INITMENU:
    case WM_MBUTTONDBLCLK:
    case WM_MDIACTIVATE:
        return true;
    default:
        return message >= WM_MOUSEMOVE && message <= WM_RBUTTONDBLCLK;
    }
}

// A system colour as 16-bit components (each byte times 256).
RGBColor16 SystemColor16(int index) {
    const COLORREF color = GetSysColor(index);
    return {static_cast<uint16_t>(GetRValue(color) << 8), static_cast<uint16_t>(GetGValue(color) << 8),
            static_cast<uint16_t>(GetBValue(color) << 8)};
}

// A value laid out for the standard dialog font, scaled to the system's when view sizes are in
// dialog units.
int16_t ScaledWidth(int32_t width) {
    int32_t height = 0;
    if (UseDialogUnits()) ScaleToDialogFont(width, height);
    return static_cast<int16_t>(width);
}
int16_t ScaledHeight(int32_t height) {
    int32_t width = 0;
    if (UseDialogUnits()) ScaleToDialogFont(width, height);
    return static_cast<int16_t>(height);
}

// The product version text of the program's version resource; false when the resource or the
// value is missing.
bool ReadProductVersion(TString& text) {
    KFileSpec* program = WinState().programFileSpec;
    if (!program) return false;
    TString1023 path;
    program->GetPathString(path);
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSize(path.GetText(), &handle);
    if (size == 0) return false;
    std::unique_ptr<void, BlockFreer> block(AllocBlock(size));
    if (!GetFileVersionInfo(path.GetText(), handle, size, block.get())) return false;
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValue(block.get(), kProductVersionKey, &value, &length) || !value || length == 0) return false;
    // The length counts the terminator; never read past it.
    const char* bytes = static_cast<const char*>(value);
    TString255 copy;
    for (UINT i = 0; i < length && bytes[i]; ++i) copy.AppendChar(static_cast<uint8_t>(bytes[i]));
    text.Assign(copy);
    return true;
}

// The DirectDraw probe -----------------------------------------------------------------------------

struct DriverSearch {
    DirectDrawCreateProc create;
    IDirectDraw* found = nullptr;
};

// Each driver gets an object whose capabilities are asked; the first with 3D hardware is kept
// and ends the enumeration, the others are released.
BOOL ProbeDriver(GUID* driver, LPSTR, LPSTR, LPVOID context) {
    auto& search = *static_cast<DriverSearch*>(context);
    IDirectDraw* object = nullptr;
    if (search.create(driver, &object, nullptr) != DD_OK || !object) return TRUE;
    DDCAPS driverCaps{};
    DDCAPS emulationCaps{};
    driverCaps.dwSize = sizeof driverCaps;
    emulationCaps.dwSize = sizeof emulationCaps;
    if (object->GetCaps(&driverCaps, &emulationCaps) == DD_OK && (driverCaps.dwCaps & DDCAPS_3D)) {
        search.found = object;
        return FALSE;
    }
    object->Release();
    return TRUE;
}

void ProbeDirectDraw(HWND frame) {
    TWinPlatformState& state = WinState();
    if (state.directDrawProbed) return;
    state.directDrawProbed = true;
    HMODULE module = LoadLibrary("DDRAW.DLL");
    if (!module) return;
    auto* probe = new DirectDrawProbe;
    probe->frameWindow = frame;
    probe->createEntry = GetProcAddress(module, "DirectDrawCreate");
    probe->enumerateEntry = GetProcAddress(module, "DirectDrawEnumerateA");
    state.directDrawModule = module;
    state.directDraw = probe;
    if (!probe->createEntry || !probe->enumerateEntry) return;
    auto create = reinterpret_cast<DirectDrawCreateProc>(probe->createEntry);
    auto enumerate = reinterpret_cast<DirectDrawEnumerateProc>(probe->enumerateEntry);
    DriverSearch search{create};
    if (enumerate(ProbeDriver, &search) != DD_OK) {
        if (search.found) search.found->Release();
        return;
    }
    probe->driver3D = search.found;
    if (create(nullptr, &probe->defaultDriver, nullptr) != DD_OK) probe->defaultDriver = nullptr;
}

void ReleaseDirectDraw() {
    TWinPlatformState& state = WinState();
    if (DirectDrawProbe* probe = state.directDraw) {
        if (probe->driver3D) probe->driver3D->Release();
        if (probe->defaultDriver) probe->defaultDriver->Release();
        delete probe;
        state.directDraw = nullptr;
    }
    if (state.directDrawModule) FreeLibrary(state.directDrawModule);
    state.directDrawModule = nullptr;
    state.directDrawProbed = false;
}

// Under Win32s a second start brings the running instance forward and ends quietly.
void ActivateRunningInstance(const TString& programName) {
    HWND running = FindWindow(kFrameClassName, programName.GetText());
    if (!running) return;
    if (IsIconic(running)) {
        ShowWindow(running, SW_RESTORE);
    } else {
        SetWindowPos(running, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        SetWindowPos(running, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    FailSilently();
}

} // namespace

// Free functions -----------------------------------------------------------------------------------

int32_t GetPlatformCode() {
    return 1;
}

KWinSystem* GetWinSystem() {
    return gWinSystem;
}

void ParseProductVersion(const char* text, int32_t& major, int32_t& minorAndFix, char& stage, int32_t& release) {
    struct Fields {
        int major, minor, fix;
        char stage;
        int release;
    };
    using Scan = bool (*)(const char* text, Fields& v);
    // In order; a format counts only when all its fields match, and the first that does decides.
    static const Scan kFormats[] = {
        [](const char* t, Fields& v) { return std::sscanf(t, "%d.%d.%d%c%d", &v.major, &v.minor, &v.fix, &v.stage, &v.release) == 5; },
        [](const char* t, Fields& v) { return std::sscanf(t, "%d.%d.%c.%d", &v.major, &v.fix, &v.stage, &v.release) == 4; },
        [](const char* t, Fields& v) { return std::sscanf(t, "%d.%d.%d%c", &v.major, &v.minor, &v.fix, &v.stage) == 4; },
        [](const char* t, Fields& v) { return std::sscanf(t, "%d.%d.%d", &v.major, &v.minor, &v.fix) == 3; },
        [](const char* t, Fields& v) { return std::sscanf(t, "%d.%d%c%d", &v.major, &v.minor, &v.stage, &v.release) == 4; },
        [](const char* t, Fields& v) { return std::sscanf(t, "%d.%d%c", &v.major, &v.minor, &v.stage) == 3; },
        [](const char* t, Fields& v) { return std::sscanf(t, "%d.%d", &v.major, &v.minor) == 2; },
        [](const char* t, Fields& v) { return std::sscanf(t, "%d", &v.major) == 1; },
    };
    const Fields start{major, 0, 0, stage, release};
    Fields result = start;
    for (Scan scan : kFormats) {
        Fields fields = start;
        if (scan(text, fields)) {
            result = fields;
            break;
        }
    }
    major = result.major;
    minorAndFix = result.minor * 10 + result.fix % 10;
    stage = result.stage;
    release = result.release;
}

int16_t RequirementsCodeFor(int32_t freeVirtualMemory) {
    return freeVirtualMemory < kMinimumFreeMemory ? kLowMemoryCode : 0;
}

LONG ProgramExceptionFilter(EXCEPTION_POINTERS*) {
    // NOTE: the stand-in stores this filter and never calls it: processor faults end the
    // program, and floating-point exceptions stay masked. There is nothing to act on.
    return EXCEPTION_CONTINUE_SEARCH;
}

LRESULT MenuFilterHook(int code, WPARAM wParam, LPARAM lParam) {
    TWinPlatformState& state = WinState();
    const auto* message = reinterpret_cast<const MSG*>(lParam);
    // The event translation never sees a button-up that a modal loop takes (an alert raised
    // under a mouse-down takes the release): without this, the press would last for ever, and
    // a tracker that the mouse-down posted would wait for its end for ever.
    if (message && (message->message == WM_LBUTTONUP || message->message == WM_RBUTTONUP)) {
        TWinEventState& keys = WinEventState();
        keys.leftButtonDown = false;
        keys.rightButtonDown = false;
        if (keys.frameCapture) {
            // Only the frame's own capture: a control of the dialog that captured the mouse for
            // its own press (a push button) needs it to take the release as its click.
            if (GetCapture() == state.frameWindow) ReleaseCapture();
            ClearFrameCaptureFlag();
        }
    }
    if (code == MSGF_MENU && message && message->message == WM_KEYDOWN) {
        const WPARAM key = message->wParam;
        const bool arrow = key == VK_LEFT || key == VK_RIGHT;
        if (arrow && GetKeyState(VK_CONTROL) < 0) return 1;
        TPopupMenuState& popup = PopupMenuState();
        if (popup.barOwner && arrow) {
            popup.endingArrowKey = static_cast<UINT>(key);
            PostMessage(popup.barOwner, WM_KEYDOWN, VK_ESCAPE, 0);
            PostMessage(popup.barOwner, WM_KEYUP, VK_ESCAPE, 0x8000);
            return 1;
        }
    }
    return CallNextHookEx(state.messageFilterHook, code, wParam, lParam);
}

// KWinSystem Definition

KWinSystem::KWinSystem(KApplication& application) : fApplication(application) {
    gWinSystem = this;
}

KWinSystem::~KWinSystem() {
    if (gWinSystem == this) gWinSystem = nullptr;
    TWinPlatformState& state = WinState();
    delete state.programFileSpec2;
    delete state.programFileSpec;
    state.programFileSpec2 = nullptr;
    state.programFileSpec = nullptr;
}

KWindow* KWinSystem::GetFrontWindow() {
    return GetNextFrontWinWindow(nullptr);
}

KWindow* KWinSystem::GetFrontModalWindow() {
    return GetFrontWindow();
}

void KWinSystem::SetClientInsets(const Rect16& insets) {
    TWinPlatformState& state = WinState();
    RECT client{};
    GetClientRect(state.frameWindow, &client);
    const RECT edge{0, -1, client.right, 1};
    InvalidateRect(state.frameWindow, &edge, FALSE);
    MoveWindow(state.mdiClient, insets.left, insets.top, client.right - insets.left - insets.right,
               client.bottom - insets.top - insets.bottom, TRUE);
    state.clientPlaced = true;
}

bool KWinSystem::ChooseFileToOpen(int32_t command, KFileSpec& file, const TPointerList& fileTypes, OSType& type,
                                  bool, KFileDialogHook hook, void* hookData, intptr_t) {
    TString255 title;
    GetCommandText(command, title);
    return ChooseFile(true, title, command, file, fileTypes, type, hook, hookData);
}

bool KWinSystem::ChooseFileToSave(int32_t command, KFileSpec& file, const TPointerList& fileTypes, OSType& type,
                                  KFileDialogHook hook, void* hookData, intptr_t, intptr_t) {
    TString255 title;
    if (command != 31 && command != 36) GetCommandText(command, title);
    return ChooseFile(false, title, command, file, fileTypes, type, hook, hookData);
}

void KWinSystem::ReservedSlotA() {}

KEvent* KWinSystem::GetNextEvent(int32_t wait) {
    TWinPlatformState& state = WinState();
    TCoThreadManager* manager = GetCoThreadManager();
    MSG message{};
    if (wait != 0 && !(manager && manager->HasReadyThreads())) {
        // The running thread waits for input: the thread monitor counts that time as waiting.
        const uint32_t waitFrom = TickCount();
        const BOOL got = GetMessage(&message, nullptr, 0, 0);
        if (TWorkCoThread* running = manager ? manager->CurrentWorkThread() : nullptr)
            running->CountWait(waitFrom, TickCount());
        if (got <= 0) return nullptr; // WM_QUIT, or no queue
    } else if (!PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
        const HWND capture = GetCapture();
        if (!state.controlTracking && (!capture || capture == state.frameWindow) && manager)
            manager->ProgramThread()->Block();
        return nullptr;
    }
    if (message.message == WM_QUIT) return nullptr;
    TranslateAccelerators(message);
    if (message.message == WM_DROPFILES) {
        HandleDroppedFiles(reinterpret_cast<HDROP>(message.wParam));
        return nullptr;
    }
    if (IsEventMessage(message.message)) {
        KWinEvent* event = NewWinEvent(message, true);
        if (!event || event->fHandedOver) return event;
        delete event;
        return nullptr;
    }
    TranslateMessage(&message);
    DispatchMessage(&message);
    return nullptr;
}

void KWinSystem::ArrangeWindows(int32_t command) {
    const HWND client = WinState().mdiClient;
    switch (command) {
    case 61:
        SendMessage(client, WM_MDICASCADE, 0, 0);
        fApplication.InvalidateAllWindows(false);
        break;
    case 62:
        SendMessage(client, WM_MDITILE, GetKeyState(VK_CONTROL) < 0 ? MDITILE_HORIZONTAL : MDITILE_VERTICAL, 0);
        fApplication.InvalidateAllWindows(false);
        break;
    case 65:
        SendMessage(client, WM_MDIICONARRANGE, 0, 0);
        break;
    default:
        break;
    }
}

void KWinSystem::Init() {
    TWinPlatformState& state = WinState();

    // 1. The Windows version, the palette manager and the cursor cache.
    InitPlatformUtilities();
    // 2. The port layer.
    InitGraphicsResources();

    // 3. The frame's class.
    WNDCLASS frameClass{};
    frameClass.style = CS_DBLCLKS;
    frameClass.lpfnWndProc = FrameWndProc;
    frameClass.hInstance = state.instance;
    frameClass.hIcon = LoadIcon(state.instance, "AppIcon");
    frameClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    frameClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1));
    frameClass.lpszClassName = kFrameClassName;
    if (!RegisterClass(&frameClass)) {
        // No frame window can be made: start-up stops here.
        Failure(-1, 0);
        return;
    }

    // 4. The program file spec, the resource file, and the copy of the file spec.
    char path[1024] = {};
    GetModuleFileName(state.instance, path, sizeof path);
    state.programFileSpec = FailIfNull(NewFileSpec());
    state.programFileSpec->SetPath(path, false);
    fApplication.OpenResourceFile();
    // The copy names the program inside the user's settings folder, so that the preferences
    // (kept beside the copy) are per user and writable whoever installed the program.
    state.programFileSpec2 = FailIfNull(NewFileSpec());
    state.programFileSpec2->SetPath(UserProgramPath(path).c_str(), state.programFileSpec->IsFolder());
    state.programFileSpec2->SetCreator(state.programFileSpec->GetCreator());

    // 5. Under Win32s only one instance runs.
    TString255 programName;
    fApplication.GetProgramName(programName);
    if (IsWin32s()) ActivateRunningInstance(programName);

    // 6. The frame window; its MDI client is made while it is created.
    state.frameWindow = CreateWindowEx(0, kFrameClassName, programName.GetText(), kFrameStyle, CW_USEDEFAULT,
                                       CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, state.instance,
                                       nullptr);

    // 7. The video libraries.
    LoadVideoForWindows();
    // 8. The exception filter and the error mode.
    state.previousExceptionFilter = SetUnhandledExceptionFilter(ProgramExceptionFilter);
    SetErrorMode(SEM_NOOPENFILEERRORBOX | SEM_FAILCRITICALERRORS);
    // 9. DirectDraw.
    ProbeDirectDraw(state.frameWindow);
    // 10. Japanese character types for double-byte text.
    if (IsDBCSEnabled()) std::setlocale(LC_CTYPE, "jpn");
    // 11. Dropped files.
    DragAcceptFiles(state.frameWindow, TRUE);
    // 12. The frame brush.
    state.frameBrush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    // 13. The native controls and the tool tips.
    RegisterControlClasses();
    RegisterToolTipClass();
    // 14. The timers of the frame.
    SetTimer(state.frameWindow, kHoverTimer, kHoverInterval, nullptr);
    SetTimer(state.frameWindow, kTaskTimer, kTaskInterval, nullptr);
    // 15. CTL3D before the new shell.
    if (state.windowsVersion < 400) LoadCTL3D();
    // 16. The menu keys.
    state.messageFilterHook = SetWindowsHookEx(WH_MSGFILTER, MenuFilterHook, nullptr, 0);
    // 17. The colour button class.
    RegisterColorButtonClass();
}

void KWinSystem::MakeFrameBrush() {
    TWinPlatformState& state = WinState();
    if (!state.directDraw) {
        Failure(kNoDirectDrawFailure, 0);
        return;
    }
    if (state.frameBrush) DeleteObject(state.frameBrush);
    if (state.controlBrush) DeleteObject(state.controlBrush);
    state.controlBrush = nullptr;
    state.frameBrush = CreateSolidBrush(GetUIDefaults().look3D ? GetSysColor(COLOR_BTNFACE) : RGB(255, 255, 255));
}

void KWinSystem::Shutdown() {
    TWinPlatformState& state = WinState();
    ReleaseDirectDraw();
    UnloadVideoForWindows();
    WinHelp(state.frameWindow, "", HELP_QUIT, 0);
    if (state.messageFilterHook) UnhookWindowsHookEx(state.messageFilterHook);
    state.messageFilterHook = nullptr;
    UnregisterControlClasses();
    UnregisterDialogItemClasses();
    for (const char* name : {"Clipper", "VTRepository", "MoveableDialog", "Document", "FloatWindow"})
        UnregisterClass(name, state.instance);
    ResetNativeControlHosting();
    if (IsCTL3DLoaded()) UnloadCTL3D();
    if (state.frameBrush) DeleteObject(state.frameBrush);
    if (state.controlBrush) DeleteObject(state.controlBrush);
    state.frameBrush = nullptr;
    state.controlBrush = nullptr;
    ClearFrameCaptureFlag();
    FreePlatformUtilities();
    FreePixMaps();
    FreeGraphicsResources();
    UnregisterClass(kFrameClassName, state.instance);
    PostQuitMessage(0);
}

bool KWinSystem::CanRun() {
    return true;
}

void KWinSystem::GetUIMetrics(KUIDefaults& defaults) {
    const bool newShell = IsNewShell();
    defaults.nativeLook = 1;
    defaults.look3D = 1;
    defaults.style = 1;
    defaults.metric0 = 500;
    defaults.metricA = ScaledWidth(80);  // default push button width
    defaults.metricB = ScaledHeight(23); // default push button height
    defaults.metricC = 60;
    defaults.metricD = 22;
    defaults.metricE = 80;
    defaults.metricF = 20; // edit field height
    defaults.defaultFont = SystemFontSpec;
    defaults.lineMetric = ScaledHeight(16); // scroll bar thickness
    defaults.faceColor = SystemColor16(COLOR_BTNFACE);
    defaults.buttonFace = SystemColor16(COLOR_BTNFACE);
    defaults.highlight = SystemColor16(COLOR_BTNHIGHLIGHT);
    defaults.shadow = SystemColor16(COLOR_BTNSHADOW);
    defaults.darkShadow = newShell ? SystemColor16(COLOR_3DDKSHADOW) : kBlackRGB;
    defaults.light = SystemColor16(newShell ? COLOR_3DLIGHT : COLOR_BTNFACE);
    defaults.selection = SystemColor16(COLOR_HIGHLIGHT);
    defaults.selectionText = SystemColor16(COLOR_HIGHLIGHTTEXT);
    defaults.shadow2 = SystemColor16(COLOR_BTNSHADOW);
    defaults.greyText = SystemColor16(COLOR_GRAYTEXT);
    defaults.buttonText = SystemColor16(COLOR_BTNTEXT);
    defaults.menu = SystemColor16(COLOR_MENU);
    defaults.value1 = 3;
    defaults.newShell = newShell;
    defaults.value2 = 231; // the save-changes alert
    defaults.flag1 = 1;    // Alt opens the menu
    defaults.flag2 = 1;    // preferences in an ini file
    defaults.flag3 = 1;
    defaults.value3 = 610; // disclosure icons
    defaults.flag4 = 1;
    defaults.flag5 = 1;
    defaults.flag6 = 1; // the tool window
    defaults.flag7 = 1; // progress in the status bar
    defaults.flag8 = 1;
    defaults.flag10 = newShell;
    defaults.flag11 = 1; // help
    defaults.platformCode = 'WINr';
    defaults.flag12 = 1;
    defaults.flag13 = 0;
}

void KWinSystem::ReservedSlotC() {}

void KWinSystem::ShowFrame() {
    const HWND frame = WinState().frameWindow;
    if (!IsWindowVisible(frame)) ShowWindow(frame, SW_SHOW);
}

void KWinSystem::SetFrameBounds(const Rect16& bounds, bool) {
    TWinPlatformState& state = WinState();
    const HWND frame = state.frameWindow;
    if (!IsIconic(frame) && !IsZoomed(frame))
        MoveWindow(frame, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, TRUE);
    state.restoredFrameRect = bounds;
    RECT client{};
    GetClientRect(frame, &client);
    fApplication.SetFrameClientSize(static_cast<int16_t>(client.right), static_cast<int16_t>(client.bottom));
}

void KWinSystem::GetFrameBounds(Rect16& bounds) {
    bounds = WinState().restoredFrameRect;
}

void KWinSystem::GetScreenArea(Rect16& area) {
    area = WinState().screenArea;
}

void KWinSystem::SetFrameState(int16_t state) {
    const HWND frame = WinState().frameWindow;
    switch (state) {
    case 1:
        SendMessage(frame, WM_SYSCOMMAND, SC_RESTORE, 0);
        break;
    case 2:
        if (!IsZoomed(frame)) SendMessage(frame, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        break;
    case 3:
        if (!IsIconic(frame)) SendMessage(frame, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        break;
    default:
        Failure(-1, 0);
        break;
    }
}

int16_t KWinSystem::GetFrameState() {
    const HWND frame = WinState().frameWindow;
    if (IsIconic(frame)) return 3;
    if (IsZoomed(frame)) return 2;
    return 1;
}

KFileSpec* KWinSystem::GetProgramFileSpec() {
    return WinState().programFileSpec;
}

KFileSpec* KWinSystem::GetProgramFileSpec2() {
    return WinState().programFileSpec2;
}

void KWinSystem::GetVersionString(int32_t& major, int32_t& minorAndFix, char& stage, int32_t& release) {
    major = 1;
    minorAndFix = 0;
    stage = 0;
    release = 0;
    TString255 text;
    if (ReadProductVersion(text)) ParseProductVersion(text.GetText(), major, minorAndFix, stage, release);
}

void KWinSystem::GetProductVersion(TString& text) {
    text.SetText("????");
    ReadProductVersion(text);
}

int16_t KWinSystem::CheckRequirements(int32_t) {
    MEMORYSTATUS status{};
    status.dwLength = sizeof status;
    GlobalMemoryStatus(&status);
    // The figures are clamped to 0x7FFFFFFF, so the signed reading is never negative here.
    return RequirementsCodeFor(static_cast<int32_t>(status.dwAvailVirtual));
}

void KWinSystem::DispatchNativeMessage(KEvent& event) {
    if (auto* winEvent = dynamic_cast<KWinEvent*>(&event)) {
        TranslateMessage(&winEvent->fMessage);
        DispatchMessage(&winEvent->fMessage);
    }
}
