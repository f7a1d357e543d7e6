// interfaces/IHostServices.h: the host service interface, the first interface an extension
// module receives (the argument of its "DllInitVTCom" entry), and the class identities its
// `CreateInstance` makes.
//
// Header-only, so that extension modules include it without linking the program. Positions count
// from 0 with the three operations of IUnknown first. Strings handed in are NUL-terminated 8-bit
// texts; strings handed out are copied into the caller's buffer, which holds 256 bytes unless a
// position says otherwise. Four-character codes are 32-bit values, first character in the high
// byte. A failure raised by the host inside an operation is not turned into a result: it unwinds
// to the failure frame around the call into the module (or a frame the module built through
// positions 13 and 14). The reserved positions 7, 24, 25 and 26 answer E_NOTIMPL.
#pragma once

#include "interfaces/InterfaceIds.h"
#include "platform/com/ComTypes.h"

#include <cstdint>

class ISceneNode;
class ITokenStream;
class TAnimValue;

/// The routine that arms a failure frame an extension builds (position 14): stores the caller's
/// resume state in `frame` and answers 0, or the (non-zero) value of the failure that resumed it.
using CatchFailureFunction = int (*)(void* frame);

/// An extension's callback of `PoseDialog` (C calling convention): the event number, the id of the
/// control that sent it, the 44-byte event record (all zero for none), the view or window the
/// dialog's controls are bound for and the client value given to `PoseDialog`.
using PoseDialogCallback = void (*)(int32_t event, uint32_t source, const void* record, void* userData,
                                    void* client);

/// {5C9601A9-7CC3-101C-885F-04021C007002}: a file stream object, not opened (`IFileStream`).
constexpr CLSID CLSID_FileStream = {
    0x5C9601A9, 0x7CC3, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {28CAEEC0-A798-11D0-94E4-0000C0E44587}: a token stream over a file stream made without a file.
constexpr CLSID CLSID_TokenStream = {
    0x28CAEEC0, 0xA798, 0x11D0, {0x94, 0xE4, 0x00, 0x00, 0xC0, 0xE4, 0x45, 0x87}};
/// {93A75020-3A0D-101C-885F-04021C007002}: a palette image.
constexpr CLSID CLSID_PaletteImage = {
    0x93A75020, 0x3A0D, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {48E3D400-BA0F-11CF-9909-00400522BFCC}: a palette image whose pixels lie in one block.
constexpr CLSID CLSID_PaletteImageInOneBlock = {
    0x48E3D400, 0xBA0F, 0x11CF, {0x99, 0x09, 0x00, 0x40, 0x05, 0x22, 0xBF, 0xCC}};
/// {93A75018-3A0D-101C-885F-04021C007002}: an image map texture.
constexpr CLSID CLSID_ImageMap = {
    0x93A75018, 0x3A0D, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {93A75022-3A0D-101C-885F-04021C007002}: a tiled image.
constexpr CLSID CLSID_TiledImage = {
    0x93A75022, 0x3A0D, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {14440E60-C57E-11D0-94E5-0000C0E44587}: an indexed mesh (`IIndexedMesh`).
constexpr CLSID CLSID_IndexedMesh = {
    0x14440E60, 0xC57E, 0x11D0, {0x94, 0xE5, 0x00, 0x00, 0xC0, 0xE4, 0x45, 0x87}};
/// {14440E61-C57E-11D0-94E5-0000C0E44587}: a facet iterator (`IFacetIterator`).
constexpr CLSID CLSID_FacetIterator = {
    0x14440E61, 0xC57E, 0x11D0, {0x94, 0xE5, 0x00, 0x00, 0xC0, 0xE4, 0x45, 0x87}};

/// The host's services. QueryInterface answers `IID_IUnknown` and `IID_IHostServices` with the
/// object itself and the identities of the service objects (`IFactoryServices`, `IMenuServices`,
/// `ICommandServices`, `IThreadServices`, `IViewServices`, `IShadingServices`) with them, each
/// with a reference; the service objects share this object's count. There is one per process; it
/// lives while the component registry does.
class IHostServices : public IUnknown {
public:
    /// 3: -1 yields to every other ready cooperative thread; any other value yields only while a
    /// background cooperative thread runs, after `ticks` 16 ms ticks of running.
    virtual HRESULT Yield(int32_t ticks) = 0;
    /// 4: the system time in 16 ms ticks.
    virtual uint32_t GetTickCount() = 0;
    /// 5: the next pseudo-random number of the calling thread.
    virtual int32_t GetRandom() = 0;
    /// 6
    virtual HRESULT SetRandomSeed(int32_t seed) = 0;
    /// 7: reserved; E_NOTIMPL.
    virtual HRESULT Reserved7() = 0;
    /// 8: starts a progress display of `steps` steps titled `message` (may be null); a progress
    /// already running is nested in instead (its display stays, inner updates are dropped).
    virtual HRESULT BeginProgress(const char* message, int32_t steps) = 0;
    /// 9: `part` of the current step done.
    virtual HRESULT UpdateProgress(int32_t part) = 0;
    /// 10: the number of whole steps done.
    virtual HRESULT SetProgressStep(int32_t step) = 0;
    /// 11: ends the innermost `BeginProgress`.
    virtual HRESULT EndProgress() = 0;
    /// 12: raises the failure `error` (a 16-bit code) with `message`; returns only when no failure
    /// frame is installed.
    virtual HRESULT RaiseFailure(int32_t error, int32_t message) = 0;
    /// 13: the cell that holds the calling thread's innermost failure frame.
    virtual void** GetTopHandler() = 0;
    /// 14: the routine that arms a failure frame the extension builds.
    virtual CatchFailureFunction GetCatchFailure() = 0;
    /// 15: a block of the program's memory; null for 0 bytes.
    virtual void* AllocBlock(uint32_t size) = 0;
    /// 16: `count` × `size` bytes cleared to zero.
    virtual void* NewZeroedBlock(uint32_t count, uint32_t size) = 0;
    /// 17: the block grown or shrunk to `size` (a new address; the old block is freed).
    virtual void* ResizeBlock(void* block, uint32_t size) = 0;
    /// 18: frees a block of positions 15 to 17 (null ignored).
    virtual HRESULT FreeBlock(void* block) = 0;
    /// 19: a new object of class `classId` asked for `iid` into `object`: the host's own classes
    /// (nodes, primitives, `CLSID_FileStream`, `CLSID_TokenStream`, images, meshes), the COM
    /// components of the registry, else the platform's.
    virtual HRESULT CreateInstance(const CLSID& classId, IUnknown* outer, uint32_t context, const IID& iid,
                                   void** object) = 0;
    /// 20: marks a scene node (as `IID_NativeObject` answers it) and its descendants so that their
    /// inherited shading is looked up again. Answers 0; a pointer that is not a living scene node
    /// is not touched.
    virtual int32_t RefreshObject(void* node) = 0;
    /// 21: the program's version: major, minor × 10 + fix, stage (one character and a NUL; empty
    /// for none) and build; 1, 0, empty and 0 when the program has none. Null outs are skipped.
    virtual HRESULT GetVersion(int32_t* major, int32_t* minor, char* stage, int32_t* build) = 0;
    /// 22: the host API version ('APIV' 1000) the start-up scan of the extension folder read.
    virtual int32_t GetAPIVersion() = 0;
    /// 23: string `index` (from 1) of the "STR#" list `id` (empty when missing).
    virtual HRESULT GetIndexedString(char* text, int32_t id, int32_t index) = 0;
    /// 24 to 26: reserved; E_NOTIMPL.
    virtual HRESULT Reserved24() = 0;
    virtual HRESULT Reserved25() = 0;
    virtual HRESULT Reserved26() = 0;
    /// 27: a new animatable value of `type` ("QENV", "QREC", "QVER", "ROTA", "T2DP", "VEC3",
    /// "bool", "colo", "dire", "long", "qf16", "qfix", "qfv2", "qfv3", "shrt"), with one reference;
    /// any other type raises -1.
    virtual TAnimValue* NewAnimValue(uint32_t type) = 0;
    /// 28: a value read from `stream`: its type, then its text ("BOOL" is read as "bool"); the
    /// caller owns it. Raises -1 for a stream that is not the host's.
    virtual TAnimValue* ReadAnimValue(ITokenStream* stream) = 0;
    /// 29: writes `value` to `stream` as its type key and its text on one line.
    virtual HRESULT WriteAnimValue(TAnimValue* value, ITokenStream* stream) = 0;
    /// 30: "FN83": one byte, 0; "Vers": 32-bit 1; both answer 0. Other selectors answer 1 and
    /// write nothing.
    virtual HRESULT GetHostInfo(void* value, uint32_t selector) = 0;
    /// 31: a new tweener (a component of family "twee" of `type`) with one reference; raises -1 when
    /// the type cannot be made, null when memory runs out.
    virtual IUnknown* NewTweener(uint32_t type) = 0;
    /// 32: the alert `id` (from the current resources) with the texts for ^0, ^1 and ^2 (null:
    /// empty); answers the item hit. A failure inside is raised on to the caller's frame.
    virtual int32_t Alert(int32_t id, const char* text0, const char* text1, const char* text2) = 0;
    /// 33, 34: reserved; do nothing and answer 0.
    virtual HRESULT Reserved33(int32_t value) = 0;
    virtual HRESULT Reserved34(int32_t value) = 0;
    /// 35: starts an import report.
    virtual HRESULT BeginImportReport() = 0;
    /// 36: adds a line of `kind` to the import report; a zero `flag` marks the line.
    virtual HRESULT AddImportReportLine(int32_t kind, const char* text, int32_t flag) = 0;
    /// 37: shows the import report: the window of view resource `first` listing its lines through
    /// the "STR#" list `second`; nothing when no line was added.
    virtual HRESULT ShowImportReport(int32_t first, int32_t second) = 0;
    /// 38: interface colour `kind` as red, green and blue from 0 to 65535 into `rgb` (null: nothing):
    /// 1 button face, 2 button highlight, 3 button shadow, 4 dark shadow, 10 light nodes, 11 camera
    /// nodes, 12 to 25 the application's colour settings (ApplicationColors.h); black otherwise.
    virtual HRESULT GetInterfaceColor(int32_t kind, uint16_t* rgb) = 0;
    /// 39: writes a tweener of position 31 (null: none) to `stream` as a component reference.
    virtual HRESULT WriteTweener(IUnknown* tweener, ITokenStream* stream) = 0;
    /// 40: a tweener read from `stream` with one reference; null when none was stored.
    virtual IUnknown* ReadTweener(ITokenStream* stream) = 0;
    /// 41: poses the parameter dialog of view resource `viewId` on `params`, calling `callback`
    /// (may be null) with `client` for each of its events; answers the code of the item that
    /// dismissed it ("    " for none). A failure inside is raised on to the caller's frame.
    virtual uint32_t PoseDialog(int16_t viewId, void* params, PoseDialogCallback callback, void* client) = 0;
    /// 42: opens and shows a window of a module of `family` showing `object`, in the superview of
    /// `parent`'s view (a host view wrapper, or null); the window into `window` (may be null).
    /// No window raises -1 (E_OUTOFMEMORY without a failure frame).
    virtual HRESULT OpenModuleWindow(uint32_t family, void* object, IUnknown* parent, void** window) = 0;
    /// 43: the open dialog: the chosen path (empty when none, or when it does not fit 255 bytes)
    /// and its file type ("****" by default).
    virtual HRESULT ChooseFileToOpen(char* path, uint32_t* fileType) = 0;
    /// 44: the save dialog: the chosen path (empty when cancelled, or when it does not fit 255
    /// bytes); `unused` is not read.
    virtual HRESULT ChooseFileToSave(char* path, void* unused) = 0;
    /// 45: the data of resource `type` of component (`family`, `id`) (the resource of the
    /// component's resource id in its module's resources) into `data`; null when none. The data
    /// stays valid while the host services live.
    virtual HRESULT GetComponentResource(uint32_t family, uint32_t id, uint32_t type, void** data) = 0;
    /// 46: makes the component's module resources current until position 47 with the guard put
    /// into `guard` (left as it is for a component that is not registered).
    virtual HRESULT EnterComponentResources(uint32_t family, uint32_t id, void** guard) = 0;
    /// 47: restores the resources and instance that were current before position 46 (null:
    /// nothing).
    virtual HRESULT LeaveComponentResources(void* guard) = 0;
    /// 48: the single selected node of the current document, without a reference; null when not
    /// exactly one node is selected.
    virtual HRESULT GetSelectedNode(ISceneNode** node) = 0;

protected:
    ~IHostServices() = default;
};
