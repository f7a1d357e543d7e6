// extension_views/TXPVWElementReader.cpp: the reader of view descriptions.
#include "extension_views/TXPVWElementReader.h"

#include "controls/KButton.h"
#include "controls/KGroupView.h"
#include "controls/KPicture.h"
#include "controls/KPopupView.h"
#include "controls/KStaticText.h"
#include "controls/SmallControls.h"
#include "controls/TColorChooser.h"
#include "controls/TFixedNumberText.h"
#include "controls/TSlider.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TStream.h"
#include "framework/KControlPeer.h"
#include "framework/KDrawers.h"
#include "framework/KMenuDef.h"
#include "framework/KPixMap.h"
#include "framework/KPlatform.h"
#include "framework/KUIDefaults.h"

#include <algorithm>
#include <cstring>

namespace {

/// Placement size determiners of every element.
constexpr int32_t kElementDeterminer = kSizeStored;
/// A pixel map's sides are 16-bit.
constexpr int32_t kLargestPixelSide = 0x7FFF;
/// The message of text and number fields.
constexpr int32_t kFieldMessage = 6;
/// The cursor and frame priorities of number fields with fixed decimals.
constexpr int16_t kFixedFieldCursor = 3;
constexpr uint8_t kFixedFieldFramePriority = 72;
constexpr uint8_t kFixedFieldOuterFramePriority = 95;
/// The user value of controls unless their kind says otherwise; a text control with it gets
/// its justification with the truncation flag.
constexpr int32_t kControlUserValue = 1;
/// A slider's default range: 0 to 100.0 in 16.16.
constexpr int32_t kSliderDefaultMaximum = 6553600;
// This value doubles as a string list id: `ApplyKindSettings` loads the slider's text from the
// list it names.
constexpr int32_t kSliderDefaultUserValue = 2000;
/// The default limits of number fields: a field described without them holds 100.
constexpr int32_t kNumberDefaultMinimum = 100;
constexpr int32_t kNumberDefaultMaximum = 0;

/// Deletes a drawer list made here with the drawers it owns (each once).
void DeleteDrawerList(KDrawerList* list) {
    if (!list) return;
    // The owned drawers are collected while the list can still be walked. A drawer may be entered
    // at several priorities, so each pointer is kept once; deleting it per entry would free it
    // twice. Drawers that are not owned are left alone.
    std::vector<KDrawer*> owned;
    for (int32_t i = 1; i <= list->Count(); ++i) {
        KDrawer* drawer = list->GetDrawer(i);
        if (drawer->IsOwned() && std::find(owned.begin(), owned.end(), drawer) == owned.end())
            owned.push_back(drawer);
    }
    delete list;
    for (KDrawer* drawer : owned) delete drawer;
}

// Lets a failure during the building of a list free its owned drawers too, which a plain delete of
// the list leaves behind.
struct TDrawerListDeleter {
    void operator()(KDrawerList* list) const { DeleteDrawerList(list); }
};
using TOwnedDrawerList = std::unique_ptr<KDrawerList, TDrawerListDeleter>;

/// A "fram" block: whether the drawer goes with the view, and its id.
class TFrameDrawerReader final : public TTokenObject {
public:
    bool ReadToken(OSType key, TStream& stream) override {
        switch (key) {
        case 'FWVw':
            fOwned = ReadBoolToken(stream);
            return true;
        case 'Id  ':
            fId = OSType(ReadIntToken(stream));
            fHasId = true;
            return true;
        default:
            return TTokenObject::ReadToken(key, stream);
        }
    }

    bool fOwned = true;
    // Tells a stated id from a missing one, so that a drawer without "Id  " keeps the id it was
    // made with.
    bool fHasId = false;
    OSType fId = 0;
};

/// A "Draw" block: a new drawer list, entries at the priority "Prio" set last (0 at first).
class TDrawerListReader final : public TTokenObject {
public:
    bool ReadToken(OSType key, TStream& stream) override {
        switch (key) {
        case 'Prio':
            // Limits the value before it is narrowed to a byte: 300 becomes 255 and -5 becomes 0,
            // where the bare cast would turn 300 into 44.
            fPriority = uint8_t(std::clamp(ReadIntToken(stream), 0, 255));
            return true;
        case 'Main':
            fList->AddDrawer(GetStandardDrawer(StandardDrawer::Main), fPriority);
            return true;
        case 'fram': {
            // The nested block is read to its end before the drawer is made, so its keys may come
            // in any order.
            TFrameDrawerReader frame;
            frame.ReadBlock(stream);
            auto drawer = std::make_unique<KFrameDrawer>();
            drawer->SetOwned(frame.fOwned);
            if (frame.fHasId) drawer->SetId(frame.fId);
            // NOTE: with "FWVw" 0 the drawer is not freed with the view, as the format says.
            fList->AddDrawer(drawer.release(), fPriority);
            return true;
        }
        default:
            return TTokenObject::ReadToken(key, stream);
        }
    }

    // Owned by the reader until `ReadDrawerList` takes it; if the block fails halfway, the list
    // goes with the drawers it owns.
    TOwnedDrawerList fList{new KDrawerList};
    uint8_t fPriority = 0;
};

/// A "List" block of a popup: each "Elmt" appends an item.
class TItemListReader final : public TTokenObject {
public:
    explicit TItemListReader(KMenuDef& items) : fItems(items) {}
    bool ReadToken(OSType key, TStream& stream) override {
        // Keys other than "Elmt" are left to the base class.
        if (key != 'Elmt') return TTokenObject::ReadToken(key, stream);
        fItems.AppendItem(ReadStringToken(stream), 0, false, true);
        return true;
    }

private:
    KMenuDef& fItems;
};

/// Passes over `count` bytes of a binary block.
void SkipBytes(TStream& stream, int64_t count) {
    // The bytes are read and discarded in pieces of at most 256: a count of 600 takes reads of
    // 256, 256 and 88. A count of 0 reads nothing.
    uint8_t scratch[256];
    while (count > 0) {
        const int32_t n = int32_t(std::min<int64_t>(count, sizeof scratch));
        ReadBytes(stream, n, scratch, ByteForm::Raw);
        count -= n;
    }
}

} // namespace

// Elements ------------------------------------------------------------------------------------------

bool TXPVWElementReader::IsElementKey(OSType key) {
    // The list has two uses: the constructor accepts only these kinds, and `ReadToken` takes these
    // keys as the start of a nested element. A new kind needs an entry here, a view in the
    // constructor and a suitable branch in `Place`.
    switch (key) {
    case 'View': case 'Stat': case 'Edit': case 'NEdi': case 'FEdi': case '3DEd': case 'Slid':
    case 'Colo': case 'Radi': case 'Chck': case 'Butn': case 'Popp': case 'Clus': case 'Pict':
        return true;
    default:
        return false;
    }
}

// Makes the view and sets the defaults of its kind. The keys of the block then overwrite these
// members, and `End` carries them to the view, so a key that is absent leaves the default in
// force.
TXPVWElementReader::TXPVWElementReader(OSType kind, KView* parent) : fKind(kind), fParent(parent) {
    // Checked before anything is allocated; past this point one of the cases below gives `fView`
    // an object.
    if (!IsElementKey(kind)) Failure(-1, 0);
    // Controls start 0 by 0 with user value 1; a plain "View" keeps the values its members are
    // initialised with.
    if (IsControl()) {
        fSize[0] = fSize[1] = 0;
        fUserValue = kControlUserValue;
    }
    // Takes the height first, as `fSize` stores it: `size(10, 50)` is 10 high and 50 wide.
    const auto size = [this](int32_t v, int32_t h) {
        fSize[0] = v;
        fSize[1] = h;
    };
    switch (kind) {
    case 'View':
        fView = new KView;
        break;
    case 'Stat':
        fView = new KStaticText;
        fMessage = kStaticTextMessage;
        fEnabled = 0;
        break;
    case 'Edit':
        fView = new TVEditText;
        size(10, 50);
        fMessage = kFieldMessage;
        break;
    case 'NEdi':
    case 'FEdi':
    case '3DEd':
        // The three number fields share their setup. Every class made here must be a
        // `KEditNumber`, because `Place` casts to it.
        if (kind == 'NEdi') fView = new KEditNumber;
        else if (kind == 'FEdi') fView = new TFixedNumberText;
        else fView = new T3DUnitNumberText;
        size(10, kind == 'NEdi' ? 50 : 70);
        fMessage = kFieldMessage;
        fMinimum = kNumberDefaultMinimum;
        fMaximum = kNumberDefaultMaximum;
        if (kind != 'NEdi') {
            fSubViewsHandleCursor = 0;
            fCursorId = kFixedFieldCursor;
            fUserValue = kControlUserValue;
            // The list is held by the deleter that also frees its drawers while it is being
            // filled, and passes to `fDrawers` only when complete. A "Draw" block in the
            // description replaces it.
            TOwnedDrawerList drawers(new KDrawerList);
            drawers->AddDrawer(GetStandardDrawer(StandardDrawer::Main), kMainDrawerPriority);
            auto inner = std::make_unique<KFrameDrawer>();
            auto outer = std::make_unique<KFrameDrawer>();
            drawers->AddDrawer(inner.release(), kFixedFieldFramePriority);
            drawers->AddDrawer(outer.release(), kFixedFieldOuterFramePriority);
            fDrawers.reset(drawers.release());
        }
        break;
    case 'Slid':
        fView = new TSlider;
        fMessage = kStaticTextMessage;
        fMinimum = 0;
        fMaximum = kSliderDefaultMaximum;
        fUserValue = kSliderDefaultUserValue;
        break;
    case 'Colo':
        fView = new TColorButton;
        size(20, 30);
        fMessage = 1;
        break;
    case 'Radi':
        fView = new KRadio;
        size(20, 30);
        fMessage = kRadioButtonMessage;
        break;
    case 'Chck':
        fView = new KCheckBox;
        size(20, 30);
        fMessage = kCheckBoxMessage;
        break;
    case 'Butn':
        fView = new KButton;
        size(20, 30);
        fMessage = kPushButtonMessage;
        break;
    case 'Popp':
        fView = new KPopupView;
        size(20, 30);
        fMessage = kPopupMessage;
        // Collects the items of a "List" block; `ApplyKindSettings` copies them into the popup at
        // the end.
        fItems = std::make_unique<KMenuDef>(-1);
        break;
    case 'Clus':
        fView = new KGroupView;
        size(60, 70);
        fMessage = 1;
        fEnabled = 0;
        break;
    case 'Pict':
        fView = new KPicture;
        size(10, 10);
        fMessage = 1;
        fEnabled = 0;
        break;
    }
}

TXPVWElementReader::~TXPVWElementReader() {
    // Until `End` hands the view to its placement the reader owns it, so a failure while the block
    // is read deletes the view here.
    if (!fEnded) delete fView;
    // Still holds a list only when `ApplyCommonSettings` did not get to pass it to the view.
    DeleteDrawerList(fDrawers.release());
}

bool TXPVWElementReader::IsControl() const {
    return fKind != 'View';
}
bool TXPVWElementReader::IsText() const {
    // Sliders count as text: they accept the caption and font keys, and `ApplyTextSettings` casts
    // them to `KStaticText`. A kind added here must derive from that class.
    return fKind == 'Stat' || fKind == 'Slid' || IsEdit();
}
bool TXPVWElementReader::IsEdit() const {
    return fKind == 'Edit' || IsNumber();
}
bool TXPVWElementReader::IsNumber() const {
    return fKind == 'NEdi' || fKind == 'FEdi' || fKind == '3DEd';
}
bool TXPVWElementReader::IsTitled() const {
    // These kinds take "Capt" without being text; the caption reaches them as a title through
    // `Place` or, for "Clus", through `ApplyKindSettings`.
    return fKind == 'Radi' || fKind == 'Chck' || fKind == 'Butn' || fKind == 'Popp' || fKind == 'Clus';
}

int32_t TXPVWElementReader::BytesPerPixel() const {
    switch (fDepth) {
    case 8: return 1;
    case 16: return 2;
    case 24: return 3;
    case 32: return 4;
    // Zero marks a depth that is not supported: `ReadPixelLine` then keeps no bytes, and the
    // picture gets no pixel map.
    default: return 0;
    }
}

// Keys ----------------------------------------------------------------------------------------------

bool TXPVWElementReader::ReadToken(OSType key, TStream& stream) {
    // A nested element is read and placed completely while this one is still open. Its parent is
    // `fView`, whose own settings and placement follow only in this reader's `End`, so a child
    // cannot count on them.
    if (IsElementKey(key)) {
        TXPVWElementReader child(key, fView);
        child.ReadBlock(stream);
        // The returned view is not needed, since the placement has already put it under `fView`.
        child.End();
        return true;
    }
    // These keys only store values, so their order does not matter and a repeated key replaces the
    // earlier one. For "Pict", though, the sizes must come before the first "Line".
    switch (key) {
    case 'VwId': fViewId = ReadOSTypeToken(stream); return true;
    case 'PosY': fLocation[0] = ReadIntToken(stream); return true;
    case 'PosX': fLocation[1] = ReadIntToken(stream); return true;
    case 'SizY': fSize[0] = ReadIntToken(stream); return true;
    case 'SizX': fSize[1] = ReadIntToken(stream); return true;
    case 'Enab': fEnabled = ReadBoolToken(stream); return true;
    case 'FRes': fFRes = ReadBoolToken(stream); return true;
    case 'SHCr': fSubViewsHandleCursor = ReadBoolToken(stream); return true;
    case 'Curs': fCursorId = ReadIntToken(stream); return true;
    case 'User': fUserValue = ReadIntToken(stream); return true;
    case 'Draw': ReadDrawerList(stream); return true;
    default: break;
    }
    // From here on keys are accepted by kind; one that the kind does not take falls through to the
    // base class at the end.
    if (IsControl()) {
        if (key == 'Hilt') {
            fHilite = ReadBoolToken(stream);
            return true;
        }
        if (key == 'Mesg') {
            fMessage = ReadIntToken(stream);
            return true;
        }
    }
    if ((IsText() || IsTitled()) && key == 'Capt') {
        fCaption = ReadStringToken(stream);
        return true;
    }
    if (IsText()) {
        switch (key) {
        case 'Just':
            switch (ReadOSTypeToken(stream)) {
            case 'Left': fJustification = kJustifyLeft; break;
            case 'Cent': fJustification = kJustifyCentre; break;
            case 'Righ': fJustification = kJustifyRight; break;
            default: break; // any other code leaves it as it was
            }
            return true;
        case 'Wrap': fWrap = ReadBoolToken(stream); return true;
        case 'Eras': fErase = ReadBoolToken(stream); return true;
        case 'Bold': fBold = ReadBoolToken(stream); return true;
        case 'Ital': fItalic = ReadBoolToken(stream); return true;
        default: break;
        }
    }
    if (IsEdit()) {
        if (key == 'MaxC') {
            fMaxChars = int16_t(ReadIntToken(stream));
            return true;
        }
        if (key == 'MulL') {
            fMultiLine = ReadBoolToken(stream);
            return true;
        }
    }
    if (IsNumber() || fKind == 'Slid') {
        if (key == 'MinV') {
            fMinimum = ReadIntToken(stream);
            return true;
        }
        if (key == 'MaxV') {
            fMaximum = ReadIntToken(stream);
            return true;
        }
    }
    if (fKind == 'Popp' && key == 'List') {
        ReadItemList(stream);
        return true;
    }
    if (fKind == 'Pict') {
        // The depth starts the picture over: pixels read so far are dropped and the next "Line"
        // sizes the buffer anew. "Prof" must therefore come before the lines it describes.
        if (key == 'Prof') {
            fDepth = ReadIntToken(stream);
            fPixels.clear();
            fPixels.shrink_to_fit();
            fPixelRoom = 0;
            fPixelWidth = fPixelHeight = 0;
            fBufferMade = false;
            return true;
        }
        if (key == 'Line') {
            ReadPixelLine(stream);
            return true;
        }
    }
    return TTokenObject::ReadToken(key, stream);
}

void TXPVWElementReader::ReadDrawerList(TStream& stream) {
    // The block goes into a separate reader first, so a failure inside it leaves the element's
    // present list untouched.
    TDrawerListReader reader;
    reader.ReadBlock(stream);
    // The new list replaces the element's; the previous one goes with its drawers.
    DeleteDrawerList(fDrawers.release());
    fDrawers.reset(reader.fList.release());
}

void TXPVWElementReader::ReadItemList(TStream& stream) {
    // A second "List" replaces the items of the first instead of adding to them.
    fItems->RemoveAllItems();
    TItemListReader reader(*fItems);
    reader.ReadBlock(stream);
}

// Appends one block of pixel data to `fPixels` within the room fixed by the first line. The block
// is always consumed whole, even when nothing of it is kept.
void TXPVWElementReader::ReadPixelLine(TStream& stream) {
    const int64_t length = ReadBinaryBlockLength(stream);
    // Zero until a "Prof" with a supported depth was read; no buffer is sized then.
    const int32_t pixelBytes = BytesPerPixel();
    if (pixelBytes > 0 && !fBufferMade) {
        // The first line sizes the buffer from the sizes read so far; sides a pixel map cannot
        // have leave it without room.
        fBufferMade = true;
        // The sides are copied, so a size key after the first line still changes the view but no
        // longer the pixel map.
        fPixelWidth = fSize[1];
        fPixelHeight = fSize[0];
        const bool fits = fPixelWidth > 0 && fPixelWidth <= kLargestPixelSide && fPixelHeight > 0 &&
                          fPixelHeight <= kLargestPixelSide;
        // Computed in 64 bits: the largest sides at 32 bits give 32767 * 32767 * 4 = 4294705156
        // bytes, too much for a signed 32-bit integer.
        fPixelRoom = fits ? int64_t{fPixelWidth} * fPixelHeight * pixelBytes : 0;
    }
    // Whole 32-bit words, as many as still fit; the rest of the block is passed over.
    const int64_t free = std::max<int64_t>(0, fPixelRoom - int64_t(fPixels.size()));
    // A block of 10 bytes with 100 free keeps 8 and leaves 2 to be skipped. With no room left
    // `kept` is 0 and the whole block is skipped.
    const int64_t kept = std::min(length / 4, free / 4) * 4;
    if (kept > 0) {
        const size_t at = fPixels.size();
        fPixels.resize(at + size_t(kept));
        ReadBytes(stream, int32_t(kept), fPixels.data() + at, ByteForm::Raw);
    }
    // The stream has to stand behind the data before the next key is read; otherwise pixel bytes
    // would be taken for keys.
    SkipBytes(stream, length - kept);
    SkipToBinaryEnd(stream);
}

// End of the element ----------------------------------------------------------------------------------

KView* TXPVWElementReader::End() {
    // A reader places its view once; a second call raises -1 instead of inserting the view again.
    if (fEnded) Failure(-1, 0);
    // The order matters: the common font is set before the text style is derived from it, and the
    // kind settings come last because a slider's string replaces its caption.
    ApplyCommonSettings();
    if (IsControl()) ApplyControlSettings();
    if (IsText()) ApplyTextSettings();
    ApplyKindSettings();
    KView* view = fView;
    // From here the view is the placement's: a failed placement deletes it.
    fEnded = true;
    Place();
    // Both steps follow the placement. The popup needs the placed field's extent and becomes its
    // subview.
    if (fKind == '3DEd') AddUnitPopup();
    if (fKind == 'Pict') GivePixMap();
    return view;
}

void TXPVWElementReader::ApplyCommonSettings() {
    fView->SetId(fViewId);
    fView->SetEnabled(fEnabled != 0);
    fView->SetSubViewsWantCursor(fSubViewsHandleCursor != 0);
    fView->SetCursorID(int16_t(fCursorId));
    // The view takes over the list, leaving `fDrawers` empty for the destructor. Without a list
    // the view keeps the drawers it has.
    if (fDrawers) fView->SetDrawerList(fDrawers.release());
    fView->SetReferenceValue(fUserValue);
}

void TXPVWElementReader::ApplyControlSettings() {
    // Valid for every kind but "View", which `End` excludes.
    auto* control = static_cast<KControl*>(fView);
    control->SetMessage(fMessage);
    control->SetHilite(fHilite != 0, true);
    control->SetMargins({0, 0, 0, 0}, false);
    // `ApplyTextSettings` reads this font back and changes only its style, so it must be set
    // first.
    control->SetFontSpec(GetUIDefaults().defaultFont);
}

void TXPVWElementReader::ApplyTextSettings() {
    auto* text = static_cast<KStaticText*>(fView);
    text->SetText(fCaption, false);
    // "Wrap" sets the line mode here, while the "MulL" of an edit field is passed separately in
    // `Place`.
    text->SetMultiLine(fWrap != 0, false);
    // With the default user value 1 a left-justified text gets `kJustifyLeft + kJustifyTruncate`;
    // a slider with its default 2000 gets the plain justification.
    const int16_t truncate = fUserValue == kControlUserValue ? kJustifyTruncate : 0;
    text->SetJustification(int16_t(fJustification + truncate), false);
    text->SetErase(fErase != 0, false);
    KFontSpec font = text->GetFontSpec();
    // Replaces only the two low bits, 1 for bold and 2 for italic, and keeps the others: style 6
    // with bold alone becomes 5.
    font.SetStyle(uint8_t((font.GetStyle() & ~3) | (fBold ? 1 : 0) | (fItalic ? 2 : 0)));
    text->SetFontSpec(font);
}

void TXPVWElementReader::ApplyKindSettings() {
    // Number fields get their length limit only here; for "Edit" `Place` passes it again.
    if (IsEdit()) static_cast<KEditText*>(fView)->SetMaxLength(fMaxChars);
    switch (fKind) {
    case 'Slid': {
        auto* slider = static_cast<TSlider*>(fView);
        slider->SetRange(fMinimum, fMaximum);
        // The user value names a string list whose first string becomes the text, in place of the
        // caption set before. A "User" of 0 keeps the caption.
        if (fUserValue != 0) {
            TString255 text;
            GetIndexedString(text, int16_t(fUserValue), 1);
            slider->SetText(text, false);
        }
        break;
    }
    case 'Clus':
        // Set here because the placement of a "Clus" takes no caption, unlike that of the other
        // titled kinds.
        static_cast<KGroupView*>(fView)->SetTitle(fCaption, false);
        break;
    case 'Popp': {
        auto* popup = static_cast<KPopupView*>(fView);
        // The popup is emptied first, so it holds just the described items, in their order; item
        // numbers start at 1.
        popup->RemoveAllItems(false);
        for (int32_t i = 1; i <= fItems->CountItems(); ++i) popup->AppendItem(fItems->GetItemText(i), false);
        break;
    }
    default:
        break;
    }
}

// Puts the view under its parent with the call that suits its class. Each cast relies on the class
// the constructor made for that kind, so the two switches must stay in step.
void TXPVWElementReader::Place() {
    const Point32 location{fLocation[0], fLocation[1]};
    const Point32 size{fSize[0], fSize[1]};
    const int32_t d = kElementDeterminer;
    switch (fKind) {
    case 'View':
        // A nested view takes its parent's document; a root without a parent has none.
        fView->InitView(fParent ? fParent->GetDocument() : nullptr, fParent, location, size, d, d);
        break;
    case 'Stat':
        static_cast<KStaticText*>(fView)->InitWith(fParent, location, size, d, d, -1, 0);
        break;
    case 'Edit':
        static_cast<KEditText*>(fView)->InitWith(fParent, location, size, fMaxChars, fMultiLine != 0);
        break;
    case 'NEdi':
    case 'FEdi':
    case '3DEd':
        static_cast<KEditNumber*>(fView)->InitWith(fParent, location, size, 0, fMinimum, fMaximum, fMultiLine != 0);
        break;
    case 'Radi':
        static_cast<KRadio*>(fView)->InitWith(fParent, location, size, d, d, fCaption, false);
        break;
    case 'Chck':
        static_cast<KCheckBox*>(fView)->InitWith(fParent, location, size, d, d, fCaption, false);
        break;
    case 'Butn':
        static_cast<KButton*>(fView)->InitWith(fParent, location, size, d, d, fCaption);
        break;
    case 'Popp':
        // The item count comes from the same `fItems` that `ApplyKindSettings` has just copied, so
        // it agrees with the popup's contents.
        static_cast<KPlatformControl*>(fView)->InitWith(fParent, location, size, d, d, fCaption, 1, 1,
                                                        fItems->CountItems(), kPopupPeer);
        break;
    default: // "Slid", "Colo", "Clus", "Pict": the control's own placement
        static_cast<KControl*>(fView)->InitView(fParent, location, size, d, d);
        break;
    }
}

void TXPVWElementReader::AddUnitPopup() {
    auto* field = static_cast<T3DUnitNumberText*>(fView);
    // The reader gave up the field before placing it, so its destructor no longer cleans up; a
    // failure in this block is left to `DeleteControlOnFailure`.
    DeleteControlOnFailure(field, [&] {
        // In the field's own coordinates: level with its top, and to the right of its edge by the
        // gap.
        const Point32 location{0, field->GetExtent().right + kXPVWUnitPopupGap};
        // The popup is as high as the element was described and as wide as the field asks.
        const Point32 size{fSize[0], field->GetUnitPopupWidth()};
        auto* popup = new KPopupView;
        popup->InitWithMenu(field, location, size, kSizeKeepCurrent, kSizeKeepCurrent, kXPVWUnitMenuId,
                            field->GetDefaultUnit(), kUnitTitleListId, 1, field->GetFontSpec());
        // Made in code, the popup went through the dialog-unit conversion; it belongs at these
        // pixels of the field whatever the dialog font.
        popup->SetFrame({location.v, location.h, location.v + size.v, location.h + size.h}, false, false);
        field->AttachUnitPopup(popup);
    });
}

void TXPVWElementReader::GivePixMap() {
    // The room is also 0 when the depth is not supported or a side was out of range.
    if (fPixelRoom == 0) return; // no "Line" with room: nothing to show
    auto* picture = static_cast<KPicture*>(fView);
    // Held here until the picture takes it, so a failure in between frees the map.
    std::unique_ptr<KPixMap> pixMap(FailIfNull(NewPixMap()));
    // The narrowing of the sides loses nothing, since `ReadPixelLine` gives room only to sides
    // from 1 to 32767.
    pixMap->Allocate(int16_t(fDepth), int16_t(fPixelWidth), int16_t(fPixelHeight), false);
    int32_t stride = 0;
    uint8_t* base = pixMap->GetBaseAddress(stride);
    if (base) {
        // Rows top to bottom, each taking the next row of the buffer padded to 4 bytes, while
        // the buffer holds bytes; what it lacks stays zero.
        const size_t padded = (size_t(fPixelWidth) * size_t(BytesPerPixel()) + 3) & ~size_t(3);
        // A map may store its rows bottom up, with a negative stride. The magnitude limits how
        // much a row can take, while the signed value below finds the row's address.
        const size_t rowRoom = size_t(stride < 0 ? -int64_t(stride) : int64_t(stride));
        for (int32_t row = 0; row < fPixelHeight; ++row) {
            // At 24 bits a row of 5 pixels has 15 bytes, padded to 16, so row 2 starts at byte 32.
            const size_t from = size_t(row) * padded;
            if (from >= fPixels.size()) break;
            // The smallest of three limits: the padded source row, the room in the map's row, and
            // the bytes left in the buffer. The last row may therefore be copied only in part.
            const size_t n = std::min({padded, rowRoom, fPixels.size() - from});
            std::memcpy(base + ptrdiff_t(row) * stride, fPixels.data() + from, n);
        }
        // Reached only when `GetBaseAddress` gave an address; the pointer is not used after this.
        pixMap->UnlockBits();
    }
    // The picture owns the map from here. A map without a base address is handed over as well,
    // with no pixels copied into it.
    picture->SetPixMap(std::move(pixMap), false);
}
