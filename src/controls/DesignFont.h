// The program's font: stands in for the 8-point "MS Sans Serif" the windows were laid out in.
#pragma once

#include <QFont>

// Liberation Sans has Arial's metrics; 11 pixels match the designed field and label sizes.
QFont designFont(int pixelSize = 11);

// Makes the design font the application's font, for menus, lists and message boxes too.
void useDesignFontEverywhere();
