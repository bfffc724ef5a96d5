#pragma once

// What the benchmarks of the window share.

// The process's resident memory in KiB (VmRSS), or -1.
long ResidentKiB();
// The benchmarks' main with the window's application object, offscreen
// unless QT_QPA_PLATFORM says otherwise; messages go to stderr.
int RunWindowBenchmarks(int argc, char** argv);
