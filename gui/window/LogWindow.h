#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;
class TMemIniFile;

// The log window: lines of text, above ordinary windows, shown whenever a
// line is written; its caption is its line count; "Clear" empties it.
class TLogForm : public QWidget {
    Q_OBJECT
public:
    explicit TLogForm(QWidget* Parent = nullptr);

    void LoadConfig(const TMemIniFile& Cfg);
    void SaveConfig(TMemIniFile& Cfg) const;
    // Appends lines and shows the window if it is hidden.
    void AddLog(const QString& Line);
    void AddLogList(const QStringList& Lines);

    QPlainTextEdit* Memo = nullptr;
    QPushButton* ClearButton = nullptr;

private:
    void MemoChange();
};

// The hash button: the text with only A-Z lower-cased, hashed and written
// to the log when it has at least 2 characters; false when it has not.
QString LogNameHash(TLogForm& Log, const QString& Text);
