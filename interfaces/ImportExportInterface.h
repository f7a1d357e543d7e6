// interfaces/ImportExportInterface.h: what a 3D importer or exporter plug-in implements: the
// family ids and the main interfaces of their plug-in objects ('3Din', '3Dou').
//
// Header-only, for extension modules too. The host hands every operation the file's full path
// (a C string) and the extension interfaces of the scene and of a node of it (or null); it asks
// for the option dialog, the disk space and the preview in the order the scene document uses
// them. Failures are raised through the host (`IHostServices::RaiseFailure`) and reach the
// caller unchanged.
#pragma once

#include "interfaces/ComponentInterfaces.h"

#include <cstdint>

using OSType = uint32_t;

constexpr OSType k3DImportFamily = '3Din';
constexpr OSType k3DExportFamily = '3Dou';

/// The main interface of an importer's plug-in object: the component main interface, then the
/// four import operations.
class I3DImporter : public IComponentMain {
public:
    /// Whether the file can be imported into `scene` (below `node` when given); false ends the
    /// import silently.
    virtual uint8_t Prepare(const char* path, IUnknown* scene, IUnknown* node) = 0;
    /// Whether the host shows the component's parameter dialog before `Import`.
    virtual uint8_t WantsOptionDialog() = 0;
    /// Reads the file into `scene` (below `node` when given).
    virtual void Import(const char* path, IUnknown* scene, IUnknown* node) = 0;
    /// Whether the file is read into the scene the user has open rather than a scene of its own.
    virtual uint8_t WantsTopScene() = 0;

protected:
    ~I3DImporter() = default;
};

/// The main interface of an exporter's plug-in object: the component main interface, then the
/// seven export slots.
class I3DExporter : public IComponentMain {
public:
    /// Whether the host shows the component's parameter dialog before an export of `scene` (or of
    /// `node`'s subtree).
    virtual uint8_t WantsOptionDialog(IUnknown* scene, IUnknown* node) = 0;
    /// A slot the host never calls.
    virtual HRESULT Reserved() = 0;
    /// The bytes an export to `path` would take into `size`.
    virtual void NeedDiskSpace(const char* path, IUnknown* scene, IUnknown* node, int32_t* size) = 0;
    /// Writes `scene` (or `node`'s subtree) to the file `path`.
    virtual void Export(const char* path, IUnknown* scene, IUnknown* node) = 0;
    /// Whether the exporter takes a preview image.
    virtual uint8_t WantsPreview() = 0;
    /// The preview's width and height in pixels.
    virtual void PreviewSize(int16_t* width, int16_t* height) = 0;
    /// The preview image (an image interface), or null when rendering it failed.
    virtual void SetPreview(IUnknown* image) = 0;

protected:
    ~I3DExporter() = default;
};
