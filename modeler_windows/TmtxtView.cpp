// modeler_windows/TmtxtView.cpp - the 3D text editor's root view.
#include "modeler_windows/TmtxtView.h"

#include "app/TShellWindow.h"
#include "controls/KButton.h"
#include "foundation/KCommand.h"
#include "foundation/KEventHandler.h"
#include "foundation/KObject.h"
#include "framework/KWindow.h"
#include "modeler_windows/TextEditorModule.h"

#include <algorithm>
#include <iterator>

namespace {

// Passes the events of the text editor's controls on as changes: after the base handling, an event
// from the edit list is reported to the command handler, and one from either bevel check box also
// updates the dimming of the bevel settings.
TRegisteredClass<TmtxtView> gTmtxtViewClass("TmtxtView");

// A missing box counts as unchecked, so without either box the bevel settings end up dimmed.
bool IsChecked(KView& root, OSType id) {
    auto* box = dynamic_cast<KCheckBox*>(root.FindSubView(id));
    return box && box->IsChecked();
}

} // namespace

void TmtxtView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    KView::DoEvent(eventNumber, source, data);
    if (std::find(std::begin(kTextEditorEditEvents), std::end(kTextEditorEditEvents), eventNumber) ==
        std::end(kTextEditorEditEvents))
        return;
    // Either cast may give null, in a window of another kind or with another owner. Only the
    // report is skipped then; the dimming below needs this view's own subviews and still runs.
    auto* shell = dynamic_cast<TShellWindow*>(GetWindow());
    auto* editor = dynamic_cast<TextEditorModule*>(shell ? shell->GetOwner() : nullptr);
    if (editor && editor->GetTextObject())
        if (KCommandHandler* handler = editor->GetCommandHandler())
            handler->Changed(kTextEditorChange, nullptr);
    const OSType id = source ? GetEventSourceId(source) : 0;
    if (id == kFrontBevelBox || id == kBackBevelBox) UpdateBevelDimming();
}

void TmtxtView::UpdateBevelDimming() {
    const bool dimmed = !IsChecked(*this, kFrontBevelBox) && !IsChecked(*this, kBackBevelBox);
    KView* settings = FindSubView(kBevelSettingsView);
    if (settings) settings->SetDimmed(dimmed, false, true);
    if (KView* settings2 = FindSubView(kBevelSettingsView2)) settings2->SetDimmed(dimmed, true, true);
    if (settings) settings->InvalidateAll();
}

void RegisterTmtxtViewClass() {
    // The class registers itself when this file is linked; the call links it.
}
