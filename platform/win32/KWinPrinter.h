// platform/win32/KWinPrinter.h - the Win32 printer and print job: the system print and
// print-setup dialogs with the program's hook and its rasterise panel ("VTPRINT95"), the chosen
// device mode, names and printer context, the paper size and printable area in 16.16 points, a
// document of one page drawn through a `KWinPort` on the printer context, and raw PostScript
// passed to printers that take it.
//
// The first printer made probes the default printer (the profile's ("windows", "device")
// entry): whether it exists and its horizontal resolution capped at 200 dots per inch, the
// raster resolution every printer starts with. Failures: a device mode whose orientation is
// neither portrait nor landscape, and a document the printer refuses, raise -1. Main thread
// only.
#pragma once

#include "foundation/KPrinter.h"
#include "foundation/TMemoryStream.h"
#include "platform/winapi/WinApi.h"

#include <cstdint>
#include <memory>

class KWinPort;
class KWinPrinter;

/// The passthrough buffer: the most raw PostScript sent in one escape.
constexpr int32_t kPassthroughBufferSize = 0x7F00;
/// The largest resolution the raster choice starts from.
constexpr int16_t kMaxDefaultRasterResolution = 200;

/// The platform's `NewPrinter`: a new printer (probing the default printer the first time);
/// null when memory is short.
KWinPrinter* NewWinPrinter();
/// Probes the default printer again with the next printer made (the printers were changed).
void ForgetPrinterProbe();

/// The paper of a device mode in 16.16 points, portrait unless the device mode says landscape:
/// the paper code's size from the table, else the paper length and width (tenths of a
/// millimetre), else Letter (612 x 792); a scale (percent) above 0 divides both.
void PaperSizeOf(const DEVMODE& mode, int32_t& width, int32_t& height);

/// The resolutions the rasterise panel offers a printer of `printerResolution` dots per inch:
/// each of 72, 200, 300 and 600 up to it, then its own when it is none of them. Answers the
/// count (at most 5) written to `list`.
int32_t RasterResolutionChoices(int32_t printerResolution, int16_t (&list)[5]);

/// A memory stream over the printer's passthrough buffer: whatever does not fit is sent to the
/// printer (`KWinPrinter::FlushPassthrough`) and the buffer starts again, so every block but
/// the last is full.
class KPassthroughStream final : public TMemoryStream {
public:
    KPassthroughStream(KWinPrinter& printer, uint8_t* buffer);
    /// Fills the buffer up to its end before each flush.
    void Write(const void* bytes, int32_t n) override;
    /// Sends the buffer to the printer and rewinds.
    void Overflow() override;

private:
    KWinPrinter& fPrinter;
};

class KWinPrinter final : public KPrinter {
public:
    /// Idle: no device mode, names or context yet; the print-dialog record owned by the active
    /// window; the probe's printer-found flag and raster resolution.
    KWinPrinter();
    /// Frees the device mode and names, deletes the context, the page port and the
    /// passthrough stream.
    ~KWinPrinter() override;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// The print dialog with the print hook (and the rasterise panel when asked for); true when
    /// confirmed, and then its context, device mode and names are kept.
    bool DoPrintDialog() override;
    /// The print-setup dialog, likewise.
    bool DoPrintSetupDialog() override;
    /// Starts the document, named after the front window's document ("Print File" without one),
    /// and its page on the printer context and answers the page port; remembers the active window (none when it is the frame). -1 without a context
    /// or when the printer refuses the document.
    KPort* BeginDocument() override;
    /// Replaces the passthrough stream by a new one over the passthrough buffer (owned by the
    /// printer); null when it cannot be made.
    TStream* NewPassthroughStream() override;
    /// Flushes and deletes the passthrough stream, activates and updates the remembered window,
    /// ends the page and the document and deletes the page port. -1 when the printer could not
    /// finish the document.
    void EndDocument() override;
    /// Whether the printer context takes the EPS-printing escape (33); false without one.
    bool SupportsPostScript() override;
    /// False.
    bool ReservedQuery() override;
    /// Letter (612 x 792) unless device names and a device mode say otherwise (`PaperSizeOf`).
    void GetPaperSize(int32_t& width, int32_t& height) override;
    /// With a device mode, names and a context: {T, L, printable height - T, printable width -
    /// L}, where the printable size is the context's millimetres x 2.8346 points and T, L half
    /// the paper's margins plus 1 (16.16 points). Otherwise `area` is left as it was.
    void GetPrintableArea(Rect32& area) override;
    /// Horizontal dots per inch of the printer context; 0 without one.
    int16_t GetResolution() override;
    KPort* GetPort() override;
    bool HasPrinter() override { return fPrinterFound; }
    void SetLandscape(bool on) override { fOrientationWish = on ? kLandscape : kPortrait; }
    bool IsLandscape() override { return fOrientationWish == kLandscape; }
    /// Nothing.
    void ReservedSlotA() override {}
    /// False.
    bool ReservedSlotB() override { return false; }
    void SetShowRasterize(bool on) override { fShowRasterize = on; }
    bool GetRasterize() override { return fRasterize; }
    int16_t GetRasterResolution() override { return fRasterResolution; }
    /// Free bytes on the drive of the system folder, at most 0x7FFFFFFF; 0 when unknown.
    int32_t GetSystemDriveFreeSpace() override;

    // The operations under their own names ---------------------------------------------------

    /// Sends what `stream` holds to the printer in blocks of at most 32512 bytes, each a 16-bit
    /// count and the bytes (the passthrough escape), when the printer takes PostScript; then
    /// rewinds the stream.
    void FlushPassthrough(TMemoryStream& stream);

    // Fields -------------------------------------------------------------------------------------

    /// The kept print-dialog record: device mode, names and context included.
    const PRINTDLG& GetDialogRecord() const { return fDialog; }
    /// The passthrough stream; null when none.
    TMemoryStream* GetPassthroughStream() const { return fPassthrough.get(); }

private:
    static constexpr int32_t kNoWish = 0, kPortrait = 1, kLandscape = 2;

    /// Steps 1 to 4 of both dialogs.
    bool RunDialog(bool setup);
    /// Makes the device mode through the driver's "ExtDeviceMode" when there is none.
    void MakeDeviceMode();
    /// Takes the orientation of a confirmed dialog's device mode (-1 for another value).
    void TakeOrientation(HGLOBAL mode);

    friend uintptr_t PrintHook(HWND, UINT, WPARAM, LPARAM);
    friend INT_PTR RasterizePanelProc(HWND, UINT, WPARAM, LPARAM);

    std::unique_ptr<KPassthroughStream> fPassthrough;
    std::unique_ptr<uint8_t[]> fPassthroughBuffer;
    PRINTDLG fDialog{};
    std::unique_ptr<KWinPort> fPagePort;
    int32_t fOrientationWish = kNoWish;
    bool fPrinterFound = false;
    HWND fDocumentWindow = nullptr;
    bool fShowRasterize = false;
    bool fRasterize = false;
    int16_t fRasterResolution = 0;
    // The panel while the print dialog runs.
    HWND fPanel = nullptr;
    int16_t fPanelPrinterResolution = 0;
};
