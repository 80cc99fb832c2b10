// What only this system offers: an account that may not write, and an environment.
#include <cstdlib>
#include <gmock/gmock.h>
#include <unistd.h>

#include "doctor/doctortest.h"
#include "support/files.h"

namespace vesk::test {
namespace {

using testing::HasSubstr;

// Too long for any name server, so that none is asked.
const std::string kNoProxyName = "http://" + std::string(64, 'n') + ":1";

TEST_F(DoctorTest, NamesAFolderThatCannotBeWrittenTo) {
    fs::permissions(mFolder.parent_path(), fs::perms(0755));
    fs::permissions(mFolder, fs::perms(0555));
    // The superuser may write everywhere.
    const std::string asNobody = geteuid() == 0 ? "setpriv --reuid=65534 --clear-groups " : "";
    const ProgramRun run = runProgram(mFolder, "vesk-doctor", "--json --offline", asNobody);
    fs::permissions(mFolder, fs::perms(0755));
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.out, HasSubstr("nothing can be written to"));
    EXPECT_THAT(run.out, HasSubstr("Let the player's account write there"));
}

TEST_F(DoctorTest, NamesTheProxyThatRequestsGoThrough) {
    const auto proxy = [](const char* value, const char* except) {
        return [=] {
            setenv("https_proxy", value, 1);
            setenv("no_proxy", except, 1);
        };
    };
    expectEach({{proxy("http://me:dev-key-0123@localhost:1", "example.com"), "problem",
                 "connection", "libcurl reports 7", "proxy"},
                {proxy(kNoProxyName.c_str(), ""), "problem", "name", "proxy's name", "proxy"}},
               false);
    proxy("http://me:dev-key-0123@localhost:1", "example.com")();
    EXPECT_THAT(diagnose(false).text, HasSubstr("https_proxy is \\\"***@localhost:1\\\""));
    proxy("http://localhost:1", "example.com,.localhost")();
    EXPECT_EQ(diagnose(false).status, 0);
}

} // namespace
} // namespace vesk::test
