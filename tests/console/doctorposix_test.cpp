// What only this system offers: an account that may not write, an environment, a backend of ours
// whose clock is wrong.
#include <cstdlib>
#include <gmock/gmock.h>
#include <httplib.h>
#include <thread>
#include <unistd.h>

#include "console/doctortest.h"
#include "console/programrun.h"

namespace vesk::test {
namespace {

using testing::HasSubstr;

// Too long for any name server, so that none is asked.
const std::string kNoName = "http://" + std::string(64, 'n') + ":1";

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
                 "connection", "thirdCode 7", "proxy"},
                {proxy(kNoName.c_str(), ""), "problem", "name", "proxy's name", "proxy"}},
               false);
    proxy("http://localhost:1", "example.com,.localhost")();
    EXPECT_EQ(diagnose(false).status, 0);
}

/// Answers everything with a "Date" that is off by so many seconds.
class WrongClock {
public:
    explicit WrongClock(int ahead) {
        mServer.Get("/", [ahead](const httplib::Request&, httplib::Response& response) {
            const std::time_t time = std::time(nullptr) + ahead;
            char text[64];
            std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", std::gmtime(&time));
            response.set_header("Date", text);
        });
        mPort = mServer.bind_to_any_port("127.0.0.1");
        mThread = std::thread([this] { mServer.listen_after_bind(); });
    }
    ~WrongClock() {
        mServer.stop();
        mThread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(mPort); }

private:
    httplib::Server mServer;
    std::thread mThread;
    int mPort = 0;
};

TEST_F(DoctorTest, ComparesTheClockWithTheBackendsDate) {
    const WrongClock right(0);
    const WrongClock early(120);
    const WrongClock late(-4000);
    const auto url = [this](const WrongClock& backend) {
        return [this, &backend] { setLine("VESK_URL", "VESK_URL = " + backend.url()); };
    };
    expectEach(
        {{url(right), "ok", "clock", "seconds ahead of the backend", ""},
         {url(early), "warning", "clock", "seconds behind", "Set this computer's clock"},
         {url(late), "problem", "clock", "usually refuses requests beyond 300", "time server"}},
        false);
}

} // namespace
} // namespace vesk::test
