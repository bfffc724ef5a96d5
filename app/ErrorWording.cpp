/*
 * Turns a file error into the one line a window shows. FailureText maps the error's failure kind
 * to a fixed Russian reason, and ActionWording maps its action kind to a leading phrase; each
 * gives empty text for Other. WindowMessage uses those phrases first and falls back to the error's
 * own action and reason text wherever a phrase is empty. It then places the file name, quoted in
 * guillemets, between the action and the reason.
 */
#include "app/ErrorWording.h"

// Gives the reason shown after the colon. Other yields empty text, which WindowMessage reads as a
// cue to use the error's own reason string instead.
QString FailureText(TFailure Failure) {
    switch (Failure) {
    case TFailure::Other:
        return {};
    case TFailure::NotFound:
        return QStringLiteral("файл не найден");
    case TFailure::PermissionDenied:
        return QStringLiteral("нет доступа");
    case TFailure::NoSpace:
        return QStringLiteral("на диске нет места");
    case TFailure::ReadOnlyFileSystem:
        return QStringLiteral("файловая система только для чтения");
    case TFailure::IsFolder:
        return QStringLiteral("это папка");
    case TFailure::NotFolder:
        return QStringLiteral("это не папка");
    case TFailure::Exists:
        return QStringLiteral("уже существует");
    case TFailure::NameTooLong:
        return QStringLiteral("слишком длинное имя");
    case TFailure::TooManyOpenFiles:
        return QStringLiteral("открыто слишком много файлов");
    case TFailure::InputOutput:
        return QStringLiteral("ошибка ввода-вывода");
    case TFailure::InUse:
        return QStringLiteral("файл занят другой программой");
    case TFailure::NotRegularFile:
        return QStringLiteral("это не обычный файл");
    case TFailure::ReadOnlyFile:
        return QStringLiteral("файл только для чтения");
    case TFailure::LeavesFolder:
        return QStringLiteral("имя выводит за пределы папки");
    case TFailure::NotArchive:
        return QStringLiteral("не архив BSA");
    case TFailure::DamagedHeader:
        return QStringLiteral("повреждён заголовок архива");
    case TFailure::DataPastEnd:
        return QStringLiteral("данные за концом файла");
    case TFailure::CodePage:
        return QStringLiteral("имя нельзя записать в кодировке Windows-1251");
    case TFailure::TooLarge:
        return QStringLiteral("архив слишком велик для формата");
    case TFailure::Changed:
        return QStringLiteral("файл изменился во время чтения");
    case TFailure::BadPicture:
        return QStringLiteral("картинку не удалось прочитать");
    }
    // Reached only by a value that no case names, such as one cast from an integer; the empty text
    // sends WindowMessage to its fallback.
    return {};
}

// Each phrase is written to be followed by a space and the quoted file name, which is how
// WindowMessage joins them.
QString ActionWording(TFileAction Action) {
    switch (Action) {
    case TFileAction::Other:
        return {};
    case TFileAction::Open:
        return QStringLiteral("Не удалось открыть");
    case TFileAction::OpenArchive:
        return QStringLiteral("Не удалось открыть архив");
    case TFileAction::Read:
        return QStringLiteral("Не удалось прочитать");
    case TFileAction::ReadError:
        return QStringLiteral("Ошибка чтения");
    case TFileAction::ReadFolder:
        return QStringLiteral("Не удалось прочитать папку");
    case TFileAction::ReadSource:
        return QStringLiteral("Не удалось прочитать исходный файл");
    case TFileAction::Lock:
        return QStringLiteral("Не удалось заблокировать");
    case TFileAction::Create:
        return QStringLiteral("Не удалось создать");
    case TFileAction::CreateFolder:
        return QStringLiteral("Не удалось создать папку");
    case TFileAction::Replace:
        return QStringLiteral("Не удалось заменить");
    case TFileAction::Write:
        return QStringLiteral("Не удалось записать");
    case TFileAction::WriteError:
        return QStringLiteral("Ошибка записи");
    case TFileAction::MoveIntoPlace:
        return QStringLiteral("Не удалось переместить на место");
    case TFileAction::Extract:
        return QStringLiteral("Не удалось извлечь");
    case TFileAction::ExtractTo:
        return QStringLiteral("Не удалось извлечь в");
    case TFileAction::ExtractAll:
        return QStringLiteral("Не удалось извлечь все файлы из");
    case TFileAction::Save:
        return QStringLiteral("Не удалось сохранить");
    case TFileAction::Pack:
        return QStringLiteral("Не удалось упаковать");
    case TFileAction::Refresh:
        return QStringLiteral("Не удалось обновить");
    }
    return {};
}

QString WindowMessage(const TFileError& E) {
    // When the action kind has no wording, the error's own action text stands in, so errors raised
    // with free-form action text still show one.
    QString Action = ActionWording(E.ActionKind());
    if (Action.isEmpty()) Action = E.Action();
    QString Reason = FailureText(E.Failure());
    if (Reason.isEmpty()) Reason = E.Reason();
    // Example: action Open, failure NotFound and file a.bsa give "Не удалось открыть «a.bsa»: файл
    // не найден".
    const QString File = QStringLiteral("«%1»").arg(E.FileName());
    // With no action text at all, the message starts with the quoted name. The reason is appended
    // even when it is empty, so the line can end in ": ".
    return (Action.isEmpty() ? File : Action + u' ' + File) + QStringLiteral(": ") + Reason;
}
