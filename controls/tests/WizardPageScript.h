// controls/tests/WizardPageScript.h - running a wizard's dialog under a script in the headless
// window world: the program's resources behind the test's, a virtual clock that pauses move on,
// and one scripted step per modal run of the dialog (a page the script does not cover is
// cancelled and counted).
#pragma once

#include "controls/KControl.h"
#include "controls/StandardControls.h"
#include "foundation/ResourceFile.h"
#include "framework/KPort.h"
#include "framework/KWindow.h"
#include "framework/THeadlessSystem.h"
#include "framework/tests/ResourceChain.h"
#include "framework/tests/WindowTestSupport.h"
#include "platform/winapi/Clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace wizard_test {

/// A port whose clip shows nothing, so that windows update without drawing (the headless
/// platform makes no pixel maps to draw into).
class TNothingVisiblePort final : public KPort {
public:
    void SetOrigin(int16_t, int16_t) override {}
    void GetOrigin(int16_t& h, int16_t& v) override { h = v = 0; }
    void SetClipRegion() override {}
    void ClipRect(const Rect16&) override {}
    void ExcludeClipRect(const Rect16&) override {}
    void GetClipRect(Rect16& rect) override { rect = {32000, 32000, 32001, 32001}; } // far off
    void SetPen(int32_t, int32_t, int16_t, uint16_t, uint16_t, uint16_t) override {}
    void SetFillPattern(int16_t, uint16_t, uint16_t, uint16_t) override {}
    void SetFillNormal() override {}
    void EraseRect(const Rect16&) override {}
    void DrawLine(int16_t, int16_t, int16_t, int16_t) override {}
    void MoveTo(int16_t, int16_t) override {}
    void LineTo(int16_t, int16_t) override {}
    void InvertRect(const Rect16&) override {}
    void PaintRect(const Rect16&) override {}
    void DimRect(const Rect16&) override {}
    void FrameRect(const Rect16&) override {}
    void FillRectRGB(const Rect16&, uint16_t, uint16_t, uint16_t) override {}
    void DrawText(const Rect16&, const TString&, int16_t, int16_t) override {}
    int16_t TextWidth(const TString&) override { return 0; }
    void SetFont(const KFontSpec&) override {}
};

/// The headless world with the program's resources (`TESSERA_DTA_PATH`) and a script of what
/// the user does on each page a wizard shows.
class TWizardPageScript {
public:
    using Page = std::function<void(KWindow& dialog)>;

    TWizardPageScript() : fChain({}) {
        // The zoom between pages waits on the clock: a virtual one that pauses move on.
        winapi::UseVirtualClock(1000000);
        fWorld.Platform().SetPauseHook(
            [](int32_t milliseconds) { winapi::AdvanceClock(uint64_t(milliseconds)); });
        fWorld.Platform().SetPortMaker([] { return new TNothingVisiblePort; });
        RegisterStandardControls();
        fChain.File()->SetNextFile(OpenResourceFile(TESSERA_DTA_PATH));
    }
    ~TWizardPageScript() { winapi::UseSystemClock(); }
    TWizardPageScript(const TWizardPageScript&) = delete;
    TWizardPageScript& operator=(const TWizardPageScript&) = delete;

    /// Takes the script; call it right before the wizard runs. The first step runs when the
    /// first dialog waits for the user.
    void Start(std::vector<Page> pages) {
        fPages = std::move(pages);
        fNext = 0;
        PostNext();
    }

    /// The button's press, as a click would send it.
    static void Press(KWindow& dialog, OSType id) {
        auto* button = dynamic_cast<KControl*>(dialog.FindSubView(id));
        ASSERT_NE(nullptr, button);
        button->HandleEvent(button->GetMessage(), button, nullptr);
    }

    window_test::TWindowWorld fWorld;
    TResourceChain fChain;
    int fUnexpectedPages = 0;

private:
    void PostNext() {
        fWorld.Application().PostEvent(new window_test::TTestEvent([this] {
            KWindow* dialog = fWorld.Platform().GetFrontWindow();
            if (!dialog) return;
            if (fNext >= fPages.size()) {
                ++fUnexpectedPages;
                dialog->DismissDialog('cncl', false);
                return;
            }
            const size_t page = fNext++;
            fPages[page](*dialog);
            if (fNext < fPages.size()) PostNext();
        }));
    }

    std::vector<Page> fPages;
    size_t fNext = 0;
};

} // namespace wizard_test
