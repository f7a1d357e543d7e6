// Shared fixtures of the image batch and dialog tests: error texts from the resource chain, file
// specs of paths, the program's plug-ins scanned into the application, and the clicks and choices
// the dialogs' controls report.
#pragma once

#include "controls/KButton.h"
#include "controls/KPopupView.h"
#include "foundation/FailureAlert.h"
#include "foundation/ResourceFile.h"
#include "framework/KFileSpec.h"
#include "framework/KPlatform.h"
#include "framework/KWindow.h"
#include "image_module/TTessikApplication.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

namespace imaging_test {

/// Error texts from the current resource chain for the fixture's lifetime; alerts are counted.
class TResourceErrorTexts final : public KFailureAlertServices {
public:
    TResourceErrorTexts() { fPrevious = SetFailureAlertServices(this); }
    ~TResourceErrorTexts() { SetFailureAlertServices(fPrevious); }
    TResourceErrorTexts(const TResourceErrorTexts&) = delete;
    TResourceErrorTexts& operator=(const TResourceErrorTexts&) = delete;
    bool GetErrorRanges(int16_t id, std::span<const uint8_t>& bytes) override {
        fRanges = GetResource('RERR', id);
        if (!fRanges) return false;
        bytes = {fRanges->GetData(), size_t(fRanges->GetSize())};
        return true;
    }
    bool GetIndexedString(int16_t listId, int16_t index, TErrorText& text) override {
        ::GetIndexedString(text, listId, index);
        return text.GetByteLength() > 0;
    }
    bool GetCommandText(int16_t, TErrorText&) override { return false; }
    void ShowAlert(int16_t, const TErrorText&, const TErrorText&, const TErrorText&) override { ++shown; }
    int shown = 0;

private:
    KFailureAlertServices* fPrevious;
    KResourceRef fRanges;
};

/// A platform file spec of `path`.
inline FileSpecHolder Spec(const std::string& path) {
    FileSpecHolder file(NewFileSpec());
    file->SetPath(path.c_str(), false);
    return file;
}

/// The program's own plug-ins become the application's (and those of `extra`, when given).
inline void ScanProgramPlugIns(TTessikApplication& application, const char* extra = nullptr) {
    const std::string folder = TESSERA_PLUGIN_FOLDER;
    TString255 parent;
    parent.SetText(folder.substr(0, folder.rfind('/') + 1).c_str());
    application.SetProgramFolder(parent);
    if (extra) parent.SetText(extra);
    application.ScanPlugIns(parent);
}

/// The check box `id` of the window set to `on`, as its click reports it.
inline void ClickCheckBox(KWindow& window, OSType id, bool on) {
    auto* box = dynamic_cast<KCheckBox*>(window.FindSubView(id));
    ASSERT_NE(box, nullptr);
    box->SetChecked(on, false);
    window.DoEvent(kCheckBoxMessage, box, nullptr);
}

/// Item `item` of the popup `id` of the window chosen, as the popup reports it.
inline void ChoosePopupItem(KWindow& window, OSType id, int16_t item) {
    auto* popup = dynamic_cast<KPopupView*>(window.FindSubView(id));
    ASSERT_NE(popup, nullptr);
    popup->SetCurrentItem(item, false);
    window.DoEvent(kPopupMessage, popup, nullptr);
}

} // namespace imaging_test
