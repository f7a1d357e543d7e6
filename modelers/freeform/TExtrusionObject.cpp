// modelers/freeform/TExtrusionObject.cpp - the free-form master: its body, copies, accessors,
// box and interface object.
#include "modelers/freeform/TExtrusionObject.h"

#include "modelers/freeform/ExtrusionParameters.h"
#include "modelers/freeform/IconFamilies.h"
#include "modelers/freeform/TExtrusionPath.h"
#include "modelers/freeform/TExtrusionSection.h"
#include "modelers/freeform/TPathPoint.h"

#include "foundation/Failure.h"
#include "foundation/NumberText.h"
#include "foundation/TokenText.h"
#include "interfaces/FacetRecord.h"
#include "interfaces/InterfaceIds.h"
#include "interfaces/NativeWrappers.h"
#include "scene/ParameterName.h"
#include "scene/TFacetIterator.h"
#include "scene/TScene.h"
#include "scene/UVSpaceList.h"
#include "shapes2d/TShapeDrawing.h"

#include <algorithm>
#include <cstring>
#include <new>

// Grid -------------------------------------------------------------------------------------------

bool TModelerGrid::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case 'valu':
        // The number from the stream goes through UsableStep before it is kept, so the raw value
        // never reaches fValue directly.
        fValue = UsableStep(ReadFloatToken(stream));
        return true;
    case 'incr':
        fIncrement = ReadIntToken(stream);
        return true;
    case 'show':
        fShow = ReadBoolToken(stream) ? 1 : 0;
        return true;
    case 'snap':
        fSnap = ReadBoolToken(stream) ? 1 : 0;
        return true;
    case 'spct':
        ReadVector3Value(stream, fSpaceCentre);
        return true;
    case 'spsz':
        fSpaceSize = ReadFloatToken(stream);
        return true;
    default:
        // Keys the grid does not know go to the base, whose answer is passed back unchanged.
        return TTokenObject::ReadToken(key, stream);
    }
}

// Each key written here has its case in ReadToken. A new field needs both, or it falls back to its
// default when a scene is read again.
void TModelerGrid::WriteTokens(TStream& stream) {
    WriteFloatToken(stream, 'valu', fValue);
    WriteIntToken(stream, 'incr', fIncrement);
    WriteBoolToken(stream, 'show', fShow != 0);
    WriteBoolToken(stream, 'snap', fSnap != 0);
    WriteVector3Token(stream, 'spct', fSpaceCentre);
    WriteFloatToken(stream, 'spsz', fSpaceSize);
}

// Construction -----------------------------------------------------------------------------------

TExtrusionObject::TExtrusionObject() : fPath(new TExtrusionPath(this)) {
    LoadIconFamily(kExtrusionIconId, kObjectIconVariants);
}

// The interface object is deleted outright and not released: its AddRef and Release count on this
// object, so it has no count of its own and lives exactly as long as its owner.
TExtrusionObject::~TExtrusionObject() {
    delete fInterface;
    delete fPath;
    delete fGrid;
}

// Token object -----------------------------------------------------------------------------------

bool TExtrusionObject::ReadToken(OSType key, TStream& stream) {
    // The flags are stored directly and not through their setters, which would reset envelope
    // values or finish a path edit while the object is still half read.
    switch (key) {
    case 'cl  ':
        fClosed = ReadBoolToken(stream) ? 1 : 0;
        return true;
    case 'ev  ':
        fEnvelopeOn = ReadBoolToken(stream) ? 1 : 0;
        return true;
    case 'evhs':
        fEnvelopeHorizontalSymmetric = ReadBoolToken(stream) ? 1 : 0;
        return true;
    case 'evs ':
        fEnvelopeSymmetric = ReadBoolToken(stream) ? 1 : 0;
        return true;
    case 'evvs':
        fEnvelopeVerticalSymmetric = ReadBoolToken(stream) ? 1 : 0;
        return true;
    case 'pi  ':
        fSweep = ReadBoolToken(stream) ? 1 : 0;
        return true;
    case 'grid':
        // The old grid is dropped first so that MakeGrid makes one with defaults: a key missing
        // from the block then gets its default and not the earlier grid's value. Clearing the
        // pointer also keeps the destructor from deleting the grid twice if making the new one
        // fails.
        delete fGrid;
        fGrid = nullptr;
        MakeGrid()->ReadBlock(stream);
        return true;
    case 'ph  ':
        // A path read replaces the one the object had.
        SetPath(new TExtrusionPath(this), true);
        // The new path is installed before its block is read, so a failure midway leaves it owned
        // by this object and it is deleted with it.
        fPath->ReadBlock(stream);
        if (fOldFormatRead)
            ConvertOldFormatPath();
        else
            RefreshPath();
        return true;
    default:
        return TMeshCachingPrimitive::ReadToken(key, stream);
    }
}

// The flags go out before the path on purpose. ReadToken refreshes or converts the path as soon as
// 'ph  ' is read, and that work depends on flags such as closed, sweep and envelope, which must be
// in place by then.
void TExtrusionObject::WriteTokens(TStream& stream) {
    TMeshCachingPrimitive::WriteTokens(stream);
    WriteBoolToken(stream, 'pi  ', fSweep != 0);
    WriteBoolToken(stream, 'cl  ', fClosed != 0);
    WriteBoolToken(stream, 'ev  ', fEnvelopeOn != 0);
    WriteBoolToken(stream, 'evs ', fEnvelopeSymmetric != 0);
    WriteBoolToken(stream, 'evvs', fEnvelopeVerticalSymmetric != 0);
    WriteBoolToken(stream, 'evhs', fEnvelopeHorizontalSymmetric != 0);
    fPath->WriteBlock(stream, 'ph  ');
    if (fGrid) fGrid->WriteBlock(stream, 'grid');
    // An object that is in no scene, or whose scene has export mode 0, writes no facets and no UV
    // spaces.
    if (TScene* scene = GetScene(); scene && scene->GetFacetExportMode() != 0)
        WriteFacetExport(stream, scene->GetFacetExportMode(), scene->GetFacetExportLevel());
}

void TExtrusionObject::WriteFacetExport(TStream& stream, int32_t mode, float level) {
    // Only modes 1 and 2 write facets; any other mode that is not 0 skips to the UV space list
    // below.
    if (mode == 1 || mode == 2) {
        MeshRecord mesh;
        // Frees the mesh on every way out of this block, including a failure while tessellating or
        // writing. The iterator is declared later and is therefore destroyed before the mesh it is
        // attached to.
        struct FreeMesh {
            MeshRecord& mesh;
            ~FreeMesh() { FreeMeshRecord(mesh); }
        } freeMesh{mesh};
        // The level is cut to a whole number and is at least 1: 2.9 gives 2, and 0.4 gives 0,
        // which is raised to 1.
        TessellateLevel(std::max<int32_t>(1, static_cast<int32_t>(level)), mesh);
        BeginTokenBlock(stream, 'ff  ');
        TFacetIterator facets;
        facets.Attach(mesh);
        while (facets.Next()) {
            const FacetRecord& facet = facets.Facet();
            // The three vertices: position, normal and UV each.
            float values[24];
            // The copy takes the three vertices as one run of floats, 3 x 8 = 24, so it holds only
            // while FacetVertex is exactly eight floats without padding. A change to that record
            // stops the build here instead of writing shifted numbers.
            static_assert(sizeof(values) == 3 * sizeof(FacetVertex));
            std::memcpy(values, facet.vertex, sizeof(values));
            // Each facet is a block of its own with the same key as the block around the whole
            // list, so a reader has to tell the two apart by nesting.
            BeginTokenBlock(stream, 'ff  ');
            WriteFloatArrayToken(stream, 'p3  ', 24, values);
            WriteIntToken(stream, 'uvid', facet.uvSpace);
            EndTokenBlock(stream);
        }
        EndTokenBlock(stream);
    }
    TDynamicArray spaces(static_cast<int16_t>(sizeof(UVSpaceRecord)));
    const int32_t count = GetNbrUVSpace();
    for (int32_t index = 0; index < count; ++index) {
        UVSpaceRecord space;
        GetUVSpace(index, space);
        // Positions in the array count from 1, so Count() + 1 appends and the list keeps the order
        // of the UV space indices.
        spaces.InsertAt(spaces.Count() + 1, &space);
    }
    WriteUVSpaceList(stream, spaces);
}

void TExtrusionObject::ConvertOldFormatPath() {
    // Clears the old records however the conversion ends: after the last record, at the early
    // return with the envelope off, or when a failure is raised.
    struct FreeRecords {
        TExtrusionPath* path;
        ~FreeRecords() { path->ClearOldItemRecords(); }
    } freeRecords{fPath};
    // Symmetry has to be off before the next steps: RecentreAutomaticEnvelopes does nothing while
    // all sides are symmetric, and the recorded sides below are independent of each other, so
    // linked sides must not follow one another.
    fEnvelopeSymmetric = fEnvelopeVerticalSymmetric = fEnvelopeHorizontalSymmetric = 0;
    RecentreAutomaticEnvelopes();
    RefreshPath();
    if (!fEnvelopeOn) return;
    const std::vector<OldPathItemRecord>& records = fPath->GetOldItemRecords();
    const int32_t vertices = fPath->GetVertexCount();
    // The same count as GetItemCount: two vertices have 3 x 2 - 2 = 4 items and so need four
    // records. Any other number raises -1 before a point is changed.
    const int32_t items = vertices > 0 ? 3 * vertices - 2 : 0;
    if (static_cast<int32_t>(records.size()) != items) Failure(-1);
    for (const OldPathItemRecord& record : records) {
        TPathPoint* point = GetItem(record.item);
        if (!point) Failure(-1);
        // The recorded points are set after the refresh, so they are the last word on each item's
        // envelope.
        point->SetEnvelopePoint(kEnvelopeTop, record.top);
        point->SetEnvelopePoint(kEnvelopeBottom, record.bottom);
        point->SetEnvelopePoint(kEnvelopeRight, record.right);
        point->SetEnvelopePoint(kEnvelopeLeft, record.left);
    }
}

// Master -----------------------------------------------------------------------------------------

TMaster* TExtrusionObject::Clone(int16_t mode) {
    return FinishClone(new TExtrusionObject, mode);
}

void TExtrusionObject::CopyFrom(int16_t mode, TExtrusionObject* source) {
    if (source && source != this) source->CopyTo(mode, this);
}

void TExtrusionObject::CopyTo(int16_t mode, TMaster* target) {
    // The cast is unchecked: the target must be a TExtrusionObject.
    auto* other = static_cast<TExtrusionObject*>(target);
    CopyCacheTo(mode, other);
    other->SetFidelity(GetFidelity());
    // The clone replaces the path the target had, which is deleted. The flags follow without a
    // refresh, since SetSweep is called there with recompute off.
    other->SetPath(fPath->CloneFor(mode, other), true);
    CopyFlagsAndGridTo(other);
}

void TExtrusionObject::CopyFlagsAndGridTo(TExtrusionObject* target) {
    target->fEnvelopeOn = fEnvelopeOn;
    target->fEnvelopeSymmetric = fEnvelopeSymmetric;
    target->fEnvelopeVerticalSymmetric = fEnvelopeVerticalSymmetric;
    target->fEnvelopeHorizontalSymmetric = fEnvelopeHorizontalSymmetric;
    target->fClosed = fClosed;
    target->SetSweep(fSweep != 0, false);
    // The values are copied into the target's own grid; the two objects never share one, as each
    // destructor deletes its own.
    if (fGrid) *target->MakeGrid() = *fGrid;
}

bool TExtrusionObject::CanEdit() {
    return fPath->GetVertexCount() == 0;
}

void TExtrusionObject::GetBoundingBox(BBox3& box) {
    TMeshCachingPrimitive::GetBoundingBox(box);
    if (!box.IsEmpty()) return;
    // Without geometry: the section outlines where the sections stand.
    box.SetEmpty();
    for (int32_t k = 1; k <= fPath->GetVertexCount(); ++k)
        if (TExtrusionSection* section = GetSection(k)) section->AddBoundsToBox(box);
    // With no sections, or none that adds bounds, the answer is still a cube of edge 4 around the
    // origin and not an empty box.
    if (box.IsEmpty()) box = {{-2, -2, -2}, {2, 2, 2}};
}

void TExtrusionObject::UpdateForTime() {
    // gPathParameter is above 0 only once a path parameter has been declared, so the test also
    // keeps an undeclared number out of IsAnimated.
    if (GetAnimation() && gPathParameter > 0 && IsAnimated(gPathParameter)) {
        RefreshPath();
        DropFacets();
    }
}

IUnknown* TExtrusionObject::GetExtensionInterface() {
    IUnknown* master = TMeshCachingPrimitive::GetExtensionInterface();
    if (!fInterface) {
        // With the master's object made, the renderer interface is there without another round.
        IUnknown* renderer = master ? CreateRendererInterface() : nullptr;
        fInterface = new TExtrusionInterface(this, renderer, master);
        // The interface object controls the renderer interface (and the master's inside it): their
        // queries reach its identities, and what it does not know it passes back to them.
        SetNativeWrapperOuter(renderer, fInterface);
    }
    return fInterface;
}

void TExtrusionObject::DeclareParameters() {
    TMeshCachingPrimitive::DeclareParameters();
    if (!GetAnimation()) return;
    // The number is kept for SetPath, which replaces the sub-component under it, and for
    // UpdateForTime.
    gPathParameter = DeclareSubComponent(fPath, ParameterName(kNamePath), '3DPA');
}

// Path -------------------------------------------------------------------------------------------

void TExtrusionObject::TakePathFrom(TExtrusionObject* source, TExtrusionObject* target) {
    // The source gets its copy before the target takes the original, so the two objects never both
    // own one path. The source's SetPath must not delete the old path, because that is the very
    // one handed on.
    TExtrusionPath* copy = source->fPath->CloneFor(1, source);
    TExtrusionPath* taken = source->fPath;
    source->SetPath(copy, false);
    target->SetPath(taken, true);
    source->CopyFlagsAndGridTo(target);
}

void TExtrusionObject::SetPath(TExtrusionPath* path, bool deleteOld) {
    TExtrusionPath* old = fPath;
    fPath = path;
    path->SetObject(this);
    if (GetAnimation() && gPathParameter > 0) ReplaceSubComponent(path, gPathParameter);
    // A path may arrive with parameters declared for another object, as in TakePathFrom, so they
    // are cleared and declared again after SetObject has named the new owner.
    path->ClearParameters();
    path->DeclareParameters();
    // The old path goes last, once nothing here refers to it any more. Installing the path the
    // object already has must not delete it.
    if (deleteOld && old != path) delete old;
}

TExtrusionPath* TExtrusionObject::GetPath() {
    Prepare();
    return fPath;
}

int32_t TExtrusionObject::GetItemCount() {
    Prepare();
    const int32_t vertices = fPath->GetVertexCount();
    return vertices > 0 ? 3 * vertices - 2 : 0;
}

TPathPoint* TExtrusionObject::GetItem(int32_t index) {
    if (index < 1 || index > GetItemCount()) return nullptr;
    // Item 1 is the first vertex's centre. Remainder 0 is an in-handle, 1 a centre and 2 an
    // out-handle: item 3 gives 3 / 3 + 1 = vertex 2, point 0, and item 4 gives vertex 2, point 1.
    // The first in-handle and the last out-handle have no item number.
    return &fPath->GetVertex(index / 3 + 1)->GetPathPoint(index % 3);
}

// This and the const lookups below read the path as it stands, without the Prepare that GetPath,
// GetItemCount and GetItem run first.
int32_t TExtrusionObject::GetVertexCount() const {
    return fPath->GetVertexCount();
}

TExtrusionSection* TExtrusionObject::GetSection(int32_t index) const {
    TPathVertex* vertex = fPath->GetVertex(index);
    return vertex ? vertex->GetSection() : nullptr;
}

int32_t TExtrusionObject::GetVertexIndex(const TExtrusionSection* section) const {
    // Without this test a null section would match the first vertex that has no section.
    if (!section) return 0;
    for (int32_t k = 1; k <= fPath->GetVertexCount(); ++k)
        if (fPath->GetVertex(k)->GetSection() == section) return k;
    return 0;
}

int32_t TExtrusionObject::GetItemIndex(const TExtrusionSection* section) const {
    const int32_t vertex = GetVertexIndex(section);
    // The inverse of the numbering in GetItem for centres: vertex 1 is item 1, vertex 2 item 4,
    // vertex 3 item 7.
    return vertex > 0 ? 3 * vertex - 2 : 0;
}

Vector3 TExtrusionObject::GetItemPosition(int32_t index) {
    TPathPoint* point = GetItem(index);
    if (!point) Failure(-1);
    return point->GetPosition();
}

Vector3 TExtrusionObject::GetItemEnvelopePoint(int32_t index, int32_t side) {
    TPathPoint* point = GetItem(index);
    if (!point) Failure(-1);
    return point->GetEnvelopePoint(side);
}

TExtrusionSection* TExtrusionObject::NextSection(const TExtrusionSection* section, bool skipAutomatic) const {
    const int32_t from = GetVertexIndex(section);
    // A section on no vertex has to stop here, or the search would start at vertex 1 and answer
    // the first section. The search ends at the last vertex even when the path is closed.
    if (from == 0) return nullptr;
    for (int32_t k = from + 1; k <= fPath->GetVertexCount(); ++k) {
        TExtrusionSection* next = GetSection(k);
        if (next && !(skipAutomatic && next->IsAutomatic())) return next;
    }
    return nullptr;
}

TExtrusionSection* TExtrusionObject::PreviousSection(const TExtrusionSection* section, bool skipAutomatic) const {
    // A section on no vertex has index 0, so the loop starts at -1 and ends at once with null.
    for (int32_t k = GetVertexIndex(section) - 1; k >= 1; --k) {
        TExtrusionSection* previous = GetSection(k);
        if (previous && !(skipAutomatic && previous->IsAutomatic())) return previous;
    }
    return nullptr;
}

TExtrusionSection* TExtrusionObject::FirstSection() const {
    for (int32_t k = 1; k <= fPath->GetVertexCount(); ++k) {
        TExtrusionSection* section = GetSection(k);
        if (section && !section->IsAutomatic()) return section;
    }
    return nullptr;
}

int32_t TExtrusionObject::CountManualSections() const {
    int32_t count = 0;
    for (int32_t k = 1; k <= fPath->GetVertexCount(); ++k)
        if (TExtrusionSection* section = GetSection(k); section && !section->IsAutomatic()) ++count;
    return count;
}

bool TExtrusionObject::HasSegment() const {
    // Two vertices already mean 3 x 2 - 2 = 4 items, so the vertex count alone decides.
    return fPath->GetVertexCount() >= 2;
}

void TExtrusionObject::ClearSectionLinks() {
    for (int32_t k = 1; k <= fPath->GetVertexCount(); ++k)
        if (TExtrusionSection* section = GetSection(k); section && section->GetDrawing())
            section->GetDrawing()->SetLink(nullptr);
}

TModelerGrid* TExtrusionObject::MakeGrid() {
    // The allocation answers null instead of throwing, so that running out of memory is raised as
    // -5 like other failures here. Callers can use the result without a test.
    if (!fGrid) fGrid = new (std::nothrow) TModelerGrid;
    if (!fGrid) Failure(-5);
    return fGrid;
}

// Interface object -------------------------------------------------------------------------------

HRESULT TExtrusionInterface::QueryInterface(const IID& iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid == IID_NativeObject) {
        // The owner itself, as every wrapper answers its native: no reference taken.
        *object = static_cast<TMaster*>(fOwner);
        return S_OK;
    }
    // A renderer or master that is null leaves this null too, so its id takes the same way as an
    // unknown one. That way must not be an ordinary query on the renderer: this object is its
    // outer, and the query would come straight back here.
    IUnknown* found = nullptr;
    if (iid == IID_IUnknown || iid == IID_ExtrusionObject)
        found = this;
    else if (iid == IID_IPrimitive)
        found = fRenderer;
    else if (iid == IID_IMaster)
        found = fMaster;
    // Anything else is passed on to what the renderer interface answers on its own.
    if (!found) return QueryNativeWrapperOwn(fRenderer, iid, object);
    // Unlike the native object above, an interface found here is counted for the caller, who has
    // to release it.
    found->AddRef();
    *object = found;
    return S_OK;
}

ULONG TExtrusionInterface::AddRef() {
    // Counting on the owner keeps the whole extrusion object alive while an extension holds this
    // interface.
    return fOwner->AddRef();
}

ULONG TExtrusionInterface::Release() {
    return fOwner->Release();
}
