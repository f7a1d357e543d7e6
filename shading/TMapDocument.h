// shading/TMapDocument.h - the windowless image document that wraps the image of a texture map,
// so that the image module's plug-in commands (acquire, filter, export) can act on it; the
// hand-over commands give the result back to the map panel that asked. A map document lives only
// while such a command runs; it has no file of its own and reads the files it is opened on at
// once. Main thread only.
#pragma once

#include "image_module/TPlugInImageDocument.h"

#include <cstdint>

class TImageMap;
class TTextureMapParams;

/// The document kind of map documents.
constexpr OSType kMapDocumentKey = 0x6D617064; // 'mapd'

class TMapDocument : public TPlugInImageDocument {
public:
    /// A document for `file` (taken over; null: none) read with a copy of `formatPlugIn` (null:
    /// none). No windows, no map parameters, identity 0; reading runs at once.
    TMapDocument(KFileSpec* file, TPlugInRecord* formatPlugIn);
    /// Frees its copy of the map parameters.
    ~TMapDocument() override;

    /// 'mapd'.
    OSType GetTypeKey() override;
    /// False: no file command lists a map document.
    bool AddsToRecentFiles(int32_t command, OSType type) override;
    /// False: the document keeps no file.
    bool HasFile(KFileSpec& file) override;
    /// The windows open only while the document allows windows.
    void OpenWindows() override;
    void MakeWindows() override;

    // Operations added ---------------------------------------------------------------------------

    /// The value the map's owner gives the document (kept, not read here).
    virtual void SetMapIdentity(int32_t identity);
    /// Replaces the image (the old one freed) and shows the new one in the document's views.
    void SetImage(TPaletteImage* image);
    /// Gives up the image (the caller owns it from here on); the document has none afterwards.
    TPaletteImage* ForgetImage();
    /// Takes a copy of the texture-map parameters of a map panel (null: none).
    void SetMapParameters(TTextureMapParams* parameters);
    TTextureMapParams* GetMapParameters() const { return fMapParameters; }
    /// A new image map (owned by the caller) holding a copy of the document's image, with the
    /// document's map parameters when it has any; the map's tile table is not open-ended.
    TImageMap* MakeImageMap();

    int32_t GetMapIdentity() const { return fMapIdentity; }
    /// Whether the document may open windows (off after construction).
    void SetAllowsWindows(bool allow) { fAllowsWindows = allow ? 1 : 0; }
    bool AllowsWindows() const { return fAllowsWindows != 0; }
    /// A document flagged to stay is not closed when its panel releases it.
    void SetStaysOpen(bool stay) { fStaysOpen = stay; }
    bool StaysOpen() const { return fStaysOpen; }

private:
    int32_t fMapIdentity = 0;
    uint8_t fAllowsWindows = 0;
    TTextureMapParams* fMapParameters = nullptr; // owned copy
    bool fStaysOpen = false;
};
