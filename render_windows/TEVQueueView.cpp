// render_windows/TEVQueueView.cpp - the render queue window's root view.
#include "render_windows/TEVQueueView.h"

#include "components/ParamDialog.h"
#include "controls/KButton.h"
#include "controls/KCollapsibleView.h"
#include "controls/KPopupView.h"
#include "controls/KStaticText.h"
#include "extension_views/TStdPMAPWindow.h"
#include "extension_views/TViewParamDialog.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "foundation/ResourceFile.h"
#include "foundation/TPointerList.h"
#include "foundation/TStream.h"
#include "foundation/Threads.h"
#include "framework/KApplication.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/KViewServer.h"
#include "image_module/TQueueBehavior.h"
#include "image_module/TQueueRunner.h"
#include "rendering/TRenderJob.h"
#include "rendering/TRenderJobInfo.h"
#include "rendering/TRenderSettingsLibrary.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace {

TRegisteredClass<TEVQueueView> gEVQueueViewClass("TEVQueueView");

/// The buffer of queue and report files.
constexpr int32_t kQueueFileBuffer = 0x4000;
/// The creator of report files.
constexpr OSType kReportCreator = 'ttxt';

/// How a detail field shows its information field.
enum class Shown { Text, Duration, NumberOrEmpty, Number, AnimationTime, AnimationNumber, Megabytes };

struct TDetailField {
    OSType id;
    Shown shown;
};

/// The detail fields, in the order of `TEVQueueView::GetField`.
constexpr TDetailField kDetailFields[kDetailFieldCount] = {
    {'SCFI', Shown::Text},
    {'REST', Shown::Text},
    {'STTI', Shown::Text},
    {'ELTI', Shown::Duration},
    {'TIRE', Shown::Duration},
    {'FRNU', Shown::NumberOrEmpty},
    {'LAFT', Shown::Duration},
    {'AVFT', Shown::Duration},
    {'REFR', Shown::AnimationNumber},
    {'REND', Shown::Text},
    {'WIDT', Shown::Number},
    {'HEIG', Shown::Number},
    {'DPI_', Shown::Number},
    {'ASTI', Shown::AnimationTime},
    {'AETI', Shown::AnimationTime},
    {'NUFR', Shown::AnimationNumber},
    {'FRRA', Shown::AnimationNumber},
    {'CANA', Shown::Text},
    {'FINA', Shown::Text},
    {'FIFO', Shown::Text},
    {'DISP', Shown::Megabytes},
};
constexpr int kRendererField = 9;

/// The label of a field: its id in lower case.
OSType LabelId(OSType id) {
    OSType label = 0;
    for (int shift = 24; shift >= 0; shift -= 8)
        label |= OSType(std::tolower(int((id >> shift) & 0xFF))) << shift;
    return label;
}

/// The value of the information field that detail field `id` shows, as a number.
int32_t NumberOf(const TRenderJobInfo& info, OSType id) {
    switch (id) {
    case 'ELTI':
        return info.elapsed;
    case 'TIRE':
        return info.remaining;
    case 'FRNU':
        return info.frameNumber;
    case 'LAFT':
        return info.lastFrame;
    case 'AVFT':
        return info.averageFrame;
    case 'REFR':
        return info.framesRemaining;
    case 'WIDT':
        return info.width;
    case 'HEIG':
        return info.height;
    case 'DPI_':
        return info.resolution;
    case 'ASTI':
        return info.animationStart;
    case 'AETI':
        return info.animationEnd;
    case 'NUFR':
        return info.frameCount;
    case 'FRRA':
        return info.frameRate;
    case 'DISP':
        return info.freeSpace;
    default:
        return 0;
    }
}

const TString255& TextOf(const TRenderJobInfo& info, OSType id) {
    switch (id) {
    case 'SCFI':
        return info.sceneFile;
    case 'REST':
        return info.result;
    case 'STTI':
        return info.startTime;
    case 'REND':
        return info.renderer;
    case 'CANA':
        return info.camera;
    case 'FINA':
        return info.outputFile;
    default:
        return info.fileFormat;
    }
}

void SetNumberText(TString& text, int32_t value) {
    text.SetText(std::to_string(value).c_str());
}

/// The free megabytes followed by the unit text.
void MakeMegabytesText(int32_t bytes, TString& text) {
    SetNumberText(text, bytes >> 20);
    TString255 unit;
    GetIndexedString(unit, kRenderQueueStrings, kFreeSpaceUnitItem);
    text.Append(unit);
}

/// What field `field` shows of `info` in the window.
void MakeDetailText(const TRenderJobInfo& info, const TDetailField& field, TString& text) {
    text.SetText("");
    const int32_t value = NumberOf(info, field.id);
    const bool animation = info.animationEnd != 0;
    switch (field.shown) {
    case Shown::Text:
        text.Assign(TextOf(info, field.id));
        break;
    case Shown::Duration:
        if (value != 0) MakeDurationText(value, text);
        break;
    case Shown::NumberOrEmpty:
        if (value != 0) SetNumberText(text, value);
        break;
    case Shown::Number:
        SetNumberText(text, value);
        break;
    case Shown::AnimationTime:
        if (animation) MakeDurationText(value / 30, text);
        break;
    case Shown::AnimationNumber:
        if (animation) SetNumberText(text, value);
        break;
    case Shown::Megabytes:
        MakeMegabytesText(value, text);
        break;
    }
}

KView* FindRequired(KView& root, OSType id) {
    KView* view = root.FindSubView(id);
    if (!view) Failure(-5, 0);
    return view;
}

template <class T>
T* FindRequiredAs(KView& root, OSType id) {
    auto* view = dynamic_cast<T*>(FindRequired(root, id));
    if (!view) Failure(-5, 0);
    return view;
}

TEVQueueBehavior* QueueBehavior() {
    return dynamic_cast<TEVQueueBehavior*>(GetQueueBehavior());
}

} // namespace

void MakeDurationText(int32_t seconds, TString& text) {
    const int64_t s = seconds;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                  static_cast<long long>((s / 60) % 60), static_cast<long long>(s % 60));
    text.SetText(buffer);
}

void RegisterRenderQueueViewClasses() {
    // The class registers itself with this file's static object; calling this links it.
    (void)gEVQueueViewClass.GetPosition();
}

TEVQueueView::TEVQueueView() = default;

void TEVQueueView::DoPostCreate(KContentHandler* document) {
    TQueueView::DoPostCreate(document);
    fLoad = FindRequiredAs<KButton>(*this, 'LOAD');
    fSave = FindRequiredAs<KButton>(*this, 'SAVE');
    fSaveReport = FindRequiredAs<KButton>(*this, 'SAVT');
    fLeft = FindRequired(*this, 'LEFT');
    fTop = FindRequired(*this, 'TOPV');
    fBottom = FindRequired(*this, 'BOTO');
    fJobPopup = FindRequiredAs<KPopupView>(*this, 'pop_');
    fSplitter = FindRequired(*this, 'SPLT');
    fSections = FindRequiredAs<KCollapsibleListView>(*this, 'CLST');
    for (int i = 0; i < kDetailFieldCount; ++i)
        fFields[i] = FindRequiredAs<KStaticText>(*this, kDetailFields[i].id);
    if (!fDetailsCleared) ClearDetails();
    UpdateButtons();
}

void TEVQueueView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (eventNumber == kPushButtonMessage && GetRunner() && source &&
        (source == fLoad || source == fSave || source == fSaveReport)) {
        if (source == fLoad)
            LoadQueue();
        else if (source == fSave)
            SaveQueue();
        else
            SaveReport();
        UpdateButtons();
        return;
    }
    if ((eventNumber == kQueueSelectionEvent && source == GetListView()) ||
        (eventNumber == kPopupMessage && source == fJobPopup))
        ShowRendererPane();
    TQueueView::DoEvent(eventNumber, source, data);
    ShowDetails();
}

void TEVQueueView::SetDimmed(KButton* button, bool dimmed) {
    if (button && button->IsDimmed() != dimmed) button->SetDimmed(dimmed, true, false);
}

void TEVQueueView::UpdateButtons() {
    TQueueRunner* runner = GetRunner();
    if (!runner) {
        // The layout window: nothing runs its list.
        for (OSType id : {'ADD_', 'DEL_', 'CLEA', 'SETT', 'LAUN', 'PAUS'}) SetDimmed(GetButton(id), true);
        for (KButton* button : {fLoad, fSave, fSaveReport}) SetDimmed(button, true);
        ShowDetails();
        return;
    }
    TQueueView::UpdateButtons();
    const bool running = !runner->IsIdle();
    SetDimmed(fLoad, running);
    SetDimmed(fSaveReport, running);
    SetDimmed(fSave, running || runner->CountJobs() == 0);
    ShowDetails();
}

TRenderJob* TEVQueueView::FindShownJob(bool& runnersJob) {
    runnersJob = false;
    TQueueRunner* runner = GetRunner();
    if (!runner || !fJobPopup) return nullptr;
    if (fJobPopup->GetCurrentItem() == 1) {
        runnersJob = true;
        return dynamic_cast<TRenderJob*>(runner->GetJob(runner->GetPosition()));
    }
    TQueueListView* list = GetListView();
    const int16_t first = list ? list->GetFirstSelectedRow() : 0;
    if (first == 0 || first != list->GetLastSelectedRow()) return nullptr;
    return dynamic_cast<TRenderJob*>(runner->GetJob(first));
}

void TEVQueueView::ShowDetails() {
    if (!fSections) return; // still being made
    bool runnersJob = false;
    TRenderJob* job = FindShownJob(runnersJob);
    if (!job) {
        if (!fDetailsCleared) ClearDetails();
        return;
    }
    TRenderJobInfo info;
    job->CopyInfo(info);
    FillDetails(info, runnersJob ? nullptr : job->GetRendererJob(),
                IsMainOSThread() ? Drawing::Now : Drawing::Later);
}

void TEVQueueView::FillDetails(const TRenderJobInfo& info, IRendererJob* rendererJob, Drawing drawing) {
    fDetailsCleared = 0;
    for (int i = 0; i < kDetailFieldCount; ++i) {
        if (!fFields[i]) continue;
        TString255 text;
        MakeDetailText(info, kDetailFields[i], text);
        fFields[i]->SetText(text, i == kRendererField || drawing == Drawing::Now);
    }
    if (!rendererJob || !fStatusView) return;
    void* block = nullptr;
    if (rendererJob->GetStatusData(&block) < 0 || !block) return;
    TParamBinder binder(rendererJob->GetStatusViewId(), block, nullptr, fStatusView, nullptr);
    TViewParamDialog dialog(*fStatusView);
    ParamsToDialog(binder, dialog, drawing == Drawing::Now ? Redraw::Yes : Redraw::No);
}

void TEVQueueView::ClearDetails() {
    fDetailsCleared = 1;
    const TString255 empty;
    for (KStaticText* field : fFields)
        if (field) field->SetText(empty, true);
    ShowRendererPane();
}

void TEVQueueView::ShowRendererPane() {
    KCollapsibleView* section = fSections ? fSections->GetViewAt(2) : nullptr;
    if (!section) return;
    section->SetContents(nullptr, true);
    fStatusView = nullptr;
    bool runnersJob = false;
    TRenderJob* job = FindShownJob(runnersJob);
    if (job && (job->IsRunning() || job->GetStartTime() != 0)) {
        if (IRendererJob* rendererJob = job->GetRendererJob()) {
            KView* view = GetViewServer().MakeViewTree(GetDocument(), nullptr, rendererJob->GetStatusViewId(),
                                                       {}, true);
            section->SetContents(view, true);
            fStatusView = view;
        }
        return;
    }
    section->SetContents(GetViewServer().MakeViewTree(GetDocument(), nullptr, kNotStartedPaneView, {}, true),
                         true);
}

void TEVQueueView::RedrawStatusView() {
    if (fStatusView) fStatusView->InvalidateAll();
}

bool TEVQueueView::ShowsRunningJob(TBatchJob& job) {
    TQueueRunner* runner = GetRunner();
    TQueueListView* list = GetListView();
    if (!runner || !list || !fJobPopup || runner->GetCurrentJob() != &job) return false;
    const int16_t row = list->GetFirstSelectedRow();
    if (row == 0 || row != list->GetLastSelectedRow()) return false;
    return runner->GetJob(row) == &job || fJobPopup->GetCurrentItem() == 1;
}

// Queue files -----------------------------------------------------------------------------------------

void TEVQueueView::LoadQueue() {
    KApplication* application = GetApplication();
    if (!application || !GetRunner()) return;
    TPointerList files;
    struct TFreeFiles {
        TPointerList& files;
        ~TFreeFiles() { files.FreeAll(DeleteFileSpec); }
    } freeFiles{files};
    OSType type = 0;
    if (!application->DoOpenDialog(kOpenQueueKind, files, type, nullptr, nullptr, 0) || files.Count() == 0)
        return;
    LoadQueueFile(*static_cast<KFileSpec*>(files.At(1)));
}

void TEVQueueView::LoadQueueFile(KFileSpec& file) {
    TEVQueueBehavior* behavior = QueueBehavior();
    TQueueRunner* runner = GetRunner();
    if (!behavior || !runner || !GetListView()) return;
    GetListView()->ClearAll();
    TFailureFrame frame;
    try {
        file.SetAccessMode(1);
        file.Open(kQueueFileBuffer);
        behavior->ReadQueue(*FailIfNull(file.GetStream()));
        file.Close();
        frame.Remove();
    } catch (const TFailure& failure) {
        CloseAfterFailure(file);
        Failure(failure.Number(), failure.Message());
    }
    // Loaded jobs start from the beginning, whatever the stored queue had reached.
    runner->SetPosition(1);
    runner->SetStopRequested(false);
    runner->SetPaused(false);
    for (int32_t i = 1; i <= runner->CountJobs(); ++i)
        if (auto* job = dynamic_cast<TRenderJob*>(runner->GetJob(i))) job->ResetProgress();
    GetListView()->InvalidateAll();
}

void TEVQueueView::SaveQueue() {
    KApplication* application = GetApplication();
    if (!application || !GetRunner()) return;
    KFileTypeRecords types;
    OSType type = '????';
    application->ChooseFileType(kSaveQueueKind, types.List(), type);
    FileSpecHolder file(FailIfNull(application->NewFileSpec(kSaveQueueKind)));
    if (!application->DoSaveDialog(kSaveQueueKind, *file, types.List(), type, nullptr, nullptr, 0, 0)) return;
    SaveQueueFile(*file);
}

void TEVQueueView::SaveQueueFile(KFileSpec& file) {
    TEVQueueBehavior* behavior = QueueBehavior();
    if (!behavior) return;
    WriteFileReplacing(file, 0, kQueueFileBuffer, [&](TStream& stream) {
        behavior->WriteQueue(stream, TEVQueueBehavior::Position::Omit);
    });
}

void TEVQueueView::SaveReport() {
    KApplication* application = GetApplication();
    if (!application || !GetRunner()) return;
    KFileTypeRecords types;
    OSType type = '????';
    application->ChooseFileType(kSaveReportKind, types.List(), type);
    FileSpecHolder file(FailIfNull(application->NewFileSpec(kSaveReportKind)));
    if (!application->DoSaveDialog(kSaveReportKind, *file, types.List(), type, nullptr, nullptr, 0, 0))
        return;
    SaveReportFile(*file);
}

void TEVQueueView::SaveReportFile(KFileSpec& file) {
    TQueueRunner* runner = GetRunner();
    if (!runner) return;
    WriteFileReplacing(file, kReportCreator, kQueueFileBuffer, [&](TStream& stream) {
        for (int32_t i = 1; i <= runner->CountJobs(); ++i)
            if (auto* job = dynamic_cast<TRenderJob*>(runner->GetJob(i))) WriteReport(*job, stream);
    });
}

// The report -----------------------------------------------------------------------------------------

void TEVQueueView::WriteReport(TRenderJob& job, TStream& stream) {
    TRenderJobInfo info;
    job.CopyInfo(info);
    const bool animation = info.animationEnd > 0;
    auto endLine = [&] { stream.Write("\r\n", 2); };
    auto line = [&](OSType id, const TString& value) {
        TString255 label;
        FindRequiredAs<KStaticText>(*this, LabelId(id))->GetText(label);
        stream.Write(label.GetText(), label.GetByteLength());
        stream.Write(" ", 1);
        stream.Write(value.GetText(), value.GetByteLength());
        endLine();
    };
    auto text = [&](OSType id) { line(id, TextOf(info, id)); };
    auto number = [&](OSType id) {
        TString255 value;
        SetNumberText(value, NumberOf(info, id));
        line(id, value);
    };
    auto duration = [&](OSType id, int32_t divisor) {
        TString255 value;
        MakeDurationText(NumberOf(info, id) / divisor, value);
        line(id, value);
    };
    // 1-2.
    text('SCFI');
    text('REST');
    endLine();
    text('STTI');
    duration('ELTI', 1);
    // 3.
    if (animation) {
        duration('TIRE', 1);
        number('FRNU');
        duration('LAFT', 1);
        duration('AVFT', 1);
        number('REFR');
    }
    // 4.
    endLine();
    number('WIDT');
    number('HEIG');
    number('DPI_');
    text('CANA');
    // 5.
    if (animation) {
        duration('ASTI', 30);
        duration('AETI', 30);
        number('NUFR');
        number('FRRA');
    }
    // 6.
    endLine();
    text('FINA');
    text('FIFO');
    TString255 space;
    MakeMegabytesText(info.freeSpace, space);
    line('DISP', space);
    // 7.
    endLine();
    endLine();
}
