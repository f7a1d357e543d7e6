// app/TDocumentManager.h - the object that ties window modules to the shell windows showing them.
//
// FIXME: the document manager completes this class (its module families, open modules,
// broadcasts and window commands); for now it only declares what the shell windows call, and
// no manager exists yet (`GetDocumentManager` answers null). Main thread only.
#pragma once

class KWindow;

class TDocumentManager {
public:
    /// The first manager made becomes the global one.
    TDocumentManager();
    /// Stops being the global manager.
    ~TDocumentManager();
    TDocumentManager(const TDocumentManager&) = delete;
    TDocumentManager& operator=(const TDocumentManager&) = delete;

    /// Called by a shell window's destructor: the window's module leaves the open modules.
    /// FIXME: does nothing until the document manager keeps its open modules.
    void RemoveWindow(KWindow* window);
};

/// The global document manager; null while none exists.
TDocumentManager* GetDocumentManager();
