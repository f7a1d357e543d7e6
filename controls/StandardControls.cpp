// controls/StandardControls.cpp - the class registrations and stream keys of the controls.
#include "controls/StandardControls.h"

#include "controls/KAutoDimBehavior.h"
#include "controls/KButton.h"
#include "controls/KDlogView.h"
#include "controls/KGroupView.h"
#include "controls/KIconView.h"
#include "controls/KPicture.h"
#include "controls/KPlatformControl.h"
#include "controls/KPopupView.h"
#include "controls/KScrollBar.h"
#include "controls/KStaticText.h"
#include "foundation/KObject.h"

namespace {

// Every creatable class of the library, by name. They live here rather than beside each class
// so that a program that calls `RegisterStandardControls` links them all.
TRegisteredClass<KControl> gControlClass("KControl");
TRegisteredClass<KPlatformControl> gPlatformControlClass("KPlatformControl");
TRegisteredClass<KScrollBar> gScrollBarClass("KScrollBar");
TRegisteredClass<KScrollViewScrollBar> gScrollViewScrollBarClass("KScrollViewScrollBar");
TRegisteredClass<KDlogView> gDlogViewClass("KDlogView");
TRegisteredClass<KGroupView> gGroupViewClass("KGroupView");
TRegisteredClass<KIcon> gIconClass("KIcon");
TRegisteredClass<KSmallIcon> gSmallIconClass("KSmallIcon");
TRegisteredClass<KPicture> gPictureClass("KPicture");
TRegisteredClass<KStaticText> gStaticTextClass("KStaticText");
TRegisteredClass<KButton> gButtonClass("KButton");
TRegisteredClass<KCheckBox> gCheckBoxClass("KCheckBox");
TRegisteredClass<KRadio> gRadioClass("KRadio");
TRegisteredClass<KPopupView> gPopupViewClass("KPopupView");
TRegisteredClass<KAutoDimBehavior> gAutoDimBehaviorClass("KAutoDimBehavior");
// FIXME: the creators of the text fields and spin arrows ("KEditText", "KEditNumber",
// "KSpinArrows") join this list when those classes are built.

struct ClassKey {
    const char* name;
    OSType key;
};

const ClassKey kStandardKeys[] = {
    {"KControl", kControlTypeKey},
    {"KScrollBar", kScrollBarTypeKey},
    {"KScrollViewScrollBar", kScrollViewScrollBarTypeKey},
    {"KDlogView", kDlogViewTypeKey},
    {"KButton", kButtonTypeKey},
    {"KStaticText", kStaticTextTypeKey},
    {"KCheckBox", kCheckBoxTypeKey},
    {"KRadio", kRadioTypeKey},
    {"KGroupView", kGroupViewTypeKey},
    // FIXME: the text fields' keys join here when they are built: {"KEditText", 'edit'},
    // {"KEditNumber", 'nmbr'}.
    {"KPopupView", 'popp'},
    {"KIcon", kIconTypeKey},
    {"KSmallIcon", kSmallIconTypeKey},
    {"KPicture", kPictureTypeKey},
};

} // namespace

void RegisterStandardControls() {
    for (const ClassKey& entry : kStandardKeys) RegisterClassKey(entry.name, entry.key);
}
