// modeler_windows/TOModelerList.h - the modeler chooser: its list of the modelers that can open a
// master of one tag, in which the user picks a modeler and may flag a native one as the default
// for the tag, and the dialog ('View' 9324) that `ObjectCatalog::ChooseModeler` poses through
// the hook `InstallModelerChooser` installs. Main thread only.
#pragma once

#include "controls/KTextListView.h"
#include "modelers/ObjectCatalog.h"

#include <cstdint>
#include <vector>

/// The chooser's window, its list, slider and check box, the list's flag icon and kind texts.
constexpr int16_t kModelerChooserView = 9324;
constexpr OSType kModelerListId = 'list', kFidelitySliderId = 'fide', kDeformerCheckBoxId = 'dfrm';
constexpr int16_t kModelerFlagIcon = 9324;
constexpr int16_t kModelerKindStrings = 9331;

/// One row per modeler of the tag, the generic modeler last. Registered as "TOModelerList"
/// ('View' fields: those of the text list).
class TOModelerList : public KTextListView {
public:
    /// Rows: the entries of `tag` in `registry`, with `allowPrimitiveWildcard` those under 'p***'
    /// and always those under 'f***' whose modeler has no native entry for the tag, in registry
    /// order; then the generic modeler (kind 5). Without a default for the tag the first native
    /// row is flagged. Loads the flag icon and selects the first flagged row, else row 1.
    void Fill(const ObjectCatalog& registry, OSType tag, bool allowPrimitiveWildcard, OSType defaultModeler,
              const TString& defaultName);
    /// The row's name, or without one its modeler id's characters, leading blanks removed.
    void GetItemText(int16_t row, TString& text);
    /// The modeler of the selected row; 0 without a selection.
    OSType GetSelectedModeler();
    /// The selected row's entry; null without a selection.
    const ModelerEntry* GetSelectedEntry();
    /// The first flagged row's entry; null when none is flagged.
    const ModelerEntry* GetFlaggedEntry() const;
    /// Row `row` (1-based; not range-tested).
    const ModelerEntry& GetEntry(int16_t row) const { return fEntries[size_t(row - 1)]; }
    int16_t CountEntries() const { return static_cast<int16_t>(fEntries.size()); }

    /// `GetItemText`.
    void GetRowText(int16_t row, TString& text) override;
    /// The flag icon in a 16-pixel column, the text from 18 pixels, the kind's text from the
    /// middle of the list, centred vertically.
    void DrawCell(KPort& port, Point16 cell, const Rect32& content) override;
    /// A click in the icon column flags a native row (the others lose the flag; rows of other
    /// kinds cannot be flagged); then the list's own click. Answers true.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;

private:
    std::vector<ModelerEntry> fEntries;
    bool fAllowPrimitiveWildcard = false;
    OSType fTag = 0;
    OSType fDefaultModeler = 0;
    int32_t fIconKey = 0;
};

/// Poses the chooser for `tag`: -5 when 'View' 9324 or its list is missing. On OK: the selected
/// modeler, the fidelity of 'fide', a conversion to the modeler's native tag for rows of kinds 2
/// to 4, the check box 'dfrm', and the flagged row becomes the default for the tag in `catalog`;
/// answers true. Any other dismissal answers false. The window is closed either way.
bool ChooseModelerInDialog(ObjectCatalog& catalog, OSType tag, bool allowPrimitiveWildcard,
                           TModelerChoice& choice);
/// What the chooser answers on OK from its list and controls (0 and false for missing ones).
void ReadModelerChoice(ObjectCatalog& catalog, OSType tag, TOModelerList& list, float fidelity,
                       bool bakeDeformer, TModelerChoice& choice);
/// Lends `ChooseModelerInDialog` to the catalogue (`SetModelerChooser`).
void InstallModelerChooser();
