// paint_view/BufferedDrawAdorner.h - a drawer that paints its view through an 8-bit offscreen
// buffer of the view's size (grey ramp inverted, as the paint masks use) and copies the buffer
// into the port in one piece. Main thread only.
#pragma once

#include "framework/KDrawer.h"

#include <cstdint>
#include <memory>

class KPixMap;
class KPort;

/// The drawer's id.
constexpr OSType kBufferedDrawerId = 'bfad';

/// Registered as "BufferedDrawAdorner".
class BufferedDrawAdorner : public KDrawer {
public:
    BufferedDrawAdorner();
    ~BufferedDrawAdorner() override;

    /// Frees the old buffer, then a new 8-bit pixel map of `size` {width, height} with the inverted grey
    /// ramp (entry i = 65535 - 257 i) and a port on it; a failure frees what was made and passes
    /// on.
    void MakeBuffer(Point16 size);
    /// A change of size drops the buffer.
    void FrameChanged(KView& view, const Rect32& oldFrame, const Rect32& newFrame, int32_t mode) override;
    /// Without a buffer the view draws directly; else into the buffer, which is copied over the
    /// view's rectangle (transfer mode 5).
    void Draw(KPort& port, KView& view, const Rect32& area) override;
    OSType GetId() override { return kBufferedDrawerId; }

    KPixMap* GetPixMap() const { return fPixMap.get(); }
    KView* GetLastView() const { return fView; }

private:
    std::unique_ptr<KPixMap> fPixMap;
    std::unique_ptr<KPort> fPort;
    KView* fView = nullptr;
};
