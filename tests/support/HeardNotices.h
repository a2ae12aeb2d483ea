// Plays a listening screen reader: while it lives the program speaks as to one, and every
// notice that comes into view is kept with the text a screen reader would read.
#pragma once

#include "controls/SpokenResult.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QStringList>

class HeardNotices final : public QObject {
public:
    HeardNotices()
    {
        pretendScreenReaderListens(true);
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~HeardNotices() override { pretendScreenReaderListens(false); }

    void clear() { m_heard.clear(); }
    const QStringList& all() const { return m_heard; }
    // The notices heard that hold TEXT.
    qsizetype count(const QString& text) const { return m_heard.filter(text).size(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(watched);
            if (shown != nullptr && shown->role() == QAccessible::Notification) {
                m_heard.append(shown->text(QAccessible::Name));
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QStringList m_heard;
};
