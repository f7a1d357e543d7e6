// interfaces/PlanesViewFlags.h - the flag word of the 3D window's planes view (the small picture
// in which the user picks the current construction plane and which planes show), as extensions
// and the parameter dialogs set and read it on a view of type key 'PlnV'.
//
// Header-only: the view class itself belongs to the 3D window; the libraries below it reach its
// flag word through this face, found on the view with dynamic_cast.
#pragma once

#include <cstdint>

/// The planes view's type key.
constexpr uint32_t kPlanesViewTypeKey = 'PlnV';

/// The face of the planes view that carries its flag word.
class TPlanesViewFlags {
public:
    /// Bits 0..3 the current plane, bits 4..7 planes 0, 1, 2 and the preview shown; other bits
    /// are dropped. With `redraw` the view is invalidated. No command is sent.
    virtual void SetFlags(int32_t flags, bool redraw) = 0;
    /// The word built as `SetFlags` reads it.
    virtual int32_t GetFlags() const = 0;

protected:
    ~TPlanesViewFlags() = default;
};
