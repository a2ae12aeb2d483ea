// The wizard's page pictures, 128 x 128, drawn by the program.
#pragma once

#include <QPixmap>

// 1 introduction, 2 check running, 3 up to date, 4 new version, 5 check failed.
QPixmap wizardPicture(int page);
