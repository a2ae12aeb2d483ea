// Greyed menu items that the keyboard reaches, so a screen reader says they are unavailable
// instead of skipping them in silence; every item tells its shortcut in the shown key names.
#pragma once

class QMenu;

// From the menu's next opening on, while a screen reader listens.
void letDisabledItemsBeReached(QMenu* menu);
