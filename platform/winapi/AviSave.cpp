// platform/winapi/AviSave.cpp: the compression dialog (AVISaveOptions, AVISaveOptionsFree) and
// saving streams into a new file (AVISaveVA).
//
// The dialog is the stand-in's own: for each video stream the compressor (full frames
// uncompressed, or Motion JPEG), its quality in percent, and, when the flags offer them, a key
// frame every n frames and a data rate in kilobytes per second. OK fills the stream's options
// record with blocks of the stand-in's own (the compressor's output format and its state);
// Cancel leaves every record as it was. Sound streams keep their options.
#include "platform/winapi/detail/Dialog.h"
#include "platform/winapi/detail/Video.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace winapi::vfw {
namespace {

// Controls of the compression dialog.
constexpr int kCompressorId = 1100;
// These two dialog-control ids are read on every OK, but the quality value is checked and stored
// only when Motion JPEG is chosen.
constexpr int kQualityId = 1101;
constexpr int kKeyFramesId = 1102;
constexpr int kKeyFrameEveryId = 1103;
constexpr int kDataRateId = 1104;
constexpr int kBytesPerSecondId = 1105;

// One entry of the compressor list: the handler code stored in the options record and the text
// shown for it.
struct CompressorChoice {
    DWORD handler;
    const char* name;
};
// The position here is the index in the combo box: 0 is full frames, 1 is Motion JPEG.
// InitOptionsDialog, TakeChoices and OptionsDialogProc rely on these numbers, so a new or moved
// entry needs changes there too.
constexpr CompressorChoice kCompressors[] = {{comptypeDIB, "Full Frames (Uncompressed)"}, {kMotionJpeg, "Motion JPEG"}};

using BlockSet = std::unordered_set<const void*, std::hash<const void*>, std::equal_to<const void*>,
                                    MallocAllocator<const void*>>;

/// The format and parameter blocks the dialog made (only these are freed by
/// AVISaveOptionsFree).
BlockSet& TheBlocks() {
    static BlockSet* blocks = MallocNew<BlockSet>(); // outlives every static destructor
    return *blocks;
}

// Copies the bytes into a malloc block and registers its address, which is what later lets
// FreeBlock tell it from a caller's own memory. Returns null when the allocation fails, with
// nothing registered.
void* NewBlock(const void* bytes, size_t size) {
    void* block = std::malloc(size);
    if (!block) return nullptr;
    std::memcpy(block, bytes, size);
    TheBlocks().insert(block);
    return block;
}

// The erase doubles as the ownership test: a null pointer, a block from elsewhere or one already
// freed is not in the set and is left alone.
void FreeBlock(void* block) {
    if (block && TheBlocks().erase(block)) std::free(block);
}

/// One dialog's session: the stream's format and the choices.
struct OptionsSession {
    // The ICMF bits passed to AVISaveOptions; they decide which optional rows RunOptionsDialog
    // adds.
    UINT flags = 0;
    BITMAPINFOHEADER format{}; ///< the stream's frames (width and height)
    // A working copy of the caller's record. The dialog edits only this, so the caller's record
    // can stay unchanged until every stream is confirmed.
    AVICOMPRESSOPTIONS options{};
};

bool IsMotionJpeg(DWORD handler) {
    return UpperFourCC(handler) == kMotionJpeg;
}

// Enables each edit field only while the choice it belongs to is active. The key frame and data
// rate rows may be absent from this dialog, so the calls here have to cope with controls that do
// not exist.
void ShowChoices(HWND dialog, bool motionJpeg) {
    EnableWindow(GetDlgItem(dialog, kQualityId), motionJpeg);
    EnableWindow(GetDlgItem(dialog, kKeyFrameEveryId), IsDlgButtonChecked(dialog, kKeyFramesId) == BST_CHECKED);
    EnableWindow(GetDlgItem(dialog, kBytesPerSecondId), IsDlgButtonChecked(dialog, kDataRateId) == BST_CHECKED);
}

void InitOptionsDialog(HWND dialog, OptionsSession& s) {
    const AVICOMPRESSOPTIONS& o = s.options;
    for (const CompressorChoice& c : kCompressors)
        SendDlgItemMessage(dialog, kCompressorId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.name));
    bool motionJpeg = IsMotionJpeg(o.fccHandler);
    SendDlgItemMessage(dialog, kCompressorId, CB_SETCURSEL, motionJpeg ? 1 : 0, 0);
    // Stored quality runs from 0 to 10000, the field from 0 to 100. A value above the range is
    // replaced by the default, and fractions of a percent are dropped: 7550 shows as 75 and
    // becomes 7500 when confirmed with Motion JPEG.
    DWORD quality = o.dwQuality <= 10000 ? o.dwQuality : kDefaultQuality;
    SetDlgItemInt(dialog, kQualityId, UINT(quality / 100), FALSE);
    // An unset interval of 0 is shown as 1, because TakeChoices refuses 0 once the box is checked.
    SetDlgItemInt(dialog, kKeyFrameEveryId, UINT(std::max<DWORD>(o.dwKeyFrameEvery, 1)), FALSE);
    // Bytes become whole kilobytes, at least 1: 307200 shows as 300, while 500 would give 0 and
    // shows as 1.
    SetDlgItemInt(dialog, kBytesPerSecondId, UINT(std::max<DWORD>(o.dwBytesPerSecond / 1024, 1)), FALSE);
    CheckDlgButton(dialog, kKeyFramesId, (o.dwFlags & AVICOMPRESSF_KEYFRAMES) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kDataRateId, (o.dwFlags & AVICOMPRESSF_DATARATE) ? BST_CHECKED : BST_UNCHECKED);
    for (int id : {kQualityId, kKeyFrameEveryId, kBytesPerSecondId})
        SendDlgItemMessage(dialog, id, EM_LIMITTEXT, 6, 0);
    // This comes last because ShowChoices reads the check boxes, whose state has only just been
    // set.
    ShowChoices(dialog, motionJpeg);
}

/// Reads the fields into the session's options; false (after a beep, the focus on the field)
/// when one holds no valid value.
bool TakeChoices(HWND dialog, OptionsSession& s) {
    AVICOMPRESSOPTIONS& o = s.options;
    auto index = SendDlgItemMessage(dialog, kCompressorId, CB_GETCURSEL, 0, 0);
    // Any answer other than 1, including the negative one for no selection, falls back to full
    // frames, so the table is never indexed out of range.
    DWORD handler = kCompressors[index == 1 ? 1 : 0].handler;
    BOOL ok = FALSE;
    UINT quality = GetDlgItemInt(dialog, kQualityId, &ok, FALSE);
    // Quality matters only for Motion JPEG. With full frames the field is disabled, its content is
    // ignored and the record keeps its earlier quality.
    if (handler == kMotionJpeg && (!ok || quality > 100)) return dlg::RefuseField(dialog, kQualityId);
    bool keyFrames = IsDlgButtonChecked(dialog, kKeyFramesId) == BST_CHECKED;
    UINT every = GetDlgItemInt(dialog, kKeyFrameEveryId, &ok, FALSE);
    if (keyFrames && (!ok || every < 1)) return dlg::RefuseField(dialog, kKeyFrameEveryId);
    bool dataRate = IsDlgButtonChecked(dialog, kDataRateId) == BST_CHECKED;
    UINT kilobytes = GetDlgItemInt(dialog, kBytesPerSecondId, &ok, FALSE);
    // The upper bound keeps the product with 1024 inside a DWORD: 0x3FFFFF * 1024 is 4294966272,
    // whereas 0x400000 * 1024 would wrap to 0.
    if (dataRate && (!ok || kilobytes < 1 || kilobytes > 0x3FFFFF)) return dlg::RefuseField(dialog, kBytesPerSecondId);
    // All checks are done before the first write, so a refused field leaves the session's options
    // untouched.
    o.fccType = streamtypeVIDEO;
    o.fccHandler = handler;
    if (handler == kMotionJpeg) o.dwQuality = quality * 100;
    if (keyFrames) o.dwKeyFrameEvery = every;
    if (dataRate) o.dwBytesPerSecond = kilobytes * 1024;
    // The flags are rebuilt from the boxes. Only the interleave bit is carried over, as the dialog
    // has no control for it. The valid bit is what AVISaveVA looks for before it recompresses a
    // stream.
    o.dwFlags = (o.dwFlags & AVICOMPRESSF_INTERLEAVE) | AVICOMPRESSF_VALID | (keyFrames ? AVICOMPRESSF_KEYFRAMES : 0) |
                (dataRate ? AVICOMPRESSF_DATARATE : 0);
    return true;
}

// The session arrives as the parameter of WM_INITDIALOG and is kept in DWLP_USER, where later
// messages find it. It belongs to the caller of RunOptionsDialog and must outlive the dialog.
INT_PTR OptionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* s = reinterpret_cast<OptionsSession*>(GetWindowLongPtr(dialog, DWLP_USER));
    if (message == WM_INITDIALOG) {
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        InitOptionsDialog(dialog, *reinterpret_cast<OptionsSession*>(lParam));
        return TRUE;
    }
    // Messages can arrive before WM_INITDIALOG, when no session is stored yet; they get the
    // default handling.
    if (!s || message != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        // When a field is refused the dialog stays open, so the user can correct it.
        if (TakeChoices(dialog, *s)) EndDialog(dialog, IDOK);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case kCompressorId:
        if (HIWORD(wParam) == CBN_SELCHANGE || HIWORD(wParam) == CBN_SELENDOK)
            ShowChoices(dialog, SendDlgItemMessage(dialog, kCompressorId, CB_GETCURSEL, 0, 0) == 1);
        return TRUE;
    case kKeyFramesId:
    case kDataRateId:
        // The boxes are automatic, so they have already toggled when this notification arrives and
        // ShowChoices reads the new state.
        ShowChoices(dialog, SendDlgItemMessage(dialog, kCompressorId, CB_GETCURSEL, 0, 0) == 1);
        return TRUE;
    }
    return FALSE;
}

// Builds the dialog template in memory and runs it modally, which is why passing the address of
// the session and of the local template is enough. AVISaveOptions treats any result other than
// IDOK as a cancel.
INT_PTR RunOptionsDialog(HWND owner, OptionsSession& s) {
    using namespace dlg;
    constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
    bool keyFrames = (s.flags & ICMF_CHOOSE_KEYFRAME) != 0, dataRate = (s.flags & ICMF_CHOOSE_DATARATE) != 0;
    // Each optional row adds 16 units, in step with y below. With both rows the height is 94, y
    // ends at 74 and the buttons span 76 to 90; with none it is 62 and they span 44 to 58.
    int height = 62 + (keyFrames ? 16 : 0) + (dataRate ? 16 : 0);
    TemplateWriter t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 20, 20, 220, height, "Video Compression");
    // Item order is also the tab order, and a label's mnemonic moves the focus to the control
    // after it, so each label must directly precede its field.
    t.Item(kChild, 6, 8, 60, 9, -1, kStaticOrdinal, "&Compressor:");
    t.Item(kChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 70, 6, 144, 60, kCompressorId, kComboBoxOrdinal, "");
    t.Item(kChild, 6, 26, 80, 9, -1, kStaticOrdinal, "Compression &Quality:");
    t.Item(kChild | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 90, 24, 30, 12, kQualityId, kEditOrdinal, "");
    t.Item(kChild, 124, 26, 10, 9, -1, kStaticOrdinal, "%");
    int y = 42;
    if (keyFrames) {
        t.Item(kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 6, y, 80, 10, kKeyFramesId, kButtonOrdinal, "&Key Frame Every");
        t.Item(kChild | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 90, y - 1, 30, 12, kKeyFrameEveryId, kEditOrdinal, "");
        t.Item(kChild, 124, y, 30, 9, -1, kStaticOrdinal, "frames");
        y += 16;
    }
    if (dataRate) {
        t.Item(kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 6, y, 80, 10, kDataRateId, kButtonOrdinal, "&Data Rate");
        t.Item(kChild | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 90, y - 1, 30, 12, kBytesPerSecondId, kEditOrdinal,
               "");
        t.Item(kChild, 124, y, 30, 9, -1, kStaticOrdinal, "KB/sec");
        y += 16;
    }
    t.Item(kChild | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 110, y + 2, 50, 14, IDOK, kButtonOrdinal, "OK");
    t.Item(kChild | WS_TABSTOP, 164, y + 2, 50, 14, IDCANCEL, kButtonOrdinal, "Cancel");
    return DialogBoxIndirectParam(nullptr, t.Get(), owner, OptionsDialogProc, reinterpret_cast<LPARAM>(&s));
}

/// The stream's frame size as a 24-bit header (the compressor's input).
BITMAPINFOHEADER FrameHeader(PAVISTREAM stream) {
    BITMAPINFOHEADER h{};
    AVISTREAMINFO info{};
    Vector<uint8_t> format;
    LONG size = 0;
    // The first call asks only for the size, the second fills the buffer. If either fails the
    // format stays empty and the frame rectangle is tried below.
    if (AVIStreamReadFormat(stream, 0, nullptr, &size) == AVIERR_OK && size > 0) {
        format.resize(size_t(size));
        if (AVIStreamReadFormat(stream, 0, format.data(), &size) != AVIERR_OK) format.clear();
    }
    BITMAPINFOHEADER given;
    if (ReadDibHeader(format.data(), format.size(), given)) {
        h.biWidth = given.biWidth;
        // A negative height marks a top-down image. The header made here describes a bottom-up
        // one, so only the magnitude is kept.
        h.biHeight = given.biHeight < 0 ? -given.biHeight : given.biHeight;
    } else if (AVIStreamInfoA(stream, &info, sizeof info) == AVIERR_OK) {
        h.biWidth = std::max<LONG>(info.rcFrame.right - info.rcFrame.left, 1);
        h.biHeight = std::max<LONG>(info.rcFrame.bottom - info.rcFrame.top, 1);
    }
    // Set on every path, even when no size was found: AVISaveOptions takes a nonzero biSize as the
    // sign that a stream went through the dialog.
    h.biSize = sizeof h;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biCompression = BI_RGB;
    h.biSizeImage = DWORD(DibStride(h.biWidth, 24) * size_t(h.biHeight));
    return h;
}

/// Puts the dialog's format and state blocks into a confirmed options record.
bool AttachBlocks(OptionsSession& s) {
    AVICOMPRESSOPTIONS& o = s.options;
    BITMAPINFOHEADER out;
    // The copied record may still point at the caller's blocks. Clearing the pointers first
    // ensures that FreeBlocks on this session after a failure cannot free blocks the caller's
    // record still uses.
    o.lpFormat = o.lpParms = nullptr;
    o.cbFormat = o.cbParms = 0;
    if (FrameEncoder::OutputFormat(o.fccHandler, s.format, out)) {
        o.lpFormat = NewBlock(&out, sizeof out);
        if (!o.lpFormat) return false;
        o.cbFormat = sizeof out;
    }
    CompressorState state;
    state.handler = o.fccHandler;
    // The range check is repeated because choosing full frames leaves the record's old quality in
    // place, whatever it was.
    state.quality = o.dwQuality <= 10000 ? o.dwQuality : kDefaultQuality;
    o.lpParms = NewBlock(&state, sizeof state);
    // The format block may already be attached at this point; the caller frees it through
    // FreeBlocks.
    if (!o.lpParms) return false;
    o.cbParms = sizeof state;
    return true;
}

// Frees what the dialog made but leaves the pointers as they are, so the record must be
// overwritten or dropped afterwards.
void FreeBlocks(AVICOMPRESSOPTIONS& o) {
    FreeBlock(o.lpFormat);
    FreeBlock(o.lpParms);
}

// Saving ---------------------------------------------------------------------------------------------

/// Reports progress, calling back when the percentage moves; false when the callback stops.
class Progress {
public:
    // A total of at least 1 keeps the division in Step valid when there is nothing to save.
    Progress(AVISAVECALLBACK callback, int64_t total) : fCallback(callback), fTotal(std::max<int64_t>(total, 1)) {}
    bool Step(int64_t done) {
        // Rounds down and stops at 100: 3 of 8 gives 37. With a total of 1000, steps 1 to 9 stay
        // at 0 and make no further call; step 10 reports 1.
        int percent = int(std::min<int64_t>(done * 100 / fTotal, 100));
        if (!fCallback || percent == fLast) return true;
        fLast = percent;
        return !fCallback(percent);
    }

private:
    AVISAVECALLBACK fCallback;
    int64_t fTotal;
    // No percentage equals -1, so the first Step(0) does reach the callback.
    int fLast = -1;
};

/// The references a save holds; released on every way out.
struct SaveHandles {
    PAVIFILE file = nullptr;
    Vector<PAVISTREAM> streams;
    Vector<PGETFRAME> frames;
    // The order matters: decoders are closed first, then streams in reverse order of creation, so
    // that a compressing stream goes before the raw stream beneath it, and the file last. After a
    // successful save only the decoders are left to close here.
    ~SaveHandles() {
        for (PGETFRAME f : frames) CloseFrames(f);
        for (auto it = streams.rbegin(); it != streams.rend(); ++it) AVIStreamRelease(*it);
        if (file) DiscardAndRelease(file);
    }
};

/// Copies one stream's samples as stored.
HRESULT CopyStream(PAVISTREAM source, PAVISTREAM target, bool video, Progress& progress, int64_t& done) {
    LONG length = std::max<LONG>(AVIStreamLength(source), 0);
    Vector<uint8_t> buffer;
    // Video goes one frame at a time so that each keeps its own position and key frame flag; sound
    // is read in larger runs.
    LONG step = video ? 1 : 16384;
    for (LONG at = 0; at < length; at += step) {
        LONG want = std::min(step, length - at);
        LONG bytes = 0, count = 0;
        HRESULT r = AVIStreamRead(source, at, want, nullptr, 0, &bytes, &count);
        if (r != AVIERR_OK) return r;
        // At least one byte, so the second read always gets a real buffer and is not taken for
        // another size query.
        buffer.resize(size_t(std::max<LONG>(bytes, 1)));
        r = AVIStreamRead(source, at, want, buffer.data(), LONG(buffer.size()), &bytes, &count);
        if (r != AVIERR_OK) return r;
        if (count == 0) break;
        if (video && bytes == 0) { // an empty frame stays empty
            done += want;
            continue;
        }
        DWORD flags = video && IsKeySample(source, at) ? AVIIF_KEYFRAME : 0;
        if (!video) flags = AVIIF_KEYFRAME;
        // Video is written at its source index, so skipped empty frames do not shift later ones.
        // For sound, -1 appends to the end.
        r = AVIStreamWrite(target, video ? at : -1, count, buffer.data(), bytes, flags, nullptr, nullptr);
        if (r != AVIERR_OK) return r;
        done += want;
        if (!progress.Step(done)) return AVIERR_USERABORT;
    }
    return AVIERR_OK;
}

/// Decodes one video stream's frames to 24 bits and writes them into `target` (a compressing
/// stream, or an uncompressed one).
HRESULT RecompressStream(PAVISTREAM source, PAVISTREAM target, SaveHandles& handles, Progress& progress,
                         int64_t& done) {
    BITMAPINFOHEADER wanted{};
    wanted.biSize = sizeof wanted;
    wanted.biBitCount = 24;
    // Only the depth is requested; the zero width and height leave the frame size to the decoder.
    PGETFRAME frames = AVIStreamGetFrameOpen(source, &wanted);
    if (!frames) return AVIERR_NOCOMPRESSOR;
    // Handed over at once, so that every return below still closes the decoder.
    handles.frames.push_back(frames);
    LONG length = std::max<LONG>(AVIStreamLength(source), 0);
    for (LONG at = 0; at < length; ++at) {
        auto* dib = static_cast<uint8_t*>(AVIStreamGetFrame(frames, at));
        // A frame that yields no image is not written but still counts as progress, and later
        // frames keep their index.
        if (dib) {
            BITMAPINFOHEADER h;
            std::memcpy(&h, dib, sizeof h);
            // The pixels are taken to follow the header directly, which fits 24-bit images without
            // a colour table.
            uint8_t* bits = dib + h.biSize;
            HRESULT r = AVIStreamWrite(target, at, 1, bits, LONG(ImageBytes(h)), AVIIF_KEYFRAME, nullptr, nullptr);
            if (r != AVIERR_OK) return r;
        }
        ++done;
        if (!progress.Step(done)) return AVIERR_USERABORT;
    }
    return AVIERR_OK;
}

} // namespace

unsigned CountSaveOptionBlocks() {
    return unsigned(TheBlocks().size());
}

// Works in two passes: the first shows one dialog per video stream on copies of the records, the
// second stores the results. A cancel at the third stream therefore leaves the first two records
// unchanged as well.
BOOL AVISaveOptions(HWND window, UINT flags, int count, PAVISTREAM* streams, LPAVICOMPRESSOPTIONS* options) {
    if (count <= 0 || !streams || !options) return FALSE;
    Vector<OptionsSession> sessions(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        AVISTREAMINFO info{};
        if (!options[i] || AVIStreamInfoA(streams[i], &info, sizeof info) != AVIERR_OK) return FALSE;
        if (info.fccType != streamtypeVIDEO) continue; // sound keeps its options
        OptionsSession& s = sessions[size_t(i)];
        s.flags = flags;
        s.format = FrameHeader(streams[i]);
        s.options = *options[i];
        if (RunOptionsDialog(window, s) != IDOK) {
            // Session i is left out on purpose: its options still hold the pointers copied from
            // the caller's record, and freeing them would take blocks that record still uses.
            for (int j = 0; j < i; ++j) FreeBlocks(sessions[size_t(j)].options);
            return FALSE;
        }
        if (!AttachBlocks(s)) {
            // Here session i is included, since AttachBlocks has replaced the copied pointers and
            // may have attached one block before failing.
            for (int j = 0; j <= i; ++j) FreeBlocks(sessions[size_t(j)].options);
            return FALSE;
        }
    }
    // Every dialog was confirmed: the records change only now.
    for (int i = 0; i < count; ++i) {
        // A zero biSize means the stream was not video and had no dialog, so its record is kept.
        if (!sessions[size_t(i)].format.biSize) continue;
        // Blocks from an earlier run of the dialog are released before their pointers are
        // overwritten; memory the caller supplied is not freed.
        FreeBlocks(*options[i]);
        *options[i] = sessions[size_t(i)].options;
    }
    return TRUE;
}

// Clears a pointer and its size only when the block came from the dialog. Null entries are skipped
// and foreign pointers stay as they are, so a second call on the same records finds nothing to
// free.
HRESULT AVISaveOptionsFree(int count, LPAVICOMPRESSOPTIONS* options) {
    if (count < 0 || (count > 0 && !options)) return AVIERR_BADPARAM;
    for (int i = 0; i < count; ++i) {
        AVICOMPRESSOPTIONS* o = options[i];
        if (!o) continue;
        if (TheBlocks().count(o->lpFormat)) {
            FreeBlock(o->lpFormat);
            o->lpFormat = nullptr;
            o->cbFormat = 0;
        }
        if (TheBlocks().count(o->lpParms)) {
            FreeBlock(o->lpParms);
            o->lpParms = nullptr;
            o->cbParms = 0;
        }
    }
    return AVIERR_OK;
}

// Creates the file, then for each source creates a stream in it and either copies the samples as
// stored or decodes and rewrites them. The file is written out only at the end, so an error or a
// stop by the callback before then discards it.
HRESULT AVISaveVA(LPCSTR path, CLSID* handler, AVISAVECALLBACK callback, int count, PAVISTREAM* streams,
                  LPAVICOMPRESSOPTIONS* options) {
    if (!path || count <= 0 || !streams) return AVIERR_BADPARAM;
    if (!IsAviHandler(handler)) return AVIERR_UNSUPPORTED;
    int64_t total = 0;
    for (int i = 0; i < count; ++i) {
        LONG length = AVIStreamLength(streams[i]);
        if (length < 0) return AVIERR_BADHANDLE;
        AVISTREAMINFO info{};
        AVIStreamInfoA(streams[i], &info, sizeof info);
        total += info.fccType == streamtypeVIDEO ? length : (length + 16383) / 16384;
    }
    SaveHandles handles;
    HRESULT r = AVIFileOpenA(&handles.file, path, OF_CREATE | OF_WRITE, nullptr);
    if (r != AVIERR_OK) return r;
    Progress progress(callback, total);
    // Reports 0 percent and lets the callback stop the save before any stream is created.
    if (!progress.Step(0)) return AVIERR_USERABORT;
    int64_t done = 0;
    for (int i = 0; i < count && r == AVIERR_OK; ++i) {
        PAVISTREAM source = streams[i];
        AVISTREAMINFO info{};
        r = AVIStreamInfoA(source, &info, sizeof info);
        if (r != AVIERR_OK) break;
        LONG size = 0;
        r = AVIStreamReadFormat(source, 0, nullptr, &size);
        if (r != AVIERR_OK) break;
        Vector<uint8_t> format(size_t(std::max<LONG>(size, 0)));
        r = AVIStreamReadFormat(source, 0, format.data(), &size);
        if (r != AVIERR_OK) break;
        // Without an options array, or with a null entry in it, the stream is copied as stored.
        const AVICOMPRESSOPTIONS* o = options ? options[i] : nullptr;
        bool video = info.fccType == streamtypeVIDEO;
        BITMAPINFOHEADER given{};
        bool uncompressed = video && ReadDibHeader(format.data(), format.size(), given) && IsUncompressed(given);
        // A confirmed choice recompresses, unless it asks for full frames of frames stored so.
        DWORD chosen = o ? UpperFourCC(o->fccHandler) : 0;
        // Uncompressed frames with full frames chosen are copied, while compressed ones are
        // decoded to 24 bits. Motion JPEG always recompresses, even from a source already in that
        // format, so that the chosen quality takes effect.
        bool recompress = video && o && (o->dwFlags & AVICOMPRESSF_VALID) && FrameEncoder::Knows(chosen) &&
                          !(chosen != kMotionJpeg && uncompressed);
        // The new stream starts empty; the source's length must not be carried over with the rest
        // of its header.
        info.dwLength = 0;
        PAVISTREAM raw = nullptr;
        if (recompress) info.fccHandler = chosen == kMotionJpeg ? kMotionJpeg : comptypeDIB;
        r = AVIFileCreateStreamA(handles.file, &raw, &info);
        if (r != AVIERR_OK) break;
        handles.streams.push_back(raw);
        if (!recompress) {
            r = AVIStreamSetFormat(raw, 0, format.data(), size);
            if (r == AVIERR_OK) r = CopyStream(source, raw, video, progress, done);
            // A failure in r is not lost here: the loop condition tests it before the next stream.
            continue;
        }
        BITMAPINFOHEADER frame = FrameHeader(source);
        PAVISTREAM target = raw;
        if (chosen == kMotionJpeg) {
            // The record is const here and AVIMakeCompressedStream takes a writable pointer, so it
            // gets a copy.
            AVICOMPRESSOPTIONS copy = *o;
            r = AVIMakeCompressedStream(&target, raw, &copy, nullptr);
            if (r != AVIERR_OK) break;
            handles.streams.push_back(target);
        }
        // Both kinds of target receive the 24-bit format, matching the frames RecompressStream
        // writes; a compressing stream takes it as its input format.
        r = AVIStreamSetFormat(target, 0, &frame, sizeof frame);
        if (r == AVIERR_OK) r = RecompressStream(source, target, handles, progress, done);
    }
    if (r != AVIERR_OK) return r;
    // The last chance for the callback to stop the save. If 100 percent was already reported, no
    // further call is made.
    if (!progress.Step(total)) return AVIERR_USERABORT;
    for (auto it = handles.streams.rbegin(); it != handles.streams.rend(); ++it) AVIStreamRelease(*it);
    // Emptied so that the destructor does not release the same streams again.
    handles.streams.clear();
    PAVIFILE file = handles.file;
    // Taking the pointer out of the handles keeps the destructor from discarding the file, which
    // WriteAndRelease now owns. Its result is the result of the whole save.
    handles.file = nullptr;
    return WriteAndRelease(file);
}

} // namespace winapi::vfw

namespace winapi {

// Makes the count available outside the vfw namespace. It grows as dialogs are confirmed and drops
// as AVISaveOptionsFree releases the blocks.
unsigned LiveSaveOptionBlocks() {
    return vfw::CountSaveOptionBlocks();
}

} // namespace winapi
