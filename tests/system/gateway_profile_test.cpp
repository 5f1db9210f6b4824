// A gateway profile built in the real program's windows, and a call that hunts through it.

#include "app/gateways/gateway_profile.h"

#include <gmock/gmock.h>

#include "app/gateways/dlg_gateway_profile.h"
#include "app/gateways/dlg_gateway_profiles.h"
#include "app/gateways/dlg_gateway_properties.h"
#include "app/main_window/control_ids.h"
#include "app/options/page_h323.h"
#include "asn1/built_in_modules.h"
#include "tests/support/core_services.h"
#include "tests/support/scratch_files.h"
#include "tests/support/wait.h"
#include "tests/system/support/phone_program.h"

namespace velafon::test {
namespace {

using H323 = CPropPageOptionsH323;
using Editor = CDlgGatewayProfile;
using Manager = CDlgGatewayProfiles;

constexpr char kSheet[] = "Velafon Options";
constexpr char kManager[] = "Gateway Profile Manager";
constexpr char kEditor[] = "Gateway Profile Editor";
constexpr char kGateway[] = "New Gateway";

// Ann builds the profile through nested windows: options, manager, editor and gateway properties.
// Each is closed before the one beneath it is used again. The list starts as port 9, then 1720;
// moving 1720 first and then down again brings back that order, so the saved profile has the
// silent gateway in front and the call must get past it.
TEST(GatewayProfile, IsBuiltReorderedSavedChosenAndHuntedThrough) {
  LoadBuiltInASN1Modules();
  const TestHost bobsHost;
  PhoneProgram ann;
  PhoneProgram bob({.host = &bobsHost});
  bob.Configure([](Options& options) { options.AutoAcceptCalls = true; });
  ann.Start();
  bob.Start();
  const auto addGateway = [&](const std::string& port) {
    ann.Click({.id = Editor::kNew, .window = kEditor});
    ann.Type({.id = CDlgGatewayProperties::kAddress, .window = kGateway}, "192.0.2.2");
    ann.Type({.id = CDlgGatewayProperties::kPort, .window = kGateway}, port);
    ann.Click({.text = "OK", .window = kGateway});
    // The properties window has to be gone before the editor is clicked again for the next
    // gateway.
    EXPECT_TRUE(ann.DoesNotShow({.window = kGateway}));
  };
  const auto selectedRows = [&] {
    std::vector<std::string> rows;
    for (const ScreenElement& row : ann.FindAll({.id = Editor::kSelectedList, .kind = "Row"})) {
      rows.push_back(row.text);
    }
    return rows;
  };
  // The window redraws the list some time after the click.
  const auto selectedRowsBecome = [&](const std::vector<std::string>& rows) {
    // On failure the list is read once more, so the message shows the rows as they stand after the
    // wait.
    return WaitUntil([&] { return selectedRows() == rows; })
               ? testing::AssertionSuccess()
               : testing::AssertionFailure() << testing::PrintToString(selectedRows());
  };

  ann.Click({.id = IDC_OPTIONS, .window = "Velafon"});
  ann.Click({.text = "H.323", .kind = "Tab", .window = kSheet});
  ann.Click({.id = H323::kManageProfiles, .window = kSheet});
  ann.Click({.id = Manager::kNew, .window = kManager});
  // Nothing answers on port 9, so the hunt must go on to the next gateway.
  addGateway("9");
  addGateway("1720");
  ann.Click({.id = Editor::kSelectAll, .window = kEditor});
  EXPECT_TRUE(selectedRowsBecome({"192.0.2.2 : 9", "192.0.2.2"}));
  ann.Click({.text = "192.0.2.2", .kind = "Row", .window = kEditor});
  ann.Click({.id = Editor::kFirst, .window = kEditor});
  EXPECT_TRUE(selectedRowsBecome({"192.0.2.2", "192.0.2.2 : 9"}));
  // The row is clicked again so that the move down applies to it, wherever the selection went
  // after the list was redrawn.
  ann.Click({.text = "192.0.2.2", .kind = "Row", .window = kEditor});
  ann.Click({.id = Editor::kDown, .window = kEditor});
  EXPECT_TRUE(selectedRowsBecome({"192.0.2.2 : 9", "192.0.2.2"}));
  ann.SaveScreenshot({.window = kEditor}, "gateway_profile_editor");

  // The full scratch path serves as the profile's name, and the same text is later looked for in
  // the manager and in the options.
  const std::string path = NewScratchPath("office.gwp");
  ann.Type({.id = Editor::kName, .window = kEditor}, path);
  ann.Click({.id = Editor::kSave, .window = kEditor});
  // Saving opens a file dialog, and Return accepts the name it proposes.
  ann.Key({.kind = "QFileDialog"}, "Return");
  EXPECT_TRUE(ann.Shows({.id = Editor::kStatus, .containing = "Saved to", .window = kEditor}));
  ann.Click({.text = "OK", .window = kEditor});
  ann.Click({.text = path, .kind = "Row", .window = kManager});
  ann.Click({.id = Manager::kSelect, .window = kManager});
  EXPECT_TRUE(ann.Shows({.id = Manager::kCurrent, .text = path, .window = kManager}));
  ann.SaveScreenshot({.window = kManager}, "gateway_profile_manager");
  ann.Click({.text = "OK", .window = kManager});
  ann.Click({.id = H323::kUseProfile, .window = kSheet});
  EXPECT_TRUE(ann.Shows({.id = H323::kUseProfile, .window = kSheet, .checked = true}));
  ann.Click({.text = "OK", .window = kSheet});
  EXPECT_TRUE(ann.DoesNotShow({.window = kSheet}));

  // The file is loaded apart from the windows, to prove that the order shown in the editor is the
  // order written: 9, then 1720.
  CGatewayProfile saved;
  ASSERT_TRUE(saved.Load(path));
  // The size is asserted first because the lines below index both records.
  ASSERT_EQ(saved.GetRecords().size(), 2u);
  EXPECT_EQ(saved.GetRecords()[0].GetPort(), 9u);
  EXPECT_EQ(saved.GetRecords()[1].GetPort(), 1720u);
  EXPECT_EQ(ann.LoadOptions().GatewayProfileName, path);

  // The number is no address, so the call depends on the profile. A row at Bob's phone shows that
  // the hunt went past port 9 and reached 1720.
  ann.Dial("555");
  EXPECT_TRUE(bob.Shows({.id = IDC_RESPONDENTS, .kind = "Row", .window = "Velafon"}));
  // Waits for a hang-up button that is enabled, and Bob's row must then go, which shows that the
  // hang-up reached him.
  ann.Click({.id = IDC_HANGUP, .enabled = true});
  EXPECT_TRUE(bob.DoesNotShow({.id = IDC_RESPONDENTS, .kind = "Row", .window = "Velafon"}));
}

}  // namespace
}  // namespace velafon::test
