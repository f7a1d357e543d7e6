// framework/KViewServer.h - builds view trees and windows from 'View' resources.
//
// Windows, dialogs and panes are described by 'View' resources: a 16-bit version (read and not
// interpreted), then the root view as a tagged object reference (foundation/ObjectStream.h)
// whose data the view classes read (framework/KView.h, framework/KWindow.h). The view server
// reads such a resource through the class registry, attaches the tree to a superview or makes
// it a window, and finishes it. It reads from a resource file of its own when one is set,
// otherwise from the current resource chain.
//
// Trees answered without a superview belong to the caller; a tree attached to a superview
// belongs to it. A failure while reading or finishing a tree deletes what was built and passes
// on. Offsets are 32-bit points {v, h}. Main thread only.
#pragma once

#include "foundation/Rect32.h"
#include "foundation/ResourceFile.h"

#include <cstdint>
#include <memory>

class KContentHandler;
class KView;
class KWindow;
class TStream;

/// The resource type of view descriptions.
constexpr OSType kViewResourceType = 'View';

/// The process-wide view server.
class KViewServer {
public:
    KViewServer() = default;
    KViewServer(const KViewServer&) = delete;
    KViewServer& operator=(const KViewServer&) = delete;

    /// The file to read from (not owned); null means the current chain.
    KResourceFile* GetResourceFile() const { return fFile; }
    void SetResourceFile(KResourceFile* file) { fFile = file; }

    /// A stream over 'View' `id` from the server's file and its chain, or without one from the
    /// current chain (-5 when there is none); null when the resource is missing.
    std::unique_ptr<KResourceStream> GetViewStream(int16_t id);
    /// The version and the root of 'View' `id`, attached and moved as `ReadViewFromStream`
    /// does; null when the resource is missing.
    KView* ReadViewTree(KView* superview, int16_t id, Point32 offset);
    /// The root view at the stream's position: null for no object; otherwise added to the
    /// superview (when given) and, for an offset other than (0, 0), moved by it without
    /// redrawing. A root that is not a view raises 17002.
    KView* ReadViewFromStream(TStream& stream, KView* superview, Point32 offset);
    /// `ReadViewTree`, then the tree takes the document (`KView::PostCreate`) and its frames are
    /// adjusted (`KView::AdjustFrames`). A missing resource raises -5 when `mustExist` is set and
    /// answers null otherwise.
    KView* MakeViewTree(KContentHandler* document, KView* superview, int16_t id, Point32 offset,
                        bool mustExist);
    /// The window of 'View' `id` (-5 when missing; 17002 when its root is no window): a window
    /// id '****' becomes the resource number; a target-view id other than '    ' that names a
    /// view of the tree makes that view the window's target.
    KWindow* MakeWindow(int16_t id, KContentHandler* document);
    /// `MakeWindow` with `file` as the server's file and as the first file of the current chain
    /// for the call (-30009 for null); both are put back afterwards, also on failure.
    KWindow* MakeWindowFromFile(KResourceFile* file, int16_t id, KContentHandler* document);
    /// `MakeViewTree` (must exist) in the same way.
    KView* MakeViewTreeFromFile(KResourceFile* file, KContentHandler* document, KView* superview, int16_t id,
                                Point32 offset);

private:
    KResourceFile* fFile = nullptr;
};

/// The process-wide view server.
KViewServer& GetViewServer();
