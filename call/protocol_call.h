#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "call/call_notification.h"
#include "call/session_info.h"
#include "call/user_interface.h"
#include "core/protocol.h"

namespace velafon {

/// Base of every call. Its protocol identifier is the call identifier, and names the media session
/// that it has for as long as it exists. A call speaks to the call manager, its upper neighbour,
/// only by notifications, of which NotifyEnded is the last.
class CProtocolCall : public Protocol {
 public:
  ~CProtocolCall() override;

  /// Null if there is no such protocol or it is not a call.
  static CProtocolCall* FindCall(ProtocolId callId);

  /// False if construction failed; the creator then discards the call.
  bool IsCreated() const { return created_; }
  /// The call manager.
  ProtocolId GetOwnerId() const { return owner_; }
  /// What was dialled; empty for incoming and hunting calls.
  const std::string& GetAddressString() const { return address_; }
  const SessionInfo& GetSessionInfo() const { return session_; }

  virtual bool Hangup() = 0;
  /// For an end of the program that cannot wait: the peer is told, but nothing of it is awaited.
  virtual bool HangupNow() { return Hangup(); }
  virtual bool Accept() = 0;
  virtual bool Reject() = 0;

  /// Switches both directions of the audio.
  virtual bool SetActive(bool active);
  virtual bool EnableIncomingAudio(bool enable) = 0;
  virtual bool EnableOutgoingAudio(bool enable) = 0;

  virtual bool CanHold() const { return false; }
  virtual bool CanResume() const { return false; }
  virtual bool Hold() { return false; }
  virtual bool Resume() { return false; }
  virtual bool SendDTMF(char /*key*/) { return false; }

  /// False for an incoming connection whose caller has not asked for a call yet: it takes no place
  /// among the calls that the phone takes, so silent connections cannot keep callers out.
  virtual bool IsOffered() const { return true; }
  /// False for a connection of a churn whose caller has not asked for a call: its lines are left
  /// out of the log, where the churn is counted instead.
  virtual bool IsLogged() const { return true; }

  /// The first reason with a code other than 0 stays; later ones are refused.
  virtual bool SetEndReason(int32_t code, std::string_view text, std::string_view details);

  void Notify(CallNotificationCode code);
  void NotifyEnded();

  /// Shows the text through the window, later and only if there is one.
  static void ReportToUser(std::string_view text, MessageType type) {
    velafon::ReportToUser(text, type);
  }

 protected:
  CProtocolCall(ProtocolId owner, std::string address, std::string name);

  /// The last step of a constructor that succeeded.
  void MarkCreated() { created_ = true; }
  SessionInfo& Session() { return session_; }

 private:
  ProtocolId owner_;
  std::string address_;
  SessionInfo session_;
  bool created_ = false;
};

}  // namespace velafon
