// shading/BGAdorner.cpp - the background-drawing adorner.
#include "shading/BGAdorner.h"

#include "foundation/KObject.h"
#include "framework/KView.h"

BGAdorner::BGAdorner() {
    fId = kBGAdornerId;
}

void BGAdorner::Draw(KPort& port, KView& view, const Rect32& area) {
    // FIXME(Shader editor 5): an area that wants the background goes to the drawing thread's queue
    // once the thread exists; until then it is drawn here like any other.
    (void)WantsBackground(view, area);
    view.Draw(port, area);
}

void BGAdorner::DrawerRemoved(KView& view) {
    KDrawer::DrawerRemoved(view);
    Stop();
}

OSType BGAdorner::GetId() {
    return kBGAdornerId;
}

bool BGAdorner::WantsBackground(KView&, const Rect32&) {
    return true;
}

bool BGAdorner::IsRunning() const {
    return false;
}

void BGAdorner::Stop() {}

void RegisterBGAdornerClass() {
    static TRegisteredClass<BGAdorner> adornerClass("BGAdorner");
}
