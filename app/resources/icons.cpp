/*
 * Paints the program's icons from vector shapes laid out on one small square grid. Each public
 * getter asks DrawOnce for its icon: the first request has MakeIcon paint the shape into one
 * pixmap per size, and later requests get the stored icon. The shape functions depend on the
 * painter that MakeIcon prepares, which is antialiased, has no pen and is scaled to the grid. The
 * store is a plain static map of pixmap icons, so the getters belong on the GUI thread.
 */
#include "app/resources/icons.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <utility>

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

namespace velafon {
namespace {

/// Every shape is laid out on a square of this size.
constexpr qreal kGrid = 16;

// These colours have no alpha byte. QColor's constructor from a QRgb ignores alpha and makes them
// opaque.
constexpr QRgb kLightBlue = 0x3B8EEA;
constexpr QRgb kDarkBlue = 0x1A5FB4;
constexpr QRgb kGreen = 0x1F9254;
constexpr QRgb kOrange = 0xD9730D;
constexpr QRgb kRed = 0xC9302C;
constexpr QRgb kGrey = 0x64748B;

using Drawing = std::function<void(QPainter&)>;

QPen RoundPen(const QColor& color, qreal width) {
  return {color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin};
}

// The outline ends where it begins, at (5.2, 3.3). fillPath takes its own brush and leaves the
// painter's alone, so the handset can go on top of any background.
void DrawHandset(QPainter& painter) {
  QPainterPath handset({5.2, 3.3});
  handset.quadTo(5.9, 2.9, 6.3, 3.6);
  handset.lineTo(7.2, 5.4);
  handset.quadTo(7.4, 5.9, 7.0, 6.3);
  handset.lineTo(6.2, 7.1);
  handset.quadTo(7.1, 8.9, 8.9, 9.8);
  handset.lineTo(9.7, 9.0);
  handset.quadTo(10.1, 8.6, 10.6, 8.8);
  handset.lineTo(12.4, 9.7);
  handset.quadTo(13.1, 10.1, 12.7, 10.8);
  handset.quadTo(11.8, 13.2, 9.7, 12.6);
  handset.cubicTo(6.7, 11.7, 4.3, 9.3, 3.4, 6.3);
  handset.quadTo(2.8, 4.2, 5.2, 3.3);
  painter.fillPath(handset, Qt::white);
}

void DrawProgram(QPainter& painter) {
  // The gradient is in grid units, so it spans the whole height at every pixmap size.
  QLinearGradient blue(0, 0, 0, kGrid);
  blue.setStops({{0, kLightBlue}, {1, kDarkBlue}});
  painter.setBrush(blue);
  painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3.5, 3.5);
  DrawHandset(painter);
  painter.setPen(RoundPen(Qt::white, 0.8));
  // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock, so 0 and
  // 90 * 16 give the upper right quarter. Both arcs are centred on (8.7, 7.3).
  painter.drawArc(QRectF(6.6, 5.2, 4.2, 4.2), 0, 90 * 16);
  painter.drawArc(QRectF(4.7, 3.3, 8, 8), 0, 90 * 16);
}

void DrawOtherProgram(QPainter& painter) {
  painter.setBrush(QColor(kGrey));
  painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
  DrawHandset(painter);
}

void DrawComputer(QPainter& painter) {
  painter.setBrush(QColor(kGrey));
  painter.drawRoundedRect(QRectF(1, 2, 14, 10), 1.5, 1.5);
  painter.drawRect(QRectF(7, 12, 2, 1));
  painter.drawRoundedRect(QRectF(4, 13, 8, 1.5), 0.7, 0.7);
  // The screen goes over the grey case last, one unit in from each edge of it.
  painter.fillRect(QRectF(2, 3, 12, 8), kLightBlue);
}

void DrawGateway(QPainter& painter) {
  painter.setBrush(QColor(kOrange));
  painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3.5, 3.5);
  painter.setPen(RoundPen(Qt::white, 1.3));
  painter.drawPolyline(QPolygonF({{4, 6.5}, {12, 6.5}, {9.5, 4}}));
  // The first arrow turned by half a circle about the centre (8, 8): (4, 6.5) becomes (12, 9.5). A
  // polyline is not filled, so the orange brush does not show in it.
  painter.drawPolyline(QPolygonF({{12, 9.5}, {4, 9.5}, {6.5, 12}}));
}

void DrawSpeaker(QPainter& painter) {
  painter.setBrush(QColor(kGreen));
  painter.drawPolygon(QPolygonF({{2, 6}, {5, 6}, {8.5, 3}, {8.5, 13}, {5, 10}, {2, 10}}));
  painter.setPen(RoundPen(kGreen, 1.2));
  // Starting at -40 degrees and spanning 80 keeps the wave even above and below the axis. Both
  // waves are centred on (8.5, 8), the middle of the cone's mouth.
  painter.drawArc(QRectF(5.5, 5, 6, 6), -40 * 16, 80 * 16);
  painter.drawArc(QRectF(3, 2.5, 11, 11), -45 * 16, 90 * 16);
}

void DrawMicrophone(QPainter& painter) {
  painter.setBrush(QColor(kGreen));
  painter.drawRoundedRect(QRectF(6, 2, 4, 7.5), 2, 2);
  painter.setPen(RoundPen(kGreen, 1.2));
  // From nine o'clock counterclockwise through the bottom, which lies at 3.5 + 8 = 11.5, where the
  // stem begins.
  painter.drawArc(QRectF(4, 3.5, 8, 8), 180 * 16, 180 * 16);
  painter.drawLine(QLineF(8, 11.5, 8, 14));
}

void DrawSign(QPainter& painter, QRgb color, QChar character) {
  painter.setBrush(QColor(color));
  painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
  QFont font = painter.font();
  font.setPixelSize(11);
  font.setBold(true);
  QPainterPath mark;
  mark.addText(0, 0, font, character);
  // Centres the outline of the character itself rather than its text line, so that the mark sits
  // in the middle whatever the font's ascent and side bearings are.
  mark.translate(QPointF(kGrid / 2, kGrid / 2) - mark.boundingRect().center());
  painter.fillPath(mark, Qt::white);
}

QIcon MakeIcon(const Drawing& draw, std::initializer_list<int> sizes) {
  QIcon icon;
  for (const int size : sizes) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // kGrid is a floating-point number, so 24 pixels give a scale of 1.5 and not 1.
    painter.scale(size / kGrid, size / kGrid);
    draw(painter);
    // The painter must let go of the pixmap before the icon takes its copies.
    painter.end();
    icon.addPixmap(pixmap);
    // Qt would tint it in a selected row.
    icon.addPixmap(pixmap, QIcon::Selected);
  }
  return icon;
}

// A value that is no enumerator, such as 3, also gets the drawing of another program.
Drawing GetDrawing(CallImage image) {
  switch (image) {
    case CallImage::kSameProduct:
      return DrawProgram;
    case CallImage::kNetMeeting:
      return DrawComputer;
    case CallImage::kGateway:
      return DrawGateway;
    case CallImage::kIncomingAudio:
      return DrawSpeaker;
    case CallImage::kOutgoingAudio:
      return DrawMicrophone;
    case CallImage::kOtherProgram:
      break;
  }
  return DrawOtherProgram;
}

enum class IconKind { kProgram, kCall, kSign };

/// Qt keeps what it paints of an icon in its pixmap cache, under the keys of that icon's own
/// pixmaps, so each icon is drawn once: a fresh one for every call would fill the cache with
/// copies that are never shown again. The icons go when the application does.
QIcon DrawOnce(IconKind kind, int which, const std::function<QIcon()>& draw) {
  static std::map<std::pair<IconKind, int>, QIcon> drawn;
  if (drawn.empty()) {
    // Pixmaps must not outlive the application object, so the map is emptied when that is
    // destroyed and not with the other statics. The routine is registered while the map is still
    // empty, just before the first icon goes in.
    qAddPostRoutine([] { drawn.clear(); });
  }
  auto [entry, isNew] = drawn.try_emplace({kind, which});
  if (isNew) {
    entry->second = draw();
  }
  return entry->second;
}

}  // namespace

QIcon GetProgramIcon() {
  return DrawOnce(IconKind::kProgram, 0, [] {
    return MakeIcon(DrawProgram, {16, 24, 32, 48, 64, 128});
  });
}

QIcon GetCallIcon(CallImage image) {
  return DrawOnce(IconKind::kCall, static_cast<int>(image), [image] {
    return MakeIcon(GetDrawing(image), {16, 24, 32, 48});
  });
}

QIcon GetSignIcon(Sign sign) {
  // Indexed by the value of Sign, so the order must match the enumeration: kWarning is 2 and takes
  // the orange exclamation mark.
  static constexpr std::pair<QRgb, char16_t> kSigns[] = {
      {kDarkBlue, u'i'}, {kDarkBlue, u'?'}, {kOrange, u'!'}, {kRed, u'\u00D7'}};
  const auto draw = [sign](QPainter& painter) {
    const auto [color, character] = kSigns[static_cast<size_t>(sign)];
    DrawSign(painter, color, character);
  };
  // Holding draw by reference is enough, since DrawOnce calls this function before it returns or
  // not at all, and does not keep it.
  return DrawOnce(IconKind::kSign, static_cast<int>(sign), [&draw] {
    return MakeIcon(draw, {32, 48, 64, 96, 128});
  });
}

}  // namespace velafon
