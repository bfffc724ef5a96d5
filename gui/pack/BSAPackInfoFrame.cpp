/*
 * Builds the panel shown beside a pack under construction and words its warnings. The constructor
 * lays out one grid: the totals labels, the save button, two radio buttons choosing the default
 * path or a typed or browsed one, and a read-only warnings list. The owner fills the panel through
 * SetFilesCount, SetFilesSize, SetSavePath1 and SetWarnings, and reads the chosen path back with
 * SelectedSavePath. Each warning line comes from PackWarningText, which names at most NamesShown
 * files per warning.
 */
#include "gui/pack/BSAPackInfoFrame.h"
#include "gui/pages/ControlName.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

// A warning names at most this many files; the rest are counted.
constexpr qsizetype NamesShown = 5;

// Joins the first NamesShown names with commas, then appends a translated count of the rest. Seven
// names show five names and the count 2; five or fewer add no count.
QString NameList(const QStringList& Names) {
    QString Text = Names.mid(0, NamesShown).join(QStringLiteral(", "));
    if (Names.size() > NamesShown)
        Text += QCoreApplication::translate("BSAPackInfoFrame", " и ещё %1")
                    .arg(Names.size() - NamesShown);
    return Text;
}

} // namespace

// Gives one translated sentence per warning kind; a Kind the switch does not handle gives an empty
// string.
QString PackWarningText(const TPackWarning& W) {
    switch (W.Kind) {
    case TPackWarning::HashClash:
        return QCoreApplication::translate("BSAPackInfoFrame",
                                           "Один хэш у разных имён, архив их не различит: ") +
               NameList(W.Names);
    case TPackWarning::CodePage:
        return QCoreApplication::translate(
                   "BSAPackInfoFrame",
                   "Имена, которых нет в кодовой странице архива (запись их не примет): ") +
               NameList(W.Names);
    // The size of Names is the number of copies, and only the first name is printed. Names must
    // not be empty, because first() needs an element.
    case TPackWarning::SameName:
        return QCoreApplication::translate("BSAPackInfoFrame",
                                           "Имя повторяется (×%1), в архиве будут все копии: %2")
            .arg(W.Names.size())
            .arg(W.Names.first());
    // TotalSize is in bytes, and dividing by 1048576 truncates to whole megabytes. For example,
    // 1,932,735,283 bytes shows as 1843.
    case TPackWarning::TooLarge:
        return QCoreApplication::translate(
                   "BSAPackInfoFrame",
                   "Всего %1 mb, больше 1,8 GiB: смещения формата кончаются на 2 GiB")
            .arg(W.TotalSize / 1048576);
    }
    return {};
}

TBSAPackInform::TBSAPackInform(QWidget* Parent) : QWidget(Parent) {
    setObjectName(QStringLiteral("BSAPackInform"));
    // The frame's own type, as a style sheet (see TBSAInform).
    setStyleSheet(QStringLiteral("QWidget { font-size: 10pt; font-weight: 600; }"
                                 " #WarningsList { font-weight: 400; }"));

    auto* Grid = new QGridLayout(this);
    Grid->addWidget(Named(new QLabel(QStringLiteral("Pack Info")), "sLabel1"), 0, 0, 1, 3);
    FilesCountLbl = Named(new QLabel(tr("Всего файлов:  0")), "FilesCountLbl");
    FilesSizeLbl = Named(new QLabel(tr("Размер: 0 mb")), "FilesSizeLbl");
    Grid->addWidget(FilesCountLbl, 1, 0, 1, 3);
    Grid->addWidget(FilesSizeLbl, 2, 0, 1, 3);

    SaveButton = Named(new QPushButton(tr("Сохранить")), "SaveButton");
    SaveButton->setMinimumWidth(193);
    SavePath1Radio = Named(new QRadioButton, "SavePath1Radio");
    // The default path is chosen from the start, so SelectedSavePath returns it until the user
    // picks the custom path.
    SavePath1Radio->setChecked(true);
    CustomSavePathRadio = Named(new QRadioButton, "CustomSavePathRadio", tr("Свой путь архива"));
    CustomSaveEdit = Named(new QLineEdit, "CustomSaveEdit", tr("Путь архива"));
    CustomSaveBrowse = Named(new QToolButton, "CustomSaveBrowse", tr("Выбрать файл архива"));
    CustomSaveBrowse->setText(QStringLiteral("…"));
    CustomSaveBrowse->setToolTip(tr("Выбрать файл архива"));
    Grid->addWidget(SaveButton, 3, 0, 1, 3, Qt::AlignLeft);
    Grid->addWidget(SavePath1Radio, 4, 0, 1, 3);
    auto* Custom = new QHBoxLayout;
    Custom->addWidget(CustomSavePathRadio);
    Custom->addWidget(CustomSaveEdit, 1);
    Custom->addWidget(CustomSaveBrowse);
    Grid->addLayout(Custom, 5, 0, 1, 3);

    WarningsLbl = Named(new QLabel(tr("Предупреждения")), "WarningsLbl");
    WarningsList = Named(new QPlainTextEdit, "WarningsList");
    WarningsLbl->setBuddy(WarningsList);
    WarningsList->setReadOnly(true);
    WarningsList->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Grid->addWidget(WarningsLbl, 6, 0, 1, 3);
    Grid->addWidget(WarningsList, 7, 0, 1, 3);
    // Column 1 and row 7 take the spare space, so the warnings list grows with the panel.
    Grid->setColumnStretch(1, 1);
    Grid->setRowStretch(7, 1);
    // Puts the translated "none" text in the list from the start, so the list is not blank before
    // the first totals arrive.
    SetWarnings({});

    // Typing a path chooses it, as the chooser does; what counts is the
    // text as typed.
    connect(CustomSaveEdit, &QLineEdit::textEdited, this,
            [this] { CustomSavePathRadio->setChecked(true); });
    connect(CustomSaveBrowse, &QToolButton::clicked, this, [this] {
        // DontConfirmOverwrite is set because the question about replacing a file is asked when
        // the pack is saved, not here.
        const QString File = QFileDialog::getSaveFileName(
            this, tr("Сохранить"), CustomSaveEdit->text(), QStringLiteral("BSA (*.bsa)"), nullptr,
            QFileDialog::DontConfirmOverwrite);
        // A cancelled dialog returns an empty name, which leaves both the path text and the choice
        // as they were.
        if (File.isEmpty()) return;
        CustomSaveEdit->setText(File);
        CustomSavePathRadio->setChecked(true);
    });
}

void TBSAPackInform::SetFilesCount(qint64 Value) {
    FilesCountLbl->setText(tr("Всего файлов: %1").arg(Value));
}

void TBSAPackInform::SetFilesSize(qint64 Value) {
    // Truncates to whole megabytes, so 1,500,000 bytes shows as 1.
    FilesSizeLbl->setText(tr("Размер: %1 mb").arg(Value / 1048576));
}

void TBSAPackInform::SetSavePath1(const QString& Value) {
    SavePath1Radio->setText(Value);
}

QString TBSAPackInform::SelectedSavePath() const {
    // The radio button's own text is the default path, as SetSavePath1 set it.
    if (SavePath1Radio->isChecked()) return SavePath1Radio->text();
    if (CustomSavePathRadio->isChecked()) return CustomSaveEdit->text();
    return {};
}

void TBSAPackInform::SetWarnings(const std::vector<TPackWarning>& Warnings) {
    qsizetype Hidden = 0;
    QStringList Lines;
    // ListedWarnings also sets Hidden to the number of hash-clash groups it leaves out of the
    // returned list.
    for (const TPackWarning& W : ListedWarnings(Warnings, ListedClashes, Hidden))
        Lines << PackWarningText(W);
    // Clashes come first: those left out are counted after the last listed.
    if (Hidden > 0)
        Lines.insert(ListedClashes, tr("… и ещё групп имён с одним хэшем: %1").arg(Hidden));
    // Shows one line per warning; with no lines, the list shows the translated word for none.
    WarningsList->setPlainText(Lines.isEmpty() ? tr("Нет") : Lines.join(u'\n'));
}
