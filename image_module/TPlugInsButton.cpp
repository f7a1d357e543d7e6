// image_module/TPlugInsButton.cpp
#include "image_module/TPlugInsButton.h"

#include "framework/KWindow.h"
#include "image_module/TTessikApplication.h"

namespace {

constexpr int32_t kButtonMessage = 3;

PlugInsFolderChooser gChooser = nullptr;
TString255 gChosenFolder;
uint8_t gFolderChosen = 0;

} // namespace

PlugInsFolderChooser SetPlugInsFolderChooser(PlugInsFolderChooser chooser) {
    PlugInsFolderChooser previous = gChooser;
    gChooser = chooser;
    return previous;
}

const TString255& GetChosenPlugInsFolder() {
    return gChosenFolder;
}

bool WasPlugInsFolderChosen() {
    return gFolderChosen != 0;
}

TPlugInsButton::TPlugInsButton() {
    // Only the flag is reset here; gChosenFolder keeps its earlier text, so that text counts as a
    // new choice only while the flag is set.
    gFolderChosen = 0;
}

void TPlugInsButton::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (eventNumber != kButtonMessage) return KButton::DoEvent(eventNumber, source, data);
    TString255 folder;
    // With no chooser, a cancelled choice or an empty path, the previous folder and flag stay
    // untouched. The empty test also keeps the last-character index below from becoming -1.
    if (!gChooser || !gChooser(folder) || folder.GetByteLength() == 0) return;
    if (folder.FindChar('"', 1) != 0) return; // a preference line cannot carry it
    // "/a/b" becomes "/a/b/", while "/a/b/" stays as it is.
    if (folder.CharAt(folder.GetCharCount() - 1) != '/') folder.AppendChar('/');
    gChosenFolder.Assign(folder);
    gFolderChosen = 1;
    KWindow* window = GetWindow();
    if (KView* shown = window ? window->FindSubView(kPlugInsFolderViewId) : nullptr)
        ShowFolderInView(*shown, gChosenFolder, true);
}
