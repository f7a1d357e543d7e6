// framework/KPlatform.cpp - the installed platform and the calls that reach it.
#include "framework/KPlatform.h"

#include "foundation/Failure.h"
#include "foundation/KPrinter.h"
#include "platform/win32/base/SystemServices.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

namespace {
// The installed platform, not owned; only `SetPlatform` changes it. The object must stay alive
// while installed, since the free functions below test this pointer for null and nothing else.
KPlatform* gPlatform = nullptr;

// The dialog font that 'View' streams and window metrics are laid out for.
constexpr int16_t kStandardDialogUnitH = 8;
constexpr int16_t kStandardDialogUnitV = 16;

// Multiplies in 64 bits before dividing, so that the product cannot overflow and the fraction is
// dropped only once: 5 with unit 10 against standard 8 is 50 / 8 = 6. The division rounds toward
// zero, and a result beyond 32 bits stops at the nearest limit.
int32_t ScaleDialogUnits(int32_t value, int16_t unit, int16_t standard) {
    const int64_t scaled = int64_t{value} * unit / standard;
    return static_cast<int32_t>(std::clamp<int64_t>(scaled, INT32_MIN, INT32_MAX));
}
// The foundation's printer maker while a platform is installed.
KPrinter* NewPlatformPrinter() {
    // The platform is looked up at each call, so the function follows a later `SetPlatform`
    // without being registered again.
    return gPlatform ? gPlatform->NewPrinter() : nullptr;
}
} // namespace

KPixMap* KPlatform::NewPixMap() {
    return nullptr;
}
KPort* KPlatform::NewPort() {
    return nullptr;
}
KPrinter* KPlatform::NewPrinter() {
    return nullptr;
}
int16_t KPlatform::GetFontLineHeight(const KFontSpec&) {
    return 0;
}
// Answers the units that layouts are made for, which `ScaleToDialogFont` takes as no scaling.
void KPlatform::GetDialogBaseUnits(int16_t& horizontal, int16_t& vertical) {
    horizontal = kStandardDialogUnitH;
    vertical = kStandardDialogUnitV;
}

bool KPlatform::StillDown() {
    // Inside the class these names find the virtual methods, not the free functions, so this
    // platform is asked even when another one is installed.
    return LeftButtonDown() || RightButtonDown();
}
bool KPlatform::GetPressPoint(Point16&) {
    // The point is left unwritten; on false `WatchPress` takes the mouse's position instead.
    return false;
}
bool KPlatform::IsMouseUpWaiting() {
    return false;
}
int16_t KPlatform::PollTablet() {
    return 0;
}

KSystemClipboard* KPlatform::NewClipboard() {
    return nullptr;
}
KSystemClipboard* NewSystemClipboard() {
    return gPlatform ? gPlatform->NewClipboard() : nullptr;
}

KMenu* KPlatform::NewMenu(bool) {
    return nullptr;
}
KControlPeer* KPlatform::NewControlPeer(KWindowPeer*, const Rect16&, const TString&, int16_t, int16_t,
                                        int16_t, int32_t, int32_t, KControlPeerOwner&) {
    return nullptr;
}
int32_t KPlatform::TrackSubMenu(KMenu&, int16_t, KWindow*, Point16, int32_t, int32_t) {
    return 0;
}

KEditPeer* KPlatform::NewEditPeer(KView&, bool, bool) {
    return nullptr;
}

KWindowPeer* KPlatform::NewWindowPeer(const KWindowAttributes&, KWindow&) {
    return nullptr;
}
KFloatingWindowIterator* KPlatform::NewWindowIterator(KWindowFilter, void*) {
    return nullptr;
}
KWindow* KPlatform::GetNextFrontWindow(KWindow*) {
    // Null also marks the end of the walk, so a loop over the windows stops before the first.
    return nullptr;
}
void KPlatform::GetDocumentAreaRect(Rect16& rect) {
    // This is the platform's own virtual method, which a platform must implement; the free
    // `GetDocumentAreaRect` has cleared the rectangle before it gets here.
    GetScreenRect(rect);
}
void KPlatform::GetFrameClientOrigin(Point16& origin) {
    origin = {};
}
void KPlatform::ShowToolTip(Point16, const TString&, int32_t) {}
void KPlatform::HideToolTip() {}
bool KPlatform::RunColorDialog(uint16_t&, uint16_t&, uint16_t&) {
    return false;
}
KPort* KPlatform::GetScreenPort() {
    return nullptr;
}

KPlatform* SetPlatform(KPlatform* platform) {
    KPlatform* previous = gPlatform;
    gPlatform = platform;
    // The printer maker is registered and withdrawn together with the platform. The previous
    // platform is answered so that a caller can put it back afterwards.
    SetNewPrinterFunction(platform ? &NewPlatformPrinter : nullptr);
    return previous;
}
KPlatform* GetPlatform() {
    return gPlatform;
}

KSystem* NewSystem(KApplication& application) {
    return gPlatform ? gPlatform->NewSystem(application) : nullptr;
}
KFileSpec* NewFileSpec() {
    return gPlatform ? gPlatform->NewFileSpec() : nullptr;
}
KDialogPanel* NewDialogPanel(KView& view, int16_t templateId, bool clip) {
    if (!gPlatform) Failure(-5, 0);
    return gPlatform->NewDialogPanel(view, templateId, clip);
}
void ReportMissingFile(const char* path) {
    if (gPlatform) gPlatform->ReportMissingFile(path);
}
void LoadCharTranslationResource() {
    if (gPlatform) gPlatform->LoadCharTranslationResource();
}
void FreeCharTranslationResource() {
    if (gPlatform) gPlatform->FreeCharTranslationResource();
}
void ShowHelp(int32_t command, int32_t context) {
    if (gPlatform) gPlatform->ShowHelp(command, context);
}
void SetCursorById(int16_t id) {
    if (gPlatform) gPlatform->SetCursorById(id);
}
// The point is cleared before the platform is asked, so the caller reads (0, 0) and not an old
// value when there is none. The rectangle and origin getters below work the same way.
void GetGlobalMouse(Point16& where) {
    where = {};
    if (gPlatform) gPlatform->GetGlobalMouse(where);
}
KWindow* FindWindowAtPoint(Point16 where) {
    return gPlatform ? gPlatform->FindWindowAtPoint(where) : nullptr;
}
bool LeftButtonDown() {
    return gPlatform && gPlatform->LeftButtonDown();
}
bool RightButtonDown() {
    return gPlatform && gPlatform->RightButtonDown();
}
void GetScreenRect(Rect16& rect) {
    rect = {};
    if (gPlatform) gPlatform->GetScreenRect(rect);
}
KPixMap* NewPixMap() {
    // Null stands both for no platform and for a platform that makes no pixel map, so a caller
    // need test only the answer.
    return gPlatform ? gPlatform->NewPixMap() : nullptr;
}
KPort* NewPort() {
    return gPlatform ? gPlatform->NewPort() : nullptr;
}
int16_t GetFontLineHeight(const KFontSpec& font) {
    return gPlatform ? gPlatform->GetFontLineHeight(font) : 0;
}
void ScaleToDialogFont(int32_t& h, int32_t& v) {
    if (!gPlatform) return;
    // Starting from the standard units means that a platform which writes nothing leaves the
    // values unscaled.
    int16_t unitH = kStandardDialogUnitH, unitV = kStandardDialogUnitV;
    gPlatform->GetDialogBaseUnits(unitH, unitV);
    // One larger unit is not enough: 10 x 16 changes nothing, because 16 is not above 16. With 10
    // x 20, h = 40 becomes 40 x 10 / 8 = 50 and v = 32 becomes 32 x 20 / 16 = 40.
    if (unitH <= kStandardDialogUnitH || unitV <= kStandardDialogUnitV) return;
    h = ScaleDialogUnits(h, unitH, kStandardDialogUnitH);
    v = ScaleDialogUnits(v, unitV, kStandardDialogUnitV);
}
KClassicDialogPeer* NewClassicDialogPeer(KClassicDialog& dialog) {
    return gPlatform ? gPlatform->NewClassicDialogPeer(dialog) : nullptr;
}
KEditPeer* NewEditPeer(KView& view, bool multiLine, bool clipped) {
    return gPlatform ? gPlatform->NewEditPeer(view, multiLine, clipped) : nullptr;
}
KWindowPeer* NewWindowPeer(const KWindowAttributes& attributes, KWindow& window) {
    return gPlatform ? gPlatform->NewWindowPeer(attributes, window) : nullptr;
}
KFloatingWindowIterator* NewWindowIterator(KWindowFilter filter, void* data) {
    return gPlatform ? gPlatform->NewWindowIterator(filter, data) : nullptr;
}
KWindow* GetNextFrontWindow(KWindow* window) {
    return gPlatform ? gPlatform->GetNextFrontWindow(window) : nullptr;
}
void GetMainScreenRect(Rect16& rect) {
    GetScreenRect(rect);
}
void GetScreenBounds(Rect16& rect) {
    GetScreenRect(rect);
}
void GetDocumentAreaRect(Rect16& rect) {
    rect = {};
    if (gPlatform) gPlatform->GetDocumentAreaRect(rect);
}
void GetFrameClientOrigin(Point16& origin) {
    origin = {};
    if (gPlatform) gPlatform->GetFrameClientOrigin(origin);
}
KPort* GetScreenPort() {
    return gPlatform ? gPlatform->GetScreenPort() : nullptr;
}
KMenu* NewMenu(bool menuBar) {
    return gPlatform ? gPlatform->NewMenu(menuBar) : nullptr;
}
KControlPeer* NewControlPeer(KWindowPeer* peer, const Rect16& frame, const TString& title, int16_t value,
                             int16_t minimum, int16_t maximum, int32_t style, int32_t type,
                             KControlPeerOwner& control) {
    return gPlatform
               ? gPlatform->NewControlPeer(peer, frame, title, value, minimum, maximum, style, type, control)
               : nullptr;
}
int32_t TrackSubMenu(KMenu& menu, int16_t menuId, KWindow* window, Point16 where, int32_t a, int32_t b) {
    // 0 is also the answer when no command is chosen, so a missing platform looks like a dismissed
    // menu.
    return gPlatform ? gPlatform->TrackSubMenu(menu, menuId, window, where, a, b) : 0;
}
uint32_t GetModifierKeys() {
    return gPlatform ? gPlatform->GetModifierKeys() : 0;
}
bool StillDown() {
    // False without a platform, so a loop that tracks while the button is held ends at once.
    return gPlatform && gPlatform->StillDown();
}
bool IsMouseUpWaiting() {
    return gPlatform && gPlatform->IsMouseUpWaiting();
}
namespace {

/// How a press watched for two double-click intervals ended.
enum class PressEnd { Held, Released, Moved };

/// Watches the button and the mouse for 40 ticks in `Pause` steps of one tick: the mouse must
/// stay inside the 2 x 2 square whose bottom-right pixel is where the button was pressed (where
/// it is now when the platform does not know), so that a move made before the watch began, as
/// when the press, the move and the release all wait in the queue, is no click in place.
PressEnd WatchPress() {
    constexpr uint32_t kDoubleClickTicks = 20;
    Point16 start;
    // Either the platform supplies the press point or `GetGlobalMouse` overwrites `start`, so the
    // square has a defined corner on both paths.
    if (!gPlatform || !gPlatform->GetPressPoint(start)) GetGlobalMouse(start);
    // The square reaches one pixel left and up, not right or down: a press at h = 100, v = 50
    // accepts h 99 .. 100 and v 49 .. 50, and h = 101 is already outside.
    auto inside = [&start] {
        Point16 now;
        GetGlobalMouse(now);
        return now.h >= start.h - 1 && now.h <= start.h && now.v >= start.v - 1 && now.v <= start.v;
    };
    const uint32_t startTick = TickCount();
    // The 2 x 20 = 40 ticks run from this call, not from the moment of the press.
    while (TickCount() - startTick < 2 * kDoubleClickTicks) {
        // The position is tested before the button, so a release outside the square ends as
        // `Moved` and not as `Released`.
        if (!inside()) return PressEnd::Moved;
        if (!StillDown()) return PressEnd::Released;
        Pause(16);
    }
    // The time may run out during the last pause, so mouse and button are tested once more;
    // otherwise a move or release in that pause would pass as `Held`.
    if (!inside()) return PressEnd::Moved;
    return StillDown() ? PressEnd::Held : PressEnd::Released;
}

constexpr uint32_t kExtraModifier = 2;

} // namespace

bool WaitForLongPress() {
    if (GetModifierKeys() & kExtraModifier) return false;
    // Not the opposite of `WaitForClickRelease`: a mouse that leaves the square makes both false.
    // Without a platform no button counts as down, so this answers false and the other true.
    return WatchPress() == PressEnd::Held;
}
bool WaitForClickRelease() {
    if (GetModifierKeys() & kExtraModifier) return true;
    return WatchPress() == PressEnd::Released;
}
int16_t PollTablet() {
    return gPlatform ? gPlatform->PollTablet() : 0;
}
void ShowToolTip(Point16 where, const TString& text, int32_t style) {
    if (gPlatform) gPlatform->ShowToolTip(where, text, style);
}
void HideToolTip() {
    if (gPlatform) gPlatform->HideToolTip();
}
bool RunColorDialog(uint16_t& red, uint16_t& green, uint16_t& blue) {
    // A null platform stops the `&&` before the call, so the three components keep their values.
    return gPlatform && gPlatform->RunColorDialog(red, green, blue);
}
void Pause(int32_t milliseconds) {
    // The platform's own wait can keep its windows drawn; the plain sleep blocks the thread, but
    // still keeps polling loops such as `WatchPress` from spinning.
    if (gPlatform)
        gPlatform->Pause(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
