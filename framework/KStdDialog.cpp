// framework/KStdDialog.cpp - the standard dialog and its button row.
#include "framework/KStdDialog.h"

#include "foundation/Failure.h"
#include "framework/KApplication.h"
#include "framework/KDialogBehavior.h"
#include "framework/KUIDefaults.h"
#include "framework/KViewServer.h"

#include <algorithm>

namespace {

TRegisteredClass<KStdDialog> gStdDialogClass("KStdDialog");
TRegisteredClass<KStdDialog> gOldStdDialogClass("TStdDialog");

// The button placement that puts the buttons to the right of the content.
constexpr int16_t kButtonsRight = 1;
// The placement that puts them below, ending at the right edge.
constexpr int16_t kButtonsBelowRight = 2;

int16_t ButtonPlacement() {
    return GetUIDefaults().style;
}

// The dialog's size for a content size and a button tree size ({height, width} each).
Point32 FullSize(Point32 content, Point32 buttons) {
    if (ButtonPlacement() == kButtonsRight) return {std::max(content.v, buttons.v), content.h + buttons.h};
    return {content.v + buttons.v, std::max(content.h, buttons.h)};
}

} // namespace

void KStdDialog::DoPostCreate(KContentHandler* document) {
    KWindow::DoPostCreate(document);
    const Point32 content = GetSize();
    const auto id = static_cast<int16_t>(GetUIDefaults().metric0 + GetReferenceValue());
    const Point32 offset = ButtonPlacement() == kButtonsRight ? Point32{0, content.h} : Point32{content.v, 0};
    KApplication* application = GetApplication();
    KResourceFile* file = application ? application->GetResourceChain() : nullptr;
    KView* buttons = file ? GetViewServer().MakeViewTreeFromFile(file, document, this, id, offset)
                          : GetViewServer().MakeViewTree(document, this, id, offset, true);
    if (!FailIfNull(buttons)) return;
    const Point32 full = FullSize(content, buttons->GetSize());
    if (ButtonPlacement() == kButtonsBelowRight)
        buttons->SetLocation({buttons->GetLocation().v, full.h - buttons->GetSize().h}, false);
    SetSize(full, false);
    SetDialogItems(kOKItem, kCancelItem);
}

void KStdDialog::SetContentSize(Point32 contentSize, bool invalidate) {
    KView* buttons = FailIfNull(FindSubView(kStandardButtonsId));
    if (!buttons) return;
    const Point32 full = FullSize(contentSize, buttons->GetSize());
    const Point32 change = full - GetSize();
    if (change != Point32{}) {
        const Point32 move = ButtonPlacement() == kButtonsRight ? Point32{0, change.h} : change;
        buttons->SetLocation(buttons->GetLocation() + move, invalidate);
    }
    SetSize(full, invalidate);
}
