/*
 * Runs UrlDownloader against an HTTP server living in the test, and against a TLS site for
 * certificate checks. A test gives the server a reply for a path, calls Prepare and then Download,
 * mostly through Fetch, and compares three records: the file on disk, the requests the server
 * received and the reports the delegate collected. Resume state sits in the downloader, put there
 * by SetResumeInfo or left by an earlier failed Download, so the order of calls inside a test is
 * part of what it checks. Slow, cut and stalled replies make the timing cases repeatable.
 */
#include "net/url_downloader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "net/transfer_security.h"
#include "platform/native_path.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_http_server.h"
#include "tests/support/tls_test_site.h"

namespace {

using testsupport::PatternBody;
using testsupport::Reply;
using testsupport::TestHttpServer;

struct ProgressReport {
  int value;
  int64_t received;
  int64_t total;
  int forced;
};

// Keeps both kinds of progress call in separate lists, so a test can check that they come in equal
// number. The lists have no lock: a second thread may read only report_count while a download
// runs.
class RecordingDelegate : public UrlDownloader::Delegate {
 public:
  void OnProgress(int value, int64_t received, int64_t total, double, const int* forced) override {
    // The report is stored before the counter rises, so a thread that sees a count of 1 knows that
    // one report has been recorded.
    reports.push_back({value, received, total, *forced});
    report_count.fetch_add(1);
  }
  void OnProgressValue(int value, int* one) override {
    values.push_back(value);
    EXPECT_EQ(*one, 1);
  }
  void OnSpeed(const double* speed) override { EXPECT_GE(*speed, 0.0); }

  std::vector<ProgressReport> reports;
  std::vector<int> values;
  std::atomic<int> report_count{0};  // readable from other threads
};

Reply Body(std::string body, int status = 200) {
  Reply reply;
  reply.status = status;
  reply.body = std::move(body);
  return reply;
}

class UrlDownloaderTest : public testing::Test {
 protected:
  // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a server that
  // did not start.
  void SetUp() override { ASSERT_TRUE(server_.ok()); }

  std::wstring Url(const std::string& path) { return platform::FromNativePath(server_.Url(path)); }
  std::wstring Path(const std::string& name) { return platform::FromNativePath(dir_ + "/" + name); }
  std::string Read(const std::string& name) { return testsupport::ReadFile(dir_ + "/" + name); }
  void Write(const std::string& name, const std::string& data) {
    // ASSERT_TRUE leaves only this helper, not the calling test, which goes on with the failure
    // recorded.
    ASSERT_TRUE(testsupport::WriteFile(dir_ + "/" + name, data));
  }

  // Prepare + Download with the weight and base the install controller uses.
  bool Fetch(const std::wstring& url, const std::wstring& path) {
    // Each Download needs a Prepare of its own. With weight 0.8 and base 2, a finished transfer
    // reports 0.8 * 100 + 2 = 82, the value the progress checks look for.
    EXPECT_TRUE(downloader_.Prepare(&delegate_, 0.8, 2));
    return downloader_.Download(url, path);
  }

  // Members are destroyed in reverse order, so the downloader goes first, before the delegate
  // whose pointer it was given and before the server it talks to.
  TestHttpServer server_;
  // A folder name beyond ASCII, as a player's may be: the file is reached by
  // its wide name.
  std::string dir_ = testsupport::MakeTempDir(
      "Spiele \xC3\x9C"
      "bung \xE4\xB8\xAD");
  RecordingDelegate delegate_;
  UrlDownloader downloader_;
};

// Without SetResumeInfo a file already at the target path counts for nothing: it is replaced, and
// the request must not carry a Range header.
TEST_F(UrlDownloaderTest, FirstDownloadReplacesAnOldFileWithoutAskingForARange) {
  const std::string data = PatternBody(300000);
  server_.Route("/pkg.zip", Body(data));
  Write("sub/pkg.zip", "an old file that must go");
  EXPECT_TRUE(Fetch(Url("/pkg.zip"), Path("sub/pkg.zip")));
  EXPECT_TRUE(testsupport::SameBytes(Read("sub/pkg.zip"), data));

  auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_FALSE(requests[0].HasHeader("Range"));
  EXPECT_FALSE(requests[0].HasHeader("Expect"));
  EXPECT_FALSE(requests[0].HasHeader("Accept-Encoding"));
  const std::string agent = requests[0].Header("User-Agent");
  // rfind with position 0 can match only at the very start, which makes this a prefix test.
  EXPECT_EQ(agent.rfind("Mozilla/5.0 (Windows NT 10.0; WOW64)", 0), 0u);
  // The expected ending is 16 characters long, the same number that substr takes from the end.
  EXPECT_EQ(agent.substr(agent.size() - 16), "vex_kit/ netcore");
  ASSERT_FALSE(delegate_.reports.empty());
  EXPECT_EQ(delegate_.reports.back().value, 82);
  EXPECT_EQ(delegate_.reports.back().received, 300000);
}

TEST_F(UrlDownloaderTest, DownloadIntoMissingFoldersCreatesThem) {
  server_.Route("/a", Body("abc"));
  EXPECT_TRUE(Fetch(Url("/a"), Path("x/y/z/a.bin")));
  EXPECT_EQ(Read("x/y/z/a.bin"), "abc");
}

// Offers 1000 of 50000 bytes for resume. The request must ask from byte 1000 on, and progress must
// be counted over the whole file instead of over the 49000 bytes still to come.
TEST_F(UrlDownloaderTest, ResumeAsksForTheRestAndCountsTheResumedBytes) {
  const std::string data = PatternBody(50000);
  server_.Route("/pkg.zip", Body(data));
  Write("pkg.zip", data.substr(0, 1000));
  // An expected total of 0 means that the size is not known, so the file is taken at whatever
  // length it has.
  downloader_.SetResumeInfo(Url("/pkg.zip"), Path("pkg.zip"), 0);
  EXPECT_EQ(downloader_.resume_point(), 1000);

  EXPECT_TRUE(Fetch(Url("/pkg.zip"), Path("pkg.zip")));
  EXPECT_TRUE(testsupport::SameBytes(Read("pkg.zip"), data));
  EXPECT_EQ(server_.Requests().at(0).Header("Range"), "bytes=1000-");
  ASSERT_FALSE(delegate_.reports.empty());
  // The resumed bytes are in the count from the first report on, so progress does not fall back to
  // zero after a resume.
  EXPECT_GT(delegate_.reports.front().received, 1000);
  EXPECT_EQ(delegate_.reports.back().received, 50000);
  EXPECT_EQ(delegate_.reports.back().total, 50000);
}

// The file grows from 1000 to 1200 bytes after it was recorded. Both lengths are true beginnings
// of the data, so a correct result alone would not prove a fresh start; the absence of the Range
// header does.
TEST_F(UrlDownloaderTest, FileThatChangedSinceTheRecordIsFetchedWhole) {
  const std::string data = PatternBody(5000);
  server_.Route("/pkg.zip", Body(data));
  Write("pkg.zip", data.substr(0, 1000));
  downloader_.SetResumeInfo(Url("/pkg.zip"), Path("pkg.zip"), 0);
  Write("pkg.zip", data.substr(0, 1200));

  EXPECT_TRUE(Fetch(Url("/pkg.zip"), Path("pkg.zip")));
  EXPECT_TRUE(testsupport::SameBytes(Read("pkg.zip"), data));
  EXPECT_FALSE(server_.Requests().at(0).HasHeader("Range"));
}

// URL paths are case-sensitive, so /PKG.zip may name a different file from /pkg.zip. The record
// must not match, and after the download it must hold the URL that was really fetched.
TEST_F(UrlDownloaderTest, UrlDifferingOnlyInLetterCaseStartsAfresh) {
  const std::string data = PatternBody(5000);
  server_.Route("/pkg.zip", Body(data));
  Write("pkg.zip", data.substr(0, 1000));
  downloader_.SetResumeInfo(Url("/PKG.zip"), Path("pkg.zip"), 0);

  EXPECT_TRUE(Fetch(Url("/pkg.zip"), Path("pkg.zip")));
  EXPECT_TRUE(testsupport::SameBytes(Read("pkg.zip"), data));
  EXPECT_FALSE(server_.Requests().at(0).HasHeader("Range"));
  EXPECT_EQ(downloader_.remembered_url(), Url("/pkg.zip"));
}

TEST_F(UrlDownloaderTest, ResumeInfoIsTakenOnlyForAUsableFile) {
  Write("part", std::string(1000, 'p'));
  const std::wstring long_path = Path(std::string(300, 'n'));
  struct Case {
    const char* what;
    std::wstring url;
    std::wstring path;
    // Size the whole file should have, or 0 if unknown. A part of 1000 bytes cannot belong to a
    // file of 500, but it may be all of a file of 1000, so equality is accepted.
    int64_t expected_total;
    bool taken;
  } cases[] = {
      {"expected total smaller than the file", Url("/f"), Path("part"), 500, false},
      {"expected total equal to the file", Url("/f"), Path("part"), 1000, true},
      {"no expected total", Url("/f"), Path("part"), 0, true},
      {"missing file", Url("/f"), Path("missing"), 0, false},
      {"empty URL", L"", Path("part"), 0, false},
      {"URL longer than the record holds", Url("/" + std::string(300, 'u')), Path("part"), 0,
       false},
      {"path longer than the record holds", Url("/f"), long_path, 0, false},
  };
  for (const Case& c : cases) {
    // A new downloader for each case keeps a record taken by one case from passing as the result
    // of the next.
    UrlDownloader downloader;
    downloader.SetResumeInfo(c.url, c.path, c.expected_total);
    // Refused information leaves no trace: the resume point stays 0 and the remembered URL stays
    // empty.
    EXPECT_EQ(downloader.resume_point(), c.taken ? 1000 : 0) << c.what;
    EXPECT_EQ(downloader.remembered_url(), c.taken ? c.url : L"") << c.what;
  }
}

// The body comes as two pieces of 100 bytes with a pause, so that a report can fall exactly
// halfway: 100 of 200 bytes is 50 percent, and 0.8 * 50 + 2 = 42. The last value is 82.
TEST_F(UrlDownloaderTest, ProgressValueIsWeightedPercentagePlusBase) {
  Reply reply = Body(PatternBody(200));
  reply.piece_bytes = 100;
  reply.piece_delay_ms = 300;
  server_.Route("/slow", reply);
  EXPECT_TRUE(Fetch(Url("/slow"), Path("slow")));
  bool half_seen = false;
  for (const auto& report : delegate_.reports) {
    EXPECT_EQ(report.total, 200);
    if (report.received == 100) {
      EXPECT_EQ(report.value, 42);
      half_seen = true;
    }
  }
  EXPECT_TRUE(half_seen);
  EXPECT_EQ(delegate_.values.back(), 82);
  // Both progress callbacks must fire equally often, because each is recorded in its own list.
  EXPECT_EQ(delegate_.values.size(), delegate_.reports.size());
}

TEST_F(UrlDownloaderTest, NoProgressForErrorStatusOrUnannouncedSize) {
  server_.Route("/missing", Body("<h1>404</h1>", 404));
  EXPECT_FALSE(Fetch(Url("/missing"), Path("missing")));
  // An error page is not the file: a later request continues what is there.
  EXPECT_EQ(Read("missing"), "");
  EXPECT_TRUE(delegate_.reports.empty());

  // A chunked reply announces no length, so there is no total to take a percentage of. The
  // download must still succeed, only without progress reports.
  Reply chunked = Body(PatternBody(100000));
  chunked.chunked = true;
  server_.Route("/chunked", chunked);
  EXPECT_TRUE(Fetch(Url("/chunked"), Path("chunked")));
  EXPECT_TRUE(testsupport::SameBytes(Read("chunked"), chunked.body));
  EXPECT_TRUE(delegate_.reports.empty());
}

// A Prepare is used up by one Download. The second call must fail before it reaches the network,
// which the request count of 1 shows.
TEST_F(UrlDownloaderTest, DownloadWithoutPrepareFails) {
  server_.Route("/a", Body("abc"));
  EXPECT_TRUE(Fetch(Url("/a"), Path("a")));
  EXPECT_FALSE(downloader_.Download(Url("/a"), Path("a")));
  EXPECT_EQ(server_.Requests().size(), 1u);
}

// Uses the steady clock because changes to the system time would distort a measured interval.
double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Uncancelled, the reply would take about 10 seconds: 100 pieces of 1000 bytes, 100 ms apart.
// Returning within 5 seconds therefore shows that the cancel ended it.
TEST_F(UrlDownloaderTest, CancelFromAnotherThreadEndsASlowTransferPromptly) {
  Reply slow = Body(PatternBody(100000));
  slow.piece_bytes = 1000;
  slow.piece_delay_ms = 100;
  server_.Route("/slow", slow);
  ASSERT_TRUE(downloader_.Prepare(&delegate_, 0.8, 2));
  // Waits for the first progress report so that the cancel lands in the middle of the body. From
  // here to the join only EXPECT checks are used, since leaving the test with a joinable thread
  // would end the process.
  std::thread canceller([&] {
    while (delegate_.report_count.load() == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    downloader_.Cancel();
    downloader_.Cancel();  // does nothing more
  });
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(downloader_.Download(Url("/slow"), Path("slow")));
  EXPECT_LT(SecondsSince(start), 5.0);
  canceller.join();
  downloader_.Cancel();  // after Download: nothing to shut down
  // What arrived stays on disk and is remembered.
  EXPECT_GT(downloader_.resume_point(), 0);
  // The resume point must equal the length on disk; otherwise the next request would leave a gap
  // or repeat bytes.
  EXPECT_EQ(static_cast<int64_t>(Read("slow").size()), downloader_.resume_point());
}

// A cancel between Prepare and Download is not lost: Download must fail without sending a request
// or creating the file.
TEST_F(UrlDownloaderTest, CancelBeforeTheConnectionFailsWithoutTraffic) {
  server_.Route("/a", Body("abc"));
  ASSERT_TRUE(downloader_.Prepare(&delegate_, 0.8, 2));
  downloader_.Cancel();
  EXPECT_FALSE(downloader_.Download(Url("/a"), Path("a")));
  EXPECT_TRUE(server_.Requests().empty());
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/a"));
  // Prepare clears the cancel.
  EXPECT_TRUE(Fetch(Url("/a"), Path("a")));
}

// The reply headers are held back for 60 seconds, so no body data arrives that could give the
// downloader a chance to notice the cancel. It must end the wait itself.
TEST_F(UrlDownloaderTest, CancelDuringAStalledReplyBeforeAnyBody) {
  Reply stalled = Body("never sent");
  stalled.header_delay_ms = 60000;
  server_.Route("/stalled", stalled);
  ASSERT_TRUE(downloader_.Prepare(&delegate_, 0.8, 2));
  // Cancels only once the server has recorded the request, which puts the cancel after the
  // connection was made and before any reply.
  std::thread canceller([&] {
    while (server_.Requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    downloader_.Cancel();
  });
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(downloader_.Download(Url("/stalled"), Path("stalled")));
  EXPECT_LT(SecondsSince(start), 5.0);
  canceller.join();
}

// The server answers the range request with all 40000 bytes. Appending them to the 1000 already
// there would give a file of 41000, so the downloader has to start the file again and count from
// zero.
TEST_F(UrlDownloaderTest, ServerIgnoringTheRangeGivesAWholeFileNotADoubledOne) {
  const std::string data = PatternBody(40000);
  Reply whole = Body(data);
  whole.honour_range = false;
  server_.Route("/pkg.zip", whole);
  Write("pkg.zip", data.substr(0, 1000));
  downloader_.SetResumeInfo(Url("/pkg.zip"), Path("pkg.zip"), 0);

  EXPECT_TRUE(Fetch(Url("/pkg.zip"), Path("pkg.zip")));
  EXPECT_EQ(server_.Requests().at(0).Header("Range"), "bytes=1000-");
  EXPECT_TRUE(testsupport::SameBytes(Read("pkg.zip"), data));
  ASSERT_FALSE(delegate_.reports.empty());
  EXPECT_EQ(delegate_.reports.back().total, 40000);
  EXPECT_EQ(delegate_.reports.back().received, 40000);
}

// Collects what the downloader shows of the file, as a digest would.
class RecordingObserver : public ContentObserver {
 public:
  // Drops what was seen so far, since the bytes that follow count from the start of the file
  // again.
  void OnRestart() override { seen.clear(); }
  void OnContent(const char* data, size_t size) override {
    seen.append(data, size);
    ++calls;
    // What is reported must be in the file already: observers read it back.
    std::error_code error;
    // The error_code form does not throw from inside the callback. The flag is never reset, so a
    // single early report is enough to fail the test.
    if (!file.empty() && std::filesystem::file_size(file, error) < seen.size())
      ahead_of_file = true;
  }
  std::string seen;
  std::string file;  // checked at every report when set
  int calls = 0;
  bool ahead_of_file = false;
};

// The observer must end up with the whole file in each case. When resuming, that includes the
// 120000 bytes already on disk; when the range is ignored, anything shown before must be withdrawn
// by OnRestart.
TEST_F(UrlDownloaderTest, ContentObserverSeesExactlyTheFileFromItsFirstByte) {
  const std::string data = PatternBody(300000);
  const struct {
    const char* name;
    size_t on_disk;     // bytes of the file already there, offered for resume
    bool honour_range;  // false: the server answers the range with the whole file
  } cases[] = {
      {"fresh", 0, true},
      {"resumed", 120000, true},
      {"range ignored", 120000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reply reply = Body(data);
    reply.honour_range = c.honour_range;
    server_.Route("/pkg.zip", reply);
    Write("pkg.zip", data.substr(0, c.on_disk));
    UrlDownloader downloader;
    RecordingObserver observer;
    // Only an OnRestart can remove this text, so the comparison with the data also proves that the
    // observer is reset before the first content.
    observer.seen = "stale";
    observer.file = dir_ + "/pkg.zip";
    downloader.SetContentObserver(&observer);
    // Comes after Write because the record is made from the file as it stands on disk.
    if (c.on_disk > 0) downloader.SetResumeInfo(Url("/pkg.zip"), Path("pkg.zip"), 0);
    ASSERT_TRUE(downloader.Prepare(&delegate_, 0.8, 2));
    EXPECT_TRUE(downloader.Download(Url("/pkg.zip"), Path("pkg.zip")));
    EXPECT_TRUE(testsupport::SameBytes(Read("pkg.zip"), data));
    EXPECT_TRUE(testsupport::SameBytes(observer.seen, data));
    EXPECT_FALSE(observer.ahead_of_file);
  }
}

TEST_F(UrlDownloaderTest, ASlowBodyReachesTheFileAsItComes) {
  // The body is written in larger pieces than libcurl hands over, but a
  // slow one is not held back until such a piece is full.
  const std::string data = PatternBody(20000);
  Reply slow = Body(data);
  slow.piece_bytes = 1000;
  slow.piece_delay_ms = 50;
  server_.Route("/slow.zip", slow);
  RecordingObserver observer;
  observer.file = dir_ + "/slow.zip";
  downloader_.SetContentObserver(&observer);
  EXPECT_TRUE(Fetch(Url("/slow.zip"), Path("slow.zip")));
  EXPECT_TRUE(testsupport::SameBytes(Read("slow.zip"), data));
  EXPECT_TRUE(testsupport::SameBytes(observer.seen, data));
  // The 20000 bytes arrive as 20 pieces over about a second. Five calls is a loose lower bound
  // that leaves room for pieces being joined, yet fails if the body is kept until the end.
  EXPECT_GE(observer.calls, 5);
  EXPECT_FALSE(observer.ahead_of_file);
}

// No SetResumeInfo is called here: the failed Download itself must leave the record that the next
// one resumes from.
TEST_F(UrlDownloaderTest, CutConnectionCanBeResumedByTheNextDownload) {
  const std::string data = PatternBody(400000);
  Reply cut = Body(data);
  cut.cut_after = 150000;
  server_.Route("/pkg.zip", cut);
  EXPECT_FALSE(Fetch(Url("/pkg.zip"), Path("pkg.zip")));
  // How much of the 150000 bytes was written before the cut is not fixed, so the test measures the
  // file and builds the expected Range header from that.
  const int64_t kept = static_cast<int64_t>(Read("pkg.zip").size());
  EXPECT_GT(kept, 0);
  EXPECT_EQ(downloader_.resume_point(), kept);

  server_.Route("/pkg.zip", Body(data));
  EXPECT_TRUE(Fetch(Url("/pkg.zip"), Path("pkg.zip")));
  EXPECT_EQ(server_.Requests().at(1).Header("Range"), "bytes=" + std::to_string(kept) + "-");
  EXPECT_TRUE(testsupport::SameBytes(Read("pkg.zip"), data));
}

// Runs through the ways a transfer can end. A broken connection or a 503 may be tried again later;
// a 410 may not, and a complete file needs no more.
TEST_F(UrlDownloaderTest, OutcomeTellsWhetherTheServerMayContinueLater) {
  const std::string data = PatternBody(200000);
  Reply cut = Body(data);
  cut.cut_after = 50000;
  Reply stalled = Body(data);
  stalled.stall_after = 50000;
  const struct {
    const char* path;
    Reply reply;
    UrlDownloader::Outcome outcome;
  } cases[] = {
      {"/whole", Body(data), UrlDownloader::Outcome::kComplete},
      {"/cut", cut, UrlDownloader::Outcome::kInterrupted},
      {"/stalled", stalled, UrlDownloader::Outcome::kInterrupted},
      {"/busy", Body("busy", 503), UrlDownloader::Outcome::kServerError},
      {"/gone", Body("gone", 410), UrlDownloader::Outcome::kHttpError},
  };
  // A low limit lets the stalled case be given up soon and count as interrupted.
  downloader_.SetLowSpeedLimit(1000, 1);
  for (const auto& c : cases) {
    server_.Route(c.path, c.reply);
    // The result is not checked because most cases are meant to fail. Adding 1 skips the leading
    // slash: "/cut" is saved as "cut".
    Fetch(Url(c.path), Path(c.path + 1));
    EXPECT_EQ(downloader_.last_outcome(), c.outcome) << c.path;
    EXPECT_EQ(UrlDownloader::MayContinueLater(c.outcome),
              c.outcome == UrlDownloader::Outcome::kInterrupted ||
                  c.outcome == UrlDownloader::Outcome::kServerError)
        << c.path;
  }
  // Nothing on the port any more.
  const std::wstring url = Url("/whole");
  // The URL is taken before the stop, since it comes from the server object. A connection that
  // cannot be made also counts as interrupted.
  server_.Stop();
  EXPECT_FALSE(Fetch(url, Path("refused")));
  EXPECT_EQ(downloader_.last_outcome(), UrlDownloader::Outcome::kInterrupted);
}

// Tells the validators of each response and can refuse it.
class ResponseDelegate : public RecordingDelegate {
 public:
  // Returning false refuses the response, which must end the download before anything is written.
  bool OnResponse(const DownloadResponse& response) override {
    responses.push_back(response);
    return accept;
  }
  std::vector<DownloadResponse> responses;
  bool accept = true;
};

TEST_F(UrlDownloaderTest, ResumedRequestCarriesIfRangeAndAChangedFileStartsAgain) {
  const std::string old_data = PatternBody(30000), new_data = PatternBody(40000) + "new";
  Write("pkg", old_data.substr(0, 10000));
  Reply changed = Body(new_data);
  changed.headers = {{"ETag", "\"v2\""}, {"Last-Modified", "Tue, 15 Dec 2026 10:00:00 GMT"}};
  server_.Route("/pkg", changed);
  ResponseDelegate delegate;
  downloader_.SetResumeInfo(Url("/pkg"), Path("pkg"), 0);
  // The quotes belong to the ETag value. Since "v1" does not match the server's "v2", the server
  // has to ignore the range and send the whole file with status 200, so the offset is 0.
  downloader_.SetIfRange("\"v1\"");
  ASSERT_TRUE(downloader_.Prepare(&delegate, 0.8, 2));
  EXPECT_TRUE(downloader_.Download(Url("/pkg"), Path("pkg")));
  EXPECT_EQ(server_.Requests().at(0).Header("Range"), "bytes=10000-");
  EXPECT_EQ(server_.Requests().at(0).Header("If-Range"), "\"v1\"");
  EXPECT_TRUE(testsupport::SameBytes(Read("pkg"), new_data));
  ASSERT_EQ(delegate.responses.size(), 1u);
  EXPECT_EQ(delegate.responses[0].status, 200);
  EXPECT_EQ(delegate.responses[0].offset, 0);
  EXPECT_EQ(delegate.responses[0].total, static_cast<int64_t>(new_data.size()));
  EXPECT_EQ(delegate.responses[0].etag, "\"v2\"");
  EXPECT_EQ(delegate.responses[0].last_modified, "Tue, 15 Dec 2026 10:00:00 GMT");

  // The same file: the rest comes, counted from the resume point.
  Write("pkg", new_data.substr(0, 25000));
  // The file has just been rewritten at 25000 bytes, so it must be recorded again before the next
  // resume.
  downloader_.SetResumeInfo(Url("/pkg"), Path("pkg"), 0);
  downloader_.SetIfRange("\"v2\"");
  ASSERT_TRUE(downloader_.Prepare(&delegate, 0.8, 2));
  EXPECT_TRUE(downloader_.Download(Url("/pkg"), Path("pkg")));
  EXPECT_TRUE(testsupport::SameBytes(Read("pkg"), new_data));
  ASSERT_EQ(delegate.responses.size(), 2u);
  EXPECT_EQ(delegate.responses[1].status, 206);
  EXPECT_EQ(delegate.responses[1].offset, 25000);
  // A 206 reply carries only the remaining 15003 bytes, but the total must still be the full
  // 40003.
  EXPECT_EQ(delegate.responses[1].total, static_cast<int64_t>(new_data.size()));

  // A refused response writes nothing.
  delegate.accept = false;
  ASSERT_TRUE(downloader_.Prepare(&delegate, 0.8, 2));
  EXPECT_FALSE(downloader_.Download(Url("/pkg"), Path("refused")));
  EXPECT_EQ(downloader_.last_outcome(), UrlDownloader::Outcome::kRefused);
  EXPECT_EQ(Read("refused"), "");
}

TEST_F(UrlDownloaderTest, RedirectsFollowOnlyToHttp) {
  server_.Route("/moved", testsupport::RedirectReply("/pkg.zip"));
  server_.Route("/pkg.zip", Body("package"));
  EXPECT_TRUE(Fetch(Url("/moved"), Path("moved")));
  EXPECT_EQ(Read("moved"), "package");

  Write("secret", "local file content");
  // Following this redirect would copy a local file into the download target, so a redirect to the
  // file scheme must fail and leave no content behind.
  server_.Route("/escape", testsupport::RedirectReply("file://" + dir_ + "/secret"));
  EXPECT_FALSE(Fetch(Url("/escape"), Path("escape")));
  EXPECT_EQ(Read("escape"), "");
}

// The 300 digits in the query make the URL too long for the resume record. After the cut nothing
// is remembered, so the second request asks for the whole file although a part may be on disk.
TEST_F(UrlDownloaderTest, OverlongUrlIsFetchedButNeverResumed) {
  const std::string data = PatternBody(200000);
  const std::string path = "/pkg.zip?t=" + std::string(300, '7');
  Reply cut = Body(data);
  cut.cut_after = 50000;
  server_.Route("/pkg.zip", cut);
  EXPECT_FALSE(Fetch(Url(path), Path("pkg.zip")));
  EXPECT_EQ(downloader_.remembered_url(), L"");

  server_.Route("/pkg.zip", Body(data));
  EXPECT_TRUE(Fetch(Url(path), Path("pkg.zip")));
  EXPECT_FALSE(server_.Requests().at(1).HasHeader("Range"));
  EXPECT_TRUE(testsupport::SameBytes(Read("pkg.zip"), data));
}

class UrlDownloaderTlsTest : public UrlDownloaderTest {
 protected:
  // The CA file is set through a free function and would outlast the fixture. TearDown also runs
  // after a failed assertion, so later tests do not inherit it.
  void TearDown() override { net::SetTrustedCaFileForTesting(""); }
};

// Both fetches use the same URL, and only the CA file changes between them, so the certificate
// check alone explains why the first fails and the second succeeds.
TEST_F(UrlDownloaderTlsTest, DownloadsOnlyFromAServerItCanVerify) {
  const testsupport::TlsTestSites& sites = testsupport::GetTlsTestSites();
  ASSERT_TRUE(sites.ok);
  const std::wstring url = platform::FromNativePath(sites.trusted.url + "/pkg.zip");
  // Signed by a CA this client does not trust.
  net::SetTrustedCaFileForTesting(sites.wrong_name.ca_file);
  EXPECT_FALSE(Fetch(url, Path("untrusted")));
  EXPECT_EQ(Read("untrusted"), "");

  net::SetTrustedCaFileForTesting(sites.trusted.ca_file);
  EXPECT_TRUE(Fetch(url, Path("trusted")));
  EXPECT_EQ(Read("trusted"), "package");
}

}  // namespace
