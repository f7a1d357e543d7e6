// controls/KEditTime.cpp - the time field and the time formatting functions.
#include "controls/KEditTime.h"

#include "controls/KEditText.h"
#include "controls/KPlatformControl.h"
#include "controls/KSpinArrows.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "framework/KApplication.h"
#include "framework/KDrawer.h"
#include "framework/KPort.h"
#include "framework/KUIDefaults.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <limits>

namespace {

/// Keys the field takes (`KEvent::fCharacter`).
constexpr uint16_t kTimeHomeKey = 1, kTimeEnterKey = 3, kTimeEndKey = 4, kTimeBackspaceKey = 8,
                   kTimePageUpKey = 11, kTimePageDownKey = 12, kTimeReturnKey = 13, kTimeLeftKey = 28,
                   kTimeRightKey = 29, kTimeUpKey = 30, kTimeDownKey = 31, kTimeDeleteKey = 127;
/// `KPort::DrawText`: one line, centred vertically, '&' marks a mnemonic.
constexpr int16_t kCellTextOptions = 2 | 4 | 8;
/// The beep of a refused digit.
constexpr int32_t kRefusedDigitBeep = 10;
/// The rectangle of the frame number in frame-count mode.
constexpr Rect32 kFrameNumberRect{2, 2, 15, 44};
// Minutes, seconds and frames, in that index order. `StepComponent` relies on it: index - 1 is the
// next larger unit.
constexpr int32_t kComponentCount = 3;

/// Two digits with a leading zero (more when the value needs them).
void AppendTwoDigits(TString& text, int32_t value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", int(value));
    TString15 part;
    part.SetText(digits);
    text.Append(part);
}

} // namespace

// Hours appear only when they are not 0, and then as their last digit: 12 hours show as "2:".
// Frames are whole frames, rounded down, and stay "00" without a frame rate, which also avoids a
// division by 0.
void FormatTimeCode(int32_t ticks, int16_t framesPerSecond, TString& text) {
    text.SetText("");
    const int32_t hours = ticks / kTimeTicksPerMinute / 60;
    if (hours != 0) {
        TString15 hour;
        hour.SetInteger(hours % 10);
        text.Append(hour);
        text.AppendChar(':');
    }
    const int32_t ticksPerFrame =
        framesPerSecond > 0 ? std::max(1, kTimeTicksPerSecond / framesPerSecond) : 0;
    AppendTwoDigits(text, ticks / kTimeTicksPerMinute % 60);
    text.AppendChar(':');
    AppendTwoDigits(text, ticks / kTimeTicksPerSecond % 60);
    text.AppendChar(':');
    AppendTwoDigits(text, ticksPerFrame ? ticks % kTimeTicksPerSecond / ticksPerFrame : 0);
}

// The time as one running frame number from 0, without minutes and seconds. A part of a frame is
// cut off, and a rate of 0 gives "0".
void FormatFrameNumber(int32_t ticks, int16_t framesPerSecond, TString& text) {
    // 64 bits: a long time at a high rate passes 32 bits before the division.
    const int64_t frame = int64_t{ticks} * framesPerSecond / kTimeTicksPerSecond;
    char digits[24];
    std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(frame));
    text.SetText(digits);
}

// KEditTime ----------------------------------------------------------------------------------------

KEditTime::KEditTime() {
    fAcceptsFocus = true;
}

// 0 means that no frame rate is set, so a caller that divides by the result has to test it first.
int16_t KEditTime::TicksPerFrame() const {
    // A rate above the time base still moves by one tick a frame.
    return fFramesPerSecond > 0 ? int16_t(std::max(1, kTimeTicksPerSecond / fFramesPerSecond)) : int16_t(0);
}

// The three components put together again as ticks. They hold whole frames, so the result can be
// less than the ticks given to `SetTime`, by the part of a frame lost there. Without a frame rate
// the frames count for nothing.
int32_t KEditTime::GetTime() {
    return fComponents[kMinutesComponent] * kTimeTicksPerMinute +
           fComponents[kSecondsComponent] * kTimeTicksPerSecond +
           fComponents[kFramesComponent] * TicksPerFrame();
}

// Splits the ticks into the three components and draws those that changed. It checks neither the
// field's range nor sends an event; the callers do both.
void KEditTime::SetTime(int32_t ticks, bool redraw) {
    const int16_t ticksPerFrame = TicksPerFrame();
    // Has to come before the split, which divides by the ticks per frame.
    if (ticksPerFrame == 0) Failure(kNoFrameRateError, 0);
    // The remainder by 60 drops whole hours: a time of 1 hour 4 minutes leaves 4 in the minutes.
    const int32_t values[kComponentCount] = {ticks / kTimeTicksPerMinute % 60,
                                             ticks / kTimeTicksPerSecond % 60,
                                             ticks % kTimeTicksPerSecond / ticksPerFrame};
    bool changed = false;
    for (int16_t i = 0; i < kComponentCount; ++i) {
        if (fComponents[i] == values[i]) continue;
        fComponents[i] = values[i];
        changed = true;
        if (redraw && fFrameMode == kComponentMode) RedrawComponent(i, i == fCurrent);
    }
    // The frame number stands for all three components.
    if (changed && redraw && fFrameMode == kFrameCountMode)
        RedrawComponent(kFramesComponent, fCurrent != kNoTimeComponent);
}

void KEditTime::SetFramesPerSecond(int16_t framesPerSecond, bool redraw) {
    const int16_t old = fFramesPerSecond;
    // Stored first: the frame number of frame-count mode is drawn at the new rate.
    fFramesPerSecond = framesPerSecond;
    // With no earlier rate there is nothing to scale from, and the division below would be by 0;
    // the frames stay as they are.
    if (old == 0 || old == framesPerSecond) return;
    // Keeps the place within the second: frame 12 at 24 a second becomes frame 15 at 30. A new
    // rate of 0 leaves frame 0.
    fComponents[kFramesComponent] = int32_t(int64_t{fComponents[kFramesComponent]} * framesPerSecond / old);
    if (redraw) RedrawComponent(kFramesComponent, fCurrent == kFramesComponent);
}

int16_t KEditTime::GetFramesPerSecond() {
    return fFramesPerSecond;
}

// The unit depends on the mode: ticks for the whole time in frame-count mode, else the largest
// value of the one component, such as 24 for the frames at 25 a second.
int32_t KEditTime::ComponentMaximum(int16_t component) const {
    if (fFrameMode == kFrameCountMode) return kFrameCountMaximum;
    // Without a rate the frames stay 0.
    return component == kFramesComponent ? std::max(0, fFramesPerSecond - 1) : 59;
}

// Same units as `ComponentMaximum`: the whole time in ticks in frame-count mode, else the selected
// component. `DoKeyEvent` keeps this value so that `FinishKey` can put it back through
// `SetComponent`.
int32_t KEditTime::CurrentValue() {
    if (fFrameMode == kFrameCountMode) return GetTime();
    return fCurrent == kNoTimeComponent ? 0 : fComponents[fCurrent];
}

// Stores a value in the units of `CurrentValue`, draws it once with the wanted highlight and sends
// the field's message. The value is not limited here, so callers pass one already checked. Without
// a selected component nothing happens, not even the message.
void KEditTime::SetComponent(int32_t value, bool highlighted) {
    if (fCurrent == kNoTimeComponent) return;
    if (fFrameMode == kFrameCountMode)
        SetTime(value, false);
    else
        fComponents[fCurrent] = value;
    RedrawComponent(fCurrent, highlighted);
    DoEvent(fMessage, this, nullptr);
}

void KEditTime::StepComponent(bool up) {
    if (fFrameMode == kFrameCountMode) {
        const int32_t ticksPerFrame = TicksPerFrame();
        const int32_t time = GetTime();
        int32_t next = time;
        // Like the frame-count range's minimum, its maximum and the field's range stop a step.
        if (up && time + ticksPerFrame <= kFrameCountMaximum)
            next = time + ticksPerFrame;
        else if (!up && time > 0)
            next = time - ticksPerFrame;
        // A step that would leave the range is dropped whole, not shortened to the limit. The
        // events below are sent all the same.
        if (next < fMinimumTime || next > fMaximumTime) next = time;
        SetTime(next, true);
        DoEvent(kStepFinishedEvent, this, nullptr);
        RedrawComponent(kFramesComponent, true);
        DoEvent(fMessage, this, nullptr);
        return;
    }
    // The arrows can be clicked while nothing is selected; the step then selects the frames.
    if (fCurrent == kNoTimeComponent) fCurrent = kFramesComponent;
    // A component stepped past its end carries into the one to its left (frames into seconds,
    // seconds into minutes), as a clock does; the minutes have none, so the time stays within
    // 00:00:00 and 59:59 and the last frame.
    int32_t before[kComponentCount];
    // Kept so that a refused step can be undone as a whole, and so that the components changed by
    // a carry can be found for drawing.
    std::copy(std::begin(fComponents), std::end(fComponents), before);
    // Without a frame rate the frames have no range to step through.
    bool inRange = fCurrent != kFramesComponent || fFramesPerSecond > 0;
    // Each pass adds the carry to one component and moves left while there is one. At 25 frames a
    // second, 00:59:24 stepped up gives frame 25, above 24, so 0 and carry; second 60, so 0 and
    // carry; minute 1: 01:00:00. From 59:59:24 the carry runs past the minutes, component becomes
    // -1 and the step is refused.
    for (int16_t component = fCurrent, carry = up ? 1 : -1; inRange && carry != 0; --component) {
        if (component < 0) {
            inRange = false;
            break;
        }
        const int32_t maximum = ComponentMaximum(component);
        int32_t value = fComponents[component] + carry;
        carry = 0;
        if (value < 0) {
            value = maximum;
            carry = -1;
        } else if (value > maximum) {
            value = 0;
            carry = 1;
        }
        fComponents[component] = value;
    }
    const int32_t time = GetTime();
    // The new components are already stored when the event goes out, so a receiver that calls
    // `GetTime` gets the stepped time.
    if (inRange && time >= fMinimumTime && time <= fMaximumTime)
        DoEvent(kStepFinishedEvent, this, nullptr);
    else
        std::copy(std::begin(before), std::end(before), fComponents);
    // The components a carry changed are drawn plain; the current one is set highlighted.
    for (int16_t i = 0; i < kComponentCount; ++i)
        if (i != fCurrent && fComponents[i] != before[i]) RedrawComponent(i, false);
    // Passed through `SetComponent` for the highlight and the field's message, which therefore
    // also follows a refused step; the value is then the old one.
    const int32_t value = fComponents[fCurrent];
    fComponents[fCurrent] = before[fCurrent];
    SetComponent(value, true);
}

// Both modes share the same components, so the time is kept and only its display changes.
void KEditTime::SetFrameMode(int16_t mode, bool redraw) {
    if (mode == fFrameMode) return;
    fFrameMode = mode;
    if (redraw) InvalidateAll();
}

// Makes the next digit start a new value instead of extending the last one, in both modes.
void KEditTime::StopTyping() {
    fTypedCharacter = 0;
    fFrameTyping = 0;
    fTypedFrame = 0;
}

// The old component is drawn plain before `fCurrent` moves on, or it would keep its highlight.
// `kNoTimeComponent` deselects. The typing state of the frame number is not reset here;
// `DoMouseDown` calls `StopTyping` for that.
void KEditTime::Select(int16_t component) {
    if (fCurrent != kNoTimeComponent) RedrawComponent(fCurrent, false);
    fCurrent = component;
    if (fCurrent != kNoTimeComponent) RedrawComponent(fCurrent, true);
    fTypedCharacter = 0;
}

void KEditTime::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    // Events of the arrows end here, whatever their number: `StepComponent` sends the field's own
    // events instead. Those have the field as their source and so go on to the control.
    if (fArrows && source == fArrows) {
        if (eventNumber == kSpinUpEvent || eventNumber == kSpinDownEvent)
            StepComponent(eventNumber == kSpinUpEvent);
        return;
    }
    KControl::DoEvent(eventNumber, source, data);
}

void KEditTime::TypeDigit(int32_t digit) {
    if (fFrameMode == kFrameCountMode) {
        const int32_t ticksPerFrame = TicksPerFrame();
        // `fFrameTyping` tells whether a number is under way, which `fTypedFrame` alone cannot, as
        // 0 can be typed too. Typing 1, 2, 5 gives the frames 1, 12 and 125. 64 bits hold the
        // product until the limit is tested.
        const int64_t typed = fFrameTyping ? int64_t{fTypedFrame} * 10 + digit : digit;
        fFrameTyping = 1;
        int64_t time = typed * ticksPerFrame;
        if (time > kFrameCountMaximum) {
            time = kFrameCountMaximum;
            // At the limit the number is complete; the next digit starts a new one.
            StopTyping();
        } else {
            fTypedFrame = int32_t(typed);
        }
        SetTime(int32_t(time), true);
        return;
    }
    const int32_t maximum = ComponentMaximum(fCurrent);
    // The first digit typed into a newly selected component replaces its value; the next one
    // makes two digits with it.
    const int32_t previous = fTypedCharacter ? fTypedCharacter - '0' : 0;
    // Only the last digit typed is remembered, so the value slides. For seconds, 4, 5, 7 give 4,
    // 45, 57; an 8 then makes 78, above 59, and is taken alone as 8. A digit too large even alone,
    // such as 7 at 5 frames a second, is refused with a beep.
    int32_t value = (previous * 10 + digit) % 100;
    if (value > maximum) value = digit;
    if (value > maximum) {
        if (KApplication* application = GetApplication()) application->Beep(kRefusedDigitBeep);
        return;
    }
    fTypedCharacter = uint8_t('0' + digit);
    SetComponent(value, false);
}

// Ends a key that changed the time: inside the range the change stands, else `before`, the
// `CurrentValue` from ahead of the key, is put back. Either way the component is drawn highlighted
// and the message sent. The typed digits are kept after a refusal, so a number can pass through
// values below the minimum on its way to a valid one.
void KEditTime::FinishKey(KEvent& event, int32_t before) {
    const int32_t time = GetTime();
    int32_t value = CurrentValue();
    if (time >= fMinimumTime && time <= fMaximumTime) {
        // Cleared only for an accepted change; after a refused one the event still holds its
        // character.
        event.fCharacter = 0;
        DoEvent(kStepFinishedEvent, this, nullptr);
    } else {
        value = before;
    }
    SetComponent(value, true);
}

bool KEditTime::DoKeyEvent(KEvent& event) {
    const uint16_t key = event.fCharacter;
    if (fCurrent == kNoTimeComponent || key < 1 || key > 127) return KView::DoKeyEvent(event);
    const bool frameCount = fFrameMode == kFrameCountMode;
    // Has to be read before the switch, since the cases change the components directly.
    const int32_t before = CurrentValue();
    switch (key) {
    case kTimeHomeKey:
    case kTimePageUpKey:
    case kTimeEndKey:
    case kTimePageDownKey: {
        // Home and Page Up go to the maximum, End and Page Down to 0. The value is stored without
        // drawing, because `FinishKey` draws it.
        const bool toMaximum = key == kTimeHomeKey || key == kTimePageUpKey;
        const int32_t value = toMaximum ? ComponentMaximum(fCurrent) : 0;
        if (frameCount)
            SetTime(value, false);
        else
            fComponents[fCurrent] = value;
        FinishKey(event, before);
        return true;
    }
    case kTimeLeftKey:
    case kTimeRightKey:
        if (frameCount) return KView::DoKeyEvent(event);
        // Wraps around at both ends: left adds 2 modulo 3, so from the minutes (0) it goes to the
        // frames (2).
        Select(int16_t((fCurrent + (key == kTimeLeftKey ? kComponentCount - 1 : 1)) % kComponentCount));
        return true;
    case kTimeUpKey:
    case '+':
        StepComponent(true);
        return true;
    case kTimeDownKey:
    case '-':
        StepComponent(false);
        return true;
    case kTimeBackspaceKey:
        // In component mode the key is taken without effect.
        if (!frameCount) return true;
        if (fFrameTyping) {
            const int32_t ticksPerFrame = TicksPerFrame();
            // Removes the last digit: frame 125 becomes 12, and typing 7 next makes 127. When no
            // number is being typed, the whole frame number goes to 0 instead.
            fTypedFrame = ticksPerFrame ? GetTime() / (10 * ticksPerFrame) : 0;
            SetTime(fTypedFrame * ticksPerFrame, true);
        } else {
            StopTyping();
            SetTime(0, true);
        }
        FinishKey(event, before);
        return true;
    case kTimeDeleteKey:
        // Delete clears the frame number and then ends the editing as Enter does; in component
        // mode it just ends the editing.
        if (frameCount) {
            StopTyping();
            SetTime(0, true);
        }
        [[fallthrough]];
    case kTimeEnterKey:
    case kTimeReturnKey: {
        // Drawn plain while `fCurrent` still names the component. With nothing selected, later
        // keys go to the view until a component is selected again. This message carries the key
        // event as its data.
        RedrawComponent(fCurrent, false);
        fCurrent = kNoTimeComponent;
        StopTyping();
        DoEvent(fMessage, this, &event);
        return true;
    }
    default:
        break;
    }
    if (key >= '0' && key <= '9') {
        TypeDigit(key - '0');
        FinishKey(event, before);
        return true;
    }
    return KView::DoKeyEvent(event);
}

void KEditTime::BecameTarget() {
    // A component that is already selected is kept; otherwise the one that was current when the
    // field last resigned comes back.
    if (fCurrent == kNoTimeComponent) {
        fTypedCharacter = 0;
        fCurrent = fLast;
        if (fCurrent != kNoTimeComponent) RedrawComponent(fCurrent, true);
    }
    KStaticText::BecameTarget();
}

void KEditTime::ResignedTarget() {
    // Drawn and remembered before the selection is cleared, as both steps need the old `fCurrent`.
    if (fCurrent != kNoTimeComponent) RedrawComponent(fCurrent, false);
    fLast = fCurrent;
    fCurrent = kNoTimeComponent;
    StopTyping();
    KStaticText::ResignedTarget();
}

bool KEditTime::DoMouseDown(Point32 point, KEvent&, void*) {
    // A click anywhere in the field selects a component, so that the keys typed next are the
    // field's: the one under the point, else the one nearest to it across the field (a click
    // right of the digits takes the frames).
    int16_t hit = kNoTimeComponent;
    int32_t nearest = std::numeric_limits<int32_t>::max();
    for (int16_t i = 0; i < kComponentCount; ++i) {
        const Rect32& r = fComponentRects[i];
        if (r.IsEmpty()) continue;
        // Only the horizontal distance counts. The right edge is outside: for a cell from 2 to 16,
        // a click at 15 has distance 0 and one at 16 has distance 1. On a tie the left cell wins.
        // If all rectangles are empty, nothing is hit and the selection is cleared.
        const int32_t distance = point.h < r.left ? r.left - point.h : point.h >= r.right ? point.h - r.right + 1 : 0;
        if (distance < nearest) {
            nearest = distance;
            hit = i;
        }
    }
    Select(hit);
    // A click starts a new frame number too.
    StopTyping();
    return true;
}

void KEditTime::ReadFields(TStream& stream) {
    DeleteControlOnFailure(this, [&] {
        KStaticText::ReadFields(stream);
        AddFrameDrawer();
        if (KDrawer* frame = FindDrawer('fram')) frame->SetPhase(kPhaseInsideClip);
        SetCanBeTarget(true);
    });
}

// Drawing ------------------------------------------------------------------------------------------

void KEditTime::LayOut(KPort& port) {
    Rect32 content;
    GetContentRect(content);
    const int32_t height = content.bottom - content.top;
    const int32_t colon = port.TextWidth(TString15(":"));
    const int32_t digits = port.TextWidth(TString15("00"));
    int32_t left = 2;
    for (int16_t i = 0; i < kComponentCount; ++i) {
        // The cells leave one colon's width between them: with digits 14 wide and a colon 4 wide
        // they start at 2, 20 and 38, and the first colon lies from 16 to 20.
        fComponentRects[i] = {2, left, height - 2, left + digits};
        left += digits + colon;
    }
    fComponentRects[kComponentCount] = {};
    const Point32 location{0, content.right - kSpinArrowsWidth};
    const Point32 size{height, kSpinArrowsWidth};
    auto* arrows = new KSpinArrows;
    arrows->InitWith(this, location, size, false);
    // The arrows sit at these pixels whatever the dialog font.
    arrows->SetFrame({location.v, location.h, location.v + size.v, location.h + size.h}, false, false);
    // The field may have been dimmed before its arrows existed.
    arrows->SetDimmed(fDimmed, false, false);
    // A set `fArrows` also marks the layout as done: `Draw` then skips this method, which would
    // otherwise add a second pair of arrows.
    fArrows = arrows;
}

// Expects an erased cell, as it fills only a highlighted one. Grey text wins over the highlight
// when the field is dimmed.
void KEditTime::PrepareCell(KPort& port, const Rect16& rect, bool highlighted) {
    const KUIDefaults& defaults = GetUIDefaults();
    if (highlighted)
        port.FillRectRGB(rect, defaults.selection.red, defaults.selection.green, defaults.selection.blue);
    port.SetTextColor(fDimmed       ? defaults.greyText
                      : highlighted ? defaults.selectionText
                                    : defaults.buttonText);
}

void KEditTime::DrawComponent(KPort& port, int16_t component, bool highlighted) {
    if (fFrameMode == kFrameCountMode) {
        DrawFrameNumber(port, highlighted);
        return;
    }
    const int32_t value = fComponents[component];
    // The cell has room for two digits; any other value leaves it as it was drawn.
    if (value < 0 || value > 99) return;
    const Rect16 rect = ViewToPortRect(fComponentRects[component]);
    EraseRect(port, rect);
    PrepareCell(port, rect, highlighted);
    port.SetFont(fFont);
    TString15 text;
    AppendTwoDigits(text, value);
    port.DrawText(rect, text, kJustifyCentre, kCellTextOptions);
}

void KEditTime::DrawFrameNumber(KPort& port, bool highlighted) {
    const Rect16 rect = ViewToPortRect(kFrameNumberRect);
    EraseRect(port, rect);
    PrepareCell(port, rect, highlighted);
    port.SetFont(fFont);
    // Counted from the components, without ticks: 01:02:03 at 25 frames a second is 3 + (2 + 60) *
    // 25 = 1553.
    const int32_t frame =
        fComponents[kFramesComponent] +
        (fComponents[kSecondsComponent] + fComponents[kMinutesComponent] * 60) * fFramesPerSecond;
    TString15 text;
    text.SetInteger(frame);
    port.DrawText(rect, text, kJustifyRight, kCellTextOptions);
}

// Draws in the gap between cell `before` and the next one, so `before` cannot be the last cell.
// The font is the one `DrawComponent` has set.
void KEditTime::DrawColon(KPort& port, int16_t before) {
    const Rect32& left = fComponentRects[before];
    const Rect32& right = fComponentRects[before + 1];
    const KUIDefaults& defaults = GetUIDefaults();
    port.SetTextColor(fDimmed ? defaults.greyText : defaults.buttonText);
    port.DrawText(ViewToPortRect(Rect32{left.top, left.right, left.bottom, right.left}), TString15(":"),
                  kJustifyCentre, kCellTextOptions);
}

void KEditTime::RedrawComponent(int16_t component, bool highlighted) {
    // Before the first `Draw` there are no cells yet; the stored values then appear with that
    // draw.
    if (!fArrows || component == kNoTimeComponent || !CanDrawNow() || !Focus(true, nullptr)) return;
    if (KPort* port = GetPort()) DrawComponent(*port, component, highlighted);
}

void KEditTime::Draw(KPort& port, const Rect32& area) {
    // Done here and not when the field is made, because the cell widths are measured with the
    // port.
    if (!fArrows) LayOut(port);
    EraseRect(port, ViewToPortRect(area));
    if (fFrameMode == kFrameCountMode) {
        DrawFrameNumber(port, fCurrent != kNoTimeComponent);
    } else {
        for (int16_t i = 0; i < kComponentCount; ++i) {
            DrawComponent(port, i, i == fCurrent);
            if (i + 1 < kComponentCount) DrawColon(port, i);
        }
    }
    KView::Draw(port, area);
}
