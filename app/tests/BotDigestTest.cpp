// One game on every build: the bot's session ends on the digest recorded in
// tests/bot-run.expected, which the WebAssembly smoke check compares too. And the
// session's save, held in memory while it played, is in the file once it ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "app/Sim.h"
#include "content/DataLoader.h"
#include "platform/FileSaveBackend.h"
#include "platform/SaveStore.h"
#include "run/SavedState.h"

namespace th {
namespace {
namespace fs = std::filesystem;

std::string Digest(const std::string& text) {
  std::smatch m;
  return std::regex_search(text, m, std::regex("digest = ([0-9a-f]{16})")) ? m[1].str() : "";
}

TEST(BotDigestTest, TheBotSessionEndsOnTheRecordedDigestWithItsSaveInTheFile) {
  std::ifstream expectedFile(TH_SOURCE_DIR "/tests/bot-run.expected");
  std::stringstream expected;
  expected << expectedFile.rdbuf();
  ASSERT_NE(Digest(expected.str()), "") << "tests/bot-run.expected has no digest line";

  fs::path dir = fs::temp_directory_path() / ("th-bot-digest-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  SimOptions options;
  options.runs = 2;
  options.seed = 1;
  options.saveDir = (dir / "save").string();
  options.record = (dir / "session.log").string();
  std::ostringstream out, err;
  ASSERT_EQ(RunSim(options, LoadGameData(TH_SOURCE_DIR "/data"), out, err), 0) << err.str();
  EXPECT_EQ(Digest(err.str()), Digest(expected.str())) << out.str();

  SaveStore saved(std::make_unique<FileSaveBackend>((dir / "save" / "save.dat").string()));
  EXPECT_TRUE(saved.Has(SavedState::kThunderAmount));
  EXPECT_GT(saved.GetInt(SavedState::kWaveCountHighest), 0);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace th
