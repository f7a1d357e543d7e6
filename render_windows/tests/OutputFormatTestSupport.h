// render_windows/tests/OutputFormatTestSupport.h - what the output format tests share: format
// plug-in records of the test format library, the key-frame engine made available through the
// scene's forwarding module, a movie format that counts its option rounds, and an options phase
// that counts its runs and answers alert 6010 from its second run on.
#pragma once

#include "components/TComponentRegistry.h"
#include "components/TPlugInModule.h"
#include "framework/KFileType.h"
#include "framework/THeadlessSystem.h"
#include "image_module/TTessikApplication.h"
#include "imaging/ImageFormatPlugIns.h"
#include "imaging/PlugInCalls.h"
#include "imaging/TMovieWriter.h"
#include "imaging/TPlugInRecord.h"
#include "render_windows/OutputFormatPane.h"
#include "scene/TAnimatableComponent.h"
#include "scene/TTimeManager.h"
#include "scene/TTimeSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <vector>

namespace output_format_test {

constexpr const char* kTestFormatLibrary = TESSERA_TEST_PLUGIN_FOLDER "/formats/TestFormat.so";
/// Entries of the test format library: 2 asks its options (a counter), 1 has no entry point.
constexpr int16_t kAskingEntry = 2;
constexpr int16_t kFailingEntry = 1;

/// A format plug-in record of the test library's entry `entry`, naming `name`, writing files
/// of the extension `extension` at interface version `version`.
inline TPlugInRecord* NewFormatRecord(const char* name, const char* extension, int16_t version,
                                      int16_t entry) {
    std::vector<uint8_t> info = {3, 0};
    info.insert(info.end(), name, name + std::strlen(name) + 1);
    std::vector<uint8_t> record(kInfoTypeListOffset + 8 + kInfoExtensionSize, 0);
    std::memcpy(&record[kInfoVersionOffset], &version, 2);
    const int16_t one = 1, three = 3;
    std::memcpy(&record[kInfoTypeCountOffset], &one, 2);
    std::memcpy(&record[kInfoExtensionCountOffset], &one, 2);
    record[kInfoCanReadOffset] = 1;
    record[kInfoCanWriteOffset] = 1;
    std::memcpy(&record[kInfoChannelCountsOffset + 6], &three, 2); // RGB
    std::memcpy(&record[kInfoTypeListOffset + 8], extension, std::min<size_t>(std::strlen(extension), 4));
    info.insert(info.end(), record.begin(), record.end());
    auto* plugIn = new TPlugInRecord;
    plugIn->Init(kTestFormatLibrary, name, kFormatKind, entry, info.data(), int32_t(info.size()));
    return plugIn;
}

/// The options counter the asking entry keeps in its options (0: none).
inline int32_t OptionsCount(const TPlugInRecord& plugIn) {
    int32_t count = 0;
    if (plugIn.GetOptions()) std::memcpy(&count, *plugIn.GetOptions(), 4);
    return count;
}

/// An animation engine object: it only has to exist.
class TEngine final : public IUnknown {
public:
    HRESULT QueryInterface(const IID&, void** object) override {
        *object = this;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++fCount; }
    ULONG Release() override {
        const ULONG count = --fCount;
        if (count == 0) delete this;
        return count;
    }
    ULONG fCount = 1;
};

class TEngineFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(const IID&, void** object) override {
        *object = this;
        return S_OK;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown*, const IID&, void** object) override {
        *object = new TEngine;
        return S_OK;
    }
    HRESULT LockServer(int) override { return S_OK; }
};

/// The key-frame engine, offered by the forwarding module in a registry's animation family while
/// this lives.
class TKeyFrameEngine {
public:
    TKeyFrameEngine() = default;
    ~TKeyFrameEngine() {
        if (!fModule) return;
        reinterpret_cast<void (*)(IClassFactory*)>(dlsym(fModule, "SetForwardedClassObject"))(nullptr);
        dlclose(fModule);
    }
    TKeyFrameEngine(const TKeyFrameEngine&) = delete;
    TKeyFrameEngine& operator=(const TKeyFrameEngine&) = delete;

    /// Adds the engine's component to `registry` (which has the animation family).
    void Install(TComponentRegistry& registry) {
        fModule = dlopen(TESSERA_FORWARDING_MODULE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(nullptr, fModule) << dlerror();
        reinterpret_cast<void (*)(IClassFactory*)>(dlsym(fModule, "SetForwardedClassObject"))(&fFactory);
        auto* module = new TPlugInModule(TESSERA_FORWARDING_MODULE);
        registry.AdoptModule(module);
        const GUID id = {0x1234, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
        registry.AddPlugInComponent(kAnimationFamily, "Key frames", kAnimationComponentID, module, &id, &id,
                                    nullptr, nullptr, 0);
    }

private:
    void* fModule = nullptr;
    TEngineFactory fFactory;
};

/// The options phases run, and the alert answer from the second phase on.
inline int gPhases = 0;
inline THeadlessPlatform* gPlatform = nullptr;
inline int16_t gLaterAnswer = 1;

inline void CountingPhase(TPlugInRecord& plugIn, TPaletteImage& image, const TPlugInCallbacks& callbacks) {
    if (++gPhases == 2) gPlatform->SetDialogItemHit(gLaterAnswer);
    RunFormatPlugIn(plugIn, image, FormatPhase::Options, nullptr, nullptr, callbacks);
}

constexpr OSType kTestMovieType = 'TMOV';

/// A movie format of `capacity` channels whose options are refused `refusals` times; it
/// counts the questions and the option rounds.
class TTestMovieFormat final : public TMovieWriter {
public:
    TTestMovieFormat(const char* name, OSType key, int16_t capacity) {
        KFileType type;
        type.SetKey(key);
        type.AddType(key);
        type.SetName(TString31(name));
        SetFileType(type);
        SetChannelCapacity(capacity);
    }
    bool AreOptionsSet() override { return fSet; }
    bool HasOptions() override { return fHasOptions; }
    bool DoOptions(int16_t components, int16_t bits) override {
        ++fAsked;
        fComponents = components, fBits = bits;
        if (fAsked == 2 && gPlatform) gPlatform->SetDialogItemHit(gLaterAnswer);
        fSet = fAsked > fRefusals;
        return fSet;
    }
    bool IsOwnFormat() override { return false; }
    void BeginOptions() override { ++fRounds; }
    void EndOptions() override { --fRounds; }

    bool fHasOptions = true;
    bool fSet = false;
    int fRefusals = 0;
    int fAsked = 0;
    int fRounds = 0;
    int16_t fComponents = 0, fBits = 0;
};

/// The image module's movie services over the movie formats of the image module's application,
/// installed while it lives. A writer is a new `TTestMovieFormat` of its format's type and
/// channels; options are not carried.
class TApplicationMovieServices final : public TMovieServices {
public:
    TApplicationMovieServices() : fPrevious(GetMovieServices()) { SetMovieServices(this); }
    ~TApplicationMovieServices() { SetMovieServices(fPrevious); }
    TApplicationMovieServices(const TApplicationMovieServices&) = delete;
    TApplicationMovieServices& operator=(const TApplicationMovieServices&) = delete;

    TMovieWriter* GetDefaultMovieFormat() override { return GetTessikApplication()->GetDefaultMovieWriter(); }
    TMovieWriter* FindMovieFormat(OSType type) override {
        const TPointerList& formats = GetTessikApplication()->GetMovieWriters();
        for (int32_t i = 1; i <= formats.Count(); ++i)
            if (auto* format = static_cast<TMovieWriter*>(formats.At(i)); GetMovieFormatType(*format) == type)
                return format;
        return nullptr;
    }
    OSType GetFirstFileType(TMovieWriter* format) override { return GetMovieFormatType(*format); }
    TMovieWriter* NewMovieWriter(TMovieWriter* format) override {
        return new TTestMovieFormat("writer", GetMovieFormatType(*format), format->GetChannelCapacity());
    }
    void DeleteMovieWriter(TMovieWriter* writer) override { delete writer; }
    void SetWriterOptions(TMovieWriter*, TTokenObject*) override {}
    TTokenObject* CopyFormatOptions(TMovieWriter*) override { return nullptr; }
    TTokenObject* NewOptionBlock() override { return nullptr; }
    TTokenObject* CopyOptionBlock(TTokenObject&) override { return nullptr; }

private:
    TMovieServices* fPrevious;
};

} // namespace output_format_test
