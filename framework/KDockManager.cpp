// framework/KDockManager.cpp - the dock manager: order, layout, insets, bands and the dock state.
#include "framework/KDockManager.h"

#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "foundation/TString.h"
#include "foundation/TokenText.h"
#include "framework/KApplication.h"
#include "framework/KDockableWindow.h"
#include "framework/KMenu.h"
#include "framework/KPlatform.h"
#include "framework/KSystem.h"
#include "framework/KUIDefaults.h"

#include <algorithm>

namespace {

// Keeps the dockable windows in one ordered list and derives their places, the document insets,
// the menu commands and the saved state from that order. Docking, loading and an explicit Relayout
// lead to Layout, which walks the list once to measure the insets and once to move the windows.
// Menu commands are list positions, so they hold only while the order stands. The manager and the
// docking lock are process globals, and InitDocking has to run before GetDockManager answers
// anything but null.
KDockManager* gDockManager = nullptr;
// The lock lives outside the manager, so FreeDocking does not reset it, yet it is saved and loaded
// with the dock state.
bool gDockingLocked = false;

// A cursor start that makes the first window of a side begin a new row or column.
constexpr int32_t kNewLine = 10000;

// The corner where a side's next window goes. For the right side h is the column's right edge, and
// for the bottom v is the row's lower edge, so window sizes are subtracted from them.
struct Cursor {
    int32_t v, h;
};

} // namespace

// KDockManager Definition

KDockManager::KDockManager() {
    int32_t h = 0, v = kDockBandThickness;
    ScaleToDialogFont(h, v);
    fBand = v;
}

KDockableWindow* KDockManager::GetWindow(int32_t index) const {
    return static_cast<KDockableWindow*>(fWindows.At(index));
}

void KDockManager::AddWindow(KDockableWindow* window) {
    // Positions start at 1, so an index of 0 means the window is not in the list yet.
    if (window && fWindows.IndexOf(window) == 0) fWindows.Append(window);
}

void KDockManager::RemoveWindow(KDockableWindow* window) {
    fWindows.Remove(window);
}

void KDockManager::MoveWindowBefore(KDockableWindow* window, KDockableWindow* before) {
    // The window leaves the list before the search because its removal shifts later positions.
    // Moving A before C in A, B, C leaves B, C with C at 2, and inserting at 2 gives B, A, C; the
    // old position 3 would put A last. A `before` that is not found gives 0 and appends.
    fWindows.Remove(window);
    const int32_t at = before ? fWindows.IndexOf(before) : 0;
    if (at > 0)
        fWindows.InsertAt(at, window);
    else
        fWindows.Append(window);
}

KDockableWindow* KDockManager::FindWindowNamed(const TString& name) const {
    for (int32_t i = 1; i <= CountWindows(); ++i) {
        TString255 title;
        GetDockName(*GetWindow(i), title);
        if (title.Equals(name)) return GetWindow(i);
    }
    return nullptr;
}

void KDockManager::DockWindowAt(int16_t side, KDockableWindow* window, bool relayout) {
    KApplication* application = GetApplication();
    const int32_t width = application ? application->GetFrameClientWidth() : 0;
    const int32_t height = application ? application->GetFrameClientHeight() : 0;
    // Only a provisional place near the edge; Relayout works out the final one, so a caller that
    // passes false has to lay out later.
    Point32 position{0, 0};
    if (side == kDockRight) position = {0, width - fBand};
    if (side == kDockBottom) position = {height - fBand, 0};
    Point16 size = window->GetSize16();
    const Point16 docked = window->GetDockedSize(DockOrientation(side), size, false);
    window->DockAt(side, position, docked);
    if (relayout) Relayout();
}

void KDockManager::Relayout(Point16 clientSize) {
    Layout(clientSize, true);
    Layout(clientSize, false);
}

void KDockManager::Relayout() {
    if (KApplication* application = GetApplication())
        Relayout({application->GetFrameClientWidth(), application->GetFrameClientHeight()});
}

void KDockManager::Layout(Point16 clientSize, bool setInsets) {
    const KUIDefaults& defaults = GetUIDefaults();
    // Mind the field order: Point16 is filled horizontal first, Point32 vertical first.
    const int32_t width = clientSize.h, height = clientSize.v;
    const int32_t c = defaults.newShell ? 1 : 0;
    const Rect32 start{c, c, height, width};
    Rect32 free = start;
    Cursor left{0, 0}, top{0, kNewLine}, right{kNewLine, width - 1}, bottom{height - 1, kNewLine};

    // Earlier windows claim space first. A left window before a top one pushes the top strip to
    // the right of its column; in the reverse order the left column starts below the strip.
    for (int32_t i = 1; i <= CountWindows(); ++i) {
        KDockableWindow* window = GetWindow(i);
        const int16_t side = window->GetDockSide();
        // A visible window on a side is laid out even if IsDockedVisible says no; a floating one
        // that gets past this test ends in the default case.
        if (!window->IsDockedVisible() && !(window->IsVisible() && side != kDockFloating)) continue;
        const Point32 size = window->GetSize(); // (height, width)
        Point32 place = window->GetLocation();
        switch (side) {
        case kDockLeft:
            // A window that would pass the lower edge starts a new column beside those already
            // placed. With a height of 600, a zero start and windows 250 high and 80 wide, the
            // first two sit at v 0 and 250, and the third, as 500 + 250 > 600, goes to v 0, h 80.
            if (left.v + size.v > height) left = {free.top, free.left};
            place = {left.v, left.h};
            free.left = std::max(free.left, left.h + size.h);
            left.v += size.v;
            top.h = std::max(top.h, free.left);
            bottom.h = std::max(bottom.h, free.left);
            break;
        case kDockTop:
            if (top.h + size.h > width) top = {free.top, free.left};
            place = {top.v, top.h};
            free.top = std::max(free.top, top.v + size.v);
            top.h += size.h;
            left.v = std::max(left.v, free.top);
            right.v = std::max(right.v, free.top);
            break;
        case kDockRight:
            if (right.v + size.v > height) right = {free.top, free.right};
            place = {right.v, right.h - size.h};
            // Windows of a column share their right edge and the widest sets the space taken: at
            // width 800, widths 100 and 60 start at h 700 and 740, and free.right ends at 700.
            free.right = std::min(free.right, right.h - size.h);
            right.v += size.v;
            break;
        case kDockBottom:
            if (bottom.h + size.h > width) bottom = {free.bottom, free.left};
            place = {bottom.v - size.v, bottom.h};
            // Without the new shell one more pixel stays free above the row: a strip 30 high in a
            // height of 600 leaves free.bottom at 569 instead of 570.
            free.bottom = std::min(free.bottom, bottom.v - size.v - (defaults.newShell ? 0 : 1));
            bottom.h += size.h;
            break;
        default:
            continue;
        }
        if (setInsets || place == window->GetLocation()) continue;
        // The window's own rule: the dockable window's would re-fit the content for the move.
        window->KWindow::SetFrame({place.v, place.h, place.v + size.v, place.h + size.h}, true, true);
        window->InvalidateAll();
    }
    if (!setInsets) return;

    const int32_t adjust = defaults.look3D ? (defaults.newShell ? -1 : 1) : 0;
    Rect32 insets{free.top, free.left, height - free.bottom, width - free.right};
    // Only a side that gave up space is adjusted. With the new shell and 3D look, a top strip 30
    // high moves free.top from 1 to 31, and the adjustment of -1 makes the inset 30.
    if (free.top != start.top) insets.top += adjust;
    if (free.left != start.left) insets.left += adjust;
    if (free.bottom != start.bottom) insets.bottom += adjust;
    if (free.right != start.right) insets.right += adjust;
    if (KApplication* application = GetApplication()) application->SetClientInsets(insets.ToRect16());
}

int16_t KDockManager::DockSideAt(Point16 point) {
    KApplication* application = GetApplication();
    if (!application) return kDockFloating;
    const int16_t state = application->GetFrameState();
    if (state == kWindowStateMinimised) return kDockFloating;
    Rect16 frame;
    if (state == kWindowStateMaximised)
        GetScreenRect(frame);
    else
        application->GetFrameBounds(frame);
    Rect32 r = Rect32::FromRect16(frame);
    // The client area is measured up from the frame's bottom, which leaves out what lies above it:
    // a frame from 100 to 700 with a client height of 540 gets top 160.
    r.top = r.bottom - application->GetFrameClientHeight();
    const int32_t b = fBand;
    const struct {
        int16_t side;
        Rect32 band;
    } bands[] = {
        {kDockTop, {r.top - b, r.left, r.top + b, r.right}},
        {kDockLeft, {r.top, r.left - b, r.bottom, r.left + b}},
        {kDockRight, {r.top, r.right - b, r.bottom, r.right + b}},
        {kDockBottom, {r.bottom - b, r.left, r.bottom + b, r.right}},
    };
    // Bands overlap at the corners and the first match wins, so a point near the top left corner
    // docks at the top.
    for (const auto& band : bands)
        if (band.band.ToRect16().ContainsPoint(point)) return band.side;
    return kDockFloating;
}

// Dock state --------------------------------------------------------------------------------------

void KDockManager::WriteState(TStream& stream) {
    BeginTokenBlock(stream, 'dock');
    WriteIntToken(stream, 'lock', gDockingLocked ? 1 : 0);
    for (int32_t i = 1; i <= CountWindows(); ++i) {
        TString255 name;
        GetDockName(*GetWindow(i), name);
        // The name goes ahead of the window's block because the reader needs it to choose which
        // window reads that block.
        WriteStringToken(stream, 'name', name);
        GetWindow(i)->WriteState(stream);
    }
    EndTokenBlock(stream);
}

void KDockManager::ReadState(TStream& stream) {
    // Clearing the flags first means that a window the text does not name ends up hidden.
    for (int32_t i = 1; i <= CountWindows(); ++i) GetWindow(i)->SetShowAfterLoading(false);
    ReadDockStateBlock(stream, [&](OSType key) {
        switch (key) {
        case 'lock':
            gDockingLocked = ReadIntToken(stream) != 0;
            break;
        case 'name': {
            const TString255 name = ReadStringToken(stream);
            KDockableWindow* window = FindWindowNamed(name);
            if (!window) break; // its 'dwin' block is skipped as an unknown key
            char token[256];
            // The window reads only the block's value, so its key is consumed and checked here and
            // must follow the name directly.
            if (ReadNextToken(stream, token, TokenKeep::No) != 0) FailEndOfStream();
            if (TextToOSType(token) != 'dwin') FailBadToken();
            window->ReadState(stream);
            // Moving each window to the end as it is read rebuilds the saved order. It also
            // separates equal names: after the first match has moved back, the next entry of that
            // name finds the other window.
            MoveWindowBefore(window, nullptr);
            break;
        }
        default:
            SkipTokenValue(stream);
        }
    });
    for (int32_t i = 1; i <= CountWindows(); ++i) GetWindow(i)->SetShown(GetWindow(i)->GetShowAfterLoading(), false);
    Relayout();
}

// Dock menu ---------------------------------------------------------------------------------------

namespace {

void AddWindowItems(void* data) {
    auto* manager = static_cast<KDockManager*>(data);
    for (int32_t i = 1; i <= manager->CountWindows(); ++i) {
        TString255 name;
        GetDockName(*manager->GetWindow(i), name);
        // The first window gets command 13101 and the third 13103; DoMenuCommand reverses this
        // sum.
        InsertMenuItem(kDockMenuId, name, int16_t(0x8000), kDockMenuFirstWindowCommand + i - 1, 0);
    }
}

} // namespace

void KDockManager::ShowDockMenu(int16_t h, int16_t v) {
    const int32_t command = PopUpMenuFromCMNU(kDockMenuId, nullptr, {h, v}, 0, 0, AddWindowItems, this);
    // Window items are handled here first; a command outside their range falls through to the
    // application.
    if (command == 0 || DoMenuCommand(command)) return;
    if (KApplication* application = GetApplication()) application->HandleMenuCommand(command);
}

void KDockManager::SetupMenus() {
    for (int32_t i = 1; i <= CountWindows(); ++i)
        EnableCheckCommand(kDockMenuFirstWindowCommand + i - 1, true, GetWindow(i)->IsVisible());
}

bool KDockManager::DoMenuCommand(int32_t command) {
    const int32_t index = command - kDockMenuFirstWindowCommand + 1;
    // The menu's own id, 13100, gives index 0 and is refused, as is a number beyond the last
    // window.
    if (index < 1 || index > CountWindows()) return false;
    KDockableWindow* window = GetWindow(index);
    window->SetShown(!window->IsVisible(), true);
    return true;
}

// Globals -----------------------------------------------------------------------------------------

KDockManager* GetDockManager() {
    return gDockManager;
}

void InitDocking() {
    RegisterClassKey("KDockableWindow", kDockableWindowTypeKey);
    if (!gDockManager) gDockManager = new KDockManager;
}

void FreeDocking() {
    delete gDockManager;
    // Clearing the pointer lets a later InitDocking make a new manager.
    gDockManager = nullptr;
}

bool IsDockingLocked() {
    return gDockingLocked;
}

void SetDockingLocked(bool locked) {
    gDockingLocked = locked;
}

void ReadDockStateBlock(TStream& stream, const std::function<void(OSType key)>& entry) {
    ExpectOpenBrace(stream);
    char token[256];
    for (;;) {
        if (ReadNextToken(stream, token, TokenKeep::No) != 0) FailEndOfStream();
        if (IsCloseBraceToken(token)) return;
        // The callback must consume the key's whole value; a leftover token would be taken for the
        // next key, and a leftover closing brace would end the block early.
        entry(TextToOSType(token));
    }
}

void GetDockName(KDockableWindow& window, TString& name) {
    TString255 title;
    window.GetTitle(title);
    // In "Tools: Main" the colon is at 6 of 11, so 11 - 6 + 1 = 6 bytes go and "Tools" remains. A
    // title without a colon stays whole, and one that starts with a colon gives an empty name.
    if (const int32_t colon = title.FindChar(':', 1); colon > 0) title.Delete(colon, title.GetByteLength() - colon + 1);
    name.Assign(title);
}
