#pragma once

// The options sheet's "Program Settings" page: preview side, automatic backup and its period,
// and the user-interface language. It edits its own copy of the environment block.

#include <QWidget>

#include "records/environment.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QScrollBar;

class CTabProgram : public QWidget {
 public:
  explicit CTabProgram(const stEnvironment& env, QWidget* parent = nullptr);
  const stEnvironment& block() const { return m_env; }

 private:
  void storePeriod(const QString& text);

  stEnvironment m_env;
  QCheckBox* previewLeft_;
  QCheckBox* backup_;
  QLineEdit* period_;
  QScrollBar* spin_;
  QComboBox* language_;
};
