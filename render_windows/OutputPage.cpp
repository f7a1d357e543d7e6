// render_windows/OutputPage.cpp - the output page of the scene settings window and its sub-views.
#include "render_windows/OutputPage.h"

#include "app/TSceneDocument.h"
#include "controls/KButton.h"
#include "controls/KCollapsibleView.h"
#include "controls/KControl.h"
#include "controls/KEditText.h"
#include "controls/KPopupView.h"
#include "controls/KStaticText.h"
#include "controls/SmallControls.h"
#include "controls/TFixedNumberText.h"
#include "extension_views/TComponentChooserView.h"
#include "extension_views/TSingleComponentChooser.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "foundation/ResourceFile.h"
#include "foundation/TPointerList.h"
#include "foundation/Threads.h"
#include "framework/KApplication.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/KPlatform.h"
#include "framework/KViewServer.h"
#include "interfaces/RendererInterface.h"
#include "render_windows/OutputFormatController.h"
#include "render_windows/RenderSettingsPanes.h"
#include "render_windows/SceneSettingsWindow.h"
#include "rendering/TRenderSession.h"
#include "rendering/TRenderSettings.h"
#include "rendering/TRendererComponent.h"
#include "scene/ChangeQueue.h"
#include "scene/TObjectNode.h"
#include "scene/TScene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>

namespace {

// These file-scope objects tie each class to a text name. The text is independent of the C++
// identifier, so renaming a class leaves its registered name alone as long as the string is
// untouched.
TRegisteredClass<TOutputPage> gOutputPageClass("TOutputPage");
TRegisteredClass<ImageSizeView> gImageSizeViewClass("ImageSizeView");
TRegisteredClass<TCameraSelectionView> gCameraSelectionViewClass("TCameraSelectionView");
TRegisteredClass<MyTOutputFileView> gSceneOutputFileViewClass("MyTOutputFileView");
TRegisteredClass<TGBufferStub> gGBufferStubClass("TGBufferStub");
TRegisteredClass<TFileFmtStub> gFileFmtStubClass("TFileFmtStub");
TRegisteredClass<MyTOptionsView> gStubOptionsViewClass("MyTOptionsView");
TRegisteredClass<TRenderTidbitsView> gRenderTidbitsViewClass("TRenderTidbitsView");

/// The save dialog's command.
constexpr int32_t kOutputFileSaveCommand = 32;
/// The items of 'STR#' 19010 that title the extras and the G-buffer sections.
constexpr int16_t kExtrasSectionTitle = 1;
constexpr int16_t kGBufferSectionTitle = 2;

/// The scene of a document's render session; -5 without scene or session.
TRenderSession& SessionOf(TSceneDocument* document) {
    // A null document gives a null scene and that a null session, so the single check below covers
    // all three cases. The dereference after it relies on `Failure` not returning.
    TScene* scene = document ? document->GetScene() : nullptr;
    TRenderSession* session = scene ? scene->GetRenderSession() : nullptr;
    if (!session) Failure(-5, 0);
    return *session;
}

void ShowCount(KStaticText& text, int32_t value) {
    TString31 digits;
    digits.SetInteger(value);
    text.SetText(digits, true);
}

/// A number with two decimals and the system's decimal separator.
void ShowDecimal(KStaticText& text, double value) {
    // The value becomes 16.16 fixed point, so 1.5 turns into 98304. The clamp to 32767 keeps the
    // product at 2147418112 or less, which still fits an int32_t.
    TString63 digits;
    digits.SetFixed(int32_t(std::lround(std::clamp(value, -32767.0, 32767.0) * 65536.0)), 2,
                    DecimalSeparator::System);
    text.SetText(digits, true);
}

} // namespace

// The sub-view base -----------------------------------------------------------------------------

void TSceneSettingsSubView::LoadFromSettings(TRenderSettings&) {}

void TSceneSettingsSubView::SaveToSettings(TRenderSettings&) {}

void TSceneSettingsSubView::DocumentChanged(int32_t) {}

void TSceneSettingsSubView::Unused() {
    // Fails with -1 whenever it is called, so a subclass that needs this slot has to override it.
    Failure(-1, 0);
}

// Searches the window's view tree from the root on each call and keeps nothing. The result is null
// without a root, without an 'OUTP' view or when that view has another class, so callers must
// check it.
TOutputPage* TSceneSettingsSubView::GetOutputPage() {
    KView* root = GetRootView();
    return dynamic_cast<TOutputPage*>(root ? root->FindSubView('OUTP') : nullptr);
}

// Unlike `GetOutputPage`, the view is searched for once and then kept, and a missing one fails
// with -5 instead of giving null. A failed search leaves the field empty, so the next call
// searches again.
TSceneSetView* TSceneSettingsSubView::GetSetView() {
    if (!fSetView) {
        KView* root = GetRootView();
        fSetView = dynamic_cast<TSceneSetView*>(root ? root->FindSubView(kSetViewId) : nullptr);
        if (!fSetView) Failure(-5, 0);
    }
    return fSetView;
}

// A missing page is passed on as a null document, which `SessionOf` turns into the -5 failure; the
// pointer returned is therefore never null.
TRenderSession* TSceneSettingsSubView::GetSession() {
    TOutputPage* page = GetOutputPage();
    return &SessionOf(page ? page->GetDocument() : nullptr);
}

// The reference is to the session's own settings, so writing through it changes the document's
// settings directly.
TRenderSettings& TSceneSettingsSubView::GetCurrentSettings() {
    return GetSession()->GetDocumentSettings();
}

// The output page -----------------------------------------------------------------------------------

TOutputPage::TOutputPage() = default;

TOutputPage::~TOutputPage() = default;

void TOutputPage::DoPostCreate(KContentHandler* document) {
    TSceneSettingsPage::DoPostCreate(document);
    fImageSize = FindRequiredSubView<TSceneSettingsSubView>(*this, 'ImSz');
    fCamera = FindRequiredSubView<TSceneSettingsSubView>(*this, 'TCam');
    fOutputFile = FindRequiredSubView<TSceneSettingsSubView>(*this, 'OUTV');
    auto* sections = dynamic_cast<KCollapsibleListView*>(FindSubView('LIST'));
    // Nothing is built when a stub has already reported itself through `SetGBufferStub`, which
    // avoids a second G-buffer section, or when the page has no section list.
    if (fGBufferStub || !sections) return;
    KView* tree = GetViewServer().MakeViewTree(document, nullptr, kGBufferSectionTree, {}, true);
    if (!tree) Failure(-5, 0);
    TString255 title;
    GetIndexedString(title, kSectionTitlesList, kGBufferSectionTitle);
    auto* section = new KCollapsibleView(sections, tree, title, kCollapsibleExpanded);
    sections->InsertView(section, sections->CountItems(), true);
    // The stub may be the root of the new tree or sit inside it as 'GBUV'. It is handed over
    // explicitly because a stub that has no window while it is being made does not report itself.
    // A null result is harmless: `SetGBufferStub` ignores it and `GetSubViews` searches again.
    auto* stub = dynamic_cast<TSceneSettingsSubView*>(tree);
    if (!stub) stub = dynamic_cast<TSceneSettingsSubView*>(tree->FindSubView('GBUV'));
    SetGBufferStub(stub);
}

void TOutputPage::LoadFromDocument(TSceneDocument* document) {
    // The document is kept before the sub-views load, because several of them reach it through the
    // page while loading: the camera list reads its scene and the renderer is linked to that
    // scene.
    KeepDocument(document);
    LoadFromSettings(SessionOf(document).GetDocumentSettings());
}

void TOutputPage::ApplyToDocument(TSceneDocument* document) {
    SaveToSettings(SessionOf(document).GetDocumentSettings());
}

std::array<TSceneSettingsSubView*, 6> TOutputPage::GetSubViews() {
    // Sub-views of other pages join the window after this page was made: they are looked up once
    // the page is used.
    if (KView* root = GetRootView()) {
        SetOptionsView(dynamic_cast<TSceneSettingsSubView*>(root->FindSubView('EXTV')));
        SetGBufferStub(dynamic_cast<TSceneSettingsSubView*>(root->FindSubView('GBUV')));
        SetFileFormatStub(dynamic_cast<TSceneSettingsSubView*>(root->FindSubView('FFMT')));
    }
    // The array's order is the order in which the views load and save, with the renderer options
    // first and the output file last.
    std::array<TSceneSettingsSubView*, 6> views = {fOptionsView, fImageSize,      fCamera,
                                                   fGBufferStub, fFileFormatStub, fOutputFile};
    // The check is complete before any view loads or saves, so a missing view fails with -5
    // without leaving the settings half written.
    for (TSceneSettingsSubView* view : views)
        if (!view) Failure(-5, 0);
    return views;
}

void TOutputPage::LoadFromSettings(TRenderSettings& settings) {
    for (TSceneSettingsSubView* view : GetSubViews()) view->LoadFromSettings(settings);
}

void TOutputPage::SaveToSettings(TRenderSettings& settings) {
    for (TSceneSettingsSubView* view : GetSubViews()) view->SaveToSettings(settings);
}

// The first view to arrive is kept; null and later views are ignored, which lets `GetSubViews`
// call this on every use. Each of the three setters tries `MakeController`, since any of the three
// views may be the last to arrive.
void TOutputPage::SetOptionsView(TSceneSettingsSubView* view) {
    if (view && !fOptionsView) fOptionsView = view;
    MakeController();
}

void TOutputPage::SetGBufferStub(TSceneSettingsSubView* view) {
    if (view && !fGBufferStub) fGBufferStub = view;
    MakeController();
}

void TOutputPage::SetFileFormatStub(TSceneSettingsSubView* view) {
    if (view && !fFileFormatStub) fFileFormatStub = view;
    MakeController();
}

void TOutputPage::MakeController() {
    // Runs to the end only once, when the options view and both stubs are known; until then each
    // call returns without effect.
    if (fController || !fOptionsView || !fGBufferStub || !fFileFormatStub) return;
    auto* gBufferStub = dynamic_cast<TGBufferStub*>(fGBufferStub);
    auto* fileFormatStub = dynamic_cast<TFileFmtStub*>(fFileFormatStub);
    if (!gBufferStub || !fileFormatStub) Failure(-5, 0);
    auto controller =
        std::make_unique<TGBufferStubShared>(*this, *fOptionsView, *fGBufferStub, *fFileFormatStub);
    // The controller is bound while still held by the local pointer. If binding fails, it is
    // deleted, `fController` stays empty and neither stub has been given a pointer to it.
    controller->Bind();
    fController = std::move(controller);
    // The stubs receive plain pointers while the page keeps the ownership, so the controller has
    // to stay alive as long as a stub may forward calls to it.
    gBufferStub->SetController(fController.get());
    fileFormatStub->SetController(fController.get());
}

OSType* TOutputPage::GetOutputFileType() {
    // The settings are consulted only while the cell is 0; after that the cell's own value stands.
    // The address is returned, never null, so its holders share one value and see each other's
    // changes. The value can still be 0 when there is no document, scene or session.
    if (fOutputFileType == 0)
        if (TScene* scene = GetDocument() ? GetDocument()->GetScene() : nullptr)
            if (TRenderSession* session = scene->GetRenderSession())
                fOutputFileType = session->GetDocumentSettings().GetOutputFileTypeCode();
    return &fOutputFileType;
}

// The image size view --------------------------------------------------------------------------------

void ImageSizeView::DoPostCreate(KContentHandler* document) {
    TSceneSettingsSubView::DoPostCreate(document);
    fWidth = FindRequiredSubView<TFixedNumberText>(*this, 'WIDT');
    fHeight = FindRequiredSubView<TFixedNumberText>(*this, 'HEIG');
    fResolution = FindRequiredSubView<TFixedNumberText>(*this, 'DPI ');
    fPixelRatio = FindRequiredSubView<TFixedNumberText>(*this, 'PXLR');
    fKeepProportions = FindRequiredSubView<KCheckBox>(*this, 'KPRO');
    fLock = FindRequiredSubView<KView>(*this, 'LOCK');
    fPixelWidth = FindRequiredSubView<KStaticText>(*this, 'SIZH');
    fPixelHeight = FindRequiredSubView<KStaticText>(*this, 'SIZV');
    fKilobytes = FindRequiredSubView<KStaticText>(*this, 'SIZE');
    fRatioText = FindRequiredSubView<KStaticText>(*this, 'IMGR');
    fHours = FindRequiredSubView<KEditNumber>(*this, 'HOUR');
    fMinutes = FindRequiredSubView<KEditNumber>(*this, 'MINU');
    fFitResolution = FindRequiredSubView<KRadio>(*this, 'RRES');
    // `DoEvent` takes this field as the sign that the controls have been found, so it must stay
    // the last one assigned.
    fEstimateTime = FindRequiredSubView<KRadio>(*this, 'RTIM');
    // The button is not kept, since its events are told apart by id; the search only makes sure
    // that it exists.
    FindRequiredSubView<KButton>(*this, 'ESTI');
    fPixelRatio->SetStep(kPixelRatioStep);
    ShowTime(0);
}

void ImageSizeView::LoadFromSettings(TRenderSettings& settings) {
    fWidth->SetValue(settings.GetWidth(), true);
    fHeight->SetValue(settings.GetHeight(), true);
    fPixelRatio->SetValue(settings.GetPixelRatio(), true);
    // A height of 0 would divide by zero, so the aspect falls back to 1. For 640 by 480 it becomes
    // 1.333, the ratio `DoEvent` applies when the proportions are kept.
    fAspect = settings.GetHeight() != 0 ? settings.GetWidth() / settings.GetHeight() : 1.0f;
    fResolution->SetValue(settings.GetResolution(), true);
    fKeepProportions->SetChecked(settings.GetKeepProportions(), true);
    fLock->SetShown(settings.GetKeepProportions(), true);
    fHours->SetNumber(settings.GetHours(), true);
    fMinutes->SetNumber(settings.GetMinutes(), true);
    // Comes after width, height and resolution are set, because the figures are computed from the
    // controls and not from the settings.
    UpdateEstimates();
}

void ImageSizeView::SaveToSettings(TRenderSettings& settings) {
    settings.SetSize(fWidth->GetValue(), fHeight->GetValue());
    settings.SetPixelRatio(fPixelRatio->GetValue());
    settings.SetResolution(fResolution->GetValue());
    settings.SetKeepProportions(fKeepProportions->IsChecked());
    settings.SetTargetTime(fHours->GetNumber(), fMinutes->GetNumber());
    // The document manager hears it through the scene's broadcast target it installs.
    BroadcastMessage(nullptr, uint32_t(kImageSizeSavedNotice), nullptr, WindowRefresh::Yes);
}

void ImageSizeView::DocumentChanged(int32_t message) {
    if (message != kRenderSettingsReloadNotice) return;
    TOutputPage* page = GetOutputPage();
    // The document is checked first because `GetCurrentSettings` fails with -5 without one, while
    // a notice that arrives too early should just be ignored.
    if (page && page->GetDocument()) LoadFromSettings(GetCurrentSettings());
}

void ImageSizeView::UpdateEstimates() {
    const double width = fWidth->GetValue(), height = fHeight->GetValue();
    const double resolution = fResolution->GetValue();
    const int16_t across = PointsToPixels(width, resolution);
    const int16_t down = PointsToPixels(height, resolution);
    ShowCount(*fPixelWidth, across);
    ShowCount(*fPixelHeight, down);
    // Four bytes a pixel, shifted down to kilobytes: 640 by 480 gives 1228800 bytes and shows
    // 1200. The 64-bit product is needed because 32767 by 32767 pixels come to 4294705156 bytes,
    // beyond an int32_t, while the shifted result fits again.
    ShowCount(*fKilobytes, int32_t((int64_t(across) * down * 4) >> 10));
    // The ratio is taken from the sizes as entered, not from the whole pixel counts, and shows 0
    // for a height of 0.
    ShowDecimal(*fRatioText, height != 0 ? width / height : 0.0);
}

void ImageSizeView::ShowTime(int32_t sixtieths) {
    int32_t hours = 0, minutes = 0;
    SplitRenderTime(sixtieths, hours, minutes);
    fHours->SetNumber(hours, true);
    fMinutes->SetNumber(minutes, true);
}

// Works in one of two ways, by the radio that is on: 'RTIM' shows the estimated time for the
// current settings, 'RRES' changes the resolution to suit the time entered. With neither on it
// fails with -5.
void ImageSizeView::Estimate() {
    const bool fit = fFitResolution->IsOn();
    if (!fit && !fEstimateTime->IsOn()) Failure(-5, 0);
    TRenderSession* session = GetSession();
    // The sub-views save into this local record, so the estimate is made from what the controls
    // show and not from the values last stored in the document.
    TRenderSettings settings;
    GetSetView()->SaveSubViews(settings);
    const int32_t estimate = session->EstimateRenderTime(settings);
    if (!fit) {
        // An estimate of 0 leaves the time shown before in place.
        if (estimate != 0) ShowTime(estimate);
        return;
    }
    // The target is read from the fields before anything is changed, since `ShowTime` below writes
    // to the same two fields.
    const int32_t target =
        fHours->GetNumber() * kSixtiethsPerHour + fMinutes->GetNumber() * kSixtiethsPerMinute;
    fResolution->SetValue(float(FitResolution(fResolution->GetValue(), target, estimate)), true);
    // The resolution was set from code, so the pixel counts and the kilobytes are brought up to
    // date here.
    UpdateEstimates();
    ShowTime(target);
}

void ImageSizeView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    // Controls report while the tree is still being made, before the view has found them.
    if (fEstimateTime) {
        const OSType id = GetEventSourceId(source);
        if (eventNumber == kPushButtonMessage && id == 'ESTI') {
            Estimate();
        } else if (eventNumber == kCheckBoxMessage && id == 'KPRO') {
            fLock->SetShown(fKeepProportions->IsChecked(), true);
        } else if (eventNumber == kStepFinishedEvent) {
            // With the proportions free, each finished step records the new aspect, so switching
            // 'KPRO' on keeps the last ratio measured. With them kept, the other side follows: at
            // 640 by 480, a width of 800 sets the height to 600, and a height of 300 sets the
            // width to 400.
            if (!fKeepProportions->IsChecked()) {
                // A height of 0 leaves the earlier aspect in place instead of dividing by it.
                if (fHeight->GetValue() != 0) fAspect = fWidth->GetValue() / fHeight->GetValue();
            } else if (id == 'WIDT' && fAspect != 0) {
                fHeight->SetValue(fWidth->GetValue() / fAspect, true);
            } else if (id == 'HEIG') {
                fWidth->SetValue(fAspect * fHeight->GetValue(), true);
            }
            // Runs for a step in any field, so a change of the resolution alone also refreshes the
            // figures.
            UpdateEstimates();
        }
    }
    TSceneSettingsSubView::DoEvent(eventNumber, source, data);
}

// The camera selection view ------------------------------------------------------------------------------

void TCameraSelectionView::DoPostCreate(KContentHandler* document) {
    TSceneSettingsSubView::DoPostCreate(document);
    fCameras = FindRequiredSubView<KPopupView>(*this, 'CMnu');
}

// Rebuilds the popup from the scene's cameras and then selects the one the settings name. Without
// a page, document or scene the list stays empty; without a match, or without settings, the first
// item is chosen.
void TCameraSelectionView::Fill(const TRenderSettings* settings) {
    fCameras->RemoveAllItems(false);
    TOutputPage* page = GetOutputPage();
    TScene* scene = page && page->GetDocument() ? page->GetDocument()->GetScene() : nullptr;
    for (int32_t i = 1; scene && i <= scene->GetCameraCount(); ++i) {
        TString255 name;
        // A missing camera still gets an item, so item numbers and camera numbers, both from 1,
        // stay in step.
        if (TObjectNode* camera = scene->GetCamera(i)) camera->GetName(name);
        fCameras->AppendItem(name, false);
    }
    int32_t chosen = 1;
    if (settings) {
        const std::string_view wanted(settings->GetCameraName().GetText());
        for (int16_t item = 1; item <= fCameras->CountItems(); ++item) {
            TString255 text;
            fCameras->GetItemText(item, text);
            // The search runs on after a match, so among cameras of the same name the last is
            // chosen: with Front, Top, Top and Top wanted, item 3.
            if (std::string_view(text.GetText()) == wanted) chosen = item;
        }
    }
    // The items were added one by one without a rebuild of the peer, which is done once here,
    // before the selection is set.
    fCameras->RebuildPeer();
    fCameras->SetCurrentItem(chosen, true);
}

void TCameraSelectionView::LoadFromSettings(TRenderSettings& settings) {
    Fill(&settings);
}

void TCameraSelectionView::SaveToSettings(TRenderSettings& settings) {
    const int32_t item = fCameras->GetCurrentItem();
    // With no valid selection, as in an empty list, the camera name already in the settings is
    // kept.
    if (item < 1 || item > fCameras->CountItems()) return;
    TString255 text;
    fCameras->GetItemText(int16_t(item), text);
    // The camera is stored by name and not by position, so `Fill` can find it again after the
    // order of the cameras has changed.
    settings.SetCameraName(text);
}

void TCameraSelectionView::DocumentChanged(int32_t message) {
    const bool camerasChanged = message == 0 || (message >= 101 && message <= 106) || message == 9323 ||
                                message == 9398 || message == 9447;
    // Refilling selects the camera stored in the settings, so a choice in the popup that has not
    // been saved yet is replaced.
    if (camerasChanged) Fill(&GetCurrentSettings());
}

// The output file view --------------------------------------------------------------------------------------

void MyTOutputFileView::DoPostCreate(KContentHandler* document) {
    TSceneSettingsSubView::DoPostCreate(document);
    fOptions = FindRequiredSubView<KView>(*this, 'OPTN');
    fNamedAfterDocument = FindRequiredSubView<KRadio>(*this, 'DEFT');
    fNamedFile = FindRequiredSubView<KRadio>(*this, 'SAVF');
    fNameGroup = FindRequiredSubView<KView>(*this, 'NNNN');
    // `DoEvent` takes a set `fName` as the sign that the radios and the name group are there too,
    // so it must be assigned after them.
    fName = FindRequiredSubView<KEditText>(*this, 'NAME');
    FindRequiredSubView<KButton>(*this, 'SETN');
    UpdateDimming();
}

void MyTOutputFileView::UpdateDimming() {
    fOptions->SetDimmed(false, true, true);
    // The name group is live only while 'SAVF' is on, so this has to run after each change of the
    // radios.
    fNameGroup->SetDimmed(!fNamedFile->IsOn(), true, true);
}

void MyTOutputFileView::LoadFromSettings(TRenderSettings& settings) {
    // The page's cell is kept by address, so `ChooseFile` later reads the output type as it is
    // then and not as it was at loading.
    if (TOutputPage* page = GetOutputPage()) fOutputType = page->GetOutputFileType();
    const bool named = settings.GetOutputOption() == kOutputToChosenFile;
    fNamedFile->SetOn(named, true);
    fNamedAfterDocument->SetOn(!named, true);
    UpdateDimming();
    // The path shown until now takes the extension of the output type.
    TString255 shown;
    fName->GetText(shown);
    if (shown.GetByteLength() > 0 && fOutputType && *fOutputType != 0) {
        std::unique_ptr<KFileSpec> file(FailIfNull(::NewFileSpec()));
        file->SetPath(shown.GetText(), false);
        file->SetDocumentType(*fOutputType);
        TString255 typed;
        file->GetPathString(typed);
        if (std::string_view(typed.GetText()) != std::string_view(shown.GetText()))
            fName->SetText(typed, true);
    }
    fName->SetText(settings.GetOutputFile(), true);
}

void MyTOutputFileView::SaveToSettings(TRenderSettings& settings) {
    settings.SetOutputOption(fNamedFile->IsOn() ? kOutputToChosenFile : kOutputNamedAfterDocument);
    TString255 path;
    fName->GetText(path);
    // An empty name field does not erase the path stored earlier.
    if (path.GetByteLength() > 0) settings.SetOutputFile(path);
}

void MyTOutputFileView::ChooseFile() {
    KApplication* application = GetApplication();
    if (!application) return;
    std::unique_ptr<KFileSpec> file(FailIfNull(application->NewFileSpec(0)));
    const OSType wanted = fOutputType ? *fOutputType : 0;
    TPointerList* table = GetFileTypeTable();
    TPointerList single, none;
    KFileType* record = FindFileTypeByKey(table, wanted);
    if (record) single.Append(record);
    // The dialog offers just the record of the wanted type when there is one, else the whole
    // table, else an empty list. All three are existing objects, so the reference binds without a
    // copy, and the two local lists outlive the dialog call.
    const TPointerList& offered = record ? single : table ? *table : none;
    OSType type = wanted;
    // Cancelling leaves the name field as it was.
    if (!application->DoSaveDialog(kOutputFileSaveCommand, *file, offered, type, nullptr, nullptr, 0, 0))
        return;
    TString255 chosen;
    file->GetPathString(chosen);
    fName->SetText(chosen, true);
}

void MyTOutputFileView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (fName) {
        const OSType id = GetEventSourceId(source);
        if (eventNumber == kPushButtonMessage && id == 'SETN') {
            ChooseFile();
        } else if (eventNumber == kRadioButtonMessage && (id == 'SAVF' || id == 'DEFT')) {
            // The cluster's other radio goes off.
            fNamedAfterDocument->SetOn(id == 'DEFT', true);
            fNamedFile->SetOn(id == 'SAVF', true);
            UpdateDimming();
            TString255 path;
            fName->GetText(path);
            // Turning to a chosen file without a path asks for one at once; with a path already
            // there, just the dimming changes.
            if (id == 'SAVF' && path.GetByteLength() == 0) ChooseFile();
        }
    }
    TSceneSettingsSubView::DoEvent(eventNumber, source, data);
}

// The output format's and renderer options' sub-views ---------------------------------------------------

namespace {

/// The controller of a stub; -5 without one.
TGBufferStubShared& RequiredController(TGBufferStubShared* controller) {
    if (!controller) Failure(-5, 0);
    return *controller;
}

} // namespace

void TGBufferStub::DoPostCreate(KContentHandler* document) {
    TSceneSettingsSubView::DoPostCreate(document);
    // Reports itself only when it is in a window, since the page is found from the window's root.
    // A stub made outside one is handed over by the page or found later by `GetSubViews`.
    if (GetWindow() && !fController)
        if (TOutputPage* page = GetOutputPage()) page->SetGBufferStub(this);
}

void TGBufferStub::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    // Until the controller is made, events go to the base alone; loading and saving without it
    // fail instead.
    if (fController) fController->HandleEvent(eventNumber, source);
    TSceneSettingsSubView::DoEvent(eventNumber, source, data);
}

void TGBufferStub::LoadFromSettings(TRenderSettings& settings) {
    // Both stubs forward to the same controller and both are among the page's sub-views, so one
    // load or save of the page reaches the controller twice. Its loading and saving must therefore
    // bear being repeated with the same settings.
    RequiredController(fController).LoadFromSettings(settings);
}

void TGBufferStub::SaveToSettings(TRenderSettings& settings) {
    RequiredController(fController).SaveToSettings(settings);
}

void TFileFmtStub::DoPostCreate(KContentHandler* document) {
    TSceneSettingsSubView::DoPostCreate(document);
    // The same self-report as that of the G-buffer stub; whichever of the views comes last causes
    // the controller to be made.
    if (GetWindow() && !fController)
        if (TOutputPage* page = GetOutputPage()) page->SetFileFormatStub(this);
}

void TFileFmtStub::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (fController) fController->HandleEvent(eventNumber, source);
    TSceneSettingsSubView::DoEvent(eventNumber, source, data);
}

void TFileFmtStub::LoadFromSettings(TRenderSettings& settings) {
    RequiredController(fController).LoadFromSettings(settings);
}

void TFileFmtStub::SaveToSettings(TRenderSettings& settings) {
    RequiredController(fController).SaveToSettings(settings);
}

void TFileFmtStub::DocumentChanged(int32_t) {
    // Reloads on every message, whatever its number, and fails with -5 if one comes before the
    // controller or the document is there.
    RequiredController(fController).LoadFromSettings(GetCurrentSettings());
}

// The renderer options --------------------------------------------------------------------------------

void MyTOptionsView::DoPostCreate(KContentHandler* document) {
    TSceneSettingsSubView::DoPostCreate(document);
    fSections = FindRequiredSubView<KCollapsibleListView>(*this, 'LIST');
    fChooser = dynamic_cast<TSingleComponentChooser*>(fSections->GetViewAt(1));
    // The chooser may be the list's first item itself or the contents of a collapsible section in
    // that place; if it is neither, the view cannot work and fails with -5.
    if (!fChooser && fSections->GetViewAt(1))
        fChooser = dynamic_cast<TSingleComponentChooser*>(fSections->GetViewAt(1)->GetContents());
    if (!fChooser) Failure(-5, 0);
    // The extras are added only while the chooser is alone in the list, so a list that already has
    // more sections is left as it is.
    if (fSections->CountItems() == 1) {
        KView* tree = GetViewServer().MakeViewTree(document, nullptr, kExtrasSectionTree, {}, true);
        if (!tree) Failure(-5, 0);
        TString255 title;
        GetIndexedString(title, kSectionTitlesList, kExtrasSectionTitle);
        auto* section = new KCollapsibleView(fSections, tree, title, kCollapsibleExpanded);
        fSections->InsertView(section, fSections->CountItems(), true);
        // Stays null when the tree's root is not a settings sub-view; loading and saving then skip
        // the extras.
        fExtras = dynamic_cast<TSceneSettingsSubView*>(tree);
    }
    // Reporting comes last because it can make the controller at once, and the chooser and the
    // extras must be in place by then.
    if (GetWindow())
        if (TOutputPage* page = GetOutputPage()) page->SetOptionsView(this);
}

void MyTOptionsView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    // A newly chosen renderer is a different instance that does not know the scene yet, so it is
    // linked again. The check of `fChooser` covers events sent while the view is still being made.
    if (eventNumber == kChooserChangeEvent && fChooser) LinkRendererToScene();
    TSceneSettingsSubView::DoEvent(eventNumber, source, data);
}

void MyTOptionsView::LoadFromSettings(TRenderSettings& settings) {
    fChooser->SetFamily(kRendererFamily, false, fChooser->GetHeaderAfterTitle(), settings.GetRenderer());
    // Must follow `SetFamily`, which puts the settings' renderer into the chooser: the link goes
    // to the instance the chooser holds at that moment.
    LinkRendererToScene();
    if (fExtras) fExtras->LoadFromSettings(settings);
}

void MyTOptionsView::SaveToSettings(TRenderSettings& settings) {
    TExternalComponent* chosen = nullptr;
    fChooser->GetComponent(chosen);
    // The record keeps a clone of its own.
    settings.SetRenderer(dynamic_cast<TRendererComponent*>(chosen));
    // `GetComponent` hands over a reference that this method must give back, and only after
    // `SetRenderer` has used the component. A chosen component that is not a renderer is stored as
    // null but still released.
    if (chosen) chosen->Release();
    if (fExtras) fExtras->SaveToSettings(settings);
}

void MyTOptionsView::LinkRendererToScene() {
    TOutputPage* page = GetOutputPage();
    TSceneDocument* document = page ? page->GetDocument() : nullptr;
    TScene* scene = document ? document->GetScene() : nullptr;
    // This instance is borrowed from the chooser and is not released here, unlike the component
    // fetched in `SaveToSettings`.
    TExternalComponent* renderer = fChooser->GetInstance();
    IUnknown* object = renderer ? renderer->GetPlugInObject() : nullptr;
    if (!scene || !object) return;
    void* found = nullptr;
    // The interface is optional: a renderer that does not offer it is left unlinked, without a
    // failure.
    if (object->QueryInterface(IID_IRendererSceneSettings, &found) != S_OK || !found) return;
    auto* settings = static_cast<IRendererSceneSettings*>(found);
    settings->SetSettingsScene(scene->GetExtensionInterface());
    // Gives back the reference that a successful `QueryInterface` added.
    settings->Release();
}

void TRenderTidbitsView::DoPostCreate(KContentHandler* document) {
    TSceneSettingsSubView::DoPostCreate(document);
    fSeveralProcessors = FindRequiredSubView<KCheckBox>(*this, 'ESMP');
    fFields = FindRequiredSubView<KCheckBox>(*this, 'FRND');
}

void TRenderTidbitsView::LoadFromSettings(TRenderSettings& settings) {
    const int32_t processors = GetProcessorCount();
    fSeveralProcessors->SetDimmed(processors < 2, true, false);
    // On a machine with one processor the box is dimmed and shown off, whatever the settings say.
    fSeveralProcessors->SetChecked(settings.GetUseSeveralProcessors() && processors > 1, true);
    fFields->SetChecked(settings.GetFields(), true);
}

void TRenderTidbitsView::SaveToSettings(TRenderSettings& settings) {
    // The box is stored only where it could be used. On a single processor it is forced off, and
    // saving that would wipe the choice made on a machine with several.
    if (GetProcessorCount() > 1) settings.SetUseSeveralProcessors(fSeveralProcessors->IsChecked());
    settings.SetFields(fFields->IsChecked());
}

// The positions are thrown away: the calls merely use the registration objects above, so a program
// that calls this function links them in, even from a static library.
void RegisterOutputPageClasses() {
    (void)gOutputPageClass.GetPosition();
    (void)gImageSizeViewClass.GetPosition();
    (void)gCameraSelectionViewClass.GetPosition();
    (void)gSceneOutputFileViewClass.GetPosition();
    (void)gGBufferStubClass.GetPosition();
    (void)gFileFmtStubClass.GetPosition();
    (void)gStubOptionsViewClass.GetPosition();
    (void)gRenderTidbitsViewClass.GetPosition();
    RegisterOutputFormatControllerClasses();
}
