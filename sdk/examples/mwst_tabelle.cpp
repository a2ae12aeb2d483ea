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
#include <string>

namespace {

void answerText(char* buffer, int size, const char* text)
{
    std::snprintf(buffer, static_cast<size_t>(size), "%s", text);
}

// The decimal separator the program uses: the first character of "Dezimaltrennzeichen" in
// section [Einstellungen] of the configuration file the program passes (kelta.ini), else the
// system's. The file is read with a bound, as any file a plug-in did not write itself.
QChar separatorFromConfig(const char* configFile)
{
    QChar separator = QLocale::system().decimalPoint().front();
    std::FILE* file = configFile != nullptr ? std::fopen(configFile, "rb") : nullptr;
    if (file == nullptr) {
        return separator;
    }
    std::string line;
    bool inSection = false;
    char buffer[1024];
    for (int lines = 0; lines < 10000 && std::fgets(buffer, sizeof buffer, file) != nullptr;
         ++lines) {
        line = buffer;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
            line.pop_back();
        }
        if (!line.empty() && line[0] == '[') {
            inSection = line == "[Einstellungen]";
        } else if (inSection && line.compare(0, 20, "Dezimaltrennzeichen=") == 0 &&
                   line.size() > 20) {
            separator = QLatin1Char(line[20]);
            break;
        }
    }
    std::fclose(file);
    return separator;
}

// The net amount typed in the main window's field "Netto-Betrag", read with the program's
// decimal separator (the other of "," and "." groups thousands); nothing when the field is
// empty or holds no number, so the table never shows an amount the user did not enter.
std::optional<double> netAmount(QMainWindow* window, QChar separator)
{
    const auto* field = window != nullptr ? window->findChild<QLineEdit*>("AdvEditBtn1") : nullptr;
    if (field == nullptr) {
        return std::nullopt;
    }
    QString text = field->text().trimmed();
    if (separator == QLatin1Char(',')) {
        text.remove(QLatin1Char('.'));
    } else if (separator == QLatin1Char('.')) {
        text.remove(QLatin1Char(','));
    }
    text.replace(separator, QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// An amount with two decimals and the program's decimal separator.
QString amountText(double value, QChar separator)
{
    return QString::number(value, 'f', 2).replace(QLatin1Char('.'), separator);
}

} // namespace

FISKALO_PLUGIN_EXPORT void _GetDLLMenu(char* caption, char* hint)
{
    answerText(caption, FISKALO_MENU_TEXT_SIZE, "&MwSt-Tabelle...");
    answerText(hint, FISKALO_MENU_TEXT_SIZE, "Brutto-Beträge zum Netto-Betrag bei 7 % und 19 %");
}

FISKALO_PLUGIN_EXPORT void _DoMenuClick(void* window, const char* configFile)
{
    // A plug-in built against the host's Qt may use the window as what it is.
    auto* mainWindow = static_cast<QMainWindow*>(window);
    const QChar separator = separatorFromConfig(configFile);
    const std::optional<double> amount = netAmount(mainWindow, separator);
    if (!amount) {
        QMessageBox::information(mainWindow, QStringLiteral("MwSt-Tabelle"),
                                 QStringLiteral("Bitte zuerst einen Netto-Betrag in das Feld "
                                                "\"Netto-Betrag\" eingeben."));
        return;
    }
    const double net = *amount;
    QString text = QStringLiteral("Netto: %1\n").arg(amountText(net, separator));
    for (const int rate : {7, 19}) {
        text += QStringLiteral("\n%1 %: brutto %2, MwSt %3")
                    .arg(QString::number(rate), amountText(net * (1 + rate / 100.0), separator),
                         amountText(net * rate / 100.0, separator));
    }
    QMessageBox::information(mainWindow, QStringLiteral("MwSt-Tabelle"), text);
}

FISKALO_PLUGIN_EXPORT void _DoIdentName(char* text)
{
    answerText(text, FISKALO_INFO_TEXT_SIZE, "MwSt-Tabelle");
}

FISKALO_PLUGIN_EXPORT void _DoIdentVersion(char* text)
{
    answerText(text, FISKALO_INFO_TEXT_SIZE, "1.0");
}

FISKALO_PLUGIN_EXPORT void _DoDesignedFor(char* text)
{
    answerText(text, FISKALO_INFO_TEXT_SIZE, "Fiskalo 2.1");
}

FISKALO_PLUGIN_EXPORT void _DoLicence(char* text)
{
    answerText(text, FISKALO_INFO_TEXT_SIZE, "Beispielcode, frei verwendbar");
}

FISKALO_PLUGIN_EXPORT void _DoShowAbout(const char*)
{
    QMessageBox::about(QApplication::activeWindow(), QStringLiteral("Über MwSt-Tabelle"),
                       QStringLiteral("MwSt-Tabelle 1.0\n\nBeispiel-PlugIn für Fiskalo: zeigt "
                                      "Brutto-Betrag und MwSt zum Netto-Betrag des "
                                      "Hauptfensters bei 7 % und 19 %."));
}
