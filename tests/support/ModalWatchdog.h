// Fails the running window test and closes a modal window that waits in its own event loop
// with nobody answering it, so that an unexpected or forgotten dialog costs a few seconds
// and a clear message instead of the whole CTest time limit.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace modalWatch {

// The modal window an onNextModal action is answering; the watchdog leaves it alone.
inline QPointer<QWidget> answered;

// Long enough for any window a test answers or a check it waits for, short against the
// CTest limit.
inline constexpr qint64 patienceMilliseconds = 8000;

inline QString describe(const QWidget& window)
{
    return QStringLiteral("%1 \"%2\"")
        .arg(QLatin1String(window.metaObject()->className()), window.windowTitle());
}

// Closes the window as the user would, and harder where it refuses.
inline void closeWindow(QWidget& window)
{
    window.close();
    if (auto* dialog = qobject_cast<QDialog*>(&window); dialog && dialog->isVisible()) {
        dialog->reject();
    }
    if (window.isVisible()) {
        window.hide();
    }
}

class Watchdog {
public:
    Watchdog()
    {
        m_timer.setInterval(250);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start();
    }

private:
    void look()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // A modal window only blocks the test while some local event loop (its exec())
        // runs; a test that shows one itself and looks at it is not waiting for it.
        if (modal == nullptr || modal == answered || QThread::currentThread()->loopLevel() == 0) {
            m_seen = nullptr;
            return;
        }
        if (modal != m_seen) {
            m_seen = modal;
            m_since.start();
            return;
        }
        if (m_since.elapsed() < patienceMilliseconds) {
            return;
        }
        m_seen = nullptr;
        const QString message =
            QStringLiteral("the modal window %1 stayed open for %2 s with nobody answering it; "
                           "the watchdog closed it")
                .arg(describe(*modal))
                .arg(patienceMilliseconds / 1000);
        QTest::qFail(qPrintable(message), __FILE__, __LINE__);
        closeWindow(*modal);
    }

    QTimer m_timer;
    QPointer<QWidget> m_seen;
    QElapsedTimer m_since;
};

} // namespace modalWatch
