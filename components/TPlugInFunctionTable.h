// components/TPlugInFunctionTable.h: the name-based function table of a code component.
//
// A code component's module registers its functions under names ("VTDLLExport"); the table
// keeps the (function, name) pairs and each kind's subclass resolves its entry names into
// fields. A name nobody registered resolves to `MissingCallbackStub`, which raises 1637 when
// called, so a module that leaves out an optional function fails only when it is used. The
// same class without a module holds the host callbacks.
#pragma once

#include <cstdint>

class TPlugInModule;

/// An entry point, cast by its caller to its own type.
using PlugInFunction = void (*)();

/// Raises failure 1637 (missing plug-in function, message 0) whatever it is called with.
extern "C" void MissingCallbackStub();

/// The failure a missing plug-in function raises.
constexpr int16_t kMissingPlugInFunctionFailure = 1637;

/// The record a module hands the host lookup: its NUL-terminated name starts 4 bytes in.
struct TCallbackNameRecord {
    uint32_t reserved;
    char name[1];
};

/// The host lookup a table carries: the host callback named in the record, or the stub.
using HostLookupFunction = PlugInFunction (*)(const TCallbackNameRecord* record);

class TPlugInFunctionTable {
public:
    /// No entries; "Initialize" and "Terminate" set to the stub; not resolved. `module` may be
    /// null (the host-callback table); it is not owned.
    explicit TPlugInFunctionTable(TPlugInModule* module);
    /// Frees the entry nodes (never the names).
    virtual ~TPlugInFunctionTable();
    TPlugInFunctionTable(const TPlugInFunctionTable&) = delete;
    TPlugInFunctionTable& operator=(const TPlugInFunctionTable&) = delete;

    /// Sets the resolved flag and looks up "Initialize" and "Terminate". A subclass calls its
    /// base first, then looks its own names up in its fixed order.
    virtual void Resolve();
    /// Releases the entries and clears the resolved flag. A subclass releases its own entries,
    /// then calls its base.
    virtual void Dispose();

    /// Puts (function, name) at the head of the entries; 0, or -108 when no node is left.
    /// `name` is referred to, not copied: it must outlive the table.
    int16_t AddFunction(PlugInFunction function, const char* name);
    /// The function of the most recent registration of exactly `name` (case-sensitive); the
    /// stub when there is none.
    PlugInFunction Lookup(const char* name) const;

    TPlugInModule* GetModule() const { return fModule; }
    bool IsResolved() const { return fResolved; }
    PlugInFunction GetInitialize() const { return fInitialize; }
    PlugInFunction GetTerminate() const { return fTerminate; }
    /// The host lookup handed to module code.
    HostLookupFunction GetHostLookup() const { return fHostLookup; }

protected:
    /// Releases one entry (nothing to release on this platform) and sets it to the stub.
    static void DisposeFunction(PlugInFunction& function);

private:
    struct Node {
        Node* next;
        PlugInFunction function;
        const char* name;
    };

    TPlugInModule* fModule;
    PlugInFunction fInitialize;
    PlugInFunction fTerminate;
    Node* fEntries = nullptr;
    HostLookupFunction fHostLookup;
    bool fResolved = false;
};

/// The host callback registered under `name` in the host-callback table; the stub when there is
/// no such callback or no table yet.
PlugInFunction LookupHostCallback(const char* name);

/// The table of a component whose instances a module makes by name: the base's entries, then
/// "ExternComponentNew", "ExternComponentClone" and "ExternComponentDelete".
class TExternComponentTable : public TPlugInFunctionTable {
public:
    /// The three instance entries set to the stub; `module` as for the base.
    explicit TExternComponentTable(TPlugInModule* module);

    /// The base's names, then the three instance entries, in that order.
    void Resolve() override;
    /// Releases the three instance entries, then the base's.
    void Dispose() override;

    PlugInFunction GetNew() const { return fNew; }
    PlugInFunction GetClone() const { return fClone; }
    PlugInFunction GetDelete() const { return fDelete; }

private:
    PlugInFunction fNew;
    PlugInFunction fClone;
    PlugInFunction fDelete;
};

/// The table of a name-based code component: the instance entries, then "XCodeGetResID",
/// "XCodeGetParamsBuffer", "XCodeInval", "XCodeHandleEvent" and "XCodeSetTimeBased". The kind
/// tables of code components derive from it.
class TXCodeFunctionTable : public TExternComponentTable {
public:
    /// The five code-component entries set to the stub; `module` as for the base.
    explicit TXCodeFunctionTable(TPlugInModule* module);

    /// The instance entries, then the five code-component entries, in that order.
    void Resolve() override;
    /// Releases the five code-component entries, then the instance entries and the base's.
    void Dispose() override;

    PlugInFunction GetGetResID() const { return fGetResID; }
    PlugInFunction GetGetParamsBuffer() const { return fGetParamsBuffer; }
    PlugInFunction GetInval() const { return fInval; }
    PlugInFunction GetHandleEvent() const { return fHandleEvent; }
    PlugInFunction GetSetTimeBased() const { return fSetTimeBased; }

private:
    PlugInFunction fGetResID;
    PlugInFunction fGetParamsBuffer;
    PlugInFunction fInval;
    PlugInFunction fHandleEvent;
    PlugInFunction fSetTimeBased;
};

/// A kind table on `Base` (the plain table, `TExternComponentTable` or `TXCodeFunctionTable`):
/// after the base's entries, the functions registered under a fixed list of names, resolved in
/// the list's order and released together. `names` (static storage) has `Count` names; entry i
/// is the stub until resolved.
template <int Count, class Base = TPlugInFunctionTable>
class TNamedEntryTable : public Base {
public:
    TNamedEntryTable(TPlugInModule* module, const char* const (&names)[Count]) : Base(module), fNames(names) {
        for (PlugInFunction& function : fEntries) function = &MissingCallbackStub;
    }
    void Resolve() override {
        Base::Resolve();
        for (int entry = 0; entry < Count; ++entry) fEntries[entry] = this->Lookup(fNames[entry]);
    }
    void Dispose() override {
        for (PlugInFunction& function : fEntries) Base::DisposeFunction(function);
        Base::Dispose();
    }

protected:
    PlugInFunction EntryAt(int entry) const { return fEntries[entry]; }

private:
    const char* const* fNames;
    PlugInFunction fEntries[Count];
};
