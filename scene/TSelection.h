// scene/TSelection.h - the selection of a scene document.
// FIXME: least form until the selection is built: the selected master parameters, and the
// application's current selection (kept by the application shell once it exists).
#pragma once

#include "foundation/TPointerList.h"

#include <cstdint>

class TMaster;

class TSelection {
public:
    TSelection() = default;
    TSelection(const TSelection&) = delete;
    TSelection& operator=(const TSelection&) = delete;
    ~TSelection();

    /// Appends the record (master, parameter).
    void AddSelectedMasterParameter(TMaster* master, int32_t parameter);
    /// The first record's values; a null master when there is none.
    void GetSelectedMasterParameter(TMaster*& master, int32_t& parameter) const;

private:
    TPointerList fMasterParameters;
};

/// The application's current selection, or null (not owned).
TSelection* GetCurrentSelection();
void SetCurrentSelection(TSelection* selection);
