// shader_editor/ComponentDocCommands.cpp
#include "shader_editor/ComponentDocCommands.h"

#include "components/TExternalComponent.h"
#include "foundation/Failure.h"
#include "framework/KApplication.h"
#include "image_module/TTessikApplication.h"
#include "shader_editor/TComponentDocument.h"

namespace {

// Base of two sums that must stay equal: the constructor adds the kind index to it for the command
// number, and DoIt adds it again for the kind passed to DoNew. Index 2 gives 13 in both.
constexpr int32_t kFirstComponentDocumentKind = 11;

// Null in gives null out, which lets a command stand for a change from or to no component at all.
TExternalComponent* CloneOf(TExternalComponent* component) {
    return component ? static_cast<TExternalComponent*>(component->Clone()) : nullptr;
}

} // namespace

// The list counts from 1. Null entries are appended too, so item n of the source lands n places
// after what `into` already held. `into` and `list` must be different lists, because Count is read
// again on each pass and would grow with every append.
void AppendClones(TPointerList& into, const TPointerList& list) {
    for (int32_t i = 1; i <= list.Count(); ++i)
        into.Append(CloneOf(static_cast<TExternalComponent*>(list.At(i))));
}

void ReleaseComponents(TPointerList& list) {
    for (int32_t i = 1; i <= list.Count(); ++i)
        if (auto* component = static_cast<TExternalComponent*>(list.At(i))) component->Release();
    // Emptying comes last, as the loop above still needs the pointers to release them.
    list.RemoveAll();
}

// TComponentListEditCommand ------------------------------------------------------------------------

TComponentListEditCommand::TComponentListEditCommand(const TPointerList& newList, const TPointerList& oldList,
                                                     TMultipleComponentChooser* chooser,
                                                     TFilterBehaviorDocument* document)
    : KCommand(kComponentEditCommand, document, true, false, nullptr), fChooser(chooser),
      fDocument(document) {
    // The command takes its own clones of both states here, so undo and redo don't depend on what
    // the caller later does with its lists.
    AppendClones(fNew, newList);
    AppendClones(fOld, oldList);
}

TComponentListEditCommand::~TComponentListEditCommand() {
    ReleaseComponents(fNew);
    ReleaseComponents(fOld);
}

void TComponentListEditCommand::DoIt() {}

void TComponentListEditCommand::UndoIt() {
    // fOld keeps its references after this call; the destructor is what releases them, so undo and
    // redo can alternate.
    fDocument->SetComponents(fOld);
}

void TComponentListEditCommand::RedoIt() {
    fDocument->SetComponents(fNew);
}

// TComponentEditCommand ----------------------------------------------------------------------------

TComponentEditCommand::TComponentEditCommand(TExternalComponent* newComponent,
                                             TExternalComponent* oldComponent,
                                             TSingleComponentChooser* chooser, TDeformLinkDocument* document)
    : KCommand(kComponentEditCommand, document, true, false, nullptr), fNew(CloneOf(newComponent)),
      fOld(CloneOf(oldComponent)), fChooser(chooser), fDocument(document) {}

TComponentEditCommand::~TComponentEditCommand() {
    // Either side is null when the edit went from or to no component.
    if (fNew) fNew->Release();
    if (fOld) fOld->Release();
}

void TComponentEditCommand::DoIt() {}

void TComponentEditCommand::UndoIt() {
    fDocument->SetComponent(fOld);
}

void TComponentEditCommand::RedoIt() {
    fDocument->SetComponent(fNew);
}

// TNewComponentDocumentCommand ---------------------------------------------------------------------

TNewComponentDocumentCommand::TNewComponentDocumentCommand(int16_t kindIndex, OSType family)
    : KCommand(kFirstComponentDocumentKind + kindIndex, nullptr, false, false, nullptr), fFamily(family),
      fKindIndex(kindIndex) {}

void TNewComponentDocumentCommand::DoIt() {
    KApplication* application = GetApplication();
    TTessikApplication* documents = GetTessikApplication();
    if (!application || !documents) return;
    application->DoNew(kFirstComponentDocumentKind + fKindIndex);
    // The new document is looked up as the most recent one, so this must directly follow DoNew.
    // One of another class gives null from the cast, and failure -5 is raised before a family is
    // set.
    auto* document = dynamic_cast<TComponentDocument*>(documents->GetMostRecentDocument());
    if (!document) Failure(-5, 0);
    document->SetFamily(fFamily);
}
