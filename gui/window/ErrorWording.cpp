#include "gui/window/ErrorWording.h"

#include "core/platform/PrintableText.h"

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
    case TFailure::NoTargetFolder:
        return QStringLiteral("не указана папка");
    case TFailure::NoFolderInPath:
        return QStringLiteral("в пути нет папки");
    case TFailure::NoFileInPath:
        return QStringLiteral("в пути нет имени файла");
    case TFailure::ArchiveClosed:
        return QStringLiteral("архив уже закрыт");
    case TFailure::ControlCharacter:
        return QStringLiteral("путь к программе содержит управляющий символ");
    case TFailure::BadPicture:
        return QStringLiteral("картинку не удалось прочитать");
    case TFailure::TargetInSet:
        return QStringLiteral("папка назначения — источник набора, лежит в нём или содержит его");
    }
    return {};
}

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
    case TFileAction::SaveFolder:
        return QStringLiteral("Не удалось создать папку для");
    case TFileAction::Pack:
        return QStringLiteral("Не удалось упаковать");
    case TFileAction::Refresh:
        return QStringLiteral("Не удалось обновить");
    }
    return {};
}

QString WindowMessage(const TFileError& E) {
    QString Action = ActionWording(E.ActionKind());
    if (Action.isEmpty()) Action = E.Action();
    // An extraction's action names the entry ("cannot extract NAME to"):
    // the window names it too.
    const QString Extract = QStringLiteral("cannot extract "), To = QStringLiteral(" to");
    if (E.ActionKind() == TFileAction::ExtractTo && E.Action().startsWith(Extract) &&
        E.Action().endsWith(To))
        Action = QStringLiteral("Не удалось извлечь %1 в")
                     .arg(E.Action().mid(Extract.size(),
                                         E.Action().size() - Extract.size() - To.size()));
    QString Reason = FailureText(E.Failure());
    if (Reason.isEmpty()) Reason = E.Reason();
    // The names the failure is about, a few of them.
    constexpr qsizetype Shown = 5;
    if (!E.Names().isEmpty()) {
        Reason += QStringLiteral(": ") + E.Names().mid(0, Shown).join(QStringLiteral(", "));
        if (E.Names().size() > Shown)
            Reason += QStringLiteral(" и ещё %1").arg(E.Names().size() - Shown);
    }
    const QString File = QStringLiteral("«%1»").arg(E.FileName());
    // Names come from archives and disks: a control character in one
    // must not forge a line of the box or reach it raw.
    return PrintableText((Action.isEmpty() ? File : Action + u' ' + File) + QStringLiteral(": ") +
                         Reason);
}

QString WalkProblemText(const TWalkProblem& Problem) {
    using TKind = TWalkProblem::TKind;
    QString Cause = FailureText(Problem.Failure);
    if (Cause.isEmpty()) Cause = Problem.Cause.isEmpty() ? Problem.Reason : Problem.Cause;
    QString Reason;
    switch (Problem.Kind) {
    case TKind::Other:
        Reason = Problem.Failure == TFailure::Other ? Problem.Reason : Cause;
        break;
    case TKind::FolderUnreadable:
        Reason = QStringLiteral("папку не прочитать: ") + Cause;
        break;
    case TKind::CannotExamine:
        Reason = QStringLiteral("не удаётся исследовать: ") + Cause;
        break;
    case TKind::BrokenLink:
        Reason = QStringLiteral("цель ссылки не найдена");
        break;
    case TKind::LinkUnfollowable:
        Reason = QStringLiteral("по ссылке не пройти: ") + Cause;
        break;
    case TKind::Pipe:
        Reason = QStringLiteral("канал — пропущен");
        break;
    case TKind::Socket:
        Reason = QStringLiteral("сокет — пропущен");
        break;
    case TKind::Device:
        Reason = QStringLiteral("устройство — пропущено");
        break;
    case TKind::NotRegularFile:
        Reason = QStringLiteral("не обычный файл — пропущен");
        break;
    case TKind::NoFolder:
        Reason = QStringLiteral("его папка удалена из архива — не добавлен");
        break;
    case TKind::TooDeep:
        Reason = QStringLiteral("папка глубже %1 уровней — пропущена со всем, что в ней")
                     .arg(MaxWalkDepth);
        break;
    }
    return PrintableText(Problem.Path + QStringLiteral(": ") + Reason);
}

QStringList WalkProblemTexts(const std::vector<TWalkProblem>& Problems) {
    QStringList Texts;
    Texts.reserve(qsizetype(Problems.size()));
    for (const TWalkProblem& Problem : Problems)
        Texts << WalkProblemText(Problem);
    return Texts;
}

QString SetWarningText(const TSetWarning& W) {
    using TKind = TSetWarning::TKind;
    switch (W.Kind) {
    case TKind::Given:
        break;
    case TKind::UnsupportedToken:
        return QStringLiteral("%1, строка %2: папка с %3 пропущена — такой метки здесь нет")
            .arg(W.File)
            .arg(W.Line)
            .arg(W.Subject);
    case TKind::ArchiveNotFound:
        return QStringLiteral("%1: архива %2 нет ни в одной папке данных, он пропущен")
            .arg(W.File, W.Subject);
    case TKind::NothingNamed:
        return QStringLiteral("%1: в файле нет ни папок данных (data=), ни архивов "
                              "(fallback-archive=)")
            .arg(W.File);
    case TKind::Twice:
        if (!W.File.isEmpty())
            return QStringLiteral("%1 назван дважды, в последний раз как %2: в счёт идёт "
                                  "последний раз")
                .arg(W.Subject, W.File);
        return QStringLiteral("%1 назван дважды: в счёт идёт последний раз").arg(W.Subject);
    case TKind::Unreadable:
        if (W.Error) return WindowMessage(*W.Error);
        break;
    case TKind::WalkProblem:
        if (W.Problem) return WalkProblemText(*W.Problem);
        break;
    case TKind::NulInPath:
        if (W.File.isEmpty())
            return QStringLiteral("%1 пропущен: в пути не может быть символа NUL").arg(W.Subject);
        return QStringLiteral("%1, строка %2: значение %3 пропущено — в пути не может быть "
                              "символа NUL")
            .arg(W.File, QString::number(W.Line), W.Subject);
    }
    return W.Subject;
}

QString HeldSignalText(THeldWork Work) {
    return Work == THeldWork::MovingIntoPlace
               ? QStringLiteral("Получен сигнал завершения: извлечённые файлы переносятся на "
                                "место, программа закроется, когда перенос закончится")
               : QStringLiteral("Получен сигнал завершения: извлечение остановлено, уже "
                                "записанные файлы удаляются");
}
