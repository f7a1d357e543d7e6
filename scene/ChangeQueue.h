// scene/ChangeQueue.h - change messages of scene data and the deferred queue they pass.
//
// Scene data reports every change that windows must reflect as a message: a 32-bit code, the
// sender (the scene concerned, or none) and a data pointer (as a rule what changed). Messages go
// through one program-wide `TChangeNotificationQueue`, which passes them on at once, holds them
// while a compound edit is under way, or drops them while the sender is being rendered. Passing
// on means the document manager's broadcast to the open window modules.
//
// Two services come from subsystems built on top of this one, each installed as a hook:
// - `KChangeBroadcastTarget`, the document manager: receives passed messages and refreshes the
//   floating windows. With none installed there is no window to tell and messages end here.
// - `KRenderingProbe`, the render sessions: tells whether a scene is being rendered. With none
//   installed no scene is.
//
// Main thread only.
#pragma once

#include "foundation/TDynamicArray.h"

#include <cstdint>

class TScene;

/// Change message codes. Codes with the top bit set are scene changes; the small codes below
/// travel the same way. The data pointer holds what the comment names.
namespace ChangeMessage {
constexpr uint32_t kMasterNameChanged = 0x80000001;          ///< master
constexpr uint32_t kMasterAdded = 0x80000006;                ///< master
constexpr uint32_t kMasterRemoved = 0x80000007;              ///< master
constexpr uint32_t kCameraAdded = 0x8000000a;                ///< node
constexpr uint32_t kCameraRemoved = 0x8000000b;              ///< node
constexpr uint32_t kNodeEntered = 0x8000000e;                ///< node; one per node of a subtree
constexpr uint32_t kNodeLeft = 0x8000000f;                   ///< node; one per node of a subtree
constexpr uint32_t kNodeGeometryChanged = 0x80000010;        ///< node; cached data freed first
constexpr uint32_t kGroupOpened = 0x80000011;                ///< node
constexpr uint32_t kGroupClosed = 0x80000012;                ///< node; cached data freed first
constexpr uint32_t kLinkEdited = 0x80000013;                 ///< node
constexpr uint32_t kMasterGeometryChanged = 0x80000016;      ///< node; one per instancing node
constexpr uint32_t kFloatingWindowShown = 0x80000017;        ///< the shown flag; no sender
constexpr uint32_t kModelerChangedObject = 0x80000018;       ///< the sending module
constexpr uint32_t kNodeNameChanged = 0x8000001d;            ///< node
constexpr uint32_t kCameraChanged = 0x8000001e;              ///< node
constexpr uint32_t kResolutionChanged = 0x80000021;          ///< scene
constexpr uint32_t kImageSizeChanged = 0x80000022;           ///< scene
constexpr uint32_t kCameraFramingChanged = 0x80000023;       ///< node, or none when broadcast
constexpr uint32_t kSceneTimeChanged = 0x80000024;           ///< record of time-change flags
constexpr uint32_t kModuleWindowOpenedOrClosed = 0x80000029; ///< module; no sender
constexpr uint32_t kPaintedShapesChanged = 0x80000032;       ///< node
constexpr uint32_t kDisplayedGeometryChanged = 0x80000036;   ///< node; cached data freed first
constexpr uint32_t kRenderEffectsChanged = 0x8000003c;       ///< scene, or none when broadcast
constexpr uint32_t kPreparedRecordsInvalidated = 0x80000051; ///< node
constexpr uint32_t kMotionPathShown = 0x80000052;            ///< node
constexpr uint32_t kCastsShadowsChanged = 0x80000053;        ///< node; one per node
constexpr uint32_t kModuleNotice = 0x80000054;               ///< passed to the floating windows
constexpr uint32_t kViewMaskChanged = 26;                    ///< node ('shLv')
constexpr uint32_t kAnimatedValueUpdated = 40;               ///< node
constexpr uint32_t kShadingChanged = 50;                     ///< node
constexpr uint32_t kShadingAssignmentChanged = 52;           ///< node
constexpr uint32_t kMasterShadingAssignmentChanged = 53;     ///< node (bit 0: its own master)
constexpr uint32_t kNodePropertiesChanged = 55;              ///< node
constexpr uint32_t kPairWindowShown = 56;                    ///< the shown flag; no sender
constexpr uint32_t kPreparedRecordFinished = 70;             ///< node
constexpr uint32_t kNodeMoved = 71;                          ///< node
constexpr uint32_t kModelerChangedMaster = 72;               ///< master
constexpr uint32_t kRefreshNotice = 73;                      ///< varies, often null
constexpr uint32_t kNodeLeaving = 80;                        ///< node; one per node of a subtree
constexpr uint32_t kTimeLineNotice = 102;                    ///< varies
} // namespace ChangeMessage

/// Whether a broadcast also refreshes the floating windows.
enum class WindowRefresh : uint8_t { No, Yes };

/// The document manager's side of change messages. Installed by the application shell.
class KChangeBroadcastTarget {
public:
    /// Hands a message to every open window module concerned (all of them for a null sender);
    /// with `WindowRefresh::Yes` the floating windows are told afterwards.
    virtual void Broadcast(TScene* sender, uint32_t message, void* data, WindowRefresh refresh) = 0;
    /// Tells the floating windows about the current selection.
    virtual void RefreshSelectionWindows(WindowRefresh refresh) = 0;

protected:
    ~KChangeBroadcastTarget() = default;
};

/// Installs the broadcast target (not owned; null removes it). Answers the previous one.
KChangeBroadcastTarget* SetChangeBroadcastTarget(KChangeBroadcastTarget* target) noexcept;
KChangeBroadcastTarget* GetChangeBroadcastTarget() noexcept;

/// Passes a message to the installed broadcast target; nothing without one.
void BroadcastMessage(TScene* sender, uint32_t message, void* data, WindowRefresh refresh);
/// Tells the installed broadcast target to refresh the floating windows; nothing without one.
void RefreshSelectionWindows(WindowRefresh refresh);

/// What the queue asks of rendering. Installed by the render sessions.
class KRenderingProbe {
public:
    /// Whether `scene`'s render session has its render thread now.
    virtual bool IsRendering(TScene* scene) = 0;

protected:
    ~KRenderingProbe() = default;
};

/// Installs the rendering probe (not owned; null removes it: no scene is rendering). Answers
/// the previous one.
KRenderingProbe* SetRenderingProbe(KRenderingProbe* probe) noexcept;
KRenderingProbe* GetRenderingProbe() noexcept;

/// The deferred queue of change messages. A nesting counter decides what a posted message does:
/// at 0 it passes at once, above 0 it waits for the counter to come back to 0, below 0 it is
/// dropped. Holds nest: a compound edit holds before its steps and releases after them, and a
/// failure inside the edit leaves the counter raised unless the edit's failure path releases.
class TChangeNotificationQueue {
public:
    TChangeNotificationQueue();
    TChangeNotificationQueue(const TChangeNotificationQueue&) = delete;
    TChangeNotificationQueue& operator=(const TChangeNotificationQueue&) = delete;

    /// Drops the message when `sender` is being rendered or the counter is negative; passes it
    /// at once (refreshing the windows while live updates are on) when the counter is 0; else
    /// queues it. Answers whether it was passed or queued. Raises -108 when the queue cannot grow.
    bool Post(TScene* sender, uint32_t message, void* data);
    /// Raises the counter unless it is negative.
    void Hold();
    /// Lowers a positive counter. On reaching 0, passes every queued message in posting order
    /// without window refresh, then refreshes the floating windows once (as live updates say).
    /// Messages posted by receivers meanwhile pass at once; messages they queue under a hold of
    /// their own wait for that hold. When a receiver raises, the messages not yet passed are
    /// dropped.
    void Release();
    /// Lowers a positive counter, then drops every queued message, those of outer holds too.
    void ReleaseDiscarding();

    /// The nesting counter.
    int32_t GetNesting() const { return fNesting; }
    /// The number of queued messages.
    int32_t GetQueuedCount() const { return fEntries.Count(); }

    /// The live-update flag: on at start; off while a scene file is read or a subtree leaves
    /// its scene, so that messages passed meanwhile refresh no window.
    bool IsLiveUpdate() const { return fLiveUpdate; }
    void SetLiveUpdate(bool on) { fLiveUpdate = on; }

private:
    struct Entry {
        TScene* sender;
        uint32_t message;
        void* data;
    };
    WindowRefresh LiveRefresh() const { return fLiveUpdate ? WindowRefresh::Yes : WindowRefresh::No; }

    TDynamicArray fEntries;
    int32_t fNesting = 0;
    bool fLiveUpdate = true;
};

/// The program-wide queue: exists from program load to exit.
TChangeNotificationQueue& GetChangeNotificationQueue() noexcept;

/// Turns a queue's live updates off for its lifetime and puts back the previous setting on every
/// exit path, failures included.
class TLiveUpdateSuspension {
public:
    explicit TLiveUpdateSuspension(TChangeNotificationQueue& queue = GetChangeNotificationQueue())
        : fQueue(queue), fWasOn(queue.IsLiveUpdate()) {
        queue.SetLiveUpdate(false);
    }
    ~TLiveUpdateSuspension() { fQueue.SetLiveUpdate(fWasOn); }
    TLiveUpdateSuspension(const TLiveUpdateSuspension&) = delete;
    TLiveUpdateSuspension& operator=(const TLiveUpdateSuspension&) = delete;

private:
    TChangeNotificationQueue& fQueue;
    bool fWasOn;
};
