// components/TPlugInFunctionTable.cpp
#include "components/TPlugInFunctionTable.h"

#include "components/TPlugInModule.h"
#include "foundation/Failure.h"
#include "foundation/Memory.h"

#include <cstring>

namespace {

PlugInFunction HostLookup(const TCallbackNameRecord* record) {
    if (!record) return &MissingCallbackStub;
    return LookupHostCallback(record->name);
}

int16_t NodeSizeClass(size_t size) {
    static const int16_t sizeClass = AddPoolSizeClass(static_cast<int16_t>(size));
    return sizeClass;
}

} // namespace

// The stub stands in for entry points of every type, so it is called through pointers of other
// types by design; clang's check of the called function's type is left out for it.
#if defined(__clang__)
extern "C" __attribute__((no_sanitize("function"))) void MissingCallbackStub() {
#else
extern "C" void MissingCallbackStub() {
#endif
    RunForModule([] { Failure(kMissingPlugInFunctionFailure, 0); });
}

TPlugInFunctionTable::TPlugInFunctionTable(TPlugInModule* module)
    : fModule(module), fInitialize(&MissingCallbackStub), fTerminate(&MissingCallbackStub),
      fHostLookup(&HostLookup) {}

TPlugInFunctionTable::~TPlugInFunctionTable() {
    while (fEntries) {
        Node* next = fEntries->next;
        FreeBlock(fEntries);
        fEntries = next;
    }
}

void TPlugInFunctionTable::Resolve() {
    fResolved = true;
    fInitialize = Lookup("Initialize");
    fTerminate = Lookup("Terminate");
}

void TPlugInFunctionTable::Dispose() {
    DisposeFunction(fInitialize);
    DisposeFunction(fTerminate);
    fResolved = false;
}

void TPlugInFunctionTable::DisposeFunction(PlugInFunction& function) {
    function = &MissingCallbackStub;
}

int16_t TPlugInFunctionTable::AddFunction(PlugInFunction function, const char* name) {
    Node* node = nullptr;
    TFailureFrame frame;
    try {
        node = static_cast<Node*>(AllocPoolBlock(NodeSizeClass(sizeof(Node))));
        frame.Remove();
    } catch (const TFailure& failure) { // no node: the caller hears -108, nothing is raised
        if (!IsOutOfMemoryFailure(failure)) Failure(failure.Number(), failure.Message());
        return kOutOfMemoryFailure;
    }
    node->next = fEntries;
    node->function = function;
    node->name = name;
    fEntries = node;
    return 0;
}

PlugInFunction TPlugInFunctionTable::Lookup(const char* name) const {
    if (name)
        for (const Node* node = fEntries; node; node = node->next)
            if (node->name && std::strcmp(node->name, name) == 0) return node->function;
    return &MissingCallbackStub;
}

// TExternComponentTable -----------------------------------------------------------------------

TExternComponentTable::TExternComponentTable(TPlugInModule* module)
    : TPlugInFunctionTable(module), fNew(&MissingCallbackStub), fClone(&MissingCallbackStub),
      fDelete(&MissingCallbackStub) {}

void TExternComponentTable::Resolve() {
    TPlugInFunctionTable::Resolve();
    fNew = Lookup("ExternComponentNew");
    fClone = Lookup("ExternComponentClone");
    fDelete = Lookup("ExternComponentDelete");
}

void TExternComponentTable::Dispose() {
    DisposeFunction(fNew);
    DisposeFunction(fClone);
    DisposeFunction(fDelete);
    TPlugInFunctionTable::Dispose();
}

// TXCodeFunctionTable -------------------------------------------------------------------------

TXCodeFunctionTable::TXCodeFunctionTable(TPlugInModule* module)
    : TExternComponentTable(module), fGetResID(&MissingCallbackStub), fGetParamsBuffer(&MissingCallbackStub),
      fInval(&MissingCallbackStub), fHandleEvent(&MissingCallbackStub), fSetTimeBased(&MissingCallbackStub) {}

void TXCodeFunctionTable::Resolve() {
    TExternComponentTable::Resolve();
    fGetResID = Lookup("XCodeGetResID");
    fGetParamsBuffer = Lookup("XCodeGetParamsBuffer");
    fInval = Lookup("XCodeInval");
    fHandleEvent = Lookup("XCodeHandleEvent");
    fSetTimeBased = Lookup("XCodeSetTimeBased");
}

void TXCodeFunctionTable::Dispose() {
    DisposeFunction(fGetResID);
    DisposeFunction(fGetParamsBuffer);
    DisposeFunction(fInval);
    DisposeFunction(fHandleEvent);
    DisposeFunction(fSetTimeBased);
    TExternComponentTable::Dispose();
}
