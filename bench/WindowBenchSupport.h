#pragma once

// What the benchmarks of the window share.

class QListView;
class QString;

// A click on the list's item of that text, as the user's pointer gives it;
// the benchmark ends when there is none.
void Click(QListView& List, const QString& Text);
// The process's resident memory in KiB (VmRSS), or -1.
long ResidentKiB();
// The benchmarks' main with the window's application object, offscreen
// unless QT_QPA_PLATFORM says otherwise; messages go to stderr.
int RunWindowBenchmarks(int argc, char** argv);
