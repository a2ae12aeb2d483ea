// Qt's own texts (key names in menus, the fields' context menu, standard buttons and
// dialogs) in German, like every text of the program, whatever the user's locale.
#pragma once

class QCoreApplication;

// Installs Qt's German catalogue from the Qt installation, read at the first text Qt
// translates; the program stays usable, with English key names, where it is missing.
void installGermanQtTranslations(QCoreApplication& application);
