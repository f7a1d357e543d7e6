// Test helpers of the 3D view: a renderer plug-in object that records what a view asks of it
// (parameters included, through a parameter map of the preview properties), and a world with a
// headless application, a shell window owned by a view module, a scene and the registry whose
// 'zbuf' and 'abRT' renderers are recording ones.
#pragma once

#include "app/TShellWindow.h"
#include "components/TComponentRegistry.h"
#include "components/tests/ParamTestSupport.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "components/tests/TestPlugInObject.h"
#include "draw2d/TDrawingPort.h"
#include "extension_api/tests/InterfacesInstalledSupport.h"
#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "framework/tests/WindowTestSupport.h"
#include "interfaces/RendererInterface.h"
#include "platform/winapi/Clock.h"
#include "rendering/RenderEffectFamilies.h"
#include "rendering/TRendererComponent.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"
#include "scene_view/EVView.h"
#include "scene_view/InteractivePreviewPrefs.h"
#include "scene_view/ViewModule.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace evview_test {

/// The preview properties as the renderer's parameter map lays them out.
struct TPreviewParam {
    OSType key;
    OSType type;
    int32_t offset;
};
inline const TPreviewParam kPreviewParams[] = {
    {'RAST', 'shrt', 0},  {'FLAT', 'qfix', 4},  {'DRLC', 'shrt', 8},  {'TxtM', 'shrt', 10},
    {'DLit', 'shrt', 12}, {'SLit', 'shrt', 14}, {'LCnC', 'shrt', 16}, {'GdiL', 'shrt', 18},
    {'ZKSH', 'bool', 20}, {'FLit', 'shrt', 22},
};
constexpr int16_t kPreviewMapId = 9990;
constexpr uint8_t kUnsetByte = 0x5A;

inline std::string KeyText(OSType key) {
    return {char(key >> 24), char(key >> 16), char(key >> 8), char(key)};
}

/// What the recording renderer does beyond recording.
struct TRecorderOptions {
    /// `CopyImage` probed with a null port answers E_NOTIMPL (no image cache).
    bool noCache = false;
    /// Run by `DrawInstances` with the draw's mode and the abort callback's answer function.
    std::function<void(int16_t mode, const std::function<bool()>& abort)> onDraw;
};

inline std::vector<std::string> gLog;
inline TRecorderOptions gOptions;
/// Names of the interface objects the log shows.
inline std::map<const void*, std::string> gNames;

/// A renderer that appends "<operation> <arguments>" to `gLog` for every call a view makes.
class TRecordingRenderer final
    : public component_test::TTestPlugInObject<TRecordingRenderer, IRendererMain, 32, IRendererInteractive,
                                               IRendererLock> {
public:
    TRecordingRenderer() { std::memset(fBuffer, kUnsetByte, sizeof fBuffer); }
    TRecordingRenderer(const TRecordingRenderer& other) = default;

    void* FindOtherInterface(const IID& iid) {
        if (IsEqualGUID(iid, IID_IRendererInteractive)) return static_cast<IRendererInteractive*>(this);
        if (IsEqualGUID(iid, IID_IRendererLock)) return static_cast<IRendererLock*>(this);
        return nullptr;
    }

    /// Each parameter set since the last call: "Set KEY value", then the slot is unset again.
    void ParametersChanged() override {
        for (const TPreviewParam& p : kPreviewParams) {
            uint8_t* slot = fBuffer + p.offset;
            const size_t size = p.type == 'bool' ? 1 : p.type == 'shrt' ? 2 : 4;
            bool set = false;
            for (size_t i = 0; i < size; ++i) set = set || slot[i] != kUnsetByte;
            if (!set) continue;
            std::string value;
            if (p.type == 'qfix') {
                float f;
                std::memcpy(&f, slot, 4);
                value = Number(f);
            } else if (p.type == 'shrt') {
                int16_t s;
                std::memcpy(&s, slot, 2);
                value = std::to_string(s);
            } else {
                value = std::to_string(slot[0]);
            }
            Log("Set", KeyText(p.key) + " " + value);
            std::memset(slot, kUnsetByte, size);
        }
    }

    HRESULT SetScene(IUnknown* root) override { return Log("SetScene", Name(root)); }
    HRESULT SetCamera(IUnknown* camera) override { return Log("SetCamera", Name(camera)); }
    HRESULT SetRenderList(IRenderList*) override { return Log("SetRenderList", ""); }
    HRESULT SetAmbientLight(const TColor* light) override {
        return Log("SetAmbientLight", Number(light->GetComponent(1)) + "," + Number(light->GetComponent(2)) +
                                          "," + Number(light->GetComponent(3)));
    }
    HRESULT Reset(int32_t value) override { return Log("Reset", std::to_string(value)); }
    uint32_t GetIdleTicks() override { return 0; }
    HRESULT SetOutput(IUnknown*) override { return Log("SetOutput", ""); }
    HRESULT SetOptions(uint8_t, int16_t) override { return S_OK; }
    IUnknown* GetJobInterface() override { return nullptr; }
    HRESULT PrepareRender(const Rect16* frame, const Vector2* origin, float scale,
                          RenderProgressProc progress, void* context) override {
        fProgress = progress;
        fContext = context;
        return Log("PrepareRender",
                   Rect(*frame) + " " + Number(origin->x) + "," + Number(origin->y) + " " + Number(scale));
    }
    HRESULT RenderRect(int16_t mode, const Rect16* rect) override {
        return Log("RenderRect", std::to_string(mode) + " " + Rect(*rect));
    }
    uint8_t SupportsThreads() override { return 0; }
    HRESULT GetTileSize(const Rect16*, int16_t*, int16_t*) override { return S_FALSE; }
    HRESULT EndRender() override { return S_OK; }

    HRESULT LightAdded(IUnknown* light) override { return Log("LightAdded", Name(light)); }
    HRESULT LightRemoved(IUnknown* light) override { return Log("LightRemoved", Name(light)); }
    HRESULT LightChanged(IUnknown* light) override { return Log("LightChanged", Name(light)); }
    HRESULT NodeAdded(IUnknown* object) override { return Log("NodeAdded", Name(object)); }
    HRESULT NodeRemoved(IUnknown* object) override { return Log("NodeRemoved", Name(object)); }
    HRESULT ObjectChanged(IUnknown* object, const AffineMatrix*, int16_t flags) override {
        return Log("ObjectChanged", Name(object) + " " + std::to_string(flags));
    }
    HRESULT SetLightsChanged(int32_t value) override {
        return Log("SetLightsChanged", std::to_string(value));
    }
    HRESULT BeginDraw(void*, const Rect16* area, Point16, int16_t mode) override {
        fMode = mode;
        return Log("BeginDraw", Rect(*area) + " " + std::to_string(mode));
    }
    HRESULT DrawInstances(int32_t count, const TInstanceEntry*) override {
        Log("DrawInstances", std::to_string(count));
        if (gOptions.onDraw) {
            RenderProgressProc progress = fProgress;
            void* context = fContext;
            gOptions.onDraw(fMode, [=] { return progress && progress(0, context) != 0; });
        }
        return S_OK;
    }
    HRESULT EndDraw() override { return Log("EndDraw", ""); }
    HRESULT CopyImage(void* port, const Rect16* area) override {
        if (!port) return gOptions.noCache ? E_NOTIMPL : S_OK;
        return Log("CopyImage", Rect(*area));
    }
    HRESULT GetOverlayTarget(void** target) override {
        *target = nullptr;
        return S_OK;
    }
    HRESULT ReleaseOverlayTarget(void*) override { return S_OK; }
    HRESULT GetLineDrawer(const void*, void** drawer) override {
        *drawer = nullptr;
        return E_NOTIMPL;
    }
    HRESULT ReleaseLineDrawer(void*) override { return S_OK; }
    HRESULT SetDisplayRecord(const TDisplayRecord*) override { return S_OK; }
    HRESULT Lock(const Rect16*) override { return S_OK; }
    HRESULT Unlock() override { return S_OK; }

    static std::string Number(float value) {
        std::string text = std::to_string(value);
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
        return text;
    }

private:
    HRESULT Log(const char* operation, const std::string& arguments) {
        gLog.push_back(std::string(operation) + (arguments.empty() ? "" : " ") + arguments);
        return S_OK;
    }
    static std::string Name(const void* pointer) {
        if (!pointer) return "null";
        auto it = gNames.find(pointer);
        return it == gNames.end() ? "?" : it->second;
    }
    static std::string Rect(const Rect16& r) {
        return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
               std::to_string(r.right);
    }

    RenderProgressProc fProgress = nullptr;
    void* fContext = nullptr;
    int16_t fMode = 0;
};

inline TExternalComponent* NewRecordingRenderer(TComponentInfo*) {
    auto* renderer = new TRendererComponent;
    renderer->SetPlugInObject(static_cast<IRendererMain*>(new TRecordingRenderer));
    return renderer;
}

/// A view module that counts the messages it gets and hands out the selection regions a test
/// sets.
class TTestViewModule final : public ViewModule {
public:
    intptr_t HandleMessage(OSType message, intptr_t data) override {
        fMessages.push_back(KeyText(message));
        return ViewModule::HandleMessage(message, data);
    }
    TSelection* GetSelection() override { return fSelection; }
    void GetSelectionRegions(Rect16& first, Rect16& second) override {
        first = fFirst;
        second = fSecond;
    }

    std::vector<std::string> fMessages;
    TSelection* fSelection = nullptr;
    Rect16 fFirst{}, fSecond{};
};

/// Cooperative threads on the virtual clock.
class TCooperativeThreads {
public:
    TCooperativeThreads() {
        winapi::UseVirtualClock(uint64_t{1} << 24);
        InitCoThreads();
    }
    ~TCooperativeThreads() {
        DisposeCoThreads();
        winapi::UseSystemClock();
    }
    TCooperativeThreads(const TCooperativeThreads&) = delete;
    TCooperativeThreads& operator=(const TCooperativeThreads&) = delete;
};

/// The program's resources with the preview properties' parameter map, a headless application,
/// a registry whose 'zbuf' and 'abRT' record, and a scene with its defaults. Views made by
/// `NewView` sit in a shell window each, owned by a `TTestViewModule`.
class TViewWorld {
public:
    TViewWorld() : fResources(component_test::ProgramResourcesWith({{'pMAP', kPreviewMapId, PreviewMap()}})) {
        gLog.clear();
        gOptions = {};
        gNames.clear();
        GetInteractivePreviewPrefs() = {};
        // The headless platform makes no pixel maps for an intermediate port.
        SetDrawingPortDoubleBuffering(false);
        fRegistry = CreateComponentRegistry();
        RegisterRenderEffectFamilies(*fRegistry);
        for (OSType id : {kZBufferRendererType, kRayTracerType}) {
            fRegistry->AddBuiltInComponent(kRendererFamily, "Recorder", id, &NewRecordingRenderer, nullptr,
                                           nullptr, 0);
            fRegistry->FindComponent(kRendererFamily, id)->SetResourceID(kPreviewMapId);
        }
        fScene = std::make_unique<TScene>();
        fScene->SetDefaults();
    }
    ~TViewWorld() {
        for (auto& shell : fShells) shell.window->SetOwner(nullptr);
        fShells.clear();
        fScene.reset();
        DeleteComponentRegistry();
        GetInteractivePreviewPrefs() = {};
        gOptions = {};
        SetDrawingPortDoubleBuffering(true);
    }
    TViewWorld(const TViewWorld&) = delete;
    TViewWorld& operator=(const TViewWorld&) = delete;

    TScene& Scene() { return *fScene; }

    /// A `width` x `height` view filling a new shell window, attached to its module (`SetModule`),
    /// showing the scene's tree, with its page the view's size (so that the centred page frame
    /// starts at the window's top-left); the log starts empty.
    EVView* NewView(int32_t width, int32_t height) {
        Shell shell;
        shell.window =
            window_test::NewListedWindow<TShellWindow>(Rect32{40, 40, 40 + height, 40 + width});
        shell.module = std::make_unique<TTestViewModule>();
        shell.window->SetOwner(shell.module.get());
        auto* view = new EVView;
        view->InitView(nullptr, shell.window.get(), {0, 0}, {height, width}, kSizeKeepCurrent,
                       kSizeKeepCurrent);
        view->SetPageSize(float(width), float(height));
        view->DoPostCreate(nullptr);
        view->SetPageSize(float(width), float(height));
        shell.module->SetView(view);
        view->SetModule(shell.module.get());
        view->SetScene(fScene->GetTreeRoot());
        fShells.push_back(std::move(shell));
        gLog.clear();
        return view;
    }
    TTestViewModule& ModuleOf(EVView* view) { return *static_cast<TTestViewModule*>(view->GetModule()); }

    static resource_test::Bytes PreviewMap() {
        std::vector<param_test::Param> params;
        for (const TPreviewParam& p : kPreviewParams) params.push_back({p.key, p.type});
        return param_test::PMapBytes(params);
    }

private:
    struct Shell {
        std::unique_ptr<TShellWindow> window;
        std::unique_ptr<TTestViewModule> module;
    };

    component_test::TProgramResources fResources;
    /// Nodes reach the renderer through their interface objects.
    scene_api_test::TInterfacesInstalled fInterfaces;
    window_test::TWindowWorld fWorld;
    TComponentRegistry* fRegistry = nullptr;
    std::unique_ptr<TScene> fScene;
    std::vector<Shell> fShells;
};

} // namespace evview_test
