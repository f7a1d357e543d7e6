// imaging/TTiledImageDrawing.h - drawing tiled images into ports: the options of a drawing, the
// source-pixel record of a tile, the grey table of single channels and the drawing lock.
//
// A tiled image reaches a port tile by tile: each tile's page is handed to the image's offscreen
// pixel map as its source pixels (no copy) and the map copies it into the port, reduced or
// enlarged by a power of two (`TTiledImage::DrawTiles`).
#pragma once

#include "framework/PixMapRecords.h"

#include <cstdint>

class BandRegion;
class KPixMap;
class KPort;
class TTiledImage;

/// How `TTiledImage::DrawTiles` draws. The defaults are those of a plain drawing.
struct TTileDrawOptions {
    int32_t mode = 0;              ///< transfer mode handed to the pixel map and the port
    const BandRegion* region = nullptr; ///< only tiles whose destination meets it are drawn
    uint8_t yield = 1;             ///< `CoYieldBackground` (15) after each tile
    uint8_t changedOnly = 0;       ///< only tiles marked changed and not locked
    uint8_t clearChanged = 1;      ///< clear each drawn tile's changed flag
    int16_t channel = 0;           ///< 0 whole pixel; 1..3 a colour channel; 4.. a plane (as grey)
    uint8_t drawBackground = 1;    ///< fill the destination and draw the background first
    uint8_t drawOverlay = 1;       ///< draw the overlay last
    uint8_t erase = 0;             ///< white, or the fill colour, where there is nothing to draw
    uint8_t wholeTileRows = 0;     ///< each tile's full width, not only its part in the source
    int32_t painterOption = 0;     ///< passed to the painters
};

/// `TTiledImage::Draw` flags: bit 16 leaves out the background, bit 17 the overlay.
constexpr int32_t kDrawNoBackground = 1 << 16;
constexpr int32_t kDrawNoOverlay = 1 << 17;

/// The 256 grey entries (entry i = i << 16 | i << 8 | i) single channels are shown with. Made
/// once on first use; any thread.
const uint32_t* GreyColorTable();

/// Holds an image's drawing for one drawer: enters its drawing section, yields (cooperative
/// threads) while another drawer holds the drawing, prepares the pixel map for the port and
/// marks the drawing taken. `End` gives it back; a second `End` (or the destructor after it)
/// does nothing.
class TImageDrawLock {
public:
    TImageDrawLock(TTiledImage& image, KPixMap& pixMap, const KSourcePixels& record, int32_t colorCount,
                   KPort& port, int32_t mode);
    ~TImageDrawLock() { End(); }
    TImageDrawLock(const TImageDrawLock&) = delete;
    TImageDrawLock& operator=(const TImageDrawLock&) = delete;

    void End();

private:
    TTiledImage& fImage;
    KPixMap& fPixMap;
    bool fHeld = false;
};
