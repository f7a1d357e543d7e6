// organizer/timeline/TTimeControllerWindow.h - the floating time controller: one small dockable
// window for the whole program that shows and sets the current time and the frame rate of the
// front document's scene, with a loop box and the transport tools. Main thread.
#pragma once

#include "framework/KDockableWindow.h"

#include <cstdint>

class KEditTime;
class TFrameRatePopup;
class TScene;
class TSceneDocument;
class ModuleBase;

/// The controller's template and its views.
constexpr int16_t kTimeControllerTemplate = 12006;
constexpr OSType kControllerTimeId = 'time', kControllerRateId = 'rate', kControllerLoopId = 'loop',
                 kControllerToolsId = 'tool';

/// Registered as "TTimeControllerWindow". Virtual operations overridden in slot order:
/// destructor, DoKeyEvent, DoSetupMenus, DoMenuCommand, DoEvent, DoPostCreate, SetShown; then
/// `Update` added.
class TTimeControllerWindow : public KDockableWindow {
public:
    TTimeControllerWindow() = default;
    /// Clears the program-wide pointer when it is this window.
    ~TTimeControllerWindow() override;

    /// The plain view key handling, skipping the window's.
    bool DoKeyEvent(KEvent& event) override;
    /// The window's, then the front module's menu set-up.
    void DoSetupMenus() override;
    /// The window's; a command it leaves goes to the front module, and when that leaves it too,
    /// to the module's document.
    bool DoMenuCommand(int32_t command) override;
    /// 'loop' (4) keeps its value; 'rate' (11) sets another rate on the front session (the
    /// document changed, the time field's rate, 0x80000024 with flags 5); 'time' (13) sets the
    /// front scene's time with flags 7; else the window's.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// The dockable window's; finds 'time', 'rate', 'loop' (its value is the loop flag) and lays
    /// 'tool' out as a row.
    void DoPostCreate(KContentHandler* document) override;
    /// The dockable window's; shown, `Update`.
    void SetShown(bool shown, bool relayout) override;
    /// Its controls' row as made from the template, whatever strip it docks in.
    Point16 GetSize16(int16_t orientation, Point16 size, bool apply) override;
    using KDockableWindow::GetSize16;

    /// With a front scene: the time field takes the session's frame mode and rate, the popup the
    /// rate, the field the scene's time.
    virtual void Update();

    bool GetLoop() const { return fLoop != 0; }
    KEditTime* GetTimeField() const { return fTimeField; }
    TFrameRatePopup* GetRatePopup() const { return fRatePopup; }

private:
    KEditTime* fTimeField = nullptr;
    TFrameRatePopup* fRatePopup = nullptr;
    uint8_t fLoop = 0;
    Point16 fContentSize{}; ///< the template's size, taken after creation
};

/// The front document's module (the front window's) and scene document; null without them.
ModuleBase* GetFrontModule();
TSceneDocument* GetFrontSceneDocument();
/// The program's time controller; null before it is made and after it is destroyed.
TTimeControllerWindow* GetTimeControllerWindow();
/// Makes the controller from template 12006 once (-5 when the template is missing or holds
/// another class) and opens it; answers the existing one otherwise.
TTimeControllerWindow& OpenTimeControllerWindow();
/// Registers "TTimeControllerWindow" once (a registration never repeats); answers 1.
int32_t RegisterTimeControllerWindowClass();
