/*
 * Turns the command line's "label: value" fact lines into the window's language. Each line is
 * split at its first ": ". The label is looked up in a fixed table of known English labels, and
 * the value is translated only when it is "yes" or "no". Lines without ": " pass through
 * unchanged, and the results are joined with newlines.
 */
#include "gui/browser/FormatFacts.h"

#include <QCoreApplication>

namespace {

// Searches the table in order. A label the table does not hold comes back in English, so an
// unknown fact still shows.
QString Label(const QString& English) {
    // The readers' labels, each once here for the translation.
    static const struct {
        const char* English;
        // The source text for the "FormatFacts" context. QT_TRANSLATE_NOOP only marks it for the
        // translation tools; it is translated when looked up.
        const char* Worded;
    } Labels[] = {
        {"Format", QT_TRANSLATE_NOOP("FormatFacts", "Формат")},
        {"Version", QT_TRANSLATE_NOOP("FormatFacts", "Версия")},
        {"Type", QT_TRANSLATE_NOOP("FormatFacts", "Тип")},
        {"Archive flags", QT_TRANSLATE_NOOP("FormatFacts", "Флаги архива")},
        {"Content flags", QT_TRANSLATE_NOOP("FormatFacts", "Флаги содержимого")},
        {"Folders", QT_TRANSLATE_NOOP("FormatFacts", "Папок")},
        {"Files", QT_TRANSLATE_NOOP("FormatFacts", "Файлов")},
        {"Chunks", QT_TRANSLATE_NOOP("FormatFacts", "Частей текстур")},
        {"Compressed by default", QT_TRANSLATE_NOOP("FormatFacts", "Сжатие по умолчанию")},
        {"Compressed files", QT_TRANSLATE_NOOP("FormatFacts", "Сжатых файлов")},
        {"Names embedded in the data", QT_TRANSLATE_NOOP("FormatFacts", "Имена в данных файлов")},
    };
    for (const auto& L : Labels)
        if (English == QLatin1String(L.English))
            return QCoreApplication::translate("FormatFacts", L.Worded);
    return English;
}

// Only the exact lower-case words "yes" and "no" are translated; any other value, such as "105",
// is kept as it is.
QString Value(const QString& English) {
    if (English == u"yes") return QCoreApplication::translate("FormatFacts", "да");
    if (English == u"no") return QCoreApplication::translate("FormatFacts", "нет");
    return English;
}

} // namespace

QString WordedFormatFacts(const QStringList& Facts) {
    QStringList Lines;
    for (const QString& Fact : Facts) {
        // Only the first ": " splits the line, so a value that holds ": " stays whole: "Type: a:
        // b" gives label "Type" and value "a: b".
        const qsizetype Colon = Fact.indexOf(QStringLiteral(": "));
        Lines << (Colon < 0 ? Fact
                            : Label(Fact.first(Colon)) + QStringLiteral(": ") +
                                  Value(Fact.sliced(Colon + 2)));
    }
    return Lines.join(u'\n');
}
