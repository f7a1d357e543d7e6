// platform/win32/KWinPort.h - the GDI drawing port: a port on a device context, the port layer's
// start-up and shut-down and the two font specifications the user interface starts from. Main
// thread only.
//
// FIXME: the least form until the GDI drawing port is built: the port keeps its device context
// and the clip region a window peer gives it while it paints, and offers the origin and the clip
// operations; drawing, pens, fills, text, pixel maps, the register of ports, the pen cache and
// the four user-interface fonts come with the port layer's work, and until then start-up and
// shut-down do nothing.
#pragma once

#include "framework/KFontSpec.h"
#include "framework/KPort.h"
#include "platform/winapi/WinApi.h"

/// The font specification views use by default: "A", size 12, plain.
extern const KFontSpec DefaultFontSpec;
/// The font specification of the user-interface metrics: no name, size 12, plain.
extern const KFontSpec SystemFontSpec;

/// Creates the four user-interface fonts and an empty pen cache.
void InitGraphicsResources();
/// Deletes every port still registered, the cached pens and the user-interface fonts.
void FreeGraphicsResources();

/// A drawing port on a GDI device context. Every operation does nothing without a context.
class KWinPort : public KPort {
public:
    /// A port drawing into `context` (null: none yet); the context is not owned.
    explicit KWinPort(HDC context = nullptr);
    /// Deletes the clip region when one is still held.
    ~KWinPort() override;

    /// The viewport origin becomes (-h, -v): logical (h, v) is the device's top-left.
    void SetOrigin(int16_t h, int16_t v) override;
    /// The negated viewport origin.
    void GetOrigin(int16_t& h, int16_t& v) override;
    /// Selects the clip region as the clip (none held: no clipping).
    void SetClipRegion() override;
    void ClipRect(const Rect16& rect) override;
    void ExcludeClipRect(const Rect16& rect) override;
    /// The clip box; {-32767, -32767, 32767, 32767} when the clip is empty.
    void GetClipRect(Rect16& rect) override;
    /// The device context.
    void GetNativeContext(void*& context) override;

    // Fields -------------------------------------------------------------------------------------

    HDC GetDeviceContext() const { return fDeviceContext; }
    /// The context drawing goes to (null: none; the port forgets its window).
    void SetDeviceContext(HDC context) { fDeviceContext = context; }
    /// The region the window peer keeps here while its window paints (owned by the peer; null
    /// outside painting).
    HRGN GetClipRegionHandle() const { return fClipRegion; }
    void SetClipRegionHandle(HRGN region) { fClipRegion = region; }

private:
    HDC fDeviceContext = nullptr;
    HRGN fClipRegion = nullptr;
};

/// The four shared user-interface fonts (never owned by a port): standard, emphasised, italic
/// and small.
// FIXME: until the port layer makes its own four fonts these are the default GUI font.
HFONT GetUIFont();
HFONT GetUIFontEmphasised();
HFONT GetUIFontItalic();
HFONT GetUIFontSmall();
