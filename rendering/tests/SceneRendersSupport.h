// Test helper for tests that render a scene document through its render session: the pixel
// renderer of the session tests, the program's format plug-ins and the scenes' session hooks.
#pragma once

#include "components/TComponentRegistry.h"
#include "foundation/tests/support/TempFolder.h"
#include "imaging/ImageFormatPlugIns.h"
#include "imaging/TPlugInRecord.h"
#include "interfaces/PlugInInterface.h"
#include "interfaces/RendererInterface.h"
#include "rendering/RenderFeaturePrefs.h"
#include "rendering/SceneRenderSessions.h"
#include "rendering/TRenderSession.h"
#include "rendering/tests/SessionTestSupport.h"

#include <string>

namespace session_test {

/// The scene renderer of the sessions (the pixel renderer, on the render process alone), the
/// program's format plug-ins for the written still and the scenes' render sessions, for the life
/// of the object. The including target defines `TESSERA_PLUGIN_FOLDER`.
class TSceneRenders {
public:
    /// `folder` names the temporary folder the written stills go to.
    explicit TSceneRenders(const char* folder) : fFolder(folder) {
        gLog.Clear();
        gLog.threads = false;
        GetComponentRegistry()->AddBuiltInComponent(kRendererFamily, "Pixels", kPixelRendererType,
                                                    &CreatePixelRenderer, nullptr, nullptr, 0);
        fPreviousRenderer = GetPreferredRendererID();
        SetPreferredRendererID(kPixelRendererType);
        fPreviousMaker = SetOutputInterfaceMaker(&MakeTestOutput);
        ScanPlugInFolder(fPlugIns, TESSERA_PLUGIN_FOLDER, kPlugInCreator, kFormatKind);
        SetImageFormatPlugIns(&fPlugIns);
        InstallRenderSessionHooks();
    }
    ~TSceneRenders() {
        RemoveRenderSessionHooks();
        SetImageFormatPlugIns(nullptr);
        FreePlugInList(fPlugIns);
        SetOutputInterfaceMaker(fPreviousMaker);
        SetPreferredRendererID(fPreviousRenderer);
        gLog.Clear();
    }
    TSceneRenders(const TSceneRenders&) = delete;
    TSceneRenders& operator=(const TSceneRenders&) = delete;

    /// A file of the temporary folder.
    std::string File(const char* name) const { return fFolder.File(name); }

private:
    TempFolder fFolder;
    TPointerList fPlugIns;
    OSType fPreviousRenderer = 0;
    OutputInterfaceMaker fPreviousMaker = nullptr;
};

/// A 32 x 32 still of `session` started at once and held at its first tile until `End` (or the
/// end of the object): the program thread runs meanwhile, so that a test can ask what a
/// rendering document answers. Needs a `TSceneRenders`.
class THeldRender {
public:
    THeldRender(TRenderSession& session, const TSceneRenders& renders) : fSession(session) {
        gLog.onTile = [this](const Rect16&, int) {
            for (int i = 0; i < 10000 && fHeld; ++i) {
                winapi::AdvanceClock(50); // its slice is over: the program thread runs
                CoYield(0);
            }
        };
        TRenderSettings settings;
        TSessionEnvironment::StillSettings(settings, 32, 32, 0x504E4700, renders.File("held.png"));
        session.StartRender(settings, false, false, 0);
        CooperativeThreads::YieldUntil([&] { return !gLog.Rects().empty() || !session.IsRendering(); });
    }
    ~THeldRender() { End(); }
    THeldRender(const THeldRender&) = delete;
    THeldRender& operator=(const THeldRender&) = delete;

    /// Lets the render go on and waits until it has ended (once).
    void End() {
        if (!fHeld) return;
        fHeld = false;
        CooperativeThreads::YieldUntil([&] { return !fSession.IsRendering(); });
    }

private:
    TRenderSession& fSession;
    bool fHeld = true;
};

} // namespace session_test
