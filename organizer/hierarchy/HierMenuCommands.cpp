// organizer/hierarchy/HierMenuCommands.cpp - the menu commands' checks.
#include "organizer/hierarchy/HierMenuCommands.h"

void CheckNodesInUse(TSelection*, KCommandHandler*) {}
