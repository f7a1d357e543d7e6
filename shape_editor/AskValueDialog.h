// shape_editor/AskValueDialog.h - the one-value dialog of the shape editor ('View' 1550): a
// prompt and one integer field, asked by the polygon tool for its number of sides.
#pragma once

#include <cstdint>

/// The dialog's view id.
constexpr int16_t kAskValueDialogId = 1550;
/// Its number field (3 to 1000).
constexpr uint32_t kAskValueFieldId = 'Valu';

/// Shows dialog 1550 with its number field set to `value`; when the user confirms with "ok  ",
/// writes the field's value back and answers true, otherwise false. The dialog is closed in both
/// cases. Failure -5 when the dialog cannot be made.
bool AskValueDialog(int16_t& value);
