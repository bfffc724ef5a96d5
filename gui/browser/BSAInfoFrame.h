#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;
class QPushButton;

// Facts about the open archive (entry count, size of the data, section
// positions) and "Извлечь всё в" to one of three target folders.
class TBSAInform : public QWidget {
    Q_OBJECT
public:
    explicit TBSAInform(QWidget* Parent = nullptr);

    void SetFilesCount(qint64 Count);
    // Bytes of data: shown in whole megabytes, counted in 64 bits.
    void SetFilesSize(qint64 Bytes);
    // A data set's facts in place of an archive's: how many archives and
    // folders provide it; the section positions hidden until an archive's
    // are set.
    void SetProviderCount(int Count);
    void SetSectionPositions(qint32 SizeOffset, qint32 NameOffset, qint32 FileNames,
                             qint32 HashTable, qint32 BlobData);
    // A later format's own facts (format and version, flags, counts,
    // compression) in place of the section positions.
    void SetFormatFacts(const QStringList& Facts);
    void SetSavePath1(const QString& Path);
    void SetSavePath2(const QString& Path);
    // The target of the selected choice; the custom text exactly as typed.
    QString SelectedSavePath() const;

    QPushButton* ExtractBtn = nullptr;
    QRadioButton* SavePath1Radio = nullptr;
    QRadioButton* SavePath2Radio = nullptr;
    QRadioButton* CustomSavePathRadio = nullptr;
    QLineEdit* CustomSaveEdit = nullptr;
    QToolButton* CustomSaveBrowse = nullptr;
    QLabel* FilesCountLbl = nullptr;
    QLabel* FilesSizeLbl = nullptr;
    QLineEdit* SizeOffsetEdit = nullptr;
    QLineEdit* NameOffsetEdit = nullptr;
    QLineEdit* FileNamesEdit = nullptr;
    QLineEdit* HashTableEdit = nullptr;
    QLineEdit* BlobDataEdit = nullptr;
    QLabel* FormatFactsLbl = nullptr;

private:
    QList<QWidget*> FSections; // the section positions' heading, labels and fields
};
