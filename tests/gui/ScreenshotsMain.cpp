// Pictures of the real window for the README: the archive's tabs, a
// texture with its information bar, a model's textures, the icons folder
// as pictures, the Config tab, the log window, the data set made beside
// the archive (set/openmw.cfg) with a texture's providers and its conflicts,
// and a new archive built from the archive's files. Usage:
//   arcwright-screenshots ARCHIVE OUTPUT-FOLDER [PROGRAM-FOLDER]
// The program folder (a temporary one by default) holds the settings, so a
// Config.ini there chooses the language.
#include "core/archive/BSAUnit.h"
#include "core/platform/SaveFile.h"
#include "gui/browser/ConflictsDialog.h"
#include "gui/browser/SearchDialog.h"
#include "gui/pages/FramePage.h"
#include "gui/pages/ProvidersBox.h"
#include "gui/window/ErrorDisplay.h"
#include "gui/window/LogWindow.h"
#include "gui/window/MainWindow.h"
#include "gui/window/QtTranslations.h"
#include "tests/fixtures/Ba2Builder.h"
#include "tests/fixtures/Bsa10xBuilder.h"
#include "tests/gui/GuiDriver.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cstdio>

int main(int argc, char** argv) {
    TApplication App(argc, argv);
    ApplyLanguage(TLanguage::Russian);
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr,
                     "usage: arcwright-screenshots ARCHIVE OUTPUT-FOLDER [PROGRAM-FOLDER]\n");
        return 2;
    }
    const QString Out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(Out);
    QTemporaryDir Scratch;
    const QString Program = argc == 4 ? QString::fromLocal8Bit(argv[3]) : Scratch.path();
    QDir().mkpath(Program);
    TGuiDriver Gui(Program, {QString::fromLocal8Bit(argv[1])});
    Gui.Form().resize(1183, 643);
    auto Shot = [&](QWidget& Window, const char* Name) {
        QTest::qWait(200); // let the window system draw it
        Window.grab().save(Out + u'/' + QLatin1String(Name));
        std::printf("%s/%s\n", argv[2], Name);
    };

    TPage* Textures = Gui.ShowTab(QStringLiteral("textures\\"));
    TGuiDriver::Click(*Textures->Folders, QStringLiteral("textures\\armor\\iron\\"));
    TGuiDriver::Click(*Textures->Files, QStringLiteral("cuirass.dds"));
    Shot(Gui.Form(), "texture.png");
    TGuiDriver::Click(*Textures->Files, QStringLiteral("cuirass_n.dds")); // DXT5, with alpha
    TGuiDriver::Key(*Control<QComboBox>(Gui.Form(), "ChannelsList"),
                    Qt::Key_End); // the alpha channel alone
    Shot(Gui.Form(), "alpha.png");
    TGuiDriver::Key(*Control<QComboBox>(Gui.Form(), "ChannelsList"), Qt::Key_Home);

    TPage* Meshes = Gui.ShowTab(QStringLiteral("meshes\\"));
    TGuiDriver::Click(*Meshes->Folders, QStringLiteral("meshes\\armor\\iron\\"));
    TGuiDriver::Click(*Meshes->Files, QStringLiteral("helmet.nif"));
    Shot(Gui.Form(), "model.png");

    TPage* Icons = Gui.ShowTab(QStringLiteral("icons\\"));
    TGuiDriver::Click(*Icons->Folders, QStringLiteral("icons\\armor\\"));
    Shot(Gui.Form(), "icons.png");

    // The whole-archive search beside the window.
    QTest::keyClick(&Gui.Form(), Qt::Key_F, Qt::ControlModifier);
    TSearchDialog* Search = Control<TSearchDialog>(Gui.Form(), "SearchDialog");
    Search->move(Gui.Form().pos() + QPoint(300, 120));
    QTest::keyClicks(Search->SearchEdit, QStringLiteral("iron"));
    Shot(*Search, "search.png");
    QTest::keyClick(Search, Qt::Key_Escape);

    Gui.ShowTab(QStringLiteral("Config"));
    TGuiDriver::Press(*Control<QPushButton>(Gui.Form(), "sSpeedButton6"));
    Shot(Gui.Form(), "config.png");
    Shot(Gui.Log(), "log.png");

    // The set around the archive: a texture overridden three ways, the copy
    // of an overridden provider chosen; a model's textures across the set;
    // the conflicts.
    const QString SetConfig =
        QFileInfo(QString::fromLocal8Bit(argv[1])).path() + QStringLiteral("/set/openmw.cfg");
    if (QFileInfo::exists(SetConfig)) {
        Gui.Form().OpenDataSet(SetConfig);
        TPage* SetTextures = Gui.ShowTab(QStringLiteral("textures\\"));
        TGuiDriver::Click(*SetTextures->Folders, QStringLiteral("textures\\armor\\iron\\"));
        TGuiDriver::Click(*SetTextures->Files, QStringLiteral("cuirass.dds"));
        Shot(Gui.Form(), "set.png");
        TPage* SetMeshes = Gui.ShowTab(QStringLiteral("meshes\\"));
        TGuiDriver::Click(*SetMeshes->Folders, QStringLiteral("meshes\\armor\\iron\\"));
        TGuiDriver::Click(*SetMeshes->Files, QStringLiteral("cuirass.nif"));
        Shot(Gui.Form(), "set-model.png");
        Gui.ShowTab(QStringLiteral("Config"));
        TGuiDriver::Press(*Control<QPushButton>(Gui.Form(), "ConflictsBtn"));
        auto* Conflicts = Control<TConflictsDialog>(Gui.Form(), "ConflictsDialog");
        Conflicts->move(Gui.Form().pos() + QPoint(200, 100));
        TGuiDriver::Click(*Conflicts->ConflictPairs,
                          Conflicts->ConflictPairs->model()->index(0, 0).data().toString());
        Shot(*Conflicts, "conflicts.png");
        Conflicts->hide();
    }

    // A new archive from the archive's own files, dropped as from a file manager.
    TGuiDriver::Press(*Control<QToolButton>(Gui.Form(), "NewArcBtn"));
    const QString Files = Scratch.path() + QStringLiteral("/files/");
    TBSA(QString::fromLocal8Bit(argv[1]), nullptr).ExtractAll(Files);
    TPage* Pack = Gui.ShowPackTab(QStringLiteral("Textures\\"));
    TGuiDriver::DropFiles(*Pack->Folders, {Files + QStringLiteral("textures/armor")});
    TGuiDriver::Click(*Pack->Folders, QStringLiteral("Textures\\armor\\iron\\"));
    TGuiDriver::Click(*Pack->Files, QStringLiteral("cuirass.dds"));
    Shot(Gui.Form(), "pack.png");
    Gui.ShowPackTab(QStringLiteral("Meshes\\"));
    TGuiDriver::DropFiles(
        *Gui.ShowPackTab(QStringLiteral("Meshes\\"))->Folders,
        {Files + QStringLiteral("meshes/armor"), Files + QStringLiteral("meshes/armor")});
    Gui.ShowTab(QStringLiteral("Config"));
    Shot(Gui.Form(), "pack-info.png");

    // The archive's files again as a BSA 105 (LZ4, names embedded) and as a
    // general BA2 beside it: the first with its facts, the second browsed.
    {
        TBSA Demo(QString::fromLocal8Bit(argv[1]), nullptr);
        std::vector<TBsa10xEntry> Later;
        std::vector<TBa2File> General;
        for (int i = 0; i < Demo.Count(); ++i) {
            QByteArray Bytes;
            Demo.ExtractFileToStream(Bytes, i);
            const QByteArray Name = Demo.EntryName(i).toLatin1();
            const qsizetype Slash = Name.lastIndexOf('\\');
            Later.push_back(
                {Slash < 0 ? QByteArray() : Name.left(Slash), Name.mid(Slash + 1), Bytes});
            General.push_back({Name, Bytes, true});
        }
        const QString Beside = QFileInfo(QString::fromLocal8Bit(argv[1])).path();
        WriteWholeFile(Beside + QStringLiteral("/demo105.bsa"),
                       BuildBsa10x(Later, {105, 0x3, true, true}));
        WriteWholeFile(Beside + QStringLiteral("/demo.ba2"), BuildBa2General(General, 1));
        // The pack built above is dropped for it (the question is answered).
        Gui.Form().OpenChosenArchive(Beside + QStringLiteral("/demo105.bsa"));
        Gui.Messages.removeIf([](const QString& Line) { return Line.startsWith(u"question: "); });
        Gui.ShowTab(QStringLiteral("Config"));
        Shot(Gui.Form(), "bsa105.png");
        Gui.Form().OpenChosenArchive(Beside + QStringLiteral("/demo.ba2"));
        TPage* Ba2Textures = Gui.ShowTab(QStringLiteral("textures\\"));
        TGuiDriver::Click(*Ba2Textures->Folders, QStringLiteral("textures\\armor\\iron\\"));
        TGuiDriver::Click(*Ba2Textures->Files, QStringLiteral("cuirass.dds"));
        Shot(Gui.Form(), "ba2.png");
    }
    for (const QString& Line : Gui.Messages)
        std::fprintf(stderr, "%s\n", qPrintable(Line));
    return Gui.Messages.isEmpty() ? 0 : 1;
}
