// modelers/ObjectCatalog.cpp
#include "modelers/ObjectCatalog.h"

#include "components/TComponentRegistry.h"
#include "foundation/ResourceFile.h"
#include "modelers/freeform/TExtrusionObject.h"
#include "modelers/freeform/TTextObject3D.h"
#include "modelers/freeform/TWizardExtrusionObject.h"
#include "scene/ModelerRegistryHooks.h"
#include "scene/TPluginPrimitive.h"

#include <algorithm>
#include <utility>

namespace {

ObjectCatalog* gObjectCatalog = nullptr;
TModelerChooser gChooser = nullptr;

// The catalogue that answers the scene's editor questions, and what it replaced.
ObjectCatalog* gHookedCatalog = nullptr;

// The scene takes plain function pointers, so this forwards to whichever catalogue gHookedCatalog
// names. It answers 0 while there is none.
OSType HookedModelerFor(OSType tag) {
    return gHookedCatalog ? gHookedCatalog->GetModelerFor(tag) : 0;
}

int32_t HookedModelersOfKind(OSType tag, int32_t kind) {
    return gHookedCatalog ? gHookedCatalog->CountModelersOfKind(tag, kind) : 0;
}

bool IsWildcard(OSType tag) {
    return tag == kAnyPrimitiveTag || tag == kAnyObjectTag;
}

/// Item `item` of the catalogue's strings, cut to 31 bytes.
TString31 CatalogString(int16_t item) {
    TString255 text;
    GetIndexedString(text, kCatalogStrings, item);
    return TString31(text.GetText(), std::min<int32_t>(text.GetByteLength(), 31));
}

} // namespace

// Hands back the previous chooser, so a caller can install its own for a while and then restore
// the old one.
TModelerChooser SetModelerChooser(TModelerChooser chooser) {
    return std::exchange(gChooser, chooser);
}

// The order of the steps fixes the order of the entries and of the Insert menu. The scene hooks
// come last: if an earlier step throws, ~ObjectCatalog does not run, but fEntries still releases
// the prototypes and no hook points at the dead object.
ObjectCatalog::ObjectCatalog(TComponentRegistry* registry, std::span<const TCatalogWizard> wizards,
                             const TInsertMenuAppender& append) {
    // 1-2. 3D text, then the extrusion object.
    AddNamed(new TTextObject3D, CatalogString(kTextObjectNameItem), CatalogString(kTextGroupItem));
    AddNamed(new TExtrusionObject, CatalogString(kExtrusionNameItem), CatalogString(kExtrusionGroupItem));
    // 3. A primitive of every visible 'prim' component whose instance can be made, grouped by the
    // component's second name.
    if (const TComponentFamily* family = registry ? registry->FindFamily('prim') : nullptr) {
        TComponentIterator it(family, TComponentIterator::Order::Registration);
        for (TComponentInfo* info = it.First(); info; info = it.Next()) {
            auto* primitive = new TPluginPrimitive(info->GetID());
            // Without a component the primitive has not entered fEntries yet, so its reference
            // must be dropped here.
            if (!primitive->GetComponent()) {
                primitive->Release();
                continue;
            }
            TString31 name;
            primitive->GetTypeName(name);
            AddNamed(primitive, name, info->GetSecondName());
        }
    }
    // 4. The modeler wizards, which build their object when an instance is made.
    const TString31 wizardGroup = CatalogString(kWizardGroupItem);
    for (const TCatalogWizard& wizard : wizards) {
        auto* object = new TWizardExtrusionObject;
        object->SetWizardCode(wizard.code);
        AddNamed(object, wizard.name, wizardGroup);
    }
    // Calling an empty std::function throws, hence the test.
    if (append) FillInsertMenu(append);
    // Set before the hooks go in, so that the first question already finds this catalogue. A
    // catalogue made later takes the pointer over.
    gHookedCatalog = this;
    SetModelerRegistryHooks(
        {.getModelerFor = &HookedModelerFor, .countModelersOfKind = &HookedModelersOfKind});
}

ObjectCatalog::~ObjectCatalog() {
    // An older catalogue that dies after a newer one took over must leave the newer one's hooks in
    // place.
    if (gHookedCatalog == this) {
        SetModelerRegistryHooks({});
        gHookedCatalog = nullptr;
    }
}

// Runs as a member destructor, after the body of ~ObjectCatalog, so the hooks are already gone
// when the prototypes are released.
ObjectCatalog::EntryList::~EntryList() {
    for (Entry& entry : *this) entry.object->Release();
}

// The entry is added before the name is set, so the list already owns the reference if SetName
// throws.
void ObjectCatalog::AddNamed(TMaster* object, const TString& name, const TString& group) {
    AddEntry(object, group);
    object->SetName(name);
}

// The group is cut to 31 bytes before the comparison, so two groups that differ only after byte 31
// become one.
void ObjectCatalog::AddEntry(TMaster* object, const TString& group) {
    TString31 kept;
    kept.SetBytes(group.GetText(), std::min<int32_t>(group.GetByteLength(), 31));
    if (std::none_of(fGroups.begin(), fGroups.end(), [&](const TString31& g) { return g.Equals(kept); }))
        fGroups.push_back(kept);
    fEntries.push_back({object, kept});
}

int32_t ObjectCatalog::CountEntriesInGroup(const TString& group) const {
    return static_cast<int32_t>(std::count_if(fEntries.begin(), fEntries.end(),
                                              [&](const Entry& e) { return e.group.Equals(group); }));
}

void ObjectCatalog::FillInsertMenu(const TInsertMenuAppender& append) const {
    for (const Entry& entry : fEntries) {
        TString31 name;
        entry.object->GetName(name);
        int32_t blanks = 0;
        while (name.CharAt(blanks) == ' ') ++blanks;
        // Delete counts from 1: for two leading blanks and then Cube, blanks is 2, and removing 2
        // characters from position 1 leaves Cube. The name is a local copy, so the prototype keeps
        // its blanks.
        name.Delete(1, blanks);
        append(name);
    }
}

// Equal registrations are not merged; a second one for the same tag and modeler becomes a further
// entry and counts in the totals.
void ObjectCatalog::RegisterModeler(OSType modeler, OSType tag, const TString& name, int32_t kind) {
    ModelerEntry entry;
    entry.tag = tag;
    entry.modeler = modeler;
    entry.name.SetBytes(name.GetText(), std::min<int32_t>(name.GetByteLength(), 31));
    entry.kind = kind;
    fModelers.push_back(entry);
}

void ObjectCatalog::SetDefaultModeler(OSType modeler, const TString& name) {
    fDefaultModeler = modeler;
    fDefaultModelerName.SetBytes(name.GetText(), std::min<int32_t>(name.GetByteLength(), 31));
}

// With two entries of the tag itself, one under 'f***' and one under 'p***', the answer is 1 + 3 =
// 4, or 5 with the flag.
int32_t ObjectCatalog::CountModelersFor(OSType tag, bool withPrimitiveWildcard) const {
    return 1 +
           static_cast<int32_t>(std::count_if(fModelers.begin(), fModelers.end(), [&](const ModelerEntry& e) {
               return e.tag == tag || e.tag == kAnyObjectTag ||
                      (withPrimitiveWildcard && e.tag == kAnyPrimitiveTag);
           }));
}

int32_t ObjectCatalog::CountModelersOfKind(OSType tag, int32_t kind) const {
    return static_cast<int32_t>(std::count_if(fModelers.begin(), fModelers.end(), [&](const ModelerEntry& e) {
        return e.tag == tag && e.kind == kind;
    }));
}

// A single entry wins whatever its flag says. With entries A and B, B flagged, the answer is B;
// with neither flagged it is A, registered first. Wildcard entries do not match an ordinary tag
// here, so such a tag falls back to the generic modeler.
OSType ObjectCatalog::GetModelerFor(OSType tag) const {
    const ModelerEntry* first = nullptr;
    int32_t count = 0;
    for (const ModelerEntry& e : fModelers) {
        if (e.tag != tag) continue;
        if (!first) first = &e;
        ++count;
    }
    if (count == 0) return fDefaultModeler;
    if (count > 1) {
        for (const ModelerEntry& e : fModelers)
            if (e.tag == tag && e.isDefault) return e.modeler;
    }
    return first->modeler;
}

OSType ObjectCatalog::FindNativeTag(OSType modeler) const {
    for (const ModelerEntry& e : fModelers)
        if (e.modeler == modeler && !IsWildcard(e.tag)) return e.tag;
    return 0;
}

// A modeler without an entry for the tag clears the tag's flags, after which GetModelerFor falls
// back to the first entry.
void ObjectCatalog::SetDefaultFor(OSType tag, OSType modeler) {
    for (ModelerEntry& e : fModelers)
        if (e.tag == tag) e.isDefault = e.modeler == modeler ? 1 : 0;
}

OSType ObjectCatalog::GetDefaultFor(OSType tag) const {
    for (const ModelerEntry& e : fModelers)
        if (e.tag == tag && e.isDefault) return e.modeler;
    return 0;
}

bool ObjectCatalog::ChooseModeler(OSType tag, bool allowPrimitiveWildcard, TModelerChoice& choice) {
    // With no chooser installed, choice is left untouched.
    return gChooser && gChooser(*this, tag, allowPrimitiveWildcard, choice);
}

ObjectCatalog* GetObjectCatalog() {
    return gObjectCatalog;
}

ObjectCatalog* SetObjectCatalog(ObjectCatalog* catalog) {
    return std::exchange(gObjectCatalog, catalog);
}
