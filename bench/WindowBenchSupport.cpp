/*
 * Helpers shared by the window benchmarks: a shown window with its own portable settings folder, a
 * pointer click on a list item found by its text, the process's resident memory read from its
 * status file, and a main that sets up the offscreen application before running the registered
 * benchmarks.
 */
#include "bench/WindowBenchSupport.h"

#include "gui/window/ErrorDisplay.h"
#include "gui/window/MainWindow.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QTest>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

long ResidentKiB() {
    QFile Status(QStringLiteral("/proc/self/status"));
    if (!Status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& Line : Status.readAll().split('\n'))
        if (Line.startsWith("VmRSS:")) return Line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// A click on the list's item of that text, as the user's pointer gives it.
void Click(QListView& List, const QString& Text) {
    QAbstractItemModel* M = List.model();
    for (int r = 0; r < M->rowCount(); ++r)
        if (M->index(r, 0).data().toString() == Text) {
            // Scrolled to first so that the item's rectangle lies inside the viewport and the
            // click lands on it.
            List.scrollTo(M->index(r, 0));
            QTest::mouseClick(List.viewport(), Qt::LeftButton, {},
                              List.visualRect(M->index(r, 0)).center());
            return;
        }
    std::fprintf(stderr, "no item %s\n", qPrintable(Text));
    std::abort();
}

std::unique_ptr<TForm1> BenchWindow(const QString& Folder, const QStringList& Args) {
    QDir().mkpath(Folder);
    QFile(Folder + QStringLiteral("/arcwright.portable")).open(QIODevice::WriteOnly);
    auto Form = std::make_unique<TForm1>(Folder, Args);
    Form->show();
    QCoreApplication::processEvents();
    return Form;
}

int RunWindowBenchmarks(int argc, char** argv) {
    // Set before the application object exists, since the platform is chosen when it is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication App(argc, argv);
    SetMessageHandler(
        [](const QString& Text, bool) { std::fprintf(stderr, "%s\n", qPrintable(Text)); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
