// platform/winapi/Printer.h: the stand-in's printer and its controls.
//
// There is one printer, "PDF File" on the driver "winspool" and the port "FILE:", and it is the
// default printer (the profile's ("windows", "device") entry and PrintDlg's list). Its contexts
// (CreateDC / CreateIC) draw each page with the stand-in's GDI into a white 24-bit raster of
// the printable area at the printer's resolution; EndPage adds the page to a PDF file (cairo),
// a page of the paper's size holding the raster as one lossless image placed at the quarter-inch
// margins, and EndDoc gives the file its name. A document goes to DOCINFO's output path when
// one is given, else to "<document name>.pdf" in the output folder, with " (2)", " (3)" ...
// added to the name rather than replacing a file. Files are written under a temporary name and
// renamed when the document ends, so an aborted or failed document leaves nothing.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace winapi {

/// What the printer is; a context keeps the resolution and the PostScript answer it was made
/// with.
struct PrinterSettings {
    bool present = true;   ///< absent: no profile entry, no dialog entry, no contexts
    int dotsPerInch = 300; ///< both directions
    bool postScript = false; ///< takes EPSPRINTING and PASSTHROUGH (written to "<name>.ps")
    /// Where named documents go (copied); null or empty: $TESSERA_PRINT_FOLDER, else the home
    /// folder.
    const char* outputFolder = nullptr;
};

/// Replaces the printer's settings (present or absent also updates the profile entry and the
/// print dialog's printer list).
void SetPrinterSettings(const PrinterSettings& settings);
/// The settings in force (`outputFolder` stays valid until the next SetPrinterSettings).
PrinterSettings GetPrinterSettings();

/// The byte counts of the PASSTHROUGH blocks of the last document started, in the order they
/// came, into `counts` (at most `capacity`); answers how many there were.
size_t LastPassthroughBlocks(uint16_t* counts, size_t capacity);

/// The folder where a document without an output path goes, into `buffer` (terminated, cut to
/// `size`); answers its length.
size_t PrinterOutputFolder(char* buffer, size_t size);

} // namespace winapi
