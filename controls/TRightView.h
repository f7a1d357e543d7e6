// controls/TRightView.h - plain containers that keep to the right edge of their superview when
// it is resized. Both read only the view's fields ('View' stream key 'view'). Main thread only.
#pragma once

#include "framework/KView.h"

/// Stays against the superview's right edge: after every resize its right edge lies on the
/// superview's. Registered as "TRightView".
class TRightView : public KView {
public:
    ~TRightView() override;
    void SuperViewResized(const Rect32& oldFrame, const Rect32& newFrame, bool invalidate) override;
};

/// Keeps the gap it had to the superview's right edge, moving by the change of width. Registered
/// as "TRelRightView".
class TRelRightView : public KView {
public:
    ~TRelRightView() override;
    void SuperViewResized(const Rect32& oldFrame, const Rect32& newFrame, bool invalidate) override;
};
