#include "doctor.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <sstream>

#include "doctor/doctortest.h"
#include "support/backendcontrol.h"
#include "support/files.h"

namespace vesk::test {
namespace {

using testing::HasSubstr;
using testing::Not;

/// The heads of a library for 64-bit Windows, and of one for Linux.
const std::string kWindowsHead =
    "MZ" + std::string(58, '\0') + std::string("\x40\0\0\0PE\0\0\x64\x86", 10);
const std::string kLinuxHead = "\x7F\x45LF\x02" + std::string(13, '\0') + std::string("\x3E\0", 2);

TEST_F(DoctorTest, FolderWithoutAFaultPassesAndShowsNoSecret) {
    write("upra_login.txt", "KZuser-name-8901");
    const Diagnosis diagnosis = diagnose(false);
    EXPECT_EQ(diagnosis.status, 0) << diagnosis.text;
    EXPECT_THAT(diagnosis.text, Not(HasSubstr("\"problem\"")));
    EXPECT_THAT(diagnosis.text, HasSubstr("version 5.0.000.0005"));
    EXPECT_THAT(diagnosis.text,
                HasSubstr("certificate\",\"verdict\":\"ok\",\"found\":\"trusted, valid"));
    EXPECT_THAT(diagnosis.text, HasSubstr("clock\",\"verdict\":\"ok"));
    for (const char* secret : {"dev-key-0123", "kz-key-4567", "user-name-8901"}) {
        EXPECT_THAT(diagnosis.text, Not(HasSubstr(secret)));
    }
    EXPECT_FALSE(fs::exists(mFolder / "vesk-doctor-trial.tmp"));
}

TEST_F(DoctorTest, NamesWhatIsWrongWithASetting) {
    const auto line = [this](const std::string& text, const char* key = "") {
        return [this, key, text] { setLine(text, key); };
    };
    const char* const file = "VESKConfig.ini";
    expectEach({
        {line("", "VESK_URL"), "problem", "VESK_URL", "is not set", "VESK_URL = ..."},
        {line("VESK_URL = localhost"), "problem", "VESK_URL", "no address", "https://"},
        {line("VESK_URL = " + mUrl + "/"), "problem", "VESK_URL", "slash", "Remove"},
        {line("VESK_URL = HTTP://login.example.com"), "warning", "VESK_URL", "not encrypted",
         "https://"},
        {line("VESK_SDK_KEY ="), "problem", "VESK_SDK_KEY", "is not set", "Add"},
        {line("VESK_SDK_KEX = dev-key-0123", "VESK_SDK_KEY"), "problem", "VESKConfig.ini, line 4",
         "probably VESK_SDK_KEY is meant", "Write VESK_SDK_KEY"},
        {line("vesk_sdk_key = dev-key-0123", "VESK_SDK_KEY"), "problem", "VESKConfig.ini, line 4",
         "probably VESK_SDK_KEY", "exactly so"},
        {line("GAME_ID = 1106", "VESK_GAME_ID"), "problem", "VESKConfig.ini, line 3",
         "probably VESK_GAME_ID", "Write VESK_GAME_ID"},
        {line("NEW_THING = 1"), "warning", "VESKConfig.ini, line 10", "NEW_THING is no setting",
         "docs/configuration.md"},
        {line("dev-key-0123 = VESK_SDK_KEY", "x"), "warning", "VESKConfig.ini, line 10",
         "a key is no setting", "Remove"},
        {line("VESK_GAME_ID = 7", "x"), "warning", "VESKConfig.ini, line 10", "only line 3 counts",
         "Remove one"},
        {line("VESK_SDK_KEY dev-key-0123", "x"), "warning", file, "line 10 is passed over",
         "KEY ="},
        {line("FERNO_APP_ID = a#b"), "warning", "VESKConfig.ini, line 6", "#", "begins a comment"},
        {line("FERNO_APP_ID = \"a\""), "warning", "VESKConfig.ini, line 6", "quotes",
         "Remove the quotes"},
        {line("VESK_HTTP_TIMEOUT ="), "problem", "VESK_HTTP_TIMEOUT", "counts as 0",
         "number of seconds"},
        {line("VESK_HTTP_TIMEOUT = 15s"), "warning", "VESK_HTTP_TIMEOUT", "counts as 15",
         "nothing but"},
        {line("VESK_DEVICE_INFO = true"), "warning", "VESK_DEVICE_INFO", "counts as off",
         "1 for on"},
        {line("VESK_JSON_LOG_ENABLE = 01"), "warning", "VESK_JSON_LOG_ENABLE", "on", "Write 0"},
        {line("STEAM_APP_ID = spacewar"), "problem", "STEAM_APP_ID", "no number", "digits"},
    });
}

TEST_F(DoctorTest, NamesWhatIsWrongWithAFile) {
    const auto is = [this](const char* name, const std::string& bytes) {
        return [this, name, bytes] { write(name, bytes); };
    };
    const auto gone = [this](const char* name) {
        return [this, name] { fs::remove(mFolder / name); };
    };
    const std::string trust = readFile(mFolder / "cacert.pem");
    const std::string expired = readFile(mFolder / "expired_ca.pem");
    expectEach({
        {gone("VESKConfig.ini"), "problem", "VESKConfig.ini", "no such file", "a sample comes"},
        {is("VESKConfig.ini", ""), "problem", "VESKConfig.ini", "empty", "Put VESKConfig.ini"},
        {gone("VESKRetMsg.json"), "problem", "VESKRetMsg.json", "missing", "comes with the SDK"},
        {is("VESKRetMsg.json", "{\n\"0\":\"a\",\n}"), "problem", "VESKRetMsg.json",
         "not valid JSON, line 3", "Correct that line"},
        {is("VESKRetMsg.json", "[]"), "problem", "VESKRetMsg.json", "no object", "Write "},
        {is("VESKRetMsg_.json", "{"), "problem", "VESKRetMsg_.json", "not valid", "Correct"},
        {gone("cacert.pem"), "problem", "cacert.pem", "no such file", "certificate authority"},
        {is("cacert.pem", "nothing"), "problem", "cacert.pem", "no certificate", "PEM"},
        {is("cacert.pem", trust.substr(0, trust.size() / 2)), "problem", "cacert.pem",
         "cannot be read: 1", "damaged"},
        {is("cacert.pem", expired), "problem", "cacert.pem",
         "Expired Test CA has expired on 2020-12-31", "has replaced it"},
        {is("cacert.pem", trust + expired), "warning", "cacert.pem", "expired on 2020-12-31",
         "has replaced it"},
        {is("cacert.pem", trust + "-----BEGIN PRIVATE KEY-----\n"), "problem", "cacert.pem",
         "private key", "Remove the key"},
        {is("upra_login.txt", "x"), "warning", "upra_login.txt", "too short", "Remove the file"},
    });
}

TEST_F(DoctorTest, GivesOneFindingForAnEncodingThatTheSdkCannotRead) {
    const std::string settings = readFile(mFolder / "VESKConfig.ini");
    std::string wide;
    for (const char c : settings) {
        wide += {c, '\0'};
    }
    expectEach({
        {[&] { write("VESKConfig.ini", "\xFF\xFE" + wide); }, "problem", "VESKConfig.ini",
         "UTF-16 LE", "ANSI"},
        {[&] { write("VESKConfig.ini", "\xFE\xFF" + wide); }, "problem", "VESKConfig.ini",
         "UTF-16 BE", "ANSI"},
        {[&] { write("VESKConfig.ini", wide); }, "problem", "VESKConfig.ini", "UTF-16", "UTF-8"},
        {[&] { write("VESKConfig.ini", "\xEF\xBB\xBF" + settings); }, "problem", "VESKConfig.ini",
         "byte order mark", "Save it as UTF-8"},
    });
    write("VESKConfig.ini", "\xFF\xFE" + wide);
    EXPECT_THAT(diagnose(false).text, HasSubstr("\"problems\":1,\"warnings\":0"));
    write("VESKConfig.ini", "\xEF\xBB\xBF" + settings.substr(settings.find("VESK_URL")));
    EXPECT_THAT(diagnose(false).text, HasSubstr("\"problems\":1,\"warnings\":0"));
}

TEST_F(DoctorTest, TakesASimulatedSetUpAsItIs) {
    for (const char* key : {"FERNO_APP_ID", "KZ_APP_ID", "KZ_APP_KEY"}) {
        setLine("", key);
    }
    std::string parts = "frlogin.dll, steam_api64.dll, the backend: from the dev kit";
    if (fs::exists(mFolder / "kz_full")) {
        parts = "KZOpenSDK.dll, " + parts;
    }
    const Diagnosis diagnosis = diagnose(false);
    EXPECT_THAT(diagnosis.text, HasSubstr("simulated\",\"verdict\":\"ok\",\"found\":\"" + parts));
    EXPECT_THAT(diagnosis.text, HasSubstr("\"problems\":0,\"warnings\":0"));
    setLine("VESK_URL = http://localhost:8080");
    fs::remove(mFolder / "steam_api64.dll"); // the sample's number 480 stays
    EXPECT_THAT(diagnose().text, HasSubstr("\"problems\":0,\"warnings\":0"));
}

TEST_F(DoctorTest, TellsWhatIsWrongFirstAndWhatIsRightInALineATopic) {
    setLine("VESK_JSON_LOG_ENABLE = 1");
    fs::remove(mFolder / "cacert.pem");
    const ProgramRun run = runProgram(mFolder, "vesk-doctor", "--offline");
    EXPECT_EQ(run.status, 1);
    std::string begins;
    std::istringstream stream(run.out);
    for (std::string line; std::getline(stream, line);) {
        line.erase(std::min(line.find('\r'), line.size()));
        begins += line.substr(0, line.find(':')) + "|";
    }
    EXPECT_EQ(begins,
              "problem  cacert.pem|         -> Put the certificate authority of the backend "
              "there, in PEM form; its operator has it, and vesk-devbackend writes its own "
              "with --ca-out.|warning  VESK_JSON_LOG_ENABLE|         -> Write 0 in what "
              "players get.|ok       library|ok       files|ok       settings|ok       "
              "channels|ok       simulated|problems|");
}

TEST_F(DoctorTest, NamesWhatIsWrongWithAComponent) {
    const auto from = [this](const char* file, const char* name) {
        return [this, file, name] { copy(file, name); };
    };
    const bool windows = fs::exists(mFolder / "kz_full");
    const std::string foreign = windows ? kLinuxHead : kWindowsHead;
    const char* const whose = windows ? "is a library for 64-bit Linux" : "for 64-bit Windows";
    const std::string whole = readFile(mFolder / "frlogin.dll");
    // That of the messenger's maker does not write down its calls.
    std::string real = whole;
    real.replace(real.find("_sim_calls.txt"), 14, "_something.els");
    const auto realWithoutKey = [&] {
        write("frlogin.dll", real);
        setLine("", "FERNO_APP_ID");
    };
    expectEach({
        {realWithoutKey, "problem", "Ferno", "FERNO_APP_ID is not set", "Add FERNO_APP_ID"},
        {[this] { fs::remove(mFolder / "frlogin.dll"); }, "problem", "Ferno", "no frlogin.dll",
         "leave the setting empty"},
        {from("ferno_partial/frlogin.dll", "frlogin.dll"), "problem", "Ferno",
         "does not export frlogin_req_qrcode", "the messenger's maker"},
        {from("steam_noinit/steam_api64.dll", "steam_api64.dll"), "problem", "Steam",
         "does not export SteamAPI_Init", "the Steam SDK"},
        {from("steam_partial/steam_api64.dll", "steam_api64.dll"), "problem", "Steam",
         "does not export SteamAPI_SteamUser_v020", "the Steam SDK"},
        {[&] { write("frlogin.dll", foreign); }, "problem", "Ferno", whose, "Put a library for"},
        {[&] { write("frlogin.dll", "text"); }, "problem", "Ferno", "no library", "Put a library"},
        {[&] { write("frlogin.dll", whole.substr(0, 200)); }, "problem", "Ferno", "cut off",
         "Put a library"},
    });
    setLine("", "STEAM_APP_ID");
    setLine("", "FERNO_APP_ID");
    setLine("", "KZ_APP_ID");
    setLine("", "KZ_APP_KEY");
    for (const char* name : {"frlogin.dll", "steam_api64.dll", "KZOpenSDK.dll"}) {
        fs::remove(mFolder / name);
    }
    EXPECT_THAT(diagnose().text, HasSubstr("no component of any channel"));
}

TEST_F(DoctorTest, NamesWhatIsWrongWithTheLibrary) {
    const std::string name =
        fs::exists(mFolder / "VESKCore.dll") ? "VESKCore.dll" : "libVESKCore.so";
    const std::string library = readFile(mFolder / name);
    const auto is = [&](const std::string& bytes) {
        return [this, name, bytes] {
            fs::remove(mFolder / name);
            write(name.c_str(), bytes);
        };
    };
    expectEach({
        {[&] { fs::remove(mFolder / name); }, "problem", "library", "there is no", "from the SDK"},
        {is("text"), "problem", "library", "no library", "from the SDK"},
        {is(library.substr(0, 5000)), "problem", "library", "damaged or cut off", "from the SDK"},
    });
}

TEST_F(DoctorTest, SurvivesAComponentThatIsCutOffAnywhere) {
    const std::string whole = readFile(mFolder / "frlogin.dll");
    size_t problems = 0;
    const size_t step = whole.size() / 50;
    for (size_t size = 0; size + step < whole.size(); size += step) {
        write("frlogin.dll", whole.substr(0, size));
        problems += static_cast<size_t>(diagnose().status);
    }
    // A Windows file may lack its end, where nothing is that counts.
    EXPECT_GT(problems, 10u);
}

// The first label is too long for any name server, so that none is asked.
const std::string kNoName = "https://" + std::string(64, 'n') + ".invalid";

TEST_F(DoctorTest, NamesTheStepAtWhichTheBackendIsLost) {
    const auto url = [this](const std::string& address) {
        return [this, address] { setLine("VESK_URL = " + address); };
    };
    const std::string port = mUrl.substr(mUrl.rfind(':'));
    expectEach(
        {
            {url(kNoName), "problem", "name", "libcurl reports 6", "DNS"},
            {url("https://localhost:1"), "problem", "connection", "libcurl reports 7", "--port 1"},
            {url("https://localhost" + environment("VESK_TEST_CONTROL_URL").substr(16)), "problem",
             "certificate", "libcurl reports 35", "other than TLS"},
            {url("http://localhost" + port), "problem", "answer", "libcurl reports", "scheme"},
            {[this] { copy("expired_ca.pem", "cacert.pem"); }, "problem", "certificate",
             "which is not in cacert.pem: libcurl reports 60", "Put that authority's certificate"},
            {[this] { fs::remove(mFolder / "cacert.pem"); }, "problem", "certificate",
             "libcurl reports 77", "cacert.pem is missing"},
        },
        false);
}

TEST_F(DoctorTest, NamesTheFaultOfTheBackendsCertificate) {
    BackendControl backend(environment("VESK_TEST_CONTROL_URL"));
    const auto shows = [&](const char* kind) {
        return [&backend, kind] { backend.showCertificate(kind); };
    };
    expectEach(
        {
            {shows("expired"), "problem", "certificate", "and here it is", "has to renew"},
            {shows("not-yet-valid"), "problem", "certificate", "is valid from",
             "this computer's date"},
            {shows("wrong-name"), "problem", "certificate", "libcurl reports 60", "another host"},
            {shows("self-signed"), "problem", "certificate", "not in cacert.pem",
             "Put that authority"},
            {shows("unknown-ca"), "problem", "certificate", "libcurl reports 60", "cacert.pem"},
        },
        false);
}

/// What the doctor says about a step of a connection, as "verdict: found -> remedy".
std::string judged(const doctor::Connection& connection, const std::string& check) {
    const doctor::BackendAddress address("https://login.example.com");
    for (const auto& finding : doctor::checkConnection(address, connection, doctor::PemFile())) {
        if (finding.check == check) {
            const char* const verdicts[] = {"problem", "warning", "ok"};
            return std::string(verdicts[static_cast<int>(finding.verdict)]) + ": " + finding.found +
                   " -> " + finding.remedy;
        }
    }
    return "nothing";
}

TEST_F(DoctorTest, JudgesClockAnswerAndCertificateByTheirFigures) {
    using doctor::Connection;
    const doctor::PemFile pem(readFile(mFolder / "expired_ca.pem"));
    ASSERT_EQ(pem.certificates.size(), 1u);
    const auto clock = [](int64_t ahead) {
        Connection connection;
        connection.ownTime = 1800000000;
        connection.backendTime = connection.ownTime - ahead;
        return connection;
    };
    const auto answer = [](long status, const char* location, Connection::Step reached) {
        Connection connection;
        connection.status = status;
        connection.location = location;
        connection.reached = reached;
        return connection;
    };
    const auto daysLeft = [&pem](int days) {
        Connection connection;
        connection.certificates = pem.certificates;
        connection.ownTime = pem.certificates[0].end - days * 86400;
        connection.reached = days < 0 ? Connection::Step::Secure : Connection::Step::Done;
        connection.code = 60;
        return connection;
    };
    const auto whole = Connection::Step::Done;
    const std::string elsewhere = "https://elsewhere.example";
    const struct {
        Connection connection;
        const char *check, *words;
    } rows[] = {
        {clock(0), "clock", "ok: this computer's is 0 seconds ahead"},
        {clock(-30), "clock", "ok: this computer's is 30 seconds behind the backend's"},
        {clock(31), "clock", "warning: this computer's is 31 seconds ahead of the backend's"},
        {clock(-300), "clock", "warning: this computer's is 300 seconds behind"},
        {clock(301), "clock", "problem: this computer's is 301 seconds ahead"},
        {Connection(), "clock", "warning: the backend's answer has no \"Date\""},
        {answer(404, "", whole), "answer", "ok: HTTP status 404"},
        {answer(503, "", whole), "answer", "a fault of its own"},
        {answer(302, elsewhere.c_str(), whole), "answer", "Set VESK_URL to the address"},
        {answer(0, "", Connection::Step::Answer), "answer", "problem"},
        {answer(0, "", Connection::Step::Answer), "clock", "nothing"},
        {daysLeft(13), "certificate", "warning: trusted, valid until 2020-12-31"},
        {daysLeft(15), "certificate", "ok: trusted, valid until 2020-12-31"},
        {daysLeft(-5), "certificate",
         "valid from 2020-01-01 until 2020-12-31, and here it is 2021-01-05"},
    };
    for (const auto& row : rows) {
        EXPECT_THAT(judged(row.connection, row.check), HasSubstr(row.words));
    }
}

} // namespace
} // namespace vesk::test
