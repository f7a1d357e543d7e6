// organizer/browser/BrowserFolderChooser.cpp - the browser's folder chooser.
#include "organizer/browser/BrowserFolderChooser.h"

#include "foundation/TString.h"
#include "platform/win32/FileDialogs.h"

#include <memory>

namespace {

// The unique_ptr owns what NewFolderChooser returns, so it is deleted on both paths. `folder` is
// assigned only after Choose has answered true.
bool ChooseWithPlatform(TString& folder) {
    std::unique_ptr<KWinFolderChooser> chooser(NewFolderChooser());
    if (!chooser->Choose()) return false;
    folder.Assign(chooser->GetFolder());
    return true;
}

BrowserFolderChooser gChooser = nullptr;

} // namespace

bool ChooseBrowserFolder(TString& folder) {
    return (gChooser ? gChooser : &ChooseWithPlatform)(folder);
}

// Passing the answered value back in restores the earlier state, null included.
BrowserFolderChooser SetBrowserFolderChooser(BrowserFolderChooser chooser) {
    const BrowserFolderChooser previous = gChooser;
    gChooser = chooser;
    return previous;
}
