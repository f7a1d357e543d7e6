// platform/win32/ToolboxUtilities.cpp - the Windows version tests, the shared utilities'
// start-up and shut-down, and the small services of the toolbox.
#include "platform/win32/ToolboxUtilities.h"

#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"
#include "framework/KApplication.h"
#include "framework/KFileSpec.h"
#include "framework/KFontSpec.h"
#include "framework/KPlatform.h"
#include "framework/KUIDefaults.h"
#include "framework/KView.h"
#include "framework/KWindow.h"
#include "platform/win32/Cursors.h"
#include "platform/win32/KWinEvent.h"
#include "platform/win32/KWinPort.h"
#include "platform/win32/PaletteManager.h"
#include "platform/win32/ToolTips.h"
#include "platform/win32/WinPlatformState.h"
#include "platform/win32/WindowProcedures.h"

#include <cstring>

namespace {

/// The framework's event number and type of a queued mouse-up.
constexpr int32_t kMouseUpEventNumber = kSystemEventNumber;
constexpr int32_t kMouseUpEventType = 15;

/// The 'STR#' list whose first string names the help file.
constexpr int16_t kHelpFileNameList = 1010;

/// Searched once per process: -1 until then.
HWND gTaskbarWindow = reinterpret_cast<HWND>(intptr_t(-1));

// CTL3D's entries by ordinal: registration, unregistration and automatic subclassing are used.
constexpr uintptr_t kCtl3dRegister = 12;
constexpr uintptr_t kCtl3dUnregister = 13;
constexpr uintptr_t kCtl3dAutoSubclass = 16;
// `LoadCTL3D` fills `byOrdinal` in the order of this table, and `Ordinal` finds an entry by its
// position here. An ordinal that is not listed is answered with null, even when the library
// exports it.
constexpr uintptr_t kCtl3dOrdinals[] = {3, 6, 12, 13, 16, 21, 22, 24, 25};

using Ctl3dInstanceEntry = BOOL (*)(HINSTANCE);
using Ctl3dColorEntry = HBRUSH (*)(UINT, WPARAM, LPARAM);
using Ctl3dSubclassEntry = BOOL (*)(HWND, WORD);

/// The loaded library and its entries.
struct Ctl3dLibrary {
    // Doubles as the loaded flag: `IsCTL3DLoaded`, `LoadCTL3D` and `UnloadCTL3D` all test it, so
    // it must be null whenever the entries are not usable.
    HMODULE module = nullptr;
    FARPROC buttonProc = nullptr, comboProc = nullptr, subclassDialog = nullptr, controlColor = nullptr;
    FARPROC byOrdinal[sizeof kCtl3dOrdinals / sizeof kCtl3dOrdinals[0]] = {};

    FARPROC Ordinal(uintptr_t ordinal) const {
        for (size_t i = 0; i < sizeof kCtl3dOrdinals / sizeof kCtl3dOrdinals[0]; ++i)
            if (kCtl3dOrdinals[i] == ordinal) return byOrdinal[i];
        return nullptr;
    }
};
Ctl3dLibrary gCtl3d;

/// Fills the rectangle with the context's background colour.
void FillBackground(HDC dc, int left, int top, int right, int bottom) {
    const RECT rect{left, top, right, bottom};
    // With ETO_OPAQUE and no text, the call only fills the rectangle with the background colour,
    // so no brush has to be made and deleted.
    ExtTextOut(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

// The colour stays set in the context, so `FillBackground` calls that follow paint in it too.
// `DrawDialogFrame3D` relies on this.
void FillWithColor(HDC dc, COLORREF color, int left, int top, int right, int bottom) {
    SetBkColor(dc, color);
    FillBackground(dc, left, top, right, bottom);
}

} // namespace

void InitPlatformUtilities() {
    TWinPlatformState& state = WinState();
    const DWORD version = GetVersion();
    // The low byte is the major version and the next one the minor: 3.51 becomes 3 * 100 + 51 =
    // 351 and 4.0 becomes 400, the value `IsNewShell` compares with.
    state.windowsVersion = static_cast<int16_t>((version & 0xFF) * 100 + ((version >> 8) & 0xFF));
    OSVERSIONINFO info{};
    // `GetVersionEx` fails unless the structure's size is filled in first; on failure the platform
    // id keeps its earlier value.
    info.dwOSVersionInfoSize = sizeof info;
    if (GetVersionEx(&info)) state.platformId = info.dwPlatformId;
    InitPaletteManager();
    InitCursors();
}

void FreePlatformUtilities() {
    HideToolTipWindow();
    FreePaletteManager();
    FreeCursors();
    // Back to the unsearched mark, so that `FindTaskbarWindow` looks again after a new start-up.
    gTaskbarWindow = reinterpret_cast<HWND>(intptr_t(-1));
}

// Windows version ---------------------------------------------------------------------------------

bool IsNewShell() {
    return WinState().windowsVersion >= 400;
}

bool IsWindowsNT() {
    return WinState().platformId == VER_PLATFORM_WIN32_NT;
}

bool IsCTL3DActive(bool libraryOnly) {
    // With `libraryOnly` false, the 3D setting on an older shell is enough; with true, the library
    // must be loaded as well.
    if (!GetUIDefaults().look3D || IsNewShell()) return false;
    return !libraryOnly || IsCTL3DLoaded();
}

HFONT GetDefaultGUIFont() {
    return static_cast<HFONT>(GetStockObject(IsNewShell() ? DEFAULT_GUI_FONT : ANSI_VAR_FONT));
}

// Mouse and keyboard --------------------------------------------------------------------------------

bool IsMouseUpQueued() {
    // A release may already have moved from the Windows queue to the application's own, so both
    // are looked at.
    if (KApplication* application = GetApplication();
        application && application->HasQueuedEvent(kMouseUpEventNumber, kMouseUpEventType))
        return true;
    // Any window's: a release that `WaitMouseUp` put back goes to the window it came for.
    MSG message{};
    // PM_NOREMOVE leaves the release in the queue for its normal handling.
    return PeekMessage(&message, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE) ||
           PeekMessage(&message, nullptr, WM_RBUTTONUP, WM_RBUTTONUP, PM_NOREMOVE);
}

bool IsMouseStillDown() {
    const TWinEventState& events = WinEventState();
    if (!events.leftButtonDown && !events.rightButtonDown) return false;
    if (KApplication* application = GetApplication();
        application && application->HasQueuedEvent(kMouseUpEventNumber, kMouseUpEventType))
        return false;
    // The recorded button flags may lag behind the queue, so the last answer comes from reading
    // it. This dispatches waiting messages, and handlers can therefore run inside this call.
    return WaitMouseUp();
}

// Does not block: it works through the messages waiting for the frame and its child windows, and
// answers false at the first button release, true when none is found.
bool WaitMouseUp() {
    HWND frame = WinState().frameWindow;
    if (!frame) return true;
    MSG message{};
    // The two ranges, 0 to 14 and 16 upwards, leave out WM_PAINT (15), so paint messages are not
    // taken by this loop.
    while (PeekMessage(&message, frame, 0, WM_PAINT - 1, PM_REMOVE) ||
           PeekMessage(&message, frame, WM_PAINT + 1, 0xFFFFFFFF, PM_REMOVE)) {
        switch (message.message) {
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            // The release was taken off the queue, so it is posted again for its own window. The
            // loop must end here, or it would fetch the same message again and again.
            PostMessage(message.hwnd, message.message, message.wParam, message.lParam);
            return false;
        // These have been removed from the queue and are dropped without being dispatched.
        case WM_SETCURSOR:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
            break;
        default:
            TranslateMessage(&message);
            DispatchMessage(&message);
            break;
        }
    }
    return true;
}

// The high bit tells that a key is down now, while the low bit of VK_CAPITAL tells that Caps Lock
// is on. Control and Shift with Caps Lock on give 1 + 8 + 16 = 25.
uint32_t ReadModifierKeys() {
    uint32_t keys = 0;
    if (GetAsyncKeyState(VK_CONTROL) & 0x8000) keys |= 1;
    if (GetAsyncKeyState(VK_MENU) & 0x8000) keys |= 4;
    if (GetAsyncKeyState(VK_SHIFT) & 0x8000) keys |= 8;
    if (GetKeyState(VK_CAPITAL) & 1) keys |= 16;
    return keys;
}

bool EscapeKeyDown() {
    // The low bit reports a press since the previous query, not a key being held. A tap between
    // two calls therefore counts, and asking uses it up.
    return (GetAsyncKeyState(VK_ESCAPE) & 1) != 0;
}

// Dialog units ------------------------------------------------------------------------------------

void ScaleFromDialogFont(int32_t& width, int32_t& height) {
    constexpr int16_t kStandardH = 8, kStandardV = 16;
    const LONG units = GetDialogBaseUnits();
    const int16_t unitH = int16_t(units & 0xFFFF), unitV = int16_t((units >> 16) & 0xFFFF);
    // Nothing is scaled unless both units are larger than the standard ones.
    if (unitH <= kStandardH || unitV <= kStandardV) return;
    // With base units of 10 by 20, a size of 200 by 100 becomes 160 by 80. The product is taken in
    // 64 bits so that a large size does not overflow; the division drops the fraction.
    width = int32_t(int64_t{width} * kStandardH / unitH);
    height = int32_t(int64_t{height} * kStandardV / unitV);
}

// Target view ------------------------------------------------------------------------------------

KViewReference* SaveTargetView(KView* view) {
    KWindow* window = view ? view->GetWindow() : nullptr;
    KView* focused = window ? window->GetFocusedView() : nullptr;
    if (!focused) return nullptr;
    KViewReference* reference = focused->GetViewReference();
    // The count taken here belongs to the caller, who gives it back through `RestoreTargetView`. A
    // null result needs no release and is accepted there.
    reference->AddRef();
    return reference;
}

void RestoreTargetView(KViewReference* reference) {
    if (!reference) return;
    // Focus comes first, because the release may give up the last hold on the reference. Each
    // saved reference may be restored only once.
    reference->FocusView();
    reference->Release();
}

// Screen and frame ----------------------------------------------------------------------------------

void ReadDocumentAreaRect(Rect16& rect) {
    const TWinPlatformState& state = WinState();
    RECT client{};
    if (state.mdiClient) GetClientRect(state.mdiClient, &client);
    // An empty area, whether there is no MDI client or it has no size, falls back to the frame's
    // client area, less the height of one menu bar at the top.
    if (client.right <= client.left || client.bottom <= client.top) {
        client = {};
        if (state.frameWindow) GetClientRect(state.frameWindow, &client);
        client.top += GetSystemMetrics(SM_CYMENU);
    }
    // `Rect16` takes top, left, bottom, right, unlike the order of `RECT`.
    rect = {int16_t(client.top), int16_t(client.left), int16_t(client.bottom), int16_t(client.right)};
}

POINT GetMaximizedFrameOrigin() {
    HWND frame = WinState().frameWindow;
    if (!frame || !IsZoomed(frame)) return {0, 0};
    RECT bounds{};
    GetWindowRect(frame, &bounds);
    // A maximised window reaches past the screen by its frame: bounds starting at (-4, -4) with a
    // frame of 4 give (0, 0).
    return {bounds.left + GetSystemMetrics(SM_CXFRAME), bounds.top + GetSystemMetrics(SM_CYFRAME)};
}

HWND FindTaskbarWindow() {
    // Null is a valid stored answer meaning that no taskbar was found, so the unsearched mark has
    // to be a different value, -1.
    if (gTaskbarWindow == reinterpret_cast<HWND>(intptr_t(-1))) gTaskbarWindow = FindWindow("Shell_TrayWnd", nullptr);
    return gTaskbarWindow;
}

// Fonts -----------------------------------------------------------------------------------------

bool MakeNativeFont(const KFontSpec& spec, HFONT& font) {
    // The result tells who owns the font: false for a shared UI font that the caller must not
    // delete, true for one created here that the caller must delete.
    if (spec.IsApplicationFont()) {
        font = spec.GetStyle() == 1 ? GetUIFontEmphasised() : spec.GetStyle() == 2 ? GetUIFontItalic() : GetUIFont();
        return false;
    }
    if (spec.IsSystemFont()) {
        font = GetUIFontSmall();
        return false;
    }
    int32_t width = 0, height = spec.GetSize();
    if (UseDialogUnits()) ScaleToDialogFont(width, height);
    char face[LF_FACESIZE] = {};
    // The name "A" or "a" stands for the face of the default GUI font.
    if (std::strcmp(spec.GetName(), "A") == 0 || std::strcmp(spec.GetName(), "a") == 0) {
        LOGFONT stock{};
        GetObject(GetDefaultGUIFont(), sizeof stock, &stock);
        // One byte less than the buffer is copied, so the zero it was initialised with stays as
        // the terminator.
        std::memcpy(face, stock.lfFaceName, sizeof face - 1);
    } else {
        std::strncpy(face, spec.GetName(), sizeof face - 1);
    }
    // A negative height asks for the height of the characters, not of the cell, and a width of 0
    // leaves the width to Windows. The style is read as bits here: 1 is bold, 2 italic and 3 both.
    font = CreateFont(-height, width, 0, 0, (spec.GetStyle() & 1) ? FW_BOLD : FW_NORMAL, (spec.GetStyle() & 2) ? TRUE : FALSE,
                      FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                      DEFAULT_PITCH | FF_DONTCARE, face);
    return true;
}

int16_t MeasureFontLineHeight(const KFontSpec& spec) {
    HFONT font = nullptr;
    const bool made = MakeNativeFont(spec, font);
    HDC dc = GetDC(nullptr);
    // Starts at zero, so the line height comes out as 0 when there is no screen context.
    TEXTMETRIC metrics{};
    if (dc) {
        HGDIOBJ previous = SelectObject(dc, font);
        GetTextMetrics(dc, &metrics);
        SelectObject(dc, previous);
        ReleaseDC(nullptr, dc);
    }
    // Only a font made for this call is deleted, and only after the context has its previous font
    // back.
    if (made && font) DeleteObject(font);
    return int16_t(metrics.tmAscent + metrics.tmDescent + metrics.tmExternalLeading);
}

// Drawing ---------------------------------------------------------------------------------------

void DrawDialogFrame3D(HWND window, bool captionEdge, int lineWidth) {
    // The window context covers the frame and caption too, with its origin at the window's
    // top-left corner. All coordinates below therefore run from 0 to `w` and `h`.
    HDC dc = GetWindowDC(window);
    if (!dc) return;
    RECT bounds{};
    GetWindowRect(window, &bounds);
    const int w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
    const COLORREF previous = GetBkColor(dc);

    // Frame size: the modal frame's, or the system's (one more before the new shell).
    int frameX = 6, frameY = 6;
    if (!(GetWindowLong(window, GWL_STYLE) & DS_MODALFRAME)) {
        frameX = GetSystemMetrics(SM_CXFRAME) + (IsNewShell() ? 0 : 1);
        frameY = GetSystemMetrics(SM_CYFRAME) + (IsNewShell() ? 0 : 1);
    }
    // Button face: the four strips of the frame.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // The order of the fills matters, as later ones paint over earlier ones: face, highlight,
    // shadow, then black. Each colour is set by `FillWithColor` and reused by the `FillBackground`
    // calls after it.
    FillWithColor(dc, face, 0, 0, w, frameY);
    FillBackground(dc, 0, h - frameY, w, h);
    FillBackground(dc, 0, 0, frameX, h);
    FillBackground(dc, w - frameX, 0, w, h);
    // Highlight on the inside of the top and left edges.
    FillWithColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT), 0, 1, w, 1 + lineWidth);
    FillBackground(dc, 1, 0, 1 + lineWidth, h);
    // Shadow: the outermost top and left lines, and the bottom and right edges.
    FillWithColor(dc, GetSysColor(COLOR_BTNSHADOW), 0, 0, w, 1);
    FillBackground(dc, 0, 0, 1, h);
    // With a height of 100 and a line width of 1, the shadow takes row 98 and the black line below
    // takes row 99.
    FillBackground(dc, 0, h - 1 - lineWidth, w, h - 1);
    FillBackground(dc, w - 1 - lineWidth, 0, w - 1, h);
    // Black outermost bottom and right lines.
    FillWithColor(dc, RGB(0, 0, 0), 0, h - 1, w, h);
    FillBackground(dc, w - 1, 0, w, h);

    // Outlines the caption as sunken, with shadow at the top and left and highlight at the bottom
    // and right. With a frame of 4, a border of 1 and a width of 300, it runs from 5 to 295.
    if (captionEdge) {
        const bool zoomed = IsZoomed(window);
        const int borderX = GetSystemMetrics(SM_CXBORDER);
        const int fx = GetSystemMetrics(zoomed ? SM_CXBORDER : SM_CXFRAME);
        const int fy = GetSystemMetrics(zoomed ? SM_CYBORDER : SM_CYFRAME);
        const int left = fx + borderX, right = w - borderX - fx;
        const int top = fy, bottom = fy + GetSystemMetrics(SM_CYCAPTION);
        FillWithColor(dc, GetSysColor(COLOR_BTNSHADOW), left, top, right, top + 1);
        FillBackground(dc, left, top, left + 1, bottom);
        FillWithColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT), left, bottom - 1, right, bottom);
        FillBackground(dc, right - 1, top, right, bottom);
    }
    SetBkColor(dc, previous);
    ReleaseDC(window, dc);
}

// Help and the shell ------------------------------------------------------------------------------

bool GetHelpRequest(int32_t command, int32_t context, HelpRequest& request) {
    request = {};
    switch (command) {
    case 150:
        request.command = HELP_FINDER;
        return true;
    case 151:
        request.command = HELP_PARTIALKEY;
        request.data = reinterpret_cast<uintptr_t>("");
        return true;
    case 152:
        request.command = HELP_HELPONHELP;
        request.noFile = true;
        return true;
    case 153:
        // A context of -1 means that no topic is given, and opens the finder as command 150 does.
        if (context == -1) {
            request.command = HELP_FINDER;
        } else {
            request.command = HELP_CONTEXT;
            // Going through 32 bits keeps a negative context from being sign-extended where
            // pointers have 64 bits: -2 becomes 0xFFFFFFFE.
            request.data = uintptr_t(uint32_t(context));
        }
        return true;
    default:
        return false;
    }
}

int32_t ShowWinHelp(int32_t command, int32_t context) {
    HelpRequest request;
    // A command outside 150 to 153 is handed back as its distance from 150, so 160 gives 10. That
    // is nonzero for every such command, while 0 means that help was shown.
    if (!GetHelpRequest(command, context, request)) return command - 150;
    TString1023 helpFile;
    // Help on help needs no file, so the name then stays as constructed; otherwise it is the
    // program folder followed by the listed file name.
    if (!request.noFile) {
        if (KApplication* application = GetApplication()) application->GetProgramFolder(helpFile, true);
        TString255 name;
        GetIndexedString(name, kHelpFileNameList, 1);
        helpFile.Append(name);
    }
    if (!WinHelp(WinState().frameWindow, helpFile.GetText(), request.command, request.data)) Failure(-1, 0);
    return 0;
}

void GetFileNamePart(TString& path) {
    KFileSpec* spec = NewFileSpec();
    FailIfNull(spec);
    TFailureFrame frame;
    try {
        spec->SetPath(path.GetText(), false);
        TString255 name;
        spec->GetName(name);
        path.SetText(name.GetText());
        frame.Remove();
    } catch (const TFailure&) {
        // The file spec is deleted on this path as well, and the failure goes on to the caller
        // with `path` not yet replaced unless `SetText` itself failed.
        delete spec;
        throw;
    }
    delete spec;
}

void OpenWithShell(KFileSpec& file) {
    TString1023 path;
    file.GetPathString(path);
    ShellExecute(GetDesktopWindow(), "open", path.GetText(), nullptr, nullptr, SW_SHOW);
}

// Component event flag ----------------------------------------------------------------------------

ComponentEventGuard::ComponentEventGuard(bool value) : fPrevious(WinState().componentEvent) {
    // The initialiser has already saved the old value, so guards can be nested: each one puts back
    // what it found when its scope ends, also when an exception leaves it.
    WinState().componentEvent = value;
}

ComponentEventGuard::~ComponentEventGuard() {
    WinState().componentEvent = fPrevious;
}

// CTL3D -----------------------------------------------------------------------------------------

void LoadCTL3D() {
    if (IsNewShell() || gCtl3d.module) return;
    HMODULE module = LoadLibrary("CTL3D32.DLL");
    if (!module) return;
    gCtl3d.module = module;
    gCtl3d.buttonProc = GetProcAddress(module, "BtnWndProc3d");
    gCtl3d.comboProc = GetProcAddress(module, "ComboWndProc3d");
    gCtl3d.subclassDialog = GetProcAddress(module, "Ctl3dSubclassDlg");
    gCtl3d.controlColor = GetProcAddress(module, "Ctl3dCtlColorEx");
    // `GetProcAddress` accepts an ordinal in place of the name pointer, which is why the numbers
    // are cast to a string pointer.
    for (size_t i = 0; i < sizeof kCtl3dOrdinals / sizeof kCtl3dOrdinals[0]; ++i)
        gCtl3d.byOrdinal[i] = GetProcAddress(module, reinterpret_cast<LPCSTR>(kCtl3dOrdinals[i]));
    auto registerEntry = reinterpret_cast<Ctl3dInstanceEntry>(gCtl3d.Ordinal(kCtl3dRegister));
    auto autoSubclass = reinterpret_cast<Ctl3dInstanceEntry>(gCtl3d.Ordinal(kCtl3dAutoSubclass));
    // Registration decides whether the library is kept; automatic subclassing is optional. The
    // entries must be stored before this, since `Ordinal` reads them from `gCtl3d`.
    if (registerEntry && registerEntry(WinState().instance)) {
        if (autoSubclass) autoSubclass(WinState().instance);
        return;
    }
    FreeLibrary(module);
    // Clears the pointers into the unloaded library and the loaded flag, so a later `LoadCTL3D`
    // tries again.
    gCtl3d = {};
}

bool IsCTL3DLoaded() {
    return gCtl3d.module != nullptr;
}

void UnloadCTL3D() {
    if (!gCtl3d.module) return;
    // Unregistering has to come before `FreeLibrary`, because the entry lies in the library's own
    // code.
    if (auto unregisterEntry = reinterpret_cast<Ctl3dInstanceEntry>(gCtl3d.Ordinal(kCtl3dUnregister)))
        unregisterEntry(WinState().instance);
    FreeLibrary(gCtl3d.module);
    gCtl3d = {};
}

LRESULT CTL3DControlColor(UINT message, WPARAM wParam, LPARAM lParam) {
    auto entry = reinterpret_cast<Ctl3dColorEntry>(gCtl3d.controlColor);
    // Answers 0, no brush, when the library or this entry is absent, so the call is valid without
    // CTL3D.
    return entry ? reinterpret_cast<LRESULT>(entry(message, wParam, lParam)) : 0;
}

void CTL3DSubclassDialog(HWND dialog) {
    if (auto entry = reinterpret_cast<Ctl3dSubclassEntry>(gCtl3d.subclassDialog)) entry(dialog, 0xFFFF);
}
