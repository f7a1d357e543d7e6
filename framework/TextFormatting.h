// framework/TextFormatting.h - durations, the time of day and shortened paths as text.
//
// The unit words of durations come from 'STR#' 5401 of the current resource chain: items 1, 2, 3
// (hours, minutes, seconds) for every value but 1, items 4, 5, 6 for the value 1. The time of day
// uses the C library's formatting with the format of 'STR#' 131 item 1. A missing string reads
// as empty. Main thread.
#pragma once

#include <cstdint>

class TString;

/// The string list of the unit words of `FormatDuration`.
constexpr int16_t kDurationWordsListId = 5401;
/// The string list whose first item is the format of `FormatCurrentTime`.
constexpr int16_t kTimeFormatListId = 131;
/// The format of `FormatCurrentTime` when the resource gives none.
constexpr const char* kDefaultTimeFormat = "%I:%M:%S %p";

/// From one hour on: hours, blank, hour word, blank, minutes, blank, minute word; below one
/// hour: minutes, blank, minute word, blank, seconds, blank, second word ("1 hour 1 minute",
/// "0 minutes 59 seconds"). Raises -7 when `text` cannot hold the result.
void FormatDuration(int32_t seconds, TString& text);

/// The local time of day in the format of 'STR#' 131 item 1, or `kDefaultTimeFormat` when that
/// item is empty; at most 255 characters (a longer result leaves the text empty).
void FormatCurrentTime(TString& text);

/// Shortens a path that is longer than `length` characters with "..."; a path that fits is left
/// alone. From the start: "..." goes after the first '/', then whole folder names (each with the
/// '/' that ends it) are removed from just after the "..." until the path fits; when no folder
/// is left, the excess characters right after the "..." go. From the end: the path is cut so that
/// with "..." appended it fits. Either way the result may stay longer than a length below 4 (and
/// then raises -7 when `path` cannot hold it).
void AbbreviatePath(TString& path, int32_t length, bool fromStart);
