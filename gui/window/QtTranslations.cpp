#include "gui/window/QtTranslations.h"

#include <QLibraryInfo>
#include <QTranslator>

bool LoadQtTranslations(QCoreApplication& App) {
    auto* Translator = new QTranslator(&App);
    if (!Translator->load(QStringLiteral("qtbase_ru"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete Translator;
        return false;
    }
    return QCoreApplication::installTranslator(Translator);
}
