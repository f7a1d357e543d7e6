// app/SceneOps.cpp - the scene-operator family, its menu and its command.
#include "app/SceneOps.h"

#include "components/TComponentRegistry.h"
#include "components/TPlugInModule.h"
#include "components/TResourceGuard.h"
#include "extension_api/TSelectionInterface.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"
#include "framework/KMenu.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

namespace {

constexpr int16_t kSceneOpFamilyNameIndex = 1;
/// Appends, as a menu position or a command number.
constexpr int16_t kAppend = -1;
// Asks the menu bar to choose the command number, which the build then reads back from the
// inserted item.
constexpr int32_t kAutomaticCommand = -1;

// Made by `GetSceneOpMenu` alone; until then building and setup do nothing and no command is
// taken.
TSceneOpMenu* gSceneOpMenu = nullptr;

TPlugInFunctionTable* NewSceneOpEntryPoints(TPlugInModule* module) {
    return new SceneOpEntryPoints(module);
}

TExternalComponent* NewSceneOpInstance() {
    return new TSceneOpComponent;
}

TExternalComponent* KeepInstance(TExternalComponent* instance) {
    return instance;
}

/// The visible operators of the family, as the menu lists them.
int32_t CountOperators(TComponentFamily* family) {
    // A missing family counts as empty, so `Build` and `Setup` need no test of their own. The
    // count uses the same iterator and order as the build, which lets `Setup` compare it with the
    // number of entries.
    if (!family) return 0;
    TComponentIterator operators(family, TComponentIterator::Order::Registration);
    return operators.Count();
}

/// The selection interface lent to one call, released after it on every path.
class TCallSelection {
public:
    // The new interface starts with one reference, which the destructor gives back. By COM's rules
    // an operator that keeps the pointer after the call must add its own. No selection gives a
    // null interface.
    explicit TCallSelection(TSelection* selection) : fInterface(selection ? new TSelectionInterface(selection) : nullptr) {}
    ~TCallSelection() {
        if (fInterface) fInterface->Release();
    }
    // A copy would release the same reference a second time.
    TCallSelection(const TCallSelection&) = delete;
    TCallSelection& operator=(const TCallSelection&) = delete;
    IUnknown* Get() const { return fInterface; }

private:
    TSelectionInterface* fInterface;
};

/// Ends a selection's iteration bracket on every path.
class TIterationBracket {
public:
    // Begin and end stay paired even when an operator's failure leaves the loop early.
    explicit TIterationBracket(TSelection* selection) : fSelection(selection) {
        if (fSelection) fSelection->BeginIteration();
    }
    ~TIterationBracket() {
        if (fSelection) fSelection->EndIteration();
    }
    TIterationBracket(const TIterationBracket&) = delete;
    TIterationBracket& operator=(const TIterationBracket&) = delete;

private:
    TSelection* fSelection;
};

} // namespace

// TSceneOpComponent ------------------------------------------------------------------------------

TSceneOpComponent::~TSceneOpComponent() = default;

// Null when the instance has no main interface; the calls below then turn to the entry points.
ISceneOperator* TSceneOpComponent::Operator() const {
    return static_cast<ISceneOperator*>(GetMainInterface());
}

// Gives the table just when it is of this family's type and already bound, so an unbound entry is
// never called.
const SceneOpEntryPoints* TSceneOpComponent::EntryPoints() const {
    TComponentInfo* info = GetComponentInfo();
    auto* table = info ? dynamic_cast<SceneOpEntryPoints*>(info->GetFunctionTable()) : nullptr;
    return table && table->IsResolved() ? table : nullptr;
}

// The flag is cleared first, so an operator that does not write it counts as not undoable. The
// interface goes before the entry points, and with neither the result is 0, which the command
// takes as consent.
int32_t TSceneOpComponent::Prepare(const TSceneOpCall& call, uint8_t& canUndo) {
    canUndo = 0;
    if (ISceneOperator* op = Operator())
        return CallInComponent(this, [&] {
            return op->Prepare(call.scene, call.node, call.selection, call.index, call.count, &canUndo);
        });
    if (const SceneOpEntryPoints* entries = EntryPoints()) {
        // The table holds untyped addresses: the index and the procedure type must name the same
        // entry, since the compiler cannot check the cast.
        auto prepare = reinterpret_cast<XSceneOpPrepareProc>(entries->GetEntry(SceneOpEntryPoints::kPrepare));
        return CallInComponent(this, [&] {
            return prepare(call.scene, call.node, call.selection, call.index, call.count, &canUndo);
        });
    }
    return 0;
}

// The return ends the method after the interface call, so an operator that has both forms does not
// run its step twice.
void TSceneOpComponent::DoIt(const TSceneOpCall& call) {
    if (ISceneOperator* op = Operator())
        return CallInComponent(this, [&] { op->DoIt(call.scene, call.node, call.selection, call.index, call.count); });
    if (const SceneOpEntryPoints* entries = EntryPoints()) {
        auto step = reinterpret_cast<XSceneOpStepProc>(entries->GetEntry(SceneOpEntryPoints::kDoIt));
        CallInComponent(this, [&] { step(call.scene, call.node, call.selection, call.index, call.count); });
    }
}

// Gets the same node, index and count as the matching `DoIt` call, as the command fills them from
// its snapshot each time.
void TSceneOpComponent::UndoIt(const TSceneOpCall& call) {
    if (ISceneOperator* op = Operator())
        return CallInComponent(this, [&] { op->UndoIt(call.scene, call.node, call.selection, call.index, call.count); });
    if (const SceneOpEntryPoints* entries = EntryPoints()) {
        auto step = reinterpret_cast<XSceneOpStepProc>(entries->GetEntry(SceneOpEntryPoints::kUndoIt));
        CallInComponent(this, [&] { step(call.scene, call.node, call.selection, call.index, call.count); });
    }
}

void TSceneOpComponent::RedoIt(const TSceneOpCall& call) {
    if (ISceneOperator* op = Operator())
        return CallInComponent(this, [&] { op->RedoIt(call.scene, call.node, call.selection, call.index, call.count); });
    if (const SceneOpEntryPoints* entries = EntryPoints()) {
        auto step = reinterpret_cast<XSceneOpStepProc>(entries->GetEntry(SceneOpEntryPoints::kRedoIt));
        CallInComponent(this, [&] { step(call.scene, call.node, call.selection, call.index, call.count); });
    }
}

// The caller owns one reference to the result, which `TSceneOpCommand` later releases. Null means
// that the operator cannot run: no registry, an unknown id, another family's type, or a module
// that does not load.
TSceneOpComponent* NewSceneOpComponent(OSType id) {
    TComponentRegistry* registry = GetComponentRegistry();
    if (!registry) return nullptr;
    if (TExternalComponent* made = registry->NewComponent(kSceneOpFamily, id)) {
        if (auto* op = dynamic_cast<TSceneOpComponent*>(made)) return op;
        made->Release(); // another family's instance cannot run as an operator
        return nullptr;
    }
    // The registry makes no instances of name-based components: the operator calls their entry
    // points through its descriptor's table, bound once with the module in use.
    TComponentInfo* info = registry->FindComponent(kSceneOpFamily, id);
    if (!info || info->GetStorageKind() != TComponentInfo::Kind::Code) return nullptr;
    auto* table = dynamic_cast<SceneOpEntryPoints*>(info->GetFunctionTable());
    if (!table) return nullptr;
    // Loading and binding happen for a descriptor's first operator; later ones find the table
    // resolved and add no further use of the module. When loading fails the table stays
    // unresolved, so the next attempt tries again.
    if (!table->IsResolved()) {
        // The descriptor's unloading gives this use back with the bound entries.
        if (TPlugInModule* module = info->GetModule(); module && !module->Load()) return nullptr;
        table->Resolve();
    }
    auto* op = new TSceneOpComponent;
    // `EntryPoints` reaches the table through this descriptor; without it each call would find
    // nothing to run.
    op->SetComponentInfo(info);
    return op;
}

// Masks ------------------------------------------------------------------------------------------

uint32_t SceneOpSelectionMask(const void* data, uint32_t size) {
    // Data too short to hold a mask places no limit on the selection.
    if (!data || size < 4) return kSceneOpAnySelection;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The first byte is the highest, whatever the machine's byte order: 00 00 00 06 gives 6, which
    // allows one or two selected nodes. Widening before the shift keeps a first byte of 128 or
    // more out of the sign bit of an int.
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]);
}

bool SceneOpMaskAllows(uint32_t mask, int32_t count) {
    // Bit n stands for n selected nodes and bit 31 for 31 or more, so 40 nodes test bit 31. The
    // clamp also keeps the shift within the mask's 32 bits, and a negative count is read as none.
    const int32_t bit = count < 0 ? 0 : (count >= 31 ? 31 : count);
    return (mask >> bit) & 1u;
}

// TSceneOpMenu -----------------------------------------------------------------------------------

TSceneOpMenu::TSceneOpMenu() {
    // The family is looked up here, so `RegisterSceneOpFamily` has to run before the first
    // `GetSceneOpMenu`.
    if (TComponentRegistry* registry = GetComponentRegistry()) fFamily = registry->FindFamily(kSceneOpFamily);
}

void TSceneOpMenu::Build(KMenu& menuBar) {
    // Without operators the menu does not even get the separator.
    if (CountOperators(fFamily) == 0) return;
    fEntries.clear();
    menuBar.InsertMenuSeparator(kSceneOpMenu, kAppend);
    // The submenus made in this build, by second name.
    std::vector<std::pair<std::string, int16_t>> submenus;
    TComponentIterator operators(fFamily, TComponentIterator::Order::Registration);
    for (TComponentInfo* info = operators.First(); info; info = operators.Next()) {
        int16_t menu = kSceneOpMenu;
        const TString& group = info->GetSecondName();
        if (group.GetByteLength() > 0) {
            // Groups are compared byte for byte, so "Tools" and "tools" become two submenus.
            const std::string key(group.GetText(), size_t(group.GetByteLength()));
            auto found = std::find_if(submenus.begin(), submenus.end(), [&](const auto& s) { return s.first == key; });
            if (found != submenus.end()) {
                menu = found->second;
            } else {
                int16_t id = -1;
                TFailureFrame frame;
                try {
                    id = GetFreeMenuID();
                    frame.Remove();
                } catch (const TFailure&) { // no menu number left: the build ends here, silently
                    return;
                }
                // Reserved before the submenu is made, so that a later search for a free number
                // cannot return it again; the failing path gives it back.
                ReserveMenuID(id);
                menu = menuBar.AddSubmenu(kSceneOpMenu, group, id, kAppend);
                if (menu == -1) { // the bar has no menu 48
                    ReleaseMenuID(id);
                    return;
                }
                // Remembered once it exists, so later operators with the same second name join it
                // and do not open another.
                submenus.emplace_back(key, menu);
            }
        }
        menuBar.InsertMenuItem(menu, info->GetName(), kAppend, kAutomaticCommand, 0);
        TSceneOpMenuEntry entry;
        entry.componentId = info->GetID();
        entry.menu = menu;
        // The item was just appended, so the menu's item count is its position: after three items
        // the new one is number 4.
        entry.item = menuBar.CountMenuItems(menu);
        menuBar.MenuItemToCommand(menu, entry.item, entry.command);
        // The mask is kept in the entry, so `Setup` need not read the component's data each time.
        entry.mask = SceneOpSelectionMask(info->GetPrivateData(), info->GetPrivateDataSize());
        fEntries.push_back(entry);
    }
}

// A missing selection counts as zero nodes, so bit 0 of each mask decides.
void TSceneOpMenu::Setup(TScene*, TSelection* selection) {
    const int32_t operators = CountOperators(fFamily);
    // The counts also differ when a build ended early, say with 3 entries for 5 operators; the
    // items' enabling is then left as it is.
    if (operators == 0 || operators != CountEntries()) return; // not built from this family
    const int32_t count = selection ? selection->Count() : 0;
    for (const TSceneOpMenuEntry& entry : fEntries) EnableCommand(entry.command, SceneOpMaskAllows(entry.mask, count));
}

// The result tells whether the command belongs to this menu, not whether it ran: a refused,
// cancelled or unavailable operator still gives true, and just an unknown number gives false.
bool TSceneOpMenu::DoCommand(TScene* scene, TSelection* selection, KCommandHandler* handler, int32_t command) {
    const TSceneOpMenuEntry* entry = FindEntry(command);
    if (!entry) return false;
    TSceneOpComponent* component = NewSceneOpComponent(entry->componentId);
    if (!component) return true;
    // From here the command owns the component, so each early return below also releases it.
    auto run = std::make_unique<TSceneOpCommand>(component, scene, selection, handler, command);
    // The operator is asked before its parameter dialog opens, so one that refuses the selection
    // shows no dialog.
    if (run->Prepare() != 0) return true;
    if (!component->RunParamsDialog()) return true;
    KEventHandler* poster = handler ? static_cast<KEventHandler*>(handler) : GetApplicationObject();
    if (!poster) return true;
    // Ownership passes to the poster with the call; the pointer must not be used here afterwards.
    poster->PostCommand(run.release());
    return true;
}

// Entries count from 1: index 1 is the first, and 0 or an index past the last gives null.
const TSceneOpMenuEntry* TSceneOpMenu::GetEntry(int32_t index) const {
    return index >= 1 && index <= CountEntries() ? &fEntries[size_t(index - 1)] : nullptr;
}

const TSceneOpMenuEntry* TSceneOpMenu::FindEntry(int32_t command) const {
    for (const TSceneOpMenuEntry& entry : fEntries)
        if (entry.command == command) return &entry;
    return nullptr;
}

// The family and the menu object -----------------------------------------------------------------

void RegisterSceneOpFamily() {
    TComponentRegistry* registry = GetComponentRegistry();
    if (!registry) return;
    TString63 name;
    GetIndexedString(name, kSceneOpFamilyNameList, kSceneOpFamilyNameIndex);
    // The two functions supply the family's entry tables and its instances; `NewSceneOpComponent`
    // and `EntryPoints` rely on these types in their casts.
    registry->RegisterFamily(name.GetText(), kSceneOpFamily, &NewSceneOpEntryPoints, &NewSceneOpInstance,
                             kNoDefaultComponent, &KeepInstance, 1);
}

// Makes the menu object without items: `BuildSceneOpMenu` has to follow before any command is
// found. The object lasts until `DeleteSceneOpMenu`.
TSceneOpMenu* GetSceneOpMenu() {
    if (!gSceneOpMenu) gSceneOpMenu = new TSceneOpMenu;
    return gSceneOpMenu;
}

void DeleteSceneOpMenu() {
    // The global is cleared before the object goes, so nothing reaches a half-deleted menu, and a
    // second call deletes null, which does nothing.
    delete std::exchange(gSceneOpMenu, nullptr);
}

// Does not make the menu object, so `GetSceneOpMenu` must have been called first.
void BuildSceneOpMenu(KMenu& menuBar) {
    if (gSceneOpMenu) gSceneOpMenu->Build(menuBar);
}

void SetupSceneOpMenu(TScene* scene, TSelection* selection) {
    if (gSceneOpMenu) gSceneOpMenu->Setup(scene, selection);
}

bool DoSceneOpCommand(TScene* scene, TSelection* selection, KCommandHandler* handler, int32_t command) {
    return gSceneOpMenu && gSceneOpMenu->DoCommand(scene, selection, handler, command);
}

// TSceneOpCommand --------------------------------------------------------------------------------

TSceneOpCommand::TSceneOpCommand(TSceneOpComponent* component, TScene* scene, TSelection* selection,
                                 KCommandHandler* handler, int32_t command)
    : KCommand(command, handler, false, true, handler), fComponent(component), fScene(scene),
      fSnapshot(selection ? selection->Clone() : new TSelection), fSelection(selection) {}

// The snapshot and one component reference belong to the command; the live selection does not.
TSceneOpCommand::~TSceneOpCommand() {
    delete fSnapshot;
    if (fComponent) fComponent->Release();
}

// A missing scene or node is passed on as null. The selection is left to the caller, which has to
// release its interface after each call.
TSceneOpCall TSceneOpCommand::MakeCall(TSceneNode* node, int32_t index, int32_t count) const {
    TSceneOpCall call;
    call.scene = fScene ? fScene->GetExtensionInterface() : nullptr;
    call.node = node ? node->GetExtensionInterface() : nullptr;
    call.index = index;
    call.count = count;
    return call;
}

int32_t TSceneOpCommand::Prepare() {
    TIterationBracket bracket(fSnapshot);
    const int32_t count = fSnapshot->Count();
    uint8_t canUndo = 0;
    int32_t code = 0;
    // With nothing selected the operator is called once, with index 0 and no node; with three
    // nodes it is called for 1, 2 and 3.
    for (int32_t index = count == 0 ? 0 : 1; index <= count; ++index) {
        TSceneOpCall call = MakeCall(index ? fSnapshot->At(index) : nullptr, index, count);
        TCallSelection selection(fSnapshot);
        call.selection = selection.Get();
        code = fComponent->Prepare(call, canUndo);
        // The first refusal ends the round, and its code goes back to the caller, which drops the
        // command.
        if (code != 0) break;
    }
    // Each call clears the flag first, so the last one decides: answers of 1, 1 and 0 for three
    // nodes make the command not undoable.
    fCanUndo = canUndo != 0;
    return code;
}

// Goes through the snapshot, not the live selection, so undo and redo meet the same nodes under
// the same indexes whatever is selected by then. All three steps run from the first node to the
// last, undo included.
void TSceneOpCommand::Walk(Step step) {
    TIterationBracket bracket(fSnapshot);
    const int32_t count = fSnapshot->Count();
    for (int32_t index = count == 0 ? 0 : 1; index <= count; ++index) {
        TSceneOpCall call = MakeCall(index ? fSnapshot->At(index) : nullptr, index, count);
        // A new interface for each node, released at the end of its turn.
        TCallSelection selection(fSnapshot);
        call.selection = selection.Get();
        switch (step) {
        case Step::DoIt: fComponent->DoIt(call); break;
        case Step::UndoIt: fComponent->UndoIt(call); break;
        case Step::RedoIt: fComponent->RedoIt(call); break;
        }
    }
}

void TSceneOpCommand::DoIt() {
    // The live selection is emptied before an undoable operator changes the scene; the walk does
    // not notice, as the snapshot still lists the nodes.
    if (fCanUndo && fSelection) fSelection->DeselectAll(true, true, false);
    Walk(Step::DoIt);
}

void TSceneOpCommand::UndoIt() {
    Walk(Step::UndoIt);
}

void TSceneOpCommand::RedoIt() {
    Walk(Step::RedoIt);
}
