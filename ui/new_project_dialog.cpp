/*
 * Asks for a location and a name and turns them into the path of a new project folder, which
 * callers read with projectFolder(); nothing here creates it. prepare must fill the fields before
 * the dialog is shown, as DoModal does. accept joins location and name through projectFolderIn and
 * stores the path once both checks pass. location_ is the value used and the read-only field just
 * displays it, so they are always set together.
 */
#include "ui/new_project_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/prompter.h"
#include "platform/strings.h"
#include "resources/string_ids.h"
#include "ui/file_dialog_locale.h"

namespace orvella {

namespace {

// Bounds the search when every candidate is taken. The fallback is then a taken name too, which
// accept refuses until the operator changes it.
constexpr int kMaxProposals = 10000;

// Stops at one character, so "/" stays the root, while "/a//" becomes "/a".
QString withoutTrailingSeparators(QString path) {
  while (path.size() > 1 && (path.endsWith('/') || path.endsWith('\\'))) path.chop(1);
  return path;
}
}  // namespace

QString proposeProjectName(const QString& name, const QString& location) {
  if (name.isEmpty()) {
    const QString base = withoutTrailingSeparators(location);
    for (int n = 1; n <= kMaxProposals; ++n) {
      const QString candidate = QStringLiteral("CGProject%1").arg(n);
      if (!FileExists(base + '/' + candidate)) return candidate;
    }
    return QStringLiteral("CGProject1");
  }
  // Unlike the empty name, a name derived from the last one is not looked up on disk; accept
  // catches one that is taken. Only the ASCII digits count up, so other digits get "1" appended.
  const QChar last = name.back();
  if (last >= u'0' && last <= u'8') return name.left(name.size() - 1) + QChar(last.unicode() + 1);
  if (last == u'9') return name.left(name.size() - 1) + QStringLiteral("10");
  return name + QStringLiteral("1");
}

bool isValidProjectName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  // Both kinds of separator are refused on every platform, so a name cannot lead into another
  // folder.
  for (const QChar c : name)
    if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
  return true;
}

QString projectFolderIn(const QString& location, const QString& name) {
  if (!isValidProjectName(name) || location.isEmpty()) return {};
  // Both sides of the comparison below are cleaned, so spelling does not matter: location "/a/b//"
  // and name "x" give "/a/b/x", whose parent is "/a/b".
  const QString base = QDir::cleanPath(withoutTrailingSeparators(location));
  const QString folder = QDir::cleanPath(base + '/' + name);
  // The folder's parent must be the location itself, whatever the name holds.
  if (QDir::cleanPath(QFileInfo(folder).path()) != base) return {};
  return folder;
}

QString projectDialogLocation(const QString& location) {
  if (!location.trimmed().isEmpty()) return location;
  // Joined without a separator, so the projects root has to end in one.
  return withoutTrailingSeparators(GetProjectsRoot() + QStringLiteral("Workspaces"));
}

}  // namespace orvella

using namespace orvella;

CDlgPrj::CDlgPrj(QWidget* parent) : QDialog(parent) {
  auto* grid = new QGridLayout(this);
  locationEdit_ = new QLineEdit(this);
  locationEdit_->setReadOnly(true);
  locationEdit_->setMinimumWidth(360);
  browse_ = new QPushButton(QStringLiteral("..."), this);
  name_ = new QLineEdit(this);
  grid->addWidget(new QLabel(loadString(kStrProjectLocation), this), 0, 0);
  grid->addWidget(locationEdit_, 0, 1);
  grid->addWidget(browse_, 0, 2);
  grid->addWidget(new QLabel(loadString(kStrProjectName), this), 1, 0);
  grid->addWidget(name_, 1, 1, 1, 2);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  ok_->setText(loadString(kStrProjectOk));
  buttons->button(QDialogButtonBox::Cancel)->setText(loadString(kStrProjectCancel));
  grid->addWidget(buttons, 2, 0, 1, 3);
  connect(buttons, &QDialogButtonBox::accepted, this, &CDlgPrj::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CDlgPrj::reject);
  connect(browse_, &QPushButton::clicked, this, &CDlgPrj::browse);
}

void CDlgPrj::prepare(const QString& location, const QString& name, int titleFlag) {
  location_ = projectDialogLocation(location);
  // Cleared so that after a cancel projectFolder() is empty and not the folder of an earlier run.
  project_.clear();
  locationEdit_->setText(location_);
  // Needs location_ set first, because an empty name is proposed by what that folder holds.
  name_->setText(proposeProjectName(name, location_));
  setWindowTitle(loadString(titleFlag == 1 ? kStrNewProject : kStrSaveProjectAs));
}

int CDlgPrj::DoModal(const QString& location, const QString& name, int titleFlag) {
  prepare(location, name, titleFlag);
  return exec();
}

void CDlgPrj::browse() {
  const QString chosen = chooseFolder(this, loadString(kStrProjectLocation), location_);
  // An empty choice keeps the present location.
  if (chosen.isEmpty()) return;
  location_ = chosen;
  locationEdit_->setText(location_);
}

void CDlgPrj::accept() {
  const QString name = name_->text();
  const QString folder = projectFolderIn(location_, name);
  // Each refusal returns without closing, so the operator can correct the name or the location.
  if (folder.isEmpty()) {
    showMessage(kMsgNameInvalid);
    return;
  }
  if (FileExists(folder)) {
    showMessage(kMsgNameExists);
    return;
  }
  // Stored before the base call, which ends the dialog and lets callers read the result.
  project_ = folder;
  QDialog::accept();
}
