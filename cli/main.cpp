#include "cli/CliCommands.h"
#include "core/platform/Interrupt.h"

#include <QFile>
#include <unistd.h>

int main(int argc, char** argv) {
    InstallInterruptHandlers();
    QStringList Args;
    for (int i = 1; i < argc; ++i)
        Args << QString::fromLocal8Bit(argv[i]);
    QFile Out, Err;
    Out.open(stdout, QIODevice::WriteOnly);
    Err.open(stderr, QIODevice::WriteOnly);
    const int Status = RunCli(Args, Out, Err, isatty(STDERR_FILENO) ? stderr : nullptr);
    Out.flush();
    Err.flush();
    ExitThroughInterrupt(); // a stopped extraction has cleaned up; end as the signal asked
    return Status;
}
