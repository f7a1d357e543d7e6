// extension_api/TExtensionCommand.cpp
#include "extension_api/TExtensionCommand.h"

#include "extension_api/InterfaceSupport.h"
#include "framework/KApplication.h"
#include "framework/KPort.h"
#include "framework/KView.h"

#include <new>

// The extension's objects may be written in C, without the type information the undefined-
// behaviour sanitizer checks calls against: every call into them is made with that check off.
#define EXTENSION_CALL __attribute__((no_sanitize("vptr")))

namespace {

// The name an extension's object writes into a buffer given empty, cut to 31 characters.
template <class Object>
EXTENSION_CALL TString31 NameOf(Object* object) {
    char name[256] = {};
    object->GetName(name);
    name[255] = 0;
    return NameFromText(name);
}

// Invalidates the view an object names, when it is a live view.
void Redraw(void* view) {
    if (IsLiveView(view)) static_cast<KView*>(view)->InvalidateAll();
}

void FromPoint(Point32 point, int32_t* values) {
    values[0] = point.v;
    values[1] = point.h;
}

Point32 ToPoint(const int32_t* values) {
    return {values[0], values[1]};
}

} // namespace

// Commands ----------------------------------------------------------------------------------------

EXTENSION_CALL TExtensionCommand::TExtensionCommand(IExtensionCommand* object, int32_t command, KView* view)
    : KCommand(command, view, object->CanUndo() != 0, object->CausesChange() != 0, view), fObject(object),
      fName(NameOf(object)) {}

EXTENSION_CALL TExtensionCommand::~TExtensionCommand() {
    fObject->Release();
}

EXTENSION_CALL void TExtensionCommand::RedrawView() {
    Redraw(fObject->GetViewToRedraw());
}

EXTENSION_CALL void TExtensionCommand::DoIt() {
    fObject->DoIt();
    RedrawView();
}

EXTENSION_CALL void TExtensionCommand::UndoIt() {
    fObject->UndoIt();
    RedrawView();
}

EXTENSION_CALL void TExtensionCommand::RedoIt() {
    fObject->RedoIt();
    RedrawView();
}

EXTENSION_CALL bool TExtensionCommand::CanUndo() {
    fCanUndo = fObject->CanUndo() != 0;
    return fCanUndo;
}

EXTENSION_CALL bool TExtensionCommand::CausesChange() {
    fCausesChange = fObject->CausesChange() != 0;
    return fCausesChange;
}

const TString* TExtensionCommand::GetCommandName() {
    return &fName;
}

EXTENSION_CALL void PostExtensionCommand(TExtensionCommand* command, IExtensionCommand* object) {
    if (!command) {
        object->Release();
        return;
    }
    if (KApplication* application = GetApplication())
        application->PostCommand(command);
    else
        delete command;
}

// Trackers ----------------------------------------------------------------------------------------

EXTENSION_CALL TExtensionTracker::TExtensionTracker(IExtensionTracker* object, int32_t command, KCommandHandler* target,
                                     KView* view, Point32 start)
    : KTracker(command, target, object->CanUndo() != 0, object->CausesChange() != 0, target, view,
               view ? view->GetScroller(false) : nullptr, start),
      fObject(object), fName(NameOf(object)) {
    SetConstrain(true);
}

EXTENSION_CALL TExtensionTracker::~TExtensionTracker() {
    fObject->Release();
}

EXTENSION_CALL void TExtensionTracker::RedrawView() {
    Redraw(fObject->GetViewToRedraw());
}

EXTENSION_CALL void TExtensionTracker::DoIt() {
    fObject->DoIt();
    RedrawView();
}

EXTENSION_CALL void TExtensionTracker::UndoIt() {
    fObject->UndoIt();
    RedrawView();
}

EXTENSION_CALL void TExtensionTracker::RedoIt() {
    fObject->RedoIt();
    RedrawView();
}

EXTENSION_CALL bool TExtensionTracker::CanUndo() {
    fCanUndo = fObject->CanUndo() != 0;
    return fCanUndo;
}

EXTENSION_CALL bool TExtensionTracker::CausesChange() {
    fCausesChange = fObject->CausesChange() != 0;
    return fCausesChange;
}

const TString* TExtensionTracker::GetCommandName() {
    return &fName;
}

IDrawPort* TExtensionTracker::TrackingPort() {
    KPort* port = GetPort();
    // The port keeps its interface: the reference the question took is given back at once.
    auto* drawPort = port ? HandOut<IDrawPort>(port->GetHelper(), IID_IDrawPort) : nullptr;
    if (drawPort) drawPort->Release();
    return drawPort;
}

EXTENSION_CALL void TExtensionTracker::TrackConstrain(int32_t phase, Point32 anchor, Point32 previous, Point32& next, bool moved) {
    int32_t a[2], p[2], n[2];
    FromPoint(anchor, a);
    FromPoint(previous, p);
    FromPoint(next, n);
    fObject->TrackConstrain(TrackingPort(), phase, a, p, n, moved ? 1 : 0);
    next = ToPoint(n);
}

EXTENSION_CALL void TExtensionTracker::TrackFeedback(int32_t phase, Point32 anchor, Point32 previous, Point32 current, bool changed,
                                      bool show) {
    int32_t a[2], p[2], c[2];
    FromPoint(anchor, a);
    FromPoint(previous, p);
    FromPoint(current, c);
    fObject->TrackFeedback(TrackingPort(), phase, a, p, c, changed ? 1 : 0, show ? 1 : 0);
}

EXTENSION_CALL KCommand* TExtensionTracker::TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                                        bool moved) {
    int32_t a[2], p[2], c[2];
    FromPoint(anchor, a);
    FromPoint(previous, p);
    FromPoint(current, c);
    const HRESULT result = fObject->TrackMouse(TrackingPort(), phase, a, p, c, moved ? 1 : 0);
    anchor = ToPoint(a);
    previous = ToPoint(p);
    current = ToPoint(c);
    return result == E_ABORT ? nullptr : this;
}

// Clipboard contents -------------------------------------------------------------------------------

TExtensionClipboardData::TExtensionClipboardData(OSType kind, void* data, ClipboardReleaseFunction release)
    : KClipboardData(kind), fData(data), fRelease(release) {}

TExtensionClipboardData::~TExtensionClipboardData() {
    if (fRelease) fRelease(fData);
}
