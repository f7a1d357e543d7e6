// scene_view/TPlanesView.cpp - the planes view: its state, the picture coloured by that state,
// the hit map and the commands sent for the user's changes.
#include "scene_view/TPlanesView.h"

#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/Memory.h"
#include "framework/KApplication.h"
#include "framework/KIconCache.h"
#include "framework/KPixMap.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"
#include "framework/KUIDefaults.h"

namespace {

// The picture's size.
constexpr int16_t kPictureWidth = 22;
constexpr int16_t kPictureHeight = 26;

// State colours (entries of the colour table).
constexpr int16_t kHiddenColor = 0;
constexpr int16_t kCurrentColor = 1;
constexpr int16_t kBackgroundColor = 2;
constexpr int16_t kPreviewSecondColor = 3;
constexpr int16_t kShownColor = 4;
constexpr int16_t kOutlineColor = 5;
constexpr int16_t kStateColorCount = 6;

// Palette entries of the picture.
constexpr int16_t kBackgroundEntries[] = {0, 9, 10};
// The drawing recolours these palette entries instead of using a picture for each state, so the
// numbers must agree with the pixels of the picture resource.
constexpr int16_t kOutlineEntry = 11;
constexpr int16_t kPlaneEntries[3][2] = {{1, 5}, {2, 3}, {4, 6}};
// Kept as a table of its own, because the entry is not always the first of the pair above: plane 1
// has the pair 2, 3 and uses 3, plane 2 has 4, 6 and uses 6.
constexpr int16_t kCurrentPlaneEntry[3] = {1, 3, 6}; // the first entry of each plane
constexpr int16_t kPreviewEntries[] = {12, 7, 8};    // its main, second and third tones
// The plane and preview entries together, which a dimmed view paints in one colour.
constexpr int16_t kRegionEntries[] = {1, 2, 3, 4, 5, 6, 7, 8, 12};

std::unique_ptr<KPixMap> ReadPicture(int16_t id) {
    // Owned before the resource is read, so a failure while reading frees the map.
    std::unique_ptr<KPixMap> map(FailIfNull(NewPixMap()));
    ReadIconResource(*map, nullptr, 'cicn', id);
    return map;
}

} // namespace

TPlanesView::TPlanesView() {
    SetId(kPlanesViewHandlerId);
    fSize = {kPlanesViewSize.v, kPlanesViewSize.h};
    fStateColors = static_cast<RGBColor16*>(AllocBlock(size_t(fStateColorCapacity) * sizeof(RGBColor16)));
    // Goes in as the room in the block and comes back as the number of colours read.
    int16_t count = int16_t(fStateColorCapacity);
    ReadColorTable(kPlanesColorTableId, fStateColors, count);
    // A short table would leave the drawing reading past its end: the missing colours are black.
    fStateColorCount = count;
    fPicture = ReadPicture(kPlanesPictureId);
    // Its colours change at every drawing: the platform must not hand its pixels to the display.
    fPicture->SetFlags(kPixMapKeepPixels);
    fHitMap = ReadPicture(kPlanesHitMapId);
}

TPlanesView::~TPlanesView() {
    FreeBlock(fStateColors);
}

bool TPlanesView::IsPlaneShown(int16_t plane) const {
    return plane >= 0 && plane < kPlaneRegionCount && fShown[plane] != 0;
}

void TPlanesView::SetPlaneShown(int16_t plane, bool shown, bool redraw) {
    // The range test comes first, as IsPlaneShown answers false for a bad index and could not tell
    // it from a hidden plane.
    if (plane < 0 || plane >= kPlaneRegionCount || IsPlaneShown(plane) == shown) return;
    fShown[plane] = shown ? 1 : 0;
    if (redraw) DrawNow();
    // Sent last, so that a handler asking for the flags finds the new state.
    SendToTarget(kPlaneShownCommand);
}

void TPlanesView::SetCurrentPlane(int16_t plane, bool redraw) {
    if (plane == fCurrentPlane || plane < 0 || plane >= kPlaneRegionCount) return;
    fCurrentPlane = plane;
    if (redraw) DrawNow();
    SendToTarget(kCurrentPlaneCommand);
}

void TPlanesView::SetFlags(int32_t flags, bool redraw) {
    // Four bits can hold up to 15, and the value is stored unchecked; Draw therefore tests it
    // before using it as an index.
    fCurrentPlane = int16_t(flags & 0x0F);
    // For the word 82 (hexadecimal 52) the low bits give plane 2 as current, and bits 4 and 6 show
    // planes 0 and 2.
    for (int16_t plane = 0; plane < kPlaneRegionCount; ++plane) fShown[plane] = (flags >> (4 + plane)) & 1;
    if (redraw) InvalidateAll();
}

int32_t TPlanesView::GetFlags() const {
    int32_t flags = fCurrentPlane & 0x0F;
    for (int16_t plane = 0; plane < kPlaneRegionCount; ++plane)
        if (fShown[plane]) flags |= 1 << (4 + plane);
    return flags;
}

void TPlanesView::DrawNow() {
    KView::DrawNow();
}

int16_t TPlanesView::HitTest(int16_t v, int16_t h) const {
    // The picture's limits come first, as the view is larger than the picture; the map's own size
    // is checked next, so that a smaller map is not read past its end.
    if (v < 0 || v >= kPictureHeight || h < 0 || h >= kPictureWidth) return -1;
    int16_t width = 0, height = 0, depth = 0;
    fHitMap->GetSize(width, height, depth);
    if (depth != 4 || v >= height || h >= width) return -1;
    int32_t stride = 0;
    const uint8_t* top = fHitMap->GetBaseAddress(stride);
    if (!top) return -1;
    // At 4 bits a pixel each byte holds two, the left one in the high half. For h = 5 the byte is
    // number 2 of the row and, 5 being odd, the low half is taken.
    const uint8_t pair = top[intptr_t(v) * stride + h / 2];
    fHitMap->UnlockBits();
    // A pixel above 3 is returned as it is; DoMouseDown passes it on without effect, since
    // SetPlaneShown rejects it.
    return int16_t(h % 2 == 0 ? pair >> 4 : pair & 0x0F);
}

OSType TPlanesView::GetTypeKey() {
    return kPlanesViewTypeKey;
}

Point16 TPlanesView::GetSize16() {
    return kPlanesViewSize;
}

void TPlanesView::SuperViewResized(const Rect32&, const Rect32&, bool invalidate) {
    SetLocation(kPlanesViewPlace, invalidate);
}

void TPlanesView::Draw(KPort& port, const Rect32& area) {
    const auto state = [this](int16_t index) {
        // Guards against a colour table with fewer entries than the drawing uses.
        return index < fStateColorCount ? fStateColors[index] : kBlackRGB;
    };
    KPixMap& picture = *fPicture;
    const KPixMapColors own(picture); // put back after the drawing
    for (int16_t entry : kBackgroundEntries) picture.SetColorEntry(entry, state(kBackgroundColor));
    if (IsDimmed()) {
        picture.SetColorEntry(kOutlineEntry, GetUIDefaults().greyText);
        // With the regions in the background colour only the outline stays visible, in the grey of
        // dimmed text.
        for (int16_t entry : kRegionEntries) picture.SetColorEntry(entry, state(kBackgroundColor));
    } else {
        picture.SetColorEntry(kOutlineEntry, state(kOutlineColor));
        for (int16_t plane = 0; plane < 3; ++plane)
            for (int16_t entry : kPlaneEntries[plane])
                picture.SetColorEntry(entry, state(fShown[plane] ? kShownColor : kHiddenColor));
        const bool preview = fShown[kPreviewRegion] != 0;
        picture.SetColorEntry(kPreviewEntries[0], state(preview ? kShownColor : kHiddenColor));
        picture.SetColorEntry(kPreviewEntries[1], state(preview ? kPreviewSecondColor : kHiddenColor));
        picture.SetColorEntry(kPreviewEntries[2], state(preview ? kBackgroundColor : kHiddenColor));
        // Must follow the loop, which has just coloured the same entry. A hidden plane that is
        // current still shows this mark.
        if (fCurrentPlane < 3) picture.SetColorEntry(kCurrentPlaneEntry[fCurrentPlane], state(kCurrentColor));
    }
    const Point16 topLeft = ViewToPortPoint({0, 0});
    // Source and destination have the same size, so the picture is not scaled.
    port.DrawPixMap(
        picture, Rect16{0, 0, kPictureHeight, kPictureWidth},
        Rect16{topLeft.v, topLeft.h, int16_t(topLeft.v + kPictureHeight), int16_t(topLeft.h + kPictureWidth)},
        0);
    // The changed palette belongs to the shared picture object, so it is put back before the base
    // class draws.
    own.Restore();
    KView::Draw(port, area);
}

bool TPlanesView::DoMouseDown(Point32 point, KEvent& event, void*) {
    const int16_t region = HitTest(int16_t(point.v), int16_t(point.h));
    if (region < 0) return true;
    if (!event.IsAltKeyDown())
        SetPlaneShown(region, !IsPlaneShown(region), true);
    else if (region < kPreviewRegion)
        SetCurrentPlane(region, true);
    return true;
}

void TPlanesView::SendToTarget(int32_t command) {
    KApplication* application = GetApplication();
    if (!application) return;
    // Looked up at each change, since the target may differ from one click to the next. Without a
    // willing target the command is dropped, while the view keeps its new state.
    KEventHandler* target = application->GetTarget();
    if (target && target->AllowsCommand(command)) target->HandleMenuCommand(command);
}
