// Chooses the window-system connection before the application starts.
#pragma once

// On a Wayland session with XWayland, runs the program as an X11 client: only there can it
// place its window, keep it on top and hide it in a tray. An explicit QT_QPA_PLATFORM wins.
// Returns whether X11 was chosen this way.
bool PreferX11OnWayland();
