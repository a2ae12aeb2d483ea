// Answers the next modal window, as a person would, from inside the exec() of the code under
// test: the action runs on it as soon as it shows.
#pragma once

#include "support/ModalWatchdog.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <type_traits>

// Runs action on the next modal window, which must be a T. A window the action leaves open
// after a failed check is closed, so that the test goes on; one left open otherwise is the
// watchdog's.
template <typename T = QDialog>
void onNextModal(std::type_identity_t<std::function<void(T&)>> action)
{
    QTimer::singleShot(0, [action = std::move(action)] {
        QWidget* modal = QApplication::activeModalWidget();
        const QPointer<T> window = qobject_cast<T*>(modal);
        if (window == nullptr) {
            const QString message =
                QStringLiteral("the next modal window is no %1 but %2")
                    .arg(QLatin1String(T::staticMetaObject.className()),
                         modal ? modalWatch::describe(*modal) : QStringLiteral("none"));
            QFAIL(qPrintable(message));
        }
        // As the window manager does for a new modal window; keys and access keys need it.
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window)) {
            qWarning("the modal window did not become active");
        }
        const QPointer<QWidget> outer = modalWatch::answered;
        modalWatch::answered = window.data();
        action(*window);
        modalWatch::answered = outer;
        if (window && window->isVisible() && QTest::currentTestFailed()) {
            modalWatch::closeWindow(*window);
        }
    });
}
