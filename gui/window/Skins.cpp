#include "gui/window/Skins.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPalette>
#include <QRegularExpression>
#include <QStyleFactory>

QString BuiltInSkinName() {
    return QStringLiteral("Light Board (internal)");
}

QStringList SkinNames(const QString& SkinsFolder) {
    QStringList Names{BuiltInSkinName()};
    for (const QString& File :
         QDir(SkinsFolder)
             .entryList({QStringLiteral("*.qss")}, QDir::Files, QDir::Name | QDir::IgnoreCase))
        Names << QFileInfo(File).completeBaseName();
    return Names;
}

TSkin LoadSkin(const QString& SkinsFolder, const QString& Name) {
    TSkin Skin;
    Skin.Name = BuiltInSkinName();
    if (Name == BuiltInSkinName()) return Skin;
    QFile File(QDir(SkinsFolder).filePath(Name + QStringLiteral(".qss")));
    if (!File.open(QIODevice::ReadOnly)) return Skin;
    Skin.Name = Name;
    Skin.StyleSheet = QString::fromUtf8(File.read(1 << 20));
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
    for (const QPalette::ColorRole Role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        P.setColor(QPalette::Disabled, Role, QColor(150, 150, 150));
    App->setPalette(P);
    App->setStyleSheet(Skin.StyleSheet);
}
