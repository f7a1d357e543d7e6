// platform/win32/KWinPlatform.cpp - the platform calls of the framework on Win32.
#include "platform/win32/KWinPlatform.h"

#include "foundation/CharTranslation.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "platform/win32/Cursors.h"
#include "platform/win32/KWinClipboard.h"
#include "platform/win32/FileDialogs.h"
#include "platform/win32/FontList.h"
#include "platform/win32/KWinEditPeer.h"
#include "platform/win32/KWinControlPeer.h"
#include "platform/win32/KWinEvent.h"
#include "platform/win32/KWinFileSpec.h"
#include "platform/win32/KWinMenu.h"
#include "platform/win32/KNativeDialogPanel.h"
#include "platform/win32/KWinPixMap.h"
#include "platform/win32/KWinPort.h"
#include "platform/win32/KWinPrinter.h"
#include "platform/win32/KWinSystem.h"
#include "platform/win32/KWinWindow.h"
#include "platform/win32/NativeDialogs.h"
#include "platform/win32/ToolTips.h"
#include "platform/win32/ToolboxUtilities.h"
#include "platform/win32/WinPlatformState.h"
#include "platform/win32/WindowProcedures.h"
#include "platform/winapi/WinApi.h"

#include <new>
#include <string>

namespace {

// The program's string table: the texts before and after the name of a missing file.
constexpr UINT kMissingFileBeforeString = 1;
constexpr UINT kMissingFileAfterString = 2;

} // namespace

// SetPlatform runs in the initialiser list, so this object is already the current platform when
// the font services are installed. Platforms must go in the reverse order of their making. If A is
// made and then B, B holds A in fPrevious; were A destroyed first, B's destructor would put a dead
// A back as the current platform.
KWinPlatform::KWinPlatform() : fPrevious(SetPlatform(this)) {
    InstallPlatformFontServices();
}

KWinPlatform::~KWinPlatform() {
    SetPlatform(fPrevious);
}

KSystem* KWinPlatform::NewSystem(KApplication& application) {
    return new KWinSystem(application);
}

KFileSpec* KWinPlatform::NewFileSpec() {
    // The nothrow form turns an allocation failure into a null result that the caller has to test.
    // NewSystem and NewMenu use plain new, which does not return null.
    return new (std::nothrow) KWinFileSpec;
}

KDialogPanel* KWinPlatform::NewDialogPanel(KView& view, int16_t templateId, bool clip) {
    return KNativeDialogPanel::Make(view, templateId, clip);
}

KControlPeer* KWinPlatform::NewControlPeer(KWindowPeer* peer, const Rect16& frame, const TString& title,
                                           int16_t value, int16_t minimum, int16_t maximum, int32_t style,
                                           int32_t type, KControlPeerOwner& control) {
    return NewWinControlPeer(peer, frame, title, value, minimum, maximum, style, type, control);
}

KMenu* KWinPlatform::NewMenu(bool menuBar) {
    return new KWinMenu(menuBar);
}

int32_t KWinPlatform::TrackSubMenu(KMenu& menu, int16_t menuId, KWindow* window, Point16 where, int32_t, int32_t) {
    // The cast gives null for a menu that another maker built, and the result is then 0. The last
    // two arguments of the call are ignored on this platform.
    auto* native = dynamic_cast<KWinMenu*>(&menu);
    return native ? ::TrackSubMenu(*native, menuId, window, where) : 0;
}

void KWinPlatform::ReportMissingFile(const char* path) {
    // The name stands between strings 1 and 2 of the program's string table.
    char before[256] = {}, after[256] = {};
    // Both buffers start zeroed, so a string that cannot be loaded counts as empty and the message
    // still shows the path. The size is a count of characters; sizeof fits because a char is one
    // byte.
    LoadString(WinState().instance, kMissingFileBeforeString, before, sizeof before);
    LoadString(WinState().instance, kMissingFileAfterString, after, sizeof after);
    // The text is joined in a std::string, so a long path is not cut to the size of the buffers. A
    // null path counts as an empty one.
    const std::string text = std::string(before) + (path ? path : "") + after;
    ::MessageBox(WinState().frameWindow, text.c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
}

void KWinPlatform::LoadCharTranslationResource() {
    TFailureFrame frame;
    try {
        KResourceRef table = GetResource('TRSL', 128);
        // A missing resource becomes a failure here, which skips the load and lands in the handler
        // below. The frame is removed by hand just on the path without a failure. Exceptions of
        // other types pass through to the caller.
        FailIfNull(table.Get());
        LoadCharTranslation(table->GetData(), static_cast<size_t>(table->GetSize()));
        frame.Remove();
    } catch (const TFailure&) { // the program runs without a translation table
    }
}

void KWinPlatform::FreeCharTranslationResource() {
    DisposeCharTranslation();
}

void KWinPlatform::ShowHelp(int32_t command, int32_t context) {
    ShowWinHelp(command, context);
}

void KWinPlatform::SetCursorById(int16_t id) {
    ShowCursorById(id);
}

void KWinPlatform::GetGlobalMouse(Point16& where) {
    // The point starts at zero, so a failing GetCursorPos reports 0, 0 and not stray stack values.
    // The coordinates are screen coordinates, cut to 16 bits.
    POINT point{};
    GetCursorPos(&point);
    where = {static_cast<int16_t>(point.x), static_cast<int16_t>(point.y)};
}

KWindow* KWinPlatform::FindWindowAtPoint(Point16 where) {
    return FindFrameworkWindow(WindowFromPoint(POINT{where.h, where.v}));
}

bool KWinPlatform::LeftButtonDown() {
    // This reads the recorded flag, not the live button, so the answer changes as events are
    // translated and not at the moment of the physical click.
    return WinEventState().leftButtonDown;
}

bool KWinPlatform::RightButtonDown() {
    return WinEventState().rightButtonDown;
}

bool KWinPlatform::IsInComponentEvent() {
    return WinState().componentEvent;
}

void KWinPlatform::GetScreenRect(Rect16& rect) {
    // The order is top, left, bottom, right, so the height comes before the width. A primary
    // screen of 1920 by 1080 gives 0, 0, 1080, 1920.
    rect = {0, 0, static_cast<int16_t>(GetSystemMetrics(SM_CYSCREEN)),
            static_cast<int16_t>(GetSystemMetrics(SM_CXSCREEN))};
}

void KWinPlatform::MessageBeep(int32_t kind) {
    ::MessageBeep(static_cast<UINT>(kind));
}

void KWinPlatform::GetDialogBaseUnits(int16_t& horizontal, int16_t& vertical) {
    // Windows packs both units into one LONG, the horizontal one in the low word and the vertical
    // one in the high word. For example 0x00100008 gives 8 horizontal and 16 vertical.
    const LONG units = ::GetDialogBaseUnits();
    horizontal = static_cast<int16_t>(units & 0xFFFF);
    vertical = static_cast<int16_t>((units >> 16) & 0xFFFF);
}

KClassicDialogPeer* KWinPlatform::NewClassicDialogPeer(KClassicDialog& dialog) {
    return NewWinClassicDialogPeer(dialog);
}

KEditPeer* KWinPlatform::NewEditPeer(KView& view, bool multiLine, bool clipped) {
    return NewWinEditPeer(view, multiLine, clipped);
}

KWindowPeer* KWinPlatform::NewWindowPeer(const KWindowAttributes& attributes, KWindow& window) {
    return NewWinWindowPeer(attributes, window);
}

KFloatingWindowIterator* KWinPlatform::NewWindowIterator(KWindowFilter filter, void* data) {
    return NewWinWindowIterator(filter, data);
}

KWindow* KWinPlatform::GetNextFrontWindow(KWindow* window) {
    return GetNextFrontWinWindow(window);
}

uint32_t KWinPlatform::GetModifierKeys() {
    return ReadModifierKeys();
}

bool KWinPlatform::StillDown() {
    return IsMouseStillDown();
}

bool KWinPlatform::IsMouseUpWaiting() {
    return IsMouseUpQueued();
}

bool KWinPlatform::GetPressPoint(Point16& where) {
    const TWinEventState& events = WinEventState();
    // Until a press has been seen, the caller's point is left untouched, so the result must be
    // tested before the point is used.
    if (!events.pressSeen) return false;
    where = {static_cast<int16_t>(events.pressPoint.x), static_cast<int16_t>(events.pressPoint.y)};
    return true;
}

KPort* KWinPlatform::NewPort() {
    return NewWinPort();
}

KPrinter* KWinPlatform::NewPrinter() {
    return NewWinPrinter();
}

KSystemClipboard* KWinPlatform::NewClipboard() {
    // The leading :: picks the free function. Without it the method would call itself without end.
    return ::NewClipboard();
}

KPort* KWinPlatform::GetScreenPort() {
    return GetWinScreenPort();
}

KPixMap* KWinPlatform::NewPixMap() {
    return new (std::nothrow) KWinPixMap;
}

int16_t KWinPlatform::GetFontLineHeight(const KFontSpec& font) {
    return MeasureFontLineHeight(font);
}

void KWinPlatform::GetDocumentAreaRect(Rect16& rect) {
    ReadDocumentAreaRect(rect);
}

void KWinPlatform::ShowToolTip(Point16 where, const TString& text, int32_t) {
    // FIXME: the framework's text style number picks a font once the port layer's four
    // user-interface fonts exist; until then every tip has the default tip font.
    ShowToolTipWindow(POINT{where.h, where.v}, text.GetText(), nullptr);
}

void KWinPlatform::HideToolTip() {
    HideToolTipWindow();
}

bool KWinPlatform::RunColorDialog(uint16_t& red, uint16_t& green, uint16_t& blue) {
    return ChooseColorDialog(red, green, blue);
}

void KWinPlatform::Pause(int32_t milliseconds) {
    // A negative time is raised to 0 before the cast. As a DWORD, -1 would be INFINITE and the
    // thread would not wake again. Sleep blocks the calling thread, which handles no messages
    // meanwhile.
    Sleep(static_cast<DWORD>(milliseconds > 0 ? milliseconds : 0));
}
