// framework/THeadlessSystem.h - the platform without a display: the system object,
// file specifications over POSIX paths and the platform calls, for tests and runs showing nothing.
//
// Events come from a script (`QueueEvent`); the calls the framework makes are recorded as short
// texts in order ("Init", "ReportMissingFile /path/tessera.DTA", ...), so that a test reads what
// the framework asked of the platform. Calls made at every pass of the loop (the event poll, the
// idle requirements check, the cursor) are counted, not recorded. The Win32 platform layer
// replaces all of this on the program's real path; it installs its own `KPlatform` the same way.
#pragma once

#include "framework/KFileSpec.h"
#include "framework/KPlatform.h"
#include "framework/KSystem.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class KEvent;

/// The headless platform. Installs itself as the platform while it lives (the previous one comes
/// back when it goes). Main thread only.
class THeadlessPlatform final : public KPlatform {
public:
    /// A platform whose program file is `programPath` (the resource file and the developer switch
    /// files are looked for beside it).
    explicit THeadlessPlatform(const char* programPath);
    ~THeadlessPlatform();
    THeadlessPlatform(const THeadlessPlatform&) = delete;
    THeadlessPlatform& operator=(const THeadlessPlatform&) = delete;

    // Script -------------------------------------------------------------------------------------

    /// The system object's `GetNextEvent` hands the events out in this order (the platform owns
    /// them until then); with none left it answers null.
    void QueueEvent(KEvent* event);
    /// A menu-command event (type 3) for the script.
    void QueueMenuCommand(int32_t command);
    /// The answer of `CheckRequirements` (0 at first).
    void SetRequirementsCode(int16_t code) { fRequirementsCode = code; }
    /// The answer of `CanRun` (true at first).
    void SetCanRun(bool canRun) { fCanRun = canRun; }
    void SetMouse(Point16 where) { fMouse = where; }
    void SetButtonsDown(bool left, bool right) {
        fLeftDown = left;
        fRightDown = right;
    }
    void SetInComponentEvent(bool in) { fInComponentEvent = in; }
    /// The mask `GetModifierKeys` answers (0 at first).
    void SetModifierKeys(uint32_t mask) { fModifierKeys = mask; }
    /// What the native dialogs' `Run` answers (1, the first item, at first).
    void SetDialogItemHit(int16_t item) { fDialogItemHit = item; }
    /// Whether `NewClassicDialogPeer` makes native dialogs (true at first).
    void SetCanMakeDialogs(bool can) { fCanMakeDialogs = can; }
    /// Called by `Pause` with the milliseconds in place of sleeping (a test moves its clock
    /// there); empty: the thread sleeps.
    void SetPauseHook(std::function<void(int32_t)> hook) { fPauseHook = std::move(hook); }
    /// The dialog base units `GetDialogBaseUnits` answers (8 x 16, the standard font, at first).
    void SetDialogBaseUnits(int16_t horizontal, int16_t vertical) {
        fDialogUnitH = horizontal;
        fDialogUnitV = vertical;
    }

    // Record -------------------------------------------------------------------------------------

    const std::vector<std::string>& Calls() const { return fCalls; }
    /// Appends a text to the record (the system object and tests use it too).
    void Record(std::string call);
    /// The record's entries that begin with `prefix`, in order.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const;
    int32_t CountPolls() const { return fPolls; }
    int32_t CountIdleChecks() const { return fIdleChecks; }
    int32_t CountPauses() const { return fPauses; }
    /// The id of the cursor set last (0 before any).
    int16_t GetCursorId() const { return fCursorId; }
    const std::string& GetProgramPath() const { return fProgramPath; }
    /// The system object made by `NewSystem` (not owned); null before and after.
    KSystem* GetSystem() const { return fSystem; }

    // KPlatform ----------------------------------------------------------------------------------

    KSystem* NewSystem(KApplication& application) override;
    KFileSpec* NewFileSpec() override;
    void ReportMissingFile(const char* path) override;
    void LoadCharTranslationResource() override;
    void FreeCharTranslationResource() override;
    void ShowHelp(int32_t command, int32_t context) override;
    void SetCursorById(int16_t id) override;
    void GetGlobalMouse(Point16& where) override;
    KWindow* FindWindowAtPoint(Point16 where) override;
    bool LeftButtonDown() override;
    bool RightButtonDown() override;
    bool IsInComponentEvent() override;
    void GetScreenRect(Rect16& rect) override;
    void MessageBeep(int32_t kind) override;
    /// A dialog that shows nothing and records "DialogRun <id> modal|modeless: <item texts>"
    /// (the texts joined by "|"), "DialogClose <id>" and "DialogSetItemText <id> <item> <text>".
    KClassicDialogPeer* NewClassicDialogPeer(KClassicDialog& dialog) override;
    uint32_t GetModifierKeys() override;
    void Pause(int32_t milliseconds) override;
    void GetDialogBaseUnits(int16_t& horizontal, int16_t& vertical) override;

private:
    friend class THeadlessSystem;
    KEvent* TakeScriptedEvent();

    std::string fProgramPath;
    KPlatform* fPrevious;
    KSystem* fSystem = nullptr;
    std::deque<KEvent*> fScript;
    std::vector<std::string> fCalls;
    int32_t fPolls = 0;
    int32_t fIdleChecks = 0;
    int16_t fRequirementsCode = 0;
    bool fCanRun = true;
    Point16 fMouse;
    bool fLeftDown = false, fRightDown = false, fInComponentEvent = false;
    int16_t fCursorId = 0;
    uint32_t fModifierKeys = 0;
    int16_t fDialogItemHit = 1;
    bool fCanMakeDialogs = true;
    std::function<void(int32_t)> fPauseHook;
    int32_t fPauses = 0;
    int16_t fDialogUnitH = 8, fDialogUnitV = 16;
};

/// The headless system object: no frame window; the virtual screen is 1280 x 1024.
class THeadlessSystem final : public KSystem {
public:
    explicit THeadlessSystem(THeadlessPlatform& platform);
    ~THeadlessSystem() override;

    KWindow* GetFrontWindow() override;
    KWindow* GetFrontModalWindow() override;
    void SetClientInsets(const Rect16& insets) override;
    /// No display to choose on: false.
    bool ChooseFileToOpen(int32_t command, KFileSpec& file, const TPointerList& fileTypes, OSType& type,
                          bool typeChoice, KFileDialogHook hook, void* hookData, intptr_t extra) override;
    bool ChooseFileToSave(int32_t command, KFileSpec& file, const TPointerList& fileTypes, OSType& type,
                          KFileDialogHook hook, void* hookData, intptr_t extraA, intptr_t extraB) override;
    /// The next scripted event; never waits.
    KEvent* GetNextEvent(int32_t waitTicks) override;
    void ArrangeWindows(int32_t how) override;
    void Init() override;
    void MakeFrameBrush() override;
    void Shutdown() override;
    /// Leaves the framework's values.
    void GetUIMetrics(KUIDefaults& defaults) override;
    void ShowFrame() override;
    void SetFrameBounds(const Rect16& bounds, bool flag) override;
    void GetFrameBounds(Rect16& bounds) override;
    void GetScreenArea(Rect16& area) override;
    void SetFrameState(int16_t state) override;
    int16_t GetFrameState() override;
    KFileSpec* GetProgramFileSpec() override;
    /// Empty texts: there is no version resource.
    void GetVersionString(TString& text) override;
    void GetProductVersion(TString& text) override;
    int16_t CheckRequirements(int32_t flag) override;
    void DispatchNativeMessage(KEvent& event) override;
    bool CanRun() override;

private:
    THeadlessPlatform& fPlatform;
    KFileSpec* fProgramFile;
    Rect16 fFrameBounds;
    int16_t fFrameState = 2;
};

/// A file specification over POSIX paths ('/' separates folders).
class THeadlessFileSpec final : public KFileSpec {
public:
    /// `platform` (may be null) records every `Exists` ("Exists <path>").
    explicit THeadlessFileSpec(THeadlessPlatform* platform = nullptr) : fPlatform(platform) {}

    /// Separators are normalised; relative paths are taken from the current folder.
    void SetPath(const char* path, bool isFolder) override;
    bool Exists() override;
    void GetPathString(TString& path) override;
    void GetName(TString& name) override;
    void GetFolder(TString& folder) override;
    void SetExtension(const char* extension) override;
    /// Up to three characters of the extension, high byte first.
    void GetFileType(OSType& type) override;
    OSType GetCreator() override { return fCreator; }
    void SetCreator(OSType creator) override { fCreator = creator; }
    bool IsFolder() override;
    KFileSpec* NewResourceFileSpec() override;

private:
    THeadlessPlatform* fPlatform;
    std::string fPath;
    bool fIsFolder = false;
    OSType fCreator = 0;
};
