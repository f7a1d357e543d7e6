// Test helpers of the rendering tests: a renderer plug-in object that records the calls it
// receives, and an environment with the program's resources, a headless platform and
// application, and a registry whose renderer family holds built-in test renderers.
#pragma once

#include "components/TComponentRegistry.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "components/tests/TestPlugInObject.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/ResourceFileBuilder.h"
#include "foundation/tests/support/TempFolder.h"
#include "framework/KApplication.h"
#include "framework/THeadlessSystem.h"
#include "image_module/TTessikApplication.h"
#include "interfaces/RendererInterface.h"
#include "rendering/RenderEffectFamilies.h"
#include "rendering/TRendererComponent.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace render_test {

/// The slot of a virtual member function in its class's table, from its pointer's Itanium
/// representation (virtual: the table offset + 1 in the pointer word, or on ARM the offset with
/// the low bit of the adjustment set); -1 for a function that is not virtual.
template <class PointerToMember>
int VirtualSlot(PointerToMember member) {
    static_assert(sizeof member == 2 * sizeof(intptr_t), "an Itanium member function pointer");
    intptr_t words[2];
    std::memcpy(words, &member, sizeof words);
#if defined(__arm__) || defined(__aarch64__)
    if ((words[1] & 1) == 0) return -1;
    return static_cast<int>(words[0] / intptr_t(sizeof(void*)));
#else
    if ((words[0] & 1) == 0) return -1;
    return static_cast<int>((words[0] - 1) / intptr_t(sizeof(void*)));
#endif
}

/// What a test renderer offers and answers.
struct TRendererOptions {
    bool interactive = true;
    bool gbuffers = true;
    bool lock = true;
    bool sceneSettings = true;
    bool threads = true;
    /// The tile size it prefers; 0 for none (`GetTileSize` answers S_FALSE).
    int16_t tileWidth = 0, tileHeight = 0;
    /// Not 0: `RenderRect` raises this error, as a renderer that runs out of memory does.
    int16_t renderFailure = 0;
};

/// A renderer plug-in object. Every renderer and interactive operation appends a line to the
/// shared log: "<serial> <operation> <arguments>", the serial telling the object (a clone gets
/// a new one). Objects alive are counted in `gLiveRenderers`.
inline int gLiveRenderers = 0;
inline int gRendererSerials = 0;

class TTestRenderer final
    : public component_test::TTestPlugInObject<TTestRenderer, IRendererMain, 8, IRendererInteractive,
                                               IRendererGBuffers, IRendererLock, IRendererSceneSettings> {
public:
    TTestRenderer(std::vector<std::string>* log, const TRendererOptions& options)
        : TTestPlugInObject(&gLiveRenderers), fSerial(++gRendererSerials), fLog(log), fOptions(options) {}
    TTestRenderer(const TTestRenderer& other)
        : TTestPlugInObject(other), fSerial(++gRendererSerials), fLog(other.fLog), fOptions(other.fOptions) {}

    void* FindOtherInterface(const IID& iid) {
        if (IsEqualGUID(iid, IID_IRendererInteractive) && fOptions.interactive)
            return static_cast<IRendererInteractive*>(this);
        if (IsEqualGUID(iid, IID_IRendererGBuffers) && fOptions.gbuffers) return static_cast<IRendererGBuffers*>(this);
        if (IsEqualGUID(iid, IID_IRendererLock) && fOptions.lock) return static_cast<IRendererLock*>(this);
        if (IsEqualGUID(iid, IID_IRendererSceneSettings) && fOptions.sceneSettings)
            return static_cast<IRendererSceneSettings*>(this);
        return nullptr;
    }

    // Renderer interface
    HRESULT SetScene(IUnknown* root) override { return Log("SetScene", Name(root)); }
    HRESULT SetCamera(IUnknown* camera) override { return Log("SetCamera", Name(camera)); }
    HRESULT SetRenderList(IRenderList* list) override { return Log("SetRenderList", Name(list)); }
    HRESULT SetAmbientLight(const TColor* light) override {
        return Log("SetAmbientLight", Number(light->GetComponent(1)) + "," + Number(light->GetComponent(2)) + "," +
                                          Number(light->GetComponent(3)));
    }
    HRESULT Reset(int32_t value) override { return Log("Reset", std::to_string(value)); }
    uint32_t GetIdleTicks() override {
        Log("GetIdleTicks", "");
        return 77;
    }
    HRESULT SetOutput(IUnknown* pixels) override { return Log("SetOutput", Name(pixels)); }
    HRESULT SetOptions(uint8_t fields, int16_t selector) override {
        return Log("SetOptions", std::to_string(fields) + "," + std::to_string(selector));
    }
    IUnknown* GetJobInterface() override {
        Log("GetJobInterface", "");
        return static_cast<IRendererLock*>(this);
    }
    HRESULT PrepareRender(const Rect16* frame, const Vector2* origin, float scale, RenderProgressProc progress,
                          void* context) override {
        if (progress) progress(50, context);
        return Log("PrepareRender", Rect(*frame) + " " + Number(origin->x) + "," + Number(origin->y) + " " +
                                        Number(scale) + (context ? " context" : " none"));
    }
    HRESULT RenderRect(int16_t mode, const Rect16* rect) override {
        Log("RenderRect", std::to_string(mode) + " " + Rect(*rect));
        if (fOptions.renderFailure != 0) Failure(fOptions.renderFailure, 0);
        return S_OK;
    }
    uint8_t SupportsThreads() override {
        Log("SupportsThreads", "");
        return fOptions.threads ? 1 : 0;
    }
    HRESULT GetTileSize(const Rect16* frame, int16_t* width, int16_t* height) override {
        Log("GetTileSize", Rect(*frame));
        if (fOptions.tileWidth == 0) return S_FALSE;
        *width = fOptions.tileWidth;
        *height = fOptions.tileHeight;
        return S_OK;
    }
    HRESULT EndRender() override { return Log("EndRender", ""); }

    // Interactive interface
    HRESULT LightAdded(IUnknown* light) override { return Log("LightAdded", Name(light)); }
    HRESULT LightRemoved(IUnknown* light) override { return Log("LightRemoved", Name(light)); }
    HRESULT LightChanged(IUnknown* light) override { return Log("LightChanged", Name(light)); }
    HRESULT NodeAdded(IUnknown* object) override { return Log("NodeAdded", Name(object)); }
    HRESULT NodeRemoved(IUnknown* object) override { return Log("NodeRemoved", Name(object)); }
    HRESULT ObjectChanged(IUnknown* object, const AffineMatrix* global, int16_t flags) override {
        return Log("ObjectChanged",
                   Name(object) + " " + Number(global->translation.x) + " " + std::to_string(flags));
    }
    HRESULT SetLightsChanged(int32_t value) override { return Log("SetLightsChanged", std::to_string(value)); }
    HRESULT BeginDraw(void* port, const Rect16* area, Point16 offset, int16_t mode) override {
        return Log("BeginDraw", Name(port) + " " + Rect(*area) + " " + std::to_string(offset.h) + "," +
                                    std::to_string(offset.v) + " " + std::to_string(mode));
    }
    HRESULT DrawInstances(int32_t count, const TInstanceEntry* entries) override {
        return Log("DrawInstances", std::to_string(count) + " " + Name(entries));
    }
    HRESULT EndDraw() override { return Log("EndDraw", ""); }
    HRESULT CopyImage(void* port, const Rect16* area) override {
        Log("CopyImage", Name(port) + " " + Rect(*area));
        return port ? S_OK : E_NOTIMPL;
    }
    HRESULT GetOverlayTarget(void** target) override {
        Log("GetOverlayTarget", "");
        *target = &fOverlay;
        return S_OK;
    }
    HRESULT ReleaseOverlayTarget(void* target) override { return Log("ReleaseOverlayTarget", Name(target)); }
    HRESULT GetLineDrawer(const void* placement, void** drawer) override {
        Log("GetLineDrawer", Name(placement));
        *drawer = nullptr;
        return E_NOTIMPL;
    }
    HRESULT ReleaseLineDrawer(void* drawer) override { return Log("ReleaseLineDrawer", Name(drawer)); }
    HRESULT SetDisplayRecord(const TDisplayRecord* display) override {
        std::string values;
        for (int32_t value : display->values) values += (values.empty() ? "" : ",") + std::to_string(value);
        return Log("SetDisplayRecord", values);
    }

    // G-buffer, lock and scene settings interfaces
    HRESULT SetGBuffers(const TGBufferList* list) override { return Log("SetGBuffers", std::to_string(list->count)); }
    HRESULT Lock(const Rect16* area) override { return Log("Lock", Rect(*area)); }
    HRESULT Unlock() override { return Log("Unlock", ""); }
    HRESULT SetSettingsScene(IUnknown* scene) override { return Log("SetSettingsScene", Name(scene)); }

    int fSerial;

    /// The names tests give the pointers they pass, so that the log shows which went where.
    static inline std::vector<std::pair<const void*, std::string>> sNames;

private:
    HRESULT Log(const char* operation, const std::string& arguments) {
        if (fLog) fLog->push_back(std::to_string(fSerial) + " " + operation + (arguments.empty() ? "" : " ") + arguments);
        return S_OK;
    }
    static std::string Name(const void* pointer) {
        if (!pointer) return "null";
        for (const auto& [known, name] : sNames)
            if (known == pointer) return name;
        return "?";
    }
    static std::string Number(float value) {
        std::string text = std::to_string(value);
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
        return text;
    }
    static std::string Rect(const Rect16& r) {
        return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
               std::to_string(r.right);
    }

    std::vector<std::string>* fLog;
    TRendererOptions fOptions;
    int fOverlay = 0;
};

/// The log and options the built-in test renderers of the environment are made with.
inline std::vector<std::string> gRendererLog;
inline TRendererOptions gRendererOptions;

/// A renderer component on a new test renderer (logging to `gRendererLog`).
inline TRendererComponent* NewTestRendererComponent(const TRendererOptions& options = gRendererOptions) {
    auto* renderer = new TRendererComponent;
    renderer->SetPlugInObject(static_cast<IRendererMain*>(new TTestRenderer(&gRendererLog, options)));
    return renderer;
}

/// The test renderer behind a component.
inline TTestRenderer* TestRendererOf(TRendererComponent* renderer) {
    return static_cast<TTestRenderer*>(renderer->GetRendererInterface());
}

/// The default name of a render settings record in the test resources.
inline const char* const kDefaultSettingsName = "Default settings";

/// Which application a `TRenderEnvironment` makes: the framework's, or the image module's (whose
/// preferences name output files).
enum class TestApplication { Framework, ImageModule };

/// Program resources with the rendering texts, a headless platform whose program lies in a
/// temporary folder, an application, and a registry with the rendering families, 'rend' holding
/// the built-in test renderers 'zbuf' and 'abRT'. One per test; checks at its end that no test renderer is left.
class TRenderEnvironment {
public:
    explicit TRenderEnvironment(TestApplication application = TestApplication::Framework)
        : fResources(component_test::ProgramResourcesWith(
              {{'STR#', 5120, resource_test::StringList(SettingsTexts())},
               {'STR#', 5110, resource_test::StringList(FamilyNames())}})),
          fProgramPath(fFolder.File("tessera")), fPlatform(fProgramPath.c_str()) {
        gRendererLog.clear();
        gRendererOptions = {};
        TTestRenderer::sNames.clear();
        if (application == TestApplication::ImageModule)
            fApplication = std::make_unique<TTessikApplication>();
        else
            fApplication = std::make_unique<KApplication>();
        fRegistry = CreateComponentRegistry();
        RegisterRenderEffectFamilies(*fRegistry);
        for (OSType id : {kZBufferRendererType, kRayTracerType})
            fRegistry->AddBuiltInComponent(kRendererFamily, id == kZBufferRendererType ? "Z-buffer" : "Ray tracer", id,
                                           &CreateRenderer, nullptr, nullptr, 0);
    }
    ~TRenderEnvironment() {
        DeleteComponentRegistry();
        fApplication.reset();
        SetApplication(nullptr);
        EXPECT_EQ(0, gLiveRenderers) << "test renderers left alive";
    }
    TRenderEnvironment(const TRenderEnvironment&) = delete;
    TRenderEnvironment& operator=(const TRenderEnvironment&) = delete;

    TComponentRegistry& Registry() { return *fRegistry; }
    /// The image module's application; null with the framework's.
    TTessikApplication* ImageModule() const { return dynamic_cast<TTessikApplication*>(fApplication.get()); }
    /// The folder of the program file, ending in '/'.
    std::string ProgramFolder() const { return fFolder.Path() + "/"; }
    /// A folder that exists, ending in '/'.
    const TempFolder& Folder() const { return fFolder; }

    /// The display names of the component families, by their place in list 5110.
    static std::vector<std::string> FamilyNames() {
        return {"Renderers", "Atmospheres", "Backgrounds", "Primitives", "Lights", "Gels", "Cameras",
                "Shaders", "3D Importers", "3D Exporters", "Ambient Lights", "Backdrops", "Post-Render Filters"};
    }

    static std::vector<std::string> SettingsTexts() {
        std::vector<std::string> texts(18);
        for (size_t i = 0; i < texts.size(); ++i) texts[i] = "text " + std::to_string(i + 1);
        texts[17] = kDefaultSettingsName;
        return texts;
    }

private:
    static TExternalComponent* CreateRenderer(TComponentInfo*) { return NewTestRendererComponent(); }

    component_test::TProgramResources fResources;
    TempFolder fFolder{"rendering"};
    std::string fProgramPath;
    THeadlessPlatform fPlatform;
    std::unique_ptr<KApplication> fApplication;
    TComponentRegistry* fRegistry = nullptr;
};

} // namespace render_test
