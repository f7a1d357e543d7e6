// platform/win32/SystemMenus.cpp - the system menus of the frame and the document windows.
#include "platform/win32/SystemMenus.h"

#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "framework/KApplication.h"
#include "framework/KView.h"
#include "framework/KWindow.h"
#include "platform/win32/KWinMenu.h"
#include "platform/win32/KWinWindow.h"
#include "platform/win32/WinPlatformState.h"
#include "platform/win32/WindowProcedures.h"

#include <memory>

void FindWindowMenuId(HWND window, int16_t& menuId, KWindow*& frameworkWindow) {
    menuId = -1;
    frameworkWindow = FindFrameworkWindow(window);
    if (!frameworkWindow) return;
    KView* target = frameworkWindow->GetTarget();
    if (KApplication* application = GetApplication())
        application->SetTarget(target ? static_cast<KEventHandler*>(target) : frameworkWindow);
    menuId = int16_t(frameworkWindow->GetContextMenuID());
    // The window's target, then each handler up its chain, until one has a context menu.
    for (KEventHandler* handler = target; menuId == -1 && handler; handler = handler->GetNextHandler())
        if (auto* view = dynamic_cast<KView*>(handler)) menuId = int16_t(view->GetContextMenuID());
}

void PrepareSystemMenu(HWND window, int16_t menuId, HMENU menu) {
    EnableMenuItem(menu, kToggleFloatCommand, MF_BYCOMMAND | (IsIconic(window) ? MF_GRAYED : MF_ENABLED));
    if (menuId == -1) return;
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    // A menu object of its own lets the application's menu setup reach the new items; the
    // native items stay when it goes (also when a failure passes through).
    auto setupMenu = std::make_unique<KWinMenu>(false);
    SetMenuActive(setupMenu.get(), true);
    setupMenu->Reset(0, true);
    if (KResourceRef items = GetResource('CMNU', menuId)) {
        setupMenu->AddNativeSubMenu(menu, menuId);
        KResourceStream stream(std::move(items));
        setupMenu->AddMenuFromStream(stream, menuId, true);
    }
    if (KApplication* application = GetApplication()) application->SetupMenus();
}

void TrackSystemMenu(HWND window, int16_t menuId, HMENU menu, POINT screenPoint) {
    PrepareSystemMenu(window, menuId, menu);
    const auto command = UINT(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, 0,
                                             window, nullptr));
    PostMessage(window, command >= 0xF000 ? WM_SYSCOMMAND : WM_COMMAND, command, 0);
}

void ShowCaptionMenu(HWND window, int x, int y) {
    int16_t menuId = -1;
    KWindow* framework = nullptr;
    FindWindowMenuId(window, menuId, framework);
    auto* peer = framework ? dynamic_cast<KWinWindow*>(framework->GetWindowPeer()) : nullptr;
    if (!peer) return;
    HMENU menu = peer->AddSystemMenuItems();
    // The peer gets its menu back after tracking too, so that a menu it made for the call
    // does not outlive it.
    TFailureFrame frame;
    try {
        TrackSystemMenu(window, menuId, menu, POINT{x, y});
        frame.Remove();
    } catch (const TFailure& failure) {
        peer->ReleaseSystemMenu(menu);
        Failure(failure.Number(), failure.Message());
        return;
    }
    peer->ReleaseSystemMenu(menu);
}

void PrepareFrameSystemMenu() {
    HWND frame = WinState().frameWindow;
    if (!frame) return;
    GetSystemMenu(frame, TRUE);
    PrepareSystemMenu(frame, kFrameSystemMenuId, GetSystemMenu(frame, FALSE));
}
