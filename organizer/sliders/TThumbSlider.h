// organizer/sliders/TThumbSlider.h - the common base of the value sliders: up to three thumbs on
// one track, their values kept within each thumb's range, the shown range that follows the values,
// the keys, the mouse (a drag through `TThumbTracker`, an exact value on a double click) and the
// parameter exchange of component dialogs. Main thread only.
#pragma once

#include "components/ParamDialog.h"
#include "controls/KControl.h"
#include "framework/KTracker.h"

#include <cstdint>

/// The stream key of the value sliders.
constexpr OSType kThumbSliderTypeKey = 'vsli';
/// The command of the thumb drags.
constexpr int32_t kThumbTrackerCommand = 1000;
/// The widest value a thumb takes, in shown units (the value times the scale).
constexpr float kThumbValueLimit = 32767.0f;

/// Which way `Nudge` moves a thumb.
enum class NudgeDirection { Down, Up };

/// The base of the value sliders.
class TThumbSlider : public KControl, public TParamControl {
public:
    /// One thumb at 0.0, limit mode 0, scale and shown range 1.0, the 3D look of the UI defaults.
    TThumbSlider();
    ~TThumbSlider() override;

    // Overrides, in slot order ---------------------------------------------------------------------

    /// 11 and 30 the next enabled thumb, 12 and 31 the previous one (cycling), 28 and '-' nudge
    /// down, 29 and '+' nudge up; each then sends 1601 and redraws at once. Others go to the base.
    bool DoKeyEvent(KEvent& event) override;
    /// Redraw at once, then the base.
    void BecameTarget() override;
    void ResignedTarget() override;
    /// 'vsli'.
    OSType GetTypeKey() override;
    /// The control's post-create, then every thumb at 0.0 (no redraw).
    void DoPostCreate(KContentHandler* document) override;
    /// Through an offscreen of `GetDrawBounds`: erased, the control's font, `DrawSlider`, the
    /// focus frame when the slider is the application's target.
    void Draw(KPort& port, const Rect32& area) override;
    /// A double click on an enabled current thumb asks for its exact value; otherwise the first
    /// enabled thumb hit becomes current and a thumb drag (command 1000) is posted. Redraws; true.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;

    // Virtual operations added, in slot order ------------------------------------------------------

    /// The values thumb `index` (0-based) may take: here -32767 / scale .. +32767 / scale.
    virtual void GetThumbRange(int16_t index, float& minimum, float& maximum);
    virtual int16_t GetThumbCount();
    /// True here.
    virtual bool IsThumbEnabled(int16_t index);
    /// value x scale limited to +-32767, with two decimals and the system decimal separator.
    virtual void ValueToText(float value, TString& text);
    /// The value at a point in the slider's own coordinates (origin at its top-left).
    virtual void PositionToValue(Point32 point, float& value) = 0;
    /// Draws the slider into `port`, whose origin is the slider's top-left.
    virtual void DrawSlider(KPort& port) = 0;
    /// The part of the slider that `Draw` paints, in its own coordinates.
    virtual void GetDrawBounds(Rect16& rect) = 0;
    /// Whether the point (own coordinates) is on thumb `index`.
    virtual bool HitThumb(int16_t index, Point32 point) = 0;
    /// Moves thumb `index` by the slider's smallest step.
    virtual void Nudge(int16_t index, NudgeDirection direction) = 0;
    /// Where thumb `index` sits, in own coordinates.
    virtual Point32 GetThumbPosition(int16_t index) = 0;

    // The parameter exchange ('vsli': thumb n is index n - 1) ------------------------------------

    OSType GetControlKind() override { return kThumbSliderTypeKey; }
    /// Thumb `thumb` (1-based) as `SetThumbValue`; nothing outside 1..count.
    void SetThumbValue(int32_t thumb, float value, Redraw redraw) override;
    /// Thumb `thumb` (1-based); 0 outside 1..count.
    float GetThumbValue(int32_t thumb) override;

    // Non-virtual operations -----------------------------------------------------------------------

    /// Clamps `value` into the thumb's range (above the maximum gives the maximum, else below the
    /// minimum the minimum), stores it and recomputes the shown range; draws at once on `redraw`.
    /// Nothing for an index outside 0..count - 1.
    void SetThumbValue(int16_t index, float value, bool redraw);
    /// Thumb `index`'s value (0 outside 0..count - 1).
    void GetThumbValue(int16_t index, float& value) const;
    /// Stores the shown range, then recomputes it.
    void SetDisplayRange(float range);
    /// Nothing when unchanged; otherwise stores it, makes the last enabled thumb current when the
    /// current one is not enabled, recomputes the shown range and invalidates the view.
    void SetLimitMode(int16_t mode);
    /// The shown range: it grows to the largest magnitude of the enabled thumbs (and 0) at once;
    /// it shrinks to eight times that magnitude once it is eight times as wide or more, unless
    /// the magnitude is below 1/256. Nothing while a thumb is dragged.
    void RecomputeDisplayRange();
    /// Makes `index` the current thumb (no check, no redraw).
    void SetCurrentThumb(int16_t index) { fCurrentThumb = index; }
    /// Turns the drag state on or off (the thumb tracker does).
    void SetTracking(bool tracking) { fTracking = tracking; }

    int16_t GetCurrentThumb() const { return fCurrentThumb; }
    int16_t GetLimitMode() const { return fLimitMode; }
    float GetDisplayRange() const { return fDisplayRange; }
    float GetScale() const { return fScale; }
    bool IsTracking() const { return fTracking != 0; }

protected:
    /// Whether the slider is the application's target (the current thumb is highlighted).
    bool IsTarget();
    /// The icon variant of thumb `index`: 16 current, 8 others.
    int16_t ThumbVariant(int16_t index) const;
    /// The point of a view coordinate in the slider's own coordinates.
    Point32 ToLocal(Point32 point);

    uint8_t fTracking = 0;
    int16_t fCurrentThumb = 0;
    int16_t fThumbCount = 1;
    int16_t fLimitMode = 0;
    float fValues[3] = {0.0f, 0.0f, 0.0f};
    uint8_t fLook3D = 0;
    float fScale = 1.0f;
    float fDisplayRange = 1.0f;
    /// The mouse tries thumb 1 before thumb 0.
    bool fHitValueFirst = false;

private:
    void AskForValue();
};

/// The drag of a slider's current thumb (command 1000): the thumb follows the mouse from where it
/// sat at the start, sending 1601 each step and 1600 at the end.
class TThumbTracker : public KTracker {
public:
    /// Records every thumb's position; `start` is in the slider's view coordinates.
    TThumbTracker(TThumbSlider& slider, Point32 start);

    /// Begin: tracking on. Each moved step: position = the current thumb's start position +
    /// (current - anchor), its value set, 1601. End: 1600, tracking off, no further command.
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;
    /// Redraws the slider when the mouse moved.
    void TrackFeedback(int32_t phase, Point32 anchor, Point32 previous, Point32 current, bool changed,
                       bool show) override;

private:
    TThumbSlider& fSlider;
    Point32 fStart[3];
};
