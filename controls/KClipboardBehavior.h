// controls/KClipboardBehavior.h - the program's own clipboard: one contents object at a time,
// shown in the clipboard window ('View' 200) and exchanged with the system clipboard lazily.
//
// The program never copies to the system clipboard when something is copied. When the program
// goes inactive with contents of its own, the system clipboard is emptied and the contents
// announce their formats; the system asks for the data when another program pastes (the frame
// window's render-format messages reach `ExportContents` (true) through the framework's clipboard
// services), or the program renders everything when it quits (`ExportContents` (false)). When the
// program becomes active again, contents that came from the system clipboard give way to a
// pending import, which the next `GetContents` runs.
//
// The clipboard window holds the scroller 'SCLR', whose only subview is the current contents'
// view, and 'CLIP', the view shown while the clipboard is empty. Menu command 35 shows and hides
// the window; its text is item 3 ('STR#' 250) while the window is hidden, item 4 while shown.
// Failures of `Import` and `Render` are reported through the application (messages 0x82000A and
// 0x82000B when they carry none) and do not pass on. Main thread only.
#pragma once

#include "foundation/KBehavior.h"

#include <cstdint>

class KSystemClipboard;
class KView;
class KWindow;

/// The behaviour id of the clipboard.
constexpr OSType kClipboardBehaviorId = 'clip';
/// The menu command that shows or hides the clipboard window.
constexpr int32_t kShowClipboardCommand = 35;
/// The Paste command.
constexpr int32_t kPasteCommand = 105;
/// The clipboard window's 'View' resource.
constexpr int16_t kClipboardWindowId = 200;
/// The texts of command 35: 'STR#' 250 items 3 (show) and 4 (hide).
constexpr int16_t kClipboardMenuTextList = 250;
constexpr int16_t kShowClipboardTextIndex = 3;
constexpr int16_t kHideClipboardTextIndex = 4;
/// The messages of a failed import and a failed rendering that carried no message.
constexpr int32_t kClipboardImportFailedMessage = 0x82000A;
constexpr int32_t kClipboardRenderFailedMessage = 0x82000B;

/// Contents of the program's clipboard. Editing windows derive their own kinds and fill the
/// hooks; the base holds no data and its hooks do nothing.
class KClipboardData {
public:
    /// Kind '    ', no view.
    KClipboardData() = default;
    explicit KClipboardData(OSType kind) : fKind(kind) {}
    /// Deletes the view (when it still exists).
    virtual ~KClipboardData();
    KClipboardData(const KClipboardData&) = delete;
    KClipboardData& operator=(const KClipboardData&) = delete;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// Announces the formats to the system clipboard for rendering later.
    virtual void Announce();
    /// Puts the data on the system clipboard: `flag` true when the system asked for it, false
    /// when the program quits.
    virtual void Render(bool flag);
    /// Reads the data from the system clipboard.
    virtual void Import();
    /// Whether the contents' kind is `kind`.
    virtual bool HasKind(OSType kind);

    OSType GetKind() const { return fKind; }
    void SetKind(OSType kind) { fKind = kind; }
    /// The view that shows the contents in the clipboard window; null when none or deleted.
    KView* GetView() const { return fView; }
    /// Takes the view (owned; the previous one is deleted).
    void SetView(KView* view);

private:
    OSType fKind = 0x20202020;
    KView* fView = nullptr; ///< owned; cleared when the window deletes it
};

/// The program's clipboard, attached to the application. There is one per program
/// (`GetClipboardBehavior`).
class KClipboardBehavior : public KBehavior {
public:
    /// Takes the system clipboard (owned; null: none, nothing goes to the system). The empty
    /// contents are made here; there are no contents at first.
    explicit KClipboardBehavior(KSystemClipboard* systemClipboard);
    /// Deletes the contents, the empty contents, the window (when it still exists) and the
    /// system clipboard; the global reference is cleared when it is this behaviour.
    ~KClipboardBehavior() override;

    /// Clears the paste flag, lets the chain set up, then enables command 35 with the text that
    /// matches the window's visibility.
    void DoSetupMenus() override;
    /// 35 shows and selects a hidden window or hides a shown one, and is taken even without a
    /// window; other commands go on along the chain.
    bool DoMenuCommand(int32_t command) override;

    /// Nothing when `contents` are the current ones. Otherwise they become current (owned) and
    /// the window shows their view; the tag is kept; the previous contents are deleted unless
    /// they are the empty contents; `pendingImport` is stored, and when false the announced and
    /// rendered flags are cleared. A window without 'SCLR' raises -5 before anything changes.
    void SetContents(KClipboardData* contents, int32_t tag, bool pendingImport);
    /// The current contents (null when none), after running a pending import once.
    KClipboardData* GetContents();
    /// Renders the contents into the system clipboard once: nothing without contents, while an
    /// import is pending or when they were rendered already. Afterwards announced and rendered.
    void ExportContents(bool flag);
    /// From `KApplication::SetActive`; nothing unless `flag`. Becoming active with no contents
    /// or after a completed import takes the application's activation contents (the empty
    /// contents when it has none) as a pending import; becoming inactive announces contents of
    /// the program's own that were not announced yet.
    void ApplicationActivated(bool active, bool flag);
    /// Whether the contents are of `kind` (then remembered as the pasted kind); enables or
    /// disables Paste accordingly, but with `onlyEnable` never disables it.
    void EnablePaste(OSType kind, bool onlyEnable);

    /// The window that shows the contents (not owned by the caller); null when none or deleted.
    KWindow* GetWindow() const;
    /// Takes the window (owned); 'CLIP' in it becomes the empty contents' view.
    void SetWindow(KWindow* window);
    KClipboardData& GetEmptyContents() { return fEmpty; }
    KSystemClipboard* GetSystemClipboard() const { return fSystemClipboard; }
    int32_t GetTag() const { return fTag; }
    bool IsPasteEnabled() const { return fPasteEnabled; }
    OSType GetPastedKind() const { return fPastedKind; }
    bool IsAnnounced() const { return fAnnounced; }
    bool IsRendered() const { return fRendered; }
    bool IsImportPending() const { return fImportPending; }
    bool IsImported() const { return fImported; }

private:
    /// Puts the view of `contents` alone into the scroller 'SCLR' of the window.
    void ShowInWindow(KClipboardData* contents);

    bool fPasteEnabled = false;
    OSType fPastedKind = 0;
    KClipboardData fEmpty;
    KClipboardData* fContents = nullptr; ///< owned unless it is `fEmpty`
    int32_t fTag = 0;
    KView* fWindow = nullptr; ///< owned; cleared when something else deletes it
    bool fAnnounced = false;
    bool fRendered = false;
    bool fImportPending = false;
    bool fImported = false;
    KSystemClipboard* fSystemClipboard; ///< owned
};

/// Makes the clipboard behaviour with the platform's system clipboard and the window of 'View'
/// 200 (whose 'CLIP' shows the empty clipboard), keeps it as the program's clipboard and
/// attaches it to the application. Nothing without an application.
void InstallClipboard();
/// The program's clipboard; null before `InstallClipboard` and after it is gone.
KClipboardBehavior* GetClipboardBehavior();
/// Hands the framework the calls it makes into the clipboard (start-up, activation, quitting,
/// the system's requests for announced data). `RegisterStandardControls` calls it.
void InstallClipboardServices();
