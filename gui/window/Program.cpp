#include "gui/window/Program.h"

#include "core/platform/Interrupt.h"
#include "gui/window/ErrorDisplay.h"
#include "gui/window/ErrorWording.h"
#include "gui/window/LogWindow.h"
#include "gui/window/MainWindow.h"

#include <QIcon>
#include <QStatusBar>

int RunProgram(int Argc, char** Argv) {
    // Ctrl+C or SIGTERM during an extraction or a save stops it cleanly
    // (nothing half written is left) before the program ends.
    SetHeldSignalNotice(THeldWork::Staging,
                        "arcwright: signal received: stopping; the files written so far are "
                        "being removed\n");
    SetHeldSignalNotice(THeldWork::MovingIntoPlace,
                        "arcwright: signal received: the extracted files are being moved into "
                        "place; stopping once that is finished\n");
    InstallInterruptHandlers();
    const int Status = RunWindow(Argc, Argv);
    ExitThroughInterrupt(); // the window has closed and saved its settings
    return Status;
}

int RunWindow(int Argc, char** Argv) {
    TApplication App(Argc, Argv); // the window installs its language's translations
    App.setApplicationName(QStringLiteral("arcwright"));
    App.setDesktopFileName(QStringLiteral("arcwright"));
    QIcon Icon;
    for (const int Size : {16, 24, 32, 48, 64, 128, 256})
        Icon.addFile(QStringLiteral(":/icons/arcwright-%1.png").arg(Size), QSize(Size, Size));
    App.setWindowIcon(Icon);
    QStringList Args = App.arguments();
    Args.removeFirst();
    TForm1 Form(QCoreApplication::applicationDirPath(), Args);
    // A handler cannot paint: the work that holds signals calls this at its
    // next step, and the status bar says at once why the window stays.
    SetHeldSignalCallback([&Form](THeldWork Work) {
        Form.ShowStatus(HeldSignalText(Work));
        Form.statusBar()->repaint();
    });
    TLogForm Log;
    Form.SetLogForm(&Log);
    Form.show();
    const int Status = App.exec();
    Form.SetLogForm(nullptr);
    SetHeldSignalCallback({});
    return Status;
}
