// controls/AlertWithSkip.h - a confirmation or warning from a 'View' resource with up to four
// texts put into its message and a check box that switches the message off for the future.
//
// The caller keeps the switch in a 16-bit flag of its own (usually a preference): while it is
// set, the alert is not shown and counts as confirmed. The window's items: 'MESS' a static text
// whose "^0" to "^3" take the texts, 'SKIP' the check box, and 'ok  ' the item that confirms;
// each may be missing. Main thread only.
#pragma once

#include "foundation/KEventHandler.h"
#include "foundation/TString.h"

#include <cstdint>

/// The ids of the message and of the check box.
constexpr OSType kAlertMessageId = 'MESS';
constexpr OSType kSkipBoxId = 'SKIP';

/// True at once, showing nothing, when `skipFlag` is given and not 0. Otherwise makes the window
/// of 'View' `viewId` (-5 when it cannot be made), replaces the markers of 'MESS' by the texts
/// (null ones count as empty), runs it modally and answers whether 'ok  ' dismissed it; with a
/// `skipFlag` and a 'SKIP' box the flag becomes 1 when the box is ticked and 0 otherwise, however
/// the alert was dismissed. The window is closed; a failure while it is shown closes it and
/// passes on.
bool AlertWithSkip(int16_t viewId, int16_t* skipFlag, const TString* text0 = nullptr, const TString* text1 = nullptr,
                   const TString* text2 = nullptr, const TString* text3 = nullptr);
