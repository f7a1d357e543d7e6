// platform/win32/KWinPrinter.cpp - the printer: the probe of the default printer, the dialogs
// with the print hook and the rasterise panel, paper and printable area, the document and the
// passthrough of raw PostScript.
#include "platform/win32/KWinPrinter.h"

#include "foundation/Failure.h"
#include "foundation/Rect32.h"
#include "foundation/TString.h"
#include "framework/KApplication.h"
#include "framework/KDocument.h"
#include "framework/KWindow.h"
#include "platform/win32/KWinPort.h"
#include "platform/win32/ToolboxUtilities.h"
#include "platform/win32/WinPlatformState.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

uintptr_t PrintHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR RasterizePanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

// The rasterise panel's controls and the print dialog's printer list.
constexpr int kRasterizeBox = 1040;
constexpr int kResolutionCombo = 1041;
constexpr int kPrinterList = 1139;

constexpr char kPanelName[] = "VTPRINT95";
constexpr char kDocumentName[] = "Print File";

/// The name of the front window's document without its file's extension ("scene1" for
/// "scene1.tsc"); "Print File" without a named document.
std::string FrontDocumentName() {
    KApplication* application = GetApplication();
    KWindow* front = application ? application->GetFrontWindow() : nullptr;
    auto* document = front ? dynamic_cast<KDocument*>(front->GetDocument()) : nullptr;
    if (!document) return kDocumentName;
    TString255 text;
    document->GetName(text);
    std::string name(text.GetText(), static_cast<size_t>(text.GetByteLength()));
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0 && name.size() - dot <= 5) name.erase(dot);
    return name.empty() ? kDocumentName : name;
}

/// The module state: probed once, by the first printer made.
struct PrinterProbe {
    bool done = false;
    bool found = false;
    int16_t rasterResolution = 0;
};
PrinterProbe gProbe;

/// The printer whose print dialog runs (dialogs are modal, so one at a time).
KWinPrinter* gDialogPrinter = nullptr;

/// The printer driver's entry that answers and fills device modes.
using ExtDeviceModeEntry = LONG (*)(HWND, HMODULE, DEVMODE*, LPSTR, LPSTR, DEVMODE*, LPSTR, UINT);

/// Device, driver and port of the default printer (the profile's entry "device,driver,port").
struct PrinterNames {
    std::string device, driver, port;
};

PrinterNames DefaultPrinterNames() {
    char entry[256] = {};
    GetProfileString("windows", "device", "", entry, sizeof entry);
    PrinterNames names;
    std::string* parts[] = {&names.device, &names.driver, &names.port};
    size_t part = 0;
    for (const char* c = entry; *c; ++c) {
        if (*c == ',' && part < 2)
            ++part;
        else
            parts[part]->push_back(*c);
    }
    return names;
}

/// The names of a DEVNAMES block; false when it is missing or damaged.
bool ReadDevNames(HGLOBAL block, PrinterNames& names) {
    if (!block) return false;
    const size_t size = GlobalSize(block);
    const auto* bytes = static_cast<const char*>(GlobalLock(block));
    if (!bytes) return false;
    bool ok = size > sizeof(DEVNAMES);
    if (ok) {
        DEVNAMES header;
        std::memcpy(&header, bytes, sizeof header);
        auto text = [&](WORD offset, std::string& out) {
            if (offset >= size || !std::memchr(bytes + offset, 0, size - offset)) return false;
            out = bytes + offset;
            return true;
        };
        ok = text(header.wDriverOffset, names.driver) && text(header.wDeviceOffset, names.device) &&
             text(header.wOutputOffset, names.port);
    }
    GlobalUnlock(block);
    return ok;
}

/// A copy of a device mode block, read no further than the block and its size field; false
/// without one.
bool ReadDevMode(HGLOBAL block, DEVMODE& mode) {
    mode = DEVMODE{};
    if (!block) return false;
    const size_t size = GlobalSize(block);
    const void* bytes = GlobalLock(block);
    if (!bytes) return false;
    constexpr size_t kHeader = offsetof(DEVMODE, dmFields);
    bool ok = size >= kHeader;
    if (ok) {
        std::memcpy(&mode, bytes, kHeader);
        const size_t n = std::min({size, sizeof(DEVMODE), std::max<size_t>(mode.dmSize, kHeader)});
        std::memcpy(&mode, bytes, n);
    }
    GlobalUnlock(block);
    return ok;
}

/// Horizontal dots per inch of the named printer; 0 when no context can be made.
int32_t PrinterResolution(const char* driver, const char* device, const char* port) {
    HDC ic = CreateIC(driver, device, port, nullptr);
    if (!ic) return 0;
    const int32_t resolution = GetDeviceCaps(ic, LOGPIXELSX);
    DeleteDC(ic);
    return resolution;
}

void Probe() {
    if (gProbe.done) return;
    gProbe.done = true;
    const PrinterNames names = DefaultPrinterNames();
    const int32_t resolution = names.device.empty() || names.driver.empty()
                                   ? 0
                                   : PrinterResolution(names.driver.c_str(), names.device.c_str(),
                                                       names.port.empty() ? nullptr : names.port.c_str());
    gProbe.found = resolution > 0;
    gProbe.rasterResolution = int16_t(std::min<int32_t>(resolution, kMaxDefaultRasterResolution));
}

// 16.16 points of a size in points.
constexpr int32_t Fixed(double points) {
    return int32_t(points * 65536);
}

struct PaperEntry {
    int16_t code;
    int32_t width, height;
};

// Paper codes and their sizes in points.
constexpr PaperEntry kPapers[] = {
    {1, Fixed(612), Fixed(792)},
    {2, Fixed(612), Fixed(792)},
    {18, Fixed(612), Fixed(792)},
    {3, Fixed(792), Fixed(1224)},
    {17, Fixed(792), Fixed(1224)},
    {4, Fixed(1224), Fixed(792)},
    {5, Fixed(612), Fixed(1008)},
    {6, Fixed(396), Fixed(612)},
    {7, Fixed(540), Fixed(756)},
    {8, Fixed(841.88671875), Fixed(1190.55078125)},
    {9, Fixed(595.2734375), Fixed(841.88671875)},
    {10, Fixed(595.2734375), Fixed(841.88671875)},
    {11, Fixed(419.52734375), Fixed(595.2734375)},
    {12, Fixed(708.66015625), Fixed(1003.4609375)},
    {13, Fixed(515.90234375), Fixed(728.50390625)},
    {14, Fixed(612), Fixed(936)},
    {41, Fixed(612), Fixed(936)},
    {15, Fixed(609.4453125), Fixed(779.52734375)},
    {16, Fixed(720), Fixed(1008)},
    {19, Fixed(279), Fixed(639)},
    {20, Fixed(297), Fixed(684)},
    {21, Fixed(324), Fixed(747)},
    {22, Fixed(324), Fixed(792)},
    {23, Fixed(360), Fixed(828)},
    {27, Fixed(311.80859375), Fixed(623.62109375)},
    {28, Fixed(459.2109375), Fixed(649.1328125)},
    {29, Fixed(918.421875), Fixed(1298.265625)},
    {30, Fixed(649.1328125), Fixed(918.421875)},
    {31, Fixed(323.1484375), Fixed(459.2109375)},
    {32, Fixed(323.1484375), Fixed(649.1328125)},
    {33, Fixed(708.66015625), Fixed(1000.62890625)},
    {34, Fixed(498.89453125), Fixed(708.66015625)},
    {35, Fixed(498.89453125), Fixed(354.328125)},
    {36, Fixed(311.80859375), Fixed(651.96484375)},
    {37, Fixed(279), Fixed(540)},
    {38, Fixed(261), Fixed(468)},
    {39, Fixed(1071), Fixed(792)},
    {40, Fixed(612), Fixed(864)},
};

// Tenths of a millimetre as 16.16 points (72 / 25.4 points per millimetre, 8 bits of fraction
// kept before the shift).
int32_t TenthsToFixed(int32_t tenths) {
    return int32_t((int64_t(tenths) * 18432 / 254) << 8);
}

/// Centres a window on the screen.
void CentreOnScreen(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    SetWindowPos(window, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

/// The printer chosen in the print dialog's printer list; empty when none.
std::string ChosenPrinter(HWND printDialog) {
    HWND list = GetDlgItem(printDialog, kPrinterList);
    if (!list) return {};
    const LRESULT index = SendMessage(list, CB_GETCURSEL, 0, 0);
    if (index < 0) return {};
    const LRESULT length = SendMessage(list, CB_GETLBTEXTLEN, WPARAM(index), 0);
    if (length <= 0) return {};
    std::string name(size_t(length) + 1, '\0');
    SendMessage(list, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(name.data()));
    name.resize(std::strlen(name.c_str()));
    return name;
}

/// The typed or chosen resolution of the panel (0 when it is no number).
int32_t TypedResolution(HWND panel) {
    BOOL ok = FALSE;
    const UINT value = GetDlgItemInt(panel, kResolutionCombo, &ok, FALSE);
    return ok ? int32_t(std::min<UINT>(value, INT16_MAX)) : 0;
}

} // namespace

void PaperSizeOf(const DEVMODE& mode, int32_t& width, int32_t& height) {
    width = Fixed(612);
    height = Fixed(792);
    if (mode.dmFields & DM_PAPERSIZE) {
        for (const PaperEntry& paper : kPapers)
            if (paper.code == mode.dmPaperSize) {
                width = paper.width;
                height = paper.height;
            }
    } else if ((mode.dmFields & DM_PAPERLENGTH) && (mode.dmFields & DM_PAPERWIDTH)) {
        width = TenthsToFixed(mode.dmPaperWidth);
        height = TenthsToFixed(mode.dmPaperLength);
    }
    if ((mode.dmFields & DM_ORIENTATION) && mode.dmOrientation == DMORIENT_LANDSCAPE) std::swap(width, height);
    // A scale of 0 or below says nothing (and must not divide).
    if ((mode.dmFields & DM_SCALE) && mode.dmScale > 0) {
        width = int32_t(int64_t(width / mode.dmScale) * 100);
        height = int32_t(int64_t(height / mode.dmScale) * 100);
    }
}

int32_t RasterResolutionChoices(int32_t printerResolution, int16_t (&list)[5]) {
    int32_t count = 0;
    bool listed = false;
    for (int16_t choice : {72, 200, 300, 600}) {
        if (choice > printerResolution) continue;
        list[count++] = choice;
        listed = listed || choice == printerResolution;
    }
    if (!listed && printerResolution > 0 && printerResolution <= INT16_MAX)
        list[count++] = int16_t(printerResolution);
    return count;
}

void ForgetPrinterProbe() {
    gProbe = PrinterProbe{};
}

KWinPrinter* NewWinPrinter() {
    Probe();
    return new (std::nothrow) KWinPrinter;
}

// KPassthroughStream Definition -----------------------------------------------------------------

KPassthroughStream::KPassthroughStream(KWinPrinter& printer, uint8_t* buffer)
    : TMemoryStream(buffer, kPassthroughBufferSize, kStreamReadable | kStreamWritable), fPrinter(printer) {}

void KPassthroughStream::Write(const void* bytes, int32_t n) {
    // A write is split at the buffer's end, so that no write is too large for the buffer and
    // every block sent but the last is full.
    const auto* at = static_cast<const uint8_t*>(bytes);
    while (n > 0) {
        const int32_t room = kPassthroughBufferSize - Offset();
        const int32_t piece = std::min(n, room > 0 ? room : kPassthroughBufferSize);
        // A full buffer is sent and starts again before the piece goes in.
        const int32_t expected = room > 0 ? Offset() + piece : piece;
        TMemoryStream::Write(at, piece);
        if (Offset() != expected) return; // refused, and no failure frame took the failure
        at += piece;
        n -= piece;
    }
}

void KPassthroughStream::Overflow() {
    fPrinter.FlushPassthrough(*this);
}

// KWinPrinter Definition ------------------------------------------------------------------------

KWinPrinter::KWinPrinter()
    : fPassthroughBuffer(std::make_unique<uint8_t[]>(size_t(kPassthroughBufferSize))),
      fPrinterFound(gProbe.found),
      fRasterResolution(gProbe.rasterResolution) {
    fDialog.lStructSize = sizeof(PRINTDLG);
    fDialog.hwndOwner = GetActiveWindow();
    fDialog.Flags = PD_RETURNDC | PD_USEDEVMODECOPIES | PD_COLLATE | PD_PAGENUMS;
    fDialog.nFromPage = fDialog.nToPage = fDialog.nMinPage = fDialog.nMaxPage = fDialog.nCopies = 1;
    fDialog.lCustData = reinterpret_cast<LPARAM>(this);
}

KWinPrinter::~KWinPrinter() {
    // The device names and the device mode go even without a context, so that a cancelled
    // dialog leaves no block behind.
    if (fDialog.hDevMode) GlobalFree(fDialog.hDevMode);
    if (fDialog.hDevNames) GlobalFree(fDialog.hDevNames);
    fPagePort.reset();
    if (fDialog.hDC) DeleteDC(fDialog.hDC);
    fPassthrough.reset();
}

void KWinPrinter::MakeDeviceMode() {
    if (fDialog.hDevMode) return;
    PrinterNames names;
    if (!ReadDevNames(fDialog.hDevNames, names)) names = DefaultPrinterNames();
    if (names.driver.empty()) return;
    char folder[1024] = {};
    const UINT length = GetSystemDirectory(folder, sizeof folder);
    if (length == 0 || length >= sizeof folder) return;
    const std::string module = std::string(folder) + "/" + names.driver + ".DRV";
    HMODULE driver = LoadLibrary(module.c_str());
    if (!driver) return;
    if (auto entry = reinterpret_cast<ExtDeviceModeEntry>(GetProcAddress(driver, "ExtDeviceMode"))) {
        std::string device = names.device, port = names.port;
        const LONG size = entry(nullptr, driver, nullptr, device.data(), port.data(), nullptr, nullptr, 0);
        if (size >= LONG(offsetof(DEVMODE, dmFields) + sizeof(DWORD)) && size <= 0xFFFF) {
            HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, SIZE_T(size));
            if (auto* mode = static_cast<DEVMODE*>(GlobalLock(block))) {
                // Only the header: what the driver has not been told stays its default.
                std::strncpy(mode->dmDeviceName, names.device.c_str(), sizeof mode->dmDeviceName - 1);
                mode->dmSpecVersion = 48;
                mode->dmDriverVersion = 0;
                mode->dmSize = WORD(size);
                mode->dmDriverExtra = 0;
                mode->dmFields = 0;
                GlobalUnlock(block);
                fDialog.hDevMode = block;
            } else if (block) {
                GlobalFree(block);
            }
        }
    }
    FreeLibrary(driver);
}

void KWinPrinter::TakeOrientation(HGLOBAL block) {
    DEVMODE mode;
    if (!ReadDevMode(block, mode) || !(mode.dmFields & DM_ORIENTATION)) return;
    if (mode.dmOrientation == DMORIENT_PORTRAIT)
        fOrientationWish = kPortrait;
    else if (mode.dmOrientation == DMORIENT_LANDSCAPE)
        fOrientationWish = kLandscape;
    else
        Failure(-1, 0);
}

bool KWinPrinter::RunDialog(bool setup) {
    // 1. The device mode, made once through the driver.
    MakeDeviceMode();
    // 2. The orientation wish.
    if (fOrientationWish != kNoWish && fDialog.hDevMode &&
        GlobalSize(fDialog.hDevMode) >= offsetof(DEVMODE, dmPaperSize)) {
        if (auto* mode = static_cast<DEVMODE*>(GlobalLock(fDialog.hDevMode))) {
            mode->dmFields |= DM_ORIENTATION;
            mode->dmOrientation = short(fOrientationWish);
            GlobalUnlock(fDialog.hDevMode);
        }
    }
    // 3. The dialog on a copy of the record.
    PRINTDLG request = fDialog;
    if (setup) {
        request.Flags |= PD_PRINTSETUP;
    } else {
        request.Flags |= PD_ENABLEPRINTHOOK;
        request.lpfnPrintHook = PrintHook;
    }
    BOOL confirmed;
    {
        // The component event flag, the printer the hook serves and the panel come back on
        // every way out.
        ComponentEventGuard inComponentEvent;
        struct DialogScope {
            KWinPrinter* previous;
            HWND& panel;
            ~DialogScope() {
                gDialogPrinter = previous;
                panel = nullptr;
            }
        } scope{std::exchange(gDialogPrinter, this), fPanel};
        confirmed = PrintDlg(&request);
    }
    // The dialog may have replaced the blocks it was given; they are the record's either way.
    fDialog.hDevMode = request.hDevMode;
    fDialog.hDevNames = request.hDevNames;
    if (!confirmed) return false;
    // 4. The choices are taken over.
    if (request.hDC != fDialog.hDC) {
        if (fDialog.hDC) DeleteDC(fDialog.hDC);
        fDialog.hDC = request.hDC;
    }
    TakeOrientation(fDialog.hDevMode);
    return true;
}

bool KWinPrinter::DoPrintDialog() {
    return RunDialog(false);
}

bool KWinPrinter::DoPrintSetupDialog() {
    return RunDialog(true);
}

KPort* KWinPrinter::BeginDocument() {
    HDC dc = fDialog.hDC;
    if (!dc) {
        Failure(-1, 0);
        return nullptr;
    }
    // The job, and so the file the PDF printer writes, is named after the front document.
    const std::string name = FrontDocumentName();
    DOCINFO info{};
    info.cbSize = sizeof info;
    info.lpszDocName = name.c_str();
    if (StartDoc(dc, &info) <= 0) {
        Failure(-1, 0);
        return nullptr;
    }
    if (StartPage(dc) <= 0) {
        AbortDoc(dc);
        Failure(-1, 0);
        return nullptr;
    }
    HWND active = GetActiveWindow();
    fDocumentWindow = active == WinState().frameWindow ? nullptr : active;
    fPagePort = std::make_unique<KWinPort>(dc);
    return fPagePort.get();
}

TStream* KWinPrinter::NewPassthroughStream() {
    fPassthrough.reset();
    fPassthrough.reset(new (std::nothrow) KPassthroughStream(*this, fPassthroughBuffer.get()));
    return fPassthrough.get();
}

void KWinPrinter::EndDocument() {
    if (fPassthrough) {
        FlushPassthrough(*fPassthrough);
        fPassthrough.reset();
    }
    if (fDocumentWindow && IsWindow(fDocumentWindow)) {
        SetActiveWindow(fDocumentWindow);
        UpdateWindow(fDocumentWindow);
    }
    fDocumentWindow = nullptr;
    bool ended = true;
    if (HDC dc = fDialog.hDC) {
        ended = EndPage(dc) > 0;
        ended = EndDoc(dc) > 0 && ended;
    }
    fPagePort.reset();
    if (!ended) Failure(-1, 0);
}

bool KWinPrinter::SupportsPostScript() {
    if (!fDialog.hDC) return false;
    const int32_t escape = EPSPRINTING;
    return Escape(fDialog.hDC, QUERYESCSUPPORT, sizeof escape, reinterpret_cast<LPCSTR>(&escape), nullptr) > 0;
}

bool KWinPrinter::ReservedQuery() {
    return false;
}

void KWinPrinter::GetPaperSize(int32_t& width, int32_t& height) {
    DEVMODE mode{};
    PrinterNames names;
    if (!ReadDevNames(fDialog.hDevNames, names) || !ReadDevMode(fDialog.hDevMode, mode)) mode = DEVMODE{};
    PaperSizeOf(mode, width, height);
}

void KWinPrinter::GetPrintableArea(Rect32& area) {
    PrinterNames names;
    DEVMODE mode;
    if (!fDialog.hDC || !ReadDevNames(fDialog.hDevNames, names) || !ReadDevMode(fDialog.hDevMode, mode)) return;
    int32_t paperWidth = 0, paperHeight = 0;
    PaperSizeOf(mode, paperWidth, paperHeight);
    // 2.8346 points per millimetre in 16.16.
    constexpr double kFixedPointsPerMillimetre = 185768.3456;
    const auto printableWidth = int32_t(GetDeviceCaps(fDialog.hDC, HORZSIZE) * kFixedPointsPerMillimetre);
    const auto printableHeight = int32_t(GetDeviceCaps(fDialog.hDC, VERTSIZE) * kFixedPointsPerMillimetre);
    const int32_t left = (paperWidth - printableWidth) / 2 + 1;
    const int32_t top = (paperHeight - printableHeight) / 2 + 1;
    area = {top, left, printableHeight - top, printableWidth - left};
}

int16_t KWinPrinter::GetResolution() {
    return fDialog.hDC ? int16_t(GetDeviceCaps(fDialog.hDC, LOGPIXELSX)) : int16_t(0);
}

KPort* KWinPrinter::GetPort() {
    return fPagePort.get();
}

int32_t KWinPrinter::GetSystemDriveFreeSpace() {
    char folder[1024] = {};
    const UINT length = GetSystemDirectory(folder, sizeof folder);
    if (length == 0 || length >= sizeof folder) return 0;
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
    if (!GetDiskFreeSpace(folder, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters)) return 0;
    const uint64_t bytes = uint64_t(freeClusters) * sectorsPerCluster * bytesPerSector;
    return int32_t(std::min<uint64_t>(bytes, INT32_MAX));
}

void KWinPrinter::FlushPassthrough(TMemoryStream& stream) {
    const int32_t count = stream.Offset();
    if (count > 0 && SupportsPostScript()) {
        // Each block: a 16-bit count, then the bytes.
        std::vector<uint8_t> block(size_t(kPassthroughBufferSize) + 2);
        const uint8_t* from = stream.GetStart();
        for (int32_t sent = 0; sent < count;) {
            const auto piece = uint16_t(std::min(count - sent, kPassthroughBufferSize));
            std::memcpy(block.data(), &piece, sizeof piece);
            std::memcpy(block.data() + 2, from + sent, piece);
            Escape(fDialog.hDC, PASSTHROUGH, piece + 2, reinterpret_cast<LPCSTR>(block.data()), nullptr);
            sent += piece;
        }
    }
    stream.Seek(0, SeekMode::FromStart);
}

// The print hook and the rasterise panel ---------------------------------------------------------

namespace {

/// Fills the panel's list for the printer chosen in the print dialog and answers its
/// resolution; the list is made tall enough to show every entry.
int32_t FillResolutionList(HWND panel, HWND printDialog) {
    HWND combo = GetDlgItem(panel, kResolutionCombo);
    const std::string name = ChosenPrinter(printDialog);
    const int32_t resolution = name.empty() ? 0 : PrinterResolution("winspool", name.c_str(), nullptr);
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    int16_t choices[5];
    const int32_t count = RasterResolutionChoices(resolution, choices);
    for (int32_t i = 0; i < count; ++i) {
        char text[8];
        std::snprintf(text, sizeof text, "%d", choices[i]);
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    RECT r{};
    GetWindowRect(combo, &r);
    const auto field = LONG(SendMessage(combo, CB_GETITEMHEIGHT, WPARAM(-1), 0));
    const auto item = LONG(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
    SetWindowPos(combo, nullptr, 0, 0, r.right - r.left, field + 2 + std::max<int32_t>(count, 1) * item + 2,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return resolution;
}

void ShowResolution(HWND panel, int32_t resolution) {
    SetDlgItemInt(panel, kResolutionCombo, UINT(std::max(resolution, 0)), FALSE);
}

/// Places the panel at the bottom left of the print dialog, which grows by its height.
void PlacePanel(HWND dialog, HWND panel) {
    RECT client{}, panelRect{}, frame{};
    GetClientRect(dialog, &client);
    GetWindowRect(panel, &panelRect);
    GetWindowRect(dialog, &frame);
    const int panelHeight = panelRect.bottom - panelRect.top;
    SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top + panelHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(panel, nullptr, 0, client.bottom, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(panel, SW_SHOW);
}

} // namespace

INT_PTR RasterizePanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM) {
    KWinPrinter* printer = gDialogPrinter;
    if (!printer) return FALSE;
    switch (message) {
    case WM_INITDIALOG: {
        HWND combo = GetDlgItem(panel, kResolutionCombo);
        SendMessage(combo, CB_SETEXTENDEDUI, TRUE, 0);
        SendMessage(combo, CB_LIMITTEXT, 4, 0);
        printer->fPanelPrinterResolution = int16_t(FillResolutionList(panel, GetParent(panel)));
        CheckDlgButton(panel, kRasterizeBox, printer->fRasterize ? BST_CHECKED : BST_UNCHECKED);
        EnableWindow(combo, printer->fRasterize);
        ShowResolution(panel, printer->fRasterResolution);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == kRasterizeBox && HIWORD(wParam) == BN_CLICKED) {
            EnableWindow(GetDlgItem(panel, kResolutionCombo),
                         IsDlgButtonChecked(panel, kRasterizeBox) == BST_CHECKED);
            return TRUE;
        }
        if (LOWORD(wParam) == kResolutionCombo && HIWORD(wParam) == CBN_KILLFOCUS) {
            const int32_t typed = TypedResolution(panel);
            if (typed == 0 || typed > printer->fPanelPrinterResolution)
                ShowResolution(panel, printer->fPanelPrinterResolution);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

uintptr_t PrintHook(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    KWinPrinter* printer = gDialogPrinter;
    if (!printer) return 0;
    switch (message) {
    case WM_INITDIALOG:
        if (IsCTL3DActive(true)) CTL3DSubclassDialog(dialog);
        CentreOnScreen(dialog);
        if (printer->fShowRasterize) {
            printer->fPanel = CreateDialogParam(WinState().instance, kPanelName, dialog, RasterizePanelProc, 0);
            if (printer->fPanel) PlacePanel(dialog, printer->fPanel);
        }
        return 1; // the dialog places the focus
    case WM_COMMAND:
        if (!printer->fPanel) return 0;
        if (LOWORD(wParam) == IDOK) {
            printer->fRasterize = IsDlgButtonChecked(printer->fPanel, kRasterizeBox) == BST_CHECKED;
            printer->fRasterResolution = int16_t(TypedResolution(printer->fPanel));
        } else if (LOWORD(wParam) == kPrinterList && HIWORD(wParam) == CBN_SELENDOK) {
            printer->fPanelPrinterResolution = int16_t(FillResolutionList(printer->fPanel, dialog));
            if (TypedResolution(printer->fPanel) > printer->fPanelPrinterResolution)
                ShowResolution(printer->fPanel, printer->fPanelPrinterResolution);
        }
        return 0;
    }
    return 0;
}
