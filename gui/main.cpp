/*
 * Hands the arguments to RunProgram and returns its result as the exit code.
 */
#include "gui/window/MainWindow.h"

int main(int argc, char** argv) {
    return RunProgram(argc, argv);
}
