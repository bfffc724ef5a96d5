#pragma once

#include "core/platform/Progress.h"

#include <QString>
#include <cstdio>

// Progress of long commands on a terminal's stderr: one line rewritten in
// place, only when the shown percentage changes.
class TTerminalProgress final : public IProgress {
public:
    TTerminalProgress(FILE* Stream, QString Label);
    ~TTerminalProgress() override;
    void SetMax(int Max) override;
    void SetPosition(int Position) override;
    void SetVisible(bool Visible) override;

private:
    void Draw();

    FILE* FStream;
    QString FLabel;
    int FMax = 0;
    int FPosition = 0;
    int FShownPercent = -1;
    bool FShown = false;
};
