// platform/winapi/detail/Dialog.h: what the dialog manager's files and the stand-in's own
// dialogs (message boxes, colour and print dialogs) share.
#pragma once

#include "platform/winapi/WinApi.h"
#include "platform/winapi/detail/MallocAllocator.h"

#include <cstdint>

namespace winapi::dlg {

/// The system dialog class: every dialog made without a class of its own.
inline constexpr const char* kDialogClass = "#32770";

/// The predefined control classes of a template item (0xFFFF and the ordinal).
enum : WORD {
    kButtonOrdinal = 0x0080,
    kEditOrdinal = 0x0081,
    kStaticOrdinal = 0x0082,
    kListBoxOrdinal = 0x0083,
    kScrollBarOrdinal = 0x0084,
    kComboBoxOrdinal = 0x0085,
};

/// The state of a running modal dialog, kept on the loop's stack.
struct ModalState {
    bool ended = false;
    INT_PTR result = 0;
};

/// The dialog manager's record of one dialog (reached through the dialog's window bytes).
struct DialogData {
    DLGPROC proc = nullptr;
    HFONT font = nullptr;      ///< the template's font (DS_SETFONT), owned; null: the system font
    int unitX = 8, unitY = 16; ///< dialog base units of the font
    int defaultId = -1;        ///< DM_SETDEFID's item; -1 when none was set
    HWND lastFocus = nullptr;  ///< the control that had the focus when the dialog was deactivated
    ModalState* modal = nullptr;
    HWND disabledOwner = nullptr; ///< the owner a modal dialog disabled
    bool ended = false;           ///< EndDialog was called
};

/// Window bytes of the dialog class: DWLP_MSGRESULT, DWLP_DLGPROC, DWLP_USER, then the record.
inline constexpr int kDataOffset = DWLP_USER + int(sizeof(intptr_t));
inline constexpr int kDialogExtra = kDataOffset + int(sizeof(DialogData*));

/// Registers "#32770" once (the window manager calls it on a class lookup).
void RegisterDialogClass();

/// The record of a dialog; null for any other window.
DialogData* DataOf(HWND dialog);

/// Moves the focus to a control of the dialog as the keyboard does: an edit control gets its
/// whole text selected.
void FocusControl(HWND dialog, HWND control);

/// Refuses what field `id` of the stand-in's own dialog holds: a beep and the focus on the field
/// (its text selected). Answers false, for the caller to answer.
bool RefuseField(HWND dialog, int id);

/// Runs the modal loop of a created dialog (hidden until now) owned by `owner`; answers the
/// value given to EndDialog and destroys the dialog.
INT_PTR RunModalLoop(HWND dialog, HWND owner);

/// The printers PrintDlg offers: the printer stand-in fills the table, tests add their own.
/// The default is the one the ("windows", "device") profile entry names, else the first.
void AddPrinter(const char* name, const char* driver, const char* port);
void RemovePrinters();

/// Builds an in-memory template for the stand-in's own dialogs (texts in Windows-1252).
class TemplateWriter {
public:
    /// The header: style, place and size in dialog units, caption; a font when `face` is set.
    TemplateWriter(DWORD style, int x, int y, int cx, int cy, const char* caption, const char* face = nullptr,
                   WORD pointSize = 0);
    /// An item of a predefined class (ordinal) or a named class.
    void Item(DWORD style, int x, int y, int cx, int cy, int id, WORD classOrdinal, const char* text);
    void Item(DWORD style, int x, int y, int cx, int cy, int id, const char* className, const char* text);
    /// The template (valid until the writer changes or dies).
    const DLGTEMPLATE* Get();

private:
    void Word(WORD w);
    void Text(const char* text);
    void Align();
    void ItemHeader(DWORD style, int x, int y, int cx, int cy, int id);
    Vector<WORD> fWords;
    WORD fCount = 0;
};

} // namespace winapi::dlg
