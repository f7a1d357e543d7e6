// scene_window/TCPTextListView.cpp - the list of saved camera positions.
#include "scene_window/TCPTextListView.h"

#include "foundation/KObject.h"
#include "foundation/TString.h"
#include "scene/TCameraPosition.h"
#include "scene/TScene.h"

namespace {

// Answers each row request of a text list with the name of the scene's camera position of the same
// number.
TRegisteredClass<TCPTextListView> gCPTextListViewClass("TCPTextListView");

} // namespace

TCPTextListView::TCPTextListView() = default;

TCPTextListView::~TCPTextListView() = default;

void TCPTextListView::GetRowText(int16_t row, TString& text) {
    // Without a scene, or a position at `row`, `text` keeps what the caller passed in.
    if (!fScene) return;
    if (TCameraPosition* position = fScene->GetCameraPosition(row)) text.Assign(position->GetName());
}

int32_t RegisterCPTextListViewClass() {
    return RegisterClassCreator(&gCPTextListViewClass);
}
