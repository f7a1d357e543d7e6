// controls/KSpinArrows.h - the spin arrows at the right edge of a number (or time) field and the
// tracker of a press on them. The upper arrow is the part '*' and sends 42, the lower arrow '+'
// and 43, the knob between them ',' and 44. Holding an arrow repeats its step: more than 15 ticks
// after the press, then after the previous step; from the fourth step on more than 7 ticks. The
// release on the pressed arrow sends one more step, then 1500. Dragging from the knob, or from an
// arrow once the mouse left the arrows, sets the field's value from the vertical distance to the
// press. Parts are laid out in the arrows' own coordinates. Main thread only.
#pragma once

#include "controls/KControl.h"
#include "foundation/Rect16.h"

#include <cstdint>

/// The parts; each is also the event its step sends.
constexpr int16_t kSpinUpPart = '*';
constexpr int16_t kSpinDownPart = '+';
constexpr int16_t kSpinKnobPart = ',';
/// The cursor over the knob and while dragging it.
constexpr int16_t kSpinKnobCursor = 5;
/// The repeat delay of a held arrow, in ticks, and the delay from the fourth step on.
constexpr uint32_t kSpinRepeatTicks = 15;

/// The arrows. Class name "KSpinArrows"; made in code only. Never the target.
class KSpinArrows : public KControl {
public:
    KSpinArrows();

    /// `KControl::InitView` with determiners 5; wants the cursor; lays the parts out. A failure
    /// deletes the arrows and passes on.
    virtual void InitWith(KView* superview, Point32 location, Point32 size, bool hasKnob);

    /// The part under a point of the arrows' coordinates: 0 outside the arrows, else the lower
    /// arrow, the upper arrow or (with a knob) the knob's hit rectangle, in that order; 0 between.
    int16_t HitPart(Point32 point);
    /// The 3D look frames the part sunken when pressed, raised when released; the flat look
    /// inverts an arrow whose shown state differs from `pressed`.
    void DrawPart(int16_t part, bool pressed);
    /// Left edge at 1; arrows of half the height less 1 with a knob (half without); the knob
    /// between them, hit 1 pixel around.
    void LayOut();

    void DoPostCreate(KContentHandler* document) override;
    void Draw(KPort& port, const Rect32& area) override;
    /// Posts a `KSpinTracker`; true.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;
    /// Cursor 5 over the knob, else the arrow cursor.
    bool DoSetCursor(Point32 point) override;
    bool CanBeTarget() override;

    bool HasKnob() const { return fHasKnob; }
    const Rect16& GetUpRect() const { return fUpRect; }
    const Rect16& GetDownRect() const { return fDownRect; }
    const Rect16& GetKnobRect() const { return fKnobRect; }
    const Rect16& GetKnobHitRect() const { return fKnobHitRect; }

private:
    /// The part's rectangle in the arrows' coordinates; empty for 0.
    Rect16 PartRect(int16_t part) const;

    Rect16 fUpRect, fDownRect, fKnobRect, fKnobHitRect;
    bool fUpPressed = false, fDownPressed = false; ///< inverted in the flat look
    bool fHasKnob = true;
};

/// Tracks a press on the arrows (see the file comment). Answers null at the press outside every
/// part, which ends tracking; itself otherwise.
class KSpinTracker : public KControlTracker {
public:
    KSpinTracker(KSpinArrows* arrows, Point32 start);

    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;

private:
    /// The arrows' superview when it is a number field; null otherwise.
    class KEditNumber* GetNumberField() const;
    /// Drag mode on, remembering the field's value.
    void StartDrag(KEditNumber* field);
    /// The arrows send an event (a part's step or 1500).
    void SendStep(int32_t event);

    KSpinArrows* fArrows; ///< not owned
    int16_t fRepeatCount = 0;
    uint32_t fLastStepTick = 0;
    uint32_t fRepeatDelay = kSpinRepeatTicks;
    int16_t fPressedPart = 0;
    int16_t fCurrentPart = 0;
    bool fPressedShown = false; ///< the pressed part is drawn pressed
    bool fDragging = false;
    int32_t fValueAtPress = 0;
};
