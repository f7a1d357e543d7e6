// platform/win32/KWinEditPeer.h - the Win32 text-field peer.
//
// FIXME: the least form until the edit peer is built: the text colour the peer draws in (the
// window text colour until a peer sets one) and the input method's candidate-window flag, which
// the window procedures answer and set. Main thread only.
#pragma once

#include "platform/winapi/WinApi.h"

/// The text colour of the edit peer that draws now.
COLORREF GetEditPeerTextColor();
void SetEditPeerTextColor(COLORREF color);

/// Whether the input method shows its candidate window (the peer leaves its keys to it).
bool IsCandidateWindowOpen();
void SetCandidateWindowOpen(bool open);
