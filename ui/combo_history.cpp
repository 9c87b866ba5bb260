#include "ui/combo_history.h"

#include <memory>

#include <QCompleter>
#include <QSettings>

#include "platform/user_profile.h"

namespace orvella {

namespace {

QString entryKey(const QString& prefix, int n) { return prefix + QString::number(n); }

}  // namespace

CComboHistory::CComboHistory(QWidget* parent, bool editable) : QComboBox(parent) {
  setEditable(editable);
  // The list is ordered by this class; the line edit must not add entries of its own on Enter.
  setInsertPolicy(QComboBox::NoInsert);
  // History is offered in a list, never typed into the field: an inline completion would turn
  // "John 3:1" into the "John 3:16" of the list when Return is pressed.
  if (completer()) completer()->setCompletionMode(QCompleter::PopupCompletion);
  setMaxCount(kMaxEntries + 1);
}

QString CComboHistory::lastKey() const { return prefix_.isEmpty() ? QStringLiteral("Last") : prefix_; }

void CComboHistory::LoadHistory(const QString& section, const QString& keyPrefix, const QString&) {
  if (section.isEmpty()) return;
  std::unique_ptr<QSettings> own;
  QSettings* profile = profile_;
  if (profile == nullptr) profile = (own = openUserProfile()).get();

  clear();
  section_ = section;
  prefix_ = keyPrefix;
  profile->beginGroup(section_);
  for (int n = 0; n < kMaxEntries; ++n) {
    const QString entry = profile->value(entryKey(prefix_, n)).toString();
    if (entry.isEmpty()) break;
    addItem(entry);
  }
  const QString last = profile->value(lastKey()).toString();
  profile->endGroup();

  const int found = findText(last, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (found >= 0) {
    setCurrentIndex(found);
  } else if (isEditable()) {
    setCurrentIndex(-1);
    setEditText(last);
  }
}

int CComboHistory::AddToHistory(const QString& text) {
  const QString entry = text.trimmed();
  if (entry.isEmpty()) return -1;
  insertItem(0, entry);
  for (int i = 1; i < count(); ++i) {
    if (itemText(i) == entry) {
      removeItem(i);
      break;
    }
  }
  while (count() > kMaxEntries) removeItem(count() - 1);
  setCurrentIndex(0);
  return 0;
}

void CComboHistory::SaveHistory() {
  if (section_.isEmpty()) return;
  // Through AddToHistory, so the text moves to the top instead of being stored twice.
  AddToHistory(currentText());
  std::unique_ptr<QSettings> own;
  QSettings* profile = profile_;
  if (profile == nullptr) profile = (own = openUserProfile()).get();

  profile->beginGroup(section_);
  const int n = std::min(count(), kMaxEntries);
  for (int i = 0; i < n; ++i) profile->setValue(entryKey(prefix_, i), itemText(i));
  for (int i = n; i < kMaxEntries; ++i) {
    const QString key = entryKey(prefix_, i);
    if (profile->value(key).toString().isEmpty()) break;
    profile->remove(key);
  }
  profile->setValue(lastKey(), currentText().trimmed());
  profile->endGroup();
  profile->sync();
}

}  // namespace orvella
