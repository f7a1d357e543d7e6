// framework/KViewServer.cpp - view trees and windows from 'View' resources.
#include "framework/KViewServer.h"

#include "foundation/AppContext.h"
#include "foundation/Failure.h"
#include "foundation/ObjectStream.h"
#include "foundation/TStream.h"
#include "framework/KView.h"
#include "framework/KWindow.h"

namespace {

// Runs `body`; a failure deletes `built` (when there is one) and passes on.
template <class Body>
void DeleteOnFailure(KView* built, Body&& body) {
    // `Remove` is reached when `body` returns normally. After a failure the catch block deletes
    // the tree first and then raises the same number and message again, so callers see the failure
    // unchanged. A null `built` is allowed, because deleting null does nothing.
    TFailureFrame frame;
    try {
        body();
        frame.Remove();
    } catch (const TFailure& failure) { // what was built goes with the failure
        delete built;
        Failure(failure.Number(), failure.Message());
    }
}

// Makes a file the server's for its lifetime and puts the previous one back.
class TServerFileScope {
public:
    // `fPrevious` is taken in the initialiser list, before the body replaces the server's file;
    // the other way round the old file would be lost.
    TServerFileScope(KViewServer& server, KResourceFile* file)
        : fServer(server), fPrevious(server.GetResourceFile()) {
        server.SetResourceFile(file);
    }
    ~TServerFileScope() { fServer.SetResourceFile(fPrevious); }
    TServerFileScope(const TServerFileScope&) = delete;
    TServerFileScope& operator=(const TServerFileScope&) = delete;

private:
    KViewServer& fServer;
    KResourceFile* fPrevious;
};

} // namespace

std::unique_ptr<KResourceStream> KViewServer::GetViewStream(int16_t id) {
    // The server's own file wins. Without one the application context's current chain is used, and
    // having neither counts as a failure.
    KResourceFile* file = fFile;
    if (!file) {
        KAppContext* context = GetAppContext();
        file = FailIfNull(context ? context->GetCurrentChain() : nullptr);
        if (!file) return nullptr;
    }
    KResourceRef resource = file->GetResource(kViewResourceType, id);
    // A missing resource is answered with null and not raised, so that `MakeViewTree` can decide
    // by `mustExist`.
    if (!resource) return nullptr;
    return std::unique_ptr<KResourceStream>(FailIfNull(NewResourceStream(std::move(resource))));
}

KView* KViewServer::ReadViewTree(KView* superview, int16_t id, Point32 offset) {
    std::unique_ptr<KResourceStream> stream = GetViewStream(id);
    if (!stream) return nullptr;
    int16_t version = 0;
    // The version goes unused, but it must be read to bring the stream to the root reference
    // behind it.
    ReadShort(*stream, version);
    return ReadViewFromStream(*stream, superview, offset);
}

KView* KViewServer::ReadViewFromStream(TStream& stream, KView* superview, Point32 offset) {
    KObject* object = nullptr;
    ReadObjectRef(stream, object);
    if (!object) return nullptr;
    auto* root = dynamic_cast<KView*>(object);
    // An object that is in the current object table is refused even when it is a view, and it is
    // not deleted here. A wrong object outside the table is deleted before the stream fails.
    if (!root || IsInCurrentObjectTable(object)) {
        if (!IsInCurrentObjectTable(object)) delete object;
        stream.Fail(kStreamOutOfRange);
        return nullptr;
    }
    DeleteOnFailure(root, [&] {
        if (superview) superview->AddSubView(root);
        // The offset is relative to the location read: a root at {10, 20} with offset {5, 0} goes
        // to {15, 20}.
        if (offset != Point32{}) root->SetLocation(root->GetLocation() + offset, false);
    });
    return root;
}

KView* KViewServer::MakeViewTree(KContentHandler* document, KView* superview, int16_t id, Point32 offset,
                                 bool mustExist) {
    KView* root = ReadViewTree(superview, id, offset);
    if (!root) {
        if (mustExist) Failure(-5, 0);
        return nullptr;
    }
    DeleteOnFailure(root, [&] {
        root->PostCreate(document);
        root->AdjustFrames();
    });
    return root;
}

KWindow* KViewServer::MakeWindow(int16_t id, KContentHandler* document) {
    KView* root = MakeViewTree(document, nullptr, id, {}, true);
    if (!root) return nullptr;
    auto* window = dynamic_cast<KWindow*>(root);
    DeleteOnFailure(root, [&] {
        // Raised inside the guard, so a root of another class is deleted with its tree.
        if (!window) {
            Failure(kStreamOutOfRange, 0);
            return;
        }
        if (window->GetWindowID() == kAnyWindowId) window->SetWindowID(static_cast<OSType>(int32_t{id}));
        if (window->GetTargetViewID() != kBlankId)
            if (KView* target = window->FindSubView(window->GetTargetViewID())) window->SetTarget(target);
    });
    return window;
}

KWindow* KViewServer::MakeWindowFromFile(KResourceFile* file, int16_t id, KContentHandler* document) {
    // If the chain scope fails, this scope is already complete and its destructor puts the
    // server's file back.
    TServerFileScope server(*this, file);
    KResourceFileScope chain(file);
    return MakeWindow(id, document);
}

KView* KViewServer::MakeViewTreeFromFile(KResourceFile* file, KContentHandler* document, KView* superview,
                                         int16_t id, Point32 offset) {
    TServerFileScope server(*this, file);
    KResourceFileScope chain(file);
    return MakeViewTree(document, superview, id, offset, true);
}

KViewServer& GetViewServer() {
    static KViewServer server;
    return server;
}
