// framework/KApplication.cpp - the framework application: construction, start-up, tear-down and
// the operations forwarded to the system object. The queue and the loop are in
// KApplicationLoop.cpp.
#include "framework/KApplication.h"

#include "foundation/AppContext.h"
#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/KObject.h"
#include "foundation/Memory.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"
#include "foundation/Threads.h"
#include "framework/KClassicDialog.h"
#include "framework/KDockManager.h"
#include "framework/KDocument.h"
#include "framework/KDrawers.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/KIconCache.h"
#include "framework/KPlatform.h"
#include "framework/KSystem.h"
#include "framework/KToolTipBehavior.h"
#include "framework/KUIDefaults.h"
#include "framework/KWindow.h"
#include "platform/win32/base/SystemServices.h"

#include <memory>

namespace {

KApplication* gApplication = nullptr;
KTabBehaviorMaker gTabBehaviorMaker = nullptr;
KToolbarServices gToolbarServices;
KClipboardServices gClipboardServices;
bool gDebugSwitch = false;
bool gForceSMPSwitch = false;

// A non-zero answer of the start-up requirements check becomes a failure.
void FailForRequirements(int16_t code) {
    switch (code) {
    case 0:
        return;
    case 34:
        Failure(-30003, 0);
        return;
    case 35:
        Failure(-30004, 0);
        return;
    case 36:
    case 37:
        Failure(-30017, 0);
        return;
    default:
        Failure(0, 0);
        return;
    }
}

// Releases each file of a chain until it is gone, the first file first.
void ReleaseChain(KResourceFile* first) {
    for (KResourceFile* file = first; file;) {
        KResourceFile* next = file->GetNextFile();
        while (file->Release() > 0) {
        }
        file = next;
    }
}

// Opens the resource files on the main thread for another thread's context.
class OpenResourceFilesCall final : public TMainThreadCall {
public:
    explicit OpenResourceFilesCall(KApplication& application)
        : TMainThreadCall(DeleteAfterRun::No), fApplication(application) {}
    intptr_t Execute() override;

private:
    KApplication& fApplication;
};

} // namespace

// The call needs the application's protected opener.
class KApplicationResourceAccess {
public:
    static KResourceFile* Open(KApplication& application) { return application.OpenResourceFiles(); }
};

intptr_t OpenResourceFilesCall::Execute() {
    return reinterpret_cast<intptr_t>(KApplicationResourceAccess::Open(fApplication));
}

// Globals ------------------------------------------------------------------------------------------

KApplication* GetApplication() {
    return gApplication;
}
void SetApplication(KApplication* application) {
    gApplication = application;
}
KTabBehaviorMaker SetTabBehaviorMaker(KTabBehaviorMaker maker) {
    KTabBehaviorMaker previous = gTabBehaviorMaker;
    gTabBehaviorMaker = maker;
    return previous;
}
KToolbarServices SetToolbarServices(const KToolbarServices& services) {
    const KToolbarServices previous = gToolbarServices;
    gToolbarServices = services;
    return previous;
}
const KToolbarServices& GetToolbarServices() {
    return gToolbarServices;
}
KClipboardServices SetClipboardServices(const KClipboardServices& services) {
    const KClipboardServices previous = gClipboardServices;
    gClipboardServices = services;
    return previous;
}
const KClipboardServices& GetClipboardServices() {
    return gClipboardServices;
}
bool IsDebugSwitchSet() {
    return gDebugSwitch;
}
bool IsForceSMPSwitchSet() {
    return gForceSMPSwitch;
}

// KApplication Definition

KApplication::KApplication() {
    fSystem = NewSystem(*this);
    if (!fSystem) {
        Failure(-5, 0);
        return;
    }
    fTarget = this;
    fNextWarningTick = TickCount();
    fRecentFiles = new TDynamicArray(sizeof(KRecentFile));
    SetApplication(this);
    SetApplicationServices(this);
}

KApplication::~KApplication() {
    // First stop being the application: the handler destructors below ask for it.
    if (GetApplicationServices() == this) SetApplicationServices(nullptr);
    if (gApplication == this) gApplication = nullptr;
    ReleaseChain(fResourceChain);
    fResourceChain = nullptr;
    fEventQueue.FreeAll();
    delete fPollCommand;
    fWindows.RemoveAll();
    fDocuments.RemoveAll();
    FreeRecentFiles();
    FreeFileTypeList(); // the table `InitFramework` filled goes with the application
    delete fPrefsFileSpec;
    delete fStartupWindow;
    delete fSystem; // only when `Terminate` did not take it
    FreeDocking();
}

// Start-up -----------------------------------------------------------------------------------------

void KApplication::StartUp() {
    // Outer region: the platform, threading and the resource file. A failure here ends start-up
    // without a report (a missing resource file has shown its own alert).
    {
        TFailureFrame frame;
        try {
            KAppContext* context = NewAppContext();
            InitAppContext(context);
            SetupAppContext(context);
            fSystem->Init();
            CheckDebugFiles();
            InitThreading(AllowsOSThreads() ? OSThreadsAllowed::Yes : OSThreadsAllowed::No);
            InitFailureThreading();
            MakeAppContextThreadLocal();
            fSystem->GetUIMetrics(GetUIDefaults());
            InitCoThreads();
            OpenResourceFile();
            frame.Remove();
        } catch (const TFailure&) { // start-up ends; the program entry tears down
            return;
        }
    }

    // Middle region: a failure is reported once, then start-up ends.
    {
        TFailureFrame frame;
        try {
            if (fSystem->CanRun()) {
                // Inner region: a failure first closes the start-up message window.
                {
                    TFailureFrame inner;
                    try {
                        FailForRequirements(fSystem->CheckRequirements(1));
                        LoadCharTranslationResource();
                        OpenStartupWindow();
                        InitMenus();
                        fCreator = 'VTRE';
                        Initialize('TEXT', fCreator);
                        LoadPrefsFile();
                        if (gClipboardServices.install) gClipboardServices.install();
                        Launch();
                        fSystem->MakeFrameBrush();
                        fSystem->ShowFrame();
                        if (fRewritePrefsAtStart) {
                            WritePrefsFile();
                            fRewritePrefsAtStart = false;
                        }
                        PostEvent(new KStartCommand);
                        inner.Remove();
                    } catch (const TFailure& failure) {
                        CloseStartupWindow();
                        Failure(failure.Number(), failure.Message()); // on to the report
                    }
                }
                Run();
            }
            frame.Remove();
        } catch (const TFailure& failure) { // reported here, once; start-up ends
            ReportFailure(failure.Number(), failure.Message());
        }
    }
    FreeMenus();
    FreeCharTranslationResource();
}

void KApplication::CheckDebugFiles() {
    TString255 folder;
    GetProgramFolder(folder, true);
    static const char* const kSwitchFiles[] = {"debug.dbg", "forcesmp.dbg"};
    bool found[2] = {};
    for (int i = 0; i < 2; ++i) {
        TString1023 path;
        path.Assign(folder);
        TString255 name;
        name.SetText(kSwitchFiles[i]);
        path.Append(name);
        FileSpecHolder spec(NewFileSpec(0));
        spec->SetPath(path.GetText(), false);
        found[i] = spec->Exists();
    }
    gDebugSwitch = found[0];
    gForceSMPSwitch = found[1];
    SetFailureDebugFlag(gDebugSwitch);
    SetMemoryDebugMode(gDebugSwitch);
    SetForceSMPSwitch(gForceSMPSwitch);
}

void KApplication::OpenResourceFile() {
    KAppContext* context = GetAppContext();
    if (context && context->GetCurrentChain()) return; // this context has its chain already
    TFailureFrame frame;
    try {
        KResourceFile* chain = OpenResourceFiles();
        fResourceChain = chain;
        if (context) context->SetCurrentChain(chain);
        frame.Remove();
    } catch (const TFailure& failure) { // name the missing file, then pass the failure on
        TString1023 path;
        GetProgramFolder(path, true);
        TString255 name;
        GetResourceFileName(name);
        path.Append(name);
        ReportMissingFile(path.GetText());
        Failure(failure.Number(), failure.Message());
    }
}

KResourceFile* KApplication::OpenResourceFiles() {
    TString1023 path;
    GetProgramFolder(path, true);
    TString255 name;
    GetResourceFileName(name);
    path.Append(name);
    KResourceFile* mainFile = new KResourceFile(path.GetText()); // -43 when it cannot be opened

    // The overlay: the same path with the extension "OVR", put in front when it exists.
    FileSpecHolder overlaySpec(NewFileSpec(0));
    overlaySpec->SetPath(path.GetText(), false);
    overlaySpec->SetExtension("OVR");
    if (!overlaySpec->Exists()) return mainFile;
    TString1023 overlayPath;
    overlaySpec->GetPathString(overlayPath);
    KResourceFile* overlay = ::OpenResourceFile(overlayPath.GetText());
    if (!overlay) return mainFile;
    overlay->SetNextFile(mainFile);
    return overlay;
}

void KApplication::Terminate() {
    *GetTopHandler() = nullptr;
    KSystem* system = fSystem;
    fSystem = nullptr;
    delete this;
    SetApplication(nullptr);
    // The icon cache holds pixel maps and a port of the platform's: it goes before the platform.
    FreeIconCache();
    FreeAppContext();
    // NOTE: the cooperative thread manager started by start-up ends here too, before threading.
    DisposeCoThreads();
    DisposeFailureThreading();
    DisposeThreading();
    if (system) {
        system->Shutdown();
        delete system;
    }
}

// Start-up slots -----------------------------------------------------------------------------------

void KApplication::Initialize(OSType fileType, OSType creator) {
    InitFramework(fileType, creator);
}

void KApplication::Launch() {
    MakeToolWindow();
}

void KApplication::InitFramework(OSType, OSType) {
    RegisterClassKey("KView", 'view');
    RegisterClassKey("KView", 'dflt');
    RegisterClassKey("KIncludeView", 'inc@');
    RegisterClassKey("KScrollView", 'scrl');
    RegisterClassKey("KMouseAction", 'trak');
    // FIXME: the global tool bar list is made before docking, and the controls' registrations run
    // after the standard drawers, with the controls' work.
    InitDocking();
    InitWindowClasses();
    RegisterStandardDrawers();
    InitFileTypes();
    // NOTE: a failure from here on passes on to start-up, which reports it; the application is
    // not deleted here (start-up would go on with a deleted object), the program entry's
    // tear-down deletes it.
    if (!fPollCommand) {
        fPollCommand = new KPollCommand(kPollCommandNumber);
        PostEvent(fPollCommand);
    }
    if (gTabBehaviorMaker)
        if (KBehavior* tab = gTabBehaviorMaker()) AddBehavior(tab);
    if (gToolbarServices.newToolKeyBehavior)
        if (KBehavior* keys = gToolbarServices.newToolKeyBehavior()) AddBehavior(keys);
    AddBehavior(new KToolTipBehavior);
    InitFrameworkHook();
    // FIXME: the dockable tool bar window ('View' 850) is made here, docked at the top without
    // relayout and opened while the palettes are shown, once the controls' tool bars that fill
    // it exist.
}

void KApplication::MakeToolWindow() {
    // FIXME: window 'View' 851 is made through the view server when flag 6 of the UI defaults is
    // set, once windows exist.
}

void KApplication::GetResourceFileName(TString& name) {
    KFileSpec* program = FailIfNull(GetProgramFileSpec());
    FileSpecHolder resource(FailIfNull(program->NewResourceFileSpec()));
    resource->GetName(name);
}

// Documents, windows, frame ------------------------------------------------------------------------

int32_t KApplication::GetOpenCommand(KFileSpec*) {
    return 20;
}

KFileSpec* KApplication::NewFileSpec(int32_t) {
    KFileSpec* spec = FailIfNull(::NewFileSpec());
    spec->SetCreator(fCreator);
    return spec;
}

KDocument* KApplication::FindDocument(KFileSpec& file) {
    for (int32_t i = 1; i <= fDocuments.Count(); ++i)
        if (auto* document = static_cast<KDocument*>(fDocuments.At(i)); document->HasFile(file))
            return document;
    return nullptr;
}

bool KApplication::DoSaveDialog(int32_t command, KFileSpec& file, const TPointerList& fileTypes, OSType& type,
                                KFileDialogHook hook, void* hookData, intptr_t extraA, intptr_t extraB) {
    const bool chosen =
        fSystem->ChooseFileToSave(command, file, fileTypes, type, hook, hookData, extraA, extraB);
    if (chosen && type == kAnyFileType) file.GetDocumentType(type);
    return chosen;
}

int32_t KApplication::GetDocumentKind(int32_t command, KFileSpec*) {
    return command;
}

void KApplication::AddDocument(KDocument* document) {
    fDocuments.Append(document);
}

void KApplication::RemoveDocument(KDocument* document) {
    fDocuments.Remove(document);
    InvalidateWindowMenu();
}

void KApplication::ExtraHookA() {}

void KApplication::InvalidateAllWindows(bool all) {
    TPointerList& windows = GetWindowList();
    for (int32_t i = 1; i <= windows.Count(); ++i) {
        auto* window = static_cast<KWindow*>(windows.At(i));
        if (all || !window->IsFloating()) window->InvalidateAll();
    }
}

void KApplication::UpdateAllWindows(bool all) {
    TPointerList& windows = GetWindowList();
    for (int32_t i = 1; i <= windows.Count(); ++i) {
        auto* window = static_cast<KWindow*>(windows.At(i));
        if (all || !window->IsFloating()) window->UpdateNow();
    }
}

void KApplication::ExtraHookC() {}

void KApplication::AddWindow(KWindow* window) {
    if (window && fWindows.IndexOf(window) == 0) fWindows.Append(window);
}

void KApplication::RemoveWindow(KWindow* window) {
    fWindows.Remove(window);
    if (fWindowUnderMouse == window) fWindowUnderMouse = nullptr;
    if (fToolWindow == window) fToolWindow = nullptr;
    fEventQueue.RemoveIf(
        [](KPostedEvent* event, void* data) {
            auto* systemEvent = dynamic_cast<KEvent*>(event);
            return systemEvent && systemEvent->fWindow == static_cast<KWindow*>(data);
        },
        window,
        [](KPostedEvent* event) {
            if (event->IsFreedWhenDone()) delete event;
        });
    fSystem->WindowRemoved(window);
}

KWindow* KApplication::GetFrontWindow() {
    return fSystem->GetFrontWindow();
}
KWindow* KApplication::GetFrontModalWindow() {
    return fSystem->GetFrontModalWindow();
}
void KApplication::ArrangeWindows(int32_t how) {
    fSystem->ArrangeWindows(how);
}
void KApplication::SetClientInsets(const Rect16& insets) {
    fSystem->SetClientInsets(insets);
}
void KApplication::GetFrameBounds(Rect16& bounds) {
    fSystem->GetFrameBounds(bounds);
}
void KApplication::SetFrameBounds(const Rect16& bounds, bool flag) {
    fSystem->SetFrameBounds(bounds, flag);
}
void KApplication::SetFrameState(int16_t state) {
    fSystem->SetFrameState(state);
}
int16_t KApplication::GetFrameState() {
    return fSystem->GetFrameState();
}
KFileSpec* KApplication::GetProgramFileSpec() {
    return fSystem->GetProgramFileSpec();
}

void KApplication::GetProgramFolder(TString& folder, bool which) {
    KFileSpec* spec = which ? FailIfNull(fSystem->GetProgramFileSpec()) : fSystem->GetProgramFileSpec2();
    if (!spec) {
        folder.SetText("");
        return;
    }
    TString1023 path;
    spec->GetPathString(path);
    const int32_t slash = path.FindCharBackward('/', path.GetCharCount() + 1);
    folder.SetBytes(path.GetText(), slash); // up to and including the last separator
}

void KApplication::GetDefaultFrame(Rect16& frame) {
    Rect16 screen;
    GetScreenRect(screen);
    frame = screen;
    frame.Inset({20, 20});
    if (screen.bottom - screen.top <= 480) frame.bottom = static_cast<int16_t>(frame.bottom + 30);
}

int16_t KApplication::GetDefaultFrameState() {
    return 2;
}
void KApplication::DoPreferences() {}
void KApplication::ResetFrame() {
    Rect16 frame;
    GetDefaultFrame(frame);
    SetFrameBounds(frame, true);
}
int16_t KApplication::GetAboutDialogID() {
    return 3800;
}
int32_t KApplication::ExtraHookF() {
    return 0;
}
int32_t KApplication::ExtraHookG() {
    return 0;
}
KWindow* KApplication::GetToolWindow() {
    return fToolWindow;
}
int32_t KApplication::EnsureFreeMemory() {
    return 0;
}
int32_t KApplication::ExtraHookH() {
    return 0;
}
bool KApplication::AllowsOSThreads() {
    return false;
}

void KApplication::GetProgramName(TString& name) {
    GetResourceString(name, 128);
}

// Application contexts -----------------------------------------------------------------------------

KAppContext* KApplication::NewAppContext() {
    auto* context = new KAppContext;
    if (!IsMainOSThread()) context->NextFileNumber(); // other threads number their files from 1
    return context;
}

void KApplication::SetupAppContext(KAppContext* context) {
    if (IsMainOSThread() || !context) return;
    OpenResourceFilesCall call(*this);
    context->SetCurrentChain(reinterpret_cast<KResourceFile*>(call.Perform()));
}

// KStartCommand Definition

KStartCommand::KStartCommand() : KCommand(kStartCommand, nullptr, false, false, nullptr) {}

void KStartCommand::DoIt() {
    if (KApplication* application = GetApplication()) application->CloseStartupWindow();
}

// Marked ranges of menu and window titles ---------------------------------------------------------

bool FindMarkedText(TString& text, int32_t& start, int32_t& keep) {
    if (text.GetCharCount() == 0) {
        start = 1;
        keep = 0;
        return true;
    }
    const TString15 open("<<<"), close(">>>");
    const int32_t first = text.Find(open, 1);
    if (first == 0) return false;
    const int32_t last = text.Find(close, first + open.GetCharCount());
    if (last == 0) return false;
    text.Delete(last, close.GetCharCount());
    text.Delete(first, open.GetCharCount());
    start = first;
    keep = text.GetCharCount() - (last - first - open.GetCharCount());
    return true;
}

void ReplaceMarkedText(TString& text, const TString& replacement, int32_t start, int32_t keep) {
    if (start < 1) return;
    if (keep == 0) {
        text.Assign(replacement);
        return;
    }
    THeapString result(text);
    const int32_t marked = result.GetCharCount() - keep;
    if (marked > 0) result.Delete(start, marked);
    result.Insert(replacement, start);
    text.Assign(result);
}
