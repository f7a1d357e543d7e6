// controls/TFixedNumberText.h - number fields that report committed edits, number fields with a
// float value shown with two decimals, and number fields with a popup of measurement units.
//
// A fixed number field keeps its value as a float in internal units and shows it divided by the
// unit factor (internal units per shown unit), with two decimals and the system decimal
// separator. While the text is what the stored value formats to, the stored value is answered,
// so a value set in code keeps its precision. The whole-number range and value of `KEditNumber`
// are 16.16 fixed-point numbers here ('View' streams included).
//
// A unit field carries a popup of the units of 'CMNU' 1800 (title 'STR#' 1800 string 1) at its
// right end; item n has its factor in 'MEAS' n - 1 (one big-endian 16.16 long). Choosing a unit
// keeps the internal value and rewrites the text. Main thread only.
#pragma once

#include "controls/KEditText.h"

#include <cstdint>

class KPopupView;

/// The event of a unit field's popup.
constexpr int32_t kUnitPopupEvent = 1602;
/// The units' menu, popup title list and factor resource type.
constexpr int16_t kUnitMenuId = 1800;
constexpr int16_t kUnitTitleListId = 1800;
constexpr OSType kUnitResourceType = 'MEAS';
/// The 'STR#' whose first string is the default 2D unit's item number.
constexpr int16_t kDefaultUnitListId = 2010;
/// The width of a unit field's popup, and the gap before it.
constexpr int32_t kUnitPopupWidth = 60;
constexpr int32_t kUnitPopupGap = 5;

/// The program's default 2D unit (a popup item of 'CMNU' 1800). Until the application's
/// preferences set it, the number in string 1 of 'STR#' 2010 (1 when that is not a unit).
int16_t GetDefaultUnit2D();
/// The unit item that string `index` of 'STR#' 2010 names; 1 when it names no item.
int16_t ReadDefaultUnitItem(int16_t index);
/// Set by the application preferences (key 'un2D'); follow it with `ResetAllUnitFields`.
void SetDefaultUnit2D(int16_t item);

/// A number field that sends 1500 when a modified text is committed. Registered as
/// "TVNumberText", stream key 'nmbr'.
class TVNumberText : public KEditNumber {
public:
    /// A modified field sends `DoEvent` (1500, self) first, then the text field's commit.
    void CommitText() override;
};

/// The number field with a float value. Registered as "TFixedNumberText", stream key 'nmbr'.
class TFixedNumberText : public TVNumberText {
public:
    /// Factor 1, value 0 (shown), range 0 to 32767, step 1.
    TFixedNumberText();

    /// The stored value while the text is its formatted text; otherwise the text parsed (a text
    /// with another character after its digits raises -7).
    float GetValue();
    /// Limited to the range and stored; the text becomes its formatted text (drawn only when
    /// `redraw` and the text changed).
    void SetValue(float value, bool redraw);
    /// The value limited to the range, divided by the factor, with two decimals.
    void FormatValue(float value, TString& text);
    /// The text as a 16.16 number / 65536, times the factor; 32767 or more gives 32767 and
    /// -32767 or less gives -32767 (not multiplied). Not limited to the range.
    float ParseValue(const TString& text);
    /// Keeps the internal value and shows it in the new unit.
    void SetUnitFactor(float factor);
    float GetUnitFactor() const { return fUnitFactor; }
    /// A 16.16 step.
    void SetStep(int32_t step) { fStep = float(step) / 65536.0f; }
    float GetMinimumValue() const { return fMinimum; }
    float GetMaximumValue() const { return fMaximum; }

    /// 0 for an empty indeterminate field; 4 for another empty, non-numeric or unreadable text;
    /// 2 below the minimum; 3 above the maximum; else 0.
    int16_t GetValidationError() override;
    /// `GetValue` as 16.16.
    int32_t GetNumber() override;
    /// `SetValue` (value / 65536).
    void SetNumber(int32_t value, bool redraw) override;
    /// 16.16 bounds: the whole number is kept and the float bound set to it / 65536.
    void SetMinimum(int32_t minimum) override;
    void SetMaximum(int32_t maximum) override;
    /// `GetValue` plus or minus the step.
    void Step(bool up) override;
    /// Plus or minus the step as 16.16.
    int32_t GetStep(bool up) override;

protected:
    float fUnitFactor = 1.0f;
    float fValue = 0.0f;
    float fMinimum = 0.0f;
    float fMaximum = 32767.0f;
    float fStep = 1.0f;
};

/// The fixed number field with a unit popup. Registered as "TUnitNumberText", stream key 'nmbr'.
class TUnitNumberText : public TFixedNumberText {
public:
    /// Joins the program's list of unit fields.
    TUnitNumberText();
    /// Leaves the list.
    ~TUnitNumberText() override;

    // Virtual operations added, in slot order ---------------------------------------------------

    /// 'MEAS' (item - 1) as 16.16 / 65536; -5 when it is missing or shorter than 4 bytes.
    virtual void GetUnitFactor(int32_t item, double& factor);
    using TFixedNumberText::GetUnitFactor;
    virtual int16_t GetDefaultUnit();
    virtual int16_t GetUnitMenuID();
    virtual OSType GetUnitResourceType();
    virtual int32_t GetUnitPopupWidth();
    /// The popup shows the default unit and the factor follows it.
    virtual void ResetUnit();

    // Overrides ---------------------------------------------------------------------------------

    /// 1602 sets the factor of the popup's unit; every event then goes to the number field.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// The number field's, less the popup and its gap at the right.
    Rect32 GetExtent() override;
    /// Inside the content rectangle (edges included).
    bool ContainsPoint(Point32 point) override;
    /// The I-beam inside the extent, the arrow over the popup.
    bool DoSetCursor(Point32 point) override;
    /// The number field's fields, then the popup (a failure deletes the field and passes on).
    void ReadFields(TStream& stream) override;
    void GetContentRect(Rect32& rect) override;
    /// One shown unit (the factor of the popup's unit).
    void Step(bool up) override;
    int32_t GetStep(bool up) override;

    KPopupView* GetUnitPopup() const { return fUnitPopup; }
    /// Takes `popup`, a subview made for the field right of its extent, as its unit popup: it
    /// sends 1602, takes the field's dimmed state and can become the target, the field's drawing
    /// reaches over it, and the field takes the factor of its current unit.
    void AttachUnitPopup(KPopupView* popup);

private:
    double CurrentUnitFactor();

    KPopupView* fUnitPopup = nullptr; ///< a subview
};

/// `ResetUnit` on every live unit field, in the order they were made.
void ResetAllUnitFields();
