// What a screen reader is told of the window: every control by what it
// shows, or, without a caption, by a short name of what it is; the tab strip
// as a list of tabs.
#include "core/platform/FileLayer.h"
#include "gui/browser/SearchDialog.h"
#include "gui/pages/FramePage.h"
#include "gui/pages/PageControl.h"
#include "gui/window/LogWindow.h"
#include "gui/window/MainWindow.h"
#include "tests/fixtures/ArchiveBuilder.h"
#include "tests/fixtures/ImageFixtures.h"
#include "tests/gui/GuiDriver.h"
#include "tests/support/TestSupport.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// One expected row for Check: the widget found by objectName must have exactly this accessible
// role and this accessible name.
struct TSpoken {
    const char* Object; // the control's objectName, the shown one of that name
    QAccessible::Role Role;
    QString Name;
};

// The controls a user meets: those with a caption, a text, or a value.
bool IsControl(const QWidget* W) {
    // qobject_cast returns null for any other class, so containers and plain widgets are skipped,
    // while subclasses such as QToolButton, QListView or QRadioButton count through their base
    // class.
    return qobject_cast<const QAbstractButton*>(W) || qobject_cast<const QLabel*>(W) ||
           qobject_cast<const QLineEdit*>(W) || qobject_cast<const QAbstractItemView*>(W) ||
           qobject_cast<const QTextEdit*>(W) || qobject_cast<const QPlainTextEdit*>(W) ||
           qobject_cast<const QComboBox*>(W) || qobject_cast<const QProgressBar*>(W) ||
           qobject_cast<const QGroupBox*>(W);
}

// The result is empty when Qt gives no accessible interface for the widget, so Check reports that
// widget as unnamed.
QString Name(QWidget* W) {
    QAccessibleInterface* I = QAccessible::queryAccessibleInterface(W);
    return I ? I->text(QAccessible::Name) : QString();
}

// Every visible control of Window is read by a name, and never by its
// objectName (unless that is what it shows); the table's rows exactly.
void Check(QWidget& Window, const std::vector<TSpoken>& Table) {
    // findChildren searches recursively, so the controls of nested pages and group boxes are
    // checked too.
    for (QWidget* W : Window.findChildren<QWidget*>()) {
        // isVisibleTo measures visibility against Window itself, so controls on hidden pages are
        // skipped even when the window is not on screen.
        if (!W->isVisibleTo(&Window) || !IsControl(W)) continue;
        const QString Spoken = Name(W);
        // The name is trimmed first, so a name made only of spaces also fails; the objectName and
        // class name in the message say which control failed.
        EXPECT_FALSE(Spoken.trimmed().isEmpty())
            << qPrintable(W->objectName()) << " " << W->metaObject()->className();
        const auto* Label = qobject_cast<const QLabel*>(W);
        // A label whose text is its own objectName is exempt, because then the objectName is what
        // it shows.
        if (!W->objectName().isEmpty() && !(Label && Label->text() == W->objectName())) {
            EXPECT_NE(Spoken, W->objectName()) << W->metaObject()->className();
        }
    }
    for (const TSpoken& Row : Table) {
        // Several widgets can share an objectName, one per page, so the first one visible within
        // Window is taken.
        QWidget* W = nullptr; // the one shown of that name
        for (QWidget* Each : Window.findChildren<QWidget*>(QLatin1String(Row.Object)))
            if (Each->isVisibleTo(&Window)) {
                W = Each;
                break;
            }
        // ASSERT returns only from Check, so a missing widget ends this table while the test goes
        // on.
        ASSERT_TRUE(W) << Row.Object;
        QAccessibleInterface* I = QAccessible::queryAccessibleInterface(W);
        ASSERT_TRUE(I) << Row.Object;
        EXPECT_EQ(I->role(), Row.Role) << Row.Object;
        EXPECT_EQ(I->text(QAccessible::Name), Row.Name) << Row.Object;
    }
}

// The tabs as a screen reader lists them, the selected one marked "*".
QStringList Tabs(TForm1& Form) {
    // On a wrong role, a one-item sentinel list is returned instead of stopping, so the caller's
    // EXPECT_EQ fails and prints what went wrong.
    QAccessibleInterface* Strip = QAccessible::queryAccessibleInterface(Form.Pages()->TabStrip());
    QStringList Out;
    if (!Strip || Strip->role() != QAccessible::PageTabList) return {"not a tab list"};
    for (int i = 0; i < Strip->childCount(); ++i) {
        QAccessibleInterface* Tab = Strip->child(i);
        if (!Tab || Tab->role() != QAccessible::PageTab) return {"not a tab"};
        // Each tab must be reachable both ways, down by index from the strip and up by parent(),
        // or a screen reader's walk would not match.
        EXPECT_EQ(Strip->indexOfChild(Tab), i);
        EXPECT_EQ(Tab->parent(), Strip);
        // For example, with the root tab selected the list reads {"Config", "textures\\", "\\*"}.
        Out << Tab->text(QAccessible::Name) + (Tab->state().selected ? "*" : "");
    }
    return Out;
}

} // namespace

// The archive holds one folder and one root file, so the strip shows Config, then "textures\\" for
// the folder and "\\" for the root files; Config is selected first.
TEST(Accessibility, BrowsingTheControlsAreReadByWhatTheyShowOrAre) {
    TScratch Dir;
    ForceFolder(Dir.Path("prog"));
    const QString Archive = Dir.Put(
        "a.bsa", BuildArchive({{"textures\\b.dds",
                                MakeDDS(TestPattern(8, 8), {TPixelFormat::DXT1, 1, false, false})},
                               {"readme.txt", "x"}}));
    TGuiDriver Gui(Dir.Path("prog"), {Archive});
    TForm1& F = Gui.Form();
    // The log window is shown here so that it is on screen when its controls and caption are
    // checked near the end of this test.
    Gui.Log().show();
    EXPECT_EQ(Tabs(F), (QStringList{"Config*", "textures\\", "\\"}));
    // The expected file count of 2 matches the two entries built into the archive above.
    Check(F, {{"NewArcBtn", QAccessible::Button, "Новый архив"},
              {"BtnPrev", QAccessible::Button, "Предыдущее подизображение"},
              {"BtnNext", QAccessible::Button, "Следующее подизображение"},
              {"ShowPageConfigBtn", QAccessible::Button, "Вид страницы"},
              {"LabDim", QAccessible::StaticText, "Dimension: "},
              {"LabActImage", QAccessible::StaticText, "0/0"},
              {"ChannelsList", QAccessible::ComboBox, "RGBA"}, // a box reads its choice
              {"sSpeedButton1", QAccessible::Button, "Ассоциировать BSA файлы"},
              {"PaintIconsCheck", QAccessible::CheckBox, "Рисовать папку icons "},
              {"sGroupBox1", QAccessible::Grouping, "Размер иконок"},
              {"IconSize48Check", QAccessible::RadioButton, "48"},
              {"SkinList", QAccessible::ComboBox, "Light Board (internal)"},
              {"CalcHashEdit", QAccessible::EditableText, "Имя для хэша"},
              {"RecentList", QAccessible::List, "Недавние архивы"},
              {"FilesCountLbl", QAccessible::StaticText, "Всего файлов: 2"},
              {"SizeOffsetEdit", QAccessible::EditableText, "FileSize_OffsetForFileData2"},
              {"ExtractBtn", QAccessible::Button, "Извлечь всё в"},
              {"CustomSavePathRadio", QAccessible::RadioButton, "Своя папка"},
              {"CustomSaveEdit", QAccessible::EditableText, "Путь своей папки"},
              {"CustomSaveBrowse", QAccessible::Button, "Выбрать папку"},
              {"PageTabs", QAccessible::PageTabList, "Вкладки"}});

    // A page: its lists, its picture and its labels as they read now.
    TPage* Page = Gui.ShowTab("textures\\");
    // If the tab were missing, Page would be null for the clicks that follow.
    ASSERT_TRUE(Page);
    EXPECT_EQ(Tabs(F), (QStringList{"Config", "textures\\*", "\\"}));
    // A folder and then a file are clicked so that the picture, the texture list and the
    // information labels have content to be read.
    TGuiDriver::Click(*Page->Folders, "textures\\");
    TGuiDriver::Click(*Page->Files, "b.dds");
    // The 8x8 dimension comes from the 8x8 test pattern built into b.dds above.
    Check(F, {{"Folders", QAccessible::List, "Папки"},
              {"Files", QAccessible::List, "Файлы"},
              {"FindEdit", QAccessible::EditableText, "Найти в папке"},
              {"NifTextureList", QAccessible::EditableText, "Текстуры модели"},
              {"Image", QAccessible::Graphic, "Картинка"},
              {"LabDim", QAccessible::StaticText, "Dimension: 8x8 pixels"},
              {"LabActImage", QAccessible::StaticText, "SubImage: 1/1"}});
    // The list items are read by their text.
    QAccessibleInterface* Files = QAccessible::queryAccessibleInterface(Page->Files);
    // childCount is checked first because child(0) would return null on an empty list.
    ASSERT_TRUE(Files && Files->childCount() > 0);
    EXPECT_EQ(Files->child(0)->text(QAccessible::Name), "b.dds");

    // A tab pressed through the screen reader's action shows its page.
    QAccessibleInterface* Root =
        QAccessible::queryAccessibleInterface(F.Pages()->TabStrip())->child(2);
    // Index 2 is the third tab, the root "\\"; the action interface must exist before doAction is
    // called on it.
    ASSERT_TRUE(Root && Root->actionInterface());
    Root->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // After the press action only the root tab is marked selected, the same as after a mouse
    // click.
    EXPECT_EQ(Tabs(F), (QStringList{"Config", "textures\\", "\\*"}));

    Check(Gui.Log(), {{"Memo", QAccessible::EditableText, "Строки журнала"},
                      {"sSpeedButton1", QAccessible::Button, "Clear"}});
    EXPECT_EQ(Name(&Gui.Log()), "Журнал"); // its caption is only its line count
    EXPECT_EQ(Name(&F), Archive);          // the window by its caption
    // Ctrl+F opens the search dialog, which Control then finds among the window's children by its
    // objectName.
    QTest::keyClick(&F, Qt::Key_F, Qt::ControlModifier);
    Check(*Control<TSearchDialog>(F, "SearchDialog"),
          {{"SearchEdit", QAccessible::EditableText, "Искать"},
           {"SearchResults", QAccessible::List, "Найденные файлы"},
           {"SearchCount", QAccessible::StaticText, "Найдено: 0"}});
    // The field's clear button says what it does.
    QStringList Buttons;
    // The line edit's clear button is a QToolButton child of SearchEdit; exactly one such button
    // is expected, with a name of its own.
    for (auto* Button :
         Control<TSearchDialog>(F, "SearchDialog")->SearchEdit->findChildren<QToolButton*>())
        Buttons << Name(Button);
    EXPECT_EQ(Buttons, QStringList{"Очистить"});
}

// With no archive loaded the window still reads as the program name, and it keeps that name after
// a new, unsaved archive is started.
TEST(Accessibility, BuildingTheControlsAreReadByWhatTheyShowOrAre) {
    TScratch Dir;
    ForceFolder(Dir.Path("prog"));
    TGuiDriver Gui(Dir.Path("prog"));
    TForm1& F = Gui.Form();
    EXPECT_EQ(Name(&F), "Arcwright"); // no archive, no caption: the window still has a name
    QTest::mouseClick(Control<QToolButton>(F, "NewArcBtn"), Qt::LeftButton);
    EXPECT_EQ(Name(&F), "Arcwright");
    // A new archive opens with four folder tabs after Config, the first of them selected.
    EXPECT_EQ(Tabs(F), (QStringList{"Config", "Meshes\\*", "Textures\\", "Icons\\", "BookArt\\"}));
    Check(F, {{"Folders", QAccessible::List, "Папки"}, {"Files", QAccessible::List, "Файлы"}});
    // The save and archive-path controls are checked on the Config page, after returning to it
    // from the folder page that New archive selected.
    Gui.ShowTab("Config");
    Check(F, {{"SaveButton", QAccessible::Button, "Сохранить"},
              {"FilesCountLbl", QAccessible::StaticText, "Всего файлов: 0"},
              {"WarningsList", QAccessible::EditableText, "Предупреждения"},
              {"CustomSavePathRadio", QAccessible::RadioButton, "Свой путь архива"},
              {"CustomSaveEdit", QAccessible::EditableText, "Путь архива"},
              {"CustomSaveBrowse", QAccessible::Button, "Выбрать файл архива"}});
}

// The same texture bytes are both loose under data/ and inside a.bsa, so opening the set gives
// b.dds two providers and exactly one conflicting pair.
TEST(Accessibility, ADataSetsControlsAreReadByWhatTheyShowOrAre) {
    TScratch Dir;
    ForceFolder(Dir.Path("prog"));
    const QByteArray Dds = MakeDDS(TestPattern(8, 8), {TPixelFormat::DXT1, 1, false, false});
    Dir.Put("data/a.bsa", BuildArchive({{"textures\\b.dds", Dds}}));
    Dir.Put("data/textures/b.dds", Dds);
    // The config's paths are relative, data=data and fallback-archive=a.bsa, naming the folder and
    // archive written just above.
    const QString Config = Dir.Put("openmw.cfg", "data=data\nfallback-archive=a.bsa\n");
    TGuiDriver Gui(Dir.Path("prog"));
    TForm1& F = Gui.Form();
    Gui.ShowTab("Config");
    // These two buttons are checked before any set is opened.
    Check(F, {{"OpenSetBtn", QAccessible::Button, "Открыть набор…"},
              {"ConflictsBtn", QAccessible::Button, "Конфликты"}});
    F.OpenDataSet(Config);
    TPage* Page = Gui.ShowTab("textures\\");
    ASSERT_TRUE(Page);
    TGuiDriver::Click(*Page->Folders, "textures\\");
    TGuiDriver::Click(*Page->Files, "b.dds");
    // The providers label and tree are checked only after a file with more than one provider is
    // selected.
    Check(F, {{"ProvidersLabel", QAccessible::StaticText, "Источники:"},
              {"ProvidersList", QAccessible::Tree, "Источники"}});
    Gui.ShowTab("Config");
    QTest::mouseClick(Control<QAbstractButton>(F, "ConflictsBtn"), Qt::LeftButton);
    // findChild searches recursively, so the conflicts dialog opened by the button is found by its
    // objectName.
    Check(*F.findChild<QWidget*>("ConflictsDialog"),
          {{"ConflictPairs", QAccessible::Table, "Пары источников"},
           {"ConflictPaths", QAccessible::List, "Файлы пары"},
           {"ConflictCount", QAccessible::StaticText, "Пар источников: 1"}});
}
