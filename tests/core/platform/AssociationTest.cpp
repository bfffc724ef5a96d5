/*
 * Checks the desktop file association. AssociateBSAExt writes a MIME package for *.bsa and *.ba2,
 * a desktop entry whose Exec= starts the given program, hicolor icons, and default-application
 * lines in mimeapps.list. All of these go below XDG_DATA_HOME and XDG_CONFIG_HOME, which
 * TUserFolders points at a scratch folder. WithDefaultApplication and DesktopEntry are tested on
 * their own for line editing and Exec= quoting, and DesktopHasProgramFor for whether some program
 * would open a type. Where desktop-file-validate, xdg-mime, or Python with GLib's GIO bindings are
 * installed, the written files are also checked through them, up to GIO starting a script in the
 * program's place and recording its arguments.
 */
#include "core/platform/DesktopOpen.h"
#include "core/platform/FileAssociation.h"
#include "core/platform/FileLayer.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using testing::HasSubstr;

namespace {

// The user's folders pointed at a scratch folder for the test's length.
struct TUserFolders {
    TScratch Dir;
    // Captured in the member initialisers, before the constructor body overwrites the variables,
    // and written back by the destructor.
    QByteArray OldData = qgetenv("XDG_DATA_HOME"), OldConfig = qgetenv("XDG_CONFIG_HOME");
    TUserFolders() {
        qputenv("XDG_DATA_HOME", QFile::encodeName(Dir.Path("data")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Dir.Path("config")));
    }
    ~TUserFolders() {
        qputenv("XDG_DATA_HOME", OldData);
        qputenv("XDG_CONFIG_HOME", OldConfig);
    }
    // Paths are relative to the scratch folder, e.g. "config/mimeapps.list" is the user's list
    // under the redirected XDG_CONFIG_HOME.
    QByteArray Read(const char* Path) const { return Dir.Read(QString::fromLatin1(Path)); }
};

// Waits at most 60 seconds and ignores the exit code, so a caller sees a failure only as
// unexpected output.
QString Output(const QString& Program, const QStringList& Args) {
    QProcess P;
    P.start(Program, Args);
    P.waitForFinished(60000);
    return QString::fromUtf8(P.readAllStandardOutput()).trimmed();
}

// The system's Python with GLib's bindings, or empty.
QString PythonWithGio() {
    // Only /usr/bin and /bin are searched, not PATH.
    const QString Python =
        QStandardPaths::findExecutable(QStringLiteral("python3"), {"/usr/bin", "/bin"});
    if (Python.isEmpty()) return {};
    QProcess P;
    P.start(Python, {"-c", "import gi; gi.require_version('Gio', '2.0')"});
    P.waitForFinished(60000);
    // The interpreter counts only if importing gi and requiring Gio 2.0 exits with code 0.
    return P.exitCode() == 0 ? Python : QString();
}

// Starts each desktop entry on File as GIO starts it (launch_uris, which
// parses Exec= and runs the program), waits for it, and gives the argument
// vector each program received: the programs write it, NUL-separated, to
// the file named by $OUT.
const char* const LaunchEach = R"(
import gi, json, os, sys
gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib
result = []
for entry in sys.argv[2:]:
    app = Gio.DesktopAppInfo.new_from_filename(entry)
    if app is None:
        result.append(None)
        continue
    os.environ["OUT"] = entry + ".argv"
    pids = []
    app.launch_uris_as_manager([GLib.filename_to_uri(sys.argv[1])], None,
                               GLib.SpawnFlags.DO_NOT_REAP_CHILD, None, None,
                               lambda info, pid, *rest: pids.append(pid), None)
    os.waitpid(pids[0], 0)
    with open(entry + ".argv", "rb") as f:
        result.append([a.decode("utf-8", "surrogateescape") for a in f.read().split(b"\0")[:-1]])
print(json.dumps(result))
)";

} // namespace

TEST(Association, WritesTheThreeFilesTheSameEachTimeAndKeepsOtherDefaults) {
    TUserFolders User;
    // The existing list holds an unrelated added association, another type's default and an old
    // default for application/x-bsa. That old line must be replaced in place while the rest stays
    // byte for byte.
    User.Dir.Put(
        "config/mimeapps.list",
        "[Added Associations]\ntext/plain=gedit.desktop;\n\n"
        "[Default Applications]\ntext/html=firefox.desktop;\napplication/x-bsa=old.desktop;\n");
    // The space in the folder name forces Exec= to quote the path.
    const QString Exe = QStringLiteral("/opt/My Tools/arcwright");
    AssociateBSAExt(Exe);
    const QByteArray Package = User.Read("data/mime/packages/arcwright-bsa.xml");
    const QByteArray Entry = User.Read("data/applications/arcwright.desktop");
    const QByteArray List = User.Read("config/mimeapps.list");
    EXPECT_THAT(Package.toStdString(), HasSubstr("<mime-type type=\"application/x-bsa\">"));
    EXPECT_THAT(Package.toStdString(), HasSubstr("<comment>BSA Pack File Type</comment>"));
    EXPECT_THAT(Package.toStdString(), HasSubstr("<glob pattern=\"*.bsa\"/>"));
    EXPECT_THAT(Package.toStdString(), HasSubstr("<mime-type type=\"application/x-ba2\">"));
    EXPECT_THAT(Package.toStdString(), HasSubstr("<glob pattern=\"*.ba2\"/>"));
    // No magic rule is written, so the types are recognised by their globs alone.
    EXPECT_THAT(Package.toStdString(), testing::Not(HasSubstr("magic")));
    EXPECT_THAT(Entry.toStdString(), HasSubstr("\nExec=\"/opt/My Tools/arcwright\" %f\n"));
    EXPECT_THAT(Entry.toStdString(),
                HasSubstr("\nMimeType=application/x-bsa;application/x-ba2;\n"));
    EXPECT_THAT(Entry.toStdString(), HasSubstr("\nIcon=arcwright\n"));
    EXPECT_TRUE(User.Dir.Exists("data/icons/hicolor/48x48/apps/arcwright.png"));
    EXPECT_EQ(List, "[Added Associations]\ntext/plain=gedit.desktop;\n\n"
                    "[Default Applications]\ntext/html=firefox.desktop;\n"
                    "application/x-bsa=arcwright.desktop;\n"
                    "application/x-ba2=arcwright.desktop;\n");

    AssociateBSAExt(Exe); // a second press changes nothing
    EXPECT_EQ(User.Read("data/mime/packages/arcwright-bsa.xml"), Package);
    EXPECT_EQ(User.Read("data/applications/arcwright.desktop"), Entry);
    EXPECT_EQ(User.Read("config/mimeapps.list"), List);

    const QString Validate =
        QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    // The validator is optional, and without it only this check is skipped. The xdg-mime checks
    // below skip the rest of the test instead.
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
    // The upper-case extension checks that the *.bsa glob matches without regard to case.
    const QString Archive = User.Dir.Put("Some Mod.BSA", "BSA\0");
    EXPECT_EQ(Output(XdgMime, {"query", "filetype", Archive}), "application/x-bsa");
    EXPECT_EQ(Output(XdgMime, {"query", "default", "application/x-bsa"}), "arcwright.desktop");
    const QString Ba2 = User.Dir.Put("Mod - Textures.ba2", "BTDX");
    EXPECT_EQ(Output(XdgMime, {"query", "filetype", Ba2}), "application/x-ba2");
    EXPECT_EQ(Output(XdgMime, {"query", "default", "application/x-ba2"}), "arcwright.desktop");
}

TEST(Association, DefaultLinesGoInTheRightSection) {
    struct TCase {
        QByteArray Before, After;
    };
    // Each case gives mimeapps.list text before and after setting the default for
    // application/x-bsa. A missing section is appended after a blank line, and a line joins the
    // end of an existing [Default Applications] before the next section's blank line. Every
    // earlier line for the same key is dropped, while lines in other sections stay, even for the
    // same type.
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
        // Spaces around "=" do not make another key.
        {"[Default Applications]\napplication/x-bsa = old.desktop;\na/b=c.desktop;\n",
         "[Default Applications]\napplication/x-bsa=arcwright.desktop;\na/b=c.desktop;\n"},
        {"[Default Applications]\n  application/x-bsa\t=old.desktop;\n",
         "[Default Applications]\napplication/x-bsa=arcwright.desktop;\n"},
        // A key that only starts with the type is another type's.
        {"[Default Applications]\napplication/x-bsa2=x.desktop;\n",
         "[Default Applications]\napplication/x-bsa2=x.desktop;\n"
         "application/x-bsa=arcwright.desktop;\n"},
        // CRLF line ends stay CRLF, in the lines added too.
        {"[Default Applications]\r\ntext/html=firefox.desktop;\r\n",
         "[Default Applications]\r\ntext/html=firefox.desktop;\r\n"
         "application/x-bsa=arcwright.desktop;\r\n"},
        {"[Default Applications]\r\napplication/x-bsa =old.desktop;\r\n\r\n[Added "
         "Associations]\r\n",
         "[Default Applications]\r\napplication/x-bsa=arcwright.desktop;\r\n\r\n"
         "[Added Associations]\r\n"},
        {"[Added Associations]\r\na/b=c.desktop;\r\n",
         "[Added Associations]\r\na/b=c.desktop;\r\n\r\n[Default Applications]\r\n"
         "application/x-bsa=arcwright.desktop;\r\n"},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(WithDefaultApplication(C.Before, BsaMimeType), C.After) << C.Before.toStdString();
    // Both archive types, each by the same rule.
    EXPECT_EQ(WithDefaultApplication("[Default Applications]\napplication/x-ba2=old.desktop;\n"),
              "[Default Applications]\napplication/x-ba2=arcwright.desktop;\n"
              "application/x-bsa=arcwright.desktop;\n");
}

TEST(Association, ExecQuotesThePathAsTheDesktopEntryNeeds) {
    EXPECT_THAT(DesktopEntry(QStringLiteral("/a b/$x\"y\\z%1")).toStdString(),
                HasSubstr("\nExec=\"/a b/\\\\$x\\\\\"y\\\\\\\\z%%1\" %f\n"));
}

// Folder names a program may stand in: what Exec= then says, and that the
// entry is valid and GIO starts that very program on a file. Control
// characters without an escape are refused.
TEST(Association, AnyPathAnEntryCanHoldStartsThatProgram) {
    struct TCase {
        const char* Folder; // below the scratch folder
        const char* Exec;   // the value's part for the folder; nullptr: refused
    };
    // Newline, tab and carriage return have escapes in a desktop entry value (\n, \t, \r) and
    // pass. Bell, escape, 0x01 and DEL have none, so DesktopEntry returns an empty entry for them.
    const TCase Cases[] = {
        {"My Tools", "My Tools"},
        {"line\nbreak", "line\\nbreak"},
        {"tab\there", "tab\\there"},
        {"carriage\rreturn", "carriage\\rreturn"},
        {"quote\"back\\slash", "quote\\\\\"back\\\\\\\\slash"},
        {"dollar$ `tick`", "dollar\\\\$ \\\\`tick\\\\`"},
        {"Игры", "Игры"},
        {"bell\a", nullptr},
        {"escape\x1b[31m", nullptr},
        {"nul\x01", nullptr},
        {"delete\x7f", nullptr},
    };
    TScratch Dir;
    const QString File = Dir.Put("Some Mod.bsa", "BSA");
    QStringList Entries, Programs;
    for (const TCase& C : Cases) {
        // Each program lives in its own folder named by the case, which Dir.Put creates when it
        // writes the script below.
        const QString Program = Dir.Path(QString::fromUtf8(C.Folder) + "/arcwright");
        const QByteArray Entry = DesktopEntry(Program);
        // Refused cases write nothing and stay out of both Entries and Programs, so the two lists
        // keep matching indexes.
        if (!C.Exec) {
            EXPECT_TRUE(Entry.isEmpty()) << C.Folder;
            continue;
        }
        EXPECT_THAT(Entry.toStdString(), HasSubstr("\nExec=\"" + Dir.Path().toStdString() + '/' +
                                                   C.Exec + "/arcwright\" %f\n"));
        Dir.Put(QString::fromUtf8(C.Folder) + "/arcwright",
                "#!/bin/sh\nprintf '%s\\0' \"$0\" \"$@\" >\"$OUT\"\n");
        // Owner read, write and execute only; without the execute bit, GIO could not start the
        // script.
        QFile::setPermissions(Program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Entries << Dir.Put(QStringLiteral("entry%1.desktop").arg(Entries.size()), Entry);
        Programs << Program;
    }
    const QString Validate =
        QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    for (const QString& Entry : std::as_const(Entries)) {
        if (!Validate.isEmpty()) {
            // The output must be empty, so warnings fail the check as well as errors.
            EXPECT_EQ(Output(Validate, {Entry}), "") << Entry.toStdString();
        }
    }
    const QString Python = PythonWithGio();
    if (Python.isEmpty()) GTEST_SKIP() << "python3 with GLib's bindings is not installed";
    const QJsonArray Started =
        QJsonDocument::fromJson(
            Output(Python, QStringList{"-c", LaunchEach, File} + Entries).toUtf8())
            .array();
    ASSERT_EQ(Started.size(), Programs.size());
    for (qsizetype I = 0; I < Programs.size(); ++I)
        EXPECT_EQ(Started[I].toVariant().toStringList(), (QStringList{Programs[I], File}))
            << Programs[I].toStdString();
}

TEST(Association, APathWithAControlCharacterIsRefusedBeforeAnythingIsWritten) {
    TUserFolders User;
    try {
        // \x01 has no escape, so the path is refused. The error names the desktop entry that would
        // have been written, and the scratch folder stays empty, so no package or icon was written
        // first either.
        AssociateBSAExt(User.Dir.Path("a\x01b/arcwright"));
        FAIL() << "no error";
    } catch (const TFileError& E) {
        EXPECT_EQ(E.Failure(), TFailure::ControlCharacter);
        EXPECT_EQ(E.FileName(), User.Dir.Path("data/applications/arcwright.desktop"));
    }
    EXPECT_EQ(User.Dir.Files(), QStringList());
}

TEST(Association, InstallsTheProgramsIconInTheUsersIconTheme) {
    TUserFolders User;
    AssociateBSAExt(QStringLiteral("/opt/arcwright/arcwright"));
    // Each PNG must decode to its nominal square size, and a scalable SVG is installed beside
    // them.
    for (const int Size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString Icon =
            User.Dir.Path(QStringLiteral("data/icons/hicolor/%1x%1/apps/arcwright.png").arg(Size));
        EXPECT_EQ(QImage(Icon).size(), QSize(Size, Size)) << Size;
    }
    EXPECT_THAT(User.Read("data/icons/hicolor/scalable/apps/arcwright.svg").toStdString(),
                HasSubstr("<svg"));
}

// A file that cannot be written stops the association before any file is:
// none is half made, and the user's mimeapps.list stays as it was.
TEST(Association, AFileThatCannotBeWrittenLeavesEveryFileAsItWas) {
    struct TCase {
        const char* Blocked; // made read-only, or a folder where it ends in "/"
        TFailure Failure;
    };
    // One blocked target in each place the association writes: the user's list, the desktop entry
    // and an icon. Each case gets a fresh scratch folder.
    const TCase Cases[] = {
        {"config/mimeapps.list", TFailure::ReadOnlyFile},
        {"data/applications/arcwright.desktop/", TFailure::IsFolder},
        {"data/icons/hicolor/48x48/apps/arcwright.png", TFailure::ReadOnlyFile},
    };
    const QByteArray List = "[Default Applications]\r\ntext/html=firefox.desktop;\r\n";
    for (const TCase& C : Cases) {
        TUserFolders User;
        User.Dir.Put("config/mimeapps.list", List);
        const QString Blocked = User.Dir.Path(QString::fromLatin1(C.Blocked));
        if (Blocked.endsWith(u'/')) {
            QDir().mkpath(Blocked);
        } else {
            // A file that does not exist yet is first created with some contents, so there is a
            // read-only file to collide with.
            if (!QFile::exists(Blocked)) User.Dir.Put(QString::fromLatin1(C.Blocked), "old");
            ::chmod(QFile::encodeName(Blocked).constData(), 0444);
        }
        // Taken after blocking, so the comparison shows that the failed association added or
        // removed no file.
        const QStringList Before = User.Dir.Files();
        try {
            AssociateBSAExt(QStringLiteral("/opt/arcwright/arcwright"));
            ADD_FAILURE() << C.Blocked << ": no error";
        } catch (const TFileError& E) {
            EXPECT_EQ(E.Failure(), C.Failure) << C.Blocked << ": " << E.what();
        }
        EXPECT_EQ(User.Dir.Files(), Before) << C.Blocked;
        EXPECT_EQ(User.Read("config/mimeapps.list"), List) << C.Blocked;
    }
}

// Whether a double click would find a program: asked of xdg-mime for the
// type and the types it derives from, with the system's programs out of
// sight.
TEST(DesktopProgram, IsFoundForTheTypeOrWhatItDerivesFromAndOnlyThen) {
    TUserFolders User;
    // The MIME database read while the system's folders are still in sight.
    ASSERT_TRUE(QMimeDatabase().mimeTypeForName("text/x-csrc").inherits("text/plain"));
    // The system data and config folders now point at a folder that holds nothing, so only the
    // user's own desktop entries count.
    const TEnv Dirs("XDG_DATA_DIRS", User.Dir.Path("system"));
    const TEnv ConfigDirs("XDG_CONFIG_DIRS", User.Dir.Path("system"));
    EXPECT_FALSE(DesktopHasProgramFor("image/x-dds"));
    EXPECT_FALSE(DesktopHasProgramFor("text/x-csrc"));
    // A user desktop entry listing image/x-dds and text/plain, under the redirected XDG_DATA_HOME.
    User.Dir.Put("data/applications/viewer.desktop",
                 "[Desktop Entry]\nType=Application\nName=Viewer\nExec=true %f\n"
                 "MimeType=image/x-dds;text/plain;\n");
    EXPECT_TRUE(DesktopHasProgramFor("image/x-dds"));
    EXPECT_TRUE(DesktopHasProgramFor("text/x-csrc")); // a kind of text/plain
    EXPECT_FALSE(DesktopHasProgramFor("model/x-unknown-kind"));
    // No xdg-mime to ask: the desktop's own opening decides.
    const TEnv Path("PATH", User.Dir.Path("nothing"));
    EXPECT_TRUE(DesktopHasProgramFor("model/x-unknown-kind"));
}
