#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/bytes.h"
#include "platform/socket.h"

namespace velafon::test {

/// The host's only name server while it lives, at 127.0.0.53. It answers nothing by itself: the
/// test reads each query and answers it, or leaves the resolver to give up after 30 seconds.
class NameServer {
 public:
  NameServer();
  NameServer(const NameServer&) = delete;
  NameServer& operator=(const NameServer&) = delete;
  ~NameServer();

  /// Takes in the queries that have come, and gives how many have come in all.
  size_t CountQueries();
  /// The name asked for by the oldest query that is not answered; empty if there is none.
  std::string GetQueriedName();

  /// Answer the oldest query that is not answered.
  void Answer(uint32_t address);
  void AnswerNoSuchName();

 private:
  void Reply(uint8_t code, const Bytes& record);

  struct Query {
    Bytes message;
    sockaddr_in sender;
  };

  std::string sources_;  ///< What the host's name service read before.
  Socket socket_;
  std::deque<Query> waiting_;
  size_t count_ = 0;
};

}  // namespace velafon::test
