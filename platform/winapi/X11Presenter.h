// platform/winapi/X11Presenter.h: the virtual screen shown in one X11 window.
//
// When a display is set (and TESSERA_HEADLESS is not), the virtual screen appears 1:1 in one
// X11 window of its size: flushed rectangles are uploaded (through MIT-SHM when the server
// offers it), Expose is answered from the framebuffer, and the window's input becomes raw
// events: keys with their virtual key, scan code and Windows-1252 character (auto-repeat
// recognised), mouse buttons and motion at screen points, focus changes (a gain with the Caps
// Lock state) and the window manager's close request. The cursor image becomes an X cursor;
// inverting pixels are drawn black. Waits block on the X socket up to the next due event; every
// wait and every poll for input first uploads what was drawn since the last (the drawn
// rectangles, not the whole screen), so that the program is seen as it draws.
// Files dragged from other programs (XDND, text/uri-list) are dropped on the window under the
// pointer (winapi/Shell.h), and while the presenter is open the clipboard's CF_TEXT is offered
// to and taken from the CLIPBOARD selection as UTF-8 (or Latin-1). Without a display
// everything runs headless. Main thread only.
#pragma once

#include "platform/winapi/Clock.h"
#include "platform/winapi/VirtualScreen.h"

#include <cstddef>

namespace winapi {

class X11Presenter final : public ScreenPresenter, public InputSource {
public:
    /// Connects to `displayName` (null: $DISPLAY) and opens the window with the virtual
    /// screen's size; a screen not yet made gets the size ChooseScreenSize picks for the
    /// display. Null when there is no display or it shows no 24-bit true colour. The caller
    /// installs it (SetScreenPresenter, SetInputSource) and ends it with Close.
    static X11Presenter* Open(const char* displayName);
    /// Closes the window and the connection and frees the presenter (null is ignored).
    static void Close(X11Presenter* presenter);

    void Present(const ScreenRect* rects, size_t count) override;
    void CursorChanged() override;
    void WaitForInput(int milliseconds) override;
    void PumpInput() override;

    /// The connection (a Display*) and the window (an X Window id), for tests.
    void* XDisplay() const;
    unsigned long XWindow() const;
    /// Whether uploads go through MIT-SHM.
    bool UsesSharedMemory() const;
    /// Copies up to `capacity` rectangles uploaded by the last Present; answers how many.
    size_t LastUploads(ScreenRect* rects, size_t capacity) const;

private:
    struct State;
    explicit X11Presenter(State* state) : fState(state) {}
    ~X11Presenter() = default;
    State* fState;
};

/// At start: with a display (and TESSERA_HEADLESS unset or 0), opens and installs the
/// presenter; otherwise makes the headless screen. Answers the presenter or null.
X11Presenter* StartScreen();
/// Removes and closes the presenter that StartScreen installed.
void StopScreen();

} // namespace winapi
