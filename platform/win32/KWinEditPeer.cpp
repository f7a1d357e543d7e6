// platform/win32/KWinEditPeer.cpp - the Win32 text-field peer (least form).
#include "platform/win32/KWinEditPeer.h"

namespace {

struct TEditPeerState {
    bool colorSet = false;
    COLORREF textColor = 0;
    bool candidateWindowOpen = false;
};

TEditPeerState& State() {
    static TEditPeerState state;
    return state;
}

} // namespace

COLORREF GetEditPeerTextColor() {
    return State().colorSet ? State().textColor : GetSysColor(COLOR_WINDOWTEXT);
}

void SetEditPeerTextColor(COLORREF color) {
    State().colorSet = true;
    State().textColor = color;
}

bool IsCandidateWindowOpen() {
    return State().candidateWindowOpen;
}

void SetCandidateWindowOpen(bool open) {
    State().candidateWindowOpen = open;
}
