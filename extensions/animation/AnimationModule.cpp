// extensions/animation/AnimationModule.cpp: the "Animation" extension module: its entry points,
// the time manager and the tweeners (KeyFrameEngine.cpp has the engine).
//
// Links no program library: the host's value objects, tweeners and token streams are reached
// through `IHostServices` and their interface tables only.
#include "extensions/animation/Animation.h"
#include "extensions/animation/KeyFrameEngine.h"
#include "extensions/common/ModuleClassFactory.h"
#include "extensions/common/ModulePlugInObject.h"

#include "interfaces/IHostServices.h"
#include "interfaces/ITokenStream.h"
#include "scene/TTimeManager.h"
#include "scene/TTweener.h"

#include <atomic>

namespace animation {

IHostServices* gHost = nullptr;

namespace {

// The time manager ----------------------------------------------------------------------------

/// The current time in ticks and the mode (on when made). Its block holds the time:
///   time <ticks>,1800
class TTimeManagerObject final : public ITimeManager, public ITimeManagerMode {
public:
    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (iid == IID_IUnknown || iid == IID_TimeManagerObject)
            *object = static_cast<ITimeManager*>(this);
        else if (iid == IID_TimeManagerMode)
            *object = static_cast<ITimeManagerMode*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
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
    HRESULT SetTime(int32_t time) override {
        fTime = time;
        return S_OK;
    }
    int32_t GetTime() override { return fTime; }
    HRESULT ReadFrom(IUnknown* stream) override {
        ITokenStream* in = TokenStreamOf(stream);
        if (!in) return E_INVALIDARG;
        in->ReadOpenBrace();
        for (;;) {
            char text[256] = {};
            in->ReadToken(text);
            if (in->IsCloseBrace(text)) break;
            if (!text[0]) {
                in->Release();
                if (gHost) gHost->RaiseFailure(-36, 0);
                return E_FAIL;
            }
            OSType key = 0;
            in->TextToOSType(text, &key);
            if (key != 'time') {
                in->SkipValue();
                continue;
            }
            int32_t stored[2] = {0, kTicksPerSecond};
            in->ReadLongs(2, stored);
            fTime = stored[1] > 0 && stored[1] != kTicksPerSecond
                        ? int32_t(int64_t(stored[0]) * kTicksPerSecond / stored[1])
                        : stored[0];
        }
        in->Release();
        return S_OK;
    }
    HRESULT WriteTo(IUnknown* stream) override {
        ITokenStream* out = TokenStreamOf(stream);
        if (!out) return E_INVALIDARG;
        out->WriteKey('time');
        const int32_t time[2] = {fTime, kTicksPerSecond};
        out->WriteLongs(2, time);
        out->Release();
        return S_OK;
    }
    HRESULT SetMode(uint8_t mode, uint8_t* previous) override {
        const uint8_t was = fMode.exchange(mode ? 1 : 0);
        if (previous) *previous = was;
        return S_OK;
    }
    uint8_t GetMode() override { return fMode; }

private:
    ~TTimeManagerObject() = default;

    /// The token stream interface of `stream`, with a reference; null when it has none.
    static ITokenStream* TokenStreamOf(IUnknown* stream) {
        void* object = nullptr;
        if (!stream || FAILED(stream->QueryInterface(IID_ITokenStream, &object))) return nullptr;
        return static_cast<ITokenStream*>(object);
    }

    std::atomic<ULONG> fCount{1};
    std::atomic<int32_t> fTime{0};
    std::atomic<uint8_t> fMode{1};
};

// Tweeners ------------------------------------------------------------------------------------

/// The tweeners have no parameters.
struct TNoParams {
    int32_t unused = 0;
};

/// A tweener that only shapes the way between two keys: `Shape` turns the linear fraction into
/// the blend factor.
template <class Derived>
class TShapingTweener : public module_support::TPlugInObject<ITweenerPlugIn, TNoParams, Derived> {
public:
    HRESULT GetTweenFactor(float* factor, int32_t time, int32_t keyTime, int32_t nextKeyTime) override {
        if (!factor) return E_POINTER;
        *factor = Derived::Shape(LinearFraction(time, keyTime, nextKeyTime));
        return S_OK;
    }
    HRESULT DoTween(TAnimValue*, int32_t, TAnimKeyRecord*) override { return E_NOTIMPL; }
    // FIXME: draws the curve once hosts hand tweeners a view interface to draw on.
    HRESULT Draw(IUnknown*, TAnimValue*, TAnimValue*) override { return E_NOTIMPL; }
};

class TLinearTweener final : public TShapingTweener<TLinearTweener> {
public:
    static float Shape(float u) { return u; }
};

class THoldTweener final : public TShapingTweener<THoldTweener> {
public:
    static float Shape(float) { return 0; }
};

class TEaseTweener final : public TShapingTweener<TEaseTweener> {
public:
    static float Shape(float u) { return EaseFraction(u); }
};

/// The smooth tweener: a curve through the key before, the key, the next key and the one after
/// it, built by blending the values pairwise (Barry and Goldman's form of the Catmull-Rom curve
/// with the key times as its knots), so that it works for every value type that blends.
class TSmoothTweener final : public TShapingTweener<TSmoothTweener> {
public:
    static float Shape(float u) { return u; }

    HRESULT DoTween(TAnimValue* result, int32_t time, TAnimKeyRecord* key) override {
        if (!result || !key || !key->next || !key->value || !key->next->value) return E_NOTIMPL;
        const TAnimKeyRecord* k1 = key;
        const TAnimKeyRecord* k2 = key->next;
        const TAnimKeyRecord* k0 = k1->previous && k1->previous->value ? k1->previous : k1;
        const TAnimKeyRecord* k3 = k2->next && k2->next->value ? k2->next : k2;
        const double t1 = k1->time, t2 = k2->time;
        if (!(t2 > t1)) return E_NOTIMPL;
        // A missing neighbour stands one gap away, holding the key's own value.
        const double t0 = k0 != k1 ? double(k0->time) : t1 - (t2 - t1);
        const double t3 = k3 != k2 ? double(k3->time) : t2 + (t2 - t1);
        const double t = time;
        auto fraction = [t](double from, double to) { return to > from ? float((t - from) / (to - from)) : 0.0f; };

        TAnimValue* a1 = result->Clone();
        TAnimValue* a2 = result->Clone();
        TAnimValue* a3 = result->Clone();
        if (!a1 || !a2 || !a3) {
            for (TAnimValue* v : {a1, a2, a3})
                if (v) v->Release();
            return E_NOTIMPL;
        }
        float f = fraction(t0, t1);
        a1->Interpolate(&f, k0->value, k1->value);
        f = fraction(t1, t2);
        a2->Interpolate(&f, k1->value, k2->value);
        f = fraction(t2, t3);
        a3->Interpolate(&f, k2->value, k3->value);
        // The second level reuses a1 and a3: b1 into a1, b2 into a3.
        f = fraction(t0, t2);
        a1->Interpolate(&f, a1, a2);
        f = fraction(t1, t3);
        a3->Interpolate(&f, a2, a3);
        f = fraction(t1, t2);
        result->Interpolate(&f, a1, a3);
        a1->Release();
        a2->Release();
        a3->Release();
        return S_OK;
    }
};

} // namespace
} // namespace animation

MODULE_EXPORT HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object) {
    using namespace animation;
    using module_support::HandOutClassFactory;
    if (!object) return E_POINTER;
    *object = nullptr;
    if (clsid == CLSID_KeyFrameEngine) return HandOutClassFactory<TKeyFrameEngine>(iid, object);
    if (clsid == CLSID_TimeManager) return HandOutClassFactory<TTimeManagerObject>(iid, object);
    if (clsid == CLSID_LinearTweener) return HandOutClassFactory<TLinearTweener>(iid, object);
    if (clsid == CLSID_HoldTweener) return HandOutClassFactory<THoldTweener>(iid, object);
    if (clsid == CLSID_EaseTweener) return HandOutClassFactory<TEaseTweener>(iid, object);
    if (clsid == CLSID_SmoothTweener) return HandOutClassFactory<TSmoothTweener>(iid, object);
    return CLASS_E_CLASSNOTAVAILABLE;
}

MODULE_EXPORT void DllInitVTCom(IUnknown* host) {
    animation::gHost = nullptr;
    if (!host) return;
    void* services = nullptr;
    if (SUCCEEDED(host->QueryInterface(IID_IHostServices, &services)) && services) {
        animation::gHost = static_cast<IHostServices*>(services);
        animation::gHost->Release(); // the host keeps its services while the module is loaded
    }
}

MODULE_EXPORT void DllInitVTComWin(void*, void*) {}
