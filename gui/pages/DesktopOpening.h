#pragma once

#include <QString>

class IWindowHost;

// Opens File with the desktop's program for its type; when the desktop has
// none, the window says so, naming the file, instead of nothing happening.
void OpenOnDesktop(IWindowHost& Host, const QString& File, const QString& WorkingFolder);
