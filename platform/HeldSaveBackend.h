#pragma once
// The save of a session that is being rebuilt from its input log: it reads the save as it was when
// the session began (the log's own copy) rather than what the backend beneath holds now, and holds
// every write in memory until the rebuild is known to be right. Release() then gives the latest
// bytes to the backend beneath and forwards every later write; a rebuild that is abandoned is
// simply dropped, and the progress beneath is never touched.
//
// Whether the session may write at all is the backend beneath's to say (another process on the
// same save folder, another tab): its Load is asked for that, and its bytes are not used.
#include <memory>
#include <string>
#include <string_view>

#include "platform/SaveBackend.h"

namespace th {

class HeldSaveBackend : public SaveBackend {
 public:
  HeldSaveBackend(std::unique_ptr<SaveBackend> beneath, std::string startBytes);

  SaveLoadResult Load() override;
  bool Store(std::string_view bytes, std::string& error) override;
  // Damaged bytes are kept aside beneath at once: they are no progress of the rebuilt session.
  std::string KeepAside(std::string_view bytes, std::string& error) override;
  std::string Describe() const override { return beneath_->Describe(); }

  // From now on writes go beneath; the bytes held (if any write came) are written now. False, with
  // error, when that write fails (the save store tries again with its next write).
  bool Release(std::string& error);
  bool released() const { return released_; }

 private:
  std::unique_ptr<SaveBackend> beneath_;
  std::string start_;
  std::string held_;
  bool pending_ = false;
  bool released_ = false;
};

}  // namespace th
