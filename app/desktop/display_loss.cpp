#include "app/desktop/display_loss.h"

#include <cstdlib>
#include <string_view>
#include <utility>

#include <QString>

namespace velafon {
namespace {

/// What Qt warns right before its exit().
constexpr std::string_view kConnectionBroke = "The X11 connection broke";
/// Qt's status for it.
constexpr int kExitDisplayLost = 1;

DisplayLoss::Handler lossHandler;
QtMessageHandler forward = nullptr;

void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  forward(type, context, message);
  if (type == QtWarningMsg && message.startsWith(QLatin1String(kConnectionBroke)) && lossHandler) {
    // Once: what it does may make Qt warn again.
    std::exchange(lossHandler, nullptr)();
    std::_Exit(kExitDisplayLost);
  }
}

}  // namespace

DisplayLoss::DisplayLoss(Handler onLoss) : previous_(qInstallMessageHandler(OnMessage)) {
  forward = previous_;
  lossHandler = std::move(onLoss);
}

DisplayLoss::~DisplayLoss() {
  lossHandler = nullptr;
  qInstallMessageHandler(previous_);
}

}  // namespace velafon
