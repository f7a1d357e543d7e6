// Test helpers for the 3D view's zoom and the pane's views: the headless platform with an
// application whose ports record what is drawn, the program's own resource file, the controls'
// classes, and a component registry whose 'zbuf' is the rendering tests' recording renderer, so
// that 3D views can be made; and views made in code.
#pragma once

#include "components/TComponentRegistry.h"
#include "controls/StandardControls.h"
#include "controls/tests/ProgramResources.h"
#include "draw2d/TDrawingPort.h"
#include "foundation/KObject.h"
#include "framework/tests/WindowTestSupport.h"
#include "rendering/RenderEffectFamilies.h"
#include "rendering/TRendererComponent.h"
#include "rendering/tests/RenderTestSupport.h"
#include "scene_view/EVView.h"

#include <memory>
#include <string>
#include <vector>

namespace zoom_test {

/// A port that draws nothing and records pens and frames as texts ("SetPen mode style width r g
/// b", "SetPenNormal", "FrameRect t l b r").
class TRecordingPort final : public THeadlessPort {
public:
    explicit TRecordingPort(std::vector<std::string>& record) : fRecord(record) {}
    void SetPen(int32_t mode, int32_t style, int16_t width, uint16_t red, uint16_t green,
                uint16_t blue) override {
        THeadlessPort::SetPen(mode, style, width, red, green, blue);
        Record("SetPen", {mode, style, width, red, green, blue});
    }
    void SetPenNormal() override {
        THeadlessPort::SetPenNormal();
        Record("SetPenNormal", {});
    }
    void FrameRect(const Rect16& r) override { Record("FrameRect", {r.top, r.left, r.bottom, r.right}); }

private:
    void Record(const char* name, std::initializer_list<int32_t> values) {
        std::string call = name;
        for (int32_t v : values) {
            call += ' ';
            call += std::to_string(v);
        }
        fRecord.push_back(call);
    }
    std::vector<std::string>& fRecord;
};

class TZoomWorld {
public:
    TZoomWorld() : fPlatform("/nowhere/tessera"), fDoubleBuffering(GetDrawingPortDoubleBuffering()) {
        // Drawing ports draw straight onto their target: the headless platform makes no pixels.
        SetDrawingPortDoubleBuffering(false);
        fPlatform.SetPortMaker([this] { return new TRecordingPort(fDrawn); });
        fApplication = std::make_unique<KApplication>();
        InitWindowClasses();
        RegisterStandardControls();
        fRegistry = CreateComponentRegistry();
        RegisterRenderEffectFamilies(*fRegistry);
        fRegistry->AddBuiltInComponent(kRendererFamily, "Z-buffer", kZBufferRendererType, &MakeRenderer,
                                       nullptr, nullptr, 0);
    }
    ~TZoomWorld() {
        DeleteComponentRegistry();
        fApplication.reset();
        SetApplication(nullptr);
        SetDrawingPortDoubleBuffering(fDoubleBuffering);
    }
    TZoomWorld(const TZoomWorld&) = delete;
    TZoomWorld& operator=(const TZoomWorld&) = delete;

    THeadlessPlatform& Platform() { return fPlatform; }
    /// What the ports recorded.
    std::vector<std::string>& Drawn() { return fDrawn; }

    /// A shown window at the frame.
    static std::unique_ptr<KWindow> NewWindow(const Rect32& frame) {
        auto window = window_test::NewListedWindow<KWindow>(frame);
        window->Open();
        return window;
    }

private:
    static TExternalComponent* MakeRenderer(TComponentInfo*) {
        return render_test::NewTestRendererComponent();
    }

    TProgramResources fResources;
    std::vector<std::string> fDrawn; // outlives the ports that write to it
    THeadlessPlatform fPlatform;
    std::unique_ptr<KApplication> fApplication;
    TComponentRegistry* fRegistry = nullptr;
    bool fDoubleBuffering;
};

/// A view of the class made in code in `superview` at the frame (superview coordinates), keeping
/// its size, with the id.
template <class View>
View* NewView(KView* superview, OSType id, const Rect32& frame) {
    auto* view = new View;
    view->SetId(id);
    view->InitView(nullptr, superview, {frame.top, frame.left},
                   {frame.bottom - frame.top, frame.right - frame.left}, kSizeKeepCurrent, kSizeKeepCurrent);
    return view;
}

} // namespace zoom_test
