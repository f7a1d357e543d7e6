// organizer/tests/BrowserTestSupport.h - what the browser's tests share: the program's windows with
// the browser registered and its window opened, pages made in code, library files written into a
// test folder, and items made for a page without reading a file.
#pragma once

#include "app/TDocumentManager.h"
#include "app/TSceneApplication.h"
#include "app/TShellWindow.h"
#include "app/tests/SceneApplicationSupport.h"
#include "components/ModuleHost.h"
#include "foundation/tests/support/TempFolder.h"
#include "framework/KFileSpec.h"
#include "framework/KWindow.h"
#include "organizer/OrganizerRegistrations.h"
#include "organizer/browser/BrowserListViews.h"
#include "organizer/browser/BrowserModule.h"
#include "organizer/browser/BrowserPageClasses.h"
#include "organizer/browser/TBrowserPage.h"
#include "organizer/browser/TLibraryFamily.h"
#include "organizer/browser/TLibraryItem.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

namespace browser_test {

/// The header block of a library file holding `tokens` (e.g. " kind litd\r\n").
inline std::string LibraryHeader(const std::string& tokens) {
    return "3DC {\r\n prvw 0\r\n" + tokens + "}\r\n";
}

/// Writes `text` as the file `name` of `folder`; answers its path.
inline std::string WriteFile(const TempFolder& folder, const std::string& name, const std::string& text) {
    const std::string path = folder.File(name.c_str());
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

/// A scene file of library kind `kind` (a header without kind is a scene's, 'scn ').
inline std::string WriteSceneFile(const TempFolder& folder, const std::string& name,
                                  const char* kind = nullptr) {
    return WriteFile(folder, name,
                     LibraryHeader(kind ? std::string(" kind ") + kind + "\r\n" : std::string()));
}

/// A folder `name` made inside `folder`; answers its path.
inline std::string MakeFolder(const TempFolder& folder, const char* name) {
    const std::string path = folder.File(name);
    std::filesystem::create_directory(path);
    return path;
}

/// An object item of `page` for the file `path`, its header left unread (kind 0).
inline TLibraryItem* NewUnreadItem(TBrowserPage* page, const std::string& path) {
    auto* item = new TSceneLibraryItem(LibraryItemType::kObject, page);
    item->GetFile().SetPath(path.c_str(), false);
    return item;
}

/// Gives `page` (made in code, 276 x 440 in `superview`, none: alone) the view id `id` and the two
/// lists of a page view, without their post-create step.
inline void AddPageLists(TBrowserPage& page, OSType id, KView* superview = nullptr) {
    page.SetId(id);
    page.InitView(nullptr, superview, {0, 0}, {276, 440}, kSizeKeepCurrent, kSizeKeepCurrent);
    auto* families = new TBrowserFamilyListView;
    families->SetId(kBrowserFamilyListId);
    families->InitTable(nullptr, &page, {4, 4}, {18, 416}, kSizeKeepCurrent, kSizeKeepCurrent, 1, 0, 18, 0,
                        false, false, 0, 0, true);
    auto* files = new TBrowserFileListView;
    files->SetId(kBrowserFileListId);
    files->InitTable(nullptr, &page, {24, 4}, {0, 0}, kSizeKeepCurrent, kSizeKeepCurrent, 0, 0, 51, 56, false,
                     false, 0, 0, true);
}

/// `AddPageLists`, the file list's room 'FILS' (a plain view, which gives up its bottom to an
/// apply panel), then the page's post-create step.
inline void BuildPage(TBrowserPage& page, OSType id, KView* superview = nullptr) {
    AddPageLists(page, id, superview);
    auto* room = new KView;
    room->SetId(kBrowserFileScrollerId);
    room->InitView(nullptr, &page, {24, 4}, {206, 416}, kSizeKeepCurrent, kSizeKeepCurrent);
    page.DoPostCreate(nullptr);
}

/// The program's windows with the browser registered; `Open` opens its window as the start-up
/// does, on a stand-in for the object catalogue (the module never reads its object).
class BrowserWindows : public app_test::SceneApplicationWindows {
protected:
    BrowserWindows() { RegisterBrowserModule(); }
    /// With the application `make` answers (a subclass of `TSceneApplication`).
    explicit BrowserWindows(std::function<KApplication*()> make)
        : SceneApplicationWindows({kHierarchyModule, 'test'}, std::move(make)) {
        RegisterBrowserModule();
    }

    BrowserModule& Open() {
        TModuleRequest request;
        request.family = kBrowserModule;
        request.object = reinterpret_cast<TSceneNode*>(&fNotANode);
        KWindow* window = Keep(fManager->OpenModuleWindow(request));
        auto* module =
            dynamic_cast<BrowserModule*>(TShellWindow::GetOwnerOf(dynamic_cast<TShellWindow*>(window)));
        if (!module) throw std::runtime_error("no browser window");
        return *module;
    }

    int fNotANode = 0;
};

} // namespace browser_test
