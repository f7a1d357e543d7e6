// scene_window/TCameraCoChView.cpp - the camera window's lens chooser.
#include "scene_window/TCameraCoChView.h"

#include "app/TDocumentManager.h"
#include "controls/KGroupView.h"
#include "controls/TSlider.h"
#include "extension_views/TComponentView.h"
#include "foundation/KObject.h"
#include "scene/TCameraComponent.h"
#include "scene/TCameraNode.h"
#include "scene/UniqueIds.h"

namespace {

TRegisteredClass<TCameraCoChView> gCameraCoChViewClass("TCameraCoChView");

/// The scene notice a lens change broadcasts.
constexpr int32_t kLensChangedNotice = 50;
constexpr OSType kEyeLensId = 'Eye ', kTeleLensId = 'Tele', kWideLensId = 'Wide';

OSType LensSourceId(KObject* source) {
    OSType id = kBlankId;
    if (auto* handler = dynamic_cast<KEventHandler*>(source)) handler->GetId(id);
    return id;
}

/// Sets a busy byte for a scope and puts the old value back, also when a failure passes.
class TBusyScope {
public:
    explicit TBusyScope(uint8_t& busy) : fBusy(busy), fOld(busy) { fBusy = 1; }
    ~TBusyScope() { fBusy = fOld; }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;

private:
    uint8_t& fBusy;
    uint8_t fOld;
};

} // namespace

TCameraCoChView::TCameraCoChView() : fStamp(TakeNextUniqueId()) {}

TCameraCoChView::~TCameraCoChView() = default;

void TCameraCoChView::SelectComponent(OSType id, TExternalComponent* instance, Release release,
                                      Refresh refresh) {
    TBusyScope busy(fBusy);
    const bool held = GetSlotInstance() != nullptr;
    TComponentChooserView::SelectComponent(id, instance, fCamera ? Release::No : release, refresh);
    if (!fCamera) return;
    auto* chosen = dynamic_cast<TCameraComponent*>(instance ? instance : GetSlotInstance());
    if (chosen && chosen != fCamera->GetCameraComponent()) {
        // The camera keeps a clone: the chooser goes on editing the camera's own component, and
        // the stamp follows the camera's new number so that the update does not select again.
        fCamera->SetCameraComponent(chosen);
        if (TCameraComponent* own = fCamera->GetCameraComponent())
            TComponentChooserView::SelectComponent(id, own, Release::No, refresh);
        if (!instance) chosen->Release();
        fStamp = fCamera->GetNodeId();
    }
    if (held) fCamera->PostChanged();
}

void TCameraCoChView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    const OSType id = LensSourceId(source);
    auto* slider = dynamic_cast<TSlider*>(FindSubView(kFocalLengthSliderId));
    // 1. Dragging the focal length makes the lens a zoom lens.
    if (eventNumber == kChooserChangeDoneEvent && id == kFocalLengthSliderId) {
        auto* lens = dynamic_cast<KGroupView*>(FindSubView(kLensChoiceId));
        if (lens && lens->GetSelectedId() != kZoomLensId) {
            lens->SelectById(kZoomLensId);
            if (GetSlotInstance())
                if (auto* view = dynamic_cast<TComponentView*>(GetComponentView())) view->ControlsToParams();
        }
    }
    // 2. A fixed lens sets the slider to its focal length.
    if (eventNumber == kChooserRadioEvent && slider) {
        if (id == kEyeLensId) slider->SetFloatValue(kEyeFocalLength, true);
        if (id == kTeleLensId) slider->SetFloatValue(kTeleFocalLength, true);
        if (id == kWideLensId) slider->SetFloatValue(kWideFocalLength, true);
        slider->HandleEvent(kChooserChangeDoneEvent, this, nullptr);
    }
    // 3. A change reaches the camera once: the busy byte keeps the update from feeding back.
    const bool change = eventNumber == kChooserCheckBoxEvent || eventNumber == kChooserRadioEvent ||
                        eventNumber == kChooserChangeEvent || eventNumber == kChooserChangeDoneEvent;
    if (change && !fBusy && fCamera) {
        TBusyScope busy(fBusy);
        fCamera->ValueChanged(TCameraNode::GetCameraParameterIndex());
        BroadcastMessage(fCamera->GetScene(), kLensChangedNotice, 0, true);
        fCamera->PostChanged();
    }
    TComponentChooserView::DoEvent(eventNumber, source, data);
}

int32_t RegisterCameraCoChViewClass() {
    return RegisterClassCreator(&gCameraCoChViewClass);
}
