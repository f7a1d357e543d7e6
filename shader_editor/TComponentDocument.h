// shader_editor/TComponentDocument.h - the documents that keep components outside any scene, in
// a library file of their own: one deformer or link (`TDeformLinkDocument`, document kind 12), or
// a list of post-render filters or behaviours (`TFilterBehaviorDocument`, kind 13), each shown in
// a window of its own ('View' 13000) in a component chooser.
//
// File: the preview picture's has-preview flag goes into the library header, which comes first
// (TLibraryDocument.h); then 'prvw' with a 64 x 64, 32-bit stored image when there is a preview;
// then each component as `family { id { parameters } }` (`WriteComponentRef`). Reading takes
// the components stored under the document's family; a document made without a family takes
// the kind its header names.
//
// Every change the window hears from its chooser becomes one undoable command 9484
// (ComponentDocCommands.h) holding copies of the new and the previous state. Main thread.
#pragma once

#include "app/TLibraryDocument.h"
#include "foundation/TPointerList.h"
#include "foundation/TTokenObject.h"
#include "framework/KWindow.h"

#include <cstdint>
#include <utility>

class KView;
class TExternalComponent;
class TMultipleComponentChooser;
class TSingleComponentChooser;
class TStoredImage;
class TString;

/// The window of a component document, its view in it, and the chooser views inside "HOST".
constexpr int16_t kComponentDocWindowView = 13000;
constexpr int16_t kSingleComponentDocView = 13001;
constexpr int16_t kComponentListDocView = 2619;
constexpr OSType kComponentDocHostId = 'HOST';
constexpr OSType kSingleChooserId = 'SCCH';
/// The library file types of the component documents.
constexpr int16_t kComponentDocFileTypes = 18000;
/// The list suffix of a filter or behaviour document's family name ('STR#' 5407, item 1).
constexpr int16_t kComponentListNameStrings = 5407;
constexpr int16_t kComponentListNameItem = 1;
/// The token of the preview image in the file.
constexpr OSType kComponentPreviewKey = 'prvw';
/// The side of the preview picture, in pixels.
constexpr int16_t kComponentPreviewSide = 64;

/// The base of the component documents. Virtual operations after the library document's, in slot
/// order: `MakeWindows`, `WindowsMade`, `WriteBody`, `ReadBody`, `SetFamily`, `GetFamilyName`,
/// `CommitChange`.
class TComponentDocument : public TLibraryDocument {
public:
    /// The document for `file` (owned from here on; may be null) showing `family` (0: none yet).
    TComponentDocument(KFileSpec* file, OSType family);
    ~TComponentDocument() override;

    // Overridden document slots ------------------------------------------------------------------

    /// `MakeWindows`, then `WindowsMade`.
    void OpenWindows() override;
    /// The types of 'FTYP' 18000.
    void GetFileTypes(int32_t command, TPointerList& types) override;
    /// A library file begins with its header: no print settings, only `WriteBody`.
    void WritePrintSettings(TStream& stream, OSType type, bool copy) override;
    void WriteData(TStream& stream, bool copy) override;
    /// `ReadBody`.
    void ReadData(TStream& stream, int32_t mode) override;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// Makes 'View' 13000 as the document's window, opens and selects it and finds its "HOST"
    /// (-5 when missing). The documents then make their chooser inside it.
    virtual void MakeWindows();
    /// With a family set, `SetFamily`(family): the components are shown.
    virtual void WindowsMade();
    /// Writes the file (see the file comment).
    virtual void WriteBody(TStream& stream) = 0;
    /// Reads the file's components under the family; they become the current and kept state.
    virtual void ReadBody(TStream& stream) = 0;
    /// A new family is stored and the window's title made again; then the family becomes the
    /// library kind and the current state is shown in the chooser.
    virtual void SetFamily(OSType family);
    /// The family's name in the component registry (-5 for a family the registry does not hold).
    virtual void GetFamilyName(TString& name);
    /// Turns what the chooser shows into one command 9484 posted to the application and keeps
    /// copies of it as the state the next change starts from.
    virtual void CommitChange() = 0;

    // Fields -------------------------------------------------------------------------------------

    OSType GetFamily() const { return fFamily; }
    KWindow* GetWindow() const { return fWindow; }
    KView* GetHostView() const { return fHostView; }
    /// The chooser inside the host view; null before the windows exist.
    KView* GetChooser() const { return fChooser; }
    /// Whether the document is putting a state into its chooser: the change events the chooser's
    /// controls send while they are filled are no changes of the user's.
    bool IsShowingState() const { return fShowingState; }

protected:
    /// Shows the current state in the chooser (nothing without one).
    virtual void ShowCurrent() = 0;
    /// Writes the file for `components` (`TExternalComponent*`, not owned): preview, flag,
    /// header, 'prvw', the components.
    void WriteComponents(TStream& stream, const TPointerList& components);
    /// Reads the file with `reader` for the components; the header's kind becomes the family
    /// when the document has none, and `reader` is told it first.
    void ReadWithHeader(TStream& stream, class TComponentFamilyReader& reader);

    /// Sets the showing flag for its life.
    class TShowingState {
    public:
        explicit TShowingState(TComponentDocument& document)
            : fDocument(document), fBefore(std::exchange(document.fShowingState, true)) {}
        ~TShowingState() { fDocument.fShowingState = fBefore; }
        TShowingState(const TShowingState&) = delete;
        TShowingState& operator=(const TShowingState&) = delete;

    private:
        TComponentDocument& fDocument;
        bool fBefore;
    };

    OSType fFamily;
    bool fShowingState = false;
    KWindow* fWindow = nullptr; ///< the document's
    KView* fHostView = nullptr;
    KView* fChooser = nullptr;
};

/// Filters ("post") or behaviours ("treb"): a list shown in a multiple chooser ('View' 2619).
/// Document kind 13 (`kFilterBehaviorKind`).
class TFilterBehaviorDocument : public TComponentDocument {
public:
    TFilterBehaviorDocument(KFileSpec* file, OSType family);
    /// Releases the current and kept components.
    ~TFilterBehaviorDocument() override;

    /// The base's window, then 'View' 2619 inside "HOST" as the chooser, redrawn.
    void MakeWindows() override;
    void WriteBody(TStream& stream) override;
    void ReadBody(TStream& stream) override;
    /// The family's name with the list suffix of 'STR#' 5407 item 1.
    void GetFamilyName(TString& name) override;
    void CommitChange() override;

    /// Makes clones of `list` (of `TExternalComponent*`; stays the caller's) current, keeps
    /// clones of it and shows it in the chooser.
    void SetComponents(const TPointerList& list);
    /// The kept copies are released and replaced by clones of `list` (stays the caller's).
    void KeepCopies(const TPointerList& list);

    const TPointerList& GetComponents() const { return fCurrent; }
    const TPointerList& GetKeptCopies() const { return fKept; }
    TMultipleComponentChooser* GetListChooser() const;

protected:
    void ShowCurrent() override;

private:
    TPointerList fCurrent; ///< one reference each
    TPointerList fKept;    ///< one reference each
};

/// One deformer ("defo") or link ("link") shown in a single chooser ('View' 13001, its "SCCH").
/// Document kind 12 (`kDeformLinkKind`).
class TDeformLinkDocument : public TComponentDocument {
public:
    TDeformLinkDocument(KFileSpec* file, OSType family);
    /// Releases the current and kept component.
    ~TDeformLinkDocument() override;

    /// The base's window, then 'View' 13001 inside "HOST", redrawn; its "SCCH" is the chooser
    /// (-5 when missing).
    void MakeWindows() override;
    /// Takes the component on show in the chooser first, when there is one.
    void WriteBody(TStream& stream) override;
    void ReadBody(TStream& stream) override;
    void CommitChange() override;

    /// Makes `component` (may be null; stays the caller's) current, replaces the kept copy by a
    /// clone and shows it in the chooser.
    void SetComponent(TExternalComponent* component);

    TExternalComponent* GetComponent() const { return fCurrent; }
    TExternalComponent* GetKeptCopy() const { return fKept; }
    TSingleComponentChooser* GetSingleChooser() const;

protected:
    void ShowCurrent() override;

private:
    /// Holds a reference to `component` as the current one, releasing the one before.
    void TakeCurrent(TExternalComponent* component);
    /// Replaces the kept copy by a clone of `component` (none for null).
    void KeepCopy(TExternalComponent* component);

    TExternalComponent* fCurrent = nullptr; ///< one reference
    TExternalComponent* fKept = nullptr;    ///< one reference
};

/// The window of a component document. Registered as "TComponentDocWindow".
class TComponentDocWindow : public KWindow {
public:
    /// The control change events: 3, 4, 11, 12, 20, 42, 43, 44, 1500 and 1600 mark the document
    /// changed (change 0) and commit the change (`CommitChange`), unless the document is showing
    /// a state of its own; every other event is ignored (not passed on).
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// With a document that has a family: "<family name>: <name>" becomes the title; otherwise
    /// the window's own handling of the marked range.
    void SetTitleName(const TString& name) override;

    /// Whether the event number is one of the control change events.
    static bool IsControlChangeEvent(int32_t eventNumber);

private:
    TComponentDocument* GetComponentDocument() const;
};

// Readers ---------------------------------------------------------------------------------------

/// A token reader of the components stored under one family key.
class TComponentFamilyReader : public TTokenObject {
public:
    explicit TComponentFamilyReader(OSType family) : fFamily(family) {}
    OSType GetFamily() const { return fFamily; }
    void SetFamily(OSType family) { fFamily = family; }

protected:
    OSType fFamily;
};

/// Appends every component read under the family key (`ReadComponentRef`) to its list.
class TComponentListReader : public TComponentFamilyReader {
public:
    explicit TComponentListReader(OSType family) : TComponentFamilyReader(family) {}
    /// Releases the components still in the list.
    ~TComponentListReader() override;
    bool ReadToken(OSType key, TStream& stream) override;
    /// The components read (one reference each); `TakeList` hands them over.
    TPointerList& GetList() { return fList; }
    /// Moves the components into `list` (appended), which holds their references from then on.
    void TakeList(TPointerList& list);

private:
    TPointerList fList;
};

/// Keeps the component read under the family key (a second one replaces and releases the first);
/// "TABL" goes to the shared-object registry; other keys to the base.
class TComponentReader : public TComponentFamilyReader {
public:
    explicit TComponentReader(OSType family) : TComponentFamilyReader(family) {}
    /// Releases the component when it was not taken.
    ~TComponentReader() override;
    bool ReadToken(OSType key, TStream& stream) override;
    /// Hands the component (may be null) over with its reference.
    TExternalComponent* TakeComponent();

private:
    TExternalComponent* fComponent = nullptr; ///< one reference
};

// Pictures --------------------------------------------------------------------------------------

/// The program's preview picture of a list of `family`: "post" 18110, "treb" 18109, any other
/// family 18108.
int32_t DefaultComponentPictureID(OSType family);
/// Reads 'PICT' `pictureID` into `image` (laid out already), row by row from the top-left: an id
/// above 65535 names in its high 16 bits the resource file to read from (the current chain when
/// that file is not open). Indexed pixels take their colour from the pixel map's table (black for
/// an index beyond it); rows and columns beyond the image are not written. Raises what reading
/// the picture raises (-20023 missing, -1 malformed).
void DrawPictureIntoImage(int32_t pictureID, TStoredImage& image);

/// The document classes' registrations: "TComponentDocWindow", and the makers of the families
/// "defo", "link", "post" and "treb" in the shell's table.
void RegisterComponentDocClasses();
