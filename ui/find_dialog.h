#pragma once

// Finds text in the project's text objects and selects the object found; the next search goes on
// after it. The history of searched texts, the direction and the case option are kept in the
// registry profile.

#include <memory>

#include <QDialog>
#include <QString>

#include "project/page_manager.h"

class CLMXObject;
class CProjectManager;
class QButtonGroup;
class QCheckBox;
class QSettings;

namespace orvella {
class CComboHistory;

// Where the dialog searches and shows what it found.
class FindTarget {
 public:
  virtual ~FindTarget() = default;
  // The object holding the text after `start` (null: from the beginning), and its page index.
  virtual CLMXObject* findText(const QString& text, const FindOptions& options,
                               const CLMXObject* start, int32_t* page) = 0;
  // Makes the page current when it is not, then the object its only selected one.
  virtual void showFound(int32_t page, CLMXObject* object) = 0;
};

// The project's own search, moving the page pane to the page found.
std::unique_ptr<FindTarget> makeProjectFindTarget(CProjectManager& project);
}  // namespace orvella

class CDlgFind : public QDialog {
 public:
  explicit CDlgFind(QWidget* parent = nullptr);
  // Writes the direction and case option; the history too when a search was made.
  ~CDlgFind() override;
  // Searches the project and runs the dialog.
  int DoModal(CProjectManager* project);
  // The search and the profile the dialog uses (tests; the profile is borrowed and must outlive
  // the dialog). Setting a profile reads the options and history from it.
  void setTarget(std::unique_ptr<orvella::FindTarget> target);
  void setProfile(QSettings* profile);
  // "Find Next".
  void findNext();
  const orvella::FindOptions& options() const { return m_options; }

 private:
  void loadFromProfile();

  std::unique_ptr<orvella::FindTarget> target_;
  QSettings* profile_ = nullptr;  // null: the program's registry profile
  orvella::FindOptions m_options;
  const CLMXObject* lastFound_ = nullptr;
  bool searched_ = false;
  orvella::CComboHistory* text_;
  QButtonGroup* direction_;
  QCheckBox* matchCase_;
};
