// The key-value store: persistence across reopen, typed values, delete, batches, damaged and locked
// databases, and a process killed in the middle of writing. Also the small platform services that
// keep their state in it or next to it: the device identifier and language, URLs, share, review.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/Os.h"
#include "engine/platform/Prefs.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Drives the process-wide key-value store mostly through real files: a typical test opens it in a
// private temporary directory, writes, closes and opens again, so that what it reads has come back
// from the database and not from memory. Failures are provoked from outside, with garbage files, a
// second SQLite connection and a forked child, then checked through return values and captured log
// lines. The store, the log capture, the program launcher and the locale variables outlive a
// single test, so the fixtures and the locale test put them back when they finish.
class PrefsTest : public ::testing::Test {
protected:
    // The store is global, so one left open by an earlier test is closed before the new directory
    // is made. mkdtemp writes the generated name over the X characters, which is why tmpl is a
    // mutable string and dir is taken from it only after the call succeeded.
    void SetUp() override {
        Prefs::Close();
        std::string tmpl = (fs::temp_directory_path() / "ludo-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        Log::StartCapture();
    }
    // The database is closed before its directory is deleted. The busy timeout is global too and
    // would otherwise stay at the 20 that the locked-database test sets. With the error code
    // overload a failed removal is reported in ec instead of being thrown out of TearDown.
    void TearDown() override {
        Prefs::Close();
        Prefs::SetBusyTimeout(2000);
        Log::StopCapture();
        Log::ClearCapture();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string DbPath() const { return (fs::path(dir) / "prefs.db").string(); }
    // The files a damaged store was moved to ("prefs.db.corrupt-<date and time>[-n]"), without their logs.
    std::vector<std::string> MovedAside() const {
        // Searching backwards from position 0 can only match at the start, so the first condition
        // is a prefix test. The second one drops the write-ahead log that may have been moved
        // along, so one damaged store counts as one entry.
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            if (name.rfind("prefs.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos) out.push_back(e.path().string());
        }
        return out;
    }
    std::string dir;
};

// Counts captured lines at warning level or above that contain the fragment.
int CountLines(const std::string& fragment) {
    int n = 0;
    // The count runs over what was captured since the last ClearCapture, so tests that expect an
    // exact number clear the log just before the calls they measure.
    for (const auto& e : Log::Captured())
        if (e.level >= Log::Level::Warning && e.text.find(fragment) != std::string::npos) ++n;
    return n;
}

TEST_F(PrefsTest, ValuesSurviveCloseAndReopenWithTheirTypes) {
    // The explicit length keeps the zero byte and the 'b' after it; built from the bare literal,
    // the string would end after "a" and the test would prove nothing about embedded zeros.
    const std::string withNul("a\0b", 3);
    ASSERT_TRUE(Prefs::Open(dir));
    EXPECT_EQ(Prefs::Path(), DbPath());
    EXPECT_TRUE(Prefs::SetString("name", "Zoë ✓"));
    EXPECT_TRUE(Prefs::SetString("nul", withNul));
    EXPECT_TRUE(Prefs::SetString("empty", ""));
    EXPECT_TRUE(Prefs::SetInt("gold", -42));
    EXPECT_TRUE(Prefs::SetInt64("big", 1234567890123LL));
    EXPECT_TRUE(Prefs::SetFloat("volume", 0.35f));
    EXPECT_TRUE(Prefs::SetFloat("whole", 1.0f));  // stays a float, not an int
    EXPECT_TRUE(Prefs::SetInt("gold", 7));        // overwrite
    Prefs::Close();
    EXPECT_FALSE(Prefs::IsOpen());

    ASSERT_TRUE(Prefs::Open(dir));
    EXPECT_EQ(Prefs::GetString("name"), "Zoë ✓");
    EXPECT_EQ(Prefs::GetString("nul"), withNul);
    // The non-empty default separates the two cases: a stored empty string comes back as "", while
    // a lost key would come back as "default".
    EXPECT_EQ(Prefs::GetString("empty", "default"), "");
    EXPECT_EQ(Prefs::GetInt("gold"), 7);
    EXPECT_EQ(Prefs::GetInt64("big"), 1234567890123LL);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("volume"), 0.35f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("whole"), 1.0f);

    // Both integer setters give the same stored type, so "gold" and "big" are Int alike, and a key
    // that does not exist reports None instead of failing.
    const struct { const char* key; Prefs::Type type; } types[] = {
        {"name", Prefs::Type::String}, {"empty", Prefs::Type::String}, {"gold", Prefs::Type::Int},
        {"big", Prefs::Type::Int}, {"volume", Prefs::Type::Float}, {"whole", Prefs::Type::Float},
        {"missing", Prefs::Type::None},
    };
    for (const auto& t : types) EXPECT_EQ(Prefs::GetType(t.key), t.type) << t.key;
}

// A read never converts between types: the string "12" read as an int gives the default -1 and not
// 12. The defaults are chosen to differ from the stored values, so a silent conversion would show.
TEST_F(PrefsTest, ReadingAsAnotherTypeGivesTheDefaultAndWarns) {
    ASSERT_TRUE(Prefs::Open(":memory:"));
    Prefs::SetString("s", "12");
    Prefs::SetInt("i", 3);
    Prefs::SetFloat("f", 2.5f);
    Prefs::SetInt64("huge", 1LL << 40);
    // Clears whatever the setters logged, so the exact counts below belong to the reads alone.
    Log::ClearCapture();
    EXPECT_EQ(Prefs::GetInt("s", -1), -1);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("i", -1), -1);
    EXPECT_EQ(Prefs::GetString("f", "d"), "d");
    EXPECT_EQ(Prefs::GetInt("huge", -1), -1);       // does not fit an int
    EXPECT_EQ(Prefs::GetInt("missing", 5), 5);      // absent: silent
    EXPECT_EQ(CountLines("'s' holds a string"), 1);
    EXPECT_EQ(CountLines("'i' holds an int"), 1);
    EXPECT_EQ(CountLines("'f' holds a float"), 1);
    EXPECT_EQ(CountLines("'huge'"), 1);
    EXPECT_EQ(CountLines("missing"), 0);
    // A float that is not a number is refused at the setter and leaves no key behind.
    EXPECT_FALSE(Prefs::SetFloat("nan", std::nanf("")));
    EXPECT_FALSE(Prefs::HasKey("nan"));
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAll) {
    ASSERT_TRUE(Prefs::Open(dir));
    Prefs::SetInt("a", 1);
    Prefs::SetInt("b", 2);
    Prefs::SetString("c", "3");
    EXPECT_TRUE(Prefs::DeleteKey("a"));
    // The result tells whether the key is gone afterwards, not whether it was there, so deleting
    // an absent key succeeds.
    EXPECT_TRUE(Prefs::DeleteKey("never-there"));
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_EQ(Prefs::GetInt("a", 9), 9);
    EXPECT_TRUE(Prefs::HasKey("b"));
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(dir));
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_TRUE(Prefs::DeleteAll());
    EXPECT_FALSE(Prefs::HasKey("b"));
    EXPECT_FALSE(Prefs::HasKey("c"));
}

// Four batches run on the same keys, and the values are read only after a reopen, so each block
// must leave the database as the next one expects it.
TEST_F(PrefsTest, BatchWritesAllOrNothing) {
    ASSERT_TRUE(Prefs::Open(dir));
    Prefs::SetString("PlayerData", "old");
    {
        Prefs::Batch b;
        EXPECT_TRUE(Prefs::SetString("PlayerData", "new"));
        EXPECT_TRUE(Prefs::SetString("PlayerDataPrev", "old"));
        {
            Prefs::Batch inner;  // nested: part of the outer transaction
            EXPECT_TRUE(Prefs::SetInt("Saves", 1));
            // Committing the inner batch only agrees to the write; its value becomes permanent
            // with the outer Commit.
            EXPECT_TRUE(inner.Commit());
        }
        EXPECT_TRUE(b.Commit());
    }
    {
        Prefs::Batch b;
        Prefs::SetString("PlayerData", "abandoned");
        Prefs::SetInt("Saves", 2);
        // destroyed without Commit: rolled back
    }
    {
        Prefs::Batch b;
        Prefs::SetString("PlayerData", "half");
        EXPECT_FALSE(Prefs::SetString("", "bad key"));  // refused before reaching the database
        EXPECT_TRUE(b.Commit());  // a refused argument is not a database failure
    }
    {
        Prefs::Batch b;
        Prefs::SetString("PlayerData", "inner-abandoned");
        { Prefs::Batch inner; Prefs::SetInt("Saves", 3); }  // inner not committed spoils the outer
        // The failure is already visible before Commit, so a caller can stop early; Commit then
        // returns false and "inner-abandoned" is rolled back.
        EXPECT_FALSE(b.Ok());
        EXPECT_FALSE(b.Commit());
    }
    EXPECT_TRUE(Prefs::SetMany({{"a", int64_t{1}}, {"b", 2.5}, {"c", std::string("x")}}));
    // SetMany is stricter than a batch of single calls: here the refused empty key also drops "d",
    // whereas the batch above still committed "half" after its refused write.
    EXPECT_FALSE(Prefs::SetMany({{"d", int64_t{1}}, {"", int64_t{2}}}));  // one refused: none written

    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(dir));
    // Traced through the blocks: the first commits "new", "old" and 1, the second is rolled back,
    // the third commits "half", and the fourth is spoiled by its inner batch. What remains is
    // "half", "old" and Saves at 1.
    EXPECT_EQ(Prefs::GetString("PlayerData"), "half");
    EXPECT_EQ(Prefs::GetString("PlayerDataPrev"), "old");
    EXPECT_EQ(Prefs::GetInt("Saves"), 1);
    EXPECT_EQ(Prefs::GetInt("a"), 1);
    EXPECT_DOUBLE_EQ(Prefs::GetDouble("b"), 2.5);
    EXPECT_EQ(Prefs::GetString("c"), "x");
    EXPECT_FALSE(Prefs::HasKey("d"));
}

// Nothing opens the store here, and SetUp closed any earlier one. Two writes, a read and a lookup
// are refused or answered with the default, yet together they log a single warning.
TEST_F(PrefsTest, ClosedStoreRefusesWritesAndWarnsOnce) {
    EXPECT_FALSE(Prefs::IsOpen());
    EXPECT_FALSE(Prefs::SetInt("a", 1));
    EXPECT_FALSE(Prefs::SetString("b", "x"));
    EXPECT_EQ(Prefs::GetInt("a", 4), 4);
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_EQ(CountLines("not open"), 1);
    Prefs::Batch b;
    EXPECT_FALSE(b.Commit());
}

TEST_F(PrefsTest, DamagedFileIsMovedAsideAndAFreshStoreCreated) {
    const char* damages[] = {"this is not a database at all, just some text that is long enough",
                             "SQLite format 3\0 then garbage"};
    for (const char* damage : damages) {
        {
            // The inner scope closes the stream, so the garbage is flushed to disk before Open
            // reads the file.
            std::ofstream out(DbPath(), std::ios::binary | std::ios::trunc);
            for (int i = 0; i < 200; ++i) out << damage;
        }
        Log::ClearCapture();
        ASSERT_TRUE(Prefs::Open(dir)) << damage;
        ASSERT_EQ(MovedAside().size(), 1u);
        EXPECT_EQ(CountLines("moved it to"), 1);
        EXPECT_TRUE(Prefs::SetInt("fresh", 1));
        Prefs::Close();
        ASSERT_TRUE(Prefs::Open(dir));
        EXPECT_EQ(Prefs::GetInt("fresh"), 1);
        Prefs::Close();
        // The next round again expects exactly one moved file, so this round's has to go first.
        for (const std::string& f : MovedAside()) fs::remove(f);
    }
}

TEST_F(PrefsTest, LockedDatabaseFailsTheWriteAndKeepsTheOldValue) {
    ASSERT_TRUE(Prefs::Open(dir));
    ASSERT_TRUE(Prefs::SetInt("coins", 10));
    // Keeps the test quick: a blocked write waits for this timeout before it gives up.
    Prefs::SetBusyTimeout(20);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(DbPath().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without changing anything, so the store's
    // own writes fail until the ROLLBACK below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    Log::ClearCapture();
    EXPECT_FALSE(Prefs::SetInt("coins", 11));
    EXPECT_EQ(CountLines("cannot write 'coins'"), 1);
    {
        Prefs::Batch b;
        EXPECT_FALSE(Prefs::SetInt("coins", 12));  // the batch could not start: nothing is written alone
        EXPECT_FALSE(b.Commit());
    }
    EXPECT_EQ(Prefs::GetInt("coins"), 10);  // readers are not blocked in WAL mode
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // The same open store works again once the lock is released; the failed write and the failed
    // batch leave no transaction hanging.
    EXPECT_TRUE(Prefs::SetInt("coins", 13));
    EXPECT_EQ(Prefs::GetInt("coins"), 13);
}

TEST_F(PrefsTest, MemoryStoreWritesNoFile) {
    ASSERT_TRUE(Prefs::Open(":memory:"));
    EXPECT_TRUE(Prefs::SetInt("x", 1));
    EXPECT_EQ(Prefs::GetInt("x"), 1);
    // A memory store lives as long as its connection, so closing it discards "x" and the second
    // Open starts empty.
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(":memory:"));
    EXPECT_FALSE(Prefs::HasKey("x"));
    EXPECT_TRUE(fs::is_empty(dir));
}

// A child writes values (single keys and pairs in one batch) and reports each committed write through
// a pipe; the parent kills it with SIGKILL mid-loop, then checks that every reported value reads back
// exactly, that no pair is half-written and that the database is intact.
TEST_F(PrefsTest, KilledWriterLosesNothingCommitted) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The store is still closed here, as SetUp left it, so no SQLite connection is carried across
    // the fork, which SQLite does not allow.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child leaves this loop only through _exit or the kill. _exit skips exit handlers and
    // inherited stream buffers, so the child cannot go on running tests or print the parent's
    // output twice. The codes 3, 4 and 5 tell a failed open, store write and pipe write apart.
    if (pid == 0) {
        close(fds[0]);
        if (!Prefs::Open(dir)) _exit(3);
        for (int i = 0;; ++i) {
            // The value can be rebuilt from i alone, which is how the parent checks it later. Its
            // length varies with i: for 100 it is "value-100" followed by three x characters.
            const std::string v = "value-" + std::to_string(i) + std::string(static_cast<size_t>(i % 97), 'x');
            bool ok;
            if (i % 3 == 0) {
                Prefs::Batch b;
                ok = Prefs::SetString("pair-a-" + std::to_string(i), v) && Prefs::SetString("pair-b-" + std::to_string(i), v);
                ok = b.Commit() && ok;
            } else {
                ok = Prefs::SetString("key-" + std::to_string(i), v) && Prefs::SetInt("last", i);
            }
            if (!ok) _exit(4);
            // The number is sent only after the commit returned, so a reported i is a promise that
            // its data is on record. Writes this small to a pipe are atomic, so the parent reads
            // whole integers.
            if (write(fds[1], &i, sizeof i) != sizeof i) _exit(5);
        }
    }
    // While the parent held its own copy of the write end, the draining loop below would never see
    // the end of the pipe and would hang after the child's death.
    close(fds[1]);
    int last = -1, n = 0;
    while (n < 300 && read(fds[0], &last, sizeof last) == sizeof last) ++n;
    ASSERT_EQ(n, 300) << "the writer stopped early";
    // SIGKILL cannot be caught, so the child gets no chance to close the database; waitpid then
    // makes sure it is gone before the store is opened here.
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    int more;
    while (read(fds[0], &more, sizeof more) == sizeof more) last = more;  // reports sent before the kill
    close(fds[0]);

    ASSERT_TRUE(Prefs::Open(dir));
    EXPECT_EQ(CountLines("damaged"), 0);
    for (int i = 0; i <= last; ++i) {
        const std::string v = "value-" + std::to_string(i) + std::string(static_cast<size_t>(i % 97), 'x');
        if (i % 3 == 0) {
            ASSERT_EQ(Prefs::GetString("pair-a-" + std::to_string(i)), v) << i;
            ASSERT_EQ(Prefs::GetString("pair-b-" + std::to_string(i)), v) << i;
        } else {
            ASSERT_EQ(Prefs::GetString("key-" + std::to_string(i)), v) << i;
        }
    }
    // The write in flight at the kill is either whole or absent.
    const int next = last + 1;
    if (next % 3 == 0) {
        EXPECT_EQ(Prefs::HasKey("pair-a-" + std::to_string(next)), Prefs::HasKey("pair-b-" + std::to_string(next)));
    }
    // Multiples of 3 write a pair and leave "last" alone. If the final report was 300, the stored
    // value may still be 299, which the bound of 298 allows.
    EXPECT_GE(Prefs::GetInt("last"), last - 2);
    Prefs::Close();

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(DbPath().c_str(), &db), SQLITE_OK);
    std::string check;
    // An intact database answers with the single row "ok"; with several rows of problems the
    // string would keep the last one. Returning 0 tells SQLite to go on.
    sqlite3_exec(db, "PRAGMA integrity_check", [](void* out, int, char** cols, char**) {
        *static_cast<std::string*>(out) = cols[0] ? cols[0] : "";
        return 0;
    }, &check, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(check, "ok");
}

TEST_F(PrefsTest, DeviceIdentifierIsMadeOnceAndKept) {
    ASSERT_TRUE(Prefs::Open(dir));
    const std::string id = Device::UniqueIdentifier();
    ASSERT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    EXPECT_EQ(Device::UniqueIdentifier(), id);
    EXPECT_EQ(Prefs::GetString("DeviceUID"), id);
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(dir));
    EXPECT_EQ(Device::UniqueIdentifier(), id);
    // The stored identifier is checked on each read and not merely trusted to exist, so a
    // malformed one is replaced by a new one of 32 hexadecimal digits.
    Prefs::SetString("DeviceUID", "not an id");  // damaged: replaced
    const std::string fresh = Device::UniqueIdentifier();
    EXPECT_NE(fresh, id);
    EXPECT_EQ(fresh.size(), 32u);
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(":memory:"));
    EXPECT_NE(Device::UniqueIdentifier(), id);  // another store, another device
    EXPECT_EQ(Device::Platform(), "Linux");
    EXPECT_EQ(Device::AppVersion(), "1.0.0");
}

TEST(DeviceTest, SystemLanguageFollowsTheLocaleVariables) {
    // Listed in order of precedence, and in the same order as the columns of the cases: LC_ALL
    // beats LC_MESSAGES, which beats LANG.
    const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<std::string, const char*>> saved;
    for (const char* v : vars) saved.emplace_back(v, std::getenv(v) ? std::getenv(v) : nullptr);
    std::vector<std::string> savedValues;
    // The values are copied because setenv may invalidate the pointers from getenv. The saved
    // pointer is used afterwards only to tell a variable that was unset from one that was empty.
    for (auto& s : saved) savedValues.push_back(s.second ? s.second : "");

    const struct { const char* all; const char* messages; const char* lang; const char* name; const char* code; } cases[] = {
        {nullptr, nullptr, nullptr, "English", "en"},
        {nullptr, nullptr, "de_DE.UTF-8", "German", "de"},
        {nullptr, nullptr, "pt_BR", "Portuguese", "pt"},
        {nullptr, nullptr, "C.UTF-8", "English", "en"},
        {nullptr, nullptr, "POSIX", "English", "en"},
        {nullptr, nullptr, "xx_YY", "English", "en"},
        {nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", "French", "fr"},
        {"ja_JP.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", "Japanese", "ja"},
        {"", nullptr, "es_ES@euro", "Spanish", "es"},
    };
    // The last case sets LC_ALL to an empty string, which counts as unset, so the language comes
    // from LANG. Unknown languages, "C" and "POSIX" fall back to English.
    for (const auto& c : cases) {
        const char* values[] = {c.all, c.messages, c.lang};
        for (int i = 0; i < 3; ++i) {
            if (values[i]) setenv(vars[i], values[i], 1);
            else unsetenv(vars[i]);
        }
        EXPECT_EQ(Device::SystemLanguage(), c.name) << (c.lang ? c.lang : "(unset)");
        EXPECT_EQ(Device::LanguageCode(), c.code) << (c.lang ? c.lang : "(unset)");
    }
    for (size_t i = 0; i < saved.size(); ++i) {
        if (saved[i].second) setenv(vars[i], savedValues[i].c_str(), 1);
        else unsetenv(vars[i]);
    }
}

class OsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The replacement records the arguments and starts nothing. It captures this, so TearDown
        // has to remove it before the fixture is destroyed.
        Os::SetLauncher([this](const std::vector<std::string>& argv) { launched.push_back(argv); return true; });
        Log::StartCapture();
    }
    void TearDown() override {
        Os::SetLauncher(nullptr);
        Log::StopCapture();
        Log::ClearCapture();
    }
    std::vector<std::vector<std::string>> launched;
};

TEST_F(OsTest, OpenUrlStartsTheBrowserForWebAddressesOnly) {
    const struct { const char* url; bool opens; } cases[] = {
        {"https://example.com/page?q=1#top", true},
        {"HTTP://example.com", true},
        {"http://localhost:8080/", true},
        {"ftp://example.com/file", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///path", false},
        {"https://exa mple.com", false},
        {"https://example.com/\n--help", false},
        {"-https://example.com", false},
        {"example.com", false},
        {"", false},
    };
    for (const auto& c : cases) {
        std::string url = c.url;
        launched.clear();
        Log::ClearCapture();
        EXPECT_EQ(Os::OpenUrl(url), c.opens) << url;
        if (c.opens) {
            ASSERT_EQ(launched.size(), 1u) << url;
            // The address is passed as one separate argument after the program name, unchanged
            // from what the caller gave.
            EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", url}));
            EXPECT_EQ(Os::LastUrl(), url);
        } else {
            EXPECT_TRUE(launched.empty()) << url;
            EXPECT_EQ(CountLines("refusing to open"), 1) << url;
        }
    }
}

TEST_F(OsTest, ShareReportsTheImageAndReviewIsUnavailable) {
    std::string tmpl = (fs::temp_directory_path() / "ludo-share-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const fs::path image = fs::path(tmpl) / "shot.png";
    // The temporary stream is destroyed at the end of the statement, so the file is complete when
    // Share looks for it.
    std::ofstream(image) << "png";
    EXPECT_EQ(Os::Share(image.string(), "Look"), fs::absolute(image).string());
    EXPECT_TRUE(Log::Contains(image.string()));
    EXPECT_EQ(Os::Share((fs::path(tmpl) / "missing.png").string(), "Look"), "");
    EXPECT_EQ(CountLines("nothing to share"), 1);
    EXPECT_FALSE(Os::RequestReview());
    EXPECT_TRUE(Log::Contains("no store review"));
    fs::remove_all(tmpl);
}

TEST(OsLaunchTest, RunsProgramsWithoutAShell) {
    Log::StartCapture();
    EXPECT_TRUE(Os::Launch({"true"}));
    EXPECT_FALSE(Os::Launch({"no-such-program-here"}));
    // An empty argument list names no program and is refused like one that cannot be found.
    EXPECT_FALSE(Os::Launch({}));
    EXPECT_TRUE(Log::Contains("not found in PATH", Log::Level::Warning));
    Log::StopCapture();
    Log::ClearCapture();
}

}  // namespace
