#include "cli/CliCommands.h"

#include <QFile>
#include <unistd.h>

int main(int argc, char** argv) {
    QStringList Args;
    for (int i = 1; i < argc; ++i)
        Args << QString::fromLocal8Bit(argv[i]);
    QFile Out, Err;
    Out.open(stdout, QIODevice::WriteOnly);
    Err.open(stderr, QIODevice::WriteOnly);
    const int Status = RunCli(Args, Out, Err, isatty(STDERR_FILENO) ? stderr : nullptr);
    Out.flush();
    Err.flush();
    return Status;
}
