#pragma once
// How the device reaches the network. A setting here: the analytics reads it to mark whether an
// event was sent while connected, and scripts switch it to try the offline case.
namespace th {

class NetworkReachability {
 public:
  enum class Status { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

  Status reachable = Status::ViaLocalAreaNetwork;

  // True for any kind of connection.
  bool IsReachable() const { return reachable != Status::NotReachable; }
};

}  // namespace th
