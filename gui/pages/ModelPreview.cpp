/*
 * Puts a NIF model on a page and words the outcome for the status bar. ShowModelOn reads the
 * scene, resolves its textures through the source, hands both to a renderer on the page and builds
 * the status line with ModelStatusText; a failed read sets only a status and leaves Drawn false.
 * PreviewModelTextureOn takes a clicked line of the texture list and previews the first of its
 * name forms that the source has. RussianReason turns the scene reader's English refusals into the
 * window's language, both for a failed read and for a scene read only in part.
 */
#include "gui/pages/ModelPreview.h"

#include "core/archive/TextureNames.h"
#include "core/model/ModelRenderer.h"
#include "core/platform/FileLayer.h"
#include "core/platform/PrintableText.h"
#include "gui/pages/FramePage.h"
#include "gui/pages/PreviewPicture.h"
#include "gui/pages/WindowHost.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <utility>

namespace {

// The scene reader's reasons, which it gives in English, in the window's
// words; a reason it does not know keeps its own text.
QString RussianReason(const QString& Reason) {
    // Each pattern must match the whole reason, and \N in its wording stands for the pattern's Nth
    // capture. In the count entry, arg puts \1 in place of %1, so that capture goes in through the
    // same replacement as the others.
    static const std::pair<QRegularExpression, QString> Words[] = {
        {QRegularExpression(QStringLiteral("^not a NIF model$")),
         QCoreApplication::translate("ModelPreview", "это не модель NIF")},
        {QRegularExpression(QStringLiteral("^a model whose header is cut short$")),
         QCoreApplication::translate("ModelPreview", "заголовок модели обрезан")},
        {QRegularExpression(
             QStringLiteral("^a model of version (\\S+); this program reads (\\S+)$")),
         QCoreApplication::translate("ModelPreview", "модель версии \\1, а программа читает \\2")},
        {QRegularExpression(QStringLiteral("^a block type this reader does not know$")),
         QCoreApplication::translate("ModelPreview", "тип блока, который программа не читает")},
        {QRegularExpression(QStringLiteral("^the data ends inside the block$")),
         QCoreApplication::translate("ModelPreview", "данные кончаются посреди блока")},
        {QRegularExpression(QStringLiteral("^the data ends before block (\\d+)$")),
         QCoreApplication::translate("ModelPreview", "данные кончаются перед блоком \\1")},
        {QRegularExpression(QStringLiteral("^a count of (\\d+) past the end of the data$")),
         QCoreApplication::translate("ModelPreview", "число %1 больше, чем осталось данных")
             .arg(QStringLiteral("\\1"))},
        {QRegularExpression(QStringLiteral("^a block type name of (\\d+) bytes$")),
         QCoreApplication::translate("ModelPreview", "имя типа блока длиной \\1 байт")},
        {QRegularExpression(QStringLiteral("^the list of roots is cut short$")),
         QCoreApplication::translate("ModelPreview", "список корневых блоков обрезан")},
    };
    for (const auto& [English, Russian] : Words) {
        const QRegularExpressionMatch Match = English.match(Reason);
        if (!Match.hasMatch()) continue;
        QString Text = Russian;
        // Captures are put in from the highest number down, so that replacing \1 cannot also eat
        // the start of a \10 or \11.
        for (int i = Match.lastCapturedIndex(); i >= 1; --i)
            Text.replace(QStringLiteral("\\") + QString::number(i), Match.captured(i));
        return Text;
    }
    return Reason;
}

} // namespace

TModelShown ShowModelOn(TPage& Page, const QByteArray& Bytes, const QString& Name,
                        IModelTextureSource& Source,
                        const std::function<QString(const std::exception&)>& Worded) {
    // Drawn stays false unless every step in the try completes; only TFileError is caught here,
    // and any other exception leaves this function.
    TModelShown Shown;
    try {
        const TNifScene Scene = ReadNifScene(Bytes, Name);
        // The textures are resolved before the renderer is made because it takes their per-shape
        // list.
        Shown.Textures = ResolveModelTextures(Scene, Source);
        Page.ShowModel(std::make_shared<const TModelRenderer>(Scene, Shown.Textures.PerShape));
        Shown.Status = ModelStatusText(Scene, Shown.Textures);
        Shown.Drawn = true;
    } catch (const TFileError& E) {
        // The reader's own refusals are worded here; the file layer's go
        // through the window's wording.
        const QString Reason = RussianReason(E.Reason());
        // A reason that RussianReason knows comes back changed and is used as is; one it returns
        // unchanged goes to Worded instead.
        Shown.Status = QCoreApplication::translate("ModelPreview", "Модель не прочитана: ") +
                       (Reason != E.Reason() ? Reason : Worded(E));
    }
    return Shown;
}

void PreviewModelTextureOn(TPage& Page, const QString& Line, IModelTextureSource& Source,
                           TMultiImage& Preview, IWindowHost& Host) {
    // Each lookup form of the line is tried in turn: the first form the source finds is shown, and
    // a form not found moves on to the next.
    for (const QString& Form : TextureLookupNames(Line)) {
        QString Where;
        std::optional<QByteArray> Bytes;
        try {
            Bytes = Source.Find(Form, Where);
        } catch (const TFileError& E) {
            // A failing lookup ends the whole search at once with the error shown, and later forms
            // are not tried.
            Host.ShowError(Host.Worded(E));
            return;
        }
        if (!Bytes) continue;
        // The model gives way to the picture first; Where, filled in by Find, goes on the status
        // bar beside the form that was found.
        Page.ShowModelTexture();
        ShowPreview(Preview, *Bytes, Host, &Page);
        Host.ShowFileStatus(
            QCoreApplication::translate("ModelPreview", "Текстура %1 (%2)").arg(Form, Where));
        return;
    }
}

QString ModelStatusText(const TNifScene& Scene, const TModelTextures& Textures) {
    // The sum is kept in 64 bits so that many large shapes cannot overflow it; for example, shapes
    // of 100 and 50 triangles give 150.
    qint64 Triangles = 0;
    for (const TNifShape& Shape : Scene.Shapes)
        Triangles += qint64(Shape.Triangles.size());
    QString Text = QCoreApplication::translate(
                       "ModelPreview", "Модель: фигур %1, треугольников %2, текстур найдено %3, "
                                       "не найдено %4")
                       .arg(Scene.Shapes.size())
                       .arg(Triangles)
                       .arg(Textures.FoundCount())
                       .arg(Textures.MissingCount());
    // A scene read only in part adds the block it stopped at, that block's type name made
    // printable, and the reason in the window's words.
    if (!Scene.Whole())
        Text +=
            QCoreApplication::translate("ModelPreview", "; чтение остановлено на блоке %1 (%2): %3")
                .arg(Scene.StopBlock)
                .arg(PrintableText(Scene.StopType), RussianReason(Scene.StopReason));
    return Text;
}
