// extension_views/TCompListView.h - the two lists of everything installed: the families list
// (`TCompFamilyListView`: the four kinds of image plug-ins, then every listed component family)
// and the list of one family's components or one kind's image plug-ins (`TCompListView`), which
// shows the chosen row's module file, version and comment in the texts "FILE", "VERS" and "COMT"
// of its window and offers a plug-in's about box through the button "PSAB".
//
// Rows are computed from the component registry and the image module's plug-in lists whenever
// they are asked for; neither list owns what it shows. The detail views are optional: a window
// without them (a chooser) just shows the list. Main thread only.
#pragma once

#include "controls/KTextListView.h"

#include <cstdint>

struct TComponentFamily;
class TComponentInfo;
class TPlugInRecord;
class TPointerList;

/// The four image plug-in rows of the family list take their texts from this 'STR#', in the
/// order file format, acquire, export, filter.
constexpr int16_t kPlugInKindTexts = 5421;
constexpr int16_t kPlugInKindRows = 4;
/// Item 1 of this 'STR#' begins with the marker character of component names.
constexpr int16_t kComponentMarkerText = 9922;

/// The views of the lists' window.
constexpr OSType kFamilyListId = 'FAMI';
constexpr OSType kComponentListId = 'COMP';
constexpr OSType kFileTextId = 'FILE';
constexpr OSType kVersionTextId = 'VERS';
constexpr OSType kCommentTextId = 'COMT';
constexpr OSType kPlugInAboutButtonId = 'PSAB';

/// Whether a selection notice updates what depends on the list (the other list, the texts).
enum class Notify { No, Yes };

/// The listing rule of the family list: a name that is not empty and does not begin with a
/// blank, and the listing flag given at registration.
bool IsListedFamily(const TComponentFamily& family);
/// The application's image plug-in list of family-list row `row` (1 file format, 2 acquire,
/// 3 export, 4 filter); null for other rows or without the image module's application.
TPointerList* GetPlugInListOfRow(int16_t row);
/// Every trailing character of `name` equal to the first character of item 1 of 'STR#' 9922
/// becomes a blank; nothing when that item is empty.
void StripMarkerCharacters(TString& name);

/// The families list. Registered as "TCompFamilyListView" ('View' fields: the text list's).
class TCompFamilyListView : public KTextListView {
public:
    /// The list's own, then its selection is drawn.
    void DoPostCreate(KContentHandler* document) override;
    /// Rows 1 to 4: the plug-in kind texts; row n from 5 on: the name of listed family n - 4;
    /// empty outside the rows.
    void GetRowText(int16_t row, TString& text) override;
    /// The table's selection, then `SelectionChanged` with the notice.
    void SetSelection(const KRegion& cells, bool extend, bool redraw, bool select) override;

    /// Replaces the rows by 4 + the listed families and selects row 1.
    void Fill();
    /// With `Notify::Yes` the window's "COMP" list shows what the selected row (clamped to the
    /// rows) stands for: rows 1 to 4 their plug-in list, later rows their family. -5 when the
    /// window has no "COMP" list; nothing without rows.
    void SelectionChanged(Notify notify);

    /// The listed families of the registry, in registration order (0 without a registry).
    static int32_t CountListedFamilies();
    /// Listed family `n` (1-based); null outside 1..count.
    static TComponentFamily* GetListedFamily(int32_t n);
};

/// The list of one family's components or one image plug-in kind's entries. Registered as
/// "TCompListView" ('View' fields: the text list's).
class TCompListView : public KTextListView {
public:
    /// The list's own, then its selection is drawn.
    void DoPostCreate(KContentHandler* document) override;
    /// A family row: the component's name with its trailing markers blanked
    /// (`StripMarkerCharacters`); a plug-in row: the plug-in's name; empty outside the rows.
    void GetRowText(int16_t row, TString& text) override;
    /// The table's selection, then `SelectionChanged` with the notice.
    void SetSelection(const KRegion& cells, bool extend, bool redraw, bool select) override;

    /// Shows `family` (not owned; null: nothing) instead of a plug-in list and rebuilds; nothing
    /// when it is shown already.
    void SetFamily(TComponentFamily* family);
    /// Shows `list` (of `TPlugInRecord`s; not owned; null: nothing) instead of a family and
    /// rebuilds; nothing when it is shown already.
    void SetPlugInList(TPointerList* list);
    /// Replaces the rows by one per component or plug-in shown and selects row 1; without rows
    /// "FILE" and "VERS" become empty, "COMT" one blank, and "PSAB" is hidden and dimmed.
    /// Virtual, as are the two below, so that a list that shows fewer components of a family
    /// (a filtered list) serves its rows to every caller.
    virtual void Rebuild();
    /// The rows the family or plug-in list gives: the family's components in registration order
    /// that have a name, are not hidden (second name "Hidden") and are no aliases; the plug-in
    /// list's entries in order.
    virtual int32_t CountEntries() const;
    /// The descriptor of family row `row`; null for a plug-in row or outside the rows.
    virtual TComponentInfo* GetComponentAt(int16_t row) const;
    /// The record of plug-in row `row`; null for a family row or outside the rows.
    TPlugInRecord* GetPlugInAt(int16_t row) const;
    /// With `Notify::Yes`, for the selected row (clamped to the rows): a component shows its
    /// module file, version and comment, "PSAB" hidden and dimmed; a plug-in shows its file,
    /// empty version and comment, "PSAB" shown and enabled. Nothing without rows.
    void SelectionChanged(Notify notify);
    /// Shows the about box of the selected plug-in row: the plug-in is loaded, its entry called
    /// with the about selector and unloaded again, also when the call fails (the failure is
    /// passed on). Nothing while a family is shown or without a selected plug-in row.
    void ShowPlugInAbout();

    TComponentFamily* GetFamily() const { return fFamily; }
    TPointerList* GetPlugInList() const { return fPlugIns; }

protected:
    /// Sets a detail text of the window; nothing when the window has no such text.
    void SetDetailText(OSType id, const TString& text);

private:
    /// Shows or hides the about button (shown means enabled, hidden means dimmed).
    void ShowAboutButton(bool shown);

    TComponentFamily* fFamily = nullptr; ///< not owned
    TPointerList* fPlugIns = nullptr;    ///< not owned
};

/// Registers "TCompFamilyListView" and "TCompListView" (idempotent).
void RegisterCompListClasses();
