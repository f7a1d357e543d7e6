// scene_view/LineMarkers.h - the markers the 3D views draw through a line drawer
// (`ILineDrawer::DrawMarker`).
//
// A marker is a 5 x 5 picture in 25 bits: bit 24 is the top-left pixel, then row by row down to
// bit 0 at the bottom-right; each set bit is one pixel around the drawer's current pixel.
#pragma once

#include <cstdint>

/// ##### ##### ##### ##### #####: handle kind 0, wireframe kind 1, production frame handles.
inline constexpr uint32_t kMarkerFilledSquare = 0x1FFFFFF;
/// ##### #...# #...# #...# #####: handle kind 1, wireframe kind 3.
inline constexpr uint32_t kMarkerHollowSquare = 0x1F8C63F;
/// ..... ..##. .#### .#### ..##.: handle kind 2 (the small filled circle).
inline constexpr uint32_t kMarkerSmallDisc = 0x33DE6;
/// .###. ##### ##### ##### .###.: handle kind 3, wireframe kind 2.
inline constexpr uint32_t kMarkerFilledDisc = 0xEFFFEE;
/// .###. ##.## #...# ##.## .###.: handle kind 4, wireframe kind 4.
inline constexpr uint32_t kMarkerRing = 0xEDC76E;
/// ..... ..#.. .###. ..#.. .....: handle kind 5.
inline constexpr uint32_t kMarkerCross = 0x23880;
