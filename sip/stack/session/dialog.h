#pragma once

#include <optional>
#include <string>

#include "sip/stack/packet/builders.h"
#include "sip/stack/session/route_set.h"

namespace velafon {

/// What tells one dialog from another: the Call-ID, and each side's URI with its tag.
struct CDialogId {
  void InitFromRequest(const CPacketSIP2& received, const CPacketOutSIP2& response);
  void InitFromResponse(const CPacketOutSIP2& sent, const CPacketSIP2& response);

  std::string callId;
  CTaggedNameAddr local;
  CTaggedNameAddr remote;
};

/// The state of an answered call (RFC 3261, 12), and the messages that travel within it.
class CDialog {
 public:
  CDialog();
  ~CDialog();

  /// On the called side. Gives the response the request's Record-Route.
  void InitAsUAS(const CPacketSIP2& invite, CPacketOutSIP2& response);
  void InitAsUAC(const CPacketOutSIP2& invite, const CPacketSIP2& response);

  const CDialogId& GetId() const { return id_; }

  /// That of the peer's latest request; nothing until it has sent one.
  std::optional<uint32_t> GetRemoteCSeq() const { return remoteCSeq_; }

  Ref<CPacketOutSIP2> CreateRequest(ESIPMethod method, SIPTransport transport);

  /// Accepting a re-INVITE also takes its Contact as the new target.
  Ref<CPacketOutSIP2> CreateResponse(const CPacketSIP2& request, SIPStatus status);

 private:
  /// How a request travels (RFC 3261, 12.2.1.1).
  struct Path {
    CSIPURL requestURI;
    CSIPURL nextHop;
    std::unique_ptr<CHeaderRoute> route;
  };

  Path MakePath() const;
  void TakeTarget(const CPacketSIP2& packet);

  CDialogId id_;
  uint32_t localCSeq_ = 0;
  std::optional<uint32_t> remoteCSeq_;
  CRouteSet routeSet_;
  CSIPURL remoteTarget_;
};

}  // namespace velafon
