// platform/win32/NativeDialogs.h - Win32 dialogs built from classic item lists: the native peer
// of a `KClassicDialog`, the in-memory dialog template it builds, and the window classes of its
// items ("VTWinBmp" for pictures and icons, "WVTSTATIC" for static texts with item colours).
//
// The template is a standard in-memory dialog template: a header (style, extended style, item
// count, x, y, cx, cy in dialog units, empty menu and class, the title) and one entry per item,
// each starting on a 4-byte boundary (style, extended style, x, y, cx, cy, item number, class
// name, text, no creation data). Texts are Windows-1252 turned into UTF-16 by the system's
// conversion. Pixels become dialog units as x × 4 ÷ horizontal base unit and y × 8 ÷ vertical
// base unit (rounded). Picture items are written first, then the others, each group in list
// order. Every dialog runs with the component event flag set. Main thread only.
#pragma once

#include "framework/KSystem.h"
#include "platform/winapi/WinApi.h"

#include <cstdint>

class KClassicDialog;
class KDialogItem;
class TString;

/// The Win32 class, style and text of a classic item.
struct TDialogItemClass {
    const char* className;
    DWORD style;      ///< without child and visible
    bool usesText;    ///< the item text; otherwise the entry's text is empty
};

/// 4 button and 7 control: "button" push button with tab stop; 5 "button" automatic check box
/// with tab stop; 6 "button" radio button; 16 "edit" with tab stop and no text; 32 with system
/// icon id 0 (hand), 1 (asterisk) or 2 (question): "static" icon; other icons and 64 pictures:
/// "VTWinBmp"; any other kind: "WVTSTATIC" left-aligned text.
TDialogItemClass MapDialogItemClass(const KDialogItem& item);

/// Registers "VTWinBmp" and "WVTSTATIC" (program start) under the program's instance.
void RegisterDialogItemClasses();
/// Unregisters them (platform shut-down).
void UnregisterDialogItemClasses();

/// The platform's `NewClassicDialogPeer`.
KClassicDialogPeer* NewWinClassicDialogPeer(KClassicDialog& owner);

/// The native side of a classic dialog. Owned by its `KClassicDialog`.
class KWinClassicDialogPeer final : public KClassicDialogPeer {
public:
    /// Reads the system's dialog base units.
    explicit KWinClassicDialogPeer(KClassicDialog& owner);
    /// Destroys the dialog window and deletes the dialog font.
    ~KWinClassicDialogPeer() override;

    /// Builds the template with the owner's modal flag. Modal: runs the dialog owned by the
    /// active window and answers the command that ended it. Modeless: makes the dialog once (on
    /// the desktop, top-most before Windows 4.00) and answers 0. The template is freed again.
    int16_t Run() override;
    /// Sends an open dialog the cancel command (2) and destroys it; nothing without one.
    void Close() override;
    /// The text of item `item` of the open dialog; nothing without one.
    void SetItemText(int16_t item, const TString& text) override;

    /// Builds the template of the owner, centred on the screen, titled with the owner's title
    /// or else the program's name: modal 0x90C00081 (popup, visible, caption, modal frame,
    /// absolute alignment), modeless 0x90800001 (popup, visible, border, absolute alignment),
    /// whose buttons are then hidden. Each button is made the default button size of the UI
    /// defaults, centred where its item was. Raises -5 when the template memory cannot be had.
    void BuildTemplate(bool modal);
    /// Appends an entry (`rect` in pixels) to the template; raises -5 when it cannot grow.
    void AddItem(DWORD style, const Rect16& rect, int16_t id, const char* className, const char* text);
    /// The template built so far (null before `BuildTemplate`) and its size in bytes.
    const uint8_t* GetTemplate() const { return fTemplate; }
    int32_t GetTemplateSize() const { return fTemplateSize; }
    /// Frees the template.
    void FreeTemplate();

    KClassicDialog& GetOwner() const { return fOwner; }
    HWND GetDialog() const { return fDialog; }
    bool IsModal() const { return fModal; }
    /// The screen point the dialog is centred at (its top-left).
    Point16 GetPosition() const { return fPosition; }

private:
    friend INT_PTR ClassicDialogProc(HWND, UINT, WPARAM, LPARAM);

    /// Grows the template block by `bytes` (zeroed); answers where they begin.
    uint8_t* Grow(int32_t bytes);
    /// WM_INITDIALOG: the dialog window, its place, its font and its items.
    void InitDialog(HWND dialog);

    KClassicDialog& fOwner;
    HWND fDialog = nullptr;
    bool fModal = true;
    Point16 fPosition;
    HFONT fFont = nullptr;
    int32_t fTemplateSize = 0;
    HGLOBAL fTemplateBlock = nullptr;
    uint8_t* fTemplate = nullptr; ///< the locked template block
    int32_t fWritePosition = 0;
    int16_t fBaseUnitH = 8, fBaseUnitV = 16;
};

/// The dialog procedure of classic dialogs (the peer comes with WM_INITDIALOG). A command with
/// notification code 0 (a click, a menu command, Enter or Escape) ends the dialog with the
/// command's identifier; edit notifications do not.
INT_PTR ClassicDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
