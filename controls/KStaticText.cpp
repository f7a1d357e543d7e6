// controls/KStaticText.cpp - the static text and the parameter texts.
#include "controls/KStaticText.h"

#include "controls/KIconView.h"
#include "controls/KPicture.h"
#include "controls/KPlatformControl.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/ResourceFile.h"
#include "framework/KClassicDialog.h"
#include "framework/KPort.h"
#include "framework/KUIDefaults.h"

#include <algorithm>

namespace {

constexpr int32_t kParamTextCount = 4;
// Compared with the view's whole reference value in ReadFields, not tested as a bit.
constexpr int32_t kStyleTruncates = 1;
/// `KPort::DrawText` options.
constexpr int16_t kTextErase = 1;
constexpr int16_t kTextOneLine = 2;
constexpr int16_t kTextCentredVertically = 4;
constexpr int16_t kTextMnemonic = 8;

TString31& ParamText(int32_t index) {
    // Built on first use, so the texts exist even for a caller that runs during static
    // initialisation. The index is not checked: callers must keep it from 0 to 3.
    static TString31 texts[kParamTextCount];
    return texts[index];
}

/// Whether the view lies on a picture or an icon drawn before it (a label on a picture): there
/// the picture, not the background, shows between the letters.
bool LiesOnAPicture(KView& view) {
    KView* superview = view.GetSuperView();
    if (!superview) return false;
    const Rect32 frame = view.GetFrame();
    for (int32_t i = 1; i <= superview->CountSubViews(); ++i) {
        KView* sibling = superview->GetSubView(i);
        // Subviews are walked in list order, so reaching the view itself means nothing before it
        // qualified. In the list picture, label, icon, the label sees only the picture.
        if (sibling == &view) return false;
        const bool picture = dynamic_cast<KPicture*>(sibling) || dynamic_cast<KIconView*>(sibling);
        if (picture && sibling->IsShown() && !sibling->GetFrame().Intersect(frame).IsEmpty()) return true;
    }
    return false;
}

} // namespace

void SetParamText(const TString& text0, const TString& text1, const TString& text2, const TString& text3) {
    const TString* texts[kParamTextCount] = {&text0, &text1, &text2, &text3};
    for (int32_t i = 0; i < kParamTextCount; ++i) {
        TString31& stored = ParamText(i);
        stored.SetBytes(texts[i]->GetText(), std::min(texts[i]->GetByteLength(), stored.GetCapacity()));
    }
}

const TString& GetParamText(int32_t index) {
    // Hands out the stored text itself, not a copy: a reference that is kept reads the new text
    // after the next SetParamText.
    return ParamText(index);
}

KStaticText::KStaticText() {
    fMessage = kStaticTextMessage;
}

void KStaticText::InitWith(KView* superview, Point32 location, Point32 size, int32_t horizontalDeterminer,
                           int32_t verticalDeterminer, int16_t textListId, int16_t textIndex) {
    KControl::InitView(superview, location, size, horizontalDeterminer, verticalDeterminer);
    fTextListId = textListId;
    fTextIndex = textIndex;
    if (textListId != -1) {
        DeleteControlOnFailure(this, [&] {
            TString255 text;
            GetIndexedString(text, textListId, textIndex);
            SetText(text, false);
        });
    }
    // The qualified call runs KEventHandler's version directly, whatever override of SetEnabled
    // the view may have.
    KEventHandler::SetEnabled(false);
}

void KStaticText::SubstituteParams(TString& text) {
    // Works on the caller's string. Draw passes a copy, so fText keeps its markers and changed
    // parameter texts show at the next draw without a new SetText.
    ParamTextSubstitute(text, ParamText(0), ParamText(1), ParamText(2), ParamText(3));
}

void KStaticText::GetText(TString& text) {
    text.Assign(fText);
}

void KStaticText::SetMultiLine(bool multiLine, bool redraw) {
    fMultiLine = multiLine;
    if (redraw) InvalidateAll();
}

void KStaticText::SetErase(bool erase, bool redraw) {
    fErase = erase;
    if (redraw) InvalidateAll();
}

void KStaticText::TextChanging() {}

void KStaticText::SetJustification(int16_t justification, bool redraw) {
    fJustification = justification;
    if (redraw) InvalidateAll();
}

void KStaticText::SetText(const TString& text, bool redraw) {
    if (fText.Equals(text)) return;
    // Called while fText still holds the old text, so an override can compare or save it.
    TextChanging();
    fText.Assign(text);
    // The new text is already stored here. When the view cannot draw now, nothing is invalidated
    // either, and the text appears with the next draw.
    if (!redraw || !CanDrawNow() || !Focus(true, nullptr)) return;
    KPort* port = GetPort();
    if (!port) return;
    Rect32 content;
    GetContentRect(content);
    EraseRect(*port, ViewToPortRect(content));
    HandleDraw(port, content);
}

void KStaticText::SetTextFromList(int16_t listId, int16_t index, bool redraw) {
    // Runs whether or not the string differs; SetText calls it again when it does, so an override
    // must tolerate two calls for one change.
    TextChanging();
    fTextListId = listId;
    fTextIndex = index;
    if (listId != -1) {
        TString255 text;
        GetIndexedString(text, listId, index);
        SetText(text, false);
    }
    if (redraw) InvalidateAll();
}

OSType KStaticText::GetTypeKey() {
    return kStaticTextTypeKey;
}

void KStaticText::Draw(KPort& port, const Rect32& area) {
    THeapString text;
    GetText(text);
    // Room for every marker to take a whole parameter text.
    const int32_t markers = text.GetByteLength() / 2;
    // A marker is two bytes and may grow to a text's full capacity, hence the 2 taken off. With a
    // capacity of 31, a 10-byte text of 5 markers reserves 10 + 5 * 29 = 155 bytes. This must
    // precede SubstituteParams, which does the growing.
    text.Reserve(text.GetByteLength() + markers * (TString31().GetCapacity() - 2));
    SubstituteParams(text);
    Rect32 content;
    GetContentRect(content);
    // The text paints its background first, so that a new text never lands on the old one: the
    // areas the framework invalidates are not erased, and a text may be drawn alone. The erase
    // flag's white does it otherwise.
    if (!fErase && !LiesOnAPicture(*this)) EraseBackground(port, ViewToPortRect(content));
    const KUIDefaults& defaults = GetUIDefaults();
    port.SetTextColor(fDimmed ? defaults.shadow2 : defaults.buttonText);
    int16_t options = 0;
    if (fErase) options |= kTextErase;
    if (!fMultiLine) options |= kTextOneLine | kTextCentredVertically;
    if (fMnemonicPrefix) options |= kTextMnemonic;
    port.DrawText(ViewToPortRect(content), text, fJustification, options);
    KView::Draw(port, area);
}

void KStaticText::ReadFields(TStream& stream) {
    KControl::ReadFields(stream);
    int16_t code = 0;
    ReadByte(stream, fMultiLine);
    ReadByte(stream, fErase);
    ReadShort(stream, code);
    switch (code) {
    case 0:
    case -2: fJustification = kJustifyLeft; break;
    case 1: fJustification = kJustifyCentre; break;
    case -1: fJustification = kJustifyRight; break;
    // Raised before the title fields are read, so fText keeps its earlier value.
    default: Failure(kBadJustification, 0); return;
    }
    TString255 text;
    ReadTitle(stream, text);
    fText.Assign(text);
    // Added after the code is decoded, so it combines with each justification: right-justified
    // text that truncates ends up as 2 + 8 = 10.
    if (GetReferenceValue() == kStyleTruncates) fJustification += kJustifyTruncate;
}

bool KStaticText::OfferKey(KEvent& event) {
    // A mnemonic of 0 means none; without that test an event whose character is 0 would match it.
    if (fMnemonic == 0 || event.fCharacter != fMnemonic || CountSubViews() == 0) return false;
    KView* field = FailIfNull(GetSubView(1));
    if (!field->IsEnabled()) return false;
    field->DoEvent(field->GetClickMessage(), field, nullptr);
    field->BecomeTarget();
    return true;
}
