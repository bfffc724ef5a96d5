// The main window's controls: the tool panel with the image information
// bar, and the "Config" tab.
#include "gui/browser/BSAInfoFrame.h"
#include "gui/pack/BSAPackInfoFrame.h"
#include "gui/pages/ControlName.h"
#include "gui/pages/PageControl.h"
#include "gui/pages/TypeIcons.h"
#include "gui/window/MainWindow.h"
#include "gui/window/QtTranslations.h"
#include "gui/window/StickyMenu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

// ImageList must already be filled, since BuildPageOptions takes an icon from it. The buttons and
// the bar are all created before the layout places them.
void TForm1::BuildToolPanel() {
    ToolPanel = Named(new QWidget, "ToolPanel");
    // A fixed height keeps the tabs below from moving as the bar's texts change.
    ToolPanel->setFixedHeight(44);
    NewArcBtn = Named(new QToolButton, "NewArcBtn");
    NewArcBtn->setText(tr("Новый архив"));
    NewArcBtn->setIcon(NewArchiveIcon());
    NewArcBtn->setIconSize(QSize(24, 24));
    NewArcBtn->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    NewArcBtn->setToolTip(tr("Собрать новый архив из папок и файлов"));
    BuildPreviewChoices();
    QGridLayout* Bar = BuildInformationBar();
    BuildPageOptions();

    auto* Layout = new QHBoxLayout(ToolPanel);
    Layout->setContentsMargins(4, 2, 4, 2);
    // Everything before the information bar keeps its place, and the bar
    // grows to the right into the room left: nothing moves as its texts
    // change.
    Layout->addWidget(NewArcBtn);
    Layout->addSpacing(12);
    Layout->addWidget(FitBtn);
    Layout->addWidget(ActualSizeBtn);
    // A box reads its choice ("RGB"): the label says what is chosen.
    auto* ChannelsLabel = Named(new QLabel(tr("Каналы:")), "ChannelsLabel");
    ChannelsLabel->setBuddy(ChannelsList);
    Layout->addWidget(ChannelsLabel);
    Layout->addWidget(ChannelsList);
    Layout->addSpacing(12);
    Layout->addLayout(Bar);
    // The stretch takes the room left over, which pushes the page-options button to the right end.
    Layout->addStretch(1);
    Layout->addWidget(ShowPageConfigBtn);
}

// The preview's own choices, apart from the information bar.
void TForm1::BuildPreviewChoices() {
    FitBtn = Named(new QToolButton, "FitBtn");
    FitBtn->setText(tr("Вписать"));
    // Its checked state is FPreview.Fit. ConnectPreview sets it from the saved options before
    // connecting its handler.
    FitBtn->setCheckable(true);
    FitBtn->setToolTip(tr("Вписать картинку в окно просмотра (Ctrl+колесо — масштаб)"));
    ActualSizeBtn = Named(new QToolButton, "ActualSizeBtn");
    ActualSizeBtn->setText(QStringLiteral("100%"));
    ActualSizeBtn->setToolTip(tr("Настоящий размер"));
    ChannelsList = Named(new QComboBox, "ChannelsList", tr("Каналы"));
    // The item order matters: ConnectPreview converts between the index and TChannelView, so index
    // 0 is RGBA, 1 is RGB and 2 is the alpha view.
    ChannelsList->addItems({QStringLiteral("RGBA"), QStringLiteral("RGB"), tr("Альфа")});
    ChannelsList->setToolTip(
        tr("Каналы: картинка на шахматке, только цвет или только альфа-канал серым"));
}

// The image information bar: two labels over the steps and the position.
QGridLayout* TForm1::BuildInformationBar() {
    // These starting texts last only until the constructor's SetUnsupported replaces them.
    LabDim = Named(new QLabel(QStringLiteral("Dimension: ")), "LabDim");
    LabDataFormat = Named(new QLabel(QStringLiteral("DataFormat: ")), "LabDataFormat");
    LabActImage = Named(new QLabel(QStringLiteral("SubImage: ")), "LabActImage");
    BtnPrev = Named(new QToolButton, "BtnPrev", tr("Предыдущее подизображение"));
    BtnPrev->setText(QStringLiteral("<"));
    BtnNext = Named(new QToolButton, "BtnNext", tr("Следующее подизображение"));
    BtnNext->setText(QStringLiteral(">"));
    for (QToolButton* B : {BtnPrev, BtnNext})
        B->setFixedSize(23, 22);
    // Room for the usual texts from the start, so that the second label
    // keeps its place as the first one's text changes.
    const QFontMetrics Metrics(LabDim->font());
    // The minimum widths come from sample texts measured in the label's own font.
    LabDim->setMinimumWidth(
        Metrics.horizontalAdvance(QStringLiteral("Dimension: 16384x16384 pixels")));
    LabActImage->setMinimumWidth(Metrics.horizontalAdvance(QStringLiteral("SubImage: 88/90")));
    // Row 0 holds the size across columns 0 to 2 and the format in column 3. Row 1 holds the two
    // steps, then the position across columns 2 and 3.
    auto* Bar = new QGridLayout;
    Bar->setVerticalSpacing(0);
    Bar->addWidget(LabDim, 0, 0, 1, 3, Qt::AlignLeft);
    Bar->addWidget(LabDataFormat, 0, 3, Qt::AlignLeft);
    Bar->addWidget(BtnPrev, 1, 0);
    Bar->addWidget(BtnNext, 1, 1);
    Bar->addWidget(LabActImage, 1, 2, 1, 2, Qt::AlignLeft);
    connect(BtnPrev, &QToolButton::clicked, this, [this] { StepSubImage(-1); });
    connect(BtnNext, &QToolButton::clicked, this, [this] { StepSubImage(+1); });
    return Bar;
}

// The page options: a button at the right end and its sticky menu.
void TForm1::BuildPageOptions() {
    ShowPageConfigBtn = Named(new QToolButton, "ShowPageConfigBtn", tr("Вид страницы"));
    // value() gives an empty icon if the list has fewer than six entries.
    ShowPageConfigBtn->setIcon(ImageList.value(5));
    ShowPageConfigBtn->setToolTip(tr("Вид страницы"));
    PageConfigMenu = Named(new TStickyMenu(this), "PageConfigMenu", tr("Вид страницы"));
    // The order sets the indexes PageOption and SetPageOption use. Both options start checked.
    const char* const Items[2] = {"Show Nif Texture List", "Show Image"};
    for (int i = 0; i < 2; ++i) {
        PageConfigItems[i] = PageConfigMenu->addAction(QLatin1String(Items[i]));
        PageConfigItems[i]->setCheckable(true);
        PageConfigItems[i]->setChecked(true);
    }
    connect(ShowPageConfigBtn, &QToolButton::clicked, this, &TForm1::ShowPageConfigBtnClick);
}

void TForm1::BuildConfigPage() {
    ConfigPage = Named(new QWidget, "ConfigPage");
    // The object names set here are the ones tests look up, including the older ones such as
    // sSpeedButton1.
    AssociateBtn = Named(new QPushButton(tr("Ассоциировать BSA файлы")), "sSpeedButton1");
    AssociateBtn->setToolTip(
        tr("Открывать файлы .bsa этой программой (для текущего пользователя)"));
    PaintIconsCheck = Named(new QCheckBox(tr("Рисовать папку icons ")), "PaintIconsCheck");
    IconSizeGroup = Named(new QGroupBox(tr("Размер иконок")), "sGroupBox1");
    IconSize32Check = Named(new QRadioButton(QStringLiteral("32")), "IconSize32Check");
    IconSize48Check = Named(new QRadioButton(QStringLiteral("48")), "IconSize48Check");
    auto* Sizes = new QHBoxLayout(IconSizeGroup);
    Sizes->addWidget(IconSize32Check);
    Sizes->addWidget(IconSize48Check);
    OnTopCheck = Named(new QCheckBox(tr("Поверх окон")), "OnTopCheck");
    auto* SkinLabel = new QLabel(tr("Оформление"));
    SkinList = Named(new QComboBox, "SkinList");
    SkinLabel->setBuddy(SkinList);
    // Written in both languages: whoever does not read one finds the other.
    auto* LanguageLabel = Named(new QLabel(QStringLiteral("Язык / Language:")), "LanguageLabel");
    LanguageList = Named(new QComboBox, "LanguageList");
    LanguageList->addItems({QStringLiteral("Русский"), QStringLiteral("English")});
    // Shows the stored language. The handler is on activated, which fires only on a user's choice,
    // so this setup writes nothing.
    LanguageList->setCurrentIndex(int(ReadLanguage(*AppIni)));
    LanguageLabel->setBuddy(LanguageList);
    connect(LanguageList, &QComboBox::activated, this, [this](int Index) {
        // The choice is written and flushed at once. It applies only at the next start, because
        // ApplyLanguage runs once in the constructor.
        WriteLanguage(*AppIni, TLanguage(qBound(0, Index, 1)));
        FlushSettings();
        ShowStatus(QStringLiteral("Язык сменится при следующем запуске программы / The "
                                  "language will change the next time Arcwright starts"));
    });
    CalcHashEdit =
        Named(new QLineEdit(QStringLiteral("simple.dds")), "CalcHashEdit", tr("Имя для хэша"));
    CalcHashBtn = Named(new QPushButton(tr("Запилить хэш")), "sSpeedButton6");
    MissingTexturesBtn =
        Named(new QPushButton(tr("Найти недостающие текстуры")), "MissingTexturesBtn");
    MissingTexturesBtn->setToolTip(
        tr("Модели открытого архива, которые называют текстуры, не найденные ни в "
           "архиве, ни рядом с ним; модели набора — текстуры, которых нет во всём "
           "наборе"));

    // The first screen's way in: what Ctrl+O does, where it can be seen.
    OpenArcBtn = Named(new QPushButton(tr("Открыть архив…")), "OpenArcBtn");
    OpenArcBtn->setToolTip(tr("Архив BSA (Ctrl+O)"));
    OpenSetBtn = Named(new QPushButton(tr("Открыть набор…")), "OpenSetBtn");
    OpenSetBtn->setToolTip(
        tr("Все архивы и папки игры по её файлу настроек openmw.cfg (Ctrl+Shift+O)"));
    ConflictsBtn = Named(new QPushButton(tr("Конфликты")), "ConflictsBtn");
    ConflictsBtn->setToolTip(tr("Какие источники открытого набора какие переопределяют"));
    // ShowOpened enables it when the opened source is a data set.
    ConflictsBtn->setEnabled(false); // while a set is browsed

    auto* Left = new QVBoxLayout;
    Left->addWidget(AssociateBtn);
    Left->addWidget(PaintIconsCheck);
    Left->addWidget(IconSizeGroup);
    Left->addWidget(OnTopCheck);
    Left->addWidget(SkinLabel);
    Left->addWidget(SkinList);
    Left->addWidget(LanguageLabel);
    Left->addWidget(LanguageList);
    Left->addSpacing(12);
    Left->addWidget(CalcHashEdit);
    Left->addWidget(CalcHashBtn);
    Left->addSpacing(12);
    Left->addWidget(MissingTexturesBtn);
    Left->addSpacing(12);
    Left->addWidget(OpenArcBtn);
    Left->addWidget(OpenSetBtn);
    Left->addWidget(ConflictsBtn);
    Left->addSpacing(12);
    auto* RecentLabel = new QLabel(tr("Недавние архивы (Ctrl+O — другой)"));
    RecentList = Named(new QListView, "RecentList", tr("Недавние архивы"));
    // Entries cannot be edited; the activated handler in ConnectActions opens them.
    RecentList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RecentList->setMaximumHeight(140);
    RecentList->setToolTip(tr("Двойной щелчок или Enter открывает архив"));
    RecentLabel->setBuddy(RecentList);
    Left->addWidget(RecentLabel);
    Left->addWidget(RecentList);
    Left->addStretch(1);

    InfoHolder = Named(new QWidget, "InfoHolder");
    auto* Holder = new QVBoxLayout(InfoHolder);
    Holder->setContentsMargins(0, 0, 0, 0);
    // Both frames share the holder. ShowOpened shows the browsing frame; each starts hidden.
    BSAInform = new TBSAInform;
    BSAInform->hide(); // in place only while an archive is browsed
    Holder->addWidget(BSAInform);
    BSAPackInform = new TBSAPackInform;
    BSAPackInform->hide(); // in place only while a pack is built
    Holder->addWidget(BSAPackInform);

    auto* Layout = new QHBoxLayout(ConfigPage);
    auto* LeftPanel = new QWidget;
    LeftPanel->setLayout(Left);
    // A short window scrolls the column instead of squeezing its controls.
    auto* LeftScroll = Named(new QScrollArea, "ConfigScroll");
    LeftScroll->setWidget(LeftPanel);
    LeftScroll->setWidgetResizable(true);
    LeftScroll->setFrameShape(QFrame::NoFrame);
    LeftScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The fixed width leaves room for the vertical scroll bar, so it never covers the 300 px
    // column; horizontal scrolling is off.
    LeftScroll->setFixedWidth(300 + LeftScroll->verticalScrollBar()->sizeHint().width());
    Layout->addWidget(LeftScroll);
    // The information frames take all the width the column leaves.
    Layout->addWidget(InfoHolder, 1);
}
