// A Qt plug-in that stands in for a tester's eyes. Whoever connects to its socket is told what the
// program's windows show, and where. It changes one thing only: a tip stays until the program or
// the pointer takes it down, rather than going on its own after some seconds, so that a test sees
// which of them took it down however slowly the machine runs. Clicks and keys come from the X
// server.

#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <memory>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGenericPlugin>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSocketNotifier>
#include <QTabBar>
#include <QWindow>

#include "platform/descriptor.h"
#include "tests/app/support/lasting_tips.h"
#include "tests/system/probe/description_stream.h"

namespace velafon::test {
namespace {

// Connecting to a local socket is the whole request: the answer is one JSON array of what the
// program's windows show. Server accepts the connection in the program's own event loop and runs
// DescribeWindows(), which describes each widget on the screen and adds the rows, menu items and
// tabs, as these are no widgets of their own. Each element goes through a DescriptionStream, which
// gathers pieces and hands them to SendAll(). The program handles no other event until the answer
// is written, so the windows hold still while they are described.
QString WithoutMnemonic(QString text) {
  return text.remove('&');
}

QString GetText(const QWidget& widget) {
  if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
    return WithoutMnemonic(button->text());
  }
  if (const auto* box = qobject_cast<const QComboBox*>(&widget)) {
    return box->currentText();
  }
  // Other widgets are asked by property, which gives an empty string where there is none. A
  // QTextEdit has its text under another name.
  return widget.property(widget.inherits("QTextEdit") ? "plainText" : "text").toString();
}

QJsonObject Describe(const QWidget& widget, const QString& kind, const QString& text, QRect rect,
                     bool checked) {
  const qreal density = widget.devicePixelRatio();
  // From the widget's own coordinates to pixels of the screen, where the clicks are made. With a
  // density of 2, a widget of 80 by 20 at (100, 50) is told as 160 by 40 at (200, 100).
  rect = {widget.mapToGlobal(rect.topLeft()) * density, rect.size() * density};
  const QWidget& window = *widget.window();
  // A row, menu item or tab is described through the widget that holds it but with a kind of its
  // own, so the comparison of kind and class keeps the items of a menu from counting as windows.
  // The id is 0 when the object name is not a number.
  return {{"window", window.windowTitle()},
          {"windowId", static_cast<qint64>(window.winId())},
          {"isWindow", widget.isWindow() && kind == widget.metaObject()->className()},
          {"kind", kind},
          {"id", widget.objectName().toInt()},
          {"text", text},
          {"rect", QJsonArray{rect.x(), rect.y(), rect.width(), rect.height()}},
          {"enabled", widget.isEnabled()},
          {"checked", checked},
          {"focused", widget.isWindow() ? widget.isActiveWindow() : widget.hasFocus()},
          {"underMouse", widget.underMouse()}};
}

void DescribeRows(const QAbstractItemView& view, DescriptionStream& elements) {
  const QAbstractItemModel& model = *view.model();
  // Takes in the rows that are scrolled out of sight, too.
  for (int row = 0; row < model.rowCount(); ++row) {
    QStringList cells;
    for (int column = 0; column < model.columnCount(); ++column) {
      const QModelIndex cell = model.index(row, column);
      const QString text = cell.data().toString();
      const bool hasImage = !cell.data(Qt::DecorationRole).value<QIcon>().isNull();
      // An empty cell that has an icon is told as "*", so that a test can see the icon in the text
      // of the row.
      cells.append(text.isEmpty() && hasImage ? "*" : text);
    }
    const QModelIndex first = model.index(row, 0);
    // visualRect() counts from the viewport, Describe() from the view, so the viewport's place is
    // added: below a header 24 high, the row at 0 is at 24. "checked" tells whether the row is
    // selected.
    elements.Add(Describe(view, "Row", cells.join('|'),
                          view.visualRect(first).translated(view.viewport()->pos()),
                          view.selectionModel()->isSelected(first)));
  }
}

void DescribeParts(const QWidget& widget, DescriptionStream& elements) {
  // The header of a table is an item view on the same model and would tell every row a second
  // time.
  if (const auto* view = qobject_cast<const QAbstractItemView*>(&widget);
      view && view->model() && !view->inherits("QHeaderView")) {
    DescribeRows(*view, elements);
  } else if (const auto* menu = qobject_cast<const QMenu*>(&widget)) {
    for (QAction* action : menu->actions()) {
      if (!action->isSeparator()) {
        elements.Add(Describe(widget, "MenuItem", WithoutMnemonic(action->text()),
                              menu->actionGeometry(action), action->isChecked()));
      }
    }
  } else if (const auto* tabs = qobject_cast<const QTabBar*>(&widget)) {
    for (int i = 0; i < tabs->count(); ++i) {
      elements.Add(Describe(widget, "Tab", WithoutMnemonic(tabs->tabText(i)), tabs->tabRect(i),
                            i == tabs->currentIndex()));
    }
  }
}

void DescribeWindows(DescriptionStream& elements) {
  for (const QWidget* widget : QApplication::allWidgets()) {
    // Describe() asks for winId(), which would create a native window where there is none; only
    // windows that have one and are exposed get that far.
    const QWindow* window = widget->window()->windowHandle();
    if (widget->isVisible() && window && window->isExposed()) {
      elements.Add(Describe(*widget, widget->metaObject()->className(), GetText(*widget),
                            widget->rect(), widget->property("checked").toBool()));
      DescribeParts(*widget, elements);
    }
  }
  elements.Finish();
}

/// The whole piece, on a connection that blocks; false once the reader has gone.
bool SendAll(int connection, QByteArrayView piece) {
  while (!piece.isEmpty()) {
    // send() may take only part: if 40000 of 65536 bytes go, the loop comes round with the other
    // 25536. MSG_NOSIGNAL turns a reader that has gone into an error, where SIGPIPE would end the
    // program.
    const ssize_t sent = send(connection, piece.data(), piece.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) {
      continue;
    }
    if (sent <= 0) {
      return false;
    }
    piece = piece.sliced(sent);
  }
  return true;
}

class Server : public QObject {
 public:
  explicit Server(const QByteArray& path) {
    sockaddr_un address{.sun_family = AF_UNIX};
    qstrncpy(address.sun_path, path.constData(), sizeof(address.sun_path));
    // A socket file left by an earlier run would make bind() fail.
    unlink(address.sun_path);
    if (bind(socket_.Get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(socket_.Get(), SOMAXCONN) != 0) {
      qFatal("The window probe cannot listen.");
    }
    // The plug-in is created before there is an event loop to watch the socket.
    QMetaObject::invokeMethod(
        this, [this] { Watch(); }, Qt::QueuedConnection);
  }

 private:
  void Watch() {
    notifier_ = std::make_unique<QSocketNotifier>(socket_.Get(), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, [this] {
      // The listening socket does not block, so a connection that is gone again cannot hold up the
      // program. The accepted one does not take this over and blocks, as SendAll() needs.
      const Descriptor connection(accept4(socket_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
      DescriptionStream elements(
          [&](QByteArrayView piece) { return SendAll(connection.Get(), piece); });
      DescribeWindows(elements);
    });
  }

  Descriptor socket_{socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
  std::unique_ptr<QSocketNotifier> notifier_;
  LastingTips lastingTips_;
};

}  // namespace

class WindowProbe : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "window_probe.json")

 public:
  QObject* create(const QString& /*name*/, const QString& path) override {
    // Qt passes what follows the plug-in's name as the specification, used here as the path of the
    // socket. The caller takes over the object, hence the release().
    return std::make_unique<Server>(path.toUtf8()).release();
  }
};

}  // namespace velafon::test

#include "window_probe.moc"
