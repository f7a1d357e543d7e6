// controls/KIconView.cpp - the icon views.
#include "controls/KIconView.h"

#include "controls/KPlatformControl.h"
#include "foundation/ResourceFile.h"
#include "framework/KIconCache.h"
#include "framework/KPort.h"

// Draws one look of an icon held in the shared icon cache, chosen by size, dimming and hilite.
// InitWith and ReadFields both load through LoadIcon, which keeps only the cache's key, and
// DrawVariant uses that key for every look. fSmall must be settled before LoadIcon, because it
// decides which looks are loaded; the subclass constructors therefore fix it or have the stream
// supply it first.
KIconView::KIconView() {
    fMessage = kIconMessage;
}

void KIconView::InitWith(KView* superview, Point32 location, Point32 size, int32_t horizontalDeterminer,
                         int32_t verticalDeterminer, int16_t iconId) {
    KControl::InitView(superview, location, size, horizontalDeterminer, verticalDeterminer);
    DeleteControlOnFailure(this, [&] { LoadIcon(iconId); });
    KEventHandler::SetEnabled(false);
}

OSType KIconView::GetTypeKey() {
    return kIconTypeKey;
}

void KIconView::DrawHilite(KPort& port, const Rect32& area) {
    if (!fHilite) {
        Draw(port, area);
        return;
    }
    // The pressed look ignores dimming, and this path does not go on to the view's drawing.
    DrawVariant(port, fSmall ? kIconPressedOnFace : kIconPressed);
}

void KIconView::Draw(KPort& port, const Rect32& area) {
    if (fSmall)
        DrawVariant(port, fDimmed ? kIconDisabledOnFace : kIconOnFace);
    else
        DrawVariant(port, fDimmed ? kIconDisabled : kIconNormal);
    KView::Draw(port, area);
}

void KIconView::ReadFields(TStream& stream) {
    KControl::ReadFields(stream);
    if (fReadsSmallFlag) ReadByte(stream, fSmall);
    int16_t iconId = 0;
    ReadShort(stream, iconId);
    LoadIcon(iconId);
}

bool KIconView::SizeInDialogUnits() {
    return false;
}

void KIconView::LoadIcon(int16_t iconId) {
    // Id 0 leaves fIcon unchanged; in a new view that is 0, so DrawVariant draws nothing.
    if (iconId == 0) return;
    // The key of an id from the current chain is the id's 16-bit pattern.
    fIcon = GetIconCache().LoadIcon(static_cast<uint16_t>(iconId), fSmall ? kSmallIconVariants : kLargeIconVariants);
}

void KIconView::DrawVariant(KPort& port, int16_t variant) {
    if (fIcon == 0 || fIcon == -1) return;
    Rect32 content;
    GetContentRect(content);
    GetIconCache().DrawIconVariant(port, ViewToPortRect(content), fIcon, variant, false);
}

KIcon::KIcon() {
    fReadsSmallFlag = 1;
}

KSmallIcon::KSmallIcon() {
    fReadsSmallFlag = 0;
    fSmall = 1;
}
