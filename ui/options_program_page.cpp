/*
 * Edits the program-wide settings in the page's own copy of the environment block, which the owner
 * reads through block(). The constructor shows the stored values with signals blocked and connects
 * the handlers last, so only user actions write to the block. The backup period has two inputs, a
 * text box and an arrow bar; both end in storePeriod(), which clamps the number and keeps the bar
 * in step.
 */
#include "ui/options_program_page.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "resources/string_ids.h"
#include "ui/dialog_controls.h"

using orvella::loadString;
using orvella::withId;

namespace {

// Limits of the backup period in minutes, shared by the bar's range and storePeriod() so that the
// two agree.
constexpr int kMinPeriod = 1;
constexpr int kMaxPeriod = 60;

struct Language {
  const char* name;  // shown as it is in every language
  uint16_t id;
};
const Language kLanguages[] = {{"한국어", orvella::kLanguageKorean},
                               {"English", orvella::kLanguageEnglish},
                               {"中國語", orvella::kLanguageChinese}};

}  // namespace

CTabProgram::CTabProgram(const stEnvironment& env, QWidget* parent) : QWidget(parent), m_env(env) {
  previewLeft_ = withId(new QCheckBox(loadString(orvella::kStrPreviewOnLeft), this), 1087);
  backup_ = withId(new QCheckBox(loadString(orvella::kStrBackupPeriod), this), 1082);
  period_ = withId(new QLineEdit(this), 1083);
  period_->setMaximumWidth(60);
  // The period's up/down arrows: a short vertical bar whose upper arrow counts up.
  spin_ = withId(new QScrollBar(Qt::Vertical, this), 1084);
  spin_->setRange(kMinPeriod, kMaxPeriod);
  spin_->setInvertedAppearance(true);
  spin_->setInvertedControls(true);
  spin_->setFixedHeight(period_->sizeHint().height());
  language_ = withId(new QComboBox(this), 1085);
  // The language id travels as item data, so lookup and storing do not depend on the order of the
  // rows.
  for (const Language& l : kLanguages) language_->addItem(QString::fromUtf8(l.name), l.id);

  auto* save = withId(new QGroupBox(loadString(orvella::kStrSaveOptions), this), 1080);
  auto* saveLayout = new QVBoxLayout(save);
  saveLayout->addWidget(previewLeft_);
  auto* periodRow = new QHBoxLayout;
  periodRow->addWidget(backup_);
  periodRow->addWidget(period_);
  periodRow->addWidget(spin_);
  periodRow->addWidget(new QLabel(loadString(orvella::kStrMinutes), save));
  periodRow->addStretch();
  saveLayout->addLayout(periodRow);
  auto* lang = withId(new QGroupBox(loadString(orvella::kStrLanguageSetting), this), 1081);
  auto* langLayout = new QVBoxLayout(lang);
  langLayout->addWidget(new QLabel(loadString(orvella::kStrLanguageFor), lang));
  langLayout->addWidget(language_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(save);
  layout->addWidget(lang);
  layout->addStretch();

  // Set from the block without storing anything: an unknown language shows English and keeps
  // its value until the operator picks an entry.
  {
    const QSignalBlocker b1(previewLeft_), b2(backup_), b3(period_), b4(spin_), b5(language_);
    previewLeft_->setChecked(m_env.previewOnLeft != 0);
    backup_->setChecked(m_env.autoBackup != 0);
    const int32_t period = m_env.autoBackupMinutes;
    // The text shows the stored number as it is while the bar takes the nearest one in range: 90
    // gives the text 90 and the bar 60, and the block keeps 90 until the period is edited.
    period_->setText(QString::number(period));
    spin_->setValue(std::clamp(period, kMinPeriod, kMaxPeriod));
    const uint16_t stored = m_env.language;
    const int row = language_->findData(stored);
    language_->setCurrentIndex(row >= 0 ? row : language_->findData(orvella::kLanguageEnglish));
  }

  connect(previewLeft_, &QCheckBox::clicked, this, [this](bool on) { m_env.previewOnLeft = on ? 1 : 0; });
  connect(backup_, &QCheckBox::clicked, this, [this](bool on) { m_env.autoBackup = on ? 1 : 0; });
  // textEdited is emitted for typing but not for setText(), so the bar's handler below can write
  // the text without coming back here, and has to call storePeriod() itself.
  connect(period_, &QLineEdit::textEdited, this, [this](const QString& text) { storePeriod(text); });
  connect(spin_, &QScrollBar::actionTriggered, this, [this](int) {
    // The action is applied after this signal: take the bar's new value once it is set.
    const int value = spin_->sliderPosition();
    period_->setText(QString::number(value));
    storePeriod(period_->text());
  });
  // activated also fires when the entry already shown is picked, so choosing English over an
  // unknown stored language does store it.
  connect(language_, &QComboBox::activated, this, [this](int row) {
    m_env.language = static_cast<uint16_t>(language_->itemData(row).toUInt());
  });
}

// Text that is no number, empty text included, stores the minimum: "" gives 1, " 15 " gives 15,
// "90" gives 60. The text box is not rewritten, so typing goes on undisturbed.
void CTabProgram::storePeriod(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  m_env.autoBackupMinutes = ok ? std::clamp(value, kMinPeriod, kMaxPeriod) : kMinPeriod;
  const QSignalBlocker block(spin_);
  // The next arrow step then starts from the stored period.
  spin_->setValue(m_env.autoBackupMinutes);
}
