// shader_editor/ComponentDocCommands.h - the commands of the component documents: the undoable
// change of a document's list or component (9484), which holds copies of the new and the old
// state, and the command that makes a new component document of a family. Main thread.
#pragma once

#include "foundation/KCommand.h"
#include "foundation/TPointerList.h"

#include <cstdint>

class TDeformLinkDocument;
class TExternalComponent;
class TFilterBehaviorDocument;
class TMultipleComponentChooser;
class TSingleComponentChooser;

using OSType = uint32_t;

/// The number of a change made in a component document's chooser.
constexpr int32_t kComponentEditCommand = 9484;

/// A change of a filter or behaviour list. Its target is the document; it does not mark the
/// document changed (the window did). DoIt does nothing (the chooser shows the change already);
/// UndoIt shows the old list, RedoIt the new one (`TFilterBehaviorDocument::SetComponents`).
class TComponentListEditCommand : public KCommand {
public:
    /// Keeps clones of `newList` and `oldList` (both stay the caller's).
    TComponentListEditCommand(const TPointerList& newList, const TPointerList& oldList,
                              TMultipleComponentChooser* chooser, TFilterBehaviorDocument* document);
    /// Releases the clones.
    ~TComponentListEditCommand() override;
    void DoIt() override;
    void UndoIt() override;
    void RedoIt() override;

private:
    TPointerList fNew; ///< clones, one reference each
    TPointerList fOld;
    TMultipleComponentChooser* fChooser;
    TFilterBehaviorDocument* fDocument;
};

/// A change of a deformer or link: as the list's, with one component (or none) on each side
/// (`TDeformLinkDocument::SetComponent`).
class TComponentEditCommand : public KCommand {
public:
    /// Keeps clones of `newComponent` and `oldComponent` (either may be null; both stay the
    /// caller's).
    TComponentEditCommand(TExternalComponent* newComponent, TExternalComponent* oldComponent,
                          TSingleComponentChooser* chooser, TDeformLinkDocument* document);
    /// Releases the clones.
    ~TComponentEditCommand() override;
    void DoIt() override;
    void UndoIt() override;
    void RedoIt() override;

private:
    TExternalComponent* fNew = nullptr; ///< a clone, one reference
    TExternalComponent* fOld = nullptr;
    TSingleComponentChooser* fChooser;
    TDeformLinkDocument* fDocument;
};

/// Makes a new component document: the application's new document of kind index + 11 (12
/// deformers and links, 13 filters and behaviours, 14 shaders), then the family on the document
/// the application made last. Command number = the kind; not undoable; the application's.
class TNewComponentDocumentCommand : public KCommand {
public:
    /// `kindIndex` 1, 2 or 3.
    TNewComponentDocumentCommand(int16_t kindIndex, OSType family);
    /// Nothing without an application; -5 when the document made last is no component document.
    void DoIt() override;

    OSType GetFamily() const { return fFamily; }
    int16_t GetKindIndex() const { return fKindIndex; }

private:
    OSType fFamily;
    int16_t fKindIndex;
};

/// Clones of every component of `list` (of `TExternalComponent*`; null entries stay null),
/// appended to `into`, which holds their references.
void AppendClones(TPointerList& into, const TPointerList& list);
/// Releases every component of `list` and empties it.
void ReleaseComponents(TPointerList& list);
