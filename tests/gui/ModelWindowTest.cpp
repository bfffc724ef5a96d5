// A model clicked in the window is drawn where the picture goes, with its
// textures: turned by dragging and by the keys, zoomed, fitted again; a
// texture line of its list previews that texture; a new archive's models
// are drawn and listed too.
#include "core/platform/FileLayer.h"
#include "gui/browser/BSABrowserUnit.h"
#include "gui/pack/BSAPackUnit.h"
#include "gui/pages/FramePage.h"
#include "gui/pages/ModelWidget.h"
#include "gui/pages/PictureView.h"
#include "gui/window/MainWindow.h"
#include "tests/fixtures/ArchiveBuilder.h"
#include "tests/fixtures/TexturedQuad.h"
#include "tests/gui/GuiDriver.h"
#include "tests/support/TestSupport.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::HasSubstr;

namespace {

bool Reddish(QRgb P) {
    return qRed(P) > 100 && qGreen(P) < 60 && qBlue(P) < 60;
}

// The centre of the widget's picture.
QRgb Centre(TModelWidget& Model) {
    const QImage Shown = Model.Shown();
    return Shown.pixel(Shown.width() / 2, Shown.height() / 2);
}

// Clicks the line of the texture list that reads Text, as a user does.
bool ClickLine(QTextEdit& List, const QString& Text) {
    for (QTextBlock Block = List.document()->begin(); Block.isValid(); Block = Block.next()) {
        if (Block.text().trimmed() != Text) continue;
        QTextCursor Cursor(Block);
        const QRect Line = List.cursorRect(Cursor);
        QTest::mouseClick(List.viewport(), Qt::LeftButton, {}, Line.center() + QPoint(4, 0));
        return true;
    }
    return false;
}

struct TModelWindow {
    TScratch Dir;
    std::unique_ptr<TGuiDriver> Gui;
    TPage* Page = nullptr;

    TModelWindow() {
        ForceFolder(Dir.Path("prog"));
        const QString Archive =
            Dir.Put("data/a.bsa", BuildArchive({{"meshes\\quad.nif", MakeQuadNif("red.tga")},
                                                {"meshes\\bare.nif", MakeQuadNif("none.tga")},
                                                {"meshes\\text.nif", "not a model at all"},
                                                {"textures\\red.dds", MakeSolidDds(Qt::red)},
                                                {"textures\\other.dds", MakeSolidDds(Qt::blue)}}));
        Gui = std::make_unique<TGuiDriver>(Dir.Path("prog"), QStringList{Archive});
    }
    TForm1& Form() { return Gui->Form(); }
    void ClickModel(const QString& Name) {
        Page = Gui->ShowTab("meshes\\");
        ASSERT_TRUE(Page);
        ASSERT_TRUE(TGuiDriver::Click(*Page->Folders, "meshes\\"));
        ASSERT_TRUE(TGuiDriver::Click(*Page->Files, Name));
    }
};

} // namespace

TEST(ModelWindow, AClickedModelIsDrawnWithItsTexturesAndTheStatusSaysWhat) {
    TModelWindow W;
    W.ClickModel("quad.nif");
    TModelWidget& Model = *W.Page->Model;
    ASSERT_TRUE(W.Page->ShowsModel());
    EXPECT_TRUE(Model.isVisible());
    EXPECT_EQ(Model.accessibleName(), "Модель");
    EXPECT_TRUE(Reddish(Centre(Model)));
    EXPECT_EQ(W.Form().statusBar()->currentMessage(),
              "Модель: фигур 1, треугольников 2, текстур найдено 1, не найдено 0");
    EXPECT_THAT(W.Page->NifTextureList->toPlainText().toStdString(), HasSubstr("red.tga"));

    // A texture found nowhere shows as the checkerboard, and is counted.
    ASSERT_TRUE(TGuiDriver::Click(*W.Page->Files, "bare.nif"));
    EXPECT_FALSE(Reddish(Centre(Model)));
    EXPECT_EQ(W.Form().statusBar()->currentMessage(),
              "Модель: фигур 1, треугольников 2, текстур найдено 0, не найдено 1");

    // What is no model is told in the window's words, and nothing is drawn.
    ASSERT_TRUE(TGuiDriver::Click(*W.Page->Files, "text.nif"));
    EXPECT_EQ(W.Form().statusBar()->currentMessage(), "Модель не прочитана: это не модель NIF");
    EXPECT_FALSE(W.Page->ShowsModel());

    // Another kind of file puts the picture back and frees the model.
    W.Gui->ShowTab("textures\\");
    TPage* Textures = W.Form().Browser()->ActivePage();
    ASSERT_TRUE(TGuiDriver::Click(*Textures->Folders, "textures\\"));
    ASSERT_TRUE(TGuiDriver::Click(*Textures->Files, "other.dds"));
    EXPECT_FALSE(Textures->ShowsModel());
    EXPECT_TRUE(Textures->Model->IsEmpty());
}

TEST(ModelWindow, DraggingTurnsAndMovesTheWheelZoomsAndFitBringsItBack) {
    TModelWindow W;
    W.ClickModel("quad.nif");
    TModelWidget& Model = *W.Page->Model;
    const TModelView First = Model.View();
    EXPECT_EQ(First.Yaw, 30);
    EXPECT_EQ(First.Pitch, 20);
    const QPoint Middle = Model.rect().center();
    QSignalSpy Changed(&Model, &TModelWidget::ViewChanged);

    // Left button: turns.
    QTest::mousePress(&Model, Qt::LeftButton, {}, Middle);
    QTest::mouseMove(&Model, Middle + QPoint(40, 20));
    QTest::mouseRelease(&Model, Qt::LeftButton, {}, Middle + QPoint(40, 20));
    EXPECT_NE(Model.View().Yaw, First.Yaw);
    EXPECT_NE(Model.View().Pitch, First.Pitch);
    // Right button: moves, without turning.
    const float Yaw = Model.View().Yaw;
    QTest::mousePress(&Model, Qt::RightButton, {}, Middle);
    QTest::mouseMove(&Model, Middle + QPoint(30, 0));
    QTest::mouseRelease(&Model, Qt::RightButton, {}, Middle + QPoint(30, 0));
    EXPECT_GT(Model.View().PanX, 0);
    EXPECT_EQ(Model.View().Yaw, Yaw);
    // The wheel zooms.
    QWheelEvent Wheel(QPointF(Middle), Model.mapToGlobal(QPointF(Middle)), QPoint(), QPoint(0, 240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&Model, &Wheel);
    EXPECT_GT(Model.View().Zoom, 1);
    EXPECT_GE(Changed.count(), 3);

    // "Вписать" fits it again, keeping the turn.
    QTest::mouseClick(Control<QToolButton>(W.Form(), "FitBtn"), Qt::LeftButton);
    EXPECT_EQ(Model.View().Zoom, 1);
    EXPECT_EQ(Model.View().PanX, 0);
    EXPECT_EQ(Model.View().Yaw, Yaw);
    // So does a double click.
    QTest::keyClick(&Model, Qt::Key_Plus);
    EXPECT_GT(Model.View().Zoom, 1);
    QTest::mouseDClick(&Model, Qt::LeftButton, {}, Middle);
    EXPECT_EQ(Model.View().Zoom, 1);
}

TEST(ModelWindow, TheKeysTurnZoomAndFitTheFocusedModel) {
    TModelWindow W;
    W.ClickModel("quad.nif");
    TModelWidget& Model = *W.Page->Model;
    Model.setFocus();
    const struct {
        int Key;
        float Yaw, Pitch, Zoom; // after the key, from yaw 30, pitch 20, zoom 1
    } Keys[] = {
        {Qt::Key_Left, 40, 20, 1},
        {Qt::Key_Right, 20, 20, 1},
        {Qt::Key_Up, 30, 30, 1},
        {Qt::Key_Down, 30, 10, 1},
        {Qt::Key_Minus, 30, 20, 1.f / 1.15f},
        {Qt::Key_Plus, 30, 20, 1.15f},
    };
    for (const auto& K : Keys) {
        // A fresh view, as each click on the model's file gives it.
        ASSERT_TRUE(TGuiDriver::Click(*W.Page->Files, "bare.nif"));
        ASSERT_TRUE(TGuiDriver::Click(*W.Page->Files, "quad.nif"));
        Model.setFocus();
        QTest::keyClick(&Model, Qt::Key(K.Key));
        EXPECT_FLOAT_EQ(Model.View().Yaw, K.Yaw) << K.Key;
        EXPECT_FLOAT_EQ(Model.View().Pitch, K.Pitch) << K.Key;
        EXPECT_NEAR(Model.View().Zoom, K.Zoom, 1e-4) << K.Key;
    }
    QTest::keyClick(&Model, Qt::Key_Home);
    EXPECT_EQ(Model.View().Zoom, 1);
}

TEST(ModelWindow, ATextureLineShowsThatTextureAndTheModelComesBack) {
    TModelWindow W;
    W.ClickModel("quad.nif");
    ASSERT_TRUE(ClickLine(*W.Page->NifTextureList, "red.dds"));
    EXPECT_FALSE(W.Page->ShowsModel());
    EXPECT_FALSE(W.Page->Image->IsEmpty());
    EXPECT_THAT(W.Form().statusBar()->currentMessage().toStdString(),
                HasSubstr("textures\\red.dds"));
    // A heading is no texture: nothing changes.
    ASSERT_TRUE(ClickLine(*W.Page->NifTextureList, "В архиве"));
    EXPECT_FALSE(W.Page->ShowsModel());
    EXPECT_EQ(Control<QLabel>(W.Form(), "LabDim")->text(), "Dimension: 16x16 pixels");
    // A click on the model brings it back, and the bar forgets the texture.
    ASSERT_TRUE(TGuiDriver::Click(*W.Page->Files, "quad.nif"));
    EXPECT_TRUE(W.Page->ShowsModel());
    EXPECT_TRUE(Reddish(Centre(*W.Page->Model)));
    EXPECT_EQ(Control<QLabel>(W.Form(), "LabDim")->text(), "Dimension: ");
    // Another tab and back: the model and its list are gone together.
    W.Gui->ShowTab("textures\\");
    W.Gui->ShowTab("meshes\\");
    EXPECT_FALSE(W.Page->ShowsModel());
    EXPECT_TRUE(W.Page->NifTextureList->toPlainText().isEmpty());
}

TEST(ModelWindow, ANewArchivesModelListsAndDrawsItsTexturesFromThePack) {
    TModelWindow W;
    W.Dir.Put("drop/quad.nif", MakeQuadNif("red.tga"));
    W.Dir.Put("drop/gone.nif", MakeQuadNif("gone.tga"));
    W.Dir.Put("tex/red.dds", MakeSolidDds(Qt::red));
    QTest::mouseClick(Control<QToolButton>(W.Form(), "NewArcBtn"), Qt::LeftButton);
    TPage* Textures = W.Gui->ShowPackTab("Textures\\");
    ASSERT_TRUE(Textures);
    ASSERT_TRUE(TGuiDriver::Click(*Textures->Folders, "textures\\"));
    ASSERT_TRUE(TGuiDriver::DropFiles(*Textures->Files, {W.Dir.Path("tex/red.dds")}));
    TPage* Meshes = W.Gui->ShowPackTab("Meshes\\");
    ASSERT_TRUE(TGuiDriver::DropFiles(*Meshes->Folders, {W.Dir.Path("drop")}));
    ASSERT_TRUE(TGuiDriver::Click(*Meshes->Folders, "Meshes\\drop\\"));
    ASSERT_TRUE(TGuiDriver::Click(*Meshes->Files, "quad.nif"));
    ASSERT_TRUE(Meshes->ShowsModel());
    EXPECT_TRUE(Reddish(Centre(*Meshes->Model)));
    EXPECT_EQ(Meshes->NifTextureList->toPlainText(), "В архиве\nred.tga");
    ASSERT_TRUE(TGuiDriver::Click(*Meshes->Files, "gone.nif"));
    EXPECT_EQ(Meshes->NifTextureList->toPlainText(), "Отсутствует\ngone.tga");
    EXPECT_EQ(W.Form().statusBar()->currentMessage(),
              "Модель: фигур 1, треугольников 2, текстур найдено 0, не найдено 1");
}
