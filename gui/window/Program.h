#pragma once

// The program: RunWindow, with Ctrl+C and SIGTERM stopping long work
// cleanly, and the program then ending through the signal.
int RunProgram(int Argc, char** Argv);
// The main window, then the log window, then the event loop.
int RunWindow(int Argc, char** Argv);
