/*
 * Edits the live board record directly rather than a copy. The constructor saves the record and
 * the mode's name, then fills the controls; choosing a format changes the board and restarts its
 * output at once, while a keying choice only changes the record. OK therefore has nothing left to
 * apply, and reject is what undoes the changes. configureBoard wraps this for callers and reports
 * whether anything was kept.
 */
#include "ui/board_config_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/strings.h"
#include "playout/board_format_text.h"
#include "playout/hd_extreme.h"
#include "playout/output_sinks.h"
#include "resources/string_ids.h"

using orvella::VideoMode;

// The board is held by reference and must outlive the dialog, and it must have a playout device,
// whose mode is read here. The record and mode name are copied before a control can change them.
CDlgConfigDecklink::CDlgConfigDecklink(IF_HDExtreme& board, std::vector<std::u16string> devices, QWidget* parent)
    : QDialog(parent), board_(board), saved_(board.config()), savedMode_(board.GetPlayoutDevice()->mode().name) {
  setWindowTitle(orvella::loadString(orvella::kStrBoardConfigTitle));
  device_ = new QComboBox(this);
  video_ = new QComboBox(this);
  audio_ = new QComboBox(this);
  internal_ = new QRadioButton(orvella::loadString(orvella::kStrInternal), this);
  external_ = new QRadioButton(orvella::loadString(orvella::kStrExternal), this);

  const std::u16string configured = orvella::boardDeviceName(board.config());
  // With no device found, the configured name still gets a row, so the list is not blank.
  if (devices.empty() && !configured.empty()) devices.push_back(configured);
  for (const std::u16string& name : devices) {
    device_->addItem(QString::fromStdU16String(name));
    if (name == configured) device_->setCurrentIndex(device_->count() - 1);
  }

  const VideoMode& playing = board.GetPlayoutDevice()->mode();
  for (const VideoMode& mode : orvella::videoModes()) {
    const QString text = orvella::videoFormatText(mode.height, mode.duration, mode.interlaced());
    // Modes without a text get no row, so rows_ must grow together with the list; a position in
    // videoModes() is not a row number.
    if (text.isEmpty()) continue;
    rows_.push_back(&mode);
    video_->addItem(text);
    // Compared by address: the row is selected only if the playing mode is this very table entry.
    // Otherwise the first row stays current.
    if (&mode == &playing) video_->setCurrentIndex(video_->count() - 1);
  }
  const stBoardConfig& c = board.config();
  audio_->addItem(orvella::audioFormatText(c.audioChannels, c.audioRate, c.audioBits));
  (c.keying == orvella::kKeyingExternal ? external_ : internal_)->setChecked(true);

  auto* form = new QFormLayout;
  form->addRow(orvella::loadString(orvella::kStrDevice), device_);
  form->addRow(orvella::loadString(orvella::kStrVideoFormat), video_);
  form->addRow(orvella::loadString(orvella::kStrAudioFormat), audio_);
  auto* keying = new QGroupBox(orvella::loadString(orvella::kStrKeying), this);
  auto* radios = new QHBoxLayout(keying);
  radios->addWidget(internal_);
  radios->addWidget(external_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(keying);
  layout->addWidget(buttons);

  // The activated and clicked signals come from the operator alone, so selecting a row or button
  // in code does not restart the output.
  connect(video_, &QComboBox::activated, this, [this](int row) { chooseVideo(row); });
  connect(internal_, &QRadioButton::clicked, this, [this] { chooseKeying(orvella::kKeyingInternal); });
  connect(external_, &QRadioButton::clicked, this, [this] { chooseKeying(orvella::kKeyingExternal); });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// The record, the output settings and the output's mode name are all set before Restart, so the
// output comes back up with the new mode.
void CDlgConfigDecklink::chooseVideo(int row) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  const VideoMode& mode = *rows_[static_cast<size_t>(row)];
  orvella::applyVideoMode(board_.config(), mode);
  board_.outputSettings().mode = mode.name;
  CDeckLinkOutput& output = *board_.GetPlayoutDevice();
  output.setModeName(mode.name);
  output.Restart();
  restarted_ = true;
  changed_ = true;
}

void CDlgConfigDecklink::chooseKeying(int32_t keying) {
  if (board_.config().keying == keying) return;
  board_.config().keying = keying;  // used when the output next connects
  changed_ = true;
}

// Cancel, Escape and closing the window all end here. The mode name in the output settings is not
// part of the saved record, so it is put back separately; if no format was tried, the output keeps
// running undisturbed.
void CDlgConfigDecklink::reject() {
  board_.config() = saved_;
  if (restarted_) {
    board_.outputSettings().mode = savedMode_;
    CDeckLinkOutput& output = *board_.GetPlayoutDevice();
    output.setModeName(savedMode_);
    output.Restart();
  }
  QDialog::reject();
}

namespace orvella {

int configureBoard(IF_HDExtreme& board, QWidget* parent) {
  std::vector<std::u16string> names;
  for (const DeckLinkDevice& d : findDeckLinkDevices()) names.push_back(d.name);
  CDlgConfigDecklink dialog(board, std::move(names), parent);
  // A change followed by Cancel gives 0, since reject has already undone it.
  return dialog.exec() == QDialog::Accepted && dialog.changed() ? 1 : 0;
}

}  // namespace orvella
