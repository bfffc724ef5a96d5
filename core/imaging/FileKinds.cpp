/*
 * Extensions are cut out in one place, GetLowerExt, and each predicate applies its own match to
 * that text. The command-line and drop tests first strip any folder with QFileInfo.
 * FileTypeIconIndex takes the text after the last dot itself, with no folder check and no
 * lower-casing, and matches ignoring case instead.
 */
#include "core/imaging/FileKinds.h"

#include <QFileInfo>

QString GetLowerExt(const QString& FileName) {
    const qsizetype Dot = FileName.lastIndexOf(u'.');
    // A dot counts only if it comes after the last "\" or ":". For "a.b\file", Dot is 1 and Folder
    // is 3, so the name has no extension. A "/" is not checked here.
    const qsizetype Folder = qMax(FileName.lastIndexOf(u'\\'), FileName.lastIndexOf(u':'));
    QString Ext = Dot > Folder ? FileName.mid(Dot).toLower() : QString();
    // One trailing NUL character is dropped, so a name that carries its terminator still compares
    // equal to ".nif".
    if (Ext.endsWith(QChar(0))) Ext.chop(1);
    return Ext;
}

bool IsPreviewKind(const QString& FileName) {
    const QString Ext = GetLowerExt(FileName);
    // The emptiness check matters because an empty string is contained in any text. Ext always
    // begins with a dot, so "; " in the list can never be matched.
    return !Ext.isEmpty() && QStringLiteral(".dds; .tga; .jpg; .bmp").contains(Ext);
}

bool IsModel(const QString& FileName) {
    return GetLowerExt(FileName) == QLatin1String(".nif");
}

bool OpensWithTextures(const QString& FileName) {
    return GetLowerExt(FileName).contains(QLatin1String(".nif"));
}

bool IsArchiveArgument(const QString& FileName) {
    const QString Ext = GetLowerExt(QFileInfo(FileName).fileName());
    // There is no dot in these patterns, so an extension such as ".xbsa" also passes.
    return Ext.contains(QLatin1String("bsa")) || Ext.contains(QLatin1String("ba2"));
}

bool IsDroppedArchive(const QString& FileName) {
    const QString Ext = GetLowerExt(QFileInfo(FileName).fileName());
    return Ext.contains(QLatin1String(".bsa")) || Ext.contains(QLatin1String(".ba2"));
}

int FileTypeIconIndex(const QString& Name) {
    const qsizetype Dot = Name.lastIndexOf(u'.');
    if (Dot < 0) return GenericIcon;
    const QStringView Ext = QStringView(Name).mid(Dot);
    int Icon = GenericIcon;
    const char16_t* const Kinds[] = {u".dds", u".tga", u".jpg", u".bmp", u".nif"};
    // Every kind is tested and a later hit overwrites an earlier one; ".DDS" still gives 0.
    for (int i = 0; i < 5; ++i)
        if (Ext.contains(QStringView(Kinds[i]), Qt::CaseInsensitive)) Icon = i;
    return Icon;
}
