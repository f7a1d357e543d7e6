// image_module/TInfoText.cpp
#include "image_module/TInfoText.h"

#include "foundation/ResourceFile.h"
#include "foundation/TString.h"
#include "image_module/TImageDocument.h"
#include "image_module/TPlugInImageDocument.h"

#include <algorithm>

// Builds the line by appending fixed texts from a string list and the document's values in turn,
// and hands it to the static text just before drawing. The two append helpers serve BuildInfoText,
// which starts from an empty text, so a reused string keeps nothing of its old content.
void AppendInfoItem(TString& text, int16_t item) {
    TString255 part;
    GetIndexedString(part, kInfoLineStrings, item);
    text.Append(part);
}

void AppendInfoNumber(TString& text, int32_t value) {
    TString255 part;
    part.SetInteger(value);
    text.Append(part);
}

void BuildInfoText(TPlugInImageDocument& document, TString& text) {
    const int16_t width = document.GetWidth(), height = document.GetHeight(), depth = document.GetDepth();
    int16_t k = 0;
    while (k < 15 && (1 << k) < depth) ++k;
    text.SetText("");
    AppendInfoItem(text, 1);
    AppendInfoNumber(text, width);
    AppendInfoItem(text, 2);
    AppendInfoNumber(text, height);
    AppendInfoItem(text, 3);
    TString255 depthName;
    // Depth 8 stops at k = 3 and takes item 4; depth 24 stops at k = 5, as 32 is the first power
    // of two not below it, and takes item 6, which also serves greater depths.
    GetIndexedString(depthName, kDepthNameStrings, int16_t(std::min(k + 1, 6)));
    text.Append(depthName);
    AppendInfoItem(text, 4);
    AppendInfoNumber(text, int32_t(document.GetResolution()));
    AppendInfoItem(text, 5);
    AppendInfoNumber(text, int32_t(ImageSizeInKB(depth, width, height)));
    AppendInfoItem(text, 6);
    const int16_t channel = document.GetShownChannel();
    if (channel <= 0) return;
    TString255 name;
    document.GetShownChannelName(name);
    TString255 suffix;
    if (name.GetByteLength() > 0) {
        suffix.SetText(" (");
        suffix.Append(name);
    } else {
        suffix.SetText(" (#");
        AppendInfoNumber(suffix, channel);
    }
    suffix.AppendChar(')');
    text.Append(suffix);
}

void TInfoText::Draw(KPort& port, const Rect32& area) {
    // With a document of another class, the text set before is drawn as it stands.
    if (auto* document = dynamic_cast<TPlugInImageDocument*>(GetDocument())) {
        TString255 text;
        BuildInfoText(*document, text);
        SetText(text, false);
    }
    KStaticText::Draw(port, area);
}
