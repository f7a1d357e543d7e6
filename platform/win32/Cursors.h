// platform/win32/Cursors.h - the cursor by id: the system arrow, wait and I-beam cursors and
// cursors made from 'CURS' resources, kept in a cache; the busy cursor lock.
//
// A 'CURS' resource is 68 bytes: a 16 x 16 image and a 16 x 16 mask (2 bytes per row, the first
// pixel in the high bit) and the hot spot (two big-endian 16-bit values, vertical first). Its
// cursor is made once at the system cursor size and kept until shutdown. Main thread only.
#pragma once

#include "platform/winapi/WinApi.h"

#include <cstdint>

/// The bytes of a 'CURS' resource.
constexpr int32_t kCursResourceSize = 68;

/// The AND and XOR planes of a 'CURS' resource at `width` x `height` pixels (rows of whole
/// 16-bit words, at least 16 x 16): AND all ones and XOR all zeros, then for each of the 16 x 16
/// pixels the AND bit is the inverted mask bit and the XOR bit mask XOR image (mask and image:
/// black; mask only: white; neither: transparent; image only: inverted). `andPlane` and
/// `xorPlane` hold `CursorPlaneBytes(width, height)` bytes each.
void MakeCursorPlanes(const uint8_t* curs, int width, int height, uint8_t* andPlane, uint8_t* xorPlane);
/// The bytes of one plane: whole 16-bit words per row.
int32_t CursorPlaneBytes(int width, int height);

/// Makes the list of created cursors and loads the system arrow, wait and I-beam cursors.
void InitCursors();
/// Destroys every created cursor and frees the cache.
void FreeCursors();

/// The framework's `SetCursorById`: shows cursor `id`, unless the busy lock is set: 1 arrow, 2 wait, 3 I-beam, any other id the
/// cached or newly made cursor of 'CURS' `id`; -2 frees the bit planes of every cached cursor.
/// A missing resource changes nothing. Answers the cursor shown, null when none. Raises -5 when
/// the cursor cannot be made.
HCURSOR ShowCursorById(int16_t id);
/// Shows the wait cursor and sets the busy lock.
void BeginBusyCursor();
/// Clears the busy lock, asks the application for a cursor event and shows the arrow.
void EndBusyCursor();
