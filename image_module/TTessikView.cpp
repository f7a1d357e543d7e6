// image_module/TTessikView.cpp
#include "image_module/TTessikView.h"

#include "controls/KStaticText.h"
#include "controls/Toolbars.h"
#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/KBehavior.h"
#include "foundation/KEvent.h"
#include "foundation/KObject.h"
#include "foundation/KPrinter.h"
#include "foundation/ResourceFile.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"
#include "framework/KTracker.h"
#include "framework/KWindow.h"
#include "framework/ModifierKeys.h"
#include "image_module/TImageDocument.h"
#include "image_module/TPlugInImageDocument.h"
#include "image_module/TSelectionTracker.h"
#include "image_module/TTessikApplication.h"
#include "image_module/TTessikWindow.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TTile.h"

#include <algorithm>
#include <climits>
#include <memory>

namespace {

// Shows a document's tiled image at power-of-two zoom levels and serves its drawing, mouse tools
// and printing. Draw packs the rectangles and options into a job, which runs at once or in a
// cooperative thread; fDrawJob and fDrawThread hold it until StopDrawing clears them. Changes of
// zoom or origin call StopDrawing, because a job's rectangles are worked out beforehand and go
// stale. Mouse clicks and the cursor share one lookup, GetToolAction, so the cursor shown matches
// what a click does. Printing takes a separate path that scales tiles freely and starts no thread.
constexpr OSType kMagnificationTextId = 0x4D41474E; // 'MAGN'
constexpr size_t kDrawThreadStack = 0x8000;

// The zoom level is a shift count: level 2 turns 10 into 40, level -2 turns 10 into 2 and drops
// the remainder.
int32_t Shifted(int32_t value, int16_t level) {
    return level >= 0 ? value << level : value >> -level;
}

/// The tiled image of the view's document and whether it may be drawn.
TPaletteImage* ReadyImage(TImageDocument* document) {
    // A null document, another kind of document and an image that is not ready all give null, so
    // callers need a single check.
    auto* plugIn = dynamic_cast<TPlugInImageDocument*>(document);
    return plugIn && plugIn->IsImageReady() ? plugIn->GetImage() : nullptr;
}

/// The drawing mode of printed images.
constexpr int32_t kPrintDrawingMode = 5;

/// Draws the whole image into `destination` (port coordinates) at any scale: each tile's part
/// goes to its own share of the destination, since the tile drawing itself scales only by
/// powers of two.
void DrawImageScaled(TPaletteImage& image, KPort& port, const Rect16& destination, int32_t mode) {
    KPixMap* pixMap = image.GetPixMap();
    const int32_t width = image.GetWidth(), height = image.GetHeight();
    if (!pixMap || width <= 0 || height <= 0) return;
    const int32_t spanH = destination.right - destination.left, spanV = destination.bottom - destination.top;
    // Neighbouring tiles send their shared edge through the same formula, so they meet without gap
    // or overlap. With a width of 300 drawn into 100 dots from 10, x = 128 gives 10 + 42 = 52 for
    // both. The product is taken in 64 bits because x times the span can exceed 32.
    const auto h = [&](int32_t x) { return ClampToShort(int32_t(destination.left + int64_t(x) * spanH / width)); };
    const auto v = [&](int32_t y) { return ClampToShort(int32_t(destination.top + int64_t(y) * spanV / height)); };
    KSourcePixels record;
    const int32_t colorCount = image.DescribeTilePixels(record, 0);
    // The loop below moves the image's clip from tile to tile; the destructor puts the old one
    // back on every way out, a failure included. Being declared before the lock, it runs after the
    // lock has been released.
    struct ClipRestorer {
        TPaletteImage& image;
        Rect16 clip;
        ~ClipRestorer() { image.SetClipRect(clip); }
    } restorer{image, image.GetClipRect()};
    TImageDrawLock lock(image, *pixMap, record, colorCount, port, mode);
    const Rect32 whole{0, 0, height, width};
    TTileIterator tiles(image);
    tiles.InitForRect(image, whole);
    for (TTile* tile = tiles.GetTile(); tile; tile = tiles.Next()) {
        image.SetClipToTile(tiles.Column(), tiles.Row());
        const Rect32 clip = Rect32::FromRect16(image.GetClipRect());
        const Rect32 part = whole.Intersect(clip);
        // A tile with neither flag is passed over, and its share of the destination keeps what the
        // port already had.
        if (part.IsEmpty() || (tile->GetFlags() & (TTile::kResident | TTile::kInScratch)) == 0) continue;
        const Rect16 to{v(part.top), h(part.left), v(part.bottom), h(part.right)};
        // The source rectangle is relative to the tile, hence the move back by the clip's corner.
        tile->Draw(port, part.MovedBack({clip.top, clip.left}), to, mode, nullptr, 0);
    }
}

} // namespace

TTessikView::TTessikView() {
    SetClips(true);
}

TTessikView::~TTessikView() {
    // The job points back to this view, so drawing has to end before the members go.
    StopDrawing();
    KTracker* tracker = fTracker;
    // The field is cleared before the delete so that code reached from the tracker's destructor
    // finds null and not a dying object.
    fTracker = nullptr;
    delete tracker;
}

TImageDocument* TTessikView::GetImageDocument() {
    return dynamic_cast<TImageDocument*>(GetDocument());
}

// Zoom -------------------------------------------------------------------------------------------

void TTessikView::SetZoom(int16_t level) {
    // Drawing stops before fZoom changes, since the running job was laid out for the old level.
    // The level is not limited here: the mouse tools keep within range because GetToolAction
    // offers no zoom action at the ends.
    StopDrawing();
    fZoom = level;
    SetSize(GetZoomedSize(), true);
    AdjustFrames();
    if (KWindow* window = GetWindow())
        if (auto* text = dynamic_cast<KStaticText*>(window->FindSubView(kMagnificationTextId))) {
            TString255 magnification;
            GetMagnificationText(level, magnification);
            text->SetText(magnification, false);
            text->InvalidateAll();
        }
    // Zooming out can shrink and recentre the view, which uncovers surroundings that the view
    // itself does not draw.
    if (KView* superview = GetSuperView()) superview->InvalidateAll();
    // Called last, so the callback finds the new size and frame in place.
    if (fZoomCallback) fZoomCallback(level, fZoomData);
}

Point32 TTessikView::GetZoomedSize() {
    TImageDocument* document = GetImageDocument();
    if (!document) return {};
    // Zooming out rounds down: a height of 1001 at level -1 gives 500.
    return {Shifted(document->GetHeight(), fZoom), Shifted(document->GetWidth(), fZoom)};
}

void TTessikView::FitToZoom() {
    // Refits at the current level, without itself changing the magnification text or calling the
    // zoom callback as SetZoom does.
    SetSize(GetZoomedSize(), true);
    AdjustFrames();
}

int32_t TTessikView::ViewToImage(int32_t value) const {
    // Adding half a pixel's width rounds to the nearest image pixel boundary: at level 2, 5 gives
    // 7 >> 2 = 1 and 6 gives 8 >> 2 = 2.
    if (fZoom > 0) return (value + (1 << (fZoom - 1))) >> fZoom;
    return value << -fZoom;
}

Rect16 TTessikView::ImageToView(const Rect16& rectangle) const {
    return {int16_t(Shifted(rectangle.top, fZoom)), int16_t(Shifted(rectangle.left, fZoom)),
            int16_t(Shifted(rectangle.bottom, fZoom)), int16_t(Shifted(rectangle.right, fZoom))};
}

Point32 TTessikView::SnapPoint(Point32 point) const {
    // Going to image coordinates and back lands on the nearest pixel corner: at level 3, 13
    // becomes 2 and then 16. At level 0 and below each view position already falls on an image
    // pixel boundary, so nothing needs snapping.
    if (fZoom <= 0) return point;
    return {ViewToImage(point.v) << fZoom, ViewToImage(point.h) << fZoom};
}

void TTessikView::GetMagnificationText(int16_t level, TString& text) {
    // Level 3 reads 8:1, level -2 reads 1:4 and level 0 reads 1:1. The shift stops at 30 because 1
    // << 31 does not fit a signed 32-bit value.
    const int32_t numerator = level > 0 ? 1 << std::min<int16_t>(level, 30) : 1;
    const int32_t denominator = level < 0 ? 1 << std::min<int32_t>(-level, 30) : 1;
    TString255 part;
    text.SetInteger(numerator);
    text.AppendChar(':');
    part.SetInteger(denominator);
    text.Append(part);
}

// Frame ------------------------------------------------------------------------------------------

void TTessikView::CalcFrame(Rect32& frame) {
    KView* superview = GetSuperView();
    if (!superview) return KView::CalcFrame(frame);
    const Point32 size = GetSize();
    const Point32 room = superview->GetSize();
    // Each axis is centred on its own: a height of 200 in a room of 500 starts at 150. An axis
    // that fills or exceeds the room starts at 0.
    const int32_t top = size.v < room.v ? (room.v - size.v) / 2 : 0;
    const int32_t left = size.h < room.h ? (room.h - size.h) / 2 : 0;
    frame = {top, left, top + size.v, left + size.h};
}

void TTessikView::SuperViewResized(const Rect32& oldFrame, const Rect32& newFrame, bool invalidate) {
    if (oldFrame == newFrame) return;
    Rect32 frame = GetFrame();
    CalcFrame(frame);
    // The centring offset depends on the superview's size, but a view larger than the room stays
    // at 0; setting the frame only on a real change spares that case the work.
    if (!(frame == GetFrame())) SetFrame(frame, invalidate, true);
    (void)oldFrame;
}

void TTessikView::ComputeOrigin() {
    // A scroll moves the origin: whatever the draw thread draws there is stale.
    const Point16 origin = GetOrigin16();
    // The origin is held in two parts, and a change in either one moves the drawing, so both are
    // saved before the base class recomputes them.
    const Point32 remainder = GetOriginRemainder();
    KView::ComputeOrigin();
    if (!(origin == GetOrigin16()) || !(remainder == GetOriginRemainder())) StopDrawing();
}

// Drawing ----------------------------------------------------------------------------------------

void TTessikView::StopDrawing() {
    // The id is cleared before the kill, so the view no longer counts the thread as its own while
    // that thread ends. With no thread running this still frees the job of one that finished by
    // itself, and a second call in a row does nothing.
    const int32_t thread = fDrawThread;
    fDrawThread = 0;
    if (thread != 0 && CoThreadExists(thread)) KillCoThread(thread, kDrawKilledFailure);
    // A killed thread is gone once the kill returns on the program thread; a job a thread still
    // holds (a kill from elsewhere) is left to it.
    if (thread == 0 || !CoThreadExists(thread)) {
        delete fDrawJob;
        fDrawJob = nullptr;
    }
}

void TTessikView::GetDrawRects(const Rect32& area, Rect16& source, Rect32& target) {
    TPaletteImage* image = ReadyImage(GetImageDocument());
    const int32_t width = image ? image->GetWidth() : 0, height = image ? image->GetHeight() : 0;
    const Point32 zoomed = GetZoomedSize();
    // Only the part of the area that lies on the zoomed image counts, as the area may reach past
    // its edges.
    const Rect32 visible{std::max(area.top, 0), std::max(area.left, 0), std::min(area.bottom, zoomed.v),
                         std::min(area.right, zoomed.h)};
    Rect32 pixels;
    if (fZoom >= 0) {
        // The far edges round up so that partly covered pixels are drawn whole: at level 2, an
        // area from 5 to 10 takes pixels 1 to 3, and the target becomes 4 to 12.
        const int32_t unit = (1 << fZoom) - 1;
        pixels = {visible.top >> fZoom, visible.left >> fZoom, (visible.bottom + unit) >> fZoom,
                  (visible.right + unit) >> fZoom};
    } else {
        // Each view pixel spans several image pixels here, so no rounding is needed: at level -2,
        // 5 to 10 becomes 20 to 40.
        pixels = {visible.top << -fZoom, visible.left << -fZoom, visible.bottom << -fZoom, visible.right << -fZoom};
    }
    // The zoomed size comes from the document, while the source must stay inside the image.
    // Without a ready image both limits are 0.
    pixels.bottom = std::min(pixels.bottom, height);
    pixels.right = std::min(pixels.right, width);
    // An area entirely beyond the image would turn the rectangle inside out; this makes it empty
    // instead, and RunDrawJob then returns at once.
    if (pixels.bottom < pixels.top) pixels.bottom = pixels.top;
    if (pixels.right < pixels.left) pixels.right = pixels.left;
    source = {ClampToShort(pixels.top), ClampToShort(pixels.left), ClampToShort(pixels.bottom),
              ClampToShort(pixels.right)};
    // The destination starts on the first pixel's boundary, so each pixel lands where every
    // other drawing of the view puts it.
    target = {Shifted(pixels.top, fZoom), Shifted(pixels.left, fZoom), Shifted(pixels.bottom, fZoom),
              Shifted(pixels.right, fZoom)};
}

void TTessikView::Draw(KPort& port, const Rect32& area) {
    TImageDocument* document = GetImageDocument();
    TPaletteImage* image = ReadyImage(document);
    if (!image) return;
    try {
        auto job = std::make_unique<TTessikDrawJob>();
        job->image = image;
        job->view = this;
        job->port = &port;
        Rect32 target;
        GetDrawRects(area, job->source, target);
        job->destination = ViewToPortRect(target);
        TTessikApplication* application = GetTessikApplication();
        job->options.mode = application && application->GetDithering() ? 5 : 0;
        job->region.SetRect(ViewToPortRect(area));
        // The options point into the job itself, so the job must stay alive at the same address
        // for as long as tiles are drawn.
        job->options.region = &job->region;
        job->options.channel = document->GetShownChannel();
        job->paletteValue = document->GetShownChannel();

        // The previous thread and job have to go before the fields are set again, or the old job
        // would leak and its thread would draw on.
        StopDrawing();
        // On this path the unique_ptr keeps the job and frees it on return, so fDrawJob stays
        // null.
        if (fSynchronous || !GetCoThreadManager()) {
            RunDrawJob(*job, false);
            return;
        }
        TString255 name;
        GetIndexedString(name, kImageProcessNames, kDrawingProcessItem);
        TString255 documentName;
        document->GetName(documentName);
        name.Append(documentName);
        char text[256] = {};
        name.CopyToText(text);
        fDrawJob = job.release(); // the view's until the next stop; the thread only uses it
        // The job is already in fDrawJob at this point, so if starting the thread fails, the next
        // StopDrawing still frees it.
        fDrawThread = StartCoThread(text, nullptr, kDrawThreadStack, &TTessikView::DrawThreadBody, fDrawJob, this);
    } catch (const TFailure& failure) {
        // An abort failure is passed on whatever fDrawFailed says, because a kill works by
        // unwinding the thread.
        if (IsAbortFailure(failure)) throw;
        if (fDrawFailed) return; // reported once
        fDrawFailed = 1;
        throw;
    }
}

void TTessikView::DrawThreadBody(int32_t threadId, void* data) {
    // The body does not free the job when it ends; that is left to StopDrawing, at the next Draw
    // at the latest or when the view is destroyed.
    TTessikDrawJob& job = *static_cast<TTessikDrawJob*>(data);
    if (TCoThreadManager* manager = GetCoThreadManager()) manager->RunNext(nullptr);
    CoYieldBackground(0);
    RunDrawJob(job, true);
    // The id is cleared only if it is still this thread's: StopDrawing may have zeroed it, or a
    // later Draw may have stored another thread's id there.
    if (job.view->fDrawThread == threadId) job.view->fDrawThread = 0;
}

void TTessikView::RunDrawJob(TTessikDrawJob& job, bool inThread) {
    // An empty destination ends here without touching the focus or the failure flag.
    if (job.destination.left >= job.destination.right || job.destination.top >= job.destination.bottom) return;
    TTessikView& view = *job.view;
    TFailureFrame frame;
    try {
        // Other code may have moved the focus while the thread was waiting, so the remembered
        // focus is dropped and Focus sets it up again.
        if (inThread) view.InvalidateFocus();
        if (view.Focus(true, job.port)) {
            const Rect32 source{job.source.top, job.source.left, job.source.bottom, job.source.right};
            job.image->DrawTiles(*job.port, source, job.destination, job.options);
        }
        job.region.SetEmpty();
        // A completed drawing clears the flag, so a later failure counts as a first one again.
        view.fDrawFailed = 0;
        frame.Remove();
    } catch (const TFailure& failure) {
        if (IsAbortFailure(failure)) throw; // killed: the thread ends
        if (view.fDrawFailed) return;
        view.fDrawFailed = 1;
        throw;
    }
}

// Tools ------------------------------------------------------------------------------------------

int32_t TTessikView::GetCurrentTool() {
    // The tool palette's choice (its selection tools bypass the window), else the window's own.
    if (const int16_t selected = GetSelectedTool()) return selected;
    auto* window = dynamic_cast<TTessikWindow*>(GetWindow());
    return window ? window->GetTool() : 0;
}

// Returns a cursor id that doubles as the action DoMouseDown switches on. Alt swaps the two zoom
// directions. At the last level in either direction the result is kNoZoomCursor, which DoMouseDown
// leaves unhandled.
int16_t TTessikView::GetToolAction(int32_t tool, bool alt) const {
    const int16_t zoomIn = fZoom < kMaxZoomLevel ? kZoomInCursor : kNoZoomCursor;
    const int16_t zoomOut = fZoom >= kMinZoomLevel + 1 ? kZoomOutCursor : kNoZoomCursor;
    switch (tool) {
    case kRectSelectTool:
        return kRectSelectCursor;
    case kFreeHandTool:
        return kFreeHandCursor;
    case kScrollTool:
        return kScrollCursor;
    case kZoomInTool:
    case kZoomTool:
        return alt ? zoomOut : zoomIn;
    case kZoomOutTool:
        return alt ? zoomIn : zoomOut;
    default:
        return 0;
    }
}

KTracker* TTessikView::NewImageTracker(int16_t action, Point32 point) {
    auto* document = dynamic_cast<TPlugInImageDocument*>(GetImageDocument());
    // The trackers need a TPlugInImageDocument, so other documents give null, as do actions that
    // involve no dragging; callers check before posting.
    if (!document) return nullptr;
    switch (action) {
    case kScrollCursor:
        return new TImageScrollTracker(0, document, this, GetScroller(false), point);
    case kRectSelectCursor:
        return new TRectSelectionTracker(0, document, point);
    case kFreeHandCursor:
        return new TFreeHandSelectionTracker(0, document, point);
    default:
        return nullptr;
    }
}

int16_t TTessikView::GetCursorID() {
    const int16_t action = GetToolAction(GetCurrentTool(), IsAltKeyDown());
    // Zero means the tool has no cursor of its own, and the base class chooses.
    return action ? action : KView::GetCursorID();
}

bool TTessikView::DoMouseDown(Point32 point, KEvent& event, void* data) {
    // A press with the right button down is reported as unhandled whatever the tool.
    if (RightButtonDown()) return false;
    const int16_t action = GetToolAction(GetCurrentTool(), event.IsAltKeyDown());
    KView* scroller = GetScroller(false);
    switch (action) {
    case kScrollCursor:
        // The click counts as handled even when no tracker could be made.
        if (KTracker* tracker = NewImageTracker(kScrollCursor, point)) PostCommand(tracker);
        return true;
    case kZoomInCursor: {
        // Keeps the clicked spot under the mouse. Doubling moves a point p to 2p, so the scroll
        // must grow by p: with the scroll at 100 and a click at 150, the spot lies 50 from the
        // edge; afterwards it is at 300, the scroll is 250, and the distance is still 50. The sum
        // is taken before SetZoom, which may disturb the scroll.
        const Point32 target = point + (scroller ? scroller->GetTranslation() : Point32{});
        SetZoom(int16_t(fZoom + 1));
        if (scroller) scroller->SetTranslation(target, true);
        return true;
    }
    case kZoomOutCursor: {
        const Point32 room = scroller ? scroller->GetSize() : Point32{};
        // Halving moves the clicked point to half its value, and taking off half the room brings
        // it to the middle: a click at 900 in a room of 400 scrolls to 250, and the point, now at
        // 450, lies 200 from the edge.
        const Point32 target{(point.v - room.v) / 2, (point.h - room.h) / 2};
        SetZoom(int16_t(fZoom - 1));
        if (scroller) scroller->SetTranslation(target, true);
        return true;
    }
    case kRectSelectCursor:
    case kFreeHandCursor:
        if (KTracker* tracker = NewImageTracker(action, point)) PostCommand(tracker);
        return true;
    default:
        (void)data;
        return false;
    }
}

bool TTessikView::DoIdle(int32_t phase) {
    if (Focus(true, nullptr))
        if (KPort* port = GetPort()) port->SetPen(3, 0, 1, 0, 0, 0);
    // The phase runs from 0 to 7 and starts over, one step for each idle call.
    fMarchingPhase = int16_t((fMarchingPhase + 1) % 8);
    return KView::DoIdle(phase);
}

bool TTessikView::DoMenuCommand(int32_t command) {
    if (command != kPrintCommand) return KView::DoMenuCommand(command);
    // Printing may change the target (its dialogs): the application's comes back afterwards.
    KApplicationServices* application = GetApplicationServices();
    KEventHandler* target = application ? application->GetTarget() : nullptr;
    bool handled = false;
    try {
        handled = KView::DoMenuCommand(command);
    } catch (...) {
        // The target is put back on the failure path too, before the failure goes on to the
        // caller.
        if (application) application->SetTarget(target);
        throw;
    }
    if (application) application->SetTarget(target);
    return handled;
}

void TTessikView::DoSetupMenus() {
    KView::DoSetupMenus();
    DimPrintingWhileBusy();
}

void TTessikView::HandleSetupMenus() {
    KView::HandleSetupMenus();
    // The view's print behaviour enables its commands after the view's own setup has run.
    DimPrintingWhileBusy();
}

void TTessikView::DimPrintingWhileBusy() {
    TImageDocument* document = GetImageDocument();
    // This only switches commands off, so it has to run after whatever enables them; that is why
    // both menu setup methods call it last.
    if (!document || !document->IsBusy()) return;
    EnableCommand(kPrintCommand, false);
    EnableCommand(kPageSetupCommand, false);
}

void TTessikView::AdjustWindowPeer(int32_t& first, int32_t& second) {
    // A running job keeps the port it was given, so it is ended before the window's peer is dealt
    // with.
    StopDrawing();
    if (auto* window = dynamic_cast<TTessikWindow*>(GetWindow())) return window->AdjustWindowPeer(first, second);
    // Outside a TTessikWindow the second value becomes 0 and the first stays as the caller set it.
    second = 0;
}

// Printing ---------------------------------------------------------------------------------------

Rect16 TTessikView::GetPrintRect(KPrinter& printer) {
    // Places the image at the top left of the printable area at its own physical size, shrunk if
    // the page is too small but not enlarged to fill it. An empty rectangle means there is nothing
    // to print, and PrintImage checks for that.
    TPaletteImage* image = ReadyImage(GetImageDocument());
    const int32_t resolution = printer.GetResolution();
    if (!image || resolution <= 0 || image->GetWidth() <= 0 || image->GetHeight() <= 0) return {};
    Rect32 area{};
    printer.GetPrintableArea(area);
    // 16.16 points to printer dots, inset by one point on each side.
    const auto dots = [resolution](int32_t fixedPoints) {
        // 612 points at 300 dots per inch give 2550 dots. The product with the 16.16 value passes
        // 32 bits there, so it is widened first.
        return int32_t((int64_t(fixedPoints) * resolution / 72) >> 16);
    };
    // One point in whole dots: 300 / 72 gives 4.
    const int32_t inset = resolution / 72;
    const int32_t top = dots(area.top) + inset, left = dots(area.left) + inset;
    const int32_t pageHeight = dots(area.bottom) - inset - top, pageWidth = dots(area.right) - inset - left;
    if (pageHeight <= 0 || pageWidth <= 0) return {};
    float horizontal = 0, vertical = 0;
    image->GetDPI(horizontal, vertical);
    // The horizontal resolution serves both axes, which keeps the proportions of the pixels; 72
    // stands in when the image gives none. At 150 per inch, 1200 pixels become 2400 dots on a 300
    // dot printer.
    const double imageDpi = horizontal > 0 ? horizontal : 72;
    int64_t width = int64_t(image->GetWidth() * double(resolution) / imageDpi);
    int64_t height = int64_t(image->GetHeight() * double(resolution) / imageDpi);
    if (width > pageWidth || height > pageHeight) {
        // The ratio is printer dots per image pixel, and the smaller one fits both axes. An image
        // of 4000 by 3000 on a page of 2400 by 3000 has ratios 0.6 and 1, and prints as 2400 by
        // 1800.
        const double ratio = std::min(double(pageWidth) / image->GetWidth(), double(pageHeight) / image->GetHeight());
        width = int64_t(image->GetWidth() * ratio);
        height = int64_t(image->GetHeight() * ratio);
    }
    // The sums are 64-bit and limited before the cast, so a huge image cannot wrap round to a
    // negative edge.
    return {ClampToShort(top), ClampToShort(left), ClampToShort(int32_t(std::min<int64_t>(top + height, INT32_MAX))),
            ClampToShort(int32_t(std::min<int64_t>(left + width, INT32_MAX)))};
}

void TTessikView::PrintImage(KPrinter& printer) {
    TPaletteImage* image = ReadyImage(GetImageDocument());
    const Rect16 destination = GetPrintRect(printer);
    KPort* port = printer.GetPort();
    if (!image || !port || destination.right <= destination.left || destination.bottom <= destination.top) return;
    // Printing draws on the calling thread and returns when the tiles are done, with no job for
    // StopDrawing to cut short.
    DrawImageScaled(*image, *port, destination, kPrintDrawingMode);
}

void TTessikView::PrintContent(KBehavior* behavior) {
    // A behaviour of another kind, a null one, or one without a printer prints nothing.
    auto* print = dynamic_cast<TPrintBehavior*>(behavior);
    if (print && print->GetPrinter()) PrintImage(*print->GetPrinter());
}
