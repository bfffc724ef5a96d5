#pragma once

// What the benchmarks of the window share.

#include <QStringList>
#include <memory>

class QListView;
class QString;
class TForm1;

// A window of its own, shown, with Folder as its portable program folder
// (made when missing) and Args as its command line.
std::unique_ptr<TForm1> BenchWindow(const QString& Folder, const QStringList& Args = {});

// A click on the list's item of that text, as the user's pointer gives it;
// the benchmark ends when there is none.
void Click(QListView& List, const QString& Text);
// The process's resident memory in KiB (VmRSS), or -1.
long ResidentKiB();
// The benchmarks' main with the window's application object, offscreen
// unless QT_QPA_PLATFORM says otherwise; messages go to stderr.
int RunWindowBenchmarks(int argc, char** argv);
