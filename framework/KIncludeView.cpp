// framework/KIncludeView.cpp - the include view.
#include "framework/KIncludeView.h"

#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TStream.h"
#include "framework/KPlatform.h"
#include "framework/KViewServer.h"

namespace {

TRegisteredClass<KIncludeView> gIncludeViewClass("KIncludeView");

// Trees being included inside one another right now: a 'View' that includes itself, directly or
// through others, would otherwise nest without end.
int32_t gIncludeDepth = 0;

class TIncludeDepth {
public:
    TIncludeDepth() { ++gIncludeDepth; }
    ~TIncludeDepth() { --gIncludeDepth; }
    TIncludeDepth(const TIncludeDepth&) = delete;
    TIncludeDepth& operator=(const TIncludeDepth&) = delete;
};

} // namespace

OSType KIncludeView::GetTypeKey() {
    return kIncludeViewTypeKey;
}

void KIncludeView::ReadFields(TStream& stream) {
    KView::ReadFields(stream);
    ReadShort(stream, fIncludedId);
    Point32 offset;
    ReadPoint32(stream, offset);
    auto within = [](int32_t n) { return n >= -kMaxStreamCoordinate && n <= kMaxStreamCoordinate; };
    if (!within(offset.v) || !within(offset.h)) {
        stream.Fail(kStreamOutOfRange);
        return;
    }
    if (UseDialogUnits() && LocationInDialogUnits()) ScaleToDialogFont(offset.h, offset.v);
    fOffset = offset;
}

void KIncludeView::DoPostCreate(KContentHandler*) {
    if (fLoaded) return;
    const int16_t id = fIncludedId;
    fIncludedId = -1;
    SetIncludedView(id);
    fLoaded = 1;
}

void KIncludeView::SetIncludedView(int16_t id) {
    if (id == fIncludedId) return;
    if (KView* previous = GetSubView(1)) {
        // The root carried the include view's id; it comes back before the root goes.
        if (fId == kBlankId) previous->GetId(fId);
        RemoveSubView(previous);
        delete previous;
    }
    fIncludedId = -1;
    // The included tree lays itself out in the whole of the superview.
    if (fSuperView) SetFrame({0, 0, fSuperView->GetSize().v, fSuperView->GetSize().h}, false, false);
    const TIncludeDepth depth;
    if (gIncludeDepth > kMaxIncludeDepth) {
        Failure(kStreamOutOfRange, 0);
        return;
    }
    KView* root = GetViewServer().MakeViewTree(GetDocument(), this, id, {}, true);
    if (!root) return;
    SetDeterminers(root->GetHorizontalDeterminer(), root->GetVerticalDeterminer());
    root->SetId(fId);
    fId = kBlankId;
    const Point32 size = root->GetSize();
    SubViewChangedFrame(root, root->GetFrame(),
                        {fOffset.v, fOffset.h, fOffset.v + size.v, fOffset.h + size.h}, false);
    fIncludedId = id;
}

void KIncludeView::SubViewChangedFrame(KView*, const Rect32&, const Rect32& newFrame, bool invalidate) {
    const Rect32 frame = newFrame.Moved(fLocation);
    const Rect32 old = GetFrame();
    if (frame == old) return;
    TakeFrame(old, frame, invalidate);
    if (fSuperView) fSuperView->SubViewChangedFrame(this, old, frame, invalidate);
}
