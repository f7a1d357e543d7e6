// platform/winapi/Text.cpp: drawing text: TextOut, ExtTextOut and DrawText.
//
// Glyphs are rendered by FreeType in 256 levels of grey and blended in the text colour on
// true-colour surfaces; indexed surfaces take the text colour where the coverage passes half.
#include "platform/winapi/WinApi.h"
#include "platform/winapi/detail/Font.h"
#include "platform/winapi/detail/Gdi.h"

#include <algorithm>
#include <cstring>

using namespace winapi;
using namespace winapi::gdi;

namespace {

// Mixes each of the three low bytes by itself, so it doesn't matter which colour sits in which
// byte; the top byte comes out zero. The 127 rounds to nearest: with d byte 0, s byte 200 and a =
// 128, (25600 + 127) / 255 gives 100. Coverage 0 gives d and 255 gives s exactly.
uint32_t BlendCoverage(uint32_t d, uint32_t s, unsigned a) {
    uint32_t r = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        unsigned dc = (d >> shift) & 0xFF, sc = (s >> shift) & 0xFF;
        unsigned v = (sc * a + dc * (255 - a) + 127) / 255;
        r |= v << shift;
    }
    return r;
}

// Fills a device box with a raw value inside the clip.
void FillTextBox(const Vector<Box>& clip, Surface& surface, const Box& box, uint32_t raw) {
    for (const Box& c : clip) {
        Box b = Intersect(c, box);
        for (int y = b.top; y < b.bottom; ++y)
            for (int x = b.left; x < b.right; ++x) surface.Set(x, y, raw);
    }
}

// Borrows both arrays, so they must outlive the DrawRun call; dx, when given, needs an entry for
// each of the count characters.
struct Run {
    const uint8_t* text;
    int count;
    const int* dx;        ///< each advance, or null
    int underlineAt = -1; ///< the index of one character to underline, or -1
};

// Draws a run with the cell's top-left at device (x, y); answers the advance in pixels.
int DrawRun(DC& dc, Surface& surface, const Vector<Box>& clip, Font& font, int x, int y, const Run& run) {
    FT_Face face = SizedFace(font);
    if (!face) return 0;
    bool trueColor = surface.bpp >= 24;
    uint32_t ink = MapColor(dc, surface, dc.s.textColor);
    // y is the top of the cell, while glyph bitmaps are placed from the baseline, one ascent
    // lower.
    int baseline = y + font.metrics.ascent;
    int pen = x;
    // Starts with no width and the cell's height, then grows with whatever is drawn, since glyphs
    // can reach outside the cell.
    Box touched{x, y, x, y + font.metrics.ascent + font.metrics.descent};
    int underlineFrom = 0, underlineTo = 0;
    for (int i = 0; i < run.count; ++i) {
        uint8_t byte = run.text[i];
        FT_UInt g = GlyphOf(face, CharOf(byte));
        int advance = Advance(font, byte); // the same figure the extent calls answer
        // A glyph that fails to load or render leaves a gap, but the pen still moves on, so the
        // rest of the run keeps its place.
        if (FT_Load_Glyph(face, g, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0) {
            if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
                const FT_Bitmap& bm = face->glyph->bitmap;
                int left = pen + face->glyph->bitmap_left, top = baseline - face->glyph->bitmap_top;
                Box glyph{left, top, left + int(bm.width), top + int(bm.rows)};
                // Blending reads the surface back, so clip boxes must not overlap: a shared pixel
                // would be blended twice and come out too heavy.
                for (const Box& c : clip) {
                    Box b = Intersect(c, glyph);
                    for (int py = b.top; py < b.bottom; ++py) {
                        const uint8_t* row = bm.buffer + ptrdiff_t(py - top) * bm.pitch;
                        for (int px = b.left; px < b.right; ++px) {
                            // Indexed from the glyph's own left edge, because the clipped box may
                            // begin in the middle of the bitmap.
                            unsigned a = row[px - left];
                            if (!a) continue;
                            if (trueColor)
                                surface.Set(px, py,
                                            a == 255 ? ink : BlendCoverage(surface.Get(px, py), ink, a));
                            else if (a >= 128)
                                surface.Set(px, py, ink);
                        }
                    }
                }
                touched.left = std::min(touched.left, glyph.left);
                touched.top = std::min(touched.top, glyph.top);
                touched.right = std::max(touched.right, glyph.right);
                touched.bottom = std::max(touched.bottom, glyph.bottom);
            }
        }
        // The caller's spacing moves only the pen; the glyph above is already drawn at its natural
        // shape and offset.
        if (run.dx) advance = run.dx[i];
        if (i == run.underlineAt) {
            underlineFrom = pen;
            underlineTo = pen + advance;
        }
        pen += advance;
    }
    // Underlines and strike-outs: whole-run lines, and the one character "&" marks.
    int thickness = font.metrics.underlineThickness;
    // Device y grows downwards, so a positive position lies below the baseline. Half the thickness
    // centres the line there: baseline 20, position 2 and thickness 3 give rows 21 to 23.
    int underlineTop = baseline + font.metrics.underlinePosition - thickness / 2;
    auto line = [&](int from, int to, int top) {
        Box b{from, top, to, top + thickness};
        FillTextBox(clip, surface, b, ink);
        touched.left = std::min(touched.left, b.left);
        touched.right = std::max(touched.right, b.right);
        touched.top = std::min(touched.top, b.top);
        touched.bottom = std::max(touched.bottom, b.bottom);
    };
    if (font.logical.lfUnderline) line(x, pen, underlineTop);
    if (font.logical.lfStrikeOut) line(x, pen, baseline - font.metrics.ascent / 3);
    // A fully underlined run already covers the marked character. With no mark both ends stay 0,
    // so nothing is drawn.
    if (underlineTo > underlineFrom && !font.logical.lfUnderline)
        line(underlineFrom, underlineTo, underlineTop);
    // Trailing blanks have no pixels but still belong to the run's extent.
    touched.right = std::max(touched.right, pen);
    Touched(dc, touched);
    return pen - x;
}

// Sums the same Advance figures that DrawRun steps by when it has no dx, so measured and drawn
// widths agree.
int RunWidth(Font& font, const uint8_t* text, int count) {
    int w = 0;
    for (int i = 0; i < count; ++i) w += Advance(font, text[i]);
    return w;
}

// The clip of the context, cut to an optional device box.
Vector<Box> ClipWithin(DC& dc, Surface& surface, const Box* within) {
    const Vector<Box>& clip = ClipRects(dc, surface);
    Vector<Box> out;
    for (const Box& c : clip) {
        Box b = within ? Intersect(c, *within) : c;
        // Empty pieces are dropped, so a box wholly outside the clip gives an empty list and the
        // drawing loops do nothing.
        if (!b.IsEmpty()) out.push_back(b);
    }
    return out;
}

// Shared by TextOut and ExtTextOut: checks the arguments, paints the background, then draws the
// run. The background must come first because glyph edges blend with what is already on the
// surface.
bool TextRun(HDC handle, int x, int y, UINT options, const RECT* rect, const Run& run) {
    DC* dc = AsDC(handle);
    if (!dc || run.count < 0 || (run.count > 0 && !run.text)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    Surface* surface = dc->Target();
    // With nothing to draw on, an Info context still reports success; other kinds fail.
    if (!surface) return dc->dcKind == DCKind::Info;
    Font& font = SelectedFont(*dc);
    Box rectBox;
    if (rect) rectBox = dc->DeviceBox(rect->left, rect->top, rect->right, rect->bottom);
    Vector<Box> clip = ClipWithin(*dc, *surface, rect && (options & ETO_CLIPPED) ? &rectBox : nullptr);
    uint32_t background = MapColor(*dc, *surface, dc->s.bkColor);
    int dx = dc->DX(x), dy = dc->DY(y);
    // The opaque rectangle is filled even for an empty run, and it replaces the cell background
    // below: text reaching past the rectangle gets no background there.
    if (rect && (options & ETO_OPAQUE)) {
        Vector<Box> all = ClipWithin(*dc, *surface, nullptr);
        FillTextBox(all, *surface, rectBox, background);
        Touched(*dc, rectBox);
    } else if (dc->s.bkMode == OPAQUE && run.count > 0) {
        // Adds up the same advances DrawRun will use, dx included, so the cell ends where the pen
        // will.
        int width = 0;
        for (int i = 0; i < run.count; ++i) width += run.dx ? run.dx[i] : Advance(font, run.text[i]);
        Box cell{dx, dy, dx + width, dy + font.metrics.ascent + font.metrics.descent};
        FillTextBox(clip, *surface, cell, background);
        Touched(*dc, cell);
    }
    DrawRun(*dc, *surface, clip, font, dx, dy, run);
    return true;
}

// DrawText --------------------------------------------------------------------------------

struct Line {
    // Holds the text with its prefix marks already removed; underlineAt is an index into this
    // text, not into the caller's string.
    Vector<uint8_t> text;
    int underlineAt = -1;
    int width = 0;
};

// Removes the prefix marks from a piece of text: "&&" is "&", "&x" marks x.
void AddText(Line& line, const uint8_t* text, int count, bool prefixes) {
    // Appends to the line, so the mark's index counts from the line's start even when words arrive
    // one at a time. "A&&B &Cd" becomes "A&B Cd" with underlineAt 4; a later mark replaces an
    // earlier one.
    for (int i = 0; i < count; ++i) {
        if (prefixes && text[i] == '&') {
            if (i + 1 < count) {
                ++i;
                if (text[i] != '&') line.underlineAt = int(line.text.size());
            } else {
                // A single "&" at the end of the piece has nothing to mark and is dropped.
                continue;
            }
        }
        line.text.push_back(text[i]);
    }
}

// Lays the text out in lines: breaks at line ends (unless single-line) and, with word breaks,
// at the blanks before a word that would pass the right edge.
Vector<Line> LayOut(Font& font, const uint8_t* text, int count, UINT format, int width) {
    Vector<Line> lines;
    bool prefixes = !(format & DT_NOPREFIX);
    auto finish = [&](Line& l) {
        l.width = RunWidth(font, l.text.data(), int(l.text.size()));
        lines.push_back(std::move(l));
        // Moving the line out leaves its underlineAt behind; without this reset the next line
        // would show the same mark.
        l = Line{};
    };
    // Half-open index ranges into the text, without their line-end characters.
    Vector<std::pair<int, int>> paragraphs;
    if (format & DT_SINGLELINE) {
        paragraphs.push_back({0, count});
    } else {
        int start = 0;
        for (int i = 0; i < count; ++i)
            if (text[i] == '\n' || text[i] == '\r') {
                paragraphs.push_back({start, i});
                // Takes "\r\n" as one line end: "ab\r\ncd" gives the ranges 0 to 2 and 4 to 6.
                if (text[i] == '\r' && i + 1 < count && text[i + 1] == '\n') ++i;
                start = i + 1;
            }
        // Added even when empty, so text ending in a line end gets a last blank line, and empty
        // text still gives one line.
        paragraphs.push_back({start, count});
    }
    for (auto [from, to] : paragraphs) {
        Line line;
        if (!(format & DT_WORDBREAK)) {
            AddText(line, text + from, to - from, prefixes);
            finish(line);
            continue;
        }
        int i = from;
        while (i < to) {
            // The next word with the blanks before it.
            int wordStart = i;
            while (i < to && text[i] == ' ') ++i;
            while (i < to && text[i] != ' ') ++i;
            // The word is tried on a copy, so the line stays intact if it doesn't fit. With
            // 10-pixel characters and width 50, "ab cd ef" keeps "ab cd" (exactly 50) and moves
            // "ef" to the next line.
            Line trial = line;
            AddText(trial, text + wordStart, i - wordStart, prefixes);
            int trialWidth = RunWidth(font, trial.text.data(), int(trial.text.size()));
            // An empty line takes its word whatever the width: a word wider than the box is never
            // split, it runs past the edge.
            if (trialWidth <= width || line.text.empty()) {
                line = std::move(trial);
                continue;
            }
            finish(line);
            int w = wordStart;
            while (w < i && text[w] == ' ') ++w; // a broken line drops the blanks it broke at
            AddText(line, text + w, i - w, prefixes);
        }
        // Blanks at the end of a line take no room.
        while (!line.text.empty() && line.text.back() == ' ' && (format & DT_WORDBREAK)) line.text.pop_back();
        finish(line);
    }
    return lines;
}

} // namespace

extern "C" {

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count) {
    // Read as unsigned bytes, so characters above 127 don't turn negative.
    Run run{reinterpret_cast<const uint8_t*>(text), count, nullptr};
    return TextRun(dc, x, y, 0, nullptr, run) ? TRUE : FALSE;
}

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                const int* dx) {
    // A larger count would not fit the int in Run.
    if (count > 0x7FFFFFFF) return FALSE;
    Run run{reinterpret_cast<const uint8_t*>(text), int(count), dx};
    return TextRun(dc, x, y, options, rect, run) ? TRUE : FALSE;
}

int DrawText(HDC handle, LPCSTR text, int count, RECT* rect, UINT format) {
    DC* dc = AsDC(handle);
    if (!dc || !rect || (!text && count != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A negative count means zero-terminated text; null text with such a count was refused above.
    if (count < 0) count = int(std::strlen(text));
    Font& font = SelectedFont(*dc);
    const int lineHeight = font.metrics.ascent + font.metrics.descent;
    Vector<Line> lines =
        LayOut(font, reinterpret_cast<const uint8_t*>(text), count, format, rect->right - rect->left);
    int height = lineHeight * int(lines.size());
    // Measuring only: right and bottom are rewritten from the widest line and the line count, left
    // and top stay, and nothing is drawn.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Line& l : lines) widest = std::max(widest, l.width);
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }
    int y = rect->top;
    // Vertical placement applies to single-line text only, and DT_VCENTER wins over DT_BOTTOM.
    // With top 10, bottom 40 and line height 16, y is 10 + 14 / 2 = 17.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = rect->bottom - lineHeight;
    }
    Surface* surface = dc->Target();
    // The layout is already known, so the height is answered even without a surface.
    if (!surface) return height;
    Box within = dc->DeviceBox(rect->left, rect->top, rect->right, rect->bottom);
    Vector<Box> clip = ClipWithin(*dc, *surface, (format & DT_NOCLIP) ? nullptr : &within);
    uint32_t background = MapColor(*dc, *surface, dc->s.bkColor);
    for (const Line& l : lines) {
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (rect->right - rect->left - l.width) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - l.width;
        // Lines are placed in the caller's coordinates and converted one by one; widths and
        // heights are then added in device pixels.
        int dx = dc->DX(x), dy = dc->DY(y);
        // Paints behind each line's own text only, leaving the rest of the rectangle as it was.
        if (dc->s.bkMode == OPAQUE) {
            Box cell{dx, dy, dx + l.width, dy + lineHeight};
            FillTextBox(clip, *surface, cell, background);
            Touched(*dc, cell);
        }
        Run run{l.text.data(), int(l.text.size()), nullptr, l.underlineAt};
        DrawRun(*dc, *surface, clip, font, dx, dy, run);
        y += lineHeight;
    }
    // Counts every line laid out, including those the clip hid.
    return height;
}

} // extern "C"
