// program/NewApplication.cpp - the maker of the program's application object.
#include "program/NewApplication.h"

#include "app/FtpLocationDialog.h"
#include "app/TSceneApplication.h"
#include "components/ModuleHost.h"
#include "controls/StandardControls.h"
#include "controls/TModuleDragItem.h"
#include "controls/TProgressTask.h"
#include "controls/ToolKeys.h"
#include "framework/KApplication.h"
#include "framework/KResourceAlertServices.h"
#include "framework/KWindow.h"
#include "image_module/TAVIMovie.h"
#include "image_module/TPlugInsButton.h"
#include "image_module/TQueueView.h"
#include "image_store/TImageFileRef.h"
#include "imaging/TPaletteImage.h"
#include "platform/win32/FileDialogs.h"
#include "platform/win32/KWinMenu.h"
#include "platform/win32/PaletteManager.h"
#include "platform/win32/SoundPlayer.h"
#include "platform/win32/ToolboxUtilities.h"
#include "platform/win32/VideoLibraries.h"
#include "platform/win32/WinPlatformState.h"
#include "platform/winapi/VirtualScreen.h"
#include "program/FontScanProgress.h"
#include "program/StartupRegistrations.h"
#include "rendering/ImageMovieServices.h"
#include "rendering/RenderFeaturePrefs.h"
#include "rendering/SceneRenderSessions.h"
#include "rendering/TRenderSession.h"
#include "scene_view/ViewModule.h"
#include "shape_editor/TTextDialogViews.h"
#include "shapes2d/TReportFailureCommand.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

/// The tool bars serve the module host's tool hooks, and their pop-outs are the platform's
/// palette popups.
void InstallToolbarHooks() {
    TModuleHostHooks hooks = GetModuleHostHooks();
    hooks.activateToolbar = [](int16_t id) { ActivateToolbar(id); };
    hooks.enableTool = [](int16_t tool, bool enable) { EnableTool(tool, enable); };
    SetModuleHostHooks(hooks);
    SetToolMenuPopup([](KToolMenuView& menu, KWindow* window, Point16 where) {
        KWindowPeer* peer = window->GetWindowPeer();
        const auto native = static_cast<HWND>(peer ? peer->GetNativeWindowData() : nullptr);
        POINT at{where.h, where.v};
        if (!native || !ScreenToClient(native, &at)) return 0;
        return ShowPalettePopup(menu, native, at.x, at.y);
    });
}

/// The user's documents folder: "Documents" in the home folder when there is one, else the home
/// folder; empty without a home folder.
std::string DocumentsFolder() {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return {};
    std::error_code error;
    const std::filesystem::path documents = std::filesystem::path(home) / "Documents";
    return std::filesystem::is_directory(documents, error) ? documents.string() : std::string(home);
}

/// The queue window's chooser of scene files: the platform's chooser of several files, offering
/// the queue's file types first and starting in the documents folder (never the program's
/// folder, whose files are no scenes).
KMultiFileChooser* MakeQueueChooser(const TString&, TPointerList& types, TPointerList* queued,
                                    KFileEntryMaker maker) {
    TString255 folder;
    folder.SetText(DocumentsFolder().c_str());
    std::unique_ptr<KWinMultiFileChooser> chooser(NewMultiFileChooser(folder, queued, nullptr, maker, false));
    chooser->SetFileTypes(types);
    return chooser.release();
}

/// The image preferences' plug-in folder: the platform's folder chooser.
bool ChoosePlugInsFolder(TString& folder) {
    std::unique_ptr<KWinFolderChooser> chooser(NewFolderChooser());
    if (!chooser->Choose()) return false;
    folder.Assign(chooser->GetFolder());
    return true;
}

/// A missing referenced image is asked for in the platform's locate-file dialog.
LocateAnswer LocateWithDialog(const TString& prompt, TPointerList& fileTypes, KFileSpec& file,
                              TString& chosen) {
    std::unique_ptr<KWinLocateFileDialog> dialog(NewLocateFileDialog(prompt, &fileTypes));
    if (dialog->Run(file)) {
        chosen.Assign(dialog->GetResultPath());
        return LocateAnswer::Chosen;
    }
    return dialog->WasSkipped() ? LocateAnswer::Skip : LocateAnswer::Cancel;
}

/// The AVI movies reach Video for Windows, the sound player, the frame window and the palette
/// through the platform; the services only lend the entry points that the platform's start-up
/// resolves when it loads the libraries.
HWND VideoFrameWindow() { return WinState().frameWindow; }
HPALETTE VideoPalette() {
    KPaletteManager* manager = GetPaletteManager();
    return manager ? manager->GetPalette() : nullptr;
}
BOOL CloseDrawDib(HDRAWDIB handle) {
    HMODULE library = GetModuleHandle("MSVFW32.DLL");
    auto close = library ? reinterpret_cast<DRAWDIBCLOSEPROC>(GetProcAddress(library, "DrawDibClose"))
                         : nullptr;
    return close ? close(handle) : FALSE;
}
const TVideoServices kVideoServices{&VideoEntryPoints(), &CloseDrawDib, &PlaySound, &StopSound,
                                    &VideoFrameWindow, &VideoPalette};

} // namespace

KApplication* NewApplication() {
    // Every scene the program makes, the first included, owns a render session.
    InstallRenderSessionHooks();
    // The time settings of every scene, the first included, list and make the image module's
    // movie formats and writers: the movie a render writes is the one its settings chose.
    InstallImageMovieServices();
    // A queue job's VR output exports through the application's 3D exporters.
    SetExporterFinder([](OSType type) -> T3DExportComponent* {
        TSceneApplication* application = GetSceneApplication();
        return application ? application->FindExporter(type) : nullptr;
    });
    // New primitive instances and lights take the preferred render features.
    InstallFeatureComponents();
    // A failure that ends a user-interface thread's body is reported on the main loop.
    InstallFailureReportCommand();
    // A reported failure shows its alert with the error texts of the resource file.
    InstallResourceAlertServices();
    // The standard controls' stream keys are mapped before start-up reads any 'View' resource
    // (the start-up message window and the first tool bars come before the framework's
    // initialisation).
    RegisterStandardControls();
    // The 2D shape editor's text dialog and font chooser are made from view resources by name.
    RegisterShapeEditorViews();
    // The open dialog's FTP location is asked in the dialog built from the controls.
    InstallFtpLocationDialog();
    // Window modules are dragged as the controls' drag items.
    SetModuleDragItemMaker(&MakeModuleDragItem);
    // Escape stops a cancellable progress task shown in the status bar.
    SetEscapeKeyProbe(&EscapeKeyDown);
    // The scan of the installed fonts shows a progress task.
    InstallFontScanProgress();
    // A scene wizard's result stops the background redraw of the 3D views it changes.
    InstallViewRedrawHook();
    // The tool bars serve the module host and pop their alternatives out through the platform.
    InstallToolbarHooks();
    // The render queue window adds scene files with the platform's chooser of several files;
    // the image preferences choose their plug-in folder with its folder chooser.
    SetQueueChooserMaker(&MakeQueueChooser);
    SetPlugInsFolderChooser(&ChoosePlugInsFolder);
    // A scene's missing image is asked for in the locate-file dialog when the screen is shown;
    // without a screen nobody could answer it.
    if (winapi::GetScreenPresenter()) SetLocateFileDialog(&LocateWithDialog);
    // Images of 8 bits or less start with the system colour tables of the resource file.
    SetSystemColorTableReader(&ReadResourceColorTable);
    // AVI movies and writers play, draw and compress through the platform's video libraries.
    SetVideoServices(&kVideoServices);
    return new TSceneApplication(ProgramRegistrations());
}
