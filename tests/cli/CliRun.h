#pragma once

#include "cli/CliCommands.h"

#include <QBuffer>
#include <QString>
#include <QStringList>

// One run of the command line in this process, as a shell would see it.
struct TRun {
    int Status = -1;
    QString Out, Err;
};

inline TRun Cli(const QStringList& Args) {
    QBuffer Out, Err;
    Out.open(QIODevice::WriteOnly);
    Err.open(QIODevice::WriteOnly);
    TRun R;
    R.Status = RunCli(Args, Out, Err, nullptr);
    R.Out = QString::fromUtf8(Out.data());
    R.Err = QString::fromUtf8(Err.data());
    return R;
}
