// foundation/KContentHandler.cpp - the print hooks of views and documents, which do nothing here.
#include "foundation/KContentHandler.h"

void KContentHandler::PrintContent(KBehavior*) {}
void KContentHandler::PageSetupChanged(KBehavior*) {}
