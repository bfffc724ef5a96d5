#pragma once

#include <QIODevice>
#include <QStringList>
#include <cstdio>

// The command line over the archive core. Args excludes the program name.
// Output goes to Out and messages to Err, both UTF-8; progress is drawn on
// ProgressStream when it is given (a terminal). Returns the exit status:
// 0 done, 1 an error, 2 a usage error.
int RunCli(const QStringList& Args, QIODevice& Out, QIODevice& Err, FILE* ProgressStream);

QString CliUsage();
