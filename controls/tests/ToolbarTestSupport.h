// Test helper for toolbars: 'TBAR' bytes, and the headless platform with an application, the
// virtual clock, a shown window and toolbars built into it from 'TBAR' resources.
#pragma once

#include "controls/Toolbars.h"
#include "foundation/tests/ResourceFileBuilder.h"
#include "framework/KIconCache.h"
#include "framework/tests/PixelTestPlatform.h"
#include "framework/tests/ResourceChain.h"
#include "framework/tests/WindowTestSupport.h"
#include "platform/winapi/testing/TestHarness.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace toolbar_test {

using resource_test::Bytes;

/// One 'TBAR' entry.
struct Entry {
    Entry(int16_t toolId, int16_t keyCode = 0, int16_t commandNumber = kToolCommand, std::string text = "")
        : tool(toolId), key(keyCode), command(commandNumber), name(std::move(text)) {}
    int16_t tool;
    int16_t key;
    int16_t command;
    std::string name;
};
/// The markers.
inline Entry EndGroup() { return {kEndGroupMarker, 0, 0, ""}; }
inline Entry BeginAlternatives() { return {kBeginAlternativesMarker, 0, 0, ""}; }
inline Entry EndAlternatives() { return {kEndAlternativesMarker, 0, 0, ""}; }

inline void PutText(Bytes& b, const std::string& text) {
    b.push_back(uint8_t(text.size()));
    b.insert(b.end(), text.begin(), text.end());
}

/// The bytes of a 'TBAR' with that name and entries.
inline Bytes Tbar(const std::string& name, const std::vector<Entry>& entries) {
    Bytes b;
    PutText(b, name);
    resource_test::Put16(b, uint32_t(entries.size()));
    for (const Entry& e : entries) {
        resource_test::Put16(b, uint16_t(e.tool));
        resource_test::Put16(b, uint16_t(e.key));
        resource_test::Put16(b, uint16_t(e.command));
        PutText(b, e.name);
    }
    return b;
}

/// The tools of the toolbars: a select and a move tool, then a button with the hand and the
/// zoom tool, in group "Tools:Main"; a command button in its own group.
constexpr int16_t kSelect = 9400, kMove = 9401, kHand = 9402, kZoom = 9403, kNewButton = 9410;
constexpr int16_t kNewCommand = 10;
inline Bytes MainTbar() {
    return Tbar("Tools:Main", {{kSelect, 'v', kAlwaysEnabledToolCommand, "Select"},
                               {kMove, 'm', kToolCommand, "Move"},
                               BeginAlternatives(),
                               {kHand, 'h', kToolCommand, "Hand"},
                               {kZoom, 'z', kToolCommand, "Zoom"},
                               EndAlternatives(),
                               EndGroup(),
                               {kNewButton, 'n', kNewCommand, "New/N"},
                               EndGroup()});
}

/// A platform with in-memory pixel maps (for the icon cache) whose modifier keys a test sets and
/// that records the tool tips it shows.
class TToolbarPlatform final : public pixel_test::TPixelTestPlatform {
public:
    uint32_t GetModifierKeys() override { return fModifierKeys; }
    void ShowToolTip(Point16, const TString& text, int32_t) override { fTips.emplace_back(text.GetText()); }
    uint32_t fModifierKeys = 0;
    std::vector<std::string> fTips;
};

/// The headless world on the virtual clock with a window (no peer); `resources` are the chain.
class TToolbarScene {
public:
    explicit TToolbarScene(std::vector<resource_test::Resource> resources = {{'TBAR', 128, MainTbar()}})
        : fChain(resources) {
        fWindow = window_test::NewListedWindow(Rect32{40, 40, 340, 440});
    }
    ~TToolbarScene() {
        Application().SetTarget(nullptr);
        fWindow.reset();
        FreeIconCache(); // its keys name this scene's resource file
    }

    /// A toolbar (local: its own current tool) at `location`, built from 'TBAR' `id`, laid out
    /// in one row.
    template <class Toolbar = TToolbarView>
    Toolbar* NewToolbar(int16_t id, Point32 location = {0, 0}) {
        auto* toolbar = new Toolbar;
        toolbar->InitView(nullptr, fWindow.get(), location, {21, 200}, kSizeKeepCurrent, kSizeKeepCurrent);
        toolbar->SetReferenceValue(id);
        toolbar->DoPostCreate(nullptr);
        toolbar->SetOrientation(2);
        return toolbar;
    }
    KApplication& Application() { return fWorld.Application(); }
    TToolbarPlatform& Platform() { return fPlatform; }
    KWindow& Window() { return *fWindow; }

private:
    winapi::testing::VirtualClockScope fClock;
    window_test::TWindowWorld fWorld;
    TToolbarPlatform fPlatform; // in front of the headless platform while the scene lives
    TResourceChain fChain;
    std::unique_ptr<KWindow> fWindow;
};

/// The centre of a button.
inline Point32 Centre(const KToolButton& button) {
    return {(button.rect.top + button.rect.bottom) / 2, (button.rect.left + button.rect.right) / 2};
}

} // namespace toolbar_test
