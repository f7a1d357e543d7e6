// scene/TSelection.cpp
#include "scene/TSelection.h"

// FIXME: least form until the selection is built.
namespace {

struct TSelectedMasterParameter {
    TMaster* master;
    int32_t parameter;
};

void DeleteSelectedMasterParameter(void* record) {
    delete static_cast<TSelectedMasterParameter*>(record);
}

TSelection* gCurrentSelection = nullptr;

} // namespace

TSelection::~TSelection() {
    fMasterParameters.FreeAll(DeleteSelectedMasterParameter);
}

void TSelection::AddSelectedMasterParameter(TMaster* master, int32_t parameter) {
    fMasterParameters.Append(new TSelectedMasterParameter{master, parameter});
}

void TSelection::GetSelectedMasterParameter(TMaster*& master, int32_t& parameter) const {
    auto* record = static_cast<TSelectedMasterParameter*>(fMasterParameters.First());
    master = record ? record->master : nullptr;
    parameter = record ? record->parameter : 0;
}

TSelection* GetCurrentSelection() {
    return gCurrentSelection;
}

void SetCurrentSelection(TSelection* selection) {
    gCurrentSelection = selection;
}
