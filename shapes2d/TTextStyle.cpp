// shapes2d/TTextStyle.cpp - the text style and the global font list.
#include "shapes2d/TTextStyle.h"

namespace {

TFontServices gFontServices;
std::unique_ptr<TFontList> gFontList;

} // namespace

int16_t TTextStyle::GetAvailableStyles() {
    if (fAvailableStyles == kStylesNotEnumerated && fFontKind == kFontTrueType &&
        gFontServices.enumerateTrueTypeStyles)
        gFontServices.enumerateTrueTypeStyles(*this);
    return fAvailableStyles;
}

void TTextStyle::AddStyleBit(int n) {
    if (fAvailableStyles == kStylesNotEnumerated) fAvailableStyles = 0;
    fAvailableStyles = int16_t(fAvailableStyles | (1 << n));
}

void TTextStyle::SetStyle(int16_t style) {
    const int16_t available = GetAvailableStyles();
    auto offered = [available](int16_t s) { return available != kStylesNotEnumerated && (available >> s & 1); };
    if (!offered(style)) style = int16_t(style & ~2);
    if (!offered(style)) style = int16_t(style & ~1);
    if (!offered(style)) style = 0;
    fStyle = style;
}

TTextStyle* TFontList::GetFont(int32_t index) const {
    return index >= 1 && index <= GetCount() ? fFonts[size_t(index - 1)].get() : nullptr;
}

void TFontList::InsertFont(int32_t index, std::unique_ptr<TTextStyle> style) {
    if (index < 1 || index > GetCount() + 1) index = GetCount() + 1;
    fFonts.insert(fFonts.begin() + (index - 1), std::move(style));
}

TTextStyle* TFontList::FindFont(const TString& name) const {
    for (const auto& font : fFonts)
        if (font->fFontName.EqualsIgnoreCase(name)) return font.get();
    return nullptr;
}

TTextStyle* TFontList::GetDefaultFont() const {
    return GetFont(1);
}

void InstallFontServices(const TFontServices& services) {
    gFontServices = services;
}

TFontList& GetFontList() {
    if (!gFontList) {
        gFontList = std::make_unique<TFontList>();
        if (gFontServices.fillFontList) gFontServices.fillFontList(*gFontList);
    }
    return *gFontList;
}

void ResetFontList() {
    gFontList.reset();
}
