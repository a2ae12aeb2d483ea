// Builds the rows of the system information table in their fixed order and formats.
#include "info/SystemInfoRows.h"

#include "info/SystemInfoText.h"

namespace {

const std::string Unknown = "(unbekannt)";

// An absent value reads "(unbekannt)"; a present but empty string stays empty.
std::string orUnknown(const std::optional<std::string>& value)
{
    return value ? *value : Unknown;
}

// An empty string reads "(unbekannt)".
std::string orUnknown(const std::string& value)
{
    return value.empty() ? Unknown : value;
}

} // namespace

std::string languageRowText(const LanguageNames& names)
{
    // The locale's own name stands in for the full name only when all three names are empty and
    // the locale name is known; otherwise each missing name reads "(unbekannt)". With no names and
    // locale name "de-DE" the row reads "de-DE ((unbekannt); (unbekannt))".
    const bool nothingKnown =
        names.fullName.empty() && names.abbreviation.empty() && names.nativeName.empty();
    const std::string fullName =
        nothingKnown && !names.localeName.empty() ? names.localeName : orUnknown(names.fullName);
    return languageText(fullName, orUnknown(names.abbreviation), orUnknown(names.nativeName));
}

InfoRows systemInfoRows(const SystemFacts& facts, char decimalSeparator)
{
    InfoRows rows;
    // Both branches below add 25 rows in all, so the reserve holds every row.
    rows.reserve(25);
    const auto add = [&rows](const char* label, std::string value) {
        rows.emplace_back(label, std::move(value));
    };
    add("Windows-Identifikation", orUnknown(facts.systemName));
    // Without version facts the same four labels are still added with "(unbekannt)", so the number
    // and order of rows never depend on whether the version is known. version.extra goes in as it
    // stands, so an empty one gives an empty cell.
    if (facts.version) {
        const auto& version = *facts.version;
        add("Version", std::to_string(version.major) + "." + std::to_string(version.minor));
        add("Build", std::to_string(version.build));
        add("Zusatzinfo", version.extra);
        add("Plattform", platformText(version.platformId));
    } else {
        for (const char* label : {"Version", "Build", "Zusatzinfo", "Plattform"}) {
            add(label, Unknown);
        }
    }
    add("Windows-Verzeichnis", orUnknown(facts.windowsFolder));
    add("System-Verzeichnis", orUnknown(facts.systemFolder));
    add("Installierte Prozessoren", std::to_string(facts.processors));
    add("Prozessortyp", processorTypeText(facts.processorType));
    add("Prozessor-Architektur", architectureText(facts.architecture));
    add("Prozessorrevision", std::to_string(facts.processorRevision));
    add("Seitengröße", pageSizeText(facts.pageSize));
    // The byte counts become doubles, exact up to 2^53 bytes, and each one is formatted with the
    // caller's decimal separator.
    const auto memory = [decimalSeparator](uint64_t bytes) {
        return memoryText(static_cast<double>(bytes), decimalSeparator);
    };
    add("Speicher frei", memory(facts.memoryFree));
    add("Speicher gesamt", memory(facts.memoryTotal));
    add("Auslagerungsdatei frei", memory(facts.swapFree));
    add("Auslagerungsdatei gesamt", memory(facts.swapTotal));
    add("Speicherauslastung", std::to_string(facts.memoryLoad) + "%");
    add("Farbtiefe", std::to_string(facts.colourDepth) + " Bit");
    add("Zeitzone", timeZoneText(facts.standardBiasMinutes));
    add("Windows-Uptime", uptimeText(facts.uptimeMilliseconds));
    add("Version der ComCtl32.dll", commonControlsText(facts.widgetsMajor, facts.widgetsMinor));
    add("Benutzername", orUnknown(facts.userName));
    add("Computername", orUnknown(facts.computerName));
    add("Systemsprache", languageRowText(facts.systemLanguage));
    add("Sprache des Benutzers", languageRowText(facts.userLanguage));
    return rows;
}
