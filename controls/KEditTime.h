// controls/KEditTime.h - the time field: a time of the animation time base (1800 ticks a second)
// at a frame rate, shown as three two-digit components, minutes, seconds and frames, separated
// by colons, or in frame-count mode as one frame number. The user selects a component by
// clicking it (the click makes the field the target) or with the left and right arrow keys,
// types digits into it (the first digit replaces its value, the second joins it), and steps it
// with the up and down keys, '+' and '-', or with the spin arrows (without knob) at the field's
// right edge, carrying into the next component as a clock does. Times outside the field's
// minimum and maximum are refused by typing and stepping.
//
// Ranges: minutes and seconds 0 to 59, frames 0 to the frame rate less 1; in frame-count mode the
// time itself, 0 to `kFrameCountMaximum`. Events: 1500 after an accepted key or step, the field's
// message after every change of a component. 'View' stream fields: the static text's; the field
// adds its frame drawer, drawn inside the view, and may become the target. Main thread only.
#pragma once

#include "controls/KStaticText.h"
#include "foundation/NumberText.h"
#include "foundation/Rect32.h"

#include <cstdint>
#include <limits>

class KSpinArrows;

/// Ticks of a minute of the time base (`kTimeTicksPerSecond` a second).
constexpr int32_t kTimeTicksPerMinute = 60 * kTimeTicksPerSecond;
/// The largest time of frame-count mode: 59:59, a second short of an hour.
constexpr int32_t kFrameCountMaximum = 60 * kTimeTicksPerMinute - kTimeTicksPerSecond;
/// The components (and "none").
constexpr int16_t kNoTimeComponent = -1;
constexpr int16_t kMinutesComponent = 0;
constexpr int16_t kSecondsComponent = 1;
constexpr int16_t kFramesComponent = 2;
/// Frame modes.
constexpr int16_t kComponentMode = 0;
constexpr int16_t kFrameCountMode = 1;
/// Raised by `SetTime` while no frame rate is set.
constexpr int16_t kNoFrameRateError = -5;

/// "h:mm:ss:ff": the hour digit (hours mod 10) and its colon only when the hours are not 0;
/// minutes, seconds and frames two digits each. A rate of 0 or less shows 00 frames.
void FormatTimeCode(int32_t ticks, int16_t framesPerSecond, TString& text);
/// The frame number ticks x fps / 1800, in decimal.
void FormatFrameNumber(int32_t ticks, int16_t framesPerSecond, TString& text);

/// The time field. Class name "KEditTime"; no stream key of its own.
class KEditTime : public KStaticText {
public:
    /// No component, no frame rate, range 0 to the largest 32-bit value; accepts the focus.
    KEditTime();

    // Virtual operations added, in slot order -----------------------------------------------------

    /// minutes x 108000 + seconds x 1800 + frames x (1800 / fps); no frame term while fps is 0.
    virtual int32_t GetTime();
    /// Splits `ticks` into the components (minutes wrap at 60); each changed one is stored and,
    /// with `redraw` when the field can draw now, drawn (highlighted when current). Raises -5
    /// while no frame rate is set.
    virtual void SetTime(int32_t ticks, bool redraw);
    /// A change from a rate that is not 0 scales the frames (frames x new / old, truncated); with
    /// `redraw` the frames are drawn.
    virtual void SetFramesPerSecond(int16_t framesPerSecond, bool redraw);
    virtual int16_t GetFramesPerSecond();
    /// Steps the current component (the frames when none is current) by one, carrying into the
    /// components to its left past the ends of its range (a step below 00:00:00 or above the
    /// last frame of 59:59 is undone), or in frame-count mode the time by one frame; a time
    /// outside the field's range is undone. Sends 1500 when the step is kept, then the message.
    virtual void StepComponent(bool up);

    // Overrides -----------------------------------------------------------------------------------

    /// 42 and 43 from its own arrows step; their other events are dropped; the rest goes to
    /// the control.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// Home, End, Page Up and Down, the arrows, '+', '-', digits, Backspace, Delete, Return and
    /// Enter while a component is current (see the file comment); others go to the view.
    bool DoKeyEvent(KEvent& event) override;
    /// Without a current component the last one becomes current, drawn highlighted.
    void BecameTarget() override;
    /// The current component is drawn plain and remembered as the last one; typing stops.
    void ResignedTarget() override;
    /// Lays out on first use (making the arrows), erases the area, draws the components and
    /// colons or the frame number.
    void Draw(KPort& port, const Rect32& area) override;
    /// The component under the point, else the one nearest to it across the field, becomes
    /// current (none before the first draw). True.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;
    /// The static text's fields; then the frame drawer (inside the view) and the can-be-target
    /// flag. A failure deletes the field and passes on.
    void ReadFields(TStream& stream) override;

    // Non-virtual operations ----------------------------------------------------------------------

    void SetMinimum(int32_t ticks) { fMinimumTime = ticks; }
    void SetMaximum(int32_t ticks) { fMaximumTime = ticks; }
    /// Nothing when unchanged; with `redraw` the field is invalidated.
    void SetFrameMode(int16_t mode, bool redraw);
    int16_t GetFrameMode() const { return fFrameMode; }

    int16_t GetCurrentComponent() const { return fCurrent; }
    int16_t GetLastComponent() const { return fLast; }
    /// The component's value (0 minutes, 1 seconds, 2 frames).
    int32_t GetComponent(int16_t component) const { return fComponents[component]; }
    /// The component's rectangle in the field's coordinates; empty before the first draw.
    const Rect32& GetComponentRect(int16_t component) const { return fComponentRects[component]; }
    int32_t GetMinimum() const { return fMinimumTime; }
    int32_t GetMaximum() const { return fMaximumTime; }
    /// Null before the first draw.
    KSpinArrows* GetArrows() const { return fArrows; }

private:
    int16_t TicksPerFrame() const;
    /// The component's largest value (the frame-count maximum in frame-count mode).
    int32_t ComponentMaximum(int16_t component) const;
    /// The current value: the component's, or in frame-count mode the time.
    int32_t CurrentValue();
    /// The shared step of keys, typing and stepping: with a component current stores the value
    /// (in frame-count mode the time), draws it plain or highlighted and sends the message.
    void SetComponent(int32_t value, bool highlighted);
    /// Draws one component now (in frame-count mode the frame number), when it can.
    void RedrawComponent(int16_t component, bool highlighted);
    void DrawComponent(KPort& port, int16_t component, bool highlighted);
    void DrawFrameNumber(KPort& port, bool highlighted);
    void DrawColon(KPort& port, int16_t before);
    /// Sets the text colour and fills a highlighted rectangle (port coordinates).
    void PrepareCell(KPort& port, const Rect16& rect, bool highlighted);
    void LayOut(KPort& port);
    /// The current component drawn plain, `component` current and highlighted; typing cleared.
    void Select(int16_t component);
    void TypeDigit(int32_t digit);
    /// Keeps or undoes the value set by a key, then sets it again highlighted.
    void FinishKey(KEvent& event, int32_t before);
    void StopTyping();

    int16_t fCurrent = kNoTimeComponent;
    int16_t fLast = kNoTimeComponent;
    int32_t fComponents[3] = {};
    Rect32 fComponentRects[4];      ///< the fourth stays empty
    KSpinArrows* fArrows = nullptr; ///< a subview, made on first draw
    int16_t fFramesPerSecond = 0;
    int32_t fMinimumTime = 0;
    int32_t fMaximumTime = std::numeric_limits<int32_t>::max();
    uint8_t fTypedCharacter = 0; ///< '0' to '9', 0 after a selection change
    uint8_t fFrameTyping = 0;
    int32_t fTypedFrame = 0;
    int16_t fFrameMode = kComponentMode;
};
