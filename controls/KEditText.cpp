// controls/KEditText.cpp - the editable text field and the number field.
#include "controls/KEditText.h"

#include "controls/KAlertCommand.h"
#include "controls/KPlatformControl.h"
#include "controls/KSpinArrows.h"
#include "controls/TEditTextReturnBehavior.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/ResourceFile.h"
#include "foundation/TStream.h"
#include "framework/KEditPeer.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"
#include "framework/KUIDefaults.h"

#include <algorithm>

namespace {

/// The stream's maximum length below 1 means this.
constexpr int16_t kLongestText = 32767;
/// The multi-line bit of the stream's flags.
constexpr int32_t kMultiLineFlag = 0x2000;
/// The vertical determiner that takes the platform's standard field.
constexpr int32_t kSizeStandardField = 2;
/// Keys a field leaves to the view: Enter, Help (framework/KView.h), Tab, Escape; Return in a
/// single-line field.
constexpr uint16_t kFieldEnterKey = 3, kFieldTabKey = 9, kFieldReturnKey = 13, kFieldEscapeKey = 27;
/// Characters above this one are printable and count against the maximum length.
constexpr uint16_t kLastControlCharacter = 32;
/// The undo and redo texts ('STR#' index) of a modified field.
constexpr int32_t kTypingUndoText = 120;
/// Text at least this long is always drawn by the peer.
constexpr int32_t kLongestStaticDraw = 256;
/// The caret's blink time (the system's default); the field idles at half of it.
constexpr uint32_t kCaretBlinkMilliseconds = 530;
constexpr int32_t kMillisecondsPerTick = 16;
/// The view user value of a number field with arrows.
constexpr int32_t kArrowsStyle = 0;

/// The peer is placed into the field's window for a scope and parked again at its end (also when
/// the scope is left by a failure).
class TPlacedPeer {
public:
    TPlacedPeer(KEditPeer& peer, KView& view) : fPeer(peer) { fPeer.Place(view.GetWindowPeer()); }
    ~TPlacedPeer() { fPeer.Place(nullptr); }
    // A copy would park the peer at the end of its own scope while the original still needs it in
    // the window.
    TPlacedPeer(const TPlacedPeer&) = delete;
    TPlacedPeer& operator=(const TPlacedPeer&) = delete;

private:
    KEditPeer& fPeer;
};

} // namespace

// KEditText ----------------------------------------------------------------------------------------

KEditText::KEditText() {
    fAcceptsFocus = true;
}

KEditText::~KEditText() {
    delete fPeer;
}

// Runs `call` with the peer in the window. Without a peer the call is skipped silently, so
// variables it would fill keep the caller's initial values. Do not nest these scopes: the end of
// the inner one parks the peer while the outer one is still using it.
template <class Call>
void KEditText::WithPlacedPeer(Call&& call) {
    if (!fPeer) return;
    TPlacedPeer placed(*fPeer, *this);
    call(*fPeer);
}

// Needs `fMultiLineEdit`, `fFont` and the dimmed and hidden states set beforehand, because the
// peer is built from them. It overwrites `fPeer`, so it may run only once per field, from
// `InitWith` or `ReadFields`.
void KEditText::MakePeer() {
    fPeer = NewEditPeer(*this, fMultiLineEdit, fMultiLineEdit);
    if (!fPeer) return;
    THeapString text;
    // The qualified call matters: this class's own `GetText` would ask the new peer, which has not
    // received the text yet.
    KStaticText::GetText(text);
    fPeer->SetFont(fFont);
    fPeer->SetText(text);
    fPeer->SetEnabled(!fDimmed);
    if (fHidesText) fPeer->SetHidesText(true);
}

void KEditText::SetHidesText(bool hides) {
    if (fHidesText == hides) return;
    fHidesText = hides;
    if (fPeer) fPeer->SetHidesText(hides);
    // `Draw` picks its drawing path by `fHidesText`, so the whole field has to be painted again.
    InvalidateAll();
}

void KEditText::InitWith(KView* superview, Point32 location, Point32 size, int16_t maxLength, bool multiLine) {
    fMultiLineEdit = multiLine;
    KStaticText::InitWith(superview, location, size, kSizeStored, kSizeStored, -1, 0);
    DeleteControlOnFailure(this, [&] {
        MakePeer();
        if (fFramed) AddFrameDrawer();
    });
    fMaxLength = maxLength;
    OffsetMargins({2, 2}, false);
    SetEnabled(true);
}

void KEditText::GetSelection(int16_t& start, int16_t& end) {
    start = end = 0;
    if (fPeer) fPeer->GetSelection(start, end);
}

// Used for gaining and for losing the target. A field that is invisible or cannot be focused keeps
// its selection as it is.
void KEditText::ActivateText(bool active) {
    if (!fPeer || !IsVisible() || !Focus(true, nullptr)) return;
    WithPlacedPeer([active](KEditPeer& peer) { peer.Invalidate(active); });
    // The peer paints across the whole field, so whatever lies on top of it, such as a number
    // field's arrows, must be drawn again.
    DrawOverPeer();
    // The end is cut to the text's length by `SetSelection`: with 5 characters this selects 0 to
    // 5.
    SetSelection(0, kLongestText, false);
}

void KEditText::SetSelection(int16_t start, int16_t end, bool redraw) {
    if (!fPeer) return;
    start = start < 1 ? int16_t(0) : int16_t(start & 0x7FFF);
    // The peer's own length: typing changes it after the text was last set.
    end = int16_t(std::min<int32_t>(end, fPeer->GetTextLength()));
    // Only a visible change needs the peer in the window. If the focus fails, the selection is
    // still set, just without drawing.
    if (redraw && Focus(true, nullptr)) {
        WithPlacedPeer([&](KEditPeer& peer) { peer.SetSelection(start, end); });
        DrawOverPeer();
    } else {
        fPeer->SetSelection(start, end);
    }
}

// Does not shorten text already in the field; the new limit takes effect at the next printable key
// and in `GetValidationError`.
void KEditText::SetMaxLength(int16_t maxLength) {
    fMaxLength = maxLength;
}

// Copies the peer's text into the static text's storage, which is what `ReportResignError`
// restores and what the field draws when it is not the target. The base setter is called directly
// because the peer already holds this text.
void KEditText::CommitText() {
    if (!fPeer) return;
    THeapString text;
    fPeer->GetText(text);
    KStaticText::SetText(text, false);
    fModified = false;
}

int16_t KEditText::GetMaxLength() {
    return fMaxLength;
}

bool KEditText::IsModified() {
    return fModified;
}

void KEditText::SetModified(bool modified) {
    fModified = modified;
}

bool KEditText::DoIdle(int32_t phase) {
    if (phase == 1 && fPeer && IsEnabled() && CanDrawNow() && Focus(true, nullptr))
        WithPlacedPeer([](KEditPeer& peer) { peer.Blink(); });
    return false;
}

bool KEditText::DoKeyEvent(KEvent& event) {
    if (GetUIDefaults().flag1 != 0 && event.IsAltKeyDown()) return KView::DoKeyEvent(event);
    const uint16_t character = event.fCharacter;
    if (character == kFieldEnterKey || character == kHelpKey || character == kFieldTabKey ||
        character == kFieldEscapeKey || (character == kFieldReturnKey && !fMultiLineEdit))
        return KView::DoKeyEvent(event);
    // The key counts as handled even though nothing can be typed.
    if (!Focus(true, nullptr) || !fPeer) return true;
    // Control characters such as Backspace skip the length test, so a full field can still be
    // shortened.
    if (character > kLastControlCharacter) {
        int16_t start = 0, end = 0;
        fPeer->GetSelection(start, end);
        // The typed character replaces the selection. With a limit of 10 and 10 characters, 3 of
        // them selected, the result is 10 - 3 + 1 = 8 and passes; with none selected it is 11 and
        // is refused.
        if (fMaxLength < fPeer->GetTextLength() - (end - start) + 1) {
            // This also puts the stored text back, so the typing since the last commit or
            // `SetText` is lost, not just this key.
            ReportResignError(kTooLongError);
            return true;
        }
    }
    Rect16 caret;
    WithPlacedPeer([&](KEditPeer& peer) {
        peer.HandleKey(event);
        // Read in the same scope as the key, while the peer is still placed in the window.
        peer.GetCaretRect(caret);
    });
    DrawOverPeer();
    // `Point16` lists h first, `Point32` and `Rect32` list v first. A caret 1 wide and 13 high
    // therefore gives a size of {13, 1}.
    const Point32 caretTopLeft = PortToViewPoint({caret.left, caret.top});
    const Point32 caretSize{caret.bottom - caret.top, caret.right - caret.left};
    RevealRect({caretTopLeft.v, caretTopLeft.h, caretTopLeft.v + caretSize.v, caretTopLeft.h + caretSize.h},
               caretSize, true);
    // Sent for the first typed change only, and before `fModified` is set, so a receiver still
    // sees the field as unmodified. `CommitText` clears the flag and thereby arms the event again.
    if (!fModified) KControl::DoEvent(kTextChangedByUserEvent, this, nullptr);
    fModified = true;
    return true;
}

bool KEditText::DoMenuCommand(int32_t command) {
    // Answers true even without a peer or focus, so an edit command never travels on to the next
    // handler from here.
    const auto byPeer = [this, command] {
        if (fPeer && Focus(true, nullptr)) {
            WithPlacedPeer([command](KEditPeer& peer) { peer.DoEditCommand(command); });
            DrawNow();
        }
        return true;
    };
    switch (command) {
    case kEditCutCommand:
    case kEditPasteCommand:
    case kEditClearCommand: fModified = true; return byPeer();
    case kEditUndoCommand:
    // With nothing typed, undo and redo go on to the next handler instead of ending in this field.
    case kEditRedoCommand: return fModified ? byPeer() : KCommandHandler::DoMenuCommand(command);
    case kEditCopyCommand: return byPeer();
    case kSelectAllCommand: SetSelection(0, kLongestText, true); return true;
    default: return KCommandHandler::DoMenuCommand(command);
    }
}

void KEditText::DoSetupMenus() {
    KStaticText::DoSetupMenus();
    // The same condition as in `DoMenuCommand`: an unmodified field leaves undo and redo to
    // others.
    if (fModified) {
        EnableCommand(kEditUndoCommand, true);
        EnableCommand(kEditRedoCommand, true);
        if (KApplicationServices* application = GetApplicationServices())
            application->SetUndoRedoText(kTypingUndoText, kTypingUndoText, nullptr, nullptr);
    }
    for (int32_t command : {kEditCopyCommand, kEditCutCommand, kEditPasteCommand, kSelectAllCommand,
                            kEditClearCommand})
        EnableCommand(command, true);
}

int16_t KEditText::GetValidationError() {
    if (const int16_t error = KView::GetValidationError()) return error;
    // Measures the peer's current text, not the stored one. This catches pasted text, which
    // `DoMenuCommand` does not measure.
    return fPeer && fPeer->GetTextLength() > fMaxLength ? kTooLongError : 0;
}

int16_t KEditText::GetResignError() {
    PrepareForChange(this);
    return GetValidationError();
}

void KEditText::ReportResignError(int16_t error) {
    // Neither value brings up an alert or changes the text.
    if (error == 0 || error == -1) return;
    // Errors outside the known range get the general message, which keeps the string index valid.
    const int16_t index = error >= kOtherValidationError && error <= kTooLongError ? error : kOtherValidationError;
    TString255 message;
    GetIndexedString(message, kValidationMessagesId, index);
    PostCommand(new KAlertCommand(kValidationAlertId, message));
    THeapString stored;
    KStaticText::GetText(stored);
    // The text is restored before the field becomes the target again, so that `BecameTarget`
    // selects the restored text.
    SetText(stored, true);
    if (!IsTarget())
        if (KApplicationServices* application = GetApplicationServices()) application->SetTarget(this);
}

void KEditText::BecameTarget() {
    ActivateText(true);
    KStaticText::BecameTarget();
}

void KEditText::ResignedTarget() {
    ActivateText(false);
    // Must come before the repaint: once the field is not the target, a short single-line text is
    // drawn from the static text's storage.
    CommitText();
    KStaticText::ResignedTarget();
    // No longer edited, the field shows its text as it does when not the target.
    InvalidateAll();
}

OSType KEditText::GetTypeKey() {
    return kEditTextTypeKey;
}

void KEditText::DoPostCreate(KContentHandler* document) {
    KStaticText::DoPostCreate(document);
    SetCursorID(kIBeamCursor);
    // In whole numbers: 530 / 16 = 33 ticks, halved to 16. The lower bound of 1 keeps the
    // frequency from reaching 0 if the constants change.
    SetIdleFrequency(std::max<int32_t>(1, int32_t(kCaretBlinkMilliseconds) / kMillisecondsPerTick / 2));
    // `DoKeyEvent` hands Return to the view only in a single-line field; a multi-line field takes
    // it as text. A behavior already present under this id is kept.
    if (!fMultiLineEdit && !FindBehavior(kEditTextReturnBehaviorId)) AddBehavior(new TEditTextReturnBehavior);
}

void KEditText::Open() {
    if (fPeer) fPeer->NotifyOpened();
    KStaticText::Open();
}

void KEditText::NotifyMoved() {
    if (fPeer) fPeer->NotifyMoved();
    KStaticText::NotifyMoved();
}

void KEditText::ComputeOrigin() {
    // The caret is drawn at the old origin: it goes before the origin moves.
    if (fPeer && IsTarget() && GetWindow()) fPeer->HideCaret();
    KStaticText::ComputeOrigin();
}

void KEditText::SetDimmed(bool dimmed, bool redraw, bool recurse) {
    if (fPeer) fPeer->SetEnabled(!dimmed);
    KStaticText::SetDimmed(dimmed, redraw, recurse);
}

void KEditText::Draw(KPort& port, const Rect32& area) {
    // The peer painted all of the field: without a background of its own it stands on the face.
    // Only the area drawn: a redraw of the text alone leaves the arrows as they are.
    EraseBackground(port, ViewToPortRect(CalcExtent().Intersect(area)));
    const int32_t length = fPeer ? fPeer->GetTextLength() : 0;
    // A hidden text is drawn by the peer only, which shows marks in its place.
    if (!fMultiLineEdit && !fHidesText && !IsTarget() && length < kLongestStaticDraw) {
        KStaticText::Draw(port, area);
        return;
    }
    // The peer draws the text here, so the static text's `Draw` is bypassed; otherwise the text
    // would appear twice.
    WithPlacedPeer([](KEditPeer& peer) { peer.Redraw(); });
    KView::Draw(port, area);
}

bool KEditText::DoMouseDown(Point32 point, KEvent& event, void*) {
    // A right click is swallowed without moving the caret or the selection.
    if (event.fRightButton) return true;
    const Point16 where = ViewToPortPoint(point);
    WithPlacedPeer([&](KEditPeer& peer) { peer.TrackClick(where, event); });
    DrawOverPeer();
    return true;
}

// The reads must follow the stream's order: the static text's fields, the maximum length, then the
// flags. The peer is made last because it depends on the font and the multi-line flag.
void KEditText::ReadFields(TStream& stream) {
    KStaticText::ReadFields(stream);
    if (fVerticalDeterminer == kSizeStandardField) {
        const KUIDefaults& defaults = GetUIDefaults();
        const int32_t height = defaults.metricF;
        // Keeps the field centred on its old place: a height of 30 reduced to 20 moves the top
        // down by 5.
        fLocation.v += (fSize.v - height) / 2;
        fSize.v = height;
        fFont = defaults.defaultFont;
        // The two looks differ at exactly 16: the 3D look gives a margin of 1 there, the flat look
        // 2.
        const int32_t margin = defaults.look3D ? (height > 16 ? 3 : 1) : (height >= 16 ? 2 : 1);
        fMargins = {margin, margin, margin, margin};
    }
    int16_t maxLength = 0;
    int32_t flags = 0;
    ReadShort(stream, maxLength);
    ReadLong(stream, flags);
    fMaxLength = maxLength < 1 ? kLongestText : maxLength;
    fMultiLineEdit = (flags & kMultiLineFlag) != 0;
    MakePeer();
    if (fFramed && !fMultiLineEdit) AddFrameDrawer();
}

void KEditText::SetFontSpec(const KFontSpec& font) {
    KStaticText::SetFontSpec(font);
    if (fPeer) fPeer->SetFont(font);
}

// Answers the text as currently typed, committed or not. Without a peer, `text` is left unchanged.
void KEditText::GetText(TString& text) {
    if (fPeer) fPeer->GetText(text);
}

void KEditText::SetText(const TString& text, bool redraw) {
    // Stored even when there is no peer yet, so that `MakePeer` can pick it up later.
    KStaticText::SetText(text, false);
    if (!fPeer) return;
    if (redraw && Focus(true, nullptr)) {
        WithPlacedPeer([&](KEditPeer& peer) { peer.SetText(text); });
        Rect32 content;
        GetContentRect(content);
        if (KPort* port = GetPort()) HandleDraw(port, content);
    } else {
        fPeer->SetText(text);
    }
}

// KEditNumber --------------------------------------------------------------------------------------

KEditNumber::KEditNumber() {
    SetTargetAfterSubViews(false);
}

void KEditNumber::InitWith(KView* superview, Point32 location, Point32 size, int32_t value, int32_t minimum,
                           int32_t maximum, bool multiLine) {
    fHasArrows = false;
    KEditText::InitWith(superview, location, size, 255, multiLine);
    // The range comes before the value, because `SetNumber` clamps to it.
    SetMinimum(minimum);
    SetMaximum(maximum);
    SetNumber(value, false);
}

int32_t KEditNumber::GetNumber() {
    THeapString text;
    GetText(text);
    return text.ToInteger();
}

void KEditNumber::SetNumber(int32_t value, bool redraw) {
    // `std::clamp` requires an upper bound not below the lower one. With a minimum of 5 and a
    // maximum of 3 the range becomes 5 to 5, so the minimum wins.
    value = std::clamp(value, fMinimum, std::max(fMinimum, fMaximum));
    TString31 text;
    text.SetInteger(value);
    SetText(text, redraw);
}

int32_t KEditNumber::GetDragStep() {
    return GetStep(true);
}

void KEditNumber::Step(bool up) {
    // Added in 64 bits, since 2147483647 + 1 would overflow; the sum is cut back to 32 bits before
    // `SetNumber` applies the field's own range.
    const int64_t next = int64_t{GetNumber()} + GetStep(up);
    SetNumber(int32_t(std::clamp<int64_t>(next, INT32_MIN, INT32_MAX)), true);
}

int32_t KEditNumber::GetStep(bool up) {
    return up ? 1 : -1;
}

void KEditNumber::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    const bool fromArrows = fArrows && source == fArrows;
    if (fromArrows && (eventNumber == kSpinUpEvent || eventNumber == kSpinDownEvent)) {
        Step(eventNumber == kSpinUpEvent);
        // Stepping does not set the modified flag, so each step of an unedited field sends this
        // event, unlike typing.
        if (!IsModified()) KControl::DoEvent(kTextChangedByUserEvent, this, nullptr);
        Focus(true, nullptr);
        return;
    }
    if (fromArrows && eventNumber == kStepFinishedEvent) {
        // Sent on with the field as the source, so receivers need not know about the arrows inside
        // it.
        KControl::DoEvent(eventNumber, this, data);
        return;
    }
    KControl::DoEvent(eventNumber, source, data);
}

OSType KEditNumber::GetTypeKey() {
    return kEditNumberTypeKey;
}

Rect32 KEditNumber::GetExtent() {
    return KControl::GetExtent();
}

bool KEditNumber::ContainsPoint(Point32 point) {
    return GetExtent().ContainsPoint(point);
}

bool KEditNumber::DoSetCursor(Point32 point) {
    Rect32 content;
    GetContentRect(content);
    // The content rectangle leaves out the arrows, so over them the plain arrow cursor shows.
    SetCursorById(content.ContainsPoint(point) ? GetCursorID() : kArrowCursor);
    return true;
}

int16_t KEditNumber::GetValidationError() {
    THeapString text;
    GetText(text);
    // An empty field is valid only while it is indeterminate.
    if (text.GetByteLength() == 0) return IsIndeterminate() ? 0 : kNotANumberError;
    if (!text.IsNumeric()) return kNotANumberError;
    int16_t error = kAboveMaximumError;
    TFailureFrame frame;
    try {
        const int32_t number = text.ToInteger();
        // With a range of 1 to 10, 0 is below the minimum, 10 is accepted and 11 is above the
        // maximum.
        error = number < fMinimum ? kBelowMinimumError : number <= fMaximum ? 0 : kAboveMaximumError;
        frame.Remove();
    } catch (const TFailure&) {
        // A text that passed `IsNumeric` but fails to convert is reported as above the maximum.
        error = kAboveMaximumError;
    }
    return error;
}

void KEditNumber::ReadFields(TStream& stream) {
    KEditText::ReadFields(stream);
    int32_t value = 0, minimum = 0, maximum = 0;
    ReadLong(stream, value);
    ReadLong(stream, minimum);
    ReadLong(stream, maximum);
    // Through the setters: a field that keeps its range in other units (the fixed number
    // fields' floats) takes the stream's range too.
    SetMinimum(minimum);
    SetMaximum(maximum);
    fHasArrows = GetReferenceValue() == kArrowsStyle;
    if (fHasArrows) {
        fSubViewsWantCursor = true;
        // At the right edge, inside the field.
        const Point32 location{0, fSize.h - kSpinArrowsWidth};
        const Point32 size{fSize.v, kSpinArrowsWidth};
        fArrows = new KSpinArrows;
        fArrows->InitWith(this, location, size, true);
        // Made in code, the arrows' location and size went through the dialog-unit conversion;
        // they sit at these pixels whatever the dialog font.
        fArrows->SetFrame({location.v, location.h, location.v + size.v, location.h + size.h}, false, false);
    }
    // Comes last, when the peer exists and the range is set; the value was read before its range
    // and may lie outside it.
    SetNumber(value, false);
}

void KEditNumber::DrawOverPeer() {
    if (fArrows && fArrows->IsVisible()) fArrows->DrawNow();
}

void KEditNumber::GetContentRect(Rect32& rect) {
    KControl::GetContentRect(rect);
    // `fHasArrows` is set before the arrows are made, so both are tested.
    if (fHasArrows && fArrows) rect.right -= kSpinArrowsWidth;
}

void KEditNumber::SetIndeterminate(bool indeterminate, bool redraw) {
    KControl::SetIndeterminate(indeterminate, false);
    // The base version is called on purpose: this class's `SetText` ends by clearing the
    // indeterminate state that was just set.
    if (indeterminate) KEditText::SetText(THeapString(), false);
    if (redraw) InvalidateAll();
}

void KEditNumber::SetText(const TString& text, bool redraw) {
    int16_t start = 0, end = 0;
    GetSelection(start, end);
    // Must be found out before the text changes. An empty target field counts as wholly selected
    // too, since 0 to 0 is its full length.
    const bool wholeSelected = IsTarget() && fPeer && start == 0 && end == fPeer->GetTextLength();
    KEditText::SetText(text, redraw);
    // Stepping from 9 to 10 with everything selected leaves 0 to 2 selected, so the next key still
    // replaces the whole number.
    if (wholeSelected) SetSelection(0, int16_t(text.GetByteLength()), redraw);
    SetIndeterminate(false, false);
}
