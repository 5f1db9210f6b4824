/*
 * Drives the gateway dialogs as a user would, with real profile files in scratch paths. Answers to
 * message boxes are queued in advance, and handlers for modal dialogs are set before the click
 * that opens them, because that click does not return until the dialog has closed. The tests then
 * compare the rows shown, the messages collected and what was written to disk.
 */
#include <filesystem>

#include <gmock/gmock.h>

#include "app/gateways/dlg_gateway_profile.h"
#include "app/gateways/dlg_gateway_profiles.h"
#include "app/gateways/dlg_gateway_properties.h"
#include "app/gateways/known_profiles.h"
#include "asn1/built_in_modules.h"
#include "tests/app/support/forms.h"
#include "tests/support/failing_writes.h"
#include "tests/support/scratch_files.h"

namespace velafon::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;
using Editor = CDlgGatewayProfile;
using Manager = CDlgGatewayProfiles;
using Properties = CDlgGatewayProperties;

struct GatewayDialogs : testing::Test, Widgets {
  GatewayDialogs() {
    EXPECT_TRUE(LoadBuiltInASN1Modules());
    // One inactive gateway and three active ones, which the manager's preview later reports as "3
    // active from 4".
    profile.Records() = {CGatewayRecord("off", 1721, false), CGatewayRecord("a"),
                         CGatewayRecord("b"), CGatewayRecord("c")};
    EXPECT_TRUE(profile.Save(path));
  }

  // Call this before the click that opens the file dialog. The name is captured by value because
  // the handler runs after this function has returned.
  void WillChoose(const std::string& file) {
    WhenModalOpens([file](QWidget& dialog) { ChoosePath(dialog, file); });
  }

  const std::string path = NewScratchPath("office.gwp");
  CGatewayProfile profile;
};

TEST_F(GatewayDialogs, TheEditorSavesWhatItsListsShow) {
  Editor editor(profile, nullptr);
  editor.show();
  const auto commands = [&editor] {
    return GetEnabled(editor, {Editor::kSelect, Editor::kDeselect, Editor::kUp, Editor::kEdit});
  };
  EXPECT_THAT(commands(), IsEmpty());
  SelectRows(editor, Editor::kSelectedList, {0, 1, 2});
  EXPECT_THAT(commands(), ElementsAre(Editor::kDeselect));

  // Moving "a" last gives b, c, a, and one step up then gives b, a, c; the moved row stays
  // selected, so the next command acts on it too.
  SelectRows(editor, Editor::kSelectedList, {0});
  Click(editor, Editor::kLast);
  Click(editor, Editor::kUp);
  EXPECT_THAT(GetRows(editor, Editor::kSelectedList), ElementsAre("b", ">a", "c"));
  Click(editor, Editor::kDeselect);
  // The first available row is "off", as the deselected "a" was added after it. Selecting it
  // appends it to the active list.
  SelectRows(editor, Editor::kAvailableList, {0});
  Click(editor, Editor::kSelect);
  EXPECT_THAT(GetRows(editor, Editor::kSelectedList), ElementsAre("b", "c", "off : 1721"));

  const std::string copy = NewScratchPath("copy");
  WillChoose(copy);
  Click(editor, Editor::kSave);
  EXPECT_EQ(GetText(editor, Editor::kStatus), "Saved to \"" + copy + ".gwp\"");
  // Reading the file back shows what was really saved: the selected rows first, in their order and
  // active, then the available ones as inactive. The extension was added to the chosen name.
  ASSERT_TRUE(profile.Load(copy + ".gwp"));
  EXPECT_THAT(profile.GetRecords(),
              ElementsAre(CGatewayRecord("b"), CGatewayRecord("c"), CGatewayRecord("off", 1721),
                          CGatewayRecord("a", 1720, false)));
  Click(editor, FormDialog::kOk);
  EXPECT_FALSE(editor.isVisible());
  EXPECT_THAT(TakeMessages(), IsEmpty());
}

TEST_F(GatewayDialogs, TheEditorStaysOpenUntilChangesAreSavedOrGivenUp) {
  Editor editor(profile, nullptr);
  editor.show();
  Click(editor, Editor::kDeselectAll);
  SelectRows(editor, Editor::kAvailableList, {1, 2});
  // Used in order: Yes confirms the deletion of both rows, Cancel keeps the editor open at the
  // first OK, and Yes agrees to save at the second, where the write fails.
  answers = {QMessageBox::Yes, QMessageBox::Cancel, QMessageBox::Yes};
  Click(editor, Editor::kDelete);
  EXPECT_THAT(GetRows(editor, Editor::kAvailableList), ElementsAre("off : 1721", "c"));
  Click(editor, FormDialog::kOk);

  WillChoose(NewScratchPath("full.gwp"));
  EXPECT_TRUE(WithFailingWrites([&editor] {
    Click(editor, FormDialog::kOk);
    return editor.isVisible();
  }));
  EXPECT_THAT(TakeMessages().back(), StartsWith("Save error: failed to write"));

  // This replaces all permissions of the file, leaving its owner the right to read and nobody the
  // right to write.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  answers = {QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Ok, QMessageBox::No};
  WhenModalOpens([this](QWidget& dialog) {
    ChoosePath(dialog, path);
    // Set from within the first handler, so it serves the file dialog that opens after the
    // refusal. Closing that one without a choice ends the attempt but leaves the editor open, and
    // the final No lets the next OK close it unsaved.
    WhenModalOpens([](QWidget& again) { again.close(); });
  });
  Click(editor, FormDialog::kOk);
  EXPECT_THAT(TakeMessages().back(), testing::HasSubstr("read-only"));
  Click(editor, FormDialog::kOk);
  EXPECT_FALSE(editor.isVisible());
  EXPECT_TRUE(IsUsableProfile(path));
}

TEST_F(GatewayDialogs, AGatewayNeedsAnAddressAndAPort) {
  CGatewayRecord record("a", 1721, false);
  WhenModalOpens([](QWidget& dialog) {
    // The first two attempts are refused, each with its own message, and leave the dialog open for
    // the next. The third is accepted: port 0 is stored as the default 1720, and the record stays
    // inactive.
    for (const auto& [address, port] : {std::pair("", "1"), {"gw", "65536"}, {"gw", "0"}}) {
      Type(dialog, Properties::kAddress, address);
      Type(dialog, Properties::kPort, port);
      Click(dialog, FormDialog::kOk);
    }
  });
  EXPECT_TRUE(EditGateway(record, false, nullptr));
  EXPECT_EQ(record, CGatewayRecord("gw", 1720, false));
  EXPECT_THAT(TakeMessages(), ElementsAre("Gateway address must be a valid DNS name or IP address",
                                          "Please enter an integer between 0 and 65535."));
}

TEST_F(GatewayDialogs, TheManagerPreviewsProfilesAndKeepsItsListEvenOnCancel) {
  const std::string gone = NewScratchPath("gone.gwp");
  // The empty path is dropped, so the manager lists two profiles, not three.
  ASSERT_TRUE((KnownProfiles{{gone, "", path}}.Save()));
  std::string current = path;
  WhenModalOpens([&](QWidget& manager) {
    const auto preview = [&manager] { return GetText(manager, Manager::kPreviewDescription); };
    EXPECT_THAT(GetRows(manager, Manager::kList), ElementsAre(gone, ">" + path));
    EXPECT_EQ(preview(), "3 active from 4 total gateway(s)");
    SelectRows(manager, Manager::kList, {0, 1});
    EXPECT_EQ(preview(), "select one profile to see its description");

    // Selects the profile whose file does not exist, which is why the preview turns into an error.
    Click(manager, Manager::kHighlightInvalid);
    EXPECT_THAT(preview(), StartsWith("Error: failed to open file for reading"));
    DoubleClickRow(manager, Manager::kList, 0);
    EXPECT_THAT(TakeMessages(), ElementsAre(preview()));
    EXPECT_EQ(GetText(manager, Manager::kCurrent), gone);
    answers = {QMessageBox::Yes};
    Click(manager, Manager::kRemove);
    EXPECT_EQ(preview(), "select profile to see its description");

    // Adding a profile that is already listed selects its row and makes no second one.
    WillChoose(path);
    Click(manager, Manager::kAdd);
    EXPECT_THAT(GetRows(manager, Manager::kList), ElementsAre(">" + path));
    Click(manager, Manager::kEnablePreview);
    EXPECT_EQ(GetText(manager, Manager::kPreviewFile), "<preview disabled>");
    Click(manager, FormDialog::kCancel);
  });
  // Cancel discards only the choice of the current profile, which had moved to the missing file.
  // The removal and the disabled preview are kept on disk.
  EXPECT_FALSE(ManageGatewayProfiles(current, nullptr));
  EXPECT_EQ(current, path);
  EXPECT_THAT(KnownProfiles::Load().paths, ElementsAre(path));
  EXPECT_FALSE(KnownProfiles::Load().enablePreview);
}

}  // namespace
}  // namespace velafon::test
