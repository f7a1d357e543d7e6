// image_module/TInfoText.h - the information line of an image window: the image's size, depth name,
// resolution and memory, and the channel shown. Its text is rebuilt each time it is drawn.
//
// Registered as "TInfoText". Main OS thread only.
#pragma once

#include "controls/KStaticText.h"

class TString;
class TPlugInImageDocument;

/// 'STR#' lists of the line: its six texts, the depth names, the channel names.
constexpr int16_t kInfoLineStrings = 6502, kDepthNameStrings = 6102, kChannelNameStrings = 6103;

class TInfoText : public KStaticText {
public:
    /// The text for the view's document (see `BuildInfoText`), then the static text's drawing.
    void Draw(KPort& port, const Rect32& area) override;
};

/// Item 1 of 'STR#' 6502, the width, item 2, the height, item 3, the depth name (item
/// min(k + 1, 6) of 'STR#' 6102, 2^k the smallest power of two not below the depth), item 4, the
/// resolution as a whole number, item 5, the size in kilobytes, item 6; then, when the document
/// shows one channel, " (" + its name + ")", or " (#" + its number + ")" without a name.
void BuildInfoText(TPlugInImageDocument& document, TString& text);
/// Appends item `item` of 'STR#' 6502 to `text`.
void AppendInfoItem(TString& text, int16_t item);
/// Appends `value` as a whole number to `text`.
void AppendInfoNumber(TString& text, int32_t value);
