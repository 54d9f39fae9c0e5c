/*
 * Plays a kept input log into a fresh engine, with at_ marking how far it got. Save comes first,
 * then StartAt if a snapshot was put back, then Play until it returns true, Check, and Release;
 * PlayAndCheck joins playing and checking.
 */
#include "app/SessionRebuild.h"

#include <algorithm>

#include "platform/Engine.h"

namespace th {

// replay_ reads the member log_, not the moved-from parameter, so log_ must stay declared before
// it.
SessionRebuild::SessionRebuild(std::string log) : log_(std::move(log)), replay_(log_) {}

std::unique_ptr<SaveBackend> SessionRebuild::Save(std::unique_ptr<SaveBackend> beneath) {
  auto held = std::make_unique<HeldSaveBackend>(std::move(beneath), replay_.SaveFile());
  held_ = held.get();
  return held;
}

void SessionRebuild::StartAt(size_t offset) {
  const size_t begin = log_.find("\nbegin\n");
  // 7 is the length of "\nbegin\n", so the smallest offset accepted is the first byte after that
  // line.
  if (begin == std::string::npos || offset < begin + 7 || offset > replay_.bodyLength() || log_[offset - 1] != '\n')
    throw InputLogError(0, "the snapshot stands at " + std::to_string(offset) + ", which is no event of the kept log");
  const auto line = 1 + std::count(log_.begin(), log_.begin() + static_cast<std::ptrdiff_t>(offset), '\n');
  at_ = replay_.AtLine(static_cast<int>(line));
}

bool SessionRebuild::Play(Engine& engine, WidgetInput& widgets, const InputReplay::CommandRunner& command,
                          int64_t work) {
  return replay_.PlaySome(engine, widgets, command, at_, work);
}

std::string SessionRebuild::Check(const std::string& now) const {
  if (replay_.digest().empty() || now == replay_.digest()) return "";
  return "the rebuilt state has the digest " + now + ", not the recorded " + replay_.digest();
}

std::string SessionRebuild::PlayAndCheck(Engine& engine, WidgetInput& widgets,
                                         const InputReplay::CommandRunner& command,
                                         const std::function<std::string()>& now) {
  try {
    Play(engine, widgets, command);
    return Check(now());
  } catch (const InputLogError& e) {
    return e.what();
  }
}

// Without a call to Save nothing was held back, so there is nothing to fail.
bool SessionRebuild::Release(std::string& error) { return held_ ? held_->Release(error) : true; }

}  // namespace th
