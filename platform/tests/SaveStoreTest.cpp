/*
 * Runs SaveStore through launches, frames, failed writes and damaged saves, and checks what ends
 * up in memory, in the stored bytes, in the copies kept aside and in the log. The SaveStoreTest
 * cases reopen stores on one Disk through DiskBackend, so the bytes outlive the store as a file
 * outlives a process. The damage tests take a realistic save from RealSaveBytes, spoil it at one
 * position after another and load the result through a MemorySaveBackend. FileSaveTest repeats the
 * main promises on real files in a temporary directory, and the last test pins down the text
 * format itself.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cfloat>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/FileSaveBackend.h"
#include "platform/MemorySaveBackend.h"
#include "platform/SaveStore.h"

namespace th {
namespace {

// Saved bytes that live in the test, so they outlive each store the way a file outlives a launch.
struct Disk {
  // Without a value there is no save yet, which is not the same as a save of zero bytes.
  std::optional<std::string> bytes;
  // Counts attempts, so the writes that fail through failingWrites are included.
  int writes = 0;
  int failingWrites = 0;    // the next this many writes fail
  bool unreadable = false;  // Load reports a read error
  bool asideFails = false;  // KeepAside reports an error
  std::vector<std::string> keptAside;
};

// Keeps just a reference, so the Disk must outlive the store that owns this backend: a store with
// unsaved changes still writes from its destructor.
class DiskBackend : public SaveBackend {
 public:
  explicit DiskBackend(Disk& disk) : disk_(disk) {}
  SaveLoadResult Load() override {
    // Tested before bytes, so a disk can hold a save and still report a read error.
    if (disk_.unreadable) return {SaveLoadResult::Status::Failed, {}, "cannot read test disk", {}};
    if (!disk_.bytes) return {};
    return {SaveLoadResult::Status::Loaded, *disk_.bytes, {}, {}};
  }
  bool Store(std::string_view bytes, std::string& error) override {
    ++disk_.writes;
    if (disk_.failingWrites > 0) {
      --disk_.failingWrites;
      error = "test disk full";
      return false;
    }
    // Makes an owned copy, because the view is not guaranteed to stay valid after the call.
    disk_.bytes.emplace(bytes);
    return true;
  }
  // An empty name tells the caller that no copy was made, with the reason in error. Names count
  // from 1, since the copy is added before the size is read.
  std::string KeepAside(std::string_view bytes, std::string& error) override {
    if (disk_.asideFails) {
      error = "no room for a copy";
      return "";
    }
    disk_.keptAside.emplace_back(bytes);
    return "aside-" + std::to_string(disk_.keptAside.size());
  }
  std::string Describe() const override { return "test disk"; }

 private:
  Disk& disk_;
};

// GoogleTest builds a new fixture for each test, so the disk starts empty. Stores are locals of
// the test body and are destroyed before disk and log, which they refer to.
class SaveStoreTest : public ::testing::Test {
 protected:
  // A store on the test disk, as at a launch; its log lines collect in log.
  std::unique_ptr<SaveStore> Open() {
    // In "store = Open()" the new store is constructed before the old one is destroyed. Call Flush
    // first when there are changes; otherwise the old store writes them from its destructor, after
    // the new one was opened.
    return std::make_unique<SaveStore>(std::make_unique<DiskBackend>(disk),
                                       [this](const std::string& line) { log.push_back(line); });
  }

  Disk disk;
  std::vector<std::string> log;
};

// Comparing bits instead of floats tells -0.0 from 0.0 and lets a NaN equal itself.
uint32_t Bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

// Gives exact control over infinities and NaN payloads; 0x7fc00000, for instance, is a quiet NaN.
float FromBits(uint32_t b) {
  float f;
  std::memcpy(&f, &b, sizeof f);
  return f;
}

// Keys that stress the escaping: separators, escape look-alikes, control bytes, non-ASCII.
const std::vector<std::string> kAwkwardKeys = {
    "",     " ",     "a b", "trailing ",          "\\",   "\\s", "\\x41", "x\ny", "\r", "\t",
    "\x7f", "end 3", "I",   "thunderhold-save 1", "雷霆", "#"};

// Reading with a default must not create the key: Has stays false afterwards, so neither EndFrame,
// Flush nor the destructor finds a change to write.
TEST_F(SaveStoreTest, FreshInstallGivesDefaultsAndWritesNothing) {
  auto store = Open();
  EXPECT_EQ(store->GetInt("gemAmountKey", 100), 100);
  EXPECT_EQ(store->GetInt("tutkey"), 0);
  EXPECT_EQ(store->GetFloat("thunderamountkey", 200.f), 200.f);
  EXPECT_EQ(store->GetFloat("anything"), 0.f);
  EXPECT_FALSE(store->Has("gemAmountKey"));
  store->EndFrame();
  store->Flush();
  store.reset();
  EXPECT_EQ(disk.writes, 0);
  EXPECT_TRUE(log.empty());
}

TEST_F(SaveStoreTest, KeysAreExactAndCaseSensitive) {
  auto store = Open();
  store->SetInt("mapBestWavesKey10", 7);
  store->SetInt("tutkey", 3);
  store->Flush();
  // The first pass reads the store that made the changes, the second one reopened from the disk.
  // The default -5 differs from the stored 7 and 3 and from 0, so a missing key cannot pass for a
  // found one.
  for (int launch = 0; launch < 2; ++launch) {
    SCOPED_TRACE(launch == 0 ? "same launch" : "after reload");
    EXPECT_EQ(store->GetInt("mapBestWavesKey10", -5), 7);
    EXPECT_EQ(store->GetInt("tutkey", -5), 3);
    for (const char* other : {"mapBestWavesKey1", "mapBestWavesKey100", "mapBestWavesKey",
                              "mapbestwaveskey10", "mapBestWavesKey10 ", "tutKey", "Tutkey"}) {
      EXPECT_EQ(store->GetInt(other, -5), -5) << other;
      EXPECT_FALSE(store->Has(other)) << other;
    }
    store = Open();
  }
}

TEST_F(SaveStoreTest, AWriteOfTheOtherTypeReplacesTheValueAndItsType) {
  auto store = Open();
  store->SetInt("gems", 5);
  store->SetFloat("gems", 1.5f);
  store->Flush();
  store = Open();
  EXPECT_EQ(store->GetFloat("gems", -1.f), 1.5f);
  EXPECT_EQ(disk.keptAside.size(), 0u) << "the value replaced was this session's own";
}

// A valid record of the other type than the game reads (an edited or foreign save): a number is
// converted, anything the conversion would lose is kept aside before the record is replaced,
// and each key is logged once.
TEST_F(SaveStoreTest, ARecordOfTheOtherTypeIsConvertedOrKeptAsideNeverDroppedUnseen) {
  // One stored record and what a read of the other type must give. The want field of the type that
  // is not read stays 0 and is not checked.
  struct Case {
    const char* name;
    SaveValue stored;
    bool readAsInt;     // the game reads an integer (else a float)
    int32_t wantInt;    // read with the default 100
    float wantFloat;    // read with the default 200
    bool keptAside;     // the save is kept before the game's write replaces the record
  };
  const float nan = FromBits(0x7fc00000);
  // A fraction is cut off (12.75 gives 12) and a value out of range is clamped (1e20 gives
  // INT32_MAX). NaN and infinity have no integer to convert to, so the caller's default 100 comes
  // back. 16777217 is 2^24 + 1, one bit more than a float's significand holds, and becomes
  // 16777216. 5000 and 949 convert exactly, so nothing needs keeping.
  const Case cases[] = {
      {"a whole float for an integer", SaveValue::Float(5000.f), true, 5000, 0, false},
      {"a fraction for an integer", SaveValue::Float(12.75f), true, 12, 0, true},
      {"a huge float for an integer", SaveValue::Float(1e20f), true, INT32_MAX, 0, true},
      {"not a number for an integer", SaveValue::Float(nan), true, 100, 0, true},
      {"infinity for an integer", SaveValue::Float(FromBits(0xff800000)), true, 100, 0, true},
      {"an integer for a float", SaveValue::Int(949), false, 0, 949.f, false},
      {"an integer a float cannot hold", SaveValue::Int(16777217), false, 0, 16777216.f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case's store went out of scope with its loop pass, so it can no longer write to
    // the disk that is reset here.
    disk = Disk{};
    log.clear();
    const std::string saved = SaveFileFormat::Encode({{"gemAmountKey", c.stored}, {"tutkey", SaveValue::Int(3)}});
    disk.bytes = saved;
    auto store = Open();
    for (int read = 0; read < 3; ++read) {
      if (c.readAsInt) {
        EXPECT_EQ(store->GetInt("gemAmountKey", 100), c.wantInt);
      } else {
        EXPECT_EQ(store->GetFloat("gemAmountKey", 200.f), c.wantFloat);
      }
    }
    ASSERT_EQ(log.size(), 1u) << "one line per key, however often it is read";
    EXPECT_NE(log[0].find("gemAmountKey"), std::string::npos) << log[0];
    EXPECT_TRUE(disk.keptAside.empty()) << "nothing is kept while the record stays";

    // Reading alone leaves the record in place. This write is what destroys the original value, so
    // the copy must be made by the time the new save is stored.
    if (c.readAsInt) {
      store->SetInt("gemAmountKey", 120);
    } else {
      store->SetFloat("gemAmountKey", 250.5f);
    }
    store->Flush();
    // The copy is the whole save as it was loaded, not just the replaced record, and making it
    // adds the second log line.
    EXPECT_EQ(disk.keptAside, c.keptAside ? std::vector<std::string>{saved} : std::vector<std::string>{});
    EXPECT_EQ(log.size(), c.keptAside ? 2u : 1u);
    EXPECT_EQ(store->GetInt("tutkey"), 3);
  }
}

TEST_F(SaveStoreTest, ValuesSurviveAReloadBitForBit) {
  const std::vector<float> floats = {
      200.25f,
      0.1f,
      1234.567f,
      1.f / 3.f,
      16777215.f,
      FLT_MAX,
      -FLT_MIN,
      -0.0f,
      1e-45f,                // subnormal
      FromBits(0x7f800000),  // +inf
      FromBits(0xff800000),  // -inf
      FromBits(0x7fc12345),  // NaN with a payload
  };
  const std::vector<int32_t> ints = {0, -1, 1, INT32_MIN, INT32_MAX, 1000000007};
  auto store = Open();
  for (size_t i = 0; i < floats.size(); ++i) store->SetFloat("f" + std::to_string(i), floats[i]);
  for (size_t i = 0; i < ints.size(); ++i) store->SetInt("i" + std::to_string(i), ints[i]);
  std::vector<SaveEntry> before = store->Entries();
  store->Flush();

  store = Open();
  // The default 99 is not among the values, so a lost record shows up as a mismatch.
  for (size_t i = 0; i < floats.size(); ++i)
    EXPECT_EQ(Bits(store->GetFloat("f" + std::to_string(i), 99.f)), Bits(floats[i])) << i;
  for (size_t i = 0; i < ints.size(); ++i)
    EXPECT_EQ(store->GetInt("i" + std::to_string(i), 99), ints[i]) << i;
  // The entries include a NaN, so this holds only because SaveValue's equality does not follow
  // float comparison, where a NaN differs from itself.
  EXPECT_EQ(store->Entries(), before);
  EXPECT_TRUE(log.empty());
}

// Export and import: the progress as the save's text, and a whole save put in its place, which
// is written at once or, when the disk refuses it, leaves the progress as it was.
TEST_F(SaveStoreTest, TheProgressIsExportedAsTextAndReplacedWholeByAnImport) {
  auto store = Open();
  store->SetInt("gemAmountKey", 180);
  store->SetFloat("thunderamountkey", 949.5f);
  store->Flush();
  EXPECT_EQ(store->Contents(), *disk.bytes);

  const std::vector<SaveEntry> other = {{"gemAmountKey", SaveValue::Int(7)}, {"tutkey", SaveValue::Int(5)}};
  // The one failure is used up by the first ReplaceAll. Unlike a failed frame save, a refused
  // import is not left pending: the old value 180 stays and there is nothing unsaved to retry.
  disk.failingWrites = 1;
  EXPECT_FALSE(store->ReplaceAll(other));
  EXPECT_EQ(store->GetInt("gemAmountKey"), 180);
  EXPECT_FALSE(store->HasUnsavedChanges());
  EXPECT_TRUE(store->ReplaceAll(other));
  EXPECT_EQ(*disk.bytes, SaveFileFormat::Encode(other));
  // The import replaces the progress and does not merge into it, so a key absent from the new
  // entries is gone.
  EXPECT_FALSE(store->Has("thunderamountkey"));

  // From here on changes stay in memory. The Flush below leaves the imported bytes untouched,
  // Problem returns the reason given here, and a further import is refused.
  store->StopWriting("another tab has taken over the game");
  store->SetInt("gemAmountKey", 8);
  store->Flush();
  EXPECT_EQ(*disk.bytes, SaveFileFormat::Encode(other));
  EXPECT_EQ(store->Problem(), "another tab has taken over the game");
  EXPECT_FALSE(store->ReplaceAll({}));
}

TEST_F(SaveStoreTest, AnyKeySurvivesAReload) {
  auto store = Open();
  // Each key gets its own number, so two keys that were escaped to the same text would show as a
  // wrong value as well as a wrong entry count.
  for (size_t i = 0; i < kAwkwardKeys.size(); ++i) store->SetInt(kAwkwardKeys[i], int32_t(i) + 10);
  store->Flush();
  store = Open();
  EXPECT_EQ(store->Entries().size(), kAwkwardKeys.size());
  for (size_t i = 0; i < kAwkwardKeys.size(); ++i)
    EXPECT_EQ(store->GetInt(kAwkwardKeys[i], -1), int32_t(i) + 10) << "key #" << i;
  EXPECT_TRUE(log.empty());
}

TEST_F(SaveStoreTest, WritesWithinAFrameCostOneSave) {
  auto store = Open();
  for (int i = 0; i < 100; ++i) {
    // The loop ends with thunderamountkey at 200 + 99 = 299 and atklevelkey0 at 98, the last i
    // divisible by 7. Setting those same values again further down is therefore no change and
    // costs no write.
    store->SetFloat("thunderamountkey", 200.f + i);
    store->SetInt("atklevelkey" + std::to_string(i % 7), i);
  }
  EXPECT_EQ(disk.writes, 0);
  store->EndFrame();
  EXPECT_EQ(disk.writes, 1);
  store->EndFrame();  // nothing changed
  EXPECT_EQ(disk.writes, 1);

  store->SetFloat("thunderamountkey", 299.f);  // the values it already holds
  store->SetInt("atklevelkey0", 98);
  store->EndFrame();
  store->Flush();
  EXPECT_EQ(disk.writes, 1);

  store->SetInt("gemAmountKey", 101);
  // Flush writes at once and leaves nothing pending, so the EndFrame that follows adds no write
  // and the count goes from 1 to 2.
  store->Flush();  // at a scene load, mid-frame
  store->EndFrame();
  EXPECT_EQ(disk.writes, 2);

  store->SetInt("gemAmountKey", 102);
  store.reset();  // leaving with an unsaved change still saves it
  EXPECT_EQ(disk.writes, 3);
  EXPECT_EQ(Open()->GetInt("gemAmountKey"), 102);
}

TEST_F(SaveStoreTest, FailedWriteIsRetriedAndLoggedOnce) {
  auto store = Open();
  disk.failingWrites = 3;
  store->SetInt("gemAmountKey", 120);
  // Frames 1 to 3 fail and keep the change pending, frame 4 saves it, and frame 5 has nothing left
  // to do. The log gets one line for the first failure and one for the recovery, not one per
  // attempt.
  for (int frame = 0; frame < 5; ++frame) store->EndFrame();
  EXPECT_EQ(disk.writes, 4);  // three failures, then the save that worked
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[0].find("test disk full"), std::string::npos) << log[0];
  EXPECT_NE(log[1].find("written again"), std::string::npos) << log[1];
  EXPECT_EQ(Open()->GetInt("gemAmountKey"), 120);
}

TEST_F(SaveStoreTest, SaveThatCannotBeReadOrKeptAsideIsNeverOverwritten) {
  auto damaged = SaveFileFormat::Encode({{"gemAmountKey", SaveValue::Int(5)}});
  // Flipping one bit makes the save count as damaged, so the store has to keep a copy before it
  // may write. In the unreadable case loading fails before these bytes matter.
  damaged[damaged.size() / 2] ^= 1;
  struct Case {
    const char* name;
    bool unreadable;
    bool asideFails;
  };
  for (Case c : {Case{"unreadable", true, false}, Case{"no room for a copy", false, true}}) {
    SCOPED_TRACE(c.name);
    disk = Disk{damaged, 0, 0, c.unreadable, c.asideFails, {}};
    log.clear();
    auto store = Open();
    EXPECT_FALSE(store->Writable());
    store->SetInt("gemAmountKey", 7);
    EXPECT_EQ(store->GetInt("gemAmountKey"), 7);  // the session plays on in memory
    // EndFrame and the destructor are both points where a pending change is normally written; here
    // neither may even try, so writes stays 0.
    store->EndFrame();
    store.reset();
    EXPECT_EQ(disk.writes, 0);
    EXPECT_EQ(disk.bytes, damaged);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("without saving"), std::string::npos) << log[0];
  }
}

// A save as the game writes it: mixed types, awkward keys.
std::string RealSaveBytes() {
  Disk disk;
  {
    // The inner scope matters: the store writes the save when it is destroyed, and until then
    // disk.bytes is empty and must not be dereferenced.
    SaveStore store(std::make_unique<DiskBackend>(disk));
    store.SetInt("gemAmountKey", 100);
    store.SetFloat("thunderamountkey", 212.75f);
    store.SetInt("mapBestWavesKey10", 41);
    store.SetInt("currentCardKey3", -1);
    store.SetFloat("tiny", 1e-45f);
    // Every third key, from index 0 to 15, adds six records to the five above. The damage tests
    // open a store for nearly every byte of this save, so its length sets their running time.
    for (size_t i = 0; i < kAwkwardKeys.size(); i += 3) store.SetInt(kAwkwardKeys[i], int32_t(i));
  }
  return *disk.bytes;
}

// Where each record line of a save ends (not counting its newline), with its entry.
struct RecordLine {
  // Offsets into the save's bytes; end is the position of the newline, so the record is the
  // half-open range from begin to end.
  size_t begin, end;
  SaveEntry entry;
};

// Pairs decoded entries with lines by position, so it needs an undamaged save: a record dropped by
// Decode would shift all later pairs. It also relies on newlines inside keys being escaped.
std::vector<RecordLine> RecordLines(const std::string& bytes) {
  std::vector<SaveEntry> entries = SaveFileFormat::Decode(bytes).entries;
  std::vector<RecordLine> lines;
  size_t begin = bytes.find('\n') + 1;  // after the header
  for (const SaveEntry& e : entries) {  // records follow the header one per line, in order
    size_t end = bytes.find('\n', begin);
    lines.push_back({begin, end, e});
    begin = end + 1;
  }
  return lines;
}

TEST(SaveStoreDamageTest, EveryTruncationKeepsEveryIntactRecord) {
  const std::string full = RealSaveBytes();
  const std::vector<RecordLine> lines = RecordLines(full);
  ASSERT_GE(lines.size(), 8u);

  // Covers both ends: length 0 is a save that exists but is empty, which counts as damaged, and
  // the full size is the uncut save, which must load without a log line.
  for (size_t length = 0; length <= full.size(); ++length) {
    SCOPED_TRACE("cut to " + std::to_string(length) + " of " + std::to_string(full.size()));
    const std::string cut = full.substr(0, length);
    std::vector<SaveEntry> expected;
    // A record survives once its whole line is there, even without the newline: with length equal
    // to l.end, the cut falls just before it.
    for (const RecordLine& l : lines)
      if (l.end <= length) expected.push_back(l.entry);
    const bool damaged = length + 1 < full.size();  // only the last newline may go unnoticed

    auto backend = std::make_unique<MemorySaveBackend>(cut);
    // Taken before the move, because the unique_ptr is empty afterwards. The backend object itself
    // stays where it is, so the reference is valid as long as the store lives.
    MemorySaveBackend& memory = *backend;
    std::vector<std::string> log;
    SaveStore store(std::move(backend), [&](const std::string& line) { log.push_back(line); });
    ASSERT_EQ(store.Entries(), expected);
    ASSERT_EQ(log.size(), damaged ? 1u : 0u);
    ASSERT_EQ(memory.KeptAside(),
              damaged ? std::vector<std::string>{cut} : std::vector<std::string>{});

    store.EndFrame();  // a damaged save is replaced by a clean one at the next frame
    if (damaged) {
      SaveFileContents rewritten = SaveFileFormat::Decode(*memory.Bytes());
      ASSERT_FALSE(rewritten.Damaged());
      ASSERT_EQ(rewritten.entries, expected);
    }
  }
}

TEST(SaveStoreDamageTest, AChangedByteLosesOnlyTheRecordOnItsLine) {
  const std::string full = RealSaveBytes();
  const std::vector<RecordLine> lines = RecordLines(full);
  for (size_t pos = 0; pos < full.size(); ++pos) {
    // Changing a newline would join two lines and so affect more than one record.
    if (full[pos] == '\n') continue;
    SCOPED_TRACE("byte " + std::to_string(pos));
    std::string bad = full;
    bad[pos] ^= 1;  // never turns a byte of the file into a newline
    // A position in the header or the end line lies in no record's range, so all entries are
    // expected then, yet the damage must still be logged and the save kept aside.
    std::vector<SaveEntry> expected;
    for (const RecordLine& l : lines)
      if (pos < l.begin || pos >= l.end) expected.push_back(l.entry);

    auto backend = std::make_unique<MemorySaveBackend>(bad);
    MemorySaveBackend& memory = *backend;
    std::vector<std::string> log;
    SaveStore store(std::move(backend), [&](const std::string& line) { log.push_back(line); });
    ASSERT_EQ(store.Entries(), expected);
    ASSERT_EQ(log.size(), 1u);
    ASSERT_EQ(memory.KeptAside(), std::vector<std::string>{bad});
  }
}

TEST(SaveStoreDamageTest, AMissingLineIsNoticed) {
  const std::string full = RealSaveBytes();
  for (const RecordLine& gone : RecordLines(full)) {
    SCOPED_TRACE(gone.entry.key);
    std::string bad = full;
    // The extra 1 takes the newline too, so the remaining lines are all intact in themselves. What
    // no longer fits is the end line, which carries the number of records.
    bad.erase(gone.begin, gone.end + 1 - gone.begin);
    auto backend = std::make_unique<MemorySaveBackend>(bad);
    MemorySaveBackend& memory = *backend;
    std::vector<std::string> log;
    SaveStore store(std::move(backend), [&](const std::string& line) { log.push_back(line); });
    ASSERT_FALSE(store.Has(gone.entry.key));
    ASSERT_EQ(log.size(), 1u);
    ASSERT_EQ(memory.KeptAside(), std::vector<std::string>{bad});
  }
}

// Gives each test its own directory, so Files lists just what that test's backend and helpers
// created.
class FileSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so it needs a writable buffer, and pattern holds
    // the real name afterwards.
    std::string pattern = ::testing::TempDir() + "th-save-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    path = (dir / "progress.save").string();
  }
  // Runs after the test body, when its local stores are gone, so no late save from a destructor
  // can meet a missing directory.
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::unique_ptr<SaveStore> Open() {
    return std::make_unique<SaveStore>(std::make_unique<FileSaveBackend>(path),
                                       [this](const std::string& line) { log.push_back(line); });
  }
  static std::string Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void Write(const std::string& file, const std::string& bytes) {
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before the caller opens it again.
    std::ofstream(file, std::ios::binary) << bytes;
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& f : std::filesystem::directory_iterator(dir))
      names.push_back(f.path().filename().string());
    // The directory iterator gives no particular order, and the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path dir;
  std::string path;
  std::vector<std::string> log;
};

TEST_F(FileSaveTest, StoreReplacesTheWholeFileAndLeavesNoTemporary) {
  FileSaveBackend backend(path);
  EXPECT_EQ(backend.Load().status, SaveLoadResult::Status::Absent);
  std::string error;
  // The long content goes first: writing "short" over it without replacing the file would leave
  // old bytes behind it.
  ASSERT_TRUE(backend.Store(std::string(5000, 'a'), error)) << error;
  ASSERT_TRUE(backend.Store("short", error)) << error;
  SaveLoadResult loaded = backend.Load();
  EXPECT_EQ(loaded.status, SaveLoadResult::Status::Loaded);
  EXPECT_EQ(loaded.bytes, "short");
  EXPECT_EQ(Files(), std::vector<std::string>{"progress.save"});
}

TEST_F(FileSaveTest, DamagedFileIsKeptAsideWithoutOverwritingAndRewrittenClean) {
  auto store = Open();
  store->SetInt("gemAmountKey", 140);
  store->SetFloat("thunderamountkey", 250.5f);
  store->SetInt("tutkey", 4);
  store.reset();

  const std::string clean = Read(path);
  std::vector<std::string> damagedCopies;
  for (int launch = 1; launch <= 2; ++launch) {
    SCOPED_TRACE("launch " + std::to_string(launch));
    std::string bad = Read(path);
    size_t line = bad.find("thunderamountkey");
    // Launch 1 turns the n of "thunder" into o and launch 2 the d into e, so the two damaged
    // copies differ and a mix-up between them would be noticed.
    bad[line + 2 + launch] ^= 1;  // a damage of its own at each launch
    Write(path, bad);
    damagedCopies.push_back(bad);

    log.clear();
    store = Open();
    EXPECT_EQ(store->GetInt("gemAmountKey"), 140);
    EXPECT_EQ(store->GetInt("tutkey"), 4);
    EXPECT_EQ(store->GetFloat("thunderamountkey", -1.f), -1.f);
    // The second launch finds the name ending in 1 taken and must move on to 2 instead of
    // overwriting the first copy.
    const std::string aside = path + ".damaged-" + std::to_string(launch);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find(path + " was damaged"), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("kept as " + aside), std::string::npos) << log[0];
    for (int n = 1; n <= launch; ++n)  // earlier copies are still there, unchanged
      EXPECT_EQ(Read(path + ".damaged-" + std::to_string(n)), damagedCopies[n - 1]);

    store->EndFrame();  // rewritten clean, without the lost record
    EXPECT_FALSE(SaveFileFormat::Decode(Read(path)).Damaged());
    // Setting the lost value again must bring back the original file byte for byte, which also
    // gives the next launch an undamaged file to start from.
    store->SetFloat("thunderamountkey", 250.5f);
    store.reset();
    EXPECT_EQ(Read(path), clean);
  }
  EXPECT_EQ(Files(), (std::vector<std::string>{"progress.save", "progress.save.damaged-1",
                                               "progress.save.damaged-2"}));
}

TEST_F(FileSaveTest, UnreadableSaveIsLeftAlone) {
  // A directory at the save's path must count as a failed read, not as a missing save; otherwise
  // the store would take this for a first launch and try to write there.
  std::filesystem::create_directory(path);  // something is there, but it cannot be read
  auto store = Open();
  store->SetInt("gemAmountKey", 7);
  store->Flush();
  store.reset();
  EXPECT_TRUE(std::filesystem::is_directory(path));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find(path), std::string::npos) << log[0];
}

TEST(SaveFileFormatTest, FileReadsAsTextWithOneRecordPerLine) {
  std::string bytes = SaveFileFormat::Encode(
      {{"thunderamountkey", SaveValue::Float(200.25f)}, {"gem key", SaveValue::Int(-3)}});
  std::vector<std::string> lines;
  std::stringstream s(bytes);
  // Cuts the nine characters that end each line, so just the readable part is compared. A line
  // shorter than nine would make the subtraction wrap around, and substr would then return it
  // whole.
  for (std::string l; std::getline(s, l);) lines.push_back(l.substr(0, l.size() - 9));
  // The space in "gem key" is written as \s, because plain spaces separate the fields. A float
  // appears as its bits in hex, 43484000 for 200.25, followed by the decimal form, and the end
  // line counts the two records.
  EXPECT_EQ(lines, (std::vector<std::string>{"thunderhold-save 1", "I gem\\skey -3",
                                             "F thunderamountkey 43484000 200.25", "end 2"}));
}

}  // namespace
}  // namespace th
