// framework/THeadlessControlPeer.cpp - the headless platform's control peer.
#include "framework/THeadlessControlPeer.h"

#include <algorithm>

// Keeps a control's state in memory; the constructor and both range setters go through SetValue,
// which fits the value to the range.
THeadlessControlPeer::THeadlessControlPeer(int32_t type, const TString& title, int16_t value, int16_t minimum,
                                           int16_t maximum)
    : fType(type), fValue(value), fMinimum(minimum), fMaximum(maximum) {
    fText.Assign(title);
    SetValue(value);
}

void THeadlessControlPeer::Hide() {
    if (fType != kScrollBarPeer) fShown = false;
}

void THeadlessControlPeer::SetVisible(bool on) {
    if (on)
        Show();
    else
        Hide();
}

void THeadlessControlPeer::SetMaximum(int16_t value) {
    fMaximum = value;
    // With the maximum lowered from 100 to 50, a value of 80 becomes 50; raising it again does not
    // bring 80 back.
    SetValue(fValue);
}

void THeadlessControlPeer::SetMinimum(int16_t value) {
    fMinimum = value;
    SetValue(fValue);
}

void THeadlessControlPeer::SetValue(int16_t value) {
    // std::clamp requires a low bound no greater than the high one, so a reversed range stores the
    // value as given.
    fValue = fMaximum >= fMinimum ? std::clamp(value, fMinimum, fMaximum) : value;
}

void THeadlessControlPeer::HandleEvent(int32_t event) {
    if (event == kBecameDefaultItemEvent || event == kResignedDefaultItemEvent)
        fDefault = event == kBecameDefaultItemEvent;
}
