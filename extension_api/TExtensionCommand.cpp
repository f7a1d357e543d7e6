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
    // An object that fills the whole buffer leaves no terminator; this ends the text at 255
    // characters at most.
    name[255] = 0;
    return NameFromText(name);
}

// Invalidates the view an object names, when it is a live view.
void InvalidateNamedView(void* view) {
    // The pointer comes from the extension and may name a view already deleted, so it is looked up
    // before it is cast and used.
    if (IsLiveView(view)) static_cast<KView*>(view)->InvalidateAll();
}

// Extensions see a point as two integers, vertical first: v 10, h 20 becomes {10, 20}. `ToPoint`
// reads them back in the same order.
void FromPoint(Point32 point, int32_t* values) {
    values[0] = point.v;
    values[1] = point.h;
}

Point32 ToPoint(const int32_t* values) {
    return {values[0], values[1]};
}

} // namespace

// Commands and trackers ------------------------------------------------------------------------------

const TString* NameOfExtensionCommand(KCommand* command) {
    // Two casts are needed because commands and trackers come from different instantiations of the
    // template. Null means the command is not an extension's.
    if (auto* own = dynamic_cast<TExtensionCommand*>(command)) return own->GetCommandName();
    if (auto* own = dynamic_cast<TExtensionTracker*>(command)) return own->GetCommandName();
    return nullptr;
}

namespace {

// Installs that namer unless the application has one of its own.
void InstallCommandNamer() {
    // The previous namer is known only once it has been replaced, so ours goes in first and a
    // foreign one is put back. Repeated calls change nothing, so every constructor can make one.
    const KCommandNamer previous = SetCommandNamer(&NameOfExtensionCommand);
    if (previous && previous != &NameOfExtensionCommand) SetCommandNamer(previous);
}

} // namespace

template <class Base, class Object>
template <class... BaseArguments>
TExtensionCommandOf<Base, Object>::TExtensionCommandOf(Object* object, BaseArguments... base)
    : Base(base...), fObject(object), fName(NameOf(object)) {
    // The constructor adds no reference though the destructor releases one, so the caller's
    // reference on `object` passes to the command. The name is read once, during construction.
    InstallCommandNamer();
}

template <class Base, class Object>
TExtensionCommandOf<Base, Object>::~TExtensionCommandOf() {
    fObject->Release();
}

template <class Base, class Object>
void TExtensionCommandOf<Base, Object>::RedrawView() {
    // The object is asked after each operation, so it may name a different view each time, or
    // none.
    InvalidateNamedView(fObject->GetViewToRedraw());
}

template <class Base, class Object>
void TExtensionCommandOf<Base, Object>::DoIt() {
    // The object acts before the view is invalidated, so it can choose the view to redraw
    // according to what it has just done.
    fObject->DoIt();
    RedrawView();
}

template <class Base, class Object>
void TExtensionCommandOf<Base, Object>::UndoIt() {
    fObject->UndoIt();
    RedrawView();
}

template <class Base, class Object>
void TExtensionCommandOf<Base, Object>::RedoIt() {
    fObject->RedoIt();
    RedrawView();
}

template <class Base, class Object>
bool TExtensionCommandOf<Base, Object>::CanUndo() {
    // The answer is also stored in the base class's field, so code that reads the field sees the
    // object's latest answer and not the one given at construction.
    this->fCanUndo = fObject->CanUndo() != 0;
    return this->fCanUndo;
}

template <class Base, class Object>
bool TExtensionCommandOf<Base, Object>::CausesChange() {
    this->fCausesChange = fObject->CausesChange() != 0;
    return this->fCausesChange;
}

// The template's members are defined in this source file, so both instantiations are made here for
// other sources to link against. A third base and object pair would need its own line.
template class TExtensionCommandOf<KCommand, IExtensionCommand>;
template class TExtensionCommandOf<KTracker, IExtensionTracker>;

// The base arguments ask the parameter `object`, since `fObject` is not yet set when they are
// evaluated.
EXTENSION_CALL TExtensionCommand::TExtensionCommand(IExtensionCommand* object, int32_t command, KView* view)
    : TExtensionCommandOf(object, command, static_cast<KCommandHandler*>(view), object->CanUndo() != 0,
                          object->CausesChange() != 0, static_cast<KObject*>(view)) {}

// Takes over the command in every case. Without a command no destructor will give the object's
// reference back, so it is released here; without an application, deleting the command releases
// it.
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

EXTENSION_CALL TExtensionTracker::TExtensionTracker(IExtensionTracker* object, int32_t command,
                                                    KCommandHandler* target, KView* view, Point32 start)
    : TExtensionCommandOf(object, command, target, object->CanUndo() != 0, object->CausesChange() != 0,
                          static_cast<KObject*>(target), view, view ? view->GetScroller(false) : nullptr, start) {
    SetConstrain(true);
}

IDrawPort* TExtensionTracker::TrackingPort() {
    KPort* port = GetPort();
    // The port keeps its interface: the reference the question took is given back at once.
    auto* drawPort = port ? HandOut<IDrawPort>(port->GetHelper(), IID_IDrawPort) : nullptr;
    if (drawPort) drawPort->Release();
    return drawPort;
}

// The object gets copies of the points and only `next` is read back, so whatever it writes to the
// anchor or the previous point is lost.
EXTENSION_CALL void TExtensionTracker::TrackConstrain(int32_t phase, Point32 anchor, Point32 previous, Point32& next, bool moved) {
    int32_t a[2], p[2], n[2];
    FromPoint(anchor, a);
    FromPoint(previous, p);
    FromPoint(next, n);
    fObject->TrackConstrain(TrackingPort(), phase, a, p, n, moved ? 1 : 0);
    next = ToPoint(n);
}

// Nothing is read back: feedback cannot move the points.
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
    // All three points are copied back before the result is looked at, so the object's changes
    // reach the caller even when it aborts.
    anchor = ToPoint(a);
    previous = ToPoint(p);
    current = ToPoint(c);
    // Only E_ABORT ends the tracking with no command; any other result, other failure codes
    // included, keeps this tracker.
    return result == E_ABORT ? nullptr : this;
}

// Clipboard contents -------------------------------------------------------------------------------

TExtensionClipboardData::TExtensionClipboardData(OSType kind, void* data, ClipboardReleaseFunction release)
    : KClipboardData(kind), fData(data), fRelease(release) {}

TExtensionClipboardData::~TExtensionClipboardData() {
    // Without a release function the data is left alone and stays with whoever supplied it. The
    // function is called even for null data, so it must accept that.
    if (fRelease) fRelease(fData);
}
