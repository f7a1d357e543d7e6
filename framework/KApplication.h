// framework/KApplication.h - the framework application: start-up, tear-down, the event queue,
// the main loop and the application's menus.
//
// One application object exists per process. It keeps the platform system object, the resource
// chain opened at start-up, the event queue and the current target of keys and menu commands;
// it is the end of every handler chain. The program entry makes it, calls `StartUp` (which runs
// the main loop) and then `Terminate`. The program's own application class derives from it and
// overrides its hooks. Everything here runs on the main thread.
//
// The menus, menu commands and the document operations behind them are in KApplicationMenus.cpp,
// the queue, the loop and mouse tracking in KApplicationLoop.cpp, the preferences file, recent
// files and file types in KApplicationPrefs.cpp.
//
// FIXME: the slots that belong to docking are declared by the work that builds it; what the
// menus call of them has its least behaviour here, marked where it stands.
#pragma once

#include "foundation/KCommand.h"
#include "foundation/KEventHandler.h"
#include "foundation/Rect16.h"
#include "foundation/Rect32.h"
#include "foundation/TDynamicArray.h"
#include "foundation/TPointerList.h"
#include "framework/KEventQueue.h"
#include "framework/KSystem.h"

#include <cstdint>

class KAppContext;
class KClassicDialog;
class KClipboardData;
class KContentHandler;
class KDocument;
class KEvent;
class KFileSpec;
class KFileType;
class KMenu;
class KPostedEvent;
class KResourceFile;
class KSystem;
class KToolTipBehavior;
class KTracker;
class KView;
class KWindow;
struct KWindowAttributes;
class TStream;
class TString;

/// The menu command of the framework's start command (closes the start-up message window).
constexpr int32_t kStartCommand = 0;
/// The poll command's number.
constexpr int32_t kPollCommandNumber = 0;
/// The command that opens a recent file.
constexpr int32_t kOpenRecentFileCommand = 43;
/// The menu that lists the recent files (the File menu) and the command its entries go before.
constexpr int16_t kFileMenuId = 2;
constexpr int32_t kQuitCommand = 36;
/// The longest recent-files list.
constexpr int32_t kMaxRecentFiles = 4;
/// The 'FTYP' resource of the framework's file types.
constexpr int16_t kFrameworkFileTypesId = 1000;
/// The file type of the preferences file outside ini mode.
constexpr OSType kPrefsFileType = 'VTPF';
/// 'STR#' 150 item 1: what follows the program's name in the preferences file's name outside
/// ini mode.
constexpr int16_t kPrefsNameStrings = 150;

/// One entry of the recent-files list.
struct KRecentFile {
    KFileSpec* file; ///< owned by the list
    OSType type;
};

/// The framework application.
class KApplication : public KCommandHandler, public KApplicationServices {
public:
    /// Makes the system object (`NewSystem`; -5 when the platform cannot) and becomes the
    /// process's application. The target is the application, the queue empty.
    KApplication();
    /// Releases the resource chain, frees the queued events, the window and document lists, the
    /// recent files and the file-type table and stops being the process's application. The system object is
    /// freed by `Terminate`, or here when the application is deleted without it.
    ~KApplication() override;

    /// The whole start-up sequence, then `Run`; returns when the main loop has ended or start-up
    /// failed. A missing resource file shows the platform's missing-file alert and nothing more;
    /// other failures after the resource file is open are reported once with `ReportFailure`.
    void StartUp();

    // Overridden handler slots -------------------------------------------------------------------

    /// Tears the application down after `StartUp` returned: deletes it, frees the application
    /// context, ends cooperative, failure and OS threading, then shuts the system object down
    /// and frees it. Nothing of the application may be used afterwards.
    void Terminate() override;
    /// Character 5 opens the help contents; any other key goes to the system object's
    /// `DispatchNativeMessage`. True.
    bool DoKeyEvent(KEvent& event) override;
    /// The application's menu commands: a recent file's item opens it; a Window-menu item of a
    /// window opens and selects it (then goes on); 1 about, 10-19 and 41 new, 20-29 the open
    /// dialog, then an open command for the file chosen, 31 closes the front window, 36 quit, 61,
    /// 62, 65, 66 arrangement, 68 shows or hides the tool window, 150-152 help (then passed on),
    /// 701 preferences. Others go to the command handler. True unless the command handler's
    /// answer is taken.
    bool DoMenuCommand(int32_t command) override;
    /// Rebuilds the Window menu when it is invalid (the windows without a document, then the
    /// documents), checks the visible windows and the front window's document; then the
    /// handler's menu setup and the application's commands: 1, 61, 62, 65, 66, 67, 701 always,
    /// 36 outside modal loops, 10 and 20 while no low-memory warning is pending, 68 checked while
    /// the tool window is visible, the recent files' items.
    void DoSetupMenus() override;
    /// Queues the command (`PostEvent`).
    void PostCommand(KCommand* command) override;
    /// The application's idle work (`DoIdle` of the loop, below). False.
    /// NOTE: this is also the handler slot of the same name, which the handler chain would call
    /// again when the application's own idle frequency is set; such a nested call does nothing.
    bool DoIdle(int32_t phase) override;

    // Start-up slots -----------------------------------------------------------------------------

    /// The application's own start-up before the preferences are read: `InitFramework` with the
    /// document file type and creator in the framework.
    virtual void Initialize(OSType fileType, OSType creator);
    /// The application's own start-up after the preferences are read: `MakeToolWindow` in the
    /// framework.
    virtual void Launch();
    /// The framework's class keys and registrations, the poll command, the application
    /// behaviours and the tool bar window. The file type and creator are for overrides.
    virtual void InitFramework(OSType fileType, OSType creator);
    /// Makes the tool window when the UI defaults ask for one.
    virtual void MakeToolWindow();
    /// The menu layer's menus (`::InitMenus`), the menu bar installed (`InstallMenuBar`), then
    /// popup menu 'CMNU' 128 (`AddPopupMenu`).
    virtual void InitMenus();
    /// Deletes the menu bar and the popup menus.
    virtual void FreeMenus();
    /// The name of the resource file: that of the resource file spec of the program
    /// file ("tessera.DTA").
    virtual void GetResourceFileName(TString& name);

    // Target and state ---------------------------------------------------------------------------

    /// Null means the application. Nothing when it is the target already; otherwise the new
    /// target is stored, the old one resigns, the new one becomes target and the poll wait is
    /// recomputed.
    void SetTarget(KEventHandler* handler) override;
    KEventHandler* GetTarget() override;
    /// Runs a drag: the tracker becomes the current tracker, `TrackBegin` (start, threshold
    /// (horizontal, vertical)), then `TrackContinue` while the tracker holds on, the button is
    /// held and the application is active, then `TrackEnd`. A step that answers another tracker
    /// (or null) replaces the one it was asked of, which is deleted. Answers the last tracker,
    /// null when the drag ended without one. On failure the trackers still held are committed
    /// and freed (when freed when done) and the failure passes on.
    virtual KTracker* TrackMouse(Point32 start, Point16 threshold, KTracker* tracker);
    /// The active flag.
    virtual bool CanInteract();
    /// A hook with no use inside the framework.
    virtual void ExtraHookA();
    /// `InvalidateAll` of every window of the window list; floating windows only with `all`.
    virtual void InvalidateAllWindows(bool all);
    /// The front modal window is a modal dialog, a component handles an event, or an event is
    /// processed inside another.
    bool InModalState() override;
    /// Forwarded to the system object.
    virtual KWindow* GetFrontWindow();
    virtual KWindow* GetFrontModalWindow();
    /// True in the framework.
    virtual bool CanOpenFile(int32_t command, KFileSpec& file);
    /// 20 in the framework.
    virtual int32_t GetOpenCommand(KFileSpec* file);
    /// The open dialog for a document kind over the file types `ChooseFileType` gives (`type`
    /// in: ignored, out: the type chosen; the save file type follows it; '****' becomes the
    /// chosen file's document type). A chosen file's new file spec is appended to `files`
    /// (the caller owns it). Answers whether a file was chosen.
    virtual bool DoOpenDialog(int32_t kind, TPointerList& files, OSType& type, KFileDialogHook hook, void* hookData,
                              intptr_t extra);
    /// What the open dialog's hook answers the platform: 3 in the framework.
    virtual intptr_t OpenDialogHook(intptr_t a, intptr_t b, intptr_t c, intptr_t d);
    /// A new `KFileDocument` for the file (taken over; null: a new one) with file type '????';
    /// the framework ignores the kind and the file type asked for.
    virtual KDocument* NewDocumentObject(int32_t kind, KFileSpec* file, OSType type);
    /// A new platform file spec with the application's creator (the caller owns it).
    virtual KFileSpec* NewFileSpec(int32_t kind);
    /// Forwarded to the system object.
    void ArrangeWindows(int32_t how) override;
    /// A new document of the command's kind (`NewDocumentObject`; -5 when none is made) takes the
    /// kind, runs both preparation hooks, an untitled name and `OpenDocument`; the Window menu
    /// is invalidated. On failure the document is closed unchanged and freed, and the failure
    /// passes on.
    void DoNew(int32_t command) override;
    /// Opens each file of the list (a `KFileSpec` each, handed over: a document made for one
    /// takes it, every other is deleted) with the file type `documentKind`: a document that has
    /// the file already brings its windows forward; otherwise, when `CanOpenFile` agrees, a new
    /// document of the command's kind reads it (and, when it asks for it, the file joins the
    /// recent files) and opens; -30009 when no document is made or the file cannot be opened.
    /// The first failure closes and frees the half-opened document, takes its file off the
    /// recent files again and passes on; the files after it are not opened.
    void DoOpen(int32_t command, const TPointerList& files, int32_t documentKind) override;
    /// A hook with no use inside the framework.
    virtual void ExtraHookC();
    /// Writes the preferences (when their file is known), closes and frees every document, the
    /// last first (a document that refuses raises a failure, which ends the quit), then dismisses
    /// and deletes every window without a document, the last first.
    /// The clipboard's contents go to the system clipboard first.
    void QuitAll() override;
    /// Appends once; `RemoveWindow` also drops the window's queued window-system events and
    /// tells the system object.
    virtual void AddWindow(KWindow* window);
    virtual void RemoveWindow(KWindow* window);
    /// 0 when `flag` is false; else the smallest idle frequency along the target chain, 0x7fff
    /// when none idles.
    virtual int32_t GetIdleWait(bool flag);

    // Dispatch of window-system events ------------------------------------------------------------

    /// By event type: window events, menu commands, keys, updates, activation, mouse moves,
    /// cursor updates, frame resizing, menu setup; anything else `HandleOtherEvent`.
    virtual void HandleSystemEvent(KEvent* event);
    virtual void HandleWindowActivate(KEvent& event);
    virtual void HandleKeyDown(KEvent& event);
    virtual void HandleWindowEvent(KEvent& event);
    virtual void HandleIconUpdate(KEvent& event);
    virtual void HandleUpdate(KEvent& event);
    virtual void HandleMouseMoved(KEvent& event);
    /// NOTE: the application's handler of type 17; it hands the event to the target's
    /// `KEventHandler::HandleKeyUp`.
    virtual void HandleKeyUp(KEvent& event);
    /// No effect.
    virtual void HandleMouseUp(KEvent& event);
    /// The application's first enabled behaviour sees the event first, else `HandleSystemEvent`;
    /// then menu setup when asked; the event is freed when it is freed when done.
    void DispatchEvent(KEvent& event) override;
    /// No effect.
    virtual void HandleOtherEvent(KEvent& event);
    /// Posts one cursor-update event unless one is pending.
    virtual void PostCursorEvent();
    /// Keeps the new frame client size.
    virtual void HandleFrameResized(KEvent& event);
    /// `SetActive` (type 25, the character code is not 0).
    virtual void HandleAppActivate(KEvent& event);
    /// Forwarded to the system object.
    virtual void SetClientInsets(const Rect16& insets);
    /// The texts of Undo (101) and Redo (102): a given command gives its own number. The text is
    /// 'STR#' 250 item 11 (Undo) or 14 (Redo) for -1, else item 5 or 6, whose range marked by
    /// "<<<" and ">>>" takes the command's name for a real command (neither 0 nor -1); every "&"
    /// is removed. An item of -1 is disabled.
    void SetUndoRedoText(int32_t undoNumber, int32_t redoNumber, KCommand* undo, KCommand* redo) override;
    /// Menu setup: while the application can interact, every menu item is disabled
    /// (`BeginMenuSetup`), Undo and Redo get their texts for no command, the target chain enables
    /// its commands, then `EndMenuSetup`.
    virtual void SetupMenus();

    // The queue and the loop ---------------------------------------------------------------------

    /// Removes and answers the first queued event (a repeating one goes back in at once); null
    /// when the queue is empty.
    virtual KPostedEvent* NextQueuedEvent();
    /// Takes one event and processes it under a failure frame. A failure is reported by the
    /// outermost call only (then menu setup is posted and the loop goes on); a nested call passes
    /// it on unchanged.
    virtual void ProcessNextEvent();
    /// Asks the system object for the next native event and processes it, or does idle work
    /// when none came.
    void PollSystemEvent() override;
    /// `ProcessNextEvent` as often as there were queued events at the start.
    virtual void ProcessQueuedEvents();
    /// Stores the active flag and tells `ActivationChanged`, the tool tips and the clipboard.
    virtual void SetActive(bool active, bool flag);
    /// The contents that stand for the system clipboard when the application becomes active
    /// (the caller owns them); null here, which keeps the clipboard's own contents.
    virtual KClipboardData* GetActivationClipboard();
    /// The system sound of that kind.
    virtual void Beep(int32_t kind);
    /// Shows the failure alert unless the failure is the silent one.
    void ReportFailure(int16_t number, int32_t message) override;
    /// Shows 'STR#' 128 item `code` at most once per warning interval while the application can
    /// interact.
    virtual void WarnLowMemory(int16_t code);
    /// Runs 'DLOG' `GetAboutDialogID` modally.
    void ShowAboutBox() override;
    /// No effect.
    virtual void ActivationChanged(bool active);
    /// No effect.
    virtual void InitFrameworkHook();
    /// 'STR ' 128 of the resource file.
    virtual void GetProgramName(TString& name);
    /// Event-processing depth 0, the start-up documents, the main loop, then inactive.
    virtual void Run();
    /// Processes events until the quit flag is set.
    virtual void MainLoop();
    /// False: the framework counts no processors.
    virtual bool AllowsOSThreads();
    /// The screen inset by 20 pixels (30 more at the bottom on screens at most 480 high).
    virtual void GetDefaultFrame(Rect16& frame);
    /// 2 (maximised).
    virtual int16_t GetDefaultFrameState();
    /// No effect.
    virtual void DoPreferences();
    /// `SetFrameBounds` (`GetDefaultFrame`, true).
    virtual void ResetFrame();
    /// 3800.
    virtual int16_t GetAboutDialogID();
    /// Hooks with no use inside the framework; 0.
    virtual int32_t ExtraHookF();
    virtual int32_t ExtraHookG();
    virtual KWindow* GetToolWindow();
    /// The menus of 'MBAR' `menuBarId` numbered from 10000, the front window's own menus, then
    /// those of the extra 'MBAR' when one is set (a failure there clears the extra id and goes
    /// no further).
    virtual void BuildMenus(KMenu* menu);
    /// 0.
    virtual int32_t EnsureFreeMemory();
    virtual int32_t ExtraHookH();
    /// A new context with an empty chain (its next file number 0 on the main thread, 1 on others).
    virtual KAppContext* NewAppContext();
    /// On a thread other than the main thread, opens the resource files through a main-thread
    /// call and stores the chain in the context.
    virtual void SetupAppContext(KAppContext* context);

    // Not virtual --------------------------------------------------------------------------------

    /// Queues the event by priority when it wants the queue; on failure the event is freed when it
    /// is freed when done, and the failure passes on.
    void PostEvent(KPostedEvent* event);
    /// Removes (and frees when freed when done) the queued events whose target or context is
    /// `handler`.
    void DropEventsOf(KEventHandler* handler) override;
    /// Whether an event of that number (and, for window-system events, type) is queued.
    bool HasQueuedEvent(int32_t eventNumber, int32_t type) const;
    /// Removes the queued menu-setup events and posts one new one (type 30, priority 95).
    void PostMenuSetupEvent();
    /// Removes the queued menu-setup events and, when there was one, sets the menus up now.
    void SetupMenusNow();
    /// Lets the window under the mouse decide the cursor, else the arrow inside the frame.
    void UpdateCursor();
    /// Posts the command that opens the start-up files, or a new document (10) when there are
    /// none and the open-untitled flag is set.
    void OpenStartupDocuments();
    /// Closes and deletes the start-up message window, when there is one.
    void CloseStartupWindow();
    /// Sets the text of an item of the start-up message window while it exists.
    void SetStartupText(int16_t item, const TString& text);
    bool HasStartupWindow() const { return fStartupWindow != nullptr; }
    /// Builds the menu object's menus (`BuildMenus`) between `Reset` and `Finish`, forgets the
    /// Window menu's items and puts the program's name in place of "^0" in the text of command
    /// 1. Nothing while it runs already; the low-memory handler is off meanwhile.
    void InstallMenuBar(KMenu* menu);
    /// Adds 'CMNU' `id` to the popup menus; -5 when it is missing.
    void AddPopupMenu(int16_t id);
    /// `UpdateNow` of every window of the window list; floating windows only with `all`.
    void UpdateAllWindows(bool all);
    /// The Window menu is rebuilt at the next menu setup.
    void InvalidateWindowMenu() { fWindowMenuValid = false; }
    bool IsWindowMenuValid() const { return fWindowMenuValid; }
    /// Whether a non-floating, non-modal window that activates rebuilds the menu bar (true).
    bool RebuildsMenusOnActivation() const { return fRebuildMenusOnActivation; }
    void SetRebuildMenusOnActivation(bool rebuild) { fRebuildMenusOnActivation = rebuild; }
    /// Invalidates the Window menu and the recent files' items and puts a new native menu bar,
    /// installed with the application's menus, in place of the old one, which is deleted.
    /// Nothing more before the menus are made.
    void RebuildMenuBar();
    /// Finds the preferences file in the user's folder (the second program file spec's)
    /// and reads it, or, while that is missing, the one beside the program; a missing or
    /// unreadable file puts the frame at its default place, is deleted and is written anew at the
    /// end of start-up, as is the user's file read from beside the program.
    void LoadPrefsFile();
    /// A new file spec of the preferences file in the folder of program file spec `which` (see
    /// `GetProgramFolder`), opened for no access; the caller owns it.
    KFileSpec* NewPrefsFileSpec(bool which);
    /// Writes the preferences into a new file beside the old one, which it then replaces.
    /// A failure is reported with its alert (`ReportFailure`) and not passed on: the old file
    /// stays as it was and the caller goes on. -5 without a file spec.
    void WritePrefsFile();
    /// The folder (up to and including the last '/') of the program file (`which` true) or of the
    /// second program file spec. -5 when the system object has none.
    void GetProgramFolder(TString& folder, bool which);
    /// Forwarded to the system object.
    void GetFrameBounds(Rect16& bounds);
    void SetFrameBounds(const Rect16& bounds, bool flag);
    void SetFrameState(int16_t state);
    int16_t GetFrameState();
    KFileSpec* GetProgramFileSpec();
    void SetQuitFlag(bool quit) override;
    KCommandHandler* GetApplicationObject() override { return this; }

    /// The menu bar's 'MBAR' (128) and the extra one (-1: none).
    int16_t GetMenuBarID() const { return fMenuBarId; }
    void SetMenuBarID(int16_t id) { fMenuBarId = id; }
    int16_t GetExtraMenuBarID() const { return fExtraMenuBarId; }
    void SetExtraMenuBarID(int16_t id) { fExtraMenuBarId = id; }
    /// The Window menu ('CMNU' 8) and its items: after the fixed items (up to the first window
    /// item) the windows without a document, then the documents from the first document item to
    /// the last item (-1: none).
    int16_t GetWindowMenuID() const { return fWindowMenuId; }
    int16_t GetFirstWindowItem() const { return fFirstWindowItem; }
    int16_t GetFirstDocumentItem() const { return fFirstDocumentItem; }
    int16_t GetLastWindowMenuItem() const { return fLastWindowMenuItem; }

    // Documents ----------------------------------------------------------------------------------

    /// The first listed document whose `HasFile` answers true; null when none.
    virtual KDocument* FindDocument(KFileSpec& file);
    /// The system object's save dialog with the same arguments; a file chosen with type '****'
    /// gives the type its document type. True when a file was chosen.
    virtual bool DoSaveDialog(int32_t command, KFileSpec& file, const TPointerList& fileTypes, OSType& type,
                              KFileDialogHook hook, void* hookData, intptr_t extraA, intptr_t extraB);
    /// The document kind for the command and file: the command number itself.
    virtual int32_t GetDocumentKind(int32_t command, KFileSpec* file);
    /// Appends (not owned); `RemoveDocument` removes it and invalidates the Window menu.
    virtual void AddDocument(KDocument* document);
    virtual void RemoveDocument(KDocument* document);
    /// Makes the window of a saved window state (id `windowId`, `state` its attributes) that has
    /// no open window, for a workspace of window kind `kind` (0 palettes, 1 the document's
    /// windows, 2 both) and `document` (may be null). The framework knows no window kinds: null.
    virtual KWindow* OpenFloatingWindow(int16_t kind, KContentHandler* document, OSType windowId,
                                        const KWindowAttributes& state);
    /// The open documents (`KDocument`s, not owned), oldest first.
    const TPointerList& GetDocuments() const { return fDocuments; }
    /// The file type a new file document starts the default with ('TEXT').
    OSType GetDefaultFileType() const { return fDefaultFileType; }

    // Preferences file -----------------------------------------------------------------------------

    /// Writes the framework's lines, each ended by CR LF: "AppFrame= " and left, top, right,
    /// bottom; the frame state; "LastFiles="; per recent file its quoted path and its type as a
    /// signed number; "EndFiles="; "ShowToolTips= " and 1 or 0. Overrides write theirs after.
    virtual void WritePrefs(TStream& stream);
    /// Reads the framework's lines: a keyword out of place raises -1, a frame state other than
    /// 1 to 3 -1, a number that is none 17001. Overrides read theirs after.
    virtual void ReadPrefs(TStream& stream);
    /// The preferences when their file is missing or unreadable: `ResetFrame` in the framework.
    virtual void SetDefaultPrefs();
    /// Reads the preferences file (read access, open, `ReadPrefs`, closed); a failure closes it
    /// and passes on. -5 without a preferences file spec.
    void ReadPrefsFile();
    /// Whether the preferences file has no open stream; -5 without a file spec.
    bool IsPrefsFileClosed();
    KFileSpec* GetPrefsFileSpec() const { return fPrefsFileSpec; }
    bool GetRewritePrefsAtStart() const { return fRewritePrefsAtStart; }

    // Recent files --------------------------------------------------------------------------------

    /// Puts the file (owned by the list from here on) first with its type: the same file with
    /// the same type leaves the list as it was (and `file` is deleted), with another type it
    /// moves to the front; the list keeps at most four entries. -5 without a list.
    void AddRecentFile(KFileSpec* file, OSType type);
    /// Removes (and frees) the first entry of the same file.
    void RemoveRecentFile(KFileSpec& file);
    int32_t CountRecentFiles() const { return fRecentFiles ? fRecentFiles->Count() : 0; }
    /// Entry `index` (1-based); null outside.
    const KRecentFile* GetRecentFile(int32_t index) const;
    /// During menu setup: after a change the entries of the File menu are rebuilt before Quit
    /// (paths shortened to 30 characters, a separator after them); every entry is enabled.
    void SetupRecentFilesMenu();
    /// A File-menu item of a recent file posts a `KOpenFilesCommand` (43) for a copy of its file
    /// and answers true; false for any other item.
    bool HandleRecentFileCommand(int16_t menu, int16_t item);
    /// The place in the File menu after which the entries are listed (-1 before the first
    /// setup).
    int16_t GetRecentFilesMenuPosition() const { return fRecentFilesMenuPosition; }

    // Tool tips -----------------------------------------------------------------------------------

    /// Hands the tip to the tool-tip behaviour, unless tips are off or there is no behaviour.
    void ShowToolTip(KView* view, const Rect16& rect, const TString& text, uint32_t startTick);
    /// Tells the tool-tip behaviour: the tip is hidden and, turned on, the delay starts anew.
    void EnableToolTips(bool on);
    bool AreToolTipsOn() const { return fToolTipsOn; }
    void SetToolTipsOn(bool on) { fToolTipsOn = on; }

    // File types ----------------------------------------------------------------------------------

    /// The file types of a document kind; the framework reads 'FTYP' 1000 for every kind. -5
    /// without a list.
    virtual void GetFileTypes(int32_t kind, TPointerList& types);
    /// Fills `types` for the kind; answers the record of the save file type (with a registered
    /// name: null, `type` the save file type), else the first record (`type` its key). -7 for an
    /// empty list.
    virtual KFileType* ChooseFileType(int32_t kind, TPointerList& types, OSType& type);
    virtual void SetSaveFileType(OSType type);
    OSType GetSaveFileType() const { return fSaveFileType; }
    /// The file-type table made anew from `GetFileTypes`(2).
    void InitFileTypes();

    bool IsQuitting() const { return fQuit; }
    bool IsTracking() const { return fTracking; }
    int32_t GetProcessingDepth() const { return fProcessingDepth; }
    int32_t GetIdlePhase() const { return fIdlePhase; }
    int32_t GetPollWait() const { return fPollWait; }
    int32_t GetPostedCount() const { return fPostedCount; }
    /// Mouse commands (trackers) posted so far.
    int32_t GetMouseCommandCount() const { return fMouseCommandCount; }
    KSystem* GetSystem() const { return fSystem; }
    KResourceFile* GetResourceChain() const { return fResourceChain; }
    const KEventQueue& GetEventQueue() const { return fEventQueue; }
    const TPointerList& GetWindows() const { return fWindows; }
    int16_t GetFrameClientWidth() const { return fFrameClientWidth; }
    int16_t GetFrameClientHeight() const { return fFrameClientHeight; }

    /// The frame's client size, kept for the layout of docked windows (the system object sets it
    /// when it moves the frame).
    void SetFrameClientSize(int16_t width, int16_t height) {
        fFrameClientWidth = width;
        fFrameClientHeight = height;
    }
    /// Opens the resource chain once per application context; shows the missing-file alert
    /// and passes the failure on when that fails. The system object's `Init` opens it early.
    void OpenResourceFile();

protected:
    /// Checks the developer switch files "debug.dbg" and "forcesmp.dbg" beside the program.
    void CheckDebugFiles();
    /// Shows 'DLOG' `GetAboutDialogID` without a modal loop as the start-up message window;
    /// when that fails there is none.
    void OpenStartupWindow();
    /// The Window menu's items after its fixed ones: the windows without a document, a
    /// separator and the documents; then it is valid.
    void RebuildWindowMenu();
    /// Enables and checks the visible windows' items, enables the documents' items and checks
    /// the front window's.
    void CheckWindowMenu();
    /// The program's resource file and, in front of it when present, its overlay ("OVR").
    KResourceFile* OpenResourceFiles();
    /// Deletes every recent file and the list.
    void FreeRecentFiles();
    /// Open commands 20-29: the open dialog (its hook asks `OpenDialogHook`), then a
    /// `KOpenFilesCommand` of the command for the file chosen, with the type chosen.
    void OpenChosenFile(int32_t command);

    int16_t fFrameClientWidth = 0;
    int16_t fFrameClientHeight = 0;
    bool fOpenUntitledAtStart = true;
    OSType fDefaultFileType = 'TEXT';
    bool fToolTipsOn = true;
    OSType fCreator = 'VTRE';
    OSType fSaveFileType = 'TEXT';
    TPointerList fDocuments;
    TPointerList fWindows;
    KEventQueue fEventQueue;
    KEventHandler* fTarget = nullptr;
    int32_t fLowMemoryInterval = -1;
    uint32_t fNextWarningTick = 0;
    bool fQuit = false;
    int32_t fIdlePhase = 2;
    int32_t fProcessingDepth = 1;
    KResourceFile* fResourceChain = nullptr;
    bool fActive = true;
    KFileSpec* fPrefsFileSpec = nullptr;
    KClassicDialog* fStartupWindow = nullptr; ///< owned
    KSystem* fSystem = nullptr;
    int16_t fFirstDocumentItem = -1;
    int16_t fFirstWindowItem = -1;
    int16_t fLastWindowMenuItem = -1;
    int16_t fWindowMenuId = 8;
    bool fCursorEventPending = false;
    KWindow* fToolWindow = nullptr;
    int16_t fMenuBarId = 128;
    int16_t fExtraMenuBarId = -1;
    bool fRewritePrefsAtStart = false;
    int32_t fPostedCount = 0;
    int32_t fMouseCommandCount = 0;
    int32_t fPollWait = 0;
    bool fTracking = false;
    KWindow* fWindowUnderMouse = nullptr;
    bool fWindowMenuValid = false;
    bool fRebuildMenusOnActivation = true;
    TDynamicArray* fRecentFiles = nullptr; ///< of `KRecentFile`; owned with the files
    bool fRecentFilesChanged = true;
    int32_t fMaxRecentFiles = kMaxRecentFiles;
    int16_t fRecentFilesMenuPosition = -1;
    int32_t fRecentFilesShown = 0; ///< entries listed in the File menu, separator not counted

private:
    friend class KApplicationResourceAccess;
    KPostedEvent* fPollCommand = nullptr; // owned: it repeats and is never freed when done
    bool fInIdle = false;
};

/// Closes the start-up message window when it runs (priority 64).
class KStartCommand : public KCommand {
public:
    KStartCommand();
    void DoIt() override;
};

/// Finds "<<<" and the next ">>>" in a menu or window title, removes both markers and answers
/// the 1-based start of the marked range and the number of characters outside it. An empty text
/// answers true with start 1 and keep 0 (the whole text is the range); a text without "<<<"
/// answers false and is left alone, as does one without a ">>>" after its "<<<".
bool FindMarkedText(TString& text, int32_t& start, int32_t& keep);
/// Removes every "&" (the mnemonic marks of menu texts).
void StripAmpersands(TString& text);
/// Replaces the marked range (the characters from `start` that are not among the `keep` outside
/// it) with `replacement`: keep 0 replaces the whole text; a start below 1 does nothing. A fixed
/// string that cannot hold the result raises -7 and stays unchanged.
void ReplaceMarkedText(TString& text, const TString& replacement, int32_t start, int32_t keep);

/// The tracker that the application's `TrackMouse` runs now; null outside a drag.
KTracker* GetCurrentTracker();

/// The process's application; null before it is made and after it is gone.
KApplication* GetApplication();
/// Gives a command the name the Undo and Redo texts show (null: the menu text of its number
/// names it). Commands made for other parts of the program (extensions) carry names of their own.
using KCommandNamer = const TString* (*)(KCommand* command);
/// Installs the namer (null removes it); answers the previous one.
KCommandNamer SetCommandNamer(KCommandNamer namer);
void SetApplication(KApplication* application);

/// Makes the application's Tab behaviour, which `InitFramework` attaches first. The controls
/// install theirs (`RegisterStandardControls`); without a maker no Tab behaviour is attached.
using KTabBehaviorMaker = KBehavior* (*)();
/// Installs the maker (null removes it); answers the previous one.
KTabBehaviorMaker SetTabBehaviorMaker(KTabBehaviorMaker maker);

/// What the application asks of the tool bars, which live in the controls (the framework may not
/// include them); the controls install it with their registration. Null entries do nothing.
struct KToolbarServices {
    /// Around the target's menu setup (not while a modal popup is set up): every listed tool
    /// bar resets its button states before (`begin` true) and shows the new ones after.
    void (*setupButtonStates)(bool begin) = nullptr;
    /// Enables or disables `tool` in every tool bar that holds it.
    void (*enableTool)(int16_t tool, bool enable) = nullptr;
    /// The tool-shortcut behaviour `InitFramework` attaches after the Tab behaviour.
    KBehavior* (*newToolKeyBehavior)() = nullptr;
};
/// Installs the services (an empty set removes them); answers the previous ones.
KToolbarServices SetToolbarServices(const KToolbarServices& services);
const KToolbarServices& GetToolbarServices();

/// What the application asks of the program's clipboard, which lives in the controls; the
/// controls install it with their registration. Null entries do nothing.
struct KClipboardServices {
    /// Makes the clipboard behaviour and attaches it to the application (start-up).
    void (*install)() = nullptr;
    /// The application became active or inactive (`KApplication::SetActive`).
    void (*applicationActivated)(bool active, bool flag) = nullptr;
    /// Hands the contents to the system clipboard: `flag` true when the system asks for
    /// announced data, false when the program quits.
    void (*exportContents)(bool flag) = nullptr;
};
/// Installs the services (an empty set removes them); answers the previous ones.
KClipboardServices SetClipboardServices(const KClipboardServices& services);
const KClipboardServices& GetClipboardServices();

/// The developer switches found at start-up ("debug.dbg", "forcesmp.dbg").
bool IsDebugSwitchSet();
bool IsForceSMPSwitchSet();

/// The files named on the command line or dropped on the program, filled by the platform layer
/// before `Run` (a list of `KFileSpec`s; the application takes the list, not the files). Null
/// clears it. `OpenStartupDocuments` consumes it.
void SetStartupFileList(TPointerList* files);
/// Whether the start-up file list was consumed.
bool WasStartupFileListConsumed();
