<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>BSAPackInfoFrame</name>
    <message>
        <source> и ещё %1</source>
        <translation> and %1 more</translation>
    </message>
    <message>
        <source>Один хэш у разных имён, архив их не различит: </source>
        <translation>Different names with one hash, the archive cannot tell them apart: </translation>
    </message>
    <message>
        <source>Имена, которых нет в кодовой странице архива (запись их не примет): </source>
        <translation>Names outside the archive&apos;s code page (saving will not take them): </translation>
    </message>
    <message>
        <source>Имя повторяется (×%1), в архиве будут все копии: %2</source>
        <translation>Name repeated (×%1), the archive will hold every copy: %2</translation>
    </message>
    <message>
        <source>Всего %1 mb, больше 1,8 GiB: смещения формата кончаются на 2 GiB</source>
        <translation>In all %1 mb, over 1.8 GiB: the format&apos;s offsets end at 2 GiB</translation>
    </message>
</context>
<context>
    <name>ControlName</name>
    <message>
        <source>Очистить</source>
        <translation>Clear</translation>
    </message>
</context>
<context>
    <name>DesktopOpening</name>
    <message>
        <source>«%1»: на рабочем столе нет программы, которая открывает файлы этого типа</source>
        <translation>&quot;%1&quot;: no application is set up to open files of this type</translation>
    </message>
    <message>
        <source>«%1»: на рабочем столе нет программы, которая открывает папки</source>
        <translation>&quot;%1&quot;: no application is set up to open folders</translation>
    </message>
</context>
<context>
    <name>ErrorDisplay</name>
    <message>
        <source>Да</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Нет</source>
        <translation>No</translation>
    </message>
</context>
<context>
    <name>ErrorWording</name>
    <message>
        <source>файл не найден</source>
        <translation>file not found</translation>
    </message>
    <message>
        <source>нет доступа</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>на диске нет места</source>
        <translation>no space left on the disk</translation>
    </message>
    <message>
        <source>файловая система только для чтения</source>
        <translation>read-only file system</translation>
    </message>
    <message>
        <source>это папка</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>это не папка</source>
        <translation>it is not a folder</translation>
    </message>
    <message>
        <source>уже существует</source>
        <translation>already exists</translation>
    </message>
    <message>
        <source>слишком длинное имя</source>
        <translation>name too long</translation>
    </message>
    <message>
        <source>открыто слишком много файлов</source>
        <translation>too many open files</translation>
    </message>
    <message>
        <source>ошибка ввода-вывода</source>
        <translation>input/output error</translation>
    </message>
    <message>
        <source>файл занят другой программой</source>
        <translation>the file is held by another program</translation>
    </message>
    <message>
        <source>это не обычный файл</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>файл только для чтения</source>
        <translation>the file is read-only</translation>
    </message>
    <message>
        <source>имя выводит за пределы папки</source>
        <translation>the name leads outside the folder</translation>
    </message>
    <message>
        <source>не архив BSA</source>
        <translation>not a BSA archive</translation>
    </message>
    <message>
        <source>повреждён заголовок архива</source>
        <translation>the archive&apos;s header is damaged</translation>
    </message>
    <message>
        <source>данные за концом файла</source>
        <translation>data past the end of the file</translation>
    </message>
    <message>
        <source>имя нельзя записать в кодировке Windows-1251</source>
        <translation>the name cannot be written in the Windows-1251 encoding</translation>
    </message>
    <message>
        <source>архив слишком велик для формата</source>
        <translation>the archive is too large for the format</translation>
    </message>
    <message>
        <source>файл изменился во время чтения</source>
        <translation>the file changed while it was read</translation>
    </message>
    <message>
        <source>не указана папка</source>
        <translation>no folder given</translation>
    </message>
    <message>
        <source>в пути нет папки</source>
        <translation>the path has no folder</translation>
    </message>
    <message>
        <source>в пути нет имени файла</source>
        <translation>the path has no file name</translation>
    </message>
    <message>
        <source>архив уже закрыт</source>
        <translation>the archive is already closed</translation>
    </message>
    <message>
        <source>путь к программе содержит управляющий символ</source>
        <translation>the program&apos;s path holds a control character</translation>
    </message>
    <message>
        <source>картинку не удалось прочитать</source>
        <translation>the picture could not be read</translation>
    </message>
    <message>
        <source>папка назначения — источник набора, лежит в нём или содержит его</source>
        <translation>the target folder is a source of the set, lies inside one or holds one</translation>
    </message>
    <message>
        <source>Не удалось открыть</source>
        <translation>Cannot open</translation>
    </message>
    <message>
        <source>Не удалось открыть архив</source>
        <translation>Cannot open the archive</translation>
    </message>
    <message>
        <source>Не удалось прочитать</source>
        <translation>Cannot read</translation>
    </message>
    <message>
        <source>Ошибка чтения</source>
        <translation>Read error</translation>
    </message>
    <message>
        <source>Не удалось прочитать папку</source>
        <translation>Cannot read the folder</translation>
    </message>
    <message>
        <source>Не удалось прочитать исходный файл</source>
        <translation>Cannot read the source file</translation>
    </message>
    <message>
        <source>Не удалось заблокировать</source>
        <translation>Cannot lock</translation>
    </message>
    <message>
        <source>Не удалось создать</source>
        <translation>Cannot create</translation>
    </message>
    <message>
        <source>Не удалось создать папку</source>
        <translation>Cannot create the folder</translation>
    </message>
    <message>
        <source>Не удалось заменить</source>
        <translation>Cannot replace</translation>
    </message>
    <message>
        <source>Не удалось записать</source>
        <translation>Cannot write</translation>
    </message>
    <message>
        <source>Ошибка записи</source>
        <translation>Write error</translation>
    </message>
    <message>
        <source>Не удалось переместить на место</source>
        <translation>Cannot move into place</translation>
    </message>
    <message>
        <source>Не удалось извлечь</source>
        <translation>Cannot extract</translation>
    </message>
    <message>
        <source>Не удалось извлечь в</source>
        <translation>Cannot extract to</translation>
    </message>
    <message>
        <source>Не удалось извлечь все файлы из</source>
        <translation>Cannot extract every file from</translation>
    </message>
    <message>
        <source>Не удалось сохранить</source>
        <translation>Cannot save</translation>
    </message>
    <message>
        <source>Не удалось создать папку для</source>
        <translation>Cannot create the folder for</translation>
    </message>
    <message>
        <source>Не удалось упаковать</source>
        <translation>Cannot pack</translation>
    </message>
    <message>
        <source>Не удалось обновить</source>
        <translation>Cannot update</translation>
    </message>
    <message>
        <source>Не удалось извлечь %1 в</source>
        <translation>Cannot extract %1 to</translation>
    </message>
    <message>
        <source> и ещё %1</source>
        <translation> and %1 more</translation>
    </message>
    <message>
        <source>папку не прочитать: </source>
        <translation>the folder cannot be read: </translation>
    </message>
    <message>
        <source>не удаётся исследовать: </source>
        <translation>cannot be examined: </translation>
    </message>
    <message>
        <source>цель ссылки не найдена</source>
        <translation>the link&apos;s target is not there</translation>
    </message>
    <message>
        <source>по ссылке не пройти: </source>
        <translation>the link cannot be followed: </translation>
    </message>
    <message>
        <source>канал — пропущен</source>
        <translation>a pipe — skipped</translation>
    </message>
    <message>
        <source>сокет — пропущен</source>
        <translation>a socket — skipped</translation>
    </message>
    <message>
        <source>устройство — пропущено</source>
        <translation>a device — skipped</translation>
    </message>
    <message>
        <source>не обычный файл — пропущен</source>
        <translation>not a regular file — skipped</translation>
    </message>
    <message>
        <source>его папка удалена из архива — не добавлен</source>
        <translation>its folder was removed from the archive — not added</translation>
    </message>
    <message>
        <source>папка глубже %1 уровней — пропущена со всем, что в ней</source>
        <translation>a folder deeper than %1 levels — skipped with everything in it</translation>
    </message>
    <message>
        <source>%1, строка %2: папка с %3 пропущена — такой метки здесь нет</source>
        <translation>%1, line %2: the folder with %3 is skipped — there is no such token here</translation>
    </message>
    <message>
        <source>%1: архива %2 нет ни в одной папке данных, он пропущен</source>
        <translation>%1: the archive %2 is in no data folder, it is skipped</translation>
    </message>
    <message>
        <source>%1: в файле нет ни папок данных (data=), ни архивов (fallback-archive=)</source>
        <translation>%1: the file names neither data folders (data=) nor archives (fallback-archive=)</translation>
    </message>
    <message>
        <source>%1 назван дважды, в последний раз как %2: в счёт идёт последний раз</source>
        <translation>%1 is named twice, the last time as %2: the last time counts</translation>
    </message>
    <message>
        <source>%1 назван дважды: в счёт идёт последний раз</source>
        <translation>%1 is named twice: the last time counts</translation>
    </message>
    <message>
        <source>%1 пропущен: в пути не может быть символа NUL</source>
        <translation>%1 is skipped: a path cannot hold a NUL character</translation>
    </message>
    <message>
        <source>%1, строка %2: значение %3 пропущено — в пути не может быть символа NUL</source>
        <translation>%1, line %2: the value %3 is skipped — a path cannot hold a NUL character</translation>
    </message>
    <message>
        <source>Получен сигнал завершения: извлечённые файлы переносятся на место, программа закроется, когда перенос закончится</source>
        <translation>A signal to end was received: the extracted files are being moved into place, the program closes when the move ends</translation>
    </message>
    <message>
        <source>Получен сигнал завершения: извлечение остановлено, уже записанные файлы удаляются</source>
        <translation>A signal to end was received: the extraction is stopped, the files already written are being removed</translation>
    </message>
    <message>
        <source>«%1»</source>
        <translation>&quot;%1&quot;</translation>
    </message>
    <message>
        <source>данные файла повреждены, он не читается</source>
        <translation>the file&apos;s data is damaged and cannot be read</translation>
    </message>
</context>
<context>
    <name>FormatFacts</name>
    <message>
        <source>Формат</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Версия</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Тип</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Флаги архива</source>
        <translation>Archive flags</translation>
    </message>
    <message>
        <source>Флаги содержимого</source>
        <translation>Content flags</translation>
    </message>
    <message>
        <source>Папок</source>
        <translation>Folders</translation>
    </message>
    <message>
        <source>Файлов</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>Частей текстур</source>
        <translation>Chunks</translation>
    </message>
    <message>
        <source>Сжатие по умолчанию</source>
        <translation>Compressed by default</translation>
    </message>
    <message>
        <source>Сжатых файлов</source>
        <translation>Compressed files</translation>
    </message>
    <message>
        <source>Имена в данных файлов</source>
        <translation>Names embedded in the data</translation>
    </message>
    <message>
        <source>да</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>no</translation>
    </message>
</context>
<context>
    <name>ListedLines</name>
    <message>
        <source>… и ещё %1</source>
        <translation>… and %1 more</translation>
    </message>
</context>
<context>
    <name>ModelPreview</name>
    <message>
        <source>это не модель NIF</source>
        <translation>it is not a NIF model</translation>
    </message>
    <message>
        <source>заголовок модели обрезан</source>
        <translation>the model&apos;s header is cut short</translation>
    </message>
    <message>
        <source>модель версии \1, а программа читает \2</source>
        <translation>the model is of version \1, and the program reads \2</translation>
    </message>
    <message>
        <source>тип блока, который программа не читает</source>
        <translation>a block type the program does not read</translation>
    </message>
    <message>
        <source>данные кончаются посреди блока</source>
        <translation>the data ends in the middle of a block</translation>
    </message>
    <message>
        <source>данные кончаются перед блоком \1</source>
        <translation>the data ends before block \1</translation>
    </message>
    <message>
        <source>число %1 больше, чем осталось данных</source>
        <translation>the count %1 is larger than the data left</translation>
    </message>
    <message>
        <source>имя типа блока длиной \1 байт</source>
        <translation>a block type name \1 bytes long</translation>
    </message>
    <message>
        <source>список корневых блоков обрезан</source>
        <translation>the list of root blocks is cut short</translation>
    </message>
    <message>
        <source>Модель не прочитана: </source>
        <translation>The model is not read: </translation>
    </message>
    <message>
        <source>Текстура %1 (%2)</source>
        <translation>Texture %1 (%2)</translation>
    </message>
    <message>
        <source>Модель: фигур %1, треугольников %2, текстур найдено %3, не найдено %4</source>
        <translation>Model: %1 shapes, %2 triangles; textures found %3, missing %4</translation>
    </message>
    <message>
        <source>; чтение остановлено на блоке %1 (%2): %3</source>
        <translation>; reading stopped at block %1 (%2): %3</translation>
    </message>
</context>
<context>
    <name>PreviewPicture</name>
    <message>
        <source>Картинка не показана: %1</source>
        <translation>The picture is not shown: %1</translation>
    </message>
</context>
<context>
    <name>Skins</name>
    <message>
        <source>файл больше 1 МиБ, это не стиль</source>
        <translation>the file is over 1 MiB, it is no style</translation>
    </message>
    <message>
        <source>стиль записан не в UTF-8</source>
        <translation>the style is not written in UTF-8</translation>
    </message>
    <message>
        <source>это не таблица стилей Qt: в ней ошибка, и её не разобрать</source>
        <translation>the style sheet has a syntax error and cannot be used</translation>
    </message>
</context>
<context>
    <name>TBSA</name>
    <message>
        <source>Поле NiSourceTexture не поддерживается</source>
        <translation>This NiSourceTexture field is not supported</translation>
    </message>
    <message>
        <source>В архиве</source>
        <translation>In the archive</translation>
    </message>
    <message>
        <source>В папке </source>
        <translation>In the folder </translation>
    </message>
    <message>
        <source>Отсутствует</source>
        <translation>Missing</translation>
    </message>
</context>
<context>
    <name>TBSABrowser</name>
    <message>
        <source>Извлечено файлов: %1 в %2</source>
        <translation>Files extracted: %1 to %2</translation>
    </message>
    <message>
        <source>Не удалось извлечь (%1):</source>
        <translation>Could not extract (%1):</translation>
    </message>
    <message>
        <source>Действия с папкой</source>
        <translation>Folder actions</translation>
    </message>
    <message>
        <source>Действия с файлами</source>
        <translation>File actions</translation>
    </message>
    <message>
        <source>Извлечь в…</source>
        <translation>Extract to…</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Копировать путь</source>
        <translation>Copy path</translation>
    </message>
    <message>
        <source>У корня архива нет пути</source>
        <translation>The archive&apos;s root has no path</translation>
    </message>
    <message>
        <source>Скопировано путей: %1</source>
        <translation>Paths copied: %1</translation>
    </message>
    <message>
        <source>В архиве</source>
        <translation>In the archive</translation>
    </message>
    <message>
        <source>В папке </source>
        <translation>In the folder </translation>
    </message>
    <message>
        <source>Отсутствует</source>
        <translation>Missing</translation>
    </message>
    <message>
        <source>Извлечь в</source>
        <translation>Extract to</translation>
    </message>
    <message>
        <source>Файлы не извлечены</source>
        <translation>No files extracted</translation>
    </message>
    <message>
        <source>Не все файлы извлечены из %1 в %2:
%3</source>
        <translation>Not every file was extracted from %1 to %2:
%3</translation>
    </message>
    <message>
        <source>Пропущены файлы, чьи имена вывели бы их за пределы папки %1:
%2</source>
        <translation>Skipped files whose names would take them outside the folder %1:
%2</translation>
    </message>
</context>
<context>
    <name>TBSAInform</name>
    <message>
        <source>Всего файлов: 0</source>
        <translation>Total files: 0</translation>
    </message>
    <message>
        <source>Размер: 0 mb</source>
        <translation>Size: 0 mb</translation>
    </message>
    <message>
        <source>Позиции BSA секций:</source>
        <translation>BSA section positions:</translation>
    </message>
    <message>
        <source>Извлечь всё в</source>
        <translation>Extract all to</translation>
    </message>
    <message>
        <source>Своя папка</source>
        <translation>Own folder</translation>
    </message>
    <message>
        <source>Путь своей папки</source>
        <translation>Own folder&apos;s path</translation>
    </message>
    <message>
        <source>Выбрать папку</source>
        <translation>Choose a folder</translation>
    </message>
    <message>
        <source>Всего файлов: %1</source>
        <translation>Total files: %1</translation>
    </message>
    <message>
        <source>Размер: %1 mb</source>
        <translation>Size: %1 mb</translation>
    </message>
    <message>
        <source>Источников: %1</source>
        <translation>Sources: %1</translation>
    </message>
</context>
<context>
    <name>TBSAPack</name>
    <message>
        <source>В новом архиве нет файлов. Записать пустой архив?</source>
        <translation>The new archive holds no files. Write an empty archive?</translation>
    </message>
    <message>
        <source>Архив не записан</source>
        <translation>The archive was not saved</translation>
    </message>
    <message>
        <source>
Файл уже существует. Заменить?</source>
        <translation>
The file already exists. Replace it?</translation>
    </message>
    <message>
        <source>Ошибка при создании списка файлов</source>
        <translation>Error while listing the files</translation>
    </message>
    <message>
        <source>Ошибка при записи архива на диск</source>
        <translation>Error while writing the archive to disk</translation>
    </message>
    <message>
        <source>Архив записан: </source>
        <translation>Archive written: </translation>
    </message>
    <message>
        <source>Сначала выберите папку слева: файлы ложатся в выбранную папку</source>
        <translation>First choose a folder on the left: files go into the chosen folder</translation>
    </message>
    <message>
        <source>Корневая папка %1 удалена: сюда можно положить только папки</source>
        <translation>The root folder %1 was removed: only folders can be put here</translation>
    </message>
    <message>
        <source>Добавлено файлов: %1</source>
        <translation>Files added: %1</translation>
    </message>
    <message>
        <source>Не удалось добавить (%1):</source>
        <translation>Could not add (%1):</translation>
    </message>
    <message>
        <source>Файл больше 1 ГиБ, его не показать: </source>
        <translation>The file is over 1 GiB and cannot be shown: </translation>
    </message>
    <message>
        <source>В архиве</source>
        <translation>In the archive</translation>
    </message>
    <message>
        <source>Отсутствует</source>
        <translation>Missing</translation>
    </message>
</context>
<context>
    <name>TBSAPackInform</name>
    <message>
        <source>Всего файлов:  0</source>
        <translation>Total files:  0</translation>
    </message>
    <message>
        <source>Размер: 0 mb</source>
        <translation>Size: 0 mb</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Свой путь архива</source>
        <translation>Own archive path</translation>
    </message>
    <message>
        <source>Путь архива</source>
        <translation>Archive path</translation>
    </message>
    <message>
        <source>Выбрать файл архива</source>
        <translation>Choose the archive file</translation>
    </message>
    <message>
        <source>Предупреждения</source>
        <translation>Warnings</translation>
    </message>
    <message>
        <source>Всего файлов: %1</source>
        <translation>Total files: %1</translation>
    </message>
    <message>
        <source>Размер: %1 mb</source>
        <translation>Size: %1 mb</translation>
    </message>
    <message>
        <source>… и ещё групп имён с одним хэшем: %1</source>
        <translation>… and %1 more groups of names with one hash</translation>
    </message>
    <message>
        <source>Нет</source>
        <translation>No</translation>
    </message>
</context>
<context>
    <name>TConflictPairsModel</name>
    <message>
        <source>Победитель</source>
        <translation>Winner</translation>
    </message>
    <message>
        <source>Переопределённый</source>
        <translation>Overridden</translation>
    </message>
    <message>
        <source>Файлов</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>Источник, чьи копии побеждают</source>
        <translation>The source whose copies win</translation>
    </message>
    <message>
        <source>Источник, чьи копии переопределены</source>
        <translation>The source whose copies are overridden</translation>
    </message>
    <message>
        <source>Сколько путей переопределено</source>
        <translation>How many paths are overridden</translation>
    </message>
</context>
<context>
    <name>TConflictsDialog</name>
    <message>
        <source>Конфликты</source>
        <translation>Conflicts</translation>
    </message>
    <message>
        <source>Кто кого переопределяет:</source>
        <translation>Who overrides whom:</translation>
    </message>
    <message>
        <source>Пары источников</source>
        <translation>Source pairs</translation>
    </message>
    <message>
        <source>Файлы пары</source>
        <translation>Files of the pair</translation>
    </message>
    <message>
        <source>Столбцы пар</source>
        <translation>Pair columns</translation>
    </message>
    <message>
        <source>Двойной щелчок или Enter показывает файл</source>
        <translation>Double click or Enter shows the file</translation>
    </message>
    <message>
        <source>Конфликтов нет</source>
        <translation>No conflicts</translation>
    </message>
    <message>
        <source>Пар источников: %1</source>
        <translation>Source pairs: %1</translation>
    </message>
    <message>
        <source>Файлов в паре: %1</source>
        <translation>Files in the pair: %1</translation>
    </message>
</context>
<context>
    <name>TFileListModel</name>
    <message>
        <source>есть в нескольких источниках</source>
        <translation>is in several sources</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Ход работы</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>Открыть архив</source>
        <translation>Open archive</translation>
    </message>
    <message>
        <source>Поиск по архиву</source>
        <translation>Search the archive</translation>
    </message>
    <message>
        <source>Открыть архив…</source>
        <translation>Open archive…</translation>
    </message>
    <message>
        <source>Файлы .bsa теперь открываются этой программой</source>
        <translation>.bsa files now open with this program</translation>
    </message>
    <message>
        <source>Хэш не посчитан: в имени должно быть хотя бы два символа</source>
        <translation>No hash: the name needs at least two characters</translation>
    </message>
    <message>
        <source>Не удалось сохранить настройки: </source>
        <translation>Could not save the settings: </translation>
    </message>
    <message>
        <source>Архив: файлов %1</source>
        <translation>Archive: %1 files</translation>
    </message>
    <message>
        <source>Сначала откройте архив или набор</source>
        <translation>First open an archive or a set</translation>
    </message>
    <message>
        <source>Недостающие текстуры: </source>
        <translation>Missing textures: </translation>
    </message>
    <message>
        <source>Все текстуры найдены</source>
        <translation>Every texture was found</translation>
    </message>
    <message>
        <source>Недостающие текстуры перечислены в журнале</source>
        <translation>The missing textures are listed in the log</translation>
    </message>
    <message>
        <source>Новый архив</source>
        <translation>New archive</translation>
    </message>
    <message>
        <source>Собрать новый архив из папок и файлов</source>
        <translation>Build a new archive from folders and files</translation>
    </message>
    <message>
        <source>Каналы:</source>
        <translation>Channels:</translation>
    </message>
    <message>
        <source>Вписать</source>
        <translation>Fit</translation>
    </message>
    <message>
        <source>Вписать картинку в окно просмотра (Ctrl+колесо — масштаб)</source>
        <translation>Fit the picture into the preview (Ctrl+wheel zooms)</translation>
    </message>
    <message>
        <source>Настоящий размер</source>
        <translation>Actual size</translation>
    </message>
    <message>
        <source>Каналы</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>Альфа</source>
        <translation>Alpha</translation>
    </message>
    <message>
        <source>Каналы: картинка на шахматке, только цвет или только альфа-канал серым</source>
        <translation>Channels: the picture on a checkerboard, the colour only, or the alpha channel only in grey</translation>
    </message>
    <message>
        <source>Предыдущее подизображение</source>
        <translation>Previous sub-image</translation>
    </message>
    <message>
        <source>Следующее подизображение</source>
        <translation>Next sub-image</translation>
    </message>
    <message>
        <source>Вид страницы</source>
        <translation>Page view</translation>
    </message>
    <message>
        <source>Ассоциировать BSA файлы</source>
        <translation>Associate BSA files</translation>
    </message>
    <message>
        <source>Открывать файлы .bsa этой программой (для текущего пользователя)</source>
        <translation>Open .bsa files with this program (for the current user)</translation>
    </message>
    <message>
        <source>Рисовать папку icons </source>
        <translation>Draw the icons folder </translation>
    </message>
    <message>
        <source>Размер иконок</source>
        <translation>Icon size</translation>
    </message>
    <message>
        <source>Поверх окон</source>
        <translation>On top of other windows</translation>
    </message>
    <message>
        <source>Оформление</source>
        <translation>Skin</translation>
    </message>
    <message>
        <source>Имя для хэша</source>
        <translation>Name to hash</translation>
    </message>
    <message>
        <source>Запилить хэш</source>
        <translation>Compute hash</translation>
    </message>
    <message>
        <source>Найти недостающие текстуры</source>
        <translation>Find missing textures</translation>
    </message>
    <message>
        <source>Модели открытого архива, которые называют текстуры, не найденные ни в архиве, ни рядом с ним; модели набора — текстуры, которых нет во всём наборе</source>
        <translation>Models of the open archive that name textures found neither in the archive nor beside it; for a set, textures the whole set lacks</translation>
    </message>
    <message>
        <source>Архив BSA (Ctrl+O)</source>
        <translation>A BSA archive (Ctrl+O)</translation>
    </message>
    <message>
        <source>Открыть набор…</source>
        <translation>Open set…</translation>
    </message>
    <message>
        <source>Все архивы и папки игры по её файлу настроек openmw.cfg (Ctrl+Shift+O)</source>
        <translation>Every archive and folder of a game, by its openmw.cfg settings file (Ctrl+Shift+O)</translation>
    </message>
    <message>
        <source>Конфликты</source>
        <translation>Conflicts</translation>
    </message>
    <message>
        <source>Какие источники открытого набора какие переопределяют</source>
        <translation>Which sources of the open set override which</translation>
    </message>
    <message>
        <source>Недавние архивы (Ctrl+O — другой)</source>
        <translation>Recent archives (Ctrl+O to open another)</translation>
    </message>
    <message>
        <source>Недавние архивы</source>
        <translation>Recent archives</translation>
    </message>
    <message>
        <source>Двойной щелчок или Enter открывает архив</source>
        <translation>Double click or Enter opens the archive</translation>
    </message>
    <message>
        <source>Начать новый архив? Добавленные файлы будут убраны из списка.</source>
        <translation>Start a new archive? The files you added will be removed from the list.</translation>
    </message>
    <message>
        <source>Новый архив: перетащите папки и файлы на его страницы</source>
        <translation>New archive: drag folders and files onto its pages</translation>
    </message>
    <message>
        <source>Открыть? Новый архив не сохранён: добавленные файлы будут убраны из списка.</source>
        <translation>Open it? The new archive is not saved: the files added will be removed from the list.</translation>
    </message>
    <message>
        <source>Не открыто: новый архив собирается дальше</source>
        <translation>Not opened: the new archive is still being built</translation>
    </message>
    <message>
        <source>В новом архиве есть несохранённые файлы. Сохранить архив?</source>
        <translation>The new archive has unsaved files. Save it?</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Не сохранять</source>
        <translation>Don&apos;t save</translation>
    </message>
    <message>
        <source>Вернуться</source>
        <translation>Go back</translation>
    </message>
    <message>
        <source>Открыть набор</source>
        <translation>Open set</translation>
    </message>
    <message>
        <source>openmw.cfg (*.cfg);;Все файлы (*)</source>
        <translation>openmw.cfg (*.cfg);;All files (*)</translation>
    </message>
    <message>
        <source>Набор: файлов %1, источников %2, предупреждений %3</source>
        <translation>Set: %1 files, %2 sources, %3 warnings</translation>
    </message>
    <message>
        <source>Набор %1 открыт, предупреждения:</source>
        <translation>Set %1 opened, warnings:</translation>
    </message>
    <message>
        <source>Сначала откройте набор</source>
        <translation>First open a set</translation>
    </message>
    <message>
        <source>Конфликтов нет</source>
        <translation>No conflicts</translation>
    </message>
    <message>
        <source>Пар источников с конфликтами: %1</source>
        <translation>Conflicting source pairs: %1</translation>
    </message>
    <message>
        <source>Недостающие текстуры набора: </source>
        <translation>Missing textures of the set: </translation>
    </message>
    <message>
        <source>Не прочитаны:</source>
        <translation>Not read:</translation>
    </message>
    <message>
        <source>Набор: %1</source>
        <translation>Set: %1</translation>
    </message>
    <message>
        <source>Архивы (*.bsa *.BSA *.ba2 *.BA2);;Все файлы (*)</source>
        <translation>Archives (*.bsa *.BSA *.ba2 *.BA2);;All files (*)</translation>
    </message>
</context>
<context>
    <name>TLogForm</name>
    <message>
        <source>Журнал</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>Строки журнала</source>
        <translation>Log lines</translation>
    </message>
</context>
<context>
    <name>TModelWidget</name>
    <message>
        <source>Модель</source>
        <translation>Model</translation>
    </message>
</context>
<context>
    <name>TPage</name>
    <message>
        <source>Папки</source>
        <translation>Folders</translation>
    </message>
    <message>
        <source>Файлы</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>Текстуры модели</source>
        <translation>Model textures</translation>
    </message>
    <message>
        <source>Картинка</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>Просмотр картинки</source>
        <translation>Picture preview</translation>
    </message>
    <message>
        <source>Граница текстур модели и источников</source>
        <translation>Border between model textures and sources</translation>
    </message>
    <message>
        <source>Просмотр</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>Граница текстур модели и просмотра</source>
        <translation>Border between model textures and preview</translation>
    </message>
    <message>
        <source>Найти в папке</source>
        <translation>Find in folder</translation>
    </message>
    <message>
        <source>Найти в папке (можно * и ?)</source>
        <translation>Find in folder (* and ? allowed)</translation>
    </message>
    <message>
        <source>Граница файлов и просмотра</source>
        <translation>Border between files and preview</translation>
    </message>
    <message>
        <source>Граница папок и файлов</source>
        <translation>Border between folders and files</translation>
    </message>
</context>
<context>
    <name>TProvidersBox</name>
    <message>
        <source>Источники:</source>
        <translation>Sources:</translation>
    </message>
    <message>
        <source>Источники</source>
        <translation>Sources</translation>
    </message>
    <message>
        <source>Откуда берётся файл, первым — тот, что побеждает; щелчок показывает версию источника</source>
        <translation>Where the file comes from, the winner first; a click shows that source&apos;s version</translation>
    </message>
</context>
<context>
    <name>TSearchDialog</name>
    <message>
        <source>Поиск по архиву</source>
        <translation>Search the archive</translation>
    </message>
    <message>
        <source>Искать</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Часть пути или шаблон с * и ?</source>
        <translation>Part of a path, or a pattern with * and ?</translation>
    </message>
    <message>
        <source>Найденные файлы</source>
        <translation>Files found</translation>
    </message>
    <message>
        <source>Поиск по набору</source>
        <translation>Search the set</translation>
    </message>
    <message>
        <source>Найдено: %1</source>
        <translation>Found: %1</translation>
    </message>
</context>
<context>
    <name>TTabStrip</name>
    <message>
        <source>Вкладки</source>
        <translation>Tabs</translation>
    </message>
</context>
</TS>
