// shader_editor/TComponentDocument.cpp
#include "shader_editor/TComponentDocument.h"

#include "app/ComponentDocumentMakers.h"
#include "app/TSceneApplication.h"
#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "components/TResourceGuard.h"
#include "extension_views/TMultipleComponentChooser.h"
#include "extension_views/TSingleComponentChooser.h"
#include "foundation/AppContext.h"
#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "foundation/ResourceFile.h"
#include "foundation/TokenText.h"
#include "framework/KApplication.h"
#include "framework/KFileType.h"
#include "framework/KPixMap.h"
#include "framework/KPlatform.h"
#include "framework/KViewServer.h"
#include "image_store/TStoredImage.h"
#include "imaging/TPixelAccessor.h"
#include "scene/TSharedObjectRegistry.h"
#include "shader_editor/ComponentDocCommands.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Raised for a missing host or chooser view, and also for a family name that cannot be found.
constexpr int16_t kMissingView = -5;
/// The pictures of lists: filters, behaviours, any other family.
constexpr int32_t kFilterListPicture = 18110;
constexpr int32_t kBehaviorListPicture = 18109;
constexpr int32_t kComponentListPicture = 18108;

// `TPointerList` counts from 1, so valid indices run from 1 to `Count()`; the loops over
// components in these classes rely on this.
TExternalComponent* ComponentAt(const TPointerList& list, int32_t index) {
    return static_cast<TExternalComponent*>(list.At(index));
}

// The clone comes with a reference the caller must release; null passes through as null, which
// lets `KeepCopy` clear the kept state.
TExternalComponent* CloneOrNone(TExternalComponent* component) {
    return component ? static_cast<TExternalComponent*>(component->Clone()) : nullptr;
}

/// The preview of `components`: the one component's own picture, or the family's list picture;
/// null when there is none to make. A failure on the way is the world's (a module's picture
/// missing or damaged): the guard has put the resources back, and the file goes without preview.
std::unique_ptr<TStoredImage> MakePreview(const TPointerList& components, OSType family) {
    // No components means no preview. Exactly one uses its own picture, and without component info
    // or with a negative resource id it gets none, not the family picture. Two or more use the
    // family picture: three "post" components give 18110.
    const int32_t count = components.Count();
    if (count == 0) return nullptr;
    TComponentInfo* info = nullptr;
    int32_t picture = DefaultComponentPictureID(family);
    if (count == 1) {
        TExternalComponent* component = ComponentAt(components, 1);
        info = component ? component->GetComponentInfo() : nullptr;
        if (!info || info->GetResourceID() < 0) return nullptr;
        picture = info->GetResourceID();
    }
    auto image = std::make_unique<TStoredImage>();
    TFailureFrame frame;
    try {
        image->Allocate(kComponentPreviewSide, kComponentPreviewSide, 32);
        // The guard lives inside the try block, so its destructor has run before the catch clause
        // returns. `info` is null for a list of several components, whose picture belongs to the
        // family and not to one component.
        TResourceGuard guard = TResourceGuard::ForComponentInfo(info);
        DrawPictureIntoImage(picture, *image);
        frame.Remove();
    } catch (const TFailure&) {
        // No preview: the document is written all the same.
        return nullptr;
    }
    return image;
}

/// A library file's top level: the header block to `header`, every other key to `body`.
class TLibraryFileReader : public TTokenObject {
public:
    TLibraryFileReader(TComponentDocument& document, TComponentFamilyReader& body)
        : fDocument(document), fBody(body) {}
    bool ReadToken(OSType key, TStream& stream) override {
        // The preview and the component tokens both take this path; the body reader picks out the
        // keys it knows.
        if (key != kLibraryHeaderKey && key != kLibraryHeaderAltKey) return fBody.ReadToken(key, stream);
        TLibraryHeader header;
        header.ReadBlock(stream);
        if (const TString255* comment = header.GetComment()) fDocument.SetComment(*comment);
        // A header without a kind reads as a scene's, which names no component family.
        if (fBody.GetFamily() == 0 && header.GetKind() != kSceneLibraryKind)
            fBody.SetFamily(header.GetKind());
        return true;
    }

private:
    TComponentDocument& fDocument;
    TComponentFamilyReader& fBody;
};

// Gives each document class a plain function whose address fits the shell's table of makers.
template <class Document>
KDocument* MakeDocument(KFileSpec* file, OSType family) {
    return new Document(file, family);
}

} // namespace

// TComponentDocument -------------------------------------------------------------------------------

TComponentDocument::TComponentDocument(KFileSpec* file, OSType family)
    : TLibraryDocument(file, family), fFamily(family) {}

TComponentDocument::~TComponentDocument() = default;

// The order matters: `WindowsMade` leads to `ShowCurrent`, which finds a chooser to fill only
// after the derived class's `MakeWindows` has made it.
void TComponentDocument::OpenWindows() {
    MakeWindows();
    WindowsMade();
}

void TComponentDocument::GetFileTypes(int32_t, TPointerList& types) {
    ReadFileTypes(kComponentDocFileTypes, types);
}

void TComponentDocument::WritePrintSettings(TStream& stream, OSType, bool copy) {
    WriteData(stream, copy);
}

void TComponentDocument::WriteData(TStream& stream, bool) {
    WriteBody(stream);
}

void TComponentDocument::ReadData(TStream& stream, int32_t) {
    ReadBody(stream);
}

void TComponentDocument::MakeWindows() {
    KWindow* window = FailIfNull(GetViewServer().MakeWindow(kComponentDocWindowView, this));
    fWindow = window;
    // `TComponentDocWindow` builds the title through `GetFamilyName`, so a document whose family
    // is not registered already fails here with -5, before the window opens.
    window->SetTitleName(fName);
    window->Open();
    window->Select();
    // The derived documents build their chooser inside this view, so they must call this method
    // before anything else in their own `MakeWindows`.
    fHostView = window->FindSubView(kComponentDocHostId);
    if (!fHostView) Failure(kMissingView, 0);
}

void TComponentDocument::WindowsMade() {
    // Passing the family already stored skips the title, which `MakeWindows` has set, but still
    // sets the library kind and fills the chooser.
    if (fFamily != 0) SetFamily(fFamily);
}

void TComponentDocument::SetFamily(OSType family) {
    if (family != fFamily) {
        fFamily = family;
        if (fWindow) fWindow->SetTitleName(fName);
    }
    // Runs even for an unchanged family, because `WindowsMade` counts on this call to show the
    // state a file was read into.
    SetLibraryKind(family);
    ShowCurrent();
}

void TComponentDocument::GetFamilyName(TString& name) {
    TComponentRegistry* registry = GetComponentRegistry();
    TComponentFamily* family = registry ? registry->FindFamily(fFamily) : nullptr;
    if (!family) Failure(kMissingView, 0);
    name.SetText(family->name);
}

void TComponentDocument::WriteComponents(TStream& stream, const TPointerList& components) {
    // The preview is made before a byte is written, since the header carries the has-preview flag
    // and precedes the image. When the picture fails to load, the flag is false and no 'prvw'
    // block follows, so the two agree.
    const std::unique_ptr<TStoredImage> preview = MakePreview(components, fFamily);
    SetHasPreview(preview != nullptr);
    WriteLibraryHeader(stream);
    if (preview) preview->WriteBlock(stream, kComponentPreviewKey);
    for (int32_t i = 1; i <= components.Count(); ++i) WriteComponentRef(stream, ComponentAt(components, i));
}

void TComponentDocument::ReadWithHeader(TStream& stream, TComponentFamilyReader& reader) {
    TLibraryFileReader file(*this, reader);
    file.ReadFromStream(stream);
    // A family found in the header was stored only in the reader; here it reaches the document and
    // its library kind. A document that had a family keeps it whatever the header says.
    if (fFamily == 0 && reader.GetFamily() != 0) {
        fFamily = reader.GetFamily();
        SetLibraryKind(fFamily);
    }
}

// TFilterBehaviorDocument --------------------------------------------------------------------------

TFilterBehaviorDocument::TFilterBehaviorDocument(KFileSpec* file, OSType family)
    : TComponentDocument(file, family) {
    SetDocumentKind(kFilterBehaviorKind);
}

TFilterBehaviorDocument::~TFilterBehaviorDocument() {
    // The lists do not release what they point to, so both are emptied by hand.
    ReleaseComponents(fCurrent);
    ReleaseComponents(fKept);
}

void TFilterBehaviorDocument::MakeWindows() {
    TComponentDocument::MakeWindows();
    fChooser = GetViewServer().MakeViewTree(this, fHostView, kComponentListDocView, {0, 0}, true);
    // The check is on the type as well as on presence: a view that is no
    // `TMultipleComponentChooser` fails too.
    if (!GetListChooser()) Failure(kMissingView, 0);
    fChooser->InvalidateAll();
}

void TFilterBehaviorDocument::WriteBody(TStream& stream) {
    WriteComponents(stream, fCurrent);
}

void TFilterBehaviorDocument::ReadBody(TStream& stream) {
    TComponentListReader reader(fFamily);
    ReadWithHeader(stream, reader);
    // The old components go only after the whole file has been read, so a failure while reading
    // leaves the current list as it was. The kept copies are then made from the new list, and the
    // next change has the loaded state as its "before".
    ReleaseComponents(fCurrent);
    reader.TakeList(fCurrent);
    KeepCopies(fCurrent);
}

void TFilterBehaviorDocument::GetFamilyName(TString& name) {
    TComponentDocument::GetFamilyName(name);
    TString255 suffix;
    GetIndexedString(suffix, kComponentListNameStrings, kComponentListNameItem);
    name.Append(suffix);
}

void TFilterBehaviorDocument::CommitChange() {
    TMultipleComponentChooser* chooser = GetListChooser();
    if (!chooser) return;
    // The chooser's answer holds a reference to each component, which `releaser` gives back on
    // every way out. It is declared after `newList` and so is destroyed first, while the list
    // still exists.
    std::unique_ptr<TPointerList> newList = chooser->GetComponents();
    struct Releaser {
        TPointerList& list;
        ~Releaser() { ReleaseComponents(list); }
    } releaser{*newList};
    // The command must be made before `KeepCopies`: until then `fKept` is the state before this
    // change, afterwards it is the new one, and undo would have nothing to go back to.
    auto* command = new TComponentListEditCommand(*newList, fKept, chooser, this);
    KeepCopies(*newList);
    // The chooser shows the new list already; it becomes current as well.
    ReleaseComponents(fCurrent);
    AppendClones(fCurrent, *newList);
    // Once posted, the command belongs to the application; without an application it is deleted
    // here, and the change stays in the document with no undo.
    if (KApplication* application = GetApplication())
        application->PostCommand(command);
    else
        delete command;
}

void TFilterBehaviorDocument::SetComponents(const TPointerList& list) {
    TPointerList clones;
    // Cloned before anything is released, so `list` may be the document's own `fCurrent` or
    // `fKept`. The clones' references pass to `fCurrent` in the loop below; the local list
    // releases nothing.
    AppendClones(clones, list);
    ReleaseComponents(fCurrent);
    for (int32_t i = 1; i <= clones.Count(); ++i) fCurrent.Append(clones.At(i));
    KeepCopies(fCurrent);
    ShowCurrent();
}

void TFilterBehaviorDocument::KeepCopies(const TPointerList& list) {
    // Releases before cloning, so `list` must not be `fKept` itself.
    ReleaseComponents(fKept);
    AppendClones(fKept, list);
}

TMultipleComponentChooser* TFilterBehaviorDocument::GetListChooser() const {
    return dynamic_cast<TMultipleComponentChooser*>(fChooser);
}

void TFilterBehaviorDocument::ShowCurrent() {
    // Filling the chooser can send change events; while the flag is up, the window's `DoEvent`
    // drops them and they do not become undoable commands.
    TShowingState showing(*this);
    if (TMultipleComponentChooser* chooser = GetListChooser()) chooser->SetComponents(fFamily, &fCurrent);
}

// TDeformLinkDocument ------------------------------------------------------------------------------

TDeformLinkDocument::TDeformLinkDocument(KFileSpec* file, OSType family) : TComponentDocument(file, family) {
    SetDocumentKind(kDeformLinkKind);
}

TDeformLinkDocument::~TDeformLinkDocument() {
    TakeCurrent(nullptr);
    KeepCopy(nullptr);
}

void TDeformLinkDocument::MakeWindows() {
    TComponentDocument::MakeWindows();
    KView* view = GetViewServer().MakeViewTree(this, fHostView, kSingleComponentDocView, {0, 0}, true);
    view->InvalidateAll();
    // Unlike the list document, the chooser here is a subview of the tree just made, not its root.
    fChooser = dynamic_cast<TSingleComponentChooser*>(view->FindSubView(kSingleChooserId));
    if (!fChooser) Failure(kMissingView, 0);
}

void TDeformLinkDocument::WriteBody(TStream& stream) {
    // A chooser that shows nothing answers null, which clears the current component, and the file
    // is written without one. With no chooser, as before the windows exist, `fCurrent` is written
    // as it stands.
    if (TSingleComponentChooser* chooser = GetSingleChooser()) {
        TExternalComponent* shown = nullptr;
        chooser->GetComponent(shown);
        TakeCurrent(shown);
        // `GetComponent` hands out a reference, and `TakeCurrent` has added its own, so this one
        // is given back.
        if (shown) shown->Release();
    }
    TPointerList components;
    if (fCurrent) components.Append(fCurrent);
    WriteComponents(stream, components);
}

void TDeformLinkDocument::ReadBody(TStream& stream) {
    TComponentReader reader(fFamily);
    ReadWithHeader(stream, reader);
    TExternalComponent* component = reader.TakeComponent();
    // The document takes its own reference and clones the kept copy, then the reference handed
    // over by the reader is dropped. A file with no matching component leaves both null.
    TakeCurrent(component);
    KeepCopy(component);
    if (component) component->Release();
}

void TDeformLinkDocument::CommitChange() {
    TSingleComponentChooser* chooser = GetSingleChooser();
    if (!chooser) return;
    TExternalComponent* shown = nullptr;
    chooser->GetComponent(shown);
    TComponentHold hold(shown);
    if (shown) shown->Release(); // the hold keeps it to the end
    // As in the list document, the command takes `fKept` as the earlier state, so `KeepCopy` has
    // to wait until it is made.
    auto* command = new TComponentEditCommand(shown, fKept, chooser, this);
    KeepCopy(shown);
    TakeCurrent(shown);
    if (KApplication* application = GetApplication())
        application->PostCommand(command);
    else
        delete command;
}

void TDeformLinkDocument::SetComponent(TExternalComponent* component) {
    TakeCurrent(component);
    KeepCopy(component);
    TShowingState showing(*this);
    if (TSingleComponentChooser* chooser = GetSingleChooser())
        chooser->SetComponent(fCurrent, TSingleComponentChooser::SelectItem::Yes);
}

TSingleComponentChooser* TDeformLinkDocument::GetSingleChooser() const {
    return dynamic_cast<TSingleComponentChooser*>(fChooser);
}

// Hands over the family along with the component, whereas `SetComponent` changes only the
// component within the family on show.
void TDeformLinkDocument::ShowCurrent() {
    TShowingState showing(*this);
    if (TSingleComponentChooser* chooser = GetSingleChooser())
        chooser->SetFamily(fFamily, true, false, fCurrent);
}

void TDeformLinkDocument::TakeCurrent(TExternalComponent* component) {
    // The new reference is added before the old one is dropped; otherwise taking the component
    // that is already current could destroy it in between.
    if (component) component->AddRef();
    if (fCurrent) fCurrent->Release();
    fCurrent = component;
}

void TDeformLinkDocument::KeepCopy(TExternalComponent* component) {
    // Cloning first lets `component` be `fKept` itself, and keeps the old copy if cloning fails.
    TExternalComponent* copy = CloneOrNone(component);
    if (fKept) fKept->Release();
    fKept = copy;
}

// TComponentDocWindow ------------------------------------------------------------------------------

TRegisteredClass<TComponentDocWindow> gComponentDocWindowClass("TComponentDocWindow");

bool TComponentDocWindow::IsControlChangeEvent(int32_t eventNumber) {
    switch (eventNumber) {
    case 3:
    case 4:
    case 11:
    case 12:
    case 20:
    case 42:
    case 43:
    case 44:
    case 1500:
    case 1600:
        return true;
    default:
        return false;
    }
}

void TComponentDocWindow::DoEvent(int32_t eventNumber, KObject*, void*) {
    if (!IsControlChangeEvent(eventNumber)) return;
    TComponentDocument* document = GetComponentDocument();
    // Filling the chooser sends the same events as the user does, and `TShowingState` marks that
    // time. Without this test, showing a state would mark the document changed and post a command.
    if (!document || document->IsShowingState()) return;
    document->Changed(0, this);
    document->CommitChange();
}

void TComponentDocWindow::SetTitleName(const TString& name) {
    TComponentDocument* document = GetComponentDocument();
    if (!document || document->GetFamily() == 0) {
        KWindow::SetTitleName(name);
        return;
    }
    TString255 title;
    // The call is virtual, so a list document's title also carries its suffix after the family
    // name.
    document->GetFamilyName(title);
    title.Append(TString15(": "));
    title.Append(name);
    SetTitle(title);
}

TComponentDocument* TComponentDocWindow::GetComponentDocument() const {
    return dynamic_cast<TComponentDocument*>(GetDocument());
}

// Readers ------------------------------------------------------------------------------------------

TComponentListReader::~TComponentListReader() {
    ReleaseComponents(fList);
}

bool TComponentListReader::ReadToken(OSType key, TStream& stream) {
    // With family 0 no key is taken as a component, so the family must be set before the component
    // tokens arrive. A reference that reads as null is consumed but not added.
    if (fFamily == 0 || key != fFamily) return TComponentFamilyReader::ReadToken(key, stream);
    if (TExternalComponent* component = ReadComponentRef(stream, key)) fList.Append(component);
    return true;
}

void TComponentListReader::TakeList(TPointerList& list) {
    for (int32_t i = 1; i <= fList.Count(); ++i) list.Append(fList.At(i));
    // Forgets the components without releasing them; otherwise the destructor would release
    // references that now belong to `list`.
    fList.RemoveAll();
}

TComponentReader::~TComponentReader() {
    if (fComponent) fComponent->Release();
}

bool TComponentReader::ReadToken(OSType key, TStream& stream) {
    if (key == 'TABL') {
        GetSharedObjectRegistry().ReadBlock(stream);
        return true;
    }
    if (fFamily == 0 || key != fFamily) return TComponentFamilyReader::ReadToken(key, stream);
    // The new component is read before the old one is released, so a failure while reading leaves
    // the first in place. A null answer also replaces it.
    TExternalComponent* component = ReadComponentRef(stream, key);
    if (fComponent) fComponent->Release();
    fComponent = component;
    return true;
}

TExternalComponent* TComponentReader::TakeComponent() {
    // Leaves null behind, so the destructor does not release what the caller now owns; a second
    // call answers null.
    return std::exchange(fComponent, nullptr);
}

// Pictures -----------------------------------------------------------------------------------------

int32_t DefaultComponentPictureID(OSType family) {
    switch (family) {
    case 'post':
        return kFilterListPicture;
    case 'treb':
        return kBehaviorListPicture;
    default:
        return kComponentListPicture;
    }
}

void DrawPictureIntoImage(int32_t pictureID, TStoredImage& image) {
    KResourceFile* file = nullptr;
    // For example, 0x00031F40 reads 'PICT' 8000 from file number 3, while 18108 has no high part
    // and leaves `file` null.
    if (pictureID > 0xFFFF) file = FindResourceFileByNumber(static_cast<int16_t>(pictureID >> 16));
    std::unique_ptr<KPixMap> pixMap(FailIfNull(NewPixMap()));
    ReadIconResource(*pixMap, file, 'PICT', static_cast<int16_t>(pictureID & 0xFFFF));

    int16_t width = 0, height = 0, depth = 0;
    pixMap->GetSize(width, height, depth);
    // Only the overlap is copied, without scaling: a 32 x 32 picture in a 64 x 64 image fills the
    // top-left quarter and leaves the other pixels untouched.
    const int32_t columns = std::min<int32_t>(width, image.GetWidth());
    const int32_t rows = std::min<int32_t>(height, image.GetHeight());
    if (columns <= 0 || rows <= 0) return;
    // Only the depths whose rows the loop below knows how to walk.
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32)
        Failure(kMalformedResource, 0);

    // The colour table of indexed pixels; an index beyond it is black.
    RGBColor16* table = nullptr;
    int16_t tableCount = 0;
    if (depth <= 8) pixMap->GetColorTable(table, tableCount);
    // The table is the caller's to free, and the holder does so on the failure paths below as
    // well; for deeper pictures it holds null.
    const std::unique_ptr<RGBColor16, BlockFreer> tableHolder(table);
    int16_t redAt = 0, greenAt = 1, blueAt = 2, pixelBytes = 4;
    // Red, green and blue positions and the pixel size come from the pixel map, so the loop
    // assumes no byte order; the initial values are not used for shallower pictures.
    if (depth >= 24) pixMap->GetPixelLayout(redAt, greenAt, blueAt, pixelBytes);

    // Allocated before `GetBaseAddress`, so that nothing between it and `UnlockBits` allocates
    // memory.
    std::vector<uint32_t> pixels(size_t(columns) * size_t(rows), 0);
    int32_t stride = 0;
    const uint8_t* base = pixMap->GetBaseAddress(stride);
    if (!base) Failure(kMalformedResource, 0);
    for (int32_t v = 0; v < rows; ++v) {
        const uint8_t* row = base + int64_t(v) * stride;
        uint32_t* out = &pixels[size_t(v) * size_t(columns)];
        for (int32_t h = 0; h < columns; ++h) {
            uint32_t red = 0, green = 0, blue = 0;
            if (depth <= 8) {
                const int32_t perByte = 8 / depth;
                // The leftmost pixel sits in the highest bits. At depth 2, column 5 has 4 pixels
                // per byte, so it is in byte 1 with shift 8 - 2 * (1 + 1) = 4 and mask 3.
                const int32_t shift = 8 - depth * (h % perByte + 1);
                const int32_t index = (row[h / perByte] >> shift) & ((1 << depth) - 1);
                if (index < tableCount) {
                    red = table[index].red >> 8;
                    green = table[index].green >> 8;
                    blue = table[index].blue >> 8;
                }
            } else if (depth == 16) {
                // The high byte comes first, with five bits each for red, green and blue below an
                // unused top bit. Bytes 0x42 0x10 give 16 in each channel, and 16 * 255 / 31 =
                // 131; the full 31 gives 255.
                const uint32_t p = uint32_t(row[h * 2]) << 8 | row[h * 2 + 1];
                red = ((p >> 10) & 31) * 255 / 31;
                green = ((p >> 5) & 31) * 255 / 31;
                blue = (p & 31) * 255 / 31;
            } else {
                const uint8_t* p = row + int64_t(h) * pixelBytes;
                red = p[redAt];
                green = p[greenAt];
                blue = p[blueAt];
            }
            // Packed as 0x00RRGGBB: red 255, green 128, blue 0 becomes 0xFF8000.
            out[h] = red << 16 | green << 8 | blue;
        }
    }
    pixMap->UnlockBits();

    TPixelBufferDesc desc;
    desc.data = reinterpret_cast<uint8_t*>(pixels.data());
    // Each packed pixel is described as one 32-bit component, not as separate colours. Rows follow
    // one another without padding, so 64 columns make 256 bytes a row.
    desc.bitsPerComponent = 32;
    desc.components = 1;
    desc.rowBytes = columns * 4;
    image.WriteRect(Rect32{0, 0, rows, columns}, desc, ChannelRange{0, 0, 1});
}

// Registration -------------------------------------------------------------------------------------

void RegisterComponentDocClasses() {
    (void)gComponentDocWindowClass;
    // The maker decides the document class: families that hold one component get the single
    // chooser, families that hold a list get the multiple one.
    RegisterComponentDocumentMaker('defo', &MakeDocument<TDeformLinkDocument>);
    RegisterComponentDocumentMaker('link', &MakeDocument<TDeformLinkDocument>);
    RegisterComponentDocumentMaker('post', &MakeDocument<TFilterBehaviorDocument>);
    RegisterComponentDocumentMaker('treb', &MakeDocument<TFilterBehaviorDocument>);
}
