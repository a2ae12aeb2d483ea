// Menu items as a screen reader hears them: Qt's own item tells its shortcut in English key
// names ("Ctrl+X"), where the menu shows and the user knows "Strg+X".
#pragma once

// Makes the items of every menu and menu bar created from now on report their shortcut in
// the key names the menu shows.
void installMenuItemAccessibility();
