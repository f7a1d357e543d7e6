// controls/KButtonDialog.cpp - the button dialog and its layout from a 'BUTS' list.
#include "controls/KButtonDialog.h"

#include "controls/KControl.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "foundation/ResourceFile.h"
#include "framework/KUIDefaults.h"
#include "framework/KViewServer.h"

#include <memory>
#include <vector>

namespace {

TRegisteredClass<KButtonDialog> gButtonDialogClass("KButtonDialog");

/// One entry of a 'BUTS' list.
struct ButtonEntry {
    int16_t viewId;
    bool isDefault;
};

/// The entries of 'BUTS' `id`, read from where the view server reads its trees. -5 when the list
/// is missing or its count or an entry runs past its end.
std::vector<ButtonEntry> ReadButtonList(int16_t id) {
    KResourceFile* file = GetViewServer().GetResourceFile();
    const KResourceRef list =
        file ? file->GetResource(kButtonListType, id) : GetResource(kButtonListType, id);
    if (!list) Failure(-5, 0);
    const uint8_t* bytes = list->GetData();
    const int32_t size = list->GetSize();
    if (size < 2) Failure(-5, 0);
    const int32_t count = BigEndian16(bytes);
    if (2 + int64_t{count} * 4 > size) Failure(-5, 0);
    std::vector<ButtonEntry> entries;
    entries.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* entry = bytes + 2 + 4 * i;
        entries.push_back({static_cast<int16_t>(BigEndian16(entry)), BigEndian16(entry + 2) != 0});
    }
    return entries;
}

/// The first control of the tree, its root included (depth first); null when it holds none.
KControl* FindButton(KView& tree) {
    if (auto* control = dynamic_cast<KControl*>(&tree)) return control;
    for (int32_t i = 1; i <= tree.CountSubViews(); ++i)
        if (KView* sub = tree.GetSubView(i))
            if (KControl* control = FindButton(*sub)) return control;
    return nullptr;
}

} // namespace

KButtonDialog::~KButtonDialog() = default;

void KButtonDialog::DoPostCreate(KContentHandler* document) {
    KWindow::DoPostCreate(document);
    OSType ownId = 0;
    GetId(ownId);
    if (ownId > 0x7FFF) Failure(-5, 0);
    const std::vector<ButtonEntry> entries = ReadButtonList(static_cast<int16_t>(ownId));

    // The standard button tree gives the strip its size.
    const KUIDefaults& ui = GetUIDefaults();
    Point32 standard;
    {
        std::unique_ptr<KView> tree(GetViewServer().MakeViewTree(document, nullptr, ui.metric0, {}, true));
        standard = tree->GetSize();
    }
    const bool row = ui.style == kButtonRowLayout;
    const Point32 size = GetSize();
    if (row) {
        SetSize({size.v + standard.v, size.h}, false);
        fNextPosition = size.h;
        fButtonExtent = standard.v;
    } else {
        SetSize({size.v, size.h + standard.h}, false);
        fNextPosition = 0;
        fButtonExtent = standard.h;
    }

    for (const ButtonEntry& entry : entries) {
        KView* button = GetViewServer().MakeViewTree(document, this, entry.viewId, {}, true);
        const Point32 extent = button->GetSize();
        Point32 at;
        if (row) {
            at.h = fNextPosition - extent.h;
            fNextPosition = at.h;
            at.v = GetSize().v - (extent.v + fButtonExtent) / 2;
        } else {
            at.v = fNextPosition;
            fNextPosition = at.v + extent.v;
            at.h = GetSize().h - (extent.h + fButtonExtent) / 2;
        }
        button->SetLocation(at, false);
        if (entry.isDefault)
            if (KControl* control = FindButton(*button)) control->GetId(fDefaultButton);
    }
    if (fDefaultButton != 0) SetDefaultItem(fDefaultButton);
}

void RegisterButtonDialogs() {
    RegisterClassCreator(&gButtonDialogClass);
}
