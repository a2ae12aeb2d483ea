// The clipboard of the running Qt application.
#include "platform/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

const QMimeData* ClipboardData()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->mimeData() : nullptr;
}

} // namespace

bool QtClipboard::hasText() const
{
    const QMimeData* data = ClipboardData();
    return data != nullptr && data->hasText();
}

std::optional<std::string> QtClipboard::text() const
{
    const QMimeData* data = ClipboardData();
    if (data == nullptr || !data->hasText()) {
        return std::nullopt;
    }
    return data->text().toStdString();
}

void QtClipboard::setText(const std::string& text)
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}
