/*
 * Turns the file layer's failure and action kinds, walk problems and data-set warnings into the
 * window's Russian texts, each looked up through QCoreApplication::translate in the ErrorWording
 * context. FailureText and ActionWording return empty for Other, and the callers here read empty
 * as having no wording, falling back to the text carried by the error or problem. WindowMessage
 * joins the action, the quoted file name, the reason and up to five names. WalkProblemText joins a
 * path and a reason. SetWarningText picks a template for each warning kind and hands unreadable
 * files and walk problems to the other two.
 */
#include "gui/window/ErrorWording.h"

#include "core/platform/PrintableText.h"

#include <QCoreApplication>

// Maps each failure kind to a short Russian reason; Other alone has none, so the error's own text
// is shown in its place.
QString FailureText(TFailure Failure) {
    switch (Failure) {
    case TFailure::Other:
        return {};
    case TFailure::NotFound:
        return QCoreApplication::translate("ErrorWording", "файл не найден");
    case TFailure::PermissionDenied:
        return QCoreApplication::translate("ErrorWording", "нет доступа");
    case TFailure::NoSpace:
        return QCoreApplication::translate("ErrorWording", "на диске нет места");
    case TFailure::ReadOnlyFileSystem:
        return QCoreApplication::translate("ErrorWording", "файловая система только для чтения");
    case TFailure::IsFolder:
        return QCoreApplication::translate("ErrorWording", "это папка");
    case TFailure::NotFolder:
        return QCoreApplication::translate("ErrorWording", "это не папка");
    case TFailure::Exists:
        return QCoreApplication::translate("ErrorWording", "уже существует");
    case TFailure::NameTooLong:
        return QCoreApplication::translate("ErrorWording", "слишком длинное имя");
    case TFailure::TooManyOpenFiles:
        return QCoreApplication::translate("ErrorWording", "открыто слишком много файлов");
    case TFailure::InputOutput:
        return QCoreApplication::translate("ErrorWording", "ошибка ввода-вывода");
    case TFailure::InUse:
        return QCoreApplication::translate("ErrorWording", "файл занят другой программой");
    case TFailure::NotRegularFile:
        return QCoreApplication::translate("ErrorWording", "это не обычный файл");
    case TFailure::ReadOnlyFile:
        return QCoreApplication::translate("ErrorWording", "файл только для чтения");
    case TFailure::LeavesFolder:
        return QCoreApplication::translate("ErrorWording", "имя выводит за пределы папки");
    case TFailure::NotArchive:
        return QCoreApplication::translate("ErrorWording", "не архив BSA");
    case TFailure::DamagedHeader:
        return QCoreApplication::translate("ErrorWording", "повреждён заголовок архива");
    case TFailure::DataPastEnd:
        return QCoreApplication::translate("ErrorWording", "данные за концом файла");
    case TFailure::CodePage:
        return QCoreApplication::translate("ErrorWording",
                                           "имя нельзя записать в кодировке Windows-1251");
    case TFailure::TooLarge:
        return QCoreApplication::translate("ErrorWording", "архив слишком велик для формата");
    case TFailure::Changed:
        return QCoreApplication::translate("ErrorWording", "файл изменился во время чтения");
    case TFailure::NoTargetFolder:
        return QCoreApplication::translate("ErrorWording", "не указана папка");
    case TFailure::NoFolderInPath:
        return QCoreApplication::translate("ErrorWording", "в пути нет папки");
    case TFailure::NoFileInPath:
        return QCoreApplication::translate("ErrorWording", "в пути нет имени файла");
    case TFailure::ArchiveClosed:
        return QCoreApplication::translate("ErrorWording", "архив уже закрыт");
    case TFailure::ControlCharacter:
        return QCoreApplication::translate("ErrorWording",
                                           "путь к программе содержит управляющий символ");
    case TFailure::BadPicture:
        return QCoreApplication::translate("ErrorWording", "картинку не удалось прочитать");
    case TFailure::TargetInSet:
        return QCoreApplication::translate(
            "ErrorWording", "папка назначения — источник набора, лежит в нём или содержит его");
    case TFailure::DamagedEntry:
        return QCoreApplication::translate("ErrorWording",
                                           "данные файла повреждены, он не читается");
    }
    // Reached only for a value outside the listed enumerators; it reads as having no wording, like
    // Other.
    return {};
}

// Each action kind maps to the opening words of the message, which the file name follows; Other
// has none.
QString ActionWording(TFileAction Action) {
    switch (Action) {
    case TFileAction::Other:
        return {};
    case TFileAction::Open:
        return QCoreApplication::translate("ErrorWording", "Не удалось открыть");
    case TFileAction::OpenArchive:
        return QCoreApplication::translate("ErrorWording", "Не удалось открыть архив");
    case TFileAction::Read:
        return QCoreApplication::translate("ErrorWording", "Не удалось прочитать");
    case TFileAction::ReadError:
        return QCoreApplication::translate("ErrorWording", "Ошибка чтения");
    case TFileAction::ReadFolder:
        return QCoreApplication::translate("ErrorWording", "Не удалось прочитать папку");
    case TFileAction::ReadSource:
        return QCoreApplication::translate("ErrorWording", "Не удалось прочитать исходный файл");
    case TFileAction::Lock:
        return QCoreApplication::translate("ErrorWording", "Не удалось заблокировать");
    case TFileAction::Create:
        return QCoreApplication::translate("ErrorWording", "Не удалось создать");
    case TFileAction::CreateFolder:
        return QCoreApplication::translate("ErrorWording", "Не удалось создать папку");
    case TFileAction::Replace:
        return QCoreApplication::translate("ErrorWording", "Не удалось заменить");
    case TFileAction::Write:
        return QCoreApplication::translate("ErrorWording", "Не удалось записать");
    case TFileAction::WriteError:
        return QCoreApplication::translate("ErrorWording", "Ошибка записи");
    case TFileAction::MoveIntoPlace:
        return QCoreApplication::translate("ErrorWording", "Не удалось переместить на место");
    case TFileAction::Extract:
        return QCoreApplication::translate("ErrorWording", "Не удалось извлечь");
    case TFileAction::ExtractTo:
        return QCoreApplication::translate("ErrorWording", "Не удалось извлечь в");
    case TFileAction::ExtractAll:
        return QCoreApplication::translate("ErrorWording", "Не удалось извлечь все файлы из");
    case TFileAction::Save:
        return QCoreApplication::translate("ErrorWording", "Не удалось сохранить");
    case TFileAction::SaveFolder:
        return QCoreApplication::translate("ErrorWording", "Не удалось создать папку для");
    case TFileAction::Pack:
        return QCoreApplication::translate("ErrorWording", "Не удалось упаковать");
    case TFileAction::Refresh:
        return QCoreApplication::translate("ErrorWording", "Не удалось обновить");
    }
    return {};
}

namespace {

// These are the three archive-format failures whose reader text carries specifics, such as a
// version or a count. Only for these is the raw reason added after the wording.
bool Detailed(TFailure Failure) {
    return Failure == TFailure::NotArchive || Failure == TFailure::DamagedHeader ||
           Failure == TFailure::DataPastEnd;
}

} // namespace

QString WindowMessage(const TFileError& E) {
    QString Action = ActionWording(E.ActionKind());
    // An action of kind Other, or one without wording, keeps its own text.
    if (Action.isEmpty()) Action = E.Action();
    // An extraction's action names the entry ("cannot extract NAME to"):
    // the window names it too.
    const QString Extract = QStringLiteral("cannot extract "), To = QStringLiteral(" to");
    // The name is lifted out only when the action text has exactly the shape cannot extract NAME
    // to. For cannot extract textures/a.dds to, the name starts after the 15 characters of the
    // prefix and drops the 3 of the suffix, giving Не удалось извлечь textures/a.dds в. Any other
    // shape keeps the plain ExtractTo wording.
    if (E.ActionKind() == TFileAction::ExtractTo && E.Action().startsWith(Extract) &&
        E.Action().endsWith(To))
        Action = QCoreApplication::translate("ErrorWording", "Не удалось извлечь %1 в")
                     .arg(E.Action().mid(Extract.size(),
                                         E.Action().size() - Extract.size() - To.size()));
    // A reason without wording is the error's own text as it stands. A worded one gets the raw
    // text in brackets only for the Detailed kinds, and only when that text is not empty.
    QString Reason = FailureText(E.Failure());
    if (Reason.isEmpty()) Reason = E.Reason();
    // What is wrong inside an archive is told as the reader found it (the
    // version it does not read, the count past the file): no wording
    // stands in for that.
    else if (Detailed(E.Failure()) && !E.Reason().isEmpty())
        Reason += QStringLiteral(" (") + E.Reason() + u')';
    // The names the failure is about, a few of them.
    constexpr qsizetype Shown = 5;
    // With seven names, the reason ends with the first five, comma-separated, followed by и ещё 2.
    if (!E.Names().isEmpty()) {
        Reason += QStringLiteral(": ") + E.Names().mid(0, Shown).join(QStringLiteral(", "));
        if (E.Names().size() > Shown)
            Reason += QCoreApplication::translate("ErrorWording", " и ещё %1")
                          .arg(E.Names().size() - Shown);
    }
    // The file name sits in guillemets; with no action at all, the message starts with it, as in
    // «x.bsa»: файл не найден.
    const QString File = QCoreApplication::translate("ErrorWording", "«%1»").arg(E.FileName());
    // Names come from archives and disks: a control character in one
    // must not forge a line of the box or reach it raw.
    return PrintableText((Action.isEmpty() ? File : Action + u' ' + File) + QStringLiteral(": ") +
                         Reason);
}

// The cause is the failure's wording when it has one, else the problem's Cause, else its Reason;
// each kind then decides whether that cause is shown. Kinds that are complete in themselves, such
// as BrokenLink, Pipe or TooDeep, leave it out.
QString WalkProblemText(const TWalkProblem& Problem) {
    using TKind = TWalkProblem::TKind;
    QString Cause = FailureText(Problem.Failure);
    if (Cause.isEmpty()) Cause = Problem.Cause.isEmpty() ? Problem.Reason : Problem.Cause;
    QString Reason;
    switch (Problem.Kind) {
    case TKind::Other:
        // With no failure kind, the problem's Reason is used whole, even when a separate Cause
        // text exists; with one, the cause stands alone.
        Reason = Problem.Failure == TFailure::Other ? Problem.Reason : Cause;
        break;
    case TKind::FolderUnreadable:
        Reason = QCoreApplication::translate("ErrorWording", "папку не прочитать: ") + Cause;
        break;
    case TKind::CannotExamine:
        Reason = QCoreApplication::translate("ErrorWording", "не удаётся исследовать: ") + Cause;
        break;
    case TKind::BrokenLink:
        Reason = QCoreApplication::translate("ErrorWording", "цель ссылки не найдена");
        break;
    case TKind::LinkUnfollowable:
        Reason = QCoreApplication::translate("ErrorWording", "по ссылке не пройти: ") + Cause;
        break;
    case TKind::Pipe:
        Reason = QCoreApplication::translate("ErrorWording", "канал — пропущен");
        break;
    case TKind::Socket:
        Reason = QCoreApplication::translate("ErrorWording", "сокет — пропущен");
        break;
    case TKind::Device:
        Reason = QCoreApplication::translate("ErrorWording", "устройство — пропущено");
        break;
    case TKind::NotRegularFile:
        Reason = QCoreApplication::translate("ErrorWording", "не обычный файл — пропущен");
        break;
    case TKind::NoFolder:
        Reason = QCoreApplication::translate("ErrorWording",
                                             "его папка удалена из архива — не добавлен");
        break;
    case TKind::TooDeep:
        // MaxWalkDepth fills in the count, so the text follows the walk's actual limit.
        Reason = QCoreApplication::translate(
                     "ErrorWording", "папка глубже %1 уровней — пропущена со всем, что в ней")
                     .arg(MaxWalkDepth);
        break;
    }
    // A kind outside the switch leaves the reason empty, giving just the path and a colon.
    return PrintableText(Problem.Path + QStringLiteral(": ") + Reason);
}

QStringList WalkProblemTexts(const std::vector<TWalkProblem>& Problems) {
    QStringList Texts;
    // Reserved to the input size; the texts come out one per problem, in the same order.
    Texts.reserve(qsizetype(Problems.size()));
    for (const TWalkProblem& Problem : Problems)
        Texts << WalkProblemText(Problem);
    return Texts;
}

// Each kind has its own template. A kind that breaks out of the switch, or that lacks the error or
// problem it needs, is shown as its bare subject.
QString SetWarningText(const TSetWarning& W) {
    using TKind = TSetWarning::TKind;
    switch (W.Kind) {
    // Given warnings have no template and come out as the subject alone.
    case TKind::Given:
        break;
    case TKind::UnsupportedToken:
        return QCoreApplication::translate(
                   "ErrorWording", "%1, строка %2: папка с %3 пропущена — такой метки здесь нет")
            .arg(W.File)
            .arg(W.Line)
            .arg(W.Subject);
    case TKind::ArchiveNotFound:
        return QCoreApplication::translate("ErrorWording",
                                           "%1: архива %2 нет ни в одной папке данных, он пропущен")
            .arg(W.File, W.Subject);
    case TKind::NothingNamed:
        return QCoreApplication::translate("ErrorWording",
                                           "%1: в файле нет ни папок данных (data=), ни архивов "
                                           "(fallback-archive=)")
            .arg(W.File);
    case TKind::Twice:
        // With a file, the text names where the subject was last named; without one, it says only
        // that the subject was named twice.
        if (!W.File.isEmpty())
            return QCoreApplication::translate(
                       "ErrorWording", "%1 назван дважды, в последний раз как %2: в счёт идёт "
                                       "последний раз")
                .arg(W.Subject, W.File);
        return QCoreApplication::translate("ErrorWording",
                                           "%1 назван дважды: в счёт идёт последний раз")
            .arg(W.Subject);
    case TKind::Unreadable:
        // An unreadable file is worded like any file error, through WindowMessage.
        if (W.Error) return WindowMessage(*W.Error);
        break;
    case TKind::WalkProblem:
        if (W.Problem) return WalkProblemText(*W.Problem);
        break;
    case TKind::NulInPath:
        // Without a file, only the subject is named. With one, the file, line and value are all
        // named, the line turned into text so that all three fill %1 to %3 in one pass.
        if (W.File.isEmpty())
            return QCoreApplication::translate("ErrorWording",
                                               "%1 пропущен: в пути не может быть символа NUL")
                .arg(W.Subject);
        return QCoreApplication::translate(
                   "ErrorWording", "%1, строка %2: значение %3 пропущено — в пути не может быть "
                                   "символа NUL")
            .arg(W.File, QString::number(W.Line), W.Subject);
    }
    return W.Subject;
}

QString HeldSignalText(THeldWork Work) {
    // Only MovingIntoPlace gets the text saying the program waits for the move to finish; any
    // other held work gets the text saying extraction stopped and written files are being removed.
    return Work == THeldWork::MovingIntoPlace
               ? QCoreApplication::translate(
                     "ErrorWording", "Получен сигнал завершения: извлечённые файлы переносятся на "
                                     "место, программа закроется, когда перенос закончится")
               : QCoreApplication::translate(
                     "ErrorWording", "Получен сигнал завершения: извлечение остановлено, уже "
                                     "записанные файлы удаляются");
}
