// platform/winapi/Font.cpp: GDI fonts over FreeType and fontconfig: the catalogue of faces,
// matching, GDI's height rule and metrics, stock fonts, fonts from memory, family enumeration,
// outline metrics and native glyph outlines.
#include "platform/winapi/detail/Font.h"
#include "platform/winapi/WinApi.h"
#include "platform/winapi/detail/FontOutline.h"
#include "platform/winapi/detail/Gdi.h"

#include <fontconfig/fontconfig.h>
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_TABLES_H
#include FT_FONT_FORMATS_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <strings.h>

namespace winapi::gdi {
namespace {

// CharOf indexes this table with the byte minus 0x80, and SfntName searches it the other way.
// Entry 0 is 0x20AC, so byte 0x80 stands for U+20AC and U+20AC is stored as byte 0x80.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Initialised once, on the first call. A failed start is remembered as null, so callers that open
// faces test the result first.
FT_Library Library() {
    static FT_Library library = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return library;
}

// Entries are held by pointer, so a Font can keep its entry's address while these vectors grow or
// are sorted.
struct Catalogue {
    Vector<FaceEntry*> memory;    ///< fonts added from memory, newest first
    Vector<FaceEntry*> installed; ///< sorted by path and index
    // Starts at 1 so that the first handle given out is not null, which is the failure answer of
    // AddFontMemResourceEx.
    uintptr_t nextHandle = 1;
};

// A legacy name (ID 1 or 2) from the name table: Windows Unicode English first, then any
// Windows Unicode, then Macintosh Roman.
bool SfntName(FT_Face face, FT_UShort id, String& out) {
    FT_UInt n = FT_Get_Sfnt_Name_Count(face);
    int best = -1, bestRank = 99;
    for (FT_UInt i = 0; i < n; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != id) continue;
        // Rank 99 is not below the initial bestRank, so a name on another platform or encoding is
        // never chosen.
        int rank = 99;
        if (name.platform_id == 3 && (name.encoding_id == 1 || name.encoding_id == 0))
            rank = name.language_id == 0x409 ? 0 : 1;
        else if (name.platform_id == 1 && name.encoding_id == 0)
            rank = name.language_id == 0 ? 2 : 3;
        // The strict comparison keeps the first record of a given rank, in table order.
        if (rank < bestRank) {
            bestRank = rank;
            best = int(i);
        }
    }
    if (best < 0) return false;
    FT_SfntName name;
    FT_Get_Sfnt_Name(face, FT_UInt(best), &name);
    out.clear();
    if (name.platform_id == 3) {
        // Windows names are big-endian UTF-16. The test on i + 1 drops an odd last byte instead of
        // reading past the string.
        for (FT_UInt i = 0; i + 1 < name.string_len; i += 2) {
            // Bytes 0x20 0xAC join to 0x20AC, which is found at kHigh[0] and becomes 0x80. A
            // character with no place in the byte set stays '?'.
            char16_t c = char16_t((name.string[i] << 8) | name.string[i + 1]);
            char b = '?';
            if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
                b = char(c);
            else
                for (int k = 0; k < 32; ++k)
                    if (kHigh[k] == c) b = char(0x80 + k);
            out.push_back(b);
        }
    } else {
        // Macintosh bytes are taken over unconverted. The length is passed because FreeType does
        // not end these strings with a zero.
        out.assign(reinterpret_cast<const char*>(name.string), name.string_len);
    }
    // A record that yields no text counts as missing, so Describe falls back to FreeType's own
    // name.
    return !out.empty();
}

// Fills the family, style, weight, slant and outline kind of an opened face.
void Describe(FaceEntry& e, FT_Face face) {
    // The legacy name is preferred because it groups a family into at most regular, bold, italic
    // and bold italic, the shape Families relies on. An empty family is possible here, and
    // Families leaves such a face out.
    if (!SfntName(face, 1, e.family)) e.family = face->family_name ? face->family_name : "";
    if (!SfntName(face, 2, e.style)) e.style = face->style_name ? face->style_name : "Regular";
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    bool bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    // FreeType marks an absent OS/2 table with version 0xFFFF. Without a usable weight class the
    // bold style flag decides between 700 and 400.
    e.weight = os2 && os2->version != 0xFFFF && os2->usWeightClass ? os2->usWeightClass
               : bold                                              ? FW_BOLD
                                                                   : FW_NORMAL;
    // A class below 100 is not on the 100 to 900 scale that Distance and IsBold work with. A value
    // of 5 therefore becomes 400, or 700 if the bold flag is set.
    if (os2 && os2->version != 0xFFFF && os2->usWeightClass < 100) e.weight = bold ? FW_BOLD : FW_NORMAL;
    e.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    const char* format = FT_Get_Font_Format(face);
    // Only the "TrueType" format has quadratic outlines. An OpenType font with CFF outlines
    // reports another format and so counts as cubic.
    e.quadratic = format && std::strcmp(format, "TrueType") == 0;
}

// Opens the face only long enough to describe it. The entry keeps path and index, from which
// OpenFace opens it again on first use, so a large catalogue does not hold every font file open.
FaceEntry* ReadEntry(const char* path, int index) {
    FT_Face face = nullptr;
    if (!Library() || FT_New_Face(Library(), path, index, &face) != 0) return nullptr;
    FaceEntry* e = nullptr;
    // Bitmap-only faces are refused, and so is an em of zero, because the metrics divide by
    // units_per_EM.
    if (FT_IS_SCALABLE(face) && face->units_per_EM > 0) {
        e = MallocNew<FaceEntry>();
        e->path = path;
        e->index = index;
        Describe(*e, face);
    }
    FT_Done_Face(face);
    return e;
}

// A Type 1 face described from fontconfig's cache, which holds what FreeType reads from the
// font's own dictionary (family, style, the weight word and the italic angle): parsing each Type 1
// file at start took most of the program's start-up. Answers null when the cache lacks a field.
FaceEntry* CachedType1Entry(FcPattern* font, const char* path, int index) {
    FcChar8* family = nullptr;
    FcChar8* style = nullptr;
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    // All four fields are required. A missing one sends TheCatalogue to ReadEntry, which parses
    // the file itself.
    if (FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch ||
        FcPatternGetString(font, FC_STYLE, 0, &style) != FcResultMatch ||
        FcPatternGetInteger(font, FC_WEIGHT, 0, &weight) != FcResultMatch ||
        FcPatternGetInteger(font, FC_SLANT, 0, &slant) != FcResultMatch)
        return nullptr;
    FaceEntry* e = MallocNew<FaceEntry>();
    e->path = path;
    e->index = index;
    e->family = reinterpret_cast<const char*>(family);
    e->style = reinterpret_cast<const char*>(style);
    // FreeType calls a Type 1 face bold for the weight words "Bold" and "Black" (fontconfig's 200
    // and 210) and italic for any italic angle.
    e->weight = weight >= FC_WEIGHT_BOLD ? FW_BOLD : FW_NORMAL;
    // Oblique counts as italic too, since anything but roman sets the flag.
    e->italic = slant != FC_SLANT_ROMAN;
    // Type 1 outlines are cubic, so these faces are enumerated only while Type1ClientLoaded
    // answers true, and GetGlyphOutline refuses them.
    e->quadratic = false;
    return e;
}

// Builds the list of installed fonts on the first call and keeps it until the program ends.
// Entries are never freed once listed, which is what lets fonts, cached answers and enumerated
// families hold plain pointers to them.
Catalogue& TheCatalogue() {
    static Catalogue* catalogue = [] {
        Catalogue* c = MallocNew<Catalogue>();
        // fontconfig's own set-up keeps blocks that only FcFini frees.
        if (FcInit()) std::atexit([] { FcFini(); });
        // An empty pattern matches every font. The object set names the properties to be returned,
        // so a property read in the loop below or in CachedType1Entry has to be listed there.
        FcPattern* pattern = FcPatternCreate();
        FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_SCALABLE, FC_FONTFORMAT, FC_FAMILY,
                                                FC_STYLE, FC_WEIGHT, FC_SLANT, nullptr);
        FcFontSet* set = FcFontList(nullptr, pattern, objects);
        if (set) {
            for (int i = 0; i < set->nfont; ++i) {
                FcChar8* file = nullptr;
                int index = 0;
                FcBool scalable = FcFalse;
                if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
                FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
                // Only an explicit "not scalable" skips the font. When the property is absent,
                // ReadEntry makes the check on the face itself.
                if (FcPatternGetBool(set->fonts[i], FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable)
                    continue;
                // The low 16 bits hold the face index and the bits above them the instance.
                // AskFontconfig masks its index with 0xFFFF for the same reason, so a matched
                // instance leads to the plain face listed here.
                if (index >> 16) continue; // named instances of variable fonts
                FcChar8* format = nullptr;
                bool type1 = FcPatternGetString(set->fonts[i], FC_FONTFORMAT, 0, &format) == FcResultMatch &&
                             std::strcmp(reinterpret_cast<const char*>(format), "Type 1") == 0;
                const char* path = reinterpret_cast<const char*>(file);
                // The quick route for Type 1; a null answer falls through to opening the file.
                FaceEntry* e = type1 ? CachedType1Entry(set->fonts[i], path, index) : nullptr;
                if (!e) e = ReadEntry(path, index);
                if (e) c->installed.push_back(e);
            }
            // The file and format strings belong to the patterns in this set, so it is released
            // only after the loop.
            FcFontSetDestroy(set);
        }
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
        // The sort makes the order independent of how fontconfig lists its fonts. Ties in
        // FindFamilyFace and the first face found in Families then come out the same on each run.
        std::sort(c->installed.begin(), c->installed.end(), [](const FaceEntry* a, const FaceEntry* b) {
            int d = std::strcmp(a->path.c_str(), b->path.c_str());
            return d != 0 ? d < 0 : a->index < b->index;
        });
        return c;
    }();
    return *catalogue;
}

// Visits memory fonts before installed ones, so a memory font wins a tie. The callback must not
// add fonts, because an insertion into c.memory would invalidate the loop's iterators.
template <class F>
void ForEachEntry(F&& f) {
    Catalogue& c = TheCatalogue();
    for (FaceEntry* e : c.memory)
        if (!e->hidden) f(*e);
    for (FaceEntry* e : c.installed) f(*e);
}

// The limit is 600, so a semibold face fills a bold slot in Families.
bool IsBold(int weight) {
    return weight >= FW_SEMIBOLD;
}

// How far a face is from the weight and slant asked for (0 is exact).
int Distance(const FaceEntry& e, int weight, bool italic) {
    return std::abs(e.weight - weight) + (e.italic != italic ? 1000 : 0);
}

// Returns the nearest face of a family, ignoring case, or null if the family is not in the
// catalogue. On a tie the first one visited stays: asked for 500, faces of 400 and 600 both score
// 100.
FaceEntry* FindFamilyFace(const char* family, int weight, bool italic) {
    FaceEntry* best = nullptr;
    int bestDistance = 0;
    ForEachEntry([&](FaceEntry& e) {
        if (strcasecmp(e.family.c_str(), family) != 0) return;
        int d = Distance(e, weight, italic);
        if (!best || d < bestDistance) {
            best = &e;
            bestDistance = d;
        }
    });
    return best;
}

// Searches installed fonts only. The exact path comparison works because both paths come from
// fontconfig. The answer is null for a font that the catalogue left out.
FaceEntry* FindByFile(const char* path, int index) {
    for (FaceEntry* e : TheCatalogue().installed)
        if (e->index == index && e->path == path) return e;
    return nullptr;
}

// fontconfig's choice for a name (its aliases: "Arial" is Liberation Sans), or sans-serif.
FaceEntry* AskFontconfig(const char* family, int weight, bool italic) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return nullptr;
    // An empty name is replaced here, which is how Match asks for a general fallback.
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(*family ? family : "sans-serif"));
    // fontconfig has its own weight scale, on which OpenType 400 is 80 and 700 is 200, so the
    // value has to be converted.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // FcFontMatch expects a pattern that has been through both substitutions: first the
    // configuration's rules, which apply the aliases, then the defaults for whatever is still
    // unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FaceEntry* e = nullptr;
    if (match) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            // The path belongs to the match, so the lookup has to come before the match is
            // destroyed.
            e = FindByFile(reinterpret_cast<const char*>(file), index & 0xFFFF);
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return e;
}

// AskFontconfig, remembered: its answer depends only on the installed fonts, and asking again for
// every font a window creates was a large share of the program's start-up.
FaceEntry* MatchThroughFontconfig(const char* family, int weight, bool italic) {
    struct Answer {
        String family;
        int weight;
        bool italic;
        FaceEntry* entry;
    };
    static std::mutex lock;
    static Vector<Answer>* answers = MallocNew<Vector<Answer>>();
    // Held during the fontconfig query as well, so two threads asking for the same name do not
    // both run it or add it twice.
    std::lock_guard guard(lock);
    // The name is compared with its case. Another spelling only costs one more query and one more
    // stored answer.
    for (const Answer& a : *answers)
        if (a.weight == weight && a.italic == italic && a.family == family) return a.entry;
    FaceEntry* e = AskFontconfig(family, weight, italic);
    // A null answer is stored too, so a request that found nothing is not repeated.
    answers->push_back(Answer{family, weight, italic, e});
    return e;
}

// Tries the catalogue by name, then fontconfig's choice for the name, then its general fallback,
// then the first visible entry. Null is left only when the catalogue has no visible entry at all.
FaceEntry* Match(const LOGFONT& lf) {
    // The extra byte keeps the copy terminated even when lfFaceName fills all of its LF_FACESIZE
    // characters.
    char name[LF_FACESIZE + 1] = {};
    std::memcpy(name, lf.lfFaceName, LF_FACESIZE);
    // Zero, GDI's "don't care", and negative weights become 400. The upper limit of 1000 keeps the
    // weight gap in Distance below the slant penalty for ordinary faces.
    int weight = lf.lfWeight > 0 ? std::min<int>(lf.lfWeight, 1000) : FW_NORMAL;
    bool italic = lf.lfItalic != 0;
    FaceEntry* e = *name ? FindFamilyFace(name, weight, italic) : nullptr;
    if (!e) e = MatchThroughFontconfig(name, weight, italic);
    // A family fontconfig picked for the name stands for its whole family: take its best face.
    if (e) {
        // This search covers memory fonts as well, which fontconfig's answer cannot name. It also
        // corrects the weight and slant when another face of the family is nearer to the request.
        FaceEntry* face = FindFamilyFace(e->family.c_str(), weight, italic);
        if (face) e = face;
    }
    // Reached when the face fontconfig picked is not in the catalogue.
    if (!e) e = MatchThroughFontconfig("", weight, italic);
    if (!e)
        ForEachEntry([&](FaceEntry& any) {
            if (!e) e = &any;
        });
    return e;
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int Round(double v) {
    return int(std::lround(v));
}

struct VerticalUnits {
    int ascent, descent; ///< Windows ascent and descent, font units
};

VerticalUnits WindowsVertical(FT_Face face) {
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // The sum must be positive because ComputeMetrics divides by it when a cell height is given.
    // Both OS/2 values are unsigned, with the descent counted downwards.
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0)
        return {os2->usWinAscent, os2->usWinDescent};
    // FreeType's descender is negative below the baseline, so it is negated to match the OS/2
    // convention. The bounding box is the last resort when these two add up to nothing.
    int a = face->ascender, d = -face->descender;
    if (a + d <= 0) {
        a = int(face->bbox.yMax);
        d = int(-face->bbox.yMin);
    }
    return {a, d};
}

// Turns lfHeight into pixels per em and rounds the vertical metrics from it. A negative height is
// the em size, a positive one the whole cell. With an em of 2048, ascent 1854 and descent 434,
// height -16 gives ppem 16, ascent 14 and descent 3. Height 16 gives ppem 14.32, ascent 13 and
// descent 3.
void ComputeMetrics(Font& font) {
    FontMetrics& m = font.metrics;
    // This opens the face as a side effect, which FillTextMetrics later needs for the pitch flag.
    FT_Face face = font.entry ? OpenFace(*font.entry) : nullptr;
    if (!face) {
        m = FontMetrics{};
        return;
    }
    double upem = face->units_per_EM;
    VerticalUnits v = WindowsVertical(face);
    LONG h = font.logical.lfHeight;
    if (h == 0) h = 16;
    if (h < 0) {
        m.ppem = -double(h);
        m.ascent = Round(v.ascent * m.ppem / upem);
        m.descent = Round(v.descent * m.ppem / upem);
    } else {
        m.ppem = double(h) * upem / double(v.ascent + v.descent);
        m.ascent = Round(v.ascent * m.ppem / upem);
        // Taken as the remainder, not rounded by itself, so that ascent plus descent is exactly
        // the height asked for.
        m.descent = h - m.ascent;
    }
    double s = m.ppem / upem;
    // The part of the cell beyond the em: 14 + 3 - 16 = 1 for height -16 in the example above.
    m.internalLeading = std::max(0, m.ascent + m.descent - Round(m.ppem));
    const TT_HoriHeader* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    if (hhea) {
        // The line gap is reduced by whatever the Windows cell already adds over the hhea height.
        // The hhea descender is negative, hence the subtraction. With a gap of 67, equal heights
        // of 2288 and 16 pixels to a 2048 em, 0.52 rounds to 1.
        int gap = hhea->Line_Gap - ((v.ascent + v.descent) - (hhea->Ascender - hhea->Descender));
        m.externalLeading = std::max(0, Round(gap * s));
    }
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    int avg = os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : 0;
    if (!avg) {
        // Without an average in OS/2, the advance of 'x' stands in. FT_LOAD_NO_SCALE leaves it in
        // font units, so the scaling below treats both sources alike.
        FT_UInt g = FT_Get_Char_Index(face, 'x');
        if (g && FT_Load_Glyph(face, g, FT_LOAD_NO_SCALE) == 0) avg = int(face->glyph->advance.x);
    }
    // At least 1, because SizedFace and GetGlyphOutline divide lfWidth by this value.
    m.aveCharWidth = std::max(1, Round(avg * s));
    m.maxCharWidth = std::max(1, Round(face->max_advance_width * s));
    // Stored as a distance below the baseline, while FreeType gives a negative position there. The
    // minimum of 1 keeps the line off the baseline at small sizes.
    m.underlinePosition = std::max(1, Round(-face->underline_position * s));
    m.underlineThickness = std::max(1, Round(face->underline_thickness * s));
}

// The order matters: Match reads the logical font, ComputeMetrics needs the chosen entry, and
// Register comes last so that it receives a finished font.
Font* NewFont(const LOGFONT& lf, bool stock) {
    Font* f = MallocNew<Font>();
    f->logical = lf;
    // A caller may pass a name without a terminator; from here on the stored one always has it.
    f->logical.lfFaceName[LF_FACESIZE - 1] = 0;
    f->entry = Match(f->logical);
    f->stock = stock;
    ComputeMetrics(*f);
    Register(f);
    return f;
}

// Copies at most LF_FACESIZE - 1 characters into a zeroed record, so a long name is cut but still
// terminated.
LOGFONT MakeLogFont(int height, int weight, const char* face) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = ANSI_CHARSET;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

// Enumeration ------------------------------------------------------------------------------------

struct Family {
    // Points into the entry that opened the family. It stays valid because listed entries are not
    // freed.
    const char* name;
    FaceEntry* faces[4] = {}; ///< regular, bold, italic, bold italic
};

// Bit 0 is bold and bit 1 is italic, so a 700 italic face gives 3.
int Slot(const FaceEntry& e) {
    return (IsBold(e.weight) ? 1 : 0) + (e.italic ? 2 : 0);
}

// GDI's families: by legacy family name, at most one face per weight and slant class (the one
// nearest to 400 or 700). Cubic fonts only while the Type 1 client is loaded.
Vector<Family> Families() {
    Vector<Family> families;
    bool cubic = Type1ClientLoaded();
    ForEachEntry([&](FaceEntry& e) {
        if (e.family.empty() || (!e.quadratic && !cubic)) return;
        Family* f = nullptr;
        for (Family& g : families)
            if (strcasecmp(g.name, e.family.c_str()) == 0) f = &g;
        // The pointer is taken after push_back, since growing the vector may move its elements.
        if (!f) {
            families.push_back(Family{e.family.c_str()});
            f = &families.back();
        }
        // A family is either TrueType or not; the first face found decides.
        FaceEntry* any = nullptr;
        for (FaceEntry* x : f->faces)
            if (x) any = x;
        // Without this a family could offer its regular face as TrueType and its bold as a device
        // font. A newly added family has no face yet, so its first entry always passes and no
        // family is left empty.
        if (any && any->quadratic != e.quadratic) return;
        int slot = Slot(e);
        FaceEntry*& held = f->faces[slot];
        int target = IsBold(e.weight) ? FW_BOLD : FW_NORMAL;
        // In the regular slot a 400 face replaces a 300 one. Equal distances keep the earlier
        // face, so a memory font is preferred to an installed one.
        if (!held || std::abs(e.weight - target) < std::abs(held->weight - target)) held = &e;
    });
    std::sort(families.begin(), families.end(),
              [](const Family& a, const Family& b) { return strcasecmp(a.name, b.name) < 0; });
    return families;
}

// Describes one face to the callback through a temporary Font with a cell height of 16 and returns
// the callback's answer, where 0 means stop.
int EnumerateFace(FaceEntry& e, FONTENUMPROC proc, LPARAM data) {
    LOGFONT lf = MakeLogFont(16, e.weight, e.family.c_str());
    lf.lfItalic = e.italic ? 1 : 0;
    Font font;
    font.logical = lf;
    font.entry = &e;
    // Has to run before FillTextMetrics, which copies these metrics and reads the face that this
    // call opens.
    ComputeMetrics(font);
    TEXTMETRIC tm;
    FillTextMetrics(font, tm);
    lf.lfHeight = tm.tmHeight;
    lf.lfWidth = tm.tmAveCharWidth;
    lf.lfOutPrecision = e.quadratic ? 3 /* stroke */ : 0;
    lf.lfClipPrecision = 2; // stroke
    lf.lfQuality = 1;       // draft
    // GDI's pitch bit has the reverse sense of its name: when it is set, the font has variable
    // pitch.
    lf.lfPitchAndFamily = tm.tmPitchAndFamily & 0x01 ? VARIABLE_PITCH : FIXED_PITCH;
    DWORD type = e.quadratic ? TRUETYPE_FONTTYPE : DEVICE_FONTTYPE;
    int answer = proc(&lf, &tm, type, data);
    font.magic = 0; // never registered
    return answer;
}

// The whole part is signed and the fraction always adds to it, so -0.5 is stored as value -1 and
// fract 32768.
double FixedValue(FIXED f) {
    return f.value + f.fract / 65536.0;
}

// 16.16 fixed point: 1.5 becomes 98304.
int32_t ToFixed(double v) {
    return int32_t(std::llround(v * 65536.0));
}

} // namespace

// A plain function pointer with a data argument, because the template it wraps is local to this
// source.
void ForEachCatalogueEntry(void (*f)(FaceEntry&, void*), void* data) {
    ForEachEntry([&](FaceEntry& e) { f(e, data); });
}

// Bytes outside 0x80 to 0x9F equal their Unicode value: 0xE9 is U+00E9, while 0x80 is looked up
// and gives U+20AC.
char32_t CharOf(uint8_t byte) {
    return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : byte;
}

// Opens an entry's face on first use and keeps it, so all fonts with this entry share one FT_Face.
// A failure is not remembered, and the next call tries again.
FT_Face OpenFace(FaceEntry& e) {
    if (e.face || !Library()) return e.face;
    FT_Face face = nullptr;
    // An empty path marks a font from memory. FreeType reads from that buffer for as long as the
    // face is open, so e.data must not change or go away.
    FT_Error error =
        e.path.empty() ? FT_New_Memory_Face(Library(), e.data.data(), FT_Long(e.data.size()), e.index, &face)
                       : FT_New_Face(Library(), e.path.c_str(), e.index, &face);
    if (error != 0) return nullptr;
    // A symbol font may have no Unicode map. Its first map is used instead, and GlyphOf allows for
    // the different codes.
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 && face->num_charmaps > 0)
        FT_Set_Charmap(face, face->charmaps[0]);
    e.face = face;
    return face;
}

// Sets size and slant on the shared face, so it has to be called before loading glyphs for a font.
// Another font with the same entry may have left its own settings there.
FT_Face SizedFace(Font& font) {
    FT_Face face = font.entry ? OpenFace(*font.entry) : nullptr;
    if (!face) return nullptr;
    double ppem = std::max(font.metrics.ppem, 1.0);
    double ppemX = ppem;
    // lfWidth asks for an average character width, so the horizontal size is stretched by the
    // ratio. With ppem 16, width 10 and an average of 8, ppemX is 20.
    if (font.logical.lfWidth > 0 && font.metrics.aveCharWidth > 0)
        ppemX = ppem * font.logical.lfWidth / font.metrics.aveCharWidth;
    // Sizes are in 64ths of a point, and at 72 dpi a point is a pixel: ppem 16 is passed as 1024.
    FT_Set_Char_Size(face, FT_F26Dot6(std::lround(ppemX * 64)), FT_F26Dot6(std::lround(ppem * 64)), 72, 72);
    // Italic asked of an upright face: slant it, as GDI does.
    if (font.logical.lfItalic && !font.entry->italic) {
        // 0x366A / 0x10000 is about 0.2126, so a point 100 units up moves about 21 to the right.
        // GetGlyphOutline uses the same slope as a decimal, and the two have to agree.
        FT_Matrix shear{0x10000, 0x366A, 0, 0x10000};
        FT_Set_Transform(face, &shear, nullptr);
    } else {
        // Clears a slant that another font may have left on the shared face.
        FT_Set_Transform(face, nullptr, nullptr);
    }
    return face;
}

FT_UInt GlyphOf(FT_Face face, char32_t c) {
    FT_UInt g = FT_Get_Char_Index(face, c);
    // Symbol maps usually place their characters from 0xF000, so 0x41 is tried again as 0xF041. A
    // result of 0 is the font's missing-glyph shape.
    if (!g && face->charmap && face->charmap->encoding == FT_ENCODING_MS_SYMBOL)
        g = FT_Get_Char_Index(face, 0xF000 | c);
    return g;
}

int Advance(Font& font, uint8_t byte) {
    int& known = font.advances[byte];
    // A negative entry means not measured yet. The cached widths hold only while the font's size,
    // width and entry stay as they were.
    if (known >= 0) return known;
    FT_Face face = SizedFace(font);
    // Nothing is cached here, so a face that opens later is still measured.
    if (!face) return 0;
    // Set before the load so that a glyph that fails to load is remembered as width 0 and not
    // tried again.
    known = 0;
    // The advance is in 64ths of a pixel, and adding 32 rounds it: 544, or 8.5 pixels, becomes 576
    // >> 6 = 9.
    if (FT_Load_Glyph(face, GlyphOf(face, CharOf(byte)), FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0)
        known = int((face->glyph->advance.x + 32) >> 6);
    return known;
}

// Works from the stored metrics and does not open the face. A caller that wants the right pitch
// flag has to have opened it before, as GetTextMetrics and EnumerateFace do.
void FillTextMetrics(const Font& font, TEXTMETRIC& tm) {
    const FontMetrics& m = font.metrics;
    tm = TEXTMETRIC{};
    tm.tmAscent = m.ascent;
    tm.tmDescent = m.descent;
    tm.tmHeight = m.ascent + m.descent;
    tm.tmInternalLeading = m.internalLeading;
    tm.tmExternalLeading = m.externalLeading;
    tm.tmAveCharWidth = m.aveCharWidth;
    tm.tmMaxCharWidth = m.maxCharWidth;
    const FaceEntry* e = font.entry;
    int weight = font.logical.lfWeight > 0 ? font.logical.lfWeight : FW_NORMAL;
    // Reports the face's own weight, except when bold was asked of a face that is not bold. Asked
    // for 700, a 400 face reports 700; asked for 400, a 700 face reports 700.
    tm.tmWeight = e && !(IsBold(weight) && !IsBold(e->weight)) ? e->weight : weight;
    tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = font.logical.lfItalic || (e && e->italic) ? 1 : 0;
    tm.tmUnderlined = font.logical.lfUnderline ? 1 : 0;
    tm.tmStruckOut = font.logical.lfStrikeOut ? 1 : 0;
    BYTE pitch = 0;
    if (e) {
        FT_Face face = e->face;
        // The flag is set for fonts that are not fixed width, because GDI defines the bit that way
        // round.
        if (face && !FT_IS_FIXED_WIDTH(face)) pitch |= TMPF_FIXED_PITCH;
        pitch |= TMPF_VECTOR;
        pitch |= e->quadratic ? TMPF_TRUETYPE : TMPF_DEVICE;
    }
    // The low four bits describe the face found; the high four return the family class that was
    // asked for.
    tm.tmPitchAndFamily = pitch | (font.logical.lfPitchAndFamily & 0xF0);
    tm.tmCharSet = font.logical.lfCharSet;
}

Font* StockFont(int index) {
    struct Stock {
        Font* system;
        Font* gui;
        Font* ansiVar;
        Font* fixed;
    };
    // Unknown indexes are turned away first, so they do not cause the stock fonts to be created.
    if (index != SYSTEM_FONT && index != DEFAULT_GUI_FONT && index != ANSI_VAR_FONT &&
        index != ANSI_FIXED_FONT && index != OEM_FIXED_FONT && index != SYSTEM_FIXED_FONT &&
        index != DEVICE_DEFAULT_FONT)
        return nullptr;
    // All the stock fonts are made together on the first valid request and kept, so the same index
    // always gives the same Font.
    static Stock* stock = [] {
        Stock* s = MallocNew<Stock>();
        s->system = NewFont(MakeLogFont(16, FW_BOLD, "System"), true);
        s->gui = NewFont(MakeLogFont(-11, FW_NORMAL, "MS Shell Dlg"), true);
        s->ansiVar = NewFont(MakeLogFont(-11, FW_NORMAL, "MS Sans Serif"), true);
        LOGFONT fixed = MakeLogFont(-12, FW_NORMAL, "monospace");
        fixed.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        s->fixed = NewFont(fixed, true);
        return s;
    }();
    // The three fixed-pitch indexes share one font, and SYSTEM_FONT and DEVICE_DEFAULT_FONT share
    // another.
    switch (index) {
    case DEFAULT_GUI_FONT:
        return stock->gui;
    case ANSI_VAR_FONT:
        return stock->ansiVar;
    case ANSI_FIXED_FONT:
    case OEM_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
        return stock->fixed;
    default:
        return stock->system;
    }
}

// A DC with no font selected falls back to the system font, so the reference is always to a real
// Font.
Font& SelectedFont(DC& dc) {
    return dc.s.font ? *dc.s.font : *StockFont(SYSTEM_FONT);
}

} // namespace winapi::gdi

using namespace winapi;
using namespace winapi::gdi;

namespace {

Font* FontOf(HDC handle) {
    DC* dc = AsDC(handle);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return &SelectedFont(*dc);
}

} // namespace

extern "C" {

HFONT CreateFontIndirect(const LOGFONT* font) {
    if (!font) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The cast goes through Object because a handle carries the address of that base, which need
    // not equal the address of the Font.
    return reinterpret_cast<HFONT>(static_cast<Object*>(NewFont(*font, false)));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, LPCSTR faceName) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    // Compared with zero before narrowing, since BYTE(256) would be 0 and lose a true flag.
    lf.lfItalic = BYTE(italic != 0);
    lf.lfUnderline = BYTE(underline != 0);
    lf.lfStrikeOut = BYTE(strikeOut != 0);
    lf.lfCharSet = BYTE(charSet);
    lf.lfOutPrecision = BYTE(outPrecision);
    lf.lfClipPrecision = BYTE(clipPrecision);
    lf.lfQuality = BYTE(quality);
    lf.lfPitchAndFamily = BYTE(pitchAndFamily);
    // A null name leaves the field empty, and Match then goes straight to fontconfig's general
    // fallback.
    if (faceName) std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

// Adds each usable face in the block to the catalogue under one shared handle. Fonts created
// afterwards can match them by family name; existing fonts keep the entry they have.
HANDLE AddFontMemResourceEx(const void* data, DWORD size, void*, DWORD* fontCount) {
    if (fontCount) *fontCount = 0;
    if (!data || size == 0 || !Library()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Catalogue& c = TheCatalogue();
    // Taken before the data is examined, so a failed call uses up a number and handles are never
    // reused.
    uintptr_t handle = c.nextHandle++;
    FT_Face probe = nullptr;
    // Index -1 makes FreeType only check the format and report how many faces there are. The probe
    // reads the caller's buffer and is closed before this function returns.
    if (FT_New_Memory_Face(Library(), static_cast<const FT_Byte*>(data), FT_Long(size), -1, &probe) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    long faces = probe->num_faces;
    FT_Done_Face(probe);
    DWORD added = 0;
    for (long i = 0; i < faces && i < 256; ++i) {
        FaceEntry* e = MallocNew<FaceEntry>();
        // Each entry has its own copy, because the caller may free its buffer after this call
        // while FreeType keeps reading the data.
        e->data.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
        e->index = int(i);
        e->memoryHandle = handle;
        FT_Face face = OpenFace(*e);
        if (!face || !FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
            // The face is closed before the entry goes, because it reads from the entry's data.
            if (face) FT_Done_Face(face);
            MallocDelete(e);
            continue;
        }
        Describe(*e, face);
        // Placing new faces in front makes the latest font win when two are equally near.
        c.memory.insert(c.memory.begin(), e);
        ++added;
    }
    // A collection is accepted if at least one of its faces is usable; only a block with none
    // fails.
    if (!added) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (fontCount) *fontCount = added;
    return reinterpret_cast<HANDLE>(handle);
}

// Hides every face added under the handle, so that ForEachEntry passes over them. A second call
// with the same handle finds nothing visible and answers FALSE.
BOOL RemoveFontMemResourceEx(HANDLE handle) {
    bool found = false;
    for (FaceEntry* e : TheCatalogue().memory)
        if (e->memoryHandle == reinterpret_cast<uintptr_t>(handle) && !e->hidden) {
            e->hidden = true; // fonts made from it keep using the face
            found = true;
        }
    return found ? TRUE : FALSE;
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics) {
    Font* f = FontOf(dc);
    if (!f || !metrics) return FALSE;
    // FillTextMetrics sets the pitch flag only from an open face.
    if (f->entry) OpenFace(*f->entry);
    FillTextMetrics(*f, *metrics);
    return TRUE;
}

// Gives the family of the face actually in use, which may differ from the name asked for when
// fontconfig chose a substitute.
int GetTextFace(HDC dc, int count, LPSTR faceName) {
    Font* f = FontOf(dc);
    if (!f || !f->entry) return 0;
    const String& name = f->entry->family;
    // With no buffer the answer is the size needed, terminator included.
    if (!faceName) return int(name.size()) + 1;
    if (count <= 0) return 0;
    // One place is kept for the terminator: with count 5, "Courier" is cut to "Cour" and 5 is
    // returned.
    size_t n = std::min(name.size(), size_t(count) - 1);
    std::memcpy(faceName, name.data(), n);
    faceName[n] = 0;
    return int(n) + 1;
}

BOOL GetCharWidth(HDC dc, UINT first, UINT last, int* widths) {
    Font* f = FontOf(dc);
    // Limiting last to 0xFF keeps the index within Advance's table and the cast from wrapping.
    if (!f || !widths || first > last || last > 0xFF) return FALSE;
    for (UINT c = first; c <= last; ++c) widths[c - first] = Advance(*f, uint8_t(c));
    return TRUE;
}

// Adds up the same rounded advances that GetCharWidth reports, without kerning. A count of 0 is
// valid even with null text and gives width 0 with the full height.
BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int count, SIZE* size) {
    Font* f = FontOf(dc);
    if (!f || !size || count < 0 || (count > 0 && !text)) return FALSE;
    LONG width = 0;
    // The cast matters where char is signed, since a byte from 0x80 up would otherwise be
    // negative.
    for (int i = 0; i < count; ++i) width += Advance(*f, uint8_t(text[i]));
    size->cx = width;
    size->cy = f->metrics.ascent + f->metrics.descent;
    return TRUE;
}

// Without a name the callback gets one face for each family; with a name it gets every face held
// for that family. An answer of 0 from the callback ends the enumeration at once.
int EnumFontFamilies(HDC dc, LPCSTR family, FONTENUMPROC proc, LPARAM data) {
    if (!AsDC(dc) || !proc) return 0;
    // The list is complete before the first callback, so a callback that adds or removes fonts
    // does not disturb the walk.
    Vector<Family> families = Families();
    // Also the result when no family matches.
    int answer = 1;
    for (Family& f : families) {
        if (family && strcasecmp(f.name, family) != 0) continue;
        if (family) {
            for (FaceEntry* e : f.faces)
                if (e && (answer = EnumerateFace(*e, proc, data)) == 0) return 0;
            continue;
        }
        // The regular face represents the family, or else the first slot in use. One is always
        // found, because Families creates a family only together with a face.
        FaceEntry* face = f.faces[0];
        for (int i = 1; !face && i < 4; ++i) face = f.faces[i];
        if ((answer = EnumerateFace(*face, proc, data)) == 0) return 0;
    }
    return answer;
}

UINT GetOutlineTextMetrics(HDC dc, UINT size, OUTLINETEXTMETRIC* metrics) {
    Font* f = FontOf(dc);
    if (!f || !f->entry) return 0;
    FT_Face face = OpenFace(*f->entry);
    if (!face) return 0;
    const FaceEntry& e = *f->entry;
    String fullName = e.family;
    if (strcasecmp(e.style.c_str(), "Regular") != 0) fullName += " " + e.style;
    // Room for the record and four terminated strings. Family "Foo" with style "Bold" needs 4 + 4
    // + 5 + 9 = 22 bytes after the record.
    size_t need = sizeof(OUTLINETEXTMETRIC) + e.family.size() + 1 + e.family.size() + 1 + e.style.size() + 1 +
                  fullName.size() + 1;
    // A null record is the way to ask for the size; a buffer that is too small gets 0 and is left
    // untouched.
    if (!metrics) return UINT(need);
    if (size < need) return 0;
    OUTLINETEXTMETRIC o{};
    o.otmSize = UINT(need);
    FillTextMetrics(*f, o.otmTextMetrics);
    // Pixels per font unit, the factor for all the scaled fields below.
    double s = f->metrics.ppem / face->units_per_EM;
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const TT_HoriHeader* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    const TT_Postscript* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
    bool hasOs2 = os2 && os2->version != 0xFFFF;
    if (hasOs2) {
        std::memcpy(&o.otmPanoseNumber, os2->panose, sizeof(PANOSE));
        o.otmfsSelection = os2->fsSelection;
        o.otmfsType = os2->fsType;
        o.otmAscent = Round(os2->sTypoAscender * s);
        // Stays negative below the baseline, unlike tmDescent, which counts downwards as a
        // positive number.
        o.otmDescent = Round(os2->sTypoDescender * s);
        o.otmLineGap = UINT(std::max(0, Round(os2->sTypoLineGap * s)));
        // The x-height and cap height exist only from version 2 of the OS/2 table, so older tables
        // give 0.
        o.otmsXHeight = UINT(std::max(0, Round((os2->version >= 2 ? os2->sxHeight : 0) * s)));
        o.otmsCapEmHeight = UINT(std::max(0, Round((os2->version >= 2 ? os2->sCapHeight : 0) * s)));
        o.otmptSubscriptSize = {Round(os2->ySubscriptXSize * s), Round(os2->ySubscriptYSize * s)};
        o.otmptSubscriptOffset = {Round(os2->ySubscriptXOffset * s), Round(os2->ySubscriptYOffset * s)};
        o.otmptSuperscriptSize = {Round(os2->ySuperscriptXSize * s), Round(os2->ySuperscriptYSize * s)};
        o.otmptSuperscriptOffset = {Round(os2->ySuperscriptXOffset * s), Round(os2->ySuperscriptYOffset * s)};
        o.otmsStrikeoutSize = UINT(std::max(0, Round(os2->yStrikeoutSize * s)));
        o.otmsStrikeoutPosition = Round(os2->yStrikeoutPosition * s);
    } else {
        o.otmAscent = Round(face->ascender * s);
        o.otmDescent = Round(face->descender * s);
    }
    o.otmsCharSlopeRise = 1;
    // The post table holds degrees in 16.16 and GDI wants tenths: -12 degrees becomes -120.
    o.otmItalicAngle = post ? int(post->italicAngle >> 16) * 10 : 0;
    o.otmEMSquare = face->units_per_EM;
    // The order is left, top, right, bottom with y pointing up, so yMax is the top.
    o.otmrcFontBox = {Round(face->bbox.xMin * s), Round(face->bbox.yMax * s), Round(face->bbox.xMax * s),
                      Round(face->bbox.yMin * s)};
    if (hhea) {
        o.otmMacAscent = Round(hhea->Ascender * s);
        o.otmMacDescent = Round(hhea->Descender * s);
        o.otmMacLineGap = UINT(std::max(0, Round(hhea->Line_Gap * s)));
    }
    o.otmusMinimumPPEM = 1;
    o.otmsUnderscoreSize = Round(face->underline_thickness * s);
    o.otmsUnderscorePosition = Round(face->underline_position * s);
    // The names follow the record, as offsets from its start.
    char* base = reinterpret_cast<char*>(metrics);
    size_t at = sizeof(OUTLINETEXTMETRIC);
    // Copies a string with its terminator and returns the offset where it starts. The four calls
    // below have to add up to the size computed in need.
    auto put = [&](const String& text) {
        uintptr_t offset = at;
        std::memcpy(base + at, text.c_str(), text.size() + 1);
        at += text.size() + 1;
        return offset;
    };
    o.otmpFamilyName = put(e.family);
    o.otmpFaceName = put(e.family);
    o.otmpStyleName = put(e.style);
    o.otmpFullName = put(fullName);
    // Written last, once the offsets are known. The strings lie beyond the record, so this does
    // not overwrite them.
    std::memcpy(metrics, &o, sizeof o);
    return UINT(need);
}

// Loads the glyph in font units, applies size, width, slant and the caller's matrix itself, fills
// the metrics, and for GGO_NATIVE converts each contour. With no buffer it returns the size
// needed.
DWORD GetGlyphOutline(HDC dc, UINT character, UINT format, GLYPHMETRICS* metrics, DWORD size, LPVOID buffer,
                      const MAT2* matrix) {
    Font* f = FontOf(dc);
    if (!f || !f->entry || !metrics || !matrix || (format != GGO_METRICS && format != GGO_NATIVE))
        return GDI_ERROR;
    FT_Face face = OpenFace(*f->entry);
    // The native format is produced here only from quadratic outlines.
    if (!face || !f->entry->quadratic) return GDI_ERROR;
    // SizedFace may have left a slant on the shared face, which would otherwise be applied as well
    // as the one added below.
    FT_Set_Transform(face, nullptr, nullptr);
    // Values below 0x100 are bytes of the code page and go through CharOf; larger ones are taken
    // as Unicode.
    char32_t c = character < 0x100 ? CharOf(uint8_t(character)) : char32_t(character);
    // Unscaled and unhinted, so rounding happens only once, after the transformation.
    if (FT_Load_Glyph(face, GlyphOf(face, c), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
        return GDI_ERROR;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return GDI_ERROR;
    double sy = f->metrics.ppem / face->units_per_EM;
    double sx = sy;
    if (f->logical.lfWidth > 0 && f->metrics.aveCharWidth > 0)
        sx = sy * f->logical.lfWidth / f->metrics.aveCharWidth;
    double m11 = FixedValue(matrix->eM11), m12 = FixedValue(matrix->eM12), m21 = FixedValue(matrix->eM21),
           m22 = FixedValue(matrix->eM22);
    if (f->logical.lfItalic && !f->entry->italic) m21 += 0.2126 * m11; // the slant of a synthesised italic
    auto transform = [&](double x, double y, double& ox, double& oy) {
        x *= sx;
        y *= sy;
        ox = x * m11 + y * m21;
        oy = x * m12 + y * m22;
    };
    // Metrics: the transformed control box and advance.
    const FT_Outline& outline = slot->outline;
    // An outline without points, such as a space, leaves all four at 0 and ends up with a box of 1
    // by 1.
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < outline.n_points; ++i) {
        double x, y;
        transform(double(outline.points[i].x), double(outline.points[i].y), x, y);
        // The first point sets all the limits, so the box does not stretch to the origin when the
        // glyph lies away from it.
        if (i == 0 || x < minX) minX = x;
        if (i == 0 || x > maxX) maxX = x;
        if (i == 0 || y < minY) minY = y;
        if (i == 0 || y > maxY) maxY = y;
    }
    double ax, ay;
    // Transformed as a vector, so a rotating matrix turns part of the advance into gmCellIncY.
    transform(double(slot->metrics.horiAdvance), 0, ax, ay);
    GLYPHMETRICS gm{};
    // The box is rounded outwards to whole pixels: minX 0.3 and maxX 7.2 give left 0 and width 8.
    int left = int(std::floor(minX)), top = int(std::ceil(maxY));
    gm.gmBlackBoxX = UINT(std::max(1, int(std::ceil(maxX)) - left));
    gm.gmBlackBoxY = UINT(std::max(1, top - int(std::floor(minY))));
    gm.gmptGlyphOrigin = {left, top};
    // The fields are 16-bit, so an extreme scale is clamped instead of wrapping.
    gm.gmCellIncX = short(std::clamp(Round(ax), -32768, 32767));
    gm.gmCellIncY = short(std::clamp(Round(ay), -32768, 32767));
    *metrics = gm;
    // The metrics are already stored at this point, and 0 means success for this format.
    if (format == GGO_METRICS) return 0;
    // Native outline: one polygon per contour.
    Vector<FixedPoint> points;
    // Bytes, not bool, to have one addressable element per point that can be passed as a bool
    // array.
    Vector<uint8_t> on;
    size_t total = 0;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    int begin = 0;
    for (int k = 0; k < outline.n_contours; ++k) {
        // FreeType stores the index of a contour's last point, so the range includes end and the
        // next contour begins at end + 1.
        int end = outline.contours[k];
        // Refuses contour ends that run backwards or past the points, before they are used as
        // indexes.
        if (end < begin || end >= outline.n_points) return GDI_ERROR;
        points.clear();
        on.clear();
        for (int i = begin; i <= end; ++i) {
            double x, y;
            transform(double(outline.points[i].x), double(outline.points[i].y), x, y);
            points.push_back({ToFixed(x), ToFixed(y)});
            on.push_back(FT_CURVE_TAG(outline.tags[i]) == FT_CURVE_TAG_ON ? 1 : 0);
        }
        begin = end + 1;
        // The flags are read through a bool pointer below, which needs bytes of the same size
        // holding just 0 or 1.
        static_assert(sizeof(bool) == 1);
        // With a null output this call only measures the contour. The size is therefore known
        // before anything is written.
        size_t n =
            ConvertContour(points.data(), reinterpret_cast<const bool*>(on.data()), points.size(), nullptr);
        if (out && size > 0) {
            // Checked for each contour before it is written. On failure, earlier contours may
            // already be in the buffer.
            if (total + n > size) return GDI_ERROR;
            ConvertContour(points.data(), reinterpret_cast<const bool*>(on.data()), points.size(),
                           out + total);
        }
        total += n;
    }
    // The bytes needed or written; 0 for a glyph without contours.
    return DWORD(total);
}

} // extern "C"
