// Example plug-in: a "PlugIns" menu entry that shows the gross amounts of the main window's
// net amount at the common German VAT rates.
#include "fiskalo_plugin.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QMessageBox>

#include <cstdio>
#include <optional>

namespace {

void Answer(char* buffer, int size, const char* text)
{
    std::snprintf(buffer, static_cast<size_t>(size), "%s", text);
}

// The net amount typed in the main window's field "Netto-Betrag"; nothing when the field is
// empty or holds no number, so the table never shows an amount the user did not enter.
std::optional<double> NetAmount(QMainWindow* window)
{
    const auto* field = window != nullptr ? window->findChild<QLineEdit*>("AdvEditBtn1") : nullptr;
    if (field == nullptr) {
        return std::nullopt;
    }
    bool ok = false;
    const double value = QLocale(QLocale::German).toDouble(field->text().trimmed(), &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

FISKALO_PLUGIN_EXPORT void _GetDLLMenu(char* caption, char* hint)
{
    Answer(caption, FISKALO_MENU_TEXT_SIZE, "&MwSt-Tabelle...");
    Answer(hint, FISKALO_MENU_TEXT_SIZE, "Brutto-Beträge zum Netto-Betrag bei 7 % und 19 %");
}

FISKALO_PLUGIN_EXPORT void _DoMenuClick(void* window, const char*)
{
    // A plug-in built against the host's Qt may use the window as what it is.
    auto* mainWindow = static_cast<QMainWindow*>(window);
    const QLocale german(QLocale::German);
    const std::optional<double> amount = NetAmount(mainWindow);
    if (!amount) {
        QMessageBox::information(mainWindow, QStringLiteral("MwSt-Tabelle"),
                                 QStringLiteral("Bitte zuerst einen Netto-Betrag in das Feld "
                                                "\"Netto-Betrag\" eingeben."));
        return;
    }
    const double net = *amount;
    QString text = QStringLiteral("Netto: %1\n").arg(german.toString(net, 'f', 2));
    for (const double rate : {7.0, 19.0}) {
        text +=
            QStringLiteral("\n%1 %: brutto %2, MwSt %3")
                .arg(german.toString(rate, 'f', 0), german.toString(net * (1 + rate / 100), 'f', 2),
                     german.toString(net * rate / 100, 'f', 2));
    }
    QMessageBox::information(mainWindow, QStringLiteral("MwSt-Tabelle"), text);
}

FISKALO_PLUGIN_EXPORT void _DoIdentName(char* text)
{
    Answer(text, FISKALO_INFO_TEXT_SIZE, "MwSt-Tabelle");
}

FISKALO_PLUGIN_EXPORT void _DoIdentVersion(char* text)
{
    Answer(text, FISKALO_INFO_TEXT_SIZE, "1.0");
}

FISKALO_PLUGIN_EXPORT void _DoDesignedFor(char* text)
{
    Answer(text, FISKALO_INFO_TEXT_SIZE, "Fiskalo 2.1");
}

FISKALO_PLUGIN_EXPORT void _DoLicence(char* text)
{
    Answer(text, FISKALO_INFO_TEXT_SIZE, "Beispielcode, frei verwendbar");
}

FISKALO_PLUGIN_EXPORT void _DoShowAbout(const char*)
{
    QMessageBox::about(QApplication::activeWindow(), QStringLiteral("Über MwSt-Tabelle"),
                       QStringLiteral("MwSt-Tabelle 1.0\n\nBeispiel-PlugIn für Fiskalo: zeigt "
                                      "Brutto-Betrag und MwSt zum Netto-Betrag des "
                                      "Hauptfensters bei 7 % und 19 %."));
}
