// app/NewApplication.cpp - the maker of the program's application object.
#include "app/NewApplication.h"

#include "framework/KApplication.h"

KApplication* NewApplication() {
    // FIXME: the program's application class comes with the application shell's work; until
    // then the framework application runs.
    return new KApplication;
}
