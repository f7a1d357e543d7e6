// controls/KScrollView.cpp - the scroll view as the scroll bars see it.
#include "controls/KScrollView.h"

void KScrollView::SetScrollBar(KScrollViewScrollBar* bar, int32_t orientation) {
    (orientation == kVerticalBar ? fVerticalBar : fHorizontalBar) = bar;
}

KScrollViewScrollBar* KScrollView::GetScrollBar(int32_t orientation) const {
    return orientation == kVerticalBar ? fVerticalBar : fHorizontalBar;
}

int32_t KScrollView::ScrollByPart(int32_t, int16_t) {
    return 0;
}

int32_t KScrollView::ScrollToValue(int32_t, int32_t) {
    return 0;
}
