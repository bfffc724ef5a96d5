/*
 * Lists the skins in a folder of .qss files, loads one and applies it to the application. LoadSkin
 * reads the file through ReadSkinFile and keeps it only if it round-trips as UTF-8 and Qt parses
 * it. It then takes the edit colours from an edit comment. ApplySkin sets the Fusion style and a
 * light palette before the sheet, so every skin is drawn over the same base.
 */
#include "gui/window/Skins.h"

#include "core/platform/FileLayer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPalette>
#include <QRegularExpression>
#include <QStyleFactory>
#include <QWidget>
#include <fcntl.h>
#include <unistd.h>

QString BuiltInSkinName() {
    return QStringLiteral("Light Board (internal)");
}

// Names are file names with only the last ".qss" removed, sorted without regard to case: "a.b.qss"
// is listed as "a.b".
QStringList SkinNames(const QString& SkinsFolder) {
    QStringList Names{BuiltInSkinName()};
    for (const QString& File :
         QDir(SkinsFolder)
             .entryList({QStringLiteral("*.qss")}, QDir::Files, QDir::Name | QDir::IgnoreCase))
        Names << QFileInfo(File).completeBaseName();
    return Names;
}

namespace {

// A style sheet is a few kilobytes; anything past this is no skin.
constexpr qint64 MaxSkinBytes = 1 << 20;

// The style sheet of the skin Name: a regular file right in the skins
// folder, opened without waiting (a pipe there must not hold the window
// before it appears), and of a style sheet's size.
QByteArray ReadSkinFile(const QString& SkinsFolder, const QString& Name) {
    const QString Path = QDir(SkinsFolder).filePath(Name + QStringLiteral(".qss"));
    // This check runs before any open. It refuses names that could reach outside the folder, and
    // names that a NUL would cut short once encoded.
    if (Name.isEmpty() || Name.contains(u'/') || Name.contains(u'\\') || Name.contains(QChar(0)))
        ThrowFileError(
            TFileAction::Open, Path,
            TReason{TFailure::LeavesFolder, QStringLiteral("a skin is named without folders")});
    TReason Reason;
    qint64 Size = 0;
    const int Handle =
        OpenRegularFile(AT_FDCWD, QFile::encodeName(Path).constData(), 0, Reason, &Size);
    if (Handle < 0) ThrowFileError(TFileAction::Open, Path, Reason);
    QFile File;
    // Once opened, the QFile owns the handle and closes it; if the open fails, the handle is
    // closed here instead.
    if (!File.open(Handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(Handle);
        ThrowFileError(TFileAction::Open, Path, TReason{TFailure::Other, File.errorString()});
    }
    // One byte past the limit is read so that a file larger than its reported size is still
    // caught: reading 1048577 bytes means it is too big.
    QByteArray Bytes = File.read(MaxSkinBytes + 1);
    if (Size > MaxSkinBytes || Bytes.size() > MaxSkinBytes)
        ThrowFileError(TFileAction::Open, Path,
                       TReason{TFailure::Other, QCoreApplication::translate(
                                                    "Skins", "файл больше 1 МиБ, это не стиль")});
    return Bytes;
}

// What Qt says while it reads a style sheet; it tells a sheet it cannot
// parse only in a warning, so the warnings are caught while a widget of
// its own is styled with it.
QStringList& CaughtWarnings() {
    static QStringList Caught;
    return Caught;
}

void CatchWarning(QtMsgType Type, const QMessageLogContext&, const QString& Text) {
    if (Type == QtWarningMsg) CaughtWarnings() << Text;
}

bool ParsesAsStyleSheet(const QString& Sheet) {
    // Warnings are gathered under a temporary handler. The probe widget is scoped so that it is
    // styled and destroyed before the previous handler is put back.
    CaughtWarnings().clear();
    const QtMessageHandler Before = qInstallMessageHandler(CatchWarning);
    {
        QWidget Probe;
        Probe.setStyleSheet(Sheet);
        Probe.ensurePolished();
    }
    qInstallMessageHandler(Before);
    for (const QString& Warning : std::as_const(CaughtWarnings()))
        if (Warning.contains(QLatin1String("Could not parse"))) return false;
    return true;
}

} // namespace

TSkin LoadSkin(const QString& SkinsFolder, const QString& Name) {
    TSkin Skin;
    Skin.Name = BuiltInSkinName();
    if (Name == BuiltInSkinName()) return Skin;
    const QByteArray Bytes = ReadSkinFile(SkinsFolder, Name);
    const QString Path = QDir(SkinsFolder).filePath(Name + QStringLiteral(".qss"));
    Skin.StyleSheet = QString::fromUtf8(Bytes);
    // Bytes that are not valid UTF-8 decode with replacement characters, so the re-encoded text
    // differs from what was read.
    if (Skin.StyleSheet.toUtf8() != Bytes)
        ThrowFileError(TFileAction::Read, Path,
                       TReason{TFailure::Other,
                               QCoreApplication::translate("Skins", "стиль записан не в UTF-8")});
    if (!ParsesAsStyleSheet(Skin.StyleSheet))
        ThrowFileError(TFileAction::Read, Path,
                       TReason{TFailure::Other, QCoreApplication::translate(
                                                    "Skins", "это не таблица стилей Qt: в ней "
                                                             "ошибка, и её не разобрать")});
    // Name changes only once the sheet is accepted. The built-in skin returns earlier with an
    // empty StyleSheet and the default colours.
    Skin.Name = Name;
    static const QRegularExpression Edit(
        QStringLiteral("/\\*\\s*edit:\\s*(#[0-9a-fA-F]{6})\\s+(#[0-9a-fA-F]{6})\\s*\\*/"));
    if (const QRegularExpressionMatch M = Edit.match(Skin.StyleSheet); M.hasMatch()) {
        Skin.EditBackground = QColor(M.captured(1));
        Skin.EditText = QColor(M.captured(2));
    }
    return Skin;
}

void ApplySkin(const TSkin& Skin) {
    auto* App = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Without a QApplication instance, nothing is applied.
    if (!App) return;
    // The built-in skin: a light palette on the Fusion style.
    if (QStyle* Fusion = QStyleFactory::create(QStringLiteral("Fusion"))) App->setStyle(Fusion);
    QPalette P;
    P.setColor(QPalette::Window, QColor(240, 242, 245));
    P.setColor(QPalette::WindowText, QColor(30, 30, 30));
    P.setColor(QPalette::Base, Qt::white);
    P.setColor(QPalette::AlternateBase, QColor(246, 247, 249));
    P.setColor(QPalette::Text, Qt::black);
    P.setColor(QPalette::Button, QColor(232, 235, 239));
    P.setColor(QPalette::ButtonText, QColor(30, 30, 30));
    P.setColor(QPalette::Highlight, QColor(60, 120, 200));
    P.setColor(QPalette::HighlightedText, Qt::white);
    // Disabled text is the same grey in all three text roles.
    for (const QPalette::ColorRole Role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        P.setColor(QPalette::Disabled, Role, QColor(150, 150, 150));
    App->setPalette(P);
    // The sheet goes on after the palette; the built-in skin's empty sheet leaves only the Fusion
    // style and this palette.
    App->setStyleSheet(Skin.StyleSheet);
}
