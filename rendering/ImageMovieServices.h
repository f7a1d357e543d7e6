// rendering/ImageMovieServices.h - the image module's movie formats and writers lent to the
// scene's time settings (`TMovieServices`, scene/TTimeSettings.h).
//
// A format is one of the writer prototypes of the image module's application, named by the key
// of its file-type record ('AVI', 'BMP#', 'AGIF'...); a writer is a clone of its prototype;
// option blocks are the writers' own `TDataBlock`s. Without the image module's application
// there are no formats. The program installs the services before it makes its first scene.
// Main thread only.
#pragma once

/// Installs the image module's movie services into the time settings (`SetMovieServices`).
void InstallImageMovieServices();
/// Removes them again (time settings then have no formats, writers or option blocks).
void RemoveImageMovieServices();
