// controls/KPicture.h - a 'PICT' picture in a dialog, centred in the view and cut to it, or an
// icon of an icon cache in its place.
//
// 'View' stream fields after the control's (big-endian): picture id (16; -1 none), read at once.
// Main thread only.
#pragma once

#include "controls/KControl.h"

#include <cstdint>
#include <memory>

class KIconCache;
class KPixMap;

/// The stream key and the message of `KPicture`.
constexpr OSType kPictureTypeKey = 'pict';
constexpr int32_t kPictureMessage = 10;

/// The picture view. Registered as "KPicture", stream key 'pict'.
class KPicture : public KControl {
public:
    /// Message 10, no picture.
    KPicture();
    ~KPicture() override;

    /// Drops the old picture; for an id other than -1 reads 'PICT' `id` of the current resource
    /// chain into a new pixel map (the missing picture's failure passes on, leaving none). With
    /// `redraw` the view is invalidated.
    void SetPicture(int16_t id, bool redraw);
    /// Drops the old picture and shows `pixMap` (owned from now; null: none), a picture made in
    /// code; the picture id becomes -1. With `redraw` the view is invalidated.
    void SetPixMap(std::unique_ptr<KPixMap> pixMap, bool redraw);
    /// The picture shown; null without one.
    KPixMap* GetPixMap() const { return fPixMap.get(); }
    /// The icon drawn when there is no picture (the cache is not owned).
    void SetIconSource(KIconCache* cache, int32_t iconKey);
    /// The picture's size (v the height, h the width); (0, 0) without one.
    void GetPictureSize(Point16& size);
    int16_t GetPictureId() const { return fPictureId; }

    /// 'pict'.
    OSType GetTypeKey() override;
    /// The picture centred in the content rectangle (a larger one cut by half the excess on each
    /// side), clipped to the area; with view style value 1 on the background colour. Without a
    /// picture the icon source: small with style 1, else large and scaled. Then the view's.
    void Draw(KPort& port, const Rect32& area) override;
    /// The control's fields, then the picture id, loaded at once.
    void ReadFields(TStream& stream) override;

private:
    int16_t fPictureId = -1;
    std::unique_ptr<KPixMap> fPixMap;
    KIconCache* fIconCache = nullptr; ///< not owned
    int32_t fIconKey = 0;
};
