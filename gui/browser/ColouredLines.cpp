/*
 * Colours the texture-list headings by where the textures were found, and writes coloured lines
 * into a text box.
 */
#include "gui/browser/ColouredLines.h"

#include <QTextCursor>
#include <QTextEdit>

QColor TextureGroupColour(TTextureGroup Group) {
    switch (Group) {
    case TTextureGroup::InArchive:
        return QColor(0, 128, 0);
    case TTextureGroup::InFolder:
        return QColor(0, 0, 255);
    case TTextureGroup::Missing:
        break;
    }
    // Missing, and any value outside the enum, gets red.
    return QColor(255, 0, 0);
}

void WriteColouredLines(QTextEdit* Box, const std::vector<TColouredLine>& Lines) {
    Box->clear();
    QTextCursor Cursor(Box->document());
    for (size_t i = 0; i < Lines.size(); ++i) {
        // Blocks are inserted only between lines, so the box never ends with an empty line.
        if (i > 0) Cursor.insertBlock();
        QTextCharFormat Format;
        if (Lines[i].Colour.isValid()) {
            Format.setForeground(Lines[i].Colour);
            // Only coloured lines, the headings, get the 10-point size.
            Format.setFontPointSize(10);
        }
        Cursor.insertText(Lines[i].Text, Format);
    }
}
