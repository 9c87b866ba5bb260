#pragma once

// The options sheet's "Edit Options" page: the editor background (colour, checkerboard or
// image), the grid, the safety zones and the SD area mark. It edits its own copy of the
// environment block; every control stores into its field at once.

#include <functional>

#include <QString>
#include <QWidget>

#include "records/environment.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QSlider;

class ColorPickerButton;

class CTabEnvEdit : public QWidget {
 public:
  // The image file dialog behind "...": the chosen path, or empty on Cancel.
  using FileChooser = std::function<QString(QWidget* parent)>;

  explicit CTabEnvEdit(const stEnvironment& env, QWidget* parent = nullptr);
  const stEnvironment& block() const { return m_env; }
  void setFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }
  // What "..." does with a chosen file: an image file of a path that fits is stored and shown;
  // another file gives message 7112, a path of 260 units or more a message of its own, and
  // nothing changes.
  bool takeImageFile(const QString& path);

 private:
  QSlider* slider(int id, int low, int high, int32_t value);
  void enableKind(int kind);
  void chooseImage();

  stEnvironment m_env;
  FileChooser chooser_;
  QButtonGroup* kind_;
  ColorPickerButton* backgroundColor_;
  QSlider* checker_;
  QPushButton* browse_;
  QLineEdit* path_;
};
