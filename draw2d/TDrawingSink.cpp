// draw2d/TDrawingSink.cpp - the base behaviour of the drawing sink's conversions.
#include "draw2d/TDrawingSink.h"

#include <cmath>

int16_t TruncateToDevice(float value) {
    if (std::isnan(value)) return 0;
    // The range checks stand before the cast so that it only sees values that fit: 40000 returns
    // 32767 here, while -2.7 reaches the cast and becomes -2.
    if (value >= 32767.0f) return 32767;
    if (value <= -32767.0f) return -32767;
    return static_cast<int16_t>(value);
}

void TDrawingSink::DevicePointToUser(Vector2& user, int16_t h, int16_t v) {
    user.Set(h, v);
}

void TDrawingSink::UserPointToDevice(int16_t& h, int16_t& v, const Vector2& user) {
    h = TruncateToDevice(user.x);
    v = TruncateToDevice(user.y);
}
