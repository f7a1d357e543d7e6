// controls/KIconView.h - icons in dialogs: an icon family of the icon cache drawn at its own
// size, large (looks 1, 2 and 4) or small (looks 8, 16 and 32), dimmed and hilited.
//
// 'View' stream fields after the control's (big-endian): `KIcon`: small flag (8); icon id (16;
// 0 none). `KSmallIcon`: icon id (16; 0 none). Main thread only.
#pragma once

#include "controls/KControl.h"

#include <cstdint>

/// The stream keys and the message of the icon views.
constexpr OSType kIconTypeKey = 'icon';
constexpr OSType kSmallIconTypeKey = 'sicn';
constexpr int32_t kIconMessage = 7;
/// The icon looks an icon view loads: large (1, 2, 4) or small (8, 16, 32).
constexpr int16_t kLargeIconVariants = 7;
constexpr int16_t kSmallIconVariants = 56;

/// The common base of the icon views.
class KIconView : public KControl {
public:
    /// Message 7, small, no icon.
    KIconView();

    /// `KControl::InitView`; an icon id other than 0 is loaded (the small or large looks); a
    /// failure deletes the view and passes on. The view is disabled as an event handler.
    virtual void InitWith(KView* superview, Point32 location, Point32 size, int32_t horizontalDeterminer,
                          int32_t verticalDeterminer, int16_t iconId);

    /// 'icon' (also for small icons, which are read with a stream of their own).
    OSType GetTypeKey() override;
    /// Without the hilite as `Draw`; with it the pressed look (16 small, 2 large).
    void DrawHilite(KPort& port, const Rect32& area) override;
    /// The icon at the content rectangle's top-left, unscaled: 32 (small) or 4 (large) when
    /// dimmed, else 8 or 1; then the view's drawing.
    void Draw(KPort& port, const Rect32& area) override;
    /// The control's fields, the small flag when the class reads it, the icon id (0: no icon).
    void ReadFields(TStream& stream) override;
    /// False: icons keep their pixel size when dialog units are converted.
    bool SizeInDialogUnits() override;

    /// The icon cache key; 0 without an icon, -1 when the icon could not be decoded.
    int32_t GetIcon() const { return fIcon; }
    bool IsSmall() const { return fSmall != 0; }

protected:
    int32_t fIcon = 0;
    uint8_t fSmall = 1;
    uint8_t fReadsSmallFlag = 0;

private:
    void LoadIcon(int16_t iconId);
    void DrawVariant(KPort& port, int16_t variant);
};

/// An icon whose stream says whether it is small. Registered as "KIcon", stream key 'icon'.
class KIcon : public KIconView {
public:
    KIcon();
};

/// An icon that is always small. Registered as "KSmallIcon", stream key 'sicn'.
class KSmallIcon : public KIconView {
public:
    KSmallIcon();
};
