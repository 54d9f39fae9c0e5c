// Every input of the fuzz corpus, the inputs that once broke a reader among them, goes through
// the fuzz targets' checks in the ordinary and sanitizer builds too.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fuzz/FuzzInputs.h"

namespace th {
namespace {

namespace fs = std::filesystem;

struct Corpus {
  const char* name;  // fuzz/corpus/<name>, and the target fuzz_<name>
  std::string (*check)(std::string_view);
};

void PrintTo(const Corpus& c, std::ostream* out) { *out << "fuzz/corpus/" << c.name; }

class FuzzReplay : public ::testing::TestWithParam<Corpus> {};

TEST_P(FuzzReplay, EveryCorpusInputIsHandled) {
  const fs::path dir = fs::path(TH_SOURCE_DIR) / "fuzz" / "corpus" / GetParam().name;
  std::vector<fs::path> inputs;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file()) inputs.push_back(entry.path());
  std::sort(inputs.begin(), inputs.end());
  ASSERT_FALSE(inputs.empty()) << dir;
  for (const fs::path& input : inputs) {
    std::ifstream in(input, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(GetParam().check(bytes.str()), "") << input.filename();
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay,
                         ::testing::Values(Corpus{"save_file", CheckSaveFileInput},
                                           Corpus{"data_loader", CheckDataFileInput},
                                           Corpus{"script_parser", CheckScriptInput},
                                           Corpus{"script_runner", CheckScriptRunInput},
                                           Corpus{"replay_reader", CheckReplayInput},
                                           Corpus{"bridge_calls", CheckBridgeCallsInput}),
                         [](const ::testing::TestParamInfo<Corpus>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace th
