// The program's fetcher over a loader double: when the module is loaded, what reaches it,
// and what a missing or unusable module means for the request.
#include "platform/ModuleHttpFetcher.h"

#include "platform/NetworkModule.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

using namespace std::chrono_literals;

namespace {

// The fake answers every get with a 200 body naming the address, and records each address with its
// user agent joined by a space.
struct CannedFetcher final : HttpFetcher {
    std::vector<std::string> asked;
    HttpResponse get(const std::string& address, const std::string& userAgent) override
    {
        asked.push_back(address + " " + userAgent);
        return {HttpResponse::Outcome::Body, 200, "body of " + address};
    }
    int cancels = 0;
    void cancel() override { ++cancels; }
};

// The factory is a plain function pointer and cannot capture anything, so it reports through this
// global record, which SetUp and each loop case reset.
struct FactoryRecord {
    int calls = 0;
    int64_t stall = 0;
    int64_t deadline = 0;
    int64_t maximumBody = 0;
    CannedFetcher* made = nullptr;
};
FactoryRecord factory;

HttpFetcher* makeCanned(int64_t stall, int64_t deadline, int64_t maximumBody)
{
    ++factory.calls;
    factory.stall = stall;
    factory.deadline = deadline;
    factory.maximumBody = maximumBody;
    // The raw pointer is kept so the test can see which calls the module fetcher passed on to the
    // fetcher the factory made.
    factory.made = new CannedFetcher;
    return factory.made;
}

// This is the case of a factory that is found but returns no fetcher.
HttpFetcher* makeNothing(int64_t, int64_t, int64_t)
{
    ++factory.calls;
    return nullptr;
}

// One module at a fixed address, exporting the given factory (or nothing).
class OneModuleLoader final : public LibraryLoader {
public:
    bool present = true;
    NetworkModuleFactory exported = &makeCanned;
    std::vector<std::string> loads;
    int releases = 0;

    // When present, the loader returns itself as the handle; any non-null value serves, because
    // symbol and release ignore it.
    Handle load(const std::string& path) override
    {
        loads.push_back(path);
        return present ? this : nullptr;
    }
    // Only the agreed factory name resolves, and a null exported value gives the same result as an
    // unknown name.
    void* symbol(Handle, const char* name) override
    {
        return std::string(name) == NetworkModuleFactoryName ? reinterpret_cast<void*>(exported)
                                                             : nullptr;
    }
    void release(Handle) override { ++releases; }
    std::string modulePath(Handle) override { return {}; }
};

class ModuleHttpFetcherTest : public ::testing::Test {
protected:
    void SetUp() override { factory = {}; }
    OneModuleLoader loader;
};

TEST_F(ModuleHttpFetcherTest, LoadsTheModuleOnceAtTheFirstRequestAndForwardsEveryRequest)
{
    // The three limits arrive at the factory as plain integers: 1500 and 9000 milliseconds, and
    // 4096 for the body size.
    ModuleHttpFetcher fetcher(loader, "/opt/fiskalo/fiskalo-network.so", {1500ms, 9000ms, 4096});
    // Nothing is loaded at construction, and cancel before the first request has no fetcher to
    // forward to.
    EXPECT_TRUE(loader.loads.empty());
    EXPECT_FALSE(fetcher.moduleLoaded());
    fetcher.cancel(); // nothing loaded, nothing to end

    const HttpResponse first = fetcher.get("https://a.example/x", "WebData");
    const HttpResponse second = fetcher.get("https://b.example/y", "WebData");

    // Two requests cause a single load and a single factory call; the second request reuses the
    // fetcher made for the first.
    EXPECT_EQ(loader.loads, std::vector<std::string>{"/opt/fiskalo/fiskalo-network.so"});
    EXPECT_EQ(factory.calls, 1);
    EXPECT_EQ(factory.stall, 1500);
    EXPECT_EQ(factory.deadline, 9000);
    EXPECT_EQ(factory.maximumBody, 4096);
    ASSERT_NE(factory.made, nullptr);
    fetcher.cancel();
    EXPECT_EQ(factory.made->cancels, 1);
    EXPECT_EQ(factory.made->asked, (std::vector<std::string>{"https://a.example/x WebData",
                                                             "https://b.example/y WebData"}));
    EXPECT_EQ(first.body, "body of https://a.example/x");
    EXPECT_EQ(second.outcome, HttpResponse::Outcome::Body);
    EXPECT_TRUE(fetcher.moduleLoaded());
    EXPECT_TRUE(fetcher.loadError().empty());
    // The network libraries keep state until the program ends: never unloaded.
    EXPECT_EQ(loader.releases, 0);
}

TEST_F(ModuleHttpFetcherTest, AnUnusableModuleIsAFailedConnectionAndTheNextRequestTriesAgain)
{
    struct Case {
        const char* what;
        bool present;
        NetworkModuleFactory exported;
        int releases;
    };
    // A file that fails to load leaves nothing to release, so 0 releases are expected. A loaded
    // module without a usable factory is released once.
    const Case cases[] = {
        {"missing file", false, &makeCanned, 0},
        {"no factory", true, nullptr, 1},
        {"factory makes nothing", true, &makeNothing, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        factory = {};
        // The loader is reset by assignment because the fixture owns it; the fetcher is built
        // fresh for each case.
        loader = {};
        loader.present = c.present;
        loader.exported = c.exported;
        ModuleHttpFetcher fetcher(loader, "/opt/fiskalo/fiskalo-network.so");

        const HttpResponse response = fetcher.get("https://a.example/x", "WebData");

        EXPECT_EQ(response.outcome, HttpResponse::Outcome::ConnectionFailed);
        EXPECT_EQ(response.status, 0);
        EXPECT_TRUE(response.body.empty());
        EXPECT_FALSE(fetcher.moduleLoaded());
        // The load error names the module path, whichever of the three failures happened.
        EXPECT_NE(fetcher.loadError().find("/opt/fiskalo/fiskalo-network.so"), std::string::npos);
        EXPECT_EQ(loader.releases, c.releases);

        // Repaired in the meantime: the next request uses it.
        loader.present = true;
        // Since a failure is not remembered, the next get loads again, which makes two loads in
        // total.
        loader.exported = &makeCanned;
        EXPECT_EQ(fetcher.get("https://a.example/x", "WebData").outcome,
                  HttpResponse::Outcome::Body);
        EXPECT_TRUE(fetcher.moduleLoaded());
        EXPECT_EQ(loader.loads.size(), 2u);
    }
}

} // namespace
