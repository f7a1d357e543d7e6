// extension_views/ExtensionViews.h - installing the views of the extension interfaces: the
// component views and choosers that view trees make by name, and what the host services and new
// component instances reach of them through the seams of the libraries below.
#pragma once

/// Registers the classes of the component views (the view described by a component, the
/// component choosers and lists); lets every new component instance register the component view
/// class and a component's parameter dialog bind and apply its view (the component host's
/// hooks), and the host services pose the standard parameter dialog.
/// After `InstallExtensionAPI`, whose hooks it completes. Main thread.
void InstallExtensionViews();
