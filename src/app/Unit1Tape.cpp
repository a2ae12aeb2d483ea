// The calculation tape: what each completed calculation adds, and its window.
#include "app/Unit1.h"
#include "platform/RegionalSettings.h"
#include "tape/TapeWindow.h"

#include <ctime>

void TForm1::recordOnTape(std::string net, std::string rate, std::string share, std::string gross,
                          const char* computed)
{
    const std::tm now = m_services.clock->localNow();
    char time[16] = {};
    std::strftime(time, sizeof time, "%H:%M:%S", &now);
    // With the date: a tape is often handed on the next day.
    m_tape.append({formatShortDate(now, m_services.regional) + ' ' + time, std::move(net),
                   std::move(rate), std::move(share), std::move(gross), computed});
}

void TForm1::Rechenstreifen1Click(QObject*)
{
    if (!m_tapeWindow) {
        TapeWindowServices services;
        services.clipboard = m_services.clipboard;
        services.messages = m_services.messages;
        services.configFile = m_paths.ConfigFile;
        services.askYesNo = confirmWithYesNo;
        services.chooseSaveFile = chooseCsvFile;
        const RegionalSettings& regional = m_services.regional;
        services.decimalSeparator = regional.decimalSeparator;
        services.groupSeparator = regional.thousandsSeparator != regional.decimalSeparator
                                      ? regional.thousandsSeparator
                                      : '\0';
        services.beside = this;
        // No parent: a window of its own that the main window can come in front of.
        m_tapeWindow = new TapeWindow(m_tape, std::move(services));
    }
    m_tapeWindow->showTape();
}
