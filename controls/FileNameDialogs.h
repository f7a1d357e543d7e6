// controls/FileNameDialogs.h - the questions asked when a library file is written, copied,
// moved or renamed: whether to replace an existing file, which name to use instead, and whether
// to try again after a failure; and the one test of a name typed for a file.
//
// Each dialog is a window of the resource file ('View' 18012-18014, `KButtonDialog`s), posed
// modally and closed before its function returns. A failure while a dialog is made or shown
// (a missing window or 'NAME' field: -5) closes it and becomes the refusing answer. Names are
// base names in the system code page. Main thread only.
#pragma once

#include "foundation/TString.h"

#include <cstdint>

using OSType = uint32_t;

class KFileSpec;

/// The windows of the three dialogs and the list of their default texts.
constexpr int16_t kNewNameDialog = 18012;
constexpr int16_t kRetryDialog = 18013;
constexpr int16_t kReplaceFileDialog = 18014;
constexpr int16_t kFileNameTexts = 18005;
/// Items of `kFileNameTexts`: the name offered for an empty name (new name and retry dialogs).
constexpr int16_t kDefaultNewNameItem = 1;
constexpr int16_t kDefaultRetryNameItem = 18;
/// The dialogs' views: the message whose "^0" takes the name, and the name field.
constexpr OSType kFileMessageId = 'MESS';
constexpr OSType kFileNameFieldId = 'NAME';
/// Buttons: replace the existing file; try again.
constexpr OSType kReplaceItem = 'YES ';
constexpr OSType kRetryItem = 'RTRY';
/// `AskReplaceFile`'s answer when its window could not be made or shown.
constexpr OSType kReplaceCancelled = 'CANC';

/// Whether `name` may name a file inside a folder: not empty, not "." or "..", and holding no
/// '/', '\' or NUL. The file steps treat any other name as an empty one.
bool IsUsableFileName(const TString& name);

/// Window 18014 with `name` in place of "^0" of its 'MESS' text: the id of the button that
/// closed it (`kReplaceItem` to replace), or `kReplaceCancelled` after a failure.
OSType AskReplaceFile(const TString& name);

/// Window 18012: the 'NAME' field shows `name` (item 1 of 'STR#' 18005 when it is empty) and
/// becomes the target; on 'ok  ' the field's text becomes `name` and the answer is true. Any
/// other dismissal, or a failure, answers false and leaves `name` as it was.
bool AskNewName(TString& name);

/// Window 18013: the 'NAME' field shows `name` (item 18 of 'STR#' 18005 when it is empty),
/// which also replaces "^0" of the 'MESS' text, and becomes the target; on 'RTRY' the field's
/// text becomes `name` and the answer is true. Otherwise, or after a failure, false.
bool AskRetry(TString& name);

/// Whether `file` may be written under `name` (its base name): true at once when the file does
/// not exist or when `AskReplaceFile` answers `kReplaceItem`; otherwise `AskNewName` asks for
/// another name (false when refused), the file takes it as its base name and the check starts
/// again. A typed name that `IsUsableFileName` refuses is asked for again, shown empty.
bool ConfirmTargetName(KFileSpec& file, TString& name);
