/*
 * Builds the archive facts panel on one grid: the file count and size in column 0, five read-only
 * section-offset fields in columns 2 and 3, and the extract button with its three folder choices
 * below. The format-facts label sits in the same cells as the section block, so each setter shows
 * one of them and hides the other. FSections holds every widget of that block so it can be hidden
 * or shown as a whole. SelectedSavePath reads whichever choice is checked, taking the custom
 * folder's text as it was typed or as the folder chooser left it.
 */
#include "gui/browser/BSAInfoFrame.h"
#include "gui/browser/FormatFacts.h"
#include "gui/pages/ControlName.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

TBSAInform::TBSAInform(QWidget* Parent) : QWidget(Parent) {
    setObjectName(QStringLiteral("BSAInform"));
    // The frame's own type, as a style sheet: a skin that sets fonts and is
    // then taken back leaves it as it was (fonts a skin changed through
    // setFont would stay changed).
    setStyleSheet(QStringLiteral("QWidget { font-size: 10pt; font-weight: 600; }"));

    // The grid belongs to the frame, and every widget added to it is reparented to the frame.
    auto* Grid = new QGridLayout(this);
    Grid->addWidget(Named(new QLabel(QStringLiteral("BSA Info")), "sLabel1"), 0, 0);
    FilesCountLbl = Named(new QLabel(tr("Всего файлов: 0")), "FilesCountLbl");
    FilesSizeLbl = Named(new QLabel(tr("Размер: 0 mb")), "FilesSizeLbl");
    Grid->addWidget(FilesCountLbl, 1, 0);
    Grid->addWidget(FilesSizeLbl, 2, 0);

    auto* SectionsLabel = Named(new QLabel(tr("Позиции BSA секций:")), "sLabel7");
    FSections << SectionsLabel;
    Grid->addWidget(SectionsLabel, 0, 2, 1, 2);
    // These four arrays are read in step by the index i. A section added to one must go in at the
    // same place in all four, and the loop bound must be raised to match.
    const char* const Captions[] = {"FileSize_OffsetForFileData2", "OffsetForFileName3",
                                    "FileNames4", "HashTable5", "BlobData6"};
    const char* const LabelNames[] = {"sLabel2", "sLabel3", "sLabel4", "sLabel5", "sLabel6"};
    const char* const EditNames[] = {"SizeOffsetEdit", "NameOffsetEdit", "FileNamesEdit",
                                     "HashTableEdit", "BlobDataEdit"};
    QLineEdit** Edits[] = {&SizeOffsetEdit, &NameOffsetEdit, &FileNamesEdit, &HashTableEdit,
                           &BlobDataEdit};
    for (int i = 0; i < 5; ++i) {
        // Each label goes in row 1+i of column 2, right-aligned, with its field beside it in
        // column 3, under the heading in row 0.
        auto* Label = Named(new QLabel(QLatin1String(Captions[i])), LabelNames[i]);
        *Edits[i] = Named(new QLineEdit, EditNames[i]);
        (*Edits[i])->setMaximumWidth(120);
        (*Edits[i])->setReadOnly(true); // facts of the archive, not settings
        Label->setBuddy(*Edits[i]);     // read by its label's caption
        FSections << Label << *Edits[i];
        Grid->addWidget(Label, 1 + i, 2, Qt::AlignRight);
        Grid->addWidget(*Edits[i], 1 + i, 3);
    }

    ExtractBtn = Named(new QPushButton(tr("Извлечь всё в")), "ExtractBtn");
    SavePath1Radio = Named(new QRadioButton(QStringLiteral("SavePath1Radio")), "SavePath1Radio");
    SavePath2Radio = Named(new QRadioButton(QStringLiteral("SavePath2Radio")), "SavePath2Radio");
    CustomSavePathRadio = Named(new QRadioButton, "CustomSavePathRadio", tr("Своя папка"));
    CustomSaveEdit = Named(new QLineEdit, "CustomSaveEdit", tr("Путь своей папки"));
    CustomSaveBrowse = Named(new QToolButton, "CustomSaveBrowse", tr("Выбрать папку"));
    CustomSaveBrowse->setText(QStringLiteral("…"));
    CustomSaveBrowse->setToolTip(tr("Выбрать папку"));
    // The first stock folder starts out checked, so SelectedSavePath has a target before the user
    // picks one.
    SavePath1Radio->setChecked(true);

    Grid->addWidget(ExtractBtn, 7, 0, 1, 4, Qt::AlignLeft);
    Grid->addWidget(SavePath1Radio, 8, 0, 1, 4);
    Grid->addWidget(SavePath2Radio, 9, 0, 1, 4);
    auto* Custom = new QHBoxLayout;
    Custom->addWidget(CustomSavePathRadio);
    Custom->addWidget(CustomSaveEdit, 1);
    Custom->addWidget(CustomSaveBrowse);
    Grid->addLayout(Custom, 10, 0, 1, 4);
    FormatFactsLbl = Named(new QLabel, "FormatFactsLbl");
    FormatFactsLbl->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FormatFactsLbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FormatFactsLbl->hide();
    // It spans rows 0 to 6 of columns 2 and 3, the same cells as the section block, so only one of
    // the two should be visible at a time.
    Grid->addWidget(FormatFactsLbl, 0, 2, 7, 2);
    // Column 1 stays empty and stretches, which pushes the section block to the right edge. Row 11
    // takes the spare height so the rows keep to the top.
    Grid->setColumnStretch(1, 1);
    Grid->setRowStretch(11, 1);

    // Typing a folder chooses it, as the chooser does; what counts is the
    // text as typed.
    connect(CustomSaveEdit, &QLineEdit::textEdited, this,
            [this] { CustomSavePathRadio->setChecked(true); });
    connect(CustomSaveBrowse, &QToolButton::clicked, this, [this] {
        const QString Folder =
            QFileDialog::getExistingDirectory(this, tr("Извлечь всё в"), CustomSaveEdit->text());
        // An empty result means the dialog was cancelled, so the typed path and the checked choice
        // stay as they were.
        if (Folder.isEmpty()) return;
        // A trailing slash is added when it is missing, so "C:/Out" becomes "C:/Out/". setText
        // does not raise textEdited, so the custom choice is checked here explicitly.
        CustomSaveEdit->setText(Folder.endsWith(u'/') ? Folder : Folder + u'/');
        CustomSavePathRadio->setChecked(true);
    });
}

void TBSAInform::SetFilesCount(qint64 Count) {
    FilesCountLbl->setText(tr("Всего файлов: %1").arg(Count));
}

void TBSAInform::SetFilesSize(qint64 Bytes) {
    // Shifting right by 20 divides by 1,048,576 and drops the remainder. For example, 5,767,168
    // bytes (5.5 MiB) are shown as 5.
    FilesSizeLbl->setText(tr("Размер: %1 mb").arg(Bytes >> 20));
}

void TBSAInform::SetProviderCount(int Count) {
    // The size label is reused for the provider count. Both the section block and the format facts
    // are hidden.
    FilesSizeLbl->setText(tr("Источников: %1").arg(Count));
    for (QWidget* W : FSections)
        W->hide();
    FormatFactsLbl->hide();
}

void TBSAInform::SetFormatFacts(const QStringList& Facts) {
    for (QWidget* W : FSections)
        W->hide();
    // WordedFormatFacts turns the list into the label's text, and the label takes the place of the
    // section block.
    FormatFactsLbl->setText(WordedFormatFacts(Facts));
    FormatFactsLbl->show();
}

void TBSAInform::SetSectionPositions(qint32 SizeOffset, qint32 NameOffset, qint32 FileNames,
                                     qint32 HashTable, qint32 BlobData) {
    SizeOffsetEdit->setText(QString::number(SizeOffset));
    NameOffsetEdit->setText(QString::number(NameOffset));
    FileNamesEdit->setText(QString::number(FileNames));
    HashTableEdit->setText(QString::number(HashTable));
    BlobDataEdit->setText(QString::number(BlobData));
    // The section block reappears only here, once all five fields hold the new values.
    for (QWidget* W : FSections)
        W->show();
    FormatFactsLbl->hide();
}

void TBSAInform::SetSavePath1(const QString& Path) {
    SavePath1Radio->setText(Path);
}

void TBSAInform::SetSavePath2(const QString& Path) {
    SavePath2Radio->setText(Path);
}

// The checks run in order, so a later checked choice replaces an earlier one. If none is checked
// the result is empty. The custom path may lack a trailing slash, or be empty.
QString TBSAInform::SelectedSavePath() const {
    QString Path;
    if (SavePath1Radio->isChecked()) Path = SavePath1Radio->text();
    if (SavePath2Radio->isChecked()) Path = SavePath2Radio->text();
    if (CustomSavePathRadio->isChecked()) Path = CustomSaveEdit->text();
    return Path;
}
