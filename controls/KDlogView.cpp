// controls/KDlogView.cpp - the dialog's root view.
#include "controls/KDlogView.h"

#include "foundation/ResourceFile.h"
#include "framework/KWindow.h"

// Carries a dialog's default and cancel item ids from code or a stream to its window. InitWith and
// ReadFields only store them; Open passes them on, so they must be set before the view opens.
void KDlogView::InitWith(KContentHandler* document, KView* superview, Point32 location, Point32 size,
                         int32_t horizontalDeterminer, int32_t verticalDeterminer, OSType defaultId,
                         OSType cancelId) {
    KView::InitView(document, superview, location, size, horizontalDeterminer, verticalDeterminer);
    fDefaultId = defaultId;
    fCancelId = cancelId;
}

void KDlogView::Open() {
    KView::Open();
    if (KWindow* window = GetWindow()) window->SetDialogItems(fDefaultId, fCancelId);
}

OSType KDlogView::GetTypeKey() {
    return kDlogViewTypeKey;
}

void KDlogView::ReadFields(TStream& stream) {
    KView::ReadFields(stream);
    // The default id comes first in the stream; swapping these reads would exchange the two roles.
    ReadOSType(stream, fDefaultId);
    ReadOSType(stream, fCancelId);
}
