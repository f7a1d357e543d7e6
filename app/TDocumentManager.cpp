// app/TDocumentManager.cpp - the document manager's global and what the shell windows call.
#include "app/TDocumentManager.h"

namespace {

TDocumentManager* gDocumentManager = nullptr;

} // namespace

TDocumentManager::TDocumentManager() {
    if (!gDocumentManager) gDocumentManager = this;
}

TDocumentManager::~TDocumentManager() {
    if (gDocumentManager == this) gDocumentManager = nullptr;
}

void TDocumentManager::RemoveWindow(KWindow*) {
    // FIXME: the document manager detaches the window's module here.
}

TDocumentManager* GetDocumentManager() {
    return gDocumentManager;
}
