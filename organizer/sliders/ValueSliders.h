// organizer/sliders/ValueSliders.h - the value sliders: a number between a lower and an upper
// limit (`VTMinMaxValueSlider`), an angle on a dial (`VTMinMaxValueAngle`), a percentage
// (`VTPercentSlider`), two percentages that may not cross (`VTNoOverlapSlider`), and the popup
// that chooses which thumbs of the sliders beside it are active (`LimiterPopup`). Main thread.
#pragma once

#include "controls/KPopupView.h"
#include "foundation/TString.h"
#include "organizer/sliders/TThumbSlider.h"

class KSmallIcon;

/// The thumb icons the registration loads: minimum, maximum and angle thumbs.
constexpr int16_t kMinimumThumbIcon = 1702, kMaximumThumbIcon = 1703, kAngleThumbIcon = 1704;
/// The value slider's zoom buttons.
constexpr int16_t kZoomInIcon = 9320, kZoomOutIcon = 9321;
/// The click event of the zoom buttons.
constexpr int32_t kZoomButtonEvent = 7;

/// Registers `LimiterPopup`, `VTMinMaxValueSlider`, `VTMinMaxValueAngle`, `VTPercentSlider` and
/// `VTNoOverlapSlider` in that order, then loads the icons 1702-1704 (looks 8 and 16) into the
/// program's icon cache. Registering again changes nothing.
void RegisterValueSliders();

/// Three thumbs: 0 the minimum, 1 the value, 2 the maximum. Limit mode 0 enables none, 1 the
/// value only, 3 all three; in mode 3 the value stays between the minimum and the maximum.
class TMinMaxSliderBase : public TThumbSlider {
public:
    TMinMaxSliderBase();

    /// Minimum: -32767 / scale .. min(value, 0); value: minimum .. maximum in limit mode 3, else
    /// -32767 / scale .. +32767 / scale; maximum: max(value, 0) .. +32767 / scale.
    void GetThumbRange(int16_t index, float& minimum, float& maximum) override;
    bool IsThumbEnabled(int16_t index) override;
    /// `ValueToPosition` of the thumb's value.
    Point32 GetThumbPosition(int16_t index) override;

    // Virtual operations added, in slot order ------------------------------------------------------

    /// Thumb 1, 0 and 2 as `SetThumbValue`.
    virtual void SetValue(float value, bool redraw);
    virtual void SetMinimum(float value, bool redraw);
    virtual void SetMaximum(float value, bool redraw);
    /// -32767 / scale and +32767 / scale.
    virtual float GetValueLowerLimit();
    virtual float GetValueUpperLimit();
    /// Where a value sits, in own coordinates.
    virtual Point32 ValueToPosition(float value) = 0;
};

/// A length between limits, shown in the program's current length unit, with zoom buttons.
/// Registered as "VTMinMaxValueSlider".
class VTMinMaxValueSlider : public TMinMaxSliderBase {
public:
    /// The current length unit's factor and name; scale 1 / factor.
    VTMinMaxValueSlider();

    /// The zoom buttons (event 7, not in limit mode 0) double or halve the shown range.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// The base's, then track row height / 2, the zoom buttons, current thumb 1, minimum -10,
    /// maximum +10, value 0, shown range 20.
    void DoPostCreate(KContentHandler* document) override;
    /// Two decimals, a blank and the unit's name.
    void ValueToText(float value, TString& text) override;
    /// displayRange x (x - 85) / 75 up to x = 160, else displayRange; within +-displayRange.
    void PositionToValue(Point32 point, float& value) override;
    void DrawSlider(KPort& port) override;
    void GetDrawBounds(Rect16& rect) override;
    /// Within 6 rows of the track and 3 columns of x(min) - 6, x(value) or x(max) + 6.
    bool HitThumb(int16_t index, Point32 point) override;
    /// One pixel.
    void Nudge(int16_t index, NudgeDirection direction) override;
    /// x = trunc(value / displayRange x 75) + 85, y = 0.
    Point32 ValueToPosition(float value) override;

    /// Doubles the shown range (when below 16383.5) or halves it, through `SetDisplayRange`.
    void ZoomOut();
    void ZoomIn();
    KSmallIcon* GetZoomOutButton() const { return fZoomOut; }
    KSmallIcon* GetZoomInButton() const { return fZoomIn; }
    int16_t GetTrackY() const { return fTrackY; }

private:
    int16_t fTrackY = 0;
    float fUnitFactor = 1.0f;
    TString15 fUnitName;
    KSmallIcon* fZoomOut = nullptr;
    KSmallIcon* fZoomIn = nullptr;
};

/// An angle (radians) between limits on a dial. Registered as "VTMinMaxValueAngle".
class VTMinMaxValueAngle : public TMinMaxSliderBase {
public:
    /// Degrees per radian as the scale, radius 32; the mouse tries the value thumb first.
    VTMinMaxValueAngle();

    /// The base's, then the dial fitted into the view, minimum -pi/2, maximum +pi/2, value 0.
    void DoPostCreate(KContentHandler* document) override;
    /// Whole degrees.
    void ValueToText(float value, TString& text) override;
    /// The angle of the point around the centre, moved by whole turns to the nearest the current
    /// thumb's value (one turn further on a tie), so that a drag winds past a full turn.
    void PositionToValue(Point32 point, float& value) override;
    void DrawSlider(KPort& port) override;
    void GetDrawBounds(Rect16& rect) override;
    /// Both coordinates within 5 of the thumb.
    bool HitThumb(int16_t index, Point32 point) override;
    /// One degree.
    void Nudge(int16_t index, NudgeDirection direction) override;
    Point32 ValueToPosition(float value) override;

    int16_t GetRadius() const { return fRadius; }
    Point32 GetCentre() const { return {fCentreY, fCentreX}; }

private:
    int16_t fCentreX = 0, fCentreY = 0, fRadius = 32;
};

/// A share from 0 to 1 shown as a percentage. Registered as "VTPercentSlider".
class VTPercentSlider : public TThumbSlider {
public:
    /// One thumb, scale 100.
    VTPercentSlider();

    /// 0 .. 1.
    void GetThumbRange(int16_t index, float& minimum, float& maximum) override;
    /// A whole number followed by "%".
    void ValueToText(float value, TString& text) override;
    /// (x - 6) / 100.
    void PositionToValue(Point32 point, float& value) override;
    void DrawSlider(KPort& port) override;
    void GetDrawBounds(Rect16& rect) override;
    /// x within [tx, tx + 6] (tx the thumb's x plus its offset), y within 10 +- 6; a thumb at 0
    /// only when it is the last or the next one is not at 0.
    bool HitThumb(int16_t index, Point32 point) override;
    /// 0.01.
    void Nudge(int16_t index, NudgeDirection direction) override;
    /// x = trunc(value x 100) + 6, y = 10 (without the thumb's offset).
    Point32 GetThumbPosition(int16_t index) override;

    /// What is added to the x of thumb `index` for drawing and hitting.
    int16_t GetThumbOffset(int16_t index) const { return index >= 0 && index < 2 ? fThumbOffsets[index] : 0; }

protected:
    int16_t fThumbOffsets[2] = {0, 0};
};

/// Two percentages, thumb 0 never above thumb 1. Registered as "VTNoOverlapSlider".
class VTNoOverlapSlider : public VTPercentSlider {
public:
    /// Two thumbs; the second drawn 6 to the right.
    VTNoOverlapSlider();

    /// Thumb 0: 0 .. thumb 1's value; thumb 1: thumb 0's value .. 1.
    void GetThumbRange(int16_t index, float& minimum, float& maximum) override;
    /// The base's, then thumb 0 at 0 and thumb 1 at 1.
    void DoPostCreate(KContentHandler* document) override;
};

/// The popup beside value sliders: item 1 gives every sibling 'vsli' view limit mode 0, item 2
/// mode 3, any other mode 1. Registered as "LimiterPopup".
class LimiterPopup : public KPopupView {
public:
    /// On event 11 applies the choice before passing the event on.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// The popup's post-create, then the choice applied.
    void DoPostCreate(KContentHandler* document) override;
    /// The popup's, then the choice applied.
    void SetValue(int32_t value, bool redraw) override;

private:
    void ApplyChoice();
};
