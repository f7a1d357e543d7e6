// platform/win32/NativeControls.cpp - the program's control classes, the colour swatch, the
// clipper pool and the redraw and viewport guards.
#include "platform/win32/NativeControls.h"

#include "foundation/Failure.h"
#include "framework/KControlPeer.h"
#include "framework/KView.h"
#include "platform/win32/NativeControlHosting.h"
#include "platform/win32/ToolboxUtilities.h"
#include "platform/win32/WinPlatformState.h"
#include "platform/win32/WindowProcedures.h"

#include <algorithm>
#include <cstring>

namespace {

// Copies system control classes under the program's own names and procedures, and serves the
// windows made from them. `gClasses` is the state they share: `Register` fills in a record's
// replaced procedure and owner offset, and the owner functions read them back, so a class must be
// registered before an owner can be stored in one of its windows. Two clipper windows are kept for
// reuse, and the guards put redraw and viewport state back when they leave scope. The colour
// swatch paints from five values in its own window data.
struct ClassRecord {
    const char* systemName;
    const char* programName;
    WNDPROC programProc; ///< null: the system procedure
    bool ownContext;     ///< CS_OWNDC
    bool keepsOwner;     ///< pointer-sized window data for the owning control
    WNDPROC replaced = nullptr;
    int ownerOffset = -1; ///< where the owner is kept; -1 without
    bool registered = false;
};

// In the order of `ControlClass`, because `Record` uses the enumerator as the index: a new kind
// must go to the same place in both.
ClassRecord gClasses[] = {
    {"SCROLLBAR", "VTSCROLLBAR", ScrollBarWndProc, false, true},
    {"BUTTON", "VTBUTTON", ButtonWndProc, true, false},
    {"COMBOBOX", "COMBOBOX", ComboBoxWndProc, false, true},
    {"EDIT", "VTEDIT", EditWndProc, true, true},
    {"STATIC", "VTSTATIC", nullptr, false, true},
    {"Button", "colorbutton", ColorButtonWndProc, false, false},
};

ClassRecord& Record(ControlClass kind) {
    return gClasses[static_cast<int>(kind)];
}

/// The two reusable clipping parents.
struct ClipperSlot {
    // Can be a dead handle when the window was destroyed along with a parent, so it is tested with
    // `IsWindow` before use.
    HWND window = nullptr;
    bool inUse = false;
};
ClipperSlot gClippers[2];

// Starts from the system class as it stands and changes only what the record or `global` asks for.
// False when the system class is not found or the copy cannot be registered.
bool Register(ClassRecord& record, bool global) {
    WNDCLASS base{};
    if (!GetClassInfo(nullptr, record.systemName, &base)) return false;
    WNDCLASS copy = base;
    // `OwnerRecordOf` compares this instance to tell the program's "COMBOBOX" from the system's.
    copy.hInstance = WinState().instance;
    copy.lpszClassName = record.programName;
    if (record.programProc) copy.lpfnWndProc = record.programProc;
    if (record.ownContext) copy.style |= CS_OWNDC;
    if (record.keepsOwner) {
        // The owner goes right behind the bytes the system procedure uses itself. If those were 8
        // in a 64-bit build, the owner would sit at offset 8 and the class would ask for 16.
        record.ownerOffset = base.cbWndExtra;
        copy.cbWndExtra = base.cbWndExtra + int(sizeof(void*));
    }
    if (global) {
        // A global class can be used by other modules of the process without naming the instance
        // that registered it.
        copy.style |= CS_GLOBALCLASS;
        // The swatch's bytes must stay the last ones: `SwatchOffset` counts back from the end.
        copy.cbWndExtra = base.cbWndExtra + kSwatchExtraBytes;
        copy.hCursor = LoadCursor(nullptr, IDC_ARROW);
        copy.hIcon = nullptr;
        copy.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_BTNFACE + 1));
    }
    record.replaced = base.lpfnWndProc;
    record.registered = RegisterClass(&copy) != 0;
    return record.registered;
}

/// The record of a program control class that keeps an owner, by the window's class.
const ClassRecord* OwnerRecordOf(HWND window) {
    char name[32] = {};
    if (!window || GetClassName(window, name, int(sizeof name)) <= 0) return nullptr;
    // A record counts only while it is registered, so callers get a real offset and not -1.
    for (const ClassRecord& record : gClasses)
        if (record.keepsOwner && record.registered && std::strcmp(name, record.programName) == 0) {
            // "COMBOBOX" is also the system's name: only windows of the program's instance count.
            if (reinterpret_cast<HINSTANCE>(GetClassLongPtr(window, GCLP_HMODULE)) != WinState().instance)
                return nullptr;
            return &record;
        }
    return nullptr;
}

// Colour swatch -------------------------------------------------------------------------------------

constexpr int kSwatchValues = 5;

// Worked out from the class itself, not from its record. With 28 extra bytes it gives 8, and the
// five values lie at 8, 12, 16, 20 and 24.
int SwatchOffset(HWND window) {
    return int(GetClassLongPtr(window, GCL_CBWNDEXTRA)) - kSwatchExtraBytes;
}

uint32_t SwatchValue(HWND window, int index) {
    return uint32_t(GetWindowLong(window, SwatchOffset(window) + 4 * index));
}

// Clamped rather than cut: 0x10000 reads as 0xFFFF, where a plain cast would give 0.
uint16_t SwatchComponent(HWND window, int index) {
    return uint16_t(std::min<uint32_t>(SwatchValue(window, index), 0xFFFF));
}

void SetSwatch(HWND window, const uint32_t (&values)[kSwatchValues]) {
    for (int i = 0; i < kSwatchValues; ++i)
        SetWindowLong(window, SwatchOffset(window) + 4 * i, LONG(values[i]));
}

void PaintSwatch(HWND window) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    if (!dc) return;
    RECT client{};
    GetClientRect(window, &client);
    const uint16_t red = SwatchComponent(window, 1), green = SwatchComponent(window, 2),
                   blue = SwatchComponent(window, 3);
    const COLORREF oldText = GetTextColor(dc), oldBack = GetBkColor(dc);
    HBRUSH brush = nullptr;
    bool owned = false;
    // Exact black and white use stock brushes, which need no deleting; a mixed colour's brush is
    // marked `owned` and deleted after the fill.
    if (red == 0 && green == 0 && blue == 0) {
        brush = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    } else if (red == 0xFFFF && green == 0xFFFF && blue == 0xFFFF) {
        brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    } else {
        brush = CreateSolidBrush(RGB(red >> 8, green >> 8, blue >> 8));
        owned = true;
    }
    FillRect(dc, &client, brush);
    if (owned) DeleteObject(brush);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    const int right = client.right - 1, bottom = client.bottom - 1;
    // `LineTo` leaves out its end point. The outline therefore starts at the bottom left and
    // returns there, so the pixel the last line omits was drawn by the first.
    MoveToEx(dc, client.left, bottom, nullptr);
    LineTo(dc, client.left, client.top);
    LineTo(dc, right, client.top);
    LineTo(dc, right, bottom);
    LineTo(dc, client.left, bottom);
    // The pen has to be out of the context before it can be deleted.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    EndPaint(window, &paint);
}

/// The colour dialog on the swatch's colour; when confirmed the swatch takes the colour and
/// tells its parent with a command from the swatch.
void ChooseSwatchColor(HWND window) {
    static COLORREF custom[16];
    // Refilled on each call, so custom colours the user mixed do not last until the next dialog.
    // The entries run through blue from 0 to 240 in steps of 16.
    for (int i = 0; i < 16; ++i) custom[i] = RGB(0, 0, i * 0x10);
    CHOOSECOLOR request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = window;
    request.rgbResult = RGB(SwatchComponent(window, 1) >> 8, SwatchComponent(window, 2) >> 8,
                            SwatchComponent(window, 3) >> 8);
    request.lpCustColors = custom;
    request.Flags = CC_RGBINIT;
    BOOL confirmed = FALSE;
    {
        // The guard spans just the modal call; it has ended before the swatch changes and the
        // parent is told.
        ComponentEventGuard dialog;
        confirmed = ChooseColor(&request);
    }
    if (!confirmed) return;
    // Each byte is scaled by 256, so 255 becomes 0xFF00 and not 0xFFFF. White chosen here is
    // therefore painted with a brush of its own, which still comes out as 255.
    const uint32_t values[kSwatchValues] = {0, uint32_t(GetRValue(request.rgbResult)) * 256,
                                            uint32_t(GetGValue(request.rgbResult)) * 256,
                                            uint32_t(GetBValue(request.rgbResult)) * 256, 0};
    SetSwatch(window, values);
    InvalidateRect(window, nullptr, FALSE);
    // Paints at once, so the new colour is drawn before the parent handles the command.
    UpdateWindow(window);
    if (HWND parent = GetParent(window))
        SendMessage(parent, WM_COMMAND, MAKEWPARAM(LOWORD(uintptr_t(window)), 0),
                    reinterpret_cast<LPARAM>(window));
}

} // namespace

// Classes ----------------------------------------------------------------------------------------------

bool RegisterControlClasses() {
    // Classes registered before a failure stay registered until `UnregisterControlClasses`.
    for (ControlClass kind : {ControlClass::ScrollBar, ControlClass::Button, ControlClass::ComboBox,
                              ControlClass::Edit, ControlClass::Static})
        if (!RegisterControlClass(kind)) return false;
    return true;
}

bool RegisterControlClass(ControlClass kind) {
    ClassRecord& record = Record(kind);
    WNDCLASS existing{};
    // The flag and the system must agree; a class that is gone although its flag is set is
    // registered again.
    if (record.registered && GetClassInfo(WinState().instance, record.programName, &existing)) return true;
    return Register(record, kind == ControlClass::ColorButton);
}

bool RegisterColorButtonClass() {
    return Register(Record(ControlClass::ColorButton), true);
}

void UnregisterControlClasses() {
    for (ClipperSlot& slot : gClippers) {
        if (slot.window && IsWindow(slot.window)) DestroyWindow(slot.window);
        slot = ClipperSlot{};
    }
    for (ClassRecord& record : gClasses) {
        // `UnregisterClass` fails while a window of the class exists, so the controls must be
        // destroyed before this runs.
        if (record.registered) UnregisterClass(record.programName, WinState().instance);
        record.registered = false;
        record.replaced = nullptr;
        record.ownerOffset = -1;
    }
}

WNDPROC GetReplacedClassProcedure(ControlClass kind) {
    const ClassRecord& record = Record(kind);
    if (record.replaced) return record.replaced;
    // Not registered (yet): the system class answers.
    WNDCLASS info{};
    return GetClassInfo(nullptr, record.systemName, &info) ? info.lpfnWndProc : DefWindowProc;
}

const char* GetControlClassName(ControlClass kind) {
    return Record(kind).programName;
}

bool SetControlOwner(HWND window, KControlPeerOwner* owner) {
    const ClassRecord* record = OwnerRecordOf(window);
    if (!record) return false;
    // Just the pointer is stored. The owner must outlive the window or be replaced by null here,
    // since `GetControlOwner` hands back whatever was stored.
    SetWindowLongPtr(window, record->ownerOffset, reinterpret_cast<intptr_t>(owner));
    return true;
}

KControlPeerOwner* GetControlOwner(HWND window) {
    const ClassRecord* record = OwnerRecordOf(window);
    return record ? reinterpret_cast<KControlPeerOwner*>(GetWindowLongPtr(window, record->ownerOffset))
                  : nullptr;
}

KEventHandler* GetScrollBarControl(HWND window) {
    // Compared by record, so an edit field or combo box is turned away even when it has an owner.
    if (OwnerRecordOf(window) != &Record(ControlClass::ScrollBar)) return nullptr;
    KControlPeerOwner* owner = GetControlOwner(window);
    return owner ? &owner->GetOwnerView() : nullptr;
}

void TrackScrollBarPart(KEventHandler& scrollBar, int16_t part) {
    // The platform control is its own view and peer owner.
    if (auto* owner = dynamic_cast<KControlPeerOwner*>(&scrollBar)) owner->TrackAction(part);
}

// Clipping parents ----------------------------------------------------------------------------------

HWND GetClipperWindow(bool reuse, HWND parent) {
    HWND repository = GetNativeParentWindow(nullptr);
    // `parent` plays no part for a reused clipper: a new one is made under the repository.
    if (reuse) {
        for (ClipperSlot& slot : gClippers) {
            if (slot.inUse) continue;
            if (!slot.window || !IsWindow(slot.window)) slot.window = NewClipperWindow(repository);
            // Set after the window is made, so a failure raised there leaves the slot free.
            slot.inUse = true;
            return slot.window;
        }
    }
    return NewClipperWindow(parent ? parent : repository);
}

void ReleaseClipperWindow(HWND window) {
    if (!window) return;
    for (ClipperSlot& slot : gClippers)
        if (slot.window == window) {
            // Parking under the repository keeps the clipper alive: as a child it would be
            // destroyed together with the window it was last used in.
            slot.inUse = false;
            if (HWND repository = GetNativeParentWindow(nullptr);
                repository && GetParent(window) != repository)
                SetParent(window, repository);
            return;
        }
    // Child windows are destroyed too, so a control still inside goes with its clipper.
    DestroyWindow(window);
}

// Guards -------------------------------------------------------------------------------------------

RedrawGuard::RedrawGuard(HWND window, bool redrawOn, bool capture)
    : fWindow(window), fRedrawOn(redrawOn), fSkip(!IsWindowVisible(window) && redrawOn) {
    // WM_SETREDRAW with TRUE makes a hidden window count as visible, which is why that case is
    // skipped here and again in the destructor.
    if (!fSkip) SendMessage(fWindow, WM_SETREDRAW, fRedrawOn ? TRUE : FALSE, 0);
    if (capture) {
        fRegion = CreateRectRgn(0, 0, 0, 0);
        if (fRegion) GetUpdateRgn(fWindow, fRegion, FALSE);
    }
}

RedrawGuard::~RedrawGuard() {
    // The window may have been destroyed during the guard's lifetime; then only the region is left
    // to free.
    if (!IsWindow(fWindow)) {
        if (fRegion) DeleteObject(fRegion);
        return;
    }
    if (!fSkip) SendMessage(fWindow, WM_SETREDRAW, fRedrawOn ? FALSE : TRUE, 0);
    if (fRegion) {
        HRGN now = CreateRectRgn(0, 0, 0, 0);
        // Joins what was waiting for paint at the start with what waits now. If the second region
        // cannot be read, the first is still invalidated.
        if (now && GetUpdateRgn(fWindow, now, FALSE) != ERROR) CombineRgn(fRegion, fRegion, now, RGN_OR);
        InvalidateRgn(fWindow, fRegion, FALSE);
        if (now) DeleteObject(now);
        DeleteObject(fRegion);
    }
}

ViewportReset::ViewportReset(HDC context) : fContext(context) {
    if (fContext) SetViewportOrgEx(fContext, 0, 0, &fOrigin);
}

ViewportReset::~ViewportReset() {
    // The context must outlive the guard. An origin of (40, 25) saved by the constructor is put
    // back here.
    if (fContext) SetViewportOrgEx(fContext, fOrigin.x, fOrigin.y, nullptr);
}

// Colour swatch -------------------------------------------------------------------------------------

LRESULT ColorButtonWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        PaintSwatch(window);
        return 0;
    case WM_LBUTTONUP: {
        RECT client{};
        GetClientRect(window, &client);
        // The signed macros matter while the mouse is captured: 3 pixels left of the swatch is -3,
        // not 65533.
        const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const bool inside = point.x >= client.left && point.x < client.right && point.y >= client.top &&
                            point.y < client.bottom;
        // `wParam` holds the keys and buttons still down, so a release with Shift held, for
        // example, goes to the system's button procedure.
        if (!inside || wParam != 0) break;
        // The swatch answers the click itself: the button only gives up its capture.
        if (GetCapture() == window) ReleaseCapture();
        ChooseSwatchColor(window);
        return 0;
    }
    // Swallowed so that the button class does not draw its pressed look over the swatch.
    case BM_SETSTATE:
        return 0;
    case kSetSwatchMessage: {
        const auto* record = reinterpret_cast<const uint32_t*>(lParam);
        if (!record) return 0;
        uint32_t values[kSwatchValues];
        std::copy(record, record + kSwatchValues, values);
        SetSwatch(window, values);
        // Painted with the next WM_PAINT, not at once as after the colour dialog.
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    }
    case kGetSwatchMessage: {
        auto* record = reinterpret_cast<uint32_t*>(lParam);
        if (!record) return 0;
        // Copied out as stored, without the clamping that painting applies.
        for (int i = 0; i < kSwatchValues; ++i) record[i] = SwatchValue(window, i);
        return 0;
    }
    default:
        break;
    }
    return CallWindowProc(GetReplacedClassProcedure(ControlClass::ColorButton), window, message, wParam,
                          lParam);
}
