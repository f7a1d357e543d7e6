// app/JobSceneDocuments.cpp
#include "app/JobSceneDocuments.h"

#include "app/TSceneDocument.h"
#include "foundation/Failure.h"
#include "framework/KApplication.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/KPlatform.h"
#include "image_module/TCloseDocumentCommand.h"
#include "rendering/TRenderJob.h"
#include "scene/TScene.h"

#include <memory>

namespace {

class TApplicationJobSceneDocuments final : public TJobSceneDocuments {
public:
    KDocument* MakeSceneDocument(KFileSpec& file) override {
        KApplication* application = GetApplication();
        if (!application) Failure(-5, 0);
        std::unique_ptr<KFileSpec> guard(FailIfNull(::NewFileSpec()));
        guard->CopyFrom(file);
        // The document's file handler owns the copy from the document's construction on, also
        // when that construction fails (the handler's destructor frees it then): only a document
        // that was never made leaves the copy here.
        KFileSpec* copy = guard.release();
        KDocument* document = application->NewDocumentObject(kSceneReadDocumentKind, copy, kAnyFileType);
        if (!document) {
            delete copy;
            Failure(-5, 0);
        }
        document->SetDocumentKind(kSceneReadDocumentKind);
        return document;
    }
    TScene* GetScene(KDocument& document) override {
        auto* scene = dynamic_cast<TSceneDocument*>(&document);
        return scene ? scene->GetScene() : nullptr;
    }
    void ReadWholeFile(KDocument& document) override { document.ReadDocument(kAnyFileType, 0); }
    void ReadDocumentSettings(TScene& scene, TStream& stream) override { scene.ReadDocumentSettings(stream); }
    void DiscardDocument(KDocument* document) override {
        if (!document) return;
        // The job's changes (a default camera) are never saved.
        document->SetChangeCount(0);
        document->CloseAndFree();
    }
    void PostDiscardDocument(KDocument* document) override {
        if (!document) return;
        document->SetChangeCount(0);
        PostApplicationCommand(new TCloseDocumentCommand(document));
    }
};

} // namespace

TJobSceneDocuments& GetApplicationJobSceneDocuments() {
    static TApplicationJobSceneDocuments documents;
    return documents;
}

void InstallJobSceneDocuments() {
    SetJobSceneDocuments(&GetApplicationJobSceneDocuments());
}
