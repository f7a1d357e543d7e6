// platform/win32/KWinWindow.cpp - the Win32 window peer, its making by kind, and the window
// functions of the platform layer (z-order walk, coordinate conversions, quiet showing).
#include "platform/win32/KWinWindow.h"

#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "foundation/ResourceFile.h"
#include "foundation/TPointerList.h"
#include "framework/KFloatWindow.h"
#include "framework/KPort.h"
#include "framework/KWindow.h"
#include "platform/win32/KWinFloatWindow.h"
#include "platform/win32/KWinPixMap.h"
#include "platform/win32/KWinPort.h"
#include "platform/win32/PaletteManager.h"
#include "platform/win32/SystemMenus.h"
#include "platform/win32/ToolboxUtilities.h"
#include "platform/win32/WinPlatformState.h"
#include "platform/win32/WindowProcedures.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

/// The peer whose native window is being created; its WM_NCCREATE binds it.
KWinWindow* gPeerBeingCreated = nullptr;

/// Sets a flag for a scope and clears it on every exit.
class TFlagScope {
public:
    // The old value is read in the member list, before the body writes the new one. With nested
    // scopes on one flag, the inner scope therefore puts back true and the flag stays set until
    // the outermost scope ends.
    explicit TFlagScope(bool& flag, bool value = true) : fFlag(flag), fSaved(flag) { fFlag = value; }
    ~TFlagScope() { fFlag = fSaved; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& fFlag;
    bool fSaved;
};

/// Makes the peer the one being created while its native window is made.
class TCreationScope {
public:
    // The earlier pointer is kept because creating one window can lead to another being made
    // inside it. When the scope ends the saved value is written back, whether or not
    // `BindNativeWindow` has already cleared the pointer.
    explicit TCreationScope(KWinWindow* peer) : fSaved(gPeerBeingCreated) { gPeerBeingCreated = peer; }
    ~TCreationScope() { gPeerBeingCreated = fSaved; }
    TCreationScope(const TCreationScope&) = delete;
    TCreationScope& operator=(const TCreationScope&) = delete;

private:
    KWinWindow* fSaved;
};


// The range leaves out -32768, so the negative of a result still fits 16 bits: 40000 becomes 32767
// and -32768 becomes -32767.
int16_t Clamp16(LONG value) {
    return int16_t(std::clamp<LONG>(value, -32767, 32767));
}

/// The rectangle cut to the context's clip box and moved by its viewport origin; false when
/// nothing is left.
bool DeviceRect(HDC dc, const Rect16& rect, RECT& cut) {
    // `GetClipBox` answers in logical coordinates, like `rect`, so the two are intersected first
    // and only the result is moved to the client coordinates that the invalidating calls take.
    // With left 10, right 50, a box from 0 to 30 and an origin of 5, the cut is 10 to 30 and the
    // result 15 to 35. Only an offset is added, so this holds for a mapping without scaling.
    RECT box{};
    GetClipBox(dc, &box);
    cut = {std::max<LONG>(rect.left, box.left), std::max<LONG>(rect.top, box.top),
           std::min<LONG>(rect.right, box.right), std::min<LONG>(rect.bottom, box.bottom)};
    if (cut.left >= cut.right || cut.top >= cut.bottom) return false;
    POINT origin{};
    GetViewportOrgEx(dc, &origin);
    cut = {cut.left + origin.x, cut.top + origin.y, cut.right + origin.x, cut.bottom + origin.y};
    return true;
}

// The frame's own instance comes first; the stored one serves while there is no frame or the frame
// gives none. Looking up, registering and creating all use this answer, so a class is found under
// the instance it was registered with.
HINSTANCE FrameInstance() {
    HWND frame = WinState().frameWindow;
    if (auto instance = frame ? reinterpret_cast<HINSTANCE>(GetWindowLongPtr(frame, GWLP_HINSTANCE)) : nullptr)
        return instance;
    return WinState().instance;
}

/// Registers a window class of the program's windows unless it exists.
void RegisterWindowClass(const char* name, WNDPROC procedure, int windowBytes) {
    WNDCLASS info{};
    // Registering a name twice fails and would raise -1, so every window after the first of its
    // kind leaves here. The procedure and extra bytes of the first registration stay in force;
    // those passed by later calls are not used.
    if (GetClassInfo(FrameInstance(), name, &info)) return;
    WNDCLASS windowClass{};
    // `CS_OWNDC` gives each window a context of its own that keeps its settings between uses. The
    // peer relies on this: it takes one context when it is bound and leaves the palette,
    // background mode and clip in it. Without `CS_DBLCLKS` no double-click messages would arrive.
    windowClass.style = CS_OWNDC | CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.cbWndExtra = windowBytes;
    windowClass.hInstance = FrameInstance();
    windowClass.lpszClassName = name;
    if (!RegisterClass(&windowClass)) Failure(-1, 0);
}

// A null window answers false, so the kind tests built on this can be asked before the native
// window exists. The comparison is case-sensitive, so the names must be spelled exactly as they
// were registered.
bool HasClass(HWND window, const char* name) {
    char text[32] = {};
    return window && GetClassName(window, text, int(sizeof text)) > 0 && std::strcmp(text, name) == 0;
}

/// How far the window rectangle reaches beyond the client area on each side.
RECT NonClientInsets(HWND window) {
    // Both client corners are taken to the screen, where the window rectangle already is, and each
    // difference is counted outwards. An outer left of 100 and a client left of 104 give 4; an
    // outer right of 500 and a client right of 496 also give 4.
    RECT outer{}, client{};
    GetWindowRect(window, &outer);
    ::GetClientRect(window, &client);
    POINT topLeft{client.left, client.top}, bottomRight{client.right, client.bottom};
    ClientToScreen(window, &topLeft);
    ClientToScreen(window, &bottomRight);
    return {topLeft.x - outer.left, topLeft.y - outer.top, outer.right - bottomRight.x, outer.bottom - bottomRight.y};
}

/// The rectangle grown by the window's non-client insets.
Rect16 GrowByInsets(HWND window, const Rect16& rect) {
    // Only the sizes of the borders are used, so the rectangle may be in screen or parent
    // coordinates and the result stays in the same ones. With insets of 4 at the left, right and
    // bottom and 23 at the top, (50, 60, 150, 260) becomes (27, 56, 154, 264), in the order top,
    // left, bottom, right.
    const RECT insets = NonClientInsets(window);
    return {Clamp16(rect.top - insets.top), Clamp16(rect.left - insets.left), Clamp16(rect.bottom + insets.bottom),
            Clamp16(rect.right + insets.right)};
}

// The cast gives null for a peer of another class as well as for a window without a peer, so
// callers must test the result.
KWinWindow* WinPeerOf(KWindow* window) {
    return window ? dynamic_cast<KWinWindow*>(window->GetWindowPeer()) : nullptr;
}

/// The file name of a path without folder and extension (a name that starts with its only dot
/// keeps it).
void FileNamePart(const TString& path, TString& name) {
    // The dot is searched only behind the last slash, so a dot in a folder name does not count.
    // "work.old/plan.v2.txt" gives "plan.v2", "work.old/plan" gives "plan" and ".rc" stays ".rc".
    // Names are cut to 255 bytes, and the zeroed buffer supplies the end mark.
    const char* text = path.GetText();
    const char* slash = std::strrchr(text, '/');
    const char* start = slash ? slash + 1 : text;
    const char* dot = std::strrchr(start, '.');
    const size_t length = dot && dot != start ? size_t(dot - start) : std::strlen(start);
    char buffer[256] = {};
    std::memcpy(buffer, start, std::min(length, sizeof buffer - 1));
    name.SetText(buffer);
}

/// The next native window of the z-order walk: from none, the first window of the active
/// window's level; from the frame or the MDI client their first child; from any other window
/// the next one, and after the last one its owner.
HWND NativeWindowAfter(HWND window) {
    const TWinPlatformState& state = WinState();
    if (!window) {
        HWND active = GetActiveWindow();
        return active ? GetWindow(active, GW_HWNDFIRST) : GetTopWindow(nullptr);
    }
    // The frame and the MDI client are entered instead of passed over, because the document
    // windows are children of the client. A child window has no owner, so the walk ends with null
    // after the last document window.
    if (window == state.frameWindow || window == state.mdiClient) return GetWindow(window, GW_CHILD);
    if (HWND next = GetWindow(window, GW_HWNDNEXT)) return next;
    return GetWindow(window, GW_OWNER);
}

/// Converts both corners of the rectangle with `convert` relative to the MDI client.
void ConvertRect(Rect16& rect, BOOL (*convert)(HWND, POINT*)) {
    // `Rect16` is filled in the order top, left, bottom, right, so each y stands before its x when
    // the corners are put back.
    POINT topLeft{rect.left, rect.top}, bottomRight{rect.right, rect.bottom};
    HWND client = WinState().mdiClient;
    convert(client, &topLeft);
    convert(client, &bottomRight);
    rect = {Clamp16(topLeft.y), Clamp16(topLeft.x), Clamp16(bottomRight.y), Clamp16(bottomRight.x)};
}

/// Copies the items (texts, ids and states) of one menu to the end of another.
void AppendMenuItems(HMENU destination, HMENU source) {
    const int count = GetMenuItemCount(source);
    for (int i = 0; i < count; ++i) {
        // Items are read by position because separators have no command id to find them by.
        const UINT state = GetMenuState(source, UINT(i), MF_BYPOSITION);
        if (state & MF_SEPARATOR) {
            AppendMenu(destination, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        char text[256] = {};
        GetMenuString(source, UINT(i), text, int(sizeof text), MF_BYPOSITION);
        AppendMenu(destination, MF_STRING | (state & (MF_GRAYED | MF_DISABLED | MF_CHECKED)),
                   GetMenuItemID(source, i), text);
    }
}

/// The window iterator of the floating windows over their native windows.
class KWinWindowIterator final : public KFloatingWindowIterator {
public:
    using KFloatingWindowIterator::KFloatingWindowIterator;

protected:
    void GetWindowRect(KWindow& window, Rect16& rect) override {
        // A floating window's native window rectangle with its caption and frame; the frame of
        // a window without one (it is on the screen already).
        KWinWindow* peer = WinPeerOf(&window);
        RECT native{};
        if (peer && peer->GetNativeWindow() && ::GetWindowRect(peer->GetNativeWindow(), &native)) {
            rect = {Clamp16(native.top), Clamp16(native.left), Clamp16(native.bottom), Clamp16(native.right)};
            return;
        }
        rect = window.GetFrame().ToRect16();
    }
    // The area comes in MDI client coordinates and is moved to the screen, where the window
    // rectangles of the other override are, so the two can be compared directly.
    void GetDocumentAreaRect(Rect16& rect) override {
        ::GetDocumentAreaRect(rect);
        ClientToScreenRect(rect);
    }
};

} // namespace

// Making --------------------------------------------------------------------------------------------

KWindowPeer* NewWinWindowPeer(const KWindowAttributes& attributes, KWindow& window) {
    // The caller's record is constant, so the change of kind is made in a copy; the peer is built
    // from that copy and keeps the corrected kind.
    KWindowAttributes kept = attributes;
    // A toggle window in document mode is an MDI document window.
    if (kept.kind == kFloatingWindowKind && kept.resizable && kept.mayFloat && !kept.floating)
        kept.kind = kDocumentWindowKind;
    KWinWindow* peer = kept.kind == kFloatingWindowKind ? new KWinFloatWindow(kept, window)
                                                        : new KWinWindow(kept, window);
    // The window has its peer before the native window is made, so messages that arrive inside
    // `Create` can already reach the peer through the window. If `Create` raises, the peer is with
    // the window and is not lost.
    window.SetWindowPeer(peer);
    peer->Create(kept.windowRect, kept.title);
    return peer;
}

KFloatingWindowIterator* NewWinWindowIterator(KWindowFilter filter, void* data) {
    return new KWinWindowIterator(filter, data);
}

KWinWindow::KWinWindow(const KWindowAttributes& attributes, KWindow& window)
    : fWindow(window), fFloating(attributes.kind == kFloatingWindowKind) {
    fAttributes = attributes;
}

KWinWindow::~KWinWindow() {
    TWinPlatformState& state = WinState();
    // A peer that goes while its window is still being made must not stay behind as the one to
    // bind.
    if (gPeerBeingCreated == this) gPeerBeingCreated = nullptr;
    // The port leaves the context while it is still valid.
    if (KWinPort* port = GetWinPort()) port->SetDeviceContext(nullptr);
    // The previous palette goes back before the context is released, and the context is released
    // before its window is destroyed, since both steps need a valid handle.
    if (fDeviceContext) {
        if (fPreviousPalette) SelectPalette(fDeviceContext, fPreviousPalette, FALSE);
        ReleaseDC(fNativeWindow, fDeviceContext);
    }
    if (fNativeWindow) {
        // Destroying hides a top-level window without its show message: a dialog box still
        // shown is hidden first, so that its procedure enables the frame and the floating
        // windows again.
        if (IsModalDialogWindow() && IsWindowVisible(fNativeWindow)) ShowWindow(fNativeWindow, SW_HIDE);
        // The MDI client keeps track of its children and its active one, so a document window has
        // to be destroyed through the client's message and not directly.
        if (IsDocumentWindow() && state.mdiClient)
            SendMessage(state.mdiClient, WM_MDIDESTROY, WPARAM(fNativeWindow), 0);
        else
            DestroyWindow(fNativeWindow);
    }
    // The copy is attached to no window, so destroying the window does not free it.
    if (fSystemMenuCopy) DestroyMenu(fSystemMenuCopy);
    // `WM_SETICON` does not pass ownership, so the peer frees the icons itself, and only after the
    // window that shows them is gone.
    for (HICON icon : fIcons)
        if (icon) DestroyIcon(icon);
    if (state.frameWindow && !IsIconic(state.frameWindow)) {
        TPointerList& windows = GetWindowList();
        for (int32_t i = 1; i <= windows.Count(); ++i) {
            auto* other = static_cast<KWindow*>(windows.At(i));
            // The entry of this peer's own window is skipped without asking it for a peer, because
            // that peer is the object being destroyed. The window list counts from 1.
            KWinWindow* peer = other == &fWindow ? nullptr : WinPeerOf(other);
            if (peer && peer != this && peer->fNativeWindow && !IsWindowVisible(peer->fNativeWindow))
                ShowWindowQuietly(peer->fNativeWindow, SW_SHOWNA);
        }
    }
}

KWinWindow* KWinWindow::GetPeerBeingCreated() {
    return gPeerBeingCreated;
}

void KWinWindow::BindNativeWindow(HWND window) {
    // The pointer is cleared at once, so that another window created during the rest of this
    // creation is not bound to this peer.
    if (gPeerBeingCreated == this) gPeerBeingCreated = nullptr;
    fNativeWindow = window;
    fDeviceContext = GetDC(window);
    // Without a context the peer gets neither palette nor port. The drawing and clipping methods
    // test the context or the port first and then do nothing or raise.
    if (!FailIfNull(fDeviceContext)) return;
    // The program palette, when the screen needs one, draws every window; the previous one comes
    // back before the context is released.
    if (KPaletteManager* manager = GetPaletteManager(); manager && manager->GetPalette())
        fPreviousPalette = SelectPalette(fDeviceContext, manager->GetPalette(), FALSE);
    SetPort(new KWinPort(fDeviceContext));
}

KWinPort* KWinWindow::GetWinPort() const {
    return dynamic_cast<KWinPort*>(fPort);
}

// The class of the native window decides, not the kind in the attributes, so the answer is false
// until a window is bound.
bool KWinWindow::IsDocumentWindow() const {
    return HasClass(fNativeWindow, "Document");
}

bool KWinWindow::IsModalDialogWindow() const {
    return HasClass(fNativeWindow, "MoveableDialog");
}

void KWinWindow::Create(const Rect16& bounds, const TString& title) {
    // `bounds` means the client area once a native window exists whose borders can be measured.
    // Before that there is nothing to measure, and the rectangle goes to the creating call as it
    // is.
    Rect16 rect = fNativeWindow ? GrowByInsets(fNativeWindow, bounds) : bounds;
    // The flag covers the move and size messages that arrive inside the creating call, as in
    // `SetBounds`, and is put back on every way out, a raised failure included.
    TFlagScope positioning(fBeingPositioned);
    switch (fAttributes.kind) {
    case kDocumentWindowKind:
        CreateDocumentWindow(rect, title);
        break;
    case kDialogBoxKind:
        CreateModalWindow(rect, title);
        break;
    case kFloatingWindowKind:
        CreateFloatingWindow(rect);
        break;
    default:
        Failure(-1, 0);
        return;
    }
    // The making methods simply return when they get no window, for example when there is no MDI
    // client. This one test turns all those cases into failure -1.
    if (!fNativeWindow) {
        Failure(-1, 0);
        return;
    }
    if (fDeviceContext) SetBkMode(fDeviceContext, TRANSPARENT);
}

void KWinWindow::CreateDocumentWindow(const Rect16& rect, const TString& title) {
    HWND client = WinState().mdiClient;
    if (!client) return;
    RegisterWindowClass("Document", MDIChildWndProc, int(sizeof(intptr_t)));
    TPointerList& windows = GetWindowList();
    // Pending updates of the existing windows are drawn now, before the client's redrawing is
    // switched off below.
    for (int32_t i = 1; i <= windows.Count(); ++i) static_cast<KWindow*>(windows.At(i))->UpdateNow();
    // This must stay paired with the TRUE message at the end of the method: a return added in
    // between would leave the client not redrawing.
    SendMessage(client, WM_SETREDRAW, FALSE, 0);
    bool activeMaximised = false;
    GetActiveDocumentWindow(&activeMaximised);
    const int16_t requestedState = fAttributes.windowState;
    // When the active document is maximised, the new one is to be maximised too, whatever state
    // was asked for. The wish is only noted here; `SetShown` uses it for the first activating show
    // and then clears it.
    fMaximiseOnShow = activeMaximised || requestedState == kWindowStateMaximised;
    // The window starts disabled and is enabled by `SetShown`. The order is x, y, width, height,
    // so the sizes are taken from the differences of the edges.
    MDICREATESTRUCT create{"Document", title.GetText(), FrameInstance(), rect.left, rect.top,
                           rect.right - rect.left, rect.bottom - rect.top, WS_DISABLED, LPARAM(this)};
    HWND window = nullptr;
    {
        TCreationScope creating(this);
        window = reinterpret_cast<HWND>(SendMessage(client, WM_MDICREATE, 0, LPARAM(&create)));
    }
    if (window) {
        // `WM_MDICREATE` makes the child visible, so it is hidden again until `SetShown` is
        // called.
        ShowWindow(window, SW_HIDE);
        // The state was read before the creation and is written back here, so nothing that the
        // creation messages store in the attributes replaces the requested state.
        fAttributes.windowState = requestedState;
        // Usually the window procedure has bound the peer already during creation. Binding again
        // would take a second context and make a second port, so it happens only when the handle
        // is not yet known.
        if (fNativeWindow != window) BindNativeWindow(window);
        if (IsNewShell()) SetIcons();
    }
    SendMessage(client, WM_SETREDRAW, TRUE, 0);
}

void KWinWindow::CreateModalWindow(const Rect16& rect, const TString& title) {
    RegisterWindowClass("MoveableDialog", ModalWndProc, int(sizeof(intptr_t)));
    HWND owner = GetActiveWindow();
    // An owned window stays above its owner. A dialog opened from another dialog or from a
    // floating window is therefore owned by that window, and by the frame in all other cases, also
    // when no window is active.
    if (!HasClass(owner, "MoveableDialog") && !HasClass(owner, "FloatWindow")) owner = WinState().frameWindow;
    HWND window = nullptr;
    {
        TCreationScope creating(this);
        // `WS_POPUPWINDOW` includes `WS_BORDER`, which together with `WS_DLGFRAME` makes up a
        // caption, so the dialog has a title bar to move it by. There is no `WS_VISIBLE`, so it
        // stays hidden until `SetShown`.
        window = CreateWindowEx(WS_EX_DLGMODALFRAME, "MoveableDialog", title.GetText(), WS_POPUPWINDOW | WS_DLGFRAME,
                                rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, owner, nullptr,
                                FrameInstance(), this);
    }
    if (!window) return;
    if (fNativeWindow != window) BindNativeWindow(window);
    // With FALSE this is the window's own copy of the system menu, so the deletions do not touch
    // other windows. Removing the commands can leave separators side by side or at the end, which
    // the last call cleans up.
    HMENU menu = GetSystemMenu(window, FALSE);
    for (WPARAM command : {SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_NEXTWINDOW, SC_PREVWINDOW, SC_RESTORE, SC_TASKLIST})
        DeleteMenu(menu, UINT(command), MF_BYCOMMAND);
    RemoveDoubleSeparators(menu);
}

void KWinWindow::CreateFloatingWindow(const Rect16& rect) {
    RegisterWindowClass("FloatWindow", FloatWndProc, int(3 * sizeof(intptr_t)));
    fFloating = true;
    HWND window = nullptr;
    {
        TCreationScope creating(this);
        // The frame owns the window, which keeps it above the frame and hides it when the frame is
        // minimised. It is a bare popup without a title; a text comes only through `SetTitle`.
        window = CreateWindowEx(0, "FloatWindow", nullptr, WS_POPUP, rect.left, rect.top, rect.right - rect.left,
                                rect.bottom - rect.top, WinState().frameWindow, nullptr, FrameInstance(), this);
    }
    if (window && fNativeWindow != window) BindNativeWindow(window);
}

void KWinWindow::SetIcons() {
    const int metrics[2] = {SM_CXSMICON, SM_CXICON};
    const WPARAM kinds[2] = {ICON_SMALL, ICON_BIG};
    for (int i = 0; i < 2; ++i) {
        // Each size has its own failure frame, so a missing small icon does not prevent the large
        // one. The frame is removed by hand only when `MakeIcon` returns normally.
        TFailureFrame frame;
        try {
            fIcons[i] = MakeIcon(GetSystemMetrics(metrics[i]));
            frame.Remove();
        } catch (const TFailure&) { // the window goes without that icon
            fIcons[i] = nullptr;
        }
        if (fIcons[i]) SendMessage(fNativeWindow, WM_SETICON, kinds[i], LPARAM(fIcons[i]));
    }
}

HICON KWinWindow::MakeIcon(int size) {
    // The pixel map and the bitmaps go on every exit.
    KWinPixMap pixMap;
    ReadIconResource(pixMap, nullptr, size == 16 ? 'ics8' : 'icl8', fWindow.GetIconID());
    int16_t width = 0, height = 0, depth = 0;
    pixMap.GetSize(width, height, depth);
    int32_t stride = 0;
    uint8_t* top = pixMap.GetBaseAddress(stride);
    if (!top) return nullptr;
    // Mask rows are word-aligned; a set bit is transparent. Pixels of index 0 in an 8-bit image
    // are transparent and become 255.
    const int maskRowBytes = (width + 15) / 16 * 2;
    std::unique_ptr<uint8_t[], BlockFreer> mask(
        static_cast<uint8_t*>(NewZeroedBlock(size_t(maskRowBytes), size_t(height))));
    if (!FailIfNull(mask.get())) return nullptr;
    if (depth == 8) {
        for (int y = 0; y < height; ++y) {
            // The offset is signed, so a negative stride, as in a bottom-up image, also leads from
            // the top row downwards.
            uint8_t* row = top + ptrdiff_t(y) * stride;
            for (int x = 0; x < width; ++x) {
                if (row[x] != 0) continue;
                row[x] = 255;
                // The leftmost pixel is the highest bit. For x = 10 the byte is 10 / 8 = 1 and the
                // bit 0x80 >> 2 = 0x20. The mask starts zeroed, so images of other depths stay
                // fully opaque.
                mask[size_t(y * maskRowBytes + x / 8)] |= uint8_t(0x80 >> (x % 8));
            }
        }
    }
    HBITMAP maskBitmap = CreateBitmap(width, height, 1, 1, mask.get());
    HDC screen = GetDC(nullptr);
    // The pixels are copied into the bitmap here, so the index 0 pixels must have been changed
    // before this call.
    HBITMAP colorBitmap = CreateDIBitmap(screen, &pixMap.GetBitmapInfo()->bmiHeader, CBM_INIT, pixMap.GetBits(),
                                         pixMap.GetBitmapInfo(), DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    // TRUE asks for an icon and not a cursor, so the two hot spot values do not count.
    // `CreateIconIndirect` copies both bitmaps, which is why they are deleted below even on
    // success.
    ICONINFO info{TRUE, 0, 0, maskBitmap, colorBitmap};
    HICON icon = maskBitmap && colorBitmap ? CreateIconIndirect(&info) : nullptr;
    if (maskBitmap) DeleteObject(maskBitmap);
    if (colorBitmap) DeleteObject(colorBitmap);
    return icon;
}

// Slots ---------------------------------------------------------------------------------------------

void KWinWindow::ScrollRect(const Rect16& rect, int16_t dh, int16_t dv) {
    if (!fDeviceContext) return;
    const RECT area{Clamp16(rect.left), Clamp16(rect.top), Clamp16(rect.right), Clamp16(rect.bottom)};
    HRGN uncovered = CreateRectRgn(0, 0, 0, 0);
    // The same rectangle limits both what moves and where it is drawn, so nothing outside it
    // changes. The region must exist beforehand; `ScrollDC` fills it with the part left without
    // valid pixels, which is then invalidated with erasing.
    ScrollDC(fDeviceContext, dh, dv, &area, &area, uncovered, nullptr);
    InvalidateRgn(fNativeWindow, uncovered, TRUE);
    DeleteObject(uncovered);
}

void KWinWindow::InvalidateRect(const Rect16& rect) {
    if (!fDeviceContext) return;
    RECT cut{};
    if (DeviceRect(fDeviceContext, rect, cut)) ::InvalidateRect(fNativeWindow, &cut, FALSE);
}

void KWinWindow::ValidateRect(const Rect16& rect) {
    if (!fDeviceContext) return;
    RECT cut{};
    if (DeviceRect(fDeviceContext, rect, cut)) ::ValidateRect(fNativeWindow, &cut);
}

void KWinWindow::SetOrigin(int16_t, int16_t) {
    Failure(-1, 0);
}

void KWinWindow::SetShown(bool show, bool activate) {
    if (!fNativeWindow) return;
    TWinPlatformState& state = WinState();
    // A floating window comes here even when activation is asked for, so showing it leaves the
    // active window as it is. Enabling comes before showing and disabling after hiding, so the
    // window is enabled whenever it is visible.
    if (!activate || fFloating) {
        // A dialog box is shown and hidden with the window's show message, which its procedure
        // counts to keep the frame (its menu bar) and the floating windows disabled while it
        // shows, however it is shown.
        const bool modal = IsModalDialogWindow();
        if (show) {
            EnableWindow(fNativeWindow, TRUE);
            if (modal)
                ShowWindow(fNativeWindow, SW_SHOWNA);
            else
                ShowWindowQuietly(fNativeWindow, SW_SHOWNA);
        } else {
            if (modal)
                ShowWindow(fNativeWindow, SW_HIDE);
            else
                ShowWindowQuietly(fNativeWindow, SW_HIDE);
            EnableWindow(fNativeWindow, FALSE);
        }
        return;
    }
    if (show) {
        int command = SW_SHOWMAXIMIZED;
        if (!fMaximiseOnShow) {
            switch (GetWindowState()) {
            case kWindowStateNormal: command = SW_SHOW; break;
            case kWindowStateMaximised: command = SW_SHOWMAXIMIZED; break;
            case kWindowStateMinimised: command = SW_SHOWMINIMIZED; break;
            default: Failure(-1, 0); return;
            }
        }
        // The window behind gets its inactive caption before this one is shown, so that two
        // captions do not look active at once. With no window behind, the peer is null and the
        // step is skipped.
        if (KWinWindow* behind = WinPeerOf(GetNextFrontWinWindow(&fWindow)))
            SendMessage(behind->fNativeWindow, WM_NCACTIVATE, FALSE, 0);
        EnableWindow(fNativeWindow, TRUE);
        ShowWindow(fNativeWindow, command);
        fMaximiseOnShow = false;
        if (IsDocumentWindow() && state.mdiClient)
            SendMessage(state.mdiClient, WM_MDIACTIVATE, WPARAM(fNativeWindow), 0);
        SendMessage(fNativeWindow, WM_NCACTIVATE, TRUE, 0);
        SendMessage(fNativeWindow, WM_CHILDACTIVATE, 0, 0);
        return;
    }
    // The rectangle of a minimised window is only its icon, so the restored position is saved in
    // the attributes before hiding.
    if (IsIconic(fNativeWindow)) {
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        if (GetWindowPlacement(fNativeWindow, &placement)) fAttributes.windowRect = ToRect16(placement.rcNormalPosition);
    }
    // This has to be asked before hiding, because the walk starts at the active window and hiding
    // can change which one that is.
    const bool wasFront = GetNextFrontWinWindow(nullptr) == &fWindow;
    {
        TFlagScope erasingWhite(state.eraseWhite);
        ShowWindow(fNativeWindow, SW_HIDE);
    }
    SendMessage(fNativeWindow, WM_NCACTIVATE, FALSE, 0);
    EnableWindow(fNativeWindow, FALSE);
    if (!wasFront) return;
    for (KWindow* next = GetNextFrontWinWindow(&fWindow); next; next = GetNextFrontWinWindow(next)) {
        KWinWindow* peer = WinPeerOf(next);
        // The first visible framework window behind comes to the top. `SWP_NOACTIVATE` is left out
        // here, so it also becomes the active one. Hidden windows are passed over.
        if (peer && peer->fNativeWindow && IsWindowVisible(peer->fNativeWindow)) {
            SetWindowPosition(peer->fNativeWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            break;
        }
    }
}

void KWinWindow::GetClientRect(Rect16& rect) {
    RECT client{};
    if (fNativeWindow) ::GetClientRect(fNativeWindow, &client);
    rect = ToRect16(client);
}

void KWinWindow::SetBounds(const Rect16& rect, bool redraw) {
    if (!fNativeWindow) return;
    // Callers give the client area, while the native call wants the whole window. The null window
    // to insert after is ignored because of `SWP_NOZORDER`.
    const Rect16 outer = GrowByInsets(fNativeWindow, rect);
    TFlagScope positioning(fBeingPositioned);
    SetWindowPosition(fNativeWindow, nullptr, outer.left, outer.top, outer.right - outer.left,
                      outer.bottom - outer.top, SWP_NOACTIVATE | SWP_NOZORDER | (redraw ? 0 : SWP_NOREDRAW));
}

void KWinWindow::SetTitle(const TString& title) {
    if (!fNativeWindow) return;
    if (!fFloating) {
        SetWindowText(fNativeWindow, title.GetText());
        return;
    }
    // A floating window shows only the name part: "tools/brush.pal" becomes "brush". The other
    // kinds show the title unchanged.
    TString255 name;
    FileNamePart(title, name);
    SetWindowText(fNativeWindow, name.GetText());
}

void KWinWindow::GetTitle(TString& title) {
    // At most 100 characters are read; a longer title comes back cut.
    char text[101] = {};
    if (fNativeWindow) GetWindowText(fNativeWindow, text, int(sizeof text));
    title.SetText(text);
}

bool KWinWindow::IsVisible() {
    return fNativeWindow && IsWindowVisible(fNativeWindow);
}

void KWinWindow::Select() {
    SetShown(true, true);
    // `SetShown` shows a floating window without changing its place in the z-order, so it is
    // raised here separately, still without activation.
    if (fFloating && fNativeWindow)
        SetWindowPosition(fNativeWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    bool maximised = false;
    if (GetActiveDocumentWindow(&maximised) && maximised && fNativeWindow)
        ::InvalidateRect(fNativeWindow, nullptr, FALSE);
}

void KWinWindow::ClipRect(const Rect16& rect) {
    // Intersecting can only make the clip smaller; `SetClipRect` sets a new one.
    if (fDeviceContext) IntersectClipRect(fDeviceContext, rect.left, rect.top, rect.right, rect.bottom);
}

void KWinWindow::ExcludeClipRect(const Rect16& rect) {
    if (fDeviceContext) ::ExcludeClipRect(fDeviceContext, rect.left, rect.top, rect.right, rect.bottom);
}

void KWinWindow::PeerHookA(intptr_t) {}

void KWinWindow::GetClipRect(Rect16&) {
    Failure(kPortNotImplemented, 0); // 35526: not offered by this peer
}

void KWinWindow::SetClipRect(const Rect16& rect) {
    KWinPort* port = GetWinPort();
    if (!port || !fDeviceContext) return;
    HRGN region = CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom);
    // The port holds the one region handle, so the old one is deleted before it is replaced.
    // `SelectClipRgn` works with a copy, so the handle stays with the port until `EndPaint` or the
    // next call here.
    if (HRGN old = port->GetClipRegionHandle()) DeleteObject(old);
    port->SetClipRegionHandle(region);
    SelectClipRgn(fDeviceContext, region);
}

bool KWinWindow::GetUpdateRect() {
    // With no rectangle to fill, the call only tells whether an update is pending, and FALSE keeps
    // it from erasing the background.
    return fNativeWindow && ::GetUpdateRect(fNativeWindow, nullptr, FALSE);
}

void KWinWindow::Update() {
    if (fNativeWindow) UpdateWindow(fNativeWindow);
}

void KWinWindow::BeginPaint(Rect16& area) {
    KWinPort* port = GetWinPort();
    if (!FailIfNull(port)) return;
    // A clip region still held by the port counts as a paint that was not ended. Every
    // `BeginPaint` therefore needs its `EndPaint`, which frees the region.
    if (port->GetClipRegionHandle()) {
        Failure(-1, 0);
        return;
    }
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    // The update region must be copied first, because the native `BeginPaint` validates the window
    // and leaves it empty. `area` is the bounding box of that copy, so it can cover more than
    // needs drawing.
    GetUpdateRgn(fNativeWindow, region, FALSE);
    port->SetClipRegionHandle(region);
    ::BeginPaint(fNativeWindow, &fPaint);
    RealizePalette(fDeviceContext);
    GetViewportOrgEx(fDeviceContext, &fPaintOrigin);
    RECT box{};
    GetRgnBox(region, &box);
    area = ToRect16(box);
}

void KWinWindow::RestoreClip() {
    Failure(kPortNotImplemented, 0); // 35526: not offered by this peer
}

void KWinWindow::EndPaint() {
    // Deleting the region and clearing the handle lets the next `BeginPaint` through. The clip is
    // then taken off the context, which stays in use outside painting.
    if (KWinPort* port = GetWinPort(); port && port->GetClipRegionHandle()) {
        DeleteObject(port->GetClipRegionHandle());
        port->SetClipRegionHandle(nullptr);
    }
    if (fNativeWindow) ::EndPaint(fNativeWindow, &fPaint);
    fPaint = {};
    if (fDeviceContext) SelectClipRgn(fDeviceContext, nullptr);
}

void KWinWindow::DrawFrame(const Rect16& rect) {
    if (!fNativeWindow || !fDeviceContext) return;
    RECT area = ToRECT(rect);
    FillRect(fDeviceContext, &area, GetSysColorBrush(COLOR_BTNFACE));
    if (!IsNewShell()) {
        RECT grown{area.left - 1, area.top - 1, area.right + 1, area.bottom + 1};
        FrameRect(fDeviceContext, &grown, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        return;
    }
    // The size grip: diagonals from the right edge down to the bottom edge, one per pixel.
    HPEN pens[3] = {CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)),
                    CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT)),
                    CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE))};
    HGDIOBJ previous = SelectObject(fDeviceContext, pens[0]);
    // The shorter side sets the number of lines, so a 16 by 12 box gets 12 diagonals and none
    // leaves it.
    const int size = std::min(area.right - area.left, area.bottom - area.top);
    for (int i = 0; i < size; ++i) {
        SelectObject(fDeviceContext, pens[i % 3]);
        // `LineTo` leaves out its end point, so the last pixel lies on the row above
        // `area.bottom`. For i = 2 the pixels are (right - 1, bottom - 3), (right - 2, bottom - 2)
        // and (right - 3, bottom - 1). The colours repeat as shadow, highlight, face.
        MoveToEx(fDeviceContext, area.right - 1, area.bottom - 1 - i, nullptr);
        LineTo(fDeviceContext, area.right - 2 - i, area.bottom);
    }
    // A pen must not be deleted while it is selected, so the earlier one goes back into the
    // context first.
    SelectObject(fDeviceContext, previous);
    for (HPEN pen : pens) DeleteObject(pen);
}

void KWinWindow::GlobalToLocal(Point16& point) {
    POINT device{}, viewport{};
    if (fDeviceContext) {
        GetDCOrgEx(fDeviceContext, &device);
        GetViewportOrgEx(fDeviceContext, &viewport);
    }
    // The context's place on the screen and the viewport origin are both taken off: 300 with a
    // context at 100 and an origin of -20 gives 220. Without a context the point is only clamped.
    point = {Clamp16(point.h - device.x - viewport.x), Clamp16(point.v - device.y - viewport.y)};
}

void KWinWindow::LocalToGlobal(Point16& point) {
    POINT device{}, viewport{};
    if (fDeviceContext) {
        GetDCOrgEx(fDeviceContext, &device);
        GetViewportOrgEx(fDeviceContext, &viewport);
    }
    // The reverse of `GlobalToLocal`: 220 + 100 - 20 gives 300 again, as long as neither
    // conversion is clamped.
    point = {Clamp16(point.h + device.x + viewport.x), Clamp16(point.v + device.y + viewport.y)};
}

void KWinWindow::GetBackColor(RGBColor16& color) {
    const COLORREF back = fDeviceContext ? GetBkColor(fDeviceContext) : RGB(255, 255, 255);
    // Each 8-bit part becomes the high byte of a 16-bit one, so 255 gives 65280 and not 65535.
    color = {uint16_t(GetRValue(back) * 256), uint16_t(GetGValue(back) * 256), uint16_t(GetBValue(back) * 256)};
}

void KWinWindow::SetParentToDesktop(bool child) {
    if (!fNativeWindow) return;
    TWinPlatformState& state = WinState();
    // Popup and child exclude each other, so both bits are cleared before exactly one is set. The
    // quiet flag covers the style change and the change of parent together.
    const LONG style = LONG(GetWindowLongPtr(fNativeWindow, GWL_STYLE)) & ~LONG(WS_POPUP | WS_CHILD);
    TFlagScope quiet(state.activationQuiet);
    SetWindowLong(fNativeWindow, GWL_STYLE, style | LONG(child ? WS_CHILD : WS_POPUP));
    SetParent(fNativeWindow, child ? state.frameWindow : nullptr);
}

void KWinWindow::PeerHookB(intptr_t) {}

void KWinWindow::SetFloating(bool floating) {
    if (floating == fAttributes.floating) return;
    // The reference and `visible` live on the stack because the members go with the peer halfway
    // through; the last steps use only such locals.
    KWindow& window = fWindow;
    const bool visible = window.IsVisible();
    // The new record: the frame on the screen (to floating) or in the MDI client (to document).
    KWindowAttributes rebuilt = fAttributes;
    GetTitle(rebuilt.title);
    Rect16 frame = window.GetFrame().ToRect16();
    if (floating) {
        ClientToScreenRect(frame);
        rebuilt.kind = kFloatingWindowKind;
    } else {
        ScreenToClientRect(frame);
        rebuilt.kind = kDocumentWindowKind;
    }
    rebuilt.floating = floating;
    rebuilt.windowRect = frame;
    rebuilt.windowState = GetWindowState();
    if (visible) SetShown(false, true);
    window.MoveTo({frame.left, frame.top});
    // Deletes this peer: nothing of it is used below.
    window.SetWindowPeer(nullptr);
    window.GetAttributes() = rebuilt;
    window.MakePeer();
    if (visible) window.SetShown(true, true);
}

void KWinWindow::SetWindowState(int16_t state, bool flag) {
    WPARAM command = 0;
    switch (state) {
    case kWindowStateNormal: command = SC_RESTORE; break;
    case kWindowStateMaximised: command = SC_MAXIMIZE; break;
    case kWindowStateMinimised: command = SC_MINIMIZE; break;
    default: Failure(-1, 0); return;
    }
    // An unknown state has already raised, so the base class hears only of the three valid ones.
    // It is told even when there is no native window to change.
    KWindowPeer::SetWindowState(state, flag);
    if (!fNativeWindow) return;
    // A floating window already in its normal state stays as it is: restoring it again would
    // activate it and take the activation from the frame (a workspace restores every palette).
    if (fFloating && state == kWindowStateNormal && !IsIconic(fNativeWindow) && !IsZoomed(fNativeWindow))
        return;
    SendMessage(fNativeWindow, WM_SYSCOMMAND, command, 0);
}

void* KWinWindow::GetNativeWindowData() {
    return fNativeWindow;
}

HMENU KWinWindow::AddSystemMenuItems() {
    if (!fNativeWindow) return nullptr;
    HMENU menu = GetSystemMenu(fNativeWindow, FALSE);
    if (!menu) return nullptr;
    // The copy is taken once, before anything is added. Each later call empties the menu and fills
    // it from this copy, so the float command is never in it twice.
    if (!fSystemMenuCopy) {
        fSystemMenuCopy = CreatePopupMenu();
        AppendMenuItems(fSystemMenuCopy, menu);
    }
    while (GetMenuItemCount(menu) > 0) DeleteMenu(menu, 0, MF_BYPOSITION);
    AppendMenuItems(menu, fSystemMenuCopy);
    if (fAttributes.mayFloat) {
        TString255 text;
        GetIndexedString(text, kToggleFloatStringList, kToggleFloatStringIndex);
        // The command goes in directly before the maximise item, which is found by its id.
        InsertMenu(menu, UINT(SC_MAXIMIZE), MF_BYCOMMAND | MF_STRING, kToggleFloatCommand, text.GetText());
    }
    return menu;
}

// There is nothing to release: the menu belongs to its window, and the copy is freed by the
// destructor.
void KWinWindow::ReleaseSystemMenu(HMENU) {}

// Window functions ----------------------------------------------------------------------------------

KWindow* GetNextFrontWinWindow(KWindow* window) {
    HWND start = nullptr;
    if (window) {
        KWinWindow* peer = WinPeerOf(window);
        start = peer ? peer->GetNativeWindow() : nullptr;
        // A window without a native one has no place in the z-order. Going on with a null start
        // would begin at the front and return an unrelated window.
        if (!start) return nullptr;
    }
    // The walk ends when it comes back to where it started; the bound only guards against a
    // z-order that changes under it.
    HWND native = start ? NativeWindowAfter(start) : NativeWindowAfter(nullptr);
    for (int steps = 0; native && native != start && steps < 100000; ++steps) {
        KWindow* found = FindFrameworkWindow(native);
        KWinWindow* peer = WinPeerOf(found);
        // The peer's own flag decides when there is one; the framework window is asked only when
        // it has no Win32 peer. Native windows unknown to the framework are passed over.
        if (found && !(peer ? peer->IsFloatingPeer() : found->IsFloating())) return found;
        native = NativeWindowAfter(native);
    }
    return nullptr;
}

void ClientToScreenRect(Rect16& rect) {
    ConvertRect(rect, ClientToScreen);
}

void ScreenToClientRect(Rect16& rect) {
    ConvertRect(rect, ScreenToClient);
}

void SetWindowPosition(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    SetWindowPos(window, insertAfter, x, y, width, height, flags);
}

void ShowWindowQuietly(HWND window, int mode) {
    // Position, size, order and activation all stay as they are, so the zeros passed along have no
    // effect. Modes other than `SW_HIDE` and `SW_SHOWNA` do nothing.
    constexpr UINT kQuiet = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    if (mode == SW_HIDE)
        SetWindowPosition(window, nullptr, 0, 0, 0, 0, kQuiet | SWP_HIDEWINDOW);
    else if (mode == SW_SHOWNA)
        SetWindowPosition(window, nullptr, 0, 0, 0, 0, kQuiet | SWP_SHOWWINDOW);
}

void BeginDeferredWindowMoves() {}

void EndDeferredWindowMoves() {}

void RemoveDoubleSeparators(HMENU menu) {
    // Walking backwards, a separator goes when the item after it is a separator or there is none.
    bool nextIsSeparator = true;
    // Going backwards, a deletion does not shift the items still to be visited. Move, separator,
    // separator, Close, separator loses its last item, keeps the separator before Close and drops
    // the one before that, leaving Move, separator, Close. A separator at the very top stays when
    // an ordinary item follows it.
    for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
        const bool separator = (GetMenuState(menu, UINT(i), MF_BYPOSITION) & MF_SEPARATOR) != 0;
        if (separator && nextIsSeparator) {
            DeleteMenu(menu, UINT(i), MF_BYPOSITION);
            continue;
        }
        nextIsSeparator = separator;
    }
}
