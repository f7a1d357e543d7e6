// image_module/TTessikWindow.h - the image window: the common window that hosts an image view with
// its status line, progress bar, magnification text and information line. It takes only the
// image tools, re-selects its tool when activated and has menus of its own.
//
// Registered as "TTessikWindow". Main OS thread only.
#pragma once

#include "image_module/TCommonWindow.h"

#include <cstdint>

class TTessikView;

/// The window's 'MBAR' and its icon.
constexpr int16_t kImageWindowMenuBar = 200;
constexpr int16_t kImageWindowIcon = 6010;
/// The subviews the window works with: the image view, its status line.
constexpr OSType kImageViewSubviewId = 0x5453534B;  // 'TSSK'
constexpr OSType kImageStatusSubviewId = 0x53544154; // 'STAT'

class TTessikWindow : public TCommonWindow {
public:
    /// Minimum size 80 x 60, icon 6010, tool 9401.
    TTessikWindow();
    /// Stops the image view's draw thread first.
    ~TTessikWindow() override;

    /// The common window's post-create, tool 9401, then the window parts laid out with 'STAT'.
    void DoPostCreate(KContentHandler* document) override;
    /// The status bar window came or went: the window parts are laid out with 'STAT' again.
    void ToolWindowToggled() override;
    /// The four image tools (9401, 9402, 9420, 9421) are allowed and become the window's tool;
    /// every other action is refused without asking on.
    bool AllowsAction(intptr_t first, intptr_t second) override;
    /// Activated: its tool becomes the selected tool; the filter commands are enabled with the
    /// flag; then the base's.
    void DoActivate(bool active) override;
    /// Item n of 'STR#' 6501, n being the document's status message number.
    void GetStatusText(TString& text) override;
    /// The menus of 'MBAR' 200 numbered from 10000.
    bool BuildWindowMenus(KMenu* menu) override;
    /// Nothing: the views cover the window.
    void Draw(KPort& port, const Rect32& area) override;

    /// Stops the draw thread and hands both values to the platform peer, which clears the second.
    void AdjustWindowPeer(int32_t& first, int32_t& second);

    int32_t GetTool() const { return fTool; }
    /// The image view ('TSSK'); null when none.
    TTessikView* GetImageView();
    /// The image view's draw thread; 0 when none.
    int32_t GetDrawThread();
    /// Stops the image view's draw thread.
    void StopDrawing();

private:
    int32_t fTool = 9401;
};

/// Links the module's view classes (the window, the image view, the progress bar, the info line,
/// the print view, the tool palette, the status line, the plug-ins button and the batch cluster)
/// into the program, so that 'View' resources can make them.
void RegisterImageViewClasses();

/// The status message number of an image window's document (its activity); 1 without one.
int16_t GetDocumentStatusNumber(KContentHandler* document);
