#pragma once

#include <QString>
#include <QStringList>

// A later format's facts ("Version: 105", one "label: value" line each, as
// the command line prints them) in the window's language: the labels and
// the yes and no words translated, the values as they are.
QString WordedFormatFacts(const QStringList& Facts);
