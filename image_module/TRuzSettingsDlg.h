// image_module/TRuzSettingsDlg.h - the settings dialog of a job of the image module's batch queue
// (window 6007) and its list of filter plug-ins.
//
// Three mode buttons ('EASB', 'ENHB', 'FILB') each show their own panel ('EASV', 'ENHV',
// 'FILV') and hide the others. The enhance panel holds the enhance flags, the threshold, the
// resolution 'PRDP' and the depth popup 'PRDE'; the filter panel the list 'PLUG'. Below them the
// output format popup 'FORM' lists "Same Format", a separator and the writable formats, and
// 'OPTI' asks the chosen format for its options. Main thread only.
#pragma once

#include "framework/KWindow.h"
#include "image_module/TPlugDialog.h"
#include "imaging/EnhanceTarget.h"

#include <cstdint>

class KCheckBox;
class KPopupView;
class TPlugInRecord;
class TPointerList;
struct TOutputSettings;

/// The settings dialog's window.
constexpr int16_t kRuzSettingsView = 6007;
/// 'STR#' 6007: item 1 is appended to the enhance help when the image gets smaller; item 2 is
/// the format popup's first item ("Same Format").
constexpr int16_t kRuzSettingsStrings = 6007;
constexpr int16_t kSmallerImageHelpItem = 1, kSameFormatItem = 2;

/// The list of the application's filter plug-ins ('PLUG' of window 6007): a row per filter, row 1
/// selected at set-up; a double click posts event 1 (the dialog's OK); characters 30 and 31 move
/// the selection up and down within the rows. Registered as "TFilterListView".
class TFilterListView : public TPlugListView {
public:
    /// The list's own set-up, then the application's filters.
    void DoPostCreate(KContentHandler* document) override;
    /// 30 and 31 select the row above or below (staying within the rows) and redraw it; other
    /// keys are the list's.
    bool DoKeyEvent(KEvent& event) override;
    /// Selects the row of `record`; nothing when it is not listed.
    void SelectRecord(const TPlugInRecord* record);
};

/// The settings dialog. Registered as "TRuzSettingsDlg".
class TRuzSettingsDlg : public KWindow {
public:
    /// 'PRDP' dimmed and disabled, 'PRDE' on item 6, the easy panel shown.
    void DoPostCreate(KContentHandler* document) override;
    /// Mode buttons show their panels; 'IDPI', 'ADDC' and 'PRDE' update the enabling; 'OPTI'
    /// asks for options; event 1 dismisses the dialog with 'ok  '.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;

    /// The settings edited (kept, not owned): the format popup lists "Same Format", a
    /// separator and the writable formats, and shows the settings' item.
    void SetOutputSettings(TOutputSettings* settings, const TPointerList& writable);
    /// Shows the mode's panel (0 easy, 1 enhance, 2 filter).
    void ShowMode(int32_t mode);
    /// 1 while 'ENHB' is on, else 2 while 'FILB' is on, else 0.
    int32_t GetMode();
    /// The enhance panel from `parameters` ('PRDE' from the depth, 'ADPL' = not SYPL).
    void SetEnhanceParameters(const TEnhanceParameters& parameters);
    /// The panel into `parameters`: the flags, the threshold, the depth of 'PRDE' and the whole
    /// number of 'PRDP' as the resolution.
    void GetEnhanceParameters(TEnhanceParameters& parameters);
    /// The current item of 'FORM'.
    int16_t GetFormatItem();
    /// The filter list.
    TFilterListView* GetFilterList();
    /// Enables the controls as the flags and the depth say: 'PRDP' with IDPI; 'RMLP', 'TRST' and
    /// 'TRSH' with IDPI or ADDC; 'ADPL', 'SYPL' and 'DITH' while 'PRDE' shows 8 bits or less.
    void UpdateEnabling();

private:
    KCheckBox* CheckBox(OSType id);
    void AskFormatOptions();

    TOutputSettings* fOutput = nullptr;
    const TPointerList* fWritable = nullptr;
};

/// The id of an event's source; 0 for a source without one.
OSType ViewIdOf(KObject* source);
/// Enables or disables a view and dims it accordingly (nothing for null).
void EnableView(KView* view, bool enabled);

/// Registers the settings dialog and the filter list (idempotent).
void RegisterRuzSettingsClasses();
