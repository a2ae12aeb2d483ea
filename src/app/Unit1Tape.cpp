// The calculation tape: what each completed calculation adds, and its window.
#include "app/Unit1.h"
#include "tape/TapeWindow.h"

#include <ctime>

void TForm1::recordOnTape(std::string net, std::string rate, std::string share, std::string gross,
                          const char* computed)
{
    const std::tm now = m_services.clock->localNow();
    char time[16] = {};
    std::strftime(time, sizeof time, "%H:%M:%S", &now);
    m_tape.append(
        {time, std::move(net), std::move(rate), std::move(share), std::move(gross), computed});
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
        m_tapeWindow = new TapeWindow(m_tape, std::move(services), this);
    }
    m_tapeWindow->showTape();
}
