// MainWindow driven through the toolkit: an offscreen window built from the
// real skin and language files, clicked with the pointer, fed by the
// controller's delegate calls from another thread.
#include "window/main_window.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "install/install_status.h"
#include "platform/settings_store.h"
#include "tests/support/native_separators.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_http_server.h"
#include "toolkit/control.h"
#include "toolkit/image_cache.h"
#include "toolkit/main_loop.h"
#include "toolkit/messages.h"
#include "toolkit/paint_manager.h"
#include "toolkit/resource_manager.h"
#include "util/path_utils.h"
#include "util/text_convert.h"

namespace {

using testsupport::NativeAbsolute;
using testsupport::NativeSeparators;

using toolkit::CControlUI;
using toolkit::CResourceManager;

// The named controls of the state table.
const wchar_t* const kTableControls[] = {L"back_img",           L"min_btn",
                                         L"close_btn",          L"play_btn",
                                         L"customize_btn_open", L"customize_btn_close",
                                         L"install_path",       L"save_btn",
                                         L"download_status_1",  L"download_status_2",
                                         L"progress_label"};

InstallConfig IronHarbor() {
  InstallConfig config;
  config.op_id = "3501";
  config.game_id = "2011502";
  config.game_name = L"Iron Harbor";
  config.launcher_exe = L"IHStarter.run";
  // Gives the expected install paths their Iron Harbor/app/ ending and names the uninstall key
  // under which the tests store a location.
  config.sdk_flodername = L"Iron Harbor";
  return config;  // no info_url: a started controller fails at once with "100"
}

void LoadResources(const std::string& language) {
  CResourceManager& resources = CResourceManager::GetInstance();
  // The resource manager and the image cache are shared by the whole process, so what an earlier
  // test or language loaded has to go first. An ASSERT that fails in this function leaves only
  // this function; the calling test goes on.
  resources.Reset();
  toolkit::ClearImageCache();
  resources.SetResourceType(toolkit::kResourceTypeFile);
  // The type and the path tell the manager where to look, so both are set before the list and the
  // language file are read.
  resources.SetResourcePath(Utf8ToWide(RESOURCES_SOURCE_DIR));
  ASSERT_TRUE(resources.LoadResourceList());
  std::string texts;
  ASSERT_TRUE(resources.ReadFile(L"language/" + Utf8ToWide(language) + L"/lang.js", &texts));
  ASSERT_TRUE(resources.LoadLanguage(texts.data(), texts.size()));
}

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Loads English for each test, since the one before may have left German in the shared
    // manager.
    LoadResources("en");
    // Each case starts with no earlier installation on record.
    std::remove(WideToUtf8(platform::SettingsStorePath()).c_str());
  }

  // Creates the window as the entry point does, offscreen.
  void Create(MainWindowDesktop desktop = MainWindowDesktop()) {
    // In a loop, the new window is built before the assignment destroys the previous one, whose
    // destructor then stops its controller. The default desktop has no callbacks, so no real
    // dialog or box can open: a missing chooser acts as a cancel and a missing warn shows nothing.
    window_ = std::make_unique<MainWindow>(config_, std::move(desktop));
    ASSERT_TRUE(window_->CreateOffscreen(kWindowWidth, kFoldedHeight));
  }

  CControlUI* Control(const wchar_t* name) {
    CControlUI* control = window_->FindControl(name);
    // A function that returns a value cannot use ASSERT, so a missing control is reported by name
    // and null is returned.
    EXPECT_NE(control, nullptr) << WideToUtf8(name);
    return control;
  }

  std::wstring Text(const wchar_t* name) { return Control(name)->GetText(); }

  // Presses and releases the pointer in the middle of the control.
  void Click(const wchar_t* name) {
    toolkit::CPaintManagerUI& pm = window_->GetPaintManager();
    // Folding, unfolding and hiding move or remove controls; without a fresh layout the middle of
    // the control could be worked out from an old position.
    pm.UpdateLayout();
    const toolkit::UiRect rect = Control(name)->GetPos();
    const int x = (rect.left + rect.right) / 2, y = (rect.top + rect.bottom) / 2;
    pm.OnMouseMove(x, y);
    // If the press lands on anything but a control, the click ends here with the name of the
    // control it was aimed at, and no release follows.
    ASSERT_EQ(pm.OnMouseDown(x, y), toolkit::PressResult::kControl) << WideToUtf8(name);
    pm.OnMouseUp(x, y);
  }

  // Presses start, then waits (bounded) until the run it started has reported
  // its end: with no package-info address it fails at once with "100". A test
  // that then sends reports of its own never has them interleaved with that
  // run's.
  void StartAndLetTheRunEnd() {
    Click(L"play_btn");
    const auto start = std::chrono::steady_clock::now();
    // The run's reports reach the labels only when this thread handles the posted messages, so
    // sleeping alone would never change the text. The ten seconds merely bound the wait; the
    // ASSERT after the loop tells a timeout from success.
    while (Text(L"download_status_1") != L"Install failed.100" &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      toolkit::RunPendingTasks();
    }
    ASSERT_EQ(Text(L"download_status_1"), L"Install failed.100");
  }

  // The controls of the state table that a person sees: visible and inside
  // the client area.
  std::set<std::wstring> Seen() {
    toolkit::CPaintManagerUI& pm = window_->GetPaintManager();
    pm.UpdateLayout();
    int width = 0, height = 0;
    window_->GetClientSize(&width, &height);
    const toolkit::UiRect client{0, 0, width, height};
    std::set<std::wstring> seen;
    for (const wchar_t* name : kTableControls) {
      CControlUI* control = Control(name);
      // Visibility alone is not enough: Unfold never shows install_path or save_btn, which are
      // visible from the start and merely lie below y = 423 while the window is folded.
      // Intersecting with the client area leaves them out until the height is 496.
      if (control->IsVisibleOnScreen() && !control->GetPos().Intersect(client).empty()) {
        seen.insert(name);
      }
    }
    return seen;
  }

  std::pair<int, int> Size() {
    int width = 0, height = 0;
    window_->GetClientSize(&width, &height);
    return {width, height};
  }

  // Delivers delegate calls from a worker thread, as the controller does,
  // then lets the window thread handle what they posted.
  void FromWorker(const std::function<void(DownLoadControl::Delegate*)>& calls) {
    std::thread worker([&] { calls(window_.get()); });
    // The join comes first, so all calls have been made before the first message is handled. The
    // order of the outcome is then fixed, and a stage queued before a progress report already
    // finds the figures of that report.
    worker.join();
    toolkit::RunPendingTasks();
  }

  InstallConfig config_ = IronHarbor();
  std::unique_ptr<MainWindow> window_;
};

TEST_F(MainWindowTest, StateTableOfFoldUnfoldAndStart) {
  Create();
  // Literal numbers, not the constants of the header, so a changed constant makes this test fail.
  const std::pair<int, int> folded{920, 423}, unfolded{920, 496};
  EXPECT_EQ(Size(), folded);
  EXPECT_EQ(Seen(), (std::set<std::wstring>{L"back_img", L"min_btn", L"close_btn", L"play_btn",
                                            L"customize_btn_open"}));

  Click(L"customize_btn_open");
  EXPECT_EQ(Size(), unfolded);
  EXPECT_EQ(Control(L"back_img")->GetFixedHeight(), 496);
  EXPECT_EQ(Seen(), (std::set<std::wstring>{L"back_img", L"min_btn", L"close_btn", L"play_btn",
                                            L"customize_btn_close", L"install_path", L"save_btn"}));

  Click(L"customize_btn_close");
  EXPECT_EQ(Size(), folded);
  EXPECT_EQ(Control(L"back_img")->GetFixedHeight(), 423);
  EXPECT_EQ(Seen(), (std::set<std::wstring>{L"back_img", L"min_btn", L"close_btn", L"play_btn",
                                            L"customize_btn_open"}));

  // Pressed while folded, so the unfolded size that follows comes from OnStart itself.
  Click(L"play_btn");
  EXPECT_EQ(Size(), unfolded);
  EXPECT_EQ(Control(L"back_img")->GetFixedHeight(), 496);
  // At this height install_path and save_btn would lie inside the client area, so their absence
  // shows that OnStart hid them.
  EXPECT_EQ(Seen(),
            (std::set<std::wstring>{L"back_img", L"min_btn", L"close_btn", L"download_status_1",
                                    L"download_status_2", L"progress_label"}));
  ASSERT_NE(window_->controller(), nullptr);
  // The install folder was created before the controller started.
  EXPECT_TRUE(IsDirectory(window_->install_dir()));
}

TEST_F(MainWindowTest, FirstStartOffersTheProgramsFolder) {
  // SetUp has removed the settings file, so there is no stored location and the folder comes from
  // the default: the programs folder followed by Iron Harbor/app/.
  Create();
  const std::wstring expected = GetProgramFilesFolder() + NativeSeparators(L"Iron Harbor/app/");
  EXPECT_EQ(window_->install_dir(), expected);
  EXPECT_EQ(Text(L"install_path"), expected);
  // The button stays because no launcher exists in the default folder; a file there would hide it.
  EXPECT_TRUE(Control(L"customize_btn_open")->IsVisible());
}

TEST_F(MainWindowTest, StoredInstallLocationIsUsedOnlyInTheProductFolder) {
  const std::string games = testsupport::MakeTempDir("Games");
  // The first location ends in the product folder and is taken as it is. The second exists only as
  // a record ending in Other, so it is passed over for the default.
  const struct {
    std::wstring stored;
    std::wstring expected;
  } cases[] = {
      {NativeSeparators(Utf8ToWide(games) + L"/Iron Harbor/app/"),
       NativeSeparators(Utf8ToWide(games) + L"/Iron Harbor/app/")},
      {NativeSeparators(Utf8ToWide(games) + L"/Other/"),
       GetProgramFilesFolder() + NativeSeparators(L"Iron Harbor/app/")},
  };
  for (const auto& c : cases) {
    platform::SettingsKey key;
    // The key is written under Software but opened by the window as SOFTWARE, so the test also
    // relies on key names being matched without regard to case.
    ASSERT_TRUE(
        key.Create(L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Iron Harbor"));
    ASSERT_TRUE(key.SetString(L"InstallLocation", c.stored));
    Create();
    EXPECT_EQ(window_->install_dir(), c.expected);
    EXPECT_EQ(Text(L"install_path"), c.expected);
  }
}

TEST_F(MainWindowTest, GameAlreadyInstalledThereHidesBothChangeButtons) {
  const std::wstring folder =
      NativeSeparators(Utf8ToWide(testsupport::MakeTempDir("Games")) + L"/Iron Harbor/app/");
  platform::SettingsKey key;
  ASSERT_TRUE(key.Create(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Iron Harbor"));
  ASSERT_TRUE(key.SetString(L"InstallLocation", folder));
  // InitWindow only asks whether the file exists, so the content does not matter and the script is
  // not run here. The file has to be written before Create, because the check is made once, while
  // the window is set up.
  ASSERT_TRUE(testsupport::WriteFile(WideToUtf8(folder) + "IHStarter.run", "#!/bin/sh\n"));

  Create();
  EXPECT_EQ(window_->install_dir(), folder);
  EXPECT_FALSE(Control(L"customize_btn_open")->IsVisible());
  EXPECT_FALSE(Control(L"customize_btn_close")->IsVisible());
  // Hiding the change buttons leaves the start button in place, so an installed game can be
  // installed again into the same folder.
  EXPECT_EQ(Seen(), (std::set<std::wstring>{L"back_img", L"min_btn", L"close_btn", L"play_btn"}));
}

TEST_F(MainWindowTest, StageTextsInEnglishAndGerman) {
  // The code is appended only for stage 4; stage 5 comes with one too, but its line shows sizes
  // instead, both zero because no progress was stored. Stage 7 is expected to give the same text
  // in both languages.
  const struct {
    const char* language;
    int stage;
    const wchar_t* code;
    const wchar_t* expected;
  } cases[] = {
      {"en", 0, L"", L"Initializing..."},
      {"en", 1, L"", L"Downloading..."},
      {"en", 2, L"", L"Installing..."},
      {"en", 3, L"", L"Installation completed."},
      {"en", 4, L"102", L"Install failed.102"},
      {"en", 5, L"1", L"Reconnecting...  0.00MB / 0.00MB"},
      {"en", 7, L"", L"INITIALIZING\u2026"},
      {"de", 0, L"", L"Initialisierung..."},
      {"de", 1, L"", L"Wird heruntergeladen..."},
      {"de", 2, L"", L"Wird installiert..."},
      {"de", 3, L"", L"Installation abgeschlossen."},
      {"de", 4, L"101", L"Installation fehlgeschlagen.101"},
      {"de", 5, L"3", L"Verbindung wird wiederhergestellt...  0.00MB / 0.00MB"},
      {"de", 7, L"", L"INITIALIZING\u2026"},
  };
  for (const auto& c : cases) {
    LoadResources(c.language);
    Create();
    FromWorker([&](DownLoadControl::Delegate* d) { d->OnStatus(c.stage, c.code); });
    EXPECT_EQ(Text(L"download_status_1"), c.expected) << c.language << " " << c.stage;
    // Nineteen spaces fill the place before the percentage when no speed is shown, and without any
    // progress report the percentage is 0.
    EXPECT_EQ(Text(L"download_status_2"), std::wstring(19, L' ') + L"0%");
    // Stage 3 queued the launch of the game: not wanted here.
    window_.reset();
    // Empties the queue while no window exists, so nothing left over from this case can run during
    // the next.
    toolkit::RunPendingTasks();
  }
}

TEST_F(MainWindowTest, DownloadLineShowsSizesSpeedAndPercent) {
  Create();
  StartAndLetTheRunEnd();
  FromWorker([](DownLoadControl::Delegate* d) {
    d->OnStatus(Initializing, L"");
    d->OnStatus(Downloading, L"");
    // 13107200 bytes are 12.5 times 1048576, and 1288490189 bytes are 1.2 times 1073741824,
    // rounded up to a whole byte, so the two sizes come out in different units. The speed is given
    // as 3.4 times 1048576 for the same reason.
    d->OnProgress(42, 13107200, 1288490189, 3.4 * 1048576);
  });
  EXPECT_EQ(Text(L"download_status_1"), L"Downloading...  12.50MB / 1.20GB");
  EXPECT_EQ(Text(L"download_status_2"), L"3.4M/S    42%");
  // 42 percent of the 920 pixels is 386.4, cut to 386.
  EXPECT_EQ(Control(L"lab_fg")->GetFixedWidth(), 386);
}

TEST_F(MainWindowTest, InstallTimerAdvancesToAHundredUntilTheRunEnds) {
  Create();
  FromWorker([](DownLoadControl::Delegate* d) {
    d->OnStatus(Downloading, L"");
    d->OnProgress(82, 1000, 1000, 1);
    d->OnStatus(Installing, L"");
  });
  EXPECT_EQ(Text(L"download_status_1"), L"Installing...");
  // Starting the timer does not change the figure by itself: the 82 of the last report stands
  // until the first tick.
  EXPECT_EQ(Text(L"download_status_2"), std::wstring(19, L' ') + L"82%");

  // Ticks driven by hand: one each, never past 100. Other timers are not ours.
  for (int tick = 0; tick < 17; ++tick) window_->DispatchMessage(WM_TIMER, 1, 0);
  // The main loop is not pumped in between, so the real 50 ms timer adds nothing and 82 plus 17 is
  // exactly 99.
  EXPECT_EQ(Text(L"download_status_2"), std::wstring(19, L' ') + L"99%");
  window_->DispatchMessage(WM_TIMER, 2, 0);
  EXPECT_EQ(Text(L"download_status_2"), std::wstring(19, L' ') + L"99%");
  // The first of these five ticks reaches 100 and the other four have to leave it there.
  for (int tick = 0; tick < 5; ++tick) window_->DispatchMessage(WM_TIMER, 1, 0);
  EXPECT_EQ(Text(L"download_status_2"), std::wstring(19, L' ') + L"100%");
  EXPECT_EQ(Control(L"lab_fg")->GetFixedWidth(), 920);
}

TEST_F(MainWindowTest, TimerRunsAfterStageTwoAndStopsWithAFailure) {
  Create();
  FromWorker([](DownLoadControl::Delegate* d) {
    d->OnProgress(50, 1000, 1000, 1);
    d->OnStatus(Installing, L"");
  });
  // The real timer moves the figure on while the main loop runs.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Pumping the loop is what lets the real timer fire. The first tick is due after 50 ms, so the
  // five seconds are reached only if the timer was never started.
  while (Text(L"download_status_2") == std::wstring(19, L' ') + L"50%" &&
         std::chrono::steady_clock::now() < deadline) {
    toolkit::PumpMainLoop();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_NE(Text(L"download_status_2"), std::wstring(19, L' ') + L"50%");

  FromWorker([](DownLoadControl::Delegate* d) { d->OnStatus(Failed, L"102"); });
  EXPECT_EQ(Text(L"download_status_1"), L"Install failed.102");
  const std::wstring after_failure = Text(L"download_status_2");
  // Forty rounds of at least 5 ms make 200 ms or more, time for about four ticks, so a timer still
  // running would have changed the text.
  for (int i = 0; i < 40; ++i) {
    toolkit::PumpMainLoop();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(Text(L"download_status_2"), after_failure);
}

TEST_F(MainWindowTest, AFailureNeverShowsAFullBarOrAHundredPercent) {
  // Each run as the controller reports it; the install timer has meanwhile
  // ticked the figure to 100 where the run got that far. The failure shows
  // what the run really reached.
  const struct {
    const wchar_t* code;
    int downloaded_percent;  // last progress report; -1: none
    bool installing;         // stage 2 came, and the timer reached 100
    int shown_percent;
  } cases[] = {
      {L"100", -1, false, 0}, {L"101", -1, false, 0}, {L"102", 37, false, 37},
      {L"102", 82, true, 82}, {L"103", 82, true, 82},
  };
  for (const auto& c : cases) {
    Create();
    // The window in its installing state; the real run has already ended.
    StartAndLetTheRunEnd();
    FromWorker([&](DownLoadControl::Delegate* d) {
      // A case with -1 sends no report at all, so the failure has to show the 0 a new window
      // starts with.
      if (c.downloaded_percent < 0) return;
      d->OnStatus(Initializing, L"");
      d->OnStatus(Downloading, L"");
      d->OnProgress(c.downloaded_percent, 1000, 2000, 1);
      if (c.installing) d->OnStatus(Installing, L"");
    });
    if (c.installing) {
      // Thirty ticks are more than the eighteen that 82 needs to reach 100. The ASSERT makes sure
      // the failure below really starts from a full bar; otherwise the test would prove nothing.
      for (int tick = 0; tick < 30; ++tick) window_->DispatchMessage(WM_TIMER, 1, 0);
      ASSERT_EQ(Text(L"download_status_2"), std::wstring(19, L' ') + L"100%");
    }
    // Sent in a call of its own, after the ticks: FromWorker handles everything posted before it
    // returns, so a failure in the first batch would have come before them.
    FromWorker([&](DownLoadControl::Delegate* d) { d->OnStatus(Failed, c.code); });
    SCOPED_TRACE(WideToUtf8(c.code));
    EXPECT_EQ(Text(L"download_status_1"), L"Install failed." + std::wstring(c.code));
    EXPECT_EQ(Text(L"download_status_2"),
              std::wstring(19, L' ') + std::to_wstring(c.shown_percent) + L"%");
    // Integer division, as for the bar: 37 percent gives 340 pixels and 82 percent gives 754.
    EXPECT_EQ(Control(L"lab_fg")->GetFixedWidth(), c.shown_percent * 920 / 100);
    // TOOLKIT_SCREENSHOT_PREFIX keeps the window of a failed extraction.
    const char* prefix = std::getenv("TOOLKIT_SCREENSHOT_PREFIX");
    // Comparing with a std::wstring compares the characters; two plain pointers would compare
    // addresses.
    if (prefix && c.installing && c.code == std::wstring(L"102")) {
      EXPECT_TRUE(window_->RenderToPng(std::string(prefix) + "window-failed-after-download.png"));
    }
    window_.reset();
    toolkit::RunPendingTasks();
  }
}

TEST_F(MainWindowTest, KeyboardReachesEveryButtonAndOnlyADeliberateKeyStarts) {
  Create();
  toolkit::CPaintManagerUI& pm = window_->GetPaintManager();
  // Asks for the focus order anew at each call, because hiding a button or changing the window
  // height alters it.
  auto order = [&pm] {
    std::vector<std::wstring> names;
    for (CControlUI* control : pm.GetFocusOrder()) names.push_back(control->GetName());
    return names;
  };
  // Nothing has the focus at first: Return and Space start nothing.
  EXPECT_FALSE(pm.OnKeyDown(toolkit::Key::kReturn));
  EXPECT_FALSE(pm.OnKeyDown(toolkit::Key::kSpace));
  EXPECT_EQ(window_->controller(), nullptr);

  // Folded: the folder button is below the window and cannot be reached.
  EXPECT_EQ(
      (std::vector<std::wstring>{L"play_btn", L"customize_btn_open", L"min_btn", L"close_btn"}),
      order());
  // From no focus the first Tab reaches play_btn and the second customize_btn_open, as in the
  // order above, so Return unfolds the window and starts nothing.
  pm.OnKeyDown(toolkit::Key::kTab);
  pm.OnKeyDown(toolkit::Key::kTab);
  EXPECT_TRUE(pm.OnKeyDown(toolkit::Key::kReturn));
  EXPECT_EQ(Size(), std::make_pair(kWindowWidth, kUnfoldedHeight));
  EXPECT_EQ((std::vector<std::wstring>{L"play_btn", L"customize_btn_close", L"save_btn", L"min_btn",
                                       L"close_btn"}),
            order());
  EXPECT_EQ(window_->controller(), nullptr);

  // Shift+Tab from no focus reaches close, then minimise... and START by Tab.
  pm.OnKeyDown(toolkit::Key::kShiftTab);
  EXPECT_EQ(pm.GetFocusedControl(), Control(L"close_btn"));
  // close_btn is the last in the order, so Tab wraps round to the first, play_btn.
  pm.OnKeyDown(toolkit::Key::kTab);
  EXPECT_EQ(pm.GetFocusedControl(), Control(L"play_btn"));
  EXPECT_TRUE(pm.OnKeyDown(toolkit::Key::kSpace));
  EXPECT_NE(window_->controller(), nullptr);
  EXPECT_TRUE(Seen().count(L"download_status_1"));
  // START hid itself and gave up the focus.
  EXPECT_EQ(pm.GetFocusedControl(), nullptr);
  // OnStart has hidden the start button and the folder controls, which leaves just these two to
  // reach.
  EXPECT_EQ((std::vector<std::wstring>{L"min_btn", L"close_btn"}), order());
}

// Replaces the folder dialog, the disk probe and the warning box by fixed answers and collects the
// warnings. The window is unfolded at once, because save_btn cannot be clicked while it lies below
// the folded window.
class FolderChoiceTest : public MainWindowTest {
 protected:
  void CreateWithChoice(const std::wstring& chosen, uint64_t free_bytes) {
    MainWindowDesktop desktop;
    // The choice and the free space are captured by value, because the window calls these
    // functions after CreateWithChoice has returned. An empty choice stands for a cancelled
    // dialog.
    desktop.choose_folder = [chosen](const std::wstring&, void*, std::wstring* out) {
      *out = chosen;
      return !chosen.empty();
    };
    desktop.free_space = [free_bytes](const std::wstring&) { return free_bytes; };
    desktop.warn = [this](const std::wstring& text) { warnings_.push_back(text); };
    Create(std::move(desktop));
    Click(L"customize_btn_open");
  }

  std::vector<std::wstring> warnings_;
};

TEST_F(FolderChoiceTest, ExactlyFiveHundredMebibytesFreeWarnsAndKeepsTheFolder) {
  // 524288000 is 500 times 1048576. The limit itself still counts as too little, so the free space
  // has to be greater than this.
  CreateWithChoice(NativeAbsolute(L"/d/Games"), 524288000);
  const std::wstring before = window_->install_dir();
  Click(L"save_btn");
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_EQ(warnings_[0],
            L"Insufficient disk space. Please allocate disk space or change the install "
            L"location and try again.");
  EXPECT_EQ(window_->install_dir(), before);
  EXPECT_EQ(Text(L"install_path"), before);
}

TEST_F(FolderChoiceTest, OneByteMoreIsAcceptedAndCompleted) {
  // A choice that already ends in part of Iron Harbor/app gets only what is missing. The
  // comparison heeds case: iron harbor does not count as the product folder, so the full ending is
  // added below it.
  const struct {
    const wchar_t* chosen;
    const wchar_t* expected;
  } cases[] = {
      {L"/d/Games", L"/d/Games/Iron Harbor/app/"},
      {L"/d/Games/Iron Harbor", L"/d/Games/Iron Harbor/app/"},
      {L"/d/Games/Iron Harbor/app", L"/d/Games/Iron Harbor/app/"},
      {L"/d/Games/iron harbor", L"/d/Games/iron harbor/Iron Harbor/app/"},
  };
  for (const auto& c : cases) {
    CreateWithChoice(NativeAbsolute(c.chosen), 524288001);
    Click(L"save_btn");
    // The list is not cleared between cases, so a warning in one of them fails this check from
    // then on.
    EXPECT_TRUE(warnings_.empty());
    EXPECT_EQ(window_->install_dir(), NativeAbsolute(c.expected));
    EXPECT_EQ(Text(L"install_path"), NativeAbsolute(c.expected));
  }
}

TEST_F(FolderChoiceTest, RunShortOfSpaceShowsTheDiskSpaceWarning) {
  CreateWithChoice(L"", 1ull << 40);
  FromWorker([](DownLoadControl::Delegate* d) {
    d->OnStatus(Downloading, L"");
    d->OnInsufficientSpace();
    // OnInsufficientSpace only brings up the warning; the status line changes because of this
    // separate failure report.
    d->OnStatus(Failed, L"102");
  });
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_EQ(warnings_[0],
            L"Insufficient disk space. Please allocate disk space or change the install "
            L"location and try again.");
  EXPECT_EQ(Text(L"download_status_1"), L"Install failed.102");
}

TEST_F(FolderChoiceTest, CancelledDialogChangesNothing) {
  // One tebibyte of free space rules out the disk check as the reason for an unchanged folder:
  // only the cancelled dialog is left.
  CreateWithChoice(L"", 1ull << 40);
  const std::wstring before = window_->install_dir();
  Click(L"save_btn");
  EXPECT_TRUE(warnings_.empty());
  EXPECT_EQ(window_->install_dir(), before);
  EXPECT_EQ(Text(L"install_path"), before);
}

TEST_F(MainWindowTest, CompletedInstallationStartsTheLauncherAndQuits) {
  if (platform::kPathSeparator != L'/') {
    GTEST_SKIP() << "the launcher here is a shell script; on Windows the end-to-end test starts a "
                    "real one";
  }
  const std::string folder = testsupport::MakeTempDir("Games") + "/Iron Harbor/app/";
  const std::string record = testsupport::TempHome() + "/launched.txt";
  // The script writes its working directory and its arguments, each followed by a bar, to a
  // temporary file and then renames it. The polling loop below therefore finds either no record or
  // a complete one, never half of it.
  ASSERT_TRUE(testsupport::WriteFile(folder + "IHStarter.run",
                                     "#!/bin/sh\nprintf '%s|' \"$PWD\" \"$@\" > '" + record +
                                         ".tmp'\nmv '" + record + ".tmp' '" + record + "'\n"));
  // Starting the script needs the execute permission; without it no record would ever appear.
  ASSERT_EQ(chmod((folder + "IHStarter.run").c_str(), 0755), 0);
  platform::SettingsKey key;
  ASSERT_TRUE(key.Create(L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Iron Harbor"));
  ASSERT_TRUE(key.SetString(L"InstallLocation", Utf8ToWide(folder)));

  Create();
  // Handling this report writes the text and only posts WM_INSTALL_FINISHED, so the completed line
  // can be checked before the launch.
  FromWorker([](DownLoadControl::Delegate* d) { d->OnStatus(Completed, L""); });
  EXPECT_EQ(Text(L"download_status_1"), L"Installation completed.");
  // The launch, the close and the quit were queued: the loop ends at once.
  EXPECT_EQ(toolkit::CPaintManagerUI::MessageLoop(), 0);
  EXPECT_FALSE(window_->IsCreated());

  std::string launched;
  // The launcher is a process of its own and may finish after the loop has ended, so its record is
  // polled for up to 500 times 10 ms, five seconds in all.
  for (int i = 0; i < 500 && launched.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    launched = testsupport::ReadFile(record);
  }
  // The shell gives its working directory without a closing slash, while the install folder ends
  // in one.
  std::string folder_without_slash = folder.substr(0, folder.size() - 1);
  // One argument is expected after the folder: the space in front of /flag only separates it from
  // the program and does not arrive as part of it.
  EXPECT_EQ(launched, folder_without_slash + "|/flag=" + WideToUtf8(GetExecutableStem()) + "|");
}

TEST_F(MainWindowTest, CloseStopsTheRunningInstallationBeforeTheLoopEnds) {
  // The package-info service keeps the request waiting: the run is still
  // outstanding when the user closes the window.
  testsupport::TestHttpServer server;
  ASSERT_TRUE(server.ok());
  testsupport::Reply slow;
  // Long enough for the close click to arrive while the run is still waiting for its answer.
  slow.header_delay_ms = 5000;
  server.Route("/package/package-info", slow);
  // Has to be set before Create, because the window copies the configuration when it is built.
  config_.info_url = server.Url("/package/package-info") + "?code=qx_dl_installer";

  Create();
  Click(L"play_btn");
  ASSERT_NE(window_->controller(), nullptr);
  const auto start = std::chrono::steady_clock::now();
  // Waits until the server has seen the request; a click made earlier could close the window
  // before the run had got that far.
  while (server.Requests().empty() &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  Click(L"close_btn");
  // Stop has returned: the run has ended and its failure was posted ahead of
  // the quit message, so the loop shows it before it ends.
  EXPECT_EQ(toolkit::CPaintManagerUI::MessageLoop(), 0);
  // The label can still be read because the close button only stops the run and posts the quit;
  // the window itself exists until the fixture destroys it.
  EXPECT_EQ(Text(L"download_status_1"), L"Install failed.100");
}

TEST_F(MainWindowTest, WindowClosedByTheDesktopStillEndsTheInstaller) {
  Create();
  // With a run started, the final message has a controller to stop as well as a loop to end.
  Click(L"play_btn");
  // A close request that is not our close button (the window manager's).
  window_->Close(IDCANCEL);
  // Should the window forget to end the loop, this ends it with another code.
  toolkit::StartMainLoopTimer(5000, [] { toolkit::PostQuitMessage(7); });
  // The result tells the two quits apart: 0 comes from the window's own final message, 7 from the
  // timer above.
  EXPECT_EQ(toolkit::CPaintManagerUI::MessageLoop(), 0);
  EXPECT_FALSE(window_->IsCreated());
}

}  // namespace
