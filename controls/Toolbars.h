// controls/Toolbars.h - toolbars: rows or columns of icon buttons built from 'TBAR' resources,
// the pop-out menu of a button's alternative tools, the tracker of a press on a button, and the
// program-wide current tool that the listed toolbars share. Main thread only.
//
// 'TBAR' (big-endian): name (length byte and characters), count (16), then per entry tool id,
// key and command (16 each) and a name (length byte and characters). Tool id -1 ends a group,
// -2 begins a button with alternatives and -3 ends it. Command -1 marks a tool, -2 a tool that
// is always enabled; any other command makes a command button. The icon family of a tool has
// the tool's id; the family id + 50 is its pressed look.
#pragma once

#include "foundation/TPointerList.h"
#include "foundation/TString.h"
#include "framework/KMenuView.h"
#include "framework/KTracker.h"
#include "framework/KView.h"

#include <cstdint>
#include <vector>

class KBehavior;
class KCommandHandler;
class KWindow;

/// Commands of tool entries that are not menu commands.
constexpr int16_t kToolCommand = -1;
constexpr int16_t kAlwaysEnabledToolCommand = -2;
/// Tool ids of 'TBAR' entries that are markers.
constexpr int16_t kEndGroupMarker = -1;
constexpr int16_t kBeginAlternativesMarker = -2;
constexpr int16_t kEndAlternativesMarker = -3;
/// The event asked of the current target before the program-wide tool changes (data: the old
/// and the new tool, `KToolChange`), and the event of a local toolbar's tool change.
constexpr int32_t kToolChangeEvent = 1603;
constexpr int32_t kLocalToolChangedEvent = 1600;
/// The pressed look of a tool's icon family is the family id plus this.
constexpr int16_t kPressedIconOffset = 50;
/// Ticks a button is held before its alternatives pop out.
constexpr uint32_t kPopoutDelay = 30;
/// The popup menu that command buttons without an item of their own are added to.
constexpr int16_t kToolCommandMenu = 128;

/// The old and the new tool of a tool change (data of event 1603).
struct KToolChange {
    int16_t oldTool = 0;
    int16_t newTool = 0;
};

/// One tool or command of a button.
struct KToolEntry {
    int16_t tool = 0;    ///< also the id of its icon family
    int16_t key = 0;     ///< character that chooses it from the keyboard; 0 for none
    TString255 name;     ///< shown in tool tips
    TString255 text;     ///< as the 'TBAR' holds it, before its shortcut is taken out of the name
    int16_t command = 0; ///< menu command, `kToolCommand` or `kAlwaysEnabledToolCommand`
    int32_t icon = 0;    ///< icon cache key; 0 draws nothing
    bool enabled = true;
};

/// One button of a toolbar. With alternatives, `first.tool` is the current tool and the rest of
/// the current entry is taken from its entry in `alternatives` (which holds every tool, the
/// first one included).
struct KToolButton {
    Rect16 rect;             ///< toolbar coordinates, set by the layout
    bool enabled = true;
    bool previousEnabled = true;
    bool marked = false;     ///< drawn pressed
    bool previousMarked = false;
    std::vector<KToolEntry> alternatives;
    KToolEntry first;
    bool filled = false;     ///< whether a tool was added (an empty button begins alternatives)

    bool HasAlternatives() const { return !alternatives.empty(); }
    /// The entry of the current tool.
    const KToolEntry& Current() const;
    KToolEntry& Current();
    /// Whether the current entry is a command button's.
    bool IsCommandButton() const;
    /// Whether any entry has that id and is a tool (command -1 or -2).
    bool HoldsAsTool(int16_t tool) const;
    /// Whether any entry has that id.
    bool HoldsAtAll(int16_t tool) const;
    /// The entry with that id; null when none.
    KToolEntry* FindEntry(int16_t tool);
};

/// The ids added to a toolbar and the first tool among them (the default tool; 0 for none).
class KToolIdList {
public:
    void Add(int16_t tool) { fIds.push_back(tool); }
    /// `EnableTool` (id, true) for each id.
    void EnableAll() const;
    bool Contains(int16_t tool) const;
    int32_t Count() const { return int32_t(fIds.size()); }
    /// The ids in the order they were added.
    const std::vector<int16_t>& GetIds() const { return fIds; }
    int16_t GetDefaultTool() const { return fDefaultTool; }
    void SetDefaultTool(int16_t tool) { fDefaultTool = tool; }

private:
    std::vector<int16_t> fIds;
    int16_t fDefaultTool = 0;
};

/// A toolbar. Registered as "TToolbarView"; its 'View' reference value names its 'TBAR'.
class TToolbarView : public KView {
public:
    TToolbarView();
    /// Leaves the toolbar list.
    ~TToolbarView() override;

    // Overrides -----------------------------------------------------------------------------------

    /// Enabled and cursor-handling; builds from the 'TBAR' of the reference value (then cleared)
    /// and enters the toolbar list when it takes part in tool selection.
    void DoPostCreate(KContentHandler* document) override;
    void SetFrame(const Rect32& frame, bool invalidate, bool propagate) override;
    /// Lays the buttons out for orientation 2 (rows) or 4 (one column) within `size` {width,
    /// height} and answers the size needed; with `apply` places them, resizes and invalidates.
    Point16 GetSize16(int16_t orientation, Point16 size, bool apply) override;
    void Draw(KPort& port, const Rect32& area) override;
    /// Posts a `KToolbarTracker` when the toolbar is enabled and the button under the point is
    /// enabled or has alternatives.
    bool HandleMouseDown(Point32 point, KEvent& event, void* data) override;
    /// The tool tip of the button under the point.
    bool DoSetCursor(Point32 point) override;
    /// False: sizes and locations are pixels.
    bool SizeInDialogUnits() override;
    bool LocationInDialogUnits() override;

    // New virtual operations, in slot order ---------------------------------------------------------

    /// `SelectTool` (tool, true); whether the tool is now the current tool.
    virtual bool ChooseTool(int16_t tool);
    /// Before menu setup: remembers the states, unmarks every button and disables all but the
    /// always-enabled tools.
    virtual void ResetButtonStates();
    /// After menu setup: command buttons follow their commands; changed buttons are redrawn.
    virtual void UpdateButtonStates();
    virtual void SetToolEnabled(int16_t tool, bool enabled);
    /// Every button holding the tool at all takes both states.
    virtual void SetToolState(int16_t tool, bool enabled, bool marked);
    virtual bool TakesPartInToolSelection();
    /// Draws one button's icon: the pressed family (id + 50) when marked, the disabled look when
    /// dimmed (three-state icons: variants 2 and 4 of the id).
    virtual void DrawButton(KPort& port, int16_t tool, const KToolButton& button, bool marked, bool dimmed,
                            int32_t icon);
    /// The pop-out menu of a button's alternatives; a chosen enabled tool becomes its tool.
    virtual void ShowAlternatives(KToolButton& button);
    /// Event 1603 to the application's current target; a silent failure refuses.
    virtual bool AskToolChange(int16_t tool);

    // Not virtual -----------------------------------------------------------------------------------

    /// Adds a tool or a marker (see the file comment); `insertBefore` names a tool whose group a
    /// new group goes before (-1: appended).
    void AddTool(int16_t tool, int16_t key, const TString& name, int16_t command, int16_t iconId, KToolIdList* ids,
                 int16_t insertBefore);
    /// Builds the buttons from 'TBAR' `id` (nothing for 0; -5 when it is missing, -39 when it
    /// ends early).
    void BuildFromTBAR(int16_t id, KToolIdList* ids);
    /// Deletes every group; no current tool.
    void Clear();
    /// Makes the tool current in every button that holds it as a tool.
    void SetSelectedTool(int16_t tool, bool redraw);
    int16_t GetSelectedTool() const { return fCurrentTool; }
    /// 2 rows, 4 one column, else within the view's size.
    void SetOrientation(int16_t orientation);
    int32_t CountTools() const;
    /// The button under the point (view coordinates); null when none.
    KToolButton* FindButtonAt(Point32 point);
    /// The button whose current tool is the toolbar's current tool; null when none.
    KToolButton* FindSelectedButton();
    /// The 1-based group holding the tool; 0 when none.
    int32_t FindGroupOfTool(int16_t tool) const;
    /// Draws a button now with that marked look.
    void DrawButtonState(KToolButton& button, bool marked);
    void DrawPopoutMark(KPort& port, const KToolButton& button, bool dimmed);
    /// Whether any button holds the tool (as a tool, or at all).
    bool HoldsTool(int16_t tool, bool asTool) const;
    /// The entry of the tool in any button; null when none.
    KToolEntry* FindEntry(int16_t tool);

    const TString63& GetName() const { return fName; }
    /// Renames the tool bar (the name the tool bar list shows), cut to 63 bytes.
    void SetName(const TString& name);
    int16_t GetTBARId() const { return fTBARId; }
    KCommandHandler* GetCommandTarget() const { return fCommandTarget; }
    void SetCommandTarget(KCommandHandler* target) { fCommandTarget = target; }
    bool IsColumnLayout() const { return fColumnLayout; }
    void SetThreeStateIcons(bool on) { fThreeStateIcons = on; }
    Point16 GetButtonSize() const { return {fButtonWidth, fButtonHeight}; }
    int32_t CountGroups() const { return int32_t(fGroups.size()); }
    /// Group `group` (1-based) and its buttons.
    std::vector<KToolButton>& GetGroup(int32_t group) { return fGroups[size_t(group - 1)]; }

protected:
    KCommandHandler* fCommandTarget = nullptr;
    int16_t fTBARId = 0;
    int16_t fCurrentTool = 0;
    bool fColumnLayout = false;
    std::vector<std::vector<KToolButton>> fGroups;
    int32_t fFillGroup = 0;  ///< 1-based; 0 when none is being filled
    int32_t fFillButton = 0; ///< 1-based in the group being filled; 0 when none
    TString63 fName;
    int16_t fButtonWidth = 23, fButtonHeight = 21, fGroupSpacing = 5;
    bool fThreeStateIcons = false;

private:
    bool fListed = false;
};

/// A toolbar inside a document window with a current tool of its own. Registered as
/// "TLocalToolbarView".
class TLocalToolbarView : public TToolbarView {
public:
    ~TLocalToolbarView() override;
    /// The toolbar's, then rows when wider than high, else one column; its own command target.
    void DoPostCreate(KContentHandler* document) override;
    bool LocationInDialogUnits() override;
    bool ChooseTool(int16_t tool) override;
    void ResetButtonStates() override;
    void UpdateButtonStates() override;
    bool TakesPartInToolSelection() override;
    /// Posts event 1600 (data and target the toolbar); true.
    bool AskToolChange(int16_t tool) override;
};

/// The toolbar of a window module. Registered as "TModuleToolView".
class TModuleToolView : public TToolbarView {};

/// The pop-out menu of a button's alternatives.
class KToolMenuView : public KMenuView {
public:
    /// Items of `itemSize` {width, height}, `count` of them, in one column when `singleColumn`.
    KToolMenuView(Point16 itemSize, int16_t count, bool singleColumn, KToolButton& button);
    ~KToolMenuView() override;
    /// The alternative's icon (pressed look when highlighted, disabled look when disabled); a
    /// newly highlighted one shows its name as a tool tip.
    void DrawItem(int16_t index, Point16 position, bool highlighted) override;
    /// Nothing.
    void MenuViewHook2(int32_t first, int32_t second);

    KToolButton& GetButton() const { return fButton; }

private:
    KToolButton& fButton;
    int32_t fLastTipIcon = -1;
};

/// The tracker of a press on a toolbar button.
class KToolbarTracker : public KTracker {
public:
    KToolbarTracker(TToolbarView* toolbar, Point32 start);
    ~KToolbarTracker() override;
    /// A pressed command button sends its command; a pressed tool button chooses its tool.
    void DoIt() override;
    /// Follows the mouse over the buttons, pops the alternatives out after 30 ticks, cycles the
    /// current button on a quick click.
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current, bool moved) override;

private:
    KToolButton* fPressed = nullptr;
    KToolButton* fCurrentToolButton = nullptr;
    KToolButton* fStartButton = nullptr;
    uint32_t fPressTime = 0;
    TToolbarView* fToolbar;
    bool fMenuShown = false;
    bool fCommandButton = false;
};

// The toolbar list and the program-wide tool --------------------------------------------------------

/// The listed toolbars (`TToolbarView`s, not owned), made on first use.
TPointerList& GetToolbarList();
/// The listed toolbar with that 'TBAR' id; null when none.
TToolbarView* FindToolbar(int16_t id);
/// Whether the names agree up to the end of either or a ':' in either.
bool NameSharesGroup(const TString& a, const TString& b);
/// Whether another listed toolbar's name shares the toolbar's group.
bool AnotherToolbarSharesGroup(TToolbarView* toolbar);
/// Whether the floating palettes and tool windows are shown; false until the program shows them.
bool ArePalettesVisible();
/// Notes whether the palettes are shown (the program's show and hide command sets it).
void SetPalettesVisibleFlag(bool visible);
/// The first enabled button in list order with an entry of that key: its tool and command.
bool FindToolByKey(int16_t key, int16_t& tool, int16_t& command);
void SetToolState(int16_t tool, bool enabled, bool marked);
/// `SetToolEnabled` of every listed toolbar holding the tool.
void EnableTool(int16_t tool, bool enabled);
/// The text (as its 'TBAR' holds it) and command of the tool's entry in the first listed
/// toolbar holding it; false, with both left as they were, when no listed toolbar holds it.
bool FindToolText(int16_t tool, TString& text, int16_t& command);
void ResetAllButtonStates();
void UpdateAllButtonStates();
/// The new tool while a change is asked; else the first non-zero current tool of the listed
/// toolbars; 0 when none.
int16_t GetSelectedTool();
/// Asks the application's current target (`AllowsAction` (old, new)) whether the tool may
/// become current; a silent failure refuses, other failures allow.
bool AskToolChange(int16_t tool);
/// Makes the tool current in every listed toolbar that holds it as a tool and clears it in the
/// others (all of them for 0). Nothing when a non-zero tool is refused.
void SelectTool(int16_t tool, bool redraw);
/// Whether a listed toolbar outside the group of `name` holds the tool.
bool HoldsToolInOtherGroup(int16_t tool, const TString& name);
/// True unless the command is -1 or -2.
bool IsCommandTool(int16_t command);
/// Appends " (K)" for a key (letters in upper case); nothing for 0.
void AppendKeyHint(TString& text, int16_t key);

/// Shows a pop-out menu of the window as an owner-drawn popup at `where` (screen coordinates)
/// and answers the chosen item (1-based), 0 for none.
using KToolMenuPopup = int32_t (*)(KToolMenuView& menu, KWindow* window, Point16 where);
/// Installs the popup (null removes it); answers the previous one.
/// FIXME: the framework offers no palette popup yet; until it does the program's start-up
/// installs the platform's, and without one the alternatives do not pop out.
KToolMenuPopup SetToolMenuPopup(KToolMenuPopup popup);
