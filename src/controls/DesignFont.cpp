// The program's font.
#include "controls/DesignFont.h"

#include <QApplication>

QFont designFont(int pixelSize)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    return font;
}

void useDesignFontEverywhere()
{
    const QFont font = designFont();
    QApplication::setFont(font);
    // Desktop themes may give these classes fonts of their own.
    for (const char* className :
         {"QMenu", "QMenuBar", "QMessageBox", "QAbstractItemView", "QTipLabel"}) {
        QApplication::setFont(font, className);
    }
}
