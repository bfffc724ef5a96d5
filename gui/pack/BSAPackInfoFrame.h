#pragma once

#include "core/pack/PackWarnings.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

// The panel beside a pack being built: how many files it holds and how
// large they are, what will go wrong in the archive, "Сохранить", and the
// choice between the default archive path and one of the user's own.
class TBSAPackInform : public QWidget {
    Q_OBJECT
public:
    explicit TBSAPackInform(QWidget* Parent = nullptr);

    void SetFilesCount(qint64 Value);
    // Bytes: shown in whole megabytes, counted in 64 bits.
    void SetFilesSize(qint64 Value);
    void SetSavePath1(const QString& Value);
    // The default path when its choice is selected; the custom text
    // exactly as typed when that one is; otherwise empty.
    QString SelectedSavePath() const;
    void SetWarnings(const std::vector<TPackWarning>& Warnings);

    QPushButton* SaveButton = nullptr;
    QRadioButton* SavePath1Radio = nullptr;
    QRadioButton* CustomSavePathRadio = nullptr;
    QLineEdit* CustomSaveEdit = nullptr;
    QToolButton* CustomSaveBrowse = nullptr;
    QLabel* FilesCountLbl = nullptr;
    QLabel* FilesSizeLbl = nullptr;
    QLabel* WarningsLbl = nullptr;
    QPlainTextEdit* WarningsList = nullptr;
};

// One line of the warnings list, in the window's language.
QString PackWarningText(const TPackWarning& Warning);
