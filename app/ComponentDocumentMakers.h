// app/ComponentDocumentMakers.h - the table of component-document makers by family: the shell
// makes the documents of the component families ('defo', 'link', 'post', 'treb', 'shdr') through
// it, and the window libraries that hold those documents fill it at start-up; beside it, the
// maker of the browser's document (kind 25, the shader list file), which the browser enters.
// Main thread.
#pragma once

#include <cstdint>

class KDocument;
class KFileSpec;

using OSType = uint32_t;

/// Makes the document of a family: `file` (owned by the document once it is made; may be null),
/// `family` the family the document starts with (0: none yet). Null when nothing is made.
using ComponentDocumentMaker = KDocument* (*)(KFileSpec* file, OSType family);

/// Enters `maker` for `family`, replacing the one entered before; null takes the family out.
void RegisterComponentDocumentMaker(OSType family, ComponentDocumentMaker maker);
/// The maker entered for `family`; null when none is.
ComponentDocumentMaker FindComponentDocumentMaker(OSType family);

/// Makes the browser's document for `file` (owned by the document once it is made; may be null).
using BrowserDocumentMaker = KDocument* (*)(KFileSpec* file);

/// Enters the maker of the application's document kind 25, replacing the one entered before
/// (null: none).
void SetBrowserDocumentMaker(BrowserDocumentMaker maker);
/// The maker entered; null when none is.
BrowserDocumentMaker GetBrowserDocumentMaker();
