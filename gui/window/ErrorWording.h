#pragma once

#include "core/archive/DataSetConfig.h"
#include "core/platform/FileLayer.h"
#include "core/platform/FolderWalk.h"
#include "core/platform/Interrupt.h"

#include <QString>
#include <QStringList>
#include <vector>

// The window's Russian wording of the file layer's failures. The command
// line keeps the English message (TFileError::Message).

// "<action> «<file>»: <reason>", the action and the reason in Russian; an
// action or a reason of kind Other keeps its own text.
QString WindowMessage(const TFileError& E);
// The reason alone, in Russian; empty for Other, which has no wording of
// its own.
QString FailureText(TFailure Failure);
// The action alone, in Russian; empty for Other.
QString ActionWording(TFileAction Action);
// "<path>: <reason>" of something a walk or a drop could not take, the
// reason in Russian; the system's part of it through FailureText, or in
// its own words when it has no kind.
QString WalkProblemText(const TWalkProblem& Problem);
// The same for each of Problems, in their order.
QStringList WalkProblemTexts(const std::vector<TWalkProblem>& Problems);
// What a data set left out, in Russian, naming the file (and the line).
QString SetWarningText(const TSetWarning& Warning);
// What the status bar says when a signal comes while work holds signals.
QString HeldSignalText(THeldWork Work);
