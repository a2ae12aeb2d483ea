// The help reader's library, loaded by name at the first help file.
#include "platform/MspackLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/types.h>

TEST(MspackLibrary, TheSystemLibraryLoadsWithEveryFunction)
{
    const MspackChmFunctions* functions = mspackChm();
    ASSERT_NE(functions, nullptr) << mspackChmError();
    EXPECT_EQ(mspackChmError(), "");
    EXPECT_NE(functions->selftest, nullptr);
    EXPECT_NE(functions->create, nullptr);
    EXPECT_NE(functions->destroy, nullptr);
    // The loaded library agrees with the headers this program was built with.
    EXPECT_EQ(functions->selftest(static_cast<int>(sizeof(off_t))), 0);
}

TEST(MspackLibrary, AMissingOrForeignLibraryIsNamedInGerman)
{
    const struct {
        const char* soname;
        const char* because;
    } cases[] = {
        {"libfiskalo-absent.so.0",
         "die Bibliothek libfiskalo-absent.so.0 fehlt (Paket libmspack0)."},
        // The C library is always there and has none of the functions.
        {"libc.so.6", "die Bibliothek libc.so.6 ist unvollständig."},
    };
    for (const auto& item : cases) {
        std::string error = "left from before";
        EXPECT_FALSE(loadMspackChm(item.soname, error).has_value()) << item.soname;
        EXPECT_EQ(error, item.because);
    }
}
