// app/NewApplication.cpp - the maker of the program's application object.
#include "app/NewApplication.h"

#include "framework/KApplication.h"
#include "rendering/SceneRenderSessions.h"

KApplication* NewApplication() {
    // Every scene the program makes, the first included, owns a render session.
    InstallRenderSessionHooks();
    // FIXME: the program's application class comes with the application shell's work; until
    // then the framework application runs.
    return new KApplication;
}
