// organizer/browser/TLibraryItem.cpp - library items: a file of a page, its header information,
// its object and its icons.
#include "organizer/browser/TLibraryItem.h"

#include "foundation/Failure.h"
#include "framework/KIconCache.h"
#include "framework/KPlatform.h"
#include "organizer/browser/TBrowserPage.h"
#include "organizer/browser/TLibraryFamily.h"

// FIXME(Browser 2): the least bodies; reading, names, icons, objects and previews follow.

TLibraryItem::TLibraryItem(LibraryItemType type, TBrowserPage* page)
    : fPage(page), fFile(FailIfNull(NewFileSpec())), fType(type) {}

TLibraryItem::~TLibraryItem() = default;

int32_t TLibraryItem::GetIconIndex(int16_t) {
    return 0;
}

void TLibraryItem::Open() {}

void* TLibraryItem::GetObject() {
    return nullptr;
}

void* TLibraryItem::GetObjectToWrite() {
    return GetObject();
}

void TLibraryItem::MakePreview() {}

void TLibraryItem::SetFile(KFileSpec& file) {
    fFile->CopyFrom(file);
    LoadInfo();
}

void TLibraryItem::LoadInfo() {}

void TLibraryItem::GetDisplayName(TString& name) {
    fFile->GetBaseName(name);
}

void TLibraryItem::GetTypeName(TString& text) {
    text.SetText("");
}

void TLibraryItem::GetComment(TString& text) {
    text.SetText(fComment.GetText());
}

void TLibraryItem::SetComment(const TString& text) {
    fComment.SetText(text.GetText());
}

void TLibraryItem::Rename(const TString&) {}

void TLibraryItem::DrawIcon(KPort&, const Rect16&, int16_t) {}

void* TLibraryItem::ReadScene(bool) {
    return nullptr;
}

void TLibraryItem::SetIconCaches(KIconCache* smallIcons, KIconCache* largeIcons) {
    fSmallIcons = smallIcons;
    fLargeIcons = largeIcons;
}

void TLibraryItem::AddPreviewIcons(TSharedImage&) {}

void TSceneLibraryItem::Open() {}
void* TSceneLibraryItem::GetObject() {
    return ReadScene(false);
}
void* TSceneLibraryItem::GetObjectToWrite() {
    return ReadScene(true);
}
void TShaderLibraryItem::Open() {}
void* TShaderLibraryItem::GetObject() {
    return nullptr;
}
void TShaderLibraryItem::MakePreview() {}
void TDeformerLibraryItem::Open() {}
void* TDeformerLibraryItem::GetObject() {
    return nullptr;
}
void TBehaviorLibraryItem::Open() {}
void* TBehaviorLibraryItem::GetObject() {
    return nullptr;
}
void TLinkLibraryItem::Open() {}
void* TLinkLibraryItem::GetObject() {
    return nullptr;
}
void TRenderFilterLibraryItem::Open() {}
void* TRenderFilterLibraryItem::GetObject() {
    return nullptr;
}
