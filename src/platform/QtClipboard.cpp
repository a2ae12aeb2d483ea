// The clipboard of the running Qt application.
#include "platform/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

const QMimeData* clipboardData()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->mimeData() : nullptr;
}

} // namespace

bool QtClipboard::hasText() const
{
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
    const QMimeData* data = clipboardData();
    if (data == nullptr || !data->hasText()) {
        return std::nullopt;
    }
    // Counted before any conversion: a huge text is dropped here, not copied on.
    const QString text = data->text();
    if (static_cast<std::size_t>(text.size()) > limit) {
        return std::nullopt;
    }
    return text.toStdString();
}

void QtClipboard::setText(const std::string& text)
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}
