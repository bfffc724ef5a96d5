#include "gui/pages/ModelPreview.h"

#include "core/archive/TextureNames.h"
#include "core/model/ModelRenderer.h"
#include "core/platform/FileLayer.h"
#include "gui/pages/FramePage.h"
#include "gui/pages/PreviewPicture.h"
#include "gui/pages/WindowHost.h"

TModelShown ShowModelOn(TPage& Page, const QByteArray& Bytes, const QString& Name,
                        IModelTextureSource& Source,
                        const std::function<QString(const std::exception&)>& Worded) {
    TModelShown Shown;
    try {
        const TNifScene Scene = ReadNifScene(Bytes, Name);
        Shown.Textures = ResolveModelTextures(Scene, Source);
        Page.ShowModel(std::make_shared<const TModelRenderer>(Scene, Shown.Textures.PerShape));
        Shown.Status = ModelStatusText(Scene, Shown.Textures);
        Shown.Drawn = true;
    } catch (const TFileError& E) {
        Shown.Status = QStringLiteral("Модель не прочитана: ") + Worded(E);
    }
    return Shown;
}

void PreviewModelTextureOn(TPage& Page, const QString& Line, IModelTextureSource& Source,
                           TMultiImage& Preview, IWindowHost& Host) {
    for (const QString& Form : TextureLookupNames(Line)) {
        QString Where;
        std::optional<QByteArray> Bytes;
        try {
            Bytes = Source.Find(Form, Where);
        } catch (const TFileError& E) {
            Host.ShowError(Host.Worded(E));
            return;
        }
        if (!Bytes) continue;
        Page.ShowModelTexture();
        ShowPreview(Preview, *Bytes, Host, &Page);
        Host.ShowStatus(QStringLiteral("Текстура %1 (%2)").arg(Form, Where));
        return;
    }
}

QString ModelStatusText(const TNifScene& Scene, const TModelTextures& Textures) {
    qint64 Triangles = 0;
    for (const TNifShape& Shape : Scene.Shapes)
        Triangles += qint64(Shape.Triangles.size());
    QString Text = QStringLiteral("Модель: фигур %1, треугольников %2, текстур найдено %3, "
                                  "не найдено %4")
                       .arg(Scene.Shapes.size())
                       .arg(Triangles)
                       .arg(Textures.FoundCount())
                       .arg(Textures.MissingCount());
    if (!Scene.Whole())
        Text += QStringLiteral("; чтение остановлено на блоке %1 (%2): %3")
                    .arg(Scene.StopBlock)
                    .arg(Scene.StopType, Scene.StopReason);
    return Text;
}
