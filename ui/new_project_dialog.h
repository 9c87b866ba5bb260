#pragma once

// The project dialog of New Project and Save As: a location (chosen with the folder browser), a
// proposed name, and OK only for a name that makes a new folder right inside the location.

#include <QDialog>
#include <QSize>
#include <QString>

#include "project/frame_sizes.h"

class QLineEdit;
class QPushButton;

namespace orvella {

// The name proposed from the last project's: a last digit 0-8 goes up by one, a last 9 becomes
// "10" ("...19" gives "...110"), anything else gets "1". An empty name proposes "CGProject<n>" for
// the first n whose folder in `location` is free.
QString proposeProjectName(const QString& name, const QString& location);

// A project name is one path component: not empty, not "." or "..", and without '/', '\', NUL or
// control characters.
bool isValidProjectName(const QString& name);

// The folder a name makes in a location: location (trailing separators dropped) + '/' + name.
// Empty when the name is not valid or the folder would not lie directly in the location.
QString projectFolderIn(const QString& location, const QString& name);

// The location the dialog starts from: an empty one is the projects root's "Workspaces".
QString projectDialogLocation(const QString& location);

}  // namespace orvella

class CDlgPrj : public QDialog {
 public:
  explicit CDlgPrj(QWidget* parent = nullptr);

  // Prepares the fields from the location and the last name, titles the dialog New Project
  // (titleFlag 1) or Save Project As (0) and runs it.
  int DoModal(const QString& location, const QString& name, int titleFlag);
  // Only prepares, for callers that show the dialog themselves.
  void prepare(const QString& location, const QString& name, int titleFlag);

  QString location() const { return location_; }
  // The new project folder after OK.
  QString projectFolder() const { return project_; }
  QSize frameSize() const { return frameSize_; }

  QLineEdit* nameEdit() const { return name_; }
  QLineEdit* locationEdit() const { return locationEdit_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* browseButton() const { return browse_; }

  void accept() override;

 private:
  void browse();

  QString location_;
  QString project_;
  QSize frameSize_ = orvella::kFrameHD;
  QLineEdit* locationEdit_ = nullptr;
  QLineEdit* name_ = nullptr;
  QPushButton* browse_ = nullptr;
  QPushButton* ok_ = nullptr;
};
