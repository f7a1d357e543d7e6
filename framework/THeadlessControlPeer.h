// framework/THeadlessControlPeer.h - the native control peer of the headless platform: it keeps
// what a native control would show (value, range, text, shown, enabled, pressed, default look,
// where it is placed) and tracks no click. For tests of controls without a display.
#pragma once

#include "foundation/TString.h"
#include "framework/KControlPeer.h"

#include <cstdint>

/// A control peer in memory. The value is clamped to the range like a native scroll bar's; a
/// popup's range is 1 to its owner's item count.
class THeadlessControlPeer final : public KControlPeer {
public:
    THeadlessControlPeer(int32_t type, const TString& title, int16_t value, int16_t minimum, int16_t maximum);

    bool IsVisible() override { return fShown && fAttached; }
    void Show() override { fShown = true; }
    /// Scroll bars stay shown, as native ones do.
    void Hide() override;
    void SetHilite(bool on) override { fHilite = on; }
    void SetEnabled(bool on) override { fEnabled = on; }
    int16_t GetMaximum() override { return fMaximum; }
    int16_t GetMinimum() override { return fMinimum; }
    void GetText(TString& text) override { text.Assign(fText); }
    int16_t GetValue() override { return fValue; }
    void MoveTo(int16_t h, int16_t v) override { fLocation = {h, v}; }
    void SetSize(int16_t width, int16_t height) override { fSize = {width, height}; }
    void SetMaximum(int16_t value) override;
    void SetMinimum(int16_t value) override;
    void SetText(const TString& text) override { fText.Assign(text); }
    void SetValue(int16_t value) override;
    void SetVisible(bool on) override;
    /// Counts the redraws.
    void Redraw() override { ++fRedraws; }
    void Flash() override {}
    /// Placed (a peer) or parked (null).
    void Attach(KWindowPeer* peer) override { fAttached = peer != nullptr; }
    /// Tracks nothing; 1.
    int32_t TrackMouse(Point16) override { return 1; }
    void SetDefault(bool on) override { fDefault = on; }
    void HandleEvent(int32_t event) override;
    void SetFontSpec(const KFontSpec&) override {}

    int32_t GetType() const { return fType; }
    bool IsShown() const { return fShown; }
    bool IsEnabled() const { return fEnabled; }
    bool IsHilited() const { return fHilite; }
    bool IsDefault() const { return fDefault; }
    int32_t CountRedraws() const { return fRedraws; }
    Point16 GetLocation() const { return fLocation; }
    Point16 GetPeerSize() const { return fSize; }

private:
    int32_t fType;
    TString255 fText;
    int16_t fValue, fMinimum, fMaximum;
    bool fShown = false, fAttached = false, fEnabled = true, fHilite = false, fDefault = false;
    int32_t fRedraws = 0;
    Point16 fLocation, fSize;
};
