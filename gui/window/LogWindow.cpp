/*
 * Builds the log window, a plain-text pane above a bottom bar with a Clear button. MemoChange runs
 * on every text change and keeps the caption equal to the pane's line count. AddLog and AddLogList
 * show the window when it is hidden, while LoadConfig and SaveConfig keep its position and size in
 * the LogForm section.
 */
#include "gui/window/LogWindow.h"

#include "core/archive/BSATypes.h"
#include "core/platform/MemIniFile.h"
#include "gui/window/WindowAccessibility.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString Section = QStringLiteral("LogForm");
}

TLogForm::TLogForm(QWidget* Parent) : QWidget(Parent, Qt::Window | Qt::WindowStaysOnTopHint) {
    InstallWindowAccessibility();
    setObjectName(QStringLiteral("LogForm"));
    setWindowTitle(QStringLiteral("LogForm"));
    // Its caption is its line count: screen readers hear what it is.
    setAccessibleName(tr("Журнал"));
    resize(424, 230);
    Memo = new QPlainTextEdit;
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setAccessibleName(tr("Строки журнала"));
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ClearButton = new QPushButton(QStringLiteral("Clear"));
    ClearButton->setObjectName(QStringLiteral("sSpeedButton1"));
    auto* Bottom = new QWidget;
    Bottom->setObjectName(QStringLiteral("sPanel1"));
    Bottom->setFixedHeight(41);
    auto* BottomLayout = new QHBoxLayout(Bottom);
    BottomLayout->addWidget(ClearButton);
    BottomLayout->addStretch(1);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addWidget(Memo, 1);
    Layout->addWidget(Bottom);
    connect(Memo, &QPlainTextEdit::textChanged, this, &TLogForm::MemoChange);
    // The empty caption is set after clear(), so it stands over whatever count the text change
    // wrote.
    connect(ClearButton, &QPushButton::clicked, this, [this] {
        Memo->clear();
        setWindowTitle(QString());
    });
}

void TLogForm::MemoChange() {
    // An empty document still has one block, so emptiness is checked first: an empty pane gives 0,
    // and two appended lines give 2.
    const int Lines = Memo->document()->isEmpty() ? 0 : Memo->document()->blockCount();
    setWindowTitle(QString::number(Lines));
}

void TLogForm::LoadConfig(const TMemIniFile& Cfg) {
    // Each key falls back to the current value, so a missing key leaves that coordinate or size as
    // it was.
    const int Top = Cfg.ReadInteger(Section, QStringLiteral("Top"), y());
    move(x(), Top);
    const int Left = Cfg.ReadInteger(Section, QStringLiteral("Left"), x());
    move(Left, y());
    resize(width(), Cfg.ReadInteger(Section, QStringLiteral("Height"), height()));
    resize(Cfg.ReadInteger(Section, QStringLiteral("Width"), width()), height());
}

void TLogForm::SaveConfig(TMemIniFile& Cfg) const {
    Cfg.WriteInteger(Section, QStringLiteral("Top"), y());
    Cfg.WriteInteger(Section, QStringLiteral("Left"), x());
    Cfg.WriteInteger(Section, QStringLiteral("Height"), height());
    Cfg.WriteInteger(Section, QStringLiteral("Width"), width());
}

void TLogForm::AddLog(const QString& Line) {
    Memo->appendPlainText(Line);
    if (!isVisible()) show();
}

void TLogForm::AddLogList(const QStringList& Lines) {
    // All lines go in with one append while repainting is off, so a long list is drawn once rather
    // than line by line.
    Memo->setUpdatesEnabled(false);
    Memo->appendPlainText(Lines.join(u'\n'));
    if (!isVisible()) show();
    Memo->setUpdatesEnabled(true);
}

QString LogNameHash(TLogForm& Log, const QString& Text) {
    // The line is logged only when NameHashLine gives one; an empty result is returned as it is.
    const QString Line = NameHashLine(Text);
    if (!Line.isEmpty()) Log.AddLog(Line);
    return Line;
}
