/*
 * Asks a program over a Unix socket what its windows show, and turns the JSON answer into
 * ScreenElement values for tests to search. ReadScreenElements drives this: Ask collects the raw
 * bytes, the parsed answer must be an array, and ToElement converts each entry. Target::Matches
 * then compares one element with the fields a test has given, and the stream operators describe
 * both types in messages.
 */
#include "tests/system/support/screen_element.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/descriptor.h"
#include "tests/support/wait.h"

namespace velafon::test {
namespace {

QByteArray Ask(const std::string& socketPath) {
  const Descriptor connection(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const timeval patience{.tv_sec = kPatienceMs / 1000};
  // The limit holds for each read. When it runs out, read returns -1 and ends the loop below just
  // as the end of the stream does, so a program that stays silent cannot hang the test.
  setsockopt(connection.Get(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof(patience));
  sockaddr_un address{.sun_family = AF_UNIX};
  socketPath.copy(address.sun_path, sizeof(address.sun_path) - 1);
  QByteArray answer;
  if (connect(connection.Get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
    char buffer[4096];
    for (ssize_t size = 0; (size = read(connection.Get(), buffer, sizeof(buffer))) > 0;) {
      answer.append(buffer, size);
    }
  }
  return answer;
}

// A field missing from the JSON becomes empty, 0 or false.
ScreenElement ToElement(const QJsonValue& value) {
  const QJsonValue rect = value["rect"];
  return {.window = value["window"].toString().toStdString(),
          .windowId = static_cast<uint32_t>(value["windowId"].toInteger()),
          .isWindow = value["isWindow"].toBool(),
          .kind = value["kind"].toString().toStdString(),
          .id = value["id"].toInt(),
          .text = value["text"].toString().toStdString(),
          .rect = {rect[0].toInt(), rect[1].toInt(), rect[2].toInt(), rect[3].toInt()},
          .enabled = value["enabled"].toBool(),
          .checked = value["checked"].toBool(),
          .focused = value["focused"].toBool(),
          .underMouse = value["underMouse"].toBool()};
}

}  // namespace

bool Target::Matches(const ScreenElement& element) const {
  const bool byText = text || !containing.empty();
  // With the kind left out, {.id = 5} passes over the rows of list 5, but {.id = 5, .containing =
  // "Bob"} can pick one of them.
  const bool kindFits = kind.empty() ? byText || element.kind != "Row" : kind == element.kind;
  // An optional that is not set falls back to the element's own value and so fits; an empty piece
  // of text is found in any text.
  return kindFits && (id == 0 || id == element.id) && text.value_or(element.text) == element.text &&
         element.text.find(containing) != std::string::npos &&
         (window.empty() || window == element.window) &&
         (windowId == 0 || windowId == element.windowId) &&
         enabled.value_or(element.enabled) == element.enabled &&
         checked.value_or(element.checked) == element.checked;
}

std::ostream& operator<<(std::ostream& stream, const ScreenElement& element) {
  return stream << element.window << ": " << element.kind << ' ' << element.id << " \""
                << element.text << '"' << (element.enabled ? "" : " disabled")
                << (element.checked ? " checked" : "") << (element.focused ? " focused" : "");
}

std::ostream& operator<<(std::ostream& stream, const Target& target) {
  return stream << target.window << ": " << target.kind << ' ' << target.id << " \""
                << target.text.value_or(target.containing) << '"';
}

std::optional<std::vector<ScreenElement>> ReadScreenElements(const std::string& socketPath) {
  const QJsonDocument answer = QJsonDocument::fromJson(Ask(socketPath));
  // No connection or a cut-off answer ends here. An empty array does not: it gives an empty list.
  if (!answer.isArray()) {
    return std::nullopt;
  }
  const QJsonArray values = answer.array();
  std::vector<ScreenElement> elements;
  for (const QJsonValue value : values) {
    elements.push_back(ToElement(value));
  }
  return elements;
}

}  // namespace velafon::test
