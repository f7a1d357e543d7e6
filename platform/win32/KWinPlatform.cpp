// platform/win32/KWinPlatform.cpp - the platform calls of the framework on Win32.
#include "platform/win32/KWinPlatform.h"

#include "foundation/CharTranslation.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "framework/THeadlessSystem.h"
#include "platform/win32/Cursors.h"
#include "platform/win32/KWinEvent.h"
#include "platform/win32/KWinSystem.h"
#include "platform/win32/ToolboxUtilities.h"
#include "platform/win32/WinPlatformState.h"
#include "platform/win32/WindowProcedures.h"
#include "platform/winapi/WinApi.h"

KWinPlatform::KWinPlatform() : fPrevious(SetPlatform(this)) {}

KWinPlatform::~KWinPlatform() {
    SetPlatform(fPrevious);
}

KSystem* KWinPlatform::NewSystem(KApplication& application) {
    return new KWinSystem(application);
}

KFileSpec* KWinPlatform::NewFileSpec() {
    // FIXME: the Win32 file specification comes with its own work; until then the framework's
    // specification over POSIX paths stands in.
    return new THeadlessFileSpec;
}

void KWinPlatform::ReportMissingFile(const char* path) {
    // FIXME: the text around the name (strings 1 and 2 of the program's string table) comes with
    // the toolbox utilities' work.
    ::MessageBox(WinState().frameWindow, path, nullptr, MB_OK | MB_ICONEXCLAMATION);
}

void KWinPlatform::LoadCharTranslationResource() {
    TFailureFrame frame;
    try {
        KResourceRef table = GetResource('TRSL', 128);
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
    POINT point{};
    GetCursorPos(&point);
    where = {static_cast<int16_t>(point.x), static_cast<int16_t>(point.y)};
}

KWindow* KWinPlatform::FindWindowAtPoint(Point16 where) {
    return FindFrameworkWindow(WindowFromPoint(POINT{where.h, where.v}));
}

bool KWinPlatform::LeftButtonDown() {
    return WinEventState().leftButtonDown;
}

bool KWinPlatform::RightButtonDown() {
    return WinEventState().rightButtonDown;
}

bool KWinPlatform::IsInComponentEvent() {
    return WinState().componentEvent;
}

void KWinPlatform::GetScreenRect(Rect16& rect) {
    rect = {0, 0, static_cast<int16_t>(GetSystemMetrics(SM_CYSCREEN)),
            static_cast<int16_t>(GetSystemMetrics(SM_CXSCREEN))};
}

void KWinPlatform::MessageBeep(int32_t kind) {
    ::MessageBeep(static_cast<UINT>(kind));
}

void KWinPlatform::GetDialogBaseUnits(int16_t& horizontal, int16_t& vertical) {
    const LONG units = ::GetDialogBaseUnits();
    horizontal = static_cast<int16_t>(units & 0xFFFF);
    vertical = static_cast<int16_t>((units >> 16) & 0xFFFF);
}

KClassicDialogPeer* KWinPlatform::NewClassicDialogPeer(KClassicDialog&) {
    // FIXME: dialogs built from classic item lists come with their own work.
    return nullptr;
}

uint32_t KWinPlatform::GetModifierKeys() {
    return ReadModifierKeys();
}

bool KWinPlatform::StillDown() {
    return IsMouseStillDown();
}

int16_t KWinPlatform::GetFontLineHeight(const KFontSpec& font) {
    return MeasureFontLineHeight(font);
}

void KWinPlatform::GetDocumentAreaRect(Rect16& rect) {
    ReadDocumentAreaRect(rect);
}

void KWinPlatform::Pause(int32_t milliseconds) {
    Sleep(static_cast<DWORD>(milliseconds > 0 ? milliseconds : 0));
}
