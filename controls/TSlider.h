// controls/TSlider.h - the horizontal slider drawn by the program: a sunken track, a thumb from
// icon family 1700, an optional value text at its right end, dragging, keyboard steps and a small
// dialog (view resource 1703) to type an exact value on a double click. `TLogSlider` and
// `TOldLogSlider` keep the linear thumb position and map it to a logarithmic or cubic value.
//
// The view user value selects how the value reads as a number: 2003 whole numbers, any other a
// 16.16 fixed-point number; 2008 writes the value text with two decimals (and gives the log
// slider two decades on each side); 2001 and 2004 make the "^" marker step by 1.0. A user value
// other than 0 also names the 'STR#' whose string 1 becomes the text read from a 'View' stream.
// The text is the template of the value text: the number replaces the first marker of "^"
// (whole part), "*" (per cent) or "~" (raw value), or the first character when there is none.
//
// The slider tells its superview 1601 while it is dragged (unless drags are quiet) and 1600 when
// a change is complete. 'View' stream fields after the static text's (big-endian): version
// (16), a long read and ignored, value, minimum, maximum (32 each). Main thread only.
#pragma once

#include "controls/KStaticText.h"

#include <cstdint>

/// The stream key of the sliders.
constexpr OSType kSliderTypeKey = 'sldr';
/// Events of the sliders.
constexpr int32_t kValueChangedEvent = 1600;
constexpr int32_t kValueChangingEvent = 1601;
/// The thumb's icon family and its variants: normal, keyboard target, indeterminate.
constexpr int16_t kSliderThumbIcon = 1700;
constexpr int16_t kThumbVariants = 8 | 16 | 32;
/// The dialog that takes an exact value.
constexpr int16_t kSliderValueDialog = 1703;
/// User values with a meaning of their own.
constexpr int32_t kSliderWholeNumbers = 2003;
constexpr int32_t kSliderTwoDecimals = 2008;

/// Loads the thumb icons into the program's icon cache and keeps their key (at start-up).
void InitAppControls();
/// The key of the thumb icons (the family's id until `InitAppControls` ran).
int32_t GetSliderThumbKey();

/// The exact-value dialog (view resource 1703): shows `value` x `scale` (+-32767 when the
/// magnitude of `value` exceeds 32767 / `scale`) with the two range texts. On 'ok  ' answers true
/// with the typed number divided by `scale` in `result`; otherwise false, `result` unchanged.
/// Raises -5 when the dialog or one of its fields is missing.
bool EditSliderValue(double scale, const TString& minimumText, const TString& maximumText, double value,
                     double& result);

/// The slider. Registered as "TSlider", stream key 'sldr'.
class TSlider : public KStaticText {
public:
    /// Range 0 to 0, step 1; accepts the keyboard focus.
    TSlider();

    // Overrides, in slot order ---------------------------------------------------------------------

    /// Home and Page Up the minimum; End, Page Down and '0' the maximum; the arrows, '-' and '+'
    /// step; '1' to '9' a share of the maximum (digit x 10 %). Others go to the view.
    bool DoKeyEvent(KEvent& event) override;
    void BecameTarget() override;
    void ResignedTarget() override;
    OSType GetTypeKey() override;
    /// The value-text flag from the markers, track height 6, may be the target, no margins.
    void DoPostCreate(KContentHandler* document) override;
    /// Inverts the hilite.
    void DrawHilite(KPort& port, const Rect32& area) override;
    /// Through an offscreen: the value text, the track, its frame, the thumb and the focus ring.
    void Draw(KPort& port, const Rect32& area) override;
    /// A single click drags the thumb (a click on the track moves it there first); a double
    /// click asks for an exact value. Clicks elsewhere are ignored. True.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;
    /// The static text's fields, the title from 'STR#' (user value), then the slider's.
    void ReadFields(TStream& stream) override;
    /// Nothing when unchanged; with `redraw` drawn at once.
    void SetHilite(bool hilite, bool redraw) override;

    // Virtual operations added ---------------------------------------------------------------------

    /// The value in position units (for `TSlider` the position).
    virtual int32_t GetValue();
    /// The position becomes the value limited to the range; no longer indeterminate.
    virtual void SetValue(int32_t value, bool redraw);
    /// The step (x10 with Shift) added to or taken from the value; then 1600.
    virtual void Step(bool up);

    // Non-virtual operations -----------------------------------------------------------------------

    /// The value as a float: whole numbers (cut to 16 bits) for user value 2003, else / 65536.
    double GetFloatValue();
    /// `SetValue` with the float truncated to 16 bits (2003) or as 16.16.
    void SetFloatValue(double value, bool redraw);
    /// Stores the range and moves to the minimum.
    void SetRange(int32_t minimum, int32_t maximum);
    void GetRange(int32_t& minimum, int32_t& maximum) const;
    void SetStep(int32_t step) { fStep = step; }
    int32_t GetStep() const { return fStep; }
    int32_t GetPosition() const { return fPosition; }
    bool HasValueText() const { return fValueText != 0; }
    bool IsQuietDrag() const { return fQuietDrag != 0; }
    void SetQuietDrag(bool quiet) { fQuietDrag = quiet; }

    /// The value text of `value` (in value units) by the template; `step` and `scale` answer the
    /// key step and the typing scale the marker chose (left as they are when it chooses none).
    void FormatValueText(int32_t value, TString& text, int32_t& step, int32_t& scale);
    /// The track, the thumb's rectangle and its centre column, in the slider's coordinates
    /// (origin at its top-left).
    Rect16 GetTrackRect();
    int16_t GetThumbColumn();
    Rect16 GetThumbRect();

protected:
    /// The number read from `value` as the user value says.
    double FloatOf(int32_t value);

    int32_t fPosition = 0;
    int32_t fMinimum = 0;
    int32_t fMaximum = 0;
    int16_t fTrackHeight = 0;
    uint8_t fQuietDrag = 0;
    uint8_t fValueText = 0;
    int32_t fStep = 1;

private:
    void DrawInto(KPort& port, const Rect16& extent);
    void DragThumb(Point32 point);
    void AskForValue();
    /// `SetValue` and the two events, when the value changes.
    void JumpTo(int32_t value);
};

/// A slider whose value grows by powers of ten with the position. Registered as "TLogSlider".
class TLogSlider : public TSlider {
public:
    /// ceil (maximum x 10 ^ (k (position - maximum / 2) / (maximum / 2))), k 2 for user value
    /// 2008 and 1 otherwise.
    int32_t GetValue() override;
    /// The position of the value on that scale, then the slider's `SetValue`. A value of 0 or less
    /// goes to the left end.
    void SetValue(int32_t value, bool redraw) override;
};

/// A slider whose 16.16 value grows with the cube of the position. Registered as "TOldLogSlider".
class TOldLogSlider : public TSlider {
public:
    /// 65536 x position³ / maximum², truncated.
    int32_t GetValue() override;
    /// ceil (maximum ^ (2/3) x (value / 65536) ^ (1/3)), stored as it is (not limited).
    void SetValue(int32_t value, bool redraw) override;
};
