// shapes2d/TTextStyle.cpp - the text style, the font list and the installed font source.
#include "shapes2d/TTextStyle.h"

#include "foundation/ResourceFile.h"
#include "shapes2d/TFontSource.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Picks installed fonts for text styles and keeps a style number within the faces its font offers.
// Both halves depend on one shared font source: a style asks it for faces and outlines and hands
// cached fonts back to it, and `BuildFontList` lets it fill the global list. The name lookups fall
// back step by step to the default font and reset the shared entry's style before answering it.
// Install the source before the first `GetFontList`, since a list built without one stays empty
// until it is rebuilt or reset.
TFontSource* gFontSource = nullptr;
TFontScanProgress* gFontScanProgress = nullptr;
std::unique_ptr<TFontList> gFontList;

// The steps of the font scan's progress task.
constexpr int32_t kFontScanSteps = 100;

} // namespace

// Answers the former source so that a caller can put it back. Cached fonts are released through
// whichever source is installed at that moment, so styles should drop theirs before the source
// changes.
TFontSource* SetFontSource(TFontSource* source) {
    TFontSource* previous = gFontSource;
    gFontSource = source;
    return previous;
}

TFontSource* GetFontSource() {
    return gFontSource;
}

TFontScanProgress* SetFontScanProgress(TFontScanProgress* progress) {
    TFontScanProgress* previous = gFontScanProgress;
    gFontScanProgress = progress;
    return previous;
}

// TTextStyle =================================================================================

TTextStyle::~TTextStyle() {
    DropCachedFont();
}

void TTextStyle::CopyFrom(const TTextStyle& other) {
    // Without this a self-copy would throw away the cached font for nothing.
    if (&other == this) return;
    // The handle is released here and not taken from `other`: each style releases its own, so a
    // shared one would be released twice.
    DropCachedFont();
    fFontName = other.fFontName;
    fFontNumber = other.fFontNumber;
    fFontKind = other.fFontKind;
    fSize = other.fSize;
    fCharSpacingH = other.fCharSpacingH;
    fCharSpacingV = other.fCharSpacingV;
    fWordSpacingH = other.fWordSpacingH;
    fWordSpacingV = other.fWordSpacingV;
    fBaselineShift = other.fBaselineShift;
    fKerning = other.fKerning;
    fLeading = other.fLeading;
    fLeftMargin = other.fLeftMargin;
    fPenX = other.fPenX;
    fPenY = other.fPenY;
    fIndent = other.fIndent;
    fFactor = other.fFactor;
    fOfferedStyles = other.fOfferedStyles;
    fStyle = other.fStyle;
}

void TTextStyle::CopyFontTo(TTextStyle& other) const {
    if (&other == this) return;
    other.DropCachedFont();
    other.fFontName = fFontName;
    other.fFontNumber = fFontNumber;
    other.fFontKind = fFontKind;
    other.fOfferedStyles = fOfferedStyles;
    // Last, because `SetStyle` checks the style against the name, kind and mask just copied. Style
    // 3 on a font offering 0 and 1 becomes 1.
    other.SetStyle(fStyle);
}

void TTextStyle::LoadStyles() {
    // When the source adds no style, the mask stays unloaded and the next `HasStyle` asks again.
    if (fOfferedStyles != kStylesNotLoaded || fFontKind != kFontTrueType) return;
    if (TFontSource* source = GetFontSource()) source->EnumerateFontStyles(*this);
}

void TTextStyle::AddStyleBit(int n) {
    // The unloaded value has bits 15 to 31 set, and these would pass for offered styles if the new
    // bit were merged into it.
    if (fOfferedStyles == kStylesNotLoaded) fOfferedStyles = 0;
    fOfferedStyles |= int32_t(1) << n;
}

bool TTextStyle::HasStyle(int n) {
    // Keeps the shift in range and turns away `kStyleUnset`, which is negative.
    if (n < 0 || n > 30) return false;
    if (fOfferedStyles == kStylesNotLoaded) LoadStyles();
    // If loading brought nothing, bits 0 to 14 are still clear, so styles 0 to 3 answer false.
    return (fOfferedStyles >> n & 1) != 0;
}

// Italic is given up before bold. With styles 0 and 2 offered, 3 tries 1, fails, and settles on 2.
int16_t TTextStyle::BestStyle(int16_t n) {
    if (HasStyle(n)) return n;
    if ((n & 2) && HasStyle(n - 2)) return int16_t(n - 2);
    if ((n & 1) && HasStyle(n - 1)) return int16_t(n - 1);
    if (HasStyle(0)) return 0;
    return fStyle;
}

void TTextStyle::SetStyle(int16_t n) {
    SetStyleBits(BestStyle(n));
}

void TTextStyle::SetStyleBits(int16_t n) {
    fStyle = n;
    DropCachedFont();
}

void TTextStyle::GetGlyphOutline(const TDrawCharacter& character, const TOutlineSink& sink, Vector2& advance,
                                 void* context) const {
    // A style without a font kind leaves `advance` untouched, so callers must set it beforehand.
    if (fFontKind != kFontTrueType && fFontKind != kFontType1) return;
    if (TFontSource* source = GetFontSource()) source->OutlineCharacter(character, *this, sink, advance, context);
}

void TTextStyle::DropCachedFont() {
    if (!fCachedFont) return;
    if (TFontSource* source = GetFontSource()) source->ReleaseFont(fCachedFont);
    fCachedFont = nullptr;
}

float& TTextStyle::SpacingValue(int index) {
    float* const values[kSpacingValueCount] = {&fCharSpacingH,   &fCharSpacingV, &fWordSpacingH, &fWordSpacingV,
                                               &fBaselineShift, &fKerning,      &fLeading};
    // An index out of range is pulled to the nearest end: -1 gives the horizontal character
    // spacing, 9 the leading.
    return *values[std::clamp(index, 0, kSpacingValueCount - 1)];
}

// TFontList ==================================================================================

TTextStyle* TFontList::GetFont(int32_t index) const {
    return index >= 1 && index <= GetCount() ? fFonts[size_t(index - 1)].get() : nullptr;
}

void TFontList::InsertFont(int32_t index, std::unique_ptr<TTextStyle> style) {
    if (index < 1 || index > GetCount() + 1) index = GetCount() + 1;
    fFonts.insert(fFonts.begin() + (index - 1), std::move(style));
}

TTextStyle* TFontList::AddFont(std::unique_ptr<TTextStyle> style) {
    // Taken before the insertion, so it records the order of arrival. Later insertions shift
    // positions but leave this number alone.
    style->fFontNumber = int16_t(GetCount() + 1);
    const bool trueType = style->fFontKind == kFontTrueType;
    int32_t index = 1;
    for (; index <= GetCount(); ++index) {
        const int order = GetFont(index)->fFontName.CompareIgnoreCase(style->fFontName);
        // With Arial (TrueType) and Times listed, a Type 1 Arial goes to index 2 and another
        // TrueType Arial to index 1. `FindFont` takes the first match and so prefers TrueType.
        if (order > 0 || (order == 0 && trueType)) break;
    }
    TTextStyle* entry = style.get();
    InsertFont(index, std::move(style));
    if (trueType)
        ++fTrueTypeCount;
    else
        ++fType1Count;
    ++fAllCount;
    return entry;
}

int32_t TFontList::IndexOf(const TTextStyle* font) const {
    for (int32_t i = 1; i <= GetCount(); ++i)
        if (GetFont(i) == font) return i;
    return 0;
}

TTextStyle* TFontList::GetDefaultFont() const {
    TTextStyle* font = GetFont(fDefaultIndex);
    // This changes the shared entry, also for callers that still hold it from an earlier lookup.
    if (font) font->SetStyle(0);
    return font;
}

TTextStyle* TFontList::FindFont(const TString& wanted) const {
    TString63 name;
    const bool underscore = wanted.GetByteLength() > 0 && wanted.GetText()[0] == '_';
    const int32_t skip = underscore ? 1 : 0;
    name.SetBytes(wanted.GetText() + skip, std::min(wanted.GetByteLength() - skip, name.GetCapacity()));

    TTextStyle* found = nullptr;
    for (const auto& font : fFonts) {
        if (font->fFontName.EqualsIgnoreCase(name)) {
            found = font.get();
            break;
        }
    }
    if (!found) found = FindAlternateFont(name);
    if (!found && name.GetByteLength() > 0) {
        // Only while there is no default font: a listed name holding the wanted name's start.
        TString63 start;
        // "Helvetica" is cut to "Helv", which a listed "Helvetica Neue" contains.
        start.SetBytes(name.GetText(), std::min<int32_t>(name.GetByteLength(), 4));
        for (const auto& font : fFonts) {
            if (font->fFontName.Find(start, 1) > 0) {
                found = font.get();
                break;
            }
        }
    }
    if (!found) found = GetDefaultFont();
    if (found) found->SetStyle(0);
    return found;
}

TTextStyle* TFontList::FindFontByText(const char* name) const {
    TString63 text;
    if (!name) name = "";
    // At most 64 bytes of the C text are examined, however long it is.
    text.SetBytes(name, int32_t(std::min<size_t>(strnlen(name, 64), size_t(text.GetCapacity()))));
    return FindFont(text);
}

TTextStyle* TFontList::FindFontByNumber(int16_t number) const {
    for (const auto& font : fFonts) {
        if (font->fFontNumber == number) {
            font->SetStyle(0);
            return font.get();
        }
    }
    return GetDefaultFont();
}

TTextStyle* TFontList::FindAlternateFont(const TString& name) const {
    if (const int32_t dash = name.FindChar('-', 1); dash > 0) {
        TString63 family;
        // `dash` is 1-based: in "Times-Bold" it is 6, which leaves the five bytes of "Times". The
        // family is shorter than the name, so the mutual calls with `FindFont` come to an end.
        family.SetBytes(name.GetText(), std::min(dash - 1, family.GetCapacity()));
        // An empty family would find any name holding it.
        if (family.GetByteLength() > 0)
            if (TTextStyle* font = FindFont(family)) return font;
    }
    return GetDefaultFont();
}

void TFontList::ChooseDefaultFont() {
    // Cleared first, because `FindFont` would otherwise answer the old default for a missing name
    // and end the search at the first item.
    fDefaultIndex = 0;
    if (fFonts.empty()) return;
    TTextStyle* found = nullptr;
    for (int16_t item = 1; item < INT16_MAX && !found; ++item) {
        TString255 text;
        GetIndexedString(text, kDefaultFontNamesList, item);
        if (text.GetByteLength() == 0) break;
        found = FindFont(text);
    }
    const int32_t index = found ? IndexOf(found) : 0;
    fDefaultIndex = int16_t(index > 0 ? index : 1);
}

// The global list =============================================================================

void BuildFontList() {
    TFontSource* source = GetFontSource();
    TFontEnumerationOptions options;
    options.takeType1 = source && source->AdobeTypeManagerAvailable();
    options.takeTrueType = true;

    // Replacing the list destroys the old entries, so pointers to them become invalid. Being set
    // before the scan, it also keeps a `GetFontList` call during the scan from starting another
    // build.
    gFontList = std::make_unique<TFontList>();
    TFontList& list = *gFontList;

    TFontScanProgress* progress = gFontScanProgress;
    if (progress) {
        TString255 message;
        GetIndexedString(message, kFontScanMessageList, 1);
        if (progress->Begin(message, kFontScanSteps))
            progress->Step();
        else
            progress = nullptr;
    }
    // The task ends on every exit path, a failed enumeration too.
    struct EndTask {
        TFontScanProgress* progress;
        ~EndTask() {
            if (progress) progress->End();
        }
    } endTask{progress};
    if (source) source->EnumerateFontFamilies(list, options);
    // Disarms the guard, so that the normal path ends the task once.
    endTask.progress = nullptr;
    if (progress) progress->End();

    list.ChooseDefaultFont();
}

TFontList& GetFontList() {
    if (!gFontList) BuildFontList();
    return *gFontList;
}

void ResetFontList() {
    // The entries release their cached fonts as they go, so the font source must still be
    // installed.
    gFontList.reset();
}
