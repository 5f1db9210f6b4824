#include "tests/system/probe/description_stream.h"

#include <algorithm>
#include <vector>

#include <QJsonArray>
#include <gtest/gtest.h>

namespace velafon::test {
namespace {

QJsonObject Row(int number) {
  return {{"kind", "Row"},
          {"text", QString("Given%1|Family \"%1\"|Järvenpää").arg(number)},
          {"rect", QJsonArray{0, number * 18, 400, 18}},
          {"checked", number % 2 == 0}};
}

struct Received {
  QByteArray whole;
  std::vector<qsizetype> pieces;
};

// The reader parses what it is given as one document, so the pieces must make up exactly what the
// whole array would have been, while none of them grows with the number of rows.
TEST(DescriptionStreamTest, HandsOnTheWholeArrayInPiecesOfBoundedSize) {
  for (const int rows : {0, 1, 20000}) {
    Received received;
    QJsonArray whole;
    {
      DescriptionStream stream([&](QByteArrayView piece) {
        received.whole.append(piece);
        received.pieces.push_back(piece.size());
        return true;
      });
      for (int number = 0; number < rows; ++number) {
        stream.Add(Row(number));
        whole.append(Row(number));
      }
      stream.Finish();
    }
    EXPECT_EQ(received.whole, QJsonDocument(whole).toJson(QJsonDocument::Compact)) << rows;
    const qsizetype row = QJsonDocument(Row(rows)).toJson(QJsonDocument::Compact).size();
    EXPECT_LE(*std::ranges::max_element(received.pieces), DescriptionStream::kPieceSize + row + 1)
        << rows;
    EXPECT_EQ(received.pieces.size() > 1, received.whole.size() > DescriptionStream::kPieceSize)
        << rows;
  }
}

TEST(DescriptionStreamTest, StopsSendingOnceTheReaderHasGone) {
  int offered = 0;
  DescriptionStream stream([&](QByteArrayView /*piece*/) {
    ++offered;
    return false;
  });
  for (int number = 0; number < 20000; ++number) {
    stream.Add(Row(number));
  }
  stream.Finish();
  EXPECT_EQ(offered, 1);
}

}  // namespace
}  // namespace velafon::test
