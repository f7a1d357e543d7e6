// program/StartupRegistrations.h - the one list of what the program's libraries register at
// start-up, in the order start-up runs them, handed to the application (`TStartupRegistrations`).
#pragma once

struct TStartupRegistrations;

/// The program's registrations; they live as long as the program.
const TStartupRegistrations& ProgramRegistrations();
