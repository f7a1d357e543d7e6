// libFuzzer target: the tagged object reference reader over arbitrary big-endian bytes. The
// input is read as a sequence of references, as a view tree or a drawer list is read: over the
// class registry with a few classes registered by name and by stream key (an event handler that
// reads its behaviours, a node that nests references, the print behaviours the foundation
// registers, a key whose class is not registered) and with a current object table of shared
// objects for back references. A failure is the expected answer to malformed input; anything
// else (a crash, a sanitizer report, a leak, a hang) is a fault.
//
// Build (clang) with TESSERA_FUZZ and TESSERA_SANITIZE on, target object_stream_fuzz; run it with
// a scratch folder first (new inputs go there) and the seeds second:
//   build-fuzz/fuzz/object_stream_fuzz -max_total_time=30 -max_len=8192 -timeout=10
//       build-fuzz/corpus/object_stream_fuzz foundation/fuzz/corpus/object_stream
#include "foundation/Failure.h"
#include "foundation/KBehavior.h"
#include "foundation/KEventHandler.h"
#include "foundation/KObject.h"
#include "foundation/ObjectStream.h"
#include "foundation/Rect16.h"
#include "foundation/ResourceFile.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TString.h"

#include <cstddef>
#include <cstdint>

namespace {

/// The objects that back references find: shared, never owned by what reads them.
KObjectTable& SharedObjects() {
    static KObjectTable* table = [] {
        auto* made = new KObjectTable;
        bool added = false;
        for (int i = 0; i < 3; ++i) made->AddObject(new KObject, KObjectTable::Replace::No, added);
        return made;
    }();
    return *table;
}

bool IsShared(KObject* object) {
    const KObjectTable& table = SharedObjects();
    for (int32_t id = 1; id <= table.Count(); ++id)
        if (table.GetObject(id) == object) return true;
    return false;
}

/// Deletes what a reference made; a back-referenced object stays with the table.
void Dispose(KObject* object) {
    if (object && !IsShared(object)) delete object;
}

/// A node of a tree: a few fields, then a count of nested references it owns (as views own
/// their subviews) and a shared link.
class TFuzzNode : public KObject {
public:
    ~TFuzzNode() override {
        for (int32_t i = 0; i < fCount; ++i) Dispose(fChildren[i]);
        Dispose(fLink);
    }
    void ReadFrom(TStream& stream) override {
        int32_t number = 0;
        int16_t count = 0;
        Rect16 bounds;
        TString255 title;
        ReadLong(stream, number);
        ReadRect16(stream, bounds);
        ReadPString(stream, title);
        ReadShort(stream, count);
        if (count < 0 || count > kMaxChildren) stream.Fail(kStreamOutOfRange);
        while (fCount < count) {
            KObject* child = nullptr;
            ReadObjectRef(stream, child);
            fChildren[fCount++] = child;
        }
        ReadObjectRef(stream, fLink);
    }

private:
    static constexpr int16_t kMaxChildren = 8;
    KObject* fChildren[kMaxChildren] = {};
    int32_t fCount = 0;
    KObject* fLink = nullptr;
};

/// An event handler read with its behaviours, as views are.
class TFuzzHandler : public KEventHandler {};

/// The print behaviour makes its printer when it is made.
class TFuzzPrinter : public KPrinter {
public:
    bool DoPrintDialog() override { return false; }
    bool DoPrintSetupDialog() override { return false; }
    KPort* BeginDocument() override { return nullptr; }
    void EndDocument() override {}
    bool HasPrinter() override { return false; }
    void SetShowRasterize(bool) override {}
};

TRegisteredClass<TFuzzNode> gNodeClass("TFuzzNode");
TRegisteredClass<TFuzzHandler> gHandlerClass("TFuzzHandler");

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetNewPrinterFunction([]() -> KPrinter* { return new TFuzzPrinter; });
    RegisterClassKey("TFuzzNode", 'node');
    RegisterClassKey("TFuzzHandler", 'view');
    RegisterClassKey("TPrintBehavior", 'prtb');
    RegisterClassKey("TPrintAdorner", 'prnt'); // a key whose class is not registered
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A memory stream over no bytes would take the length of a NUL-terminated text instead.
    if (size == 0 || size > (1u << 24)) return 0;
    TCurrentObjectTableScope table(&SharedObjects());
    TMemoryStream stream(const_cast<uint8_t*>(data), static_cast<int32_t>(size), kStreamReadable);
    TFailureFrame frame;
    try {
        while (stream.GetPosition() < stream.GetLength()) {
            KObject* object = nullptr;
            ReadObjectRef(stream, object);
            Dispose(object);
        }
        frame.Remove();
    } catch (const TFailure&) { // malformed input fails: that is the reader's answer
    }
    return 0;
}
