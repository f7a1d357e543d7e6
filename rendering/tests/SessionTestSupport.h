// Test helpers of the render session's tests: a renderer whose every pixel is a function of its
// coordinates and that notes, thread-safely, which object rendered which tile on which thread;
// the interface through which it writes into the output image; and an environment with the
// program's resources, the image module's application and format plug-ins, a registry holding
// that renderer, and a scene with its default camera.
#pragma once

#include "components/TComponentRegistry.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "foundation/AppContext.h"
#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/TPointerList.h"
#include "foundation/tests/support/TempFolder.h"
#include "framework/THeadlessSystem.h"
#include "image_module/TTessikApplication.h"
#include "imaging/ImageFormatPlugIns.h"
#include "imaging/PlugInCalls.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPixelAccessor.h"
#include "imaging/TPlugInRecord.h"
#include "interfaces/RendererInterface.h"
#include "platform/winapi/Clock.h"
#include "rendering/RenderEffectFamilies.h"
#include "rendering/RenderFeaturePrefs.h"
#include "rendering/TRenderSession.h"
#include "rendering/TRendererComponent.h"
#include "rendering/tests/QuietRenderer.h"
#include "scene/TScene.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace session_test {

/// The pixel (0xAARRGGBB) every test renderer writes at (x, y).
constexpr uint32_t PixelAt(int32_t x, int32_t y) {
    return 0xFF000000u | uint32_t((x * 37) & 0xFF) << 16 | uint32_t((y * 53) & 0xFF) << 8 |
           uint32_t(((x + y) * 11) & 0xFF);
}

/// The interface a test renderer writes through: the output image itself.
class TTestOutput final : public IUnknown {
public:
    explicit TTestOutput(TTiledImage* image) : fImage(image) {}
    HRESULT QueryInterface(const IID&, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ULONG(++fCount); }
    ULONG Release() override {
        const int32_t count = --fCount;
        if (count == 0) delete this;
        return ULONG(count);
    }
    TTiledImage* Image() const { return fImage; }

private:
    ~TTestOutput() = default;
    TTiledImage* fImage;
    std::atomic<int32_t> fCount{1};
};

inline IUnknown* MakeTestOutput(TTiledImage* image) {
    return new TTestOutput(image);
}

/// One tile as a test renderer rendered it.
struct TRenderedTile {
    Rect16 rect;
    int serial;
    std::thread::id thread;
};

/// What the test renderers share and note; every member may be used from any thread.
struct TRenderLog {
    std::mutex mutex;
    std::vector<TRenderedTile> tiles;         // in the order they were rendered
    std::map<int, int> endRenders;            // serial -> calls
    std::map<int, std::set<std::thread::id>> threadsOfSerial;
    std::atomic<int> clones{0};
    std::atomic<int> serials{0};
    /// Called before each tile's pixels are written (a failure raised there fails the tile).
    std::function<void(const Rect16& rect, int attempt)> onTile;
    bool threads = true;

    void Clear() {
        std::lock_guard<std::mutex> hold(mutex);
        tiles.clear();
        endRenders.clear();
        threadsOfSerial.clear();
        clones = 0;
        onTile = nullptr;
        threads = true;
    }
    /// How often the tile was asked for so far (the current call included).
    int Attempts(const Rect16& rect) {
        std::lock_guard<std::mutex> hold(mutex);
        int n = 0;
        for (const TRenderedTile& tile : tiles) n += tile.rect == rect;
        return n;
    }
    std::vector<Rect16> Rects() {
        std::lock_guard<std::mutex> hold(mutex);
        std::vector<Rect16> rects;
        for (const TRenderedTile& tile : tiles) rects.push_back(tile.rect);
        return rects;
    }
};

inline TRenderLog gLog;

/// A renderer that writes `PixelAt` into every pixel of a tile and notes the tile. A clone
/// counts in `gLog.clones` and gets a serial of its own.
class TPixelRenderer final : public render_test::TQuietRenderer<TPixelRenderer> {
public:
    TPixelRenderer() : fSerial(++gLog.serials) {}
    TPixelRenderer(const TPixelRenderer& other) : TQuietRenderer(other), fSerial(++gLog.serials) {
        ++gLog.clones;
    }

    HRESULT SetOutput(IUnknown* pixels) override {
        fOutput = pixels ? static_cast<TTestOutput*>(pixels)->Image() : nullptr;
        return S_OK;
    }
    HRESULT PrepareRender(const Rect16*, const Vector2*, float, RenderProgressProc progress, void* context) override {
        fProgress = progress;
        fContext = context;
        return S_OK;
    }
    HRESULT RenderRect(int16_t, const Rect16* rect) override {
        int attempt;
        {
            std::lock_guard<std::mutex> hold(gLog.mutex);
            gLog.tiles.push_back({*rect, fSerial, std::this_thread::get_id()});
            gLog.threadsOfSerial[fSerial].insert(std::this_thread::get_id());
            attempt = 0;
            for (const TRenderedTile& tile : gLog.tiles) attempt += tile.rect == *rect;
        }
        if (gLog.onTile) gLog.onTile(*rect, attempt);
        if (fOutput) Paint(*rect);
        if (fProgress) fProgress(50, fContext);
        return S_OK;
    }
    uint8_t SupportsThreads() override { return gLog.threads ? 1 : 0; }
    HRESULT EndRender() override {
        std::lock_guard<std::mutex> hold(gLog.mutex);
        ++gLog.endRenders[fSerial];
        return S_OK;
    }

    const int fSerial;

private:
    ~TPixelRenderer() override = default;

    void Paint(const Rect16& rect) {
        const int32_t width = int32_t(rect.right) - rect.left, height = int32_t(rect.bottom) - rect.top;
        std::vector<uint32_t> pixels(size_t(width) * size_t(height));
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) pixels[size_t(y * width + x)] = PixelAt(rect.left + x, rect.top + y);
        TPixelBufferDesc desc;
        desc.data = reinterpret_cast<uint8_t*>(pixels.data());
        desc.bitsPerComponent = 32;
        desc.components = 1;
        desc.rowBytes = width * 4;
        fOutput->WriteRect(Rect32{rect.top, rect.left, rect.bottom, rect.right}, desc, ChannelRange{0, 0, 1});
    }

    TTiledImage* fOutput = nullptr;
    RenderProgressProc fProgress = nullptr;
    void* fContext = nullptr;
};

/// The component id of the pixel renderer.
constexpr OSType kPixelRendererType = 'pixl';

inline TExternalComponent* CreatePixelRenderer(TComponentInfo*) {
    auto* renderer = new TRendererComponent;
    renderer->SetPlugInObject(static_cast<IRendererMain*>(new TPixelRenderer));
    return renderer;
}

/// The bytes of a file; empty when it cannot be read.
inline std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The program's resources, the image module's application (scratch files in a folder of the
/// test's own) with the program's format plug-ins and the test format's, a registry holding the
/// pixel renderer as the preferred renderer, the test output interface and a default scene.
/// Make one after the test's threading is set up; it makes the resource context per-thread, as
/// start-up does.
class TSessionEnvironment {
public:
    TSessionEnvironment()
        : fResources(TESSERA_DTA_PATH), fApplication(std::make_unique<TTessikApplication>("RenderTest")) {
        // As at start-up: each thread has a resource context of its own (workers none).
        MakeAppContextThreadLocal();
        gLog.Clear();
        TString255 folder;
        folder.SetText((fFolder.Path() + "/").c_str());
        fApplication->SetScratchFolder(folder);
        ScanPlugInFolder(fPlugIns, TESSERA_PLUGIN_FOLDER, kPlugInCreator, kFormatKind);
        ScanPlugInFolder(fPlugIns, TESSERA_TEST_PLUGIN_FOLDER, kPlugInCreator, kFormatKind);
        SetImageFormatPlugIns(&fPlugIns);
        fRegistry = CreateComponentRegistry();
        RegisterRenderEffectFamilies(*fRegistry);
        fRegistry->AddBuiltInComponent(kRendererFamily, "Pixels", kPixelRendererType, &CreatePixelRenderer, nullptr,
                                       nullptr, 0);
        fPreviousRenderer = GetPreferredRendererID();
        SetPreferredRendererID(kPixelRendererType);
        fPreviousMaker = SetOutputInterfaceMaker(&MakeTestOutput);
        fScene = std::make_unique<TScene>();
        fScene->SetDefaults();
    }
    ~TSessionEnvironment() {
        fScene.reset();
        SetOutputInterfaceMaker(fPreviousMaker);
        SetPreferredRendererID(fPreviousRenderer);
        DeleteComponentRegistry();
        SetImageFormatPlugIns(nullptr);
        FreePlugInList(fPlugIns);
        fApplication.reset();
        gLog.Clear();
    }
    TSessionEnvironment(const TSessionEnvironment&) = delete;
    TSessionEnvironment& operator=(const TSessionEnvironment&) = delete;

    TScene& Scene() { return *fScene; }
    TTessikApplication& Application() { return *fApplication; }
    /// The path of `name` in the test's folder.
    std::string File(const char* name) const { return fFolder.File(name); }

    /// The format plug-in named `name` (and, for the test format, of entry `entry`); null when
    /// there is none.
    TPlugInRecord* FormatPlugIn(const char* name, int16_t entry = 0) {
        for (int32_t i = 1; i <= fPlugIns.Count(); ++i) {
            auto* record = static_cast<TPlugInRecord*>(fPlugIns.At(i));
            if (std::string(record->GetName().GetText()) == name && (entry == 0 || record->GetEntryNumber() == entry))
                return record;
        }
        return nullptr;
    }

    /// Settings of `width` x `height` pixels (at 72 dpi) written as a still of `type` to `path`.
    static void StillSettings(TRenderSettings& settings, int16_t width, int16_t height, OSType type,
                              const std::string& path) {
        settings.SetSize(width, height);
        settings.SetResolution(72);
        settings.SetOutputOption(kOutputToChosenFile);
        TString255 file;
        file.SetText(path.c_str());
        settings.SetOutputFile(file);
        settings.SetOutputFormat(type, nullptr);
    }

    /// The pixels (0xAARRGGBB) of the image file at `path` read through its format plug-in.
    static std::vector<uint32_t> ReadBack(const std::string& path, int32_t& width, int32_t& height) {
        TPaletteImage image;
        ReadImageFileWithPlugIn(FindFormatPlugIn(path.c_str()), image, nullptr, path.c_str(), TPlugInCallbacks{});
        width = image.GetWidth();
        height = image.GetHeight();
        std::vector<uint32_t> pixels(size_t(width) * size_t(height));
        TPixelBufferDesc desc;
        desc.data = reinterpret_cast<uint8_t*>(pixels.data());
        desc.bitsPerComponent = 32;
        desc.components = 1;
        desc.rowBytes = width * 4;
        image.ReadRect({0, 0, height, width}, desc, ChannelRange{0, 0, 1});
        return pixels;
    }

    /// The count of pixels of the file whose colour is not `PixelAt`; -1 when it is not of
    /// `width` x `height`.
    static int CountWrongPixels(const std::string& path, int32_t width, int32_t height) {
        int32_t w = 0, h = 0;
        const std::vector<uint32_t> pixels = ReadBack(path, w, h);
        if (w != width || h != height) return -1;
        int wrong = 0;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) wrong += (pixels[size_t(y * w + x)] & 0xFFFFFF) != (PixelAt(x, y) & 0xFFFFFF);
        return wrong;
    }

private:
    component_test::TProgramResources fResources;
    TempFolder fFolder{"render-session"};
    // The application's system object lives on a platform: the test's own, else this one.
    std::unique_ptr<THeadlessPlatform> fPlatform{
        GetPlatform() ? nullptr : std::make_unique<THeadlessPlatform>("/nowhere/tessera")};
    std::unique_ptr<TTessikApplication> fApplication;
    TPointerList fPlugIns;
    TComponentRegistry* fRegistry = nullptr;
    OSType fPreviousRenderer = 0;
    OutputInterfaceMaker fPreviousMaker = nullptr;
    std::unique_ptr<TScene> fScene;
};

/// Cooperative threads on the virtual clock: ready threads keep the processor until they block
/// or end, unless a test moves the clock on.
class CooperativeThreads {
public:
    CooperativeThreads() {
        winapi::UseVirtualClock(uint64_t{1} << 24);
        InitCoThreads();
    }
    ~CooperativeThreads() {
        DisposeCoThreads();
        winapi::UseSystemClock();
    }
    CooperativeThreads(const CooperativeThreads&) = delete;
    CooperativeThreads& operator=(const CooperativeThreads&) = delete;

    /// The program thread yields until `done` holds (a bounded number of turns).
    template <class Test>
    static void YieldUntil(Test done) {
        for (int i = 0; i < 100000 && !done(); ++i) CoYield(0);
    }
};

} // namespace session_test
