/*
 * Installs Qt translators for the chosen language and keeps them in a function-local list until
 * the next ApplyLanguage call replaces them all. It also reads and writes the choice as "ru" or
 * "en" under Language in the Form1 section of the settings file.
 */
#include "gui/window/QtTranslations.h"

#include "core/platform/MemIniFile.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>
#include <vector>

namespace {

const QString Section = QStringLiteral("Form1");
const QString Key = QStringLiteral("Language");

// A translator must stay alive while it is installed, so each one is owned here until the next
// ApplyLanguage removes and destroys it.
std::vector<std::unique_ptr<QTranslator>>& Installed() {
    static std::vector<std::unique_ptr<QTranslator>> Translators;
    return Translators;
}

bool Install(const QString& Name, const QString& Folder) {
    auto Translator = std::make_unique<QTranslator>();
    // A translator that fails to load or to install is destroyed when this returns, and is never
    // added to the list.
    if (!Translator->load(Name, Folder) || !QCoreApplication::installTranslator(Translator.get()))
        return false;
    Installed().push_back(std::move(Translator));
    return true;
}

} // namespace

bool ApplyLanguage(TLanguage Language) {
    for (const auto& Translator : Installed())
        QCoreApplication::removeTranslator(Translator.get());
    Installed().clear();
    // English needs the program's own translation from resources; Russian needs only Qt's own
    // texts, since the window's texts are already Russian.
    if (Language == TLanguage::English)
        return Install(QStringLiteral("arcwright_en"), QStringLiteral(":/i18n"));
    return Install(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

TLanguage ReadLanguage(const TMemIniFile& Ini) {
    return Ini.ReadString(Section, Key, QString()) == QLatin1String("en") ? TLanguage::English
                                                                          : TLanguage::Russian;
}

void WriteLanguage(TMemIniFile& Ini, TLanguage Language) {
    Ini.WriteString(Section, Key,
                    Language == TLanguage::English ? QStringLiteral("en") : QStringLiteral("ru"));
}
