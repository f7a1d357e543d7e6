// app/SceneOps.h - scene operators: the family 'scop', its instances and function table, the
// menu of operators (menu 48 and its submenus) with its enabling rule, and the undoable command
// that runs an operator over the selected objects.
//
// An operator's component data block starts with its selection mask (big-endian 32-bit): bit n
// enables its item when n objects are selected (bit 31 for 31 or more); a component with fewer
// than 4 bytes of data has every bit set. Every call into an operator runs inside the
// component's resource guard and a failure frame. Main thread only.
#pragma once

#include "components/TExternalComponent.h"
#include "components/TPlugInFunctionTable.h"
#include "foundation/KCommand.h"
#include "interfaces/SceneOperatorInterface.h"

#include <cstdint>
#include <vector>

class KMenu;
class TComponentInfo;
class TScene;
class TSceneNode;
class TSelection;
struct TComponentFamily;

/// The menu that lists the operators.
constexpr int16_t kSceneOpMenu = 48;
/// The family's name: item 1 of this list.
constexpr int16_t kSceneOpFamilyNameList = 5113;
/// Every bit: the mask of an operator without a data block.
constexpr uint32_t kSceneOpAnySelection = 0xFFFFFFFFu;

/// The function table of a name-based operator module: the code-component entries, then the four
/// operator entries, bound by name ("XSceneOpPrepare", "XSceneOpDoIt", "XSceneOpUndoIt",
/// "XSceneOpRedoIt"); a name the module does not offer binds to the stub that raises 1637.
class SceneOpEntryPoints final : public TNamedEntryTable<4, TXCodeFunctionTable> {
public:
    explicit SceneOpEntryPoints(TPlugInModule* module) : TNamedEntryTable(module, kEntryNames) {}
    enum Entry { kPrepare, kDoIt, kUndoIt, kRedoIt, kEntryCount };
    PlugInFunction GetEntry(Entry entry) const { return EntryAt(entry); }
    static constexpr const char* kEntryNames[4] = {"XSceneOpPrepare", "XSceneOpDoIt", "XSceneOpUndoIt",
                                                   "XSceneOpRedoIt"};
};

/// What the operator of one call is handed besides its own state.
struct TSceneOpCall {
    IUnknown* scene = nullptr;     ///< the scene's extension interface
    IUnknown* node = nullptr;      ///< the object's extension interface; null when none is selected
    IUnknown* selection = nullptr; ///< the selection interface of the call
    int32_t index = 0;             ///< 1-based; 0 when none is selected
    int32_t count = 0;             ///< selected objects
};

/// A scene operator's instance. A COM operator is called through its main interface
/// (`ISceneOperator`), a name-based one through its descriptor's `SceneOpEntryPoints`; without
/// either every call does nothing and `Prepare` answers 0.
class TSceneOpComponent final : public TExternalComponent {
public:
    TSceneOpComponent() = default;
    ~TSceneOpComponent() override;

    /// Clears `canUndo`, then lets the operator set it; answers the operator's code (0 goes on).
    int32_t Prepare(const TSceneOpCall& call, uint8_t& canUndo);
    void DoIt(const TSceneOpCall& call);
    void UndoIt(const TSceneOpCall& call);
    void RedoIt(const TSceneOpCall& call);

private:
    ISceneOperator* Operator() const;
    const SceneOpEntryPoints* EntryPoints() const;
};

/// A new operator instance of (family 'scop', `id`): the registry's, or for a name-based
/// component an instance over its bound entry points (the table is bound, and the module taken
/// in use, on first need). Null when none can be made. The caller owns the reference.
TSceneOpComponent* NewSceneOpComponent(OSType id);

/// One item of the operator menu.
struct TSceneOpMenuEntry {
    OSType componentId = 0;
    int16_t menu = 0;     ///< 48, or the submenu of the operator's second name
    int16_t item = 0;     ///< 1-based position in that menu
    int32_t command = 0;  ///< the menu's command of the item
    uint32_t mask = 0;    ///< bit n: enabled with n objects selected (bit 31: 31 or more)
};

/// The application's one menu of operators.
class TSceneOpMenu {
public:
    /// Finds the 'scop' family record (none while the family is not registered).
    TSceneOpMenu();
    TSceneOpMenu(const TSceneOpMenu&) = delete;
    TSceneOpMenu& operator=(const TSceneOpMenu&) = delete;

    /// Rebuilds the entries and the operator items of `menuBar` (see `BuildSceneOpMenu`).
    void Build(KMenu& menuBar);
    /// Enables each entry's command by the selection's count (see `SetupSceneOpMenu`).
    void Setup(TScene* scene, TSelection* selection);
    /// Runs the entry's operator (see `DoSceneOpCommand`); false when no entry has the command.
    bool DoCommand(TScene* scene, TSelection* selection, KCommandHandler* handler, int32_t command);

    int32_t CountEntries() const { return int32_t(fEntries.size()); }
    /// Entry `index` (1-based); null outside.
    const TSceneOpMenuEntry* GetEntry(int32_t index) const;
    /// The entry of `command`; null when none.
    const TSceneOpMenuEntry* FindEntry(int32_t command) const;

private:
    TComponentFamily* fFamily = nullptr;
    std::vector<TSceneOpMenuEntry> fEntries;
};

/// The selection mask of a component data block: its first big-endian 32-bit integer; every bit
/// when the block is missing or shorter than 4 bytes.
uint32_t SceneOpSelectionMask(const void* data, uint32_t size);
/// Whether `mask` enables an item with `count` objects selected (bit 31 for 31 or more).
bool SceneOpMaskAllows(uint32_t mask, int32_t count);

/// Registers 'scop' with the component registry: name item 1 of 'STR#' 5113, `SceneOpEntryPoints`
/// tables, `TSceneOpComponent` instances, default '****', instances kept as they are, family
/// flag 1. Nothing without a registry.
void RegisterSceneOpFamily();
/// The menu object, made on the first call.
TSceneOpMenu* GetSceneOpMenu();
/// Deletes the menu object; the next `GetSceneOpMenu` makes a new one.
void DeleteSceneOpMenu();
/// When the menu object exists and the family has components: empties the entries, appends a
/// separator to menu 48, then per operator in the registry's order an item (name, automatic
/// command) in menu 48, or in the submenu of its second name (made the first time the name
/// occurs, with a free menu number, at the end of menu 48). Stops silently, keeping what was
/// added, when no menu number is left.
void BuildSceneOpMenu(KMenu& menuBar);
/// When the menu object exists and was built from the current family: each entry's command is
/// enabled when its mask allows the selection's count, disabled otherwise (`EnableCommand`).
void SetupSceneOpMenu(TScene* scene, TSelection* selection);
/// When the menu object exists and an entry carries `command`: makes the operator, prepares it
/// over a snapshot of the selection (stopping at the first code other than 0), shows its
/// parameter dialog and posts a `TSceneOpCommand` through `handler`; answers true (also when
/// the operator cannot be made). False otherwise, so the caller goes on with its own commands.
/// A failure of the operator is passed on and posts nothing.
bool DoSceneOpCommand(TScene* scene, TSelection* selection, KCommandHandler* handler, int32_t command);

/// The undoable command of one operator run. Not undoable until `Prepare` says so.
class TSceneOpCommand final : public KCommand {
public:
    /// Takes over the reference to `component`; keeps a clone of `selection` (the snapshot) and
    /// the live selection. Target and changed object: `handler`.
    TSceneOpCommand(TSceneOpComponent* component, TScene* scene, TSelection* selection, KCommandHandler* handler,
                    int32_t command);
    /// Releases the component and deletes the snapshot.
    ~TSceneOpCommand() override;

    /// Calls Prepare per object of the snapshot (once with none when it is empty), stopping at
    /// the first code other than 0, which it answers. The can-undo byte of the last call made
    /// becomes the command's undoable flag.
    int32_t Prepare();
    /// When undoable the live selection is emptied first; then DoIt for every object of the
    /// snapshot (once with none when it is empty).
    void DoIt() override;
    /// UndoIt for every object of the snapshot; the live selection is not touched.
    void UndoIt() override;
    /// RedoIt for every object of the snapshot; the live selection is not touched.
    void RedoIt() override;

    TSceneOpComponent* GetComponent() const { return fComponent; }
    const TSelection* GetSnapshot() const { return fSnapshot; }

private:
    enum class Step { DoIt, UndoIt, RedoIt };
    /// Calls `step` for every object of the snapshot inside its iteration bracket.
    void Walk(Step step);
    TSceneOpCall MakeCall(TSceneNode* node, int32_t index, int32_t count) const;

    TSceneOpComponent* fComponent;
    TScene* fScene;
    TSelection* fSnapshot;
    TSelection* fSelection;
};
