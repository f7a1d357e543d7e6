// image_module/MovieInfo.cpp - the movie information subviews of movie windows and dialogs.
#include "controls/KStaticText.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"
#include "framework/KView.h"
#include "framework/TextFormatting.h"
#include "image_module/TInfoText.h"
#include "imaging/TMovieRef.h"

#include <cstdio>
#include <cstdlib>

namespace {

/// Items of 'STR#' 6502 the movie information uses.
constexpr int16_t kSizeSeparatorItem = 2, kSecondsItem = 7, kCurrentFrameItem = 8, kRateItem = 10;
/// The length the path is abbreviated to.
constexpr int32_t kNameLength = 30;

/// The static text `id` of `view`'s tree; null when there is none.
KStaticText* FindText(KView& view, OSType id) {
    return dynamic_cast<KStaticText*>(view.FindSubView(id));
}

/// `units` / `scale` seconds with two decimals (rounded) and the system's decimal separator.
void AppendSeconds(TString& text, int64_t units, int32_t scale) {
    // A zero scale would divide by zero below; with the substitute, units count as thousandths of
    // a second.
    if (scale <= 0) scale = 1000;
    // Adding half the scale rounds to the nearest hundredth: 1000 units at scale 600 give 100300 /
    // 600 = 167, shown as 1.67.
    const int64_t hundredths = (std::llabs(units) * 100 + scale / 2) / scale;
    char digits[40];
    // The digits come from the absolute value, so the sign is added apart, and only if something
    // is left after rounding: -2 units at scale 600 show 0.00 without a minus.
    std::snprintf(digits, sizeof digits, "%s%lld%c%02lld", units < 0 && hundredths > 0 ? "-" : "",
                  static_cast<long long>(hundredths / 100), GetDecimalSeparator(),
                  static_cast<long long>(hundredths % 100));
    text.Append(TString255(digits));
}

void SetTextOf(KView& view, OSType id, const TString& text) {
    if (KStaticText* subview = FindText(view, id)) subview->SetText(text, false);
}

} // namespace

// Each subview is optional: a view fills only the fields it has. `text` is one buffer reused by
// the fields, so it must be emptied before each is built.
void FillMovieInfo(TMovieRef& movie, KView& view) {
    TString255 text;
    if (FindText(view, 'SIZE')) {
        text.SetText("");
        AppendInfoNumber(text, movie.GetWidth());
        AppendInfoItem(text, kSizeSeparatorItem);
        AppendInfoNumber(text, movie.GetHeight());
        SetTextOf(view, 'SIZE', text);
    }
    if (KStaticText* name = FindText(view, 'NAME')) {
        name->SetMultiLine(false, false);
        THeapString path(movie.GetPath());
        AbbreviatePath(path, kNameLength, true);
        name->SetText(path, false);
    }
    if (KStaticText* depth = FindText(view, 'DPTH')) {
        // Finds the smallest n up to 5 with 2^n at least the depth; list items count from 1. Depth
        // 8 gives n = 3 and item 4, while 24 and 32 both give n = 5 and item 6.
        int16_t n = 0;
        while (n < 5 && (1 << n) < movie.GetDepth()) ++n;
        depth->SetTextFromList(kDepthNameStrings, int16_t(n + 1), false);
    }
    if (FindText(view, 'DURA')) {
        text.SetText("");
        // Widened before subtracting, so the difference is taken in 64 bits.
        AppendSeconds(text, int64_t{movie.GetEndTime()} - movie.GetStartTime(), movie.GetTimeScale());
        AppendInfoItem(text, kSecondsItem);
        SetTextOf(view, 'DURA', text);
    }
    if (FindText(view, 'RATE')) {
        text.SetText("");
        AppendInfoNumber(text, movie.GetRate());
        AppendInfoItem(text, kRateItem);
        SetTextOf(view, 'RATE', text);
    }
    if (FindText(view, 'ENDT')) {
        text.SetText("");
        // A frame number, not a time, unlike 'DURA'.
        AppendInfoNumber(text, movie.FrameAt(movie.GetEndTime()));
        SetTextOf(view, 'ENDT', text);
    }
    // The first frame is a fixed 1, whatever the movie's start time.
    SetTextOf(view, 'STRT', TString255("1"));
    if (FindText(view, 'CURT')) {
        text.SetText("");
        AppendInfoItem(text, kCurrentFrameItem);
        SetTextOf(view, 'CURT', text);
    }
}
