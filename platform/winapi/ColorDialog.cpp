// platform/winapi/ColorDialog.cpp: ChooseColor, a colour dialog of the stand-in's own.
//
// The dialog shows 48 basic colours and the request's 16 custom colours as grids of cells, a
// sample of the current colour, and its red, green and blue fields (COLOR_RED, COLOR_GREEN,
// COLOR_BLUE, 0 to 255). A click on a cell takes its colour; typing in a field changes the
// colour; "Add to Custom Colors" (COLOR_ADD) puts it into the next custom cell. OK answers the
// colour and writes the custom colours back; Cancel leaves the request as it was.
#include "platform/winapi/detail/CommonDialog.h"
#include "platform/winapi/detail/Dialog.h"

#include <algorithm>
#include <cstdlib>

namespace winapi::cc {
namespace {

using dlg::TemplateWriter;

// Runs a modal colour picker from a dialog template built in memory and grids of cells painted by
// hand. ChooseColor checks the request, copies its colours into a session on its own stack and
// hands the session's address to ColorDialogProc, which keeps it in DWLP_USER. Clicks and typed
// numbers change only the session's current colour. Painting and hit testing both take their boxes
// from CellBox, so a cell is hit exactly where it is drawn. The caller's colours are written after
// the dialog has ended with IDOK.
constexpr int kCellCx = 12, kCellCy = 10; // dialog units
constexpr int kBasicX = 6, kBasicY = 16, kBasicColumns = 8, kBasicRows = 6;
constexpr int kCustomX = 6, kCustomY = 96, kCustomRows = 2;
constexpr RECT kSampleBox{112, 16, 172, 52};
constexpr int kColorHelpId = 1038;

struct ColorSession {
    CHOOSECOLOR* request = nullptr;
    COLORREF current = 0;
    COLORREF custom[16] = {};
    // The custom cell that the next COLOR_ADD overwrites. It starts at 0 for each dialog, whatever
    // colours the cells hold.
    int nextCustom = 0;
    // Set while ShowColor fills the three fields. Each write can raise EN_CHANGE, and handling it
    // would rebuild the current colour from a mix of new and old components.
    bool updatingFields = false;
};

COLORREF BasicColor(int index) {
    // A COLORREF holds red in its low byte, so 0x0000FF is red and 0xFF0000 is blue.
    static const COLORREF kHues[kBasicColumns] = {0x0000FF, 0x0080FF, 0x00FFFF, 0x00FF00,
                                                  0xFFFF00, 0xFF0000, 0xFF0080, 0xFF00FF};
    int row = index / kBasicColumns, column = index % kBasicColumns;
    if (row == kBasicRows - 1) { // greys from black to white
        // Eight columns span the whole range: column 0 gives 0, column 1 gives 36, column 7 gives
        // 255.
        int v = column * 255 / (kBasicColumns - 1);
        return RGB(v, v, v);
    }
    COLORREF hue = kHues[column];
    // Each row shades the hue of its column. Pure red (255, 0, 0) becomes (255, 127, 127) in row
    // 0, stays itself in row 1, and has a red of 191, 127 and 63 in rows 2, 3 and 4.
    auto scale = [row](int c) {
        switch (row) {
        case 0:
            return (c + 255) / 2; // a tint
        case 1:
            return c;
        case 2:
            return c * 3 / 4;
        case 3:
            return c / 2;
        default:
            return c / 4;
        }
    };
    return RGB(scale(GetRValue(hue)), scale(GetGValue(hue)), scale(GetBValue(hue)));
}

RECT CellBox(HWND dialog, int x0, int y0, int index) {
    // Index 10 of the basic grid is column 2, row 1, so its box starts at 30, 26 in dialog units.
    // Taking 2 off the pitch ends it at 40, 34 and leaves a gap before the next cell.
    // MapDialogRect then turns the units into pixels.
    RECT r{x0 + (index % kBasicColumns) * kCellCx, y0 + (index / kBasicColumns) * kCellCy, 0, 0};
    r.right = r.left + kCellCx - 2;
    r.bottom = r.top + kCellCy - 2;
    MapDialogRect(dialog, &r);
    return r;
}

void FillColor(HDC dc, const RECT& r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    // A stock brush belongs to the system and is not deleted, unlike the brush created above.
    FrameRect(dc, &r, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

void Paint(HWND dialog, ColorSession& s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    if (dc) {
        for (int i = 0; i < kBasicColumns * kBasicRows; ++i)
            FillColor(dc, CellBox(dialog, kBasicX, kBasicY, i), BasicColor(i));
        for (int i = 0; i < kBasicColumns * kCustomRows; ++i)
            FillColor(dc, CellBox(dialog, kCustomX, kCustomY, i), s.custom[i]);
        RECT sample = kSampleBox;
        MapDialogRect(dialog, &sample);
        FillColor(dc, sample, s.current);
    }
    EndPaint(dialog, &ps);
}

void ShowColor(HWND dialog, ColorSession& s) {
    s.updatingFields = true;
    SetDlgItemInt(dialog, COLOR_RED, GetRValue(s.current), FALSE);
    SetDlgItemInt(dialog, COLOR_GREEN, GetGValue(s.current), FALSE);
    SetDlgItemInt(dialog, COLOR_BLUE, GetBValue(s.current), FALSE);
    s.updatingFields = false;
    // Only the sample shows the current colour, so the grids need no repaint.
    RECT sample = kSampleBox;
    MapDialogRect(dialog, &sample);
    InvalidateRect(dialog, &sample, FALSE);
}

int FieldValue(HWND dialog, int id) {
    BOOL ok = FALSE;
    UINT v = GetDlgItemInt(dialog, id, &ok, FALSE);
    // An empty or unreadable field counts as 0. Three digits allow up to 999, which is cut to 255
    // so that RGB doesn't drop high bits.
    return ok ? int(std::min<UINT>(v, 255)) : 0;
}

bool InCell(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

/// The cell under a client point: 0..47 basic, 100..115 custom, -1 none.
int CellAt(HWND dialog, POINT p) {
    // The boxes are in client pixels like the click. A click in the gap between two cells falls
    // through both loops and finds none.
    for (int i = 0; i < kBasicColumns * kBasicRows; ++i) {
        RECT r = CellBox(dialog, kBasicX, kBasicY, i);
        if (InCell(r, p)) return i;
    }
    for (int i = 0; i < kBasicColumns * kCustomRows; ++i) {
        RECT r = CellBox(dialog, kCustomX, kCustomY, i);
        if (InCell(r, p)) return 100 + i;
    }
    return -1;
}

INT_PTR ColorDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG has stored the session; messages that come earlier are left to the
    // default handling.
    auto* s = reinterpret_cast<ColorSession*>(GetWindowLongPtr(dialog, DWLP_USER));
    if (message == WM_INITDIALOG) {
        s = reinterpret_cast<ColorSession*>(lParam);
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        for (int id : {COLOR_RED, COLOR_GREEN, COLOR_BLUE})
            SendDlgItemMessage(dialog, id, EM_LIMITTEXT, 3, 0);
        ShowColor(dialog, *s);
        if (!(s->request->Flags & CC_SHOWHELP)) ShowWindow(GetDlgItem(dialog, kColorHelpId), SW_HIDE);
        BOOL focus = TRUE;
        // For this one message the hook gets the caller's request as `lParam`, not the session,
        // and its answer decides whether the dialog manager sets the default focus.
        if ((s->request->Flags & CC_ENABLEHOOK) && s->request->lpfnHook)
            focus = s->request->lpfnHook(dialog, message, wParam, reinterpret_cast<LPARAM>(s->request))
                        ? TRUE
                        : FALSE;
        return focus;
    }
    if (!s) return FALSE;
    // After initialisation the hook sees each message first, and a nonzero answer keeps it from
    // the code below.
    if ((s->request->Flags & CC_ENABLEHOOK) && s->request->lpfnHook &&
        s->request->lpfnHook(dialog, message, wParam, lParam))
        return TRUE;
    switch (message) {
    case WM_PAINT:
        Paint(dialog, *s);
        return TRUE;
    case WM_LBUTTONDOWN: {
        int cell = CellAt(dialog, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (cell < 0) return FALSE;
        // Custom cells are numbered from 100, so cell 103 is `custom[3]`.
        s->current = cell >= 100 ? s->custom[cell - 100] : BasicColor(cell);
        ShowColor(dialog, *s);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            // Takes the components from the fields once more, so the answer is what they show at
            // the moment of OK.
            s->current = RGB(FieldValue(dialog, COLOR_RED), FieldValue(dialog, COLOR_GREEN),
                             FieldValue(dialog, COLOR_BLUE));
            EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        case COLOR_ADD: {
            s->custom[s->nextCustom] = s->current;
            // After cell 15 the next colour goes into cell 0 again.
            s->nextCustom = (s->nextCustom + 1) % 16;
            InvalidateRect(dialog, nullptr, FALSE);
            return TRUE;
        }
        case COLOR_RED:
        case COLOR_GREEN:
        case COLOR_BLUE:
            if (HIWORD(wParam) == EN_CHANGE && !s->updatingFields) {
                s->current = RGB(FieldValue(dialog, COLOR_RED), FieldValue(dialog, COLOR_GREEN),
                                 FieldValue(dialog, COLOR_BLUE));
                RECT sample = kSampleBox;
                MapDialogRect(dialog, &sample);
                InvalidateRect(dialog, &sample, FALSE);
            }
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

} // namespace
} // namespace winapi::cc

BOOL ChooseColor(CHOOSECOLOR* request) {
    using namespace winapi::cc;
    winapi::cd::SetExtendedError(0);
    if (!request || request->lStructSize != sizeof(CHOOSECOLOR)) {
        winapi::cd::SetExtendedError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    if (request->Flags & (CC_ENABLETEMPLATE | CC_ENABLETEMPLATEHANDLE)) { // no caller's template here
        winapi::cd::SetExtendedError(CDERR_NOTEMPLATE);
        return FALSE;
    }
    if (!request->lpCustColors) {
        winapi::cd::SetExtendedError(CDERR_INITIALIZATION);
        return FALSE;
    }
    ColorSession session;
    session.request = request;
    // Without CC_RGBINIT the dialog starts from black. The mask drops the top byte, which is not
    // part of the colour.
    session.current = (request->Flags & CC_RGBINIT) ? (request->rgbResult & 0xFFFFFF) : 0;
    for (int i = 0; i < 16; ++i) session.custom[i] = request->lpCustColors[i];

    constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
    TemplateWriter t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 20, 20, 184, 152, "Color");
    t.Item(kChild, kBasicX, 4, 100, 9, -1, winapi::dlg::kStaticOrdinal, "&Basic colors:");
    t.Item(kChild, kCustomX, kCustomY - 12, 100, 9, -1, winapi::dlg::kStaticOrdinal, "&Custom colors:");
    t.Item(kChild, 112, 60, 28, 9, -1, winapi::dlg::kStaticOrdinal, "&Red:");
    t.Item(kChild | WS_TABSTOP | WS_BORDER, 142, 58, 30, 12, COLOR_RED, winapi::dlg::kEditOrdinal, "");
    t.Item(kChild, 112, 76, 28, 9, -1, winapi::dlg::kStaticOrdinal, "&Green:");
    t.Item(kChild | WS_TABSTOP | WS_BORDER, 142, 74, 30, 12, COLOR_GREEN, winapi::dlg::kEditOrdinal, "");
    t.Item(kChild, 112, 92, 28, 9, -1, winapi::dlg::kStaticOrdinal, "Bl&ue:");
    t.Item(kChild | WS_TABSTOP | WS_BORDER, 142, 90, 30, 12, COLOR_BLUE, winapi::dlg::kEditOrdinal, "");
    t.Item(kChild | WS_TABSTOP, 112, 110, 64, 14, COLOR_ADD, winapi::dlg::kButtonOrdinal,
           "&Add to Custom Colors");
    t.Item(kChild | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 6, 132, 44, 14, IDOK,
           winapi::dlg::kButtonOrdinal, "OK");
    t.Item(kChild | WS_TABSTOP, 56, 132, 44, 14, IDCANCEL, winapi::dlg::kButtonOrdinal, "Cancel");
    t.Item(kChild | WS_TABSTOP, 106, 132, 44, 14, kColorHelpId, winapi::dlg::kButtonOrdinal, "&Help");

    // The call returns only when the dialog has ended, so the session on this stack outlives each
    // use of its address by the procedure.
    INT_PTR result = DialogBoxIndirectParam(nullptr, t.Get(), request->hwndOwner, ColorDialogProc,
                                            reinterpret_cast<LPARAM>(&session));
    // A dialog that could not be created reports an error, while Cancel returns FALSE with the
    // extended error still 0. That is how the caller tells them apart.
    if (result == -1) {
        winapi::cd::SetExtendedError(CDERR_INITIALIZATION);
        return FALSE;
    }
    if (result != IDOK) return FALSE;
    // Colours added with COLOR_ADD reach the caller's array only here, so Cancel discards them
    // too.
    request->rgbResult = session.current;
    for (int i = 0; i < 16; ++i) request->lpCustColors[i] = session.custom[i];
    return TRUE;
}
