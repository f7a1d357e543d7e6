#include "modeler_windows/OutlineImport.h"

#include "controls/TProgressTask.h"
#include "draw2d/TDrawStyle.h"
#include "draw2d/TDrawTransform.h"
#include "draw2d_import/MetafileImport.h"
#include "draw2d_import/TAIReader.h"
#include "draw2d_import/TFilterRegistry.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TPointerList.h"
#include "foundation/TStream.h"
#include "foundation/TString.h"
#include "framework/Alerts.h"
#include "framework/KApplication.h"
#include "framework/KFileSpec.h"
#include "shapes2d/TShape2D.h"
#include "shapes2d/TShapeDrawing.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

namespace {

/// The creators of Illustrator's text files.
constexpr OSType kIllustratorCreators[] = {'ART3', 'ARTY', 'ARTZ'};
/// The read access of a `KFileSpec`.
constexpr int32_t kReadAccess = 1;
/// How a drawing sent by an import filter is turned the right way up.
constexpr float kFilterFlip[4] = {1, 0, 0, -1};

void DeleteShape(void* shape) {
    delete static_cast<TShape2D*>(shape);
}

/// A list of shapes that it owns, freeing them with itself until they are taken.
struct ShapeListFreer {
    void operator()(TPointerList* list) const {
        list->FreeAll(DeleteShape);
        delete list;
    }
};
using OwnedShapes = std::unique_ptr<TPointerList, ShapeListFreer>;

/// The files the open dialog appended, deleted with the list.
struct TChosenFiles {
    TPointerList list;
    TChosenFiles() = default;
    TChosenFiles(const TChosenFiles&) = delete;
    TChosenFiles& operator=(const TChosenFiles&) = delete;
    ~TChosenFiles() { list.FreeAll(DeleteFileSpec); }
};

/// The import's progress task: begun and the current progress task while it lives, ended and no
/// longer current on every way out.
class TImportProgress {
public:
    TImportProgress(int32_t total, const TString& message) : fTask(total, message, false) {
        fTask.Begin();
        SetCurrentProgressTask(&fTask);
    }
    ~TImportProgress() {
        SetCurrentProgressTask(nullptr);
        fTask.End();
    }
    TImportProgress(const TImportProgress&) = delete;
    TImportProgress& operator=(const TImportProgress&) = delete;

private:
    TProgressTask fTask;
};

/// The progress task's total for a file of `size` bytes: a step a byte, kept within the task's
/// range (it counts sixteenths of a step in 32 bits).
int32_t ProgressTotal(int32_t size) {
    return std::clamp(size, 0, std::numeric_limits<int32_t>::max() / 16);
}

/// Opens the file for reading, runs `read` on its stream and closes the file, also when `read`
/// fails: the failure then passes on once the file is closed.
template <class Read>
void ReadOpenedFile(KFileSpec& file, Read read) {
    file.SetAccessMode(kReadAccess);
    file.Open(kOutlineReadBuffer);
    TFailureFrame frame;
    try {
        read(*FailIfNull(file.GetStream()));
        frame.Remove();
    } catch (const TFailure& failure) {
        // A failure of the close itself is dropped, so that the reader's failure is the one passed on.
        CloseAfterFailure(file);
        Failure(failure.Number(), failure.Message());
        return;
    }
    file.Close();
}

/// New outlines of the drawing's top-level shapes, every segment cubic: each path as one copy,
/// each compound group as one. The copies collected for the editor keep straight segments,
/// which the extrusion mesh refuses (failure 1004), so each is copied again with lines turned
/// into cubics.
OwnedShapes CollectOutlines(const TShapeGroup& root) {
    OwnedShapes collected(new TPointerList);
    for (int32_t i = 1; i <= root.CountChildren(); ++i) root.GetChild(i)->CollectCubicCopies(*collected);
    OwnedShapes outlines(new TPointerList);
    for (int32_t i = 1; i <= collected->Count(); ++i) {
        std::unique_ptr<TShape2D> cubic(static_cast<TShape2D*>(collected->At(i))->CloneAsCubic(true));
        outlines->Append(cubic.get());
        cubic.release();
    }
    return outlines;
}

/// The transform of uniform scale `scale` that takes the centre of `bounds` to the origin.
TDrawTransform CentringTransform(const TShapeBounds& bounds, float scale) {
    TDrawTransform transform;
    const Vector2 offset{-(bounds.minX + bounds.maxX) * scale / 2, -(bounds.minY + bounds.maxY) * scale / 2};
    transform.SetMatrix(scale, 0, 0, scale, offset);
    return transform;
}

} // namespace

bool IsIllustratorOutlineFile(OSType type, OSType creator) {
    // NOTE: files carry no creator here, so an .eps file (type 'EPSF') is taken whatever its
    // creator; only plain text files need an Illustrator creator.
    if (type == kIllustratorType || type == kEPSType) return true;
    if (type != kTextType) return false;
    for (OSType illustrator : kIllustratorCreators)
        if (creator == illustrator) return true;
    return false;
}

bool HasIllustratorHeader(KFileSpec& file) {
    char head[10] = {};
    int32_t count = 0;
    TFailureFrame frame;
    try {
        ReadOpenedFile(file, [&](TStream& stream) { count = stream.Read(head, int32_t(sizeof head)); });
        frame.Remove();
    } catch (const TFailure&) {
        // A file that cannot be read has no header; the reader chosen otherwise says why.
        return false;
    }
    auto startsWith = [&](const char* prefix) {
        const size_t length = std::strlen(prefix);
        return size_t(count) >= length && std::memcmp(head, prefix, length) == 0;
    };
    return startsWith("%!PS-Adobe") || startsWith("%AI");
}

bool IsWmfFile(OSType type) {
    return type == kMetafileType;
}

bool CanImportWithFilter(KFileSpec& file) {
    const TFilterRegistry* registry = GetFilterRegistry();
    if (!registry) return false;
    OSType type = 0;
    file.GetDocumentType(type);
    return registry->HasImportFilter(type);
}

void ReadIllustratorOutline(KFileSpec& file, TShapeDrawing& drawing) {
    ReadOpenedFile(file, [&](TStream& stream) { ReadIllustratorFile(stream, drawing, nullptr, nullptr); });
}

void ReadMetafileOutline(KFileSpec& file, TShapeDrawing& drawing) {
    ReadOpenedFile(file, [&](TStream& stream) { ImportMetafile(stream, drawing, false); });
}

void ReadFilterOutline(KFileSpec& file, TShapeDrawing& drawing) {
    ImportWithFilter(*FailIfNull(GetFilterRegistry()), drawing, file);
    TDrawTransform flip;
    flip.SetMatrix(kFilterFlip[0], kFilterFlip[1], kFilterFlip[2], kFilterFlip[3], {0, 0});
    drawing.ApplyTransform(flip, false);
}

void EnsureOutlineImportTypes() {
    TPointerList* table = GetFileTypeTable();
    if (!table) return;
    OSType first = 0;
    {
        KFileTypeRecords records;
        ReadFileTypes(kIllustratorFileTypes, records.List());
        if (auto* record = static_cast<KFileType*>(records.List().First())) first = record->GetKey();
    }
    if (!FindFileTypeByKey(table, first)) AddOutlineImportTypes(kOutlineImportKind, *table);
}

std::unique_ptr<TPointerList> ImportOutlineFile(int32_t kind) {
    KApplication* application = GetApplication();
    if (!application) return nullptr;

    // 1. The import filters, and the outline types in the file-type table.
    std::unique_ptr<TFilterRegistry> registry(NewFilterRegistry());
    EnsureOutlineImportTypes();

    // 2. The file: the first one chosen, of the type chosen in the dialog.
    TChosenFiles files;
    OSType type = 0;
    if (!application->DoOpenDialog(kind, files.list, type, nullptr, nullptr, 0) || files.list.Count() < 1)
        return nullptr;
    KFileSpec& file = *static_cast<KFileSpec*>(files.list.At(1));
    OSType current = 0;
    file.GetDocumentType(current);
    // NOTE: only a type the file does not have yet is set. Setting a type that no record of the
    // file-type table holds renames the file's extension to its upper-case code, which on a
    // case-sensitive file system names another file ("drawing.txt" becomes "drawing.TXT").
    if (current != type) file.SetDocumentType(type);
    file.GetDocumentType(type);
    const OSType creator = file.GetCreator();

    // 3. The drawing, and the progress task the readers report to.
    auto drawing = std::make_unique<TShapeDrawing>();
    TString255 message;
    GetIndexedString(message, kOutlineImportStrings, 1);
    TImportProgress progress(ProgressTotal(file.GetSize()), message);

    // 4. The reader the type and creator call for.
    if (IsIllustratorOutlineFile(type, creator)) {
        ReadIllustratorOutline(file, *drawing);
    } else if (IsWmfFile(type)) {
        ReadMetafileOutline(file, *drawing);
    } else if (CanImportWithFilter(file)) {
        ReadFilterOutline(file, *drawing);
    } else if (HasIllustratorHeader(file)) {
        // An EPS or Illustrator file whose extension names none of their types.
        ReadIllustratorOutline(file, *drawing);
    } else {
        AlertByIDNoParams(kNoOutlineReaderAlert);
        return nullptr;
    }

    // 5. Closed outlines counter-clockwise.
    drawing->OrientPaths(false);

    // 6. Many paths make a slow section: the user says whether to go on.
    if (drawing->CountPaths() >= kManyPathsCount && AlertByIDNoParams(kManyPathsAlert) != kManyPathsGoOnItem)
        return nullptr;

    // 7. A plain stroked style.
    TDrawStyle style;
    style.hasStroke = 1;
    drawing->SetStyle(style);

    // 8. The scale and the centre.
    const TDrawTransform transform = CentringTransform(drawing->GetBounds(), kOutlineImportScale);

    // 9. The outlines, mapped.
    OwnedShapes outlines = CollectOutlines(drawing->GetRoot());
    drawing.reset();
    for (int32_t i = 1; i <= outlines->Count(); ++i)
        static_cast<TShape2D*>(outlines->At(i))->ApplyTransform(transform, false);

    // 10. The progress task, the chosen files and the registry go with their holders.
    return std::unique_ptr<TPointerList>(outlines.release());
}
