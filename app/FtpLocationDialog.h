// app/FtpLocationDialog.h - the FTP location dialog that the open dialog's "&FTP..." button
// shows: the window of 'View' 853 (resources/program/ftplocation.r) with the text fields 'host'
// (the server), 'user' (the user name), 'pwd ' (the password) and 'path' (the file's path on the
// server), confirmed with '  ok'. The file dialogs (platform/win32/FileDialogs.h) cannot include
// the controls, so the program lends them this dialog at start-up. Main thread only.
#pragma once

#include "platform/win32/FileDialogs.h"

#include <cstdint>

/// The dialog's 'View' resource and the ids of its items.
constexpr int16_t kFtpLocationViewId = 853;
constexpr OSType kFtpServerField = 'host';
constexpr OSType kFtpUserField = 'user';
constexpr OSType kFtpPasswordField = 'pwd ';
constexpr OSType kFtpPathField = 'path';
constexpr OSType kFtpConfirmItem = '  ok';

/// Makes the window of 'View' 853, fills its fields from `location` and poses it modally. When
/// it is dismissed with '  ok' the four texts go back into `location` and the answer is true;
/// otherwise `location` stays as it was and the answer is false. The window is closed either
/// way. A missing field raises -5; a failure closes the window and passes on. The dialog's modal
/// loop takes its own clicks also while a system dialog runs (the component event flag is
/// cleared meanwhile and put back afterwards).
bool AskFtpLocation(TFtpLocation& location);

/// Lends `AskFtpLocation` to the file dialogs (`SetFtpLocationAsker`).
void InstallFtpLocationDialog();
