#include "bench/WindowBenchSupport.h"

#include "gui/window/ErrorDisplay.h"

#include <QByteArray>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdio>

long ResidentKiB() {
    QFile Status(QStringLiteral("/proc/self/status"));
    if (!Status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& Line : Status.readAll().split('\n'))
        if (Line.startsWith("VmRSS:")) return Line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

int RunWindowBenchmarks(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication App(argc, argv);
    SetMessageHandler(
        [](const QString& Text, bool) { std::fprintf(stderr, "%s\n", qPrintable(Text)); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
