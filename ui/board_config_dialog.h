#pragma once

// The hardware configuration dialog: the board record's output device, video format, audio format
// and keying. A video format chosen plays at once; Cancel puts the whole record back (the keying
// too) and, when a format was tried, plays the old one again. A dialog file: Qt Widgets.

#include <string>
#include <vector>

#include <QDialog>

#include "playout/board_config.h"

class IF_HDExtreme;
class QComboBox;
class QRadioButton;

class CDlgConfigDecklink : public QDialog {
 public:
  // `devices` are the output devices found, for the device list (which only shows the choice).
  CDlgConfigDecklink(IF_HDExtreme& board, std::vector<std::u16string> devices, QWidget* parent = nullptr);

  // Set by any change the operator made.
  bool changed() const { return changed_; }
  void reject() override;

  QComboBox* deviceList() const { return device_; }
  QComboBox* videoList() const { return video_; }
  QComboBox* audioList() const { return audio_; }
  QRadioButton* internalKeying() const { return internal_; }
  QRadioButton* externalKeying() const { return external_; }

 private:
  void chooseVideo(int row);
  void chooseKeying(int32_t keying);

  IF_HDExtreme& board_;
  stBoardConfig saved_;
  std::string savedMode_;
  bool changed_ = false;
  bool restarted_ = false;
  // One row per video mode, so a row always names the mode it shows.
  std::vector<const orvella::VideoMode*> rows_;
  QComboBox* device_;
  QComboBox* video_;
  QComboBox* audio_;
  QRadioButton* internal_;
  QRadioButton* external_;
};

namespace orvella {

// The board's Configure: the dialog, modal; 1 when it ended with OK after a change, else 0.
int configureBoard(IF_HDExtreme& board, QWidget* parent = nullptr);

}  // namespace orvella
