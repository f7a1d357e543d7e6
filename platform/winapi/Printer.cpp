// platform/winapi/Printer.cpp: the printer "PDF File": its contexts and page geometry, the
// document calls writing PDF files through cairo, the escapes, and the driver module
// "WINSPOOL.DRV" with its "ExtDeviceMode" entry.
#include "platform/winapi/Printer.h"

#include "platform/winapi/Kernel.h"
#include "platform/winapi/detail/Dialog.h"
#include "platform/winapi/detail/Printer.h"
#include "platform/winapi/detail/TempFile.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace winapi::print {
namespace {

// Implements a printer whose pages are drawn into memory and saved as PDF, with PostScript
// passthrough data kept in a second file. Creating a device copies the process-wide settings and
// fixes the page geometry. A document then runs from StartDoc through pairs of StartPage and
// EndPage to EndDoc: each page is a raster that EndPage adds to a PDF stream in a temporary file,
// and EndDoc gives the finished files their names. The open Job belongs to its Device, and DropJob
// is the common way out for success, failure and abort.
struct Settings {
    bool present = true;
    int dotsPerInch = 300;
    bool postScript = false;
    String outputFolder;
    Vector<uint16_t> lastBlocks; ///< the passthrough counts of the last document started
};

Settings& TheSettings() {
    static Settings* settings = MallocNew<Settings>(); // outlives every static destructor
    return *settings;
}

constexpr double kPointsPerInch = 72;
constexpr double kMillimetresPerInch = 25.4;

} // namespace

/// The paper in points, portrait.
struct Paper {
    // The default is Letter: at 72 points per inch, 612 by 792 is 8.5 by 11 inches.
    double width = 612, height = 792;
};

namespace {

// The paper a device mode asks for: its paper code, else its length and width, else Letter.
Paper PaperOf(const DEVMODE& mode) {
    auto fromMillimetres = [](double width, double height) {
        return Paper{width * kPointsPerInch / kMillimetresPerInch, height * kPointsPerInch / kMillimetresPerInch};
    };
    // A marked paper code decides alone, even if a length and width are marked too, and an
    // unlisted code gives Letter.
    if (mode.dmFields & DM_PAPERSIZE) {
        switch (mode.dmPaperSize) {
        case DMPAPER_LEGAL:
            return Paper{612, 1008};
        case DMPAPER_A3:
            return fromMillimetres(297, 420);
        case DMPAPER_A4:
            return fromMillimetres(210, 297);
        default:
            return Paper{};
        }
    }
    // The mode holds its lengths in tenths of a millimetre: a dmPaperWidth of 2100 is 210 mm, or
    // about 595.28 points.
    if ((mode.dmFields & DM_PAPERLENGTH) && (mode.dmFields & DM_PAPERWIDTH) && mode.dmPaperLength > 0 &&
        mode.dmPaperWidth > 0)
        return fromMillimetres(mode.dmPaperWidth / 10.0, mode.dmPaperLength / 10.0);
    return Paper{};
}

} // namespace

/// An open document: the PDF being written and the PostScript passed through beside it.
struct Job {
    String name;   ///< the document's name
    String output; ///< the given output path; empty: named after the document
    String folder; ///< where the files go
    String pdfTemp, psTemp;
    FILE* pdfFile = nullptr;
    FILE* psFile = nullptr;
    cairo_surface_t* pdf = nullptr;
    bool failed = false; ///< a write failed: EndDoc leaves nothing
};

namespace {

// Cairo hands over the PDF bytes here. A short write is reported as an error, which sticks to the
// surface and is found later by WritePage or EndDoc.
cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
    FILE* file = static_cast<FILE*>(closure);
    return std::fwrite(data, 1, length, file) == length ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// Shared by all devices; StartDoc returns it as a positive job number, distinct from SP_ERROR.
int gNextJob = 1;

} // namespace

// The resolution and PostScript choice are copies, so later changes to the settings leave an
// existing device alone. While a page is open, page.bits points into raster, which must not be
// resized then.
struct Device {
    int dotsPerInch = 300;
    bool postScript = false;
    Paper paper;                 ///< points, turned for landscape
    int physicalWidth = 0;       ///< pixels
    int physicalHeight = 0;
    int offsetX = 0, offsetY = 0; ///< the margins in pixels
    int width = 0, height = 0;    ///< the printable area in pixels
    Job* job = nullptr;
    bool pageOpen = false;
    Vector<uint8_t> raster;
    gdi::Surface page;
};

namespace {

// Letter at 300 dots per inch gives 2550 by 3300 pixels; margins of 75 on each side leave a
// printable area of 2400 by 3150.
void SetUpGeometry(Device& d, const DEVMODE& mode) {
    d.paper = PaperOf(mode);
    if ((mode.dmFields & DM_ORIENTATION) && mode.dmOrientation == DMORIENT_LANDSCAPE)
        std::swap(d.paper.width, d.paper.height);
    double scale = d.dotsPerInch / kPointsPerInch;
    d.physicalWidth = int(std::lround(d.paper.width * scale));
    d.physicalHeight = int(std::lround(d.paper.height * scale));
    d.offsetX = d.offsetY = (d.dotsPerInch + 2) / 4; // a quarter inch
    // At least one pixel remains, so rounding and margins cannot produce an empty raster on tiny
    // paper.
    d.width = std::max(d.physicalWidth - 2 * d.offsetX, 1);
    d.height = std::max(d.physicalHeight - 2 * d.offsetY, 1);
}

bool SameText(LPCSTR a, const char* b) {
    return a && strcasecmp(a, b) == 0;
}

void RemoveFile(String& path) {
    if (!path.empty()) unlink(path.c_str());
    path.clear();
}

// Drops the document: closes and removes its temporary files.
void DropJob(Device& d) {
    Job* job = d.job;
    if (!job) return;
    if (job->pdf) {
        // Finishing the surface can still write through WriteToFile, so it must come before the
        // file is closed.
        cairo_surface_finish(job->pdf);
        cairo_surface_destroy(job->pdf);
    }
    if (job->pdfFile) std::fclose(job->pdfFile);
    if (job->psFile) std::fclose(job->psFile);
    RemoveFile(job->pdfTemp);
    RemoveFile(job->psTemp);
    MallocDelete(job);
    d.job = nullptr;
    d.pageOpen = false;
    // Assigning a fresh vector gives the page memory back, where clear() would keep it.
    d.raster = Vector<uint8_t>();
    d.page = gdi::Surface{};
}

// Accepts only printer contexts that carry a device; for others it sets ERROR_INVALID_HANDLE and
// returns null, which the document calls turn into SP_ERROR.
Device* DeviceOf(HDC handle) {
    gdi::DC* dc = gdi::AsDC(handle);
    if (!dc || dc->dcKind != gdi::DCKind::Printer || !dc->printer) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return dc->printer;
}

// The document's name as a file name: '/' cannot be part of one.
String FileStem(const String& name) {
    String stem = name.empty() ? String("Untitled") : name;
    std::replace(stem.begin(), stem.end(), '/', '_');
    if (stem == "." || stem == "..") stem = "Untitled";
    return stem;
}

// "<path without .pdf>.ps".
String PostScriptPath(const String& pdfPath) {
    size_t n = pdfPath.size();
    // "/a/out.PDF" gives "/a/out.ps", while "/a/out.prn" gives "/a/out.prn.ps". The length test
    // keeps the pointer inside a short path.
    if (n >= 4 && strcasecmp(pdfPath.c_str() + n - 4, ".pdf") == 0) return pdfPath.substr(0, n - 4) + ".ps";
    return pdfPath + ".ps";
}

bool Exists(const String& path) {
    struct stat st;
    // lstat does not follow links, so a dangling symbolic link also counts as a taken name.
    return lstat(path.c_str(), &st) == 0;
}

// Gives the finished files their names: the output path (replacing a file there), or the
// document's name in the folder with a number added until neither name is taken.
bool NameFiles(Job& job) {
    if (!job.output.empty()) {
        if (std::rename(job.pdfTemp.c_str(), job.output.c_str()) != 0) return false;
        // The temporary name is gone after the rename; clearing it keeps DropJob from trying to
        // remove it.
        job.pdfTemp.clear();
        if (!job.psTemp.empty()) {
            if (std::rename(job.psTemp.c_str(), PostScriptPath(job.output).c_str()) != 0) return false;
            job.psTemp.clear();
        }
        return true;
    }
    // The folder is not empty here: without an output path it came from PrinterOutputFolder, which
    // falls back to "/". The test keeps that root from giving a double slash.
    String base = job.folder + (job.folder.back() == '/' ? "" : "/") + FileStem(job.name);
    // "Report" is tried as "Report.pdf", then "Report (2).pdf" and so on up to 9999. The
    // PostScript file counts only if the document has one, so that both files share a number.
    for (int number = 1; number < 10000; ++number) {
        char suffix[16] = "";
        if (number > 1) std::snprintf(suffix, sizeof suffix, " (%d)", number);
        String stem = base + suffix;
        String pdf = stem + ".pdf", ps = stem + ".ps";
        if (Exists(pdf) || (!job.psTemp.empty() && Exists(ps))) continue;
        if (!detail::RenameNoReplace(job.pdfTemp.c_str(), pdf.c_str())) {
            // Another process may take the name between the check and the rename; the next number
            // is tried then, while other errors end the search.
            if (errno == EEXIST) continue;
            return false;
        }
        job.pdfTemp.clear();
        if (!job.psTemp.empty()) {
            if (!detail::RenameNoReplace(job.psTemp.c_str(), ps.c_str())) return false;
            job.psTemp.clear();
        }
        return true;
    }
    return false;
}

// Adds the open page's raster to the PDF as one image at the margins, 1:1 at the resolution.
bool WritePage(Device& d) {
    Job& job = *d.job;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, d.width, d.height);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return false;
    }
    cairo_surface_flush(image);
    uint8_t* pixels = cairo_image_surface_get_data(image);
    int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < d.height; ++y) {
        const uint8_t* from = d.page.Row(y);
        auto* to = reinterpret_cast<uint32_t*>(pixels + ptrdiff_t(stride) * y);
        for (int x = 0; x < d.width; ++x, from += 3)
            to[x] = uint32_t(from[0]) | (uint32_t(from[1]) << 8) | (uint32_t(from[2]) << 16);
    }
    // Cairo has to be told that the pixels were changed behind its back before the image is used
    // as a source.
    cairo_surface_mark_dirty(image);

    // The page size has to be set before anything is drawn on that page.
    cairo_pdf_surface_set_size(job.pdf, d.paper.width, d.paper.height);
    cairo_t* cr = cairo_create(job.pdf);
    double scale = kPointsPerInch / d.dotsPerInch;
    // After scaling, one unit is one device pixel: at 300 dots per inch it is 0.24 points, so an
    // offset of 75 pixels lands at 18 points.
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, image, d.offsetX, d.offsetY);
    // Nearest sampling keeps the pixels sharp instead of blending neighbours.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_show_page(cr);
    bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS && cairo_surface_status(job.pdf) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_destroy(image);
    return ok;
}

} // namespace

// Copies a device mode of uncertain length into a full structure, leaving zeros for what the
// source does not have. A caller that has only a pointer passes SIZE_MAX, and dmSize then has to
// bound the read. Null or fewer bytes than the header gives false and a zeroed result.
bool ReadDevMode(const void* bytes, size_t available, DEVMODE& out) {
    constexpr size_t kHeader = offsetof(DEVMODE, dmFields);
    constexpr size_t kWithFields = kHeader + sizeof(DWORD);
    out = DEVMODE{};
    if (!bytes || available < kHeader) return false;
    std::memcpy(&out, bytes, kHeader);
    size_t n = std::min(available, sizeof(DEVMODE));
    // A dmSize that reaches past dmFields is trusted as an upper bound: 60 copies 60 bytes. If it
    // is smaller and the real size is unknown, only the header is taken, so dmFields stays 0; with
    // a known size the available bytes are used.
    if (out.dmSize >= kWithFields)
        n = std::min<size_t>(n, out.dmSize);
    else if (available == SIZE_MAX)
        n = kHeader;
    std::memcpy(&out, bytes, n);
    return true;
}

// Returns null unless driver and printer name match, ignoring case. The port may be null or empty,
// but one that is given must match. The caller owns the device and releases it with DeleteDevice.
Device* NewDevice(LPCSTR driver, LPCSTR name, LPCSTR port, const void* devMode) {
    const Settings& s = TheSettings();
    if (!s.present || !SameText(driver, kDriver) || !SameText(name, kName)) return nullptr;
    if (port && *port && !SameText(port, kPort)) return nullptr;
    DEVMODE mode{};
    if (devMode) ReadDevMode(devMode, SIZE_MAX, mode);
    Device* d = MallocNew<Device>();
    d->dotsPerInch = s.dotsPerInch;
    d->postScript = s.postScript;
    SetUpGeometry(*d, mode);
    return d;
}

void DeleteDevice(Device* device) {
    if (!device) return;
    // A document still open is dropped with its temporary files, so nothing of it is kept.
    DropJob(*device);
    MallocDelete(device);
}

gdi::Surface* PageSurface(Device& device) {
    // There is a surface to draw on only between StartPage and EndPage; the pointer must not be
    // kept beyond that.
    return device.pageOpen ? &device.page : nullptr;
}

// Sizes and resolutions describe the printable area, the PHYSICAL values the whole sheet. Letter
// at 300 dots per inch answers 2400 pixels and 203 mm for the width. An unlisted index gives 0.
int DeviceCaps(const Device& d, int index) {
    auto millimetres = [&d](int pixels) {
        return int(std::lround(pixels * kMillimetresPerInch / d.dotsPerInch));
    };
    switch (index) {
    case DRIVERVERSION:
        return 0x400;
    case TECHNOLOGY:
        return DT_RASPRINTER;
    case HORZSIZE:
        return millimetres(d.width);
    case VERTSIZE:
        return millimetres(d.height);
    case HORZRES:
        return d.width;
    case VERTRES:
        return d.height;
    case BITSPIXEL:
        return 24;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return -1;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return d.dotsPerInch;
    case COLORRES:
        return 24;
    case PHYSICALWIDTH:
        return d.physicalWidth;
    case PHYSICALHEIGHT:
        return d.physicalHeight;
    case PHYSICALOFFSETX:
        return d.offsetX;
    case PHYSICALOFFSETY:
        return d.offsetY;
    }
    return 0;
}

namespace {

// "ExtDeviceMode": mode 0 answers the size of the device mode; DM_OUT_BUFFER fills the
// printer's device mode, with the given one (DM_IN_BUFFER) merged in. The printer offers no
// scale, so its device modes never mark one. Prompting is not offered.
LONG ExtDeviceMode(HWND, HMODULE, DEVMODE* out, LPSTR device, LPSTR, DEVMODE* in, LPSTR, UINT mode) {
    if (!TheSettings().present || (device && !SameText(device, kName))) return -1;
    // Callers use this answer to size their buffer, since DM_OUT_BUFFER writes a whole DEVMODE.
    if (mode == 0) return LONG(sizeof(DEVMODE));
    if (mode & DM_IN_PROMPT) return -1;
    DEVMODE result{};
    std::strncpy(result.dmDeviceName, kName, sizeof result.dmDeviceName - 1);
    result.dmSpecVersion = kDevModeSpecVersion;
    result.dmSize = sizeof(DEVMODE);
    result.dmFields = DM_ORIENTATION | DM_PAPERSIZE;
    result.dmOrientation = DMORIENT_PORTRAIT;
    result.dmPaperSize = DMPAPER_LETTER;
    DEVMODE given{};
    // The input is copied to a local first and the output written last, so both may be the same
    // buffer.
    if ((mode & DM_IN_BUFFER) && in && ReadDevMode(in, SIZE_MAX, given)) {
        if ((given.dmFields & DM_ORIENTATION) &&
            (given.dmOrientation == DMORIENT_PORTRAIT || given.dmOrientation == DMORIENT_LANDSCAPE))
            result.dmOrientation = given.dmOrientation;
        if (given.dmFields & DM_PAPERSIZE) result.dmPaperSize = given.dmPaperSize;
        if ((given.dmFields & DM_PAPERLENGTH) && (given.dmFields & DM_PAPERWIDTH)) {
            // A paper given by its size alone replaces the default paper code.
            if (!(given.dmFields & DM_PAPERSIZE)) result.dmFields &= ~DM_PAPERSIZE;
            // The size is passed on even beside a paper code; PaperOf then goes by the code.
            result.dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
            result.dmPaperLength = given.dmPaperLength;
            result.dmPaperWidth = given.dmPaperWidth;
        }
    }
    if (mode & DM_OUT_BUFFER) {
        if (!out) return -1;
        std::memcpy(out, &result, sizeof result);
    }
    return IDOK;
}

} // namespace

// The array size comes from kSpoolerExportCount, so a further export needs that count raised as
// well.
const ModuleExport kSpoolerExports[kSpoolerExportCount] = {
    {"ExtDeviceMode", AsEntry(&ExtDeviceMode)},
};

} // namespace winapi::print

namespace winapi {

void SetPrinterSettings(const PrinterSettings& settings) {
    print::Settings& s = print::TheSettings();
    s.present = settings.present;
    // The resolution is a divisor in the page scale and in the millimetre sizes, so it must not
    // reach 0.
    s.dotsPerInch = std::clamp(settings.dotsPerInch, 1, 2400);
    s.postScript = settings.postScript;
    s.outputFolder = settings.outputFolder ? settings.outputFolder : "";
    // The dialog's list is rebuilt from nothing, which also removes printers added separately with
    // AddPrinter. With present off the list stays empty and the default profile entry is given as
    // null.
    dlg::RemovePrinters();
    if (s.present) dlg::AddPrinter(print::kName, print::kDriver, print::kPort);
    SetDefaultPrinterProfile(s.present ? print::kProfileEntry : nullptr);
}

PrinterSettings GetPrinterSettings() {
    const print::Settings& s = print::TheSettings();
    PrinterSettings out;
    out.present = s.present;
    out.dotsPerInch = s.dotsPerInch;
    out.postScript = s.postScript;
    // The pointer refers to the stored string, so it holds only until the settings change again.
    out.outputFolder = s.outputFolder.c_str();
    return out;
}

size_t LastPassthroughBlocks(uint16_t* counts, size_t capacity) {
    const Vector<uint16_t>& blocks = print::TheSettings().lastBlocks;
    // Copies at most capacity counts but returns the full number, so a call with null counts can
    // ask for the size first.
    for (size_t i = 0; i < blocks.size() && i < capacity && counts; ++i) counts[i] = blocks[i];
    return blocks.size();
}

// Takes the first folder that is not empty: the setting, the print folder variable, HOME, the
// user's entry in the password database, then the root. It returns the full length without the
// terminator, so a result of at least size means the text was cut: "/home" in a 4-byte buffer
// leaves "/ho" and returns 5.
size_t PrinterOutputFolder(char* buffer, size_t size) {
    String folder = print::TheSettings().outputFolder;
    if (folder.empty())
        if (const char* chosen = std::getenv("TESSERA_PRINT_FOLDER")) folder = chosen;
    if (folder.empty())
        if (const char* home = std::getenv("HOME")) folder = home;
    if (folder.empty())
        if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) folder = user->pw_dir;
    // Trailing slashes are dropped, so "/a//" becomes "/a", but the root keeps its only one.
    if (folder.empty()) folder = "/";
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (!buffer || size == 0) return folder.size();
    size_t n = std::min(folder.size(), size - 1);
    std::memcpy(buffer, folder.data(), n);
    buffer[n] = 0;
    return folder.size();
}

} // namespace winapi

using winapi::print::Device;

extern "C" {

int StartDoc(HDC dc, const DOCINFO* info) {
    Device* d = winapi::print::DeviceOf(dc);
    // A device has one document at a time; a second StartDoc fails and leaves the first untouched.
    if (!d || !info || d->job) return SP_ERROR;
    winapi::print::TheSettings().lastBlocks.clear();
    auto* job = winapi::MallocNew<winapi::print::Job>();
    job->name = info->lpszDocName ? info->lpszDocName : "";
    if (info->lpszOutput && *info->lpszOutput) {
        job->output = info->lpszOutput;
        job->folder = winapi::detail::FolderOf(info->lpszOutput);
    } else {
        char folder[4096];
        // A folder that was cut would point somewhere else, so the document is refused. The job is
        // not attached to the device yet and is deleted directly.
        if (winapi::PrinterOutputFolder(folder, sizeof folder) >= sizeof folder) {
            winapi::MallocDelete(job);
            return SP_ERROR;
        }
        job->folder = folder;
    }
    // The last part only stands for a file in the folder: the temporary file is asked for beside
    // it, so that the later rename need not cross file systems.
    winapi::String where = job->folder + "/x";
    job->pdfFile = winapi::detail::CreateTempBeside(where.c_str(), job->pdfTemp);
    // Attached before the checks so that DropJob can clean up whatever exists when one fails.
    d->job = job;
    if (!job->pdfFile) {
        winapi::print::DropJob(*d);
        return SP_ERROR;
    }
    job->pdf = cairo_pdf_surface_create_for_stream(winapi::print::WriteToFile, job->pdfFile, d->paper.width,
                                                   d->paper.height);
    if (cairo_surface_status(job->pdf) != CAIRO_STATUS_SUCCESS) {
        winapi::print::DropJob(*d);
        return SP_ERROR;
    }
    if (!job->name.empty()) cairo_pdf_surface_set_metadata(job->pdf, CAIRO_PDF_METADATA_TITLE, job->name.c_str());
    return winapi::print::gNextJob++;
}

int StartPage(HDC dc) {
    Device* d = winapi::print::DeviceOf(dc);
    if (!d || !d->job || d->pageOpen) return SP_ERROR;
    // The page is a white 24-bit raster of the printable area, rows top down.
    ptrdiff_t stride = (ptrdiff_t(d->width) * 24 + 31) / 32 * 4;
    if (d->width > 32767 || d->height > 32767) return SP_ERROR; // beyond what the PDF image takes
    try {
        // The raster gets its final size before its address goes into the surface below.
        d->raster.assign(size_t(stride) * size_t(d->height), 0xFF);
    } catch (const std::bad_alloc&) { // the page is refused, the document stays open
        return SP_ERROR;
    }
    winapi::gdi::Surface& s = d->page;
    s = winapi::gdi::Surface{};
    s.width = d->width;
    s.height = d->height;
    s.bpp = 24;
    s.bits = d->raster.data();
    s.stride = stride;
    d->pageOpen = true;
    return 1;
}

int EndPage(HDC dc) {
    Device* d = winapi::print::DeviceOf(dc);
    if (!d || !d->job || !d->pageOpen) return SP_ERROR;
    bool written = winapi::print::WritePage(*d);
    // The page is closed whether or not it was written; the raster goes only after WritePage has
    // read it.
    d->pageOpen = false;
    d->raster = winapi::Vector<uint8_t>();
    d->page = winapi::gdi::Surface{};
    if (!written) {
        // A page that cannot be written ends the whole document, so the caller cannot go on with a
        // page missing.
        winapi::print::DropJob(*d);
        return SP_ERROR;
    }
    return 1;
}

int EndDoc(HDC dc) {
    Device* d = winapi::print::DeviceOf(dc);
    if (!d || !d->job) return SP_ERROR;
    // A page left open is finished first. If that fails, EndPage has already dropped the job, so
    // nothing below may run.
    if (d->pageOpen && EndPage(dc) == SP_ERROR) return SP_ERROR;
    winapi::print::Job& job = *d->job;
    // Finishing writes the end of the PDF, so the status is read after it and before the surface
    // is destroyed.
    cairo_surface_finish(job.pdf);
    bool ok = cairo_surface_status(job.pdf) == CAIRO_STATUS_SUCCESS && !job.failed;
    cairo_surface_destroy(job.pdf);
    job.pdf = nullptr;
    // Buffered data may reach the disk only at the close, so its result counts too. The close
    // stands before "&& ok" so that it runs even after an earlier failure, and the null keeps
    // DropJob from closing the file again.
    ok = std::fclose(job.pdfFile) == 0 && ok;
    job.pdfFile = nullptr;
    if (job.psFile) {
        ok = std::fclose(job.psFile) == 0 && ok;
        job.psFile = nullptr;
    }
    ok = ok && winapi::print::NameFiles(job);
    winapi::print::DropJob(*d); // removes whatever was not renamed
    return ok ? 1 : SP_ERROR;
}

int AbortDoc(HDC dc) {
    Device* d = winapi::print::DeviceOf(dc);
    if (!d || !d->job) return SP_ERROR;
    winapi::print::DropJob(*d);
    return 1;
}

// Answers 0 for an escape it does not offer, which includes the PostScript ones when the device
// was created without PostScript.
int Escape(HDC dc, int escape, int inCount, LPCSTR in, LPVOID) {
    winapi::gdi::DC* context = winapi::gdi::AsDC(dc);
    if (!context) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    Device* d = context->printer;
    bool postScript = d && d->postScript;
    switch (escape) {
    case QUERYESCSUPPORT: {
        if (!in || inCount < 2) return 0;
        int asked = 0;
        // The number asked about may come as 32 or 16 bits, depending on inCount. It is copied out
        // because the buffer need not be aligned.
        if (inCount >= 4) {
            int32_t value;
            std::memcpy(&value, in, sizeof value);
            asked = value;
        } else {
            uint16_t value;
            std::memcpy(&value, in, sizeof value);
            asked = value;
        }
        return (asked == PASSTHROUGH || asked == EPSPRINTING) && postScript ? 1 : 0;
    }
    case EPSPRINTING:
        return postScript ? 1 : 0;
    case PASSTHROUGH: {
        if (!postScript) return 0;
        if (!d->job || !in || inCount < 2) return SP_ERROR;
        uint16_t count;
        std::memcpy(&count, in, sizeof count);
        // The block starts with a 16-bit byte count, followed by the data. With an inCount of 12,
        // a count of up to 10 is accepted.
        if (count > inCount - 2) return SP_ERROR;
        winapi::print::Job& job = *d->job;
        // The PostScript file is created with the first block, so a document without passthrough
        // leaves no such file.
        if (!job.psFile) {
            winapi::String where = job.folder + "/x";
            job.psFile = winapi::detail::CreateTempBeside(where.c_str(), job.psTemp);
            if (!job.psFile) return SP_ERROR;
        }
        if (std::fwrite(in + 2, 1, count, job.psFile) != count) {
            // Part of the block may be in the file already, so the document is marked and EndDoc
            // will not name its files.
            job.failed = true;
            return SP_ERROR;
        }
        winapi::print::TheSettings().lastBlocks.push_back(count);
        return count;
    }
    }
    return 0;
}

} // extern "C"
