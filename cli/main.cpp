#include "cli/CliCommands.h"
#include "core/platform/Interrupt.h"
#include "core/platform/PrintableText.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A standard stream closed by the caller is taken by a file that cannot be
// written, so that no file this program opens takes its number and
// receives its output; writing to it then fails and is reported.
void HoldClosedStandardStreams() {
    for (int Fd = STDIN_FILENO; Fd <= STDERR_FILENO; ++Fd)
        if (::fcntl(Fd, F_GETFD) < 0 && errno == EBADF) {
            const int Null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (Null >= 0 && Null != Fd) {
                ::dup2(Null, Fd);
                ::close(Null);
            }
        }
}

// Qt's own complaints name this program, as its messages do.
void QtMessage(QtMsgType, const QMessageLogContext&, const QString& Message) {
    std::fprintf(stderr, "arcwright-cli: %s\n", PrintableText(Message).toUtf8().constData());
}

} // namespace

int main(int argc, char** argv) {
    HoldClosedStandardStreams();
    qInstallMessageHandler(QtMessage);
    SetHeldSignalNotice(THeldWork::Staging,
                        "arcwright-cli: signal received: stopping; the files written so far are "
                        "being removed\n");
    SetHeldSignalNotice(THeldWork::MovingIntoPlace,
                        "arcwright-cli: signal received: the extracted files are being moved into "
                        "place; stopping once that is finished, so that no half-moved tree is "
                        "left\n");
    InstallInterruptHandlers();
    QStringList Args;
    for (int i = 1; i < argc; ++i)
        Args << QString::fromLocal8Bit(argv[i]);
    QFile Out, Err;
    Out.open(stdout, QIODevice::WriteOnly);
    Err.open(stderr, QIODevice::WriteOnly);
    int Status = RunCli(Args, Out, Err, isatty(STDERR_FILENO) ? stderr : nullptr);
    if (!Out.flush() && Status == 0) {
        Err.write(("arcwright-cli: cannot write the output: " + Out.errorString() + "\n").toUtf8());
        Status = 1;
    }
    Err.flush();
    ExitThroughInterrupt(); // a stopped extraction has cleaned up; end as the signal asked
    return Status;
}
