// controls/KPicture.cpp - the picture view.
#include "controls/KPicture.h"

#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "framework/KIconCache.h"
#include "framework/KPixMap.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"

#include <algorithm>

namespace {

// Shows one picture centred in the view, or an icon while no picture is held. SetPicture and
// SetPixMap replace the pixel map and its id together, and ReadFields goes through SetPicture.
// Draw treats the two axes separately: PlaceAxis centres or crops the picture against the content
// rectangle, then ClipAxis trims the result to the area being drawn. Both steps keep source and
// destination equally long, so the picture is copied without scaling.
constexpr int32_t kStyleOnBackground = 1;
constexpr OSType kPictureType = 'PICT';

/// One axis of the placement: a picture longer than the room loses half the excess at each end,
/// a shorter one is inset by half the difference.
void PlaceAxis(int32_t pictureLength, int32_t roomStart, int32_t roomEnd, int32_t& sourceStart,
               int32_t& sourceEnd, int32_t& destinationStart, int32_t& destinationEnd) {
    const int32_t room = roomEnd - roomStart;
    sourceStart = 0;
    sourceEnd = pictureLength;
    destinationStart = roomStart;
    destinationEnd = roomEnd;
    if (pictureLength > room) {
        // The division rounds down, so an odd pixel is lost at the far end: length 101 in a room
        // of 50 has an excess of 51 and shows source 25..75.
        sourceStart = (pictureLength - room) / 2;
        sourceEnd = sourceStart + room;
    } else {
        // Length 20 in a room from 10 to 50 is inset by 10 and lands on 20..40.
        destinationStart = roomStart + (room - pictureLength) / 2;
        destinationEnd = destinationStart + pictureLength;
    }
}

/// Clips the destination to `clipStart`..`clipEnd` and moves the source's ends with it.
void ClipAxis(int32_t clipStart, int32_t clipEnd, int32_t& sourceStart, int32_t& sourceEnd, int32_t& destinationStart,
              int32_t& destinationEnd) {
    // Destination 10..50 with source 0..40, clipped to 20..45, becomes destination 20..45 with
    // source 10..35. Without an overlap the ends meet or cross, which the caller has to test for.
    if (destinationStart < clipStart) {
        sourceStart += clipStart - destinationStart;
        destinationStart = clipStart;
    }
    if (destinationEnd > clipEnd) {
        sourceEnd -= destinationEnd - clipEnd;
        destinationEnd = clipEnd;
    }
}

} // namespace

KPicture::KPicture() {
    fMessage = kPictureMessage;
}

KPicture::~KPicture() = default;

void KPicture::SetPicture(int16_t id, bool redraw) {
    fPixMap.reset();
    // Set before the read, so after a failed read the id names the requested picture while fPixMap
    // is null.
    fPictureId = id;
    if (id != -1) {
        // A local owner holds the new map until the read has succeeded; a failure destroys it and
        // fPixMap never holds a half-read picture.
        std::unique_ptr<KPixMap> pixMap(FailIfNull(NewPixMap()));
        ReadIconResource(*pixMap, nullptr, kPictureType, id);
        fPixMap = std::move(pixMap);
    }
    if (redraw) InvalidateAll();
}

void KPicture::SetPixMap(std::unique_ptr<KPixMap> pixMap, bool redraw) {
    fPixMap = std::move(pixMap);
    fPictureId = -1;
    if (redraw) InvalidateAll();
}

void KPicture::SetIconSource(KIconCache* cache, int32_t iconKey) {
    fIconCache = cache;
    fIconKey = iconKey;
}

void KPicture::GetPictureSize(Point16& size) {
    size = {0, 0};
    if (!fPixMap) return;
    int16_t width = 0, height = 0, depth = 0;
    fPixMap->GetSize(width, height, depth);
    size.v = height;
    size.h = width;
}

OSType KPicture::GetTypeKey() {
    return kPictureTypeKey;
}

void KPicture::Draw(KPort& port, const Rect32& area) {
    Rect32 content;
    GetContentRect(content);
    const Rect16 room = ViewToPortRect(content);
    if (fPixMap) {
        Point16 size;
        GetPictureSize(size);
        int32_t source[4], destination[4]; // top, left, bottom, right
        PlaceAxis(size.v, room.top, room.bottom, source[0], source[2], destination[0], destination[2]);
        PlaceAxis(size.h, room.left, room.right, source[1], source[3], destination[1], destination[3]);
        const Rect16 clip = ViewToPortRect(area);
        ClipAxis(clip.top, clip.bottom, source[0], source[2], destination[0], destination[2]);
        ClipAxis(clip.left, clip.right, source[1], source[3], destination[1], destination[3]);
        // An empty or crossed axis means that no part of the picture lies in the area.
        if (destination[2] > destination[0] && destination[3] > destination[1]) {
            const auto rect16 = [](const int32_t* r) {
                return Rect16{static_cast<int16_t>(r[0]), static_cast<int16_t>(r[1]), static_cast<int16_t>(r[2]),
                              static_cast<int16_t>(r[3])};
            };
            const bool onBackground = GetReferenceValue() == kStyleOnBackground;
            if (onBackground) {
                RGBColor16 background;
                GetBackgroundColor(background);
                port.SetBackColor(background);
            }
            port.DrawPixMap(*fPixMap, rect16(source), rect16(destination), 0);
            // The back colour stays set in the port after this call, so white is put back for
            // whatever draws next.
            if (onBackground) port.SetBackColor(kWhiteRGB);
        }
    } else if (fIconCache) {
        if (GetReferenceValue() == kStyleOnBackground)
            fIconCache->DrawSmallIcon(port, room, fIconKey);
        else
            fIconCache->DrawIcon(port, room, fIconKey, true);
    }
    KView::Draw(port, area);
}

void KPicture::ReadFields(TStream& stream) {
    KControl::ReadFields(stream);
    int16_t id = -1;
    ReadShort(stream, id);
    // No redraw is asked for while the view is still being read from the stream.
    SetPicture(id, false);
}
