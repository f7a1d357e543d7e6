// organizer/tests/BrowserTestSupport.h - what the browser's tests share: library files written
// into a test folder, and items made for a page without reading a file.
#pragma once

#include "foundation/tests/support/TempFolder.h"
#include "framework/KFileSpec.h"
#include "organizer/browser/TBrowserPage.h"
#include "organizer/browser/TLibraryFamily.h"
#include "organizer/browser/TLibraryItem.h"

#include <filesystem>
#include <fstream>
#include <string>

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

} // namespace browser_test
