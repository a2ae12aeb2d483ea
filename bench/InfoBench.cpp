// The about box's table, the terms document and the RTF reader, against one frame (16 ms).
#include "common/Common.h"
#include "info/RtfReader.h"
#include "info/RtfTextDocument.h"
#include "info/Unit15.h"
#include "info/Unit_about.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "platform/QtEmbeddedResource.h"
#include "platform/QtSystemInfo.h"
#include "platform/UrlOpener.h"

#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Every message is dropped, and every confirm or yes/no question gets ConfirmAnswer::Closed at
// once, so a benchmarked call that reports or asks something never waits on a dialog.
class SilentMessages final : public MessageService {
public:
    void showMessage(const std::string&, const std::string&, MessageIcon) override {}
    ConfirmAnswer confirm(const std::string&, const std::string&) override
    {
        return ConfirmAnswer::Closed;
    }
    ConfirmAnswer askYesNo(const std::string&, const std::string&) override
    {
        return ConfirmAnswer::Closed;
    }
};

// The table is only loaded here: nothing is opened or copied.
class NoUrls final : public UrlOpener {
public:
    int open(const std::string&) override { return 0; }
};

// It reports an empty clipboard and ignores writes, so nothing the about box does reaches the real
// clipboard.
class NoClipboard final : public Clipboard {
public:
    bool hasText() const override { return false; }
    std::optional<std::string> text() const override { return std::nullopt; }
    void setText(const std::string&) override {}
};

// The resource is found, loaded and locked in that order, and its size bytes are copied into a
// string.
std::string termsBytes()
{
    auto resource = termsOfUseResource();
    resource->find();
    resource->load();
    return std::string(resource->lock(), resource->size());
}

// About 1 MB of formatted paragraphs with umlauts, Unicode escapes and tables.
std::string megabyteDocument()
{
    // The colour table starts with an empty default entry, so the paragraph's \cf1 refers to the
    // single colour defined here.
    std::string document = "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}"
                           "{\\colortbl ;\\red0\\green64\\blue128;}";
    const std::string paragraph =
        "\\pard\\li200\\sa120\\f0\\fs20 Sie d\\'fcrfen {\\b das Programm} ohne Geb\\'fchr "
        "{\\i nutzen} und {\\ul\\cf1 weitergeben}, M\\u228?rz \\tab Spalte\\line zweite "
        "Zeile.\\par\r\n";
    // Whole paragraphs are appended until at least 1,048,576 bytes, so the last one may overshoot;
    // the closing brace comes after.
    while (document.size() < 1024 * 1024) {
        document += paragraph;
    }
    return document + "}";
}

void BM_LoadSystemInfo(benchmark::State& state)
{
    SilentMessages messages;
    QtSystemInfo systemInfo;
    LogFiles logs("", RegionalSettings::German(), std::make_shared<SystemClock>());
    NoUrls urls;
    NoClipboard clipboard;
    const AboutServices services{messages,   logs,           urls,    clipboard,
                                 systemInfo, ',' /*unused*/, nullptr, {}};
    // The about box is built once outside the loop, so only LoadSystemInfo is timed, and it is
    // called again on the same object.
    TAbout about(services, "2.1");
    for (auto _ : state) {
        about.LoadSystemInfo();
    }
}
BENCHMARK(BM_LoadSystemInfo)->Unit(benchmark::kMillisecond);

void BM_TermsDocumentIntoTextDocument(benchmark::State& state)
{
    // The bytes are copied once, before timing, so the loop covers only readRtf and filling the
    // one QTextDocument it reuses.
    const std::string bytes = termsBytes();
    QTextDocument document;
    for (auto _ : state) {
        fillTextDocument(document, readRtf(bytes));
    }
}
BENCHMARK(BM_TermsDocumentIntoTextDocument)->Unit(benchmark::kMillisecond);

void BM_TermsViewerCreated(benchmark::State& state)
{
    SilentMessages messages;
    for (auto _ : state) {
        // Each iteration builds and destroys a whole viewer with a fresh resource, so loading the
        // terms is part of the time.
        TNutzung viewer(messages, termsOfUseResource());
        benchmark::DoNotOptimize(viewer.RichEdit1);
    }
}
BENCHMARK(BM_TermsViewerCreated)->Unit(benchmark::kMillisecond);

void BM_RtfReaderOneMegabyte(benchmark::State& state)
{
    const std::string document = megabyteDocument();
    for (auto _ : state) {
        benchmark::DoNotOptimize(readRtf(document));
    }
    // Iterations times document size gives the reported throughput; for example, 50 iterations of
    // about 1 MiB count as about 50 MiB.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(document.size()));
}
BENCHMARK(BM_RtfReaderOneMegabyte)->Unit(benchmark::kMillisecond);

} // namespace
