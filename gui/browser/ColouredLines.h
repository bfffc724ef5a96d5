#pragma once

#include <QColor>
#include <QString>
#include <vector>

class QTextEdit;

// A line of a model's texture list: a heading has a colour and a larger
// type, a texture name none.
struct TColouredLine {
    QString Text;
    QColor Colour; // invalid: a plain line
};

// Where a texture was found: the headings' colours.
enum class TTextureGroup : quint8 { InArchive, InFolder, Missing };
QColor TextureGroupColour(TTextureGroup Group);

// The lines in place of what the box held.
void WriteColouredLines(QTextEdit* Box, const std::vector<TColouredLine>& Lines);
