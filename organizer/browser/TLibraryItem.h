// organizer/browser/TLibraryItem.h - one library file shown in a browser page: its file, its
// family (folder), the library kind, comment and preview icons read from its header, and how to
// open it, read the object it holds and, for shaders, render a preview. Items are made by a page
// while it scans a folder (`TBrowserPage::NewItem`), kept by their family in name order and
// deleted with it. Main thread, or the page's loader thread while it scans.
#pragma once

#include "foundation/TString.h"
#include "foundation/TTokenObject.h"
#include "foundation/TokenText.h"
#include "framework/KFileSpec.h"

#include <cstdint>
#include <memory>

class KIconCache;
class KObject;
class KPort;
class TBrowserPage;
class TLibraryFamily;
class TPointerList;
class TScene;
struct Rect16;

/// Which entry of 'STR#' 18051 names an item's type.
enum class LibraryItemType : int16_t {
    kObject = 1,
    kShader,
    kLight,
    kCamera,
    kDeformer,
    kBehavior,
    kLink,
    kRenderFilter
};

/// A library file of a page. The base opens nothing and holds no object.
class TLibraryItem : public TTokenObject {
public:
    /// An item of type `type` (its 'STR#' 18051 entry) for `page` (not owned; may be null in
    /// tests, then the default icons and view mode are the first page's and mode 1).
    TLibraryItem(LibraryItemType type, TBrowserPage* page);
    /// Deletes the `KFileSpec` and releases the two cache entries.
    ~TLibraryItem() override;
    TLibraryItem(const TLibraryItem&) = delete;
    TLibraryItem& operator=(const TLibraryItem&) = delete;

    /// The icon key for view mode `mode` (1 small, 2 large): the preview's, else the page's
    /// default icon id; 0 for any other mode.
    virtual int32_t GetIconIndex(int16_t mode);
    /// Opens the file in the program (posts the open command). Nothing here.
    virtual void Open();
    /// The object the file holds, for a drop elsewhere (owned by the caller); null here.
    virtual void* GetObject();
    /// The object to write the file again with (owned by the caller); `GetObject` here.
    virtual void* GetObjectToWrite();
    /// Renders a preview when the file has none. Nothing here.
    virtual void MakePreview();

    /// Copies `file` into the item's file and reads its header (`LoadInfo`).
    void SetFile(KFileSpec& file);
    /// Reads kind, comment and preview from the file's header. Failure 0 is the normal end;
    /// aborts pass on, out-of-memory is raised again, any other failure leaves kind 0.
    void LoadInfo();
    /// The file's base name, capitalised unless it mixes A-Z and a-z.
    void GetDisplayName(TString& name);
    /// Entry `GetType` of 'STR#' 18051.
    void GetTypeName(TString& text);
    /// The comment, or string 2 of 'STR#' 18050 when it is empty.
    void GetComment(TString& text);
    /// Sets the comment; an empty text stores string 2 of 'STR#' 18050.
    void SetComment(const TString& text);
    /// Moves the file to `name` in its folder, asking again (`AskRetry`) on a failure, for an
    /// empty name or one that is no file name in a folder, and for the name of another file
    /// that exists; then redraws the item's cell.
    void Rename(const TString& name);
    /// Draws the icon of view mode `mode` into `rect`; falls back to the page's default icon, and
    /// drops a failure of that.
    void DrawIcon(KPort& port, const Rect16& rect, int16_t mode);
    /// Reads the file as a scene: the whole scene (`whole`, a `TScene` with one reference), or
    /// the nodes to insert in a new `TPointerList`: one `TSceneInstance` when the browser
    /// inserts scenes as instances (its scene carries one reference for the receiver), else
    /// the top-level nodes with their placements. Owned by the caller; failures pass on.
    void* ReadScene(bool whole);

    KFileSpec& GetFile() { return *fFile; }
    OSType GetKind() const { return fKind; }
    LibraryItemType GetType() const { return fType; }
    TLibraryFamily* GetFamily() const { return fFamily; }
    /// Set by the family on insertion.
    void SetFamily(TLibraryFamily* family) { fFamily = family; }
    TBrowserPage* GetPage() const { return fPage; }
    /// The page's caches (not owned); the previews are added to them.
    void SetIconCaches(KIconCache* smallIcons, KIconCache* largeIcons);
    int32_t GetSmallIconKey() const { return fSmallIconKey; }
    int32_t GetLargeIconKey() const { return fLargeIconKey; }

protected:
    /// The page's default icon id of view mode `mode` (1 small, else large).
    int32_t DefaultIcon(int16_t mode);
    /// Adds `image`'s pixels, scaled, to both caches (32 x 32 and 64 x 64), keeping the keys
    /// (the entries of earlier keys are released).
    void AddPreviewIcons(class TSharedImage& image);

    TLibraryFamily* fFamily = nullptr;
    TBrowserPage* fPage = nullptr;
    std::unique_ptr<KFileSpec> fFile;
    OSType fKind = 0;
    LibraryItemType fType;
    std::unique_ptr<TString255> fTypeName;
    TString255 fComment;
    int32_t fSmallIconKey = -1, fLargeIconKey = -1;
    KIconCache* fSmallIcons = nullptr;
    KIconCache* fLargeIcons = nullptr;
};

/// Objects, lights and cameras: a scene file.
class TSceneLibraryItem : public TLibraryItem {
public:
    using TLibraryItem::TLibraryItem;
    void Open() override;
    void* GetObject() override;        ///< `ReadScene(false)`
    void* GetObjectToWrite() override; ///< `ReadScene(true)`
};

/// A shader file: its object is the shader; renders a preview when the file has none.
class TShaderLibraryItem : public TLibraryItem {
public:
    explicit TShaderLibraryItem(TBrowserPage* page) : TLibraryItem(LibraryItemType::kShader, page) {}
    void Open() override;
    void* GetObject() override;
    void MakePreview() override;
};

/// A deformer file: its object is the deformer component.
class TDeformerLibraryItem : public TLibraryItem {
public:
    explicit TDeformerLibraryItem(TBrowserPage* page) : TLibraryItem(LibraryItemType::kDeformer, page) {}
    void Open() override;
    void* GetObject() override;
};

/// A behaviour file: its object is the list of behaviour components.
class TBehaviorLibraryItem : public TLibraryItem {
public:
    explicit TBehaviorLibraryItem(TBrowserPage* page) : TLibraryItem(LibraryItemType::kBehavior, page) {}
    void Open() override;
    void* GetObject() override;
};

/// A link file: its object is the link component.
class TLinkLibraryItem : public TLibraryItem {
public:
    explicit TLinkLibraryItem(TBrowserPage* page) : TLibraryItem(LibraryItemType::kLink, page) {}
    void Open() override;
    void* GetObject() override;
};

/// A render filter file: its object is the list of render filter components.
class TRenderFilterLibraryItem : public TLibraryItem {
public:
    explicit TRenderFilterLibraryItem(TBrowserPage* page)
        : TLibraryItem(LibraryItemType::kRenderFilter, page) {}
    void Open() override;
    void* GetObject() override;
};
