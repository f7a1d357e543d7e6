// framework/THeadlessSystem.cpp - the platform without a display.
#include "framework/THeadlessSystem.h"

#include "foundation/CharTranslation.h"
#include "foundation/KEvent.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"
#include "framework/KClassicDialog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <thread>

namespace {

// The virtual screen of a run without a display.
constexpr Rect16 kScreen{0, 0, 1024, 1280};

size_t NameStart(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

void SetText(TString& text, const std::string& value) {
    text.SetBytes(value.data(), static_cast<int32_t>(value.size()));
}

// A native dialog that shows nothing and records what it is asked.
class THeadlessDialogPeer final : public KClassicDialogPeer {
public:
    THeadlessDialogPeer(THeadlessPlatform& platform, KClassicDialog& dialog, int16_t itemHit)
        : fPlatform(platform), fDialog(dialog), fItemHit(itemHit) {}

    int16_t Run() override {
        std::string call = "DialogRun " + std::to_string(fDialog.GetResourceId()) +
                           (fDialog.IsModal() ? " modal:" : " modeless:");
        for (int32_t i = 1; i <= fDialog.CountItems(); ++i)
            call += (i == 1 ? " " : "|") + std::string(fDialog.GetItem(i)->GetText().GetText());
        fPlatform.Record(call);
        return fItemHit;
    }
    void Close() override { fPlatform.Record("DialogClose " + std::to_string(fDialog.GetResourceId())); }
    void SetItemText(int16_t item, const TString& text) override {
        fPlatform.Record("DialogSetItemText " + std::to_string(fDialog.GetResourceId()) + " " +
                         std::to_string(item) + " " + text.GetText());
    }

private:
    THeadlessPlatform& fPlatform;
    KClassicDialog& fDialog;
    int16_t fItemHit;
};

} // namespace

// THeadlessPlatform Definition

THeadlessPlatform::THeadlessPlatform(const char* programPath) : fProgramPath(programPath) {
    fPrevious = SetPlatform(this);
}

THeadlessPlatform::~THeadlessPlatform() {
    for (KEvent* event : fScript) delete event;
    SetPlatform(fPrevious);
}

void THeadlessPlatform::QueueEvent(KEvent* event) {
    fScript.push_back(event);
}

void THeadlessPlatform::QueueMenuCommand(int32_t command) {
    auto* event = new KEvent(nullptr);
    event->fType = kMenuCommandEvent;
    event->fMenuCommand = command;
    QueueEvent(event);
}

void THeadlessPlatform::Record(std::string call) {
    fCalls.push_back(std::move(call));
}

std::vector<std::string> THeadlessPlatform::CallsStartingWith(const std::string& prefix) const {
    std::vector<std::string> calls;
    for (const std::string& call : fCalls)
        if (call.compare(0, prefix.size(), prefix) == 0) calls.push_back(call);
    return calls;
}

KEvent* THeadlessPlatform::TakeScriptedEvent() {
    ++fPolls;
    if (fScript.empty()) return nullptr;
    KEvent* event = fScript.front();
    fScript.pop_front();
    return event;
}

KSystem* THeadlessPlatform::NewSystem(KApplication&) {
    Record("NewSystem");
    fSystem = new THeadlessSystem(*this);
    return fSystem;
}

KFileSpec* THeadlessPlatform::NewFileSpec() {
    return new THeadlessFileSpec(this);
}

void THeadlessPlatform::ReportMissingFile(const char* path) {
    Record(std::string("ReportMissingFile ") + path);
}

void THeadlessPlatform::LoadCharTranslationResource() {
    Record("LoadCharTranslationResource");
    KResourceRef table = GetResource('TRSL', 128);
    if (table) LoadCharTranslation(table->GetData(), static_cast<size_t>(table->GetSize()));
}

void THeadlessPlatform::FreeCharTranslationResource() {
    Record("FreeCharTranslationResource");
    DisposeCharTranslation();
}

void THeadlessPlatform::ShowHelp(int32_t command, int32_t context) {
    Record("ShowHelp " + std::to_string(command) + " " + std::to_string(context));
}

void THeadlessPlatform::SetCursorById(int16_t id) {
    fCursorId = id;
}

void THeadlessPlatform::GetGlobalMouse(Point16& where) {
    where = fMouse;
}

KWindow* THeadlessPlatform::FindWindowAtPoint(Point16) {
    return nullptr;
}

bool THeadlessPlatform::LeftButtonDown() {
    return fLeftDown;
}
bool THeadlessPlatform::RightButtonDown() {
    return fRightDown;
}
bool THeadlessPlatform::IsInComponentEvent() {
    return fInComponentEvent;
}

void THeadlessPlatform::GetScreenRect(Rect16& rect) {
    rect = kScreen;
}

void THeadlessPlatform::MessageBeep(int32_t kind) {
    Record("Beep " + std::to_string(kind));
}

KClassicDialogPeer* THeadlessPlatform::NewClassicDialogPeer(KClassicDialog& dialog) {
    return fCanMakeDialogs ? new THeadlessDialogPeer(*this, dialog, fDialogItemHit) : nullptr;
}

uint32_t THeadlessPlatform::GetModifierKeys() {
    return fModifierKeys;
}

void THeadlessPlatform::Pause(int32_t milliseconds) {
    ++fPauses;
    if (fPauseHook)
        fPauseHook(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void THeadlessPlatform::GetDialogBaseUnits(int16_t& horizontal, int16_t& vertical) {
    horizontal = fDialogUnitH;
    vertical = fDialogUnitV;
}

// THeadlessSystem Definition

THeadlessSystem::THeadlessSystem(THeadlessPlatform& platform) : fPlatform(platform) {
    fProgramFile = new THeadlessFileSpec;
    fProgramFile->SetPath(platform.GetProgramPath().c_str(), false);
    fFrameBounds = kScreen;
}

THeadlessSystem::~THeadlessSystem() {
    delete fProgramFile;
    if (fPlatform.fSystem == this) fPlatform.fSystem = nullptr;
}

KWindow* THeadlessSystem::GetFrontWindow() {
    return nullptr;
}
KWindow* THeadlessSystem::GetFrontModalWindow() {
    return nullptr;
}
void THeadlessSystem::SetClientInsets(const Rect16&) {
    fPlatform.Record("SetClientInsets");
}

bool THeadlessSystem::ChooseFileToOpen(int32_t, KFileSpec&, const TPointerList&, OSType&, bool,
                                       KFileDialogHook, void*, intptr_t) {
    fPlatform.Record("ChooseFileToOpen");
    return false;
}

bool THeadlessSystem::ChooseFileToSave(int32_t, KFileSpec&, const TPointerList&, OSType&, KFileDialogHook,
                                       void*, intptr_t, intptr_t) {
    fPlatform.Record("ChooseFileToSave");
    return false;
}

KEvent* THeadlessSystem::GetNextEvent(int32_t) {
    return fPlatform.TakeScriptedEvent();
}

void THeadlessSystem::ArrangeWindows(int32_t how) {
    fPlatform.Record("ArrangeWindows " + std::to_string(how));
}
void THeadlessSystem::Init() {
    fPlatform.Record("Init");
}
void THeadlessSystem::MakeFrameBrush() {
    fPlatform.Record("MakeFrameBrush");
}
void THeadlessSystem::Shutdown() {
    fPlatform.Record("Shutdown");
}
void THeadlessSystem::GetUIMetrics(KUIDefaults&) {
    fPlatform.Record("GetUIMetrics");
}
void THeadlessSystem::ShowFrame() {
    fPlatform.Record("ShowFrame");
}
void THeadlessSystem::SetFrameBounds(const Rect16& bounds, bool) {
    fFrameBounds = bounds;
}
void THeadlessSystem::GetFrameBounds(Rect16& bounds) {
    bounds = fFrameBounds;
}
void THeadlessSystem::GetScreenArea(Rect16& area) {
    area = kScreen;
}
void THeadlessSystem::SetFrameState(int16_t state) {
    fFrameState = state;
}
int16_t THeadlessSystem::GetFrameState() {
    return fFrameState;
}
KFileSpec* THeadlessSystem::GetProgramFileSpec() {
    return fProgramFile;
}
void THeadlessSystem::GetVersionString(TString& text) {
    text.SetText("");
}
void THeadlessSystem::GetProductVersion(TString& text) {
    text.SetText("");
}

int16_t THeadlessSystem::CheckRequirements(int32_t flag) {
    if (flag == 0)
        ++fPlatform.fIdleChecks;
    else
        fPlatform.Record("CheckRequirements " + std::to_string(flag));
    return fPlatform.fRequirementsCode;
}

void THeadlessSystem::DispatchNativeMessage(KEvent&) {
    fPlatform.Record("DispatchNativeMessage");
}

bool THeadlessSystem::CanRun() {
    fPlatform.Record("CanRun");
    return fPlatform.fCanRun;
}

// THeadlessFileSpec Definition

void THeadlessFileSpec::SetPath(const char* path, bool isFolder) {
    THeapString normalized(path);
    NormalizeSeparators(normalized);
    fPath = normalized.GetText();
    if (fPath.empty() || fPath[0] != '/') {
        char folder[PATH_MAX];
        if (getcwd(folder, sizeof folder)) fPath = std::string(folder) + "/" + fPath;
    }
    fIsFolder = isFolder;
}

bool THeadlessFileSpec::Exists() {
    if (fPlatform) fPlatform->Record("Exists " + fPath);
    struct stat info;
    return !fPath.empty() && stat(fPath.c_str(), &info) == 0;
}

void THeadlessFileSpec::GetPathString(TString& path) {
    SetText(path, fPath);
}

void THeadlessFileSpec::GetName(TString& name) {
    SetText(name, fPath.substr(NameStart(fPath)));
}

void THeadlessFileSpec::GetFolder(TString& folder) {
    SetText(folder, fPath.substr(0, NameStart(fPath)));
}

void THeadlessFileSpec::SetExtension(const char* extension) {
    const size_t start = NameStart(fPath);
    const size_t dot = fPath.rfind('.');
    if (dot != std::string::npos && dot >= start) fPath.erase(dot);
    fPath += ".";
    fPath += extension;
}

void THeadlessFileSpec::GetFileType(OSType& type) {
    type = 0;
    const size_t start = NameStart(fPath);
    const size_t dot = fPath.rfind('.');
    if (dot == std::string::npos || dot < start) return;
    int shift = 24;
    for (size_t i = dot + 1; i < fPath.size() && shift >= 8; ++i, shift -= 8)
        type |= static_cast<OSType>(static_cast<uint8_t>(fPath[i])) << shift;
}

bool THeadlessFileSpec::IsFolder() {
    struct stat info;
    return stat(fPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

KFileSpec* THeadlessFileSpec::NewResourceFileSpec() {
    auto* spec = new THeadlessFileSpec(fPlatform);
    spec->fPath = fPath;
    spec->fCreator = fCreator;
    spec->SetExtension("DTA");
    return spec;
}
