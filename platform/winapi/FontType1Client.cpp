// platform/winapi/FontType1Client.cpp: the Type 1 client module over FreeType: which families
// with cubic outlines exist, and their glyph outlines as moves, lines, curves and closes.
#include "platform/winapi/detail/FontType1Client.h"
#include "platform/winapi/ModuleTable.h"
#include "platform/winapi/WinApi.h"
#include "platform/winapi/detail/Font.h"

#include FT_OUTLINE_H

#include <cmath>
#include <strings.h>

using namespace winapi;
using namespace winapi::gdi;

namespace {

BOOL ClientLoaded() {
    return Type1ClientLoaded() ? TRUE : FALSE;
}

// Whether `family` has a cubic face (of the weight class and slant asked for when `exact`).
bool FindCubicFace(const char* family, int weight, bool italic, bool exact) {
    if (!family) return false;
    bool found = false;
    bool wantBold = weight >= FW_SEMIBOLD;
    ForEachCatalogueEntry([&](FaceEntry& e) {
        if (e.quadratic || strcasecmp(e.family.c_str(), family) != 0) return;
        if (!exact || ((e.weight >= FW_SEMIBOLD) == wantBold && e.italic == italic)) found = true;
    });
    return found;
}

BOOL FontExists(LPCSTR family, int weight, BOOL italic) {
    return FindCubicFace(family, weight, italic != 0, true) ? TRUE : FALSE;
}

BOOL IsClientFont(LPCSTR family) {
    return FindCubicFace(family, 0, false, false) ? TRUE : FALSE;
}

struct Walk {
    const ATMFixedMatrix* matrix;
    double scale;
    ATMMOVETOPROC moveTo;
    ATMLINETOPROC lineTo;
    ATMCURVETOPROC curveTo;
    ATMCLOSEPATHPROC closePath;
    void* data;
    bool open = false;
    bool cancelled = false;
    FT_Vector last{0, 0};
};

ATMFixedPoint Map(const Walk& w, const FT_Vector* v) {
    double x = v->x * w.scale, y = v->y * w.scale;
    const ATMFixedMatrix& m = *w.matrix;
    double ox = (m.a / 65536.0) * x + (m.c / 65536.0) * y;
    double oy = (m.b / 65536.0) * x + (m.d / 65536.0) * y;
    return {int32_t(std::llround(ox * 65536.0)), int32_t(std::llround(oy * 65536.0))};
}

int Stop(Walk& w) {
    w.cancelled = true;
    return 1;
}

int OnMove(const FT_Vector* to, void* user) {
    Walk& w = *static_cast<Walk*>(user);
    if (w.open && !w.closePath(w.data)) return Stop(w);
    ATMFixedPoint p = Map(w, to);
    if (!w.moveTo(&p, w.data)) return Stop(w);
    w.open = true;
    w.last = *to;
    return 0;
}

int OnLine(const FT_Vector* to, void* user) {
    Walk& w = *static_cast<Walk*>(user);
    ATMFixedPoint p = Map(w, to);
    w.last = *to;
    return w.lineTo(&p, w.data) ? 0 : Stop(w);
}

int OnCubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    Walk& w = *static_cast<Walk*>(user);
    ATMFixedPoint p1 = Map(w, c1), p2 = Map(w, c2), p3 = Map(w, to);
    w.last = *to;
    return w.curveTo(&p1, &p2, &p3, w.data) ? 0 : Stop(w);
}

// A quadratic segment (CFF has none, but the decomposer may give one) as the same cubic.
int OnConic(const FT_Vector* control, const FT_Vector* to, void* user) {
    Walk& w = *static_cast<Walk*>(user);
    FT_Vector c1{w.last.x + (control->x - w.last.x) * 2 / 3, w.last.y + (control->y - w.last.y) * 2 / 3};
    FT_Vector c2{to->x + (control->x - to->x) * 2 / 3, to->y + (control->y - to->y) * 2 / 3};
    return OnCubic(&c1, &c2, to, user);
}

int GetOutline(HDC dc, char character, const ATMFixedMatrix* matrix, ATMMOVETOPROC moveTo,
               ATMLINETOPROC lineTo, ATMCURVETOPROC curveTo, ATMCLOSEPATHPROC closePath, void* data) {
    DC* d = AsDC(dc);
    if (!d || !matrix || !moveTo || !lineTo || !curveTo || !closePath) return ATM_BADFONT;
    Font& font = SelectedFont(*d);
    if (!font.entry || font.entry->quadratic) return ATM_BADFONT;
    FT_Face face = OpenFace(*font.entry);
    if (!face) return ATM_BADFONT;
    FT_Set_Transform(face, nullptr, nullptr);
    FT_UInt glyph = GlyphOf(face, CharOf(uint8_t(character)));
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return ATM_BADGLYPH;
    Walk w{matrix, font.metrics.ppem / face->units_per_EM, moveTo, lineTo, curveTo, closePath, data};
    FT_Outline_Funcs funcs{OnMove, OnLine, OnConic, OnCubic, 0, 0};
    FT_Outline_Decompose(&face->glyph->outline, &funcs, &w);
    if (w.cancelled) return ATM_CANCELLED;
    if (w.open && !closePath(data)) return ATM_CANCELLED;
    return ATM_NOERR;
}

} // namespace

namespace winapi::detail {

const ModuleExport kType1ClientExports[kType1ClientExportCount] = {
    {"Type1ClientLoaded", AsEntry(&ClientLoaded)},
    {"Type1FontExists", AsEntry(&FontExists)},
    {"Type1IsClientFont", AsEntry(&IsClientFont)},
    {"ATMGetOutline", AsEntry(&GetOutline)},
};

} // namespace winapi::detail

namespace winapi::gdi {

bool Type1ClientLoaded() {
    return BuiltinModuleUseCount("TYPE1CLI.DLL") > 0;
}

} // namespace winapi::gdi
