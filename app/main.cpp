/*
 * Program entry point; all startup is handed to RunProgram with the command line.
 */
#include "app/Unit1.h"

int main(int argc, char** argv) {
    return RunProgram(argc, argv);
}
