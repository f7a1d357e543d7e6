// controls/TRightView.cpp - the views that follow their superview's right edge.
#include "controls/TRightView.h"

// Repositions views horizontally after KView has handled the superview's resize, keeping their
// vertical location.
TRightView::~TRightView() = default;

void TRightView::SuperViewResized(const Rect32& oldFrame, const Rect32& newFrame, bool invalidate) {
    KView::SuperViewResized(oldFrame, newFrame, invalidate);
    SetLocation({fLocation.v, newFrame.right - newFrame.left - fSize.h}, invalidate);
}

TRelRightView::~TRelRightView() = default;

void TRelRightView::SuperViewResized(const Rect32& oldFrame, const Rect32& newFrame, bool invalidate) {
    KView::SuperViewResized(oldFrame, newFrame, invalidate);
    // A superview widened from 200 to 260 moves a view at 150 to 210.
    SetLocation({fLocation.v, fLocation.h + (newFrame.right - newFrame.left) - (oldFrame.right - oldFrame.left)}, invalidate);
}
