// framework/KPlatform.cpp - the installed platform and the calls that reach it.
#include "framework/KPlatform.h"

#include <chrono>
#include <thread>

namespace {
KPlatform* gPlatform = nullptr;
} // namespace

KPixMap* KPlatform::NewPixMap() {
    return nullptr;
}
KPort* KPlatform::NewPort() {
    return nullptr;
}
int16_t KPlatform::GetFontLineHeight(const KFontSpec&) {
    return 0;
}

KPlatform* SetPlatform(KPlatform* platform) {
    KPlatform* previous = gPlatform;
    gPlatform = platform;
    return previous;
}
KPlatform* GetPlatform() {
    return gPlatform;
}

KSystem* NewSystem(KApplication& application) {
    return gPlatform ? gPlatform->NewSystem(application) : nullptr;
}
KFileSpec* NewFileSpec() {
    return gPlatform ? gPlatform->NewFileSpec() : nullptr;
}
void ReportMissingFile(const char* path) {
    if (gPlatform) gPlatform->ReportMissingFile(path);
}
void LoadCharTranslationResource() {
    if (gPlatform) gPlatform->LoadCharTranslationResource();
}
void FreeCharTranslationResource() {
    if (gPlatform) gPlatform->FreeCharTranslationResource();
}
void ShowHelp(int32_t command, int32_t context) {
    if (gPlatform) gPlatform->ShowHelp(command, context);
}
void SetCursorById(int16_t id) {
    if (gPlatform) gPlatform->SetCursorById(id);
}
void GetGlobalMouse(Point16& where) {
    where = {};
    if (gPlatform) gPlatform->GetGlobalMouse(where);
}
KWindow* FindWindowAtPoint(Point16 where) {
    return gPlatform ? gPlatform->FindWindowAtPoint(where) : nullptr;
}
bool LeftButtonDown() {
    return gPlatform && gPlatform->LeftButtonDown();
}
bool RightButtonDown() {
    return gPlatform && gPlatform->RightButtonDown();
}
bool IsInComponentEvent() {
    return gPlatform && gPlatform->IsInComponentEvent();
}
void GetScreenRect(Rect16& rect) {
    rect = {};
    if (gPlatform) gPlatform->GetScreenRect(rect);
}
KPixMap* NewPixMap() {
    return gPlatform ? gPlatform->NewPixMap() : nullptr;
}
KPort* NewPort() {
    return gPlatform ? gPlatform->NewPort() : nullptr;
}
int16_t GetFontLineHeight(const KFontSpec& font) {
    return gPlatform ? gPlatform->GetFontLineHeight(font) : 0;
}
KClassicDialogPeer* NewClassicDialogPeer(KClassicDialog& dialog) {
    return gPlatform ? gPlatform->NewClassicDialogPeer(dialog) : nullptr;
}
uint32_t GetModifierKeys() {
    return gPlatform ? gPlatform->GetModifierKeys() : 0;
}
void Pause(int32_t milliseconds) {
    if (gPlatform)
        gPlatform->Pause(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
