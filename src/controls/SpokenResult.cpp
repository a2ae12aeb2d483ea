// The notice a screen reader speaks when it appears.
#include "controls/SpokenResult.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace {

// Invisible to the eye and the mouse: one pixel in the window's corner that paints nothing.
class ScreenReaderNotice final : public QWidget {
    Q_OBJECT

public:
    explicit ScreenReaderNotice(QWidget* window) : QWidget(window)
    {
        setObjectName(QStringLiteral("ScreenReaderNotice"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, 1, 1);
    }

    QString message;
};

class NoticeAccessible final : public QAccessibleWidget {
public:
    explicit NoticeAccessible(ScreenReaderNotice* notice)
        : QAccessibleWidget(notice, QAccessible::Notification)
    {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) {
            return static_cast<const ScreenReaderNotice*>(object())->message;
        }
        return QAccessibleWidget::text(kind);
    }
};

bool g_pretendListening = false;

QAccessibleInterface* noticeFactory(const QString&, QObject* object)
{
    if (auto* notice = qobject_cast<ScreenReaderNotice*>(object)) {
        return new NoticeAccessible(notice);
    }
    return nullptr;
}

} // namespace

bool screenReaderListens()
{
    return g_pretendListening || QAccessible::isActive();
}

void pretendScreenReaderListens(bool on)
{
    g_pretendListening = on;
}

void speakToScreenReader(QWidget* window, const QString& text)
{
    if (screenReaderListens()) {
        showScreenReaderNotice(window, text);
    }
}

void showScreenReaderNotice(QWidget* window, const QString& text)
{
    if (window == nullptr || text.isEmpty()) {
        return;
    }
    auto* notice = window->findChild<ScreenReaderNotice*>(QString(), Qt::FindDirectChildrenOnly);
    if (notice == nullptr) {
        QAccessible::installFactory(noticeFactory); // no-op when installed already
        notice = new ScreenReaderNotice(window);
    }
    // Screen readers speak a notification as it comes into view: hide it, then show it anew.
    notice->hide();
    notice->message = text;
    QAccessibleEvent nameChanged(notice, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameChanged);
    notice->show();
    notice->raise();
}

void withdrawScreenReaderNotice(QWidget* window)
{
    auto* notice =
        window != nullptr
            ? window->findChild<ScreenReaderNotice*>(QString(), Qt::FindDirectChildrenOnly)
            : nullptr;
    // Hidden, not emptied: a screen reader may still be asking for the text it was sent.
    if (notice != nullptr) {
        notice->hide();
    }
}

QString spokenText(const QWidget* window)
{
    const auto* notice =
        window->findChild<ScreenReaderNotice*>(QString(), Qt::FindDirectChildrenOnly);
    return notice != nullptr && !notice->isHidden() ? notice->message : QString();
}

#include "SpokenResult.moc"
