/*
 * Lets the user pick a skin file and shows its picture. Typing a path and browsing for one meet in
 * the file name field, whose text change loads the preview. Browsing itself only sets the option
 * and shows it in that field.
 */
#include "app/options/page_skins.h"

#include "app/desktop/controls.h"
#include "app/desktop/file_dialog.h"
#include "app/desktop/layouts.h"
#include "app/desktop/qt_text.h"

namespace velafon {
namespace {

constexpr FileType kSkinFiles{"Skin files", "skn"};
constexpr int kBrowseButtonWidth = 36;

}  // namespace

CPropPageOptionsSkins::CPropPageOptionsSkins(Options& options)
    : CPropPage("Skins", HelpTopic::kSkinOptions, options),
      preview_(MakeControl<CSkinPreview>(kPreview)) {
  QLineEdit* fileName = MakeEdit(kFileName, options.SkinDllFileName);
  // textChanged also fires for text set by code, which textEdited does not, so a browsed file gets
  // its preview too.
  connect(fileName, &QLineEdit::textChanged, this,
          [this](const QString& path) { LoadPreview(FromQt(path)); });
  QPushButton* browse = MakeButton(kBrowse, "...", [this] { OnBrowse(); });
  browse->setFixedWidth(kBrowseButtonWidth);
  preview_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setLayout(MakeColumn({
      MakeRow({MakeCheck(kUseSkin, "&Use skin:", Flag::Of(options.UseSkin)), fileName, browse}),
      MakeGroup("Preview", MakeColumn({preview_})),
  }));
}

void CPropPageOptionsSkins::OnBrowse() {
  // Without a chosen path the option and the preview stay as they are.
  if (const auto path = ChooseFileToOpen(*this, kSkinFiles, options_.SkinDllFileName)) {
    options_.SkinDllFileName = *path;
    ShowValues();
  }
}

void CPropPageOptionsSkins::LoadPreview(const std::string& path) {
  if (!path.empty()) {
    // If loading fails, the preview is given null instead of picture_.
    preview_->SetPicture(LoadSkinPicture(path, kSkinPreviewName, picture_) ? &picture_ : nullptr);
  }
}

}  // namespace velafon
