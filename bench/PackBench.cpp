// Building a new archive in the window: a dropped tree of 20,000 files
// against the folder walk alone (with the size of each file, as the pack
// asks for it), and saving the pack against arcwright-cli create on the
// same tree.
#include "cli/CliCommands.h"
#include "core/platform/FileLayer.h"
#include "core/platform/FolderWalk.h"
#include "gui/pack/BSAPackUnit.h"
#include "gui/pages/FramePage.h"
#include "gui/window/ErrorDisplay.h"
#include "gui/window/MainWindow.h"
#include "tests/fixtures/SampleTree.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QListView>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

QTemporaryDir& Scratch() {
    static QTemporaryDir Dir;
    return Dir;
}

// 20,000 files of 4 KiB, made once; or the tree ARCWRIGHT_BENCH_TREE names.
QString Tree() {
    static const QString Path = [] {
        const QString Given = qEnvironmentVariable("ARCWRIGHT_BENCH_TREE");
        if (!Given.isEmpty()) return Given;
        const QString Folder = Scratch().filePath(QStringLiteral("tree"));
        MakeUniformTree(Folder, 20000, 4096);
        return Folder;
    }();
    return Path;
}

TForm1& Window() {
    static TForm1* Form = [] {
        auto* F = new TForm1(Scratch().path(), {});
        F->resize(1183, 643);
        F->show();
        return F;
    }();
    return *Form;
}

// A new pack with the tree dropped on the Meshes page's folder list.
void DropTree(TForm1& Form) {
    TPage* Page = Form.Pack()->ActivePage();
    QMimeData Data;
    Data.setUrls({QUrl::fromLocalFile(Tree())});
    // Entered and moved over first, as the window system delivers a drop.
    QDragEnterEvent Enter(QPoint(5, 5), Qt::CopyAction, &Data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(Page->Folders->viewport(), &Enter);
    QDragMoveEvent Move(QPoint(6, 6), Qt::CopyAction, &Data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(Page->Folders->viewport(), &Move);
    QDropEvent Drop(QPointF(6, 6), Qt::CopyAction, &Data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(Page->Folders->viewport(), &Drop);
    Form.repaint();
}

} // namespace

static void WalkWithSizes(benchmark::State& State) {
    const QByteArray Folder = QFile::encodeName(Tree());
    for (auto _ : State) {
        TWalkResult Found;
        ListFilesBelow(Folder, Found, true);
        benchmark::DoNotOptimize(Found.Files.back().Size);
    }
}
BENCHMARK(WalkWithSizes)->Unit(benchmark::kMillisecond);

// The same walk, its sizes asked for by path afterwards.
static void WalkThenSizeQueries(benchmark::State& State) {
    const QByteArray Folder = QFile::encodeName(Tree());
    for (auto _ : State) {
        TWalkResult Found;
        ListFilesBelow(Folder, Found);
        qint64 Total = 0;
        for (const TDiskFile& File : Found.Files)
            Total += FileSizeByName(File.Path);
        benchmark::DoNotOptimize(Total);
    }
}
BENCHMARK(WalkThenSizeQueries)->Unit(benchmark::kMillisecond);

static void DropTreeOnAPage(benchmark::State& State) {
    TForm1& Form = Window();
    for (auto _ : State) {
        State.PauseTiming();
        Form.NewArcBtnClick();
        QCoreApplication::processEvents();
        State.ResumeTiming();
        DropTree(Form);
    }
    State.counters["files"] = double(Form.Pack()->Assembly().FilesCount());
}
BENCHMARK(DropTreeOnAPage)->Unit(benchmark::kMillisecond);

static void SaveThePack(benchmark::State& State) {
    TForm1& Form = Window();
    Form.NewArcBtnClick();
    DropTree(Form);
    const QString Out = Scratch().filePath(QStringLiteral("pack.bsa"));
    for (auto _ : State)
        Form.Pack()->Assembly().WriteBSAFile(Out, nullptr);
}
BENCHMARK(SaveThePack)->Unit(benchmark::kMillisecond);

static void CliCreate(benchmark::State& State) {
    const QString Out = Scratch().filePath(QStringLiteral("cli.bsa"));
    for (auto _ : State) {
        QBuffer Stdout, Stderr;
        Stdout.open(QIODevice::WriteOnly);
        Stderr.open(QIODevice::WriteOnly);
        if (RunCli(
                {QStringLiteral("create"), Out, QStringLiteral("-C"), Tree(), QStringLiteral(".")},
                Stdout, Stderr, nullptr) != 0)
            State.SkipWithError(Stderr.data().constData());
    }
}
BENCHMARK(CliCreate)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication App(argc, argv);
    SetMessageHandler(
        [](const QString& Text, bool) { std::fprintf(stderr, "%s\n", qPrintable(Text)); });
    SetQuestionHandler([](const QString&) { return true; }); // each pass starts a new pack
    QFile Marker(Scratch().filePath(QStringLiteral("arcwright.portable")));
    Marker.open(QIODevice::WriteOnly);
    Marker.close();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
