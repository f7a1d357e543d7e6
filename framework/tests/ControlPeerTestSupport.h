// A control as a native control peer sees it, for the tests of the abstract peer and the
// headless platform's peer: a view of its own, the default font and a number of popup items.
#pragma once

#include "foundation/TString.h"
#include "framework/KControlPeer.h"
#include "framework/KFontSpec.h"
#include "framework/KView.h"

#include <cstdint>

namespace controlpeertest {

/// An owner with `items` popup items, each "x" and 15 pixels high; asked nothing else.
class TStubPeerOwner final : public KControlPeerOwner {
public:
    explicit TStubPeerOwner(int16_t items = 0) : fItems(items) {}
    KView& GetOwnerView() override { return fView; }
    const KFontSpec& GetOwnerFontSpec() override { return fFont; }
    void AddFrameDrawer() override {}
    bool DrawsOwnLabel() override { return false; }
    void TrackAction(int16_t) override {}
    int16_t CountItems() override { return fItems; }
    void GetItemText(int16_t, TString& text) override { text.SetText("x"); }
    int16_t GetItemHeight(int16_t) override { return 15; }
    void DrawItem(int16_t, KPort&, const Rect16&, bool) override {}

private:
    int16_t fItems;
    KView fView;
    KFontSpec fFont;
};

} // namespace controlpeertest
