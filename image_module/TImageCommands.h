// image_module/TImageCommands.h - the image module's menu commands that choose a plug-in or enhance an
// image: they are posted and performed later, so the menu returns before a dialog is posed or a
// process starts.
//
// None of them can be undone or marks a change: what they change is recorded by the image change
// command the filter and enhance processes post. Main thread only.
#pragma once

#include "foundation/KCommand.h"

#include <cstdint>

class TImageDocument;
class TPlugInImageDocument;

/// The enhance dialog's window.
constexpr int16_t kEnhanceDialogView = 6003;
/// The command numbers of the plug-in choosers.
constexpr int32_t kAcquireChooserCommand = 6000, kExportChooserCommand = 6001;

/// Chooses an acquire plug-in (window 6001) and acquires through it: into the command's document,
/// or into a new image document made with its window when the command has none. Performed by
/// the application.
class TAcquireChooserCommand : public KCommand {
public:
    /// No document yet.
    TAcquireChooserCommand();
    /// The document to acquire into (not owned).
    void SetDocument(TPlugInImageDocument* document) { fDocument = document; }
    TPlugInImageDocument* GetDocument() const { return fDocument; }
    /// Nothing when the chooser is cancelled; -5 when window 6001 is missing.
    void DoIt() override;

private:
    TPlugInImageDocument* fDocument = nullptr;
};

/// Chooses an export plug-in (window 6001) and exports the document through it. Performed by
/// the document.
class TExportChooserCommand : public KCommand {
public:
    explicit TExportChooserCommand(TPlugInImageDocument* document);
    /// Nothing when the chooser is cancelled; -5 when window 6001 is missing.
    void DoIt() override;

private:
    TPlugInImageDocument* fDocument;
};

/// Filters the document's image (6007: a filter chosen in window 6001, which asks for its
/// parameters; 6012: the application's last filter with a copy of its last parameters).
/// Performed by the document.
class TFilterCommand : public KCommand {
public:
    /// Dispose flag 1: the change the filter posts disposes of the image it gives up.
    TFilterCommand(int32_t number, TImageDocument* document);
    /// Activity 5 and every window redrawn at once, then the filter request runs (at once with
    /// synchronous filtering, else as a module process). A cancelled chooser changes nothing.
    void DoIt() override;

private:
    TImageDocument* fDocument;
    uint8_t fDisposeFlag = 1;
};

/// Enhances the document's image: 6006 with the enhance dialog's choice, 6010 with the easy
/// parameters (for depth 32 when the document has a selection mask), 6011 with the last
/// parameters at the document's size. Performed by the document.
class TConversionCommand : public KCommand {
public:
    TConversionCommand(int32_t number, TImageDocument* document);
    /// Activity 4; the application's last enhance parameters become a copy of the record (its
    /// has-last-conversion byte set); the enhance process starts with the record.
    void DoIt() override;

private:
    TImageDocument* fDocument;
};
