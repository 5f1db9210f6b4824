/*
 * Drives the phone's main window with Qt mouse and key events while the calls, the timers and the
 * servers follow the test's script. A ScriptedCall is handed to CProtocolPhone, reports to the
 * window through Notify, and writes down what the window asks of it. The window's reactions wait
 * in the fixture's loop, so a test runs or advances the loop before it looks at the result. Layout
 * and painting wait in Qt's own queue instead, which ServeQt empties. Message boxes are collected
 * as texts, and taking them empties the collection.
 */
#include <map>
#include <ranges>

#include <QStyledItemDelegate>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <gmock/gmock.h>

#include "app/desktop/controls.h"
#include "app/main_window/call_texts.h"
#include "app/main_window/control_ids.h"
#include "app/main_window/dlg_phone.h"
#include "app/main_window/hand_off.h"
#include "app/main_window/window_state.h"
#include "app/options/status_windows.h"
#include "app/skin/level_indicator.h"
#include "asn1/built_in_modules.h"
#include "callcontrol/phone_services.h"
#include "core/audio_levels.h"
#include "core/profile.h"
#include "media/multimedia_engine.h"
#include "sip/stack/sip_registration.h"
#include "tests/app/support/lasting_tips.h"
#include "tests/app/support/widgets.h"
#include "tests/sip/support/scripted_sip_peer.h"
#include "tests/support/core_services.h"
#include "tests/support/name_server.h"
#include "tests/support/wait.h"

namespace velafon::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr char kIncomingTitle[] = "Velafon - Incoming Call";

/// Notes what the window asks of it.
class ScriptedCall : public CProtocolCall {
 public:
  explicit ScriptedCall(const std::string& name) : CProtocolCall(0, {}, "Scripted") {
    Session().displayName = name;
    MarkCreated();
  }

  bool Hangup() override { return Note("hangup"); }
  bool Accept() override { return Note("accept"); }
  bool Reject() override { return Note("reject"); }
  bool Hold() override { return Note("hold"); }
  bool Resume() override { return Note("resume"); }
  // Follows from the last request alone: after "accept hold " the call can only be resumed, and
  // after "accept hold resume " it can be held again. The trailing space is part of the match.
  bool CanHold() const override { return !asked.ends_with("hold "); }
  bool CanResume() const override { return !CanHold(); }
  bool EnableIncomingAudio(bool /*enable*/) override { return true; }
  bool EnableOutgoingAudio(bool /*enable*/) override { return true; }

  // Opens the session to the tests. A change made here reaches the window once the test calls
  // Notify(kCallUpdated).
  SessionInfo& Info() { return Session(); }

  // Each request adds its word and a space, so the text gives both the order and the number of
  // requests, as in "accept hold hangup ".
  std::string asked;

 private:
  // Every request succeeds at once, but none ends the call: a hangup is complete only when the
  // test calls NotifyEnded.
  bool Note(const std::string& what) {
    asked += what + ' ';
    return true;
  }
};

class MainWindow : public testing::Test, public Widgets, public CoreServices {
 protected:
  // A constructor cannot use ASSERT_TRUE, which returns from the function, so a failure here is
  // noted and the test still runs.
  MainWindow() { EXPECT_TRUE(LoadBuiltInASN1Modules()); }

  void Open() {
    // Emplacing again would destroy an earlier window first. The callback sets a member of the
    // fixture, which therefore has to outlive the window.
    window.emplace(CDlgPhone::Setup{.onClosed = [this] { closed = true; }});
    window->OnInitDialog();
    loop.RunPending();
    // Key events and focus checks need an active window. A failure here ends Open but not the test
    // that called it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&*window));
  }

  ScriptedCall& Ring(const std::string& name) {
    auto owned = std::make_unique<ScriptedCall>(name);
    // The reference is taken before the call moves to the phone, which owns it from then on. It is
    // valid only while the phone keeps the call.
    ScriptedCall& call = *owned;
    CProtocolPhone::GetInstance()->AttachIncomingCall(std::move(owned));
    call.Notify(kIncomingCall);
    // The window acts on the notice when the loop runs, so on return the call is already shown,
    // accepted or rejected, as the options have it.
    loop.RunPending();
    return call;
  }

  void Press(int id, Qt::KeyboardModifiers modifiers = {}) {
    // Through the window, so that Qt learns of the modifiers.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, modifiers,
                      Control(*window, id).geometry().center());
    // A click at the centre of the control's geometry suits direct children of the window, whose
    // geometry is in the window's coordinates. A hidden control would not get the click.
    loop.RunPending();
  }

  /// The boxes' texts since the last call, once one has come.
  std::vector<std::string> AwaitMessages() {
    std::vector<std::string> messages;
    // The predicate keeps what it takes, because taking the messages a second time would find
    // none.
    EXPECT_TRUE(loop.RunUntil([&] { return !(messages = TakeMessages()).empty(); }));
    return messages;
  }

  // A control of another type under this id would make the cast throw and so fail the test, rather
  // than give a bad reference.
  AddressBox& Box() { return dynamic_cast<AddressBox&>(Control(*window, IDC_ADDRESS)); }
  CSessionList& List() { return dynamic_cast<CSessionList&>(Control(*window, IDC_RESPONDENTS)); }
  std::string Status() { return FromQt(Control<QLineEdit>(*window, IDC_STATUS).text()); }
  static size_t CountCalls() { return CProtocolPhone::GetInstance()->GetCallIds().size(); }

  /// The items of the open menu, which is then closed.
  static std::string TakeMenu() {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) {
      return "none";
    }
    QStringList items;
    for (const QAction* action : menu->actions()) {
      // A separator has an empty text, so it shows as two bars in a row: "&Hangup||H&old" is two
      // items with a separator between them.
      items.append(action->text());
    }
    // The texts are copied before the menu closes, and closing it keeps it from being taken for
    // the next test step's menu.
    menu->close();
    return FromQt(items.join('|'));
  }

  std::string GetMenu() {
    List().ShowContextMenu({});
    return TakeMenu();
  }

  // Members are destroyed in reverse order, so the window goes first, while the flag that it sets,
  // the services and the engine still exist.
  SubsystemRegistration engine{kMultimediaEngineName, &GetMultimediaEngine()};
  PhoneServices services;
  bool closed = false;
  std::optional<CDlgPhone> window;
};

TEST_F(MainWindow, NoTextIsClippedAndNoControlsOverlapInEitherMode) {
  Open();
  // The step to the next mode comes after each pass, so the first pass sees the mode in which the
  // window opened.
  for (int mode = 0; mode < 2; ++mode, window->NextMode()) {
    QRegion taken;
    // Only direct children are compared, since a nested widget lies within its parent and would
    // count as an overlap.
    for (QWidget* control : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      const int id = control->objectName().toInt();
      if (!control->isVisible() || id == IDC_DIGITSFRAME) {
        continue;
      }
      EXPECT_TRUE(window->rect().contains(control->geometry())) << id;
      // The region holds the controls seen so far, so each pair is compared once, whichever of the
      // two comes first.
      EXPECT_FALSE(taken.intersects(control->geometry())) << id;
      taken += control->geometry();
      // A control without a text property gives an empty string of width 0 and passes. The status
      // line is exempt, and its text may be wider than the control.
      if (id != IDC_STATUS) {
        const QString text = control->property("text").toString();
        EXPECT_LE(control->fontMetrics().horizontalAdvance(text), control->width()) << id;
      }
    }
  }
}

TEST_F(MainWindow, RestoresAndSavesItsState) {
  // The corner lies off the screen, and the history has an empty entry and one name in two
  // spellings, so each needs mending on the way in.
  WindowState{{-500, -500}, 1, false, {"zed", "Bob", "", "bob"}, "carol"}.Save();
  Open();
  EXPECT_EQ(window->GetMode(), 1);
  EXPECT_TRUE(window->screen()->availableGeometry().contains(window->geometry()));
  // The empty entry and the second spelling of Bob are dropped, the selected carol is added, and
  // the three come out in alphabetical order.
  EXPECT_THAT(Box().GetHistory(), ElementsAre("Bob", "carol", "zed"));
  EXPECT_EQ(Box().GetText(), "carol");

  window->move(40, 50);
  window->OnActivationMessage("sip:dave@127.0.0.1:9");
  loop.RunPending();
  // The state is read back only after the window is destroyed, so saving must be finished by then.
  window.reset();
  const WindowState saved = WindowState::Load();
  EXPECT_EQ(saved.corner, QPoint(40, 50));
  // An address just dialled goes to the front, ahead of the entries that were sorted when the
  // window opened.
  EXPECT_THAT(saved.history, ElementsAre("sip:dave@127.0.0.1:9", "Bob", "carol", "zed"));
  EXPECT_EQ(saved.selected, "sip:dave@127.0.0.1:9");

  // The test changes between two modes, and 11 stands for a stored number out of range, which must
  // fall back to 0.
  WriteProfileInt("Window", "Mode", 11);
  Open();
  EXPECT_EQ(window->GetMode(), 0);
}

TEST_F(MainWindow, TheDialPadTypesAddressesAndSpeedDials) {
  WriteProfileString("SpeedDial", "Key-#", "sip:quick@127.0.0.1:9");
  Open();
  Press(IDC_MODE_NEXT);
  for (const int id : {IDC_DIGIT_1, IDC_DIGIT_0, IDC_ASTERISK, IDC_GRATE, IDC_BACKSPACE}) {
    Press(id);
  }
  Press(IDC_DIGIT_1, Qt::ControlModifier);
  Press(IDC_DIGIT_0, Qt::AltModifier);
  // The keys 1, 0 and asterisk give "10.", the backspace removes what the # key typed, Ctrl with 1
  // finds no speed dial and types nothing, and Alt with 0 types its digit as usual.
  EXPECT_EQ(Box().GetText(), "10.0");
  EXPECT_EQ(CountCalls(), 0);

  Press(IDC_GRATE, Qt::ControlModifier);
  EXPECT_EQ(CountCalls(), 1);
  EXPECT_EQ(Status(), "Call to: sip:quick@127.0.0.1:9");
  // SelectCall takes a call's id, not its row, so the id of row 0 is looked up first.
  List().SelectCall(List().GetCallId(0));
  Press(IDC_ASTERISK);
  // With a call selected the asterisk key adds a real asterisk, where it gave a dot before.
  EXPECT_TRUE(Box().GetText().ends_with(":9*"));
}

TEST_F(MainWindow, AnAddressThatLeadsNowhereGetsTheQuestion) {
  Open();
  for (const char* text : {"no such thing", "H323:IP:", "unknown-host.invalid"}) {
    Box().SetText(text);
    QTest::keyClick(&Box(), Qt::Key_Return);
    EXPECT_THAT(AwaitMessages(), ElementsAre(HasSubstr("You've entered an invalid address.")));
  }
  // An address that led nowhere must not be offered again, so none of the three is remembered.
  EXPECT_THAT(Box().GetHistory(), IsEmpty());

  Box().SetText({});
  // With nothing typed, the dial button opens the address book instead of asking about an invalid
  // address.
  Press(IDC_DIAL);
  QWidget* book = FindWindow("Address Book");
  ASSERT_TRUE(book);
  // The book is already open, so this press must reuse it. Closing that one window then leaves
  // none, which shows that there was no second.
  Press(IDC_ADDRESSBOOK);
  book->close();
  EXPECT_FALSE(FindWindow("Address Book")) << "A second one was opened.";
  Press(IDC_ADDRESSBOOK);
  EXPECT_TRUE(FindWindow("Address Book"));
}

// The test's name server answers only when the test says.
TEST_F(MainWindow, AHostIsDialledOnceItsNameIsFoundAndTheWindowGoesOnMeanwhile) {
  NameServer names;
  Open();
  for (const auto& [host, found] : {std::pair("gone.example", false), {"peer.example", true}}) {
    Box().SetText(host);
    Press(IDC_DIAL);
    // The query must have reached the name server before time moves on, so that what follows
    // happens during the lookup.
    ASSERT_TRUE(loop.RunUntil([&] { return names.GetQueriedName() == host; }));
    bool fired = false;
    loop.SetTimer(3000, [&fired] { fired = true; });
    // A timer of 3000 ms has to fire within these 5000 ms although the answer is still out, so the
    // lookup does not hold up the loop.
    loop.Advance(5000);
    EXPECT_TRUE(fired);
    QTest::keyClicks(&Box(), "2");
    // The status line previews what is in the box now, "gone.example2" in the first round, and not
    // the host being looked up.
    EXPECT_EQ(Status(), Format("Call to: H323:IP:%s2", host));
    EXPECT_EQ(CountCalls(), 0);
    if (found) {
      // 0x0A000001 is the address 10.0.0.1.
      names.Answer(0x0A000001);
      ASSERT_TRUE(loop.RunUntil([] { return CountCalls() == 1; }));
      // The call goes to the name as it stood when dial was pressed, without the 2 typed since.
      EXPECT_EQ(Status(), "Call to: H323:IP:peer.example");
    } else {
      names.AnswerNoSuchName();
      EXPECT_THAT(AwaitMessages(), ElementsAre(HasSubstr("You've entered an invalid address.")));
    }
  }
  // Only the host that was found is remembered, and again without the 2.
  EXPECT_THAT(Box().GetHistory(), ElementsAre("peer.example"));
  EXPECT_THAT(TakeMessages(), IsEmpty());
}

TEST_F(MainWindow, TheStatusLinePreviewsAndToggles) {
  GetOptions().HostAddress.Parse("192.0.2.7", 0);
  Open();
  EXPECT_THAT(Status(), testing::StartsWith("Build 1.00."));
  QTest::keyClicks(&Box(), "192.0.2.9");
  // The preview adds the protocol and address type that the user left out.
  EXPECT_EQ(Status(), "Call to: H323:IP:192.0.2.9");
  Press(IDC_STATUS);
  EXPECT_EQ(Status(), "Not registered with the Gatekeeper");
  Press(IDC_STATUS);
  EXPECT_EQ(Status(), "Local address 192.0.2.7");
  // Clicks on the status line must leave the focus in the address box, so that the user can go on
  // typing.
  EXPECT_TRUE(Box().hasFocus());
}

TEST_F(MainWindow, MuteOutlastsAChangeOfModeOrSkinAndStillsTheMeter) {
  Open();
  Press(IDC_MUTE);
  window->NextMode();
  window->ResetSkin();
  // Both the option and the buttons have to agree after the change of mode and skin: the mute
  // button stays hidden, and IDC_SPEAK is there to undo it.
  EXPECT_TRUE(GetOptions().Mute);
  EXPECT_FALSE(Control(*window, IDC_MUTE).isVisible());

  const auto level = [this](int id) {
    return dynamic_cast<CLevelIndicator&>(Control(*window, id)).GetPos();
  };
  GetAudioLevels().capture = GetAudioLevels().playback = 16000;
  loop.Advance(400);
  // Both levels were set to 16000, so the 0 here comes from the mute alone, while the playback
  // meter shows its level in full.
  EXPECT_EQ(level(IDC_WAVEIN), 0);
  EXPECT_EQ(level(IDC_WAVEOUT), 16000);
  loop.Advance(400);
  // The test sets no new level in the second 400 ms, and the meter falls to a quarter, from 16000
  // to 4000, instead of dropping straight to 0.
  EXPECT_EQ(level(IDC_WAVEOUT), 4000);
  Press(IDC_SPEAK);
  EXPECT_FALSE(GetOptions().Mute);
}

TEST_F(MainWindow, RingingCallsAreAnsweredEachInItsOwnDialog) {
  Open();
  ScriptedCall& first = Ring("<b>Eve</b>");
  // Both dialogs carry the same title, so this one is looked up before the second call rings and
  // is surely the first caller's.
  QWidget* dialog = FindWindow(kIncomingTitle);
  const auto& caller = Control<QLabel>(*dialog, CDlgIncomingCall::kCaller);
  EXPECT_EQ(caller.text(), "Incoming call from <b>Eve</b>");
  // The name comes from the caller and looks like markup here. Plain text format shows its tags as
  // characters instead of applying them.
  EXPECT_EQ(caller.textFormat(), Qt::PlainText);
  EXPECT_FALSE(Control(*window, IDC_OPTIONS).isEnabled());

  ScriptedCall& second = Ring("Bob");
  QTest::keyClick(dialog, Qt::Key_Escape);
  loop.RunPending();
  // Escape has closed the first dialog, so the search by title now finds the second caller's.
  QTest::keyClick(FindWindow(kIncomingTitle), Qt::Key_Return);
  loop.RunPending();
  // The first call has only been rejected and the second only accepted. A key that reached the
  // wrong dialog would turn the two words round.
  EXPECT_EQ(first.asked + second.asked, "reject accept ");
  EXPECT_THAT(List().GetCallIds(), ElementsAre(second.GetId()));

  // No call has this id, as when a caller gives up before the window gets to the notice.
  window->OnIncomingCall(12345);
  EXPECT_FALSE(FindWindow(kIncomingTitle)) << "A call that is gone does not ring.";
}

// Qt keeps what it paints of an icon for as long as the icon's pixmaps live, so a row with icons
// of its own would leave some behind for every call.
TEST_F(MainWindow, EveryCallsRowSharesTheSameIcons) {
  GetOptions().AutoAcceptCalls = true;
  Open();
  Ring("Ann");
  Ring("Bob");
  const auto icon = [this](int row) {
    // Icons that are copies of one another have the same cache key, while icons made separately
    // get keys of their own.
    return List().topLevelItem(row)->icon(CSessionList::kRespondent).cacheKey();
  };
  EXPECT_EQ(icon(0), icon(1));
}

/// Counts the paintings of a widget.
struct PaintCounter : QObject {
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    paints += event->type() == QEvent::Paint ? 1 : 0;
    // False lets the event go on to the widget, so that counting does not stop the painting.
    return false;
  }
  int paints = 0;
};

/// Has Qt do what waits: the list's delayed layout, then its painting.
void ServeQt() {
  // One round can queue work for the next, as when a layout asks for a painting, so a single round
  // could leave some undone.
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

// Each change costs the list a measuring and a painting of the row, and calls report often.
TEST_F(MainWindow, ACallsRowChangesOnlyWhereTheCallDid) {
  GetOptions().AutoAcceptCalls = true;
  Open();
  ScriptedCall& call = Ring("Ann");
  int changes = 0;
  QObject::connect(List().model(), &QAbstractItemModel::dataChanged, [&changes] { ++changes; });
  PaintCounter painting;
  List().viewport()->installEventFilter(&painting);
  // The painting of the new row is served first and the count then set to zero, so that only what
  // the update causes is counted.
  ServeQt();
  painting.paints = 0;
  call.Notify(kCallUpdated);
  loop.RunPending();
  ServeQt();
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(painting.paints, 0) << "nothing changed, so nothing is laid out or painted again";

  call.Info().status = "On Hold";
  call.Notify(kCallUpdated);
  loop.RunPending();
  EXPECT_EQ(List().topLevelItem(0)->text(CSessionList::kStatus), "On Hold");
  EXPECT_EQ(List().topLevelItem(0)->text(CSessionList::kRespondent), "Ann");
  // The model reports the text and the tip one by one, hence 2. The name stayed the same and must
  // not add a third.
  EXPECT_EQ(changes, 2) << "the status and its tip";
  ServeQt();
  EXPECT_GT(painting.paints, 0);

  // The row folds the line break into a space; its tip keeps it.
  call.Info().status = "On\nHold";
  call.Notify(kCallUpdated);
  loop.RunPending();
  EXPECT_EQ(List().topLevelItem(0)->text(CSessionList::kStatus), "On Hold");
  EXPECT_EQ(List().topLevelItem(0)->toolTip(CSessionList::kStatus),
            Qt::convertFromPlainText("On\nHold"));
}

// A call's name and its status are both shown whole, at the default font and a quarter larger:
// side by side where they fit, else the name on a line of its own.
/// Notes where each cell of the top row is painted, and paints it as the list's own delegate does.
class PaintedCells : public QStyledItemDelegate {
 public:
  PaintedCells(CSessionList& list, int column)
      : QStyledItemDelegate(&list),
        shown_(list.itemDelegateForColumn(column) ? *list.itemDelegateForColumn(column)
                                                  : *list.itemDelegate()) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // Other rows are painted too but not noted, so the rectangle stays that of row 0, from its
    // latest painting.
    if (index.row() == 0) {
      rect = option.rect;
    }
    shown_.paint(painter, option, index);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The size is passed on unchanged, so that watching the cells does not alter the layout under
    // test.
    return shown_.sizeHint(option, index);
  }

  // paint is const in Qt's interface, so the note it leaves has to be mutable.
  mutable QRect rect;

 private:
  QAbstractItemDelegate& shown_;
};

TEST_F(MainWindow, ACallsNameAndStatusAreShownWhole) {
  const LastingTips lastingTips;
  GetOptions().AutoAcceptCalls = true;
  Open();
  constexpr CSessionList::Column kColumns[] = {CSessionList::kIncomingMark,
                                               CSessionList::kOutgoingMark,
                                               CSessionList::kRespondent, CSessionList::kStatus};
  std::map<CSessionList::Column, PaintedCells*> painted;
  for (const auto column : kColumns) {
    // The watcher is made before it is installed. Made afterwards, it would find itself as the
    // column's delegate and call itself without end.
    painted[column] = MakeChild<PaintedCells>(List(), column);
    List().setItemDelegateForColumn(column, painted[column]);
  }
  const QFont font = List().font();
  const struct {
    // At this width of list the longer name forces two lines, and the shorter one fits beside its
    // status.
    std::string name;
    bool sideBySide;
  } cases[] = {{"sip:peer@example.org", false}, {"Ann", true}};
  for (const auto& [name, sideBySide] : cases) {
    ScriptedCall& call = Ring(name);
    call.Info().status = "Connected";
    call.Notify(kCallUpdated);
    loop.RunPending();
    // Sound flows both ways.
    List().SetIncomingMark(0, true);
    List().SetOutgoingMark(0, true);
    for (const double scale : {1.0, 1.25}) {
      SCOPED_TRACE(name + " at " + std::to_string(scale) + " of the font");
      QFont scaled = font;
      // QFontInfo gives the size in use. A font that was set in points would report a pixel size
      // of -1 and could not be scaled.
      scaled.setPixelSize(static_cast<int>(QFontInfo(font).pixelSize() * scale));
      List().setFont(scaled);
      ServeQt();
      for (PaintedCells* cells : painted | std::views::values) {
        // Empties the old rectangles, so that a cell that is not painted at this scale fails the
        // width check instead of passing on its last position.
        cells->rect = {};
      }
      // Either branch has the list painted, which fills the rectangles again.
      if (!sideBySide) {
        SaveScreenshot(*window, scale == 1.0 ? "main_window_call" : "main_window_call_125");
      } else {
        List().viewport()->grab();
      }
      // The size hint is asked for outside a painting, so the option has to be given the font and
      // the icon size that the list would put in it.
      QStyleOptionViewItem option;
      option.initFrom(List().viewport());
      option.font = scaled;
      option.decorationSize = List().iconSize();
      option.widget = &List();
      const QRect row = List().visualRect(List().model()->index(0, CSessionList::kRespondent));
      std::vector<QRect> cells;
      for (const auto column : kColumns) {
        const QRect cell = painted[column]->rect;
        const QModelIndex index = List().model()->index(0, column);
        // What Qt's own cell needs for the text and the image with its margins.
        EXPECT_GE(cell.width(), List().itemDelegateForIndex(index)->sizeHint(option, index).width())
            << FromQt(index.data().toString()) << " is cut";
        EXPECT_TRUE(List().viewport()->rect().contains(cell)) << "column " << column;
        // The row's rectangle has to span both lines, or the second would be painted over the next
        // call.
        EXPECT_TRUE(cell.top() >= row.top() && cell.bottom() <= row.bottom())
            << "column " << column;
        for (const QRect& other : cells) {
          EXPECT_FALSE(cell.intersects(other)) << "column " << column << " overlaps another";
        }
        cells.push_back(cell);
      }
      // The status starts at the top of the row exactly when it stands beside the name. On two
      // lines it starts lower.
      EXPECT_EQ(painted[CSessionList::kStatus]->rect.top() == row.top(), sideBySide);
      // Each line gives the tip of its own text.
      for (const auto column : {CSessionList::kRespondent, CSessionList::kStatus}) {
        const QPoint point = painted[column]->rect.center();
        // The event is sent directly, which spares the wait until Qt takes the pointer to be at
        // rest.
        QHelpEvent rest(QEvent::ToolTip, point, List().viewport()->mapToGlobal(point));
        QApplication::sendEvent(List().viewport(), &rest);
        EXPECT_EQ(QToolTip::text(), List().topLevelItem(0)->toolTip(column)) << "column " << column;
      }
    }
    // Restores the font and removes the call, so that the next case starts with an empty list and
    // its own call in the top row.
    List().setFont(font);
    call.NotifyEnded();
    loop.RunPending();
  }
}

/// Gathers what the viewport is asked to paint.
struct PaintedRegion : QObject {
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      // The regions add up over several paint events, since one change may be painted in pieces.
      region += static_cast<QPaintEvent*>(event)->region();
    }
    return false;
  }
  QRegion region;
};

// Wherever a call's two lines are painted, a click selects that call, a double click is on it,
// and a change of selection paints all of the row again, leaving no stripe of the old one. The
// calls have no status yet, so that the status column has no width, and its line is drawn
// all the same.
TEST_F(MainWindow, ACallsTwoLinesAreOneRowToTheMouse) {
  GetOptions().AutoAcceptCalls = true;
  Open();
  std::map<CSessionList::Column, PaintedCells*> painted;
  for (const auto column : {CSessionList::kIncomingMark, CSessionList::kOutgoingMark,
                            CSessionList::kRespondent, CSessionList::kStatus}) {
    painted[column] = MakeChild<PaintedCells>(List(), column);
    List().setItemDelegateForColumn(column, painted[column]);
  }
  Ring("sip:someone.with.a.long.name@host.example.org");
  Ring("sip:another.with.a.long.name@host.example.org");
  ServeQt();
  QWidget& viewport = *List().viewport();
  // Paints the whole viewport at once, so that the rectangles of all the columns come from the
  // final layout.
  viewport.repaint();
  QRegion topRow;
  for (PaintedCells* cells : painted | std::views::values) {
    topRow += cells->rect;
  }
  const int rowHeight = List().visualRect(List().model()->index(0, 0)).height();
  // Fails early if the calls fit on one line, for then the rest would not test the second line at
  // all.
  ASSERT_GT(topRow.boundingRect().height(), List().fontMetrics().height() * 2)
      << "the names do not fit beside their statuses, so each call takes two lines";
  // Takes the painted cells out of the full row; anything that remains is a part that no cell
  // covers.
  EXPECT_TRUE((QRegion(0, 0, List().header()->length(), rowHeight) - topRow).isEmpty())
      << "part of the row is not drawn, so its selection has a gap";
  // Half a row below the first one, which is the middle of the second call's row.
  const QPoint belowTopRow(viewport.width() / 2, rowHeight + rowHeight / 2);
  std::vector<int> doubleClicked;
  QObject::connect(&List(), &QTreeWidget::doubleClicked,
                   [&](const QModelIndex& cell) { doubleClicked.push_back(cell.row()); });
  for (const auto& [column, cells] : painted) {
    // One pixel inside each edge of the cell, where a wrong column boundary would show first.
    for (const int x : {cells->rect.left() + 1, cells->rect.right() - 1}) {
      const QPoint at(x, cells->rect.center().y());
      SCOPED_TRACE("column " + std::to_string(column) + " at " + std::to_string(at.x()) + "," +
                   std::to_string(at.y()));
      // Selects the other call first, so that the click under test changes the selection.
      QTest::mouseClick(&viewport, Qt::LeftButton, {}, belowTopRow);
      ServeQt();
      ASSERT_EQ(List().GetSelectedCallIds().size(), 1U);
      // Installed only after the first click has been painted, so the region holds just what the
      // second click caused.
      PaintedRegion repainted;
      viewport.installEventFilter(&repainted);
      QTest::mouseClick(&viewport, Qt::LeftButton, {}, at);
      ServeQt();
      viewport.removeEventFilter(&repainted);
      EXPECT_THAT(List().GetSelectedCallIds(), ElementsAre(List().GetCallId(0)));
      // Both rows change, one gaining the selection and the other losing it, so the region must
      // cover the top row and its copy one row lower.
      EXPECT_TRUE((topRow + topRow.translated(0, rowHeight) - repainted.region).isEmpty())
          << "part of a row keeps the painting of its old selection";
      QTest::mouseDClick(&viewport, Qt::LeftButton, {}, at);
      // The exchange empties the list as well, so each point has to give one double click of its
      // own.
      EXPECT_THAT(std::exchange(doubleClicked, {}), ElementsAre(0));
    }
  }
}

// The pointer rests on a call's row until its tip shows, and the peer hangs up.
TEST_F(MainWindow, ACallsTipGoesWithItsRow) {
  const LastingTips lastingTips;
  GetOptions().AutoAcceptCalls = true;
  Open();
  ScriptedCall& bob = Ring("Bob");
  ScriptedCall& ann = Ring("Ann");
  const auto restOn = [this](int row) {
    const QPoint point =
        List().visualRect(List().model()->index(row, CSessionList::kRespondent)).center();
    QHelpEvent rest(QEvent::ToolTip, point, List().viewport()->mapToGlobal(point));
    QApplication::sendEvent(List().viewport(), &rest);
    ServeQt();
  };
  // A new call goes on top, so Bob, who rang first, is in row 1.
  restOn(1);
  ASSERT_TRUE(QToolTip::isVisible());
  ASSERT_EQ(QToolTip::text(), Qt::convertFromPlainText("Bob"));
  ann.NotifyEnded();
  bob.NotifyEnded();
  loop.RunPending();
  EXPECT_EQ(List().topLevelItemCount(), 0);
  // A tip fades within a moment of being hidden; Qt does not take it down on its own meanwhile.
  EXPECT_TRUE(WaitUntil([] {
    QApplication::processEvents();
    return !QToolTip::isVisible();
  })) << "The tip outlives its row.";
}

TEST_F(MainWindow, AutoIgnoreCountsDownAndAutoAcceptBeatsDoNotDisturb) {
  GetOptions().AutoIgnoreCalls = true;
  Open();
  ScriptedCall& call = Ring("Bob");
  loop.Advance(15000);
  // The countdown reaches 0 after 15 seconds with the dialog still open, and the rejection comes
  // one second later.
  EXPECT_EQ(Control<QLabel>(*FindWindow(kIncomingTitle), CDlgIncomingCall::kCountdown).text(),
            "Auto Ignore this call after 0 seconds");
  loop.Advance(1000);
  EXPECT_EQ(call.asked, "reject ");
  EXPECT_FALSE(FindWindow(kIncomingTitle));

  window->OnCommand(kCommandDoNotDisturb);
  // Do not disturb rejects at once, without a countdown. It stays on for the next call, which is
  // accepted all the same.
  EXPECT_EQ(Ring("Bob").asked, "reject ");
  GetOptions().AutoAcceptCalls = true;
  EXPECT_EQ(Ring("Bob").asked, "accept ");
}

TEST_F(MainWindow, TheCallMenuFollowsTheSelection) {
  GetOptions().AutoAcceptCalls = true;
  Open();
  EXPECT_EQ(GetMenu(), "none");
  ScriptedCall& older = Ring("Ann");
  ScriptedCall& newer = Ring("Bob");
  EXPECT_THAT(List().GetCallIds(), ElementsAre(newer.GetId(), older.GetId()));

  List().SelectCall(older.GetId());
  EXPECT_EQ(GetMenu(), "&Hangup||H&old||&Properties");
  window->OnCommand(kCommandHold);
  // The commands and menu items for the conference are tested with this mode on; the menu above,
  // read without it, has none.
  GetOptions().EnableConferenceMode = true;
  window->OnCommand(kCommandJoinAll);
  EXPECT_EQ(GetMenu(), "&Hangup|&Exclude from Conference||&Resume||&Properties");
  window->OnCommand(kCommandExclude);
  EXPECT_EQ(GetMenu(), "&Hangup|&Join to Conference||&Resume||&Properties");

  // No call has the id 0, so this clears the selection, and the menu then speaks of all calls.
  List().SelectCall(0);
  EXPECT_EQ(GetMenu(), "&Hangup All|&Join All to Conference|&Exclude All from Conference");
  EXPECT_FALSE(Control(*window, IDC_HANGUP).isEnabled());
  List().selectAll();
  EXPECT_EQ(GetMenu(), "&Hangup selected|&Join to Conference|&Exclude from Conference");
  // Escape in the address box hangs up the selected calls, here both, so each list of requests
  // ends with one hangup.
  QTest::keyClick(&Box(), Qt::Key_Escape);
  EXPECT_EQ(older.asked + newer.asked, "accept hold hangup accept hangup ");
}

TEST_F(MainWindow, ALongSteadyPressOpensTheCallMenu) {
  GetOptions().AutoAcceptCalls = true;
  Open();
  Ring("Ann");
  // The limits are tested on both sides: 1200 ms is too short, a drift of 6 pixels is too far, and
  // 1201 ms with 5 pixels opens the menu.
  for (const auto& [held, drift, opens] :
       {std::tuple(1200, 0, false), {1201, 6, false}, {1201, 5, true}}) {
    QTest::mousePress(List().viewport(), Qt::LeftButton, {}, {60, 8});
    QTest::mouseMove(List().viewport(), {60 + drift, 8});
    loop.Advance(held);
    QTest::mouseRelease(List().viewport(), Qt::LeftButton, {}, {60 + drift, 8});
    // Reading the menu also closes it, so the next press starts without one.
    EXPECT_EQ(TakeMenu() != "none", opens) << held << " ms, " << drift << " pixels";
  }
}

TEST_F(MainWindow, MessagesWaitUntilProtocolWorkIsDone) {
  StartLogging();
  Open();
  const ProtocolId first = Ring("Ann").GetId();
  const ProtocolId second = Ring("Bob").GetId();
  // A call that ended normally goes to the log only.
  window->OnCallEnded(7, {EndReason::kNormal, "Hung up", ""});
  window->OnCallEnded(first, {2, "Busy", "Try later"});
  // The same text as for the first call, so the user gets one box for the two.
  window->OnCallEnded(second, {2, "Busy", "Try later"});
  // The user never saw this one.
  window->OnCallEnded(9, {2, "Incoming call setup failed.", "No SETUP"});
  // The flag tells whether the registration failed. Only the refused one, with true, brings a box.
  window->OnSIPProxyRegistrationStatus("Registered", false);
  window->OnGatekeeperRegistrationStatus("Refused", true);
  // The reports may come in the middle of protocol work, so nothing is shown until the loop runs
  // again.
  EXPECT_THAT(TakeMessages(), IsEmpty());
  loop.RunPending();
  EXPECT_THAT(TakeMessages(), ElementsAre("Busy\nTry later", "Refused"));
  EXPECT_EQ(lastCaption, "Gatekeeper Registration");
  EXPECT_THAT(logText, HasSubstr("Call 7 ended: Hung up"));
  EXPECT_THAT(logText, HasSubstr("Call 9 ended: Incoming call setup failed."));
}

TEST_F(MainWindow, ExitWaitsForTheCallsToEnd) {
  GetOptions().AutoAcceptCalls = true;
  Open();
  ScriptedCall& call = Ring("Ann");
  // The first question is answered with No, which leaves the call alone, and the next with Yes.
  answers = {QMessageBox::No, QMessageBox::Yes};
  Press(IDC_EXIT);
  EXPECT_EQ(call.asked, "accept ");
  window->close();
  loop.RunPending();
  Press(IDC_EXIT);
  // Three requests to leave bring two questions and a single hangup.
  EXPECT_EQ(TakeMessages().size(), 2);
  EXPECT_EQ(call.asked, "accept hangup ");
  // The hangup has been asked for but the call has not ended, so the window has to stay until
  // NotifyEnded.
  EXPECT_FALSE(closed);
  call.NotifyEnded();
  EXPECT_TRUE(loop.RunUntil([this] { return closed; }));
}

// A box that protocol work posts is centred on the window that the user was in, while it is shown
// and not minimised.
TEST_F(MainWindow, ABoxIsCentredOnTheWindowThatAsked) {
  Open();
  QWidget browser;
  browser.setWindowTitle("ILS Directory Browser");
  browser.setGeometry(window->geometry().translated(window->width() + 100, 0));
  // Makes the browser the active window and only then reports, since the report notes which window
  // the user was in. The box comes later, when the loop runs.
  const auto reportFromBrowser = [&](std::string_view text) {
    browser.showNormal();
    ActivateWindow(browser);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&browser));
    ReportToUser(text, MessageType::kError);
  };
  reportFromBrowser("Directory refresh failed");
  EXPECT_THAT(AwaitMessages(), ElementsAre("Directory refresh failed"));
  EXPECT_EQ(lastOver, "ILS Directory Browser");

  reportFromBrowser("Call failed");
  // Happens between the report and its box, so the choice of window has to be checked again when
  // the box is shown.
  browser.showMinimized();
  EXPECT_THAT(AwaitMessages(), ElementsAre("Call failed"));
  EXPECT_EQ(lastOver, FromQt(window->windowTitle())) << "The window that asked is minimised";

  reportFromBrowser("Call failed");
  browser.hide();
  EXPECT_THAT(AwaitMessages(), ElementsAre("Call failed"));
  EXPECT_EQ(lastOver, FromQt(window->windowTitle())) << "The window that asked has gone";
}

// The failure of work that a window asked for is told over that window, though the user has gone
// back to the main window meanwhile: a listing, and a call dialled from the browser.
TEST_F(MainWindow, AFailureIsToldOverTheWindowThatAskedWhereverTheUserIs) {
  Open();
  const auto backToMainWindow = [this] {
    ActivateWindow(*window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&*window));
  };
  // Nothing listens there.
  ASSERT_TRUE(window->OpenILSDirectory("127.0.0.1", 9));
  QWidget* browser = FindWindow("ILS Directory Browser");
  ASSERT_NE(browser, nullptr);
  browser->move(window->frameGeometry().topRight() + QPoint(100, 0));
  // The listing is still under way when the user changes windows, so its failure arrives with the
  // main window active.
  backToMainWindow();
  EXPECT_THAT(AwaitMessages(), ElementsAre("Directory refresh failed"));
  EXPECT_EQ(lastOver, "ILS Directory Browser") << "The browser asked for the listing";

  ActivateWindow(*browser);
  ASSERT_TRUE(QTest::qWaitForWindowActive(browser));
  ASSERT_TRUE(window->Dial("h323:ip:127.0.0.1:9"));
  backToMainWindow();
  EXPECT_THAT(AwaitMessages(), ElementsAre(HasSubstr("Connection refused")));
  EXPECT_EQ(lastOver, "ILS Directory Browser") << "The call was dialled from the browser";
}

TEST_F(MainWindow, HandOffRequestsAreChecked) {
  const Bytes request = MakeDialRequest("ab");
  // The 16 octets that mark a dial request come first, then the text as 6162, then zeros.
  EXPECT_EQ(ToHex(request), "e09ce622bda4d41195930080ad8d7dbe616200000000");
  // No window is open yet, so there is nobody to take the request.
  EXPECT_EQ(ServeHandOffRequest(0, request), kRequestRefused);
  Open();
  EXPECT_EQ(ServeHandOffRequest(1, request), kRequestRefused);
  // 15 octets are one short of the mark, and the next request has lost its first octet, so neither
  // is known as a dial request.
  EXPECT_EQ(ServeHandOffRequest(0, ByteView(request).first(15)), kRequestRefused);
  EXPECT_EQ(ServeHandOffRequest(0, ByteView(request).subspan(1)), kRequestRefused);

  window->hide();
  Box().SetText("kept");
  // The mark alone is a whole request: it brings the window back and leaves the text in the box.
  EXPECT_EQ(ServeHandOffRequest(0, GUID_DIAL_REQUEST), kRequestAccepted);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(Box().GetText(), "kept");
  // Without its zero, the text ends with the block.
  ServeHandOffRequest(0, ByteView(MakeDialRequest("abcdef")).first(19));
  EXPECT_EQ(Box().GetText(), "abc");

  window->ExitUnasked();
  EXPECT_EQ(ServeHandOffRequest(0, GUID_DIAL_REQUEST), kRequestRefused) << "while exiting";
}

/// The phone registers with a registrar that the test scripts; the user closes each box as the
/// parameter says.
class ProxyRegistrationBoxes : public MainWindow,
                               public testing::WithParamInterface<Widgets::Closing> {
 protected:
  // The options are set before the window opens, because opening it is what starts the
  // registration.
  ProxyRegistrationBoxes() {
    RegisterWithProxy(GetOptions());
    closing = GetParam();
  }

  /// Opens the window; the registrar takes the removal of the bindings. Gives the REGISTER.
  SIPText OpenAndRegister() {
    Open();
    // The first request is answered here, and the one that follows is returned without an answer,
    // for the test to refuse or accept.
    return registrar.Ask(registrar.TakeOne().Response("200 OK"));
  }

  static ISIPRegistration& Registration() { return *GetSIPRegistration(); }

  // Uses the loop of the base class, which is built before this member and outlives it.
  ScriptedSIPPeer registrar{loop};
};

INSTANTIATE_TEST_SUITE_P(ClosedByKeyOrMouse, ProxyRegistrationBoxes,
                         testing::Values(Widgets::Closing::kEscape, Widgets::Closing::kEnter,
                                         Widgets::Closing::kMouse));

// For 100 s the registrar refuses every REGISTER with Retry-After: 10, and then takes it.
TEST_P(ProxyRegistrationBoxes, ARegistrarInMaintenanceIsToldOnceAndTakesThePhoneAfterwards) {
  SIPText request = OpenAndRegister();
  for (int refusal = 0; refusal < 4; ++refusal) {
    registrar.Tell(request.Response("503 Service Unavailable").With("Retry-After", "10"));
    loop.RunPending();
    EXPECT_TRUE(GetOptions().UseOutboundProxy) << refusal;
    // 30 seconds are well past the 10 that the registrar asked for, so the phone has to have tried
    // again by itself.
    loop.Advance(30000);
    request = registrar.TakeOne();
    ASSERT_EQ(request.Kind(), "REGISTER") << refusal;
  }
  // Four refusals bring one box, since the phone goes on trying without the user.
  EXPECT_THAT(TakeMessages(),
              ElementsAre("Proxy registration refused for now. Trying again when the proxy asks"));
  registrar.Tell(request.Response("200 OK"));
  EXPECT_TRUE(Registration().IsRegistered());
  EXPECT_TRUE(GetOptions().UseOutboundProxy);
}

// The box says that the proxy is off, and so it is: nothing more goes to it.
TEST_P(ProxyRegistrationBoxes, AFailedRegistrationSendsNothingMoreAfterItsBox) {
  // Unlike the 503 with its Retry-After, this refusal is final and turns the proxy off.
  registrar.Tell(OpenAndRegister().Response("500 Server Internal Error"));
  loop.RunPending();
  EXPECT_THAT(TakeMessages(), ElementsAre("Proxy registration failed. Disabling proxy"));
  EXPECT_EQ(lastCaption, "SIP Proxy Registration");
  EXPECT_FALSE(GetOptions().UseOutboundProxy);
  // An hour passes, long enough for a retry or a renewal that was still pending to show itself.
  loop.Advance(3600 * 1000);
  EXPECT_EQ(registrar.TakeKinds(), "");
  EXPECT_THAT(TakeMessages(), IsEmpty());
}

TEST_F(MainWindow, DirectoryProgressIsShownAndLogged) {
  StartLogging();
  Open();
  CGatekeeperStatusWnd gatekeeper;
  gatekeeper.Attach(FindSubsystem(kRASRegistrationControllerName));
  // Kept for comparison, so that the test needs no wording for the state without registration.
  const QString unregistered = gatekeeper.text();
  GetOptions().UseGatekeeper = true;
  GetOptions().GatekeeperAddress.Parse("127.0.0.1", 0);
  CProtocolPhone::GetInstance()->StartRegistration();
  EXPECT_NE(gatekeeper.text(), unregistered);
  gatekeeper.Detach();
  EXPECT_TRUE(gatekeeper.text().isEmpty());

  ILSRegistrationController& controller = *FindSubsystem(kILSRegistrationControllerName);
  CILSStatusWnd directory;
  directory.Attach(&controller);
  GetOptions().Email = "ann@example.org";
  // The controller takes the user's details from the options, so the address is set before this
  // call.
  controller.SetFromOptions(GetOptions());
  // True means only that the attempt has begun. Its failure is found in the log after the loop has
  // run.
  ASSERT_TRUE(controller.Register("127.0.0.1", 9));
  EXPECT_THAT(FromQt(directory.text()), HasSubstr("Registering on 127.0.0.1"));
  EXPECT_THAT(logText, HasSubstr("ILS: logging on to the directory..."));
  EXPECT_TRUE(
      loop.RunUntil([this] { return logText.find("ILS: failed to log on") != std::string::npos; }));
}

TEST(CallTexts, NameTheCallersOrigin) {
  SessionInfo session;
  // A caller about whom nothing is known gives an empty second line, not a missing one.
  EXPECT_EQ(GetCallerLines(session)[1], "");
  session.remoteAddress.Parse("10.0.0.5", 1720);
  EXPECT_EQ(GetCallerLines(session)[1], "From IP address 10.0.0.5 : 1720");
  session.h323Aliases = {"ann", "Ann B"};
  session.e164Numbers = {"555"};
  // Names and numbers come before the address, which then drops its introduction.
  EXPECT_EQ(GetCallerLines(session)[1],
            R"(Alias(es): "ann", "Ann B"Phone(s): "555" from 10.0.0.5 : 1720)");
}

TEST(CallTexts, ThePeersProgramChoosesTheImage) {
  for (const auto& [type, program, image] : {
           std::tuple("SIP", "Korvat-Velafon/1.0", CallImage::kSameProduct),
           {"SIP", "velafon", CallImage::kOtherProgram},
           {"H.323", "NetMeeting GW", CallImage::kNetMeeting},
           {"H.323", "Some GW", CallImage::kGateway},
           {"SIP", "Some GW", CallImage::kOtherProgram},
       }) {
    // The name without its prefix and version is not taken for the same product, and GW marks a
    // gateway in an H.323 call but not in a SIP one.
    EXPECT_EQ(CSessionList::GetProgramIcon({.sessionType = type, .program = program}), image)
        << program;
  }
}

}  // namespace
}  // namespace velafon::test
