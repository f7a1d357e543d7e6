// modeler_windows/tests/module/ModelerOpsModule.cpp: the modeler operations' test extension
// module: the external modeler 'tXmd' and the operations 'opA1', 'opA2' and 'opB ' (see
// ModelerOpsModule.r). The tests set what each operation answers and read what the objects were
// asked, in order, through the module's exported test functions.
//
// It links only `interfaces`, as every extension module does.
#include "extensions/common/ModuleClassFactory.h"
#include "interfaces/ModelerPlugInInterface.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using module_support::HandOutClassFactory;

/// The class ids: Data1 to Data3 of the modeler's, the last byte its index (0 the modeler).
bool IsOurClass(const CLSID& id, uint8_t& index) {
    constexpr CLSID kBase = {0x76BFF4A8, 0x291F, 0x4DD6, {0xB1, 0x6A, 0x0C, 0xB5, 0x14, 0x2E, 0x55, 0x00}};
    if (std::memcmp(&id, &kBase, sizeof id - 1) != 0) return false;
    index = id.Data4[7];
    return index <= 3;
}

constexpr uint32_t kOperationIds[] = {0, 'opA1', 'opA2', 'opB '};

/// What an operation answers: can run, prepare's status, undoable, changed, needs redraw.
struct TAnswers {
    int32_t canRun = 1;
    int32_t prepare = 0;
    int32_t undoable = 1;
    int32_t changed = 1;
    int32_t redraw = 0;
};
TAnswers gAnswers[4];
std::string gLog;

std::string IdText(uint32_t id) {
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i) text[size_t(i)] = char(id >> (24 - 8 * i));
    return text;
}

void Log(const std::string& line) {
    gLog += line;
    gLog += '\n';
}

template <class Interface>
class TObject : public Interface {
public:
    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (!(iid == IID_IUnknown || iid == IID_IComponentMain || iid == OwnInterface()))
            return E_NOINTERFACE;
        *object = static_cast<Interface*>(this);
        this->AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++fCount; }
    ULONG Release() override {
        const ULONG left = --fCount;
        if (left == 0) delete this;
        return left;
    }
    HRESULT Reserved1() override { return E_NOTIMPL; }
    HRESULT Reserved2() override { return E_NOTIMPL; }
    HRESULT Reserved3() override { return E_NOTIMPL; }
    void* GetParameterBuffer() override { return nullptr; }
    void ParametersChanged() override {}
    int32_t HandleEvent(uint32_t) override { return 0; }
    int16_t GetViewResourceID() override { return 0; }

protected:
    virtual ~TObject() = default;
    virtual const IID& OwnInterface() const = 0;

private:
    std::atomic<ULONG> fCount{1};
};

class TOperation final : public TObject<IModelerOperation> {
public:
    explicit TOperation(uint8_t index) : fIndex(index) {}

    int32_t CanRun(IUnknown*) override { return Answers().canRun; }
    HRESULT SetModeler(IUnknown*) override { return S_OK; }
    HRESULT Prepare(IUnknown*, int32_t* undoable) override {
        Log(Name() + ".prepare");
        if (undoable) *undoable = Answers().undoable;
        return Answers().prepare;
    }
    int32_t Do(IUnknown*) override { return Run("do"); }
    int32_t Undo(IUnknown*) override { return Run("undo"); }
    int32_t Redo(IUnknown*) override { return Run("redo"); }
    int32_t NeedsRedraw(IUnknown*) override { return Answers().redraw; }

    uint32_t GetId() const { return kOperationIds[fIndex]; }

private:
    const IID& OwnInterface() const override { return IID_IModelerOperation; }
    const TAnswers& Answers() const { return gAnswers[fIndex]; }
    std::string Name() const { return IdText(GetId()); }
    int32_t Run(const char* step) {
        Log(Name() + "." + step);
        return Answers().changed;
    }

    uint8_t fIndex;
};

class TModeler final : public TObject<IExternalModeler> {
public:
    HRESULT SetPreferences(void*) override { return S_OK; }
    HRESULT Attach(void*) override { return S_OK; }
    HRESULT ConvertObject(IUnknown* object, intptr_t) override {
        Log(object ? "modeler.object" : "modeler.no-object");
        return S_OK;
    }
    HRESULT SetupMenus() override { return S_OK; }
    int32_t DoCommand(void*, int32_t) override { return 0; }
    int32_t DoKeyEvent(void*, const TModuleKeyEvent*) override { return 0; }
    HRESULT ToolChanged(void*, int16_t, int16_t) override { return S_OK; }
    HRESULT Activate(void*, int32_t) override { return S_OK; }
    HRESULT Notify(void*, IUnknown*, int32_t) override { return S_OK; }
    HRESULT HandleMessage(void*, uint32_t, intptr_t, intptr_t*) override { return E_NOTIMPL; }
    int32_t WantsDrag(intptr_t) override { return 0; }
    int32_t CheckNodeDrop(void*, void*, int32_t*) override { return 0; }
    int32_t HasPropertiesView() override { return 0; }
    HRESULT GetPropertiesViewInfo(int16_t*, void**, int32_t*, int32_t*, void**, void*) override {
        return S_OK;
    }
    HRESULT PropertiesViewChanged(void*, void*, intptr_t) override { return S_OK; }
    HRESULT PropertiesViewDone(void*, void*, intptr_t) override { return S_OK; }

    HRESULT SetView(void*) override { return S_OK; }
    int32_t Finish(int32_t confirmed) override {
        Log(confirmed ? "modeler.finish confirmed" : "modeler.finish");
        return 0;
    }
    HRESULT OperationDone(IUnknown* operation, int32_t changed) override {
        return Heard("done", operation, changed);
    }
    HRESULT OperationUndone(IUnknown* operation, int32_t changed) override {
        return Heard("undone", operation, changed);
    }
    HRESULT OperationRedone(IUnknown* operation, int32_t changed) override {
        return Heard("redone", operation, changed);
    }
    HRESULT OperationReleased(uint32_t id) override {
        Log("modeler.released " + IdText(id));
        return S_OK;
    }

private:
    const IID& OwnInterface() const override { return IID_IExternalModeler; }
    static HRESULT Heard(const char* what, IUnknown* operation, int32_t changed) {
        // The operation arrives as its plug-in object: its main interface is ours.
        IModelerOperation* run = nullptr;
        std::string name = "?";
        if (operation &&
            SUCCEEDED(operation->QueryInterface(IID_IModelerOperation, reinterpret_cast<void**>(&run)))) {
            name = IdText(static_cast<TOperation*>(run)->GetId());
            run->Release();
        }
        Log(std::string("modeler.") + what + " " + name + " " + std::to_string(changed));
        return S_OK;
    }
};

HRESULT Create(intptr_t data, const IID& iid, void** object) {
    IUnknown* made =
        data == 0 ? static_cast<IUnknown*>(static_cast<IExternalModeler*>(new TModeler))
                  : static_cast<IUnknown*>(static_cast<IModelerOperation*>(new TOperation(uint8_t(data))));
    const HRESULT result = made->QueryInterface(iid, object);
    made->Release();
    return result;
}

} // namespace

MODULE_EXPORT HRESULT DllGetClassObject(const CLSID& classID, const IID& iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    uint8_t index = 0;
    if (!IsOurClass(classID, index)) return CLASS_E_CLASSNOTAVAILABLE;
    return HandOutClassFactory(&Create, intptr_t(index), iid, object);
}

MODULE_EXPORT HRESULT DllCanUnloadNow() {
    return S_FALSE;
}

/// Sets the answers of operation `index` (1 'opA1', 2 'opA2', 3 'opB '): can run, prepare's
/// status, undoable, changed, needs redraw.
MODULE_EXPORT void ModelerOpsSetAnswers(int32_t index, int32_t canRun, int32_t prepare, int32_t undoable,
                                        int32_t changed, int32_t redraw) {
    if (index < 1 || index > 3) return;
    gAnswers[index] = {canRun, prepare, undoable, changed, redraw};
}

/// Every answer back to its default (can run, S_OK, undoable, changed, no redraw); the log
/// emptied.
MODULE_EXPORT void ModelerOpsReset() {
    for (TAnswers& answers : gAnswers) answers = {};
    gLog.clear();
}

/// The log: one line per call, in order (a C text valid until the next call into the module).
MODULE_EXPORT const char* ModelerOpsLog() {
    return gLog.c_str();
}
