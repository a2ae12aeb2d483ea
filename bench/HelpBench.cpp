// F1 to the topic shown, and opening the settings dialog until it is shown; each against
// one frame of a 60 Hz screen (16.7 ms).
#include "config/AppSettings.h"
#include "config/Unit_einstellungen.h"
#include "help/HelpWindow.h"
#include "platform/SystemColours.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <string>

namespace {

class PlainColours final : public SystemColours {
public:
    Rgb systemColour(int) const override { return {0x33, 0x66, 0x99}; }
};

// A fresh viewer each time: the first F1 of a run opens the file and builds the window.
void BM_FirstF1ToTopicShown(benchmark::State& state)
{
    for (auto _ : state) {
        HelpWindowViewer viewer([] { return std::string(FISKALO_HELP_FILE); });
        viewer.showTopic(40);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(viewer.window()->currentPage());
    }
}
BENCHMARK(BM_FirstF1ToTopicShown)->Unit(benchmark::kMillisecond);

// The window already open: another topic.
void BM_LaterF1ToTopicShown(benchmark::State& state)
{
    HelpWindowViewer viewer([] { return std::string(FISKALO_HELP_FILE); });
    viewer.showTopic(20);
    int context = 40;
    for (auto _ : state) {
        viewer.showTopic(context);
        QCoreApplication::processEvents();
        context = context == 40 ? 60 : 40;
    }
}
BENCHMARK(BM_LaterF1ToTopicShown)->Unit(benchmark::kMillisecond);

void BM_SettingsDialogShown(benchmark::State& state)
{
    PlainColours colours;
    AppSettings settings{",", 2, "clRed", true, false, false, false};
    for (auto _ : state) {
        TEinstellungen dialog(settings, colours, nullptr, nullptr);
        dialog.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(dialog.isVisible());
    }
}
BENCHMARK(BM_SettingsDialogShown)->Unit(benchmark::kMillisecond);

} // namespace
