// components/ExtensionFolder.h: the walk over the extension folder.
//
// Only regular files of the module kind (".so") are reported, by absolute path, and a link is
// followed only when it resolves inside the folder: nothing outside the program's own folder
// is ever loaded. Entries of one folder come in name order, files and subfolders interleaved,
// subfolders walked where they are met.
#pragma once

/// Called with the absolute, resolved path of every module file found.
using ModuleFileFunction = void (*)(const char* path, void* data);

/// Walks `folder` (an absolute path) recursively; answers false when it is no folder.
bool WalkExtensionFolder(const char* folder, ModuleFileFunction function, void* data);

/// Whether the file name ends in the module kind's extension ".so".
bool IsModuleFileName(const char* name);
