// foundation/KPrinter.h - the printer and print job that the platform layer makes.
//
// The print behaviours (`KBehavior.h`) own one and drive it: dialogs, a document of one page
// drawn through the printer's page port, and the printer's facts (paper, printable area,
// resolution, PostScript). Sizes are 16.16 fixed-point points. Every operation of this base
// raises -3 with message 0 (an abstract platform operation); the platform's printer supplies
// them. Operations are declared in their slot order. Main thread only.
#pragma once

#include <cstdint>

class KPort;
class TStream;
struct Rect32;

/// The printer and print job, made by the platform layer (`NewPrinter`).
class KPrinter {
public:
    KPrinter() = default;
    virtual ~KPrinter();
    KPrinter(const KPrinter&) = delete;
    KPrinter& operator=(const KPrinter&) = delete;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// The print dialog; true when the user confirmed it (its choices are then kept).
    virtual bool DoPrintDialog();
    /// The print-setup dialog; true when confirmed.
    virtual bool DoPrintSetupDialog();
    /// Starts a document and its page; answers the page port (owned by the printer).
    virtual KPort* BeginDocument();
    /// A new stream (owned by the printer) whose bytes go to the printer as raw PostScript.
    virtual TStream* NewPassthroughStream();
    /// Ends the page and the document and frees the page port.
    virtual void EndDocument();
    /// Whether the printer takes PostScript.
    virtual bool SupportsPostScript();
    /// A second query of the printer's abilities.
    virtual bool ReservedQuery();
    /// The paper's width and height in 16.16 points.
    virtual void GetPaperSize(int32_t& width, int32_t& height);
    /// The printable part of the paper in 16.16 points (top, left, bottom, right).
    virtual void GetPrintableArea(Rect32& area);
    /// Dots per inch of the page.
    virtual int16_t GetResolution();
    /// The page port between `BeginDocument` and `EndDocument`.
    virtual KPort* GetPort();
    /// Whether a usable printer is there.
    virtual bool HasPrinter();
    virtual void SetLandscape(bool on);
    virtual bool IsLandscape();
    /// Two slots the framework never calls.
    virtual void ReservedSlotA();
    virtual bool ReservedSlotB();
    /// Lets the print dialog offer rasterising (the raster print behaviour turns it on).
    virtual void SetShowRasterize(bool on);
    /// Whether the user chose to rasterise, and at what dots per inch.
    virtual bool GetRasterize();
    virtual int16_t GetRasterResolution();
    /// Free bytes on the system drive (at most 0x7FFFFFFF; 0 when it cannot be read).
    virtual int32_t GetSystemDriveFreeSpace();
};

/// Makes a printer; the caller owns it; null when none can be made.
using NewPrinterFunction = KPrinter* (*)();
/// Installs the platform's printer maker (null removes it).
void SetNewPrinterFunction(NewPrinterFunction function);
/// A new printer from the platform, or null (always null until the platform installs its maker).
KPrinter* NewPrinter();
