#include "core/platform/FileAssociation.h"
#include "tests/support/TestSupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::HasSubstr;

namespace {

// The user's folders pointed at a scratch folder for the test's length.
struct TUserFolders {
    TScratch Dir;
    QByteArray OldData = qgetenv("XDG_DATA_HOME"), OldConfig = qgetenv("XDG_CONFIG_HOME");
    TUserFolders() {
        qputenv("XDG_DATA_HOME", QFile::encodeName(Dir.Path("data")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Dir.Path("config")));
    }
    ~TUserFolders() {
        qputenv("XDG_DATA_HOME", OldData);
        qputenv("XDG_CONFIG_HOME", OldConfig);
    }
    QByteArray Read(const char* Path) const { return Dir.Read(QString::fromLatin1(Path)); }
};

QString Output(const QString& Program, const QStringList& Args) {
    QProcess P;
    P.start(Program, Args);
    P.waitForFinished(60000);
    return QString::fromUtf8(P.readAllStandardOutput()).trimmed();
}

} // namespace

TEST(Association, WritesTheThreeFilesTheSameEachTimeAndKeepsOtherDefaults) {
    TUserFolders User;
    User.Dir.Put(
        "config/mimeapps.list",
        "[Added Associations]\ntext/plain=gedit.desktop;\n\n"
        "[Default Applications]\ntext/html=firefox.desktop;\napplication/x-bsa=old.desktop;\n");
    const QString Exe = QStringLiteral("/opt/My Tools/arcwright");
    AssociateBSAExt(Exe);
    const QByteArray Package = User.Read("data/mime/packages/arcwright-bsa.xml");
    const QByteArray Entry = User.Read("data/applications/arcwright.desktop");
    const QByteArray List = User.Read("config/mimeapps.list");
    EXPECT_THAT(Package.toStdString(), HasSubstr("<mime-type type=\"application/x-bsa\">"));
    EXPECT_THAT(Package.toStdString(), HasSubstr("<comment>BSA Pack File Type</comment>"));
    EXPECT_THAT(Package.toStdString(), HasSubstr("<glob pattern=\"*.bsa\"/>"));
    EXPECT_THAT(Package.toStdString(), testing::Not(HasSubstr("magic")));
    EXPECT_THAT(Entry.toStdString(), HasSubstr("\nExec=\"/opt/My Tools/arcwright\" %f\n"));
    EXPECT_THAT(Entry.toStdString(), HasSubstr("\nMimeType=application/x-bsa;\n"));
    EXPECT_THAT(Entry.toStdString(), HasSubstr("\nIcon=arcwright\n"));
    EXPECT_EQ(List, "[Added Associations]\ntext/plain=gedit.desktop;\n\n"
                    "[Default Applications]\ntext/html=firefox.desktop;\n"
                    "application/x-bsa=arcwright.desktop;\n");

    AssociateBSAExt(Exe); // a second press changes nothing
    EXPECT_EQ(User.Read("data/mime/packages/arcwright-bsa.xml"), Package);
    EXPECT_EQ(User.Read("data/applications/arcwright.desktop"), Entry);
    EXPECT_EQ(User.Read("config/mimeapps.list"), List);

    const QString Validate =
        QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (!Validate.isEmpty()) {
        QProcess P;
        P.start(Validate, {User.Dir.Path("data/applications/arcwright.desktop")});
        P.waitForFinished(60000);
        EXPECT_EQ(P.exitCode(), 0) << P.readAllStandardOutput().toStdString();
    }
    // What the desktop then answers, where it can be asked.
    const QString XdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (XdgMime.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("mimetype")).isEmpty())
        GTEST_SKIP() << "xdg-mime or mimetype is not installed";
    const QString Archive = User.Dir.Put("Some Mod.BSA", "BSA\0");
    EXPECT_EQ(Output(XdgMime, {"query", "filetype", Archive}), "application/x-bsa");
    EXPECT_EQ(Output(XdgMime, {"query", "default", "application/x-bsa"}), "arcwright.desktop");
}

TEST(Association, DefaultLinesGoInTheRightSection) {
    struct TCase {
        QByteArray Before, After;
    };
    const TCase Cases[] = {
        {"", "[Default Applications]\napplication/x-bsa=arcwright.desktop;\n"},
        {"[Added Associations]\na/b=c.desktop;\n",
         "[Added Associations]\na/b=c.desktop;\n\n[Default Applications]\n"
         "application/x-bsa=arcwright.desktop;\n"},
        {"[Default Applications]\na/b=c.desktop;\n\n[Removed Associations]\nx/y=z.desktop;\n",
         "[Default Applications]\na/b=c.desktop;\napplication/x-bsa=arcwright.desktop;\n\n"
         "[Removed Associations]\nx/y=z.desktop;\n"},
        {"[Default Applications]\napplication/x-bsa=a.desktop;\napplication/x-bsa=b.desktop;\n",
         "[Default Applications]\napplication/x-bsa=arcwright.desktop;\n"},
        {"[Added Associations]\napplication/x-bsa=keep.desktop;\n",
         "[Added Associations]\napplication/x-bsa=keep.desktop;\n\n[Default Applications]\n"
         "application/x-bsa=arcwright.desktop;\n"},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(WithDefaultApplication(C.Before), C.After) << C.Before.toStdString();
}

TEST(Association, ExecQuotesThePathAsTheDesktopEntryNeeds) {
    EXPECT_THAT(DesktopEntry(QStringLiteral("/a b/$x\"y\\z%1")).toStdString(),
                HasSubstr("\nExec=\"/a b/\\\\$x\\\\\"y\\\\\\\\z%%1\" %f\n"));
}
