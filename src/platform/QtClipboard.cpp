// The clipboard of the running Qt application.
#include "platform/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdint>

namespace {

const QMimeData* clipboardData()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->mimeData() : nullptr;
}

// Our own text is at hand in Qt; anyone else's is asked for over X.
bool ownedByUs()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard != nullptr && clipboard->ownsClipboard();
}

// Bytes enough for limit characters of UTF-8 and a little more, so a text just over the
// limit is still read and refused by its character count.
std::size_t byteBound(std::size_t limit)
{
    return limit > (SIZE_MAX - 8) / 4 ? SIZE_MAX : limit * 4 + 8;
}

// A text read over X, when it came whole and within limit characters.
std::optional<std::string> boundedReading(const X11Selection::Reading& reading, std::size_t limit)
{
    if (reading.outcome != X11Selection::Outcome::Text) {
        return std::nullopt;
    }
    const QString text =
        QString::fromUtf8(reading.text.data(), static_cast<qsizetype>(reading.text.size()));
    if (static_cast<std::size_t>(text.size()) > limit) {
        return std::nullopt;
    }
    return text.toStdString();
}

// Text that Qt already holds, when it has at most limit characters. Counted before any
// conversion: a huge text is dropped here, not copied on.
std::optional<std::string> boundedQtText(const QMimeData* data, std::size_t limit)
{
    if (data == nullptr || !data->hasText()) {
        return std::nullopt;
    }
    const QString text = data->text();
    if (static_cast<std::size_t>(text.size()) > limit) {
        return std::nullopt;
    }
    return text.toStdString();
}

} // namespace

QtClipboard::QtClipboard()
{
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
        m_selection = std::make_unique<X11Selection>();
    }
}

QtClipboard::~QtClipboard() = default;

bool QtClipboard::hasText() const
{
    if (m_selection && !ownedByUs()) {
        return m_selection->offersText(SelectionWait) == X11Selection::Outcome::Text;
    }
    const QMimeData* data = clipboardData();
    return data != nullptr && data->hasText();
}

std::optional<std::string> QtClipboard::text() const
{
    const QMimeData* data = clipboardData();
    if (data == nullptr || !data->hasText()) {
        return std::nullopt;
    }
    return data->text().toStdString();
}

std::optional<std::string> QtClipboard::boundedText(std::size_t limit) const
{
    if (m_selection && !ownedByUs()) {
        return boundedReading(m_selection->readText(byteBound(limit), SelectionWait), limit);
    }
    return boundedQtText(clipboardData(), limit);
}

std::optional<std::string> QtClipboard::boundedSelectionText(std::size_t limit) const
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr || !clipboard->supportsSelection()) {
        return std::nullopt;
    }
    if (m_selection && !clipboard->ownsSelection()) {
        return boundedReading(
            m_selection->readText(byteBound(limit), SelectionWait, X11Selection::Which::Primary),
            limit);
    }
    return boundedQtText(clipboard->mimeData(QClipboard::Selection), limit);
}

void QtClipboard::setText(const std::string& text)
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}
