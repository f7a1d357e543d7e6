// organizer/hierarchy/HierMenuCommands.h - the checks the hierarchy's menu commands run before
// they change or open the selected nodes. Main thread only.
#pragma once

class KCommandHandler;
class TSelection;

/// Ends the command (failure 0) with an alert when a node of a selected subtree is the scene's
/// default camera, the camera an open window works through, or the object a window was opened
/// for. FIXME(Hierarchy 3): the alerts 9300 and 9305 over the document's open modules; nothing is
/// refused until then.
void CheckNodesInUse(TSelection* selection, KCommandHandler* handler);
