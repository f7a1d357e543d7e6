// controls/StandardControls.cpp - the class registrations and stream keys of the controls.
#include "controls/StandardControls.h"

#include "controls/KAboutDialog.h"
#include "controls/KAutoDimBehavior.h"
#include "controls/KButton.h"
#include "controls/KCollapsibleView.h"
#include "controls/KDlogView.h"
#include "controls/KEditText.h"
#include "controls/KEditTime.h"
#include "controls/KGroupView.h"
#include "controls/KIconView.h"
#include "controls/KPicture.h"
#include "controls/KPlatformControl.h"
#include "controls/KPlatformDlogView.h"
#include "controls/KPopupView.h"
#include "controls/KScrollBar.h"
#include "controls/KScrollView.h"
#include "controls/KSpinArrows.h"
#include "controls/KStaticText.h"
#include "controls/KClipboardBehavior.h"
#include "controls/KTabBehavior.h"
#include "controls/KTabsView.h"
#include "controls/KTypeAheadBehavior.h"
#include "controls/KTableView.h"
#include "controls/KTextListView.h"
#include "controls/KTextTableView.h"
#include "controls/SmallControls.h"
#include "controls/TColorChooser.h"
#include "controls/TNonPlatformButton.h"
#include "controls/TProgressTask.h"
#include "controls/TRightView.h"
#include "controls/TTabsView.h"
#include "controls/TStatusView.h"
#include "controls/TEditTextReturnBehavior.h"
#include "controls/TFixedNumberText.h"
#include "controls/TIRListView.h"
#include "controls/TWorkspaceDialogs.h"
#include "controls/TSlider.h"
#include "controls/ToolKeys.h"
#include "controls/Wizard.h"
#include "controls/Toolbars.h"
#include "foundation/KObject.h"
#include "framework/KApplication.h"

namespace {

// Every creatable class of the library, by name. They live here rather than beside each class
// so that a program that calls `RegisterStandardControls` links them all.
TRegisteredClass<KControl> gControlClass("KControl");
// None of these objects is read again; constructing them during static initialisation is what
// enters each class in the registry. The string is the name by which a class is found, so it has
// to match the spelling used in the key tables below, which the compiler can't check.
TRegisteredClass<KPlatformControl> gPlatformControlClass("KPlatformControl");
TRegisteredClass<KPlatformDlogView> gPlatformDlogViewClass("KPlatformDlogView");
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
// Behaviours are entered in the same way as views. KApplicationTabBehavior is not in this list,
// because NewApplicationTabBehavior creates it directly.
TRegisteredClass<KAutoDimBehavior> gAutoDimBehaviorClass("KAutoDimBehavior");
TRegisteredClass<KEditText> gEditTextClass("KEditText");
TRegisteredClass<KEditNumber> gEditNumberClass("KEditNumber");
TRegisteredClass<KSpinArrows> gSpinArrowsClass("KSpinArrows");
TRegisteredClass<KEditTime> gEditTimeClass("KEditTime");
TRegisteredClass<KScrollView> gScrollViewClass("KScrollView");
TRegisteredClass<KScrollViewGray> gScrollViewGrayClass("KScrollViewGray");
TRegisteredClass<KSplitBarView> gSplitBarViewClass("KSplitBarView");
TRegisteredClass<KScrollFrameDrawer> gScrollFrameDrawerClass("KScrollFrameDrawer");
TRegisteredClass<KScrollLineDrawer> gScrollLineDrawerClass("KScrollLineDrawer");
TRegisteredClass<TNonPlatformButton> gNonPlatformButtonClass("TNonPlatformButton");
TRegisteredClass<TGrayableView> gGrayableViewClass("TGrayableView");
TRegisteredClass<KHiddenPopupView> gHiddenPopupViewClass("KHiddenPopupView");
TRegisteredClass<TVNumberText> gVNumberTextClass("TVNumberText");
TRegisteredClass<TFixedNumberText> gFixedNumberTextClass("TFixedNumberText");
TRegisteredClass<TUnitNumberText> gUnitNumberTextClass("TUnitNumberText");
TRegisteredClass<TEditTextReturnBehavior> gEditTextReturnBehaviorClass("TEditTextReturnBehavior");
TRegisteredClass<TSlider> gSliderClass("TSlider");
TRegisteredClass<TLogSlider> gLogSliderClass("TLogSlider");
TRegisteredClass<TOldLogSlider> gOldLogSliderClass("TOldLogSlider");
TRegisteredClass<KViewTabBehavior> gViewTabBehaviorClass("KViewTabBehavior");
TRegisteredClass<KTypeAheadBehavior> gTypeAheadBehaviorClass("KTypeAheadBehavior");
// The stream keys of the three table classes are in kTableViewKeys, not in kStandardKeys, so they
// can be mapped without the rest.
TRegisteredClass<KTableView> gTableViewClass("KTableView");
TRegisteredClass<KTextTableView> gTextTableViewClass("KTextTableView");
TRegisteredClass<KTextListView> gTextListViewClass("KTextListView");
TRegisteredClass<TColorButton> gColorButtonClass("TColorButton");
// From here down to KToolKeyBehavior no class has an entry in the key tables of this file, so
// these classes are reached through the name given here. This button derives from TColorButton,
// and it is TColorButton that kStandardKeys ties to the colour button's key.
TRegisteredClass<TFramableColorButton> gFramableColorButtonClass("TFramableColorButton");
TRegisteredClass<TRGBEditor> gRGBEditorClass("TRGBEditor");
TRegisteredClass<TCMYKEditor> gCMYKEditorClass("TCMYKEditor");
TRegisteredClass<THSLEditor> gHSLEditorClass("THSLEditor");
TRegisteredClass<TColorChooser> gColorChooserClass("TColorChooser");
// TFramableColorButton looks for exactly this class under kColorWindowChooserId in the shared
// colour window and fails with -5 when the view there is of another class.
TRegisteredClass<TBlindColorChooser> gBlindColorChooserClass("TBlindColorChooser");
// TFramableColorButton::DoPostCreate builds the shared window from a view resource and accepts
// only this class; a window of another class is deleted and the creation fails with -5.
TRegisteredClass<KColorWindow> gColorWindowClass("KColorWindow");
TRegisteredClass<TStatusView> gStatusViewClass("TStatusView");
TRegisteredClass<TStatusViewInBar> gStatusViewInBarClass("TStatusViewInBar");
TRegisteredClass<TPopupStatusView> gPopupStatusViewClass("TPopupStatusView");
TRegisteredClass<TBotLeftView> gBotLeftViewClass("TBotLeftView");
TRegisteredClass<TBotRightView> gBotRightViewClass("TBotRightView");
TRegisteredClass<TRelBotLeftView> gRelBotLeftViewClass("TRelBotLeftView");
TRegisteredClass<TRelTopRightView> gRelTopRightViewClass("TRelTopRightView");
TRegisteredClass<TProgressBar> gProgressBarClass("TProgressBar");
TRegisteredClass<TEasyExpertSwitch> gEasyExpertSwitchClass("TEasyExpertSwitch");
TRegisteredClass<TDifferedSlider> gDifferedSliderClass("TDifferedSlider");
// The key 'edit' belongs to KEditText in kStandardKeys, so the registered name is what tells this
// subclass apart from it. The same holds for T3DUnitNumberText below, whose key 'nmbr' is given to
// KEditNumber.
TRegisteredClass<TVEditText> gVEditTextClass("TVEditText");
TRegisteredClass<T3DUnitNumberText> g3DUnitNumberTextClass("T3DUnitNumberText");
TRegisteredClass<TIRListView> gIRListViewClass("TIRListView");
TRegisteredClass<TWSListView> gWSListViewClass("TWSListView");
TRegisteredClass<TWSSaveDlgBehavior> gWSSaveDlgBehaviorClass("TWSSaveDlgBehavior");
TRegisteredClass<TToolbarView> gToolbarViewClass("TToolbarView");
TRegisteredClass<TLocalToolbarView> gLocalToolbarViewClass("TLocalToolbarView");
TRegisteredClass<TModuleToolView> gModuleToolViewClass("TModuleToolView");
TRegisteredClass<KToolKeyBehavior> gToolKeyBehaviorClass("KToolKeyBehavior");
TRegisteredClass<KTabsView> gTabsViewClass("KTabsView");
TRegisteredClass<KShowHideTabView> gShowHideTabViewClass("KShowHideTabView");
TRegisteredClass<KTabArea> gTabAreaClass("KTabArea");
TRegisteredClass<KBorderGrayDrawer> gBorderGrayDrawerClass("KBorderGrayDrawer");
// The variable can't be called gTabsViewClass because KTabsView above has that name. Only the
// string counts for the registry, and KTabsView and TTabsView are two separate entries.
TRegisteredClass<TTabsView> gButtonTabsViewClass("TTabsView");
TRegisteredClass<TRightView> gRightViewClass("TRightView");
TRegisteredClass<TRelRightView> gRelRightViewClass("TRelRightView");
TRegisteredClass<KCollapsibleView> gCollapsibleViewClass("KCollapsibleView");
TRegisteredClass<KCollapsibleListView> gCollapsibleListViewClass("KCollapsibleListView");
TRegisteredClass<KSelectableCollapsibleView> gSelectableCollapsibleViewClass("KSelectableCollapsibleView");
TRegisteredClass<KSelectableCollViewScroller> gSelectableCollViewScrollerClass("KSelectableCollViewScroller");
TRegisteredClass<TWizardCell> gWizardCellClass("TWizardCell");
TRegisteredClass<TWizardGridView> gWizardGridViewClass("TWizardGridView");
TRegisteredClass<KWizardMoreInfo> gWizardMoreInfoClass("KWizardMoreInfo");
TRegisteredClass<KTextPanel> gTextPanelClass("KTextPanel");
TRegisteredClass<KAboutDialog> gAboutDialogClass("KAboutDialog");
TRegisteredClass<KScrollingCredits> gScrollingCreditsClass("KScrollingCredits");

// Ties a stream key to a class through its registered name, not through the type. A name that
// matches no TRegisteredClass above would still compile, so a new entry needs its registration as
// well.
struct ClassKey {
    const char* name;
    OSType key;
};

// Holds just the classes that have a stream key of their own; a class missing here can still be
// registered by name above. The order of the entries carries no meaning, since each one is passed
// separately to RegisterClassKey.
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
    {"KEditText", kEditTextTypeKey},
    {"KEditNumber", kEditNumberTypeKey},
    {"KPopupView", 'popp'},
    {"KIcon", kIconTypeKey},
    {"KSmallIcon", kSmallIconTypeKey},
    {"KPicture", kPictureTypeKey},
    {"TSlider", kSliderTypeKey},
    {"TColorButton", kColorButtonTypeKey},
    {"KTabsView", kTabsViewTypeKey},
    {"KPlatformDlogView", kPlatformDlogViewTypeKey},
};

// Makes a new behaviour at each call and keeps no pointer to it, so the one who calls the maker is
// responsible for the object.
KBehavior* NewApplicationTabBehavior() {
    return new KApplicationTabBehavior;
}

/// The tool bars' part in the application's menu setup and start-up.
KToolbarServices ToolbarServices() {
    // None of the functions stored here captures anything, so the struct can be returned by value
    // and depends on no object's lifetime.
    KToolbarServices services;
    // One callback serves both ends of the setup: true resets the states of all buttons, false
    // updates them.
    services.setupButtonStates = [](bool begin) { begin ? ResetAllButtonStates() : UpdateAllButtonStates(); };
    services.enableTool = [](int16_t tool, bool enable) { EnableTool(tool, enable); };
    // The return type has to be written out: without it the lambda would return KToolKeyBehavior*,
    // and such a lambda does not convert to a plain function pointer that returns KBehavior*.
    services.newToolKeyBehavior = []() -> KBehavior* { return new KToolKeyBehavior; };
    return services;
}

const ClassKey kTableViewKeys[] = {
    {"KTableView", kTableViewTypeKey},
    {"KTextTableView", kTextTableViewTypeKey},
    {"KTextListView", kTextListViewTypeKey},
};

} // namespace

// Can be called alone by a program that needs just the tables' keys. RegisterStandardControls
// calls it too, so the same keys may be mapped twice, which has to stay harmless.
void RegisterTableViewClasses() {
    for (const ClassKey& entry : kTableViewKeys) RegisterClassKey(entry.name, entry.key);
}

// Relies on the static objects above having entered their classes by name, which is the case once
// main runs. It adds the keys and hands the application its makers and services, so it has to come
// before the application starts up.
void RegisterStandardControls() {
    for (const ClassKey& entry : kStandardKeys) RegisterClassKey(entry.name, entry.key);
    // Passes the function and not a finished behaviour: the object is made when the framework's
    // initialisation asks for it, so the maker must be in place by then.
    SetTabBehaviorMaker(NewApplicationTabBehavior);
    SetToolbarServices(ToolbarServices());
    InstallClipboardServices();
    // The table classes are missing from kStandardKeys, so without this call their three keys
    // would stay unmapped in a program that calls only this function.
    RegisterTableViewClasses();
}
