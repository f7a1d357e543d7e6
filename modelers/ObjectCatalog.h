// modelers/ObjectCatalog.h - the catalogue of the kinds of object a user can create (3D text, the
// extrusion object, the primitives of the 'prim' components, the modeler wizards), from which the
// Insert menu is filled, and the modeler registry: which modeler (a window-module family) edits
// masters of which tag, and the user's default per tag.
//
// One catalogue exists in the program, made at start-up after the component registry and the
// wizard list and before the modelers register, and reached through `GetObjectCatalog`. While it
// lives it answers the scene model's questions about editors (scene/ModelerRegistryHooks.h).
// The catalogue never includes the framework: the Insert menu and the chooser dialog are lent by
// the layers above (an append function, `SetModelerChooser`). Main thread only.
#pragma once

#include "foundation/TString.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class TComponentRegistry;
class TMaster;

using OSType = uint32_t;

/// Registry tags that stand for any primitive and for any object.
constexpr OSType kAnyPrimitiveTag = 'p***';
constexpr OSType kAnyObjectTag = 'f***';
/// The strings of the catalogue's object and group names (items below).
constexpr int16_t kCatalogStrings = 8000;
constexpr int16_t kTextObjectNameItem = 5, kExtrusionNameItem = 6, kWizardGroupItem = 9,
                  kExtrusionGroupItem = 10, kTextGroupItem = 11;

/// One entry of the modeler registry.
struct ModelerEntry {
    /// Kinds of entry, as the registrations set them.
    enum Kind : int32_t {
        kNative = 1,         ///< edits the tag as it is
        kConverting = 2,     ///< edits the tag after a conversion
        kAnyPrimitive = 3,   ///< registered under 'p***'
        kAnyObject = 4,      ///< registered under 'f***'
        kDefaultModeler = 5, ///< the generic modeler, only in the chooser's rows
    };

    OSType tag = 0;
    OSType modeler = 0; ///< the window-module family of the modeler
    TString31 name;
    uint8_t isDefault = 0; ///< the user's default for the tag
    int32_t kind = 0;
};

/// A modeler wizard the catalogue lists: its name and its code (its kind in the wizard list).
struct TCatalogWizard {
    TString31 name;
    OSType code = 0;
};

/// What the modeler chooser answers on OK.
struct TModelerChoice {
    OSType modeler = 0;
    float fidelity = 0;
    bool convert = false;
    /// The tag to convert to (with `convert`), else the tag asked about.
    OSType tag = 0;
    /// The state of the dialog's deformer check box 'dfrm'.
    bool bakeDeformer = false;
};

/// Receives the entries' names for the Insert menu, in catalogue order.
using TInsertMenuAppender = std::function<void(const TString& name)>;

class ObjectCatalog;

/// Poses the chooser dialog for `tag` on `catalog`; answers true on OK with `choice` filled.
using TModelerChooser = bool (*)(ObjectCatalog& catalog, OSType tag, bool allowPrimitiveWildcard,
                                 TModelerChoice& choice);
/// Installs the chooser (null removes it); answers the previous one. At start-up.
TModelerChooser SetModelerChooser(TModelerChooser chooser);

class ObjectCatalog {
public:
    /// Lists, in this order: 3D text, the extrusion object, a plug-in primitive for every visible
    /// 'prim' component of `registry` (may be null) whose instance can be made, and one wizard
    /// object per entry of `wizards`; names and groups come from 'STR#' 8000 of the current
    /// resource chain. Then the entries go to `append` (may be empty), and the catalogue answers
    /// the scene's editor questions until it is destroyed.
    ObjectCatalog(TComponentRegistry* registry, std::span<const TCatalogWizard> wizards,
                  const TInsertMenuAppender& append);
    /// Takes its answers back from the scene and releases the prototypes.
    ~ObjectCatalog();
    ObjectCatalog(const ObjectCatalog&) = delete;
    ObjectCatalog& operator=(const ObjectCatalog&) = delete;

    // Entries --------------------------------------------------------------------------------
    /// Appends the entry, taking over the reference of `object`; `group` joins the groups unless
    /// an equal one (case-sensitive) is there.
    void AddEntry(TMaster* object, const TString& group);
    int32_t CountEntries() const { return static_cast<int32_t>(fEntries.size()); }
    /// The prototype of entry `index` (1-based; not range-tested).
    TMaster* GetEntry(int32_t index) const { return fEntries[size_t(index - 1)].object; }
    /// The group of entry `index` (1-based; not range-tested).
    const TString31& GetEntryGroup(int32_t index) const { return fEntries[size_t(index - 1)].group; }
    int32_t CountGroups() const { return static_cast<int32_t>(fGroups.size()); }
    /// Group `index` (1-based; not range-tested), in order of first use.
    const TString31& GetGroup(int32_t index) const { return fGroups[size_t(index - 1)]; }
    /// The entries whose group is `group` (case-sensitive).
    int32_t CountEntriesInGroup(const TString& group) const;
    /// Hands every prototype's name, leading blanks removed, to `append` in order.
    void FillInsertMenu(const TInsertMenuAppender& append) const;

    // Modeler registry -----------------------------------------------------------------------
    /// Appends an entry, not flagged as default.
    void RegisterModeler(OSType modeler, OSType tag, const TString& name, int32_t kind);
    /// The generic modeler, used for tags without entries.
    void SetDefaultModeler(OSType modeler, const TString& name);
    OSType GetDefaultModeler() const { return fDefaultModeler; }
    const TString31& GetDefaultModelerName() const { return fDefaultModelerName; }
    /// 1 (the generic modeler) plus the entries of `tag` and of 'f***', and with the flag of
    /// 'p***'.
    int32_t CountModelersFor(OSType tag, bool withPrimitiveWildcard) const;
    /// The entries of `tag` with `kind`.
    int32_t CountModelersOfKind(OSType tag, int32_t kind) const;
    /// Among the entries of `tag`: the only one, else the flagged one, else the first; the
    /// generic modeler when there is none.
    OSType GetModelerFor(OSType tag) const;
    /// The tag of the first entry of `modeler` that is no wildcard; 0 when none.
    OSType FindNativeTag(OSType modeler) const;
    /// Flags, among the entries of `tag`, exactly those of `modeler`.
    void SetDefaultFor(OSType tag, OSType modeler);
    /// The modeler of the first flagged entry of `tag`; 0 when none.
    OSType GetDefaultFor(OSType tag) const;
    /// The registry, in registration order.
    std::span<const ModelerEntry> GetModelers() const { return fModelers; }
    /// Poses the chooser through the installed hook; false (cancelled) without one.
    bool ChooseModeler(OSType tag, bool allowPrimitiveWildcard, TModelerChoice& choice);

private:
    struct Entry {
        TMaster* object; ///< holds a reference
        TString31 group;
    };
    /// Releases the prototypes, also when the construction fails half-way.
    struct EntryList : std::vector<Entry> {
        EntryList() = default;
        EntryList(const EntryList&) = delete;
        EntryList& operator=(const EntryList&) = delete;
        ~EntryList();
    };
    void AddNamed(TMaster* object, const TString& name, const TString& group);

    EntryList fEntries;
    std::vector<TString31> fGroups;
    std::vector<ModelerEntry> fModelers;
    OSType fDefaultModeler = 0;
    TString31 fDefaultModelerName;
};

/// The program's catalogue (owned by the caller that set it); null while none is set.
ObjectCatalog* GetObjectCatalog();
/// Answers the previous one.
ObjectCatalog* SetObjectCatalog(ObjectCatalog* catalog);
