#pragma once

// The modal "Options" sheet: its pages picked from a list beside them, the editing page first,
// OK and Cancel and no Apply. Each page edits its own copy of the environment block.

#include <QDialog>

#include "records/environment.h"

class CTabEnvEdit;
class CTabProgram;
class QListWidget;
class QStackedWidget;

class COptionsSheet : public QDialog {
 public:
  explicit COptionsSheet(const stEnvironment& env, QWidget* parent = nullptr);
  CTabEnvEdit* editPage() const { return edit_; }
  CTabProgram* programPage() const { return program_; }
  QListWidget* navigator() const { return list_; }

 private:
  CTabEnvEdit* edit_;
  CTabProgram* program_;
  QListWidget* list_;
  QStackedWidget* stack_;
};
