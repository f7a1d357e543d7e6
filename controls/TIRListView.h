// controls/TIRListView.h - the report of collected messages shown after an import: importers
// add entries (a key and a short text) while they work, and the report window lists them at the
// end, one row per entry.
//
// The report list exists only after the first `BeginImportReport`; until then adding does
// nothing. A row shows string `key` of the report's 'STR#' with each "^0" of that string, from
// left to right, replaced by the entry's text once (a text that holds "^0" itself is shown as
// it stands). The report window ('View' resource) holds the list as the view 'list'. Main
// thread only.
#pragma once

#include "controls/KTextListView.h"

#include <cstdint>

/// The program's import report window and the texts of its entries, by key.
constexpr int16_t kImportReportView = 1810;
constexpr int16_t kImportReportStrings = 1810;
/// The id of the report window's list.
constexpr OSType kImportReportListId = 'list';

/// Makes the report list, or empties it.
void BeginImportReport();
/// Whether the list exists and holds an entry with the key.
bool HasReportEntry(int16_t key);
/// When the list exists and has no entry with the key, appends one with an empty text.
void AddReport(int16_t key);
/// When the list exists (and, with `once`, has no entry with the key yet), appends {key, text}
/// (the text cut to 63 bytes).
void AddReportText(int16_t key, const TString& text, bool once);

/// When the list holds entries: makes the window of 'View' `viewId`, gives its list 'list' (-5
/// when missing) one row per entry (of its first row's height) and the string list, ends the
/// busy cursor, shows the window modally and closes it. A failure closes the window and passes
/// on. Nothing with an empty list.
void ShowImportReport(int16_t viewId, int16_t stringListId);

/// The report's list: row n shows entry n. Registered as "TIRListView" ('View' fields: those of
/// the text list).
class TIRListView : public KTextListView {
public:
    /// String key(n) of the string list, its "^0" markers replaced by the entry's text.
    void GetRowText(int16_t row, TString& text) override;

    int16_t GetStringListId() const { return fStringListId; }
    void SetStringListId(int16_t id) { fStringListId = id; }

private:
    int16_t fStringListId = 0;
};
