// fiskalo-plugin-check FILE...: exit status 0 when every file loads and follows the contract.
#include "plugins/PluginCheck.h"

#include <QApplication>
#include <QLocale>

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv)
{
    // A hidden main window needs no display.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication application(argc, argv);
    const bool german = QLocale::system().language() == QLocale::German;
    if (argc < 2) {
        std::cerr << (german ? "Aufruf: fiskalo-plugin-check DATEI...\n"
                               "Prüft PlugIn-Bibliotheken so, wie Fiskalo sie lädt und aufruft.\n"
                             : "usage: fiskalo-plugin-check FILE...\n"
                               "Checks plug-in libraries the way Fiskalo loads and calls them.\n");
        return 2;
    }
    PluginChecker checker(std::cout, german);
    bool allOk = true;
    for (int index = 1; index < argc; ++index) {
        allOk = checker.check(argv[index]) && allOk;
    }
    return allOk ? 0 : 1;
}
