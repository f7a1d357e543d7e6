// framework/KClassicDialog.cpp - dialogs and alerts from classic resources.
#include "framework/KClassicDialog.h"

#include "foundation/Failure.h"
#include "foundation/FailureAlert.h"
#include "foundation/ResourceFile.h"
#include "framework/KPixMap.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"
#include "framework/KSystem.h"

#include <algorithm>

namespace {

// The failure of a malformed resource.
constexpr int16_t kMalformed = -1;
// A 'DITL' item needs at least its reserved value, rectangle, kind byte and one data byte.
constexpr int32_t kSmallestItem = 14;

// Reading from a resource stream with every size checked first -------------------------------------

int32_t BytesLeft(TStream& stream) {
    return stream.GetLength() - stream.GetPosition();
}

// Raises -1 unless `count` more bytes are there.
bool Require(TStream& stream, int32_t count) {
    if (BytesLeft(stream) >= count) return true;
    Failure(kMalformed, 0);
    return false;
}

int16_t CheckedShort(TStream& stream) {
    int16_t value = 0;
    if (Require(stream, 2)) ReadShort(stream, value);
    return value;
}

uint8_t CheckedByte(TStream& stream) {
    uint8_t value = 0;
    if (Require(stream, 1)) ReadByte(stream, value);
    return value;
}

void CheckedRect(TStream& stream, Rect16& rect) {
    if (Require(stream, 8)) ReadRect16(stream, rect);
}

void CheckedSkip(TStream& stream, int32_t count) {
    if (Require(stream, count)) stream.Seek(count, SeekMode::FromCurrent);
}

// A counted string; what exceeds the string's capacity is read and dropped. Answers the length
// byte.
uint8_t CheckedCountedString(TStream& stream, TString& text) {
    const uint8_t length = CheckedByte(stream);
    char bytes[256];
    if (!Require(stream, length)) return length;
    stream.Read(bytes, length);
    text.SetBytes(bytes, std::min<int32_t>(length, text.GetCapacity()));
    return length;
}

using ResourceStream = std::unique_ptr<KResourceStream>;

// A stream over the resource; -5 when it is missing (or no stream can be made).
ResourceStream OpenResource(OSType type, int16_t id) {
    KResourceRef resource = GetResource(type, id);
    if (!resource) {
        Failure(-5, 0);
        return nullptr;
    }
    return ResourceStream(FailIfNull(NewResourceStream(std::move(resource))));
}

bool UsesItemColors(int16_t kind) {
    return kind == kStaticTextItem || kind == kEditTextItem;
}

// Where the last style field that `flags` select ends (0 when none is selected).
int32_t EndOfStyleFields(uint16_t flags, int32_t offset) {
    if (flags & 0x4000) return offset + 20; // transfer mode
    if (flags & 0x2000) return offset + 18; // background colour
    if (flags & 0x0008) return offset + 12; // foreground colour
    return 0;
}

// The colour of three 16-bit components at `offset`, which the caller checked.
RGBColor16 ColorAt(const uint8_t* bytes, int32_t offset) {
    return {BigEndian16(bytes + offset), BigEndian16(bytes + offset + 2), BigEndian16(bytes + offset + 4)};
}

} // namespace

void ParamTextSubstitute(TString& text, const TString& p0, const TString& p1, const TString& p2,
                         const TString& p3) {
    THeapString work(text);
    const TString* params[4] = {&p0, &p1, &p2, &p3};
    char marker[3] = {'^', '0', 0};
    for (int n = 0; n < 4; ++n) {
        marker[1] = static_cast<char>('0' + n);
        const TString15 pattern(marker);
        for (int32_t at = work.Find(pattern, 1); at != 0;
             at = work.Find(pattern, at + params[n]->GetCharCount())) {
            work.Delete(at, 2);
            work.Insert(*params[n], at);
        }
    }
    text.SetBytes(nullptr, 0);
    text.Append(work);
}

// KDialogItem Definition

void KDialogItem::ReadFrom(TStream& stream) {
    CheckedSkip(stream, 4); // reserved
    CheckedRect(stream, fRect);
    const uint8_t kindByte = CheckedByte(stream);
    fEnabled = (kindByte & 0x80) == 0;
    fKind = kindByte & 0x7F;
    switch (fKind) {
    case kButtonItem:
    case kCheckBoxItem:
    case kRadioButtonItem:
    case kStaticTextItem:
    case kEditTextItem:
        if (CheckedCountedString(stream, fText) % 2 != 0) CheckedSkip(stream, 1);
        break;
    case kControlItem:
    case kIconItem:
    case kPictureItem:
        CheckedSkip(stream, 1);
        fResourceId = CheckedShort(stream);
        break;
    case 1: // help: the second of three values is the id
        CheckedSkip(stream, 4);
        fResourceId = CheckedShort(stream);
        CheckedSkip(stream, 2);
        fKind = kUserItem;
        break;
    default:
        CheckedSkip(stream, 1);
        fKind = kUserItem;
        break;
    }
}

// KClassicDialog Definition

KClassicDialog::KClassicDialog() = default;

KClassicDialog::~KClassicDialog() = default;

void KClassicDialog::SetParamTexts(const TString& text0, const TString& text1, const TString& text2) {
    const TString* texts[3] = {&text0, &text1, &text2};
    for (int i = 0; i < 3; ++i) {
        fParamTexts[i].SetBytes(nullptr, 0);
        fParamTexts[i].Append(*texts[i]); // longer texts are cut to what a parameter holds
    }
}

void KClassicDialog::ReplacePeer() {
    fPeer.reset();
    fPeer.reset(NewClassicDialogPeer(*this));
}

void KClassicDialog::ReadDLOG(int16_t id) {
    fResourceId = id;
    ReplacePeer();
    if (!fPeer) {
        Failure(-5, 0);
        return;
    }
    ResourceStream stream = OpenResource('DLOG', id);
    if (!stream) return;
    Rect16 rect;
    CheckedRect(*stream, rect);
    CheckedSkip(*stream, 2 + 4 + 4); // procedure id, flags, reference value
    const int16_t itemListId = CheckedShort(*stream);
    TString63 title;
    CheckedCountedString(*stream, title); // a longer title is cut to what the dialog holds
    stream.reset();
    fRect = rect;
    fTitle = title;
    fResourceId = itemListId;
    ReadDITL(itemListId);
    ReadItemColors(itemListId);
}

void KClassicDialog::ReadALRT(int16_t id) {
    fResourceId = -1;
    ReplacePeer();
    if (!fPeer) return;
    if (!GetResource('ALRT', id)) return; // a missing alert shows nothing
    ResourceStream stream = OpenResource('ALRT', id);
    if (!stream) return;
    Rect16 rect;
    CheckedRect(*stream, rect);
    const int16_t itemListId = CheckedShort(*stream);
    stream.reset();
    fRect = rect;
    fResourceId = itemListId;
    ReadDITL(itemListId);
    ReadItemColors(itemListId);
}

void KClassicDialog::ReadDITL(int16_t id) {
    ResourceStream stream = OpenResource('DITL', id);
    if (!stream) return;
    const int32_t count = static_cast<uint16_t>(CheckedShort(*stream)) + 1;
    // Item indexes are 16-bit, and every item takes some bytes: a count beyond either is damage.
    if (count > 0x7FFF || BytesLeft(*stream) / kSmallestItem < count) {
        Failure(kMalformed, 0);
        return;
    }
    std::vector<std::unique_ptr<KDialogItem>> items;
    items.reserve(static_cast<size_t>(count));
    const TFailureParamString& failureText = FailureParamText();
    for (int32_t i = 1; i <= count; ++i) {
        auto item = std::make_unique<KDialogItem>(static_cast<int16_t>(i));
        item->ReadFrom(*stream);
        ResolveResourceText(item->fText);
        ParamTextSubstitute(item->fText, fParamTexts[0], fParamTexts[1], fParamTexts[2], failureText);
        items.push_back(std::move(item));
    }
    fItems = std::move(items);
}

void KClassicDialog::ReadItemColors(int16_t id) {
    KResourceRef resource = GetResource('ictb', id);
    if (!resource) return;
    const uint8_t* bytes = resource->GetData();
    const int32_t size = resource->GetSize();
    // Checked as a whole first, so that a damaged table changes no item.
    if (size / 4 < CountItems()) {
        Failure(kMalformed, 0);
        return;
    }
    for (int32_t i = 0; i < CountItems(); ++i) {
        const uint16_t flags = BigEndian16(bytes + 4 * i);
        const int32_t offset = BigEndian16(bytes + 4 * i + 2);
        if ((flags == 0 && offset == 0) || !UsesItemColors(fItems[size_t(i)]->fKind)) continue;
        if (EndOfStyleFields(flags, offset) > size) {
            Failure(kMalformed, 0);
            return;
        }
    }
    for (int32_t i = 0; i < CountItems(); ++i) {
        KDialogItem& item = *fItems[size_t(i)];
        const uint16_t flags = BigEndian16(bytes + 4 * i);
        const int32_t offset = BigEndian16(bytes + 4 * i + 2);
        if ((flags == 0 && offset == 0) || !UsesItemColors(item.fKind)) continue;
        if (flags & 0x0008) item.fTextColor = ColorAt(bytes, offset + 6);
        if (flags & 0x2000) item.fBackColor = ColorAt(bytes, offset + 12);
        if (flags & 0x4000) item.fTransparent = BigEndian16(bytes + offset + 18) == 1;
    }
}

int16_t KClassicDialog::RunModal() {
    if (fResourceId == -1) return 0;
    if (!fPeer) {
        Failure(-5, 0);
        return 0;
    }
    fModal = true;
    return fPeer->Run();
}

void KClassicDialog::ShowModeless() {
    if (fResourceId == -1 || !fPeer) return;
    fModal = false;
    fPeer->Run();
}

void KClassicDialog::Close() {
    if (fPeer) fPeer->Close();
    fModal = true;
}

void KClassicDialog::SetItemText(int16_t item, const TString& text) {
    if (fPeer) fPeer->SetItemText(item, text);
}

void KClassicDialog::LoadItemPicture(KPort& port, int16_t item, const Rect16& rect) {
    const KDialogItem* entry = GetItem(item);
    if (!entry) return;
    const int16_t id = entry->GetResourceId();
    OSType type = 0;
    if (entry->GetKind() == kPictureItem)
        type = 'PICT';
    else if (entry->GetKind() == kIconItem && GetResource('cicn', id))
        type = 'cicn';
    else if (entry->GetKind() == kIconItem && GetResource('ICON', id))
        type = 'ICON';
    if (type == 0) return;
    std::unique_ptr<KPixMap> pixMap(FailIfNull(NewPixMap()));
    if (!pixMap) return;
    ReadIconResource(*pixMap, nullptr, type, id);
    // What the picture leaves in colour 0 (its white) shows the dialog's background instead.
    pixMap->SetLocked(true);
    port.DrawPixMap(*pixMap, Point16{rect.left, rect.top}, 0);
}

const KDialogItem* KClassicDialog::GetItem(int32_t index) const {
    return index >= 1 && index <= CountItems() ? fItems[size_t(index - 1)].get() : nullptr;
}
