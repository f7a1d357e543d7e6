// extension_api/TComponentChooserView.cpp - the component choosers.
#include "extension_api/TComponentChooserView.h"
