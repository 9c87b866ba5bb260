/*
 * Runs the Find dialog: each press of the Find Next button asks a FindTarget for the next object
 * after the last one found, then has the target show it. DoModal wraps the project in such a
 * target; setTarget can supply another. The direction and case options are read from the profile
 * when the dialog is built or given a profile, follow the user's clicks, and are written back by
 * the destructor.
 */
#include "ui/find_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSettings>
#include <QVBoxLayout>

#include "objects/command_ids.h"
#include "platform/prompter.h"
#include "platform/user_profile.h"
#include "project/project_manager.h"
#include "resources/string_ids.h"
#include "ui/combo_history.h"
#include "ui/dialog_controls.h"

using orvella::loadString;
using orvella::withId;

namespace {

constexpr char kSection[] = "FIND";

// Borrows the project, which must outlive the target and so the dialog holding it.
class ProjectFindTarget : public orvella::FindTarget {
 public:
  explicit ProjectFindTarget(CProjectManager& project) : project_(project) {}
  CLMXObject* findText(const QString& text, const orvella::FindOptions& options,
                       const CLMXObject* start, int32_t* page) override {
    return project_.FindText(text, options, start, page);
  }
  void showFound(int32_t page, CLMXObject* object) override {
    if (page != project_.currentIndex()) project_.ExecuteCommand(page, orvella::kCmdSelectPageRefresh);
    // The current page is asked for only after the page command, since the object has to be
    // selected on the page just switched to.
    if (CPageManager* current = project_.currentPage()) current->SelectObject(object);
  }

 private:
  CProjectManager& project_;
};

}  // namespace

std::unique_ptr<orvella::FindTarget> orvella::makeProjectFindTarget(CProjectManager& project) {
  return std::make_unique<ProjectFindTarget>(project);
}

CDlgFind::CDlgFind(QWidget* parent) : QDialog(parent) {
  setWindowTitle(loadString(orvella::kStrFind));
  text_ = withId(new orvella::CComboHistory(this), 1309);
  text_->setMinimumWidth(240);
  direction_ = new QButtonGroup(this);
  auto* box = new QGroupBox(loadString(orvella::kStrDirection), this);
  auto* up = withId(new QRadioButton(loadString(orvella::kStrUp), box), 1313);
  auto* down = withId(new QRadioButton(loadString(orvella::kStrDown), box), 1314);
  // The button ids are the direction values themselves, in m_options and under "dir" in the
  // profile: 0 up, 1 down.
  direction_->addButton(up, 0);
  direction_->addButton(down, 1);
  auto* directions = new QHBoxLayout(box);
  directions->addWidget(up);
  directions->addWidget(down);
  matchCase_ = withId(new QCheckBox(loadString(orvella::kStrMatchCase), this), 1310);

  auto* form = new QFormLayout;
  form->addRow(loadString(orvella::kStrFindWhat), text_);
  auto* options = new QHBoxLayout;
  options->addWidget(matchCase_);
  options->addStretch();
  options->addWidget(box);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(options);
  QDialogButtonBox* buttons = orvella::okCancelButtons(this, orvella::kStrFindNext);
  layout->addWidget(buttons);
  // "Find Next" searches and keeps the dialog open.
  connect(buttons, &QDialogButtonBox::accepted, this, &CDlgFind::findNext);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // idClicked and clicked come from the user only, not from setChecked, so loadFromProfile can set
  // the buttons without coming back here.
  connect(direction_, &QButtonGroup::idClicked, this, [this](int id) { m_options.direction = id; });
  connect(matchCase_, &QCheckBox::clicked, this, [this](bool on) { m_options.matchCase = on ? 1 : 0; });
  // Comes last because it fills the combo, the direction buttons and the check box, which must all
  // exist by now.
  loadFromProfile();
}

CDlgFind::~CDlgFind() {
  std::unique_ptr<QSettings> own;
  // `own` keeps a profile opened here alive to the end of the destructor; a borrowed one is left
  // to its owner. The combo is a child widget, deleted only later by the base class, so it can
  // still be used.
  QSettings* profile = profile_ ? profile_ : (own = orvella::openUserProfile()).get();
  if (searched_) {
    text_->setProfile(profile);
    text_->SaveHistory();
  }
  profile->beginGroup(kSection);
  profile->setValue("dir", m_options.direction);
  profile->setValue("case", m_options.matchCase);
  profile->endGroup();
}

int CDlgFind::DoModal(CProjectManager* project) {
  // With a null project an earlier setTarget stays in force.
  if (project) setTarget(orvella::makeProjectFindTarget(*project));
  return exec() == QDialog::Accepted ? 1 : 2;
}

void CDlgFind::setTarget(std::unique_ptr<orvella::FindTarget> target) {
  target_ = std::move(target);
  // The last object came from the old target and means nothing as a starting point in the new one.
  lastFound_ = nullptr;
}

void CDlgFind::setProfile(QSettings* profile) {
  profile_ = profile;
  loadFromProfile();
}

void CDlgFind::loadFromProfile() {
  std::unique_ptr<QSettings> own;
  QSettings* profile = profile_ ? profile_ : (own = orvella::openUserProfile()).get();
  text_->setProfile(profile);
  text_->LoadHistory(kSection, "HistItem");
  // A profile opened just for this call dies with `own` at the end of the function, so the combo
  // must not keep pointing to it; it goes back to the borrowed profile or null.
  text_->setProfile(profile_);
  profile->beginGroup(kSection);
  // Any nonzero number counts as 1, so a stored 5 selects Down, and button() below is asked only
  // for an id that exists. With nothing stored, the search goes down and ignores case.
  m_options.direction = profile->value("dir", 1).toInt() != 0 ? 1 : 0;
  m_options.matchCase = profile->value("case", 0).toInt() != 0 ? 1 : 0;
  profile->endGroup();
  direction_->button(m_options.direction)->setChecked(true);
  matchCase_->setChecked(m_options.matchCase != 0);
}

void CDlgFind::findNext() {
  // Blanks alone are no search: they would become an empty history entry.
  const QString text = text_->currentText();
  if (!target_ || text.trimmed().isEmpty()) return;
  searched_ = true;
  text_->AddToHistory(text);
  // Stays -1 unless the target fills it in; an object reported without a page is treated as not
  // found.
  int32_t page = -1;
  CLMXObject* found = target_->findText(text_->currentText(), m_options, lastFound_, &page);
  lastFound_ = found;
  if (found && page >= 0) {
    target_->showFound(page, found);
    return;
  }
  // After a miss the next press starts over from the beginning: with two matches, presses give the
  // first, the second, the message, then the first again.
  lastFound_ = nullptr;
  QApplication::beep();
  // Both arguments go in with one arg() call, so a searched text such as "%2" is shown as typed
  // and not replaced by the message.
  const QString message = QStringLiteral("'%1' %2").arg(text.trimmed(), loadString(orvella::kMsgNotFound));
  orvella::showMessage(orvella::kMsgNotFound, message, orvella::MessageKind::Warning, orvella::Buttons::Ok);
}
