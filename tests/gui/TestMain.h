// The main function of a window test: a TApplication on the offscreen platform, watched
// for modal windows nobody answers.
#pragma once

#include "ui/TApplication.h"
#include "support/ModalWatchdog.h"

#include <QTest>

#include <cstdlib>

// Expands to the main function of a GUI test program for TestClass. The offscreen platform is set
// only when QT_QPA_PLATFORM is absent from the environment, and before TApplication is built,
// because Qt picks its platform plugin when the application object is constructed. The application
// is declared first, so it outlives the watchdog and the test object. The result of QTest::qExec
// becomes the exit status.
#define FISKALO_GUI_TEST_MAIN(TestClass)                                                           \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        if (!std::getenv("QT_QPA_PLATFORM")) {                                                     \
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);                                           \
        }                                                                                          \
        TApplication application(argc, argv);                                                      \
        application.setTitle("Fiskalo");                                                           \
        modalWatch::Watchdog watchdog;                                                             \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
