#pragma once

// What the window probe tells of the windows, written as it is described: the same compact JSON
// array as a whole document would give, handed on a piece at a time. A list of a hundred thousand
// rows described whole would take the program some 170 MB, which its allocator then keeps, so a
// test would see the probe's memory as the program's.

#include <functional>
#include <utility>

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonDocument>
#include <QJsonObject>

namespace velafon::test {

class DescriptionStream {
 public:
  /// What is handed on at once, unless one element is longer.
  static constexpr qsizetype kPieceSize = 64 * 1024;

  /// `send` takes each piece; after it has refused one, the rest is dropped.
  explicit DescriptionStream(std::function<bool(QByteArrayView)> send) : send_(std::move(send)) {
    pending_.reserve(2 * kPieceSize);
    pending_.append('[');
  }
  DescriptionStream(const DescriptionStream&) = delete;
  DescriptionStream& operator=(const DescriptionStream&) = delete;

  void Add(const QJsonObject& element) {
    if (!first_) {
      pending_.append(',');
    }
    first_ = false;
    pending_.append(QJsonDocument(element).toJson(QJsonDocument::Compact));
    if (pending_.size() >= kPieceSize) {
      Flush();
    }
  }

  /// Closes the array and hands on what is left.
  void Finish() {
    pending_.append(']');
    Flush();
  }

 private:
  void Flush() {
    sending_ = sending_ && send_(pending_);
    pending_.resize(0);  // Keeps its room for the next piece.
  }

  std::function<bool(QByteArrayView)> send_;
  QByteArray pending_;
  bool first_ = true;
  bool sending_ = true;
};

}  // namespace velafon::test
